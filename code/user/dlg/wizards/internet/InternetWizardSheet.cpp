// The Internet module wizard's sheet with its four steps, its introduction page, the pages it
// takes from the standard ones (an existing module, a new module's position, the name) and the
// page that ends a step; the module pages it shares with the Ethernet module wizard are routed.
#include <Wizards/InternetWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include <initializer_list>

using namespace pdwiz;

namespace
{

// Configures an Internet module step by step, with every page working on the sheet's one m_Config.
// The introduction page compiles the project and then opens either the existing-configuration page
// or the position page, and both lead on to the shared address page. From there the routes set in
// the constructor carry the user forward, and the completion page ends on the finished page.
// Handlers that choose the page themselves call SetActivePage and return -1, so that the sheet
// doesn't move on a second time. EditsExisting() and m_Allocate.m_bFirstActivation record which
// way the user came in and are set before the page change.
constexpr UINT IDS_IT_TITLE = 4822;
constexpr UINT IDS_IT_POSITION_TAKEN = 12913;
constexpr UINT IDS_IT_MOVE_TAKEN = 14733;
constexpr UINT IDS_IT_POSITION_TITLE = 15553;
constexpr UINT IDS_IT_POSITION_TEXT = 15554;
constexpr UINT IDS_IT_EXISTING_TEXT = 15551;
constexpr UINT IDS_IT_EXISTING_TEXT2 = 15552;
constexpr UINT IDS_IT_EXISTING_GROUP = 15545;
constexpr UINT IDS_IT_MODULE_DONE = 15483;
constexpr LONG kItDefaultConfigAccepted = static_cast<LONG>(0xA0000715u);
constexpr DWORD kItPositionHelp = 180105;
constexpr DWORD kItCompletionHelp = 180110;
constexpr UINT kItHeaderBitmap = 3808;
const char* const kItModuleFilter = "CPQ9-1 INTERNET";
// The module's pages: no picture (the step bar stands there), texts that name the module, the
// address browser with its own help page, the command byte's range always checked, and the
// V-memory page's description with the block's length first.
const EthModulePageKind kItModulePages{
    EX_InternetWizardConfiguration::TitleTextId, 0, "Internet ", 180106, true, 180109, 0};

} // namespace

// The message comes first and the focus second, so the field nID holds the focus when the caller
// returns to the page.
void CInternetWizPage::Refuse(UINT nTextId, int nID)
{
    ShowMessage(nTextId);
    FocusAndSelect(nID);
}

void CInternetWizPage::RefuseStatus(LONG status, int nID)
{
    ShowStatus(status);
    FocusAndSelect(nID);
}

// True means that a text was refused and the message has been shown, so the caller must stay on
// the page. The search ends at the first text that doesn't fit, single-line fields before
// multi-line ones, and a page without a widget has nothing to refuse.
bool CInternetWizPage::RefuseLettersOutsideCodePage()
{
    QWidget* page = GetWidget();
    if (!page)
        return false;
    // findChildren also reaches fields nested in group boxes, so new fields on a page are checked
    // without being listed here.
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>())
        if (!ZelTextFitsCodePage(edit->text()))
        {
            RefuseStatus(SC_NAME_NOT_IN_CODE_PAGE, ZelGetCtrlId(edit));
            return true;
        }
    for (const QPlainTextEdit* edit : page->findChildren<QPlainTextEdit*>())
        if (!ZelTextFitsCodePage(edit->toPlainText()))
        {
            RefuseStatus(SC_NAME_NOT_IN_CODE_PAGE, ZelGetCtrlId(edit));
            return true;
        }
    return false;
}

// --- the sheet

