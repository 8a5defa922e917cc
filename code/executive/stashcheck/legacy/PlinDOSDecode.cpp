// Readers of the PlinDOS set: program block, title and network comments, data block,
// status chart, symbols and system block, each from the files' bytes into a record.
#include "LegacyImport/PlinDOSDecode.h"

#include <Ifaceset/codec/AnyPointerCodec.h>
#include <Ifaceset/codec/CBuildOperand.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Upper limit for the length table in ReadPlinDOSProgram, which carries no count of its own.
constexpr std::size_t MAX_NETWORKS = 4096;
constexpr std::size_t TEXT_AREA = 960;
// Title and comments are stored as rows of 60 characters; the text area of 960 is sixteen such
// rows.
constexpr std::size_t PIECE = 60;

// Fetching a file through this makes it mandatory: an absent one throws. That is how .vpu is
// required at all times and .cjp as soon as there is a .cmt.
LegacyBytes Bytes(const std::optional<std::vector<BYTE>>& file)
{
    if (!file)
        THROW_STATUS(SC_LEGACY_FILE_CORRUPT);
    return LegacyBytes(file->data(), file->size());
}

std::string Trim(const std::string& text, bool bLeft, bool bRight)
{
    static const char* const s_blanks = " \t\r\n";
    std::size_t first = bLeft ? text.find_first_not_of(s_blanks) : 0;
    if (first == std::string::npos)
        return std::string();
    // For an empty text size() - 1 wraps round to npos, which the next test catches.
    std::size_t last = bRight ? text.find_last_not_of(s_blanks) : text.size() - 1;
    if (last == std::string::npos || last < first)
        return std::string();
    return text.substr(first, last - first + 1);
}

// Runs of the character reduced to one.
std::string Collapse(const std::string& text, char c)
{
    std::string out;
    for (char x : text)
    {
        // Only the given character is reduced: with an underscore, A__B becomes A_B, while other
        // doubled characters stay.
        if (x == c && !out.empty() && out.back() == c)
            continue;
        out.push_back(x);
    }
    return out;
}

} // namespace

LONG ValidatePlinDOSBytes(const std::optional<std::vector<BYTE>>& vpu)
{
    if (!vpu || vpu->size() < 4)
        return SC_LEGACY_FILE_CORRUPT;
    const LegacyReader reader(LegacyBytes(vpu->data(), vpu->size()));
    // Read low byte first, unlike the header's offsets, so the file has to begin with the bytes 00
    // 00 FF 04.
    return reader.U32LE(0) == 0x04FF0000 ? 0 : SC_LEGACY_FILE_CORRUPT;
}

// Cuts the code area into networks. The header gives the places of the code and of a table of
// 16-bit lengths; the networks lie one after another, so each starts where the previous one ended.
PlinDOSProgram ReadPlinDOSProgram(LegacyBytes vpu)
{
    const LegacyReader reader(vpu);
    PlinDOSProgram program;
    program.m_lEditor = reader.U8(142) == 2 ? 0 : 1;
    const std::size_t codeOffset = reader.U32BE(64);
    const std::size_t codeLength = reader.U32BE(68);
    const std::size_t tableOffset = reader.U32BE(80);
    // Checks the whole code area once; the slices taken below stay inside it because their running
    // total may not pass codeLength.
    const BYTE* pCode = reader.At(codeOffset, codeLength);

    std::size_t total = 0;
    for (std::size_t k = 0; k < MAX_NETWORKS; ++k)
    {
        const std::size_t at = tableOffset + 2 * k;
        // A table that runs up to the end of the file is complete.
        if (at == reader.Size())
            break;
        const std::size_t length = reader.U16BE(at);
        // A length that would run past the code ends the list without an error. With 16 bytes of
        // code and lengths 10, 6, 4 there are two networks, at 0 to 9 and 10 to 15. A length of 0
        // passes and gives an empty network.
        if (total + length > codeLength)
            break;
        program.m_Networks.emplace_back(pCode + total, pCode + total + length);
        total += length;
    }
    return program;
}

