// Communication settings, the password mask setting, and the logical devices behind
// access points.
#include "CCommSettings.h"
#include "CDeviceConfig.h"
#include "CommRegistry.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

class CommSettings : public RegistryFixture
{
};

class DeviceConfig : public RegistryFixture
{
};

const std::string kTimeouts = std::string(kCommunicationsKey) + "\\Timeouts";
const std::string kRetries = std::string(kCommunicationsKey) + "\\Retries";

void Forget(const std::string& key, const char* name)
{
    commreg::DeleteValue(HKEY_LOCAL_MACHINE, key.c_str(), name);
}

TEST_F(CommSettings, ClientsRaiseButNeverLowerTimeoutsAndRetries)
{
    Forget(kTimeouts, "MasterRCV");
    Forget(kRetries, "TarvicMaster");
    sCOMMZel_TIMEOUTS timeouts{};
    sCOMMZel_RETRIES retries{};
    timeouts.RECEIVE_MASTER_TIMEOUT = 20000;
    retries.Tarvic_MASTER_RETRY = 1;
    CCommSettings::StoreTimeouts(timeouts);
    CCommSettings::StoreRetries(retries);
    timeouts.RECEIVE_MASTER_TIMEOUT = 10000;
    CCommSettings::StoreTimeouts(timeouts);
    sCOMMZel_TIMEOUTS read{};
    sCOMMZel_RETRIES readRetries{};
    CCommSettings::ReadTimeouts(&read);
    CCommSettings::ReadRetries(&readRetries);
    EXPECT_EQ(read.RECEIVE_MASTER_TIMEOUT, 20000);
    EXPECT_EQ(readRetries.Tarvic_MASTER_RETRY, 2);
    EXPECT_EQ(read.LIFELIST_QnDOS_ABORT, 5);
    EXPECT_EQ(read.RCV_BC_RADIO_SHORT_TIMEOUT, 3000);
    EXPECT_STREQ(CCommSettings::TimeoutName(16), "ModemConnect");
}

TEST_F(CommSettings, BrightDataUsbSwitchAndPasswordMask)
{
    const std::string bright = std::string(kCommunicationsKey) + "\\Bright Data";
    commreg::WriteDword(HKEY_LOCAL_MACHINE, bright.c_str(), "GUF", 0);
    sCOMMZel_BRIGHT_DATA data{};
    CCommSettings::ReadBrightData(&data);
    EXPECT_EQ(data.m_nGUF, 10);
    EXPECT_EQ(data.m_nTSlot, 100);

    CCommSettings::Write(kCommunicationsKey, "TryUSBFirst", 5, 0, 1);
    DWORD stored = 0;
    ASSERT_TRUE(commreg::ReadDword(HKEY_LOCAL_MACHINE, kCommunicationsKey, "TryUSBFirst", &stored));
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(CCommSettings::TakeTryUSBFirst(), 1u);
    EXPECT_EQ(CCommSettings::TakeTryUSBFirst(), 0u);
    Forget(kCommunicationsKey, "TryUSBFirst");
    EXPECT_EQ(CCommSettings::TakeTryUSBFirst(), 1u) << "absent: the default";
    EXPECT_EQ(CCommSettings::TakeTryUSBFirst(), 0u);

    Forget(kCommunicationsKey, "PasswordMask");
    EXPECT_EQ(CCommSettings::PasswordMask(), kDefaultPasswordMask);
    commreg::WriteDword(HKEY_LOCAL_MACHINE, kCommunicationsKey, "PasswordMask", 0x1234);
    EXPECT_EQ(CCommSettings::PasswordMask(), 0x1234);
    Forget(kCommunicationsKey, "PasswordMask");
}

TEST_F(DeviceConfig, NamesFromAConfigurationAreCheckedBeforeTheyBecomeKeys)
{
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        // A slash is no separator in the store: the system's own names hold it.
        {"PC/Tarvic cable(Tarvic)", true},
        {"Cable\\..\\..\\Other", false},
        {"..", false},
        {"", false},
        {"Tarvic cable(Tarvic)", true},
        {"TCP/IP", true},
        {"Sulvic.1", true},
        {"a\x01"
         "b",
         false},
        {"0123456789012345678901234567890123456789012345678901234567890123", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commreg::IsSafeKeyName(c.name), c.safe) << c.name;

    // A logical device whose driver entry would climb out of the devices' key is refused.
    const std::string names = std::string(kLogNamesKey) + "\\Bad";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "..\\..\\Halvren");
    std::string device;
    EXPECT_EQ(CDeviceConfig::LogicalDevice("Bad", &device), eCOMMZel_ERROR_AP_INVALID);
    EXPECT_EQ(CDeviceConfig::LogicalDevice("No\\Such", &device), eCOMMZel_ERROR_AP_INVALID);
    EXPECT_FALSE(CDeviceConfig::SetValue("..", "SOFT_ENTRY", "x"));
}

