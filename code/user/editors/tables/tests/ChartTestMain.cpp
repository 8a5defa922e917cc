// The chart, cross reference and local variable editors' tests run under one application
// object on the offscreen platform, with the English texts.
#include <texts/Resbroker.h>
#include <ui/CWinApp.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CWinApp app(argc, argv);
    Resbroker_SetLanguage("en");
    // A real modal run would wait for a user: any test that reaches one without its own
    // script fails instead of hanging.
    ZelSetModalRunner({[](QWidget*) {
                           ADD_FAILURE() << "unscripted modal dialog";
                           return IDCANCEL;
                       },
                       [](const CString& text, const CString&, UINT) {
                           ADD_FAILURE() << "unscripted message box: " << text.GetString();
                           return IDCANCEL;
                       }});
    return RUN_ALL_TESTS();
}
