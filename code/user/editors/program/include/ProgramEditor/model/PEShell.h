// IPEShell: what the program editor asks of the main program beyond the editors' host
// (PdEditorHost): edit-in-RUN and execution status, menu texts, the program-status dialogs,
// texts by id. The program may install its own shell; tests install a fake; without one the
// editor asks the editors' host and answers the rest with the defaults of a program without
// a main frame.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

class CMenu;

class IPEShell
{
public:
    virtual ~IPEShell() = default;

    // Shows the failure of an executive call: the message text of the id with the status
    // code, task-modal warning box (the main program's PdReportError).
    virtual void ReportError(UINT nTextId, LONG status) = 0;
    // Whether program status runs; whether the project is in edit-in-RUN mode.
    virtual BOOL IsProgramStatusOn() = 0;
    virtual BOOL InRunModeEdit() = 0;
    // Whether there is a main frame at all (context menus and status panes need it).
    virtual BOOL HasMainFrame() = 0;
    // Replaces the placeholder texts of a menu by the texts of its command ids.
    virtual void TranslateMenu(CMenu* pMenu) = 0;
    // The application's "DebugProperties" setting (0 hides the debug-property commands).
    virtual int GetDebugProperties() = 0;
    // Sets the location (355) and position (356) panes of the status bar at once.
    virtual void SetStatusPanes(const CString& location, const CString& position) = 0;
    // The text of a text id (the text library's fallback when it has none).
    virtual CString LoadText(UINT nId) = 0;
    // The current program editor code (0 and 3 LAD, 2 and 4 FBD, 1 and 7 STL, 5 none) and the
    // project's program language (1 FBD, 2 LAD, 6 STL).
    virtual int GetEditor() = 0;
    virtual int GetLanguage() = 0;
    virtual BOOL IsExecutionStatusOn() = 0;
    virtual BOOL IsChartStatusOn() = 0;
    // The user's edit mode: 0 insert, 1 overtype.
    virtual int GetEditMode() = 0;
    // Whether printing is in colour (the application's print options).
    virtual BOOL IsPrintInColor() = 0;
    // Sends a message to the main frame (refresh requests, language switches, commands);
    // 0 without a main frame.
    virtual LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
    // The time-stamp mismatch dialog of program status: TRUE when the user goes on.
    virtual BOOL ConfirmTimeStamp(BOOL bExecutionStatus, const SYSTEMTIME& plcCreated,
                                  const SYSTEMTIME& plcModified) = 0;
    // The controller's password dialog: TRUE with the password when the user confirms.
    virtual BOOL EnterPassword(CString& password) = 0;
    // Asks the main frame to open a project object in its editor (a new status chart).
    virtual void OpenObject(const Pd_ID& id) = 0;
    // Whether a project is open (the views rest while none is).
    virtual BOOL HasProject() { return TRUE; }
    // The instruction mnemonic last chosen in the instruction tree; empty when none is.
    virtual CString GetChosenInstruction() { return CString(); }
};

// Reports a failure through the shell, except the codes that only say that nothing is there
// (no project is open, no such item): those are never shown.
void PEReportFailure(UINT nTextId, LONG status);
bool PEIsQuietStatus(LONG status);

// The shell in use: the installed one, else the quiet default. Never null.
IPEShell& PEGetShell();
// Installs a shell (not owned; null restores the default) and answers the previous one.
IPEShell* PESetShell(IPEShell* pShell);
