// Readers of the pre-3.0 set: the header file, symbols, data block text, status chart and
// configuration, each from the file's bytes into a record.
#include "LegacyImport/Pre30Decode.h"

#include <Ifaceset/codec/CBuildOperand.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

LegacyBytes Bytes(const std::optional<std::vector<BYTE>>& file)
{
    if (!file)
        THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
    return LegacyBytes(file->data(), file->size());
}

// The header's length, or SC_LEGACY_FILE_CORRUPT; the version goes to pszVersion if given.
std::size_t CheckedHeader(LegacyBytes bytes, char* pszVersion = nullptr)
{
    DWORD dwCount = 0;
    if (!IsValidKeyAndVersion(bytes, pszVersion, &dwCount))
        THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
    return dwCount;
}

// A text zero-terminated inside its field (or filling it).
CString FieldText(const BYTE* p, std::size_t nWidth)
{
    const void* pEnd = std::memchr(p, 0, nWidth);
    const std::size_t n = pEnd == nullptr ? nWidth : static_cast<std::size_t>(static_cast<const BYTE*>(pEnd) - p);
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(n));
}

bool IsBitType(LONG type)
{
    switch (type)
    {
    case 4:
    case 11:
    case 18:
    case 22:
    case 31:
    case 35:
    case 43:
    case 44:
        return true;
    default:
        return false;
    }
}

// The number after the keyword as the standard text-to-integer conversion reads it; a
// number too large for a long is clamped by strtol, so any text gives a defined value.
WORD NumberAfter(const std::string& text, std::size_t at)
{
    const long n = std::strtol(text.c_str() + at, nullptr, 10);
    return static_cast<WORD>(n);
}

} // namespace

Pre30Header ReadPre30Header(LegacyBytes obc)
{
    const LegacyReader reader(obc);
    const std::size_t nHeader = CheckedHeader(obc);
    Pre30Header header;
    header.m_wModelCode = reader.U16LE(11);
    header.m_wEditorWord = reader.U16LE(nHeader + 2);
    if (header.m_wEditorWord == 1)
        header.m_lEditor = LEGACY_EDITOR_LAD;
    else if (header.m_wEditorWord == 2)
        header.m_lEditor = LEGACY_EDITOR_STL;
    return header;
}

int CheckForPouSymbols(const CString& address, const CString& name, std::vector<Pre30PouName>& names)
{
    const std::string& text = address.Str();
    LONG type = 1001;
    std::size_t at = text.find("SBR");
    if (at == std::string::npos)
    {
        type = 1002;
        at = text.find("INT");
        if (at == std::string::npos)
            return 0;
    }
    const WORD number = NumberAfter(text, at + 3);
    const std::string& raw = name.Str();
    const std::size_t first = raw.find_first_not_of(' ');
    if (first == std::string::npos)
        return 1;
    try
    {
        names.push_back(Pre30PouName{type, number, CString(raw.substr(first))});
    }
    catch (const std::bad_alloc&)
    {
        THROW_STATUS(SC_RECORD_NO_MEMORY);
    }
    return 1;
}

Pre30Symbols ReadPre30Symbols(LegacyBytes sym)
{
    constexpr std::size_t RECORD = 140;
    const LegacyReader reader(sym);
    const CBuildOperand build;
    Pre30Symbols symbols;
    for (std::size_t at = CheckedHeader(sym); at < reader.Size(); at += RECORD)
    {
        const BYTE* p = reader.At(at, RECORD);
        const CString name = build.ConvertSymbolCharacters(FieldText(p, 24));
        const CString address = FieldText(p + 24, 26);
        if (CheckForPouSymbols(address, name, symbols.m_PouNames))
            continue;
        if (address.GetLength() == 0 || name.GetLength() == 0)
            continue;
        symbols.m_Symbols.push_back(Pre30Symbol{name, address, FieldText(p + 50, 90)});
    }
    return symbols;
}

std::vector<CString> ReadPre30DataBlock(LegacyBytes db1)
{
    std::vector<CString> lines;
    const char* p = reinterpret_cast<const char*>(db1.data());
    std::size_t start = 0;
    while (start < db1.size())
    {
        const void* pEnd = std::memchr(p + start, '\n', db1.size() - start);
        std::size_t end = pEnd == nullptr ? db1.size() : static_cast<std::size_t>(static_cast<const char*>(pEnd) - p);
        std::size_t next = end + 1;
        if (end > start && p[end - 1] == '\r')
            --end;
        lines.emplace_back(p + start, static_cast<int>(end - start));
        start = next;
    }
    return lines;
}

std::vector<Pre30ChartRow> ReadPre30Chart(LegacyBytes cht)
{
    constexpr std::size_t RECORD = 16;
    const LegacyReader reader(cht);
    std::vector<Pre30ChartRow> rows;
    for (std::size_t at = CheckedHeader(cht); at < reader.Size(); at += RECORD)
    {
        reader.At(at, RECORD);
        const LONG type = static_cast<short>(reader.U16LE(at));
        const DWORD value = reader.U32LE(at + 2);
        LONG format = reader.U16LE(at + 6);
        if (format > 7)
            format = 0;
        if (IsBitType(type))
            format = 7;
        COperand operand;
        ConvertToOperandUnion(Pd21_SAVEPARAM{type, value, 0}, operand);
        Pre30ChartRow row;
        if (operand.m_nKind == OPERAND_ADDRESS)
        {
            row.m_bEmpty = false;
            row.m_Address = operand.m_Address;
            row.m_lFormat = format == 7 ? 8 : format;
            row.m_dwFlags = 0x80;
        }
        rows.push_back(row);
    }
    return rows;
}

