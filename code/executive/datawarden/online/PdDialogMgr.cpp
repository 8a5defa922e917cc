// PdDialogMgr: the online dialogs' options and their one-shot controller operations.
#include "Datawarden/online/PdDialogMgr.h"

#include <LinksevenInterfaces/ICommZelL7.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/EXString.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <Regcommon/Regcommon.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectCompare.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdString.h>
#include <com/ComPtr.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

PdDialogMgr g_DialogMgr;

namespace
{

constexpr WORD kRecordSizes[DIALOG_ID_COUNT] = {88, 76, 0, 10, 4, 64, 0, 128, 0};

bool HasOptions(DIALOG_ID id)
{
    return id != DIALOG_ID_2 && id != DIALOG_ID_6 && id != DIALOG_ID_8;
}

size_t RecordCapacity(DIALOG_ID id)
{
    switch (id)
    {
    case DIALOG_ID_CLEAR:
        return sizeof(CLEAR_DLG_OPTIONS);
    case DIALOG_ID_COMPARE:
        return sizeof(COMPARE_DLG_OPTIONS);
    case DIALOG_ID_3:
        return sizeof(DLG3_OPTIONS);
    case DIALOG_ID_SCANS:
        return sizeof(LONG);
    case DIALOG_ID_CLOCK:
        return sizeof(CLOCK_DLG_OPTIONS);
    case DIALOG_ID_7:
        return sizeof(DLG7_OPTIONS);
    default:
        return 0;
    }
}

// Copies a block handed out by the connection server into the caller's buffer, when it fits;
// the server's block is freed in every case.
LONG CopyOut(HRESULT hr, BYTE* pData, int nReturned, BYTE* pBuffer, size_t capacity, int& nBytes)
{
    nBytes = nReturned;
    LONG result = hr;
    if (hr >= 0 && nReturned > 0)
    {
        if (pBuffer == nullptr || static_cast<size_t>(nReturned) > capacity)
            result = SC_DLG_BUFFER_SMALL;
        else if (pData != nullptr)
            std::memcpy(pBuffer, pData, static_cast<size_t>(nReturned));
    }
    CoTaskMemFree(pData);
    return result;
}

} // namespace

PdDialogMgr::PdDialogMgr(const PdDialogMgr& other)
{
    *this = other;
}

PdDialogMgr& PdDialogMgr::operator=(const PdDialogMgr& other)
{
    if (this == &other)
        return *this;
    m_Clear = other.m_Clear;
    m_Compare.destination = other.m_Compare.destination;
    m_Compare.bProgram = other.m_Compare.bProgram;
    m_Compare.bData = other.m_Compare.bData;
    m_Compare.bSystem = other.m_Compare.bSystem;
    m_Compare.bRecipes = other.m_Compare.bRecipes;
    m_Compare.bDataLogs = other.m_Compare.bDataLogs;
    if (!other.m_Compare.deviceType.IsEmpty())
        m_Compare.deviceType = other.m_Compare.deviceType;
    m_Dlg3 = other.m_Dlg3;
    m_nScans = other.m_nScans;
    m_Clock = other.m_Clock;
    m_Dlg7 = other.m_Dlg7;
    m_nTrailing = other.m_nTrailing;
    return *this;
}

WORD PdDialogMgr::RecordSize(DIALOG_ID id)
{
    return id >= 0 && id < DIALOG_ID_COUNT ? kRecordSizes[id] : 0;
}

IPdOnlineLink* PdDialogMgr::Link(LONG& status)
{
    status = 0;
    if (!m_pLink)
        status = PdOpenOnlineLink(m_pLink);
    return m_pLink.get();
}

LONG PdDialogMgr::RefreshDestination(PdNetworkInfo& dest, CString& deviceType)
{
    PdPrjObjMgr prj;
    if (const LONG status = prj.GetCommRemoteAddress(dest); status < 0)
        return status;
    dest.UpdateProcessId();
    if (g_pProject == nullptr)
        return 0;
    CString version;
    return g_pProject->GetActualDeviceType(dest.GetInfo(), deviceType, version);
}

