// The status chart and cross reference editors' side of the main program.
#include <Plindora/services/PdChartEditorServices.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/services/PdProjectPassword.h>

#include <ProgramEditor/status/PEWriteForceDlg.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/shell/PdTableShell.h>
#include <TableEditors/xref/PdXRefDoc.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// Connects the status chart and cross reference editors to the main program: one shell object
// answers their questions through the program's helpers, asks for passwords, runs the write and
// force dialog and passes commands to the main frame. The frame is looked up anew through the
// application object on each call, so a missing frame makes a call do nothing or return 0. The
// free functions below install that shell, bind the Single Read command and build the two editors'
// document templates.
CMainFrame* ChartShellFrame()
{
    auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp());
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// What the table editors ask beyond the editors' host; the rest goes to the host.
class PdAppTableShell final : public IPdTableShell
{
public:
    int InRunModeEdit() override { return PdInRunModeEdit(); }
    int GetLanguage() override { return PdGetLanguage(); }
    int IsTrendPaused() override { return PdIsTrendPaused(); }
    void SetTrendPaused(int bPaused) override { PdSetTrendPaused(bPaused); }
    int GetChartViewType(const Pd_ID& chart) override { return PdGetChartViewType(chart); }
    void SetChartViewType(const Pd_ID& chart, int nType) override { PdSetChartViewType(chart, nType); }
    CString GetObjectDisplayName(const Pd_ID& id) override { return PdGetObjectDisplayName(id); }

    BOOL AskPassword(PdPasswordRecord& record) override
    {
        PdProjectPassword dialog(0, 0, ChartShellFrame());
        if (dialog.DoModal() != IDOK)
        {
            // The typed text is wiped on cancel as well as on OK, so both ways out leave through
            // Wipe.
            dialog.Wipe();
            return FALSE;
        }
        CString password = dialog.GetPassword();
        // The copy is cut to the record's fixed size, and no terminator is added. A shorter
        // password fills just its own length and leaves the bytes after it as the caller passed
        // them.
        const int length = std::min(password.GetLength(), PD_PASSWORD_RECORD_SIZE);
        std::memcpy(record.Bytes(), password.GetString(), static_cast<size_t>(length));
        // The local copy is wiped separately, because wiping the dialog does not reach this
        // string.
        PdWipeString(password);
        dialog.Wipe();
        return TRUE;
    }

    INT_PTR RunWriteForceDialog(int nMode, BOOL bString, const Pd_ID& chart, WORD nRow, const CString& address,
                                const CString& value) override
    {
        PEWriteForceDlg dialog(nMode, bString);
        dialog.SetChartLocation(chart, nRow);
        dialog.SetAddress(address);
        dialog.SetValue(value);
        return dialog.DoModal();
    }

    void SendMainFrameCommand(UINT nCommand) override
    {
        if (CMainFrame* frame = ChartShellFrame())
            frame->OnCmdMsg(nCommand, nullptr);
    }

    LRESULT SendMainFrameMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        CMainFrame* frame = ChartShellFrame();
        return frame ? frame->SendMessage(nMsg, wParam, lParam) : 0;
    }

    // Waits nest by counting. Two begins and two ends take m_nWaits through 1, 2, 1, 0: the cursor
    // is created at the first begin and released at the last end.
    void BeginWaitCursor() override
    {
        if (m_nWaits++ == 0)
            m_pWait = std::make_unique<CWaitCursor>();
    }
    void EndWaitCursor() override
    {
        // An end without a begin is ignored, so the count cannot go below zero and spoil the next
        // pair.
        if (m_nWaits > 0 && --m_nWaits == 0)
            m_pWait.reset();
    }

private:
    int m_nWaits = 0;
    std::unique_ptr<CWaitCursor> m_pWait;
};

} // namespace

void PdInstallTableEditorShell()
{
    // The shell is handed over by address, so it is static and outlives this call; installing
    // again passes the same object.
    static PdAppTableShell shell;
    PdSetTableShell(&shell);
}

void PdBindChartEditorCommands(CMainFrame& frame)
{
    // Single Read from the main frame: the chart window comes up and its active chart reads.
    frame.BindEditorCommand(ID_PD_CHT_SINGLE_READ,
                            []
                            {
                                // The lambda captures nothing and finds the application when the
                                // command runs, so it does not depend on the frame reference
                                // passed to this function.
                                auto* app = dynamic_cast<PdPlindoraApp*>(AfxGetApp());
                                if (!app)
                                    return;
                                // Slot 2 is the status chart. The document is asked for again
                                // after the window opens, and if there is still none the command
                                // ends quietly.
                                if (!app->GetEditorDocument(2))
                                    app->OpenEditorWindow(2);
                                if (auto* doc = dynamic_cast<PdStatusChartDoc*>(app->GetEditorDocument(2)))
                                    doc->OnDebugSingleRead();
                            });
}

std::unique_ptr<PdMultiDocTemplate> PdMakeStatusChartTemplate()
{
    return std::make_unique<PdMultiDocTemplate>(
        263, [] { return std::make_unique<PdStatusChartDoc>(); }, [] { return std::make_unique<PdStatusChartFrame>(); },
        [] { return std::make_unique<CView>(); });
}

std::unique_ptr<PdMultiDocTemplate> PdMakeCrossReferenceTemplate()
{
    return std::make_unique<PdMultiDocTemplate>(
        267, [] { return std::make_unique<PdxRefDoc>(); }, [] { return std::make_unique<PdxRefFrame>(); },
        [] { return std::make_unique<CView>(); });
}
