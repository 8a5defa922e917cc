// The message box with a do-not-show box.
#include <Online/PdMessageBox.h>

#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

PdMessageBox::PdMessageBox(CWnd* pParent, LONG nMessageId, LONG nCaptionId, int bDoNotShow)
    : CDialog(605, pParent), m_strMessage(PdOnlineText(nMessageId)), m_strCaption(PdOnlineText(nCaptionId)),
      m_bDoNotShow(bDoNotShow ? 1 : 0)
{
}

void PdMessageBox::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    QLabel* icon = PdOnlineLabel(pDialog, 2572);
    icon->setPixmap(pDialog->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    QLabel* text = PdOnlineLabel(pDialog, 3696);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 1);
    QCheckBox* check = PdOnlineCheck(pDialog, 3694);
    grid->addWidget(check, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    grid->addWidget(buttons, 2, 0, 1, 2);
    QObject::connect(check, &QCheckBox::toggled, pDialog, [this](bool on) { m_bDoNotShow = on ? 1 : 0; });
}

BOOL PdMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    qobject_cast<QCheckBox*>(GetDlgItemWidget(3694))->setChecked(m_bDoNotShow != 0);
    PdSetItemTextId(*this, IDOK, 4730);
    PdSetItemTextId(*this, 3694, 14555);
    PdSetItemText(*this, 3696, m_strMessage);
    GetWidget()->setWindowTitle(ZelQString(m_strCaption));
    return TRUE;
}
