// The customise sheet: toolbar button categories with their descriptions, the toolbars' tool
// tips and look, and the user tools of the Tools menu.
#include <Sheets/PdCustomizeSheet.h>

#include <Sheets/PdSheetServices.h>

#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace
{

constexpr int ID_CMD_CATEGORIES = 43094;
constexpr int ID_CMD_TOOLTIPS = 43101;
constexpr int ID_CMD_COOL = 43104;
constexpr int ID_CMD_DESCRIPTION = 43095;

constexpr int ID_TOOL_LIST = 43078;
constexpr int ID_TOOL_ADD = 43079;
constexpr int ID_TOOL_REMOVE = 43080;
constexpr int ID_TOOL_UP = 43081;
constexpr int ID_TOOL_DOWN = 43082;
constexpr int ID_TOOL_MENU_TEXT = 43085;
constexpr int ID_TOOL_COMMAND = 43083;
constexpr int ID_TOOL_ARGUMENTS = 43086;
constexpr int ID_TOOL_DIRECTORY = 43087;
// Label ids in the row order of the edit fields: menu text, command, arguments, directory.
// CreateControls pairs them by index.
constexpr int kToolLabels[4] = {43088, 43084, 43089, 43090};

QWidget* CustomizeLabel(QWidget* pParent, int nID, UINT nTextId)
{
    QString text = ZelQString(PdSheetText(nTextId));
    // A label without a buddy widget would show the ampersand as a plain character, so it is
    // removed.
    text.remove(QLatin1Char('&'));
    auto* label = new QLabel(text, pParent);
    ZelSetCtrlId(label, nID);
    return label;
}

// One chooser shared by the whole program, created on first use. It starts empty, which makes
// PdDirSelectDlg::DoModal fall back to the Qt folder dialog.
PdDirSelectDlg::Chooser& InstalledDirChooser()
{
    static PdDirSelectDlg::Chooser chooser;
    return chooser;
}

} // namespace

// --- Commands page

PdToolBarCmdPage::PdToolBarCmdPage() : PdWizardPage(298, 0) {}

// Ends configuration mode even if the page goes away without being deactivated, applied or reset.
// Those paths also pass 0, so the callback has to accept it repeatedly.
PdToolBarCmdPage::~PdToolBarCmdPage()
{
    if (m_pManager && m_pManager->setConfigMode)
        m_pManager->setConfigMode(0);
}

// Copies the command ids, so the caller's array need not outlive the call; a negative count gives
// an empty group. Groups must be added before CreateControls, which builds one toolbar for each of
// them.
void PdToolBarCmdPage::AddButtonGroup(const CString& title, int nButtons, const UINT* pCommands)
{
    Group group;
    group.title = title;
    group.commands.assign(pCommands, pCommands + std::max(0, nButtons));
    m_groups.push_back(std::move(group));
}

QToolBar* PdToolBarCmdPage::GetGroupToolBar(int nGroup) const
{
    return nGroup >= 0 && nGroup < GetGroupCount() ? m_groups[static_cast<size_t>(nGroup)].bar : nullptr;
}