LONG PdDialogMgr::GetDialogOptions(DIALOG_ID id, WORD* pSize, void* pBuffer, size_t capacity)
{
    if (id < 0 || id >= DIALOG_ID_COUNT)
        return SC_DLG_ID_RANGE;
    if (pSize == nullptr || pBuffer == nullptr)
        return SC_DLG_NULL_POINTER;
    if (!HasOptions(id))
        return SC_DLG_NO_OPTIONS;
    // The buffer must be the record of the id: a smaller one is never written.
    if (capacity < RecordCapacity(id))
        return SC_DLG_BUFFER_SMALL;
    *pSize = kRecordSizes[id];
    switch (id)
    {
    case DIALOG_ID_CLEAR:
    case DIALOG_ID_COMPARE:
    case DIALOG_ID_CLOCK:
    {
        PdNetworkInfo& dest = id == DIALOG_ID_CLEAR     ? m_Clear.destination
                              : id == DIALOG_ID_COMPARE ? m_Compare.destination
                                                        : m_Clock.destination;
        CString& type = id == DIALOG_ID_CLEAR     ? m_Clear.deviceType
                        : id == DIALOG_ID_COMPARE ? m_Compare.deviceType
                                                  : m_Clock.deviceType;
        if (const LONG status = RefreshDestination(dest, type); status < 0)
            return status;
        if (id == DIALOG_ID_CLOCK)
        {
            LONG time = 0;
            if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
                time = pCommon->m_Common.m_Regional.m_Time.GetValue();
            m_Clock.bFlag1 = time == 1 ? 1 : 0;
            m_Clock.bFlag2 = time == 1 ? 0 : 1;
        }
        if (id == DIALOG_ID_CLEAR && pBuffer != &m_Clear)
            *static_cast<CLEAR_DLG_OPTIONS*>(pBuffer) = m_Clear;
        else if (id == DIALOG_ID_COMPARE && pBuffer != &m_Compare)
        {
            auto& out = *static_cast<COMPARE_DLG_OPTIONS*>(pBuffer);
            const CString text = m_Compare.deviceType;
            out = m_Compare;
            if (text.IsEmpty())
                out.deviceType.Empty();
        }
        else if (id == DIALOG_ID_CLOCK && pBuffer != &m_Clock)
            *static_cast<CLOCK_DLG_OPTIONS*>(pBuffer) = m_Clock;
        return 0;
    }
    case DIALOG_ID_3:
        *static_cast<DLG3_OPTIONS*>(pBuffer) = m_Dlg3;
        return 0;
    case DIALOG_ID_SCANS:
        *static_cast<LONG*>(pBuffer) = m_nScans;
        return 0;
    case DIALOG_ID_7:
        *static_cast<DLG7_OPTIONS*>(pBuffer) = m_Dlg7;
        return 0;
    default:
        return SC_DLG_NO_OPTIONS;
    }
}

LONG PdDialogMgr::SetDialogOptions(const CString&, DIALOG_ID id, const void* pBuffer, size_t capacity)
{
    if (id < 0 || id >= DIALOG_ID_COUNT)
        return SC_DLG_ID_RANGE;
    if (pBuffer == nullptr)
        return SC_DLG_NULL_POINTER;
    PdNetworkInfo dest;
    PdPrjObjMgr prj;
    prj.GetCommRemoteAddress(dest);
    dest.UpdateProcessId();
    if (!HasOptions(id))
        return SC_DLG_NO_OPTIONS;
    if (capacity < RecordCapacity(id))
        return SC_DLG_BUFFER_SMALL;
    switch (id)
    {
    case DIALOG_ID_CLEAR:
        if (pBuffer != &m_Clear)
            m_Clear = *static_cast<const CLEAR_DLG_OPTIONS*>(pBuffer);
        if (m_Clear.bClearProgram || m_Clear.bClearData || m_Clear.bClearSystem)
            return ExecuteClear(dest);
        return 0;
    case DIALOG_ID_COMPARE:
        if (pBuffer != &m_Compare)
            m_Compare = *static_cast<const COMPARE_DLG_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_3:
        m_Dlg3 = *static_cast<const DLG3_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_SCANS:
        m_nScans = *static_cast<const LONG*>(pBuffer);
        return 0;
    case DIALOG_ID_CLOCK:
        if (pBuffer != &m_Clock)
            m_Clock = *static_cast<const CLOCK_DLG_OPTIONS*>(pBuffer);
        return 0;
    case DIALOG_ID_7:
        m_Dlg7 = *static_cast<const DLG7_OPTIONS*>(pBuffer);
        return 0;
    default:
        return SC_DLG_NO_OPTIONS;
    }
}

LONG PdDialogMgr::ExecuteClear(const PdNetworkInfo& dest)
{
    if (m_Clear.bClearProgram && m_Clear.bClearData && m_Clear.bClearSystem)
        return ClearBlock(dest, 0, 1);
    if (m_Clear.bClearProgram)
        if (const LONG status = ClearBlock(dest, 8, 1); status < 0)
            return status;
    if (m_Clear.bClearData)
        if (const LONG status = ClearBlock(dest, 10, 1); status < 0)
            return status;
    if (m_Clear.bClearSystem)
        if (const LONG status = ClearBlock(dest, 11, 0); status < 0)
            return status;
    return 0;
}

LONG PdDialogMgr::ClearBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber)
{
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    return pLink->ClearBlock(dest.GetInfo(), blockType, blockNumber);
}

LONG PdDialogMgr::UploadBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber, LONG blockStatus,
                              BYTE* pBuffer, size_t capacity, int& nBytes)
{
    nBytes = 0;
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    BYTE* pData = nullptr;
    int nReturned = 0;
    const HRESULT hr = pLink->UploadBlock(dest.GetInfo(), blockType, blockNumber, blockStatus, &pData, &nReturned);
    return CopyOut(hr, pData, nReturned, pBuffer, capacity, nBytes);
}

LONG PdDialogMgr::GatherExecutionStatus(const PdNetworkInfo& dest, BYTE* pBuffer, size_t capacity, int& nBytes)
{
    nBytes = 0;
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    BYTE* pData = nullptr;
    int nReturned = 0;
    const HRESULT hr = pLink->GatherExecutionStatus(dest.GetInfo(), &pData, &nReturned);
    return CopyOut(hr, pData, nReturned, pBuffer, capacity, nBytes);
}

