// The resources dialog over Qt.
#include <cardprog/CDialogResources.h>

#include <cardprog/CCardprogApp.h>
#include <cardprog/CEpromDlg.h>
#include <cardprog/CardprogLibrary.h>

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CDialogResources::CDialogResources(const std::string& title, std::string service, CWnd* pParent)
    : CDialog(137, pParent), m_service(std::move(service))
{
    // The caption text holds one "%s" for the title; a text without it keeps the title after it.
    std::string caption = sLoadResString(512);
    if (const size_t at = caption.find("%s"); at != std::string::npos)
        caption.replace(at, 2, title);
    else
        caption += title;
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    m_caption = caption;
}

void CDialogResources::CreateControls(QDialog* pDialog)
{
    pDialog->setWindowTitle(QString::fromLatin1(m_caption.c_str()));
    auto* grid = new QGridLayout(pDialog);
    const std::pair<int, const char*> rows[] = {{1040, "Interrupt &Request:"},
                                                {1041, "&Memory Range:"},
                                                {1042, "&Input/Output Range:"},
                                                {1047, "&Direct Memory Access:"}};
    int row = 0;
    for (const auto& [id, text] : rows)
    {
        auto* label = new QLabel(QString::fromLatin1(text), pDialog);
        auto* combo = new QComboBox(pDialog);
        ZelSetCtrlId(combo, id);
        combo->setMinimumWidth(combo->fontMetrics().horizontalAdvance(QStringLiteral("*#00000000-00000000")) + 40);
        label->setBuddy(combo);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row++, 1);
    }
    auto* legend =
        new QLabel(QStringLiteral("# - Current hardware setting\n*  - Possible conflict with other hardware"), pDialog);
    ZelSetCtrlId(legend, 1048);
    grid->addWidget(legend, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    ZelSetCtrlId(help, 9);
    QObject::connect(help, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnHelp(); }); });
    grid->addWidget(buttons, row, 0, 1, 2);
}

int CDialogResources::FillResourceCombo(int id, ResourceKind kind)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(id));
    std::string offered;
    if (!ReadOfferedResources(m_service, kind, &offered))
    {
        combo->setEnabled(false);
        return 0;
    }
    const int k = static_cast<int>(kind);
    const ResourceEntries entries = FillResourceEntries(offered, m_use.used[k], m_use.current[k], kind);
    for (const std::string& entry : entries.entries)
        combo->addItem(QString::fromLatin1(entry.c_str()));
    combo->setCurrentIndex(entries.selection);
    return static_cast<int>(entries.entries.size());
}

BOOL CDialogResources::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_use = GetUsedResources(m_service);
    const int count = FillResourceCombo(1040, ResourceKind::Interrupt) + FillResourceCombo(1041, ResourceKind::Memory) +
                      FillResourceCombo(1042, ResourceKind::InputOutput) + FillResourceCombo(1047, ResourceKind::Dma);
    if (count == 0)
    {
        const std::string ndi = sKeyConcat("System\\CurrentControlSet\\Services", m_service, "Ndi");
        DvSP_RegCreateKey(ndi.c_str());
        DvSP_RegSetValue(ndi.c_str(), "NoResources", "YES");
        EndDialog(0);
        return TRUE;
    }
    for (int id : {1040, 1041, 1042, 1047})
        GetDlgItemWidget(id)->setEnabled(false);
    GetDlgItemWidget(IDCANCEL)->hide();
    return TRUE;
}

void CDialogResources::OnHelp()
{
    CEpromDlg::WinHelp(0x20089, 1); // HELP_CONTEXT: 0x20000 and the dialog's template
}

void CDialogResources::OnOK()
{
    DvSP_RegCreateKey(sKeyConcat("System\\CurrentControlSet\\Services", m_service, "Parameters").c_str());
    CDialog::OnOK();
}
