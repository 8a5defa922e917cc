// IPEShell: what the program editor asks of the main program (error boxes, monitoring and
// edit-in-RUN state, the main frame's menu texts and status panes, texts by id). The program
// installs its own shell at start-up; tests install a fake; without either the editor runs
// against a quiet default that shows nothing.
#pragma once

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
};

// The shell in use: the installed one, else the quiet default. Never null.
IPEShell& PEGetShell();
// Installs a shell (not owned; null restores the default) and answers the previous one.
IPEShell* PESetShell(IPEShell* pShell);