void PdToolBarCmdPage::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(CustomizeLabel(pDialog, 2441, 12070), 0, 0);
    auto* categories = new QListWidget(pDialog);
    ZelSetCtrlId(categories, ID_CMD_CATEGORIES);
    QObject::connect(categories, &QListWidget::currentRowChanged, categories,
                     [this](int row) { ZelGuard([this, row] { SelectGroup(row); }); });
    grid->addWidget(categories, 1, 0, 3, 1);
    grid->addWidget(CustomizeLabel(pDialog, 43093, 12073), 0, 1);
    auto* buttons = new QStackedWidget(pDialog);
    buttons->setMinimumSize(260, 80);
    for (size_t i = 0; i < m_groups.size(); ++i)
    {
        auto* bar = new QToolBar(buttons);
        // Toolbar ids count downwards from the first group: group 0 gets 59567, group 2 gets
        // 59565.
        ZelSetCtrlId(bar, 59567 - static_cast<int>(i));
        for (UINT command : m_groups[i].commands)
        {
            CString text;
            // Without a manager, a callback or a known text, the button is labelled with the
            // command number, so it can still be told apart.
            if (!(m_pManager && m_pManager->commandText && m_pManager->commandText(command, text)))
                text.Format("%u", command);
            // Keeps the part before the first line break: "Open a file\nOpen" becomes "Open a
            // file".
            QAction* action = bar->addAction(ZelQString(text).section(QLatin1Char('\n'), 0, 0));
            action->setData(command);
            // A button on this page shows its command's description and does not run the command.
            QObject::connect(action, &QAction::triggered, action,
                             [this, command] { ZelGuard([this, command] { ShowDescription(command); }); });
        }
        m_groups[i].bar = bar;
        buttons->addWidget(bar);
    }
    grid->addWidget(buttons, 1, 1);
    grid->addWidget(CustomizeLabel(pDialog, 2442, 12071), 2, 1);
    grid->addWidget(CustomizeLabel(pDialog, 2443, 12072), 3, 1);
    auto* description = new QLabel(pDialog);
    ZelSetCtrlId(description, ID_CMD_DESCRIPTION);
    description->setWordWrap(true);
    grid->addWidget(description, 4, 1);
    for (auto [id, text] : {std::pair{ID_CMD_TOOLTIPS, 12074u}, std::pair{ID_CMD_COOL, 12075u}})
    {
        QString caption = ZelQString(PdSheetText(text));
        auto* box = new QCheckBox(caption.replace(QStringLiteral("&"), QString()), pDialog);
        ZelSetCtrlId(box, id);
        grid->addWidget(box, id == ID_CMD_TOOLTIPS ? 4 : 5, 0);
    }
}

BOOL PdToolBarCmdPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    auto* categories = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_CMD_CATEGORIES));
    {
        // Signals are held back while the list fills, so SelectGroup does not run before the
        // toolbars have their starting visibility. Selecting row 0 at the end then triggers it
        // once things are ready.
        const QSignalBlocker block(categories);
        for (const Group& group : m_groups)
            categories->addItem(ZelQString(group.title));
    }
    // Calling front() is valid here because the loop body does not run for an empty list. The
    // toolbars must already exist from CreateControls.
    for (const Group& group : m_groups)
        group.bar->setHidden(&group != &m_groups.front());
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWindowText(PdSheetText(12080));
    // A missing manager or callback leaves the box unchecked, as it does for the next box.
    if (auto* tips = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ID_CMD_TOOLTIPS)))
        tips->setChecked(m_pManager && m_pManager->isToolTips && m_pManager->isToolTips());
    if (auto* cool = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ID_CMD_COOL)))
        cool->setChecked(m_pManager && m_pManager->isCoolLook && m_pManager->isCoolLook());
    if (!m_groups.empty())
        categories->setCurrentRow(0);
    return TRUE;
}

// Shows one group's toolbar and hides the others. Row -1, which the list reports when nothing is
// current, is ignored, and so is the group already active.
void PdToolBarCmdPage::SelectGroup(int nGroup)
{
    if (nGroup == m_nActive || nGroup < 0 || nGroup >= GetGroupCount())
        return;
    m_nActive = nGroup;
    for (int i = 0; i < GetGroupCount(); ++i)
        if (QToolBar* bar = GetGroupToolBar(i))
            bar->setVisible(i == nGroup);
    if (QToolBar* bar = GetGroupToolBar(nGroup))
        if (auto* stack = qobject_cast<QStackedWidget*>(bar->parentWidget()))
            stack->setCurrentWidget(bar);
}

BOOL PdToolBarCmdPage::OnSetActive()
{
    if (m_pManager && m_pManager->setConfigMode)
        m_pManager->setConfigMode(1);
    auto* categories = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_CMD_CATEGORIES));
    if (categories && categories->currentRow() >= 0)
    {
        // Forgetting the active group defeats the early return in SelectGroup, so the toolbar is
        // shown again even if the row has not changed.
        m_nActive = -1;
        SelectGroup(categories->currentRow());
    }
    return PdWizardPage::OnSetActive();
}

BOOL PdToolBarCmdPage::OnKillActive()
{
    if (m_pManager && m_pManager->setConfigMode)
        m_pManager->setConfigMode(0);
    m_nActive = -1;
    return PdWizardPage::OnKillActive();
}

void PdToolBarCmdPage::OnReset()
{
    if (m_pManager && m_pManager->setConfigMode)
        m_pManager->setConfigMode(0);
}