CInternetWizardSheet::CInternetWizardSheet(const CString& caption, CWnd* pParent)
    : CWizardSheetBase(caption.IsEmpty() ? PdSheetText(15450) : caption, pParent), m_Intro(*this), m_Existing(*this),
      m_Position(*this), m_Address(*this, m_Config, kItModulePages, 638),
      m_Connections(*this, m_Config, kItModulePages, 639, CommandByteKnown()),
      m_CRC(*this, m_Config, kItModulePages, 640), m_Admin(*this), m_Flags(*this),
      m_Allocate(m_Config, kItModulePages, 641), m_Completion(*this), m_Users(*this), m_EmailServers(*this),
      m_Emails(*this), m_Ftp(*this), m_Finished(*this)
{
    PdWizardSetUpSheet(*this, m_Config,
                       {&m_Intro, &m_Existing, &m_Position, &m_Address, &m_Connections, &m_CRC, &m_Admin, &m_Flags,
                        &m_Allocate, &m_Completion, &m_Users, &m_EmailServers, &m_Emails, &m_Ftp, &m_Finished});
    SetHeaderBitmap(kItHeaderBitmap);
    // Routes are functions and not fixed pointers because the way back depends on EditsExisting(),
    // which is known only after the introduction page has run. They are asked at the moment of the
    // page change.
    m_Address.m_route = {[this] { return &m_Connections; },
                         [this] {
                             // The casts give both branches one type, since pointers to two
                             // sibling page classes can't be mixed in a conditional expression.
                             return EditsExisting() ? static_cast<CPropertyPage*>(&m_Existing)
                                                    : static_cast<CPropertyPage*>(&m_Position);
                         }};
    // Only the forward direction is set for this page and the next one; their way back stays as
    // the page class has it.
    m_Connections.m_route.next = [this] { return &m_CRC; };
    m_CRC.m_route.next = [this] { return &m_Admin; };
    m_Allocate.m_route = {[this] { return &m_Completion; }, [this] { return &m_Flags; }};
    OnMessage(WM_PD_STEP_SELECTED, [this](WPARAM wParam, LPARAM) { return OnStepPicked(wParam); });
}

BOOL CInternetWizardSheet::OnInitDialog()
{
    // The base class goes first because the title, the step bar and the shortcuts need the dialog
    // it sets up. Its result is kept and decides at the end whether the wizard is started.
    const BOOL result = CWizardSheetBase::OnInitDialog();
    SetWizardTitle(PdSheetText(IDS_IT_TITLE));
    const UINT icons[4][2] = {{633, 647}, {634, 648}, {635, 650}, {636, 649}};
    for (int step = 0; step < 4; ++step)
    {
        // The three text blocks and the icon table run in parallel by step number. Step 2, for
        // instance, takes the texts 15491, 15495 and 15499 and the icons 635 and 650.
        AddStepHeader(PdSheetText(15489 + step), PdSheetText(15493 + step));
        AddStepButton(PdSheetText(15497 + step), icons[step][0], icons[step][1], step == 0);
    }
    // The order of this list gives each step its page: position 0, users 1, e-mail servers 2, FTP
    // 3. GoToStep looks pages up by that number, so the order must match the buttons added above.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_Position, &m_Users, &m_EmailServers, &m_Ftp})
        AddStepPage(page);
    if (QDialog* dialog = GetDialog())
    {
        for (int step = 0; step < 4; ++step)
        {
            // Ctrl+Shift+F2 to F5 stand for steps 0 to 3, as Qt numbers its function keys
            // consecutively. The dialog is the parent and deletes the shortcuts with itself.
            auto* key =
                new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F2 + step)), dialog);
            // The step is captured by value because the shortcut fires long after the loop
            // variable is gone.
            QObject::connect(key, &QShortcut::activated, dialog,
                             [this, step] { ZelGuard([this, step] { GoToStep(step); }); });
        }
    }
    if (!result)
        return FALSE;
    return StartWizard();
}

// Returns 0 as soon as a stored e-mail or FTP operation bears the name, otherwise 1. Both kinds
// share one set of names, so both files are searched.
int CInternetWizardSheet::IsSymbolNameUnique(const CString& name)
{
    for (int i = 0; i < EX_CPQ09_EMailConfigFile::EmailCount; ++i)
    {
        const EX_CPQ09_EMail email = m_Config.m_EmailFile.GetEmailAt(i);
        // Unused slots are skipped, so their symbol names can't count as a clash.
        if (!email.IsEmpty() && email.GetMailSymbol() == name)
            return 0;
    }
    for (int i = 0; i < EX_CPQ09_FTPConfigFile::OperationCount; ++i)
    {
        const EX_CPQ09_FtpOperation op = m_Config.m_FtpFile.GetFtpOpAt(i);
        if (!op.IsEmpty() && op.GetSymbolicName() == name)
            return 0;
    }
    return 1;
}

