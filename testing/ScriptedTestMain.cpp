// The main of the window tests that run under one application object on the offscreen platform,
// with the English texts. A real modal run would wait for a user: a modal dialog or message box
// that a test did not script fails that test instead of hanging it.
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    Resbroker_SetLanguage("en");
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
