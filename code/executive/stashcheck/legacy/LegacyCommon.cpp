// The pieces that the pre-3.0 and the PlinDOS readers share.
#include "LegacyImport/LegacyCommon.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Gives the readers of both old formats their shared tools: checked access to file bytes, the
// header test, the conversion of operand records and DOS text, and the splitting of paths. The
// multi-byte reads here go through this method, which throws SC_LEGACY_FILE_CORRUPT when the range
// does not fit, so decoders can follow offsets from a file without testing each one. The header
// test asks Has before it reads and so answers 0 for short input instead of throwing. Both text
// converters use one table for the bytes from 0x80 up. Nothing here keeps state between calls.
const BYTE* LegacyReader::At(std::size_t offset, std::size_t count) const
{
    if (!Has(offset, count))
        THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
    return m_bytes.data() + offset;
}

// Low byte first: the bytes 34 12 give 0x1234.
WORD LegacyReader::U16LE(std::size_t offset) const
{
    const BYTE* p = At(offset, 2);
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD LegacyReader::U32LE(std::size_t offset) const
{
    // Each byte is widened to DWORD before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    const BYTE* p = At(offset, 4);
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// High byte first: the bytes 12 34 give 0x1234. The PlinDOS files use this order for most of their
// offsets and lengths.
WORD LegacyReader::U16BE(std::size_t offset) const
{
    const BYTE* p = At(offset, 2);
    return static_cast<WORD>((p[0] << 8) | p[1]);
}

// Three bytes, so the result is at most 0xFFFFFF, the value the symbol tables use for an entry
// without a record.
DWORD LegacyReader::U24BE(std::size_t offset) const
{
    const BYTE* p = At(offset, 3);
    return (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
}

DWORD LegacyReader::U32BE(std::size_t offset) const
{
    const BYTE* p = At(offset, 4);
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

// Tests for the letters VTQ, a little-endian text length and a known version text, and returns 1
// or 0. The outputs are optional and are written only on success; pszVersion needs room for seven
// bytes. The count is where the data after the header starts: a text length of 6 gives 11, a
// length of 10 gives 15.
int IsValidKeyAndVersion(LegacyBytes bytes, char* pszVersion, DWORD* pdwCount)
{
    // The old products kept the version text in a buffer of ten bytes.
    constexpr std::size_t MAX_VERSION = 10;
    static const char* const s_versions[] = {"B02.00", "R01.10", "R02.00", "R02.10"};

    const LegacyReader reader(bytes);
    // Five bytes cover the key and the length field, so the two reads that follow cannot throw.
    if (!reader.Has(0, 5) || std::memcmp(reader.At(0, 3), "VTQ", 3) != 0)
        return 0;
    const std::size_t nLength = reader.U16LE(3);
    // The lower limit guarantees the six characters that are compared and copied below.
    if (nLength < 6 || nLength > MAX_VERSION || !reader.Has(5, nLength))
        return 0;
    const char* pVersion = reinterpret_cast<const char*>(reader.At(5, nLength));
    // Only the first six characters count; whatever a longer text holds after them is skipped but
    // included in the count.
    const bool bKnown = std::any_of(std::begin(s_versions), std::end(s_versions),
                                    [&](const char* v) { return std::memcmp(pVersion, v, 6) == 0; });
    if (!bKnown)
        return 0;
    if (pszVersion != nullptr)
    {
        std::memcpy(pszVersion, pVersion, 6);
        pszVersion[6] = '\0';
    }
    if (pdwCount != nullptr)
        *pdwCount = static_cast<DWORD>(5 + nLength);
    return 1;
}

namespace
{

void SetAddress(COperand& operand, LONG mode, OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    address.m_eSize = size;
    address.m_eArea = area;
    address.m_ulOffset = offset;
    operand.SetAddress(address);
}

// Smallest size that holds the value: 255 is a byte, 256 a word, 65536 a double word.
OPERAND_SIZE SizeByValue(DWORD value)
{
    if (value <= 0xFF)
        return OPSIZE_BYTE;
    if (value <= 0xFFFF)
        return OPSIZE_WORD;
    return OPSIZE_DWORD;
}

void SetLiteral(COperand& operand, LITERAL_TYPE type, OPERAND_SIZE size, DWORD value)
{
    operand.m_Literal.m_eType = type;
    operand.m_Literal.m_eSize = size;
    operand.m_Literal.m_Data.m_ulValue = value;
    // Emptied so that an operand used before does not keep an old text beside the new number.
    operand.m_Literal.m_Data.m_strText = CString();
}

// The groups of four types byte, word, double word, bit over one area.
struct TypeGroup
{
    // Type number of the byte member; word, double word and bit are the three numbers after it.
    LONG m_lFirst;
    MEMORY_AREA_MASK m_eArea;
    LONG m_lRecordModeMask; // bit k: type first + k takes the record's mode
};

// The ranges must neither overlap nor cover a type of the switch in ConvertToOperandUnion: this
// table is searched first and would hide that case.
constexpr TypeGroup s_groups[] = {
    {1, AREA_I, 0x1},  {8, AREA_Q, 0x1},  {15, AREA_SM, 0x1}, {19, AREA_V, 0x5},
    {28, AREA_S, 0x1}, {32, AREA_M, 0x1}, {39, AREA_SD, 0x0},
};

} // namespace

// Maps the type number of a saved parameter to an operand, first through the regular groups and
// then through the switch for the types that follow no pattern. The value becomes the address
// offset or the literal's number.
void ConvertToOperandUnion(const Pd21_SAVEPARAM& record, COperand& operand)
{
    static constexpr OPERAND_SIZE s_groupSizes[] = {OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD, OPSIZE_BIT};
    const LONG type = record.m_lType;
    const DWORD value = record.m_ulValue;
    const LONG mode = record.m_lMode;

    for (const TypeGroup& group : s_groups)
    {
        const LONG k = type - group.m_lFirst;
        if (k < 0 || k > 3)
            continue;
        // Type 21 is in the group starting at 19, so k is 2; mask 0x5 has bit 2 set and the
        // record's mode is used. For type 20, k is 1, the bit is clear and the address is direct
        // whatever the record says.
        const LONG eMode = (group.m_lRecordModeMask >> k) & 1 ? mode : ADDR_DIRECT;
        SetAddress(operand, eMode, s_groupSizes[k], group.m_eArea, value);
        return;
    }

    switch (type)
    {
    case 5:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_WORD, AREA_AI, value);
        return;
    case 6:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_WORD, AREA_AQ, value);
        return;
    case 7:
        // The size follows the mode: a double word when the register is used as a pointer,
        // otherwise a byte.
        SetAddress(operand, mode, mode == ADDR_INDIRECT ? OPSIZE_DWORD : OPSIZE_BYTE, AREA_AC, value);
        return;
    case 12:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_DWORD, AREA_HC, value);
        return;
    case 13:
        // With address-of the operand is the double word address and not the timer's bit; counters
        // below work the same way.
        SetAddress(operand, mode, mode == ADDR_ADDRESSOF ? OPSIZE_DWORD : OPSIZE_BIT, AREA_T, value);
        return;
    case 14:
        SetAddress(operand, mode, mode == ADDR_ADDRESSOF ? OPSIZE_DWORD : OPSIZE_BIT, AREA_C, value);
        return;
    case 43:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_BIT, AREA_T, value);
        return;
    case 44:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_BIT, AREA_C, value);
        return;
    case 45:
        SetAddress(operand, ADDR_INDIRECT, OPSIZE_DWORD, AREA_V, value);
        return;
    case 46:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_BYTE, AREA_V, value);
        return;
    case 47:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_BYTE, AREA_I, value);
        return;
    case 48:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_BYTE, AREA_Q, value);
        return;
    case 49:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_DWORD, AREA_T, value);
        return;
    case 50:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_DWORD, AREA_C, value);
        return;
    case 51:
        SetAddress(operand, ADDR_ADDRESSOF, OPSIZE_BYTE, AREA_M, value);
        return;
    case 52:
        SetAddress(operand, ADDR_DIRECT, OPSIZE_DWORD, AREA_S, value);
        return;
    case 53:
        SetAddress(operand, ADDR_INDIRECT, OPSIZE_BYTE, AREA_AC, value);
        return;
    case 23:
        SetLiteral(operand, LITERAL_UNSIGNED, SizeByValue(value), value);
        return;
    case 24:
        SetLiteral(operand, LITERAL_SIGNED, OPSIZE_BYTE, value);
        return;
    case 25:
        SetLiteral(operand, LITERAL_HEX, SizeByValue(value), value);
        return;
    case 26:
    {
        // The four bytes as stored, first byte most significant.
        const DWORD reordered =
            ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
        // Sized after the reordering, because that moves the high bytes. A stored value of
        // 0x42410000 becomes 0x4142 and is a word; 0x00004241 becomes 0x41420000 and is a double
        // word.
        SetLiteral(operand, LITERAL_ASCII, SizeByValue(reordered), reordered);
        return;
    }
    case 27:
        SetLiteral(operand, LITERAL_REAL, OPSIZE_DWORD, value);
        return;
    case 36:
    case 37:
    case 38:
        // These three types have no operand form here, so the conversion is given up instead of
        // producing a wrong operand.
        THROW_STATUS(SC_LEGACY_CANNOT_CONVERT);
    // A type number that is not listed is no error: it becomes an unsigned byte literal with the
    // record's value.
    default:
        SetLiteral(operand, LITERAL_UNSIGNED, OPSIZE_BYTE, value);
        return;
    }
}