// Returns 1 when the configuration was taken and 0 when it was not. Only a loaded one puts the
// existing-configuration page behind the module step, in place of the position page entered in
// OnInitDialog.
int CInternetWizardSheet::LoadConfiguration(int nIndex)
{
    if (!PdWizardTakeLoaded(WIZ_GetInternetWizardConfigAt(&m_Config, nIndex), m_Allocate))
        return 0;
    SetStepPage(STEP_MODULE, &m_Existing);
    return 1;
}

// Heading and way back are stored before the page is activated, because its OnSetActive writes the
// heading into the label.
void CInternetWizardSheet::ShowFinished(CPropertyPage* pFrom, UINT nHeadingId)
{
    m_Finished.SetHeading(PdSheetText(nHeadingId));
    m_Finished.m_pPrevious = pFrom;
    SetActivePage(&m_Finished);
}

void CInternetWizardSheet::GoToStep(int nStep)
{
    // The shortcuts stay connected while ShowOnlyStep hides the other steps, so a hidden step has
    // to be turned down here.
    if (!IsStepVisible(nStep))
        return;
    CPropertyPage* page = GetStepPage(nStep);
    // A page that refuses to be left selects its own step again.
    if (page && page != GetActivePage() && SetActivePage(page))
        SelectStep(nStep);
}

LRESULT CInternetWizardSheet::OnStepPicked(WPARAM wParam)
{
    // The bar has marked the button already.
    if (const int step = static_cast<int>(wParam); step >= 0)
        GoToStep(step);
    return 1;
}

// --- introduction page

BOOL CInternetWizCompilePage::OnSetActive()
{
    // The text is assigned first and then extended by nine more strings, 15570 to 15578, so coming
    // back to the page doesn't double it.
    m_strIntro = PdSheetText(15569);
    for (UINT id = 15570; id <= 15578; ++id)
        m_strIntro += PdSheetText(id);
    return ActivatePage(IDS_IT_TITLE);
}

LRESULT CInternetWizCompilePage::OnWizardNext()
{
    if (!m_sheet.EnsurePLCTypeSelected())
        return -1;
    // A failed compilation ends the whole wizard as cancelled, since the configurations counted
    // below depend on the compiled project.
    if (!m_sheet.CompileProject(FALSE))
    {
        m_sheet.EndDialog(IDCANCEL);
        return -1;
    }
    int count = 0;
    if (WIZ_GetCountInternetWizardConfigs(&count) != 0)
        return -1;
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // With no configuration in the project the user sets up a new module. The position page opens
    // only if the data block page limit allows another one.
    if (count <= 0)
    {
        m_sheet.m_Allocate.m_bFirstActivation = 1;
        m_sheet.EditsExisting() = 0;
        if (m_sheet.CheckDataBlockPageLimit())
            m_sheet.SetActivePage(&m_sheet.m_Position);
        return -1;
    }
    int key = -1;
    CString text;
    // The index counts from zero, so count - 1 asks for the last configuration: with three of
    // them, index 2. The key it returns, not the index, is what loads the configuration.
    if (const long status = WIZ_GetUIForInternetWizardConfigAt(count - 1, &key, text); status != 0)
    {
        ShowStatus(static_cast<LONG>(status));
        return 0;
    }
    if (const long status = WIZ_GetInternetWizardConfigAt(&m_sheet.m_Config, key); status != 0)
        ShowStatus(static_cast<LONG>(status));
    // These flags are set before the page opens, as the address page's way back asks
    // EditsExisting() to choose between the existing and the position page.
    m_sheet.m_Allocate.m_bFirstActivation = 0;
    m_sheet.EditsExisting() = 1;
    m_sheet.SetStepPage(CInternetWizardSheet::STEP_MODULE, &m_sheet.m_Existing);
    m_sheet.SetActivePage(&m_sheet.m_Existing);
    return -1;
}

// --- existing-configuration page

InternetWizExistingConfig::InternetWizExistingConfig(CInternetWizardSheet& sheet)
    : PdWizardExistingConfigPage(0, 1), m_sheet(sheet)
{
}

void InternetWizExistingConfig::CreateControls(QDialog* pDialog)
{
    // The base class must create the controls first, or the lookups by id below would find nothing
    // to connect.
    PdWizardExistingConfigPage::CreateControls(pDialog);
    for (int id : {IDC_MOVE, IDC_DELETE})
        OnClicked(GetDlgItemWidget(id), [this] { ShowSteps(); });
}

