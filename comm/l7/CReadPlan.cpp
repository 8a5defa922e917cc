// The read planner.
#include "CReadPlan.h"

#include "PduBytes.h"
#include "VarItemCodec.h"

#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr LONG kByteGap = 10;
constexpr LONG kElementGap = 4;

int RoundEven(int n)
{
    return (n + 1) & ~1;
}

} // namespace

CReadPlan::CReadPlan() = default;

int CReadPlan::CMemItem::DataBytes() const
{
    return ElementSize(memType) * count;
}

bool CReadPlan::CMemItem::IsElementArea() const
{
    return ::IsElementArea(area);
}

void CReadPlan::Clear()
{
    m_byteTable.clear();
    m_elementTable.clear();
    m_requests.clear();
    m_firstPending = 0;
    m_totalResponse = 14;
    m_totalRequest = 12;
    m_more = false;
}

HRESULT CReadPlan::Plan(sCOMMZel_MEM_STRUCT* items, int count)
{
    Clear();
    if (items == nullptr)
        return count > 0 ? E_POINTER : S_OK;
    for (int i = 0; i < count; ++i)
    {
        sCOMMZel_MEM_STRUCT& item = items[i];
        item.m_lErrorCode = S_OK;
        const DWORD area = item.m_sAddress.m_dwMemoryArea;
        const LONG type = item.m_sAddress.m_eMemType;
        const LONG n = std::max<LONG>(item.m_nNumberOfAddr, 0);
        const LONG start = item.m_sAddress.m_nByteOffset;
        if (start < 0)
        {
            item.m_lErrorCode = eCOMMZel_ERROR_ADDRESS;
            continue;
        }
        if ((area == eCOMMZel_MEM_AREA_AI || area == eCOMMZel_MEM_AREA_AQ) && type != eCOMMZel_MEM_TYPE_WORD &&
            type != eCOMMZel_MEM_TYPE_INT)
        {
            item.m_lErrorCode = eCOMMZel_ERROR_AREA_TYPE_MISMATCH;
            continue;
        }
        if (IsElementArea(area))
        {
            if (static_cast<DWORD>(type) != area)
            {
                item.m_lErrorCode = eCOMMZel_ERROR_AREA_TYPE_MISMATCH;
                continue;
            }
            auto& table = m_elementTable[area];
            for (LONG e = 0; e < n; ++e)
                table.try_emplace(start + e);
            continue;
        }
        auto& table = m_byteTable[area];
        const LONG bytes = ElementSize(type) * n;
        for (LONG b = 0; b < bytes; ++b)
            table.try_emplace(start + b);
    }
    return count == 1 ? items[0].m_lErrorCode : S_OK;
}

void CReadPlan::Bridge()
{
    for (auto& [area, table] : m_byteTable)
    {
        std::vector<LONG> gaps;
        LONG previous = -1;
        bool first = true;
        for (const auto& entry : table)
        {
            const LONG c = entry.first;
            if (!first && c - previous > 1 && c - previous <= kByteGap)
                for (LONG a = previous + 1; a < c; ++a)
                    gaps.push_back(a);
            previous = c;
            first = false;
        }
        for (LONG a : gaps)
            table.try_emplace(a);
    }
    for (auto& [area, table] : m_elementTable)
    {
        std::vector<LONG> gaps;
        LONG previous = -1;
        bool first = true;
        for (const auto& entry : table)
        {
            const LONG c = entry.first;
            if (!first && c - previous > 1 && c - previous <= kElementGap)
                for (LONG a = previous + 1; a < c; ++a)
                    gaps.push_back(a);
            previous = c;
            first = false;
        }
        for (LONG a : gaps)
            table.try_emplace(a);
    }
}

void CReadPlan::AddRequest(LONG memType, DWORD area, LONG start, LONG count)
{
    CReadRequest request{};
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_eMemType = memType;
    item.m_sAddress.m_dwMemoryArea = area;
    item.m_sAddress.m_nByteOffset = start;
    item.m_nNumberOfAddr = count;
    if (FAILED(EncodeVarSpec(item, request.itemBytes)))
        return;
    request.run = CMemItem{memType, area, start, count};
    request.responseBytes = RoundEven(request.run.DataBytes()) + 4;
    request.inFlight = false;
    m_requests.push_back(request);
    m_totalResponse += request.responseBytes;
    m_totalRequest += 12;
}

void CReadPlan::AddByteRun(DWORD area, LONG start, LONG length)
{
    const bool analog = area == eCOMMZel_MEM_AREA_AI || area == eCOMMZel_MEM_AREA_AQ;
    // The largest chunk one response carries: PDU size − 18, even.
    const LONG chunk = std::max<LONG>((m_pduSize - 18) & ~1, 2);
    while (length > 0)
    {
        const LONG g = RoundEven(analog ? std::max<LONG>(length / 2, 1) * 2 : length);
        const LONG piece = g + 18 > m_pduSize ? std::min(length, chunk) : length;
        if (analog)
            AddRequest(eCOMMZel_MEM_TYPE_WORD, area, start, std::max<LONG>(piece / 2, 1));
        else
            AddRequest(eCOMMZel_MEM_TYPE_BYTE, area, start, piece);
        start += piece;
        length -= piece;
    }
}