namespace
{

// Indexed by the byte minus 0x80; bytes below 0x80 are not looked up. An entry of 0 ends the text
// in both converters.
constexpr BYTE s_dosToWindows[128] = {
    0x33, 0x76, 0x5F, 0x56, 0x58, 0x54, 0x59, 0x5B, 0x60, 0x61, 0x5E, 0x65, 0x64, 0x62, 0x30, 0x31, // 0x80
    0x37, 0x5A, 0x32, 0x6C, 0x6E, 0x6A, 0x75, 0x73, 0xE6, 0x46, 0x4E, 0xF2, 0xF3, 0xF5, 0xEC, 0xCB, // 0x90
    0x55, 0x63, 0x6B, 0x74, 0x69, 0x41, 0xF6, 0xF7, 0x15, 0xA9, 0xAA, 0x13, 0x12, 0xF1, 0xFD, 0x11, // 0xA0
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, // 0xB0
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, // 0xC0
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, // 0xD0
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, // 0xE0
    0xF0, 0x05, 0xF2, 0xF3, 0xF4, 0xF5, 0x6F, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0x06, 0xFE, 0x00, // 0xF0
};

} // namespace

// Converts a zero-terminated text in place, one byte for one, so it never grows. Convert a text
// once only: some results are themselves 0x80 or above and would be mapped again.
void convert_to_windows_font(BYTE* pszText)
{
    if (pszText == nullptr)
        return;
    for (BYTE* p = pszText; *p != 0; ++p)
    {
        if (*p >= 0x80)
            *p = s_dosToWindows[*p - 0x80];
        // A byte mapped to 0 is the new end of the text. Without this return the loop would step
        // over it and go on converting what lies behind.
        if (*p == 0)
            return;
    }
}

