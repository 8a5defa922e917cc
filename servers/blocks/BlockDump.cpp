// BlockDump: the diagnosis file of the block builder.
#include "BlockDump.h"

#include "BlockZlib.h"

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CInstructionList.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <afx/CDumpContext.h>
#include <registry/Registry.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A missing key, a missing value, a value of another type and a zero all read as off; only a
// nonzero REG_DWORD turns the dump on.
bool ReadDumpSwitch()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG rc = RegQueryValueExA(hKey, "Dump", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

std::string ReadDumpFile()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kBlockDumpKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::string();
    char text[261] = {};
    DWORD type = 0;
    // One byte less than the buffer is offered, so the zero from the initialiser always ends the
    // text. A path of more than 260 bytes makes the query fail, and the constructor then falls
    // back to DefaultPath().
    DWORD size = sizeof text - 1;
    const LONG rc = RegQueryValueExA(hKey, "File", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    // A registry string may be stored with or without its terminator, so the length comes from the
    // text and not from size.
    return std::string(text, strnlen(text, sizeof text));
}

// Any type other than 1 and 2 gets the system block answer; Block() has already returned for types
// other than 1, 2 and 3 when it asks for a label. The numbers in the program block names do not
// follow the version: version 3 is labelled 2ND_GEN_2, and version 2 has no label of its own.
const char* VersionLabel(LONG blockType, LONG number, LONG version)
{
    if (blockType == 1)
    {
        switch (version)
        {
        case -1:
            return " eBLOCKZel_OB_VERSION_1ST_GEN (Gen 1 OB)";
        case 0:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_0 (Gen 2 - temporary release)";
        case 1:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_1 (Gen 2 - 3.01+ no POU protection)";
        case 3:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_2 (Gen 2 - 3.2+)";
        case 4:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_3 (Gen 2 - 3.2.1+)";
        case 5:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_4 (Gen 2 - 3.2.3+)";
        case 6:
            return " eBLOCKZel_OB_VERSION_2ND_GEN_5 (Gen 2 - 4.0+)";
        default:
            return "Unknown Version";
        }
    }
    if (blockType == 2)
    {
        switch (version)
        {
        case 0:
            return " eBLOCKZel_DB_VERSION_0 (no Area3)";
        case 1:
            return " eBLOCKZel_DB_VERSION_1 (has Area3)";
        case 2:
            return " eBLOCKZel_DB_VERSION_2 (has Area3 + tab info)";
        case -1:
            return " eBLOCKZel_DB_VERSION_WIZ_0(wizard generated block)";
        default:
            return "Unknown Version";
        }
    }
    return version == 0 ? " eBLOCKZel_SDB_VERSION_0 (Original SDB)" : "Unknown Version";
}

// The ids are decimal here, while SystemParameter() prints them in hexadecimal: id 142 appears in
// the dump as 0x8E.
const char* SdbParameterName(LONG id)
{
    switch (id)
    {
    case 2:
        return "eDEVICEZel_SDBPARAM_COM_BACKGROUND_ID";
    case 3:
        return "eDEVICEZel_SDBPARAM_COMMPORT0_ID";
    case 6:
        return "eDEVICEZel_SDBPARAM_RETENTIVERANGE_ID";
    case 14:
        return "eDEVICEZel_SDBPARAM_INPUT_DELAY_ID";
    case 15:
        return "eDEVICEZel_SDBPARAM_PASSWORD_ID";
    case 128:
        return "eDEVICEZel_SDBPARAM_COMMPORT1_ID";
    case 142:
        return "eDEVICEZel_SDBPARAM_AI_FILTER_ID";
    case 143:
        return "eDEVICEZel_SDBPARAM_PULSE_BITS_ID";
    case 144:
        return "eDEVICEZel_SDBPARAM_INTELIGENTMOD_ID";
    case 145:
        return "eDEVICEZel_SDBPARAM_AO_TABLE_ID";
    case 146:
        return "eDEVICEZel_SDBPARAM_RME_SELECT_ID";
    case 147:
        return "eDEVICEZel_SDBPARAM_LED_CONFIG_ID";
    default:
        return "Unknown SDB parameter!";
    }
}

// The id that decides what is masked, both in SystemPasswords() and in SystemParameter(). It must
// stay equal to the password case in SdbParameterName().
constexpr LONG kSdbPasswordId = 15;

// Returns a string and not a pointer, because the text for an unknown type is put together in a
// local buffer. With the longest int that text has 34 characters, so 48 bytes hold it.
std::string WizardTypeName(int type)
{
    switch (type)
    {
    case 0:
        return "eIWIZZelDATA_WIZARD_TYPE_NONE";
    case 1:
        return "eIWIZZelDATA_WIZARD_TYPE_TDQ3";
    case 2:
        return "eIWIZZelDATA_WIZARD_TYPE_PID";
    case 4:
        return "eIWIZZelDATA_WIZARD_TYPE_HSC";
    case 8:
        return "eIWIZZelDATA_WIZARD_TYPE_NETRW";
    case 16:
        return "eIWIZZelDATA_WIZARD_TYPE_EMQ6";
    case 32:
        return "eIWIZZelDATA_WIZARD_TYPE_EMQ2";
    case 64:
        return "eIWIZZelDATA_WIZARD_TYPE_ASI";
    case 128:
        return "eIWIZZelDATA_WIZARD_TYPE_ETHERNET";
    case 129:
        return "eIWIZZelDATA_WIZARD_TYPE_INTERNET";
    case 130:
        return "eIWIZZelDATA_WIZARD_TYPE_RECIPE";
    case 131:
        return "eIWIZZelDATA_WIZARD_TYPE_DATA\t\t";
    case 132:
        return "eIWIZZelDATA_WIZARD_TYPE_PTO";
    case 255:
        return "eIWIZZelDATA_WIZARD_TYPE_UNKNOWN";
    default:
    {
        char text[48];
        std::snprintf(text, sizeof text, "Unknown Wizard Type (%d)!", type);
        return text;
    }
    }
}

// Consumes 16 bytes, laid out as the eight words of a Windows SYSTEMTIME. Words 2 (day of the
// week) and 7 (milliseconds) are read but not printed, so the day is t[3].
std::string SystemTimeText(ByteReader& in)
{
    WORD t[8];
    for (WORD& w : t)
        w = in.WordLE();
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t[0], t[1], t[3], t[4], t[5], t[6]);
    return text;
}

