// The Ethernet/Internet module information sheet.
#include <Online/CCPQ9InfoSheet.h>

#include <Online/CEthernetModuleErrors.h>
#include <Online/PdOnlineUi.h>

#include <ui/windows/UiTypes.h>

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace
{

CString SheetFixed(const char* text, size_t size)
{
    return CString(std::string(text, strnlen(text, size)).c_str());
}

LONG ChannelCodeText(int c)
{
    const LONG ids[] = {4126,  14805, 14806, 14807, 14808, 14809, 14810,
                        14811, 14812, 14953, 14954, 14813, 14814, 14955};
    return c >= 0 && c <= 13 ? ids[c] : 12704;
}

LONG ServiceCodeText(int row, int c)
{
    static const std::pair<int, LONG> email[] = {
        {0, 4126},   {1, 14805},  {2, 14806},  {3, 14807},  {5, 14809},  {6, 14810},  {9, 14953},  {11, 14813},
        {12, 14814}, {13, 14955}, {14, 14969}, {16, 14970}, {17, 14971}, {18, 14972}, {19, 14973}, {20, 15060}};
    static const std::pair<int, LONG> ftpClient[] = {{0, 4126},   {1, 14805},  {2, 14806},  {3, 14807},  {5, 14809},
                                                     {6, 14810},  {9, 14953},  {11, 14813}, {12, 14814}, {13, 14955},
                                                     {14, 14969}, {15, 14974}, {23, 15061}, {24, 15062}, {25, 15063},
                                                     {26, 15064}, {27, 15065}};
    static const std::pair<int, LONG> ftpServer[] = {{0, 4126}, {5, 14809}, {10, 14975}, {13, 14955}};
    static const std::pair<int, LONG> http[] = {{0, 4126}, {5, 14809}, {13, 14955}};
    auto find = [c](const auto& entries) -> LONG
    {
        for (const auto& [code, id] : entries)
            if (code == c)
                return id;
        return 12704;
    };
    switch (row)
    {
    case 0:
        return find(email);
    case 1:
        return find(ftpClient);
    case 2:
        return find(ftpServer);
    default:
        return find(http);
    }
}

} // namespace

CCPQ9Page::CCPQ9Page(UINT nTemplate, LONG nTitle, std::vector<std::pair<int, LONG>> rows, int nListId)
    : CPropertyPage(nTemplate), m_rows(std::move(rows)), m_nListId(nListId)
{
    m_strCaption = PdOnlineText(nTitle);
}

