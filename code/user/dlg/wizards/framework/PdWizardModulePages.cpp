// The module pages: an existing module configuration (edit, move, delete) and the position of
// a new module, each able to read the intelligent modules from the controller.
#include <Wizards/PdWizardStandardPages.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardSheet.h>

#include <LinkeightInterfaces/ICommZel.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>
#include <Ifaceset/wizard/IPAddress.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_MODULE_POSITION_COLUMN = 12916;
constexpr UINT IDS_MODULE_TYPE_COLUMN = 12672;
constexpr UINT IDS_MODULE_READ = 12574;
constexpr UINT IDS_ADDRESS_BAD_STATION = 15614;
constexpr UINT IDS_ADDRESS_BAD_MASK = 14719;
constexpr UINT IDS_ADDRESS_MASK_AGAINST_STATION = 14721;
constexpr UINT IDS_ADDRESS_BAD_GATEWAY = 14720;
constexpr UINT IDS_ADDRESS_GATEWAY_AGAINST_STATION = 14760;
constexpr UINT IDS_MODULE_BAD_POSITION = 12914;
constexpr LONG kIntelligentModule = 3;
// Positions run from 0 to 6. ReadDevice copies one record more than this, because CommandByteOf
// reads position p at index p + 1.
constexpr int kModulePlaces = 7;

// Column headers are left to SetColumns, which the pages call from OnInitDialog.
QTreeWidget* ModuleList(QWidget* parent, int nID)
{
    auto* list = new QTreeWidget(parent);
    ZelSetCtrlId(list, nID);
    list->setColumnCount(2);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setSectionsMovable(true);
    return list;
}

// The headers are set before the columns are resized, so that the widths take the header texts
// into account.
void SetColumns(CWnd& page, int nID)
{
    if (auto* list = qobject_cast<QTreeWidget*>(page.GetDlgItemWidget(nID)))
    {
        list->setHeaderLabels(
            {ZelQString(PdSheetText(IDS_MODULE_POSITION_COLUMN)), ZelQString(PdSheetText(IDS_MODULE_TYPE_COLUMN))});
        list->resizeColumnToContents(0);
        list->resizeColumnToContents(1);
    }
}

// Reads the controller's modules; the status of the call. The records are kept, the device
// record is released; bNotAdjacent tells that the intelligent modules are not side by side.
LONG ReadDevice(PdNetworkInfo& target, PdWizardModuleRecords& modules, int& count, bool& bNotAdjacent, bool& bNoDevice)
{
    // Both pointers start as null, since the tests after the call rely on that to tell whether a
    // record was handed over.
    sCOMMZel_DEVICE_INFORMATION* pInfo = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int total = 0;
    int cpuGroup = 0;
    int memory = 0;
    count = 0;
    LONG status = 0;
    {
        // The block limits the wait cursor to the call itself; it is gone before a caller shows
        // any message about the status.
        CWaitCursor wait;
        status =
            static_cast<LONG>(COM_GetDeviceInformation(target, &pInfo, &pModules, &count, &total, cpuGroup, memory));
    }
    // Cleared whatever the status was, so records of an earlier read never outlive a failed one.
    modules.records.clear();
    if (pModules)
    {
        // Copies eight records, indexes 0 to 7, whatever count says. The copy lets the block from
        // the call be freed at once.
        modules.records.assign(pModules, pModules + kModulePlaces + 1);
        CoTaskMemFree(pModules);
    }
    // Both flags are taken from pInfo before it is freed below.
    bNoDevice = pInfo == nullptr;
    bNotAdjacent = pInfo && pInfo->bIMsAreNotAdjacent;
    if (pInfo)
        CoTaskMemFree(pInfo);
    return status;
}

