// Block services: load in segments, upload, insert, delete, directories, time stamps and
// the history bit list. Block bodies are bytes: only the header fields named here are read.
#include "CCommZelL7.h"

#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{

constexpr int kMaxBlockBytes = 999999; // the six digits of a block length

// A block of task memory that grows as segments arrive and is then handed to the caller.
class TaskBlock
{
public:
    TaskBlock() = default;
    TaskBlock(const TaskBlock&) = delete;
    TaskBlock& operator=(const TaskBlock&) = delete;
    ~TaskBlock() { CoTaskMemFree(m_p); }

    int Size() const { return m_size; }
    // Room for `bytes` in all; false when memory is out.
    bool Reserve(int bytes)
    {
        if (bytes <= m_capacity)
            return true;
        auto* grown = static_cast<BYTE*>(CoTaskMemRealloc(m_p, static_cast<SIZE_T>(bytes)));
        if (grown == nullptr)
            return false;
        m_p = grown;
        m_capacity = bytes;
        return true;
    }
    bool Append(const BYTE* from, int n)
    {
        if (n <= 0)
            return true;
        if (m_size + n > m_capacity && !Reserve(std::max(m_size + n, 2 * m_capacity)))
            return false;
        std::memcpy(m_p + m_size, from, static_cast<size_t>(n));
        m_size += n;
        return true;
    }
    // Keeps the `count` bytes from `offset` on (both within the block).
    void Keep(int offset, int count)
    {
        if (count > 0)
            std::memmove(m_p, m_p + offset, static_cast<size_t>(count));
        m_size = count;
    }
    // The block for the caller (a valid block also when it is empty); null when memory is out.
    BYTE* Release()
    {
        if (m_p == nullptr)
            m_p = static_cast<BYTE*>(CoTaskMemAlloc(1));
        BYTE* block = m_p;
        m_p = nullptr;
        m_size = m_capacity = 0;
        return block;
    }

private:
    BYTE* m_p = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

sCOMMZel_SYSTEMTIME DecodeTimeStamp(const BYTE* p)
{
    DWORD ms = GetDword(p) & 0x0FFFFFFF;
    LONG days = GetWord(p + 4);
    if (ms > 86400000)
    {
        ms -= 86400000;
        ++days;
    }
    // The whole 16-bit day count is a date (up to June 2163): reading counts above 15000
    // (25 January 2025) as 1 January 1984 would give every block stamped since then a
    // wrong date, and an uploaded project times that no longer match its controller.
    sCOMMZel_SYSTEMTIME time{};
    time.wDayOfWeek = static_cast<WORD>(days % 7); // 1 January 1984 was a Sunday
    int year = 1984;
    for (;;)
    {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int length = leap ? 366 : 365;
        if (days < length)
            break;
        days -= length;
        ++year;
    }
    static const int kMonths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int month = 0;
    while (month < 11)
    {
        const int length = kMonths[month] + (month == 1 && leap ? 1 : 0);
        if (days < length)
            break;
        days -= length;
        ++month;
    }
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month + 1);
    time.wDay = static_cast<WORD>(days + 1);
    time.wHour = static_cast<WORD>(ms / 3600000);
    time.wMinute = static_cast<WORD>(ms / 60000 % 60);
    time.wSecond = static_cast<WORD>(ms / 1000 % 60);
    time.wMilliseconds = static_cast<WORD>(ms % 1000);
    return time;
}

void DecodeBlockHeader(const BYTE* h, LONG status, sCOMMZel_DIR3_DATA* data)
{
    *data = sCOMMZel_DIR3_DATA{};
    data->m_nStatus = status;
    data->m_eSysVersion = h[2];
    data->m_eAttribute = h[3];
    data->m_ePGMLanguage = h[4];
    data->m_eBlockType = h[5];
    data->m_nBlockNumber = GetWord(h + 6);
    data->m_lBlockLength = static_cast<LONG>(GetDword(h + 8));
    data->m_sModifyTime = DecodeTimeStamp(h + 16);
    data->m_sCreateTime = DecodeTimeStamp(h + 22);
    data->m_lSection1Length = GetWord(h + 34);
    if (h[2] == 128)
    {
        data->m_lSection2Length = 0;
        data->m_lSection3Length = static_cast<LONG>(GetDword(h + 28));
    }
    else
    {
        data->m_lSection2Length = GetWord(h + 28);
        data->m_lSection3Length = GetWord(h + 30);
    }
}

