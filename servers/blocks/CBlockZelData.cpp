// CBlockZel: the data block (versions 0 to 2 and the wizard data blocks), the system data
// block, and ParseExtendedDBArea1.
#include "CBlockZel.h"

#include "BlockTime.h"
#include "BlockZlib.h"

#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr std::size_t kWizardRecordBytes = 98;

std::string Narrow(BSTR text)
{
    if (text == nullptr)
        return std::string();
    return ZelFromUtf16(std::u16string_view(text, SysStringLen(text)));
}

// The item type code of a value (0 when it has none).
BYTE ItemCode(LONG type, LONG size)
{
    const int row = size == OPSIZE_BYTE || size == OPSIZE_BIT ? 0
                    : size == OPSIZE_WORD                     ? 1
                    : size == OPSIZE_DWORD                    ? 2
                                                              : 3;
    static const BYTE table[4][7] = {
        {1, 2, 3, 4, 29, 0, 0}, {9, 10, 11, 12, 30, 0, 0}, {19, 20, 21, 22, 31, 23, 28}, {0, 0, 0, 0, 0, 0, 28}};
    int column = -1;
    switch (type)
    {
    case LITERAL_BINARY:
        column = 0;
        break;
    case LITERAL_HEX:
        column = 1;
        break;
    case LITERAL_UNSIGNED:
        column = 2;
        break;
    case LITERAL_SIGNED:
        column = 3;
        break;
    case LITERAL_ASCII:
        column = 4;
        break;
    case LITERAL_REAL:
        column = 5;
        break;
    case LITERAL_STRING:
        column = 6;
        break;
    default:
        return 0;
    }
    return table[row][column];
}

std::size_t SizeBytes(LONG size)
{
    return size == OPSIZE_WORD ? 2 : size == OPSIZE_DWORD ? 4 : 1;
}

void PutRecord(ByteVec& out, const sIWIZZelDATA_INFO& info)
{
    PutDWordLE(out, static_cast<DWORD>(info.nBlockVersion));
    PutDWordLE(out, static_cast<DWORD>(info.nStructVersion));
    for (double d : {info.dtModified, info.dtCreated})
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        PutDWordLE(out, static_cast<DWORD>(bits));
        PutDWordLE(out, static_cast<DWORD>(bits >> 32));
    }
    PutDWordLE(out, static_cast<DWORD>(info.nCount));
    PutDWordLE(out, static_cast<DWORD>(info.nSize));
    PutDWordLE(out, static_cast<DWORD>(info.nAttrs));
    BYTE name[62] = {};
    std::memcpy(name, info.szName, std::min<std::size_t>(strnlen(info.szName, sizeof info.szName), 61));
    PutBytes(out, name, sizeof name);
}

sIWIZZelDATA_INFO ReadRecord(ByteReader& in)
{
    sIWIZZelDATA_INFO info;
    info.nBlockVersion = static_cast<LONG>(in.DWordLE());
    info.nStructVersion = static_cast<LONG>(in.DWordLE());
    for (double* pd : {&info.dtModified, &info.dtCreated})
    {
        const std::uint64_t low = in.DWordLE();
        const std::uint64_t high = in.DWordLE();
        const std::uint64_t bits = low | (high << 32);
        std::memcpy(pd, &bits, 8);
    }
    info.nCount = static_cast<LONG>(in.DWordLE());
    info.nSize = static_cast<LONG>(in.DWordLE());
    info.nAttrs = static_cast<LONG>(in.DWordLE());
    BYTE name[62];
    in.Bytes(name, sizeof name);
    std::memcpy(info.szName, name, 61);
    info.szName[61] = 0;
    return info;
}