// Lists the intelligent modules whose type text contains the filter; the row count.
int ListModules(QTreeWidget* list, const PdWizardModuleRecords& modules, int count, const CString& filter)
{
    // count is used as the last index, not as a length, and is capped by the records held. With
    // count 3 the loop visits indexes 0 to 3; with no records last is -1 and the loop does not
    // run.
    const int last = std::min(count, static_cast<int>(modules.records.size()) - 1);
    for (int i = 0; i <= last; ++i)
    {
        const sCOMMZel_DEVICE_MODULE_INFORMATION& record = modules.records[static_cast<size_t>(i)];
        if (record.eModuleType != kIntelligentModule)
            continue;
        // One byte longer than the record's field and zero-filled, so the text ends properly even
        // when the field is full and has no terminator.
        char type[sizeof(record.aszIntelligentModuleType) + 1] = {};
        std::memcpy(type, record.aszIntelligentModuleType, sizeof(record.aszIntelligentModuleType));
        // strstr is case-sensitive and matches anywhere in the type text. An empty filter lets
        // each intelligent module through.
        if (!filter.IsEmpty() && !std::strstr(type, filter.GetString()))
            continue;
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(record.nModulePosition));
        item->setText(1, QString::fromLatin1(type));
        // The position is also kept as a number under UserRole. SelectedPosition and
        // FindCommandByte read it from there and need not parse the displayed text.
        item->setData(0, Qt::UserRole, record.nModulePosition);
    }
    return list->topLevelItemCount();
}

// Returns -1 for no list or no current row. The pages take a negative result as "nothing chosen".
int SelectedPosition(QTreeWidget* list)
{
    QTreeWidgetItem* item = list ? list->currentItem() : nullptr;
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

} // namespace

int PdWizardModuleRecords::CommandByteOf(int nPosition) const
{
    // Record 0 is not reachable by position: position 0 reads record 1, position 6 reads record 7.
    // The negative check comes before the records are indexed, as the cast would turn -2 into a
    // huge index.
    const size_t at = static_cast<size_t>(nPosition) + 1;
    if (nPosition < 0 || at >= records.size())
        return -1;
    // Converts the output start from bits to a byte number, so a start of 32 gives 4. A result of
    // 0 is valid, so callers test for >= 0.
    return records[at].nOutputStart / 8;
}

// --- PdWizardExistingConfigPage

PdWizardExistingConfigPage::PdWizardExistingConfigPage(UINT nBitmapId, int bConfirmCancel)
    : PdWizardPage(558, bConfirmCancel), m_nBitmapId(nBitmapId)
{
    m_NetworkInfo.UpdateProcessId();
}

// Only builds and connects the controls; the texts follow in OnInitDialog. The group's controls
// have the group box as parent, and they are still found later by id through the page.
void PdWizardExistingConfigPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* top = new QHBoxLayout;
    top->addWidget(Label(pDialog, IDC_INTRO, CString(), true), 1);
    top->addWidget(Bitmap(pDialog, IDC_BITMAP, m_nBitmapId), 0, Qt::AlignTop);
    outer->addLayout(top);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_MOVE_TEXT, CString(), true), 0, 0, 1, 4);
    QCheckBox* move = CheckBox(group, IDC_MOVE);
    grid->addWidget(move, 1, 0, 1, 4);
    grid->addWidget(Label(group, IDC_POSITION_LABEL), 2, 0);
    QLineEdit* position = Edit(group, IDC_POSITION, 1);
    grid->addWidget(position, 2, 1);
    grid->addWidget(Spin(group, IDC_SPIN,
                         [this](int delta)
                         {
                             // Spin sends -1 for up, so subtracting raises the position: 2 becomes
                             // 3. With m_nPositionCount 5 the top is 4. The inner max keeps the
                             // upper bound at 0 when the count is 0, because std::clamp needs
                             // bounds in order.
                             m_nNewPosition = std::clamp(m_nNewPosition - delta, 0, std::max(0, m_nPositionCount - 1));
                             SetText(*this, IDC_POSITION, CString(std::to_string(m_nNewPosition).c_str()));
                         }),
                    2, 2);
    QWidget* read = Button(group, IDC_READ);
    grid->addWidget(read, 2, 3);
    QTreeWidget* list = ModuleList(group, IDC_MODULES);
    // The list keeps room for its header and a few modules however short the sheet opens.
    list->setMinimumHeight(list->fontMetrics().height() * 7);
    grid->addWidget(list, 3, 0, 1, 4);
    grid->setRowStretch(3, 1);
    grid->addWidget(Label(group, IDC_DELETE_TEXT, CString(), true), 4, 0, 1, 4);
    QCheckBox* remove = CheckBox(group, IDC_DELETE);
    grid->addWidget(remove, 5, 0, 1, 4);
    outer->addWidget(group);
    OnClicked(move, [this] { OnMoveClicked(); });
    OnClicked(remove, [this] { OnDeleteClicked(); });
    OnClicked(read, [this] { OnReadModules(); });
    // A double click takes the position over. Merely selecting a row changes nothing.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                     [this](QTreeWidgetItem*, int) { ZelGuard([this] { OnModuleChosen(); }); });
}

