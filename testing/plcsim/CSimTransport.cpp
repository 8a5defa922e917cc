// The in-process transport to the simulated controller.
#include "PlcSim/CSimTransport.h"

#include <win/Sync.h>
#include <win/TaskMem.h>

#include <cstring>

CSimTransport::CSimTransport(std::shared_ptr<CSimController> controller) : m_controller(std::move(controller)) {}

HRESULT CSimTransport::Create(std::shared_ptr<CSimController> controller, ICommZelL4** ppTransport)
{
    if (ppTransport == nullptr)
        return E_POINTER;
    auto* transport = new CSimTransport(std::move(controller));
    transport->AddRef();
    *ppTransport = transport;
    return S_OK;
}

HRESULT CSimTransport::SCP_Open(sCOMMZel_AP_DATA* pAPData)
{
    if (pAPData == nullptr)
        return E_POINTER;
    m_record = *pAPData;
    m_bOpen = true;
    ++m_nOpens;
    return S_OK;
}

HRESULT CSimTransport::SCP_Close()
{
    m_bOpen = false;
    ++m_nCloses;
    return S_OK;
}

HRESULT CSimTransport::SCP_Send(sCOMMZel_NETWORK_INFO sDestInfo, int nRequestLength, BYTE* pbyRequestBuffer)
{
    if (pbyRequestBuffer == nullptr)
        return E_POINTER;
    if (!m_bOpen)
        return eCOMMZel_ERROR_NOTOPEN;
    m_bHasAnswer = false;
    if (FAILED(m_failSend))
    {
        const HRESULT hr = m_failSend;
        m_failSend = S_OK;
        return hr;
    }
    m_answer = m_controller->Handle(pbyRequestBuffer, nRequestLength);
    m_bHasAnswer = true;
    return S_OK;
}

HRESULT CSimTransport::SCP_Receive(int* pnResponsePDULength, BYTE** ppbyResponsePDUBuffer, LONG lMaxPDUSize)
{
    if (pnResponsePDULength == nullptr || ppbyResponsePDUBuffer == nullptr || *ppbyResponsePDUBuffer != nullptr)
        return E_POINTER;
    if (FAILED(m_failReceive))
    {
        const HRESULT hr = m_failReceive;
        m_failReceive = S_OK;
        return hr;
    }
    if (!m_bHasAnswer)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    m_bHasAnswer = false;
    BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(m_answer.empty() ? 1 : m_answer.size()));
    if (block == nullptr)
        return E_OUTOFMEMORY;
    if (!m_answer.empty())
        std::memcpy(block, m_answer.data(), m_answer.size());
    *ppbyResponsePDUBuffer = block;
    *pnResponsePDULength = static_cast<int>(m_answer.size());
    return S_OK;
}

HRESULT CSimTransport::LifeList(LONG_PTR lAbortHandle)
{
    // One station answers: the simulated controller at address 2.
    sCOMMZel_DEVICE device{};
    device.m_nAddr = 2;
    device.m_eBaudRate = eCOMMZel_BAUDRATE_9_6K;
    device.m_eStationType = eCOMMZel_STATION_TYPE_SLAVE;
    device.m_eLifeListType = static_cast<eCOMMZel_DEVICE_TYPES>(m_record.m_eDeviceType);
    HANDLE abort = reinterpret_cast<HANDLE>(lAbortHandle);
    if (abort != nullptr && WaitForSingleObject(abort, 0) == WAIT_OBJECT_0)
        return S_OK;
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->UpdateAddress(&device); });
    m_notify.ForEachSink([&](INotifyZel* sink) { sink->FoundStation(&device); });
    return S_OK;
}

HRESULT CSimTransport::DoRoleSwap(LONG* pbRoleSwap)
{
    if (pbRoleSwap == nullptr)
        return E_POINTER;
    *pbRoleSwap = m_controller->RoleSwap() ? 1 : 0;
    return S_OK;
}

HRESULT CSimTransport::Is11bit(LONG* pb11bit)
{
    if (pb11bit == nullptr)
        return E_POINTER;
    *pb11bit = 1;
    return S_OK;
}

HRESULT CSimTransport::SoftEntry(int* pnBaudRate, sCOMMZel_AP_DATA* pAPData)
{
    if (pnBaudRate == nullptr || pAPData == nullptr)
        return E_POINTER;
    if (m_nSoftEntryBaud < 0)
        return E_NOTIMPL;
    *pnBaudRate = m_nSoftEntryBaud;
    return S_OK;
}

HRESULT CSimTransport::ConnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
}

HRESULT CSimTransport::DisconnectAddress(sCOMMZel_NETWORK_INFO sDestInfo)
{
    return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
}

HRESULT CSimTransport::GetPDUSize(sCOMMZel_NETWORK_INFO sDestInfo, int* pnPDUSize)
{
    if (pnPDUSize == nullptr)
        return E_POINTER;
    if (m_nTransportPDU == 0)
        return E_NOTIMPL;
    *pnPDUSize = m_nTransportPDU;
    return S_OK;
}

HRESULT CSimTransport::SetLegitimized(sCOMMZel_NETWORK_INFO sDestInfo, LONG bLegitimized)
{
    m_bLegitimized = bLegitimized != 0;
    return S_OK;
}

HRESULT CSimTransport::IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, LONG* pbIsAuthorized)
{
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = m_bLegitimized ? 1 : 0;
    return S_OK;
}

HRESULT CSimTransport::SendPoll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    // The simulated station is always there and answers a poll.
    return S_OK;
}

HRESULT CSimTransport::GetAllConnections(sCOMMZel_CONNECTION_INFO** paList, int* pnNumConnections)
{
    if (paList == nullptr || pnNumConnections == nullptr)
        return E_POINTER;
    *paList = nullptr;
    *pnNumConnections = 0;
    return S_OK;
}

HRESULT CSimTransport::DelProcessID(LONG lProcessID)
{
    return S_OK;
}

HRESULT CSimTransport::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    if (ppEnum != nullptr)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT CSimTransport::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    return m_notify.Find(riid, ppCP);
}