LONG PdDialogMgr::Authorize(const PdNetworkInfo& dest, const CString& password)
{
    LONG status = 0;
    IPdOnlineLink* pLink = Link(status);
    if (pLink == nullptr)
        return status;
    char bytes[9] = {};
    const int length = std::min(password.GetLength(), 9);
    std::memcpy(bytes, password.GetString(), static_cast<size_t>(length));
    const HRESULT hr = pLink->Authorize(dest.GetInfo(), bytes);
    explicit_bzero(bytes, sizeof(bytes));
    return hr;
}

// ---- compare, error positions and the download compile error ----

namespace
{

IPdCommDialogs* g_pCommDialogs = nullptr;
IPdModemLink* g_pModemLink = nullptr;

// The modem side of the connection server itself, for a program that installs none of its own.
class CServerModemLink final : public IPdModemLink
{
public:
    HRESULT IsConfigured(LONG* pbConfigured) override
    {
        CComPtr<ICommZelModem> modem;
        const HRESULT hr = Modem(modem);
        return FAILED(hr) ? hr : modem->IsConfigured(pbConfigured);
    }
    HRESULT IsConnected(LONG* pbConnected) override
    {
        CComPtr<ICommZelModem> modem;
        const HRESULT hr = Modem(modem);
        return FAILED(hr) ? hr : modem->IsConnected(pbConnected);
    }
    HRESULT Connect(LONG langId, HWND window) override
    {
        CComPtr<ICommZelModem> modem;
        const HRESULT hr = Modem(modem);
        return FAILED(hr) ? hr : modem->Connect(langId, static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)));
    }
    HRESULT Disconnect(LONG langId, HWND window) override
    {
        CComPtr<ICommZelModem> modem;
        const HRESULT hr = Modem(modem);
        return FAILED(hr) ? hr : modem->Disconnect(langId, static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)));
    }
    HRESULT ProgramRemote(BOOL bBrightcord, BOOL b10bit, int nPINLength, const BYTE* pPIN, int nConfigLength,
                          const BYTE* pConfig, int nSuffixLength, const BYTE* pSuffix, LONG lProcessId) override
    {
        CComPtr<ICommZelModem> modem;
        HRESULT hr = Modem(modem);
        if (FAILED(hr))
            return hr;
        auto copy = [](const BYTE* data, int length)
        { return data == nullptr || length <= 0 ? std::vector<BYTE>() : std::vector<BYTE>(data, data + length); };
        std::vector<BYTE> pin = copy(pPIN, nPINLength);
        std::vector<BYTE> config = copy(pConfig, nConfigLength);
        std::vector<BYTE> suffix = copy(pSuffix, nSuffixLength);
        auto at = [](std::vector<BYTE>& bytes) { return bytes.empty() ? nullptr : bytes.data(); };
        hr = modem->ProgramRemote(bBrightcord, b10bit, static_cast<int>(pin.size()), at(pin),
                                  static_cast<int>(config.size()), at(config), static_cast<int>(suffix.size()),
                                  at(suffix), lProcessId);
        // The PIN does not outlive the request.
        for (std::vector<BYTE>* bytes : {&pin, &config})
            if (!bytes->empty())
                explicit_bzero(bytes->data(), bytes->size());
        return hr;
    }

private:
    static HRESULT Modem(CComPtr<ICommZelModem>& modem)
    {
        if (g_pIComm == nullptr)
            return PdNoConnectionStatus(E_NOINTERFACE);
        const HRESULT hr = g_pIComm->QueryInterface(ICommZelModem::iid, reinterpret_cast<void**>(&modem));
        return FAILED(hr) || modem == nullptr ? E_NOINTERFACE : S_OK;
    }
};

CServerModemLink g_serverModemLink;

IPdModemLink* ModemLink()
{
    return g_pModemLink != nullptr ? g_pModemLink : &g_serverModemLink;
}

LONG CurrentLangId()
{
    if (CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser())
        return pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue();
    return 1033;
}

LONG CurrentProcessId()
{
    return static_cast<LONG>(PdNetworkInfo::CurrentProcessId());
}

// A request of the protocol server that the connection server also serves itself: through
// the protocol server when it is reachable in this process, else through the connection
// server (one in a host process of its own hands out no protocol server). A connection server
// that does not implement it says the request is not supported.
template <class Work, class Direct> LONG WithProtocolOrComm(Work&& work, Direct&& direct)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    CComPtr<ICommZelL7> pL7;
    if (FAILED(g_pIComm->GetServerObject(ICommZelL7::iid, reinterpret_cast<void**>(&pL7))) || pL7 == nullptr)
    {
        const HRESULT hr = direct(*g_pIComm);
        return hr == E_NOTIMPL ? eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED : hr;
    }
    const HRESULT locked = pL7->LockPort();
    if (FAILED(locked))
        return locked;
    const HRESULT hr = work(*pL7);
    pL7->UnlockPort();
    return hr;
}

