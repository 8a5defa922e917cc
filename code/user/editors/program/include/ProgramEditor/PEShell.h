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
};

// The shell in use: the installed one, else the quiet default. Never null.
IPEShell& PEGetShell();
// Installs a shell (not owned; null restores the default) and answers the previous one.
IPEShell* PESetShell(IPEShell* pShell);
