// The simulated controller's protection: the level and password a system block brings, the
// protection word a partner reads, the password exchange, and what each level keeps from a
// partner that has not given the password.
#include "PlcSim/CSimController.h"

#include <Ifaceset/sysblock/EXSBProtection.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr BYTE kV = 132;
constexpr WORD kMask = 0x5AC3;

// The password as a partner sends it: upper case, padded with blanks to eight, four words each
// combined with the one before and the mask.
std::vector<BYTE> Scrambled(const std::string& password)
{
    char text[8];
    std::memset(text, ' ', sizeof text);
    for (size_t i = 0; i < 8 && i < password.size(); ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(password[i])));
    std::vector<BYTE> out;
    WORD previous = 0;
    for (int w = 0; w < 4; ++w)
    {
        const WORD plain =
            static_cast<WORD>(static_cast<BYTE>(text[2 * w]) | (static_cast<BYTE>(text[2 * w + 1]) << 8));
        previous = static_cast<WORD>(plain ^ previous ^ kMask);
        out.push_back(static_cast<BYTE>(previous));
        out.push_back(static_cast<BYTE>(previous >> 8));
    }
    return out;
}

// A user data request of the short form: group, subfunction and data.
std::vector<BYTE> UserData(BYTE group, BYTE sub, const std::vector<BYTE>& data)
{
    const WORD dataLength = static_cast<WORD>(data.size() + 4);
    std::vector<BYTE> pdu = {0x32,
                             0x07,
                             0,
                             0,
                             0,
                             9,
                             0,
                             8,
                             static_cast<BYTE>(dataLength >> 8),
                             static_cast<BYTE>(dataLength),
                             0x00,
                             0x01,
                             0x12,
                             0x04,
                             0x11,
                             static_cast<BYTE>(0x40 | group),
                             sub,
                             0x00,
                             0xFF,
                             0x09,
                             static_cast<BYTE>(data.size() >> 8),
                             static_cast<BYTE>(data.size())};
    pdu.insert(pdu.end(), data.begin(), data.end());
    return pdu;
}

// The error class and code of an answer (a job's at 10, a user data answer's at 20).
WORD Error(const std::vector<BYTE>& reply)
{
    const size_t at = reply.size() > 1 && reply[1] == 7 ? 20 : 10;
    if (reply.size() < at + 2)
        return 0xFFFF;
    return static_cast<WORD>((reply[at] << 8) | reply[at + 1]);
}

class SimProtection : public ::testing::Test
{
protected:
    std::vector<BYTE> Send(const std::vector<BYTE>& pdu)
    {
        return m_plc.Handle(pdu.data(), static_cast<int>(pdu.size()));
    }

    WORD Legitimize(const std::string& password) { return Error(Send(UserData(5, 1, Scrambled(password)))); }
    WORD Release() { return Error(Send(UserData(5, 2, {}))); }

