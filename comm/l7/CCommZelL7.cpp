// The protocol server object: ports, the exchange of one job, the common end of every
// call, access points, station search and event relaying.
#include "CCommZelL7.h"

#include "CCommSettings.h"
#include "CommRegistry.h"

#include <com/ZelEnumConnectionPoints.h>
#include <win/CodePage.h>
#include <win/DebugOutput.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

CCommZelL7::CCommZelL7()
{
    m_hAbortEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CCommZelL7::~CCommZelL7()
{
    m_nLockCount = 0;
    if (m_hAbortEvent != nullptr)
        CloseHandle(m_hAbortEvent);
}

WORD CCommZelL7::NextPDUReference()
{
    const WORD value = m_wPDUReference;
    m_wPDUReference = value == 0xFFFF ? 1 : static_cast<WORD>(value + 1);
    return value;
}

HRESULT CCommZelL7::MapPLCError(BYTE errorClass, BYTE errorCode)
{
    switch ((errorClass << 8) | errorCode)
    {
    case 0x0000:
        return S_OK;
    case 0x8001:
        return eCOMMZel_ERROR_SWITCH_POS;
    case 0x8104:
        return eCOMMZel_ERROR_PDU_STRUCTURE;
    case 0x8401:
        return eCOMMZel_ERROR_UPLOAD_SEQ;
    case 0x8404:
        return eCOMMZel_ERROR_BUSY;
    case 0x8500:
        return eCOMMZel_ERROR_PDU_LENGTH;
    case 0xD063:
        return eCOMMZel_ERROR_BUSY;
    case 0xD0A1:
        return eCOMMZel_ERROR_PROTECTION;
    case 0xD201:
        return eCOMMZel_ERROR_SYNTAX_NAME;
    case 0xD202:
        return eCOMMZel_ERROR_COMPILE;
    case 0xD203:
        return eCOMMZel_ERROR_BLOCK_TYPE;
    case 0xD207:
        return eCOMMZel_ERROR_BLOCK_IN_EEPROM;
    case 0xD209:
        return eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT;
    case 0xD20D:
        return eCOMMZel_ERROR_SDB_PARAMETER;
    case 0xD20F:
    case 0xD230:
        return eCOMMZel_ERROR_MAX_BLOCK_SIZE;
    case 0xD240:
        return eCOMMZel_ERROR_COORD_RULES;
    case 0xD241:
        return eCOMMZel_ERROR_PROTECTION;
    case 0xD601:
        return eCOMMZel_ERROR_SYNTAX_PASSWORD;
    case 0xD602:
        return eCOMMZel_ERROR_PASSWORD;
    case 0xD603:
        return eCOMMZel_ERROR_LINK_LEGITIMIZED;
    case 0xD604:
        return eCOMMZel_ERROR_LINK_RELEASED;
    case 0xD605:
        return eCOMMZel_ERROR_NO_PASSWORD;
    case 0xDC01:
        return eCOMMZel_ERROR_TOD_CLOCK;
    default:
        return eCOMMZel_ERROR_UNKNOWN;
    }
}

HRESULT CCommZelL7::FinishCall(HRESULT status, bool force)
{
    const bool communication = (static_cast<DWORD>(status) & 0x8000) != 0 && FAILED(status);
    if ((force || communication) && !m_bSearching && m_link.Config().CloseAfterError() && m_nLockCount > 0)
        UnlockPortWith(S_OK);
    if (FAILED(status))
        m_link.ForgetDestination();
    return status;
}

HRESULT CCommZelL7::BeginService(const sCOMMZel_NETWORK_INFO& destination)
{
    const HRESULT hr = CheckDestination(destination);
    if (FAILED(hr))
        return FinishCall(hr);
    return LockPort();
}

HRESULT CCommZelL7::BeginService(const sCOMMZel_NETWORK_INFO& destination, int nItems)
{
    const HRESULT hr = CheckDestination(destination);
    if (FAILED(hr))
        return FinishCall(hr);
    if (nItems <= 0)
        return FinishCall(eCOMMZel_ERROR_NO_ADDRESS);
    return LockPort();
}

HRESULT CCommZelL7::CheckDestination(const sCOMMZel_NETWORK_INFO& destination)
{
    if (destination.m_eNetworkType == eCOMMZel_NETWORK_TYPE_Tarvic &&
        (destination.m_nPROFIBUSAddress < 0 || destination.m_nPROFIBUSAddress > 126))
        return eCOMMZel_ERROR_NET_ADDRESS;
    return S_OK;
}

HRESULT CCommZelL7::LockPort()
{
    const CallGuard call(*this);
    if (m_bModemConnected)
        return S_OK;
    // A changed access point is read again before anything else. Otherwise the record is
    // not needed here: a port already locked stays as it was opened, and the open reads
    // the record (with the rate the cable learned) itself.
    sCOMMZel_AP_DATA record{};
    if (m_link.Config().ReloadPending())
        m_link.GetAccessPointData(&record);
    if (m_link.IsModemAccessPoint() && !m_bRemoteProgramming)
        return FinishCall(eCOMMZel_ERROR_NOT_CONNECTED);
    if (m_nLockCount >= 1)
    {
        ++m_nLockCount;
        return S_OK;
    }
    const HRESULT hr = m_link.Open();
    if (FAILED(hr))
        m_nLockCount = 0;
    else
    {
        m_link.GetAccessPointData(&record);
        m_nLockCount = record.m_bIncrementOpenCount && !m_bRemoteProgramming ? 2 : 1;
    }
    return FinishCall(hr);
}

HRESULT CCommZelL7::UnlockPortWith(HRESULT status)
{
    if (m_bModemConnected)
        return status;
    if (m_nLockCount <= 0)
        return status != S_OK ? status : eCOMMZel_ERROR_NOTOPEN;
    --m_nLockCount;
    HRESULT closed = S_OK;
    if (m_nLockCount == 0)
        closed = m_link.Close();
    return status != S_OK ? status : closed;
}

HRESULT CCommZelL7::UnlockPort()
{
    const CallGuard call(*this);
    return UnlockPortWith(S_OK);
}

HRESULT CCommZelL7::CloseAllDevices()
{
    const CallGuard call(*this);
    m_nLockCount = 0;
    return m_link.Close();
}

HRESULT CCommZelL7::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = LockPort();
    if (SUCCEEDED(hr))
        hr = m_link.Transport()->ConnectAddress(sDestInfo);
    return FinishCall(hr);
}

