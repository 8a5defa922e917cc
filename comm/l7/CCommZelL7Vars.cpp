// Variable access services: planned reads, the single-PDU read, writes, debug writes,
// forcing and the output table, and the any-pointer conversions.
#include "CCommZelL7.h"

#include "VarItemCodec.h"

#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{

// Bytes one element takes in a write or force job.
int WireElementSize(LONG type)
{
    switch (type)
    {
    case eCOMMZel_MEM_TYPE_C:
        return 4;
    case eCOMMZel_MEM_TYPE_T:
        return 6;
    case eCOMMZel_MEM_TYPE_HC:
        return 4;
    default:
        return ElementSize(type);
    }
}

// Whether an item may be forced or go into the output table.
HRESULT CheckForceItem(const sCOMMZel_MEM_STRUCT& item)
{
    const LONG type = item.m_sAddress.m_eMemType;
    const DWORD area = item.m_sAddress.m_dwMemoryArea;
    if (type == eCOMMZel_MEM_TYPE_C || type == eCOMMZel_MEM_TYPE_T || type == eCOMMZel_MEM_TYPE_HC)
        return eCOMMZel_ERROR_DATA_TYPE;
    if (area == eCOMMZel_MEM_AREA_SD || area == eCOMMZel_MEM_AREA_S || area == eCOMMZel_MEM_AREA_SM ||
        IsElementArea(area))
        return eCOMMZel_ERROR_ADDRESS;
    if (type == eCOMMZel_MEM_TYPE_BOOL && (area == eCOMMZel_MEM_AREA_M || area == eCOMMZel_MEM_AREA_V))
        return eCOMMZel_ERROR_AREA_TYPE_MISMATCH;
    return S_OK;
}

void SetAllItems(sCOMMZel_MEM_STRUCT* items, int count, HRESULT status)
{
    for (int i = 0; i < count; ++i)
    {
        items[i].m_lErrorCode = status;
        items[i].m_pData = nullptr;
    }
}

// Converts one answered element to the PC's order.
void AppendAnswer(LONG type, DWORD area, const BYTE* p, std::vector<BYTE>& out)
{
    if (area == eCOMMZel_MEM_AREA_HC || type == eCOMMZel_MEM_TYPE_HC)
    {
        out.insert(out.end(), {p[4], p[3], p[2], p[1]});
        return;
    }
    switch (type)
    {
    case eCOMMZel_MEM_TYPE_C:
        out.insert(out.end(), {static_cast<BYTE>(p[0] >> 4), p[2], p[1]});
        return;
    case eCOMMZel_MEM_TYPE_T:
        out.insert(out.end(), {static_cast<BYTE>(p[0] >> 1), p[4], p[3]});
        return;
    default:
        for (int b = ElementSize(type) - 1; b >= 0; --b)
            out.push_back(p[b]);
    }
}

// Which items go into one PDU: the running response size starts at 14 and grows by each
// item's data item; the PDU ends after an item when it is the last, when the next would
// make the response reach pdu, or when one more variable item would make the
// job reach pdu. *pMark is the response size at the end.
int PlanSingleRead(const sCOMMZel_MEM_STRUCT* items, int count, int pdu, int* pMark)
{
    auto itemBytes = [&](int i, bool last)
    {
        const int size = ElementSize(items[i].m_sAddress.m_eMemType) * std::max<LONG>(items[i].m_nNumberOfAddr, 0);
        return 4 + size + (size % 2 != 0 && !last ? 1 : 0);
    };
    int running = 14;
    for (int i = 0; i < count; ++i)
    {
        running += itemBytes(i, i == count - 1);
        if (i == count - 1)
            break;
        if (running + itemBytes(i + 1, i + 1 == count - 1) >= pdu || 12 + 12 * (i + 2) >= pdu)
        {
            *pMark = running;
            return i + 1;
        }
    }
    *pMark = running;
    return count;
}

} // namespace