// A forward to the connection server; without one nothing can be asked.
template <class Work> LONG WithComm(Work&& work)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    return work(*g_pIComm);
}

// A list the server handed out that holds nothing is a receive error.
LONG NonEmptyList(LONG status, int nCount)
{
    if (status >= 0 && nCount < 1)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    return status;
}

} // namespace

void PdDialogMgr::SetCommDialogs(IPdCommDialogs* pDialogs)
{
    g_pCommDialogs = pDialogs;
}

void PdDialogMgr::SetModemLink(IPdModemLink* pModem)
{
    g_pModemLink = pModem;
}

LONG PdDialogMgr::ExecuteCompare(const COMPARE_DLG_OPTIONS& options, COMPARE_RESULTS& results, int bFlagA, int bFlagB)
{
    DWORD mask = 0;
    bool bNote = false;
    if (options.bProgram)
    {
        bool bSkip = false;
        if (bFlagB == 0)
        {
            BOOL bEqual = FALSE;
            SYSTEMTIME created{};
            SYSTEMTIME modified{};
            if (const LONG status = g_PrjDataMgr.ComparePrjCompToPlc(bEqual, created, modified); status < 0)
                return status;
            if (bEqual)
                bSkip = true;
            else if (bFlagA == 0)
            {
                if (const LONG status = g_PrjDataMgr.ComparePrjCompToPlcTimeStamps(bEqual, created, modified);
                    status < 0)
                    return status;
                bSkip = bEqual != FALSE;
            }
        }
        if (bSkip)
            bNote = true;
        else
            mask |= PD_COMPARE_PROGRAM;
    }
    if (options.bData)
        mask |= PD_COMPARE_DATABLOCK;
    if (options.bSystem)
        mask |= PD_COMPARE_SYSTEMBLOCK;
    if (options.bRecipes)
        mask |= PD_COMPARE_RECIPES;
    if (options.bDataLogs)
        mask |= PD_COMPARE_DATALOGS;
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    PdProjectCompare compare(*g_pProject, g_pIComm, g_pIBlockwright);
    const LONG status = compare.Compare(results.aProgramBlock, results.aDataBlock, results.aSystemBlock,
                                        results.aRecipes, results.aDataLogs, mask, static_cast<DWORD>(bFlagA));
    if (status >= 0 && bNote)
        results.aProgramBlock.Add(EXString(IDS_DLG_COMPARE_TIMESTAMPS_MATCH));
    return status;
}

LONG PdDialogMgr::FindInstruction(const sBLOCKZel_INST_INFO* pInfo, LONG nInfo, LONG position)
{
    for (LONG i = 0; pInfo != nullptr && i < nInfo; ++i)
    {
        if (pInfo[i].nByteOffset < position)
            continue;
        return pInfo[i].nByteOffset > position && i > 0 ? i - 1 : i;
    }
    return -1;
}

LONG PdDialogMgr::DownloadEventId(LONG errorNumber)
{
    return errorNumber > 15 ? errorNumber + 3947 : errorNumber + 4040;
}

LONG PdDialogMgr::GetNonFatalErrorPath(WORD position, Pd_ID& pou, WORD& network, WORD& line, int bSkipCheck)
{
    pou.type = 1000;
    pou.offset = 0;
    network = 0;
    line = 0;
    if (!bSkipCheck)
    {
        BOOL bEqual = FALSE;
        SYSTEMTIME created{};
        SYSTEMTIME modified{};
        if (const LONG status = g_PrjDataMgr.ComparePrjCompToPlcTimeStamps(bEqual, created, modified); status < 0)
            return status;
        if (!bEqual)
            return SC_DLG_OTHER_PROGRAM;
    }
    if (g_pProject == nullptr)
        return E_NOINTERFACE;
    CComPtr<IBlockZelRetrieve> pRetrieve;
    if (FAILED(g_pProject->QueryInterface(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&pRetrieve))) ||
        pRetrieve == nullptr)
        return E_NOINTERFACE;
    CComPtr<IDeviceZelFeatures2> pDevice;
    if (const HRESULT hr = g_pProject->GetActualDevice(sCOMMZel_NETWORK_INFO{}, &pDevice); FAILED(hr))
        return hr;
    if (pDevice == nullptr)
        return E_NOINTERFACE;
    BOOL bMx = FALSE;
    if (const HRESULT hr = pDevice->IsCPUMx(&bMx); FAILED(hr))
        return hr;
    const LONG version = g_pProject->SelectBlockVersion(bMx);
    if (g_pIBlockwright == nullptr)
        return E_NOINTERFACE;
    sBLOCKZel_INST_INFO* pInfo = nullptr;
    LONG nInfo = 0;
    const HRESULT hr = g_pIBlockwright->GenProgramOffsets(pRetrieve, g_pISigServer, 1, version, &pInfo, &nInfo);
    if (SUCCEEDED(hr) && pInfo != nullptr)
    {
        const LONG taken = FindInstruction(pInfo, nInfo, position);
        const sBLOCKZel_INST_INFO* pTaken = taken >= 0 ? &pInfo[taken] : nullptr;
        if (pTaken != nullptr)
        {
            network = static_cast<WORD>(pTaken->nNetwork);
            pou.type = static_cast<Pd_IDType>(pTaken->ePouType);
            pou.offset = static_cast<WORD>(pTaken->nPOUNumber);
            line = 0;
            if (g_pProject->GetLang() == PD_LANG_STL)
            {
                PdPou* pPou = g_pProject->GetPou(pou);
                PdNetwork* pNet = pPou != nullptr ? pPou->GetNetwork(network) : nullptr;
                if (auto* pLines = dynamic_cast<PdLineNetwork*>(pNet))
                {
                    const int index = pLines->GetElements().MapLineIdxToInstIdx(pTaken->nNetworlInstOffset);
                    line = static_cast<WORD>(index < 0 ? pLines->GetNetLineCnt() : index);
                }
            }
        }
    }
    CoTaskMemFree(pInfo);
    return hr;
}

