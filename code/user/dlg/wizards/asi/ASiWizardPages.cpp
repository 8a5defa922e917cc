// The AS-Interface wizard's pages from the start to the slave table and after it: the
// introduction with its two branches, the module position, the list of configured masters, an
// existing master, the comparison with the master online, the master's process-image
// addresses, the slave types, the V-memory block, and the online change of a slave address.
#include <Wizards/ASiWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/sysblock/EXSBData.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

using namespace pdwiz;

namespace
{

constexpr UINT kAsiPagesTitle = 15140;
constexpr UINT kAsiPagesBitmap = 598;
// LoadConfigurationAtPosition receives this status in CAsiPosition::OnWizardNext beside the
// loader. The cast to LONG turns the unsigned literal into a negative status, because its top bit
// is set.
constexpr LONG kAsiDefaultConfigAccepted = static_cast<LONG>(0xA0000715u);
constexpr DWORD kAsiPositionHelp = 131664;
constexpr DWORD kAsiListHelp = 180050;
constexpr DWORD kAsiAllocateHelp = 131668;
constexpr DWORD kAsiCompletionHelp = 131669;
const char* const kAsiModuleKind = "CPQ9";

// The button gets no text here. CAsiIntroduction::OnInitDialog finds it by its control ID and
// fills it in, so the ID must be set on creation. Qt makes radio buttons with the same parent
// exclusive, so the introduction's two choices need no button group.
QRadioButton* AsiRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    ZelSetCtrlId(radio, nID);
    return radio;
}

CString AsiNumber(int n)
{
    return CString(std::to_string(n).c_str());
}

// Asks before an online action on a controller that is not stopped; false when the user says no
// or the mode cannot be read (its status is shown).
bool AsiControllerMayBeUsed(PdWizardPage& page)
{
    unsigned short mode = 0;
    if (const long status = COM_GetOpMode(&mode); status != 0)
    {
        page.ShowStatus(static_cast<LONG>(status));
        return false;
    }
    // Mode 0 short-circuits the test, so the question is put only for the other modes.
    return mode == 0 || page.QuestionBox(15238) == IDYES;
}

} // namespace

// --- introduction

void CAsiIntroduction::CreateControls(QDialog* pDialog)
{
    // The controls are laid out with empty texts and are afterwards addressed by ID alone. A
    // control left out here would be missing for the SetText, SetChecked and IsChecked calls in
    // the other methods.
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiPagesBitmap), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    texts->addWidget(AsiRadio(pDialog, IDC_CONFIGURE));
    texts->addWidget(Label(pDialog, IDC_CONFIGURE_TEXT, CString(), true));
    texts->addWidget(AsiRadio(pDialog, IDC_CHANGE));
    texts->addWidget(Label(pDialog, IDC_CHANGE_TEXT, CString(), true));
    texts->addStretch(1);
    texts->addWidget(Label(pDialog, IDC_HINT, CString(), true));
    outer->addLayout(texts, 1);
}

// Fills in the texts, preselects the configuring branch and sets the project's address mode to 0.
// If setting the mode fails, the status is shown and the method returns FALSE.
BOOL CAsiIntroduction::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    CString text;
    for (UINT id : {15157u, 15158u, 15160u, 15161u, 15298u})
        text += PdSheetText(id);
    SetText(*this, IDC_TEXT, text);
    SetText(*this, IDC_HINT, PdSheetText(12689));
    SetText(*this, IDC_CONFIGURE, PdSheetText(15284));
    SetText(*this, IDC_CHANGE, PdSheetText(15286));
    SetText(*this, IDC_CHANGE_TEXT, PdSheetText(15287));
    SetText(*this, IDC_CONFIGURE_TEXT, PdSheetText(15285));
    SetChecked(*this, IDC_CONFIGURE, true);
    if (const long status = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(0)); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return FALSE;
    }
    return TRUE;
}

BOOL CAsiIntroduction::OnSetActive()
{
    // The introduction has no page before it, so Back is not offered. The branches that lead on to
    // the list or the position page switch Back on themselves.
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    return ActivatePage(kAsiPagesTitle);
}

// Chooses between the online address change and the configuring of a master. As in MFC, -1 stops
// the sheet from moving to the next page in its own order, so it is returned on success too, after
// SetActivePage has made the real choice.
LRESULT CAsiIntroduction::OnWizardNext()
{
    if (IsChecked(*this, IDC_CHANGE))
    {
        if (!AsiControllerMayBeUsed(*this))
            return -1;
        LONG status = 0;
        {
            // The inner block ends the wait cursor before a status or message box can open.
            // Without it the busy cursor would still be showing over the box.
            CWaitCursor wait;
            status = m_sheet.ReadModuleList(nullptr, false);
        }
        if (status != 0)
        {
            ShowStatus(status);
            return -1;
        }
        // A status offset of -1 marks an entry without a usable AS-i master. The page needs at
        // least one other entry, and CASiChangeAddress::OnSetActive leaves out the same entries
        // when it fills its module list.
        const bool any = std::any_of(m_sheet.m_Modules.begin(), m_sheet.m_Modules.end(),
                                     [](const ASIWIZ_OFFSETS& e) { return e.m_nStatusOffset != -1; });
        if (!any)
        {
            ShowMessage(1827);
            return -1;
        }
        m_sheet.m_nChangeAddressMode = 1;
        m_sheet.SetActivePage(&m_sheet.m_ChangeAddress);
        return -1;
    }
    m_sheet.m_nChangeAddressMode = 0;
    // A project that does not compile ends the whole wizard as cancelled. The later checks leave
    // the user on this page instead.
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    if (!m_sheet.EnsurePLCTypeSelected())
        return -1;
    // Only the status of this read counts here. It makes sure the project's system block can be
    // read before any configuration begins.
    EXSBData block;
    if (const long status = PRJ_GetSystemBlockData(block); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return -1;
    }
    // The highest position is the count less one: 7 positions give 6. CAsiPosition::OnInitDialog
    // adds the one back to get its count, so both places must keep to the same convention.
    const int positions = m_sheet.GetModulePositionCount();
    m_sheet.m_nHighestPosition = positions - 1;
    if (positions <= 0)
    {
        WarningBox(PdSheetText(15237) + PdSheetText(13014));
        return -1;
    }
    // The version test applies only if the CPU type can be read and has bit 0x40 or 0x80 set. If
    // DEV_GetCPUType fails, the test is skipped and the wizard goes on.
    CPU_TYPE_MASK mask = 0;
    if (DEV_GetCPUType(mask) == 0 && (mask & 0xC0) != 0)
    {
        CString type;
        CString version;
        if (PRJ_GetDeviceIDs(type, version) != 0)
            return -1;
        // These two versions are refused with the same text as a controller that has no module
        // positions.
        if (version == CString("01.00") || version == CString("01.01"))
        {
            WarningBox(PdSheetText(15237) + PdSheetText(13014));
            return -1;
        }
    }
    // Stored configurations lead to the list page, none to the position page. The choice is kept
    // in HadConfigurations(), which CAsiPosition::OnWizardBack reads to return to the page the
    // user came from.
    int count = 0;
    if (WIZ_GetCountASiWizardConfigs(&count) != 0)
        return -1;
    if (count > 0)
    {
        m_sheet.HadConfigurations() = 1;
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        m_sheet.SetActivePage(&m_sheet.m_List);
        return -1;
    }
    // The data block page limit is tested only on the way to a first configuration. The list page
    // is reached without this test.
    if (!m_sheet.CheckDataBlockPageLimit())
        return -1;
    // Marks the V-memory page as not yet shown for this configuration, so that it treats the
    // address as still to be suggested and not as one the user chose.
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    m_sheet.HadConfigurations() = 0;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_Position);
    return -1;
}

