// The Internet module wizard's own module pages: the administrator and the services.
#include <Wizards/InternetWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pdwiz;

namespace
{

// These numbers are string resource ids handed to Refuse by OnWizardNext, one for each reason the
// page can turn down the entry.
constexpr UINT IDS_ITM_LOGIN_TAKEN = 15558;
constexpr UINT IDS_ITM_VERIFY_DIFFERS = 13520;
constexpr UINT IDS_ITM_BAD_ADMIN_LOGIN = 15511;
constexpr UINT IDS_ITM_BAD_ADMIN_PASSWORD = 15512;
constexpr UINT IDS_ITM_PASSWORD_TOO_LONG = 15587;
// The first limit counts the characters that can be typed into an edit. The second is applied to
// the result of GetEncryptedLength, so a password that fits the edit can still be refused.
constexpr int kItmAdminTextLimit = 16;
constexpr int kItmAdminScrambledLimit = 32;

// The group gets a control id so that ItSetTitle can find it again once the texts are loaded.
QGroupBox* ItGroup(QWidget* parent, int nID)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, nID);
    return group;
}

void ItSetTitle(CWnd& wnd, int nID, const CString& text)
{
    // An id that belongs to no group box is passed over silently, because the cast then yields
    // null.
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

QLineEdit* ItmPasswordEdit(QWidget* parent, int nID, int nMaxLength)
{
    QLineEdit* edit = Edit(parent, nID, nMaxLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

// --- administrator page

void InternetWizAdminPage::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    QGroupBox* group = ItGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(group, IDC_LOGIN_LABEL), 0, 0);
    grid->addWidget(Edit(group, IDC_LOGIN, kItmAdminTextLimit), 0, 1);
    grid->addWidget(Label(group, IDC_PASSWORD_LABEL), 1, 0);
    grid->addWidget(ItmPasswordEdit(group, IDC_PASSWORD, kItmAdminTextLimit), 1, 1);
    grid->addWidget(Label(group, IDC_VERIFY_LABEL), 2, 0);
    grid->addWidget(ItmPasswordEdit(group, IDC_VERIFY, kItmAdminTextLimit), 2, 1);
    // Column 2 holds no widgets. Giving it the stretch keeps the labels and edits together on the
    // left when the page grows.
    grid->setColumnStretch(2, 1);
    column->addWidget(group);
    column->addWidget(Label(pDialog, IDC_WEB_TEXT, CString(), true));
    column->addWidget(CheckBox(pDialog, IDC_WEB));
    column->addStretch(1);
}

BOOL InternetWizAdminPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_LOGIN_LABEL, PdSheetText(15506));
    SetText(*this, IDC_PASSWORD_LABEL, PdSheetText(15510));
    ItSetTitle(*this, IDC_GROUP, PdSheetText(15521));
    SetText(*this, IDC_WEB_TEXT, PdSheetText(15522));
    SetText(*this, IDC_WEB, PdSheetText(15525));
    SetText(*this, IDC_VERIFY_LABEL, PdSheetText(15586));
    const EX_CPQ09_UserConfigFile& users = Config().m_UserFile;
    SetText(*this, IDC_LOGIN, users.GetAdminLogin());
    SetText(*this, IDC_PASSWORD, users.GetAdminPassword());
    // The verify field starts with the stored password as well, so a page left untouched passes
    // the comparison in OnWizardNext.
    SetText(*this, IDC_VERIFY, users.GetAdminPassword());
    SetChecked(*this, IDC_WEB, users.IsWebAccessEnabled() != 0);
    return TRUE;
}

BOOL InternetWizAdminPage::OnSetActive()
{
    return ActivateWithTitle();
}

LRESULT InternetWizAdminPage::OnWizardBack()
{
    // The page picks its neighbour itself and returns -1, which tells a property sheet not to
    // change the page on its own.
    m_sheet.SetActivePage(&m_sheet.m_CRC);
    return -1;
}