// The two check boxes reach the manager here and not when they are clicked, so cancelling leaves
// both settings alone. Configuration mode ends as well, because applying may close the sheet
// without deactivating the page first.
BOOL PdToolBarCmdPage::OnApply()
{
    if (m_pManager)
    {
        if (m_pManager->setToolTips)
            if (auto* tips = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ID_CMD_TOOLTIPS)))
                m_pManager->setToolTips(tips->isChecked() ? 1 : 0);
        if (m_pManager->setCoolLook)
            if (auto* cool = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ID_CMD_COOL)))
                m_pManager->setCoolLook(cool->isChecked() ? 1 : 0);
        if (m_pManager->setConfigMode)
            m_pManager->setConfigMode(0);
    }
    return PdWizardPage::OnApply();
}

void PdToolBarCmdPage::ShowDescription(UINT nCommand)
{
    auto* description = qobject_cast<QLabel*>(GetDlgItemWidget(ID_CMD_DESCRIPTION));
    if (!description || !m_pManager)
        return;
    CString text;
    // A failed lookup clears the text, so the label goes blank instead of keeping the previous
    // command's description or a partly filled string.
    if (!m_pManager->commandText || !m_pManager->commandText(nCommand, text))
        text.Empty();
    description->setText(ZelQString(text).section(QLatin1Char('\n'), 0, 0));
}

// --- Tools page

PdDirSelectDlg::PdDirSelectDlg(const CString& title, const CString& start, CWnd* pOwner)
    : m_strTitle(title), m_strPath(start), m_pOwner(pOwner)
{
}

// Returns the previous chooser so that a caller can put it back later. Passing an empty one
// restores the Qt dialog.
PdDirSelectDlg::Chooser PdDirSelectDlg::SetChooser(Chooser chooser)
{
    Chooser old = InstalledDirChooser();
    InstalledDirChooser() = std::move(chooser);
    return old;
}

INT_PTR PdDirSelectDlg::DoModal()
{
    // The chooser works on a copy, so a cancelled choice cannot alter m_strPath.
    CString folder = m_strPath;
    // An installed chooser replaces the folder dialog entirely, and its false result counts as a
    // cancel.
    if (const Chooser& choose = InstalledDirChooser())
    {
        if (!choose(folder, m_strTitle))
            return IDCANCEL;
        m_strPath = folder;
        return IDOK;
    }
    const QString dir = QFileDialog::getExistingDirectory(m_pOwner ? m_pOwner->GetWidget() : nullptr,
                                                          ZelQString(m_strTitle), ZelQString(m_strPath));
    // Qt returns an empty string when the dialog is cancelled; the starting path is then kept.
    if (dir.isEmpty())
        return IDCANCEL;
    m_strPath = ZelCString(dir);
    return IDOK;
}

void PdBrowseDirEdit::OnBrowse()
{
    CString start = GetWindowText();
    // IsExistingFolder also trims a trailing separator from start. A path that names no folder is
    // dropped, and the dialog opens without a starting folder.
    if (!start.IsEmpty() && !PdUserToolsPage::IsExistingFolder(start))
        start.Empty();
    PdDirSelectDlg dialog(m_strTitle, start, GetParent());
    if (dialog.DoModal() == IDOK)
        SetWindowText(dialog.GetPath());
}

