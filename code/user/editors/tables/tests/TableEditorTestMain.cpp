// The table editors' tests run under one application object on the offscreen platform.
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/CDialog.h>

#include <gtest/gtest.h>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>
#include <testing/TempDir.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Settings (colours, fonts) come from a registry of the test's own, never the user's; it goes
    // when the tests end.
    const zeltest::ScopedRegistry registry;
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