// Moving or deleting concerns the module alone, so the bar is narrowed to that step while either
// box is ticked and widened again when neither is.
void InternetWizExistingConfig::ShowSteps()
{
    if (IsChecked(*this, IDC_DELETE) || IsChecked(*this, IDC_MOVE))
        m_sheet.ShowOnlyStep(CInternetWizardSheet::STEP_MODULE);
    else
        m_sheet.ShowAllSteps();
}

BOOL InternetWizExistingConfig::OnSetActive()
{
    m_pConfiguration = &m_sheet.m_Config;
    m_nNewPosition = m_sheet.m_Config.GetUniqueIdentifier();
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kItModuleFilter;
    CString text;
    // The two strings are joined before formatting, so they act as one format string for the
    // single number passed in.
    text.Format((PdSheetText(IDS_IT_EXISTING_TEXT) + PdSheetText(IDS_IT_EXISTING_TEXT2)).GetString(),
                m_sheet.m_Config.GetUniqueIdentifier());
    SetText(*this, IDC_INTRO, text);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
        group->setTitle(ZelQString(PdSheetText(IDS_IT_EXISTING_GROUP)));
    // The delete box may still be ticked from an earlier visit, so the button is chosen from its
    // state: Finish for a deletion, Next otherwise.
    const bool remove = IsChecked(*this, IDC_DELETE);
    m_sheet.SetWizardButtons(PSWIZB_BACK | (remove ? PSWIZB_FINISH : PSWIZB_NEXT));
    ShowSteps();
    m_sheet.SelectStep(CInternetWizardSheet::STEP_MODULE);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT InternetWizExistingConfig::OnWizardBack()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_Intro);
    return -1;
}

LRESULT InternetWizExistingConfig::OnWizardNext()
{
    if (PdWizardExistingConfigPage::OnWizardNext() != 0)
        return -1;
    EX_InternetWizardConfiguration& c = m_sheet.m_Config;
    // Update type 2 is the move. The target position has to be accepted before the command byte is
    // looked up, and a refusal keeps the user on this page.
    if (c.GetUpdateType() == 2)
    {
        EX_InternetWizardConfiguration there;
        if (!AcceptMove(c, there, WIZ_GetInternetWizardConfigAt, IDS_IT_MOVE_TAKEN, WIZ_SuggestInternetComponentNames))
            return -1;
        // A negative result means that no command byte was found, and the configuration then keeps
        // the one it has.
        if (const int commandByte = FindCommandByte(); commandByte >= 0)
            c.SetCommandByte(commandByte);
    }
    m_sheet.m_Allocate.m_bFirstActivation = 0;
    m_sheet.ShowOnlyStep(CInternetWizardSheet::STEP_MODULE);
    m_sheet.SetActivePage(&m_sheet.m_Address);
    return -1;
}

BOOL InternetWizExistingConfig::OnWizardFinish()
{
    // OnSetActive offers Finish for a ticked delete box; the update type goes into the
    // configuration before the base class finishes the wizard.
    m_sheet.m_Config.SetUpdateType(1);
    return PdWizardExistingConfigPage::OnWizardFinish();
}

// --- module-position page

InternetWizModulePosition::InternetWizModulePosition(CInternetWizardSheet& sheet)
    : PdWizardModulePositionPage(0, IDS_IT_TITLE, 637, 1), m_sheet(sheet)
{
}

BOOL InternetWizModulePosition::OnInitDialog()
{
    // Count, filter, texts and help page are set before the base class initialises the page with
    // them.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_strFilter = kItModuleFilter;
    SetIntroText(IDS_IT_POSITION_TITLE, IDS_IT_POSITION_TEXT);
    SetHelpID(kItPositionHelp);
    return PdWizardModulePositionPage::OnInitDialog();
}