// Joins the 60-character rows of the title into one line: each row is trimmed on both sides and
// followed by two blanks. The length stands behind the text area, so a file too short to hold it
// throws.
CString ReadPlinDOSTitle(LegacyBytes ttl)
{
    const LegacyReader reader(ttl);
    // A length beyond the text area is taken as the whole area.
    const std::size_t length = std::min<std::size_t>(reader.U16BE(TEXT_AREA), TEXT_AREA);
    const std::string text = ConvertDosText(reader.At(0, length), length);
    std::string title;
    // Ends after the first row shorter than 60. A text of 130 characters gives rows of 60, 60 and
    // 10; one of 120 gives two full rows and an empty third, which still adds its two blanks.
    for (std::size_t at = 0;; at += PIECE)
    {
        const std::string piece = at < text.size() ? text.substr(at, PIECE) : std::string();
        title += Trim(piece, true, true) + "  ";
        if (piece.size() < PIECE)
            break;
    }
    return CString(title);
}

// Builds one comment per network. The index file holds a 16-bit record number for each network, or
// 0xFFFF for none; the comment file holds records of 63 bytes with a length, text and the number
// of the next record. Networks without an entry keep an empty comment.
std::vector<CString> ReadPlinDOSComments(LegacyBytes cmt, LegacyBytes cjp, std::size_t nNetworks)
{
    constexpr std::size_t RECORD = 63;
    const LegacyReader records(cmt);
    const LegacyReader index(cjp);
    // The records follow two leading bytes; an incomplete one at the end is not counted.
    const std::size_t nRecords = records.Size() >= 2 ? (records.Size() - 2) / RECORD : 0;
    std::vector<CString> comments(nNetworks);

    for (std::size_t k = 0;; ++k)
    {
        const WORD entry = index.U16BE(2 * k);
        // The loop ends only when the index ends exactly after this entry. An empty index or one
        // with an odd size therefore runs into a read that throws.
        const bool bLast = index.Size() == 2 * k + 2;
        if (entry != 0xFFFF)
        {
            // Every record of the file is read at most once per chain, so a chain that
            // points back into itself ends.
            std::vector<bool> visited(nRecords, false);
            std::string text;
            std::size_t count = 0;
            bool bFirst = true;
            for (std::size_t r = entry; r != 0xFFFF; bFirst = false)
            {
                // Has to come before visited[r]: it throws unless record r lies completely in the
                // file, and that is what proves r is below nRecords.
                const BYTE* p = records.At(r * RECORD + 2, RECORD);
                if (visited[r])
                    break;
                visited[r] = true;
                const std::size_t n = p[0];
                // The text area of a record ends at byte 60.
                const std::size_t end = std::min<std::size_t>(n, 60);
                // The text starts at byte 2 in the first record of a chain and at byte 1 in the
                // others, and n is the last byte used. A first record with n of 5 gives bytes 2 to
                // 5, four characters.
                for (std::size_t b = bFirst ? 2 : 1; b <= end && text.size() < TEXT_AREA; ++b)
                    text.push_back(static_cast<char>(p[b]));
                // Adds the stored length, not the characters taken; the sum only tells whether the
                // chain held anything at all.
                count += n;
                r = static_cast<std::size_t>((p[61] << 8) | p[62]);
            }
            // Index entries beyond the last network are still followed, so damage in them is
            // noticed, but their text is dropped.
            if (count != 0 && k < nNetworks)
            {
                const std::string converted = ConvertDosText(reinterpret_cast<const BYTE*>(text.data()), text.size());
                std::string comment;
                // Each row becomes a line ending in CR LF. Only the right side is trimmed, so
                // indentation stays.
                for (std::size_t at = 0; at < converted.size(); at += PIECE)
                    comment += Trim(converted.substr(at, PIECE), false, true) + "\r\n";
                comments[k] = CString(comment);
            }
        }
        if (bLast)
            break;
    }
    return comments;
}

