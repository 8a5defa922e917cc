// CMainFrame: the main window of the program: menus, the standard toolbar, the output bar,
// the status bar with its three layouts, the start and project layouts, the frame messages,
// and the project commands (Close, Save, Save As, Compile, Compile All).
#pragma once

#include <Plindora/commands/PdCommandRules.h>
#include <Plindora/navigation/PdOutputWindow.h>

#include <Ifaceset/object/Pd_ID.h>

#include <ui/CDocView.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

class PdGroupBar;
class PdPlindoraApp;
class PdTree;
class PdUserTools;
class CFindReplaceGoto;
class QProgressBar;
class QAction;
class QToolBar;
class QLabel;
class QMdiSubWindow;
class CUpDownDlg;
class CPIDTune;
class CMotionControlPanel;

class CMainFrame final : public CMDIFrameWnd
{
public:
    // Binds a command that an editor carries out through the main frame (it counts as built).
    void BindEditorCommand(UINT nID, std::function<void()> fn) { BindShellCommand(nID, std::move(fn)); }
    CMainFrame();
    ~CMainFrame() override;

    // The PID tuning control panel while it is open (at most one), else null.
    CPIDTune* GetPIDTunePanel() const { return m_pPIDTune.get(); }
    // Opens the panel (or brings it forward); closes it, offering to keep tuned values.
    void OpenPIDTunePanel();
    void ClosePIDTunePanel();
    // The position-module control panel while it is open (at most one), else null.
    CMotionControlPanel* GetMotionPanel() const { return m_pMotionPanel.get(); }
    void OpenMotionPanel();
    // Before a panel works with the controller's program: the project's and the controller's
    // time stamps agree, or the user accepted the difference in the mismatch dialog (after a
    // comparison that found none). FALSE after a refusal, a cancel or a reported failure.
    BOOL ConfirmProjectInController(UINT nCaptionId);
    void CloseMotionPanel();

    // Creates the window with its bars in the start layout; 0 on success, -1 on failure.
    int OnCreate();

    // Layouts.
    void EnterProjectLayout();
    void EnterStartLayout();
    BOOL IsProjectLayout() const { return m_bProjectLayout; }
    void UpdateTitle();

    // Project start and close.
    int CloseProject();
    LONG InitNewProject();
    // A new project for the controller station named on the command line: the seven
    // standard objects and the station's address; 0 or the status that stopped it.
    LONG CreateProjectFromStation(UINT nStation);

    // Project commands.
    int SaveProject();
    int SaveProjectAs();
    void Compile(int programUnits, int dataBlock, int systemBlock);
    void CompileAll();
    LONG CompileProgramBlocks(unsigned short& errors, int lockFlag);
    LONG PostCompile(unsigned short& errors);
    LONG CompileDataBlock(unsigned short& errors);
    LONG CompileSystemBlock(unsigned short& errors);
    int GetProgramSize() const { return m_nProgramSize; }
    void ToggleSymbolicAddressing();
    void ApplySymbols();

    // Editor documents.
    int CommitEditorEdits();
    int CommitEditorDocument(int nKind);
    void RefreshAll(LPARAM lHint);
    void SaveEditorWindowOrder();

    // Frame services.
    void OnGoToLocation(const EVENT_PATH_UNION* pRecord);
    void Cascade();
    // Keeps the editor windows inside the free area (and filling it where they did) when the
    // main window is resized.
    void FollowEditorWindows();
    // Tile: the shown editor windows one below the other (horizontally, each the full
    // width) or side by side (vertically, each the full height); minimized ones stay.
    void TileWindows(BOOL bHorizontal);
    // The client area that a new editor window may use.
    CRect GetFreeClientRect() const;

    // Status bar.
    void FormatConnectionPanes(CString (&texts)[4]);
    void ShowEditorPanes();
    void ShowStatusPanes();
    void CheckConnectionStatus();
    void BeginStatusProgress(int lower, int upper, int step);
    void StepStatusProgress();
    void SetStatusProgress(int position);
    void ClearStatusProgress();
    void SetMessageText(UINT nTextId);
    void SetMessageText(const CString& text);
    CString GetMessageText() const;
    CString GetPaneTextById(UINT nPaneId) const;
    // Sets a pane's text at once (the editors' location and position panes 355 and 356).
    void SetPaneTextById(UINT nPaneId, const CString& text);
    BOOL IsPaneVisible(UINT nPaneId) const;

