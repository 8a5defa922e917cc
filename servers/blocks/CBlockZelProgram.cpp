// CBlockZel: assembly of the program block (area 1 code, area 3 description), the unit
// protection records and regions, and the instruction records of GenProgramOffsets.
#include "CBlockZel.h"

#include "BlockZlib.h"

#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{

std::string Narrow(BSTR text)
{
    if (text == nullptr)
        return std::string();
    return ZelFromUtf16(std::u16string_view(text, SysStringLen(text)));
}

BYTE FormatCode(LONG format)
{
    switch (format & 0x0F)
    {
    case 1:
        return 1;
    case 3:
        return 7;
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 5;
    case 7:
        return 4;
    case 8:
        return 6;
    default:
        return 0;
    }
}

} // namespace

// Memory areas a subroutine parameter may take, by data-type code and variable type.
DWORD ParameterMemoryAreas(DWORD dataType, LONG varType)
{
    const int column = varType == 0 ? 0 : (varType == 1 ? 1 : 2);
    switch (dataType)
    {
    case 0x2:
    case 0x80000002:
        return 0x2EF3;
    case 0x4:
        return column == 0 ? 0x17E33 : 0x7E33;
    case 0x8:
    case 0x40:
    case 0x48:
        return column == 0 ? 0x17EF7 : (column == 1 ? 0x7EF3 : 0x7EFB);
    case 0x10:
    case 0x80:
    case 0x90:
        return column == 0 ? 0x1FFF3 : 0x7EF3;
    case 0x1000:
        return column == 0 ? 0x17FF3 : 0x7EF3;
    default:
        return column == 0 ? 0x12E33 : 0x2E33;
    }
}

void CBlockZel::SetVersionFlags(LONG version)
{
    m_bSecondGen = version >= 0;
    m_bProtectionRecords = version >= 1;
    m_bExtendedRecords = version >= 3;
    m_bLongLengths = version >= 8;
}

void CBlockZel::RegisterSubroutine(LONG number, const std::string& name, CComPtr<ISigZelSignature>& signature)
{
    HRESULT hr = signature.CoCreateInstance(CLSID_SigZelSignature, nullptr, CLSCTX_ALL);
    CHECK_BLOCK(hr);
    CHECK_BLOCK(m_pSubroutineBase->CopyTo(signature));
    CHECK_BLOCK(signature->SetEditors(0));
    const std::u16string wide = ZelToUtf16(name);
    CHECK_BLOCK(m_pSigServer->AddSignature(kInstSbrCall, number, wide.c_str(), signature));
}

