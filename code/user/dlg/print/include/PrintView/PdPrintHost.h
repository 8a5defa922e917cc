// PdPrintHost: what printing asks of the rest of the program (the project's print properties
// and name, the objects of a kind, the system block, the configurations' print documents, how
// a failure is reported) and the process-wide state of a print run (the page number and count
// that "%[PAGE]" prints, whether print preview is showing, the regional settings). The main
// program installs a host over the executive interface; tests install fakes.
#pragma once

#include <Ifaceset/sysblock/EXSBData.h>
#include <Ifaceset/object/Pd_ID.h>
#include <ExecgateInterfaces/ProjectSettings.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

class EXPrintData;
class EX_TDQ3WizardConfiguration;

class PdPrintHost
{
public:
    virtual ~PdPrintHost() = default;
    virtual LONG GetPrintProperties(PRINT_PROPERTIES& properties);
    virtual LONG SetPrintProperties(const PRINT_PROPERTIES& properties);
    virtual LONG GetProjectName(CString& name);
    virtual WORD GetObjectCount(WORD nType);
    virtual Pd_ID GetObjectId(WORD nType, WORD nIndex);
    virtual CString GetObjectName(const Pd_ID& id);
    virtual CString GetObjectDisplayName(const Pd_ID& id) { return GetObjectName(id); }
    virtual LONG GetSystemBlock(EXSBData& block);
    virtual LONG GetDeviceName(CString& name);
    // Appends the lines of one wizard configuration's report to the print document.
    virtual LONG GetPrintData(const Pd_ID& id, EXPrintData& data);
    // The text display configuration with the unique identifier (its keypad panel is drawn
    // in its report); 0, or a status when there is none.
    virtual LONG ReadTextDisplay(int nUniqueId, EX_TDQ3WizardConfiguration& display);
    // A task-modal warning with the text and the status (the program's PdReportError).
    virtual void ReportError(UINT nTextId, LONG status);
    // The common regional settings: "Date" (0 m/d/y, 1 d.m.y, 2 y.m.d), "Time" (1: 24 hours),
    // "System" (1 metric), "Decimal".
    virtual int GetRegionalSetting(const char* pszName);
    // The operand letters: 1 for the international ones.
    virtual int GetMnemonicSetting();

    // What the print dialog asks: whether the cross reference is current, whether the project
    // is in edit-in-RUN mode, the kind of the current Find target, and the limits of a range
    // for an object of a component (view: the cross-reference view 0 to 3): its row, network or
    // line count n and the default last value.
    virtual LONG IsXrefCurrent(int& current);
    virtual BOOL InRunModeEdit();
    virtual int GetFindTargetKind() { return 0; }
    // The current Find target's object index and selected rows (from 0), when it is a
    // printable view with a selection.
    virtual BOOL GetFindTargetSelection(int& nObjectIndex, int& nFirst, int& nLast) { return FALSE; }
    virtual LONG GetRangeLimits(int nComponent, const Pd_ID& id, int nView, int& n, int& to);
    // Sends a command to the main window (Print Preview, Page Setup, File Print).
    virtual void SendCommand(UINT nID) {}
};

// The installed host (a host over the executive interface until one is set). Not owned;
// null restores the default.
PdPrintHost& PdGetPrintHost();
void PdSetPrintHost(PdPrintHost* pHost);

// The page number and page count that "%[PAGE]" prints: over the whole job while printing,
// within the component in print preview. 32 bits: a job's total never wraps.
void PdPrintSetPage(UINT nPage);
UINT PdPrintGetPage();
void PdPrintSetPageCount(UINT nCount);
UINT PdPrintGetPageCount();
// Whether print preview is showing.
void PdPrintSetInPreview(BOOL bPreview);
BOOL PdPrintIsInPreview();
