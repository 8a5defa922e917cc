// CBlockZel: decoding of an uploaded program block into the project (through the journal).
#include "CBlockZel.h"

#include "BlockZlib.h"

#include <win/CodePage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

LONG StatusFormat(BYTE code)
{
    switch (code & 0x0F)
    {
    case 1:
        return 1;
    case 2:
        return 4;
    case 3:
    case 8:
        return 5;
    case 4:
        return 7;
    case 5:
        return 6;
    case 6:
        return 8;
    case 7:
        return 3;
    default:
        return 2;
    }
}

struct SubParam
{
    std::string name;
    DWORD dataType = 0;
    BYTE typeByte = 0;
};

// The stored parameters of interface bytes, in stored order (last parameter first).
std::vector<SubParam> ReadInterface(const ByteVec& bytes, std::size_t& consumed)
{
    ByteReader in(bytes);
    in.Skip(1);
    const WORD count = in.WordLE();
    std::vector<SubParam> params;
    for (WORD p = 0; p < count; ++p)
    {
        SubParam param;
        param.name = in.ShortText();
        param.dataType = in.DWordLE();
        param.typeByte = in.Byte();
        params.push_back(std::move(param));
    }
    consumed = in.Position();
    return params;
}

GUID ReadGuid(ByteReader& in)
{
    GUID guid{};
    guid.Data1 = in.DWordLE();
    guid.Data2 = in.WordLE();
    guid.Data3 = in.WordLE();
    in.Bytes(guid.Data4, 8);
    return guid;
}

} // namespace

void CBlockZel::ReadRecords(const ByteVec& content, std::size_t start, BlockJournal& journal)
{
    ByteReader in(content.data() + start, content.size() - start);
    DWORD lastAttributes = 0;
    LONG wizards = 0;
    while (!in.AtEnd())
    {
        const std::size_t recordStart = in.Position();
        const BYTE type = in.Byte();
        DWORD length = 0;
        std::size_t head = 3;
        if (type == 3 && m_bLongLengths)
        {
            length = in.DWordLE();
            head = 5;
        }
        else
        {
            length = in.WordLE();
        }
        if (length < head || length - head > in.Remaining())
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        const ByteVec payload = in.Bytes(length - head);
        const ByteVec whole(content.begin() + static_cast<std::ptrdiff_t>(start + recordStart),
                            content.begin() + static_cast<std::ptrdiff_t>(start + recordStart + length));
        ByteReader p(payload);
        switch (type)
        {
        case 0:
        case 10:
        case 1:
        case 11:
        case 2:
        case 12:
        {
            PouRecord record;
            const BYTE kind = static_cast<BYTE>(type % 10);
            record.m_wType = static_cast<WORD>(eBLOCKZel_POUTYPES_MAIN + kind);
            if (kind != 0)
                record.m_byNumber = p.Byte();
            record.m_wEntries = p.WordLE();
            if (type >= 10)
                lastAttributes = p.DWordLE();
            record.m_dwAttributes = lastAttributes;
            if (kind == 0)
            {
                if (!p.AtEnd())
                    record.m_strName = p.ShortText();
            }
            else if (kind == 1)
            {
                record.m_Interface = p.Bytes(p.Remaining());
            }
            else if (!p.AtEnd())
            {
                record.m_strName = p.ShortText();
                record.m_byMajor = p.Byte();
                record.m_byMinor = p.Byte();
            }
            m_Records.push_back(std::move(record));
            break;
        }
        case 3:
            m_pDump->ObWizard(wizards++, payload);
            journal.AddOBWizard(payload);
            break;
        case 8:
            break;
        case 9:
        {
            LibraryEntry entry;
            entry.m_Guid = ReadGuid(p);
            const BYTE major = p.Byte();
            const BYTE minor = p.Byte();
            const BYTE pous = p.Byte();
            for (BYTE i = 0; i < pous; ++i)
            {
                const WORD pouType = p.WordLE();
                const BYTE pouNumber = p.Byte();
                entry.m_Pous.emplace_back(pouType, pouNumber);
            }
            sBLOCKZel_ADDRESS_STRUCT address;
            address.eAddrMode = 0;
            address.eSize = 2;
            address.dwMemoryArea = p.DWordLE();
            address.dwOffset = p.DWordLE();
            m_Libraries.push_back(entry);
            journal.AddLibrary(address, entry.m_Guid, major, minor, whole);
            break;
        }
        default:
            journal.AppendUnknown(whole);
            break;
        }
    }
    journal.FlushUnknown();
}