void PdDialogMgr::LogDownloadCompileError(LONG& status)
{
    if (status != eCOMMZel_ERROR_COMPILE && status != SC_DLG_DOWNLOAD_COMPILE)
        return;
    PdNetworkInfo dest;
    status = g_PrjDataMgr.GetCommRemoteAddress(dest);
    if (status < 0)
        return;
    dest.UpdateProcessId();
    status = SC_DLG_DOWNLOAD_COMPILE;
    LogCompileErrorAt(dest);
}

void PdDialogMgr::LogCompileErrorAt(PdNetworkInfo dest)
{
    if (g_pISigServer == nullptr || g_pIComm == nullptr)
        return;
    int bRunModeEdit = 0;
    if (FAILED(g_pISigServer->GetRunModeEditMode(&bRunModeEdit)))
        return;
    LONG errorNumber = 0;
    LONG position = 0;
    if (bRunModeEdit)
    {
        sCOMMZel_RME_INFORMATION info{};
        if (FAILED(g_pIComm->GetRMEInformation(dest.GetInfo(), &info)))
            return;
        errorNumber = info.wErrorState;
        position = info.wCompileProgress;
    }
    else
    {
        sCOMMZel_DEVICE_ERROR_INFORMATION info{};
        if (FAILED(g_pIComm->GetDeviceErrorInfo(dest.GetInfo(), &info)))
            return;
        errorNumber = info.nNonFatalError;
        position = info.nAddressOfError;
    }
    const LONG eventId = DownloadEventId(errorNumber);
    Pd_ID pou;
    WORD network = 0;
    WORD line = 0;
    if (GetNonFatalErrorPath(static_cast<WORD>(position), pou, network, line, 1) < 0)
        return;
    PdString name;
    if (g_PouDataMgr.GetName(pou, name) < 0)
        return;
    PROGRAMMING_EDITOR editor{};
    if (g_PrjDataMgr.GetEditor(editor) < 0)
        return;
    const WORD number = static_cast<WORD>(errorNumber);
    switch (static_cast<int>(editor))
    {
    case 0:
    case 3:
        LOG_SendLADDownloadEvent(eventId, number, pou, name.m_Text.GetString(), network);
        break;
    case 1:
    case 7:
        LOG_SendSTLDownloadEvent(eventId, number, pou, name.m_Text.GetString(), network, line);
        break;
    case 2:
    case 4:
        LOG_SendFBDDownloadEvent(eventId, number, pou, name.m_Text.GetString(), network);
        break;
    default:
        break;
    }
}

// ---- forwards to the connection server ----

LONG PdDialogMgr::GetAccessPointData(sCOMMZel_AP_DATA& data)
{
    return WithComm(
        [&](ICommZel& comm) -> LONG
        {
            auto* pBuffer = static_cast<sCOMMZel_AP_DATA*>(CoTaskMemAlloc(sizeof(sCOMMZel_AP_DATA)));
            if (pBuffer == nullptr)
                return E_OUTOFMEMORY;
            std::memset(static_cast<void*>(pBuffer), 0, sizeof(sCOMMZel_AP_DATA));
            const HRESULT hr = comm.GetAccessPointData(pBuffer);
            std::memcpy(static_cast<void*>(&data), pBuffer, sizeof(sCOMMZel_AP_DATA));
            CoTaskMemFree(pBuffer);
            return hr;
        });
}

LONG PdDialogMgr::SetAccessPoint(sCOMMZel_AP_DATA& data)
{
    const LONG status = WithComm([&](ICommZel& comm) { return comm.SetAccessPoint(&data); });
    if (status >= 0)
        g_PrjDataMgr.SetNetworkInfoType();
    return status;
}

LONG PdDialogMgr::SetAccessPointByName(const CString& name)
{
    const std::string& bytes = name.Str();
    std::u16string wide;
    wide.reserve(bytes.size());
    for (const char ch : bytes)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(ch)));
    const LONG status = WithComm([&](ICommZel& comm) { return comm.SetAccessPointByName(wide.c_str()); });
    if (status >= 0)
        g_PrjDataMgr.SetNetworkInfoType();
    return status;
}

LONG PdDialogMgr::SetDefaultLocale(LONG localeId)
{
    return WithComm([&](ICommZel& comm) { return comm.SetDefaultLocale(localeId); });
}

