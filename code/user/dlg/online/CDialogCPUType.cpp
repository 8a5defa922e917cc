// The PLC Type dialog.
#include <Online/CDialogCPUType.h>

#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/DebugOutput.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace
{

CString CpuFixedText(const char* text, size_t size)
{
    return CString(std::string(text, strnlen(text, size)).c_str());
}

} // namespace

CDialogCPUType::CDialogCPUType(CWnd* pParent, ePLC_TYPE_FILTER filter) : CDialog(115, pParent), m_filter(filter) {}

void CDialogCPUType::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    QLabel* explanation = PdOnlineLabel(pDialog, 1041);
    explanation->setWordWrap(true);
    grid->addWidget(explanation, 0, 0, 1, 3);
    QLabel* typeLabel = PdOnlineLabel(pDialog, 1040);
    m_pTypes = new QComboBox(pDialog);
    ZelSetCtrlId(m_pTypes, 1660);
    typeLabel->setBuddy(m_pTypes);
    QLabel* versionLabel = PdOnlineLabel(pDialog, 1042);
    m_pVersions = new QComboBox(pDialog);
    ZelSetCtrlId(m_pVersions, 1661);
    versionLabel->setBuddy(m_pVersions);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(m_pTypes, 1, 1);
    grid->addWidget(versionLabel, 2, 0);
    grid->addWidget(m_pVersions, 2, 1);
    QPushButton* read = PdOnlineButton(pDialog, 1208);
    QPushButton* comm = PdOnlineButton(pDialog, 1206);
    grid->addWidget(read, 1, 2);
    grid->addWidget(comm, 2, 2);
    auto* buttons = new QDialogButtonBox(pDialog);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    ZelSetCtrlId(ok, IDOK);
    ok->setDefault(true);
    ZelSetCtrlId(buttons->addButton(QString(), QDialogButtonBox::RejectRole), IDCANCEL);
    grid->addWidget(buttons, 3, 0, 1, 3);
    QObject::connect(read, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnReadCPU(); }); });
    QObject::connect(comm, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnCommunications(); }); });
    QObject::connect(m_pTypes, qOverload<int>(&QComboBox::activated), pDialog, [this](int) { OnTypeSelected(); });
    QObject::connect(m_pVersions, qOverload<int>(&QComboBox::activated), pDialog, [this](int) { OnVersionSelected(); });
    // The idle pass of the lists.
    auto* idle = new QTimer(pDialog);
    idle->setInterval(200);
    QObject::connect(idle, &QTimer::timeout, pDialog, [this] { OnIdleUpdate(); });
    idle->start();
}

int CDialogCPUType::FindExact(QComboBox* pList, const CString& text)
{
    const QString wanted = ZelQString(text);
    int previous = -1;
    for (;;)
    {
        // The list's prefix search from after the last hit, wrapping round.
        int hit = -1;
        for (int step = 1; step <= pList->count(); ++step)
        {
            const int i = (previous + step) % pList->count();
            if (pList->itemText(i).startsWith(wanted, Qt::CaseInsensitive))
            {
                hit = i;
                break;
            }
        }
        if (hit < 0 || hit <= previous)
            return -1;
        if (pList->itemText(hit) == wanted)
            return hit;
        previous = hit;
    }
}

