// The object properties sheet and its pages.
#include <Plindora/services/PdPropertiesSheet.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/services/PdProjectPassword.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecTab.h>
#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>

namespace
{

// Status reported by OnApply when the chosen number already belongs to another object of the same
// type. The cast is there because the value does not fit a signed 32-bit number.
constexpr LONG kNumberTaken = static_cast<LONG>(0xA00008FF);

BOOL IsUnit(Pd_IDType type)
{
    return type >= 1000 && type <= 1004;
}
BOOL IsDataBlock(Pd_IDType type)
{
    return type >= 5000 && type <= 5002;
}

// Maps a type to the last type of its range, which stands for the whole group in the name check:
// 1001 gives 1004 and 5000 gives 5002. A type in no range gives 0.
Pd_IDType CollectiveType(Pd_IDType type)
{
    static const std::pair<Pd_IDType, Pd_IDType> ranges[] = {{1000, 1004},   {4000, 4002},   {3000, 3003},
                                                             {5000, 5002},   {8000, 8001},   {7000, 7014},
                                                             {11000, 11001}, {10000, 10001}, {6000, 6001}};
    for (auto [first, last] : ranges)
        if (type >= first && type <= last)
            return last;
    return 0;
}

// Fills up to four characters with spaces: "ab" becomes "ab" plus two spaces, and an empty text
// becomes four. Setting and authorising a password both go through here, so a short password has
// the same form in both.
CString Padded(CString password)
{
    while (password.GetLength() < 4)
        password += ' ';
    return password;
}

void WipeEdit(QLineEdit* edit)
{
    PdWipeLineEdit(edit);
}

// Labels that are never looked up later pass id 0; the others get the id by which ApplyCheck
// enables or disables them.
QLabel* Label(QWidget* parent, int id, UINT textId)
{
    auto* label = new QLabel(ZelQString(PdLoadText(textId)), parent);
    ZelSetCtrlId(label, id);
    return label;
}

// Null when there is no application object, so callers test the result before they refresh the
// tree or send messages.
CMainFrame* Frame()
{
    return PdGetApp() ? PdGetApp()->GetMainFrame() : nullptr;
}

} // namespace

// --- general page

PdObjPropsDialog::PdObjPropsDialog(const Pd_ID& id) : CPropertyPage(329), m_id(id)
{
    m_strCaption = PdLoadText(4880);
}

void PdObjPropsDialog::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    m_pName = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pName, 1018);
    // The same limits, 23 here and 47 for the author, are applied again by Left() in OnApply.
    m_pName->setMaxLength(23);
    m_pAuthor = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pAuthor, 1025);
    m_pAuthor->setMaxLength(47);
    m_pNumber = new QSpinBox(pDialog);
    ZelSetCtrlId(m_pNumber, 2467);
    m_pCreated = new QLabel(pDialog);
    ZelSetCtrlId(m_pCreated, 1031);
    m_pModified = new QLabel(pDialog);
    ZelSetCtrlId(m_pModified, 1033);
    const UINT numberLabel = m_id.type == 1000 ? 10642 : m_id.type == 1001 ? 10643 : 10644;
    grid->addWidget(Label(pDialog, 0, 10636), 0, 0);
    grid->addWidget(m_pName, 0, 1);
    grid->addWidget(Label(pDialog, 0, 10637), 1, 0);
    grid->addWidget(m_pAuthor, 1, 1);
    grid->addWidget(Label(pDialog, 0, numberLabel), 2, 0);
    grid->addWidget(m_pNumber, 2, 1);
    grid->addWidget(Label(pDialog, 0, 10638), 3, 0);
    grid->addWidget(m_pCreated, 3, 1);
    grid->addWidget(Label(pDialog, 0, 10639), 4, 0);
    grid->addWidget(m_pModified, 4, 1);
}

// Type 1001 has its own limit; every other type gets the interrupt limit, so OnInitDialog asks
// this only for units.
int PdObjPropsDialog::GetMaxNumber() const
{
    return m_id.type == 1001 ? m_nMaxSubroutine : m_nMaxInterrupt;
}