HRESULT CCommZelL7::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    if (m_nLockCount <= 0 || !m_link.HasTransport())
        return FinishCall(eCOMMZel_ERROR_NOTOPEN);
    return FinishCall(m_link.Transport()->DisconnectAddress(sDestInfo));
}

HRESULT CCommZelL7::SendThenReceive(const sCOMMZel_NETWORK_INFO& destination)
{
    HRESULT hr = m_link.Send(destination, m_nJobLength, m_job);
    if (FAILED(hr))
        return hr;
    return ReceiveResponse();
}

HRESULT CCommZelL7::ReceiveResponse()
{
    // The buffer is zero past what the responses so far filled: only that part is cleared.
    std::memset(m_response, 0, static_cast<size_t>(m_nResponseFilled));
    m_nResponseFilled = 0;
    m_nResponseLength = 0;
    const HRESULT hr = m_link.Receive(&m_nResponseLength, m_response);
    m_nResponseFilled = m_nResponseLength;
    return hr;
}

HRESULT CCommZelL7::ReceiveThenSend(const sCOMMZel_NETWORK_INFO& destination)
{
    HRESULT hr = ReceiveResponse();
    if (FAILED(hr))
        return hr;
    if (m_nResponseLength < 6)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    m_job[4] = m_response[4];
    m_job[5] = m_response[5];
    return m_link.Send(destination, m_nJobLength, m_job);
}

HRESULT CCommZelL7::ExchangePDU(const sCOMMZel_NETWORK_INFO& destination, int classAt, int codeAt)
{
    HRESULT hr = SendThenReceive(destination);
    if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        if (!reply.Has(classAt, 1) || !reply.Has(codeAt, 1))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
            hr = MapPLCError(reply.Byte(classAt), reply.Byte(codeAt));
    }
    // The service's own common end follows; a failure already forgets the PDU size here.
    if (FAILED(hr))
        m_link.ForgetDestination();
    return hr;
}