// The answers of a single read from byte 14 of the response, in the PC's order; the first
// item asked for `firstCount` elements. Only what the reply holds is converted.
HRESULT CCommZelL7::ReadAnswers(sCOMMZel_MEM_STRUCT* asMemory, int items, LONG firstCount, int* pnBytesReturned)
{
    const PduReader reply = Response();
    int offset = 14;
    HRESULT first = S_OK;
    for (int i = 0; i < items; ++i)
    {
        sCOMMZel_MEM_STRUCT& item = asMemory[i];
        const LONG type = item.m_sAddress.m_eMemType;
        const int size = ElementSize(type);
        const LONG count = i == 0 ? firstCount : item.m_nNumberOfAddr;
        if (!reply.Has(offset, 4))
        {
            item.m_lErrorCode = eCOMMZel_ERROR_RECEIVE_ERROR;
            first = SUCCEEDED(first) ? item.m_lErrorCode : first;
            continue;
        }
        const HRESULT status = ItemAccessStatus(reply.Byte(offset));
        const int d = ResponseDataBytes(reply.Byte(offset + 1), reply.Word(offset + 2));
        offset += 4;
        if (FAILED(status))
        {
            item.m_lErrorCode = status;
            first = SUCCEEDED(first) ? status : first;
            continue;
        }
        // Only elements wholly inside the answer and the reply are converted.
        const int available = reply.Has(offset, d) ? d : std::max(0, reply.Length() - offset);
        const LONG elements = size > 0 ? std::min<LONG>(count, available / size) : 0;
        std::vector<BYTE> values;
        for (LONG e = 0; e < elements; ++e)
            AppendAnswer(type, item.m_sAddress.m_dwMemoryArea, m_response + offset + e * size, values);
        offset += d + (d % 2);
        BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(values.empty() ? 1 : values.size()));
        if (block == nullptr)
        {
            item.m_lErrorCode = eCOMMZel_ERROR_OUT_MEMORY;
            first = SUCCEEDED(first) ? item.m_lErrorCode : first;
            continue;
        }
        if (!values.empty())
            std::memcpy(block, values.data(), values.size());
        item.m_pData = block;
        item.m_nDataLength = static_cast<LONG>(values.size());
        item.m_lErrorCode = S_OK;
        if (items == 1)
            *pnBytesReturned = static_cast<int>(values.size());
    }
    return first;
}

