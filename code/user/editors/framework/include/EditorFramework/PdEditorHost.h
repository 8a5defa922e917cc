// PdEditorHost: what the editors need of the application and its main frame (error reports,
// status and mode queries, project objects and their commands, the editor documents, the
// main frame's messages, panes and find target, the editors' settings and window
// placements). The main program installs its implementation at start-up; tests install a
// fake. The base answers the defaults of a program without a main frame.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <ui/windows/UiTypes.h>

#include <array>

class CDocument;
class CMenu;
class CWnd;
class EXSymbolsVector;

// A stored window placement: visible, minimized, maximized, x, y, width, height (-1: none).
struct PdEditorPlacement
{
    int visible = 0;
    int minimized = 0;
    int maximized = 0;
    int x = 50;
    int y = 50;
    int width = -1;
    int height = -1;
};

// Message-box flags of every reported editor failure: task-modal with the warning icon.
inline constexpr UINT PD_EDITOR_REPORT_FLAGS = 0x2030;
// The answer of the host's project calls while the program's host is not installed (the
// editor services are not started).
inline constexpr LONG PD_EDITOR_HOST_NOT_STARTED = static_cast<LONG>(0xE0000B06);

class PdEditorHost
{
public:
    virtual ~PdEditorHost();

    // PdReportError: the message text id with the status code (task-modal warning).
    virtual void ReportError(UINT nTextId, LONG status) {}
    virtual int IsProgramStatusOn() { return 0; }
    virtual int IsChartStatusOn() { return 0; }
    int IsAnyStatusOn() { return IsProgramStatusOn() || IsChartStatusOn() ? 1 : 0; }
    virtual LONG ProgramStatusOff() { return 0; }
    virtual LONG ChartStatusOff() { return 0; }
    // Whether execution status is on with program status.
    virtual int IsExecutionStatusOn() { return 0; }
    // Asks the user whether status may start although the project and the controller differ in
    // time stamp; FALSE when the user cancelled (or no one can be asked).
    virtual BOOL ConfirmTimeStamp(BOOL bExecutionStatus, const SYSTEMTIME& plcCreated, const SYSTEMTIME& plcModified)
    {
        return FALSE;
    }
    // Asks the user for the controller's password; FALSE when the user cancelled.
    virtual BOOL EnterPassword(CString& password) { return FALSE; }
    // Programming mode: 1 typed symbols (IEC 1131-3), 0 otherwise.
    virtual int GetProgrammingMode() { return 0; }
    // Current program editor code (5 none).
    virtual int GetEditor() { return 5; }
    virtual int IsInPrintPreview() { return 0; }

    // Project objects.
    virtual WORD GetObjectCount(Pd_IDType type) { return 0; }
    virtual Pd_ID GetObjectId(Pd_IDType type, WORD nIndex) { return Pd_ID(0, 0, 1, GUID_NULL); }
    virtual WORD GetObjectOffset(const Pd_ID& id, Pd_IDType kind) { return id.offset; }
    virtual CString GetObjectName(const Pd_ID& id) { return CString(); }
    // Editor category of an object: 0 program, 1 data block, 2 chart, 3 symbols, 6 none.
    virtual int GetObjectCategory(const Pd_ID& id);
    virtual int CanDelete(const Pd_ID& id) { return 0; }
    virtual int CanCopy(const Pd_ID& id) { return 0; }
    virtual int CanCut(const Pd_ID& id) { return 0; }
    // TAB_Insert, TAB_SetName, TAB_GetName, TAB_IsPasteAvailable. Without the program's host
    // there is no project to hold the objects.
    virtual LONG InsertObject(Pd_IDType type, Pd_ID& id) { return PD_EDITOR_HOST_NOT_STARTED; }
    virtual LONG SetObjectName(const Pd_ID& id, const CString& name) { return PD_EDITOR_HOST_NOT_STARTED; }
    virtual LONG GetObjectNameStatus(const Pd_ID& id, CString& name) { return PD_EDITOR_HOST_NOT_STARTED; }
    virtual LONG IsObjectPasteAvailable(Pd_IDType type, int& available)
    {
        available = 0;
        return 0;
    }
    // The main frame's object commands.
    virtual void DeleteProjectObject(const Pd_ID& id) {}
    virtual void CutObject(const Pd_ID& id) {}
    virtual void CopyObject(const Pd_ID& id) {}
    virtual void PasteObject(Pd_IDType type) {}
    virtual void InsertObject(Pd_IDType type) {}
    // The project tree shows the object's (new) name.
    virtual void RefreshObject(const Pd_ID& id) {}
    // Import and export of a project object (PdCanImport, PdCanExport and the main frame's
    // ImportObject by type and ExportObject).
    virtual int CanImport(const Pd_ID& id) { return 0; }
    virtual int CanExport(const Pd_ID& id) { return 0; }
    virtual void ImportObject(Pd_IDType type) {}
    virtual void ExportObject(const Pd_ID& id) {}
    // Print preview of the editors' printable component (0-4); FALSE when it cannot start.
    virtual BOOL ShowPrintPreview(int nComponent) { return FALSE; }

