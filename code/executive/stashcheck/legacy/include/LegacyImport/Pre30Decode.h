// The pre-3.0 project set (".obc", ".sym", ".db1", ".cht", ".cfg") read into plain records.
// Every function works on the bytes of the files only: nothing here touches a project.
#pragma once

#include "LegacyImport/LegacyCommon.h"

#include <Ifaceset/codec/COperand.h>

#include <optional>
#include <vector>

// Editor of the converted program: 0 LAD, 1 STL, 5 not yet determined.
inline constexpr LONG LEGACY_EDITOR_LAD = 0;
inline constexpr LONG LEGACY_EDITOR_STL = 1;
inline constexpr LONG LEGACY_EDITOR_UNDETERMINED = 5;

// The bytes of the files of one set; an optional that holds nothing is a file that is absent.
struct Pre30Files
{
    std::optional<std::vector<BYTE>> m_obc;
    std::optional<std::vector<BYTE>> m_sym;
    std::optional<std::vector<BYTE>> m_db1;
    std::optional<std::vector<BYTE>> m_cht;
    std::optional<std::vector<BYTE>> m_cfg;
};

// ".obc": model code (at its fixed offset 11) and editor.
struct Pre30Header
{
    WORD m_wModelCode = 0;
    WORD m_wEditorWord = 0;
    LONG m_lEditor = LEGACY_EDITOR_UNDETERMINED;
};

// One row of the user symbol table: name already through the symbol character conversion.
struct Pre30Symbol
{
    CString m_strName;
    CString m_strAddress;
    CString m_strComment;
};

// A name that the symbol file gives to a subroutine (1001) or interrupt routine (1002).
struct Pre30PouName
{
    LONG m_lType = 0;
    WORD m_wNumber = 0;
    CString m_strName;
};

struct Pre30Symbols
{
    std::vector<Pre30Symbol> m_Symbols;
    std::vector<Pre30PouName> m_PouNames;
};

// One chart row: empty for a literal operand, else the address, its display format and flags.
struct Pre30ChartRow
{
    bool m_bEmpty = true;
    ADDRESS_STRUCT m_Address;
    LONG m_lFormat = 0;
    DWORD m_dwFlags = 0;
};

struct Pre30Port
{
    BYTE m_bNodeAddress = 0;
    BYTE m_bHighAddress = 0;
    BYTE m_bBaudRate = 0;
    BYTE m_bRetryCount = 0;
    BYTE m_bGapUpdateFactor = 0;
};

struct Pre30Range
{
    ADDRESS_STRUCT m_Address;
    WORD m_wElements = 0;
};

// ".cfg": the settings it holds. In the short layout only port 0's node address is set and
// there are no filters.
struct Pre30Config
{
    char m_szVersion[7] = {};
    bool m_bLongLayout = false;
    Pre30Port m_Ports[2];
    Pre30Range m_Ranges[6];
    WORD m_wRestrictionClass = 0;
    LegacyPassword m_Password;
    WORD m_wFreezeOutputs = 0;
    BYTE m_OutputTable[8] = {};
    BYTE m_FilterBytes[2] = {};
    // The four filter codes that the two bytes give, low nibble first, already validated
    // (a code above 7 becomes 6).
    BYTE m_FilterCodes[4] = {};
};

struct Pre30Project
{
    Pre30Header m_Header;
    Pre30Symbols m_Symbols;
    std::vector<CString> m_DataBlockLines;
    bool m_bHasChart = false;
    std::vector<Pre30ChartRow> m_ChartRows;
    Pre30Config m_Config;
    // Device ids from the model table; empty for an unknown model code.
    CString m_strDeviceName;
    CString m_strDeviceVersion;
};

// Each reader throws its status (SC_LEGACY_FILE_CORRUPT, SC_LEGACY_CANNOT_CONVERT,
// SC_RECORD_NO_MEMORY) as a CStatusException.
Pre30Header ReadPre30Header(LegacyBytes obc);
Pre30Symbols ReadPre30Symbols(LegacyBytes sym);
std::vector<CString> ReadPre30DataBlock(LegacyBytes db1);
std::vector<Pre30ChartRow> ReadPre30Chart(LegacyBytes cht);
Pre30Config ReadPre30Config(LegacyBytes cfg);
// Whether the symbol names a program unit (1) and must not become a row: "SBR" first, then
// "INT", followed by the number. A named one goes to the list.
int CheckForPouSymbols(const CString& address, const CString& name, std::vector<Pre30PouName>& names);
// Model code to device name and version.
void LookUpPre30Model(WORD wModelCode, CString& name, CString& version);

// The validation over the ".obc" bytes: 0 or SC_LEGACY_FILE_CORRUPT.
LONG ValidatePre30Bytes(const std::optional<std::vector<BYTE>>& obc);
// The whole set in the order of the conversion: header, then SC_LEGACY_CANNOT_CONVERT for a
// LAD-edited set, symbols, SC_LEGACY_FILE_CORRUPT for an editor that is neither, data block,
// chart (optional), configuration, device ids. Returns 0 or the status; never throws.
// On failure the project holds what was read before it (the header at least).
LONG DecodePre30Project(const Pre30Files& files, Pre30Project& project);