void CCPQ9Page::CreateControls(QDialog* pDialog)
{
    auto* layout = new QVBoxLayout(pDialog);
    if (m_nListId)
    {
        m_pList = new QTreeWidget(pDialog);
        ZelSetCtrlId(m_pList, m_nListId);
        m_pList->setRootIsDecorated(false);
        m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pList->header()->setSectionsMovable(true);
        layout->addWidget(m_pList);
        return;
    }
    auto* grid = new QGridLayout;
    int r = 0;
    for (auto [label, text] : m_rows)
    {
        QLabel* l = PdOnlineLabel(pDialog, label);
        l->setText(ZelQString(PdOnlineText(text)));
        grid->addWidget(l, r, 0);
        ++r;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

CCPQ9InfoSheet::CCPQ9InfoSheet(LONG nCaption, const PdNetworkInfo& target, int nPosition, int nKind, CWnd* pParent)
    : CPropertySheet(PdOnlineText(nCaption), pParent), m_target(target), m_nPosition(nPosition), m_nKind(nKind)
{
    m_target.StampProcessId();
    m_pages.push_back(std::make_unique<CCPQ9InfoPage>());
    m_pages.push_back(std::make_unique<CCPQ9AddressPage>());
    m_pages.push_back(std::make_unique<CCPQ9StatePage>());
    m_pages.push_back(std::make_unique<CCPQ9MemPage>());
    m_pages.push_back(std::make_unique<CCPQ9ChannelPage>());
    m_pages.push_back(std::make_unique<CCPQ9ErrorPage>());
    if (m_nKind == 2)
        m_pages.push_back(std::make_unique<CCPQ9ServicePage>());
    for (auto& page : m_pages)
        AddPage(page.get());
}

CString CCPQ9InfoSheet::DottedAddress(DWORD a)
{
    CString text;
    text.Format("%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return text;
}

CString CCPQ9InfoSheet::StateText(int nLine, int s, int nKind)
{
    const char* it = nKind == 2 ? " IT" : "";
    switch (nLine)
    {
    case 0:
        if (s & 4)
            return PdOnlineText(14792);
        if (s & 2)
            return PdOnlineText(14934);
        if (s & 1)
            return PdFormatText(PdOnlineText(14935), it);
        return CString();
    case 1:
        return PdOnlineText(!(s & 4) ? 14951 : (s & 0x10) ? 14911 : 14912);
    case 2:
        return PdOnlineText(s & 8 ? 14796 : 14797);
    default:
        return s & 0x40 ? PdFormatText(PdOnlineText(14933), it) : PdOnlineText(14950);
    }
}

BOOL CCPQ9InfoSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // A display-only sheet: Close, no OK or Apply.
    for (QPushButton* button : GetWidget()->findChildren<QPushButton*>())
    {
        if (button->text() == QLatin1String("OK") || button->text() == QLatin1String("Apply"))
            button->hide();
        else if (button->text() == QLatin1String("Cancel"))
            button->setText(ZelQString(PdOnlineText(13593)));
    }
    sCOMMZel_ETHERNET_MODULE_INFO info{};
    CString pointer;
    BOOL gotRecord = FALSE;
    const LONG status = PdOnline().GetEthernetModuleInfo(m_target, m_nPosition, info, pointer, gotRecord);
    if (status < 0)
        PdOnline().ReportError(10585, status);
    if (gotRecord)
        ShowRecord(info, pointer, status < 0);
    return TRUE;
}

void CCPQ9InfoSheet::ShowRecord(const sCOMMZel_ETHERNET_MODULE_INFO& info, const CString& pointer, BOOL bReadFailed)
{
    auto value = [](CCPQ9Page* page, int row, int id, const CString& text)
    {
        QWidget* w = page->GetWidget();
        auto* grid =
            w ? qobject_cast<QGridLayout*>(static_cast<QVBoxLayout*>(w->layout())->itemAt(0)->layout()) : nullptr;
        if (!grid)
            return;
        QLabel* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(id));
        if (!label)
        {
            label = PdOnlineLabel(w, id);
            grid->addWidget(label, row, 1);
        }
        label->setText(ZelQString(text));
    };
    // Module information, errors, state and special memory values.
    value(GetCPQ9Page(0), 0, 2520, SheetFixed(info.header.aszModuleType, sizeof(info.header.aszModuleType)));
    value(GetCPQ9Page(0), 1, 2521, SheetFixed(info.header.aszModuleFirmware, sizeof(info.header.aszModuleFirmware)));
    value(GetCPQ9Page(0), 2, 2528, PdFormatInt("%d", info.nModuleHWVersion));
    CEthernetModuleErrors errors;
    value(GetCPQ9Page(5), 0, 2522, PdFormatInt("%d", info.header.nErrorStatus));
    value(GetCPQ9Page(5), 1, 2523, errors.GetErrorText(info.header.nErrorStatus));
    const int ids[] = {2524, 2525, 2526, 2530};
    for (int line = 0; line < 4; ++line)
        value(GetCPQ9Page(2), line, ids[line], StateText(line, info.nModuleStatus, m_nKind));
    value(GetCPQ9Page(3), 0, 3753, info.nCommandByte ? PdFormatInt("%d", info.nCommandByte) : CString());
    CString vPointer;
    const DWORD p = static_cast<DWORD>(info.nConfigPointer);
    if (p != 0)
    {
        if (bReadFailed || p < 0x8000000u || p > 0x8FFFFFFu)
        {
            vPointer = PdOnlineText(12325);
        }
        else
        {
            for (int i = 0; i < pointer.GetLength(); ++i)
            {
                vPointer += pointer[i];
                if (pointer[i] == '&')
                    vPointer += '&';
            }
        }
    }
    value(GetCPQ9Page(3), 1, 3750, vPointer);

    // Channels and addresses, only when the module reports them.
    const bool details = (info.nModuleStatus & 2) == 0;
    QTreeWidget* channels = GetCPQ9Page(4)->GetList();
    channels->clear();
    const std::pair<LONG, int> heads[] = {{14800, 60}, {14801, 60}, {14936, 50}, {14937, 110},
                                          {14938, 90}, {14939, 80}, {14940, 70}, {14802, 900}};
    QStringList titles;
    for (auto [text, width] : heads)
        titles << ZelQString(PdOnlineText(text));
    channels->setHeaderLabels(titles);
    for (int i = 0; i < 8; ++i)
        channels->setColumnWidth(i, heads[i].second);
    for (int i = 0; i < 8; ++i)
    {
        const int w = details ? info.nCmdStatusChannel[i] : 0;
        const int type = details ? info.nChannelType[i] : 0;
        auto* item = new QTreeWidgetItem(channels);
        item->setText(0, QString::number(i));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, ZelQString(PdOnlineText(w & 0x20 ? 14803 : 14804)));
        const bool showCode = (w & 0x80) && !(w & 0x40);
        if (type != 1 && type != 2)
            continue;
        item->setText(2, ZelQString(PdOnlineText(type == 1 ? 14943 : 14942)));
        const DWORD remote = static_cast<DWORD>(details ? info.nRemoteModuleIPAddr[i] : 0);
        item->setText(3, type == 1 && (w & 0x20) && remote == 0 ? ZelQString(PdOnlineText(14960))
                                                                : ZelQString(DottedAddress(remote)));
        item->setText(4, ZelQString(PdFormatInt("%04X", details ? info.nRemoteTSAP[i] : 0)));
        item->setText(5, ZelQString(PdFormatInt("%04X", details ? info.nLocalTSAP[i] : 0)));
        item->setText(6, ZelQString(PdOnlineText(details && info.bKeepAlive[i] ? 14944 : 14945)));
        item->setText(7, ZelQString(PdOnlineText(showCode ? ChannelCodeText(w & 0x1F) : 14961)));
    }
    value(GetCPQ9Page(1), 0, 3782, DottedAddress(details ? static_cast<DWORD>(info.nLocalModuleIPAddr) : 0));
    value(GetCPQ9Page(1), 1, 3787, DottedAddress(details ? static_cast<DWORD>(info.nNetmask) : 0));
    value(GetCPQ9Page(1), 2, 3783, DottedAddress(details ? static_cast<DWORD>(info.nGatewayAddr) : 0));
    BYTE mac[6] = {};
    if (details)
        std::memcpy(mac, info.byMACAddr, 6);
    CString macText;
    macText.Format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    value(GetCPQ9Page(1), 3, 3785, macText);

    if (m_nKind != 2)
        return;
    QTreeWidget* services = GetCPQ9Page(6)->GetList();
    services->clear();
    services->setHeaderLabels(
        {ZelQString(PdOnlineText(14936)), ZelQString(PdOnlineText(15652)), ZelQString(PdOnlineText(15653))});
    const std::pair<LONG, int> rows[] = {{15651, info.nCmdEmail},
                                         {15655, info.nCmdFTPClient},
                                         {15654, info.nCmdFTPServer},
                                         {15656, info.nCmdHTTPServer}};
    for (int r = 0; r < 4; ++r)
    {
        const int w = rows[r].second;
        auto* item = new QTreeWidgetItem(services);
        item->setText(0, ZelQString(PdOnlineText(rows[r].first)));
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setText(1, ZelQString(PdOnlineText(w & 0x20 ? 15658 : 15659)));
        const bool shown = (w & 0x80) && !(w & 0x40);
        const bool always = r >= 2;
        item->setText(2, ZelQString(PdOnlineText(shown || always ? ServiceCodeText(r, w & 0x1F) : 14961)));
    }
}

void PdShowEthernetModuleSheet(const PdNetworkInfo& target, int nPosition, int nKind, CWnd* pParent)
{
    CCPQ9InfoSheet sheet(nKind == 2 ? 15650 : 14790, target, nPosition, nKind, pParent);
    sheet.DoModal();
}