    // The application's document of an editor category 0-4 (null when none).
    virtual CDocument* GetEditorDocument(int nCategory) { return nullptr; }
    // Messages to the main frame.
    virtual LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) { return 0; }
    virtual void PostToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) {}
    // Status-bar panes 355 (location) and 356 (position).
    virtual void SetPaneText(UINT nPaneId, const CString& text) {}
    // The target of Find, Replace and Go To; the Find (or Replace) page.
    virtual void SetFindTarget(CWnd* pWnd, int nFindKind) {}
    virtual void ShowFindPage(BOOL bReplace) {}
    // SYM_GetNamesFromType: the symbols whose data type lies in the mask (-1: all).
    virtual LONG GetNamesFromType(DWORD dataTypeMask, EXSymbolsVector& names) { return 0; }
    // The text of a command for menus built by the editors.
    virtual CString GetCommandText(UINT nId);
    // Gives a menu built with placeholder texts the texts of its commands and submenus.
    virtual void TranslateMenu(CMenu* pMenu, BOOL bStatusChart) {}
    // The instruction mnemonic last chosen in the instruction tree, which the tree sets before
    // it asks the program editor to insert it.
    virtual CString GetChosenInstruction() { return CString(); }

    // Settings: integer values of the editors' keys. Column-width keys are kinds 0-7; the
    // editor kinds' own keys (placement, "TabWidth", the symbol table's switches) are named
    // by PdEditorSettingsKey.
    virtual int ReadInt(int nKey, LPCSTR name, int nDefault) { return nDefault; }
    virtual void WriteInt(int nKey, LPCSTR name, int nValue) {}
    // A diagnostic switch of the product's Debug key ("SaveSymbolTable", "DebugProperties"):
    // the commands it brings are for service work and hidden while it is 0.
    virtual int ReadDebugSwitch(LPCSTR name) { return 0; }
    virtual LONG LoadPlacement(int nEditorKind, PdEditorPlacement& placement);
    virtual LONG SavePlacement(int nEditorKind, const PdEditorPlacement& placement) { return 0; }
    // The stored stacking order of the five editor kinds (the fifth is on top).
    virtual std::array<BYTE, 5> LoadWindowOrder() { return {5, 4, 3, 2, 1}; }
    virtual void SaveTabStripWidth(int nEditorKind, int nWidth) {}
    // The main frame's client area not covered by bars (empty without a main frame).
    virtual CRect GetFreeClientRect() { return CRect(); }
    // Whether there is a main frame and an application object at all.
    virtual int HasMainFrame() { return 0; }
};

// The key of an editor kind's own settings for ReadInt/WriteInt (kinds 1-5 give 101-105).
constexpr int PdEditorSettingsKey(int nEditorKind)
{
    return 100 + nEditorKind;
}
// The keys of the column widths that double as the editor kinds' keys.
constexpr int PdColumnWidthKeyOfKind(int nKey)
{
    return nKey == 0   ? PdEditorSettingsKey(2)
           : nKey == 1 ? PdEditorSettingsKey(3)
           : nKey == 2 ? PdEditorSettingsKey(4)
           : nKey == 4 ? PdEditorSettingsKey(5)
                       : nKey;
}

// The installed host (never null: a base host until the program installs its own). The
// caller keeps ownership of what it installs; null restores the base.
PdEditorHost& PdGetEditorHost();
void PdSetEditorHost(PdEditorHost* pHost);
