// PdPlindoraApp: the application object of the main program: start-up, the message loop's
// last-resort handler with the backup save, shutdown, the status reporter, the three working
// directories, the five editor document slots, and the ways a project becomes current (New,
// Open, recent files).
#pragma once

#include <Plindora/app/PdCommandLine.h>
#include <Plindora/app/PdProjectFileGuard.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <ui/windows/CDocView.h>
#include <ui/windows/CWinApp.h>

#include <array>
#include <exception>
#include <memory>
#include <vector>

class CMainFrame;
class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QObject;
class QWidget;
class ZelSingleInstance;
class PdInstanceChannel;
class CRDCLg_oRegCUser;
class CRDCLg_oRegLMach;

// The exit code of a process ended by the last-resort handler.
inline constexpr int PD_FAULT_EXIT_CODE = 3;

// A document template of one editor kind. A kind whose editor is not part of the program yet
// has no factories: it opens nothing and says so.
class PdMultiDocTemplate final : public CDocTemplate
{
public:
    PdMultiDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame, ViewFactory view);
    BOOL HasEditor() const { return m_bHasEditor; }

private:
    BOOL m_bHasEditor;
};

// A component application installed with the program (a child key of the product's
// component key with "Path", "ExeName" and "ExeParams").
struct PdComponentApplication
{
    CString m_strKey;         // the key's name
    CString m_strDisplayName; // the name shown in menus and the navigation bar
};

class PdPlindoraApp : public CWinApp
{
public:
    // `args` are the command-line arguments after the program name.
    PdPlindoraApp(int& argc, char** argv, std::vector<CString> args);
    ~PdPlindoraApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The idle pass: the commands' enabling in menus and toolbars.
    BOOL OnIdle(LONG lCount) override { return CWinApp::OnIdle(lCount); }

    // Shows one message box for a status (see the reporter's rules); `pText`, when given,
    // replaces the text.
    void ReportStatus(UINT nCaptionId, LONG status, UINT nFlags, const CString* pText);
    // A project file that could not be opened: its path and the reason, under "Open Project".
    void ReportOpenFailure(const CString& path, LONG status);
    // The text and flags the reporter shows for a status (tests read them without a box).
    static CString ReportText(LONG status, UINT& nFlags);

    // The ways a project becomes current.
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    // 1 when the project was opened or nothing had to be done, 0 on failure or cancel.
    int OpenProject(const CString& path);
    // A later start of the program named `path` (empty: none): the main window comes to the
    // front and the file opens as the start's own file would (a missing one is reported).
    void OnAnotherStart(const CString& path);
    // The exit code that ExitInstance answers: 0, or PD_REFUSED_EXIT_CODE for a start that
    // another instance took or refused.
    int GetExitCode() const { return m_nExitCode; }
    // Asks to save a changed project (Yes/No/Cancel). 1 to go on, 0 to stop: Cancel, or a
    // save that failed.
    int QuerySaveCurrent();

    // The program's own translation of keys, ahead of the main frame's shortcuts: the
    // accelerators of the active editor window run their commands (PlindAppKeys.cpp). TRUE
    // when the event was taken.
    BOOL PreTranslateMessage(QObject* pReceiver, QEvent* pEvent);
    // The command an editor accelerator gives a key pressed in `pFocus`; 0 when the key is
    // no accelerator of its editor, a control there owns it, or nothing carries it out now.
    static UINT TranslateEditorKey(QWidget* pFocus, const QKeyEvent& key);
    void InstallKeyTranslation();
    void RemoveKeyTranslation();
    // Builds the File menu's recent-file entries before `pBefore` in `pMenu`: a disabled blank
    // entry while the list is empty.
    void OnUpdateRecentFileMenu(QMenu* pMenu, QAction* pBefore);

    // The About command.
    void OnAppAbout();
    // Asked before the program closes: TRUE without a frame or a project, else whether the
    // frame closed the project.
    BOOL SaveAllModified();
    // Whether a path names an instruction library (".pdl").
    static BOOL IsUserLibraryPath(const CString& path);
    std::array<BYTE, 5> LoadEditorWindowOrder() const { return PdLoadEditorWindowOrder(); }
    // Writes "TabWidth" of a window kind; nothing for a kind outside 0-5.
    LONG SetTabWidth(int nKind, int nWidth);
    LONG SaveTabStripWidth(int nKind, int nWidth);
    // The stored placement of a window kind (0 the main window, 1-5 the editors); 0, or
    // 0xA0000049 for a kind outside 0-5. An editor window opened again takes it.
    LONG LoadEditorPlacement(int nKind, PdWindowPlacement& placement) const;
    LONG SaveEditorPlacement(int nKind, const PdWindowPlacement& placement) const;
    // Leaves program edit in RUN before a project changes; FALSE when the project is still
    // in that mode afterwards (the user kept it).
    BOOL LeaveRunModeEdit();