// --- module position

CAsiPosition::CAsiPosition(CAsiWizDlg& sheet)
    : PdWizardModulePositionPage(kAsiPagesBitmap, kAsiPagesTitle, 392, 1), m_sheet(sheet)
{
}

BOOL CAsiPosition::OnInitDialog()
{
    // Count, module filter, texts and help ID are put in place before the base method runs, so
    // that it can already work with them.
    m_nPositionCount = m_sheet.m_nHighestPosition + 1;
    m_strFilter = kAsiModuleKind;
    SetIntroText(15162, 15163);
    SetHelpID(kAsiPositionHelp);
    return PdWizardModulePositionPage::OnInitDialog();
}

BOOL CAsiPosition::OnSetActive()
{
    // The count is taken again on every activation, so the page does not depend on the value
    // OnInitDialog derived from m_nHighestPosition.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    return ActivatePageTitled(m_sheet.Title());
}

// Returns the number of modules listed. A refusal by the user, a failed read and an empty result
// give 0 alike; the user has already been told about a failed read by then.
int CAsiPosition::ReadModules()
{
    if (!AsiControllerMayBeUsed(*this))
        return 0;
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES));
    LONG status = 0;
    {
        CWaitCursor wait;
        status = m_sheet.ReadModuleList(list, true);
    }
    if (status != 0)
    {
        ShowStatus(status);
        return 0;
    }
    return list ? list->topLevelItemCount() : 0;
}

LRESULT CAsiPosition::OnWizardBack()
{
    m_sheet.SetActivePage(m_sheet.HadConfigurations() ? static_cast<CPropertyPage*>(&m_sheet.m_List)
                                                      : static_cast<CPropertyPage*>(&m_sheet.m_Intro));
    return -1;
}

// Checks the position, loads what is stored there and branches. A stored master goes to the page
// for existing ones if the user agrees. A free position goes on to the address page with a new
// configuration.
LRESULT CAsiPosition::OnWizardNext()
{
    if (PdWizardModulePositionPage::OnWizardNext() != 0)
        return -1;
    // A refused module list stops Next and is disabled. The test comes before the load, so the
    // configuration held by the sheet is not touched.
    if (m_sheet.ModuleListRefused())
    {
        WarningBox(PdSheetText(13960) + PdSheetText(13962) + PdSheetText(13963) + PdSheetText(13964));
        Enable(*this, IDC_MODULES, false);
        return -1;
    }
    EX_ASiWizardConfiguration& c = m_sheet.m_Config;
    // The loader writes straight into the sheet's configuration, so from here on c describes the
    // chosen position. IsExistingConfig then tells whether something was stored there.
    if (!LoadConfigurationAtPosition(m_bFirstNext, c.GetModulePosition(), kAsiDefaultConfigAccepted,
                                     [&c](int nPosition) { return WIZ_GetASiWizardConfigAt(&c, nPosition); }))
        return -1;
    m_sheet.SelectModulePosition(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)), m_nPosition);
    if (c.IsExistingConfig())
    {
        m_bFirstNext = 0;
        if (QuestionBox(15265) == IDYES)
        {
            // The stored block address is to be kept. The flag is cleared and the present size is
            // remembered as the one to compare with. CASiWizAllocateConfigTable::OnSetActive asks
            // for a new block only once the size differs.
            m_sheet.m_Allocate.m_bFirstActivation = 0;
            m_sheet.m_nLoadedSize = c.CalculateConfigSize();
            m_sheet.RememberLoadedNames();
            m_sheet.SetActivePage(&m_sheet.m_Existing);
        }
        else
        {
            FocusAndSelect(IDC_POSITION);
        }
        return -1;
    }
    // Reached only for a new configuration, since a stored one has already returned above. A
    // stored master is therefore not refused for the place it occupies itself.
    if (RefusePositionOverlap(c.GetModulePosition()))
        return -1;
    m_sheet.m_Allocate.m_bFirstActivation = 1;
    // Defaults are filled in only on the first pass and only if no module was found online.
    // Otherwise going Back and Next again would overwrite what the user entered, and the online
    // case would lose the addresses found there.
    if (m_bFirstNext && !m_sheet.FoundOnline())
        m_sheet.SetControllerDefaults(c);
    m_bFirstNext = 0;
    m_sheet.SetActivePage(&m_sheet.m_Module);
    return -1;
}

// --- configuration list

