// Controller control services: operating mode, clock, daylight saving, password, memory
// cartridge, event log, scans, port, feature list and execution status.
#include "CCommZelL7.h"

#include "CCommSettings.h"

#include <win/TaskMem.h>

#include <cstring>

namespace
{

sCOMMZel_SYSTEMTIME ClockFrom(const PduReader& reply, int at)
{
    sCOMMZel_SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(FromBcd(reply.Byte(at)));
    time.wMonth = static_cast<WORD>(FromBcd(reply.Byte(at + 1)));
    time.wDay = static_cast<WORD>(FromBcd(reply.Byte(at + 2)));
    time.wHour = static_cast<WORD>(FromBcd(reply.Byte(at + 3)));
    time.wMinute = static_cast<WORD>(FromBcd(reply.Byte(at + 4)));
    time.wSecond = static_cast<WORD>(FromBcd(reply.Byte(at + 5)));
    time.wDayOfWeek = static_cast<WORD>(reply.Byte(at + 7) & 0x0F);
    return time;
}

HRESULT CopyOut(const std::vector<BYTE>& bytes, BYTE** out, int* count)
{
    BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
    if (block == nullptr)
        return eCOMMZel_ERROR_OUT_MEMORY;
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    *out = block;
    *count = static_cast<int>(bytes.size());
    return S_OK;
}

constexpr size_t kMaxContinued = 65536;

} // namespace

HRESULT CCommZelL7::SetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG eOpMode)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (eOpMode != eCOMMZel_OPMODE_STOP && eOpMode != eCOMMZel_OPMODE_RUN)
        return FinishCall(eCOMMZel_ERROR_MODE);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    m_nJobLength =
        eOpMode == eCOMMZel_OPMODE_STOP ? BuildStop(m_job, NextPDUReference()) : BuildRun(m_job, NextPDUReference());
    hr = ExchangePDU(sDestInfo, 10, 11);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::GetOpMode(sCOMMZel_NETWORK_INFO sDestInfo, LONG* peOpMode)
{
    const CallGuard call(*this);
    if (peOpMode == nullptr)
        return E_POINTER;
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_SD;
    item.m_sAddress.m_nByteOffset = 483;
    item.m_nNumberOfAddr = 1;
    HRESULT hr = DataRead(sDestInfo, &item, 1);
    if (SUCCEEDED(hr) && item.m_pData != nullptr && item.m_nDataLength >= 1)
        *peOpMode = item.m_pData[0];
    else if (SUCCEEDED(hr))
        hr = eCOMMZel_ERROR_RECEIVE_ERROR;
    CoTaskMemFree(item.m_pData);
    return hr;
}

HRESULT CCommZelL7::ReadClock(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_SYSTEMTIME* time)
{
    m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 7, 1, nullptr, 0, false);
    HRESULT hr = ExchangePDU(destination, 20, 21);
    if (FAILED(hr))
        return hr;
    const PduReader reply = Response();
    if (!reply.Has(26, 10))
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    if (reply.Byte(27) & 0x20)
        return eCOMMZel_ERROR_CLOCK_NOT_SET;
    *time = ClockFrom(reply, 28);
    return S_OK;
}

