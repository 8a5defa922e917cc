// FakeCommZel: a connection server stand-in that answers the controller queries of the
// project model from settable values and counts the calls. CommZelNotImplemented is the
// base of such stand-ins: every method of the connection server answers E_NOTIMPL
// (GetServerObject E_NOINTERFACE) until the stand-in overrides it.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>

#include <com/ZelComObject.h>
#include <win/TaskMem.h>

#include <cstring>
#include <string>

template <class T> class CommZelNotImplemented : public ZelComObject<T, ICommZel>
{
public:
    HRESULT BlockExists(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, BYTE*, int) override { return E_NOTIMPL; }
    HRESULT DeleteBlock(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_SYSTEMTIME*,
                               sCOMMZel_SYSTEMTIME*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Directory1(sCOMMZel_NETWORK_INFO, int*, int*, int*) override { return E_NOTIMPL; }
    HRESULT Directory2(sCOMMZel_NETWORK_INFO, LONG, sCOMMZel_DIR2_DATA**, int*) override { return E_NOTIMPL; }
    HRESULT Directory3(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_DIR3_DATA*) override { return E_NOTIMPL; }
    HRESULT GetAllBlocks(sCOMMZel_NETWORK_INFO, sCOMMZel_BLOCK_INFORMATION**, int*) override { return E_NOTIMPL; }
    HRESULT StatusOn(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT StatusOff(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT ThreadDefineExeStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int) override { return E_NOTIMPL; }
    HRESULT ThreadGatherExeStatus(sCOMMZel_NETWORK_INFO, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DefineExecutionStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_ES_DEF*, int) override { return E_NOTIMPL; }
    HRESULT GatherExecutionStatus(sCOMMZel_NETWORK_INFO, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT ProgramMC(sCOMMZel_NETWORK_INFO, sCOMMZel_PROGRAM_MC_DATA) override { return E_NOTIMPL; }
    HRESULT GetDSTStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_DST_STATUS*) override { return E_NOTIMPL; }
    HRESULT SetDSTStatus(sCOMMZel_NETWORK_INFO, sCOMMZel_DST_STATUS*) override { return E_NOTIMPL; }
    HRESULT ExecuteScans(sCOMMZel_NETWORK_INFO, LONG) override { return E_NOTIMPL; }
    HRESULT ResetScanTimes(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetPortInfo(sCOMMZel_NETWORK_INFO, int*, int*) override { return E_NOTIMPL; }
    HRESULT ValidateBaudRate(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SingleTransmitRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int, int*, int*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ShowIPAddressBrowser(sCOMMZel_NETWORK_INFO*, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT Advise(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT Unadvise(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT GetEdgeTable(sCOMMZel_NETWORK_INFO, LONG, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT SetEdgeTable(sCOMMZel_NETWORK_INFO, LONG, BYTE*, int, BYTE*, int) override { return E_NOTIMPL; }
    HRESULT GetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME*) override { return E_NOTIMPL; }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME*) override { return E_NOTIMPL; }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA*) override { return E_NOTIMPL; }
    HRESULT SetAccessPoint(sCOMMZel_AP_DATA*) override { return E_NOTIMPL; }
    HRESULT SetAccessPointByName(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT Authorize(sCOMMZel_NETWORK_INFO, const char*) override { return E_NOTIMPL; }
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO, LONG*) override { return E_NOTIMPL; }
    HRESULT GetOpMode(sCOMMZel_NETWORK_INFO, LONG*) override { return E_NOTIMPL; }
    HRESULT SetOpMode(sCOMMZel_NETWORK_INFO, LONG) override { return E_NOTIMPL; }
    HRESULT GetMCSize(sCOMMZel_NETWORK_INFO, sCOMMZel_MC_DATA*) override { return E_NOTIMPL; }
    HRESULT DataRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT DataWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT DebugWrite(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT Force(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT UnForce(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT*, int) override { return E_NOTIMPL; }
    HRESULT UnForceAll(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT FreezeOutputTable(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetServerObject(REFIID, void**) override { return E_NOINTERFACE; }
    HRESULT BuildAnyPointer(sCOMMZel_MEM_STRUCT*, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DecodeAnyPointer(BYTE*, int, sCOMMZel_MEM_STRUCT*) override { return E_NOTIMPL; }
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT*, int, BYTE**, int*) override { return E_NOTIMPL; }
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE*, int, sCOMMZel_ADDRESS_STRUCT*) override { return E_NOTIMPL; }
    HRESULT CloseAllDevices(LONG) override { return E_NOTIMPL; }
    HRESULT ConnectAddress(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT DisconnectAddress(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetAllConnections(sCOMMZel_CONNECTION_INFO**, int*) override { return E_NOTIMPL; }
    HRESULT LockSemaphore(LONG) override { return E_NOTIMPL; }
    HRESULT UnlockSemaphore(LONG) override { return E_NOTIMPL; }
    HRESULT GetAbortHandle(LONG, LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT AddProcessID(LONG) override { return E_NOTIMPL; }
    HRESULT DelProcessID(LONG) override { return E_NOTIMPL; }
    HRESULT ClearBlock(sCOMMZel_NETWORK_INFO, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GatherForceInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_FORCE_LOCATIONS**, int*, sCOMMZel_FORCE_LOCATIONS**, int*,
                            sCOMMZel_MEM_STRUCT**, int*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ReadOutputTable(sCOMMZel_NETWORK_INFO, BYTE**, int*, BYTE*, int*) override { return E_NOTIMPL; }
    HRESULT WriteOutputTable(sCOMMZel_NETWORK_INFO, BYTE*, int) override { return E_NOTIMPL; }
    HRESULT PowerUpReset(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_RME_INFORMATION*) override { return E_NOTIMPL; }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO, WCHAR**, WCHAR**) override { return E_NOTIMPL; }
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_ERROR_INFORMATION*) override { return E_NOTIMPL; }
    HRESULT AreIMsAdjacent(sCOMMZel_NETWORK_INFO) override { return E_NOTIMPL; }
    HRESULT GetDeviceIdentities(LONG, LONG, sCOMMZel_DEVICE_LIFE_LIST**, int*) override { return E_NOTIMPL; }
    HRESULT ClearDeviceIdentitiesCache() override { return E_NOTIMPL; }
    HRESULT GetScanTimes(sCOMMZel_NETWORK_INFO, sCOMMZel_PLC_SCAN_TIMES*) override { return E_NOTIMPL; }
    HRESULT GetL3Info(sCOMMZel_NETWORK_INFO, sCOMMZel_L3_INFO**) override { return E_NOTIMPL; }
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO, sCOMMZel_EVENT_LOG**, int*) override { return E_NOTIMPL; }
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_INFORMATION**,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION**, int*) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetDPModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_DP_MODULE_INFO**) override { return E_NOTIMPL; }
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_MOTION_MODULE_INFO**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetModemModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_MODEM_MODULE_INFO**) override { return E_NOTIMPL; }
    HRESULT GetUnknownIntModule(sCOMMZel_NETWORK_INFO, int, sCOMMZel_INTELLIGENT_MODULE_HEADER**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetEthernetModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_ETHERNET_MODULE_INFO**) override
    {
        return E_NOTIMPL;
    }
    HRESULT GetErrorString(LONG, HRESULT, WCHAR**) override { return E_NOTIMPL; }
    HRESULT SetDefaultLocale(LONG) override { return E_NOTIMPL; }
    HRESULT SetHostThreadID(LONG) override { return E_NOTIMPL; }
    HRESULT DeBounce(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT RunDvPCInterface(LONG) override { return E_NOTIMPL; }
};

class FakeCommZel final : public CommZelNotImplemented<FakeCommZel>
{
public:
    HRESULT m_hrPoll = S_OK;
    HRESULT m_hrRead = S_OK;
    HRESULT m_hrAccessPoint = S_OK;
    LONG m_nProtocol = 0;
    std::u16string m_Type = u"CPU M3P";
    std::u16string m_Version = u"0201";
    // The reply of DataRead, big-endian as the controller sends it.
    std::string m_ReadBytes = std::string("\x00\x01", 2);
    int m_nPolls = 0;
    int m_nDeviceQueries = 0;
    sCOMMZel_NETWORK_INFO m_LastDestination{};
    sCOMMZel_MEM_STRUCT m_LastRead{};
    LONG m_dwLockedBy = 0;

    HRESULT DataRead(sCOMMZel_NETWORK_INFO destination, sCOMMZel_MEM_STRUCT* pItems, int nCount) override
    {
        m_LastDestination = destination;
        if (FAILED(m_hrRead) || nCount != 1)
            return FAILED(m_hrRead) ? m_hrRead : E_INVALIDARG;
        m_LastRead = pItems[0];
        pItems[0].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(m_ReadBytes.size() + 1));
        std::memcpy(pItems[0].m_pData, m_ReadBytes.data(), m_ReadBytes.size());
        pItems[0].m_nDataLength = static_cast<LONG>(m_ReadBytes.size());
        return S_OK;
    }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO destination, WCHAR** pType, WCHAR** pVersion) override
    {
        m_LastDestination = destination;
        ++m_nDeviceQueries;
        *pType = Copy(m_Type);
        *pVersion = Copy(m_Version);
        return S_OK;
    }
    HRESULT SendPoll(sCOMMZel_NETWORK_INFO) override
    {
        ++m_nPolls;
        return m_hrPoll;
    }
    HRESULT GetAccessPointData(sCOMMZel_AP_DATA* pData) override
    {
        pData->m_eProtocol = static_cast<eCOMMZel_PROTOCOLS>(m_nProtocol);
        return m_hrAccessPoint;
    }
    HRESULT LockSemaphore(LONG processId) override
    {
        m_dwLockedBy = processId;
        return S_OK;
    }
    HRESULT UnlockSemaphore(LONG) override
    {
        m_dwLockedBy = 0;
        return S_OK;
    }

private:
    static WCHAR* Copy(const std::u16string& text)
    {
        auto* p = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
        std::memcpy(p, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return p;
    }
};