BOOL PdObjPropsDialog::OnInitDialog()
{
    int value = 0;
    // The device reports a count and numbers start at 0, so a count of 64 gives 63 as the highest
    // number. A count of 0 is held at 0, and a failed query leaves the member as it was.
    if (DEV_GetMaxSubroutines(value) == 0)
        m_nMaxSubroutine = std::max(0, value - 1);
    if (DEV_GetMaxInterruptRoutines(value) == 0)
        m_nMaxInterrupt = std::max(0, value - 1);
    // Numbers above the highest one are replaced by it at once.
    m_pNumber->setRange(0, IsUnit(m_id.type) ? GetMaxNumber() : 0xFFFF);
    m_pNumber->setValue(m_id.offset);
    // The number can be edited for unit types 1001 to 1004 only. For type 1000 the name is fixed
    // as well.
    if (m_id.type == 1000 || !IsUnit(m_id.type))
    {
        m_pNumber->setEnabled(false);
        if (m_id.type == 1000)
            m_pName->setReadOnly(true);
    }
    if (IsDataBlock(m_id.type))
    {
        m_pNumber->hide();
        // Data blocks have no number to choose, and name and author follow whether the block can
        // be renamed.
        const BOOL rename = PdCanRename(m_id);
        m_pName->setReadOnly(!rename);
        m_pAuthor->setReadOnly(!rename);
    }
    // Other types have no properties to load; OnApply leaves at the same test, so nothing is
    // written for them.
    if (!IsUnit(m_id.type) && !IsDataBlock(m_id.type))
        return TRUE;
    OBJECT_PROPERTIES properties{};
    if (const long status = TAB_GetProperties(m_id, properties); status != 0)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return TRUE;
    }
    // The loaded name is kept so that OnApply can tell whether the user changed it.
    m_strName = CString(properties.m_szName);
    m_strComment = CString(properties.m_szComment);
    m_pName->setText(ZelQString(m_strName));
    m_pAuthor->setText(ZelQString(CString(properties.m_szAuthor)));
    CString created;
    CString modified;
    PdFormatTimestamp(properties.m_Created, created, 0, 1);
    PdFormatTimestamp(properties.m_Modified, modified, 0, 1);
    m_pCreated->setText(ZelQString(created));
    m_pModified->setText(ZelQString(modified));
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    // A protected unit shows its name and author read-only. If the protection cannot be read, the
    // fields keep the state set above.
    if (IsUnit(m_id.type) && TAB_GetDisplayProtection(m_id, style) == 0 && style != DISPLAY_UNPROTECTED)
    {
        m_pName->setReadOnly(true);
        m_pAuthor->setReadOnly(true);
    }
    m_bChanged = FALSE;
    return TRUE;
}