// Moves the reader on by the full field size however short the name is, so the next field starts
// in the right place. A name that fills the field needs no terminator, since strnlen stops at
// size.
std::string FixedName(ByteReader& in, std::size_t size)
{
    const ByteVec bytes = in.Bytes(size);
    return std::string(reinterpret_cast<const char*>(bytes.data()),
                       strnlen(reinterpret_cast<const char*>(bytes.data()), size));
}

} // namespace

std::string BlockDump::DefaultPath()
{
    std::filesystem::path folder;
    // A variable that is set but empty counts as not set. If neither variable helps, the result is
    // empty and the constructor leaves the dump off.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != 0)
        folder = data;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        folder = std::filesystem::path(home) / ".local" / "share";
    else
        return std::string();
    return (folder / "zelkor" / "BlockDump.txt").string();
}

// The dump is on only once m_pFile is set, which is the last step; each earlier return leaves it
// null and the writing methods then do nothing. m_strPath can be filled although the dump is off,
// so IsOn() is the test to use, not Path().
BlockDump::BlockDump()
{
    if (!ReadDumpSwitch())
        return;
    m_strPath = ReadDumpFile();
    if (m_strPath.empty())
        m_strPath = DefaultPath();
    if (m_strPath.empty())
        return;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(m_strPath).parent_path();
    // A bare file name has no parent folder to create. The error code is not looked at because a
    // folder that is missing after this makes the open below fail.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    // Owner-only: the dump shows the program's code. A link in the file's place is refused.
    const int fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A file that was there before keeps its mode on open: it is made owner-only before
    // anything is written, and one that is not the user's own plain file is not written.
    struct stat status
    {
    };
    // The checks work on the open descriptor and not on the path, so they concern the very file
    // that will be written. 077 covers the group and other permission bits: mode 0644 leads to
    // fchmod, while 0600 needs no change.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        ((status.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0))
    {
        ::close(fd);
        return;
    }
    // On success the stream owns the descriptor and fclose() closes both. On failure nothing owns
    // it, so it is closed by hand.
    m_pFile = ::fdopen(fd, "w");
    if (m_pFile == nullptr)
        ::close(fd);
}

BlockDump::~BlockDump()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