namespace
{

// The AS-i masters' stored configurations, for the list page and the page of one. A configuration
// read from the list keeps its size and names, which the later pages compare with.
PdWizardStoredConfigKind AsiStoredConfigs(CAsiWizDlg& sheet)
{
    // Describes the AS-i case to the shared list and existing-configuration pages through
    // callbacks and pointers. The lambdas hold the sheet by reference and the pointers lead into
    // its members, so the sheet must outlive the description. Both page constructors build it, and
    // only addresses are taken here: no member of the sheet is read until a callback runs.
    PdWizardStoredConfigKind kind;
    kind.nBitmapId = kAsiPagesBitmap;
    kind.nListTitleId = 15162;
    kind.listTextIds = {15264};
    kind.dwListHelpId = kAsiListHelp;
    kind.listTitle = [] { return PdSheetText(kAsiPagesTitle); };
    kind.title = [&sheet] { return sheet.Title(); };
    kind.bListSetsButtons = true;
    kind.count = WIZ_GetCountASiWizardConfigs;
    kind.entry = [](int nIndex, int& key, CString& text) { return WIZ_GetUIForASiWizardConfigAt(nIndex, &key, text); };
    kind.load = WIZ_GetASiWizardConfigAt;
    kind.loaded = [&sheet]
    {
        sheet.m_nLoadedSize = sheet.m_Config.CalculateConfigSize();
        sheet.RememberLoadedNames();
    };
    kind.position = [&sheet] { return sheet.m_Config.GetModulePosition(); };
    kind.strModuleFilter = kAsiModuleKind;
    kind.pConfig = &sheet.m_Config;
    kind.pIntro = &sheet.m_Intro;
    kind.pPosition = &sheet.m_Position;
    kind.pExisting = &sheet.m_Existing;
    kind.pList = &sheet.m_List;
    kind.pAllocate = &sheet.m_Allocate;
    return kind;
}

} // namespace

CASiExistingConfigList::CASiExistingConfigList(CAsiWizDlg& sheet)
    : PdWizardStoredConfigListPage(sheet, AsiStoredConfigs(sheet))
{
}

// --- existing configuration

CASiWizExistingConfig::CASiWizExistingConfig(CAsiWizDlg& sheet)
    : PdWizardStoredConfigPage(sheet, AsiStoredConfigs(sheet)), m_sheet(sheet)
{
}

BOOL CASiWizExistingConfig::OnSetActive()
{
    const BOOL result = PdWizardStoredConfigPage::OnSetActive();
    // Written after the base activation, so that the position of the loaded configuration is what
    // remains in the field.
    SetText(*this, IDC_POSITION, AsiNumber(m_sheet.m_Config.GetModulePosition()));
    return result;
}

// Works as CAsiPosition::ReadModules does, on this page's own module list: 0 stands for refused,
// failed or empty.
int CASiWizExistingConfig::ReadModules()
{
    if (!AsiControllerMayBeUsed(*this))
        return 0;
    auto* list = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES));
    LONG status = 0;
    {
        CWaitCursor wait;
        status = m_sheet.ReadModuleList(list, true);
    }
    if (status != 0)
    {
        ShowStatus(status);
        return 0;
    }
    return list ? list->topLevelItemCount() : 0;
}

// Update type 2 moves the master to another position and skips the comparison. The other types go
// to the compare page. CAsiCPModule::OnWizardBack repeats this decision in reverse, so a change
// here must be made there too.
LRESULT CASiWizExistingConfig::OnWizardNext()
{
    if (PdWizardExistingConfigPage::OnWizardNext() != 0)
        return -1;
    EX_ASiWizardConfiguration& c = m_sheet.m_Config;
    if (c.GetUpdateType() != 2)
    {
        m_sheet.SetActivePage(&m_sheet.m_Compare);
        return -1;
    }
    c.SetMoveToPosition(m_nNewPosition);
    // The target position is loaded into a separate object. Loading it into c would overwrite the
    // configuration that is being moved.
    EX_ASiWizardConfiguration there;
    if (WIZ_GetASiWizardConfigAt(&there, m_nNewPosition) != 0)
        return -1;
    // The list shows the master the configuration moves to, also when the move is refused.
    m_sheet.SelectModulePosition(qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_MODULES)), m_nNewPosition);
    // The names are suggested only after the target has been accepted, because the second call is
    // skipped when the first one refuses. Either failure keeps the user on this page.
    if (!AcceptMoveTarget(there.IsExistingConfig() != 0, 15281) || WIZ_SuggestASiComponentNames(&c) != 0)
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_Module);
    return -1;
}

// --- compare with the master online

void CASiCompare::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiPagesBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* list = new QListWidget(pDialog);
    ZelSetCtrlId(list, IDC_LIST);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* compare = Button(pDialog, IDC_COMPARE);
    QPushButton* update = Button(pDialog, IDC_UPDATE);
    buttons->addWidget(compare);
    buttons->addWidget(update);
    buttons->addStretch(1);
    column->addLayout(buttons);
    outer->addLayout(column, 1);
    // The buttons call the page's own methods through lambdas that hold this page, and the buttons
    // belong to the page's dialog.
    OnClicked(compare, [this] { OnCompare(); });
    OnClicked(update, [this] { OnUpdate(); });
}

BOOL CASiCompare::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(15239) + PdSheetText(15240));
    // Nothing has been compared yet, so there is nothing to take over. ShowComparison enables the
    // button once it finds a difference.
    Enable(*this, IDC_UPDATE, false);
    return TRUE;
}

