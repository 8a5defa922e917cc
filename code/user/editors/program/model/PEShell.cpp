// The shell the program editor asks: the installed one, or the editors' host of the main
// program (which answers the defaults of a program without a main frame until it is set).
#include <ProgramEditor/model/PEShell.h>

#include <EditorFramework/PdEditorHost.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <PrintView/PdView.h>
#include <texts/Resbroker.h>

namespace
{

// Answers the program editor's questions about status, language, menus and panes from the editor
// host, the executive or fixed values. PEGetShell picks the installed shell on each call and falls
// back to g_hostShell while none is set. Failures pass through PEReportFailure, which drops the
// quiet codes and sends the rest to the current shell, so an installed shell also receives errors
// met inside PEHostShell.
constexpr UINT kPaneLocation = 355;
constexpr UINT kPanePosition = 356;

class PEHostShell final : public IPEShell
{
public:
    void ReportError(UINT nTextId, LONG status) override
    {
        // Filtered here as well because some callers reach this method without PEReportFailure,
        // such as PEExecNetworkModel::ReportError.
        if (!PEIsQuietStatus(status))
            PdGetEditorHost().ReportError(nTextId, status);
    }
    BOOL IsProgramStatusOn() override
    {
        // Asked at every layout, also while no project is open: that answer is quiet.
        int on = 0;
        if (const LONG status = POU_IsStatusOn(on); status != 0)
        {
            PEReportFailure(10929, status);
            return FALSE;
        }
        return on ? TRUE : FALSE;
    }
    BOOL HasProject() override
    {
        unsigned short project = 0;
        // The project number is not used; any failure counts as no project.
        return PRJ_GetCurrentProject(&project) == 0 ? TRUE : FALSE;
    }
    BOOL InRunModeEdit() override { return FALSE; }
    BOOL HasMainFrame() override { return PdGetEditorHost().HasMainFrame(); }
    void TranslateMenu(CMenu* pMenu) override { PdGetEditorHost().TranslateMenu(pMenu, FALSE); }
    int GetDebugProperties() override { return 0; }
    void SetStatusPanes(const CString& location, const CString& position) override
    {
        PdGetEditorHost().SetPaneText(kPaneLocation, location);
        PdGetEditorHost().SetPaneText(kPanePosition, position);
    }
    CString LoadText(UINT nId) override
    {
        CString text;
        Resbroker_GetString(static_cast<int>(nId), text);
        return text;
    }
    int GetEditor() override
    {
        // Asked on every hint, also while no project is open: that answer is quiet.
        PROGRAMMING_EDITOR editor = PD_EDITOR_NONE;
        if (const LONG status = PRJ_GetEditor(&editor); status != 0)
        {
            PEReportFailure(4694, status);
            // GetLanguage has no case for 5, so a failed query ends in its default.
            return 5;
        }
        return static_cast<int>(editor);
    }
    // Maps the editor number to a language number: 2 and 4 give 1, 1 and 7 give 6, and anything
    // else gives 2, including the 5 of a failed query.
    int GetLanguage() override
    {
        switch (GetEditor())
        {
        case 2:
        case 4:
            return 1;
        case 1:
        case 7:
            return 6;
        default:
            return 2;
        }
    }
    BOOL IsExecutionStatusOn() override { return PdGetEditorHost().IsExecutionStatusOn() ? TRUE : FALSE; }
    BOOL IsChartStatusOn() override { return PdGetEditorHost().IsChartStatusOn(); }
    int GetEditMode() override { return 0; }
    BOOL IsPrintInColor() override { return PdView::IsPrintInColor(); }
    LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        return PdGetEditorHost().SendToMainFrame(nMsg, wParam, lParam);
    }
    BOOL ConfirmTimeStamp(BOOL bExecutionStatus, const SYSTEMTIME& plcCreated, const SYSTEMTIME& plcModified) override
    {
        return PdGetEditorHost().ConfirmTimeStamp(bExecutionStatus, plcCreated, plcModified);
    }
    BOOL EnterPassword(CString& password) override { return PdGetEditorHost().EnterPassword(password); }
    void OpenObject(const Pd_ID&) override {}
    CString GetChosenInstruction() override { return PdGetEditorHost().GetChosenInstruction(); }
};

PEHostShell g_hostShell;
IPEShell* g_pShell = nullptr;

} // namespace

bool PEIsQuietStatus(LONG status)
{
    // The codes have their top bit set and would be negative as a LONG; the cast lets them match
    // the unsigned labels.
    switch (static_cast<DWORD>(status))
    {
    case 0xA00007DEu: // no project is open
    case 0xA0000269u:
    case 0xA000026Du:
    case 0xA0000271u:
        return true;
    default:
        return false;
    }
}

void PEReportFailure(UINT nTextId, LONG status)
{
    // Zero is tested separately since PEIsQuietStatus does not list it, so callers may pass a
    // status on without checking it.
    if (status == 0 || PEIsQuietStatus(status))
        return;
    PEGetShell().ReportError(nTextId, status);
}

IPEShell& PEGetShell()
{
    return g_pShell ? *g_pShell : g_hostShell;
}

IPEShell* PESetShell(IPEShell* pShell)
{
    // The former pointer lets a caller restore the shell it replaced; null stands for g_hostShell.
    IPEShell* previous = g_pShell;
    g_pShell = pShell;
    return previous;
}
