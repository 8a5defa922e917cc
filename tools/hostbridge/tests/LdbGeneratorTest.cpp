// The local database of a Dv/PC interface: its file name rule, the connections it picks, and
// the record and text forms of PROFIBUS and IP partners.
#include <Hostbridge/tables/LdbGenerator.h>

#include "hostfake/FakeHost.h"
#include "testing/PlantedNames.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

constexpr LONG kDv = 0x145503;
constexpr LONG kProfibusNode = 0x145202;
constexpr LONG kEthernetNode = 0x145203;

std::string Hex(const std::string& bytes)
{
    std::string text;
    char two[4];
    for (char c : bytes)
    {
        std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(c)));
        text += two;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

class LdbGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        host.Reset();
        m_station = host.AddObject(kDv, 1, "PC1");
        m_node = host.AddObject(kProfibusNode, 2, "BusCard");
        host.Link(m_node, 11, m_station);
        m_profibus = host.AddObject(0x145102, 3, "PROFIBUS(1)");
        host.Link(m_node, 9, m_profibus);
        m_ethernet = host.AddObject(0x145103, 4, "Ethernet(1)");
    }

    // A connection from the station's node to a partner node on the subnet, its partner
    // module in rack 1, slot 2.
    HSTOBJ AddConnection(LONG id, HSTOBJ subnet, LONG partnerType)
    {
        hostfake::FakeHost& host = hostfake::FakeHost::Instance();
        HSTOBJ connection = host.AddObject(0x145401, id, "connection");
        HSTOBJ via = host.AddObject(0x145600, id + 100, "via");
        HSTOBJ module = host.AddObject(0x145700, id + 200, "CPU");
        HSTOBJ partner = host.AddObject(partnerType, id + 300, "partner");
        HSTOBJ plc = host.AddObject(0x145000, id + 400, "PLC");
        host.Link(m_station, 57, connection);
        host.Link(connection, 55, via);
        host.Link(via, 53, module);
        host.Link(connection, 108, m_node);
        host.Link(connection, 108, partner);
        host.Link(partner, 11, plc);
        host.Link(partner, 9, subnet);
        host.SetText(connection, 0xC2C2, "VFD_LINE1   ");
        host.SetText(connection, 0xC2C1, "ASSO1");
        host.SetShort(connection, 0xC2BD, 0x11);
        host.SetShort(connection, 0xC003, 0x0103);
        host.SetBinary(module, 0x1B06A, std::string("\0\0\0\0\x01\0\0\0\x02\0\0\0\0\0\0\0", 16));
        m_partner = partner;
        return connection;
    }

    zeltest::TempDir m_dir;
    HSTOBJ m_station = nullptr;
    HSTOBJ m_node = nullptr;
    HSTOBJ m_profibus = nullptr;
    HSTOBJ m_ethernet = nullptr;
    HSTOBJ m_partner = nullptr;
};

TEST_F(LdbGeneratorTest, ProfibusPartnerGivesRecordAndTextForms)
{
    AddConnection(10, m_profibus, kProfibusNode);
    hostfake::FakeHost::Instance().SetByte(m_partner, 0x836, 5);
    const std::string path = (m_dir / "STARTUP.LDB").string();
    LdbGenerator generator;
    ASSERT_EQ(generator.Generate(m_station, m_node, path, false), kLdbWritten);
    const std::string bytes = zeltest::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), kLdbHeaderSize + kLdbRecordSize);
    EXPECT_EQ(bytes.substr(0, 4), "PC1\0"s.substr(0, 4));
    EXPECT_EQ(bytes.substr(34, 9), "PROFIBUS\0"s);
    EXPECT_EQ(bytes.substr(44, 8), "BusCard\0"s);
    const std::string record = bytes.substr(kLdbHeaderSize);
    EXPECT_EQ(record.substr(0, 10), "VFD_LINE1\0"s);
    EXPECT_EQ(Hex(record.substr(68, 6)), "18 00 00 02 11 00");
    EXPECT_EQ(Hex(record.substr(104, 18)), "0C 00 01 00 00 00 05 00 00 00 00 00 00 00 02 00 03 22");

    const std::string text = (m_dir / "startup.txt").string();
    ASSERT_EQ(generator.Generate(m_station, m_node, text, true), kLdbWritten);
    EXPECT_EQ(zeltest::ReadFileBytes(text),
              "Qn\r\n\tnode_name = BusCard\r\n\tnet_type = PROFIBUS\r\n"
              "appl_association\r\n\tlocal_tsap_hex = 11.00\r\n\tremote_tsap_hex = 03.22\r\n"
              "\tremote_l2_addr = 5\r\n\tvfd_name = VFD_LINE1\r\n\tappl_asso_name = ASSO1\r\n");
}