HRESULT CCommZelL7::GetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate)
{
    const CallGuard call(*this);
    if (psTimeDate == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = ReadClock(sDestInfo, psTimeDate);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::SetClockData(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_SYSTEMTIME* psTimeDate)
{
    const CallGuard call(*this);
    if (psTimeDate == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    const BYTE data[10] = {0,
                           0,
                           ToBcd(psTimeDate->wYear),
                           ToBcd(psTimeDate->wMonth),
                           ToBcd(psTimeDate->wDay),
                           ToBcd(psTimeDate->wHour),
                           ToBcd(psTimeDate->wMinute),
                           ToBcd(psTimeDate->wSecond),
                           0,
                           static_cast<BYTE>(psTimeDate->wDayOfWeek & 0x0F)};
    m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 7, 2, data, 10, true);
    hr = ExchangePDU(sDestInfo, 20, 21);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::GetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus)
{
    const CallGuard call(*this);
    if (psDSTStatus == nullptr)
        return E_POINTER;
    *psDSTStatus = sCOMMZel_DST_STATUS{};
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 25, 0, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    const PduReader reply = Response();
    if (SUCCEEDED(hr) && reply.Word(24) > 0)
    {
        if (!reply.Has(26, 21))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else if (reply.Byte(27) & 0x20)
            hr = eCOMMZel_ERROR_CLOCK_NOT_SET;
        else
        {
            psDSTStatus->m_sCurrentTime = ClockFrom(reply, 28);
            psDSTStatus->m_eSelection = reply.Byte(36);
            psDSTStatus->m_nDeltaHour = FromBcd(reply.Byte(37));
            psDSTStatus->m_nDeltaMinute = FromBcd(reply.Byte(38));
            auto fill = [&](sCOMMZel_SYSTEMTIME& t, int at)
            {
                t.wMonth = static_cast<WORD>(FromBcd(reply.Byte(at)));
                t.wDay = static_cast<WORD>(FromBcd(reply.Byte(at + 1)));
                t.wHour = static_cast<WORD>(FromBcd(reply.Byte(at + 2)));
                t.wMinute = static_cast<WORD>(FromBcd(reply.Byte(at + 3)));
            };
            fill(psDSTStatus->m_sConvertFromTime, 39);
            fill(psDSTStatus->m_sConvertToTime, 43);
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::SetDSTStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_DST_STATUS* psDSTStatus)
{
    const CallGuard call(*this);
    if (psDSTStatus == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    BYTE data[22] = {};
    const sCOMMZel_SYSTEMTIME& now = psDSTStatus->m_sCurrentTime;
    data[2] = ToBcd(now.wYear);
    data[3] = ToBcd(now.wMonth);
    data[4] = ToBcd(now.wDay);
    data[5] = ToBcd(now.wHour);
    data[6] = ToBcd(now.wMinute);
    data[7] = ToBcd(now.wSecond);
    data[9] = static_cast<BYTE>(now.wDayOfWeek & 0x0F);
    data[10] = static_cast<BYTE>(psDSTStatus->m_eSelection);
    if (psDSTStatus->m_eSelection == 255)
    {
        data[11] = ToBcd(psDSTStatus->m_nDeltaHour);
        data[12] = ToBcd(psDSTStatus->m_nDeltaMinute);
        const sCOMMZel_SYSTEMTIME& from = psDSTStatus->m_sConvertFromTime;
        const sCOMMZel_SYSTEMTIME& to = psDSTStatus->m_sConvertToTime;
        data[13] = ToBcd(from.wMonth), data[14] = ToBcd(from.wDay), data[15] = ToBcd(from.wHour),
        data[16] = ToBcd(from.wMinute);
        data[17] = ToBcd(to.wMonth), data[18] = ToBcd(to.wDay), data[19] = ToBcd(to.wHour),
        data[20] = ToBcd(to.wMinute);
    }
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 26, 0, data, 22, true);
    // This job's data head is 0x0A 0x00 with the length.
    m_job[22] = 0x0A;
    m_job[23] = 0x00;
    hr = ExchangePDU(sDestInfo, 20, 21);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::Legitimize(sCOMMZel_NETWORK_INFO sDestInfo, const char* szPassword)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    BYTE scrambled[8];
    ScramblePassword(szPassword, CCommSettings::PasswordMask(), scrambled);
    m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 5, 1, scrambled, 8, true);
    hr = ExchangePDU(sDestInfo, 20, 21);
    // Nothing of the password stays in the job buffer once it went out.
    std::memset(m_job + 22, 0, 8);
    std::memset(scrambled, 0, sizeof(scrambled));
    if (SUCCEEDED(hr))
    {
        ++m_nLockCount;
        hr = m_link.HasTransport() ? m_link.Transport()->SetLegitimized(sDestInfo, 1) : eCOMMZel_ERROR_NOTOPEN;
    }
    return UnlockPortWith(hr);
}

HRESULT CCommZelL7::ReleaseLegitimization(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    hr = m_link.HasTransport() ? m_link.Transport()->SetLegitimized(sDestInfo, 0) : eCOMMZel_ERROR_NOTOPEN;
    if (SUCCEEDED(hr))
    {
        m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 5, 2, nullptr, 0, false);
        hr = ExchangePDU(sDestInfo, 20, 21);
        if (SUCCEEDED(hr) && m_nLockCount > 1)
            --m_nLockCount;
    }
    return UnlockPortWith(hr);
}

HRESULT CCommZelL7::IsAuthorized(sCOMMZel_NETWORK_INFO sDestInfo, BOOL* pbIsAuthorized)
{
    const CallGuard call(*this);
    if (pbIsAuthorized == nullptr)
        return E_POINTER;
    *pbIsAuthorized = FALSE;
    LONG answer = 0;
    if (m_link.HasTransport() && SUCCEEDED(m_link.Transport()->IsAuthorized(sDestInfo, &answer)))
        *pbIsAuthorized = answer != 0 ? TRUE : FALSE;
    return S_OK;
}

HRESULT CCommZelL7::GetMCSize(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MC_DATA* psData)
{
    const CallGuard call(*this);
    if (psData == nullptr)
        return E_POINTER;
    *psData = sCOMMZel_MC_DATA{};
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 23, 0, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    const PduReader reply = Response();
    if (SUCCEEDED(hr) && reply.Word(24) > 0)
    {
        if (!reply.Has(26, 36))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
        {
            const BYTE code = reply.Byte(26);
            psData->m_nMCSize = code == 1 ? 32768 : code == 2 ? 65536 : code == 3 ? 262144 : 0;
            auto copyText = [&](char* target, int size, int lengthAt, int from)
            {
                int length = reply.Byte(lengthAt);
                if (length > size)
                    length = size;
                if (length > reply.Length() - from)
                    length = reply.Length() - from;
                if (length > 0)
                    std::memcpy(target, reply.At(from, length), static_cast<size_t>(length));
            };
            copyText(psData->m_aszDeviceType, 32, 27, 28);
            copyText(psData->m_aszDeviceVersion, 8, 45, 46);
            psData->m_aszDeviceType[31] = '\0';
            psData->m_aszDeviceVersion[7] = '\0';
            psData->m_nMCID = reply.Byte(50);
            psData->m_nPLCID = reply.Byte(51);
            psData->m_nMCFC = reply.Byte(52);
            psData->m_nPLCFC = reply.Byte(53);
            psData->m_lBytesRemaining = psData->m_nMCSize != 0 ? static_cast<LONG>(reply.Dword(54)) : 0;
            psData->m_lBlockBytesUsed = static_cast<LONG>(reply.Dword(58));
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::ProgramMC(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_PROGRAM_MC_DATA sMCData)
{
    const CallGuard call(*this);
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildProgramMC(m_job, NextPDUReference(), sMCData);
    hr = ExchangePDU(sDestInfo, 10, 11);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::GetEventLog(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_EVENT_LOG** ppEventLog, int* pnNumLogs)
{
    const CallGuard call(*this);
    if (ppEventLog == nullptr || *ppEventLog != nullptr || pnNumLogs == nullptr)
        return E_POINTER;
    *pnNumLogs = 0;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    sCOMMZel_SYSTEMTIME clock{};
    const bool clockSet = SUCCEEDED(ReadClock(sDestInfo, &clock));
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 24, 0, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    const PduReader reply = Response();
    if (SUCCEEDED(hr) && reply.Word(24) > 0)
    {
        const int count = reply.Word(26);
        if (!reply.Has(26, 2) || !reply.Has(28, count * 10))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else if (count > 0)
        {
            auto* log = static_cast<sCOMMZel_EVENT_LOG*>(CoTaskMemAlloc(sizeof(sCOMMZel_EVENT_LOG) * count));
            if (log == nullptr)
                hr = eCOMMZel_ERROR_OUT_MEMORY;
            else
            {
                for (int i = 0; i < count; ++i)
                {
                    const int at = 28 + 10 * i;
                    sCOMMZel_EVENT_LOG& event = log[i];
                    event = sCOMMZel_EVENT_LOG{};
                    event.m_eEventCode = reply.Byte(at);
                    event.m_sEventTime.wYear = static_cast<WORD>(FromBcd(reply.Byte(at + 2)));
                    event.m_sEventTime.wMonth = static_cast<WORD>(FromBcd(reply.Byte(at + 3)));
                    event.m_sEventTime.wDay = static_cast<WORD>(FromBcd(reply.Byte(at + 4)));
                    event.m_sEventTime.wHour = static_cast<WORD>(FromBcd(reply.Byte(at + 5)));
                    event.m_sEventTime.wMinute = static_cast<WORD>(FromBcd(reply.Byte(at + 6)));
                    event.m_sEventTime.wSecond = static_cast<WORD>(FromBcd(reply.Byte(at + 7)));
                    event.m_nFatalErrorCode = reply.Word(at + 8);
                    const bool firstOf90 = event.m_sEventTime.wYear == 90 && event.m_sEventTime.wMonth == 1 &&
                                           event.m_sEventTime.wDay == 1;
                    event.m_bClockSet = clockSet && !firstOf90 ? TRUE : FALSE;
                }
                *ppEventLog = log;
                *pnNumLogs = count;
            }
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::ExecuteScans(sCOMMZel_NETWORK_INFO sDestInfo, LONG nCount)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (nCount < 1 || nCount > 65535)
        return FinishCall(eCOMMZel_ERROR_SCAN_COUNT);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    BYTE data[2];
    PutWord(data, static_cast<WORD>(nCount));
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 9, 0, data, 2, true);
    hr = ExchangePDU(sDestInfo, 20, 21);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::ResetScanTimes(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 15, 0, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::GetPortInfo(sCOMMZel_NETWORK_INFO sDestInfo, int* pnCurPortNum, int* pnPortsAvailable)
{
    const CallGuard call(*this);
    if (pnCurPortNum == nullptr || pnPortsAvailable == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 13, 0, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    if (hr == eCOMMZel_ERROR_PDU_STRUCTURE)
        hr = S_OK;
    else if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        if (!reply.Has(26, 2))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
        {
            *pnCurPortNum = reply.Byte(26);
            *pnPortsAvailable = reply.Byte(27);
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::ContinuedService(const sCOMMZel_NETWORK_INFO& destination, BYTE sub, std::vector<BYTE>& collected,
                                     bool gather, std::vector<BYTE>* header)
{
    // Built once: every request of the call carries the same PDU reference.
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), sub, 0, nullptr, 0, false);
    int followUps = 0;
    for (bool first = true;; first = false)
    {
        HRESULT hr = ExchangePDU(destination, 20, 21);
        if (FAILED(hr))
            return hr;
        const PduReader reply = Response();
        const int length = reply.Word(24);
        if (!reply.Has(24, 2))
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        int from = 26;
        int count = length;
        if (gather)
        {
            // The first response's data start after a 4-byte head, later ones after 2; a
            // length shorter than its head carries no data (never a negative count).
            from = first ? 30 : 28;
            count = first ? (length > 4 ? length - 4 : 0) : (length > 2 ? length - 2 : 0);
        }
        if ((count > 0 && !reply.Has(from, count)) || collected.size() + count > kMaxContinued)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        if (count > 0)
            collected.insert(collected.end(), m_response + from, m_response + from + count);
        if (header != nullptr)
        {
            // The head keeps its size whatever the last response carries: a last piece of one
            // or two data bytes ends before it, and its missing bytes are 0 (else the data
            // would move into the place of the status word).
            const int headLength = collected.empty() ? 4 : 6;
            header->assign(static_cast<size_t>(headLength), 0);
            for (int k = 0; k < headLength && reply.Has(24 + k, 1); ++k)
                (*header)[static_cast<size_t>(k)] = m_response[24 + k];
        }
        if (reply.Byte(19) == 0)
            return S_OK;
        if (++followUps > 1024)
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        if (!gather || reply.Byte(18) != 0 || followUps > 4)
        {
            m_job[17] = reply.Byte(17);
            m_job[18] = reply.Byte(18);
        }
    }
}

HRESULT CCommZelL7::GetFeatureList(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyBuffer, int* pnBytesReturned)
{
    const CallGuard call(*this);
    if (ppbyBuffer == nullptr || *ppbyBuffer != nullptr || pnBytesReturned == nullptr)
        return E_POINTER;
    *pnBytesReturned = 0;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    int pdu = 0;
    hr = m_link.GetPDUSize(sDestInfo, &pdu);
    std::vector<BYTE> collected;
    if (SUCCEEDED(hr))
    {
        hr = ContinuedService(sDestInfo, 18, collected, false, nullptr);
        const HRESULT copied = CopyOut(collected, ppbyBuffer, pnBytesReturned);
        if (SUCCEEDED(hr))
            hr = copied;
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::DefineExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_ES_DEF* asStatusDefs, int nEntries)
{
    const CallGuard call(*this);
    if (asStatusDefs == nullptr && nEntries > 0)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    BYTE data[4] = {};
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 16, 0, data, 4, true);
    for (int i = 0; i < nEntries && SUCCEEDED(hr); ++i)
    {
        PutWord(m_job + 26, static_cast<WORD>(asStatusDefs[i].m_nStartLineNum));
        PutWord(m_job + 28, static_cast<WORD>(asStatusDefs[i].m_nLines));
        hr = ExchangePDU(sDestInfo, 20, 21);
        if (FAILED(hr))
        {
            PutWord(m_job + 26, 0);
            PutWord(m_job + 28, 0);
            ExchangePDU(sDestInfo, 20, 21);
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::GatherExecutionStatus(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyData, int* pnBytesReturned)
{
    const CallGuard call(*this);
    if (ppbyData == nullptr || *ppbyData != nullptr || pnBytesReturned == nullptr)
        return E_POINTER;
    *pnBytesReturned = 0;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    std::vector<BYTE> collected;
    std::vector<BYTE> header;
    hr = ContinuedService(sDestInfo, 17, collected, true, &header);
    if (SUCCEEDED(hr))
    {
        header.insert(header.end(), collected.begin(), collected.end());
        hr = CopyOut(header, ppbyData, pnBytesReturned);
    }
    return FinishCall(UnlockPortWith(hr));
}