// Changes its argument as well as testing it: one trailing separator is removed, so "C:\Tools\"
// becomes "C:\Tools". The trimmed path is written back even when the result is FALSE.
BOOL PdUserToolsPage::IsExistingFolder(CString& path)
{
    QString text = ZelQString(path);
    if (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
        text.chop(1);
    path = ZelCString(text);
    return !text.isEmpty() && QFileInfo(text).isDir();
}

PdUserToolsPage::PdUserToolsPage() : PdWizardPage(101, 0)
{
    // The push buttons made in CreateControls send their ids through OnCmdMsg, which leads to
    // these handlers.
    OnCommand(ID_TOOL_ADD, [this] { OnAdd(); });
    OnCommand(ID_TOOL_REMOVE, [this] { OnRemove(); });
    OnCommand(ID_TOOL_UP, [this] { Move(-1); });
    OnCommand(ID_TOOL_DOWN, [this] { Move(1); });
}

PdUserToolsPage::~PdUserToolsPage() = default;

void PdUserToolsPage::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(CustomizeLabel(pDialog, 1034, 4939), 0, 0);
    auto* list = new QListWidget(pDialog);
    ZelSetCtrlId(list, ID_TOOL_LIST);
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 // Rows also change while code fills or reorders the list, when
                                 // rows and m_copies may not match. m_bFilling keeps OnSelChange
                                 // out until both agree again.
                                 if (!m_bFilling)
                                     OnSelChange();
                             });
                     });
    grid->addWidget(list, 1, 0, 4, 2);
    const std::pair<int, UINT> buttons[] = {
        {ID_TOOL_ADD, 4933}, {ID_TOOL_REMOVE, 4932}, {ID_TOOL_UP, 4930}, {ID_TOOL_DOWN, 4931}};
    int row = 1;
    for (const auto& entry : buttons)
    {
        const int id = entry.first; // a named copy: the lambda below captures it
        QString caption = ZelQString(PdSheetText(entry.second));
        auto* button = new QPushButton(caption.remove(QLatin1Char('&')), pDialog);
        ZelSetCtrlId(button, id);
        // Otherwise Enter in one of the edit fields could press this button, as Qt dialogs do with
        // auto-default buttons.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, id] { ZelGuard([this, id] { OnCmdMsg(static_cast<UINT>(id), nullptr); }); });
        grid->addWidget(button, row++, 2);
    }
    const int edits[4] = {ID_TOOL_MENU_TEXT, ID_TOOL_COMMAND, ID_TOOL_ARGUMENTS, ID_TOOL_DIRECTORY};
    const UINT labels[4] = {4935, 4936, 4937, 4938};
    // The fields take grid rows 5 to 8, so the browse buttons below go to row 6 for the command
    // and row 8 for the directory.
    for (int i = 0; i < 4; ++i)
    {
        grid->addWidget(CustomizeLabel(pDialog, kToolLabels[i], labels[i]), 5 + i, 0);
        auto* edit = new QLineEdit(pDialog);
        ZelSetCtrlId(edit, edits[i]);
        grid->addWidget(edit, 5 + i, 1);
    }
    auto* menuText = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_TOOL_MENU_TEXT));
    // textEdited fires for typing but not for setText, so filling the field in Show does not write
    // back into the record.
    QObject::connect(menuText, &QLineEdit::textEdited, menuText, [this] { ZelGuard([this] { OnMenuTextChanged(); }); });
    QObject::connect(menuText, &QLineEdit::editingFinished, menuText,
                     [this] { ZelGuard([this] { OnMenuTextLeft(); }); });
    // The browse buttons of the command and the directory.
    auto* browseCommand = new QPushButton(QStringLiteral("..."), pDialog);
    browseCommand->setAutoDefault(false);
    QObject::connect(browseCommand, &QPushButton::clicked, browseCommand,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 const QString file =
                                     QFileDialog::getOpenFileName(GetWidget(), ZelQString(PdSheetText(4940)));
                                 // An empty name means the dialog was cancelled. The chosen file
                                 // goes into the field alone and reaches the record at the next
                                 // CommitFields.
                                 if (!file.isEmpty())
                                     qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_TOOL_COMMAND))->setText(file);
                             });
                     });
    grid->addWidget(browseCommand, 6, 2);
    auto* browseFolder = new QPushButton(QStringLiteral("..."), pDialog);
    browseFolder->setAutoDefault(false);
    QObject::connect(browseFolder, &QPushButton::clicked, browseFolder,
                     [this] { ZelGuard([this] { m_directory.OnBrowse(); }); });
    grid->addWidget(browseFolder, 8, 2);
}

// Loads private copies of the tools into the page. Edits go to these copies, and the caller's list
// stays unchanged until OnApply.
BOOL PdUserToolsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    m_directory.SubclassWindow(GetDlgItemWidget(ID_TOOL_DIRECTORY));
    m_directory.m_strTitle = PdSheetText(4941);
    m_bFilling = 1;
    m_copies.clear();
    // With no record shown, the first CommitFields returns early instead of storing the still
    // empty fields.
    m_pShown = nullptr;
    if (m_pTools)
        for (const PdToolRecord& tool : *m_pTools)
        {
            m_copies.push_back(std::make_unique<PdToolRecord>(tool));
            list->addItem(ZelQString(tool.menuText));
        }
    m_bFilling = 0;
    if (!m_copies.empty())
        list->setCurrentRow(0);
    // Needed when there are no tools, since no row change then occurs to blank and disable the
    // fields. With tools it just stores and shows the same record again.
    OnSelChange();
    return TRUE;
}