// Returns the data block without its trailing zeros, or nothing when the file is missing, shorter
// than 80 bytes or all zero. The length comes from the configuration in .vpu, which is read first,
// so a bad offset there throws even without a .vmm file.
std::vector<BYTE> ReadPlinDOSDataBlock(LegacyBytes vpu, const std::optional<std::vector<BYTE>>& vmm)
{
    const LegacyReader reader(vpu);
    const std::size_t configOffset = reader.U32BE(12);
    std::size_t length = reader.U16BE(configOffset + 2);
    if (reader.U8(7) >= 3)
        ++length;
    if (!vmm || vmm->size() < 80)
        return {};
    // The shorter of file and configured length counts, so surplus bytes in the file are ignored.
    const std::size_t n = std::min(vmm->size(), length);
    // Walks back to the last byte that is not zero: 5 0 7 0 0 gives 5 0 7. Testing before the
    // decrement keeps the unsigned index from wrapping when n is 0.
    for (std::size_t last = n; last-- > 0;)
    {
        if ((*vmm)[last] != 0)
            return std::vector<BYTE>(vmm->begin(), vmm->begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
    return {};
}

// Reads a chart of 57 rows of 20 bytes. In each row the type code is at 0, the address offset at 2
// and the format code at 10; rows without a usable type are left out, so a place in the result is
// not the row number in the file.
std::vector<PlinDOSChartRow> ReadPlinDOSChart(LegacyBytes ch2)
{
    constexpr std::size_t ROWS = 57;
    constexpr std::size_t ROW = 20;
    struct TypeCode
    {
        OPERAND_SIZE m_eSize;
        MEMORY_AREA_MASK m_eArea;
    };
    // The position in the table is the type code stored in the file, so the order must stay. Codes
    // 0 and 15 have no area and mark rows to skip.
    static constexpr TypeCode s_types[29] = {
        {OPSIZE_UNDEFINED, AREA_NONE}, {OPSIZE_BIT, AREA_I},   {OPSIZE_BYTE, AREA_I},  {OPSIZE_WORD, AREA_I},
        {OPSIZE_DWORD, AREA_I},        {OPSIZE_BIT, AREA_Q},   {OPSIZE_BYTE, AREA_Q},  {OPSIZE_WORD, AREA_Q},
        {OPSIZE_DWORD, AREA_Q},        {OPSIZE_BIT, AREA_M},   {OPSIZE_BYTE, AREA_M},  {OPSIZE_WORD, AREA_M},
        {OPSIZE_DWORD, AREA_M},        {OPSIZE_WORD, AREA_AI}, {OPSIZE_WORD, AREA_AQ}, {OPSIZE_UNDEFINED, AREA_NONE},
        {OPSIZE_DWORD, AREA_HC},       {OPSIZE_BIT, AREA_T},   {OPSIZE_BIT, AREA_T},   {OPSIZE_BIT, AREA_C},
        {OPSIZE_BIT, AREA_C},          {OPSIZE_BIT, AREA_SM},  {OPSIZE_BYTE, AREA_SM}, {OPSIZE_WORD, AREA_SM},
        {OPSIZE_DWORD, AREA_SM},       {OPSIZE_BIT, AREA_V},   {OPSIZE_BYTE, AREA_V},  {OPSIZE_WORD, AREA_V},
        {OPSIZE_DWORD, AREA_V},
    };
    const LegacyReader reader(ch2);
    // Requires the complete chart of 1140 bytes up front; a shorter file throws before a row is
    // read.
    reader.At(0, ROWS * ROW);
    std::vector<PlinDOSChartRow> rows;
    for (std::size_t i = 0; i < ROWS; ++i)
    {
        const std::size_t at = i * ROW;
        const WORD type = reader.U16BE(at);
        if (type >= std::size(s_types) || s_types[type].m_eArea == AREA_NONE)
            continue;
        PlinDOSChartRow row;
        row.m_Address.m_eMode = ADDR_DIRECT;
        row.m_Address.m_eSize = s_types[type].m_eSize;
        row.m_Address.m_eArea = s_types[type].m_eArea;
        row.m_Address.m_ulOffset = reader.U32BE(at + 2);
        switch (reader.U16BE(at + 10))
        {
        case 1:
            row.m_lFormat = 8;
            break;
        case 3:
        case 4:
        case 8:
        case 9:
        case 255:
            row.m_lFormat = 0;
            break;
        case 5:
        case 15:
        case 16:
            row.m_lFormat = 3;
            break;
        case 6:
        case 7:
        case 13:
        case 14:
        case 19:
            row.m_lFormat = 2;
            break;
        case 10:
            row.m_lFormat = 4;
            break;
        case 12:
            row.m_lFormat = 1;
            break;
        case 22:
            row.m_lFormat = 5;
            break;
        // An unlisted format code keeps the row, with the format that a new PlinDOSChartRow starts
        // with.
        default:
            break;
        }
        rows.push_back(row);
    }
    return rows;
}

namespace
{

// Three bytes of FF, used for an unused index entry and for the end of a comment chain.
constexpr DWORD NO_RECORD = 0xFFFFFF;

// A run of index positions that share one size and area. The position of an entry in the index
// file is what encodes its address: the section gives the kind, the distance from the section's
// start gives the offset.
struct Section
{
    DWORD m_dwFirst;
    DWORD m_dwCount;
    OPERAND_SIZE m_eSize;
    MEMORY_AREA_MASK m_eArea;
};

// The sections follow one another without gaps, each starting where the last one ended, up to
// 0x1990. Positions from there on belong to no section.
constexpr Section s_addressSections[] = {
    {0x0000, 256, OPSIZE_BIT, AREA_I},    {0x0100, 32, OPSIZE_BYTE, AREA_I},   {0x0120, 32, OPSIZE_WORD, AREA_I},
    {0x0140, 32, OPSIZE_DWORD, AREA_I},   {0x0160, 256, OPSIZE_BIT, AREA_Q},   {0x0260, 32, OPSIZE_BYTE, AREA_Q},
    {0x0280, 32, OPSIZE_WORD, AREA_Q},    {0x02A0, 32, OPSIZE_DWORD, AREA_Q},  {0x02C0, 1024, OPSIZE_BIT, AREA_M},
    {0x06C0, 128, OPSIZE_BYTE, AREA_M},   {0x0740, 128, OPSIZE_WORD, AREA_M},  {0x07C0, 128, OPSIZE_DWORD, AREA_M},
    {0x0840, 2048, OPSIZE_BIT, AREA_SM},  {0x1040, 256, OPSIZE_BYTE, AREA_SM}, {0x1140, 256, OPSIZE_WORD, AREA_SM},
    {0x1240, 256, OPSIZE_DWORD, AREA_SM}, {0x1340, 128, OPSIZE_WORD, AREA_AI}, {0x13C0, 128, OPSIZE_WORD, AREA_AQ},
    {0x1440, 16, OPSIZE_BYTE, AREA_AC},   {0x1450, 64, OPSIZE_DWORD, AREA_HC}, {0x1490, 1024, OPSIZE_BIT, AREA_T},
    {0x1890, 256, OPSIZE_BIT, AREA_C},
};
// Layout of a .svp file without the version text; s_vSections130 replaces it when the text is
// there. Both run from double words down to bits.
constexpr Section s_vSections[] = {
    {0x0000, 0x1000, OPSIZE_DWORD, AREA_V},
    {0x1000, 0x1000, OPSIZE_WORD, AREA_V},
    {0x2000, 0x1000, OPSIZE_BYTE, AREA_V},
    {0x3000, 0xBBB8 - 0x3000, OPSIZE_BIT, AREA_V},
};
constexpr Section s_vSections130[] = {
    {0x0000, 0x2000, OPSIZE_DWORD, AREA_V},
    {0x2000, 0x2000, OPSIZE_WORD, AREA_V},
    {0x4000, 0x2000, OPSIZE_BYTE, AREA_V},
    {0x6000, 0x40000 - 0x6000, OPSIZE_BIT, AREA_V},
};

// Returns the section holding position i, or null behind the last one. Position 0x0105 falls into
// the second address section, which starts at 0x0100, and so means input byte 5.
template <std::size_t N> const Section* FindSection(const Section (&sections)[N], std::size_t i)
{
    for (const Section& s : sections)
    {
        if (i >= s.m_dwFirst && i < static_cast<std::size_t>(s.m_dwFirst) + s.m_dwCount)
            return &s;
    }
    return nullptr;
}

// Reads symbol record r and its comment chain. The chain gives at least one byte per
// record while it is followed, so it is bounded by the comment length of at most 255.
void ReadSymbolRecord(const LegacyReader& syn, std::size_t r, std::string& name, std::string& comment)
{
    constexpr std::size_t RECORD = 39;
    const BYTE* p = syn.At(r * RECORD + 4, RECORD);
    const std::size_t length = p[0];
    // The name takes 33 bytes from byte 3 and has no terminator when it fills them all, hence the
    // bounded search.
    const void* pEnd = std::memchr(p + 3, 0, 33);
    name.assign(reinterpret_cast<const char*>(p + 3),
                pEnd == nullptr ? 33 : static_cast<std::size_t>(static_cast<const BYTE*>(pEnd) - (p + 3)));
    // The caller reuses the same strings for every record, and the loop below only appends.
    comment.clear();
    DWORD next = syn.U24BE(r * RECORD + 4 + 36);
    while (comment.size() < length && next != NO_RECORD)
    {
        const BYTE* q = syn.At(next * RECORD + 4, RECORD);
        // A comment record is 36 bytes of text and a three-byte link. A length of 80 takes 36, 36
        // and 8 from three records; a chain that ends sooner gives a shorter comment.
        const std::size_t take = std::min<std::size_t>(36, length - comment.size());
        comment.append(reinterpret_cast<const char*>(q), take);
        next = syn.U24BE(next * RECORD + 4 + 36);
    }
}

// Cleans up name and comment and turns the index position into an address, both as a structure and
// as text.
PlinDOSSymbol MakeSymbol(const std::string& rawName, const std::string& rawComment, const Section& section,
                         std::size_t i)
{
    const CBuildOperand build;
    PlinDOSSymbol symbol;
    std::string name = Trim(rawName, true, true);
    // Inner blanks become underscores after the outer ones are trimmed, and then runs are reduced:
    // a name stored as MOTOR, two blanks, ON becomes MOTOR_ON. Trimming later would leave
    // underscores at the ends.
    std::replace(name.begin(), name.end(), ' ', '_');
    name = Collapse(name, '_');
    // Cut to 23 after the conversion, so the limit counts characters of the final code page.
    name = ConvertDosText(reinterpret_cast<const BYTE*>(name.data()), name.size()).substr(0, 23);
    symbol.m_strName = build.ConvertSymbolCharacters(CString(name));
    const std::string comment = Collapse(rawComment, ' ');
    symbol.m_strComment =
        CString(ConvertDosText(reinterpret_cast<const BYTE*>(comment.data()), comment.size()).substr(0, 79));
    symbol.m_Address.m_eMode = ADDR_DIRECT;
    symbol.m_Address.m_eSize = section.m_eSize;
    symbol.m_Address.m_eArea = section.m_eArea;
    // FindSection has made sure that i is not below the section's start, so this cannot wrap.
    symbol.m_Address.m_ulOffset = static_cast<DWORD>(i - section.m_dwFirst);
    COperand operand;
    operand.SetAddress(symbol.m_Address);
    symbol.m_strAddress = CString(build.GetOperandString(operand).Str().substr(0, 22));
    return symbol;
}

} // namespace

// Collects the symbols from the two index files, .sip for the addresses of s_addressSections and
// .svp for the V area. Both point into the records of .syn, so without that file the result is
// empty. Either index may be missing.
std::vector<PlinDOSSymbol> ReadPlinDOSSymbols(const PlinDOSFiles& files)
{
    std::vector<PlinDOSSymbol> symbols;
    std::string name;
    std::string comment;
    if (files.m_sip)
    {
        if (!files.m_syn)
            return symbols;
        const LegacyReader sip(Bytes(files.m_sip));
        const LegacyReader syn(Bytes(files.m_syn));
        // Counts whole three-byte entries only; a remainder at the end is ignored.
        for (std::size_t i = 0; 3 * (i + 1) <= sip.Size(); ++i)
        {
            const DWORD r = sip.U24BE(3 * i);
            if (r == NO_RECORD)
                continue;
            // Read before the section is looked up, so a record number outside .syn throws even
            // when the position has no section.
            ReadSymbolRecord(syn, r, name, comment);
            if (const Section* section = FindSection(s_addressSections, i))
                symbols.push_back(MakeSymbol(name, comment, *section, i));
        }
    }
    if (!files.m_svp || !files.m_syn)
        return symbols;
    const LegacyReader svp(Bytes(files.m_svp));
    const LegacyReader syn(Bytes(files.m_syn));
    // Needs twelve bytes, so a shorter .svp throws. The text selects the section table and also
    // shifts the first entry.
    const bool bVersion130 = std::memcmp(svp.At(0, 12), "VERSION 1.30", 12) == 0;
    const std::size_t start = bVersion130 ? 12 : 0;
    // Entries are four bytes apart, but only the first three hold the record number.
    for (std::size_t i = 0; start + 4 * (i + 1) <= svp.Size(); ++i)
    {
        const DWORD r = svp.U24BE(start + 4 * i);
        if (r == NO_RECORD)
            continue;
        ReadSymbolRecord(syn, r, name, comment);
        const Section* section = bVersion130 ? FindSection(s_vSections130, i) : FindSection(s_vSections, i);
        if (section != nullptr)
            symbols.push_back(MakeSymbol(name, comment, *section, i));
    }
    return symbols;
}

// Always gives a name and version: a type not listed is treated as CPU L4, the model
// ApplyPlinDOSProject also starts with.
void LookUpPlinDOSController(WORD wType, CString& name, CString& version)
{
    switch (wType)
    {
    case 0x3B:
        name = "PDS K9";
        version = "0100";
        return;
    case 0x3C:
    case 0x3E:
        name = "CPU L1";
        version = "0110";
        return;
    case 0x3D:
    case 0x3F:
        name = "CPU L2";
        version = "0111";
        return;
    case 0x40:
        name = "CPU L3";
        version = "0102";
        return;
    default:
        name = "CPU L4";
        version = "0102";
        return;
    }
}

// Collects the controller settings from fixed places in the header and from tables the header
// points to. The format level in byte 7 decides how much there is: filters and output table from
// level 2, both port records from level 3.
PlinDOSSystemBlock ReadPlinDOSSystemBlock(LegacyBytes vpu)
{
    const LegacyReader reader(vpu);
    PlinDOSSystemBlock block;
    reader.U8(6);
    block.m_bFormatLevel = reader.U8(7);
    const BYTE restriction = reader.U8(132);
    // A stored 0 is taken as class 1, so the project never receives 0.
    block.m_lRestrictionClass = restriction == 0 ? 1 : restriction;
    std::memcpy(block.m_Password.m_Bytes, reader.At(133, 8), 8);
    // The file holds eight bytes; the ninth is set here so that it does not depend on what the
    // record held.
    block.m_Password.m_Bytes[8] = 0;

    if (block.m_bFormatLevel >= 2)
    {
        block.m_bHasFilters = true;
        // The bytes are swapped on purpose: codes 0 and 1 come from byte 9, codes 2 and 3 from
        // byte 8. ApplyPlinDOSSystemBlock packs them back in the same order.
        const BYTE filterBytes[2] = {reader.U8(9), reader.U8(8)};
        for (int i = 0; i < 4; ++i)
        {
            // The even code is the low half of its byte. With 0x21 in byte 9 and 0x93 in byte 8
            // the codes are 1, 2, 3 and 9, and the 9, being above 7, is replaced by 6.
            const BYTE code = static_cast<BYTE>((filterBytes[i / 2] >> (4 * (i % 2))) & 0x0F);
            block.m_FilterCodes[i] = code > 7 ? 6 : code;
        }
        block.m_bHasOutputTable = true;
        const BYTE* p = reader.At(reader.U16BE(128), 10);
        block.m_bFreezeOutputs = p[1];
        std::memcpy(block.m_OutputTable, p + 2, 8);
    }

    // The only port setting below level 3; from level 3 on the port record overwrites it.
    block.m_Ports[0].m_bNodeAddress = reader.U8(131);
    const std::size_t configOffset = reader.U32BE(12);
    block.m_wControllerType = reader.U16BE(configOffset + 20);
    LookUpPlinDOSController(block.m_wControllerType, block.m_strDeviceName, block.m_strDeviceVersion);

    if (block.m_bFormatLevel >= 3)
    {
        block.m_bHasPorts = true;
        for (int port = 0; port < 2; ++port)
        {
            // Five bytes per port, at 20 and at 25.
            const BYTE* p = reader.At(20 + 5 * port, 5);
            PlinDOSPort& out = block.m_Ports[port];
            out.m_bNodeAddress = p[0];
            out.m_bHighAddress = p[1];
            out.m_bRetryCount = p[2];
            // A stored 1 is turned into 0; other codes pass unchanged.
            out.m_bBaudRate = p[3] == 1 ? 0 : p[3];
            out.m_bGapUpdateFactor = p[4];
        }
    }

    // Six pointers of ten bytes, checked in one go.
    const BYTE* pRanges = reader.At(reader.U16BE(120), 60);
    for (int i = 0; i < 6; ++i)
    {
        const BYTE* p = pRanges + 10 * i;
        // The pointer is ten bytes: the decoder is told no more than that.
        const HRESULT hr = AnyPointerCodec::DecodeAnyPointerFromAddrStruct(p, AnyPointerCodec::RECORD_SIZE,
                                                                           &block.m_Ranges[i].m_Address);
        if (hr < 0)
            THROW_STATUS(hr);
        // The element count is taken from bytes 2 and 3 of the same pointer, high byte first.
        block.m_Ranges[i].m_wElements = static_cast<WORD>((p[2] << 8) | p[3]);
    }
    return block;
}

// Distributes the networks over program units. The classifier names the role of each network; one
// that opens a subroutine or interrupt starts a new unit, and all that follow go there until the
// next opening one.
std::vector<PlinDOSUnit> SplitPlinDOSUnits(const PlinDOSProgram& program, const std::vector<CString>& comments,
                                           const PlinDOSClassifier& classify)
{
    // The first unit exists from the start and takes the networks before any opening one, so the
    // result is never empty.
    std::vector<PlinDOSUnit> units(1);
    std::size_t current = 0;
    for (std::size_t k = 0; k < program.m_Networks.size(); ++k)
    {
        const PlinDOSNetworkRole role = classify(program.m_Networks[k]);
        PlinDOSNetwork network;
        network.m_nSource = k;
        if (k < comments.size())
            network.m_strComment = comments[k];
        if (role.m_eKind == PlinDOSNetworkRole::OpenSubroutine || role.m_eKind == PlinDOSNetworkRole::OpenInterrupt)
        {
            const LONG type = role.m_eKind == PlinDOSNetworkRole::OpenSubroutine ? 1001 : 1002;
            const bool bExists = std::any_of(units.begin(), units.end(),
                                             [&](const PlinDOSUnit& unit)
                                             { return unit.m_lType == type && unit.m_wNumber == role.m_wNumber; });
            // Two units of the same type and number cannot be told apart, so the split is refused.
            if (bExists)
                THROW_STATUS(SC_LEGACY_UNIT_EXISTS);
            units.push_back(PlinDOSUnit{type, role.m_wNumber, {}});
            // Kept as an index, since push_back may move the units and would leave a pointer or
            // reference dangling.
            current = units.size() - 1;
        }
        // The opening network is stored in the unit it opens. Every network that is not plain is
        // marked as emptied but keeps its place, comment and source number.
        network.m_bEmptied = role.m_eKind != PlinDOSNetworkRole::Plain;
        units[current].m_Networks.push_back(network);
    }
    return units;
}

// Runs all readers over the loaded files and turns their exceptions into a status. Only .vpu is
// required in every case. After a failure the project may be partly filled and should not be used.
LONG DecodePlinDOSProject(const PlinDOSFiles& files, PlinDOSProject& project)
{
    try
    {
        const LegacyBytes vpu = Bytes(files.m_vpu);
        project.m_Program = ReadPlinDOSProgram(vpu);
        if (files.m_ttl)
            project.m_strTitle = ReadPlinDOSTitle(Bytes(files.m_ttl));
        // Gives every network an empty comment first, so the list matches the networks even
        // without a comment file.
        project.m_NetworkComments.assign(project.m_Program.m_Networks.size(), CString());
        if (files.m_cmt)
            project.m_NetworkComments =
                ReadPlinDOSComments(Bytes(files.m_cmt), Bytes(files.m_cjp), project.m_Program.m_Networks.size());
        project.m_DataBlock = ReadPlinDOSDataBlock(vpu, files.m_vmm);
        project.m_SystemBlock = ReadPlinDOSSystemBlock(vpu);
        project.m_Symbols = ReadPlinDOSSymbols(files);
        if (files.m_ch2)
            project.m_ChartRows = ReadPlinDOSChart(Bytes(files.m_ch2));
        return 0;
    }
    catch (const CStatusException& code)
    {
        // Hands on the status a reader threw, so a specific cause is not flattened into the
        // general one below.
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