// Fills in the resource texts and the start position before the base class does its own
// initialisation.
BOOL PdWizardExistingConfigPage::OnInitDialog()
{
    const std::pair<int, UINT> texts[] = {
        {IDC_INTRO, 12882},          {IDC_MOVE_TEXT, 12618},   {IDC_MOVE, 12619},  {IDC_POSITION_LABEL, 12620},
        {IDC_READ, IDS_MODULE_READ}, {IDC_DELETE_TEXT, 12918}, {IDC_DELETE, 12919}};
    for (auto [id, text] : texts)
        SetText(*this, id, PdSheetText(text));
    // The group box needs setTitle, as SetText would set only its window title.
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(12615)));
    SetColumns(*this, IDC_MODULES);
    SetText(*this, IDC_POSITION, CString(std::to_string(m_nNewPosition).c_str()));
    return PdWizardPage::OnInitDialog();
}

// The position controls and the delete controls are enabled in opposition. False therefore also
// serves the state where neither box is checked: Delete stays available and the position fields
// are grey.
void PdWizardExistingConfigPage::EnableGroups(bool bMove)
{
    for (int id : {IDC_POSITION_LABEL, IDC_POSITION, IDC_SPIN, IDC_READ})
        Enable(*this, id, bMove);
    for (int id : {IDC_DELETE_TEXT, IDC_DELETE})
        Enable(*this, id, !bMove);
}

// Brings buttons, enabled controls and the configuration's update type into line with the check
// boxes each time the page is shown. The update type is 2 for a move, 1 for a deletion and 0 for
// neither; only a deletion offers Finish in place of Next.
BOOL PdWizardExistingConfigPage::ActivatePageTitled(const CString& title)
{
    DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;
    if (IsChecked(*this, IDC_MOVE))
    {
        EnableGroups(true);
        // m_pConfiguration may be null, so each use on this page is guarded.
        if (m_pConfiguration)
            m_pConfiguration->SetUpdateType(2);
    }
    else if (IsChecked(*this, IDC_DELETE))
    {
        EnableGroups(false);
        if (m_pConfiguration)
            m_pConfiguration->SetUpdateType(1);
        buttons = PSWIZB_BACK | PSWIZB_FINISH;
    }
    else
    {
        EnableGroups(false);
        if (m_pConfiguration)
            m_pConfiguration->SetUpdateType(0);
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(buttons);
    return PdWizardPage::ActivatePageTitled(title);
}

// --- PdWizardStoredConfigPage

PdWizardStoredConfigPage::PdWizardStoredConfigPage(Pd_IMWizardSheet& sheet, PdWizardStoredConfigKind kind)
    : PdWizardExistingConfigPage(kind.nBitmapId, 1), m_wizard(sheet), m_kind(std::move(kind))
{
    if (m_kind.dwExistingHelpId != 0)
        SetHelpID(m_kind.dwExistingHelpId);
}

// Copies the current state out of m_kind before activation, because ActivatePageTitled writes the
// update type to m_pConfiguration. The position and the title come from callbacks, so they are
// fetched anew on each visit.
BOOL PdWizardStoredConfigPage::OnSetActive()
{
    m_pConfiguration = m_kind.pConfig;
    m_nNewPosition = m_kind.position();
    m_nPositionCount = m_wizard.GetModulePositionCount();
    m_strFilter = m_kind.strModuleFilter;
    return ActivatePageTitled(m_kind.title());
}

// The page to return to is selected here, and -1 stops the sheet from making a step of its own as
// well.
LRESULT PdWizardStoredConfigPage::OnWizardBack()
{
    m_wizard.SetActivePage(m_kind.pList);
    return -1;
}

// The command byte is set only after the whole move is accepted, and only when it is known.
// Otherwise config keeps the one it has.
bool PdWizardStoredConfigPage::AcceptModuleMove(EX_IMWizardConfiguration& config, PdWizardConfiguration& there)
{
    if (!AcceptMove(config, there, m_kind.load, m_kind.nMoveTakenId, m_kind.suggestNames))
        return false;
    if (const int commandByte = FindCommandByte(); commandByte >= 0)
        config.SetCommandByte(commandByte);
    return true;
}

// Unchecking Move sets the update type back to 0 and makes the delete controls available again
// through EnableGroups.
void PdWizardExistingConfigPage::OnMoveClicked()
{
    const bool move = IsChecked(*this, IDC_MOVE);
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableGroups(move);
    if (m_pConfiguration)
        m_pConfiguration->SetUpdateType(move ? 2 : 0);
}

// Checking Delete greys the move controls, so the two choices cannot both be made by clicking. It
// also swaps Next for Finish, since a deletion ends the wizard here.
void PdWizardExistingConfigPage::OnDeleteClicked()
{
    const bool remove = IsChecked(*this, IDC_DELETE);
    Enable(*this, IDC_MOVE_TEXT, !remove);
    Enable(*this, IDC_MOVE, !remove);
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | (remove ? PSWIZB_FINISH : PSWIZB_NEXT));
    if (m_pConfiguration)
        m_pConfiguration->SetUpdateType(remove ? 1 : 0);
}

