// The sheets' tests run under one application object on the offscreen platform, with the
// English texts.
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>
#include <testing/TempDir.h>

int main(int argc, char** argv)
{
    // Every setting these tests write goes to a folder that starts empty at each run, never to
    // the user's own; the settings trees also write their caches there when the process ends.
    zeltest::UseEmptyProgramRegistry();
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    Resbroker_SetLanguage("en");
    // A real modal run would wait for a user: any test that reaches one without its own
    // script fails instead of hanging.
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