void CBlockZel::RegisterRecordSubroutines()
{
    for (PouRecord& record : m_Records)
    {
        if (record.m_wType != eBLOCKZel_POUTYPES_SBR)
            continue;
        CComPtr<ISigZelSignature> signature;
        RegisterSubroutine(record.m_byNumber, std::string(), signature);
        if (record.m_Interface.size() < 3)
            continue;
        std::size_t consumed = 0;
        const std::vector<SubParam> params = ReadInterface(record.m_Interface, consumed);
        for (const SubParam& param : params)
        {
            CComPtr<ISigZelParameter> parameter;
            CHECK_BLOCK(parameter.CoCreateInstance(CLSID_SigZelParameter, nullptr, CLSCTX_ALL));
            const std::u16string wide = ZelToUtf16(param.name);
            CHECK_BLOCK(parameter->SetName(wide.c_str()));
            CHECK_BLOCK(parameter->SetDataTypes(param.dataType));
            const LONG varType = param.typeByte >> 4;
            CHECK_BLOCK(parameter->SetVarType(static_cast<eSIGZel_VAR_TYPE>(varType)));
            CHECK_BLOCK(parameter->SetDefStatusFormat(static_cast<eSIGZel_LITERAL_TYPE>(StatusFormat(param.typeByte))));
            CHECK_BLOCK(parameter->SetMemoryAreas(ParameterMemoryAreas(param.dataType, varType)));
            CHECK_BLOCK(signature->InsertParameterAt(1, parameter));
        }
        // The name and version follow the parameters.
        ByteReader rest(record.m_Interface.data() + consumed, record.m_Interface.size() - consumed);
        if (!rest.AtEnd())
        {
            record.m_strName = rest.ShortText();
            record.m_byMajor = rest.Byte();
            record.m_byMinor = rest.Byte();
        }
        record.m_Interface.resize(consumed);
    }
}

void CBlockZel::SplitFirstGeneration()
{
    CInstructionList list(m_pSigServer);
    CByteArray bytes;
    bytes.SetSize(static_cast<int>(m_Area1.size()));
    if (!m_Area1.empty())
        std::memcpy(bytes.GetData(), m_Area1.data(), m_Area1.size());
    CEdgeTable edges = m_Edges;
    if (list.DisAssemble(bytes, edges) != 0)
        THROW_BLOCK(eBLOCKZel_ERROR_NOT_SUPPORTED);
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (list[i].GetID() != kInstSbrLabel)
            continue;
        const CBaseOperand* pOperand = nullptr;
        if (!list[i].GetOperandAt(0, pOperand) || pOperand == nullptr)
            continue;
        const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand);
        if (pLiteral == nullptr)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        CComPtr<ISigZelSignature> signature;
        char name[16];
        std::snprintf(name, sizeof name, "SBR%d", static_cast<int>(pLiteral->GetLiteral().m_Data.m_ulValue));
        RegisterSubroutine(static_cast<LONG>(pLiteral->GetLiteral().m_Data.m_ulValue), name, signature);
    }
    // Split entry by entry into networks that end at labels and end instructions.
    std::vector<DWORD> entries;
    std::size_t pos = 0;
    WORD pouEntries = 0;
    LONG pouType = eBLOCKZel_POUTYPES_MAIN;
    LONG pouNumber = 0;
    LONG previousType = eBLOCKZel_POUTYPES_MAIN;
    LONG previousNumber = -1;
    CInstructionList open(m_pSigServer);
    CInstructionList one(m_pSigServer);
    CEdgeTable scratch;
    auto close = [&](CInstructionList& network)
    {
        CByteArray code;
        CHECK_BLOCK(network.Assemble(code, scratch));
        entries.push_back(static_cast<DWORD>(code.GetSize()));
        ++pouEntries;
        network.Empty();
    };
    for (DWORD entry : m_Entries)
    {
        if (entry > m_Area1.size() - pos)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        if (entry == 0)
        {
            entries.push_back(0);
            ++pouEntries;
            continue;
        }
        CByteArray chunk;
        chunk.SetSize(static_cast<int>(entry));
        std::memcpy(chunk.GetData(), m_Area1.data() + pos, entry);
        pos += entry;
        CInstructionList decoded(m_pSigServer);
        if (decoded.DisAssemble(chunk, edges) != 0)
            THROW_BLOCK(eBLOCKZel_ERROR_NOT_SUPPORTED);
        for (int i = 0; i < decoded.GetSize(); ++i)
        {
            CInstruction& instruction = decoded[i];
            const WORD id = instruction.GetID();
            if (id == kInstSbrLabel || id == kInstIntLabel)
            {
                if (open.GetSize() > 0)
                    close(open);
                const CBaseOperand* pOperand = nullptr;
                if (!instruction.GetOperandAt(0, pOperand) || CLiteralOperand::From(pOperand) == nullptr)
                    THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                pouNumber = static_cast<LONG>(CLiteralOperand::From(pOperand)->GetLiteral().m_Data.m_ulValue);
                pouType = id == kInstSbrLabel ? eBLOCKZel_POUTYPES_SBR : eBLOCKZel_POUTYPES_INT;
                if (pouType < previousType || (pouType == previousType && pouNumber < previousNumber))
                    m_bPouOrdered = false;
                previousType = pouType;
                previousNumber = pouNumber;
                one.Add(instruction);
                close(one);
                continue;
            }
            if (id == kInstEndMain || id == kInstEndSbr || id == kInstEndInt)
            {
                if (open.GetSize() > 0)
                    close(open);
                one.Add(instruction);
                close(one);
                PouRecord record;
                record.m_wType = static_cast<WORD>(pouType);
                record.m_byNumber = static_cast<BYTE>(pouNumber);
                record.m_wEntries = pouEntries;
                m_Records.push_back(std::move(record));
                pouEntries = 0;
                continue;
            }
            open.Add(instruction);
            if (i == decoded.GetSize() - 1)
                close(open);
        }
    }
    if (open.GetSize() > 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    m_Entries = entries;
}