int PdUserToolsPage::Selected() const
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    return list ? list->currentRow() : -1;
}

// Writes three fields back into the shown record. The menu text is missing here because
// OnMenuTextChanged stores it while the user types.
void PdUserToolsPage::CommitFields()
{
    if (!m_pShown)
        return;
    // The command, its arguments and its folder go to the started program as the file system
    // names them, not in the code page.
    auto text = [this](int id) { return ZelPathCString(qobject_cast<QLineEdit*>(GetDlgItemWidget(id))->text()); };
    m_pShown->command = text(ID_TOOL_COMMAND);
    m_pShown->arguments = text(ID_TOOL_ARGUMENTS);
    m_pShown->directory = text(ID_TOOL_DIRECTORY);
}

// Makes a record the shown one and fills the fields from it; null blanks them. The pointer does
// not own the record, which lives in m_copies. Unsaved fields are overwritten, so callers run
// CommitFields first unless the old record is being dropped.
void PdUserToolsPage::Show(PdToolRecord* pRecord)
{
    m_pShown = pRecord;
    const std::pair<int, CString> fields[] = {{ID_TOOL_MENU_TEXT, pRecord ? pRecord->menuText : CString()},
                                              {ID_TOOL_COMMAND, pRecord ? pRecord->command : CString()},
                                              {ID_TOOL_ARGUMENTS, pRecord ? pRecord->arguments : CString()},
                                              {ID_TOOL_DIRECTORY, pRecord ? pRecord->directory : CString()}};
    for (const auto& [id, text] : fields)
        qobject_cast<QLineEdit*>(GetDlgItemWidget(id))
            ->setText(id == ID_TOOL_MENU_TEXT ? ZelQString(text) : ZelPathQString(text));
}

void PdUserToolsPage::OnSelChange()
{
    // The list has already moved on, but m_pShown still names the old record, so the commit must
    // come before Show. Going from row 0 to row 2 stores the fields in record 0 and then loads
    // record 2.
    CommitFields();
    const int row = Selected();
    Show(row >= 0 && row < GetToolCount() ? m_copies[static_cast<size_t>(row)].get() : nullptr);
    UpdateControls();
}

void PdUserToolsPage::OnMenuTextChanged()
{
    const int row = Selected();
    if (row < 0 || row >= GetToolCount())
        return;
    const QString text = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_TOOL_MENU_TEXT))->text();
    m_copies[static_cast<size_t>(row)]->menuText = ZelCString(text);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    list->item(row)->setText(text);
}

// Complains about an empty menu text and returns the focus to the field. With no tool shown the
// field is blank by design, so nothing is said.
void PdUserToolsPage::OnMenuTextLeft()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_TOOL_MENU_TEXT));
    if (!m_pShown || !edit || !edit->text().isEmpty())
        return;
    AfxMessageBox(PdSheetText(4943), MB_OK);
    edit->setFocus();
}

void PdUserToolsPage::OnAdd()
{
    if (GetToolCount() >= MAX_TOOLS)
        return;
    // The selection change below is muted by m_bFilling, so OnSelChange will not save the previous
    // tool's fields; it has to happen here.
    CommitFields();
    auto record = std::make_unique<PdToolRecord>();
    record->menuText = PdSheetText(4942);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    m_bFilling = 1;
    list->addItem(ZelQString(record->menuText));
    m_copies.push_back(std::move(record));
    // The record is already in m_copies, so the count minus one is the new row.
    list->setCurrentRow(GetToolCount() - 1);
    m_bFilling = 0;
    Show(m_copies.back().get());
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_TOOL_MENU_TEXT));
    edit->setFocus();
    // With the default name selected, the first key typed replaces it.
    edit->selectAll();
    UpdateControls();
}