    // Editor documents.
    PdMultiDocTemplate* GetDocTemplateByIndex(int nIndex) const { return GetEditorTemplate(nIndex); }
    void CreateEditorDocument(PdMultiDocTemplate* pTemplate, int nPlacementKind, int nSlot, const CString& title,
                              UINT nIconId);
    CDocTemplate* GetDocTemplate(int nIndex) const { return CWinApp::GetDocTemplate(nIndex); }
    // The template of an editor kind (every template of the program is a PdMultiDocTemplate).
    PdMultiDocTemplate* GetEditorTemplate(int nKind) const
    {
        return static_cast<PdMultiDocTemplate*>(CWinApp::GetDocTemplate(nKind));
    }
    CDocument* GetEditorDocument(int nKind) const;
    void OpenEditorWindow(int nKind);
    void ReopenEditorWindows(int nEditorCode = -1);
    void CloseEditorDocument(int nKind);
    void CloseAllEditorDocuments();
    int IsClosingEditors() const { return m_nClosingEditors; }
    // The main window closes for the exit: what it writes from here to the end of ExitInstance
    // goes to each hive in one save, at the end of ExitInstance.
    void HoldSettingsUntilExit();

    // The project's own file (empty for a project never saved); the frame keeps it current.
    // Setting it after an open or a save guards the file as it is now (see PdProjectFileGuard).
    const CString& GetProjectPath() const { return m_strProjectPath; }
    void SetProjectPath(const CString& path);
    const PdProjectFileGuard& GetProjectFileGuard() const { return m_fileGuard; }
    const CString& GetProjectDirectory() const { return m_strProjectDirectory; }
    void SetProjectDirectory(const CString& folder) { m_strProjectDirectory = folder; }
    // The folder the project dialogs start in: the projects folder when it exists, else the
    // user's documents folder, else the home folder.
    CString GetProjectsFolder() const;
    // The folder Save As proposes: the project's own folder, for a project never saved the
    // projects folder above.
    CString GetSaveAsFolder() const;
    const CString& GetExportDirectory() const { return m_strExportDirectory; }
    void SetExportDirectory(const CString& folder) { m_strExportDirectory = folder; }
    const CString& GetLibraryFolder() const { return m_strLibraryDirectory; }
    void SetLibraryFolder(const CString& folder) { m_strLibraryDirectory = folder; }
    const CString& GetPendingLegacyPath() const { return m_strPendingLegacyPath; }
    void SetPendingLegacyPath(const CString& path) { m_strPendingLegacyPath = path; }
    PdRecentFileList& GetRecentFiles() { return m_recent; }
    const PdCommandLineInfo& GetCommandLine() const { return m_cmdLine; }
    WORD IsIntegrated() const { return m_cmdLine.m_nIntegrated; }
    WORD m_nPreviousProject = 0;
    WORD m_nLayoutValid = 0;

    CMainFrame* GetMainFrame() const { return m_pFrame.get(); }

    // The backup file of a fault: "<name>_back.<ext>" beside the project file (or in the
    // project directory for a project never saved); in the user's data folder when that
    // folder cannot take a file.
    CString GetBackupPath(const CString& projectName) const;
    // The last-resort handler of the message loop: reports the code, saves the backup, closes
    // the devices, releases the servers and ends the process with PD_FAULT_EXIT_CODE.
    [[noreturn]] void OnFault(std::exception_ptr e);