LONG PdDialogMgr::ValidateBaudRate(eCOMMZel_BAUDRATES baudRate, int& bValid)
{
    BOOL valid = FALSE;
    const LONG status = WithProtocolOrComm([&](ICommZelL7& l7) { return l7.ValidateBaudRate(baudRate, &valid); },
                                           [&](ICommZel& comm)
                                           {
                                               LONG answer = FALSE;
                                               const HRESULT hr = comm.ValidateBaudRate(baudRate, &answer);
                                               valid = answer != FALSE;
                                               return hr;
                                           });
    if (status >= 0)
        bValid = valid;
    return status;
}

LONG PdDialogMgr::DataRead(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems)
{
    return WithComm([&](ICommZel& comm) { return comm.DataRead(dest.GetInfo(), pItems, nItems); });
}

LONG PdDialogMgr::DataWrite(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems)
{
    return WithComm([&](ICommZel& comm) { return comm.DataWrite(dest.GetInfo(), pItems, nItems); });
}

LONG PdDialogMgr::DebugWrite(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems)
{
    return WithComm([&](ICommZel& comm) { return comm.DebugWrite(dest.GetInfo(), pItems, nItems); });
}

LONG PdDialogMgr::Force(const PdNetworkInfo& dest, sCOMMZel_MEM_STRUCT* pItems, int nItems)
{
    return WithComm([&](ICommZel& comm) { return comm.Force(dest.GetInfo(), pItems, nItems); });
}

LONG PdDialogMgr::ExecuteScans(const PdNetworkInfo& dest, int nScans)
{
    return WithProtocolOrComm([&](ICommZelL7& l7) { return l7.ExecuteScans(dest.GetInfo(), nScans); },
                              [&](ICommZel& comm) { return comm.ExecuteScans(dest.GetInfo(), nScans); });
}

LONG PdDialogMgr::ResetScanTimes(const PdNetworkInfo& dest)
{
    return WithProtocolOrComm([&](ICommZelL7& l7) { return l7.ResetScanTimes(dest.GetInfo()); },
                              [&](ICommZel& comm) { return comm.ResetScanTimes(dest.GetInfo()); });
}

LONG PdDialogMgr::SendPoll(const PdNetworkInfo& dest)
{
    return WithComm([&](ICommZel& comm) { return comm.SendPoll(dest.GetInfo()); });
}

LONG PdDialogMgr::GetPortInfo(const PdNetworkInfo& dest, int& nCurrentPort, int& nPortsAvailable)
{
    return WithProtocolOrComm(
        [&](ICommZelL7& l7) { return l7.GetPortInfo(dest.GetInfo(), &nCurrentPort, &nPortsAvailable); },
        [&](ICommZel& comm) { return comm.GetPortInfo(dest.GetInfo(), &nCurrentPort, &nPortsAvailable); });
}

LONG PdDialogMgr::GetDSTStatus(const PdNetworkInfo& dest, sCOMMZel_DST_STATUS& status)
{
    return WithProtocolOrComm([&](ICommZelL7& l7) { return l7.GetDSTStatus(dest.GetInfo(), &status); },
                              [&](ICommZel& comm) { return comm.GetDSTStatus(dest.GetInfo(), &status); });
}

LONG PdDialogMgr::SetDSTStatus(const PdNetworkInfo& dest, sCOMMZel_DST_STATUS& status)
{
    return WithProtocolOrComm([&](ICommZelL7& l7) { return l7.SetDSTStatus(dest.GetInfo(), &status); },
                              [&](ICommZel& comm) { return comm.SetDSTStatus(dest.GetInfo(), &status); });
}

LONG PdDialogMgr::GetMCSize(const PdNetworkInfo& dest, sCOMMZel_MC_DATA& data)
{
    return WithComm([&](ICommZel& comm) { return comm.GetMCSize(dest.GetInfo(), &data); });
}

LONG PdDialogMgr::GetEventLog(const PdNetworkInfo& dest, sCOMMZel_EVENT_LOG** ppEntries, int& nEntries)
{
    const LONG status =
        WithComm([&](ICommZel& comm) { return comm.GetEventLog(dest.GetInfo(), ppEntries, &nEntries); });
    return NonEmptyList(status, nEntries);
}

LONG PdDialogMgr::Directory1(const PdNetworkInfo& dest, int& nProgramBlocks, int& nDataBlocks, int& nSystemBlocks)
{
    return WithComm([&](ICommZel& comm)
                    { return comm.Directory1(dest.GetInfo(), &nProgramBlocks, &nDataBlocks, &nSystemBlocks); });
}

LONG PdDialogMgr::Directory2(const PdNetworkInfo& dest, eCOMMZel_BLOCK_TYPES type, sCOMMZel_DIR2_DATA** ppEntries,
                             int& nEntries)
{
    const LONG status =
        WithComm([&](ICommZel& comm) { return comm.Directory2(dest.GetInfo(), type, ppEntries, &nEntries); });
    return NonEmptyList(status, nEntries);
}