// Hands the buffered text to the system, so that a section already written survives if the process
// ends abruptly later. Entries(), SystemParameter(), ObWizard(), DbTab() and DbLineItem() do not
// call it; their text waits for a later flush or the destructor.
void BlockDump::Flush()
{
    if (m_pFile != nullptr)
        std::fflush(m_pFile);
}

// Writes the characters as they are, so a % in a name or a listing is not taken for a format
// directive. Text that comes from a block belongs here or behind a %s, not in the format of
// Printf().
void BlockDump::Text(const std::string& text)
{
    if (m_pFile != nullptr)
        std::fwrite(text.data(), 1, text.size(), m_pFile);
}

void BlockDump::Printf(const char* format, ...)
{
    if (m_pFile == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_pFile, format, args);
    va_end(args);
}

// Each row has the prefix, a five-digit offset, 16 columns of three characters and the ASCII text.
// With 20 bytes there are two rows, and the second holds 4 bytes and 12 blank columns.
void BlockDump::Hex(const char* prefix, const BYTE* pData, std::size_t nSize, const std::vector<bool>* pMasked)
{
    if (m_pFile == nullptr || pData == nullptr || nSize == 0)
        return;
    Printf("\n%s     :  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  - ASCII\n", prefix);
    for (std::size_t row = 0; row < nSize; row += 16)
    {
        Printf("%s%05X: ", prefix, static_cast<unsigned>(row));
        std::string ascii;
        for (std::size_t i = row; i < row + 16; ++i)
        {
            // Past the end three blanks stand in for a byte, which keeps the ASCII column of a
            // short last row in line with the rows above.
            if (i >= nSize)
            {
                Text("   ");
                continue;
            }
            // A mask may be shorter than the data or empty: a byte without a flag is printed.
            // Callers that need bytes hidden must pass a mask that reaches them.
            const bool masked = pMasked != nullptr && i < pMasked->size() && (*pMasked)[i];
            if (masked)
            {
                Text(" **");
                // The ASCII column has to be masked too, or it would show the characters that the
                // hexadecimal column hides.
                ascii += '*';
                continue;
            }
            Printf(" %02X", pData[i]);
            // Only 0x20 to 0x7E are printed as characters; a line feed or another control byte
            // becomes a dot and cannot break up the row.
            ascii += pData[i] >= 0x20 && pData[i] < 0x7F ? static_cast<char>(pData[i]) : '.';
        }
        Text(" - " + ascii + "\n");
    }
    Text("\n\n");
}

std::vector<bool> BlockDump::ProgramPasswords(const ByteVec& area1)
{
    // A protection record stands behind the 7-byte prefix or a 3-byte label; every such place
    // in the code is masked (a false match only hides four bytes of a diagnosis).
    std::vector<bool> masked(area1.size(), false);
    // The bound leaves room for the whole pattern, as the last byte touched is i + 8. Writing it
    // as a sum also avoids size() - 9, which would wrap for a short area. A match at i = 10 masks
    // bytes 15 to 18.
    for (std::size_t i = 0; i + 9 <= area1.size(); ++i)
    {
        if (area1[i] == 0xFE && area1[i + 1] == 0x1E)
            for (std::size_t k = i + 5; k < i + 9; ++k)
                masked[k] = true;
    }
    return masked;
}

// Walks the records of the area: a length byte that counts itself and the id, then the id, then
// the data. A record starting 0A 0F has 8 data bytes, which are masked, and the next record begins
// 10 bytes further on.
std::vector<bool> BlockDump::SystemPasswords(const ByteVec& area1)
{
    std::vector<bool> masked(area1.size(), false);
    std::size_t pos = 0;
    while (pos + 2 <= area1.size())
    {
        const std::size_t length = area1[pos];
        // A length below 2 could not cover its own length and id bytes, and a length of 0 would
        // keep the loop on the same spot for ever. The second test keeps the masking inside the
        // area.
        if (length < 2 || pos + length > area1.size())
            break;
        if (area1[pos + 1] == kSdbPasswordId)
            for (std::size_t k = pos + 2; k < pos + length; ++k)
                masked[k] = true;
        pos += length;
    }
    return masked;
}