void CReadPlan::AddElementRun(DWORD area, LONG start, LONG count)
{
    const int size = ElementSize(static_cast<LONG>(area));
    const LONG perChunk = std::max<LONG>((m_pduSize - 18) / size, 1);
    while (count > 0)
    {
        const LONG g = RoundEven(size * count);
        const LONG piece = g + 18 > m_pduSize ? std::min(count, perChunk) : count;
        AddRequest(static_cast<LONG>(area), area, start, piece);
        start += piece;
        count -= piece;
    }
}

HRESULT CReadPlan::SetPDUSize(int pduSize)
{
    m_requests.clear();
    m_firstPending = 0;
    m_totalResponse = 14;
    m_totalRequest = 12;
    m_pduSize = pduSize;
    Bridge();
    auto makeRuns = [](const auto& table, auto&& add)
    {
        auto it = table.begin();
        while (it != table.end())
        {
            const LONG start = it->first;
            LONG next = start + 1;
            ++it;
            while (it != table.end() && it->first == next)
            {
                ++next;
                ++it;
            }
            add(start, next - start);
        }
    };
    for (const auto& entry : m_byteTable)
    {
        const DWORD area = entry.first;
        makeRuns(entry.second, [&](LONG start, LONG n) { AddByteRun(area, start, n); });
    }
    for (const auto& entry : m_elementTable)
    {
        const DWORD area = entry.first;
        makeRuns(entry.second, [&](LONG start, LONG n) { AddElementRun(area, start, n); });
    }
    return S_OK;
}

HRESULT CReadPlan::FillNextJob(BOOL* pMore, BYTE* job, int* pJobLength)
{
    if (job == nullptr || pJobLength == nullptr)
        return E_POINTER;
    m_more = m_totalResponse > m_pduSize || m_totalRequest > m_pduSize;
    int response = 14;
    int request = 12;
    int packed = 0;
    for (size_t i = m_firstPending; i < m_requests.size(); ++i)
    {
        CReadRequest& r = m_requests[i];
        response += r.responseBytes;
        request += 12;
        // A job never grows past the 1024-byte job buffer either.
        if (response > m_pduSize || request > m_pduSize || 12 + 12 * (packed + 1) > 1024)
        {
            m_more = true;
            break;
        }
        std::memcpy(job + 12 + 12 * packed, r.itemBytes, 12);
        r.inFlight = true;
        ++packed;
    }
    if (m_firstPending + packed >= m_requests.size())
        m_more = false;
    *pJobLength = 0;
    if (packed > 0)
    {
        job[11] = static_cast<BYTE>(packed);
        PutWord(job + 6, static_cast<WORD>(12 * packed + 2));
        *pJobLength = 12 * packed + 12;
    }
    if (pMore != nullptr)
        *pMore = m_more ? TRUE : FALSE;
    return S_OK;
}

HRESULT CReadPlan::TakeResponse(const BYTE* response, int length)
{
    if (response == nullptr)
        return E_POINTER;
    const PduReader reply(response, length);
    int offset = 14;
    HRESULT last = S_OK;
    size_t taken = m_firstPending;
    for (size_t i = m_firstPending; i < m_requests.size() && m_requests[i].inFlight; ++i, ++taken)
    {
        const CReadRequest& r = m_requests[i];
        const CMemItem& run = r.run;
        const int size = ElementSize(run.memType);
        HRESULT status = S_OK;
        int d = 0;
        if (!reply.Has(offset, 4))
            status = eCOMMZel_ERROR_RECEIVE_ERROR; // the reply ends before this data item
        else
        {
            status = ItemAccessStatus(reply.Byte(offset));
            d = ResponseDataBytes(reply.Byte(offset + 1), reply.Word(offset + 2));
            offset += 4;
        }
        if (FAILED(status) && d == 0)
            d = run.DataBytes();
        // A data item that announces more than the reply holds is short: nothing of it is used.
        if (SUCCEEDED(status) && !reply.Has(offset, d))
            status = eCOMMZel_ERROR_RECEIVE_ERROR;
        if (!run.IsElementArea())
        {
            auto& table = m_byteTable[run.area];
            const LONG runBytes = run.DataBytes();
            for (LONG a = 0; a < runBytes; ++a)
            {
                auto& entry = table[run.StartAddress() + a];
                if (FAILED(status))
                    entry.status = status;
                else
                    entry.value = a < d ? response[offset + a] : 0;
            }
        }
        else
        {
            auto& table = m_elementTable[run.area];
            for (LONG e = 0; e < run.count; ++e)
            {
                auto& entry = table[run.StartAddress() + e];
                if (FAILED(status))
                {
                    entry.status = status;
                    continue;
                }
                const int at = e * size;
                if (at + size <= d)
                    entry.bytes.assign(response + offset + at, response + offset + at + size);
            }
        }
        // A refused byte run carries no data (only a fill byte when its length is odd); a
        // refused element run carries element-size bytes per element.
        if (SUCCEEDED(status) || run.IsElementArea())
            offset += d + (d % 2);
        else
            offset += d % 2;
        last = status;
    }
    for (size_t i = m_firstPending; i < taken; ++i)
    {
        m_totalResponse -= m_requests[i].responseBytes;
        m_totalRequest -= 12;
        m_requests[i].inFlight = false;
    }
    m_firstPending = taken;
    return last;
}