void CBlockZel::RegisterProjectSubroutines(IBlockZelRetrieve* pRetrieve)
{
    LONG count = 0;
    CHECK_BLOCK(pRetrieve->GetTypedPOUCount(m_nBlockNumber, eBLOCKZel_POUTYPES_SBR, &count));
    if (count < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    for (LONG index = 0; index < count; ++index)
    {
        BSTR name = nullptr;
        LONG number = 0;
        BYTE major = 0, minor = 0;
        LONG attributes = 0;
        BYTE password[4] = {};
        BOOL encrypted = FALSE;
        GUID* pGuid = nullptr;
        const HRESULT hr = pRetrieve->GetPOUInfo(m_nBlockNumber, eBLOCKZel_POUTYPES_SBR, index, &name, &number, &major,
                                                 &minor, &attributes, password, &encrypted, &pGuid);
        const std::string text = Narrow(name);
        SysFreeString(name);
        CoTaskMemFree(pGuid);
        CHECK_BLOCK(hr);
        LONG params = 0;
        CHECK_BLOCK(pRetrieve->GetSubParamCount(m_nBlockNumber, number, &params));
        if (params < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        CComPtr<ISigZelSignature> signature;
        RegisterSubroutine(number, text, signature);
        for (LONG p = 0; p < params; ++p)
        {
            sBLOCKZel_SUBPARAM_INFO info;
            CHECK_BLOCK(pRetrieve->GetSubParamInfo(m_nBlockNumber, number, p, &info));
            const std::size_t length = strnlen(info.szName, sizeof info.szName);
            if (length == 0 || info.nVarType >= 3)
                continue;
            CComPtr<ISigZelParameter> parameter;
            CHECK_BLOCK(parameter.CoCreateInstance(CLSID_SigZelParameter, nullptr, CLSCTX_ALL));
            const std::u16string wide = ZelToUtf16(std::string_view(info.szName, length));
            CHECK_BLOCK(parameter->SetName(wide.c_str()));
            CHECK_BLOCK(parameter->SetDataTypes(info.nDataType));
            CHECK_BLOCK(parameter->SetVarType(static_cast<eSIGZel_VAR_TYPE>(info.nVarType)));
            CHECK_BLOCK(parameter->SetDefStatusFormat(info.eDisplayFormat));
            CHECK_BLOCK(parameter->SetMemoryAreas(ParameterMemoryAreas(info.nDataType, info.nVarType)));
            int at = 0;
            CHECK_BLOCK(signature->AddParameter(parameter, &at));
        }
    }
}

ByteVec CBlockZel::SubroutineInterface(IBlockZelRetrieve* pRetrieve, LONG pouNumber)
{
    LONG params = 0;
    CHECK_BLOCK(pRetrieve->GetSubParamCount(m_nBlockNumber, pouNumber, &params));
    if (params < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    std::vector<ByteVec> entries;
    for (LONG p = 0; p < params; ++p)
    {
        sBLOCKZel_SUBPARAM_INFO info;
        CHECK_BLOCK(pRetrieve->GetSubParamInfo(m_nBlockNumber, pouNumber, p, &info));
        const std::size_t length = strnlen(info.szName, sizeof info.szName);
        if (length == 0 || info.nVarType >= 3)
            continue;
        ByteVec entry;
        PutByte(entry, static_cast<BYTE>(length));
        PutBytes(entry, reinterpret_cast<const BYTE*>(info.szName), length);
        PutDWordLE(entry, info.nDataType);
        PutByte(entry, static_cast<BYTE>((info.nVarType << 4) | FormatCode(info.eDisplayFormat)));
        entries.push_back(std::move(entry));
    }
    ByteVec bytes;
    PutByte(bytes, 0);
    PutWordLE(bytes, static_cast<WORD>(entries.size()));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        PutBytes(bytes, *it);
    return bytes;
}

void CBlockZel::ReadNetwork(IBlockZelRetrieve* pRetrieve, LONG pouType, LONG pouNumber, LONG network,
                            CInstructionList& list)
{
    list.Empty();
    LONG count = 0;
    CHECK_BLOCK(pRetrieve->GetNetworkInstCount(m_nBlockNumber, pouType, pouNumber, network, &count));
    if (count < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    CInstruction instruction(m_pSigServer);
    for (LONG i = 0; i < count; ++i)
    {
        instruction.Empty();
        LONG id = 0;
        CHECK_BLOCK(pRetrieve->GetInstructionID(m_nBlockNumber, pouType, pouNumber, network, i, &id));
        instruction.SetID(static_cast<WORD>(id));
        LONG operands = 0;
        CHECK_BLOCK(pRetrieve->GetOperandCount(m_nBlockNumber, pouType, pouNumber, network, i, &operands));
        if (operands < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        for (LONG o = 0; o < operands; ++o)
        {
            sBLOCKZel_OPERAND operand;
            CHECK_BLOCK(pRetrieve->GetOperand(m_nBlockNumber, pouType, pouNumber, network, i, o, &operand));
            if (operand.eOperandType == eBLOCKZel_OPERAND_ADDRESS)
            {
                ADDRESS_STRUCT address;
                address.m_eMode = static_cast<ADDRESSING_MODE>(operand.sAddress.eAddrMode);
                address.m_eSize = static_cast<OPERAND_SIZE>(operand.sAddress.eSize);
                address.m_eArea = static_cast<MEMORY_AREA_MASK>(operand.sAddress.dwMemoryArea);
                address.m_ulOffset = operand.sAddress.dwOffset;
                CAddressOperand value(address);
                instruction.AddOperand(&value);
                continue;
            }
            LITERAL_STRUCT literal;
            literal.m_eType = static_cast<LITERAL_TYPE>(operand.sLiteral.eType);
            literal.m_eSize = static_cast<OPERAND_SIZE>(operand.sLiteral.eSize);
            const BYTE* pValue = operand.sLiteral.pValue;
            const LONG nBytes = operand.sLiteral.nBytes;
            if (literal.m_eType == LITERAL_STRING)
            {
                if (pValue != nullptr && nBytes > 0)
                    literal.m_Data.m_strText = CString(
                        std::string(reinterpret_cast<const char*>(pValue), static_cast<std::size_t>(nBytes)).c_str());
            }
            else if (pValue != nullptr && nBytes >= 4)
            {
                literal.m_Data.m_ulValue = static_cast<DWORD>(pValue[0]) | (pValue[1] << 8) | (pValue[2] << 16) |
                                           (static_cast<DWORD>(pValue[3]) << 24);
            }
            CoTaskMemFree(operand.sLiteral.pValue);
            CLiteralOperand value(literal);
            instruction.AddOperand(&value);
        }
        list.Add(instruction);
    }
}

void CBlockZel::AddRecord(LONG pouType, LONG pouNumber, LONG network, std::size_t byteOffset)
{
    sBLOCKZel_INST_INFO info;
    info.ePouType = pouType;
    info.nPOUNumber = pouNumber;
    info.nNetwork = network;
    if (network != m_nLastRecordNetwork)
        m_nNetworkInstCount = 0;
    m_nLastRecordNetwork = network;
    info.nNetworlInstOffset = m_nNetworkInstCount++;
    info.nPouInstOffset = m_nPouInstCount++;
    info.nProgramInstOffset = static_cast<LONG>(m_InstInfo.size());
    info.nByteOffset = static_cast<LONG>(byteOffset);
    m_InstInfo.push_back(info);
}

void CBlockZel::AppendFramingInstruction(WORD id, LONG number, bool withNumber)
{
    CInstructionList list(m_pSigServer);
    CInstruction instruction(m_pSigServer);
    instruction.SetID(id);
    if (withNumber)
    {
        CLiteralOperand operand;
        operand.SetValue(static_cast<DWORD>(number), 1);
        instruction.AddOperand(&operand);
    }
    list.Add(instruction);
    CByteArray bytes;
    CEdgeTable scratch;
    CHECK_BLOCK(list.Assemble(bytes, scratch));
    PutBytes(m_Area1, bytes.GetData(), static_cast<std::size_t>(bytes.GetSize()));
    m_Entries.push_back(static_cast<DWORD>(bytes.GetSize()));
}

void CBlockZel::AssemblePou(IBlockZelRetrieve* pRetrieve, LONG pouType, LONG index, bool offsetsOnly)
{
    BSTR name = nullptr;
    LONG number = 0;
    BYTE major = 0, minor = 0;
    LONG attributes = 0;
    BYTE password[4] = {};
    BOOL encrypted = FALSE;
    GUID* pGuid = nullptr;
    const HRESULT hr = pRetrieve->GetPOUInfo(m_nBlockNumber, pouType, index, &name, &number, &major, &minor,
                                             &attributes, password, &encrypted, &pGuid);
    PouRecord record;
    record.m_strName = Narrow(name);
    SysFreeString(name);
    if (pGuid != nullptr)
        record.m_Guid = *pGuid;
    CoTaskMemFree(pGuid);
    CHECK_BLOCK(hr);
    record.m_wType = static_cast<WORD>(pouType);
    record.m_byNumber = static_cast<BYTE>(number);
    record.m_byMajor = major;
    record.m_byMinor = minor;
    record.m_dwAttributes = static_cast<DWORD>(attributes);
    const bool isProtected = HasBlockPassword(password);
    BYTE plain[4];
    std::memcpy(plain, password, 4);
    if (isProtected)
        DescrambleBlockPassword(plain, m_Keys.m_wPasswordKey);
    if (record.m_Guid != GUID{})
    {
        auto it = std::find_if(m_Libraries.begin(), m_Libraries.end(),
                               [&](const LibraryEntry& e) { return e.m_Guid == record.m_Guid; });
        if (it == m_Libraries.end())
        {
            m_Libraries.push_back(LibraryEntry{record.m_Guid, {}});
            it = m_Libraries.end() - 1;
        }
        it->m_Pous.emplace_back(record.m_wType, record.m_byNumber);
    }
    m_pDump->PouHeader(pouType, index, number, record.m_strName, isProtected, m_nVersion, record.m_Guid);
    LONG networks = 0;
    CHECK_BLOCK(pRetrieve->GetPOUNetworkCount(m_nBlockNumber, pouType, number, &networks));
    if (networks < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);

    m_nPouInstCount = 0;
    const std::size_t firstEntry = m_Entries.size();
    std::size_t pouStart = m_Area1.size();
    if (pouType == eBLOCKZel_POUTYPES_MAIN)
    {
        if (m_bSecondGen)
        {
            if (m_nVersion > 9)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
            PutByte(m_Area1, 0xFE);
            PutByte(m_Area1, m_bChineseOpcodes ? 0x95 : 0x24);
            PutByte(m_Area1, 0x01);
            PutByte(m_Area1, 0x4A);
            PutByte(m_Area1, 0x82);
            PutWordBE(m_Area1, static_cast<WORD>((m_nVersion << 12) | (m_nClientInfo & 0x0FFF)));
        }
    }
    else
    {
        AddRecord(pouType, number, 0, m_Area1.size());
        AppendFramingInstruction(pouType == eBLOCKZel_POUTYPES_SBR ? kInstSbrLabel : kInstIntLabel, number, true);
        pouStart = m_Area1.size();
    }
    std::size_t protectionAt = 0;
    const bool withProtection = m_bProtectionRecords && isProtected;
    if (withProtection)
    {
        AddRecord(pouType, number, 0, m_Area1.size());
        protectionAt = m_Area1.size();
        PutByte(m_Area1, 0xFE);
        PutByte(m_Area1, 0x1E);
        PutByte(m_Area1, 0x44);
        PutWordBE(m_Area1, 0);
        PutBytes(m_Area1, m_bExtendedRecords ? password : plain, 4);
        record.m_bProtected = true;
    }
    const std::size_t networkEntriesFrom = m_Entries.size();
    CInstructionList list(m_pSigServer);
    CByteArray code;
    for (LONG network = 0; network < networks; ++network)
    {
        ReadNetwork(pRetrieve, pouType, number, network, list);
        const std::size_t networkStart = m_Area1.size();
        if (offsetsOnly)
        {
            std::size_t at = networkStart;
            for (int i = 0; i < list.GetSize(); ++i)
            {
                AddRecord(pouType, number, network, at);
                at += static_cast<std::size_t>(list[i].GetBinarySize());
            }
        }
        CHECK_BLOCK(list.Assemble(code, m_Edges));
        PutBytes(m_Area1, code.GetData(), static_cast<std::size_t>(code.GetSize()));
        m_pDump->Network(pouType, number, network, list, ByteVec(code.GetData(), code.GetData() + code.GetSize()));
        DWORD entry = static_cast<DWORD>(code.GetSize());
        if (network == 0)
            entry += static_cast<DWORD>(networkStart - pouStart);
        m_Entries.push_back(entry);
    }
    if (networks == 0 && m_Area1.size() > pouStart)
        m_Entries.push_back(static_cast<DWORD>(m_Area1.size() - pouStart));
    while (m_Entries.size() > networkEntriesFrom && m_Entries.back() == 0)
        m_Entries.pop_back();
    const LONG lastNetwork = networks > 0 ? networks - 1 : 0;
    AddRecord(pouType, number, lastNetwork, m_Area1.size());
    const WORD endId = pouType == eBLOCKZel_POUTYPES_MAIN  ? kInstEndMain
                       : pouType == eBLOCKZel_POUTYPES_SBR ? kInstEndSbr
                                                           : kInstEndInt;
    AppendFramingInstruction(endId, number, false);
    if (withProtection)
    {
        const std::size_t regionStart = protectionAt + 9;
        const std::size_t regionLength = m_Area1.size() - regionStart;
        SetWordBE(m_Area1, protectionAt + 3, static_cast<WORD>(regionLength));
        m_Regions.emplace_back(regionStart, regionLength);
    }
    for (std::size_t e = firstEntry; e < m_Entries.size(); ++e)
        if (m_Entries[e] > 0xFFFF)
            THROW_BLOCK(eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    record.m_wEntries = static_cast<WORD>(m_Entries.size() - firstEntry);
    if (pouType == eBLOCKZel_POUTYPES_SBR && !offsetsOnly)
    {
        record.m_Interface = SubroutineInterface(pRetrieve, number);
        m_pDump->SubParameters(record.m_Interface);
    }
    m_Records.push_back(std::move(record));
}

void CBlockZel::AssembleProgram(IBlockZelRetrieve* pRetrieve, IWizDataZel* pWizard, bool offsetsOnly)
{
    if (m_nVersion > 9)
        THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
    RegisterProjectSubroutines(pRetrieve);
    for (LONG type : {eBLOCKZel_POUTYPES_MAIN, eBLOCKZel_POUTYPES_SBR, eBLOCKZel_POUTYPES_INT})
    {
        LONG count = 0;
        CHECK_BLOCK(pRetrieve->GetTypedPOUCount(m_nBlockNumber, type, &count));
        if (count < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        if (type == eBLOCKZel_POUTYPES_MAIN)
            count = count > 0 ? 1 : 0;
        for (LONG index = 0; index < count; ++index)
            AssemblePou(pRetrieve, type, index, offsetsOnly);
    }
    if (m_Area1.size() > kMaxArea1)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    if (offsetsOnly)
        return;
    if (m_bSecondGen)
        BuildArea3(pRetrieve, pWizard);
    else
        BuildFirstGenArea3();
    ComposeHeader();
    ScrambleRegions();
}

void CBlockZel::BuildArea3(IBlockZelRetrieve* pRetrieve, IWizDataZel* pWizard)
{
    ByteVec content;
    for (DWORD entry : m_Entries)
        PutWordLE(content, static_cast<WORD>(entry));
    for (const PouRecord& record : m_Records)
    {
        const std::size_t start = content.size();
        BYTE type = 0;
        switch (record.m_wType)
        {
        case eBLOCKZel_POUTYPES_MAIN:
            type = 0;
            break;
        case eBLOCKZel_POUTYPES_SBR:
            type = 1;
            break;
        case eBLOCKZel_POUTYPES_INT:
            type = 2;
            break;
        default:
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        }
        if (m_bExtendedRecords)
            type = static_cast<BYTE>(type + 10);
        if (record.m_strName.size() > 255)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        PutByte(content, type);
        PutWordLE(content, 0);
        if (record.m_wType != eBLOCKZel_POUTYPES_MAIN)
            PutByte(content, record.m_byNumber);
        PutWordLE(content, record.m_wEntries);
        if (m_bExtendedRecords)
            PutDWordLE(content, record.m_dwAttributes);
        if (record.m_wType == eBLOCKZel_POUTYPES_SBR)
            PutBytes(content, record.m_Interface);
        if (record.m_wType != eBLOCKZel_POUTYPES_MAIN || m_bExtendedRecords)
        {
            PutByte(content, static_cast<BYTE>(record.m_strName.size()));
            PutBytes(content, reinterpret_cast<const BYTE*>(record.m_strName.data()), record.m_strName.size());
        }
        if (record.m_wType != eBLOCKZel_POUTYPES_MAIN)
        {
            PutByte(content, record.m_byMajor);
            PutByte(content, record.m_byMinor);
        }
        SetWordLE(content, start + 1, static_cast<WORD>(content.size() - start));
    }
    LONG libraries = 0;
    CHECK_BLOCK(pRetrieve->GetLibraryCount(m_nBlockNumber, &libraries));
    if (libraries < 0)
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    for (LONG l = 0; l < libraries; ++l)
    {
        GUID* pGuid = nullptr;
        LONG major = 0, minor = 0;
        sBLOCKZel_ADDRESS_STRUCT address;
        const HRESULT hr = pRetrieve->GetLibraryInfo(m_nBlockNumber, l, &pGuid, &major, &minor, &address);
        const GUID guid = pGuid != nullptr ? *pGuid : GUID{};
        CoTaskMemFree(pGuid);
        CHECK_BLOCK(hr);
        const LibraryEntry* pEntry = nullptr;
        for (const LibraryEntry& entry : m_Libraries)
            if (entry.m_Guid == guid)
                pEntry = &entry;
        const std::size_t pous = pEntry != nullptr ? std::min<std::size_t>(pEntry->m_Pous.size(), 255) : 0;
        PutByte(content, 9);
        PutWordLE(content, static_cast<WORD>(30 + 3 * pous));
        ByteVec guidBytes(16);
        std::memcpy(guidBytes.data(), &guid.Data1, 4);
        SetDWordLE(guidBytes, 0, guid.Data1);
        SetWordLE(guidBytes, 4, guid.Data2);
        SetWordLE(guidBytes, 6, guid.Data3);
        std::memcpy(guidBytes.data() + 8, guid.Data4, 8);
        PutBytes(content, guidBytes);
        PutByte(content, static_cast<BYTE>(major));
        PutByte(content, static_cast<BYTE>(minor));
        PutByte(content, static_cast<BYTE>(pous));
        for (std::size_t p = 0; p < pous; ++p)
        {
            PutWordLE(content, pEntry->m_Pous[p].first);
            PutByte(content, pEntry->m_Pous[p].second);
        }
        PutDWordLE(content, address.dwMemoryArea);
        PutDWordLE(content, address.dwOffset);
    }
    if (!m_bNoWizardInfo)
    {
        if (pWizard == nullptr)
            THROW_BLOCK(E_NOINTERFACE);
        LONG wizards = 0;
        CHECK_BLOCK(pWizard->GetOBWizardCount(m_nBlockNumber, &wizards));
        if (wizards < 0)
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
        for (LONG w = 0; w < wizards; ++w)
        {
            BYTE* pData = nullptr;
            LONG nData = 0;
            const HRESULT hr = pWizard->GetOBWizardConfigData(m_nBlockNumber, w, &pData, &nData);
            ByteVec data;
            if (pData != nullptr && nData > 0)
                data.assign(pData, pData + nData);
            CoTaskMemFree(pData);
            CHECK_BLOCK(hr);
            if (data.empty())
                continue;
            PutByte(content, 3);
            if (m_bLongLengths)
                PutDWordLE(content, static_cast<DWORD>(data.size() + 5));
            else
            {
                if (data.size() + 3 > 0xFFFF)
                    THROW_BLOCK(eBLOCKZel_ERROR_ASSEMBLE_ERROR);
                PutWordLE(content, static_cast<WORD>(data.size() + 3));
            }
            PutBytes(content, data);
            m_pDump->ObWizard(w, data);
        }
    }
    LONG nUnknown = 0;
    BYTE* pUnknown = nullptr;
    const HRESULT hr = pRetrieve->GetUnknownData(m_nBlockNumber, &nUnknown, &pUnknown);
    if (SUCCEEDED(hr) && pUnknown != nullptr && nUnknown > 0)
        PutBytes(content, pUnknown, static_cast<std::size_t>(nUnknown));
    CoTaskMemFree(pUnknown);
    CHECK_BLOCK(hr);

    m_Area3.clear();
    PutWordLE(m_Area3, static_cast<WORD>(m_Entries.size()));
    if (m_bLongLengths)
        PutDWordLE(m_Area3, static_cast<DWORD>(content.size()));
    else
    {
        if (content.size() > 0xFFFF)
            THROW_BLOCK(eBLOCKZel_ERROR_ASSEMBLE_ERROR);
        PutWordLE(m_Area3, static_cast<WORD>(content.size()));
    }
    PutBytes(m_Area3, ZlibCompress(content));
}

void CBlockZel::BuildFirstGenArea3()
{
    ByteVec packed;
    std::size_t bit = 0;
    auto put = [&](DWORD value, int bits)
    {
        for (int b = bits - 1; b >= 0; --b)
        {
            if (bit / 8 >= packed.size())
                packed.push_back(0);
            if ((value >> b) & 1)
                packed[bit / 8] |= static_cast<BYTE>(0x80 >> (bit % 8));
            ++bit;
        }
    };
    for (DWORD entry : m_Entries)
    {
        if (entry < 64)
        {
            put(0, 2);
            put(entry, 6);
        }
        else if (entry < 256)
        {
            put(1, 2);
            put(entry, 8);
        }
        else if (entry < 1024)
        {
            put(2, 2);
            put(entry, 10);
        }
        else
        {
            put(3, 2);
            put(entry, 16);
        }
    }
    if (packed.size() > 8192)
        THROW_BLOCK(eBLOCKZel_ERROR_ASSEMBLE_ERROR);
    m_Area3.clear();
    PutWordLE(m_Area3, static_cast<WORD>(m_Entries.size()));
    PutWordLE(m_Area3, static_cast<WORD>(packed.size()));
    PutBytes(m_Area3, packed);
}

void CBlockZel::ScrambleRegions()
{
    if (m_Regions.empty())
        return;
    const BYTE key = RegionKeyByte(m_Header.data(), m_Keys.m_byFallbackKey);
    for (const auto& [start, length] : m_Regions)
        ScrambleRegion(m_Area1.data() + start, length, key, m_Keys.m_byRegionStep);
}