BOOL CASiCompare::OnSetActive()
{
    SetText(*this, IDC_COMPARE, PdSheetText(15241));
    SetText(*this, IDC_UPDATE, PdSheetText(15242));
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Reads the master online into m_Actual and lists how it differs from the stored configuration.
// The stored configuration is not changed until OnUpdate.
void CASiCompare::OnCompare()
{
    CWaitCursor wait;
    if (!AsiControllerMayBeUsed(*this))
        return;
    // Starting from a fresh object keeps slaves and addresses of an earlier comparison out of this
    // one. The defaults come first, so that the values read afterwards replace them.
    m_Actual = EX_ASiWizardConfiguration();
    m_sheet.SetControllerDefaults(m_Actual);
    // The two reads are handed m_Actual as their configuration, so its position has to be set
    // before them. The second read runs only if the first one succeeded.
    m_Actual.SetModulePosition(Config().GetModulePosition());
    LONG status = m_sheet.ReadModuleAddresses(m_Actual);
    if (status == 0)
        status = m_sheet.ReadTotalConfiguration(m_Actual, false);
    if (status != 0)
    {
        ShowStatus(status);
        return;
    }
    ShowComparison();
}

// Compares the stored configuration with m_Actual and refills the list. An empty text means no
// difference: a single line says so and Update is disabled. Otherwise each non-empty line of the
// text becomes a row.
void CASiCompare::ShowComparison()
{
    bool differs = false;
    const CString text = Config().Compare(m_Actual, differs, m_sheet.m_Unsupported);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
    if (!list)
        return;
    list->clear();
    if (text.IsEmpty())
    {
        list->addItem(ZelQString(PdSheetText(15246)));
        Enable(*this, IDC_UPDATE, false);
        return;
    }
    const QStringList lines = ZelQString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    list->addItems(lines);
    // The text alone does not enable Update. Compare reports through differs whether there is
    // something to take over.
    if (differs)
        Enable(*this, IDC_UPDATE, true);
}

void CASiCompare::OnUpdate()
{
    // Takes the online values over and compares again, so that the list shows what still differs
    // after the update.
    Config().Update(m_Actual);
    ShowComparison();
    // Must come after ShowComparison, which enables the button again if a difference remains. The
    // same values could then be taken over a second time.
    Enable(*this, IDC_UPDATE, false);
}

// --- the master's addresses

void CAsiCPModule::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiPagesBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* grid = new QGridLayout;
    struct Row
    {
        int label;
        int area;
        int edit;
        int spin;
        int step;
    };
    // One row for each address: label, area prefix, edit field, spin button and step. The byte
    // addresses move by 1, the analog word addresses by 2, so that spinning from an even address
    // stays on even ones.
    const Row rows[] = {{IDC_STATUS_LABEL, IDC_STATUS_AREA, IDC_STATUS, IDC_STATUS_SPIN, 1},
                        {IDC_CONTROL_LABEL, IDC_CONTROL_AREA, IDC_CONTROL, IDC_CONTROL_SPIN, 1},
                        {IDC_INPUTS_LABEL, IDC_INPUTS_AREA, IDC_INPUTS, IDC_INPUTS_SPIN, 2},
                        {IDC_OUTPUTS_LABEL, IDC_OUTPUTS_AREA, IDC_OUTPUTS, IDC_OUTPUTS_SPIN, 2}};
    int r = 0;
    for (const Row& row : rows)
    {
        grid->addWidget(Label(pDialog, row.label, CString(), true), r, 0);
        grid->addWidget(Label(pDialog, row.area), r, 1);
        QLineEdit* edit = Edit(pDialog, row.edit, 5);
        edit->setFixedWidth(60);
        DigitsOnly(edit);
        grid->addWidget(edit, r, 2);
        // ID and step are copied because the lambda runs long after this loop, when the row table
        // no longer exists.
        const int id = row.edit;
        const int step = row.step;
        grid->addWidget(Spin(pDialog, row.spin,
                             [this, id, step](int delta)
                             {
                                 // The delta is subtracted, so a positive one lowers the address:
                                 // at 10 with step 2, delta 1 gives 8 and delta -1 gives 12.
                                 int value = std::max(0, Field(id) - delta * step);
                                 int highest = 255;
                                 // The sizes are read at click time, as OnInitDialog sets them
                                 // only later. A byte address may reach the last byte. An analog
                                 // block takes 16 bytes and must start that much earlier: 64 bytes
                                 // allow 48 at most.
                                 if (id == IDC_STATUS)
                                     highest = m_sheet.m_nIBytes - 1;
                                 else if (id == IDC_CONTROL)
                                     highest = m_sheet.m_nQBytes - 1;
                                 else if (id == IDC_INPUTS)
                                     highest = m_sheet.m_nAIBytes - 16;
                                 else
                                     highest = m_sheet.m_nAQBytes - 16;
                                 // An area smaller than 16 bytes makes the highest value negative.
                                 // Raising it to 0 keeps the lower bound of std::clamp from
                                 // exceeding the upper one, which the function does not permit.
                                 SetText(*this, id, AsiNumber(std::clamp(value, 0, std::max(0, highest))));
                             }),
                        r, 3);
        ++r;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(4, 1);
    column->addLayout(grid);
    column->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    column->addStretch(1);
    outer->addLayout(column, 1);
}

// Gives -1 for an empty or unreadable field. For the analog addresses Validate turns this into the
// ordinary range message, as it demands at least 0.
int CAsiCPModule::Field(int nID) const
{
    bool ok = false;
    const int value = ZelQString(GetText(*this, nID)).trimmed().toInt(&ok);
    return ok ? value : -1;
}

BOOL CAsiCPModule::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_STATUS_LABEL, PdSheetText(15168));
    SetText(*this, IDC_CONTROL_LABEL, PdSheetText(15167));
    SetText(*this, IDC_INPUTS_LABEL, PdSheetText(15165));
    SetText(*this, IDC_OUTPUTS_LABEL, PdSheetText(15166));
    SetText(*this, IDC_NOTE, PdSheetText(15169));
    EX_ASiWizardConfiguration& c = Config();
    // Mode, size and area of the four addresses are fixed here once. After that the page changes
    // only the offsets: Validate writes m_ulOffset and nothing else, so it relies on this having
    // run.
    c.m_StatusByte.m_eMode = ADDR_DIRECT;
    c.m_StatusByte.m_eSize = OPSIZE_BYTE;
    c.m_StatusByte.m_eArea = AREA_I;
    c.m_ControlByte.m_eMode = ADDR_DIRECT;
    c.m_ControlByte.m_eSize = OPSIZE_BYTE;
    c.m_ControlByte.m_eArea = AREA_Q;
    c.m_AnalogInputsStart.m_eMode = ADDR_DIRECT;
    c.m_AnalogInputsStart.m_eSize = OPSIZE_WORD;
    c.m_AnalogInputsStart.m_eArea = AREA_AI;
    c.m_AnalogOutputsStart.m_eMode = ADDR_DIRECT;
    c.m_AnalogOutputsStart.m_eSize = OPSIZE_WORD;
    c.m_AnalogOutputsStart.m_eArea = AREA_AQ;
    // The two arrays run in parallel: the size at an index is filled by the reader at the same
    // index, so their order must match. Only the low byte of a size is kept, which leaves values
    // up to 255 unchanged. The first failing read is shown and ends the initialisation.
    int* sizes[] = {&m_sheet.m_nIBytes, &m_sheet.m_nQBytes, &m_sheet.m_nAIBytes, &m_sheet.m_nAQBytes};
    long (*reads[])(int&) = {DEV_GetIMemBytes, DEV_GetQMemBytes, DEV_GetAIMemBytes, DEV_GetAQMemBytes};
    for (int i = 0; i < 4; ++i)
    {
        int n = 0;
        if (const long status = reads[i](n); status != 0)
        {
            ShowStatus(static_cast<LONG>(status));
            return FALSE;
        }
        *sizes[i] = n & 0xFF;
    }
    return TRUE;
}

