// The customise sheet: the Commands page (categories of toolbar buttons, their descriptions, the
// tool-tip and flat-look switches of the toolbars) and the Tools page (the programs of the Tools
// menu). The toolbars themselves are the main window's; the pages reach them through
// PdToolBarManager, which the main frame fills.
#pragma once

#include <Sheets/PdWizardSheet.h>

#include <ui/controls/CControls.h>

#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QToolBar;

// What the Commands page asks of the main window's toolbars.
struct PdToolBarManager
{
    std::function<int()> isToolTips;
    std::function<void(int)> setToolTips;
    std::function<int()> isCoolLook;
    std::function<void(int)> setCoolLook;
    // Enters (1) or leaves (0) the customising mode of the toolbars.
    std::function<void(int)> setConfigMode;
    // The status prompt of a command; FALSE when it has none.
    std::function<BOOL(UINT nID, CString& text)> commandText;
};

class PdToolBarCmdPage final : public PdWizardPage
{
public:
    PdToolBarCmdPage();
    ~PdToolBarCmdPage() override;

    void AddButtonGroup(const CString& title, int nButtons, const UINT* pCommands);
    void SetManager(PdToolBarManager* pManager) { m_pManager = pManager; }
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    int GetActiveGroup() const { return m_nActive; }
    QToolBar* GetGroupToolBar(int nGroup) const;

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnReset();
    BOOL OnApply() override;
    // The description of a button of a group (the kit's "button clicked" notice).
    void ShowDescription(UINT nCommand);
    void SelectGroup(int nGroup);

    struct Group
    {
        CString title;
        std::vector<UINT> commands;
        QToolBar* bar = nullptr;
    };
    using CGroupArray = std::vector<Group>;

private:
    CGroupArray m_groups;
    PdToolBarManager* m_pManager = nullptr;
    int m_nActive = -1;
};

// A user tool of the Tools menu as the page edits it.
struct PdToolRecord
{
    int nNumber = 1;
    CString menuText;
    CString command;
    CString arguments;
    CString directory;
    int nNumber2 = 1;
};

// The folder choice dialog of the directory field; tests replace what it shows.
class PdDirSelectDlg
{
public:
    PdDirSelectDlg(const CString& title, const CString& start, CWnd* pOwner);
    // IDOK with the chosen folder in GetPath, else IDCANCEL.
    INT_PTR DoModal();
    const CString& GetPath() const { return m_strPath; }
    using Chooser = std::function<BOOL(CString& folder, const CString& title)>;
    static Chooser SetChooser(Chooser chooser);

private:
    CString m_strTitle;
    CString m_strPath;
    CWnd* m_pOwner;
};

// The directory field with its browse button.
class PdBrowseDirEdit final : public CEdit
{
public:
    CString m_strTitle;
    // Opens the folder choice at the typed folder when it exists, else at the default place;
    // on OK the field shows the chosen folder.
    void OnBrowse();
};

class PdUserToolsPage final : public PdWizardPage
{
public:
    static constexpr int MAX_TOOLS = 9;

    PdUserToolsPage();
    ~PdUserToolsPage() override;
    // The frame's list; the page edits copies and replaces the list's contents on OK.
    void SetToolList(std::vector<PdToolRecord>* pTools) { m_pTools = pTools; }

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // The sheet was cancelled: the copies go.
    void OnCancelPage();
    void CommitFields();
    void UpdateControls();
    int GetToolCount() const { return static_cast<int>(m_copies.size()); }
    const PdToolRecord& GetTool(int nIndex) const { return *m_copies[static_cast<size_t>(nIndex)]; }
    // Whether a typed folder exists (one trailing separator dropped in place).
    static BOOL IsExistingFolder(CString& path);
    PdBrowseDirEdit& GetDirectoryEdit() { return m_directory; }

private:
    void OnSelChange();
    void OnMenuTextChanged();
    void OnMenuTextLeft();
    void OnAdd();
    void OnRemove();
    void Move(int nDelta);
    int Selected() const;
    void Show(PdToolRecord* pRecord);

    std::vector<PdToolRecord>* m_pTools = nullptr;
    std::vector<std::unique_ptr<PdToolRecord>> m_copies;
    PdToolRecord* m_pShown = nullptr;
    int m_bFilling = 0;
    PdBrowseDirEdit m_directory;
};

class PdCustomizeSheet final : public PdWizardSheet
{
public:
    explicit PdCustomizeSheet(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    PdToolBarCmdPage m_commands;
    PdUserToolsPage m_tools;
};
