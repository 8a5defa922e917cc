// The user-interface tests run under one application object on the offscreen platform.
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    // A real modal run would wait for a user: an unscripted one fails the test instead.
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
    return RUN_ALL_TESTS();
}