// Checks the texts, the name and the number before it stores anything; each refusal puts the focus
// in the field at fault and returns FALSE. Then it moves the unit if its number changed, and last
// writes the properties.
BOOL PdObjPropsDialog::OnApply()
{
    if (!IsUnit(m_id.type) && !IsDataBlock(m_id.type))
        return TRUE;
    // A failure here is reported but does not stop the apply.
    if (const long status = GRID_CloseCurrentNetwork(); status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    OBJECT_PROPERTIES properties{};
    // A letter that the project cannot hold is refused, not stored as another one.
    for (QLineEdit* edit : {m_pName, m_pAuthor})
        if (!ZelTextFitsCodePage(edit->text()))
        {
            PdReportError(IDS_PD_GENERAL, SC_NAME_NOT_IN_CODE_PAGE);
            edit->setFocus();
            edit->selectAll();
            return FALSE;
        }
    const CString author = ZelCString(m_pAuthor->text()).Left(47);
    CString name = ZelCString(m_pName->text()).Left(23);
    // An unchanged name skips the uniqueness check. A new one is checked against its whole group,
    // so a unit of type 1001 is looked up under 1004.
    if (name != m_strName)
    {
        if (const long status = TAB_IsNameUnique(CollectiveType(m_id.type), name); status != 0)
        {
            PdReportError(IDS_PD_GENERAL, status);
            m_pName->setFocus();
            m_pName->selectAll();
            return FALSE;
        }
        m_bChanged = TRUE;
    }
    if (!m_strComment.IsEmpty())
        m_bChanged = TRUE;
    // At most size - 1 characters are copied into a zeroed structure, so the last byte stays 0 and
    // the text is terminated even when it is cut.
    std::strncpy(properties.m_szName, name.GetString(), sizeof(properties.m_szName) - 1);
    std::strncpy(properties.m_szAuthor, author.GetString(), sizeof(properties.m_szAuthor) - 1);
    const int number = m_pNumber->value();
    long status = 0;
    // Looks for the wanted number among objects of the same type only. Moving unit 3 to 5 is
    // refused if a 5 of that type exists, and this return comes before TAB_Move, so the unit stays
    // where it was.
    if (IsUnit(m_id.type) && number != m_id.offset)
    {
        const WORD count = PdGetObjectCount(m_id.type);
        for (WORD i = 0; i < count; ++i)
            if (PdGetObjectId(m_id.type, i).offset == number)
            {
                PdReportError(IDS_PD_GENERAL, kNumberTaken);
                m_pNumber->setFocus();
                m_pNumber->selectAll();
                return FALSE;
            }
        // Only the number differs; type, protection and guid are carried over from the old id.
        const Pd_ID target(m_id.type, static_cast<WORD>(number), m_id.protection, m_id.guid);
        status = TAB_Move(m_id, target);
        if (status == 0)
        {
            // Must follow a successful move at once: TAB_SetProperties below and GetId() in the
            // sheet's DoModal both need the id under which the object now exists.
            m_id = target;
            m_bChanged = TRUE;
            if (CMainFrame* frame = Frame())
                frame->RefreshTree();
        }
    }
    // Skipped when the move failed, so the properties are not written under the old number.
    if (status == 0)
        status = TAB_SetProperties(m_id, properties);
    if (status != 0)
        PdReportError(10635, status);
    return TRUE;
}

// --- protection page

PdObjPropsProtectPage::PdObjPropsProtectPage(const Pd_ID& id) : CPropertyPage(380), m_id(id)
{
    m_strCaption = PdLoadText(4990);
}

PdObjPropsProtectPage::~PdObjPropsProtectPage()
{
    // Covers the ways of closing the sheet that do not reach TakePassword, such as Cancel.
    WipeEdit(m_pPassword);
    WipeEdit(m_pVerify);
}

void PdObjPropsProtectPage::CreateControls(QDialog* pDialog)
{
    const BOOL unit = IsUnit(m_id.type);
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(Label(pDialog, 2586, unit ? 13515 : 13522), 0, 0, 1, 2);
    m_pProtect = new QCheckBox(ZelQString(PdLoadText(unit ? 13516 : 13523)), pDialog);
    ZelSetCtrlId(m_pProtect, 2581);
    grid->addWidget(m_pProtect, 1, 0, 1, 2);
    m_pPassword = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPassword, 2580);
    m_pVerify = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pVerify, 1201);
    for (QLineEdit* edit : {m_pPassword, m_pVerify})
    {
        // Four characters is also the width that Padded fills up to, so a typed password is never
        // longer than the padded form.
        edit->setMaxLength(4);
        edit->setEchoMode(QLineEdit::Password);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
    grid->addWidget(Label(pDialog, 2579, 8519), 2, 0);
    grid->addWidget(m_pPassword, 2, 1);
    grid->addWidget(Label(pDialog, 2578, 8520), 3, 0);
    grid->addWidget(m_pVerify, 3, 1);
    auto* explanation = Label(pDialog, 2582, unit ? 13517 : 13524);
    m_pAll = new QCheckBox(ZelQString(PdLoadText(unit ? 13518 : 13525)), pDialog);
    ZelSetCtrlId(m_pAll, 2583);
    grid->addWidget(explanation, 4, 0, 1, 2);
    grid->addWidget(m_pAll, 5, 0, 1, 2);
    // Protecting all units at once is offered only from type 1000; elsewhere the box is hidden and
    // stays unchecked, so IsAllPous() is false.
    explanation->setVisible(m_id.type == 1000);
    m_pAll->setVisible(m_id.type == 1000);
    // clicked fires for the user's clicks and not for setChecked(), so OnInitDialog calls
    // ApplyCheck itself to set the starting state.
    QObject::connect(m_pProtect, &QCheckBox::clicked, pDialog, [this](bool) { ApplyCheck(); });
}

BOOL PdObjPropsProtectPage::OnInitDialog()
{
    ApplyCheck();
    return TRUE;
}