TEST_F(LdbGeneratorTest, IpPartnerOnEthernet)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    // The node sits on the Ethernet subnet instead.
    host.links.clear();
    host.Link(m_node, 11, m_station);
    host.Link(m_node, 9, m_ethernet);
    host.SetByte(m_node, 0xFDF, 1);
    AddConnection(20, m_ethernet, kEthernetNode);
    host.SetByte(m_partner, 0xFDF, 1);
    host.SetText(m_partner, 0xB006, "192.168.0.7");
    const std::string path = (m_dir / "ip.ldb").string();
    LdbGenerator generator;
    ASSERT_EQ(generator.Generate(m_station, m_node, path, false), kLdbWritten);
    const std::string bytes = zeltest::ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(34, 7), "TCP/IP\0"s);
    EXPECT_EQ(Hex(bytes.substr(kLdbHeaderSize + 110, 8)), "C0 A8 00 07 00 00 01 00");
    const std::string text = (m_dir / "ip.txt").string();
    ASSERT_EQ(generator.Generate(m_station, m_node, text, true), kLdbWritten);
    EXPECT_NE(zeltest::ReadFileBytes(text).find("\tremote_l2_addr = 192.168.0.7\r\n"), std::string::npos);
}

TEST_F(LdbGeneratorTest, RefusalsAndNothingToWrite)
{
    AddConnection(30, m_ethernet, kEthernetNode); // partner on another subnet
    LdbGenerator generator;
    struct Case
    {
        const char* what;
        HSTOBJ station;
        std::string name;
        LONG result;
    };
    const Case cases[] = {
        {"partner elsewhere", m_station, "ok.ldb", kLdbNoConnection},
        {"long name", m_station, "startup12.ldb", kLdbBadFileName},
        {"no extension", m_station, "startup", kLdbBadFileName},
        {"not a Dv/PC station", m_node, "ok.ldb", kLdbNotDvStation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.Generate(c.station, m_node, (m_dir / c.name).string(), false), c.result) << c.what;
    // A bare name is judged by the same limit.
    EXPECT_EQ(generator.Generate(m_station, m_node, "startup12.ldb", false), kLdbBadFileName);
}

// The local database file is written beside the user's files: a planted link, a FIFO and
// another user's file at its name are refused as a file that cannot be made, and left as they
// are; nothing is written through the link.
TEST_F(LdbGeneratorTest, ALinkAFifoOrAnotherUsersFileIsNotWritten)
{
    AddConnection(10, m_profibus, kProfibusNode);
    hostfake::FakeHost::Instance().SetByte(m_partner, 0x836, 5);
    const std::string victim = (m_dir / "victim").string();
    zeltest::WriteFileBytes(victim, "victim");
    // A planted link, a FIFO and (as root) another user's file at the name.
    const auto plant = [&](const std::string& at, int kind)
    {
        if (kind == 0)
            return ::symlink(victim.c_str(), at.c_str()) == 0;
        if (kind == 1)
            return ::mkfifo(at.c_str(), 0666) == 0;
        zeltest::WriteFileBytes(at, "theirs");
        return ::chmod(at.c_str(), 0666) == 0 && ::chown(at.c_str(), 65534, 65534) == 0;
    };
    const int kinds = ::geteuid() == 0 ? 3 : 2;
    LdbGenerator generator;
    for (int kind = 0; kind < kinds; ++kind)
    {
        const std::string path = (m_dir / ("START" + std::to_string(kind) + ".LDB")).string();
        ASSERT_TRUE(plant(path, kind));
        EXPECT_EQ(generator.Generate(m_station, m_node, path, false), kLdbCreate) << kind;
    }
    EXPECT_EQ(zeltest::ReadFileBytes(victim), "victim");
    if (kinds == 3)
    {
        EXPECT_EQ(zeltest::ReadFileBytes(m_dir / "START2.LDB"), "theirs");
    }
    EXPECT_EQ(generator.Generate(m_station, m_node, (m_dir / "OWN.LDB").string(), false), kLdbWritten);
}

// The host module's local database file is written like every file of the user's: in a sticky
// and in a group folder, as a user who is not root, every planted name but a file of the user's
// is refused and what it names is left as it was.
TEST_F(LdbGeneratorTest, TheFileWalksThePlantedNames)
{
    if (std::string reason; zeltest::PlantedNamesSkipped(reason))
        GTEST_SKIP() << reason;
    AddConnection(10, m_profibus, kProfibusNode);
    hostfake::FakeHost::Instance().SetByte(m_partner, 0x836, 5);
    LdbGenerator generator;
    const std::vector<std::string> problems = zeltest::WalkPlantedNames(
        "START.LDB", zeltest::OwnLinks::Refused,
        [&](const std::string& path) { return generator.Generate(m_station, m_node, path, false) == kLdbWritten; });
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

} // namespace
