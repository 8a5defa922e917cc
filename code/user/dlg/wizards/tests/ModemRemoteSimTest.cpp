// Program/Test on the modem wizard's remote modem page, through the program's connection server
// and the plain serial transport, against the programming peer on the first port's
// pseudo-terminal: the cable's settings string and a remote modem's commands reach the peer, the
// page reports success only when the peer took them.
#include <shelltest/WizardWalkFixture.h>

#include <Wizards/ModemWizard.h>

#include <BrightPeer/CBrightProgramPeer.h>
#include <Execgate/ExecPrj.h>
#include <Ifaceset/sysblock/EXRemoteModemConfig.h>
#include <Regcommon/CRegDeclKey.h>
#include <Sheets/PdSheetServices.h>
#include <registry/Registry.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <memory>
#include <string>

namespace
{

class ModemRemoteSim : public wizardwalk::WizardWalk
{
protected:
    // The program's access point: a modem on the first port, at the given "Baudrate" text.
    static void InstallModem(const char* baud)
    {
        const auto write = [](const std::string& key, const char* name, const std::string& value)
        {
            HKEY hKey = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                      nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1)),
                      ERROR_SUCCESS);
            RegCloseKey(hKey);
        };
        const std::string device = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE";
        write("SOFTWARE\\HALVREN\\VARNE\\LogNames\\Plindora", "LogDevice", "TARVICCABLE");
        write(device, "DeviceID", "*QNMA040");
        write(device, "ComPort", "1");
        write(device, "Baudrate", baud);
        write(device, "UseModem", "YES");
    }
    void StartOn(CBrightProgramPeer& peer, const char* baud)
    {
        ASSERT_FALSE(peer.DevicePath().empty());
        SetEnv("ZEL_SERIAL_PORT_1", peer.DevicePath());
        InstallModem(baud);
        ShellFrame::Start();
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        EXRemoteModemConfig modem;
        modem.m_strName = "Basic modem";
        modem.m_strDisableEcho = "E0";
        modem.m_strEnableSaveSettings = "&W";
        CRegDeclKey* standard = CModemCellularType::StandardKey();
        ASSERT_NE(standard, nullptr);
        ASSERT_EQ(modem.WriteToRegistry(standard->GetChildKey("Basic")), 1);
        standard->WriteCache(1);
        CRegDeclKey* cable = CBrightCmdDlg::SettingsKey();
        ASSERT_NE(cable, nullptr);
        cable->WriteIntValue("Mode", 0);
        cable->WriteIntValue("Baud", 0);
        cable->WriteStringValue("GenAT", CString("S0=1"));
        cable->WriteCache(1);
    }
    // Chooses the configuration, presses Program/Test and answers the status line.
    std::string ProgramTest(const CString& configuration)
    {
        std::string shown;
        EXPECT_EQ(Run(7008,
                      [&](QWidget* dialog)
                      {
                          auto* combo = Child<QComboBox>(ActivePage(dialog), CModemCellularType::IDC_CONFIGS);
                          ASSERT_NE(combo, nullptr);
                          const int index = combo->findText(ZelQString(configuration), Qt::MatchStartsWith);
                          ASSERT_GE(index, 0) << configuration.GetString();
                          combo->setFocus();
                          while (combo->currentIndex() != index)
                              QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
                          Click(ActivePage(dialog), CModemCellularType::IDC_PROGRAM);
                          auto* status = Child<QLabel>(ActivePage(dialog), CModemCellularType::IDC_STATUS);
                          ASSERT_NE(status, nullptr);
                          shown = status->text().toStdString();
                          Cancel(dialog);
                      }),
                  IDCANCEL);
        return shown;
    }
    void ModemAt(const char* baud, DWORD rate, UINT rateText);
    void CableFails(CBrightProgramPeer::Answer answer, const char* failure);
    static std::string Formatted(UINT id, const CString& a, int port)
    {
        CString text;
        text.Format(PdSheetText(id).GetString(), a.GetString(), port);
        return text.GetString();
    }
};

const char kCableString[] = "hhh;MODE:0;DATA:8;PARITY:N;CMD1:ATS0=1;CMD2:;";

TEST_F(ModemRemoteSim, CableProgrammed)
{
    CBrightProgramPeer peer;
    StartOn(peer, "0");
    EXPECT_EQ(ProgramTest(PdSheetText(15400)), Formatted(15423, PdSheetText(15409), 1));
    const auto seen = peer.Messages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, kCableString);
    EXPECT_EQ(seen[0].rate, 57600u);
}

// A modem: the commands at the command rate, then again with the save command at the access
// point's rate, and the page names that rate.
void ModemRemoteSim::ModemAt(const char* baud, DWORD rate, UINT rateText)
{
    CBrightProgramPeer peer;
    StartOn(peer, baud);
    CString expected;
    expected.Format(PdSheetText(13707).GetString(), PdSheetText(rateText).GetString(), PdSheetText(13712).GetString(),
                    1);
    EXPECT_EQ(ProgramTest("Basic modem"), expected.GetString());
    const auto seen = peer.Messages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text.rfind("AT", 0), 0u);
    EXPECT_EQ(seen[0].rate, 9600u);
    EXPECT_EQ(seen[1].text, seen[0].text);
    EXPECT_EQ(seen[1].rate, rate);
    EXPECT_EQ(seen[2].text, "AT&W\r");
    EXPECT_EQ(seen[2].rate, rate);
}

TEST_F(ModemRemoteSim, ModemAt9600)
{
    ModemAt("0", 9600, 13714);
}

TEST_F(ModemRemoteSim, ModemAt19200)
{
    ModemAt("1", 19200, 13715);
}

// A peer that refuses or stays silent: the page shows the failure's text, never a success.
void ModemRemoteSim::CableFails(CBrightProgramPeer::Answer answer, const char* failure)
{
    CBrightProgramPeer peer(answer);
    StartOn(peer, "0");
    const std::string shown = ProgramTest(PdSheetText(15400));
    EXPECT_EQ(shown, failure);
    EXPECT_NE(shown, Formatted(15423, PdSheetText(15409), 1));
    EXPECT_EQ(peer.Messages().size(), 1u);
}

TEST_F(ModemRemoteSim, CableRefused)
{
    CableFails(CBrightProgramPeer::Answer::Refuse, "The communication settings are not valid.");
}

TEST_F(ModemRemoteSim, CableSilent)
{
    CableFails(CBrightProgramPeer::Answer::Silent, "The controller did not answer in time.");
}

} // namespace