    // Integrated start: takes over the host tool's language and mnemonic and marks the
    // host-integration file "Open".
    void StartIntegrated();
    // Runs the host tool's dialog program to choose a project to open (or to create) and
    // answers its path; empty when the host tool is missing or nothing was chosen.
    CString RunHostDialogForOpen() { return RunHostDialog("0"); }
    CString RunHostDialogForNew() { return RunHostDialog("1"); }
    int GetStartMnemonic() const { return m_nStartMnemonic; }
    int GetStartLanguageIndex() const { return m_nStartLanguageIndex; }
    WORD GetResetOpenAtExit() const { return m_nResetOpenAtExit; }
    void SetResetOpenAtExit(WORD nReset) { m_nResetOpenAtExit = nReset; }
    // The forced exit mark: the program ends because a setting takes effect only at the next
    // start, so the save question on closing offers Yes and No, not Cancel.
    BOOL IsForcedExit() const { return m_bForcedExit; }
    void SetForcedExit(BOOL bForced) { m_bForcedExit = bForced; }

    // The component applications: one per child key of the component key whose name the
    // text service knows, in the registry's order.
    void LoadComponentApplications();
    int GetComponentApplicationCount() const { return static_cast<int>(m_components.size()); }
    const PdComponentApplication* GetComponentApplication(int n) const
    {
        return n >= 0 && n < GetComponentApplicationCount() ? &m_components[static_cast<std::size_t>(n)] : nullptr;
    }
    // Starts a component application by its name, as a program with its argument list (never
    // through a shell); FALSE when its key is missing or the program could not be started.
    BOOL StartComponentApplication(const CString& name);

    // Help: F1 on a window with a help context, Help Contents, and the help book of the
    // current language. Without a prompt context F1 opens the page of the window in front
    // (HelpContextOf the focus), or the contents when that has none.
    void OnHelp();
    // The help of the window that holds `pWindow` (its page, else the contents).
    void ShowHelpFor(QWidget* pWindow);
    // The help context of the window that holds `pFocus`: a control or view that answers
    // WM_ZEL_HELP_CONTEXT, a sheet's active page, a dialog (0x20000 + its template), an
    // editor by its kind; 0 when none fits.
    DWORD HelpContextOf(QWidget* pFocus) const;
    // F1 in a window other than the main one (a dialog, a sheet): taken and answered with the
    // help of the window it was pressed in.
    BOOL TakeHelpKey(QWidget* pReceiver, QEvent* pEvent);
    void OnHelpContents();
    void SetHelpContext(DWORD dwContext) { m_dwPromptContext = dwContext; }
    DWORD GetHelpContext() const { return m_dwPromptContext; }
    CString GetHelpBookPath() const;
    // Has the main frame take its paper size again from the current printer.
    void UpdatePaperSize();

private:
    CString RunHostDialog(const char* runMode);
    void CloseCurrentForNewOrOpen(BOOL bNew, UINT nCaptionId, BOOL& bContinue);
    BOOL RunStartup();
    // The file of a start (the program's own, or a later start's): a project opens, printed
    // after it with `print`; an instruction library joins the user's libraries when the user
    // agrees (at the program's own start a new project follows).
    void OpenStartFile(const CString& path, int print, BOOL bOwnStart);
    // "The file ... does not exist." in a box and on standard error.
    void ReportMissingFile(const CString& path);
    // The notice that the host tool is installed, shown at a start until the user ticks its
    // "Don't show this dialog again" box.
    void ShowHostToolNotice();

    std::vector<CString> m_args;
    PdCommandLineInfo m_cmdLine;
    std::unique_ptr<ZelSingleInstance> m_pInstance;
    std::unique_ptr<PdInstanceChannel> m_pChannel;
    int m_nExitCode = 0;
    std::unique_ptr<CMainFrame> m_pFrame;
    CRDCLg_oRegCUser* m_pUser = nullptr;
    CRDCLg_oRegLMach* m_pMachine = nullptr;
    PdRecentFileList m_recent;
    std::array<CDocument*, 5> m_editorDocs{};
    int m_nClosingEditors = 0;
    WORD m_nResetOpenAtExit = 0;
    BOOL m_bForcedExit = FALSE;
    BOOL m_bServersCreated = FALSE;
    // The write batch that HoldSettingsUntilExit began.
    BOOL m_bSettingsHeld = FALSE;
    CString m_strProjectPath;
    PdProjectFileGuard m_fileGuard;
    CString m_strPendingLegacyPath;
    CString m_strProjectDirectory;
    CString m_strExportDirectory;
    CString m_strLibraryDirectory;
    int m_nStartMnemonic = 0;
    int m_nStartLanguageIndex = 0;
    std::vector<PdComponentApplication> m_components;
    DWORD m_dwPromptContext = 0;
    std::unique_ptr<QObject> m_pKeyFilter;
};

PdPlindoraApp* PdGetApp();