void CBlockZel::DecodePou(std::size_t index, IBlockZelStore* pStore, BlockJournal& journal, std::size_t& pos)
{
    LONG type = eBLOCKZel_POUTYPES_MAIN;
    LONG number = 0;
    int starts = 0;
    int ends = 0;
    auto reduceFirst = [&](std::size_t by)
    {
        if (m_Entries.empty() || m_Entries.front() < by)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        m_Entries.front() -= static_cast<DWORD>(by);
    };
    if (index >= m_Records.size())
        THROW_BLOCK(eBLOCKZel_ERROR_DISASSEMBLE_ERROR);
    PouRecord& record = m_Records[index];
    const std::size_t left = m_Area1.size() - pos;
    const BYTE* p = m_Area1.data() + pos;
    if (left >= 7 && p[0] == 0xFE && (p[1] == 0x24 || p[1] == 0x95))
    {
        m_pDump->Printf("INFO Inst: %02X %02X %02X %02X %02X\n", p[2], p[3], p[4], p[5], p[6]);
        pos += 7;
        ++starts;
        reduceFirst(7);
    }
    else if (left >= 3 && (p[0] == 0xD6 || p[0] == 0xCD))
    {
        type = p[0] == 0xD6 ? eBLOCKZel_POUTYPES_SBR : eBLOCKZel_POUTYPES_INT;
        number = (p[1] << 8) | p[2];
        m_pDump->Printf(type == eBLOCKZel_POUTYPES_SBR ? "\n>>SBR%d\n" : "\n>>INT%d\n", static_cast<int>(number));
        pos += 3;
        ++starts;
        reduceFirst(3);
        if (m_Entries.front() == 0)
        {
            m_Entries.erase(m_Entries.begin());
            if (record.m_wEntries == 0)
                THROW_BLOCK(E_FAIL);
            --record.m_wEntries;
        }
    }
    else
    {
        ++starts;
    }
    if (record.m_wType != type || record.m_byNumber != number)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);

    BYTE scrambled[4] = {};
    BYTE plain[4] = {};
    bool isProtected = false;
    const std::size_t remaining = m_Area1.size() - pos;
    if (m_bProtectionRecords && remaining >= 9 && m_Area1[pos] == 0xFE && m_Area1[pos + 1] == 0x1E)
    {
        const std::size_t protectedLength = static_cast<std::size_t>((m_Area1[pos + 3] << 8) | m_Area1[pos + 4]);
        if (protectedLength > remaining - 9)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        if (m_bExtendedRecords)
        {
            std::memcpy(scrambled, &m_Area1[pos + 5], 4);
            std::memcpy(plain, scrambled, 4);
            DescrambleBlockPassword(plain, m_Keys.m_wPasswordKey);
        }
        else
        {
            std::memcpy(plain, &m_Area1[pos + 5], 4);
            std::memcpy(scrambled, plain, 4);
            ScrambleBlockPassword(scrambled, m_Keys.m_wPasswordKey);
        }
        pos += 9;
        reduceFirst(9);
        isProtected = true;
        const BYTE key = RegionKeyByte(m_Header.data(), m_Keys.m_byFallbackKey);
        ScrambleRegion(m_Area1.data() + pos, protectedLength, key, m_Keys.m_byRegionStep);
    }
    journal.AddPOU(type, number, record.m_strName, record.m_byMajor, record.m_byMinor,
                   static_cast<LONG>(record.m_dwAttributes), scrambled, isProtected ? TRUE : FALSE);
    if (isProtected)
    {
        BYTE decrypted[4] = {};
        BOOL did = FALSE;
        CHECK_BLOCK(pStore->AuthorizePassword(m_nBlockNumber, scrambled, decrypted, &did));
        m_bUndecoded = !(did && std::memcmp(decrypted, plain, 4) == 0);
    }
    if (m_bUndecoded)
        return;

    if (record.m_Interface.size() > 3)
    {
        if (type != eBLOCKZel_POUTYPES_SBR)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        std::size_t consumed = 0;
        const std::vector<SubParam> params = ReadInterface(record.m_Interface, consumed);
        for (std::size_t k = 0; k < params.size(); ++k)
        {
            const SubParam& param = params[k];
            sBLOCKZel_SUBPARAM_INFO info;
            if (param.name.size() >= sizeof info.szName)
                THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
            std::memcpy(info.szName, param.name.data(), param.name.size());
            info.nVarType = param.typeByte >> 4;
            info.nDataType = param.dataType;
            info.eDisplayFormat = static_cast<eSIGZel_LITERAL_TYPE>(StatusFormat(param.typeByte));
            journal.AddSubParameter(number, static_cast<LONG>(params.size() - 1 - k), info);
        }
    }

    CInstructionList list(m_pSigServer);
    for (WORD e = 0; e < record.m_wEntries; ++e)
    {
        if (m_Entries.empty())
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        const DWORD entry = m_Entries.front();
        m_Entries.erase(m_Entries.begin());
        if (entry > m_Area1.size() - pos)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        list.Empty();
        ByteVec code(m_Area1.begin() + static_cast<std::ptrdiff_t>(pos),
                     m_Area1.begin() + static_cast<std::ptrdiff_t>(pos + entry));
        pos += entry;
        if (entry > 0)
        {
            CByteArray bytes;
            bytes.SetSize(static_cast<int>(entry));
            std::memcpy(bytes.GetData(), code.data(), entry);
            if (list.DisAssemble(bytes, m_Edges) != 0)
                THROW_BLOCK(eBLOCKZel_ERROR_NOT_SUPPORTED);
            struct Check
            {
                WORD id;
                LONG pouType;
                bool isEnd;
            };
            const Check checks[] = {{kInstEndMain, eBLOCKZel_POUTYPES_MAIN, true},
                                    {kInstEndSbr, eBLOCKZel_POUTYPES_SBR, true},
                                    {kInstEndInt, eBLOCKZel_POUTYPES_INT, true},
                                    {kInstSbrLabel, eBLOCKZel_POUTYPES_SBR, false},
                                    {kInstIntLabel, eBLOCKZel_POUTYPES_INT, false}};
            for (const Check& check : checks)
            {
                const int at = list.Find(check.id, 0);
                if (at < 0)
                    continue;
                if (check.pouType != type)
                    THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                if (check.isEnd)
                {
                    ++ends;
                    if (at != list.GetSize() - 1)
                        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                    list.RemoveAt(at);
                }
                else
                {
                    ++starts;
                    if (at != 0)
                        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                }
            }
        }
        m_pDump->Network(type, number, e, list, code);
        journal.AddNetwork(type, number);
        for (int i = 0; i < list.GetSize(); ++i)
        {
            CInstruction& instruction = list[i];
            journal.AddInstructionID(type, number, e, instruction.GetID());
            for (int o = 0; o < instruction.GetNumOperands(); ++o)
            {
                const CBaseOperand* pOperand = nullptr;
                if (!instruction.GetOperandAt(static_cast<WORD>(o), pOperand) || pOperand == nullptr)
                    THROW_BLOCK(eBLOCKZel_ERROR_DISASSEMBLE_ERROR);
                sBLOCKZel_OPERAND operand;
                BYTE value[4] = {};
                std::string text;
                if (const CAddressOperand* pAddress = CAddressOperand::From(pOperand))
                {
                    const ADDRESS_STRUCT& address = pAddress->GetAddress();
                    operand.eOperandType = eBLOCKZel_OPERAND_ADDRESS;
                    operand.sAddress.eAddrMode = address.m_eMode;
                    operand.sAddress.eSize = address.m_eSize;
                    operand.sAddress.dwMemoryArea = address.m_eArea;
                    operand.sAddress.dwOffset = address.m_ulOffset;
                }
                else if (const CLiteralOperand* pLiteral = CLiteralOperand::From(pOperand))
                {
                    const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
                    operand.eOperandType = eBLOCKZel_OPERAND_LITERAL;
                    operand.sLiteral.eType = literal.m_eType;
                    operand.sLiteral.eSize = literal.m_eSize;
                    if (literal.m_eType == LITERAL_STRING)
                    {
                        text.assign(static_cast<const char*>(literal.m_Data.m_strText),
                                    static_cast<std::size_t>(literal.m_Data.m_strText.GetLength()));
                        operand.sLiteral.nBytes = static_cast<LONG>(text.size());
                        operand.sLiteral.pValue = reinterpret_cast<BYTE*>(text.data());
                    }
                    else
                    {
                        for (int b = 0; b < 4; ++b)
                            value[b] = static_cast<BYTE>(literal.m_Data.m_ulValue >> (8 * b));
                        operand.sLiteral.nBytes = 4;
                        operand.sLiteral.pValue = value;
                    }
                }
                else
                {
                    THROW_BLOCK(eBLOCKZel_ERROR_DISASSEMBLE_ERROR);
                }
                journal.AddOperand(type, number, e, i, operand);
            }
        }
    }
    const bool firstGenMain = !m_bSecondGen && type == eBLOCKZel_POUTYPES_MAIN;
    if (starts != 1 || (ends != 1 && !(firstGenMain && ends == 0)))
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
}

