// The Execute Scans dialog.
#include <Online/CDialogScans.h>

#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Lets the user set a count from 1 to 65535 by typing it or with two arrow buttons. m_nAccepted
// keeps the last count that passed the check and refused input falls back to it; m_nCount follows
// it after each change rather than at OK. OnInitDialog shows the m_nCount it finds, so a starting
// value has to be in place before the dialog opens. Writing the edit's text from code fires the
// same signal as typing, so m_bSetting is raised around those writes to keep OnChangeCount from
// re-entering.
CDialogScans::CDialogScans(CWnd* pParent) : CDialog(182, pParent) {}

void CDialogScans::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    m_pEdit = new QLineEdit(pDialog);
    ZelSetCtrlId(m_pEdit, 2449);
    grid->addWidget(m_pEdit, 0, 0);
    auto* spin = new QWidget(pDialog);
    ZelSetCtrlId(spin, 2450);
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    auto* up = new QToolButton(spin);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(spin);
    down->setArrowType(Qt::DownArrow);
    spinLayout->addWidget(up);
    spinLayout->addWidget(down);
    grid->addWidget(spin, 0, 1);
    grid->addWidget(PdOnlineLabel(pDialog, 1043), 0, 2);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    grid->addWidget(buttons, 1, 0, 1, 3);
    // The up-down control's notification carries a step of -1 for up (the value minus it).
    QObject::connect(up, &QToolButton::clicked, pDialog, [this] { OnSpin(-1); });
    QObject::connect(down, &QToolButton::clicked, pDialog, [this] { OnSpin(1); });
    QObject::connect(m_pEdit, &QLineEdit::textChanged, pDialog,
                     [this]
                     {
                         if (!m_bSetting)
                             OnChangeCount();
                     });
}

BOOL CDialogScans::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 8109);
    PdSetItemTextId(*this, IDCANCEL, 8111);
    PdSetItemTextId(*this, IDOK, 8112);
    PdSetItemTextId(*this, 1043, 8114);
    m_bSetting = TRUE;
    m_pEdit->setText(QString::number(m_nCount));
    m_bSetting = FALSE;
    m_nAccepted = m_nCount;
    return TRUE;
}

void CDialogScans::OnChangeCount()
{
    const QString text = m_pEdit->text();
    // Five characters are the length of 65535. Leading zeros count too, so "00007" passes as 7 and
    // stays as typed.
    bool refused = text.size() > 5;
    // isDigit also accepts the digits of other scripts; the second test narrows it to 0 to 9.
    for (QChar c : text)
        refused = refused || !c.isDigit() || c.unicode() > '9';
    m_bSetting = TRUE;
    if (!refused && text.isEmpty())
    {
        // An emptied edit turns into 1 with the cursor before it, so typing 2 next gives 21.
        m_pEdit->setText(QStringLiteral("1"));
        m_pEdit->setCursorPosition(0);
        m_nAccepted = 1;
    }
    else if (!refused)
    {
        const unsigned long value = text.toULong();
        if (value >= 1 && value <= 0xFFFF)
            m_nAccepted = static_cast<DWORD>(value);
        else
            refused = true;
    }
    if (refused)
    {
        // One more 0 typed after 7000 gives 70000, which is refused: 7000 comes back.
        m_pEdit->setText(QString::number(m_nAccepted));
        m_pEdit->setCursorPosition(static_cast<int>(m_pEdit->text().size()));
        MessageBeep(0xFFFFFFFF);
    }
    m_bSetting = FALSE;
    m_nCount = m_nAccepted;
}

void CDialogScans::OnSpin(int nDelta)
{
    // Signed 64-bit arithmetic cannot wrap here. Up passes -1, so 5 becomes 6; down at 1 gives 0
    // and is dropped without a beep.
    const long long value = static_cast<long long>(m_nAccepted) - nDelta;
    if (value < 1 || value > 0xFFFF)
        return;
    m_nAccepted = m_nCount = static_cast<DWORD>(value);
    m_bSetting = TRUE;
    m_pEdit->setText(QString::number(m_nAccepted));
    m_bSetting = FALSE;
}