int SixDigitValue(const BYTE* p, bool* ok)
{
    int value = 0;
    *ok = true;
    for (int i = 0; i < 6; ++i)
    {
        if (p[i] < '0' || p[i] > '9')
            *ok = false;
        value = value * 10 + (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
    }
    return value;
}

} // namespace

sCOMMZel_SYSTEMTIME ZelDecodeBlockTimeStamp(const BYTE* sixBytes)
{
    return DecodeTimeStamp(sixBytes);
}

HRESULT CCommZelL7::DownloadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                  BYTE* pbyBlockBuffer, int nBytes)
{
    const CallGuard call(*this);
    if (pbyBlockBuffer == nullptr)
        return E_POINTER;
    return DownloadCore(sDestInfo, eBlockType, nBlockNumber, pbyBlockBuffer, nBytes, nullptr, 0);
}

HRESULT CCommZelL7::DownloadCore(const sCOMMZel_NETWORK_INFO& destination, LONG blockType, LONG blockNumber,
                                 const BYTE* block, int nBytes, const BYTE* edgeTable, int edgeLength)
{
    HRESULT hr = CheckDestination(destination);
    if (FAILED(hr))
        return FinishCall(hr);
    if (*BlockTypeCode(blockType) == '\0')
        return FinishCall(eCOMMZel_ERROR_BLOCK_TYPE);
    if (nBytes < 0 || nBytes > kMaxBlockBytes)
        return FinishCall(eCOMMZel_ERROR_INVALID_REQUEST);
    sCOMMZel_AP_DATA record{};
    m_link.GetAccessPointData(&record);
    const bool masterMaster = record.m_byRoleSwap != 0;
    const bool dosLink = record.m_eDeviceType == 3 || record.m_eDeviceType == 5 || record.m_eDeviceType == 6;
    const char letter = BlockLetter(blockNumber, eCOMMZel_BLOCK_STATUS_PASSIVE, true, false);
    const std::string shortName = ShortBlockName(blockType, blockNumber, letter);
    std::string fileName(1, '_');
    fileName.append(shortName);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    int pdu = 0;
    hr = m_link.GetPDUSize(destination, &pdu);
    if (SUCCEEDED(hr))
    {
        // The execution length is the block header's 16-bit value at bytes 34..35; a block
        // too short to have it loads with 0.
        const WORD execution = nBytes >= 36 ? GetWord(block + 34) : 0;
        m_nJobLength =
            BuildLoadBegin(m_job, NextPDUReference(), masterMaster, fileName, static_cast<DWORD>(nBytes), execution);
        FireTransfer(true, nBytes);
        hr = ExchangePDU(destination, 10, 11);
    }
    const int room = pdu - (masterMaster ? 18 : 32);
    if (SUCCEEDED(hr) && room <= 0)
        hr = eCOMMZel_ERROR_PDU_TOO_LARGE;
    int sent = 0;
    while (SUCCEEDED(hr) && sent < nBytes)
    {
        const int segment = nBytes - sent <= room ? nBytes - sent : room;
        const BYTE more = sent + segment < nBytes ? 1 : 0;
        if (masterMaster)
        {
            BuildHeader(m_job, kPduAckData, NextPDUReference(), 2, static_cast<WORD>(segment + 4));
            m_job[10] = 0;
            m_job[11] = 0;
            m_job[12] = 0x1B;
            m_job[13] = more;
            PutWord(m_job + 14, static_cast<WORD>(segment));
            m_job[16] = 0x00;
            m_job[17] = 0xFB;
            std::memcpy(m_job + 18, block + sent, static_cast<size_t>(segment));
            m_nJobLength = 18 + segment;
            hr = dosLink ? ReceiveThenSend(destination) : SendThenReceive(destination);
        }
        else
        {
            // Bytes 12..27 stay as Load Begin left them.
            BuildHeader(m_job, kPduJob, NextPDUReference(), 18, static_cast<WORD>(segment + 4));
            m_job[10] = 0xFB;
            m_job[11] = more;
            PutWord(m_job + 28, static_cast<WORD>(segment));
            m_job[30] = 0x00;
            m_job[31] = 0xFB;
            std::memcpy(m_job + 32, block + sent, static_cast<size_t>(segment));
            m_nJobLength = 32 + segment;
            hr = ExchangePDU(destination, 10, 11);
        }
        if (FAILED(hr))
            break;
        sent += segment;
        FireTransfer(false, sent);
    }
    if (SUCCEEDED(hr))
    {
        if (masterMaster)
        {
            BuildHeader(m_job, kPduAckData, NextPDUReference(), 1, 0);
            m_job[10] = 0;
            m_job[11] = 0;
            m_job[12] = 0x1C;
            m_nJobLength = 13;
            hr = dosLink ? ReceiveThenSend(destination) : SendThenReceive(destination);
        }
        else
        {
            BuildHeader(m_job, kPduJob, NextPDUReference(), 18, 0);
            m_job[10] = 0xFC;
            m_job[11] = 0;
            m_nJobLength = 28;
            hr = ExchangePDU(destination, 10, 11);
        }
    }
    if (SUCCEEDED(hr) && edgeTable != nullptr)
        hr = WriteHistoryBitList(destination, edgeTable, edgeLength);
    if (SUCCEEDED(hr))
    {
        const std::string insertName = ShortBlockName(blockType, blockNumber, letter);
        m_nJobLength =
            BuildProgramInvocation(m_job, NextPDUReference(), insertName, edgeTable != nullptr ? "+INSE" : "_INSE");
        hr = ExchangePDU(destination, 10, 11);
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::UploadBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BYTE** pbyBlockBuffer, int* pnBytesReturned)
{
    const CallGuard call(*this);
    if (pbyBlockBuffer == nullptr || *pbyBlockBuffer != nullptr || pnBytesReturned == nullptr)
        return E_POINTER;
    *pnBytesReturned = 0;
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (eBlockStatus < 0 || eBlockStatus > 2)
        return FinishCall(eCOMMZel_ERROR_BLOCK_STATUS);
    const bool area1 = eBlockType == eCOMMZel_BLOCK_TYPE_AREA1;
    const LONG nameType = area1 ? static_cast<LONG>(eCOMMZel_BLOCK_TYPE_DB) : eBlockType;
    if (*BlockTypeCode(nameType) == '\0')
        return FinishCall(eCOMMZel_ERROR_BLOCK_TYPE);
    int expected = 0;
    int section1 = 0;
    if (area1)
    {
        sCOMMZel_DIR3_DATA header{};
        hr = Directory3(sDestInfo, eCOMMZel_BLOCK_TYPE_DB, nBlockNumber, eBlockStatus, &header);
        if (FAILED(hr))
            return hr;
        section1 = header.m_lSection1Length;
        expected = section1 + 36;
        FireTransfer(true, expected);
    }
    std::string fileName(1, '_');
    fileName.append(ShortBlockName(nameType, nBlockNumber, BlockLetter(nBlockNumber, eBlockStatus, true, false)));
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUploadBegin(m_job, NextPDUReference(), fileName);
    hr = ExchangePDU(sDestInfo, 10, 11);
    if (SUCCEEDED(hr) && !area1)
    {
        const PduReader reply = Response();
        bool ok = false;
        if (reply.Has(22, 6))
            expected = SixDigitValue(reply.At(22, 6), &ok);
        if (!ok)
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
            FireTransfer(true, expected);
    }
    // The block is gathered where the caller receives it: the length the controller announced
    // is taken at once, and only a controller that sends more makes the block grow.
    TaskBlock collected;
    if (SUCCEEDED(hr) && !collected.Reserve(expected > 0 && expected <= kMaxBlockBytes ? expected : 0))
        hr = eCOMMZel_ERROR_OUT_MEMORY;
    if (SUCCEEDED(hr))
    {
        for (;;)
        {
            m_nJobLength = BuildUploadStep(m_job, NextPDUReference(), 0x1E);
            hr = ExchangePDU(sDestInfo, 10, 11);
            if (FAILED(hr))
                break;
            const PduReader reply = Response();
            const int n = reply.Word(14);
            // Every segment is checked against what arrived, and the whole against the
            // largest block there is.
            if (!reply.Has(14, 2) || !reply.Has(18, n) || collected.Size() + n > kMaxBlockBytes)
            {
                hr = eCOMMZel_ERROR_RECEIVE_ERROR;
                break;
            }
            if (!collected.Append(m_response + 18, n))
            {
                hr = eCOMMZel_ERROR_OUT_MEMORY;
                break;
            }
            FireTransfer(false, collected.Size());
            if (reply.Byte(13) == 0)
                break;
            if (area1 && collected.Size() > expected)
                break;
            if (n == 0)
            {
                // More announced but nothing sent: the controller would keep us here forever.
                hr = eCOMMZel_ERROR_RECEIVE_ERROR;
                break;
            }
        }
    }
    HRESULT endStatus = S_OK;
    if (SUCCEEDED(hr))
    {
        m_nJobLength = BuildUploadStep(m_job, NextPDUReference(), 0x1F);
        endStatus = ExchangePDU(sDestInfo, 10, 11);
        if (!area1)
            hr = endStatus;
    }
    if (SUCCEEDED(hr) && area1)
    {
        if (section1 < 0 || collected.Size() < 36 + section1)
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
            collected.Keep(36, section1);
    }
    if (SUCCEEDED(hr))
    {
        *pnBytesReturned = collected.Size();
        *pbyBlockBuffer = collected.Release();
        if (*pbyBlockBuffer == nullptr)
        {
            *pnBytesReturned = 0;
            hr = eCOMMZel_ERROR_OUT_MEMORY;
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::InsertBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (*BlockTypeCode(eBlockType) == '\0')
        return FinishCall(eCOMMZel_ERROR_BLOCK_TYPE);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    const std::string name =
        ShortBlockName(eBlockType, nBlockNumber, BlockLetter(nBlockNumber, eCOMMZel_BLOCK_STATUS_PASSIVE, true, false));
    m_nJobLength = BuildProgramInvocation(m_job, NextPDUReference(), name, "_INSE");
    hr = ExchangePDU(sDestInfo, 10, 11);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::DeleteBlock(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus)
{
    const CallGuard call(*this);
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (*BlockTypeCode(eBlockType) == '\0')
        return FinishCall(eCOMMZel_ERROR_BLOCK_TYPE);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    const std::string name =
        ShortBlockName(eBlockType, nBlockNumber, BlockLetter(nBlockNumber, eBlockStatus, false, true));
    m_nJobLength = BuildProgramInvocation(m_job, NextPDUReference(), name, "_DELE");
    hr = ExchangePDU(sDestInfo, 10, 11);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::Directory1(sCOMMZel_NETWORK_INFO sDestInfo, int* pnNumofOBs, int* pnNumofDBs, int* pnNumofSDBs)
{
    const CallGuard call(*this);
    if (pnNumofOBs == nullptr || pnNumofDBs == nullptr || pnNumofSDBs == nullptr)
        return E_POINTER;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 3, 1, nullptr, 0, false);
    hr = ExchangePDU(sDestInfo, 20, 21);
    if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        if (!reply.Has(26, 20))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
        {
            *pnNumofOBs = reply.Word(28);
            *pnNumofDBs = reply.Word(40);
            *pnNumofSDBs = reply.Word(44);
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::Directory2(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, sCOMMZel_DIR2_DATA** paData,
                               int* pnNumberOfBlocks)
{
    const CallGuard call(*this);
    if (paData == nullptr || *paData != nullptr || pnNumberOfBlocks == nullptr)
        return E_POINTER;
    *pnNumberOfBlocks = 0;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    const char* code = BlockTypeCode(eBlockType);
    m_nJobLength = BuildUserDataShort(m_job, NextPDUReference(), 3, 2, reinterpret_cast<const BYTE*>(code),
                                      static_cast<int>(std::strlen(code)), true);
    // The job keeps its 24 bytes whatever the type code held.
    if (m_nJobLength < 24)
    {
        PutWord(m_job + 8, 6);
        PutWord(m_job + 20, 2);
        m_job[22] = 0;
        m_job[23] = 0;
        m_nJobLength = 24;
    }
    hr = ExchangePDU(sDestInfo, 20, 21);
    if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        const int entries = reply.Word(24) / 4;
        if (!reply.Has(24, 2) || !reply.Has(26, entries * 4))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else if (entries > 0)
        {
            auto* list = static_cast<sCOMMZel_DIR2_DATA*>(CoTaskMemAlloc(sizeof(sCOMMZel_DIR2_DATA) * entries));
            if (list == nullptr)
                hr = eCOMMZel_ERROR_OUT_MEMORY;
            else
            {
                for (int i = 0; i < entries; ++i)
                {
                    const int at = 26 + 4 * i;
                    const BYTE flags = reply.Byte(at + 2);
                    const int high = flags >> 4;
                    const int low = flags & 0x0F;
                    sCOMMZel_DIR2_DATA& entry = list[i];
                    entry.m_nBlockNumber = reply.Word(at);
                    entry.m_eBlockLocation = high == 1 || high == 2 || high == 4 ? high : 0;
                    entry.m_eBlockStatus = entry.m_eBlockLocation == 1 ? 2 : low == 1 ? 1 : low == 2 ? 0 : 255;
                    entry.m_ePGMLanguage = reply.Byte(at + 3);
                }
                *paData = list;
                *pnNumberOfBlocks = entries;
            }
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::Directory3Core(const sCOMMZel_NETWORK_INFO& destination, LONG blockType, LONG blockNumber,
                                   LONG blockStatus, sCOMMZel_DIR3_DATA* data)
{
    const std::string name = ShortBlockName(blockType, blockNumber, BlockLetter(blockNumber, blockStatus, true, false));
    m_nJobLength =
        BuildUserDataShort(m_job, NextPDUReference(), 3, 3, reinterpret_cast<const BYTE*>(name.data()), 8, true);
    HRESULT hr = ExchangePDU(destination, 20, 21);
    if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        if (!reply.Has(30, 38))
            return eCOMMZel_ERROR_RECEIVE_ERROR;
        DecodeBlockHeader(reply.At(32, 36), reply.Byte(30), data);
        return S_OK;
    }
    if (hr != eCOMMZel_ERROR_PDU_STRUCTURE)
        return hr;
    // The controller does not know the directory service: read the header by upload.
    std::string fileName(1, '$');
    fileName.append(name);
    m_nJobLength = BuildUploadBegin(m_job, NextPDUReference(), fileName);
    hr = ExchangePDU(destination, 10, 11);
    if (hr == eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT)
    {
        fileName[0] = '_';
        m_nJobLength = BuildUploadBegin(m_job, NextPDUReference(), fileName);
        hr = ExchangePDU(destination, 10, 11);
    }
    if (FAILED(hr))
        return (static_cast<DWORD>(hr) & 0x8000) != 0 ? eCOMMZel_ERROR_PDU_STRUCTURE : hr;
    m_nJobLength = BuildUploadStep(m_job, NextPDUReference(), 0x1E);
    hr = ExchangePDU(destination, 10, 11);
    if (SUCCEEDED(hr))
    {
        const PduReader reply = Response();
        if (!reply.Has(18, 36))
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
        else
            DecodeBlockHeader(reply.At(18, 36), 0, data);
    }
    m_nJobLength = BuildUploadStep(m_job, NextPDUReference(), 0x1F);
    const HRESULT end = ExchangePDU(destination, 10, 11);
    if (SUCCEEDED(hr) && FAILED(end) && end != eCOMMZel_ERROR_UPLOAD_SEQ)
        hr = end;
    return hr;
}

HRESULT CCommZelL7::Directory3(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                               sCOMMZel_DIR3_DATA* psData)
{
    const CallGuard call(*this);
    if (psData == nullptr)
        return E_POINTER;
    HRESULT hr = CheckDestination(sDestInfo);
    if (FAILED(hr))
        return FinishCall(hr);
    if (*BlockTypeCode(eBlockType) == '\0')
        return FinishCall(eCOMMZel_ERROR_BLOCK_TYPE);
    hr = LockPort();
    if (FAILED(hr))
        return hr;
    hr = Directory3Core(sDestInfo, eBlockType, nBlockNumber, eBlockStatus, psData);
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::BlockExists(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber, LONG eBlockStatus,
                                BOOL* pbExists)
{
    const CallGuard call(*this);
    if (pbExists == nullptr)
        return E_POINTER;
    sCOMMZel_DIR3_DATA data{};
    const HRESULT hr = Directory3(sDestInfo, eBlockType, nBlockNumber, eBlockStatus, &data);
    *pbExists = SUCCEEDED(hr) ? TRUE : FALSE;
    return hr;
}

HRESULT CCommZelL7::GetBlockTimeStamps(sCOMMZel_NETWORK_INFO sDestInfo, LONG eBlockType, LONG nBlockNumber,
                                       LONG eBlockStatus, sCOMMZel_SYSTEMTIME* psCreateTime,
                                       sCOMMZel_SYSTEMTIME* psModifyTime)
{
    const CallGuard call(*this);
    if (psCreateTime == nullptr || psModifyTime == nullptr)
        return E_POINTER;
    sCOMMZel_DIR3_DATA data{};
    const HRESULT hr = Directory3(sDestInfo, eBlockType, nBlockNumber, eBlockStatus, &data);
    if (SUCCEEDED(hr))
    {
        *psCreateTime = data.m_sCreateTime;
        *psModifyTime = data.m_sModifyTime;
    }
    return hr;
}

HRESULT CCommZelL7::GetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE** ppbyEdgeTable, int* pnBytesReturned)
{
    const CallGuard call(*this);
    if (ppbyEdgeTable == nullptr || *ppbyEdgeTable != nullptr || pnBytesReturned == nullptr)
        return E_POINTER;
    *pnBytesReturned = 0;
    HRESULT hr = BeginService(sDestInfo);
    if (FAILED(hr))
        return hr;
    m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 19, 0, nullptr, 0, false);
    std::vector<BYTE> collected;
    for (bool first = true;; first = false)
    {
        hr = ExchangePDU(sDestInfo, 20, 21);
        if (FAILED(hr))
            break;
        const PduReader reply = Response();
        const int length = reply.Word(24);
        if (!reply.Has(24, 2) || !reply.Has(26, length) ||
            collected.size() + length > static_cast<size_t>(kMaxBlockBytes))
        {
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
            break;
        }
        const size_t start = collected.size();
        collected.insert(collected.end(), m_response + 26, m_response + 26 + length);
        // The table's three leading words travel big-endian and are kept little-endian.
        if (first)
            for (size_t w = start; w + 1 < start + 6 && w + 1 < collected.size(); w += 2)
                std::swap(collected[w], collected[w + 1]);
        if (reply.Byte(19) == 0)
            break;
        if (length == 0)
        {
            hr = eCOMMZel_ERROR_RECEIVE_ERROR;
            break;
        }
        m_job[17] = reply.Byte(17);
        m_job[18] = reply.Byte(18);
    }
    if (SUCCEEDED(hr))
    {
        BYTE* result = static_cast<BYTE*>(CoTaskMemAlloc(collected.empty() ? 1 : collected.size()));
        if (result == nullptr)
            hr = eCOMMZel_ERROR_OUT_MEMORY;
        else
        {
            if (!collected.empty())
                std::memcpy(result, collected.data(), collected.size());
            *ppbyEdgeTable = result;
            *pnBytesReturned = static_cast<int>(collected.size());
        }
    }
    return FinishCall(UnlockPortWith(hr));
}

HRESULT CCommZelL7::WriteHistoryBitList(const sCOMMZel_NETWORK_INFO& destination, const BYTE* table, int length)
{
    HRESULT hr = S_OK;
    int done = 0;
    for (int piece = 0; SUCCEEDED(hr) && (done < length || piece == 0); ++piece)
    {
        const int size = length - done > 200 ? 200 : length - done;
        const bool more = done + size < length;
        BYTE data[200];
        std::memcpy(data, table + done, static_cast<size_t>(size));
        if (piece == 0)
            for (int w = 0; w + 1 < 6 && w + 1 < size; w += 2)
                std::swap(data[w], data[w + 1]);
        m_nJobLength = BuildUserDataLong(m_job, NextPDUReference(), 20, static_cast<BYTE>(piece), data, size, true);
        m_job[18] = more ? 1 : 0;
        m_job[19] = more ? 1 : 0;
        hr = ExchangePDU(destination, 20, 21);
        done += size;
        if (size == 0)
            break;
    }
    return hr;
}

HRESULT CCommZelL7::SetEdgeTable(sCOMMZel_NETWORK_INFO sDestInfo, BYTE* pbyBlockBuffer, int nBlockLen,
                                 BYTE* pbyEdgeTable, int nEdgeLen)
{
    const CallGuard call(*this);
    if (pbyBlockBuffer == nullptr || pbyEdgeTable == nullptr)
        return E_POINTER;
    if (nEdgeLen < 0)
        return FinishCall(eCOMMZel_ERROR_INVALID_REQUEST);
    return DownloadCore(sDestInfo, eCOMMZel_BLOCK_TYPE_OB, 1, pbyBlockBuffer, nBlockLen, pbyEdgeTable, nEdgeLen);
}