HRESULT CCommZelL7::SendPDU(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyPDUBuffer, int nPDUBufferSize,
                            BYTE** ppbyResponse, int* nResponseSize)
{
    const CallGuard call(*this);
    if (pbyPDUBuffer == nullptr || ppbyResponse == nullptr || *ppbyResponse != nullptr || nResponseSize == nullptr)
        return E_POINTER;
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (nPDUBufferSize < 0 || nPDUBufferSize > kPduBufferSize)
        return FinishCall(eCOMMZel_ERROR_PDU_TOO_LARGE);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    std::memcpy(m_job, pbyPDUBuffer, static_cast<size_t>(nPDUBufferSize));
    m_nJobLength = nPDUBufferSize;
    hr = SendThenReceive(sDestInfo);
    if (SUCCEEDED(hr))
    {
        BYTE* copy = static_cast<BYTE*>(CoTaskMemAlloc(m_nResponseLength > 0 ? m_nResponseLength : 1));
        if (copy == nullptr)
            hr = eCOMMZel_ERROR_OUT_MEMORY;
        else
        {
            std::memcpy(copy, m_response, static_cast<size_t>(m_nResponseLength));
            *ppbyResponse = copy;
            *nResponseSize = m_nResponseLength;
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::SendPoll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    hr = m_link.Transport()->SendPoll(sDestInfo);
    return UnlockPortWith(hr);
}

HRESULT CCommZelL7::GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections)
{
    const CallGuard call(*this);
    if (!m_link.HasTransport())
        return eCOMMZel_ERROR_NOTOPEN;
    return m_link.Transport()->GetAllConnections(paList, pnNumConnections);
}

HRESULT CCommZelL7::DelProcessID(LONG lProcessID)
{
    const CallGuard call(*this);
    if (!m_link.HasTransport())
        return S_OK;
    return m_link.Transport()->DelProcessID(lProcessID);
}

HRESULT CCommZelL7::GetAbortHandle(LONG lProcessID, LONG_PTR* plAbortHandle)
{
    const CallGuard call(*this);
    if (plAbortHandle == nullptr)
        return E_POINTER;
    // One process: the event's own handle serves every client of this host.
    *plAbortHandle = reinterpret_cast<LONG_PTR>(m_hAbortEvent);
    if (m_hAbortEvent == nullptr)
    {
        OutputDebugStringA("DuplicateHandle failed : no abort event\n\n");
        return eCOMMZel_ERROR_NO_ABORT_HANDLE;
    }
    return S_OK;
}

bool CCommZelL7::IsAbortRequested() const
{
    return m_hAbortEvent != nullptr && WaitForSingleObject(m_hAbortEvent, 1) == WAIT_OBJECT_0;
}

HRESULT CCommZelL7::SetAccessPoint(sCOMMZel_AP_DATA* psAccessPointData)
{
    const CallGuard call(*this);
    const HRESULT hr = m_link.SetAccessPoint(psAccessPointData, m_bSearching);
    if (FAILED(hr))
        m_nLockCount = 0;
    return FinishCall(hr);
}

HRESULT CCommZelL7::SetAccessPointByName(const WCHAR* pszAccessPointName)
{
    const CallGuard call(*this);
    if (pszAccessPointName == nullptr)
        return E_POINTER;
    const std::string name = ZelFromUtf16(std::u16string_view(pszAccessPointName));
    // The record holds 63 bytes of name: a longer one cannot be an access point.
    if (name.size() > 63)
        return FinishCall(eCOMMZel_ERROR_AP_INVALID);
    sCOMMZel_AP_DATA record{};
    std::memcpy(record.m_szName, name.data(), name.size());
    record.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    return SetAccessPoint(&record);
}

HRESULT CCommZelL7::GetAccessPointData(sCOMMZel_AP_DATA* psData)
{
    const CallGuard call(*this);
    if (psData == nullptr)
        return E_POINTER;
    return FinishCall(m_link.GetAccessPointData(psData));
}

HRESULT CCommZelL7::ValidateBaudRate(eCOMMZel_BAUDRATES eBaud, BOOL* pbIsValid)
{
    const CallGuard call(*this);
    if (pbIsValid == nullptr)
        return E_POINTER;
    sCOMMZel_AP_DATA record{};
    *pbIsValid = SUCCEEDED(m_link.GetAccessPointData(&record)) &&
                 SUCCEEDED(ValidateBaud(record.m_eDeviceType, record.m_eProtocol, record.m_eBusParam, eBaud));
    return S_OK;
}

HRESULT CCommZelL7::SearchOnce()
{
    if (IsAbortRequested())
        return S_OK;
    HRESULT hr = LockPort();
    if (FAILED(hr))
        return hr;
    CComPtr<IConnectionPointContainer> container;
    CComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    if (SUCCEEDED(
            m_link.Transport()->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container))) &&
        SUCCEEDED(container->FindConnectionPoint(INotifyZel::iid, &point)))
        point->Advise(static_cast<INotifyZel*>(this), &cookie);
    hr = m_link.Transport()->LifeList(reinterpret_cast<LONG_PTR>(m_hAbortEvent));
    if (cookie != 0)
        point->Unadvise(cookie);
    return UnlockPortWith(hr);
}

