// The library version check dialog.
#include <Plindora/library/PdLibVersionCheckDlg.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/navigation/PdTree.h>

#include <Execgate/ExecPrj.h>
#include <ui/windows/CWinApp.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr LONG kUsageChanged = static_cast<LONG>(0xA00008DC);

} // namespace

std::vector<CString> PdSplitLibraryReport(const CString& report)
{
    std::vector<CString> pieces;
    int start = 0;
    while (start < report.GetLength())
    {
        const int bar = report.Find('|', start);
        if (bar < 0)
        {
            pieces.push_back(report.Mid(start));
            break;
        }
        pieces.push_back(report.Mid(start, bar - start));
        start = bar + 1;
    }
    return pieces;
}

PdLibVersionCheckDlg::PdLibVersionCheckDlg(const CString& libraryName, const GUID& library, CWnd* pParent)
    : CDialog(576, pParent), m_strName(libraryName), m_guid(library)
{
}

void PdLibVersionCheckDlg::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    auto* text = new QLabel(pDialog);
    text->setWordWrap(true);
    ZelSetCtrlId(text, 3520);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* reportOnly = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    ZelSetCtrlId(reportOnly, 3518);
    QPushButton* update = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    ZelSetCtrlId(update, 3519);
    QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    ZelSetCtrlId(cancel, IDCANCEL);
    layout->addWidget(buttons);
    QObject::connect(reportOnly, &QPushButton::clicked, pDialog, [this] { OnReportOnly(); });
    QObject::connect(update, &QPushButton::clicked, pDialog, [this] { OnReportAndUpdate(); });
}

BOOL PdLibVersionCheckDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdLoadText(14065)));
    CString text;
    text.Format(PdLoadText(14066).GetString(), m_strName.GetString());
    qobject_cast<QLabel*>(GetDlgItemWidget(3520))->setText(ZelQString(text));
    const std::pair<int, UINT> captions[] = {{3518, 14067}, {3519, 14068}, {IDCANCEL, 4731}};
    for (auto [id, textId] : captions)
        qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))->setText(ZelQString(PdLoadText(textId)));
    return TRUE;
}

void PdLibVersionCheckDlg::OnReportOnly()
{
    if (CMainFrame* frame = PdGetApp() ? PdGetApp()->GetMainFrame() : nullptr)
        frame->GetOutputWindow().Clear();
    m_strReport.Empty();
    const long status = PRJ_VersionCheckLibraryUsage(m_guid, m_strReport, 0);
    if (status != 0 && status != kUsageChanged)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    EndDialog(IDOK);
}

void PdLibVersionCheckDlg::OnReportAndUpdate()
{
    const CString question = PdLoadText(14069) + PdLoadText(14034);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | 0x0100, PdLoadText(IDS_PD_GENERAL)) == IDYES)
    {
        CMainFrame* frame = PdGetApp() ? PdGetApp()->GetMainFrame() : nullptr;
        if (frame)
            frame->GetOutputWindow().Clear();
        m_strReport.Empty();
        const long status = PRJ_VersionCheckLibraryUsage(m_guid, m_strReport, 1);
        if (status != 0 && status != kUsageChanged)
        {
            PdReportError(IDS_PD_GENERAL, status);
            return;
        }
        PdActivateObject(1004);
        PdActivateObject(3003);
        if (frame)
        {
            frame->RefreshTree();
            frame->RefreshAll(0);
        }
    }
    EndDialog(IDOK);
}