    // Reads one word: SD 186 (the protection) or VW0.
    std::vector<BYTE> ReadWord(BYTE area, DWORD byte)
    {
        const DWORD bit = byte * 8;
        return Send({0x32,
                     0x01,
                     0,
                     0,
                     0,
                     7,
                     0,
                     14,
                     0,
                     0,
                     0x04,
                     1,
                     0x12,
                     0x0A,
                     0x10,
                     0x04,
                     0,
                     1,
                     0,
                     0,
                     area,
                     static_cast<BYTE>(bit >> 16),
                     static_cast<BYTE>(bit >> 8),
                     static_cast<BYTE>(bit)});
    }
    int Level()
    {
        const std::vector<BYTE> reply = ReadWord(3, 186);
        EXPECT_EQ(Error(reply), 0);
        EXPECT_GE(reply.size(), 20u);
        return reply.size() >= 20 ? (reply[18] << 8) | reply[19] : -1;
    }
    WORD ReadV() { return Error(ReadWord(kV, 0)); }
    // Writes VB0.
    WORD WriteV(BYTE value)
    {
        return Error(Send({0x32, 0x01, 0, 0, 0, 8,  0, 14, 0, 5,    0x05, 1,    0x12, 0x0A, 0x10,
                           0x02, 0,    1, 0, 0, kV, 0, 0,  0, 0x00, 0x04, 0x00, 0x08, value}));
    }
    // Uploads the program block: its header only ('$') or the whole block.
    WORD Upload(char kind)
    {
        std::vector<BYTE> pdu = {0x32, 0x01, 0, 0, 0, 10, 0, 18, 0, 0, 0x1D, 0, 0, 0, 0, 0, 0, 0, 9};
        const std::string name = std::string(1, kind) + "0800001A";
        pdu.insert(pdu.end(), name.begin(), name.end());
        const WORD error = Error(Send(pdu));
        Send({0x32, 0x01, 0, 0, 0, 11, 0, 2, 0, 0, 0x1F, 0});
        return error;
    }
    // Downloads a system block whose parameter 15 is what the program's protection page gives
    // for this level and password.
    void DownloadSystemBlock(int level, const std::string& password)
    {
        EXSBProtection page(nullptr);
        page.SetRestrictionClass(level);
        page.SetPassword(CString(password.c_str()), 1);
        int parameter = 0;
        int length = 0;
        unsigned char* bytes = nullptr;
        ASSERT_EQ(page.GetBlockData(0, &parameter, &length, &bytes), 0);
        ASSERT_EQ(parameter, 15);
        // Another parameter before it, as a system block holds several.
        std::vector<BYTE> area = {4, 2, 0x12, 0x34, static_cast<BYTE>(length + 2), 15};
        area.insert(area.end(), bytes, bytes + length);
        CoTaskMemFree(bytes);
        std::vector<BYTE> block(36, 0);
        block[34] = 0;
        block[35] = static_cast<BYTE>(area.size());
        block.insert(block.end(), area.begin(), area.end());
        const std::string size =
            std::string(6 - std::to_string(block.size()).size(), '0') + std::to_string(block.size());
        std::vector<BYTE> start = {0x32, 0x01, 0, 0, 0, 12, 0, 32, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0, 9};
        const std::string name = "_0B00000A";
        start.insert(start.end(), name.begin(), name.end());
        start.push_back(13);
        start.push_back('1');
        start.insert(start.end(), size.begin(), size.end());
        start.resize(42, '0');
        ASSERT_EQ(Error(Send(start)), 0);
        std::vector<BYTE> segment = {0x32,
                                     0x01,
                                     0,
                                     0,
                                     0,
                                     13,
                                     0,
                                     2,
                                     0,
                                     0,
                                     0x1B,
                                     0,
                                     0,
                                     0,
                                     static_cast<BYTE>(block.size() >> 8),
                                     static_cast<BYTE>(block.size()),
                                     0,
                                     0xFB};
        segment.insert(segment.end(), block.begin(), block.end());
        ASSERT_EQ(Error(Send(segment)), 0);
        ASSERT_EQ(Error(Send({0x32, 0x01, 0, 0, 0, 14, 0, 2, 0, 0, 0x1C, 0})), 0);
        ASSERT_TRUE(m_plc.HasBlock('B', 0, 'A'));
    }

    CSimController m_plc;
};

constexpr WORD kRequired = 0xD0A1;
constexpr WORD kWrong = 0xD602;
constexpr WORD kNoPassword = 0xD605;

// An unprotected controller shows level 1, serves everything, and has no password to give.
TEST_F(SimProtection, AnOpenControllerServesAllAndHasNoPassword)
{
    m_plc.PutBlock('8', 1, 'A', std::vector<BYTE>(40, 0));
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(ReadV(), 0);
    EXPECT_EQ(WriteV(3), 0);
    EXPECT_EQ(Upload('_'), 0);
    EXPECT_EQ(Legitimize("Kessel7"), kNoPassword);
}

