// The print tests run under one application object on the offscreen platform, with the
// English texts; settings go to a folder of this run.
#include "PrintTestHost.h"

#include <Ifaceset/print/EXPrintData.h>
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/controls/CDialog.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <testing/PictureFonts.h>
#include <testing/QtWorkersAtExit.h>
#include <testing/TempDir.h>

// Turns the column strings stored under the object's offset into printed lines, and main prepares
// the process in which the tests use them. An offset without stored lines adds nothing and still
// returns 0.
LONG printtest::FakePrintHost::GetPrintData(const Pd_ID& id, EXPrintData& data)
{
    for (const auto& line : reports[id.offset])
    {
        EXPrintLine printed;
        for (const std::string& column : line)
        {
            // "=text" makes a heading; "*text" a bullet line; a width prefix "30|text".
            std::string text = column;
            // Columns without a prefix share 100 evenly, rounded down: three columns get 33 each.
            LONG width = 100 / static_cast<LONG>(line.size());
            if (const auto bar = text.find('|'); bar != std::string::npos)
            {
                // Only the first bar splits, so "30|=Title" becomes a heading "Title" of width 30.
                // A prefix that does not start with a number makes std::stol throw.
                width = std::stol(text.substr(0, bar));
                text = text.substr(bar + 1);
            }
            EXPrintColumn c(CString(text.c_str()));
            c.SetWidth(width);
            if (!text.empty() && text[0] == '=')
            {
                c.SetText(text.c_str() + 1);
                c.SetFontHeading1();
            }
            printed.AddColumn(c);
        }
        data.AddLine(printed);
    }
    return 0;
}

int main(int argc, char** argv)
{
    zeltest::UseEmptyProgramRegistry();
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest has already taken its own flags out of argc and argv here, so the application
    // sees only the rest.
    CWinApp app(argc, argv);
    zeltest::PinPictureFonts();
    zeltest::AwaitQtWorkersAtExit();
    Resbroker_SetLanguage("en");
    // A dialog or message box that no test expected fails the running test and is cancelled, so
    // the run continues instead of waiting for input.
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
