// The network controls' tests run under one application object on the offscreen platform,
// with the English texts and the real signature server (the executive's ladder and FBD
// managers need it).
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>

#include "SigServerLoader.h"

#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>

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
    zeltest::ScopedSigServer signatures;
    // The instruction tree's language folders, as the program's start-up fills them.
    g_Projects.InitSignatures(g_pISigServer);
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
