// The network read/write wizard's sheet, its count page and its port page.
#include <Wizards/NETRWWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <ui/controls/CRangeEdit.h>

#include <Execgate/ExecTab.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>

using namespace pdwiz;

namespace netwiz
{

// These ids reach the user by two routes: ShowMessage takes a plain text id, while ShowStatus and
// PdSheetReportError take a LONG status, so a text id passed to PdSheetReportError is cast first.
constexpr UINT kCaption = 10195;
constexpr UINT kLoadCaption = 4694;
constexpr UINT kNameEmptyText = 1801;
constexpr UINT kNameTwiceText = 1802;
constexpr UINT kNoStepBitsText = 14464;
// The value does not fit a positive 32-bit LONG, so the cast makes it negative. Comparisons
// against it must therefore also be made on a LONG, as OnWizardNext of the count page does.
constexpr LONG kNoStepBits = static_cast<LONG>(0xA000070Eu);
constexpr LONG kEnterName = static_cast<LONG>(0xA0000709u);
constexpr int kUnitNames = 1004;
// One limit serves the spin callback, the range edit and ReadCount. Change it here, and check that
// the two characters given to the count field still suffice.
constexpr int kMaxOperations = 24;
constexpr UINT kNoCountText = 10209;
constexpr int kMaxName = 23;

} // namespace netwiz

// --- CWizardNETRWPage

CWizardNETRWPage::CWizardNETRWPage(CWizardNETRWPropertySheet& sheet, UINT nIDTemplate)
    : PdWizardPage(nIDTemplate, 1), m_sheet(sheet)
{
}

// The pages hold no copy of the configuration. They work on the sheet's single object, so what one
// page stores is what the next page reads.
EXNETWizardConfiguration& CWizardNETRWPage::Config()
{
    return m_sheet.GetConfiguration();
}

BOOL CWizardNETRWPage::ActivateWithTitle()
{
    return ActivatePageTitled(m_sheet.Title());
}

void CWizardNETRWPage::SetButtons(DWORD flags)
{
    m_sheet.SetWizardButtons(flags);
}

// --- the sheet

CWizardNETRWPropertySheet::CWizardNETRWPropertySheet(CWnd* pParent)
    : PdWizardSheet(CString(), pParent), m_Count(*this), m_Port(*this), m_Transfers(*this), m_Allocate(*this)
{
    // The order of this list is the order in which Next and Back walk the pages. The pages are
    // members of the sheet, so the pointers stay valid as long as the sheet does.
    for (CPropertyPage* page :
         std::initializer_list<CPropertyPage*>{&m_Count, &m_Port, &m_Transfers, &m_Allocate, &m_Completion})
        AddPage(page);
    SetWizardMode();
    PdObject* list = nullptr;
    // The configuration gets its container only when the query succeeds. On failure it keeps the
    // state it was constructed with.
    if (WIZ_GetWizardContainer(list) == 0)
        m_Config.SetContainer(list);
}

CString CWizardNETRWPropertySheet::Title() const
{
    return m_Config.GetWizardTitle(netwiz::kCaption, m_Config.IsExistingConfig());
}

// The base class sets up the dialog first, then the project is compiled, and only then does the
// wizard start. A failed compile returns before StartWizard.
BOOL CWizardNETRWPropertySheet::OnInitDialog()
{
    PdWizardSheet::OnInitDialog();
    // The subroutine's and the table's names are checked against the compiled project.
    if (!CompileProject(FALSE))
        return FALSE;
    StartWizard();
    return TRUE;
}

// Returns the number of configurations loaded, 1 or 0. A failure is reported here, so the caller
// gets no reason, only the 0.
int CWizardNETRWPropertySheet::LoadConfiguration(int /*nIndex*/)
{
    // A project has one network configuration at most: the index does not choose.
    if (const long status = WIZ_GetNETWizardConfig(&m_Config); status != 0)
    {
        PdSheetReportError(netwiz::kLoadCaption, static_cast<LONG>(status));
        return 0;
    }
    // A configuration that was loaded is not new, so the allocation page must not treat its next
    // activation as the first one.
    m_Allocate.m_bFirstActivation = 0;
    return 1;
}

// Trims the caller's string in place, so the caller goes on with the trimmed name. The tests run
// from cheap to specific: empty, already used in the project, then equal to the configuration's
// own subroutine. The first one that fails is reported and ends the check.
BOOL CWizardNETRWPropertySheet::ValidateSubroutineName(CString& name)
{
    name.Trim();
    if (name.IsEmpty())
    {
        PdSheetReportError(netwiz::kCaption, static_cast<LONG>(netwiz::kNameEmptyText));
        return FALSE;
    }
    if (const long status = TAB_IsNameUnique(netwiz::kUnitNames, name); status != 0)
    {
        PdSheetReportError(netwiz::kCaption, static_cast<LONG>(status));
        return FALSE;
    }
    // The project's name table need not know the configured subroutine yet, so a name can pass the
    // lookup above and still collide with it here.
    if (name == m_Config.GetSubroutineName())
    {
        PdSheetReportError(netwiz::kCaption, static_cast<LONG>(netwiz::kNameTwiceText));
        return FALSE;
    }
    return TRUE;
}