BOOL InternetWizModulePosition::OnSetActive()
{
    // The count is asked for again at each activation, since the page object outlives a single
    // visit.
    m_nPositionCount = m_sheet.GetModulePositionCount();
    m_sheet.ShowOnlyStep(CInternetWizardSheet::STEP_MODULE);
    m_sheet.SelectStep(CInternetWizardSheet::STEP_MODULE);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT InternetWizModulePosition::OnWizardBack()
{
    m_sheet.SetWizardButtons(PSWIZB_NEXT);
    m_sheet.SetActivePage(&m_sheet.m_Intro);
    return -1;
}

LRESULT InternetWizModulePosition::OnWizardNext()
{
    if (PdWizardModulePositionPage::OnWizardNext() != 0)
        return -1;
    EX_InternetWizardConfiguration& c = m_sheet.m_Config;
    // The lambda loads straight into the sheet's configuration through the reference c, so the
    // checks below see what stands at the chosen position.
    if (!LoadConfigurationAtPosition(m_bFirstNext, c.GetUniqueIdentifier(), kItDefaultConfigAccepted,
                                     [&c](int nPosition) { return WIZ_GetInternetWizardConfigAt(&c, nPosition); }))
        return -1;
    // Cleared only after a successful load, so a refused position leaves the next attempt a first
    // one.
    m_bFirstNext = 0;
    // The position already has a configuration. Yes goes on to edit it, No returns to the position
    // field. EditsExisting() is left alone, so the address page's way back still follows the
    // choice made on the introduction page.
    if (c.IsExistingConfig())
    {
        if (QuestionBox(IDS_IT_POSITION_TAKEN) == IDYES)
        {
            m_sheet.m_Allocate.m_bFirstActivation = 0;
            m_sheet.SetActivePage(&m_sheet.m_Address);
        }
        else
        {
            FocusAndSelect(IDC_POSITION);
        }
        return -1;
    }
    // Overlap is tested only for a new module, after the branch for an existing one has returned.
    if (RefusePositionOverlap(c.GetUniqueIdentifier()))
        return -1;
    TakeFoundCommandByte(c, m_sheet.CommandByteKnown());
    m_sheet.SetActivePage(&m_sheet.m_Address);
    return -1;
}

// --- completion page

BOOL InternetWizModuleConfigCompletionPage::OnSetActive()
{
    // Previous page, title, configuration and help page are handed over before the base class
    // activates the page; the steps and buttons follow it, so that this sheet's choice is the one
    // that stands.
    SetPreviousPage(&m_sheet.m_Allocate);
    SetTitleId(IDS_IT_TITLE);
    SetConfiguration(&m_sheet.m_Config);
    SetHelpID(kItCompletionHelp);
    const BOOL result = CWizardCompletionPage::OnSetActive();
    m_sheet.ShowOnlyStep(CInternetWizardSheet::STEP_MODULE);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return result;
}

LRESULT InternetWizModuleConfigCompletionPage::OnWizardNext()
{
    if (!ValidateConfigurationName())
        return -1;
    // The completion page passes itself along as the page to which Back returns.
    m_sheet.ShowFinished(this, IDS_IT_MODULE_DONE);
    return -1;
}

// --- step-finished page

void CInternetWizFinishedPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    // The labels start empty: the two texts arrive in OnInitDialog and the heading with each
    // activation.
    QLabel* heading = Label(pDialog, IDC_HEADING, CString(), true);
    QFont font = heading->font();
    font.setPointSizeF(14.5);
    font.setBold(true);
    heading->setFont(font);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    heading->setPalette(palette);
    outer->addWidget(heading);
    outer->addSpacing(12);
    outer->addWidget(Label(pDialog, IDC_TEXT1, CString(), true));
    outer->addSpacing(8);
    outer->addWidget(Label(pDialog, IDC_TEXT2, CString(), true));
    outer->addStretch(1);
}

BOOL CInternetWizFinishedPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT1, PdSheetText(15487));
    SetText(*this, IDC_TEXT2, PdSheetText(15488));
    return TRUE;
}

void CInternetWizFinishedPage::SetHeading(const CString& text)
{
    m_strHeading = text;
    // The heading may be set before the page has been created. It is then only stored, and
    // OnSetActive writes it later.
    if (GetWidget())
        SetText(*this, IDC_HEADING, text);
}

BOOL CInternetWizFinishedPage::OnSetActive()
{
    SetText(*this, IDC_HEADING, m_strHeading);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // The module pages narrowed the bar to their own step; here all steps open again so the user
    // can go on to another one.
    m_sheet.ShowAllSteps();
    return ActivateWithTitle();
}

LRESULT CInternetWizFinishedPage::OnWizardBack()
{
    // Without a stored page the sheet's own Back applies; otherwise the jump is made here and -1
    // stops a second one.
    if (!m_pPrevious)
        return 0;
    m_sheet.SetActivePage(m_pPrevious);
    return -1;
}