HRESULT CCommZelL7::GetAllDevices(BOOL bAutoBaud, sCOMMZel_DEVICE** ppsDeviceList, int* pnNumberOfDevices)
{
    const CallGuard call(*this);
    if (ppsDeviceList == nullptr || *ppsDeviceList != nullptr || pnNumberOfDevices == nullptr)
        return E_POINTER;
    *pnNumberOfDevices = 0;
    m_bSearching = true;
    ResetEvent(m_hAbortEvent);
    m_foundStations.clear();
    m_bMastersSeen = false;
    sCOMMZel_AP_DATA record{};
    HRESULT hr = m_link.GetAccessPointData(&record);
    if (SUCCEEDED(hr) && record.m_eProtocol == eCOMMZel_PROTOCOL_H1)
    {
        for (const std::string& item : commreg::SubKeyNames(HKEY_LOCAL_MACHINE, kIPAddressListKey))
        {
            std::string text;
            if (!commreg::IsSafeKeyName(item) ||
                !commreg::ReadString(HKEY_LOCAL_MACHINE, (std::string(kIPAddressListKey) + "\\" + item).c_str(),
                                     "IPAddress", &text))
                continue;
            unsigned a = 0, b = 0, c = 0, d = 0;
            char extra = 0;
            if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4 || a > 255 || b > 255 ||
                c > 255 || d > 255)
                continue;
            const DWORD address = a | (b << 8) | (c << 16) | (d << 24);
            if (address == 0)
                continue;
            sCOMMZel_DEVICE device{};
            device.m_eLifeListType = eCOMMZel_DEVICE_TYPE_TCPIP;
            std::strncpy(device.m_sEthernetInfo.m_szIPAddress, text.c_str(), 31);
            std::strncpy(device.m_sEthernetInfo.m_szItem, item.c_str(), 31);
            device.m_sEthernetInfo.m_lIPAddress = static_cast<LONG>(address);
            device.m_sEthernetInfo.m_byLocTSAP[0] = device.m_sEthernetInfo.m_byRemTSAP[0] = 0x50;
            device.m_sEthernetInfo.m_byLocTSAP[1] = device.m_sEthernetInfo.m_byRemTSAP[1] = 0x64;
            m_foundStations.push_back(device);
            if (!IsAbortRequested())
            {
                FireEvent([&](INotifyZel* sink) { sink->UpdateAddress(&device); });
                FireEvent([&](INotifyZel* sink) { sink->FoundStation(&device); });
            }
        }
    }
    else if (SUCCEEDED(hr))
    {
        hr = SearchOnce();
        m_link.GetAccessPointData(&record);
        if (bAutoBaud && !m_bMastersSeen && !IsAbortRequested())
        {
            const eCOMMZel_BAUDRATES first = record.m_eBaudRate;
            // The trial rates are the search's, not the user's: whoever set the rate before
            // is who set it after.
            const std::string device(record.m_szDeviceName,
                                     strnlen(record.m_szDeviceName, sizeof(record.m_szDeviceName)));
            std::string origin;
            const bool hadOrigin = CDeviceConfig::GetValue(device, kBaudrateOriginValue, &origin);
            const eCOMMZel_BAUDRATES rates[] = {eCOMMZel_BAUDRATE_9_6K, eCOMMZel_BAUDRATE_19_2K,
                                                eCOMMZel_BAUDRATE_187_5K};
            const int count = record.m_eDeviceType == eCOMMZel_DEVICE_TYPE_Tarvic_CABLE ? 2 : 3;
            for (int i = 0; i < count && !IsAbortRequested(); ++i)
            {
                if (rates[i] == first)
                    continue;
                sCOMMZel_AP_DATA trial = record;
                trial.m_eBaudRate = rates[i];
                if (SUCCEEDED(m_link.SetAccessPoint(&trial, true)))
                    SearchOnce();
                if (m_bMastersSeen)
                    break;
            }
            sCOMMZel_AP_DATA back = record;
            back.m_eBaudRate = first;
            hr = m_link.SetAccessPoint(&back, true);
            if (hadOrigin)
                CDeviceConfig::SetValue(device, kBaudrateOriginValue, origin);
            else
                LogDeviceDelValue(device, kBaudrateOriginValue);
        }
    }
    m_link.Config().MarkForReload(false);
    if (!m_foundStations.empty())
    {
        const size_t bytes = m_foundStations.size() * sizeof(sCOMMZel_DEVICE);
        auto* list = static_cast<sCOMMZel_DEVICE*>(CoTaskMemAlloc(bytes));
        if (list == nullptr)
            hr = eCOMMZel_ERROR_OUT_MEMORY;
        else
        {
            std::memcpy(list, m_foundStations.data(), bytes);
            *ppsDeviceList = list;
            *pnNumberOfDevices = static_cast<int>(m_foundStations.size());
        }
    }
    m_bSearching = false;
    return FinishCall(hr);
}