// --- count page

CWizardNETRWPropertyPage2::CWizardNETRWPropertyPage2(CWizardNETRWPropertySheet& sheet) : CWizardNETRWPage(sheet, 340) {}

// Defined here because CRangeEdit is a complete type in this file, which a std::unique_ptr needs
// in order to delete it.
CWizardNETRWPropertyPage2::~CWizardNETRWPropertyPage2() = default;

void CWizardNETRWPropertyPage2::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_COUNT_LABEL));
    QLineEdit* count = Edit(pDialog, IDC_COUNT, 2);
    count->setMaximumWidth(48);
    row->addWidget(count);
    row->addWidget(Spin(pDialog, IDC_COUNT_SPIN,
                        [this](int delta)
                        {
                            // ReadCount leaves its argument alone when it fails, so an empty field
                            // counts as 1. The delta is subtracted, so a negative one counts up: 5
                            // with a delta of -1 gives 6, 24 stays at 24, and an empty field
                            // becomes 2.
                            int value = 1;
                            ReadCount(value);
                            value -= delta;
                            SetText(*this, IDC_COUNT,
                                    CString(std::to_string(value < 1                        ? 1
                                                           : value > netwiz::kMaxOperations ? netwiz::kMaxOperations
                                                                                            : value)
                                                .c_str()));
                        }));
    row->addStretch(1);
    outer->addLayout(row);
    outer->addSpacing(12);
    outer->addWidget(Label(pDialog, IDC_DELETE_TEXT, CString(), true));
    QCheckBox* remove = CheckBox(pDialog, IDC_DELETE);
    outer->addWidget(remove);
    outer->addStretch(1);
    OnClicked(remove, [this] { OnDeleteClicked(); });
    m_pCount = std::make_unique<CRangeEdit>();
    // The range edit wraps the existing line edit rather than making its own, so it must be
    // attached once the field exists. The page owns the wrapper; the dialog owns the field.
    m_pCount->SubclassWindow(count);
    m_pCount->SetRange(1, netwiz::kMaxOperations);
}

BOOL CWizardNETRWPropertyPage2::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    // The stored configuration is read before anything asks IsExistingConfig, because that answer
    // selects the texts, the delete controls and the allocation flag below. On failure the page
    // keeps its controls unfilled.
    if (const long status = WIZ_GetNETWizardConfig(&Config()); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return FALSE;
    }
    const bool existing = Config().IsExistingConfig() != 0;
    // The name the wizard edits for a stored configuration starts as the subroutine's.
    if (existing && Config().GetNewSubroutineName().IsEmpty())
        Config().SetNewSubroutineName(Config().GetSubroutineName());
    if (existing)
    {
        SetText(*this, IDC_INTRO, PdSheetText(11315) + PdSheetText(11402));
        SetText(*this, IDC_DELETE_TEXT, PdSheetText(11324));
        SetText(*this, IDC_DELETE, PdSheetText(11325));
        m_sheet.m_Allocate.m_bFirstActivation = 0;
    }
    else
    {
        SetText(*this, IDC_INTRO, PdSheetText(10205));
        m_sheet.m_Allocate.m_bFirstActivation = 1;
    }
    Show(*this, IDC_DELETE_TEXT, existing);
    Show(*this, IDC_DELETE, existing);
    SetText(*this, IDC_TEXT, PdSheetText(10206) + PdSheetText(10207));
    SetText(*this, IDC_COUNT_LABEL, PdSheetText(10208));
    return TRUE;
}

// Runs on every activation and refills the count from the number of transfers held in the
// configuration. A number typed but never accepted with Next is therefore replaced.
BOOL CWizardNETRWPropertyPage2::OnSetActive()
{
    SetButtons(IsChecked(*this, IDC_DELETE) ? PSWIZB_FINISH : PSWIZB_NEXT);
    SetText(*this, IDC_COUNT, CString(std::to_string(Config().GetNumDataTransfers()).c_str()));
    return ActivateWithTitle();
}

// Deleting swaps Next for Finish and locks the count controls, so control goes to OnWizardFinish
// and the count is not read. Clearing the box restores the normal path.
void CWizardNETRWPropertyPage2::OnDeleteClicked()
{
    const bool remove = IsChecked(*this, IDC_DELETE);
    SetButtons(PSWIZB_BACK | (remove ? PSWIZB_FINISH : PSWIZB_NEXT));
    for (int id : {IDC_TEXT, IDC_COUNT_LABEL, IDC_COUNT, IDC_COUNT_SPIN})
        Enable(*this, id, !remove);
}

