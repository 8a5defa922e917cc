// PdSheetServices: what the sheets and wizard pages ask of the main program (error reports,
// the RUN-mode edit state, compiling, the PLC type and symbol dialogs). The program installs its
// own; the defaults go straight to the executive and the message boxes.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>

class CWnd;

struct PdSheetServices
{
    // Shows a status with the text id as caption; the four "nothing to say" codes show nothing.
    std::function<void(UINT nTextId, LONG status, UINT nFlags)> reportError;
    // Non-zero while the project is being edited in RUN mode.
    std::function<int()> inRunModeEdit;
    // Compiles all program units / the data block, counting the errors; answers the status.
    std::function<LONG(int& errors)> compileAll;
    std::function<LONG(int& errors)> compileDataBlock;
    // Lets the user choose the PLC type; IDOK or IDCANCEL.
    std::function<int(CWnd* pParent)> choosePlcType;
    // Refreshes the main window after a project-wide change.
    std::function<void()> refreshMain;
    // The options changed the default project directory.
    std::function<void(const CString& directory)> projectDirectoryChanged;
    // Offers to define a symbol (name proposed, data type); IDOK with the name the user chose.
    std::function<int(CWnd* pParent, CString& name, const CString& type)> defineSymbol;
};

// The services in force; a field left empty keeps its default.
const PdSheetServices& PdGetSheetServices();
void PdSetSheetServices(const PdSheetServices& services);

// The task-modal warning flags the sheets report failures with, and the text of such a report.
inline constexpr UINT PD_SHEET_REPORT_FLAGS = 0x2030; // MB_TASKMODAL | MB_ICONWARNING
inline constexpr UINT IDS_PD_SHEET_REPORT = 4694;
void PdSheetReportError(UINT nTextId, LONG status, UINT nFlags = PD_SHEET_REPORT_FLAGS);
int PdSheetInRunModeEdit();
// A text by id in the user's language.
CString PdSheetText(UINT nId);