BOOL CAsiCPModule::OnSetActive()
{
    CString text = PdSheetText(15164);
    // With a module found online the fields show its addresses and are locked, spin buttons
    // included. Otherwise the user enters them.
    const bool online = m_sheet.FoundOnline() != 0;
    if (online)
        text += PdSheetText(15243);
    SetText(*this, IDC_TEXT, text);
    for (int id : {IDC_STATUS, IDC_CONTROL, IDC_INPUTS, IDC_OUTPUTS, IDC_STATUS_SPIN, IDC_CONTROL_SPIN, IDC_INPUTS_SPIN,
                   IDC_OUTPUTS_SPIN})
        Enable(*this, id, !online);
    // The international and the German mnemonics differ only in the prefix shown, such as IB and
    // EB for the same input byte. The offset in the field and in the configuration is the same for
    // both.
    const bool international = PdOptionsData::Mnemonic == 1;
    SetText(*this, IDC_STATUS_AREA, CString(international ? "IB" : "EB"));
    SetText(*this, IDC_CONTROL_AREA, CString(international ? "QB" : "AB"));
    SetText(*this, IDC_INPUTS_AREA, CString(international ? "AIW" : "AEW"));
    SetText(*this, IDC_OUTPUTS_AREA, CString(international ? "AQW" : "AAW"));
    const EX_ASiWizardConfiguration& c = Config();
    SetText(*this, IDC_STATUS, AsiNumber(static_cast<int>(c.m_StatusByte.m_ulOffset)));
    SetText(*this, IDC_CONTROL, AsiNumber(static_cast<int>(c.m_ControlByte.m_ulOffset)));
    SetText(*this, IDC_INPUTS, AsiNumber(static_cast<int>(c.m_AnalogInputsStart.m_ulOffset)));
    SetText(*this, IDC_OUTPUTS, AsiNumber(static_cast<int>(c.m_AnalogOutputsStart.m_ulOffset)));
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Checks the four fields and stores their offsets, for Next and for Back alike, so an invalid
// field blocks both directions. Only Next also tests the control byte against other modules.
bool CAsiCPModule::Validate(bool bNext)
{
    EX_ASiWizardConfiguration& c = Config();
    struct Check
    {
        int id;
        bool ok;
        UINT message;
        ADDRESS_STRUCT* target;
    };
    const int status = Field(IDC_STATUS);
    const int control = Field(IDC_CONTROL);
    // An existing master that keeps its control byte does not overlap with itself.
    const bool kept = c.IsExistingConfig() && control == static_cast<int>(c.m_ControlByte.m_ulOffset);
    const int inputs = Field(IDC_INPUTS);
    const int outputs = Field(IDC_OUTPUTS);
    // The results are worked out from the fields before the loop. With 128 input bytes the highest
    // status byte is 127. With 64 analog input bytes a start of 48 is accepted, while 47 is
    // refused as odd and 50 as too high.
    const Check checks[] = {
        {IDC_STATUS, status >= m_sheet.m_byLowestStatus && status <= m_sheet.m_nIBytes - 1, 1823, &c.m_StatusByte},
        {IDC_CONTROL, control >= m_sheet.m_byLowestControl && control <= m_sheet.m_nQBytes - 1, 1824, &c.m_ControlByte},
        {IDC_INPUTS, inputs >= 0 && inputs % 2 == 0 && inputs <= m_sheet.m_nAIBytes - 16, 1825, &c.m_AnalogInputsStart},
        {IDC_OUTPUTS, outputs >= 0 && outputs % 2 == 0 && outputs <= m_sheet.m_nAQBytes - 16, 1826,
         &c.m_AnalogOutputsStart}};
    // The fields are handled in the order shown and stored one by one. If the control byte is
    // refused, the status byte before it is already in the configuration while the two analog
    // addresses are not.
    for (const Check& check : checks)
    {
        if (!check.ok)
        {
            ShowMessage(check.message);
            FocusAndSelect(check.id);
            return false;
        }
        // Going on, the control byte is refused where another module of the project takes its
        // command byte (Back keeps it for the user to change on the way forward).
        if (check.id == IDC_CONTROL && bNext && !kept)
        {
            if (const long overlap = WIZ_CheckForIMWizardCommandByteOverlap(control); overlap != 0)
            {
                ShowStatus(static_cast<LONG>(overlap));
                FocusAndSelect(IDC_CONTROL);
                return false;
            }
        }
        check.target->m_ulOffset = static_cast<DWORD>(Field(check.id));
    }
    return true;
}

LRESULT CAsiCPModule::OnWizardNext()
{
    // Tells CAsiSlaveType::OnSetActive that the user is going forward, so that it reads the
    // configuration online if a module was found.
    m_sheet.m_bBack = 0;
    if (!Validate(true))
        return -1;
    m_sheet.SetActivePage(&m_sheet.m_SlaveType);
    return -1;
}

LRESULT CAsiCPModule::OnWizardBack()
{
    m_sheet.m_bBack = 1;
    if (!Validate(false))
        return -1;
    EX_ASiWizardConfiguration& c = Config();
    // Follows the way in. A moved master came from the existing page, as its path skips the
    // comparison. Another stored master came from the comparison, and a new one from the position
    // page.
    if (c.GetUpdateType() == 2)
        m_sheet.SetActivePage(&m_sheet.m_Existing);
    else if (c.IsExistingConfig())
        m_sheet.SetActivePage(&m_sheet.m_Compare);
    else
        m_sheet.SetActivePage(&m_sheet.m_Position);
    return -1;
}

// Derives the two module registers when the page is left, from the position in effect at that
// moment. If the base address cannot be parsed, the registers stay as they were.
BOOL CAsiCPModule::OnKillActive()
{
    EX_ASiWizardConfiguration& c = Config();
    ADDRESS_STRUCT address;
    if (ParseAddress(CString("SMB8"), address) == 0)
    {
        // The controller keeps two special memory bytes per module position, hence the factor 2.
        // For position 2 the second register is SMB12 (8 + 4), and the first one, three bytes
        // further on, is SMB15.
        address.m_ulOffset += static_cast<DWORD>(2 * m_sheet.EffectivePosition());
        c.m_SecondModuleRegister = address;
        address.m_ulOffset += 3;
        c.m_FirstModuleRegister = address;
    }
    return CAsiWizPage::OnKillActive();
}

// --- slave types

void CAsiSlaveType::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiPagesBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    for (int id : {IDC_STANDARD, IDC_A, IDC_B, IDC_ANALOG})
        column->addWidget(CheckBox(pDialog, id));
    column->addStretch(1);
    outer->addLayout(column, 1);
}