// For text with a length instead of a terminator. It stops at the first zero, stored or mapped, so
// the result can be shorter than nLength and callers must go by its own size.
std::string ConvertDosText(const BYTE* pText, std::size_t nLength)
{
    std::string text;
    text.reserve(nLength);
    for (std::size_t i = 0; i < nLength; ++i)
    {
        const BYTE c = pText[i] >= 0x80 ? s_dosToWindows[pText[i] - 0x80] : pText[i];
        if (c == 0)
            break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// For C:\old\pump.prj the base is C:\old\pump, the extension .prj, the name pump and the folder
// C:\old. The base keeps its folder, so a sibling file is found by adding another extension to it.
LegacyPath SplitLegacyPath(const CString& path)
{
    const std::string& text = path.Str();
    LegacyPath parts;
    const std::size_t dot = text.rfind('.');
    const std::string base = dot == std::string::npos ? text : text.substr(0, dot);
    parts.m_strBase = CString(base);
    parts.m_strExtension = CString(dot == std::string::npos ? std::string() : text.substr(dot));
    const std::size_t slash = base.find_last_of("\\/");
    if (slash == std::string::npos)
    {
        parts.m_strFolder = CString(base);
        return parts;
    }
    parts.m_strName = CString(base.substr(slash + 1));
    parts.m_strFolder = CString(base.substr(0, slash));
    return parts;
}

// The dot is part of the result, so callers compare with ".prj" or ".vpu".
CString LowerExtension(const CString& path)
{
    std::string extension = SplitLegacyPath(path).m_strExtension.Str();
    // The cast to unsigned char is required: tolower is undefined for the negative values a plain
    // char can have.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return CString(extension);
}