LONG PdDialogMgr::Directory3(const PdNetworkInfo& dest, eCOMMZel_BLOCK_TYPES type, int nBlock,
                             eCOMMZel_BLOCK_STATUS status, sCOMMZel_DIR3_DATA& data)
{
    return WithComm([&](ICommZel& comm) { return comm.Directory3(dest.GetInfo(), type, nBlock, status, &data); });
}

LONG PdDialogMgr::GetDeviceIdentities(int bAutoBaud, int bNewList, sCOMMZel_DEVICE_LIFE_LIST** ppList, int& nDevices)
{
    const LONG status =
        WithComm([&](ICommZel& comm) { return comm.GetDeviceIdentities(bAutoBaud, bNewList, ppList, &nDevices); });
    // Without a new list the server hands out what earlier searches found: before any search
    // that is nothing, and nothing was received that could have failed.
    if (bNewList == 0)
        return status;
    return NonEmptyList(status, nDevices);
}

LONG PdDialogMgr::ClearDeviceIdentitiesCache()
{
    return WithComm([&](ICommZel& comm) { return comm.ClearDeviceIdentitiesCache(); });
}

LONG PdDialogMgr::GetDeviceInformation(const PdNetworkInfo& dest, sCOMMZel_DEVICE_INFORMATION** ppInfo,
                                       sCOMMZel_DEVICE_MODULE_INFORMATION** ppModules, int& nModules,
                                       int& nTotalModules, int& bCPUGroup, int& bMemory)
{
    bCPUGroup = 0;
    LONG status = WithComm([&](ICommZel& comm)
                           { return comm.GetDeviceInformation(dest.GetInfo(), ppInfo, ppModules, &nModules); });
    if (status < 0 && status != eCOMMZel_ERROR_IM_PLACEMENT)
        return status;
    if (ppModules != nullptr && nModules < 1)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    CComPtr<IDeviceZelFeatures2> pDevice;
    if (g_pProject == nullptr || FAILED(g_pProject->GetActualDevice(dest.GetInfo(), &pDevice)) || pDevice == nullptr)
    {
        nTotalModules = 7;
        return 0;
    }
    LONG total = 0;
    status = pDevice->GetTotalModules(&total);
    if (status >= 0)
    {
        nTotalModules = total;
        BOOL bLx = FALSE;
        status = pDevice->IsCPULx(&bLx);
        bCPUGroup = bLx;
    }
    LONG limit20 = 0;
    LONG limit21 = 0;
    pDevice->GetMemoryLimits(20, &limit20);
    pDevice->GetMemoryLimits(21, &limit21);
    bMemory = limit20 != 0 || limit21 != 0 ? 1 : 0;
    return status;
}

LONG PdDialogMgr::GetDPModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_DP_MODULE_INFO** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetDPModuleInfo(dest.GetInfo(), nOffset, ppInfo); });
}

LONG PdDialogMgr::GetMotionModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_MOTION_MODULE_INFO** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetMotionModuleInfo(dest.GetInfo(), nOffset, ppInfo); });
}

LONG PdDialogMgr::GetModemModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_MODEM_MODULE_INFO** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetModemModuleInfo(dest.GetInfo(), nOffset, ppInfo); });
}

LONG PdDialogMgr::GetEthernetModuleInfo(const PdNetworkInfo& dest, int nOffset, sCOMMZel_ETHERNET_MODULE_INFO** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetEthernetModuleInfo(dest.GetInfo(), nOffset, ppInfo); });
}

LONG PdDialogMgr::GetUnknownIntModule(const PdNetworkInfo& dest, int nOffset,
                                      sCOMMZel_INTELLIGENT_MODULE_HEADER** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetUnknownIntModule(dest.GetInfo(), nOffset, ppInfo); });
}

LONG PdDialogMgr::GetL3Info(const PdNetworkInfo& dest, sCOMMZel_L3_INFO** ppInfo)
{
    return WithComm([&](ICommZel& comm) { return comm.GetL3Info(dest.GetInfo(), ppInfo); });
}

namespace
{

// A question to the features of the controller at the destination; without a project the
// answer is no.
template <class Ask> LONG AskFeatures(const PdNetworkInfo& dest, int& bAnswer, Ask&& ask)
{
    bAnswer = 0;
    if (g_pProject == nullptr)
        return 0;
    CComPtr<IDeviceZelFeatures2> pDevice;
    if (const HRESULT hr = g_pProject->GetActualDevice(dest.GetInfo(), &pDevice); FAILED(hr))
        return hr;
    if (pDevice == nullptr)
        return 0;
    BOOL answer = FALSE;
    const HRESULT hr = ask(*pDevice, &answer);
    if (SUCCEEDED(hr))
        bAnswer = answer ? 1 : 0;
    return hr;
}

} // namespace

LONG PdDialogMgr::IsEventLogSupported(const PdNetworkInfo& dest, int& bSupported)
{
    return AskFeatures(dest, bSupported,
                       [](IDeviceZelFeatures2& device, BOOL* pAnswer) { return device.IsEventLogSupported(pAnswer); });
}

LONG PdDialogMgr::IsAutoTuneSupported(const PdNetworkInfo& dest, int& bSupported)
{
    return AskFeatures(dest, bSupported,
                       [](IDeviceZelFeatures2& device, BOOL* pAnswer)
                       { return device.IsPIDAutoTuningSupported(pAnswer); });
}

