// The shell the program editor asks: the installed one or the quiet default.
#include <ProgramEditor/PEShell.h>

#include <texts/Resbroker.h>

namespace {

// Without a main program: nothing is shown, no mode is on, texts come from the text files.
class PEQuietShell final : public IPEShell
{
public:
    void ReportError(UINT, LONG) override {}
    BOOL IsProgramStatusOn() override { return FALSE; }
    BOOL InRunModeEdit() override { return FALSE; }
    BOOL HasMainFrame() override { return FALSE; }
    void TranslateMenu(CMenu*) override {}
    int GetDebugProperties() override { return 0; }
    void SetStatusPanes(const CString&, const CString&) override {}
    CString LoadText(UINT nId) override
    {
        CString text;
        Resbroker_GetString(static_cast<int>(nId), text);
        return text;
    }
    int GetEditor() override { return 5; }
    int GetLanguage() override { return 2; }
    BOOL IsExecutionStatusOn() override { return FALSE; }
    BOOL IsChartStatusOn() override { return FALSE; }
    int GetEditMode() override { return 0; }
    BOOL IsPrintInColor() override { return TRUE; }
    LRESULT SendToMainFrame(UINT, WPARAM, LPARAM) override { return 0; }
};

PEQuietShell g_quietShell;
IPEShell* g_pShell = nullptr;

}  // namespace

IPEShell& PEGetShell()
{
    return g_pShell ? *g_pShell : g_quietShell;
}

IPEShell* PESetShell(IPEShell* pShell)
{
    IPEShell* previous = g_pShell;
    g_pShell = pShell;
    return previous;
}
