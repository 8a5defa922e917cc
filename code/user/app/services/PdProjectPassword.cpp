// The project password dialog.
#include <Plindora/services/PdProjectPassword.h>

#include <Plindora/app/PdHelpers.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <win/CodePage.h>

#include <cstring>
#include <string_view>
#include <utility>

// Overwrites the characters in place and then empties the string. Emptying first would leave
// nothing for the loop to reach, since it runs to the current size.
void PdWipeString(CString& text)
{
    if (text.IsEmpty())
        return;
    std::string& bytes = const_cast<std::string&>(text.Str());
    // Writes through a volatile pointer must be carried out; plain writes to a buffer that is
    // about to be dropped could be optimised away.
    volatile char* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        p[i] = '\0';
    text.Empty();
}

// The caller owns the returned copy and has to wipe it with PdWipeString. A null field gives an
// empty string.
CString PdSecretText(const QLineEdit* edit)
{
    if (!edit)
        return CString();
    // Straight from the field's UTF-16 into the string handed on: the UTF-8 copies a
    // conversion through std::string makes would go back to the heap unwiped.
    const QString text = edit->text();
    return CString(ZelFromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), static_cast<size_t>(text.size()))));
}

void PdWipeLineEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    // text() shares the field's own buffer; it is overwritten in place, where fill() would
    // detach and overwrite a fresh copy. setText() then also drops the undo history.
    // A text the program set from a literal lives in the program's read-only data, and is no
    // input to wipe.
    const QString text = edit->text();
    // False when the text has no allocated buffer of its own, as with an empty field; then there
    // is nothing to overwrite.
    if (std::as_const(text).data_ptr().isMutable())
    {
        auto* p = reinterpret_cast<volatile char16_t*>(const_cast<QChar*>(text.constData()));
        for (qsizetype i = 0; i < text.size(); ++i)
            p[i] = u'\0';
    }
    // Must come after the loop: setText() lets go of the old buffer, which would otherwise still
    // hold the characters.
    edit->setText(QString());
}

// nMode 0 asks for an existing password; any other value sets one, with the check box and the
// second field in use. nProtect is the starting state of the check box.
PdProjectPassword::PdProjectPassword(int nMode, int nProtect, CWnd* pParent)
    : CDialog(832, pParent), m_nMode(nMode), m_nProtect(nProtect)
{
}

PdProjectPassword::~PdProjectPassword()
{
    Wipe();
}

void PdProjectPassword::Wipe()
{
    PdWipeString(m_strPassword);
    PdWipeString(m_strVerify);
    PdWipeLineEdit(m_pPassword);
    PdWipeLineEdit(m_pVerify);
}

// Builds the widgets without texts; OnInitDialog looks them up by control id and fills them in, so
// the ids here and there must agree.
void PdProjectPassword::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto* title = new QLabel(pDialog);
    ZelSetCtrlId(title, 833);
    grid->addWidget(title, 0, 0, 1, 2);
    m_pCheck = new QCheckBox(pDialog);
    ZelSetCtrlId(m_pCheck, 836);
    grid->addWidget(m_pCheck, 1, 0, 1, 2);
    auto* label = new QLabel(pDialog);
    ZelSetCtrlId(label, 1079);
    m_pPassword = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pPassword, 834);
    label->setBuddy(m_pPassword);
    grid->addWidget(label, 2, 0);
    grid->addWidget(m_pPassword, 2, 1);
    auto* verifyLabel = new QLabel(pDialog);
    ZelSetCtrlId(verifyLabel, 837);
    m_pVerify = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pVerify, 835);
    verifyLabel->setBuddy(m_pVerify);
    grid->addWidget(verifyLabel, 3, 0);
    grid->addWidget(m_pVerify, 3, 1);
    for (QLineEdit* edit : {m_pPassword, m_pVerify})
    {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(16);
        // The fields never go to the clipboard or to an input method's history.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(cancel, IDCANCEL);
    grid->addWidget(buttons, 4, 0, 1, 2);
    // toggled also fires when the program changes the box, so setChecked() in OnInitDialog can
    // already run ApplyCheck.
    QObject::connect(m_pCheck, &QCheckBox::toggled, pDialog, [this](bool) { ApplyCheck(); });
}

BOOL PdProjectPassword::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool set = m_nMode != 0;
    m_pCheck->setChecked(m_nProtect != 0);
    GetDialog()->setWindowTitle(ZelQString(PdLoadText(set ? 8525 : 8524)));
    auto text = [this](int id, UINT textId)
    {
        if (QWidget* w = GetDlgItemWidget(id))
        {
            if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(ZelQString(PdLoadText(textId)));
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setText(ZelQString(PdLoadText(textId)));
        }
    };
    text(833, set ? 8527 : 8526);
    text(1079, 8528);
    text(837, 8529);
    text(836, 8531);
    text(IDOK, 4730);
    text(IDCANCEL, 4731);
    // Asking for a password needs one field only, so the check box, the second field and its label
    // disappear.
    if (!set)
    {
        m_pCheck->hide();
        m_pVerify->hide();
        GetDlgItemWidget(837)->hide();
        m_pPassword->setFocus();
        return TRUE;
    }
    // Needed even after setChecked() above: a box that was already off emits no signal, and the
    // fields would stay enabled.
    ApplyCheck();
    return TRUE;
}

// Keeps m_nProtect equal to the check box and enables both fields and their labels to match. In
// mode 0 it does nothing, so m_nProtect keeps the constructor's value.
void PdProjectPassword::ApplyCheck()
{
    if (!m_nMode)
        return;
    m_nProtect = m_pCheck->isChecked() ? 1 : 0;
    for (int id : {834, 1079, 835, 837})
        if (QWidget* w = GetDlgItemWidget(id))
            w->setEnabled(m_nProtect != 0);
    if (m_nProtect)
    {
        m_pPassword->setFocus();
        m_pPassword->selectAll();
    }
}

void PdProjectPassword::OnOK()
{
    // A refused attempt leaves its text in m_strPassword, so it is wiped before the new text is
    // assigned.
    PdWipeString(m_strPassword);
    PdWipeString(m_strVerify);
    m_strPassword = PdSecretText(m_pPassword);
    m_strVerify = PdSecretText(m_pVerify);
    // Compared only when a password is being set. With "abc" and "abd" the message appears and the
    // return skips CDialog::OnOK(), so the dialog stays open for another try.
    if (m_nMode && m_strPassword != m_strVerify)
    {
        PdWipeString(m_strVerify);
        PdReportErrorText(IDS_PD_GENERAL, 0, PdLoadText(8530));
        m_pPassword->selectAll();
        m_pPassword->setFocus();
        return;
    }
    // From here m_strPassword is the one member still holding the password; the second copy and
    // both fields are cleared before the dialog closes.
    PdWipeString(m_strVerify);
    PdWipeLineEdit(m_pPassword);
    PdWipeLineEdit(m_pVerify);
    CDialog::OnOK();
}