Pre30Config ReadPre30Config(LegacyBytes cfg)
{
    const LegacyReader reader(cfg);
    Pre30Config config;
    std::size_t at = CheckedHeader(cfg, config.m_szVersion);
    config.m_bLongLayout =
        std::strcmp(config.m_szVersion, "R02.00") == 0 || std::strcmp(config.m_szVersion, "R02.10") == 0;

    if (!config.m_bLongLayout)
    {
        config.m_Ports[0].m_bNodeAddress = reader.U8(at++);
    }
    else
    {
        for (Pre30Port& port : config.m_Ports)
        {
            const BYTE* p = reader.At(at, 5);
            port.m_bNodeAddress = p[0];
            port.m_bHighAddress = p[1];
            port.m_bBaudRate = p[2] == 1 ? 0 : p[2];
            port.m_bRetryCount = p[3];
            port.m_bGapUpdateFactor = p[4];
            at += 5;
        }
    }

    for (Pre30Range& range : config.m_Ranges)
    {
        LONG type = static_cast<short>(reader.U16LE(at));
        const DWORD offset = reader.U32LE(at + 2);
        range.m_wElements = reader.U16LE(at + 6);
        at += 8;
        if (type == 0)
            type = 19;
        COperand operand;
        ConvertToOperandUnion(Pd21_SAVEPARAM{type, offset, 0}, operand);
        if (type == 13 || type == 14)
            operand.m_Address.m_eSize = OPSIZE_WORD;
        range.m_Address = operand.m_Address;
    }

    config.m_wRestrictionClass = reader.U16LE(at);
    at += 2;
    std::memcpy(config.m_Password.m_Bytes, reader.At(at, 9), 9);
    at += 9;
    config.m_wFreezeOutputs = reader.U16LE(at);
    at += 2;
    std::memcpy(config.m_OutputTable, reader.At(at, 8), 8);
    at += 8;
    if (config.m_bLongLayout)
    {
        const BYTE* p = reader.At(at, 4);
        config.m_FilterBytes[0] = p[0];
        config.m_FilterBytes[1] = p[1];
        for (int i = 0; i < 4; ++i)
        {
            const BYTE code = static_cast<BYTE>((config.m_FilterBytes[i / 2] >> (4 * (i % 2))) & 0x0F);
            config.m_FilterCodes[i] = code > 7 ? 6 : code;
        }
    }
    return config;
}

void LookUpPre30Model(WORD wModelCode, CString& name, CString& version)
{
    struct Model
    {
        WORD m_wCode;
        const char* m_pszName;
        const char* m_pszVersion;
    };
    static constexpr Model s_models[] = {
        {7090, "PDS K9", "0100"}, {7111, "CPU L1", "0110"}, {7121, "CPU L2", "0111"},
        {7130, "CPU L3", "0102"}, {7140, "CPU L4", "0102"},
    };
    name = CString();
    version = CString();
    for (const Model& model : s_models)
    {
        if (model.m_wCode != wModelCode)
            continue;
        name = CString(model.m_pszName);
        version = CString(model.m_pszVersion);
        return;
    }
}

LONG ValidatePre30Bytes(const std::optional<std::vector<BYTE>>& obc)
{
    if (!obc || !IsValidKeyAndVersion(LegacyBytes(obc->data(), obc->size())))
        return SC_LEGACY_FILE_CORRUPT;
    return 0;
}

LONG DecodePre30Project(const Pre30Files& files, Pre30Project& project)
{
    try
    {
        project.m_Header = ReadPre30Header(Bytes(files.m_obc));
        if (project.m_Header.m_lEditor == LEGACY_EDITOR_LAD)
            return SC_LEGACY_CANNOT_CONVERT;
        project.m_Symbols = ReadPre30Symbols(Bytes(files.m_sym));
        if (project.m_Header.m_lEditor != LEGACY_EDITOR_STL)
            return SC_LEGACY_FILE_CORRUPT;
        project.m_DataBlockLines = ReadPre30DataBlock(Bytes(files.m_db1));
        project.m_bHasChart = files.m_cht.has_value();
        if (files.m_cht)
            project.m_ChartRows = ReadPre30Chart(Bytes(files.m_cht));
        project.m_Config = ReadPre30Config(Bytes(files.m_cfg));
        LookUpPre30Model(project.m_Header.m_wModelCode, project.m_strDeviceName, project.m_strDeviceVersion);
        return 0;
    }
    catch (const CStatusException& code)
    {
        return code;
    }
    catch (const std::bad_alloc&)
    {
        return SC_RECORD_NO_MEMORY;
    }
    catch (...)
    {
        return SC_LEGACY_FILE_CORRUPT;
    }
}
