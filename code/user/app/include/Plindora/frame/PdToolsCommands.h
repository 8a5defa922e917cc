// PdToolsCommands: the main frame's Tools menu: the wizards (by menu command, by object type
// and from the tree), the PID and position-module control panels, Communications and Set
// Dv/PC Interface, Customize, Options and the user tools; and the services that the sheets and
// wizards ask of the program.
#pragma once

#include <Ifaceset/object/Pd_ID.h>

#include <win/WinTypes.h>

#include <memory>

class CMotionControlPanel;
class CPIDTune;
class PdFrameHost;

class PdToolsCommands
{
public:
    explicit PdToolsCommands(PdFrameHost& frame);
    ~PdToolsCommands();

    // Binds the commands and frame messages of the menu.
    void Bind();

    // Whether the command is one of the wizards' menu commands; if so, whether its window is
    // installed.
    static BOOL IsWizardCommand(UINT nID, BOOL& bBuilt);
    // Gives the wizard commands of the frame's menus and bars the tool tip of their state.
    void MarkWizardCommands();
    // A run by object type with the selector (-1 new, -2 the list of existing configurations,
    // n the n-th of its kind) and start page id; a run from the tree folder of a kind; a
    // deletion of a configuration with what it generated; and the refresh that shows what a
    // wizard changed.
    void RunWizard(Pd_IDType type, int nSelector, int nStartPageId);
    void RunWizardOfType(Pd_IDType type);
    void DeleteWizardConfiguration(Pd_IDType type, int nIndex);
    void RefreshAfterWizard();

    // The PID tuning control panel while it is open (at most one), else null.
    CPIDTune* GetPIDTunePanel() const { return m_pPIDTune.get(); }
    // Opens the panel (or brings it forward); closes it, offering to keep tuned values.
    void OpenPIDTunePanel();
    void ClosePIDTunePanel();
    // The position-module control panel while it is open (at most one), else null.
    CMotionControlPanel* GetMotionPanel() const { return m_pMotionPanel.get(); }
    void OpenMotionPanel();
    void CloseMotionPanel();
    // Before a panel works with the controller's program: the project's and the controller's
    // time stamps agree, or the user accepted the difference in the mismatch dialog (after a
    // comparison that found none). FALSE after a refusal, a cancel or a reported failure.
    BOOL ConfirmProjectInController(UINT nCaptionId);
    // Reads the controller once as a panel does: a controller protected against reads asks for
    // its password first; FALSE (the user told) when it cannot be read, or the user cancelled.
    BOOL ConfirmControllerReads(UINT nCaptionId);
    // Asks for the controller's password and gives it to the controller; FALSE when the user
    // cancelled, else `status` is the controller's answer.
    BOOL AuthorizeController(LONG& status);

    // The Options sheet on the topic of the focused window; OK applies the options and either
    // ends the program (a new language or programming mode) or refreshes the windows.
    void OnOptions();
    // The Options sheet opened at a page (1-9) with its flag; what OK does is as for Options.
    void ShowOptionsSheet(int nTopic, int nFlag);
    // The customise sheet: toolbar button groups and switches, and the user tools.
    void OnCustomize();

private:
    // Gives the sheets and wizards the program's error report and RUN-mode edit state.
    void InstallSheetServices();
    void LaunchWizard(Pd_IDType type, int nSelector, int nStartPageId, int nKind);
    void RunWizardChooser(int nSelector, int nStartPageId);
    void ReportWizardNotAvailable(UINT nNameId);

    PdFrameHost& m_frame;
    std::unique_ptr<CPIDTune> m_pPIDTune;
    std::unique_ptr<CMotionControlPanel> m_pMotionPanel;
};