    // Command texts: kind 0 menu text, 1 status prompt, 2 tool tip. 1 when found; otherwise 0
    // and "*********".
    int GetCommandText(UINT nID, int nKind, CString& text) const;
    CString GetCommandPrompt(UINT nID) const override;
    // Replaces the "***" placeholders of a menu (or menu bar) and its submenus by the texts of
    // the commands; a popup takes the text of the command its placeholder names. In the
    // status chart's menu (bStatusChart) command 33166 takes the text of 33373.
    void TranslateMenu(QWidget* pMenu, BOOL bStatusChart = FALSE) const;
    // The tool tip of a toolbar command, at most 80 characters; empty when it has none.
    CString GetToolTipText(UINT nID) const;
    // Shows the status prompt of a command in the message pane (id 0 shows nothing); answers
    // the id shown before.
    UINT OnSetMessageString(UINT nID);
    // The status bar's idle and prompt texts of the ids 12220 to 12225 and 57345.
    CString GetMessageString(UINT nID) const;
    CString GetCommandToolTip(UINT nID) const override;
    QIcon GetCommandIcon(UINT nID) const override;

    PdOutputWindow& GetOutputWindow() { return *m_pOutput; }
    QToolBar* GetStandardToolBar() const { return m_pToolBar; }
    CFrameWnd* GetActiveFrame() override;

    // Binds a command handler that runs guarded: a status it throws is reported to the user;
    // only internal errors go on to the program's last-resort handler.
    void BindCommand(UINT nID, std::function<void()> fn);

    // Closing the window: asks to save, stores the placement, then lets the window close.
    void OnClose() override;
    BOOL IsClosing() const { return m_bClosing; }

    // Translates the shared menus of the five editor templates (program editor, data block,
    // status chart, symbol table, cross reference; the status chart's with its own texts)
    // and keeps them; a missing menu among the five leaves all of them as they are.
    void TranslateEditorMenus(QMenu* pProgram, QMenu* pDataBlock, QMenu* pStatusChart, QMenu* pSymbolTable,
                              QMenu* pCrossReference);
    // The kept menu of an editor kind (0-4); null before the menus were translated.
    QMenu* GetEditorMenu(int nKind) const
    {
        return nKind >= 0 && nKind < 5 ? m_editorMenus[static_cast<std::size_t>(nKind)] : nullptr;
    }

    // The paper of the current printer, in twips, for the page set-up of the printouts.
    void SetPaperSizeFromPrinter(int nFromDefault);
    int GetPaperWidth() const { return m_nPaperWidth; }
    int GetPaperHeight() const { return m_nPaperHeight; }
    // --- The shell's second half: command enabling, the tree bar, the online, debug, object
    // and library commands (MainFrmRules.cpp, MainFrmOnline.cpp, MainFrmObjects.cpp).

    // The state every command rule reads, read once per idle pass or menu pop-up.
    const PdCommandState& GetCommandState();
    // Tests replace the model's answers: the source fills the state after the frame read it.
    void SetCommandStateSource(std::function<void(PdCommandState&)> source);
    // Whether the program carries the command out; a command that is not built is greyed
    // with a tool tip that says so. A wizard's command is built once its window is installed.
    BOOL IsCommandBuilt(UINT nID) const;
    // Gives the wizard commands of the frame's menus and bars the tool tip of their state.
    void MarkWizardCommands();
    // Customisable toolbars by position (0 standard, 1 debug, 2 common, 3 instruction).
    QToolBar* GetCustomToolBar(int nPosition) const;
    int IsCustomToolBarVisible(int nPosition) const;
    void ShowCustomToolBar(int nPosition, BOOL bShow);
    void UpdateInstructionToolBar();
    // A toolbar button of a command, routed and ruled like the frame's own (the customisable
    // toolbars make theirs here).
    QAction* CreateToolAction(UINT nID, QToolBar* pBar);
    // Gives a button without a picture or text its command's menu name.
    void LabelPlainButton(QAction* pAction, UINT nID) const;
    PdUserTools& GetUserTools() { return *m_pUserTools; }