LONG CDialogCPUType::FillTypeList()
{
    std::vector<sDEVICEZel_TYPE_AND_VERSION> records;
    const LONG status = PdOnline().GetAllTypesAndVersions(records, m_filter);
    if (status < 0)
        return status;
    for (const auto& record : records)
    {
        const CString type = CpuFixedText(record.aszDeviceType, sizeof(record.aszDeviceType));
        const int index = m_pTypes->findText(ZelQString(type), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
        {
            m_pTypes->addItem(ZelQString(type));
            m_versions.emplace_back();
        }
        else
        {
            m_versions[static_cast<size_t>(index)].clear();
        }
    }
    for (int i = 0; i < m_pTypes->count(); ++i)
        for (const auto& record : records)
            if (ZelQString(CpuFixedText(record.aszDeviceType, sizeof(record.aszDeviceType))) == m_pTypes->itemText(i))
                m_versions[static_cast<size_t>(i)].push_back(
                    CpuFixedText(record.aszDeviceVersion, sizeof(record.aszDeviceVersion)));
    return 0;
}

void CDialogCPUType::FillVersionList()
{
    if (m_nType < 0 || m_nType >= static_cast<int>(m_versions.size()))
        return;
    m_pVersions->clear();
    for (const CString& version : m_versions[static_cast<size_t>(m_nType)])
        m_pVersions->addItem(ZelQString(version));
    if (m_nVersion < 0 && m_pVersions->count() > 0)
        m_nVersion = 0;
    m_pVersions->setCurrentIndex(m_nVersion);
}

BOOL CDialogCPUType::OnInitDialog()
{
    CDialog::OnInitDialog();
    PdSetCaption(*this, 8082);
    const std::pair<int, LONG> texts[] = {{1041, 8088}, {1206, 8083},     {1208, 8084}, {1040, 8087},
                                          {1042, 8100}, {IDCANCEL, 8085}, {IDOK, 8086}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    if (const LONG status = FillTypeList(); status < 0)
    {
        PdOnline().ReportError(8082, status);
        return TRUE;
    }
    CString type;
    CString version;
    PdOnline().GetCPUOnlyDeviceIDs(type, version);
    m_nType = FindExact(m_pTypes, type);
    if (m_nType < 0 && m_pTypes->count() > 0)
        m_nType = 0;
    m_pTypes->setCurrentIndex(m_nType);
    if (m_nType >= 0 && m_nType < static_cast<int>(m_versions.size()))
    {
        m_pVersions->clear();
        for (const CString& v : m_versions[static_cast<size_t>(m_nType)])
            m_pVersions->addItem(ZelQString(v));
        m_nVersion = FindExact(m_pVersions, version);
        m_pVersions->setCurrentIndex(m_nVersion);
    }
    return TRUE;
}

void CDialogCPUType::OnTypeSelected()
{
    m_nType = m_pTypes->currentIndex();
    m_nVersion = -1;
    FillVersionList();
}

void CDialogCPUType::OnVersionSelected()
{
    m_nVersion = m_pVersions->currentIndex();
}

void CDialogCPUType::OnIdleUpdate()
{
    if (m_nType >= 0 && m_pTypes->currentIndex() != m_nType && !m_pTypes->view()->isVisible())
    {
        m_pTypes->setCurrentIndex(m_nType);
        FillVersionList();
    }
    if (m_nVersion >= 0 && m_pVersions->currentIndex() != m_nVersion && !m_pVersions->view()->isVisible())
        m_pVersions->setCurrentIndex(m_nVersion);
}

void CDialogCPUType::ReadController()
{
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    CString type;
    CString version;
    LONG status = online.GetRemoteAddress(m_target);
    if (status >= 0)
        status = online.GetActualCPUOnlyDevice(m_target, type, version);
    if (status < 0)
    {
        online.ReportError(8082, status);
        return;
    }
    if (const LONG fill = FillTypeList(); fill < 0)
    {
        online.ReportError(8082, fill);
        return;
    }
    const int typeIndex = FindExact(m_pTypes, type);
    if (typeIndex < 0)
    {
        if (m_filter != ePLC_TYPE_ALL)
            online.ReportError(8082, PD_ONLINE_TYPE_FILTERED);
        FillVersionList();
        return;
    }
    m_nType = typeIndex;
    m_pTypes->setCurrentIndex(m_nType);
    m_nVersion = -1;
    FillVersionList();
    const int versionIndex = FindExact(m_pVersions, version);
    if (versionIndex < 0)
    {
        if (m_filter != ePLC_TYPE_ALL)
            online.ReportError(8082, PD_ONLINE_TYPE_FILTERED);
        return;
    }
    m_nVersion = versionIndex;
    m_pVersions->setCurrentIndex(m_nVersion);
}

void CDialogCPUType::OnReadCPU()
{
    ReadController();
}

void CDialogCPUType::OnCommunications()
{
    if (!PdOnline().RunCommunications(this))
        return;
    if (const LONG status = FillTypeList(); status < 0)
    {
        PdOnline().ReportError(8082, status);
        return;
    }
    ReadController();
}

void CDialogCPUType::OnOK()
{
    {
        CWaitCursor wait;
        PdOnlineServices& online = PdOnline();
        LONG status = online.SetDeviceIDs(ZelCString(m_pTypes->currentText()), ZelCString(m_pVersions->currentText()));
        if (status >= 0 && m_bStoreTarget)
            status = online.StoreRemoteAddress(m_target, 1, 0);
        if (status < 0)
        {
            TraceStatusCode(status, __LINE__, "dialogcputype");
            online.ReportError(8082, status);
        }
    }
    CDialog::OnOK();
}