// Enables the fields, their labels and the option for all units together with the check box.
// Switching protection off also clears that option and wipes both fields, so no old input returns
// when it is switched on again.
void PdObjPropsProtectPage::ApplyCheck()
{
    const bool on = m_pProtect->isChecked();
    for (int id : {2578, 2579, 2580, 1201, 2582, 2583})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(on);
    if (!on)
    {
        m_pAll->setChecked(false);
        WipeEdit(m_pPassword);
        WipeEdit(m_pVerify);
    }
    else
    {
        m_pPassword->setFocus();
    }
}

BOOL PdObjPropsProtectPage::IsProtectOn() const
{
    // False as long as the controls do not exist, which lets DoModal ask a page that was never
    // opened.
    return m_pProtect && m_pProtect->isChecked();
}
BOOL PdObjPropsProtectPage::IsAllPous() const
{
    return m_pAll && m_pAll->isChecked();
}

// The space is not accepted, which keeps padding unambiguous: "ab" and "ab" with a typed space
// would otherwise both end up as the same four characters. An empty text passes, so OnKillActive
// tests for that first.
BOOL PdObjPropsProtectPage::IsValidPassword(const CString& password)
{
    static const char accepted[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890~!@#$%^&*()_+-=[]',./<>?:{}|";
    for (int i = 0; i < password.GetLength(); ++i)
        if (!std::strchr(accepted, password[i]) || password[i] == '\0')
            return FALSE;
    return TRUE;
}

// Returning FALSE keeps the user on the page. Two empty fields give 13519, "ab" against an empty
// field gives 13520, and "a b" in both gives 13521, because the space is not accepted.
BOOL PdObjPropsProtectPage::OnKillActive()
{
    if (!IsProtectOn())
        return TRUE;
    CString password = PdSecretText(m_pPassword);
    CString verify = PdSecretText(m_pVerify);
    UINT message = 0;
    if (password.IsEmpty() && verify.IsEmpty())
        message = 13519;
    else if (password != verify)
        message = 13520;
    else if (!IsValidPassword(password))
        message = 13521;
    // Both copies are wiped before the message box opens, so they do not stay in memory while it
    // waits.
    PdWipeString(password);
    PdWipeString(verify);
    if (message == 0)
        return TRUE;
    PdReportErrorText(8520, 0, PdLoadText(message));
    m_pPassword->setFocus();
    return FALSE;
}

// Meant to be called once, after the sheet was confirmed: it empties both fields, so a second call
// would return four spaces. The caller has to wipe the result.
CString PdObjPropsProtectPage::TakePassword()
{
    CString password = Padded(PdSecretText(m_pPassword));
    WipeEdit(m_pPassword);
    WipeEdit(m_pVerify);
    return password;
}

// --- authorisation page

PdObjPropsLockedPouPage::PdObjPropsLockedPouPage(const Pd_ID& id) : CPropertyPage(246), m_id(id)
{
    m_strCaption = PdLoadText(4990);
}

void PdObjPropsLockedPouPage::CreateControls(QDialog* pDialog)
{
    const BOOL unit = IsUnit(m_id.type);
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(Label(pDialog, 2389, unit ? 4991 : 4996), 0, 0, 1, 2);
    grid->addWidget(Label(pDialog, 1313, unit ? 4993 : 4997), 1, 0, 1, 2);
    grid->addWidget(Label(pDialog, 1080, 4994), 2, 0);
    m_pPassword = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPassword, 2387);
    m_pPassword->setMaxLength(4);
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pPassword->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(m_pPassword, 2, 1);
    m_pAuthorize = new QPushButton(ZelQString(PdLoadText(4995)), pDialog);
    ZelSetCtrlId(m_pAuthorize, 2574);
    grid->addWidget(m_pAuthorize, 3, 1);
    grid->addWidget(Label(pDialog, 1306, 4992), 4, 0, 1, 2);
    QObject::connect(m_pAuthorize, &QPushButton::clicked, pDialog, [this] { Authorize(); });
}

BOOL PdObjPropsLockedPouPage::OnInitDialog()
{
    return TRUE;
}

