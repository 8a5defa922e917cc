// The RUN and STOP confirmations and the leave-RUN-edit dialog.
#include <Online/CDialogRunMode.h>

#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineServices.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

// An icon, a question and Yes/No buttons with the given ids.
void BuildQuestion(QDialog* pDialog, int nText, int nYes, int nNo)
{
    // Builds the controls without texts; each dialog's OnInitDialog fills them by id. Both ids and
    // the text id must therefore match the ones used there.
    auto* grid = new QGridLayout(pDialog);
    auto* icon = new QLabel(pDialog);
    icon->setPixmap(pDialog->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    QLabel* text = PdOnlineLabel(pDialog, nText);
    text->setWordWrap(true);
    grid->addWidget(text, 0, 1);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* yes = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(yes, nYes);
    // Enter accepts the question, so in both dialogs it changes the operating mode.
    yes->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), nNo);
    grid->addWidget(buttons, 1, 0, 1, 2);
}

} // namespace

CDialogRunMode::CDialogRunMode(CWnd* pParent) : CDialog(314, pParent) {}

void CDialogRunMode::CreateControls(QDialog* pDialog)
{
    // Has to come before the connections, which look the buttons up by id. An id that differs from
    // the one passed here would find no button to connect.
    BuildQuestion(pDialog, 1700, 1149, 1150);
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(1149)), &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnOK(); }); });
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(1150)), &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnCancel(); }); });
}

BOOL CDialogRunMode::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 8534);
    PdSetItemTextId(*this, 1700, 8535);
    PdSetItemTextId(*this, 1149, 8536);
    PdSetItemTextId(*this, 1150, 8537);
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

// Mode 1 is RUN. A failure is reported, yet the dialog still closes as accepted, so its result
// says that the user agreed, not that the mode changed.
void CDialogRunMode::OnOK()
{
    {
        // The inner block ends the wait cursor before the dialog closes.
        CWaitCursor wait;
        if (const LONG status = PdOnline().SetOpMode(1); status < 0)
            PdOnline().ReportError(8534, status);
    }
    CDialog::OnOK();
}

CDialogStopMode::CDialogStopMode(CWnd* pParent) : CDialog(316, pParent) {}

void CDialogStopMode::CreateControls(QDialog* pDialog)
{
    BuildQuestion(pDialog, 1704, 1693, 1696);
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(1693)), &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnOK(); }); });
    QObject::connect(qobject_cast<QPushButton*>(GetDlgItemWidget(1696)), &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnCancel(); }); });
}

BOOL CDialogStopMode::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 8544);
    PdSetItemTextId(*this, 1704, 8545);
    PdSetItemTextId(*this, 1693, 8546);
    PdSetItemTextId(*this, 1696, 8547);
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

// Stops the controller and then also leaves run mode edit if it is on. The second part runs even
// when the stop failed, as that error is only reported.
void CDialogStopMode::OnOK()
{
    PdOnlineServices& online = PdOnline();
    {
        CWaitCursor wait;
        if (const LONG status = online.SetOpMode(0); status < 0)
            online.ReportError(8544, status);
    }
    if (online.InRunModeEdit())
    {
        CWaitCursor wait;
        // Read once and kept, because the command sent next may change the answer. Both sends
        // depend on this one value, so they happen as a pair around the change or not at all.
        const int status = online.IsProgramStatusOn();
        if (status)
            online.SendToFrame(WM_COMMAND, PD_ONLINE_CMD_PROGRAM_STATUS, 0);
        // Reported under the caption of the edit changes dialog, 12400. The refresh and the second
        // status command follow even after a failure, so the frame isn't left halfway.
        if (const LONG result = online.SetRunModeEdit(0); result < 0)
            online.ReportError(12400, result);
        // Sent after edit mode has been left and before program status is switched again, so the
        // windows are refreshed in between.
        online.SendToFrame(PD_ONLINE_WM_REFRESH_ALL, 0, 0);
        if (status)
            online.SendToFrame(WM_COMMAND, PD_ONLINE_CMD_PROGRAM_STATUS, 0);
    }
    CDialog::OnOK();
}

PdEditChangesDialog::PdEditChangesDialog(CWnd* pParent) : CDialog(376, pParent) {}

void PdEditChangesDialog::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    QLabel* text = PdOnlineLabel(pDialog, 2568);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, 2569);
    auto* groupLayout = new QVBoxLayout(group);
    for (int id : {2564, 2565, 2567})
    {
        // Having the group box as common parent makes the three buttons exclude each other.
        auto* radio = new QRadioButton(group);
        ZelSetCtrlId(radio, id);
        groupLayout->addWidget(radio);
        // Acts on clicked, which Qt raises for user actions but not for setChecked. The id is
        // captured by value, since the loop variable is gone by the time of a click.
        QObject::connect(radio, &QRadioButton::clicked, pDialog,
                         [this, id]
                         {
                             if (id == 2564)
                                 OnContinue();
                             else if (id == 2565)
                                 OnDownloadAndExit();
                             else
                                 OnExitWithoutDownload();
                         });
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    layout->addWidget(buttons);
}

BOOL PdEditChangesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 12400);
    const std::pair<int, LONG> texts[] = {{2568, 12406}, {2569, 12407}, {2564, 12408},
                                          {2565, 12409}, {2567, 12410}, {IDOK, 4730}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    // Preselecting the button calls no handler, so the choice is set by hand on the next line. The
    // two must agree: pressing OK at once leaves choice 1, the one for button 2564.
    qobject_cast<QRadioButton*>(GetDlgItemWidget(2564))->setChecked(true);
    m_nChoice = 1;
    return TRUE;
}