// Empties the list and the records first, so nothing of an earlier read can be chosen if this one
// brings no modules. The list is enabled again only when it has rows.
void PdWizardExistingConfigPage::OnReadModules()
{
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES));
    if (list)
        list->clear();
    m_Modules.records.clear();
    if (const long status = PRJ_GetRemoteAddress(m_NetworkInfo); status != 0)
        ShowStatus(static_cast<LONG>(status));
    ReadModules();
    if (list)
        list->setEnabled(list->topLevelItemCount() > 0);
}

// Returns the number of rows listed, or 0 after showing a failed status. The records stay in
// m_Modules for FindCommandByte.
int PdWizardExistingConfigPage::ReadModules()
{
    int count = 0;
    bool notAdjacent = false;
    bool noDevice = false;
    if (const LONG status = ReadDevice(m_NetworkInfo, m_Modules, count, notAdjacent, noDevice); status != 0)
    {
        ShowStatus(status);
        return 0;
    }
    return ListModules(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)), m_Modules, count, m_strFilter);
}

// The new position is stored before FindCommandByte runs, as that looks up m_nNewPosition.
void PdWizardExistingConfigPage::OnModuleChosen()
{
    const int position = SelectedPosition(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)));
    if (position < 0)
        return;
    m_nNewPosition = position;
    SetText(*this, IDC_POSITION, CString(std::to_string(position).c_str()));
    FindCommandByte();
}

// Looks the byte up afresh only while records are present. Without them the value found before is
// returned unchanged.
int PdWizardExistingConfigPage::FindCommandByte()
{
    if (m_Modules.Present())
        m_nCommandByte = m_Modules.CommandByteOf(m_nNewPosition);
    return m_nCommandByte;
}

LRESULT PdWizardExistingConfigPage::OnWizardNext()
{
    bool ok = false;
    // The typed text decides, not the last spin value. toInt reports failure for an empty or
    // non-numeric field, and the position then becomes -1, which the range check refuses.
    const int typed = ZelQString(GetText(*this, IDC_POSITION)).trimmed().toInt(&ok);
    m_nNewPosition = ok ? typed : -1;
    const bool move = m_pConfiguration && m_pConfiguration->GetUpdateType() == 2;
    // The range matters only for a move; without one any content of the field is let through. With
    // a count of 7, positions 0 to 6 pass.
    if (move && (m_nNewPosition < 0 || m_nNewPosition > m_nPositionCount - 1))
    {
        ShowMessage(IDS_MODULE_BAD_POSITION);
        FocusAndSelect(IDC_POSITION);
        return -1;
    }
    return 0;
}