TEST_F(DeviceConfig, CableFamilyIsDetectedFirstAsIntelligentThenAsPlainCable)
{
    const std::string names = std::string(kLogNamesKey) + "\\Cable";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "CABLE1");
    CDeviceConfig::SetValue("CABLE1", "DeviceID", "*QNMA040");
    CDeviceConfig::SetValue("CABLE1", "UseModem", "NO");
    CDeviceConfig::SetValue("CABLE1", "ComPort", "3");
    CDeviceConfig::SetValue("CABLE1", "Baudrate", "4");
    CDeviceConfig::SetValue("CABLE1", "MultiMasterNetwork", "NO");
    CCommSettings::Write(kCommunicationsKey, "TryUSBFirst", 0, 0, 1);
    CDeviceConfig config;
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "Cable");
    record.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    ASSERT_EQ(config.SetAccessPoint(record, false), S_OK);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eDeviceType, eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_500K);
    EXPECT_EQ(record.m_nComPort, 3);
    bool masters = false;
    ASSERT_TRUE(config.DecideRetry(&masters));
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eDeviceType, eCOMMZel_DEVICE_TYPE_Tarvic_CABLE);

    CDeviceConfig::SetValue("CABLE1", "MultiMasterNetwork", "YES");
    config.MarkForReload(true);
    ASSERT_TRUE(config.DecideRetry(&masters));
    EXPECT_EQ(config.GetRecord(&record, false), eCOMMZel_ERROR_NON_MULTI_MASTER_CABLE);
}

// The rate the cable learned from the network (written by another server's transport) is taken
// by a record already built; a rate the user changed is not, so that the next SetAccessPoint
// still sees the change and re-creates the transport. A client's rate is the user's choice.
TEST_F(DeviceConfig, ALearnedRateIsTakenAtOnceAndAChosenRateAtTheNextSet)
{
    const std::string names = std::string(kLogNamesKey) + "\\Cable";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "CABLE2");
    CDeviceConfig::SetValue("CABLE2", "DeviceID", "*QNMA040");
    CDeviceConfig::SetValue("CABLE2", "CP_TYPE", "Tarvic");
    CDeviceConfig::SetValue("CABLE2", "Baudrate", "0");
    CDeviceConfig config;
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "Cable");
    record.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    ASSERT_EQ(config.SetAccessPoint(record, false), S_OK);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    ASSERT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);
    std::string origin;
    EXPECT_FALSE(CDeviceConfig::GetValue("CABLE2", kBaudrateOriginValue, &origin));

    CDeviceConfig::SetValue("CABLE2", "Baudrate", "1");
    CDeviceConfig::SetValue("CABLE2", kBaudrateOriginValue, kBaudrateOriginNetwork);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);

    CDeviceConfig::SetValue("CABLE2", "Baudrate", "0");
    CDeviceConfig::SetValue("CABLE2", kBaudrateOriginValue, kBaudrateOriginUser);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K) << "taken only when the access point is set again";
    config.MarkForReload(true);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);

    CDeviceConfig::SetValue("CABLE2", kBaudrateOriginValue, kBaudrateOriginNetwork);
    record.m_eBaudRate = eCOMMZel_BAUDRATE_19_2K;
    ASSERT_EQ(config.SetAccessPoint(record, false), S_OK);
    std::string baud;
    ASSERT_TRUE(CDeviceConfig::GetValue("CABLE2", "Baudrate", &baud));
    EXPECT_EQ(baud, "1");
    ASSERT_TRUE(CDeviceConfig::GetValue("CABLE2", kBaudrateOriginValue, &origin));
    EXPECT_EQ(origin, kBaudrateOriginUser);
}

// The record keeps its logical device's key open between rebuilds; what it reads through it
// must still be the registry as it is now: a rate another process learned, a device key that
// was removed and made again, and after the access point moves to another device, that one.
TEST_F(DeviceConfig, TheLearnedRateFollowsOtherProcessesARemadeKeyAndAnotherDevice)
{
    const std::string names = std::string(kLogNamesKey) + "\\Cable";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "CABLE2");
    for (const char* device : {"CABLE2", "CABLE3"})
    {
        CDeviceConfig::SetValue(device, "DeviceID", "*QNMA040");
        CDeviceConfig::SetValue(device, "CP_TYPE", "Tarvic");
        CDeviceConfig::SetValue(device, "Baudrate", "0");
    }
    CDeviceConfig config;
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "Cable");
    record.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    ASSERT_EQ(config.SetAccessPoint(record, false), S_OK);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    ASSERT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K);

    const pid_t pid = fork();
    if (pid == 0)
        _exit(CDeviceConfig::SetValue("CABLE2", "Baudrate", "1") &&
                      CDeviceConfig::SetValue("CABLE2", kBaudrateOriginValue, kBaudrateOriginNetwork)
                  ? 0
                  : 1);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K) << "written by another process";

    const std::string key = std::string(kLogDevicesKey) + "\\CABLE2";
    ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K) << "no key, nothing learned";
    CDeviceConfig::SetValue("CABLE2", "Baudrate", "0");
    CDeviceConfig::SetValue("CABLE2", kBaudrateOriginValue, kBaudrateOriginNetwork);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K) << "the key made again";

    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "CABLE3");
    ASSERT_EQ(config.SetAccessPoint(record, false), S_OK);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    ASSERT_STREQ(record.m_szDeviceName, "CABLE3");
    CDeviceConfig::SetValue("CABLE2", "Baudrate", "1");
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_9_6K) << "the old device's rate";
    CDeviceConfig::SetValue("CABLE3", "Baudrate", "1");
    CDeviceConfig::SetValue("CABLE3", kBaudrateOriginValue, kBaudrateOriginNetwork);
    ASSERT_EQ(config.GetRecord(&record, false), S_OK);
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);
}

} // namespace