LRESULT InternetWizAdminPage::OnWizardNext()
{
    if (RefuseLettersOutsideCodePage())
        return -1;
    // This is a reference into the configuration, so each ValidateAndSave call below takes effect
    // at once and is not undone by a later refusal.
    EX_CPQ09_UserConfigFile& users = Config().m_UserFile;
    const CString login = GetText(*this, IDC_LOGIN);
    const CString password = GetText(*this, IDC_PASSWORD);
    // The duplicate test runs only for a login that differs from the stored one, so keeping the
    // current name is not refused as taken.
    if (login != users.GetAdminLogin() && users.CheckForDuplicateUserName(login))
    {
        Refuse(IDS_ITM_LOGIN_TAKEN, IDC_LOGIN);
        return -1;
    }
    // This comparison stands before the first call that stores anything. A mistyped password
    // therefore leaves both the login and the password in the configuration as they were.
    if (GetText(*this, IDC_VERIFY) != password)
    {
        Refuse(IDS_ITM_VERIFY_DIFFERS, IDC_PASSWORD);
        return -1;
    }
    if (!users.ValidateAndSaveAdminLogin(login))
    {
        Refuse(IDS_ITM_BAD_ADMIN_LOGIN, IDC_LOGIN);
        return -1;
    }
    if (!users.ValidateAndSaveAdminPassword(password))
    {
        Refuse(IDS_ITM_BAD_ADMIN_PASSWORD, IDC_PASSWORD);
        return -1;
    }
    // The length is taken from the password as stored, so this test has to follow the save. A
    // result of 32 passes and 33 is refused.
    if (EX_InternetWizardConfiguration::GetEncryptedLength(users.GetAdminPassword().GetString()) >
        kItmAdminScrambledLimit)
    {
        Refuse(IDS_ITM_PASSWORD_TOO_LONG, IDC_PASSWORD);
        return -1;
    }
    // Web access is stored only after every check has passed.
    users.SetAllowWebAccess(IsChecked(*this, IDC_WEB) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Flags);
    return -1;
}

// --- service switches page

void InternetWizEnableFlagsPage::CreateControls(QDialog* pDialog)
{
    auto* column = new QVBoxLayout(pDialog);
    column->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    // The order of the ids is the order of the boxes on the page.
    for (int id : {IDC_EMAIL, IDC_FTP, IDC_HTTP})
        column->addWidget(CheckBox(pDialog, id));
    column->addStretch(1);
}

BOOL InternetWizEnableFlagsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(15549));
    SetText(*this, IDC_EMAIL, PdSheetText(15461));
    SetText(*this, IDC_FTP, PdSheetText(15473));
    SetText(*this, IDC_HTTP, PdSheetText(15550));
    SetChecked(*this, IDC_EMAIL, Config().IsEmailEnabled() != 0);
    SetChecked(*this, IDC_FTP, Config().IsFTPEnabled() != 0);
    SetChecked(*this, IDC_HTTP, Config().IsHTTPEnabled() != 0);
    return TRUE;
}

BOOL InternetWizEnableFlagsPage::OnSetActive()
{
    return ActivateWithTitle();
}

LRESULT InternetWizEnableFlagsPage::OnWizardBack()
{
    m_sheet.SetActivePage(&m_sheet.m_Admin);
    return -1;
}

LRESULT InternetWizEnableFlagsPage::OnWizardNext()
{
    // The switches are stored without checks. The e-mail server and FTP pages read them on
    // activation and extend their step description when the service is off.
    Config().SetEmailEnabled(IsChecked(*this, IDC_EMAIL) ? 1 : 0);
    Config().SetFTPEnabled(IsChecked(*this, IDC_FTP) ? 1 : 0);
    Config().SetHTTPtEnabled(IsChecked(*this, IDC_HTTP) ? 1 : 0);
    m_sheet.SetActivePage(&m_sheet.m_Allocate);
    return -1;
}