// Asks first whether another configuration holds the position, then whether it overlaps one.
// Either refusal shows its message and puts the user back in the position field.
bool PdWizardExistingConfigPage::AcceptMoveTarget(bool bTaken, UINT nTakenId)
{
    if (bTaken)
    {
        ShowMessage(nTakenId);
        FocusAndSelect(IDC_POSITION);
        return false;
    }
    if (const long status = WIZ_CheckForIMWizardPositionOverlap(m_nNewPosition); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        FocusAndSelect(IDC_POSITION);
        return false;
    }
    return true;
}

// Loads what is stored at the target position into "there", which serves as a probe and is
// overwritten. config is the one being moved.
bool PdWizardExistingConfigPage::AcceptMove(EX_IMWizardConfiguration& config, PdWizardConfiguration& there,
                                            long (*load)(PdWizardConfiguration*, int), UINT nTakenId,
                                            long (*suggestNames)(PdWizardConfiguration*))
{
    config.SetMoveToPosition(m_nNewPosition);
    if (load(&there, m_nNewPosition) != 0)
        return false;
    // The order counts: names are suggested only after the target has been accepted, and a failing
    // suggestion refuses the move too.
    return AcceptMoveTarget(there.IsExistingConfig() != 0, nTakenId) && suggestNames(&config) == 0;
}

// Finish is offered here when Delete is checked: the question is the deletion's.
BOOL PdWizardExistingConfigPage::OnWizardFinish()
{
    if (IsChecked(*this, IDC_DELETE))
        return ConfirmDeleteFinish();
    return PdWizardPage::OnWizardFinish();
}

// --- PdWizardModulePositionPage

PdWizardModulePositionPage::PdWizardModulePositionPage(UINT nBitmapId, UINT nTitleId, UINT nIDTemplate,
                                                       int bConfirmCancel)
    : PdWizardPage(nIDTemplate, bConfirmCancel), m_nBitmapId(nBitmapId), m_nTitleId(nTitleId)
{
    m_NetworkInfo.UpdateProcessId();
}

// Builds the controls without texts; OnInitDialog supplies those. Leaving the position field empty
// is handled by OnPositionFocusLost.
void PdWizardModulePositionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addLayout(IntroHeader(pDialog, IDC_INTRO_TITLE, IDC_INTRO_TEXT, IDC_BITMAP, m_nBitmapId));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_POSITION_LABEL));
    QLineEdit* position = Edit(pDialog, IDC_POSITION, 1);
    position->setMaximumWidth(60);
    row->addWidget(position);
    row->addWidget(Spin(pDialog, IDC_SPIN,
                        [this](int delta)
                        {
                            // Steps from what is in the field now, so a typed 4 goes to 5 on the
                            // up arrow. An unreadable field counts as 0, and up then gives 1 if
                            // the module positions allow it.
                            int current = 0;
                            if (!ReadPosition(current))
                                current = 0;
                            m_nPosition = std::clamp(current - delta, 0, std::max(0, m_nPositionCount - 1));
                            SetText(*this, IDC_POSITION, CString(std::to_string(m_nPosition).c_str()));
                        }));
    QWidget* read = Button(pDialog, IDC_READ);
    row->addWidget(read);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addWidget(Label(pDialog, IDC_LIST_LABEL, CString(), true));
    QTreeWidget* list = ModuleList(pDialog, IDC_MODULES);
    outer->addWidget(list, 1);
    OnClicked(read, [this] { OnReadModules(); });
    OnFocusLost(position, [this] { OnPositionFocusLost(); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                     [this](QTreeWidgetItem*, int) { ZelGuard([this] { OnModuleChosen(); }); });
}