void PdUserToolsPage::OnRemove()
{
    const int row = Selected();
    if (row < 0 || row >= GetToolCount())
        return;
    // Nothing is written back into the record that goes.
    m_pShown = nullptr;
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    m_bFilling = 1;
    // takeItem hands ownership of the item to the caller, so it must be deleted here.
    delete list->takeItem(row);
    m_copies.erase(m_copies.begin() + row);
    // Selects the tool that moves up into the gap, or the new last one. With three tools, removing
    // row 0 gives 0, while removing row 2 gives min(2, 1) = 1; removing the sole tool gives -1.
    const int next = GetToolCount() == 0 ? -1 : std::min(row, GetToolCount() - 1);
    list->setCurrentRow(next);
    m_bFilling = 0;
    Show(next >= 0 ? m_copies[static_cast<size_t>(next)].get() : nullptr);
    UpdateControls();
}

// Moves the selected tool by one place, -1 for up and 1 for down. A target beyond either end is
// refused: row 0 moved up would be -1.
void PdUserToolsPage::Move(int nDelta)
{
    const int row = Selected();
    const int target = row + nDelta;
    if (row < 0 || target < 0 || target >= GetToolCount())
        return;
    CommitFields();
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(ID_TOOL_LIST));
    m_bFilling = 1;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    // Swapping matches the take and insert above because the two rows are neighbours; a larger
    // step would need a rotation. The swap exchanges pointers, so the records keep their addresses
    // and m_pShown stays valid.
    std::swap(m_copies[static_cast<size_t>(row)], m_copies[static_cast<size_t>(target)]);
    list->setCurrentRow(target);
    m_bFilling = 0;
    Show(m_copies[static_cast<size_t>(target)].get());
    UpdateControls();
}

// Has to run after a change of selection, count or order. With three tools, row 0 can move down
// but not up, and row 2 the reverse; without a selection the fields and their labels are disabled
// too.
void PdUserToolsPage::UpdateControls()
{
    const int row = Selected();
    const bool selected = row >= 0 && row < GetToolCount();
    auto enable = [this](int id, bool on)
    {
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
    };
    enable(ID_TOOL_ADD, GetToolCount() < MAX_TOOLS);
    enable(ID_TOOL_REMOVE, selected);
    for (int id : {ID_TOOL_MENU_TEXT, ID_TOOL_COMMAND, ID_TOOL_ARGUMENTS, ID_TOOL_DIRECTORY})
        enable(id, selected);
    for (int id : kToolLabels)
        enable(id, selected);
    enable(ID_TOOL_UP, selected && row > 0);
    enable(ID_TOOL_DOWN, selected && row < GetToolCount() - 1);
}

BOOL PdUserToolsPage::OnApply()
{
    // The fields on screen may hold edits that no selection change has stored yet, so they are
    // saved before the copying.
    CommitFields();
    if (m_pTools)
    {
        // The caller's list is refilled in place, which carries over additions, removals and the
        // new order together.
        m_pTools->clear();
        for (const auto& copy : m_copies)
            m_pTools->push_back(*copy);
    }
    return PdWizardPage::OnApply();
}

void PdUserToolsPage::OnCancelPage()
{
    // Cleared before the records are destroyed, so a later CommitFields does not write through a
    // dangling pointer. The caller's list is not touched.
    m_pShown = nullptr;
    m_copies.clear();
}

// --- the sheet

PdCustomizeSheet::PdCustomizeSheet(CWnd* pParent) : PdWizardSheet(PdSheetText(12080), pParent)
{
    AddPage(&m_commands);
    AddPage(&m_tools);
}

BOOL PdCustomizeSheet::OnInitDialog()
{
    // The base class runs first, so that the buttons looked up below can exist; a button that is
    // not found is skipped.
    PdWizardSheet::OnInitDialog();
    SetWindowText(PdSheetText(12080));
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDOK)))
        ok->setText(ZelQString(PdSheetText(4730)));
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL)))
        cancel->setText(ZelQString(PdSheetText(4731)));
    return TRUE;
}

void PdCustomizeSheet::OnCancel()
{
    // Reset needs no check, as it does no more than end configuration mode through the manager.
    // The tools page is asked to drop its copies if it was initialised, and the base class handles
    // the cancel last.
    m_commands.OnReset();
    if (m_tools.IsInitDone())
        m_tools.OnCancelPage();
    PdWizardSheet::OnCancel();
}