// Succeeds only for a whole number from 1 to kMaxOperations. On failure nCount is untouched, and
// the spin callback relies on that for its default.
bool CWizardNETRWPropertyPage2::ReadCount(int& nCount) const
{
    CString text = GetText(*this, IDC_COUNT);
    LONG value = 0;
    if (ParseInteger(text, value) != 0 || value < 1 || value > netwiz::kMaxOperations)
        return false;
    nCount = static_cast<int>(value);
    return true;
}

BOOL CWizardNETRWPropertyPage2::OnWizardFinish()
{
    if (!ConfirmDeleteFinish())
        return FALSE;
    // The configuration is marked only after the user has confirmed; refusing leaves it unchanged
    // and the wizard open.
    Config().SetUpdateType(1);
    return TRUE;
}

LRESULT CWizardNETRWPropertyPage2::OnWizardNext()
{
    int count = 0;
    if (!ReadCount(count))
    {
        // The range edit keeps the count within 1 to 24: only an empty field comes here.
        ShowMessage(netwiz::kNoCountText);
        FocusAndSelect(IDC_COUNT);
        return -1;
    }
    std::vector<EXNetTransfer>& transfers = Config().GetTransfers();
    // An unchanged count leaves the list and the allocation flag alone. Going from 5 to 3 drops
    // the last two transfers; going from 3 to 5 keeps three and appends two default ones. Either
    // change alters what has to be stored, so the allocation page starts over.
    if (count != static_cast<int>(transfers.size()))
    {
        transfers.resize(static_cast<std::size_t>(count));
        m_sheet.m_Allocate.m_bFirstActivation = 1;
    }
    // Comes after the resize, because the assignment works on the configuration with its final
    // number of transfers. If it fails, -1 keeps the page open with the list already resized.
    if (const long status = WIZ_AssignNET_SCRs(Config()); status != 0)
    {
        if (static_cast<LONG>(status) == netwiz::kNoStepBits)
            ShowMessage(netwiz::kNoStepBitsText);
        else
            ShowStatus(static_cast<LONG>(status));
        return -1;
    }
    return 0;
}

// --- port page

void CWizardNETRWPropertyPage3::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_PORT_LABEL), 0, 0);
    grid->addWidget(Combo(pDialog, IDC_PORT), 0, 1);
    grid->addWidget(Label(pDialog, IDC_TEXT, CString(), true), 1, 0, 1, 3);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL), 2, 0);
    grid->addWidget(Edit(pDialog, IDC_NAME, netwiz::kMaxName), 2, 1);
    // The empty third column takes the spare width, so the port list and the name field stay next
    // to their labels.
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
}

BOOL CWizardNETRWPropertyPage3::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_INTRO, PdSheetText(10215) + PdSheetText(10216));
    SetText(*this, IDC_TEXT, PdSheetText(11340));
    SetText(*this, IDC_PORT_LABEL, PdSheetText(10217));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(10220));
    const EXNETWizardConfiguration& c = Config();
    SetText(*this, IDC_NAME, c.IsExistingConfig() ? c.GetNewSubroutineName() : c.GetSubroutineName());
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PORT)))
    {
        // The items are added in port order, so the list index is the port number. OnWizardNext
        // reads the selection back on that basis.
        combo->clear();
        combo->addItem(QStringLiteral("0"));
        combo->addItem(QStringLiteral("1"));
        combo->setCurrentIndex(c.GetPort() == 1 ? 1 : 0);
    }
    return TRUE;
}

BOOL CWizardNETRWPropertyPage3::OnSetActive()
{
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivateWithTitle();
}

// Nothing is written to the configuration until the name has passed, so a rejected name leaves
// both the old name and the old port in place. Returning -1 keeps the page active and 0 lets the
// sheet move on.
LRESULT CWizardNETRWPropertyPage3::OnWizardNext()
{
    EXNETWizardConfiguration& c = Config();
    CString name = GetText(*this, IDC_NAME);
    name.Trim();
    if (name.IsEmpty())
    {
        ShowStatus(netwiz::kEnterName);
        FocusAndSelect(IDC_NAME);
        return -1;
    }
    const CString edited = c.IsExistingConfig() ? c.GetNewSubroutineName() : c.GetSubroutineName();
    // An unchanged name skips validation. The project may already contain it, and the uniqueness
    // test would then reject the configuration's own name.
    if (name != edited && !m_sheet.ValidateSubroutineName(name))
    {
        FocusAndSelect(IDC_NAME);
        return -1;
    }
    if (c.IsExistingConfig())
        c.SetNewSubroutineName(name);
    else
        c.SetSubroutineName(name);
    // Any selection other than index 1, including no selection at all, is stored as port 0.
    c.SetPort(GetSel(*this, IDC_PORT) == 1 ? 1 : 0);
    return 0;
}