void CCommZelL7::FireTransfer(bool total, int bytes)
{
    if (total)
        TransferTotal(&bytes);
    else
        Transferred(&bytes);
}

HRESULT CCommZelL7::FoundStation(sCOMMZel_DEVICE* psDevInfo)
{
    if (psDevInfo != nullptr)
    {
        if (m_foundStations.size() < 4096)
            m_foundStations.push_back(*psDevInfo);
        if (psDevInfo->m_eStationType == eCOMMZel_STATION_TYPE_MASTER ||
            psDevInfo->m_eStationType == eCOMMZel_STATION_TYPE_MASTER_WAITING)
            m_bMastersSeen = true;
    }
    FireEvent([&](INotifyZel* sink) { sink->FoundStation(psDevInfo); });
    return S_OK;
}

HRESULT CCommZelL7::StationData(sCOMMZel_DEVICE_LIFE_LIST* psDevInfo)
{
    FireEvent([&](INotifyZel* sink) { sink->StationData(psDevInfo); });
    return S_OK;
}

HRESULT CCommZelL7::UpdateAddress(sCOMMZel_DEVICE* psDevInfo)
{
    FireEvent([&](INotifyZel* sink) { sink->UpdateAddress(psDevInfo); });
    return S_OK;
}

HRESULT CCommZelL7::TransferTotal(int* pnBytes)
{
    FireEvent([&](INotifyZel* sink) { sink->TransferTotal(pnBytes); });
    return S_OK;
}

HRESULT CCommZelL7::Transferred(int* pnBytes)
{
    FireEvent([&](INotifyZel* sink) { sink->Transferred(pnBytes); });
    return S_OK;
}

HRESULT CCommZelL7::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    return ZelEnumConnectionPoints::Create({&m_notify}, ppEnum);
}

HRESULT CCommZelL7::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    return m_notify.Find(riid, ppCP);
}
