// The Enter Password dialog and the password retry of the online dialogs.
#include <Online/DialogEnterPassword.h>
#include <Online/PdStatusQuestions.h>

#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/UiTypes.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <iterator>

// Asks for a controller password in a modal dialog and carries it as a fixed-size, zero-padded
// record. OnOK fills that record before the dialog closes, so callers read it only after DoModal
// has returned IDOK, and the destructor overwrites it. Of the two free functions, one repeats the
// question while the controller answers that the password is wrong; the other hands the password
// back as text and does not contact the controller.
DialogEnterPassword::DialogEnterPassword(CWnd* pParent) : CDialog(114, pParent) {}

DialogEnterPassword::~DialogEnterPassword()
{
    // The volatile pointer keeps these writes in the program. Plain stores into an object about to
    // die could be dropped as having no effect.
    volatile BYTE* p = m_record.bytes;
    for (size_t i = 0; i < sizeof(m_record.bytes); ++i)
        p[i] = 0;
}

void DialogEnterPassword::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    QLabel* label = PdOnlineLabel(pDialog, 2436);
    m_pEdit = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pEdit, 1000);
    m_pEdit->setEchoMode(QLineEdit::Password);
    m_pEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_pEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    label->setBuddy(m_pEdit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_pEdit, 0, 1);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    grid->addWidget(buttons, 1, 0, 1, 2);
}

BOOL DialogEnterPassword::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetItemTextId(*this, IDOK, 4730);
    PdSetItemTextId(*this, IDCANCEL, 4731);
    PdSetItemTextId(*this, 2436, 8508);
    PdSetCaption(*this, 10589);
    m_pEdit->setMaxLength(8);
    m_pEdit->setFocus();
    return TRUE;
}

void DialogEnterPassword::OnOK()
{
    const CString text = ZelCString(m_pEdit->text());
    std::memset(m_record.bytes, 0, sizeof(m_record.bytes));
    // Clearing first and copying at most the record's size leaves zeros behind a shorter password:
    // "abc" becomes its three characters followed by zero bytes.
    std::memcpy(m_record.bytes, text.GetString(), std::min<size_t>(sizeof(m_record.bytes), text.GetLength()));
    m_pEdit->clear();
    CDialog::OnOK();
}

LONG PdAskPasswordAndAuthorize(CWnd* pParent, BOOL& bCancelled)
{
    bCancelled = FALSE;
    for (;;)
    {
        // Each round builds a new dialog, so a second try starts with an empty field and an empty
        // record.
        DialogEnterPassword dialog(pParent);
        if (dialog.DoModal() != IDOK)
        {
            bCancelled = TRUE;
            return PD_ONLINE_NEEDS_PASSWORD;
        }
        PdControllerPassword record;
        dialog.GetPasswordData(record);
        const LONG status = PdOnline().Authorize(record);
        // Only a wrong password asks again; success and every other failure go straight back to
        // the caller.
        if (status != PD_ONLINE_WRONG_PASSWORD)
            return status;
    }
}

BOOL PdAskControllerPassword(CWnd* pParent, CString& password)
{
    DialogEnterPassword dialog(pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    PdControllerPassword record;
    dialog.GetPasswordData(record);
    // The text ends at the first zero byte, or at the end of the record when the password fills it
    // completely.
    const auto end = std::find(std::begin(record.bytes), std::end(record.bytes), BYTE(0));
    password = CString(reinterpret_cast<const char*>(record.bytes), static_cast<int>(end - std::begin(record.bytes)));
    volatile BYTE* bytes = record.bytes;
    for (size_t i = 0; i < sizeof(record.bytes); ++i)
        bytes[i] = 0;
    return TRUE;
}
