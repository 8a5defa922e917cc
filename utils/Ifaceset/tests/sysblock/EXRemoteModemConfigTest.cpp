// Tests of the remote modem settings through the registry: the fragments both ways, the
// serial-port fragment chosen by the link's baud rate, the intelligent cable's settings,
// equality, and the PIN kept out of the registry.
#include <Ifaceset/sysblock/EXRemoteModemConfig.h>

#include <Regcommon/CRegDeclKey.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace
{

CRegDeclKey* RemoteModemKey(const char* name)
{
    return GetLocalMachineRegistryObject()->m_Product.m_Version.m_RemoteModems.GetChildKey(name);
}

TEST(RemoteModemConfigTest, RegistryBaudRateAndEquality)
{
    zeltest::ScopedRegistry registry;
    EXRemoteModemConfig modem;
    modem.m_strName = "Field modem";
    modem.m_strLoadDefaults = "&F";
    modem.m_strSerialPortBaudRate = "+IPR=0";
    modem.m_strBaudRate9600 = "+IPR=9600";
    modem.m_strBaudRate19200 = "+IPR=19200";
    modem.m_strPinCommand = "+CPIN=";
    modem.m_strPin = "1234";
    CRegDeclKey* pKey = RemoteModemKey("Field");
    ASSERT_NE(pKey, nullptr);
    EXPECT_EQ(modem.WriteToRegistry(pKey), 1);
    EXPECT_EQ(modem.WriteToRegistry(nullptr), 0);

    EXRemoteModemConfig read;
    ASSERT_EQ(read.ReadFromRegistry(pKey, 1), 1);
    EXPECT_EQ(read.m_strLoadDefaults, CString("&F"));
    EXPECT_EQ(read.m_strSerialPortBaudRate, CString("+IPR=0"));
    // The PIN is not stored: the settings differ from the written ones by it alone.
    EXPECT_TRUE(read.m_strPin.IsEmpty());
    EXPECT_TRUE(read != modem);
    read.m_strPin = "1234";
    EXPECT_TRUE(read == modem);
    EXPECT_EQ(read.ReadFromRegistry(nullptr, 1), 0);

    struct Case
    {
        REG_MODEM_CONFIG_TYPE type;
        int baudRate;
        const char* serial;
    };
    const Case cases[] = {{0, REMOTE_MODEM_BAUDRATE_19_2K, "+IPR=19200"}, {0, 1, "+IPR=9600"}, {1, 2, "+IPR=0"}};
    for (const Case& c : cases)
    {
        CRegDeclKey* pSame = pKey;
        const EXRemoteModemConfig built(c.type, c.baudRate, pSame);
        EXPECT_EQ(built.m_strSerialPortBaudRate, CString(c.serial)) << c.type << " " << c.baudRate;
        EXPECT_NE(built.BuildCommandString().Find(c.serial), -1);
    }

    // The intelligent cable reads its own values and leaves the fragments alone.
    pKey->WriteIntValue(pKey->GetFullPath(), "Mode", 1);
    pKey->WriteIntValue(pKey->GetFullPath(), "DataBits", 7);
    pKey->WriteIntValue(pKey->GetFullPath(), "Parity", 2);
    pKey->WriteStringValue(pKey->GetFullPath(), "GenAT", CString("ATE0"));
    EXRemoteModemConfig cable;
    ASSERT_EQ(cable.ReadFromRegistry(pKey, REG_MODEM_CONFIG_BRIGHTCORD), 1);
    EXPECT_TRUE(cable.m_strLoadDefaults.IsEmpty());
    EXPECT_EQ(cable.BuildSCCommand(), CString("hhh;MODE:2;DATA:7;PARITY:O;CMD1:ATE0;CMD2:;"));
    // Settings of the cable take no part in equality.
    EXRemoteModemConfig plain;
    EXPECT_TRUE(cable == plain);
}

} // namespace