// What each level keeps from a partner without the password, with a wrong one, and with the
// right one (given in another case than it was set); a release locks the controller again.
TEST_F(SimProtection, EachLevelKeepsWhatItKeeps)
{
    struct Case
    {
        int level;
        const char* given; // nullptr: no password given
        bool right;
        WORD read, write, header, upload;
    };
    const Case cases[] = {
        {2, nullptr, false, 0, kRequired, 0, 0},
        {2, "WRONG", false, 0, kRequired, 0, 0},
        {2, "kessel7", true, 0, 0, 0, 0},
        {3, nullptr, false, kRequired, kRequired, 0, kRequired},
        {3, "Kessel8", false, kRequired, kRequired, 0, kRequired},
        {3, "KESSEL7", true, 0, 0, 0, 0},
        {4, nullptr, false, kRequired, kRequired, 0, kRequired},
        {4, "Kessel7", true, 0, 0, 0, kRequired},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.given == nullptr ? ", no password" : ", given"));
        m_plc.SetProtection(c.level, "Kessel7");
        m_plc.PutBlock('8', 1, 'A', std::vector<BYTE>(40, 0));
        m_plc.Area(kV)[0] = 0;
        EXPECT_EQ(Level(), c.level) << "the protection word";
        if (c.given != nullptr)
        {
            EXPECT_EQ(Legitimize(c.given), c.right ? 0 : kWrong);
            EXPECT_EQ(m_plc.IsLegitimized(), c.right);
        }
        EXPECT_EQ(ReadV(), c.read);
        EXPECT_EQ(WriteV(5), c.write);
        EXPECT_EQ(m_plc.Area(kV)[0], c.write == 0 ? 5 : 0) << "a refused write changes nothing";
        EXPECT_EQ(Upload('$'), c.header) << "the header (time stamps) is open";
        EXPECT_EQ(Upload('_'), c.upload);
        EXPECT_EQ(Release(), 0);
        EXPECT_EQ(WriteV(6), kRequired) << "released, the controller is protected again";
    }
}

// A downloaded system block sets the controller's protection, and a later one with level 1
// lifts it; the password travels scrambled with the system block's key.
TEST_F(SimProtection, ADownloadedSystemBlockSetsTheProtection)
{
    DownloadSystemBlock(3, "Kessel7");
    EXPECT_EQ(m_plc.ProtectionLevel(), 3);
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(ReadV(), kRequired);
    EXPECT_EQ(Legitimize("Kessel6"), kWrong);
    EXPECT_EQ(Legitimize("kessel7"), 0);
    EXPECT_EQ(WriteV(1), 0);

    DownloadSystemBlock(1, "");
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Release(), 0);
    EXPECT_EQ(WriteV(2), 0);
    EXPECT_EQ(Legitimize("Kessel7"), kNoPassword);
}

// A partner without the password still reads the identity and the mode, and the system block
// the controller refuses leaves its protection as it was.
TEST_F(SimProtection, TheIdentityStaysOpenAndARefusedDownloadChangesNothing)
{
    m_plc.SetUpAsCpuM4X();
    m_plc.SetProtection(3, "Kessel7");
    const std::vector<BYTE> identity = ReadWord(3, 0);
    EXPECT_EQ(Error(identity), 0);
    std::vector<BYTE> start = {0x32, 0x01, 0, 0, 0, 12, 0, 32, 0, 0, 0x1A, 0, 0, 0, 0, 0, 0, 0, 9};
    const std::string name = "_0B00000A";
    start.insert(start.end(), name.begin(), name.end());
    start.resize(42, '0');
    EXPECT_EQ(Error(Send(start)), kRequired);
    EXPECT_FALSE(m_plc.HasBlock('B', 0, 'A'));
    EXPECT_EQ(Level(), 3);
}

} // namespace