HRESULT CCommZelL7::DataRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
    {
        SetAllItems(asMemory, nElements, hr);
        return FinishCall(hr);
    }
    if (nElements <= 0)
        return FinishCall(eCOMMZel_ERROR_NO_ADDRESS);
    hr = LockPort();
    if (FAILED(hr))
    {
        SetAllItems(asMemory, nElements, hr);
        return hr;
    }
    int pdu = 0;
    hr = m_link.GetPDUSize(sDestInfo, &pdu);
    if (FAILED(hr))
    {
        SetAllItems(asMemory, nElements, hr);
        return FinishCall(UnlockPortWith(hr));
    }
    m_readPlan.Plan(asMemory, nElements);
    m_readPlan.SetPDUSize(pdu);
    BOOL more = TRUE;
    while (more)
    {
        std::memset(m_job, 0, sizeof(m_job));
        std::memset(m_response, 0, sizeof(m_response));
        BuildHeader(m_job, kPduJob, NextPDUReference(), 0, 0);
        m_job[10] = 0x04;
        int length = 0;
        m_readPlan.FillNextJob(&more, m_job, &length);
        if (length == 0)
            break;
        m_nJobLength = length;
        hr = ExchangePDU(sDestInfo, 10, 11);
        if (FAILED(hr))
        {
            SetAllItems(asMemory, nElements, hr);
            return FinishCall(UnlockPortWith(hr));
        }
        m_readPlan.TakeResponse(m_response, m_nResponseLength);
    }
    hr = m_readPlan.CollectResults(asMemory, nElements);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::SingleTransmitRead(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements,
                                       int* pnElementsReturned, int* pnBytesReturned)
{
    const CallGuard call(*this);
    if (asMemory == nullptr || pnElementsReturned == nullptr || pnBytesReturned == nullptr)
        return E_POINTER;
    *pnElementsReturned = 0;
    *pnBytesReturned = 0;
    HRESULT hr = BeginService(sDestInfo, nElements);
    if (FAILED(hr))
        return hr;
    int pdu = 0;
    hr = m_link.GetPDUSize(sDestInfo, &pdu);
    if (FAILED(hr))
        return FinishCall(UnlockPortWith(hr));

    int mark = 0;
    const int items = PlanSingleRead(asMemory, nElements, pdu, &mark);
    std::memset(m_job, 0, sizeof(m_job));
    BuildHeader(m_job, kPduJob, 0, 0, 0);
    m_job[10] = 0x04;
    HRESULT itemStatus = S_OK;
    for (int i = 0; i < items; ++i)
    {
        const HRESULT encoded = EncodeVarSpec(asMemory[i], m_job + 12 + 12 * i);
        if (FAILED(encoded))
        {
            asMemory[i].m_lErrorCode = encoded;
            itemStatus = encoded;
        }
    }
    if (FAILED(itemStatus))
        return FinishCall(UnlockPortWith(itemStatus));
    LONG asked = asMemory[0].m_nNumberOfAddr;
    bool remaining = false;
    const int firstSize = ElementSize(asMemory[0].m_sAddress.m_eMemType);
    if (pdu < mark && firstSize > 0)
    {
        asked = (pdu - 18) / firstSize;
        if (asked < 1)
            return FinishCall(UnlockPortWith(eCOMMZel_ERROR_PDU_TOO_LARGE));
        remaining = asked < asMemory[0].m_nNumberOfAddr;
        sCOMMZel_MEM_STRUCT first = asMemory[0];
        first.m_nNumberOfAddr = asked;
        EncodeAnyPointer(first, m_job + 14);
    }
    PutWord(m_job + 6, static_cast<WORD>(2 + 12 * items));
    m_job[11] = static_cast<BYTE>(items);
    PutWord(m_job + 4, NextPDUReference());
    m_nJobLength = 12 + 12 * items;
    hr = ExchangePDU(sDestInfo, 10, 11);
    if (FAILED(hr))
    {
        for (int i = 0; i < items; ++i)
            asMemory[i].m_lErrorCode = hr;
        return FinishCall(UnlockPortWith(hr));
    }
    const HRESULT first = ReadAnswers(asMemory, items, asked, pnBytesReturned);
    *pnElementsReturned = items;
    hr = FAILED(first) ? first : remaining ? eCOMMZel_WARNING_MORE_DATA_TO_READ : S_OK;
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::WriteItems(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* items, int count,
                               bool debug)
{
    int pdu = 0;
    HRESULT hr = m_link.GetPDUSize(destination, &pdu);
    if (FAILED(hr))
        return hr;
    const int width = debug ? 10 : 12;
    const int base = debug ? 28 : 12;
    auto resetJob = [&]()
    {
        std::memset(m_job, 0, sizeof(m_job));
        if (debug)
            BuildUserDataLong(m_job, 0, 14, 0, nullptr, 0, true);
        else
        {
            BuildHeader(m_job, kPduJob, 0, 0, 0);
            m_job[10] = 0x05;
        }
        m_nJobLength = base;
    };
    std::vector<BYTE> data;
    int packed = 0;
    auto sendJob = [&]() -> HRESULT
    {
        if (m_nJobLength + static_cast<int>(data.size()) > kPduBufferSize)
            return eCOMMZel_ERROR_PDU_TOO_LARGE;
        if (!data.empty())
            std::memcpy(m_job + m_nJobLength, data.data(), data.size());
        if (debug)
        {
            PutWord(m_job + 24, static_cast<WORD>(2 + 10 * packed));
            PutWord(m_job + 8, static_cast<WORD>(2 + 10 * packed + 4 + data.size()));
            m_job[27] = static_cast<BYTE>(packed);
        }
        else
        {
            PutWord(m_job + 6, static_cast<WORD>(2 + 12 * packed));
            PutWord(m_job + 8, static_cast<WORD>(data.size()));
            m_job[11] = static_cast<BYTE>(packed);
        }
        m_nJobLength += static_cast<int>(data.size());
        PutWord(m_job + 4, NextPDUReference());
        HRESULT result = debug ? ExchangePDU(destination, 20, 21) : ExchangePDU(destination, 10, 11);
        if (SUCCEEDED(result))
        {
            const int at = debug ? 28 : 14;
            const PduReader reply = Response();
            result = reply.Has(at, packed) ? AccessResultsToStatus(m_response + at, packed, nullptr)
                                           : eCOMMZel_ERROR_RECEIVE_ERROR;
        }
        data.clear();
        packed = 0;
        resetJob();
        return result;
    };
    resetJob();
    for (int i = 0; i < count; ++i)
    {
        sCOMMZel_MEM_STRUCT item = items[i];
        const DWORD area = item.m_sAddress.m_dwMemoryArea;
        if (area == eCOMMZel_MEM_AREA_SD || area == eCOMMZel_MEM_AREA_AI || area == eCOMMZel_MEM_AREA_HC)
            return eCOMMZel_ERROR_ADDRESS;
        const LONG type = item.m_sAddress.m_eMemType;
        // Counters and timers take a 3-byte value; shorter ones are widened into a copy.
        BYTE widened[3] = {0, 0, 0};
        if ((area == eCOMMZel_MEM_AREA_C || area == eCOMMZel_MEM_AREA_T) && item.m_nDataLength < 3 &&
            item.m_pData != nullptr)
        {
            if (item.m_nDataLength == 2)
                widened[1] = item.m_pData[0], widened[2] = item.m_pData[1];
            else if (item.m_nDataLength == 1)
                widened[0] = item.m_pData[0];
            item.m_pData = widened;
            item.m_nDataLength = 3;
        }
        const int wire = WireElementSize(type);
        if (wire <= 0)
            return eCOMMZel_ERROR_DATA_TYPE;
        LONG left = std::max<LONG>(item.m_nNumberOfAddr, 0);
        LONG sent = 0;
        while (left > 0 || (sent == 0 && left == 0))
        {
            const int room = pdu - (m_nJobLength + width) - static_cast<int>(data.size()) - 4 - 1 -
                             (type == eCOMMZel_MEM_TYPE_HC ? 1 : 0);
            const LONG fit = room > 0 ? room / wire : 0;
            if (fit < 1 && left > 0)
            {
                if (packed == 0)
                    return eCOMMZel_ERROR_PDU_TOO_LARGE;
                hr = sendJob();
                if (FAILED(hr))
                    return hr;
                continue;
            }
            const LONG now = std::min(left, fit);
            sCOMMZel_MEM_STRUCT part = item;
            part.m_nNumberOfAddr = now;
            // Element areas are addressed by element number, byte areas by byte.
            part.m_sAddress.m_nByteOffset += IsElementArea(area) ? sent : sent * ElementSize(type);
            hr = debug ? EncodeAnyPointer(part, m_job + m_nJobLength) : EncodeVarSpec(part, m_job + m_nJobLength);
            if (FAILED(hr))
                return hr;
            m_nJobLength += width;
            const size_t head = data.size();
            data.insert(data.end(), {0x00, static_cast<BYTE>(type == eCOMMZel_MEM_TYPE_BOOL ? 0x03 : 0x04), 0, 0});
            const int counted = AppendValue(item, now, sent, data);
            PutWord(data.data() + head + 2, static_cast<WORD>(type == eCOMMZel_MEM_TYPE_BOOL ? counted : counted * 8));
            ++packed;
            sent += now;
            left -= now;
            if (now == 0)
                break;
            if (left > 0)
            {
                hr = sendJob();
                if (FAILED(hr))
                    return hr;
            }
        }
        // Send before the next item when it would not fit.
        if (i + 1 < count && packed > 0)
        {
            const sCOMMZel_MEM_STRUCT& next = items[i + 1];
            const int nextBytes = ElementSize(next.m_sAddress.m_eMemType) * std::max<LONG>(next.m_nNumberOfAddr, 0);
            if (nextBytes + m_nJobLength + static_cast<int>(data.size()) + width + 4 >= pdu)
            {
                hr = sendJob();
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    if (packed > 0)
        return sendJob();
    return S_OK;
}

HRESULT CCommZelL7::DataWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo, nElements);
    if (FAILED(hr))
        return hr;
    hr = WriteItems(sDestInfo, asMemory, nElements, false);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::DebugWrite(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo, nElements);
    if (FAILED(hr))
        return hr;
    hr = WriteItems(sDestInfo, asMemory, nElements, true);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::ForceItems(const sCOMMZel_NETWORK_INFO& destination, sCOMMZel_MEM_STRUCT* items, int count,
                               BYTE sub, BYTE mode)
{
    int pdu = 0;
    HRESULT hr = m_link.GetPDUSize(destination, &pdu);
    if (FAILED(hr))
        return hr;
    const bool values = !(sub == 11 && mode == 1);
    int packed = 0;
    int firstIndex = 0;
    auto resetJob = [&]()
    {
        std::memset(m_job, 0, sizeof(m_job));
        const BYTE head[2] = {mode, 0};
        m_nJobLength = BuildUserDataLong(m_job, 0, sub, 0, head, 2, true);
        packed = 0;
    };
    auto sendJob = [&]() -> HRESULT
    {
        PutWord(m_job + 24, static_cast<WORD>(m_nJobLength - 26));
        PutWord(m_job + 8, static_cast<WORD>(m_nJobLength - 26 + 4));
        m_job[27] = static_cast<BYTE>(packed);
        PutWord(m_job + 4, NextPDUReference());
        HRESULT result = ExchangePDU(destination, 20, 21);
        if (SUCCEEDED(result) && packed > 0)
        {
            const PduReader reply = Response();
            int index = 0;
            result = reply.Has(26, packed) ? AccessResultsToStatus(m_response + 26, packed, &index)
                                           : eCOMMZel_ERROR_RECEIVE_ERROR;
            if (FAILED(result) && result != eCOMMZel_ERROR_RECEIVE_ERROR)
                items[firstIndex + index].m_lErrorCode = result;
        }
        resetJob();
        return result;
    };
    resetJob();
    if (count == 0)
        return sendJob();
    for (int i = 0; i < count; ++i)
    {
        sCOMMZel_MEM_STRUCT& item = items[i];
        HRESULT check = CheckForceItem(item);
        if (SUCCEEDED(check))
        {
            std::vector<BYTE> bytes;
            if (values)
                AppendValue(item, std::max<LONG>(item.m_nNumberOfAddr, 0), 0, bytes);
            if (m_nJobLength + 10 + static_cast<int>(bytes.size()) > pdu)
            {
                if (packed > 0)
                {
                    hr = sendJob();
                    if (FAILED(hr))
                        return hr;
                }
                if (m_nJobLength + 10 + static_cast<int>(bytes.size()) > pdu)
                    check = eCOMMZel_ERROR_PDU_TOO_LARGE;
            }
            if (SUCCEEDED(check))
                check = EncodeAnyPointer(item, m_job + m_nJobLength);
            if (SUCCEEDED(check))
            {
                if (packed == 0)
                    firstIndex = i;
                m_nJobLength += 10;
                if (!bytes.empty())
                    std::memcpy(m_job + m_nJobLength, bytes.data(), bytes.size());
                m_nJobLength += static_cast<int>(bytes.size());
                ++packed;
            }
        }
        if (FAILED(check))
        {
            item.m_lErrorCode = check;
            if (packed > 0)
                sendJob();
            return check;
        }
        item.m_lErrorCode = S_OK;
        if (i + 1 < count)
        {
            const sCOMMZel_MEM_STRUCT& next = items[i + 1];
            const int nextBytes = ElementSize(next.m_sAddress.m_eMemType) * std::max<LONG>(next.m_nNumberOfAddr, 0);
            if (nextBytes + m_nJobLength + 10 >= pdu)
            {
                hr = sendJob();
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    return packed > 0 ? sendJob() : S_OK;
}

HRESULT CCommZelL7::Force(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo, nElements);
    if (FAILED(hr))
        return hr;
    hr = ForceItems(sDestInfo, asMemory, nElements, 11, 0);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::UnForce(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo, nElements);
    if (FAILED(hr))
        return hr;
    hr = ForceItems(sDestInfo, asMemory, nElements, 11, 1);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::UnForceAll(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = ForceItems(sDestInfo, nullptr, 0, 11, 2);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::WriteOutputTable(sCOMMZel_NETWORK_INFO sDestInfo, sCOMMZel_MEM_STRUCT* asMemory, int nElements)
{
    const CallGuard call(*this);
    if (asMemory == nullptr)
        return E_POINTER;
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (nElements <= 0)
        return FinishCall(eCOMMZel_ERROR_NO_ADDRESS);
    for (int i = 0; i < nElements; ++i)
        if (asMemory[i].m_sAddress.m_dwMemoryArea != eCOMMZel_MEM_AREA_Q)
        {
            asMemory[i].m_lErrorCode = eCOMMZel_ERROR_ADDRESS;
            return FinishCall(eCOMMZel_ERROR_ADDRESS);
        }
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    hr = ForceItems(sDestInfo, asMemory, nElements, 12, 0);
    if (SUCCEEDED(hr))
        hr = ForceItems(sDestInfo, nullptr, 0, 12, 2);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::FreezeOutputTable(sCOMMZel_NETWORK_INFO sDestInfo)
{
    const CallGuard call(*this);
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    hr = ForceItems(sDestInfo, nullptr, 0, 12, 1);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::BuildAnyPointer(sCOMMZel_MEM_STRUCT* psMemArea, BYTE** ppbyData, int* pnDataSize)
{
    const CallGuard call(*this);
    if (psMemArea == nullptr || ppbyData == nullptr || *ppbyData != nullptr || pnDataSize == nullptr)
        return E_POINTER;
    *pnDataSize = 0;
    BYTE bytes[kAnyPointerSize];
    const sCOMMZel_MEM_STRUCT copy = *psMemArea;
    const HRESULT hr = EncodeAnyPointer(copy, bytes);
    if (FAILED(hr))
        return hr;
    BYTE* block = static_cast<BYTE*>(CoTaskMemAlloc(kAnyPointerSize));
    if (block == nullptr)
        return eCOMMZel_ERROR_OUT_MEMORY;
    std::memcpy(block, bytes, kAnyPointerSize);
    *ppbyData = block;
    *pnDataSize = kAnyPointerSize;
    return S_OK;
}

HRESULT CCommZelL7::DecodeAnyPointer(BYTE* pbyData, sCOMMZel_MEM_STRUCT* psMemArea)
{
    const CallGuard call(*this);
    if (pbyData == nullptr || psMemArea == nullptr)
        return E_POINTER;
    DecodeAnyPointerBytes(pbyData, psMemArea);
    return S_OK;
}
