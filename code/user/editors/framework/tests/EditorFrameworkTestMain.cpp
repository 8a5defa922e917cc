// The editor framework's tests run under one application object on the offscreen platform.
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/CDialog.h>

#include <gtest/gtest.h>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>

// Builds the application object, sets the text language and the modal handlers the tests share,
// then runs them all and returns their result as the exit code.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    Resbroker_SetLanguage("en");
    // A dialog or message box that no test scripted fails the running test and answers Cancel, so
    // the run goes on without waiting for input.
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