    // The tree bar.
    PdTree* GetTreeBar() const { return m_pTree.get(); }
    // The navigation bar (null before the window exists).
    PdGroupBar* GetGroupBar() const { return m_pGroupBar.get(); }
    void ShowNavigationBar(BOOL bShow);
    // View > Toolbars > Reset All: the four toolbars shown (the instruction bar not for
    // statement list) in their two rows, tool tips and flat look on. View > Frame > Reset
    // All: that, and the navigation, tree and output bars docked and shown, then Cascade.
    void ResetToolBars();
    void ResetFrame();
    void RefreshTree();
    void OnObjectChanged(const Pd_ID& id);

    // Online and debug commands.
    // PLC > Upload and PLC > Download: the up/down dialog with the editors' edits committed.
    void OnUpload();
    void OnDownload();
    void OnToggleProgramStatus();
    // The status loop ended monitoring (messages 0xA00A and 0xA00B): status goes off, the
    // editors are refreshed and a failure the loop sent is shown.
    void OnStatusLoopStopped(LONG status);
    // The status bar's word that the controller was lost goes once status is started again.
    void ClearStatusLost();
    void OnToggleChartStatus();
    // Runs an executive call again once after the controller asked for a password that the
    // user gave; the status of the last call made.
    LONG CallWithPasswordRetry(const std::function<LONG()>& call);
    // Create Data Block from RAM (MainFrmPlcData.cpp).
    void OnCreateDataBlockFromRam();

    // Wizard launching (MainFrmWizards.cpp): a run by object type with the selector (-1 new,
    // -2 the list of existing configurations, n the n-th of its kind) and start page id; a
    // run from the tree folder of a kind; a deletion of a configuration with what it
    // generated; and the refresh that shows what a wizard changed.
    void RunWizard(Pd_IDType type, int nSelector, int nStartPageId);
    void RunWizardOfType(Pd_IDType type);
    void DeleteWizardConfiguration(Pd_IDType type, int nIndex);
    void RefreshAfterWizard();

    // Object commands.
    static Pd_IDType GetGroupType(const Pd_ID& id);
    BOOL InsertObject(Pd_IDType type);
    BOOL OpenObject(const Pd_ID& id);
    // Shows the editor frame of an editor kind (1-5) and makes it the active one.
    void BringUpEditor(int nEditorKind);
    void DeleteProjectObject(const Pd_ID& id);
    void CutObject(const Pd_ID& id);
    void CopyObject(const Pd_ID& id);
    void PasteObject();
    void SyncEditorTabs(Pd_IDType groupType);
    void OnSetProjectPassword();
    void OnAddRemoveLibraries();
    // The System Block sheet, opened on the topic of the block index (0 the ports).
    void OnSystemBlock(int nInitialBlock);
    // The Options sheet on the topic of the focused window; OK applies the options and either
    // ends the program (a new language or programming mode) or refreshes the windows.
    void OnOptions();
    // The Options sheet opened at a page (1-9) with its flag; what OK does is as for Options.
    void ShowOptionsSheet(int nTopic, int nFlag);
    // The customise sheet: toolbar button groups and switches, and the user tools.
    void OnCustomize();
    int IsToolBarTips() const { return m_bToolBarTips; }
    int IsToolBarCoolLook() const { return m_bToolBarCoolLook; }
    void SetToolBarTips(int bOn);
    void SetToolBarCoolLook(int bOn);
    // Create Library: the library sheet, then the build; the compile mode is back to project
    // afterwards, also when the build failed.
    void CreateLibrary();
    LONG BuildLibrary();
    void OnLibraryCheckVersion();
    // Library Memory: one page per library in use; on OK the moved blocks are stored.
    void OnLibraryMemory();
    // Find (page 0), Replace (1) and Go To (2): the sheet is made on first use.
    void ShowFindSheet(int nPage);
    CFindReplaceGoto* GetFindSheet() const { return m_pFind.get(); }
    // The wait after a power-up reset before the mode is read again (tests shorten it).
    void SetPowerUpWait(int nMilliseconds) { m_nPowerUpWaitMs = nMilliseconds; }
    // Commands go to the tree bar first while it has the focus.
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // --- Printing (MainFrmPrint.cpp): File Print over the project's components, Page Setup,
    // Print Preview, and the page geometry of the printouts.
    void OnFilePrint();
    void PrintComponents();
    // Prints the components chosen in the options to the printer as one job (no dialogs);
    // answers the number of pages printed, -1 when the job could not start.
    LONG PrintComponentsTo(class QPrinter& printer, class PdPrintOptions& options, UINT nFromPage = 1,
                           UINT nToPage = 0xFFFF);
    void OnPageSetup();
    // Print preview from the given component on; -1: from the active editor's.
    void OnFilePrintPreview(int nStartComponent = -1);
    // The printable rectangle of the page setup on the device, in device units.
    CRect GetPrintableRect(CDC* pDC) const;
    void ReadPrinterPaperSize();
    class PdPreviewView* GetPreviewView() const { return m_pPreview.get(); }
    // The navigation bar in the print preview's window while the preview shows.
    PdGroupBar* GetPreviewGroupBar() const { return m_pPreviewGroupBar.get(); }