void CBlockZel::DecodeProgram(IBlockZelStore* pStore, BlockJournal& journal)
{
    m_bPouOrdered = true;
    m_bUndecoded = false;
    ByteReader head(m_Area3);
    const WORD entryCount = head.WordLE();
    if (m_bSecondGen)
    {
        const DWORD length = m_bLongLengths ? head.DWordLE() : head.WordLE();
        ByteVec content;
        if (length > 16 * 1024 * 1024 || !ZlibInflate(head.Here(), head.Remaining(), length, content))
            THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
        ByteReader entries(content);
        for (WORD e = 0; e < entryCount; ++e)
            m_Entries.push_back(entries.WordLE());
        m_pDump->Entries(m_Entries);
        ReadRecords(content, entries.Position(), journal);
        int runModeEdit = 0;
        CHECK_BLOCK(m_pSigServer->GetRunModeEditMode(&runModeEdit));
        RegisterRecordSubroutines();
    }
    else
    {
        const WORD packedLength = head.WordLE();
        ByteReader packed(head.Here(), packedLength);
        head.Require(packedLength);
        std::size_t bit = 0;
        auto take = [&](int bits)
        {
            DWORD value = 0;
            for (int b = 0; b < bits; ++b)
            {
                if (bit / 8 >= packedLength)
                    THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
                value = (value << 1) | ((head.Here()[bit / 8] >> (7 - bit % 8)) & 1);
                ++bit;
            }
            return value;
        };
        static const int widths[] = {6, 8, 10, 16};
        for (WORD e = 0; e < entryCount; ++e)
            m_Entries.push_back(take(widths[take(2)]));
        m_pDump->Entries(m_Entries);
        SplitFirstGeneration();
    }
    journal.AddBlock(eBLOCKZel_BLOCKTYPE_OB, m_nBlockNumber, m_Created, m_Modified, m_nLanguage, 0);
    std::size_t pos = 0;
    for (std::size_t r = 0; r < m_Records.size(); ++r)
        DecodePou(r, pStore, journal, pos);
    // A library names its units; only units the block holds get its GUID.
    for (const LibraryEntry& library : m_Libraries)
        for (const std::pair<WORD, BYTE>& pou : library.m_Pous)
            if (std::any_of(m_Records.begin(), m_Records.end(),
                            [&pou](const PouRecord& r)
                            { return r.m_wType == pou.first && r.m_byNumber == pou.second; }))
                journal.SetPOUGuid(pou.first, pou.second, library.m_Guid);
    if (!m_Entries.empty() || pos != m_Area1.size())
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
}
