// PdPlcCommands: the main frame's PLC and Debug menus: compile and Compile All with the runs
// behind them, upload and download, the controller's mode, clock, information, type and
// memory, the comparison with the project, the scans, forcing, program and chart status, and
// program edit in RUN; and the online services the online dialogs reach the program through.
#pragma once

#include <win/WinTypes.h>

#include <functional>

class CUpDownDlg;
class PdFrameHost;

class PdPlcCommands
{
public:
    explicit PdPlcCommands(PdFrameHost& frame) : m_frame(frame) {}

    // Binds the commands and frame messages of the two menus.
    void Bind();
    // The area's commands bound after the rule table's rules.
    void BindLate();

    // Compiles.
    void Compile(int programUnits, int dataBlock, int systemBlock);
    void CompileAll();
    LONG CompileProgramBlocks(unsigned short& errors, int lockFlag);
    LONG PostCompile(unsigned short& errors);
    LONG CompileDataBlock(unsigned short& errors);
    LONG CompileSystemBlock(unsigned short& errors);
    int GetProgramSize() const { return m_nProgramSize; }

    // PLC > Upload and PLC > Download: the up/down dialog with the editors' edits committed.
    void OnUpload();
    void OnDownload();
    void OnToggleProgramStatus();
    void OnToggleChartStatus();
    // The status loop ended monitoring (messages 0xA00A and 0xA00B): status goes off, the
    // editors are refreshed and a failure the loop sent is shown.
    void OnStatusLoopStopped(LONG status);
    // The status bar's word that the controller was lost goes once status is started again.
    void ClearStatusLost();
    // Runs an executive call again once after the controller asked for a password that the
    // user gave; the status of the last call made.
    LONG CallWithPasswordRetry(const std::function<LONG()>& call);
    // Create Data Block from RAM.
    void OnCreateDataBlockFromRam();
    // Program Edit in RUN (command 33349).
    void OnProgramEditInRun();
    // The wait after a power-up reset before the mode is read again (tests shorten it).
    void SetPowerUpWait(int nMilliseconds) { m_nPowerUpWaitMs = nMilliseconds; }

private:
    void BindOnlineDialogs();
    void RunUpDownDialog(const std::function<void(CUpDownDlg&)>& request);

    PdFrameHost& m_frame;
    int m_nProgramSize = 0;
    // Status stopped because the controller does not answer; the status bar says so.
    BOOL m_bStatusLost = FALSE;
    int m_nPowerUpWaitMs = 5000;
};

// The process-wide flags that say the program-status or chart-status command is switching.
int PdIsProgramStatusSwitching();
int PdIsChartStatusSwitching();
// Kind 0 program status, 1 chart status.
void PdSetStatusSwitching(int nKind, int bOn);