// Returns TRUE only when the password was accepted. The padded copy is wiped before the status is
// looked at, so both outcomes are covered.
BOOL PdObjPropsLockedPouPage::Authorize()
{
    CString password = Padded(PdSecretText(m_pPassword));
    const long status = TAB_AuthorizePassword(m_id, password);
    PdWipeString(password);
    if (status != 0)
    {
        PdReportError(4990, status);
        m_pPassword->setFocus();
        m_pPassword->selectAll();
        return FALSE;
    }
    m_pAuthorize->setEnabled(false);
    m_pPassword->clear();
    // The disabled field also tells OnKillActive that authorisation is done, so it does not ask
    // again.
    m_pPassword->setEnabled(false);
    if (CMainFrame* frame = Frame())
    {
        frame->SendMessage(0x802E, 1, 0);
        frame->RefreshTree();
    }
    AfxMessageBox(PdLoadText(IsUnit(m_id.type) ? 4993 : 4997), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
    return TRUE;
}

// Asks only when a password was typed but not yet used. "No" lets the user leave without
// authorising; "Yes" tries it, and a wrong password returns FALSE and keeps the page open.
BOOL PdObjPropsLockedPouPage::OnKillActive()
{
    if (m_pPassword->text().isEmpty() || !m_pPassword->isEnabled())
        return TRUE;
    if (AfxMessageBox(PdLoadText(14472), MB_YESNO | MB_ICONQUESTION, PdLoadText(IDS_PD_GENERAL)) != IDYES)
        return TRUE;
    return Authorize();
}

// --- the sheet

PdPropertiesSheet::PdPropertiesSheet(const Pd_ID& id, CWnd* pParent)
    : CPropertySheet(PdGetObjectDisplayName(id), pParent), m_id(id)
{
    // If the protection cannot be read, the sheet gets no pages and all page pointers stay null;
    // DoModal tests them for that reason.
    DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
    if (TAB_GetDisplayProtection(id, style) != 0)
        return;
    m_pGeneral = std::make_unique<PdObjPropsDialog>(id);
    AddPage(m_pGeneral.get());
    // Either the authorisation page or the protection page is made, never both. Styles 1 and 2 are
    // the ones DoModal sets below, so an object protected here shows the authorisation page the
    // next time.
    if (style == 1 || style == 2)
    {
        m_pLocked = std::make_unique<PdObjPropsLockedPouPage>(id);
        AddPage(m_pLocked.get());
    }
    else
    {
        m_pProtect = std::make_unique<PdObjPropsProtectPage>(id);
        AddPage(m_pProtect.get());
    }
}

PdPropertiesSheet::~PdPropertiesSheet() = default;

// Protection is set here and not in a page's OnApply, so it happens once, after the sheet closed
// with IDOK and the general page may already have moved the unit.
INT_PTR PdPropertiesSheet::DoModal()
{
    const INT_PTR result = CPropertySheet::DoModal();
    if (result != IDOK)
        return result;
    CMainFrame* frame = Frame();
    long status = 0;
    if (m_pProtect && m_pProtect->IsProtectOn())
    {
        CString password = m_pProtect->TakePassword();
        // The general page's id is current after a move, while m_id of the sheet still has the old
        // number.
        const Pd_ID id = m_pGeneral ? m_pGeneral->GetId() : m_id;
        if (m_pProtect->IsAllPous())
        {
            const WORD count = PdGetObjectCount(1003);
            for (WORD i = 0; i < count; ++i)
            {
                const Pd_ID unit = PdGetObjectId(1003, i);
                DISPLAY_STYLE style = DISPLAY_UNPROTECTED;
                // Only units of type 1003 that are still unprotected get the password, so those
                // already protected keep their own.
                if (TAB_GetDisplayProtection(unit, style) == 0 && style == DISPLAY_UNPROTECTED)
                    status = TAB_SetDisplayProtection(unit, password, static_cast<DISPLAY_STYLE>(2));
            }
        }
        else
        {
            // A data block gets style 1 and a unit style 2.
            status = TAB_SetDisplayProtection(id, password, static_cast<DISPLAY_STYLE>(IsDataBlock(id.type) ? 1 : 2));
        }
        // Wiped once for both branches, before the tree is refreshed or an error box opens.
        PdWipeString(password);
        if (status == 0 && frame)
        {
            frame->SendMessage(0x802E, 1, 0);
            frame->RefreshTree();
        }
    }
    // Runs whether or not protection was set, and names the object by the id it has after a move.
    if (m_pGeneral && m_pGeneral->IsChanged() && frame)
        frame->Edit().OnObjectChanged(m_pGeneral->GetId());
    if (status != 0)
        PdReportError(IDS_PD_GENERAL, status);
    return result;
}