BOOL PdWizardModulePositionPage::OnInitDialog()
{
    // A zero id leaves the text alone, so a derived page can do without one.
    if (m_nIntroTitleId)
        SetText(*this, IDC_INTRO_TITLE, PdSheetText(m_nIntroTitleId));
    if (m_nIntroTextId)
        SetText(*this, IDC_INTRO_TEXT, PdSheetText(m_nIntroTextId));
    SetText(*this, IDC_POSITION_LABEL, PdSheetText(12573));
    SetText(*this, IDC_READ, PdSheetText(IDS_MODULE_READ));
    SetText(*this, IDC_LIST_LABEL, PdSheetText(12571));
    SetColumns(*this, IDC_MODULES);
    SetText(*this, IDC_POSITION, CString(std::to_string(m_nPosition).c_str()));
    return PdWizardPage::OnInitDialog();
}

BOOL PdWizardModulePositionPage::ActivatePageTitled(const CString& title)
{
    return PdWizardPage::ActivatePageTitled(title);
}

// On failure nPosition is left untouched, so callers must give it a starting value they can live
// with. Only the number format is checked here; the range is OnWizardNext's matter.
bool PdWizardModulePositionPage::ReadPosition(int& nPosition) const
{
    bool ok = false;
    const int value = ZelQString(GetText(*this, IDC_POSITION)).trimmed().toInt(&ok);
    if (ok)
        nPosition = value;
    return ok;
}

void PdWizardModulePositionPage::OnPositionFocusLost()
{
    // Replaces only an empty field by 0. Other text stays as typed and is judged on Next.
    if (ZelQString(GetText(*this, IDC_POSITION)).trimmed().isEmpty())
        SetText(*this, IDC_POSITION, CString("0"));
}

// Clears rows and records together, since FindCommandByte needs both to describe the same read.
void PdWizardModulePositionPage::OnReadModules()
{
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES));
    if (list)
        list->clear();
    m_Modules.records.clear();
    if (const long status = PRJ_GetRemoteAddress(m_NetworkInfo); status != 0)
        ShowStatus(static_cast<LONG>(status));
    ReadModules();
    if (list)
        list->setEnabled(list->topLevelItemCount() > 0);
}

// Stricter than the existing-configuration page's version: a missing device record or modules that
// are not side by side also end the read with no rows listed.
int PdWizardModulePositionPage::ReadModules()
{
    int count = 0;
    bool notAdjacent = false;
    bool noDevice = false;
    const LONG status = ReadDevice(m_NetworkInfo, m_Modules, count, notAdjacent, noDevice);
    if (status != 0 || noDevice)
    {
        ShowStatus(status);
        return 0;
    }
    if (notAdjacent)
    {
        // The records have been kept by now but no row is added, so FindCommandByte finds no match
        // and leaves the command byte at -1.
        WarningBox(PdSheetText(13960) + PdSheetText(13962) + PdSheetText(13963) + PdSheetText(13964));
        return 0;
    }
    return ListModules(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)), m_Modules, count, m_strFilter);
}

void PdWizardModulePositionPage::OnModuleChosen()
{
    const int position = SelectedPosition(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)));
    if (position < 0)
        return;
    m_nPosition = position;
    SetText(*this, IDC_POSITION, CString(std::to_string(position).c_str()));
}

// Needs m_nPosition set beforehand. The byte is found only if the position has a row in the list,
// so a module left out by the filter does not count. Returns the number of rows, not the byte;
// that goes to m_nCommandByte, or -1 if unknown.
int PdWizardModulePositionPage::FindCommandByte()
{
    m_nCommandByte = -1;
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES));
    const int rows = list ? list->topLevelItemCount() : 0;
    for (int i = 0; i < rows; ++i)
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == m_nPosition && m_Modules.Present())
            m_nCommandByte = m_Modules.CommandByteOf(m_nPosition);
    return rows;
}

