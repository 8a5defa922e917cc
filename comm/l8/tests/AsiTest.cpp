// The AS-Interface master commands through the process image of the simulated controller,
// with a simulated master module behind it.
#include <testing/CommZelFixture.h>

#include <PlcSim/CSimAsiMaster.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace
{

// Status byte in IB1, control byte in QB2, answer words from AIW16, command words at AQW8.
constexpr int kStatus = 1, kControl = 2, kInput = 16, kOutput = 8;

// Stores the wait, in milliseconds, as the DWORD behind CommZelAsiResponseTime. A failed ASSERT
// leaves only this helper, so the calling test would run on with the earlier wait. The callers
// here each have a ScopedRegistry alive.
void SetResponseTime(DWORD ms)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\Brunnel\\Common\\Debug\\Comm", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "ASiRespTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ms), sizeof ms),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The order of the members matters: m_master is built on *m_plc, so m_plc comes before it, and
// m_registry, declared first, is destroyed last, after both interfaces are released.
class Asi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
        ASSERT_EQ(m_comm->QueryInterface(ICommZelAsi::iid, reinterpret_cast<void**>(&m_asi)), S_OK);
        // The lock is taken for 100, the number that SimDestination also gets for m_a, so the
        // commands come from the holder of the lock.
        ASSERT_EQ(m_comm->LockSemaphore(100), S_OK);
        // One millisecond instead of the default 5 keeps the waits of every exchange short.
        SetResponseTime(1);
    }
    // The factory is static and would outlast the test. The interfaces are released only after
    // this, when the fixture's members are destroyed.
    void TearDown() override { CCommZel::SetProtocolServerFactory(nullptr); }

    zeltest::ScopedRegistry m_registry;
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CSimAsiMaster m_master{*m_plc, kStatus, kControl, kInput, kOutput};
    CComPtr<ICommZel> m_comm;
    CComPtr<ICommZelAsi> m_asi;
    const sCOMMZel_NETWORK_INFO m_a = SimDestination(100);
};

TEST_F(Asi, MasterVersionPutsARunningControllerInStop)
{
    // Starting in RUN makes the STOP found after the call its own doing, and shows that it does
    // not switch back.
    m_plc->SetOpMode(eCOMMZel_OPMODE_RUN);
    m_master.m_version = "ASI-M 2.1";
    WCHAR* version = nullptr;
    ASSERT_EQ(m_asi->GetASiMasterVersion(m_a, kStatus, kControl, kInput, kOutput, &version), S_OK);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::u16string(version), u"ASI-M 2.1");
    CoTaskMemFree(version);
    EXPECT_EQ(m_plc->OpMode(), eCOMMZel_OPMODE_STOP);
    ASSERT_EQ(m_master.m_commands.size(), 1u);
    EXPECT_EQ(m_master.m_commands[0].code, 20);
    // One exchange as the master sees it: 0x82, the same byte with bit 0x40 added, 0x82 again for
    // the single answer block, and 0x00 to finish.
    EXPECT_EQ(m_master.m_controlBytes, (std::vector<BYTE>{0x82, 0xC2, 0x82, 0x00}));
    // The command word is cleared at the end.
    EXPECT_EQ(m_plc->Area(7)[kOutput], 0);

    // A version that fills the block has no zero: fourteen characters.
    m_master.m_version = "ABCDEFGHIJKLMNOPQ";
    // Seventeen letters go in and the text ends at N, the fourteenth, so the missing zero must not
    // make the copy run on.
    ASSERT_EQ(m_asi->GetASiMasterVersion(m_a, kStatus, kControl, kInput, kOutput, &version), S_OK);
    EXPECT_EQ(std::u16string(version), u"ABCDEFGHIJKLMN");
    CoTaskMemFree(version);

    // A master status byte is an error and no text.
    m_master.m_statusByte = 131;
    // The earlier text is already freed. Starting from null lets the check below show that a
    // failed call hands out no text.
    version = nullptr;
    EXPECT_EQ(m_asi->GetASiMasterVersion(m_a, kStatus, kControl, kInput, kOutput, &version), eCOMMZel_ERROR_INTERFACE);
    EXPECT_EQ(version, nullptr);
    EXPECT_EQ(m_asi->GetASiMasterVersion(m_a, kStatus, kControl, kInput, kOutput, nullptr), E_POINTER);
}

TEST_F(Asi, ChangeSlaveAddressSendsBothAddressesAndMapsTheStatus)
{
    // Address 0 is accepted on one side; only the pair 0 and 0 is refused, at the end of this
    // test.
    ASSERT_EQ(m_asi->ChangeASiSlaveAddress(m_a, kStatus, kControl, kInput, kOutput, 0, 5), S_OK);
    ASSERT_EQ(m_master.m_commands.size(), 1u);
    EXPECT_EQ(m_master.m_commands[0].code, 13);
    EXPECT_EQ(m_master.m_commands[0].first, 0);
    EXPECT_EQ(m_master.m_commands[0].second, 5);
    EXPECT_EQ(m_master.m_controlBytes, (std::vector<BYTE>{0x82, 0xC2, 0x82, 0x00}));

    m_master.m_statusByte = 249;
    EXPECT_EQ(m_asi->ChangeASiSlaveAddress(m_a, kStatus, kControl, kInput, kOutput, 3, 7), eCOMMZel_ERROR_EEPROM);
    EXPECT_EQ(m_master.m_commands.back().first, 3);
    EXPECT_EQ(m_master.m_commands.back().second, 7);

    // Both addresses 0 would bring no answer to take a status from: refused before any step.
    const size_t before = m_master.m_controlBytes.size();
    EXPECT_EQ(m_asi->ChangeASiSlaveAddress(m_a, kStatus, kControl, kInput, kOutput, 0, 0), E_INVALIDARG);
    // An unchanged count proves that the refusal came before the first control byte.
    EXPECT_EQ(m_master.m_controlBytes.size(), before);
}