// A date value (days since 30 December 1899) as a block time stamp.
sBLOCKZel_TIMESTAMP FromDate(double date)
{
    if (!(date > 0) || date > 2958465.0)
        return sBLOCKZel_TIMESTAMP();
    // 1 January 1984 is day 30682 of that count.
    const double sinceEpoch = date - 30682.0;
    if (sinceEpoch < 0)
        return sBLOCKZel_TIMESTAMP();
    const double wholeDays = std::floor(sinceEpoch);
    const DWORD ms = static_cast<DWORD>(std::llround((sinceEpoch - wholeDays) * 86400000.0));
    return FromBlockStamp(ms, static_cast<WORD>(wholeDays));
}

} // namespace

// The two check bytes over a wizard block's controller header (Fletcher, modulo 255, both
// sums from 0x5A).
void WizardCheckBytes(const BYTE* pHeader, std::size_t nSize, BYTE& first, BYTE& second)
{
    unsigned sum1 = 0x5A;
    unsigned sum2 = 0x5A;
    for (std::size_t i = 0; i < nSize; ++i)
    {
        sum1 += pHeader[i];
        if (sum1 >= 255)
            sum1 -= 255;
        sum2 += sum1;
        if (sum2 >= 255)
            sum2 -= 255;
    }
    sum2 += sum1;
    if (sum2 >= 255)
        sum2 -= 255;
    first = static_cast<BYTE>(255 - sum2);
    unsigned reduced = first + sum1;
    while (reduced >= 255)
        reduced -= 255;
    second = static_cast<BYTE>(255 - reduced);
}