// Writes the sizes for any type, but the sections only for types 1 to 3. The container, data block
// 0xFFFF, is tested before the ordinary data blocks both for its name and for area 3, because its
// type is 2 as well.
void BlockDump::Block(LONG blockType, LONG number, LONG version, const ByteVec& header, const ByteVec& area1,
                      const ByteVec& area3)
{
    if (m_pFile == nullptr)
        return;
    Printf("\nBB Block Sizes H:%d, A1:%d,  A3:%d\n", static_cast<int>(header.size()), static_cast<int>(area1.size()),
           static_cast<int>(area3.size()));
    char name[32];
    if (blockType == 1)
        std::snprintf(name, sizeof name, "OB%d", static_cast<int>(number));
    else if (blockType == 2 && number == 0xFFFF)
        std::snprintf(name, sizeof name, "GPB DB 0xFFFF");
    else if (blockType == 2)
        std::snprintf(name, sizeof name, "DB%d", static_cast<int>(number));
    else if (blockType == 3)
        std::snprintf(name, sizeof name, "SDB%d", static_cast<int>(number));
    else
        return;
    Text("\n>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\n");
    Printf(">>>>>>>>>>>>>>>> %s - Ver:%s - Total Len:%d\n", name, VersionLabel(blockType, number, version),
           static_cast<int>(header.size() + area1.size() + area3.size()));
    Text(">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\n");
    if (header.empty())
        Text("\n<No Header>\n");
    else
    {
        Text("\nHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\n");
        Printf("HHHHHHHHHHHHHHHH Header Len:%d\n", static_cast<int>(header.size()));
        Text("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH\n");
        Hex("Headr: ", header.data(), header.size());
    }
    if (area1.empty())
        Text("\n<No Area 1>\n");
    else
    {
        Text("\n11111111111111111111111111111111111\n");
        Printf("111111111111111  Area 1 Len:%d\n", static_cast<int>(area1.size()));
        Text("1111111111111111111111111111111111111\n");
        // Stays empty for data blocks, and Hex() then masks nothing.
        std::vector<bool> masked;
        if (blockType == 1)
            masked = ProgramPasswords(area1);
        else if (blockType == 3)
            masked = SystemPasswords(area1);
        Hex("Area1: ", area1.data(), area1.size(), &masked);
    }
    if (area3.empty())
    {
        Text("\n<No Area 3>\n\n\n");
        Flush();
        return;
    }
    Text("\n33333333333333333333333333333333333\n");
    if (blockType == 1)
    {
        ByteReader in(area3);
        // Area 3 of a program block begins with the number of networks. The size is tested first
        // because WordLE() would throw on a single byte, and nothing in this method catches that.
        const WORD entries = area3.size() >= 2 ? in.WordLE() : 0;
        Printf("333333333333333  Area 3 Len:%d (uncomp) Total Networks:%d\n", static_cast<int>(area3.size()),
               static_cast<int>(entries));
        Text("3333333333333333333333333333333333333\n");
    }
    else if (blockType == 2 && number == 0xFFFF)
    {
        Printf("333333333333333  Area 3 Len:%d (comp)\n", static_cast<int>(area3.size()));
        Hex("Area3: ", area3.data(), area3.size());
        Text("\n\n\n");
        // Writes the raw bytes first and the decoded contents after them, so the bytes are in the
        // file even if Container() finds them corrupt.
        Container(area1, area3);
    }
    else
    {
        // Data block area 3 holds tab passwords inside the compressed content; only its
        // length is written.
        Printf("333333333333333  Area 3 Len:%d (uncomp) Version:%d\n", static_cast<int>(area3.size()),
               static_cast<int>(version));
        Text("3333333333333333333333333333333333333\n");
    }
    Text("\n\n\n");
    Flush();
}