    // --- Editor windows, the Window menu, the frame's links and the import and export of
    // project objects (MainFrmWindows.cpp, MainFrmTransfer.cpp).

    // Brings up the editor frame of an editor kind (1 program editor, 2 data block, 3 status
    // chart, 4 symbol table, 5 cross reference; 0: none, the frame falls back to its own
    // menu). For the program editor a view kind (0 keep, 1 FBD, 2 LAD, 6 STL) switches its
    // language first.
    void ActivateEditor(int nEditorKind, int nViewKind);
    // The program editor code a language request leads to (5: none can be determined).
    static int GetTargetEditorCode(int nCurrent, int nViewKind, int bEnableStl, int nProgrammingMode);
    // Switches the program editor's language, recompiling the program; throws the status of a
    // refused step.
    void SwitchEditor(int nEditorCode);
    // Builds the networks of every program unit again from their instructions; 0 or the
    // status of the unit that failed.
    LONG ReverseCompileAll();
    // The Window menu, its list of editor windows, and the choice of one of them.
    QMenu* GetWindowMenu() const;
    void UpdateWindowMenu();
    void ActivateWindowByCommand(UINT nID);
    // Brings the editor of an event's location forward and lets it show the place.
    void ShowObjectLocation(const EVENT_PATH_UNION* pRecord, LPARAM lValue);
    // A visible Find sheet reads its target again.
    void RefreshFindDialog();
    void ShowFindPage() { ShowFindSheet(0); }
    void ShowReplacePage() { ShowFindSheet(1); }
    // Opens one of the maker's web pages named by the "Links" settings, in the user's language.
    void OpenWebLink(const CString& name);
    // What opens a web address (the desktop's browser); tests install their own, null restores
    // the browser. FALSE when the page could not be opened.
    using WebOpener = std::function<BOOL(const CString& address)>;
    static void SetWebOpener(WebOpener opener);
    // Hands an address (a web page, or a local page as a file URL) to the opener; FALSE when
    // it could not be opened.
    static BOOL OpenAddress(const CString& address);
    // The address a web link opens (empty when the link is unknown or not a web address).
    static CString GetWebLinkAddress(const CString& name, DWORD dwLanguageId);
    // Program Edit in RUN (command 33349).
    void OnProgramEditInRun();
    // Add Password (command 33384).
    void SetProjectPassword() { OnSetProjectPassword(); }
    // The frame's title with the project's name (the add-to-title style is always set).
    void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Imports a text file into the project: kind 5000 the data block, any other kind the
    // program units.
    void ImportObject(Pd_IDType kind);
    // Exports a project object to a text file; always 0 (failures are reported).
    LONG ExportObject(const Pd_ID& id);

private:
    void BindPrintCommands();
    std::unique_ptr<class PdPreviewView> m_pPreview;
    std::unique_ptr<PdGroupBar> m_pPreviewGroupBar;
    std::unique_ptr<class PdPrintHost> m_pPrintHost;
    void BindShellCommands();
    void BindWindowCommands();
    // Gives the sheets and wizards the program's error report and RUN-mode edit state.
    void InstallSheetServices();
    // The online dialogs' commands (MainFrmOnlineDialogs.cpp).
    void BindOnlineDialogs();
    void RunUpDownDialog(const std::function<void(CUpDownDlg&)>& request);
    void BindCommandRules();
    void BindWizardCommands();
    void BindObjectCommands();
    // Opens a help page by context; a context without a page says so in the status bar.
    void ShowHelpContext(DWORD dwContext);
    void LaunchWizard(Pd_IDType type, int nSelector, int nStartPageId, int nKind);
    void RunWizardChooser(int nSelector, int nStartPageId);
    void ReportWizardNotAvailable(UINT nNameId);
    void BindObjectMessages();
    void BindShellCommand(UINT nID, std::function<void()> fn);
    void BuildShellMenus(QMenu* pView, QMenu* pPlc);
    void CreateShellBars();
    void ReadCommandState(PdCommandState& state);
    void MarkUnbuiltCommands();
    void RebuildToolsMenu(QMenu* pTools);
    void BindCommands();
    void BindMessages();
    void BuildMenus(BOOL bFull);
    void BuildRecentFileMenu();
    void CreateBars();
    void RunCommand(const std::function<void()>& fn);
    PdPlindoraApp* App() const;
    void ShowLog();
    void ShowEditorNotAvailable(int nKind);