void CBlockZel::AssembleDataBlock(IBlockZelRetrieve* pRetrieve)
{
    if (m_nVersion == 0)
    {
        BYTE* pData = nullptr;
        LONG nData = 0;
        const HRESULT hr = pRetrieve->GetDBBinaryData(m_nBlockNumber, &pData, &nData);
        if (SUCCEEDED(hr) && pData != nullptr && nData > 0)
            m_Area1.assign(pData, pData + nData);
        CoTaskMemFree(pData);
        CHECK_BLOCK(hr);
        ComposeHeader();
        return;
    }
    if (m_nVersion < 0 || m_nVersion > 2)
        THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
    LONG tabs = 0;
    CHECK_BLOCK(pRetrieve->GetDBTabCount(m_nBlockNumber, &tabs));
    if (tabs < 0 || tabs > 255)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    ByteVec tabRecords;
    std::size_t highest = 0;
    for (LONG t = 0; t < tabs; ++t)
    {
        BSTR name = nullptr;
        BYTE password[4] = {};
        LONG attributes = 0;
        LONG tabId = 0;
        const HRESULT hr = pRetrieve->GetDBTabInfo(m_nBlockNumber, t, &name, password, &attributes, &tabId);
        const std::string text = Narrow(name);
        SysFreeString(name);
        CHECK_BLOCK(hr);
        if (text.size() > 255)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        PutByte(tabRecords, static_cast<BYTE>(text.size()));
        PutBytes(tabRecords, reinterpret_cast<const BYTE*>(text.data()), text.size());
        PutBytes(tabRecords, password, 4);
        PutWordLE(tabRecords, static_cast<WORD>(attributes));
        PutByte(tabRecords, static_cast<BYTE>(tabId));
        LONG lines = 0;
        CHECK_BLOCK(pRetrieve->GetDBLineCount(m_nBlockNumber, tabId, &lines));
        if (lines < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        for (LONG l = 0; l < lines; ++l)
        {
            sBLOCKZel_DBLINE_INFO line;
            LONG items = 0;
            CHECK_BLOCK(pRetrieve->GetDBLineInfo(m_nBlockNumber, tabId, l, &line, &items));
            std::size_t offset = line.sAddress.dwOffset;
            const bool sized = line.nRowType == 1 || line.nRowType == 3;
            bool arrayOpen = false;
            for (LONG i = 0; i < items; ++i)
            {
                sBLOCKZel_DBITEM_INFO itemInfo;
                const HRESULT hrItem = pRetrieve->GetDBLineItemInfo(m_nBlockNumber, tabId, l, i, &itemInfo);
                DbItem item;
                item.m_eType = itemInfo.sLiteral.eType;
                item.m_eSize = itemInfo.sLiteral.eSize;
                const BYTE* pValue = itemInfo.sLiteral.pValue;
                const LONG nBytes = itemInfo.sLiteral.nBytes;
                if (pValue != nullptr && nBytes > 0)
                {
                    if (item.m_eType == LITERAL_STRING || item.m_eType == LITERAL_ASCII)
                        item.m_strText.assign(reinterpret_cast<const char*>(pValue), static_cast<std::size_t>(nBytes));
                    for (LONG b = 0; b < 4 && b < nBytes; ++b)
                        item.m_dwValue |= static_cast<DWORD>(pValue[b]) << (8 * b);
                }
                CoTaskMemFree(itemInfo.sLiteral.pValue);
                CHECK_BLOCK(hrItem);
                const bool isText = item.m_eType == LITERAL_ASCII || item.m_eSize == OPSIZE_STRING;
                if (itemInfo.bArrayItem)
                {
                    const bool first = !arrayOpen;
                    const bool last = itemInfo.bEndofArray != FALSE;
                    const BYTE base = item.m_eSize == OPSIZE_WORD ? 13 : item.m_eSize == OPSIZE_DWORD ? 24 : 5;
                    item.m_byCode = static_cast<BYTE>(base + (first && last ? 0 : first ? 1 : last ? 3 : 2));
                    item.m_bArray = true;
                    item.m_bLast = last;
                    arrayOpen = !last;
                }
                else
                {
                    if (arrayOpen)
                        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
                    item.m_byCode = ItemCode(item.m_eType, item.m_eSize);
                    if (item.m_byCode == 0)
                        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
                }
                item.m_nExtent =
                    isText ? item.m_strText.size() + (item.m_eType == LITERAL_STRING ? 1 : 0) : SizeBytes(item.m_eSize);
                item.m_nOffset = offset;
                offset += item.m_nExtent;
                highest = std::max(highest, offset);
                item.m_byTabId = static_cast<BYTE>(tabId);
                item.m_byMark = i == 0 ? (sized ? 0 : 2) : 1;
                item.m_nOrder = m_DbItems.size();
                m_DbItems.push_back(std::move(item));
            }
        }
    }
    std::stable_sort(m_DbItems.begin(), m_DbItems.end(),
                     [](const DbItem& a, const DbItem& b) { return a.m_nOffset < b.m_nOffset; });
    if (highest > kMaxArea1)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    m_Area1.assign(highest, 0);
    ByteVec content;
    if (m_nVersion == 2)
    {
        PutByte(content, static_cast<BYTE>(tabs));
        PutBytes(content, tabRecords);
        PutDWordLE(content, static_cast<DWORD>(m_DbItems.size()));
    }
    std::size_t cursor = 0;
    for (const DbItem& item : m_DbItems)
    {
        if (item.m_nOffset < cursor)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        BYTE* p = m_Area1.data() + item.m_nOffset;
        if (item.m_byCode == 28)
        {
            p[0] = static_cast<BYTE>(item.m_strText.size());
            std::memcpy(p + 1, item.m_strText.data(), item.m_strText.size());
        }
        else if (item.m_byCode >= 29 && item.m_byCode <= 31)
        {
            std::memcpy(p, item.m_strText.data(), item.m_strText.size());
        }
        else
        {
            for (std::size_t b = 0; b < item.m_nExtent; ++b)
                p[b] = static_cast<BYTE>(item.m_dwValue >> (8 * (item.m_nExtent - 1 - b)));
        }
        for (; cursor < item.m_nOffset; ++cursor)
            PutByte(content, 0);
        sBLOCKZel_ADDRESS_STRUCT where;
        where.eSize = item.m_eSize;
        where.dwMemoryArea = AREA_V;
        where.dwOffset = static_cast<DWORD>(item.m_nOffset);
        m_pDump->DbLineItem(item.m_byTabId, 0, static_cast<LONG>(item.m_nOrder), item.m_byMark, item.m_bArray,
                            item.m_bLast, where, item.m_eType, item.m_eSize, item.m_dwValue, item.m_strText);
        PutByte(content, item.m_byCode);
        PutByte(content, item.m_byMark);
        if (m_nVersion == 2)
        {
            PutByte(content, item.m_byTabId);
            if (item.m_byCode >= 28 && item.m_byCode <= 31)
                PutByte(content, static_cast<BYTE>(item.m_strText.size()));
        }
        cursor = item.m_nOffset + item.m_nExtent;
    }
    if (content.size() > 0xFFFF)
        THROW_BLOCK(eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    m_Area3.clear();
    if (!content.empty())
    {
        PutByte(m_Area3, static_cast<BYTE>(m_nVersion));
        PutWordLE(m_Area3, static_cast<WORD>(content.size()));
        PutBytes(m_Area3, ZlibCompress(content));
    }
    ComposeHeader();
}

void CBlockZel::AssembleWizardDataBlock(IWizDataZel* pWizard, LONG wizardType)
{
    BYTE* pDefinition = nullptr;
    LONG nDefinition = 0;
    BYTE* pInstance = nullptr;
    LONG nInstance = 0;
    sIWIZZelDATA_INFO info;
    const HRESULT hr =
        pWizard->GetDBWizardConfigData(m_nBlockNumber, &pDefinition, &nDefinition, &pInstance, &nInstance, &info);
    ByteVec definition;
    ByteVec instance;
    if (pDefinition != nullptr && nDefinition > 0)
        definition.assign(pDefinition, pDefinition + nDefinition);
    if (pInstance != nullptr && nInstance > 0)
        instance.assign(pInstance, pInstance + nInstance);
    CoTaskMemFree(pDefinition);
    CoTaskMemFree(pInstance);
    CHECK_BLOCK(hr);
    m_Created = FromDate(info.dtCreated);
    m_Modified = FromDate(info.dtModified);
    info.nBlockVersion = m_nVersion;
    info.nStructVersion = 0;
    ByteVec head;
    if (wizardType == eIWIZZelDATA_WIZARD_TYPE_RECIPE)
    {
        PutByte(head, 7);
        PutWordBE(head, 0);
        PutWordBE(head, static_cast<WORD>(info.nCount));
        PutWordBE(head, static_cast<WORD>(info.nSize));
    }
    else if (wizardType == eIWIZZelDATA_WIZARD_TYPE_DATALOG)
    {
        PutByte(head, 9);
        PutWordBE(head, 0);
        PutWordBE(head, static_cast<WORD>(info.nCount));
        PutWordBE(head, static_cast<WORD>(info.nSize));
        PutByte(head, static_cast<BYTE>(info.nAttrs));
        PutByte(head, 0);
    }
    else
    {
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_NUMBER);
    }
    ByteVec rest;
    PutRecord(rest, info);
    if (!definition.empty())
    {
        PutDWordLE(rest, static_cast<DWORD>(definition.size()));
        PutBytes(rest, ZlibCompress(definition));
    }
    const std::size_t area1 = head.size() + 2 + rest.size();
    SetWordBE(head, 1, static_cast<WORD>(area1 - head.size() - 2));
    BYTE first = 0, second = 0;
    WizardCheckBytes(head.data(), head.size(), first, second);
    m_Area1 = head;
    PutByte(m_Area1, first);
    PutByte(m_Area1, second);
    PutBytes(m_Area1, rest);
    m_Area3 = instance;
    if (wizardType == eIWIZZelDATA_WIZARD_TYPE_DATALOG && m_Area1.size() > 32767)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    ComposeHeader();
    m_pDump->WizardDataBlock(m_nBlockNumber, ImageSize(), m_Area1, m_Area3);
}

void CBlockZel::AssembleSystemBlock(IBlockZelRetrieve* pRetrieve)
{
    LONG count = 0;
    CHECK_BLOCK(pRetrieve->GetSysParamCount(m_nBlockNumber, &count));
    if (count < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    for (LONG i = 0; i < count; ++i)
    {
        LONG id = 0;
        LONG length = 0;
        BYTE* pData = nullptr;
        const HRESULT hr = pRetrieve->GetSystemParameter(m_nBlockNumber, i, &id, &length, &pData);
        ByteVec data;
        if (pData != nullptr && length > 0)
            data.assign(pData, pData + length);
        CoTaskMemFree(pData);
        CHECK_BLOCK(hr);
        if (data.size() > 253)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        PutByte(m_Area1, static_cast<BYTE>(data.size() + 2));
        PutByte(m_Area1, static_cast<BYTE>(id));
        PutBytes(m_Area1, data);
        m_pDump->SystemParameter(i, id, data);
    }
    ComposeHeader();
}

void CBlockZel::DecodeSystemBlock(BlockJournal& journal)
{
    ByteReader in(m_Area1);
    while (!in.AtEnd())
    {
        const BYTE length = in.Byte();
        if (length < 2)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        const BYTE id = in.Byte();
        journal.AddSystemParameter(id, in.Bytes(length - 2u));
    }
}

void CBlockZel::DecodeDataBlock(BlockJournal& journal)
{
    if (m_nVersion < 0)
    {
        ByteReader in(m_Area1);
        const BYTE head = in.Byte();
        if (head != 7 && head != 9)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        in.Skip(head - 1u + 2u);
        const sIWIZZelDATA_INFO info = ReadRecord(in);
        ByteVec definition;
        if (!in.AtEnd())
        {
            const DWORD length = in.DWordLE();
            if (length > 16 * 1024 * 1024 || !ZlibInflate(in.Here(), in.Remaining(), length, definition))
                THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        }
        m_pDump->WizardDataBlock(m_nBlockNumber, ImageSize(), m_Area1, m_Area3);
        journal.AddDBWizard(definition, m_Area3, info);
        return;
    }
    journal.AddBlock(eBLOCKZel_BLOCKTYPE_DB, m_nBlockNumber, m_Created, m_Modified, m_nLanguage, m_nClientInfo);
    if (m_nVersion == 0)
    {
        journal.AddDBBinaryData(m_Area1);
        return;
    }
    ByteReader head(m_Area3);
    head.Skip(1);
    const WORD length = head.WordLE();
    ByteVec content;
    if (!ZlibInflate(head.Here(), head.Remaining(), length, content))
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    ByteReader in(content);
    LONG defaultTab = -2;
    std::vector<LONG> declared = {defaultTab};
    if (m_nVersion == 2)
    {
        declared.clear();
        defaultTab = -1;
        const BYTE tabs = in.Byte();
        for (BYTE t = 0; t < tabs; ++t)
        {
            const std::string name = in.ShortText();
            BYTE password[4];
            in.Bytes(password, 4);
            const WORD attributes = in.WordLE();
            const BYTE id = in.Byte();
            journal.AddDBTab(id, name, password, attributes);
            m_pDump->DbTab(t, tabs, id, name, attributes);
            declared.push_back(id);
        }
        declared.push_back(defaultTab);
        in.DWordLE();
    }
    else
    {
        const BYTE none[4] = {};
        journal.AddDBTab(-2, std::string(), none, 0);
    }
    std::vector<std::pair<LONG, LONG>> lines; // tab id, current line
    auto lineOf = [&](LONG tab) -> LONG&
    {
        for (auto& entry : lines)
            if (entry.first == tab)
                return entry.second;
        lines.emplace_back(tab, -1);
        return lines.back().second;
    };
    ByteReader data(m_Area1);
    auto addLine = [&](LONG tab, LONG rowType, LONG size, std::size_t offset)
    {
        sBLOCKZel_DBLINE_INFO line;
        line.sAddress.eAddrMode = ADDR_DIRECT;
        line.sAddress.eSize = size;
        line.sAddress.dwMemoryArea = AREA_V;
        line.sAddress.dwOffset = static_cast<DWORD>(offset);
        line.nRowType = rowType;
        journal.AddDBLine(tab, line);
        ++lineOf(tab);
    };
    auto plainByte = [&]()
    {
        const std::size_t offset = data.Position();
        const BYTE value = data.Byte();
        if (value == 0)
            return;
        addLine(defaultTab, 1, OPSIZE_BYTE, offset);
        sBLOCKZel_DBITEM_INFO item;
        BYTE bytes[4] = {value, 0, 0, 0};
        item.sLiteral.eType = LITERAL_HEX;
        item.sLiteral.eSize = OPSIZE_BYTE;
        item.sLiteral.nBytes = 1;
        item.sLiteral.pValue = bytes;
        journal.AddDBLineItem(defaultTab, lineOf(defaultTab), item);
    };
    while (!in.AtEnd() && !data.AtEnd())
    {
        const std::size_t offset = data.Position();
        const BYTE code = in.Byte();
        if (code == 0)
        {
            plainByte();
            continue;
        }
        const BYTE mark = in.Byte();
        const LONG tab = m_nVersion == 2 ? static_cast<LONG>(in.Byte()) : -2;
        // Items of a tab the block does not declare have no place in the project.
        if (std::find(declared.begin(), declared.end(), tab) == declared.end())
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        LONG type = LITERAL_HEX;
        LONG size = OPSIZE_BYTE;
        bool arrayItem = false;
        bool last = false;
        switch (code)
        {
        case 1:
            type = LITERAL_BINARY;
            break;
        case 2:
            type = LITERAL_HEX;
            break;
        case 3:
            type = LITERAL_UNSIGNED;
            break;
        case 4:
            type = LITERAL_SIGNED;
            break;
        case 9:
            type = LITERAL_BINARY;
            size = OPSIZE_WORD;
            break;
        case 10:
            type = LITERAL_HEX;
            size = OPSIZE_WORD;
            break;
        case 11:
            type = LITERAL_UNSIGNED;
            size = OPSIZE_WORD;
            break;
        case 12:
            type = LITERAL_SIGNED;
            size = OPSIZE_WORD;
            break;
        case 19:
            type = LITERAL_BINARY;
            size = OPSIZE_DWORD;
            break;
        case 20:
            type = LITERAL_HEX;
            size = OPSIZE_DWORD;
            break;
        case 21:
            type = LITERAL_UNSIGNED;
            size = OPSIZE_DWORD;
            break;
        case 22:
            type = LITERAL_SIGNED;
            size = OPSIZE_DWORD;
            break;
        case 23:
            type = LITERAL_REAL;
            size = OPSIZE_DWORD;
            break;
        case 28:
            type = LITERAL_STRING;
            size = OPSIZE_STRING;
            break;
        case 29:
            type = LITERAL_ASCII;
            break;
        case 30:
            type = LITERAL_ASCII;
            size = OPSIZE_WORD;
            break;
        case 31:
            type = LITERAL_ASCII;
            size = OPSIZE_DWORD;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            type = LITERAL_ASCII;
            break;
        case 13:
        case 14:
        case 15:
        case 16:
            type = LITERAL_ASCII;
            size = OPSIZE_WORD;
            break;
        case 24:
        case 25:
        case 26:
        case 27:
            type = LITERAL_ASCII;
            size = OPSIZE_DWORD;
            break;
        default:
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        }
        arrayItem = code == 6 || code == 7 || code == 14 || code == 15 || code == 25 || code == 26 || code == 8 ||
                    code == 16 || code == 27;
        last = code == 8 || code == 16 || code == 27;
        ByteVec value;
        if (code >= 28)
        {
            const BYTE count = in.Byte();
            if (code == 28)
            {
                const BYTE length = data.Byte();
                value = data.Bytes(length);
                if (count > length)
                    data.Skip(count - length);
            }
            else
            {
                value = data.Bytes(count);
            }
        }
        else
        {
            const std::size_t width = SizeBytes(size);
            const ByteVec big = data.Bytes(width);
            DWORD number = 0;
            for (BYTE b : big)
                number = (number << 8) | b;
            for (std::size_t b = 0; b < width; ++b)
                value.push_back(static_cast<BYTE>(number >> (8 * b)));
        }
        if (mark == 0 || mark == 2)
            addLine(tab, mark == 0 ? 1 : 2, mark == 0 ? size : OPSIZE_UNDEFINED, offset);
        else if (mark != 1)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        if (lineOf(tab) < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        sBLOCKZel_DBITEM_INFO item;
        item.sLiteral.eType = type;
        item.sLiteral.eSize = size;
        item.sLiteral.nBytes = static_cast<LONG>(value.size());
        item.sLiteral.pValue = value.empty() ? nullptr : value.data();
        item.bArrayItem = arrayItem ? TRUE : FALSE;
        item.bEndofArray = last ? TRUE : FALSE;
        journal.AddDBLineItem(tab, lineOf(tab), item);
        sBLOCKZel_ADDRESS_STRUCT where;
        where.eSize = size;
        where.dwMemoryArea = AREA_V;
        where.dwOffset = static_cast<DWORD>(offset);
        DWORD number = 0;
        for (std::size_t b = 0; b < value.size() && b < 4; ++b)
            number |= static_cast<DWORD>(value[b]) << (8 * b);
        m_pDump->DbLineItem(tab, lineOf(tab), 0, mark, arrayItem, last, where, type, size, number,
                            std::string(value.begin(), value.end()));
    }
    while (!data.AtEnd())
        plainByte();
}

HRESULT CBlockZel::ParseExtendedDBArea1(LONG nBlockNumber, const BYTE* pbyArea1, LONG nArea1Bytes,
                                        BYTE** ppbyCPUHeaderData, LONG* pnCPUHeaderBytes, BYTE** ppbyWizHeaderData,
                                        LONG* pnWizHeaderBytes, BYTE** ppbyRawData, LONG* pnRawDataBytes)
{
    try
    {
        Clear();
        if (nArea1Bytes < 0 || (pbyArea1 == nullptr && nArea1Bytes > 0))
            return E_INVALIDARG;
        m_Area1.assign(pbyArea1, pbyArea1 + nArea1Bytes);
        ByteReader in(m_Area1);
        auto hand = [](const ByteVec& bytes, BYTE** pp, LONG* pn)
        {
            if (pp == nullptr || pn == nullptr)
                return;
            *pp = static_cast<BYTE*>(CoTaskMemAlloc(bytes.empty() ? 1 : bytes.size()));
            if (*pp == nullptr)
                THROW_BLOCK(E_OUTOFMEMORY);
            if (!bytes.empty())
                std::memcpy(*pp, bytes.data(), bytes.size());
            *pn = static_cast<LONG>(bytes.size());
        };
        if (nBlockNumber != 0xFFFF)
        {
            const BYTE head = in.Byte();
            if (head != 7 && head != 9)
                THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
            in.Require(head - 1u);
            const ByteVec cpu(m_Area1.begin(), m_Area1.begin() + head);
            in.Skip(head - 1u);
            in.Skip(2);
            const ByteVec wizard = in.Bytes(kWizardRecordBytes);
            hand(cpu, ppbyCPUHeaderData, pnCPUHeaderBytes);
            hand(wizard, ppbyWizHeaderData, pnWizHeaderBytes);
        }
        const DWORD length = in.DWordLE();
        if (in.AtEnd())
            return S_OK;
        ByteVec raw;
        if (length > 16 * 1024 * 1024 || !ZlibInflate(in.Here(), in.Remaining(), length, raw))
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        hand(raw, ppbyRawData, pnRawDataBytes);
        return S_OK;
    }
    catch (...)
    {
        return Caught("ParseExtendedDBArea1");
    }
}