BOOL CAsiSlaveType::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(15170));
    SetText(*this, IDC_STANDARD, PdSheetText(15172));
    SetText(*this, IDC_A, PdSheetText(15173));
    SetText(*this, IDC_B, PdSheetText(15174));
    SetText(*this, IDC_ANALOG, PdSheetText(15175));
    return TRUE;
}

// Sets the boxes from the configuration and locks those the user may not change. Going forward
// with a module found online, it first reads the whole configuration from the controller.
BOOL CAsiSlaveType::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EX_ASiWizardConfiguration& c = Config();
    // Coming back skips the read, which would replace what the user has since changed on the later
    // pages.
    if (m_sheet.FoundOnline() && m_sheet.m_bBack == 0)
    {
        LONG status = 0;
        {
            CWaitCursor wait;
            status = m_sheet.ReadTotalConfiguration(c, false);
        }
        if (status != 0)
        {
            ShowStatus(status);
            // After a failed read the module no longer counts as found online, so the next
            // activation does not try again and the address page unlocks its fields.
            m_sheet.FoundOnline() = 0;
            return TRUE;
        }
    }
    // The page is shown repeatedly, so the boxes are enabled first and then locked as the present
    // state demands. Otherwise a lock from an earlier visit would remain after its slaves were
    // removed.
    for (int id : {IDC_STANDARD, IDC_A, IDC_B, IDC_ANALOG})
        Enable(*this, id, true);
    // Online, the A, B and analog types can be chosen only with firmware kind 2. With other kinds
    // only the standard box stays open.
    if (m_sheet.FoundOnline() && m_sheet.m_nFirmwareKind != 2)
        for (int id : {IDC_A, IDC_B, IDC_ANALOG})
            Enable(*this, id, false);
    // A type that still has slaves is locked, so its box cannot be changed while those slaves
    // exist. A locked box keeps its tick, which OnKillActive reads like the others.
    if (c.HasStandardSlaves())
        Enable(*this, IDC_STANDARD, false);
    if (c.HasASlaves())
        Enable(*this, IDC_A, false);
    if (c.HasBSlaves())
        Enable(*this, IDC_B, false);
    if (c.HasAnalogSlaves())
        Enable(*this, IDC_ANALOG, false);
    SetChecked(*this, IDC_STANDARD, c.GetConfigureStandardSlaves() != 0);
    SetChecked(*this, IDC_A, c.GetConfigureExtendedA_Slaves() != 0);
    SetChecked(*this, IDC_B, c.GetConfigureExtendedB_Slaves() != 0);
    SetChecked(*this, IDC_ANALOG, c.GetConfigureAlalogSlaves() != 0);
    return ActivateWithTitle();
}

// At least one slave type must be ticked. Otherwise a message appears, FALSE refuses to leave the
// page and the configuration stays unchanged.
BOOL CAsiSlaveType::OnKillActive()
{
    const bool standard = IsChecked(*this, IDC_STANDARD);
    const bool a = IsChecked(*this, IDC_A);
    const bool b = IsChecked(*this, IDC_B);
    const bool analog = IsChecked(*this, IDC_ANALOG);
    if (!standard && !a && !b && !analog)
    {
        ShowMessage(15266);
        return FALSE;
    }
    EX_ASiWizardConfiguration& c = Config();
    c.SetConfigureStandardSlaves(standard ? 1 : 0);
    c.SetConfigureExtendedA_Slaves(a ? 1 : 0);
    c.SetConfigureExtendedB_Slaves(b ? 1 : 0);
    c.SetConfigureAlalogSlaves(analog ? 1 : 0);
    return CAsiWizPage::OnKillActive();
}

LRESULT CAsiSlaveType::OnWizardBack()
{
    m_sheet.m_bBack = 1;
    m_sheet.SetActivePage(&m_sheet.m_Module);
    return -1;
}

LRESULT CAsiSlaveType::OnWizardNext()
{
    m_sheet.m_bBack = 0;
    // The boxes themselves are read, so the choice does not depend on OnKillActive having stored
    // them already. Analog alone skips the digital page. Analog together with another type still
    // goes to the digital page first.
    const bool onlyAnalog = IsChecked(*this, IDC_ANALOG) && !IsChecked(*this, IDC_STANDARD) &&
                            !IsChecked(*this, IDC_A) && !IsChecked(*this, IDC_B);
    m_sheet.SetActivePage(onlyAnalog ? static_cast<CPropertyPage*>(&m_sheet.m_Analog)
                                     : static_cast<CPropertyPage*>(&m_sheet.m_Digital));
    return -1;
}

// --- V memory

CASiWizAllocateConfigTable::CASiWizAllocateConfigTable(CAsiWizDlg& sheet)
    : PdWizardAllocateConfigTablePage(kAsiPagesBitmap, 500, 1), m_sheet(sheet)
{
}

