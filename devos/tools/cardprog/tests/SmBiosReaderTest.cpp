// The SMBIOS reader against an independent reading of the same bytes (dmidecode), and the
// maker's OEM items.
#include <cardprog/CEpromModel.h>
#include <cardprog/SmBiosReader.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace
{

using Bytes = std::vector<BYTE>;

// A dump as dmidecode writes it: the entry point at 0, the table at offset 32.
struct Dump
{
    Bytes entryPoint;
    Bytes table;
};

Dump LoadDump(const std::string& path)
{
    const std::string bytes = zeltest::ReadFileBytes(path);
    Dump dump;
    dump.entryPoint.assign(bytes.begin(), bytes.begin() + static_cast<BYTE>(bytes[5]));
    const size_t length = static_cast<BYTE>(bytes[22]) | (static_cast<BYTE>(bytes[23]) << 8);
    dump.table.assign(bytes.begin() + 32, bytes.begin() + 32 + static_cast<std::ptrdiff_t>(length));
    return dump;
}

std::string FixturePath()
{
    return ZEL_SMBIOS_SAMPLE;
}

struct OracleStructure
{
    int type = 0;
    int handle = 0;
    int length = 0;
    Bytes formatted;
    std::vector<std::string> strings;
};

Bytes HexLine(const std::string& line)
{
    Bytes bytes;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        bytes.push_back(static_cast<BYTE>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// dmidecode's reading: every structure with its raw bytes and its strings (-u).
std::vector<OracleStructure> DmidecodeReading(const std::string& dump)
{
    const char* program = ::access("/usr/sbin/dmidecode", X_OK) == 0 ? "/usr/sbin/dmidecode" : "dmidecode";
    FILE* pipe = ::popen((std::string(program) + " -u --from-dump '" + dump + "' 2>/dev/null").c_str(), "r");
    std::vector<OracleStructure> structures;
    if (pipe == nullptr)
        return structures;
    const std::regex handleLine(R"(^Handle 0x([0-9A-F]{4}), DMI type (\d+), (\d+) bytes$)");
    const std::regex hexLine(R"(^\t\t([0-9A-F]{2} )*[0-9A-F]{2}$)");
    enum
    {
        Outside,
        Data,
        Strings
    } part = Outside;
    Bytes pending;
    bool textLineNext = false;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        std::smatch match;
        if (std::regex_match(line, match, handleLine))
        {
            OracleStructure s;
            s.handle = std::stoi(match[1], nullptr, 16);
            s.type = std::stoi(match[2]);
            s.length = std::stoi(match[3]);
            structures.push_back(s);
            part = Outside;
            continue;
        }
        if (line == "\tHeader and Data:")
        {
            part = Data;
            continue;
        }
        if (line == "\tStrings:")
        {
            part = Strings;
            textLineNext = false;
            continue;
        }
        if (structures.empty())
            continue;
        if (part == Data && std::regex_match(line, hexLine))
        {
            const Bytes bytes = HexLine(line);
            structures.back().formatted.insert(structures.back().formatted.end(), bytes.begin(), bytes.end());
        }
        else if (part == Strings)
        {
            // Each string is its hex lines (the last ends with its zero byte), then its text.
            if (textLineNext)
            {
                textLineNext = false;
                continue;
            }
            const Bytes bytes = HexLine(line);
            pending.insert(pending.end(), bytes.begin(), bytes.end());
            if (!pending.empty() && pending.back() == 0)
            {
                structures.back().strings.emplace_back(pending.begin(), pending.end() - 1);
                pending.clear();
                textLineNext = true;
            }
        }
    }
    ::pclose(pipe);
    return structures;
}

TEST(SmBiosReaderTest, TheCapturedTableReadsAsDmidecodeReadsIt)
{
    const Dump dump = LoadDump(FixturePath());
    const SmBiosReader reader(dump.entryPoint, dump.table);
    const std::vector<OracleStructure> oracle = DmidecodeReading(FixturePath());
    ASSERT_FALSE(oracle.empty()) << "dmidecode is needed (make deps installs it)";
    ASSERT_EQ(reader.GetNumberOfStructures(), oracle.size());
    for (WORD i = 0; i < reader.GetNumberOfStructures(); ++i)
    {
        const SmBiosStructure& s = *reader.GetStructure(i);
        const OracleStructure& o = oracle[i];
        EXPECT_EQ(s.type, o.type) << i;
        EXPECT_EQ(s.handle, o.handle) << i;
        EXPECT_EQ(s.length + 4, o.length) << i;
        EXPECT_EQ(Bytes(s.formatted, s.formatted + s.length), Bytes(o.formatted.begin() + 4, o.formatted.end())) << i;
        ASSERT_EQ(s.strings.size(), o.strings.size()) << i;
        for (size_t n = 0; n < s.strings.size(); ++n)
            EXPECT_EQ(std::string(SmBiosReader::GetString(s, n)), o.strings[n]) << i << "/" << n;
        EXPECT_EQ(SmBiosReader::GetString(s, s.strings.size()), nullptr);
    }
    // The header: ten bytes after "_DMI_", then six after "_SM_".
    const Bytes& block = reader.Block();
    EXPECT_EQ(block[1] | (block[2] << 8), static_cast<int>(dump.table.size()));
    EXPECT_EQ(block[7] | (block[8] << 8), static_cast<int>(oracle.size()));
    EXPECT_EQ(block[9], 0x24);
    EXPECT_EQ(block[12], 2);
    EXPECT_EQ(block[13], 4);
    EXPECT_EQ(reader.GetStructure(reader.GetNumberOfStructures()), nullptr);
}

TEST(SmBiosReaderTest, TheFirmwareFolderIsReadLikeTheDump)
{
    const Dump dump = LoadDump(FixturePath());
    zeltest::TempDir folder;
    zeltest::WriteFileBytes(folder / "smbios_entry_point", std::string(dump.entryPoint.begin(), dump.entryPoint.end()));
    zeltest::WriteFileBytes(folder / "DMI", std::string(dump.table.begin(), dump.table.end()));
    const SmBiosReader reader(folder.Path().string());
    EXPECT_EQ(reader.GetNumberOfStructures(), 7);
    EXPECT_EQ(FindStructureByType(reader, 2)->handle, 2);
    EXPECT_EQ(FindStructureByType(reader, 99), nullptr);
    EXPECT_EQ(SmBiosReader((folder / "missing").string()).GetNumberOfStructures(), 0);
}

TEST(SmBiosReaderTest, ALongTableWithTheNewerEntryPointListsEveryStructure)
{
    Bytes table;
    for (int i = 0; i < 130; ++i)
    {
        const BYTE strings = i % 3 == 0 ? 0 : 2;
        table.insert(table.end(), {126, 5, static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), strings});
        if (strings == 0)
            table.insert(table.end(), {0, 0});
        else
            table.insert(table.end(), {'a', 0, 'b', 'c', 0, 0});
    }
    table.insert(table.end(), {127, 4, 0xFF, 0xFE, 0, 0});
    Bytes entry(24, 0);
    std::memcpy(entry.data(), "_SM3_", 5);
    entry[6] = 1;
    entry[7] = 3;
    entry[8] = 2;
    const SmBiosReader reader(entry, table);
    ASSERT_EQ(reader.GetNumberOfStructures(), 131);
    EXPECT_EQ(reader.GetStructure(129)->handle, 129);
    EXPECT_TRUE(reader.GetStructure(3)->strings.empty());
    ASSERT_EQ(reader.GetStructure(4)->strings.size(), 2u);
    EXPECT_STREQ(reader.GetStructure(4)->strings[1], "bc");
    EXPECT_EQ(reader.GetStructure(130)->handle, 0xFEFF);
    EXPECT_EQ(reader.Block()[12], 3);
}

TEST(SmBiosReaderTest, OemItemsAreFoundByTheirIdentifiers)
{
    const Dump dump = LoadDump(FixturePath());
    const SmBiosReader reader(dump.entryPoint, dump.table);
    const SmBiosStructure* oem = FindStructureByType(reader, 0x81);
    ASSERT_NE(oem, nullptr);
    const OemItemLookup lookup(*oem);
    BYTE output[32] = {};
    EXPECT_EQ(lookup.Lookup(5, 1, output, sizeof(output)), 2);
    EXPECT_EQ(output[0], 1);
    EXPECT_EQ(output[1], 0x41);
    EXPECT_EQ(lookup.Lookup(3, 1, output, sizeof(output)), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(output), "PROMMER 31");
    EXPECT_EQ(lookup.Lookup(3, 1, output, 4), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(output), "PRO");
    EXPECT_EQ(lookup.Lookup(5, 2, output, sizeof(output)), 255);
    EXPECT_EQ(lookup.Lookup(1, 3, output, sizeof(output)), 255);

    // A long item whose length is below 4 ends the walk.
    const BYTE broken[] = {0xFF, 2, 5, 1, 3, 1, 1};
    SmBiosStructure s;
    s.type = 0x81;
    s.length = sizeof(broken);
    s.formatted = broken;
    EXPECT_EQ(OemItemLookup(s).Lookup(3, 1, output, sizeof(output)), 255);
}

TEST(SmBiosReaderTest, TheMakersBoardAndItsItemMakeAProgrammingDevice)
{
    const Dump dump = LoadDump(FixturePath());
    std::string device = "NT", programmer, onBoard;
    EXPECT_EQ(DvSP_DvSmBiosLookup(SmBiosReader(dump.entryPoint, dump.table), &device, &programmer, &onBoard), 1);
    EXPECT_EQ(device, "HALVREN Dv");
    EXPECT_EQ(programmer, "31,32,33 EPrommer");
    EXPECT_EQ(onBoard, "*QNM9020");

    // The same table with another maker on the base board.
    Bytes table = dump.table;
    const std::string maker = "HALVREN AG";
    auto at = std::search(table.begin(), table.end(), maker.begin(), maker.end());
    ASSERT_NE(at, table.end());
    *at = 'X';
    device = "NT";
    EXPECT_EQ(DvSP_DvSmBiosLookup(SmBiosReader(dump.entryPoint, table), &device, &programmer, &onBoard), 0);
    EXPECT_EQ(device, "PC");
    EXPECT_EQ(programmer, "none");

    // No table at all leaves the device as the BIOS lookup named it.
    device = "NT";
    EXPECT_EQ(DvSP_DvSmBiosLookup(SmBiosReader(Bytes(), Bytes()), &device, &programmer, &onBoard), 0);
    EXPECT_EQ(device, "NT");
}

} // namespace