HRESULT CReadPlan::CollectItem(sCOMMZel_MEM_STRUCT& item)
{
    const LONG type = item.m_sAddress.m_eMemType;
    const DWORD area = item.m_sAddress.m_dwMemoryArea;
    const LONG count = std::max<LONG>(item.m_nNumberOfAddr, 0);
    const LONG start = item.m_sAddress.m_nByteOffset;
    std::vector<BYTE> result;
    if (IsElementArea(area))
    {
        if (type != eCOMMZel_MEM_TYPE_C && type != eCOMMZel_MEM_TYPE_T && type != eCOMMZel_MEM_TYPE_HC)
            return eCOMMZel_ERROR_INVALID_REQUEST;
        const int size = ElementSize(type);
        const auto& table = m_elementTable[area];
        // Every element asked for is returned, each in its result form, so that a caller that
        // sizes by the count finds the data it expects.
        for (LONG e = 0; e < std::max<LONG>(count, 1); ++e)
        {
            auto it = table.find(start + e);
            if (it != table.end() && FAILED(it->second.status))
                return it->second.status;
            BYTE b[5] = {0, 0, 0, 0, 0};
            if (it != table.end() && static_cast<int>(it->second.bytes.size()) >= size)
                std::memcpy(b, it->second.bytes.data(), size);
            if (type == eCOMMZel_MEM_TYPE_C)
                result.insert(result.end(), {static_cast<BYTE>((b[0] >> 4) & 0x0F), b[2], b[1]});
            else if (type == eCOMMZel_MEM_TYPE_T)
                result.insert(result.end(), {static_cast<BYTE>((b[0] >> 1) & 0x7F), b[4], b[3]});
            else
                result.insert(result.end(), {b[4], b[3], b[2], b[1]});
            if (count <= 1)
                break;
        }
    }
    else
    {
        const int size = ElementSize(type);
        if (type < eCOMMZel_MEM_TYPE_BOOL || type > eCOMMZel_MEM_TYPE_REAL)
            return eCOMMZel_ERROR_INVALID_REQUEST;
        const auto& table = m_byteTable[area];
        const LONG bytes = size * count;
        auto it = table.lower_bound(start);
        std::vector<BYTE> raw(static_cast<size_t>(bytes), 0);
        for (LONG a = 0; a < bytes; ++a, ++it)
        {
            if (it == table.end() || it->first != start + a)
                it = table.find(start + a);
            if (it == table.end())
                break;
            if (FAILED(it->second.status))
                return it->second.status;
            raw[a] = it->second.value;
        }
        result.reserve(raw.size());
        for (LONG e = 0; e < count; ++e)
        {
            const BYTE* p = raw.data() + e * size;
            if (type == eCOMMZel_MEM_TYPE_BOOL)
                result.push_back((p[0] >> (item.m_sAddress.m_nBitOffset & 7)) & 1);
            else
                for (int b = size - 1; b >= 0; --b)
                    result.push_back(p[b]);
        }
    }
    BYTE* data = static_cast<BYTE*>(CoTaskMemAlloc(result.empty() ? 1 : result.size()));
    if (data == nullptr)
        return eCOMMZel_ERROR_OUT_MEMORY;
    if (!result.empty())
        std::memcpy(data, result.data(), result.size());
    item.m_pData = data;
    item.m_nDataLength = static_cast<LONG>(result.size());
    return S_OK;
}

HRESULT CReadPlan::CollectResults(sCOMMZel_MEM_STRUCT* items, int count)
{
    if (items == nullptr)
        return E_POINTER;
    HRESULT first = S_OK;
    for (int i = 0; i < count; ++i)
    {
        sCOMMZel_MEM_STRUCT& item = items[i];
        if (SUCCEEDED(item.m_lErrorCode))
            item.m_lErrorCode = CollectItem(item);
        if (FAILED(item.m_lErrorCode) && SUCCEEDED(first))
            first = item.m_lErrorCode;
    }
    return first;
}