BOOL CASiWizAllocateConfigTable::OnInitDialog()
{
    // The configuration's start address is handed over before the base method sets up the page, so
    // it begins with the stored address.
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    SetHelpID(kAsiAllocateHelp);
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL CASiWizAllocateConfigTable::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.m_Config);
    // A table that changed its length gets a free block suggested again, once: coming back at
    // the same length shows what the user chose.
    if (const int size = m_sheet.m_Config.CalculateConfigSize(); size != m_sheet.m_nLoadedSize)
    {
        // If 120 bytes were loaded and the table now needs 140, a block is suggested again and 140
        // is remembered. The next visit finds 140 on both sides and leaves the address alone.
        m_bFirstActivation = 1;
        m_sheet.m_nLoadedSize = size;
    }
    ShowTableOf(m_sheet.m_Config, 0, 15244);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT CASiWizAllocateConfigTable::OnWizardBack()
{
    // Going back keeps the address without the checks that the base method makes on Next.
    KeepAddressIn(m_sheet.m_Config);
    // The analog page is the nearer one when analog slaves are configured. Otherwise the way back
    // leads to the digital page.
    m_sheet.SetActivePage(m_sheet.m_Config.GetConfigureAlalogSlaves()
                              ? static_cast<CPropertyPage*>(&m_sheet.m_Analog)
                              : static_cast<CPropertyPage*>(&m_sheet.m_Digital));
    return -1;
}

LRESULT CASiWizAllocateConfigTable::OnWizardNext()
{
    if (PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return -1;
    EX_ASiWizardConfiguration& c = m_sheet.m_Config;
    // The address is stored only after the base method has accepted it.
    c.SetStartingAddress(GetAddress());
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    // The completion page is told where Back leads, its title, its help and which configuration it
    // finishes. All of this must be in place before the page is activated.
    completion.SetPreviousPage(this);
    completion.SetTitleId(kAsiPagesTitle);
    completion.SetHelpID(kAsiCompletionHelp);
    completion.SetConfiguration(&c);
    m_sheet.SetActivePage(&completion);
    return -1;
}

// --- change a slave address online

void CASiChangeAddress::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    outer->addWidget(Bitmap(pDialog, 3777, kAsiPagesBitmap), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_MODULE_LABEL), 0, 0);
    QComboBox* module = Combo(pDialog, IDC_MODULE);
    grid->addWidget(module, 0, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_OLD_LABEL), 1, 0);
    QComboBox* old = Combo(pDialog, IDC_OLD);
    grid->addWidget(old, 1, 1, 1, 3);
    grid->addWidget(Label(pDialog, IDC_NEW_LABEL), 2, 0);
    QLineEdit* edit = Edit(pDialog, IDC_NEW, 2);
    edit->setFixedWidth(60);
    DigitsOnly(edit);
    grid->addWidget(edit, 2, 1);
    grid->addWidget(Spin(pDialog, IDC_NEW_SPIN,
                         [this](int delta)
                         {
                             bool ok = false;
                             int value = ZelQString(GetText(*this, IDC_NEW)).trimmed().toInt(&ok);
                             // An unreadable field counts as 0 and the result stays within 0 to
                             // 31, so spinning stops at both ends instead of wrapping round.
                             value = std::clamp((ok ? value : 0) - delta, 0, 31);
                             SetText(*this, IDC_NEW, AsiNumber(value));
                         }),
                    2, 2);
    grid->addWidget(CheckBox(pDialog, IDC_AB), 3, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    QPushButton* change = Button(pDialog, IDC_CHANGE);
    buttons->addWidget(change);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    outer->addLayout(column, 1);
    // These handlers react to the user's choices. Code that refills the boxes blocks their signals
    // and does the follow-up work itself.
    OnSelChange(module, [this] { OnModuleChosen(); });
    OnSelChange(old, [this] { OnOldAddressChosen(); });
    OnClicked(change, [this] { OnChange(); });
}

BOOL CASiChangeAddress::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(15288));
    return TRUE;
}

// Lists the masters found by the introduction, selects the first and reads its slaves. Finish
// replaces Next, since this branch ends here.
BOOL CASiChangeAddress::OnSetActive()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    auto* module = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODULE));
    if (module)
    {
        // Filling the box would otherwise fire OnModuleChosen and start online reads half-way
        // through. The position of the first entry is therefore set by hand below.
        const QSignalBlocker quiet(module);
        module->clear();
        for (size_t k = 0; k < m_sheet.m_Modules.size(); ++k)
        {
            const ASIWIZ_OFFSETS& entry = m_sheet.m_Modules[k];
            if (entry.m_nStatusOffset == -1)
                continue;
            CString text;
            text.Format(PdSheetText(15295).GetString(), static_cast<int>(k), entry.m_strDescription.GetString());
            // The item carries the module position, because rows and positions differ once entries
            // are skipped: masters at positions 1 and 3 sit in rows 0 and 1 but carry 1 and 3.
            module->addItem(ZelQString(text), static_cast<int>(k));
        }
        if (module->count() > 0)
        {
            module->setCurrentIndex(0);
            Config().SetModulePosition(module->itemData(0).toInt());
        }
    }
    // A failed read returns TRUE, so the page stays open and another module can be chosen.
    if (const LONG status = RefreshSlaveList(); status != 0)
    {
        ShowStatus(status);
        return TRUE;
    }
    m_nNewAddress = 0;
    SetText(*this, IDC_NEW, AsiNumber(0));
    SetText(*this, IDC_CHANGE, PdSheetText(15159));
    SetText(*this, IDC_MODULE_LABEL, PdSheetText(15289));
    SetText(*this, IDC_OLD_LABEL, PdSheetText(15290));
    SetText(*this, IDC_NEW_LABEL, PdSheetText(15291));
    SetText(*this, IDC_AB, PdSheetText(15292));
    return ActivateWithTitle();
}