TEST_F(Asi, ExtendedTotalConfigurationReadsNineBlocks)
{
    // 7 is odd, so the pattern repeats no value within 256 bytes and a swapped or doubled block
    // would show. Byte 137, for example, holds 959 - 3 * 256 = 191.
    for (size_t i = 2; i < m_master.m_config.size(); ++i)
        m_master.m_config[i] = static_cast<BYTE>(i * 7);
    sASI_EXT_TOTAL_CONFIG* config = nullptr;
    ASSERT_EQ(m_asi->GetASiExtTotalConfiguration(m_a, kStatus, kControl, kInput, kOutput, &config), S_OK);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->byCommand, 57);
    EXPECT_EQ(config->byStatus, 0);
    // The first two bytes are the command and the status, checked above; with these 142 they make
    // 144, nine blocks of 16.
    EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(config) + 2, m_master.m_config.data() + 2, 142), 0);
    EXPECT_EQ(config->asProfiles[63].byExt, m_master.m_config[137]);
    CoTaskMemFree(config);
    // After the 0xC2 step the control byte counts up once per block, from 0x82 to 0x8A, before the
    // closing 0x00.
    EXPECT_EQ(m_master.m_controlBytes,
              (std::vector<BYTE>{0x82, 0xC2, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x00}));

    // A refused step returns its status; the record stays the caller's.
    m_master.m_statusByte = 200;
    config = nullptr;
    EXPECT_EQ(m_asi->GetASiExtTotalConfiguration(m_a, kStatus, kControl, kInput, kOutput, &config),
              eCOMMZel_ERROR_UNKNOWN);
    ASSERT_NE(config, nullptr);
    // The master's own status stays readable in the record, although the result is only the
    // general unknown error.
    EXPECT_EQ(config->byStatus, 200);
    CoTaskMemFree(config);
    // A request that the controller refuses ends the exchange with its status.
    m_master.m_statusByte = 0;
    const size_t before = m_master.m_controlBytes.size();
    m_plc->InjectError(-1, 0x81, 0x04);
    config = nullptr;
    EXPECT_TRUE(FAILED(m_asi->GetASiExtTotalConfiguration(m_a, kStatus, kControl, kInput, kOutput, &config)));
    EXPECT_NE(config, nullptr);
    // Not even the closing 0x00 reached the master, yet the record was handed out and has to be
    // freed.
    EXPECT_EQ(m_master.m_controlBytes.size(), before);
    CoTaskMemFree(config);
}

TEST_F(Asi, MasterThatNeverAcknowledgesCostsTwentyOneWaits)
{
    m_master.m_acknowledge = false;
    // Replaces the fixture's 1 ms before the clock starts: 22 waits then take at least 88 ms.
    SetResponseTime(4);
    EXPECT_EQ(CommZelAsiResponseTime(), 4u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_asi->ChangeASiSlaveAddress(m_a, kStatus, kControl, kInput, kOutput, 1, 2), S_OK);
    const auto spent = std::chrono::steady_clock::now() - start;
    // 21 waits and one before the block read, 4 ms each.
    EXPECT_GE(spent, std::chrono::milliseconds(22 * 4));
    // The answer is read all the same.
    EXPECT_EQ(m_master.m_controlBytes, (std::vector<BYTE>{0x82, 0xC2, 0x82, 0x00}));
}

TEST(AsiStatus, MasterStatusBytes)
{
    const struct
    {
        BYTE status;
        HRESULT result;
    } cases[] = {
        {0, S_OK},
        {129, eCOMMZel_ERROR_INCORRECT_ADDR},
        {133, eCOMMZel_ERROR_ZERO_ADDRESS},
        {162, eCOMMZel_ERROR_ZERO_ADDRESS},
        {166, eCOMMZel_ERROR_CANNOT_STORE_ADDR},
        {178, eCOMMZel_ERROR_PROTOCOL},
        {248, eCOMMZel_ERROR_UNKNOWN_NUMBER},
        {249, eCOMMZel_ERROR_EEPROM},
        {1, eCOMMZel_ERROR_UNKNOWN},
        {255, eCOMMZel_ERROR_UNKNOWN},
    };
    // The cast makes a failure print the status as a number; a BYTE would be printed as a
    // character. The last two cases, 1 and 255, stand for values without a code of their own.
    for (const auto& c : cases)
        EXPECT_EQ(CommZelAsiStatus(c.status), c.result) << int(c.status);
}

TEST(AsiStatus, ResponseTimeIsFiveMillisecondsWithoutTheValue)
{
    // This test has no fixture, so it makes its own registry before the first read.
    zeltest::ScopedRegistry registry;
    EXPECT_EQ(CommZelAsiResponseTime(), 5u);
    SetResponseTime(50);
    // The new value counts at once, so the time is not kept from the first read.
    EXPECT_EQ(CommZelAsiResponseTime(), 50u);
}

} // namespace