LONG PdDialogMgr::GetAllTypesAndVersions(int bCPUOnly, sDEVICEZel_TYPE_AND_VERSION** ppList, LONG& nCount)
{
    if (g_pIDeviceZelFeatureServer == nullptr)
        return E_NOINTERFACE;
    return g_pIDeviceZelFeatureServer->GetAllTypesAndVersions(bCPUOnly, 1, &nCount, ppList);
}

LONG PdDialogMgr::CloseAllDevices(int bAllProcesses)
{
    if (g_pIComm == nullptr)
        return 0;
    return g_pIComm->CloseAllDevices(bAllProcesses ? -1 : CurrentProcessId());
}

LONG PdDialogMgr::RunDvPCInterface()
{
    // The interface setting is a window of the program: it may come to the front.
    if (g_pCommDialogs == nullptr)
        return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
    // The program's access point; after OK the devices close and the access point is set
    // again, so that the next connection opens with the new settings.
    sCOMMZel_AP_DATA access{};
    LONG status = GetAccessPointData(access);
    if (status < 0)
        return status;
    const std::string name(access.m_szName, strnlen(access.m_szName, sizeof access.m_szName));
    if (name.empty())
        return eCOMMZel_ERROR_AP_NOT_PREVIOUSLY_SET;
    int connected = 0;
    if (IsModemConnected(connected) >= 0 && connected)
        return eCOMMZel_ERROR_MODEM_DISCONNECT_FIRST;
    const HRESULT shown = g_pCommDialogs->RunDvPCInterface(CurrentLangId(), name);
    if (shown != S_OK)
        return FAILED(shown) ? shown : S_OK;
    CloseAllDevices(TRUE);
    status = SetAccessPointByName(CString(name.c_str()));
    ClearDeviceIdentitiesCache();
    return status;
}

LONG PdDialogMgr::ShowIPAddressBrowser(PdNetworkInfo& dest, DWORD helpContext)
{
    dest.Initialize();
    if (g_pCommDialogs == nullptr)
        return eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
    sCOMMZel_NETWORK_INFO chosen{};
    const HRESULT hr = g_pCommDialogs->ShowIPAddressBrowser(g_pIComm, chosen, CurrentLangId(), helpContext, FALSE);
    if (FAILED(hr))
        return hr;
    dest.Initialize();
    dest.GetInfo() = chosen;
    if (chosen.m_eNetworkType == eCOMMZel_NETWORK_TYPE_TCPIP)
    {
        const LONG lifeList = chosen.m_sTCPIPInfo.m_bUseLifeListTimeout;
        dest.SetIPAddress(static_cast<DWORD>(chosen.m_sTCPIPInfo.m_lIPAddress));
        dest.GetInfo().m_sTCPIPInfo.m_bUseLifeListTimeout = lifeList;
    }
    dest.UpdateProcessId();
    return hr;
}

// ---- modem ----

LONG PdDialogMgr::ModemConnect(HWND window)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    return ModemLink()->Connect(CurrentLangId(), window);
}

LONG PdDialogMgr::ModemDisconnect(HWND window)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    return ModemLink()->Disconnect(CurrentLangId(), window);
}

LONG PdDialogMgr::IsModemConnected(int& bConnected)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    LONG connected = 0;
    const HRESULT hr = ModemLink()->IsConnected(&connected);
    bConnected = connected;
    return hr;
}

LONG PdDialogMgr::IsModemConfigured(int& bConfigured)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    LONG configured = 0;
    const HRESULT hr = ModemLink()->IsConfigured(&configured);
    bConfigured = configured;
    return hr;
}

LONG PdDialogMgr::ProgramRemoteModem(int b10bit, const EXRemoteModemConfig& config)
{
    if (g_pIComm == nullptr)
        return PdNoConnectionStatus(E_NOINTERFACE);
    const LONG processId = CurrentProcessId();
    if (const HRESULT locked = g_pIComm->LockSemaphore(processId); FAILED(locked))
        return locked;
    const bool bCable = config.m_eType == REG_MODEM_CONFIG_BRIGHTCORD;
    std::string command = bCable ? config.BuildBCCommand().Str() : config.BuildCommandString().Str();
    std::string pin = bCable ? std::string() : config.BuildPINCommand().Str();
    const std::string suffix = bCable ? std::string() : config.BuildSaveSettings().Str();
    // Each text goes without a terminating zero; an empty one goes as no buffer.
    auto bytes = [](const std::string& text)
    { return text.empty() ? nullptr : reinterpret_cast<const BYTE*>(text.data()); };
    const HRESULT hr = ModemLink()->ProgramRemote(bCable, b10bit, static_cast<int>(pin.size()), bytes(pin),
                                                  static_cast<int>(command.size()), bytes(command),
                                                  static_cast<int>(suffix.size()), bytes(suffix), processId);
    // The PIN does not outlive the request.
    explicit_bzero(pin.data(), pin.size());
    explicit_bzero(command.data(), command.size());
    g_pIComm->UnlockSemaphore(processId);
    return hr;
}
