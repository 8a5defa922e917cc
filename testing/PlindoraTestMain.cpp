// The main program's tests run on the offscreen platform under one QApplication; each test
// makes its own application object. Modal runs and message boxes must be scripted.
#include <gtest/gtest.h>

#include <ui/windows/CWinApp.h>
#include <ui/controls/ZelFileDialog.h>

#include <QApplication>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QApplication app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    ZelSetModalRunner({[](QWidget*)
                       {
                           ADD_FAILURE() << "unscripted modal dialog";
                           return IDCANCEL;
                       },
                       [](const CString& text, const CString&, UINT)
                       {
                           ADD_FAILURE() << "unscripted message box: " << text.GetString();
                           return IDCANCEL;
                       }});
    ZelSetFileDialogRunner(
        [](ZelFileRequest&)
        {
            ADD_FAILURE() << "unscripted file dialog";
            return IDCANCEL;
        });
    return RUN_ALL_TESTS();
}