// Types 1000, 1001 and 1002 are the main program, a subroutine and an interrupt routine. The
// banner shows the index and the line below it the number, and the two can differ.
void BlockDump::PouHeader(LONG pouType, LONG index, LONG number, const std::string& name, bool isProtected,
                          LONG blockVersion, const GUID& guid)
{
    if (m_pFile == nullptr)
        return;
    const std::string stars(60, '*');
    Text(stars + "\n");
    if (pouType == 1000)
        Text("*******************      MAIN POU      **********************\n");
    else if (pouType == 1001)
        Printf("*******************      SUB(%d)      **********************\n", static_cast<int>(index));
    else
        Printf("*******************      INT(%d)      **********************\n", static_cast<int>(index));
    Text(stars + "\n");
    if (pouType == 1000)
        Text("MAIN");
    else if (pouType == 1001)
        Printf("SBR_%d", static_cast<int>(number));
    else if (pouType == 1002)
        Printf("INT_%d", static_cast<int>(number));
    else
        Text("UNKNOWN!!!\n");
    Printf(" Name: \"%s\"\n", name.c_str());
    if (!isProtected)
        Text("Pou is unprotected\n");
    else
    {
        // The asterisks are fixed text: the password is not among the parameters, so its length
        // does not show either.
        Text("PROTECTED POU - Encrypted Password: ********\n");
        // Block version 3 and later print Yes, version 2 and earlier print No.
        Printf("PSW Encrpyted in PLC:%s\n", blockVersion > 2 ? "Yes" : "No");
        Text("Pou is unencrypted in Client (not a BLOB)\n");
    }
    // The cast makes Data1 match %lX whatever width its own type has.
    Printf("GUID:{%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}\n", static_cast<unsigned long>(guid.Data1),
           guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
           guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    Flush();
}

// The bytes are a version, a two-byte count with the low byte first, and then one record per
// parameter: a name length, the name, four bytes of data type and one byte that holds two codes.
void BlockDump::SubParameters(const ByteVec& interfaceBytes)
{
    if (m_pFile == nullptr)
        return;
    static const char* const kVarTypes[] = {"IN\n", "IN/OUT\n", "OUT\n", "VAR\n", "EXTERN\n"};
    static const char* const kFormats[] = {"SIGNED", "UNSIGNED", "HEX",  "BINARY", "REAL",
                                           "ASCII",  "STRING",   "TIME", "BIT",    "<none>"};
    if (interfaceBytes.size() >= 3)
    {
        const int count = interfaceBytes[1] | (interfaceBytes[2] << 8);
        Printf("~~~~~~~~ Sub Parameters - Version:%d Count:%d ~~~~~~~~\n", interfaceBytes[0], count);
        std::size_t at = 3;
        // The count comes from the data and may promise more records than there are, so the loop
        // also ends with the bytes.
        for (int p = 0; p < count && at < interfaceBytes.size(); ++p)
        {
            const std::size_t length = interfaceBytes[at];
            // Checks the whole record before any of it is read. With at = 3 and a 4-character
            // name, 3 + 1 + 4 + 5 = 13 bytes are needed: the name is at 4 to 7, the data type at 8
            // to 11 and the codes at 12.
            if (at + 1 + length + 5 > interfaceBytes.size())
                break;
            const std::string name(reinterpret_cast<const char*>(&interfaceBytes[at + 1]), length);
            at += 1 + length;
            const DWORD dataType = static_cast<DWORD>(interfaceBytes[at]) | (interfaceBytes[at + 1] << 8) |
                                   (interfaceBytes[at + 2] << 16) | (static_cast<DWORD>(interfaceBytes[at + 3]) << 24);
            const BYTE type = interfaceBytes[at + 4];
            at += 5;
            Printf("Sub Parameter(%d) - Name:%s\n", p, name.empty() ? "<none>" : name.c_str());
            Printf("Data Type: %08X\n", static_cast<unsigned>(dataType));
            Text("Var Type:");
            // The high half of the byte selects the variable type and the low half the display
            // format: 0x21 gives OUT and UNSIGNED. Both are compared with the table sizes first,
            // since four bits can hold values up to 15.
            Text((type >> 4) < 5 ? kVarTypes[type >> 4] : "\n");
            Text("Status Format:");
            Text((type & 0x0F) <= 9 ? kFormats[type & 0x0F] : "INVALID TYPE!!!");
            Text("\n\n");
        }
    }
    Printf("Hex Signature Data: %d Bytes\n", static_cast<int>(interfaceBytes.size()));
    // The raw bytes are written whatever the loop managed to read, so records it gave up on can
    // still be examined.
    Hex("   ", interfaceBytes.data(), interfaceBytes.size());
    Flush();
}

// network counts from 0 and is printed from 1, and the unit's name is written only with network 0.
// A listing that starts at a later network therefore has no unit line.
void BlockDump::Network(LONG pouType, LONG number, LONG network, CInstructionList& list, const ByteVec& code)
{
    if (m_pFile == nullptr)
        return;
    if (network == 0)
    {
        Text("\nPOU:");
        if (pouType == 1000)
            Text("MAIN\n");
        else
            Printf(pouType == 1001 ? "SBR%d\n" : "INT%d\n", static_cast<int>(number));
    }
    Printf("Network #%d", static_cast<int>(network + 1));
    if (list.GetSize() == 0)
    {
        Text(" >>>> Empty Network <<<<\n");
        Flush();
        return;
    }
    if (!code.empty())
    {
        Text("\n(((((((  Opcodes:  )))))))\n");
        Hex(">> ", code.data(), code.size());
        Text("\n");
    }
    Text("------- Instructions: -------\n");
    std::ostringstream text;
    CDumpContext dc(text);
    list.Dump(dc);
    // The context must pass on what it holds before the stream's text is taken, or the end of the
    // listing could be missing.
    dc.Flush();
    Text(text.str());
    Flush();
}

void BlockDump::Entries(const std::vector<DWORD>& entries)
{
    if (m_pFile == nullptr)
        return;
    for (std::size_t i = 0; i < entries.size(); ++i)
        Printf("m_waNetworkDelinBytes[%d] = %d\n", static_cast<int>(i), static_cast<int>(entries[i]));
}

void BlockDump::SystemParameter(LONG index, LONG id, const ByteVec& data)
{
    if (m_pFile == nullptr)
        return;
    // The two bytes added are the length and id bytes that precede the data in the block, so Len
    // agrees with the length that SystemPasswords() reads there.
    Printf("SDB Parameter #%d: Len=%d, ID = 0x%X = %s", static_cast<int>(index), static_cast<int>(data.size() + 2),
           static_cast<unsigned>(id), SdbParameterName(id));
    // Every flag gets the same value: all data bytes are hidden for the password parameter and
    // none for the others.
    std::vector<bool> masked(data.size(), id == kSdbPasswordId);
    Hex("@ ", data.data(), data.size(), &masked);
}

void BlockDump::ObWizard(LONG index, const ByteVec& data)
{
    if (m_pFile == nullptr)
        return;
    char caption[32];
    std::snprintf(caption, sizeof caption, "OB WIZARD(%d)", static_cast<int>(index));
    // The type is in the first two bytes, low byte first; with fewer bytes it is taken as 0, which
    // is printed as NONE.
    const int type = data.size() >= 2 ? data[0] | (data[1] << 8) : 0;
    Printf("\n\n******************\n%s: \t%s\n", caption, WizardTypeName(type).c_str());
    Printf("TOTAL STORAGE: \t%d bytes    (includes param & len)\n", static_cast<int>(data.size() + 5));
    if (data.size() > 2 && data[2] > 4)
    {
        try
        {
            // Starts after the three header bytes. Three texts follow, each behind a four-byte
            // length, in the order of the labels.
            ByteReader in(data.data() + 3, data.size() - 3);
            for (const char* label : {"NAME: \t\t\t%s\n", "DATA PAGE: \t\t%s\n", "SYMBOL PAGE: \t%s\n"})
            {
                const DWORD length = in.DWordLE();
                // A length greater than the bytes left throws before anything is copied. The empty
                // catch then drops the remaining names only, and the hexadecimal rows below are
                // still written.
                const ByteVec text = in.Bytes(length);
                Printf(label, std::string(text.begin(), text.end()).c_str());
            }
        }
        catch (const BlockError&)
        {
        }
    }
    Hex("wizobdata>", data.data(), data.size());
}

void BlockDump::Container(const ByteVec& area1, const ByteVec& area3)
{
    if (m_pFile == nullptr)
        return;
    // Each pair of percent signs prints as one, so the marker shows four.
    Printf("%%%%%%%% Begin Dump of GPB %%%%%%%%\n");
    try
    {
        // Area 1 of the container starts with 9 plain bytes, a version and two sizes, and the rest
        // is the compressed directory. Area 3 holds the contents of the user files.
        ByteReader head(area1);
        Printf("Version = %d\n", head.Byte());
        const DWORD uncompressed = head.DWordLE();
        const DWORD stored = head.DWordLE();
        Printf("UnCompressed Size = %u\n", static_cast<unsigned>(uncompressed));
        Printf("Compressed Size = %u\n", static_cast<unsigned>(stored));
        ByteVec payload;
        // The stated size includes the 9 plain bytes, so a size of 1009 inflates to 1000. The
        // lower bound must be tested before the subtraction, which would otherwise wrap, and the
        // upper one stops a corrupt size from asking for more than 64 MiB.
        if (uncompressed < 9 || uncompressed > 64 * 1024 * 1024 ||
            !ZlibInflate(head.Here(), head.Remaining(), uncompressed - 9, payload))
            THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
        ByteReader in(payload);
        for (const char* label : {"OB1\n", "DB1\n", "SDB0\n"})
        {
            Text(label);
            const DWORD size = in.DWordLE();
            Printf("Block Size = %u\n", static_cast<unsigned>(size));
            // Both times are read even for an absent block of size 0, because their 32 bytes are
            // in the payload in any case and the next entry lies behind them.
            const std::string created = SystemTimeText(in);
            const std::string modified = SystemTimeText(in);
            if (size != 0)
                Printf("Created = %s\nModified = %s\n", created.c_str(), modified.c_str());
            Text("\n");
        }
        for (int log = 0; log < 4; ++log)
        {
            // The fields are read into locals one statement at a time because the order of the
            // reads is the layout of the record. As arguments of one call they could be read in
            // any order, and they are printed in a different order anyway.
            const std::string name = FixedName(in, 24);
            const DWORD size = in.DWordLE();
            const DWORD recordSize = in.DWordLE();
            const DWORD maxRecords = in.DWordLE();
            const std::string created = SystemTimeText(in);
            const std::string modified = SystemTimeText(in);
            const DWORD clears = in.DWordLE();
            const DWORD time = in.DWordLE();
            const DWORD date = in.DWordLE();
            Printf("Data Log #%d\nName = %s\nMaxRecords = %u\nRecord Size = %u\nSize = %u\n", log, name.c_str(),
                   static_cast<unsigned>(maxRecords), static_cast<unsigned>(recordSize), static_cast<unsigned>(size));
            Printf("Time Stamp Enabled = %s\nDate Stamp Enabled = %s\nClears On Upload = %s\n", time ? "Yes" : "No",
                   date ? "Yes" : "No", clears ? "Yes" : "No");
            Printf("Created = %s\nModified = %s\n\n", created.c_str(), modified.c_str());
        }
        for (int recipe = 0; recipe < 4; ++recipe)
        {
            const std::string name = FixedName(in, 24);
            const DWORD size = in.DWordLE();
            const DWORD setSize = in.DWordLE();
            const DWORD sets = in.DWordLE();
            const std::string created = SystemTimeText(in);
            const std::string modified = SystemTimeText(in);
            Printf("Recipe #%d\nName = %s\nData Set Count = %u\nData Set Size = %u\nSize = %u\n", recipe, name.c_str(),
                   static_cast<unsigned>(sets), static_cast<unsigned>(setSize), static_cast<unsigned>(size));
            Printf("Created = %s\nModified = %s\n\n", created.c_str(), modified.c_str());
        }
        const DWORD files = in.DWordLE();
        // One file entry takes 256 + 3 * 4 + 2 * 16 = 300 bytes. Asking for all of them at once
        // rejects a false count before the first entry is printed.
        in.Require(static_cast<std::size_t>(files) * 300);
        // Offset of the next file's contents in area 3. It moves on by the compressed size and
        // never passes the end, so area3.size() - at cannot wrap.
        std::size_t at = 0;
        for (DWORD f = 0; f < files; ++f)
        {
            const std::string name = FixedName(in, 256);
            const DWORD size = in.DWordLE();
            const DWORD compressed = in.DWordLE();
            // This field is not printed but has to be read, or the two times after it would be
            // taken from the wrong bytes.
            in.DWordLE();
            const std::string created = SystemTimeText(in);
            const std::string modified = SystemTimeText(in);
            Printf("User File #%u\nName = %s\nCompressed Size = %u\nUncompressed Size = %u\n", static_cast<unsigned>(f),
                   name.c_str(), static_cast<unsigned>(compressed), static_cast<unsigned>(size));
            Printf("Created = %s\nModified = %s\nUncomressed Data:", created.c_str(), modified.c_str());
            if (size == 0 || compressed > area3.size() - at)
            {
                Text("\n");
                continue;
            }
            ByteVec data(area3.begin() + static_cast<long>(at), area3.begin() + static_cast<long>(at + compressed));
            at += compressed;
            // Equal sizes mean that the contents are stored as they are: 200 of 200 bytes are
            // shown directly, while 200 of 500 are inflated first.
            if (size != compressed)
            {
                ByteVec inflated;
                if (!ZlibInflate(data.data(), data.size(), size, inflated))
                    THROW_BLOCK(eBLOCKZel_UPLOAD_BINARY_CORRUPTION);
                data = std::move(inflated);
            }
            Hex("uncomp", data.data(), data.size());
            Text("\n");
        }
    }
    catch (...)
    {
        // Every exception ends here, from a short read to a failed inflate, so a bad container
        // cannot disturb the caller through its dump. What was written before stays in the file,
        // and the end marker still follows.
        Text("\n\nCorrupt GPB!!!\n\n");
    }
    Printf("%%%%%%%% End Dump of GPB %%%%%%%%\n");
    Flush();
}

void BlockDump::DbTab(int index, int count, LONG id, const std::string& name, LONG attributes)
{
    if (m_pFile == nullptr)
        return;
    // The banner and the count appear only with index 0, so a caller has to number the tabs from
    // there.
    if (index == 0)
        Printf("\n\n******************\nDB Tabs - Count:%d\n\n", count);
    Printf("Tab(%d) ID:%d - Name:%s\n", index, static_cast<int>(id), name.c_str());
    if (attributes == 0)
        Text("Attrs: none");
    else
        Text("Attrs: eBLOCKZel_USER_READ_WRITE_PROTECTION eBLOCKZel_USER_WRITE_PROTECTION");
    Text("\n\n");
}

void BlockDump::DbLineItem(LONG tab, LONG line, LONG item, BYTE mark, bool arrayItem, bool last,
                           const sBLOCKZel_ADDRESS_STRUCT& address, LONG literalType, LONG literalSize, DWORD value,
                           const std::string& text)
{
    if (m_pFile == nullptr)
        return;
    const char* entry = mark == 0   ? "New line (Fixed)"
                        : mark == 1 ? "Existing line"
                        : mark == 2 ? "Unsized line"
                                    : "Invalid";
    // last matters only for an array item; for any other item it is ignored.
    const char* kind = !arrayItem ? "Non-Array-Item" : last ? "End-of-Array" : "Array-Item";
    Printf("Tab(%d)Line(%d)Item(%d) Entry type:%s,  ItemType:%s\n", static_cast<int>(tab), static_cast<int>(line),
           static_cast<int>(item), entry, kind);
    Printf("eFormat = 0x%x : ", static_cast<unsigned>(literalType));
    // The address and the literal are copied into the instruction codec's own structures, so that
    // the operand classes produce the text and this method needs no notation of its own.
    ADDRESS_STRUCT where;
    where.m_eMode = static_cast<ADDRESSING_MODE>(address.eAddrMode);
    where.m_eSize = static_cast<OPERAND_SIZE>(address.eSize);
    where.m_eArea = static_cast<MEMORY_AREA_MASK>(address.dwMemoryArea);
    where.m_ulOffset = address.dwOffset;
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(literalType);
    literal.m_eSize = static_cast<OPERAND_SIZE>(literalSize);
    // The number and the text are both filled in, whatever the literal's type is.
    literal.m_Data.m_ulValue = value;
    literal.m_Data.m_strText = CString(text.c_str());
    std::ostringstream out;
    {
        // The inner block ends the context's life before the stream's text is used.
        CDumpContext dc(out);
        CAddressOperand(where).Dump(dc);
        dc << " = ";
        CLiteralOperand(literal).Dump(dc);
        dc.Flush();
    }
    Text(out.str() + "\n");
}

void BlockDump::WizardDataBlock(LONG number, std::size_t size, const ByteVec& area1, const ByteVec& area3)
{
    if (m_pFile == nullptr)
        return;
    Printf("TOTAL BLOCK SIZE \t%d bytes    (includes param & len)\n", static_cast<int>(size));
    // The offset within the range is the recipe or log number: 0xFF82 prints as DB65410 and Data
    // Log2. Numbers outside both ranges and other than 0xFFFF show area 1 only.
    if (number >= 0xFF00 && number <= 0xFF03)
        Printf("\n\n******************\nDB%d: \tRecipe%d\n", static_cast<int>(number),
               static_cast<int>(number - 0xFF00));
    else if (number >= 0xFF80 && number <= 0xFF83)
        Printf("\n\n******************\nDB%d: \tData Log%d\n", static_cast<int>(number),
               static_cast<int>(number - 0xFF80));
    else if (number == 0xFFFF)
        Text("GPB\n");
    else
    {
        Hex("unkBlock> ", area1.data(), area1.size());
        return;
    }
    Hex("Area1> ", area1.data(), area1.size());
    Hex("Area3> ", area3.data(), area3.size());
    Text("\n\n");
    Flush();
}