    std::unique_ptr<PdOutputWindow> m_pOutput;
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    QMenu* m_pFileMenu = nullptr;
    std::map<UINT, QLabel*> m_paneById;
    QProgressBar* m_pProgress = nullptr;
    BOOL m_bProjectLayout = FALSE;
    BOOL m_bFirstLayout = TRUE;
    BOOL m_bClosing = FALSE;
    int m_nProgramSize = 0;
    int m_nTransferTotal = 0;
    int m_nTransferCount = 0;
    int m_nProgressLower = 0;
    int m_nProgressUpper = 1;
    int m_nProgressStep = 1;
    int m_nProgressPos = 0;
    UINT m_nLastPrompt = 0;
    std::map<UINT, UINT> m_texts[3];
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    std::array<QMenu*, 5> m_editorMenus{}; // owned by their templates

    std::set<UINT> m_builtCommands;
    PdCommandState m_state;
    BOOL m_bStateFresh = FALSE;
    // Status stopped because the controller does not answer; the status bar says so.
    BOOL m_bStatusLost = FALSE;
    // The editor window last in front, whose place the status bar shows (compared only).
    const QMdiSubWindow* m_pLastActiveEditor = nullptr;
    std::function<void(PdCommandState&)> m_stateSource;
    std::vector<QToolBar*> m_customBars;
    int m_bToolBarTips = 1;
    int m_bToolBarCoolLook = 1;
    std::unique_ptr<QObject> m_pTipFilter;
    QMenu* m_pToolsMenu = nullptr;
    std::unique_ptr<PdTree> m_pTree;
    std::unique_ptr<PdGroupBar> m_pGroupBar;
    std::unique_ptr<PdUserTools> m_pUserTools;
    std::unique_ptr<CFindReplaceGoto> m_pFind;
    std::unique_ptr<CPIDTune> m_pPIDTune;
    std::unique_ptr<CMotionControlPanel> m_pMotionPanel;
    int m_nStatusWasOn = 0;
    int m_nPowerUpWaitMs = 5000;
};

// The process-wide flags that say the program-status or chart-status command is switching.
int PdIsProgramStatusSwitching();
int PdIsChartStatusSwitching();
// Kind 0 program status, 1 chart status.
void PdSetStatusSwitching(int nKind, int bOn);