// Reads the slaves of the module whose position is in the configuration, so the caller must set
// that position first. Returns the read's status without showing it; both callers do that.
LONG CASiChangeAddress::RefreshSlaveList()
{
    CWaitCursor wait;
    EX_ASiWizardConfiguration& c = Config();
    // The offsets are applied before the read, so that it addresses the chosen module. Clearing
    // the slaves keeps those of the module chosen before out of the list.
    m_sheet.ApplyModuleOffsets(c);
    c.GetSlaves().clear();
    const LONG status = m_sheet.ReadTotalConfiguration(c, true);
    if (status != 0)
        return status;
    auto* old = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OLD));
    if (!old)
        return 0;
    {
        // Signals are held back while the box is refilled, so OnOldAddressChosen is called once at
        // the end, when the list is complete.
        const QSignalBlocker quiet(old);
        old->clear();
        for (const auto& [key, slave] : c.GetSlaves())
        {
            CString text;
            text.Format(PdSheetText(slave.GetType() == 1 ? 15156 : 15155).GetString(),
                        EX_ASiWizardConfiguration::GetAddressString(slave, key).GetString(),
                        slave.GetProfileStringA().GetString());
            // The map key is stored with the item. OnOldAddressChosen looks the slave up by it,
            // and OnChange builds the old address byte from it.
            old->addItem(ZelQString(text), static_cast<int>(key));
        }
        if (old->count() > 0)
            old->setCurrentIndex(0);
    }
    m_nNewAddress = 0;
    SetText(*this, IDC_NEW, AsiNumber(0));
    // With no slave there is no address to change, so the button is enabled only for a filled
    // list.
    Enable(*this, IDC_CHANGE, old->count() > 0);
    OnOldAddressChosen();
    return 0;
}

void CASiChangeAddress::OnModuleChosen()
{
    auto* module = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_MODULE));
    if (!module || module->currentIndex() < 0)
        return;
    const int position = module->currentData().toInt();
    // Choosing the same module again needs no new online read.
    if (position == Config().GetModulePosition())
        return;
    Config().SetModulePosition(position);
    if (const LONG status = RefreshSlaveList(); status != 0)
        ShowStatus(status);
}

// Decides whether the A/B box applies to the chosen slave and what it says, and records in m_bB
// whether that slave lies in the B range.
void CASiChangeAddress::OnOldAddressChosen()
{
    // The reset comes first, so each early return below leaves the box unticked and disabled and
    // m_bB at 0.
    SetChecked(*this, IDC_AB, false);
    Enable(*this, IDC_AB, false);
    m_bB = 0;
    auto* old = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OLD));
    if (!old || old->currentIndex() < 0)
        return;
    const int key = old->currentData().toInt();
    const auto it = Config().GetSlaves().find(static_cast<BYTE>(key));
    if (it == Config().GetSlaves().end() || it->second.GetType() == 1)
        return;
    // Keys below 32 are standard or A addresses, and the box is offered only if the slave's
    // profile permits A/B addressing. Keys from 32 up are B slaves, which get the box without a
    // profile test.
    if (key < 32)
    {
        if (ASIWIZ_ASI_SLAVE::IsABProfile(it->second.GetProfile()))
        {
            SetText(*this, IDC_AB, PdSheetText(15293));
            Enable(*this, IDC_AB, true);
        }
        return;
    }
    m_bB = 1;
    SetText(*this, IDC_AB, PdSheetText(15292));
    Enable(*this, IDC_AB, true);
}

// Sends the address change to the controller at once. The new address must be 0 to 31; the A/B
// choice comes from the box and m_bB.
void CASiChangeAddress::OnChange()
{
    CWaitCursor wait;
    bool ok = false;
    const int typed = ZelQString(GetText(*this, IDC_NEW)).trimmed().toInt(&ok);
    // An unreadable entry becomes 32, the first value out of range, so it gets the same message as
    // a number that is too large.
    m_nNewAddress = ok ? typed : 32;
    if (m_nNewAddress < 0 || m_nNewAddress >= 32)
    {
        ShowMessage(15294);
        FocusAndSelect(IDC_NEW);
        return;
    }
    PdNetworkInfo target;
    target.UpdateProcessId();
    if (const long status = PRJ_GetRemoteAddress(target); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return;
    }
    auto* old = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OLD));
    if (!old || old->currentIndex() < 0)
        return;
    const int key = old->currentData().toInt();
    const bool box = IsChecked(*this, IDC_AB);
    // B keys begin at 32 for address 1, while the address byte is 0x20 plus the address. The added
    // 1 closes the gap: key 36 gives 37, which is 0x20 + 5.
    const auto oldByte = static_cast<unsigned char>(key + (m_bB ? 1 : 0));
    int newByte = m_nNewAddress;
    // The tick means changing to the other range. With new address 7, an A slave gives 7 unticked
    // and 39 ticked, while a B slave gives 39 unticked and 7 ticked.
    if ((box && !m_bB) || (!box && m_bB))
        newByte += 0x20;
    const int position = Config().GetModulePosition();
    // The position is used as an index into the module list, so one outside the list ends the
    // change before anything is sent.
    if (position < 0 || position >= static_cast<int>(m_sheet.m_Modules.size()))
        return;
    const ASIWIZ_OFFSETS& entry = m_sheet.m_Modules[static_cast<size_t>(position)];
    // The request is kept in a lambda so that it can be repeated with the same arguments. It is
    // sent a second time only if RetryAfterAuthorization returns true for the first status, and
    // the last status is the one shown.
    auto call = [&]
    {
        return static_cast<LONG>(COM_ChangeASiSlaveAddress(target, entry.m_nStatusOffset, entry.m_nControlOffset,
                                                           entry.m_nInputOffset, entry.m_nOutputOffset, oldByte,
                                                           static_cast<unsigned char>(newByte)));
    };
    LONG status = call();
    if (status != 0 && m_sheet.RetryAfterAuthorization(status))
        status = call();
    if (status != 0)
        ShowStatus(status);
}

BOOL CASiChangeAddress::OnWizardFinish()
{
    // There is nothing to save at this point, because OnChange sends a change as soon as its
    // button is pressed.
    return CPropertyPage::OnWizardFinish();
}

LRESULT CASiChangeAddress::OnWizardBack()
{
    // The slaves were read online only for this page. Clearing them keeps them out of whatever the
    // user starts next from the introduction.
    Config().GetSlaves().clear();
    m_sheet.SetActivePage(&m_sheet.m_Intro);
    return -1;
}
