// IPdTableShell: what the status chart, cross reference and local variable editors ask of the
// main program beyond the executive: reporting a failure, the monitoring and mode queries,
// the controller password dialog, the main frame's commands and messages, and the project
// objects. What every editor asks goes by default to the editors' host (PdEditorHost); the
// rest (trend, chart view type, edit-in-RUN, language, password) the program adds by
// installing its own shell; without one those answers are the quiet defaults below, which
// the editors' tests replace.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <EditorFramework/PdEditorHost.h>
#include <TableEditors/charts/PdChartExec.h>

// Message-text ids of the table editors' reports.
inline constexpr UINT IDS_PD_EDITOR_FAILED = 4694;
inline constexpr UINT IDS_PD_CHART_FAILED = 11061;
inline constexpr UINT IDS_PD_LOCAL_VARS_FAILED = 10969;
inline constexpr UINT IDS_PD_XREF_FAILED = 11030;
inline constexpr UINT IDS_PD_BYTE_USAGE_FAILED = 11031;
inline constexpr UINT IDS_PD_BIT_USAGE_FAILED = 11032;

// The controller password record that the password dialog fills and COM_Authorize takes. It
// wipes itself when it goes and is never written anywhere else.
class PdPasswordRecord
{
public:
    PdPasswordRecord() { Clear(); }
    ~PdPasswordRecord() { Clear(); }
    PdPasswordRecord(const PdPasswordRecord&) = delete;
    PdPasswordRecord& operator=(const PdPasswordRecord&) = delete;

    BYTE (&Bytes())[PD_PASSWORD_RECORD_SIZE] { return m_bytes; }
    const BYTE (&Bytes() const)[PD_PASSWORD_RECORD_SIZE] { return m_bytes; }
    bool IsClear() const;
    void Clear();

private:
    BYTE m_bytes[PD_PASSWORD_RECORD_SIZE];
};

class IPdTableShell
{
public:
    virtual ~IPdTableShell() = default;

    // Shows the text of the id with the status code (task-modal warning).
    virtual void ReportError(UINT nTextId, LONG status) { PdGetEditorHost().ReportError(nTextId, status); }
    virtual int IsChartStatusOn() { return PdGetEditorHost().IsChartStatusOn(); }
    virtual int IsProgramStatusOn() { return PdGetEditorHost().IsProgramStatusOn(); }
    virtual int IsAnyStatusOn() { return IsChartStatusOn() || IsProgramStatusOn(); }
    virtual int InRunModeEdit() { return 0; }
    // The program language: 1 FBD, 2 LAD, 6 STL.
    virtual int GetLanguage() { return PD_LANG_LAD; }
    virtual int IsTrendPaused() { return 0; }
    virtual void SetTrendPaused(int bPaused) { (void)bPaused; }
    virtual int GetChartViewType(const Pd_ID& chart)
    {
        (void)chart;
        return 0;
    }
    virtual void SetChartViewType(const Pd_ID& chart, int nType) { (void)chart, (void)nType; }

    // Whether there is a main frame to send to.
    virtual int HasMainFrame() { return PdGetEditorHost().HasMainFrame(); }
    // The controller password dialog: TRUE after OK with the record filled, FALSE on Cancel.
    virtual BOOL AskPassword(PdPasswordRecord& record)
    {
        (void)record;
        return FALSE;
    }
    // The write/force dialog on a status chart row (mode 6 write, 3 force; bString: the
    // value is a string); answers IDOK once the controller took the value.
    virtual INT_PTR RunWriteForceDialog(int nMode, BOOL bString, const Pd_ID& chart, WORD nRow, const CString& address,
                                        const CString& value)
    {
        (void)nMode, (void)bString, (void)chart, (void)nRow, (void)address, (void)value;
        return IDCANCEL;
    }
    // Sends a command to the main frame (RUN, compile, ...).
    virtual void SendMainFrameCommand(UINT nCommand) { (void)nCommand; }
    // Sends or posts a numbered message to the main frame.
    virtual LRESULT SendMainFrameMessage(UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        return PdGetEditorHost().SendToMainFrame(nMsg, wParam, lParam);
    }
    // A wait cursor while a long request runs.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}

    // Project objects.
    virtual WORD GetObjectCount(Pd_IDType type) { return PdGetEditorHost().GetObjectCount(type); }
    virtual Pd_ID GetObjectId(Pd_IDType type, WORD nIndex) { return PdGetEditorHost().GetObjectId(type, nIndex); }
    virtual CString GetObjectName(const Pd_ID& id) { return PdGetEditorHost().GetObjectName(id); }
    virtual CString GetObjectDisplayName(const Pd_ID& id) { return GetObjectName(id); }
    virtual WORD GetObjectOffset(const Pd_ID& id, Pd_IDType kind)
    {
        return PdGetEditorHost().GetObjectOffset(id, kind);
    }
    virtual int CanDelete(const Pd_ID& id) { return PdGetEditorHost().CanDelete(id); }
};

IPdTableShell& PdGetTableShell();
// Installs the shell (not owned); null restores the quiet defaults.
void PdSetTableShell(IPdTableShell* pShell);

// Keeps a wait cursor for its scope when asked to.
class PdTableWaitCursor
{
public:
    explicit PdTableWaitCursor(bool bShow = true) : m_bShown(bShow)
    {
        if (m_bShown)
            PdGetTableShell().BeginWaitCursor();
    }
    ~PdTableWaitCursor()
    {
        if (m_bShown)
            PdGetTableShell().EndWaitCursor();
    }
    PdTableWaitCursor(const PdTableWaitCursor&) = delete;
    PdTableWaitCursor& operator=(const PdTableWaitCursor&) = delete;

private:
    bool m_bShown;
};