// TRUE means refused, with the message already shown and the field focused. The caller need only
// stay on the page.
BOOL PdWizardModulePositionPage::RefusePositionOverlap(int nPosition)
{
    const long status = WIZ_CheckForIMWizardPositionOverlap(nPosition);
    if (status == 0)
        return FALSE;
    ShowStatus(static_cast<LONG>(status));
    FocusAndSelect(IDC_POSITION);
    return TRUE;
}

// Byte 0 is a real command byte, so the test is >= 0. When none was found bKnown becomes 0 and
// config is not touched.
void PdWizardModulePositionPage::TakeFoundCommandByte(EX_IMWizardConfiguration& config, DWORD& bKnown) const
{
    bKnown = m_nCommandByte >= 0 ? 1 : 0;
    if (m_nCommandByte >= 0)
        config.SetCommandByte(m_nCommandByte);
}

LRESULT PdWizardModulePositionPage::OnWizardNext()
{
    // Starts at -1 so that the value is out of range unless ReadPosition fills it.
    int position = -1;
    if (ReadPosition(position) && position >= 0 && position <= m_nPositionCount - 1)
    {
        // Stored before FindCommandByte, which compares the list rows with it.
        m_nPosition = position;
        FindCommandByte();
        return 0;
    }
    ShowMessage(IDS_MODULE_BAD_POSITION);
    FocusAndSelect(IDC_POSITION);
    return -1;
}

// Checks run from single fields to their combinations, and the first failure is reported through
// refuse with the field to correct. The addresses are read straight into c, so after a false
// return c may hold part of the new values.
bool PdWizardStoreModuleAddresses(EX_EMQ4WizardConfiguration& c, bool bBootp, const PdWizardAddressFields& fields,
                                  const std::function<bool(int nID, IPAddress& address)>& read,
                                  const std::function<void(UINT nTextId, int nID)>& refuse)
{
    if (bBootp)
    {
        // With BOOTP the station and gateway addresses are set to zero. The mask is still read
        // from its field, but nothing is validated.
        c.SetUseBOOTP(1);
        c.m_IPAddress = 0UL;
        read(fields.nMask, c.m_SubnetMask);
        c.m_GatewayAddress = 0UL;
        return true;
    }
    c.SetUseBOOTP(0);
    // Reports the problem and returns false, so that each check below fits into one return
    // statement.
    const auto fail = [&refuse](UINT nTextId, int nID)
    {
        refuse(nTextId, nID);
        return false;
    };
    // read comes first in the condition, as Validate must see the newly read address and not the
    // former one.
    if (!read(fields.nStation, c.m_IPAddress) || !c.m_IPAddress.Validate(IPAddress::STATION_ADDRESS))
        return fail(IDS_ADDRESS_BAD_STATION, fields.nStation);
    if (!read(fields.nMask, c.m_SubnetMask) || !c.m_SubnetMask.Validate(IPAddress::SUBNET_MASK))
        return fail(IDS_ADDRESS_BAD_MASK, fields.nMask);
    // Needs both the station address and the mask in c, so it can only follow the two checks
    // above.
    if (!c.ValidateSubnetAgainstIPAddress())
        return fail(IDS_ADDRESS_MASK_AGAINST_STATION, fields.nMask);
    if (!read(fields.nGateway, c.m_GatewayAddress) || !c.m_GatewayAddress.Validate(IPAddress::GATEWAY_ADDRESS))
        return fail(IDS_ADDRESS_BAD_GATEWAY, fields.nGateway);
    if (!c.ValidateGatewayAgainstIPAddress())
        return fail(IDS_ADDRESS_GATEWAY_AGAINST_STATION, fields.nGateway);
    if (!c.ValidateIPAddress(c.m_IPAddress, IPAddress::STATION_ADDRESS))
        return fail(IDS_ADDRESS_MASK_AGAINST_STATION, fields.nMask);
    // A gateway of zero skips this check, so it is not measured against the mask here.
    if (static_cast<unsigned long>(c.m_GatewayAddress) != 0 &&
        !c.ValidateIPAddress(c.m_GatewayAddress, IPAddress::GATEWAY_ADDRESS))
        return fail(IDS_ADDRESS_GATEWAY_AGAINST_STATION, fields.nGateway);
    return true;
}
