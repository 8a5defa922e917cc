// The connection server's modem interfaces, the interface-setting program and the current
// connection of the phone book, over the protocol server and the simulated controller.
#include <Linkeight/CConnectionRecord.h>
#include <testing/CommZelFixture.h>

#include <registry/Registry.h>
#include <testing/TempDir.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class ModemInterfaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        // A second access point on a modem: configured, not connected.
        const std::string names = std::string(kLogNamesKey) + "\\MDM";
        commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SIMMDM");
        CDeviceConfig::SetValue("SIMMDM", "DeviceID", "*QNMA040");
        CDeviceConfig::SetValue("SIMMDM", "UseModem", "YES");
        CCommZel::SetModemDialogs([this](LONG) { m_sheets++; },
                                  [this](CCommZel*, LONG, LONG, bool silent)
                                  {
                                      m_dialogs.push_back(silent);
                                      return m_dialogAnswer;
                                  });
    }
    void TearDown() override
    {
        CCommZel::SetModemDialogs(nullptr, nullptr);
        CCommZel::SetSettingsProgram(nullptr);
        CCommZel::SetProtocolServerFactory(nullptr);
    }

    CComPtr<ICommZel> Server(const char16_t* accessPoint)
    {
        CComPtr<ICommZel> comm;
        EXPECT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm)), S_OK);
        EXPECT_EQ(comm->SetAccessPointByName(accessPoint), S_OK);
        return comm;
    }
    template <class I> static CComPtr<I> As(ICommZel* comm)
    {
        CComPtr<I> p;
        EXPECT_EQ(comm->QueryInterface(I::iid, reinterpret_cast<void**>(&p)), S_OK);
        return p;
    }
    static std::string SaveRecord(const std::string& name, DWORD category = 1)
    {
        CConnectionRecord record;
        record.m_name = name;
        record.m_connectionType = 1;
        EXPECT_EQ(record.Save(), S_OK);
        if (category != 1)
        {
            HKEY entry = nullptr;
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kPhoneBookKey) + "\\" + record.m_key).c_str(), 0,
                          KEY_ALL_ACCESS, &entry);
            RegSetValueExA(entry, "Category", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&category), sizeof category);
            RegCloseKey(entry);
        }
        return record.m_key;
    }

    zeltest::ScopedRegistry m_registry;
    zeltest::TempDir m_dir;
    zeltest::ScopedEnv m_key{"ZEL_SECRET_KEY", (m_dir / "user.key").string()};
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    int m_sheets = 0;
    std::vector<bool> m_dialogs;
    bool m_dialogAnswer = false;
};

TEST_F(ModemInterfaces, WithoutModemConnectionEveryMethodSaysWhy)
{
    CComPtr<ICommZel> comm = Server(u"SIM");
    auto modem = As<ICommZelModem>(comm);
    auto silent = As<ICommZelSilentModem>(comm);
    LONG flag = 7;
    ASSERT_EQ(modem->IsConfigured(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    struct Case
    {
        const char* what;
        HRESULT got;
        HRESULT want;
    };
    WCHAR* name = nullptr;
    const Case cases[] = {
        {"Connect", modem->Connect(1033, 0), eCOMMZel_ERROR_NO_MODEM_SELECTED},
        {"ConnectByName", silent->ConnectByName(1033, u"Pump"), eCOMMZel_ERROR_NO_MODEM_SELECTED},
        {"Disconnect", modem->Disconnect(1033, 0), eCOMMZel_ERROR_NO_MODEM_CONNECT},
        {"DisconnectByName", silent->DisconnectByName(1033, u"Pump"), eCOMMZel_ERROR_NO_MODEM_CONNECT},
        {"GetCurrConnectionName", silent->GetCurrConnectionName(&name), eCOMMZel_ERROR_NOT_CONNECTED},
        {"GetCurrConnectionName(null)", silent->GetCurrConnectionName(nullptr), E_POINTER},
        {"IsConnected(null)", modem->IsConnected(nullptr), E_POINTER},
        {"Configure", modem->Configure(1033), S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(m_sheets, 1);
    for (int i = 0; i < 3; ++i)
        modem->IsConnected(&flag);
    EXPECT_EQ(static_cast<CCommZel*>(comm.p)->CallNesting(), 0);
}

TEST_F(ModemInterfaces, SecondDialogWhileOneIsOpenReturnsAtOnce)
{
    CComPtr<ICommZel> comm = Server(u"MDM");
    CComPtr<ICommZel> other = Server(u"MDM");
    auto modem = As<ICommZelModem>(comm);
    auto otherModem = As<ICommZelModem>(other);
    const std::string key = SaveRecord("Pump");
    std::vector<HRESULT> inner;
    CCommZel::SetModemDialogs(
        [&](LONG)
        {
            ++m_sheets;
            // A modal sheet lets calls in: another dialog of this or another server of the
            // process must not open.
            inner.push_back(modem->Connect(1033, 0));
            inner.push_back(otherModem->Configure(1033));
            inner.push_back(As<ICommZelSilentModem>(other)->ConnectByName(1033, u"Pump"));
        },
        [&](CCommZel*, LONG, LONG, bool silent)
        {
            m_dialogs.push_back(silent);
            return true;
        });
    ASSERT_EQ(modem->Configure(1033), S_OK);
    EXPECT_EQ(m_sheets, 1);
    EXPECT_EQ(inner, (std::vector<HRESULT>{S_OK, S_OK, S_OK}));
    EXPECT_TRUE(m_dialogs.empty());
    // The flags are down again: the dialog opens now.
    ASSERT_EQ(modem->Connect(1033, 0), S_OK);
    EXPECT_EQ(m_dialogs, std::vector<bool>{false});
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), key);
}

TEST_F(ModemInterfaces, ConnectByNameChoosesTheRecordFirst)
{
    CComPtr<ICommZel> comm = Server(u"MDM");
    auto silent = As<ICommZelSilentModem>(comm);
    LONG configured = 0;
    ASSERT_EQ(As<ICommZelModem>(comm)->IsConfigured(&configured), S_OK);
    ASSERT_EQ(configured, 1);

    const std::string paging = SaveRecord("Tank", 2);
    const std::string first = SaveRecord("Pump");
    const std::string second = SaveRecord("Tank");
    ASSERT_EQ(CConnectionRecord::CurrentConnection(), second);
    ASSERT_EQ(CConnectionRecord::DefaultConnection(), paging);

    // A name only a paging entry or nobody carries changes nothing; names are exact.
    for (const char16_t* name : {u"Well", u"pump"})
    {
        EXPECT_EQ(silent->ConnectByName(1033, name), eCOMMZel_ERROR_NOT_CONNECTED);
        EXPECT_EQ(CConnectionRecord::CurrentConnection(), second);
    }
    EXPECT_TRUE(m_dialogs.empty());

    // The record is made current and default before dialling, also when dialling fails.
    EXPECT_EQ(silent->ConnectByName(1033, u"Pump"), eCOMMZel_ERROR_NOT_CONNECTED);
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), first);
    EXPECT_EQ(CConnectionRecord::DefaultConnection(), first);
    m_dialogAnswer = true;
    EXPECT_EQ(silent->ConnectByName(1033, u"Tank"), S_OK);
    EXPECT_EQ(CConnectionRecord::CurrentConnection(), second);
    EXPECT_EQ(m_dialogs, (std::vector<bool>{true, true}));
}

// The modem connection is the protocol server's: once its link is open over a modem, the
// settings cannot change and a second connection is refused, without a dialog.
TEST_F(ModemInterfaces, WhileAModemConnectionIsUpTheSettingsStayShut)
{
    // Every protocol server of this test goes to the simulated controller; the server's own
    // one is kept so that its modem connection can be put up as a dialled call would.
    CComPtr<ICommZelL7> l7;
    CCommZel::SetProtocolServerFactory(
        [this, &l7](ICommZelL7** pp)
        {
            const HRESULT hr = ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(pp));
            if (FAILED(hr))
                return hr;
            static_cast<CCommZelL7*>(*pp)->SetTransportCreator([plc = m_plc](REFCLSID, ICommZelL4** transport)
                                                               { return CSimTransport::Create(plc, transport); });
            l7 = *pp;
            return S_OK;
        });
    // The modem's line rate; the link does not open over a modem without one.
    CDeviceConfig::SetValue("SIMMDM", "Baudrate", "1");
    CComPtr<ICommZel> comm = Server(u"MDM");
    ASSERT_NE(l7, nullptr);
    auto modem = As<ICommZelModem>(comm);
    CComPtr<ICommZelL7Modem> line;
    ASSERT_EQ(l7->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&line)), S_OK);
    sCOMMZel_MODEM_CONNECTION call{};
    std::strcpy(call.m_szPhoneNumber, "0301234567");
    call.m_hCommDev = 5;
    ASSERT_EQ(line->Connect(&call), S_OK);

    LONG connected = 0;
    ASSERT_EQ(modem->IsConnected(&connected), S_OK);
    ASSERT_EQ(connected, 1);
    EXPECT_EQ(modem->Configure(1033), eCOMMZel_ERROR_MODEM_SET_NOT_ALLOWED);
    EXPECT_EQ(m_sheets, 0);
    EXPECT_EQ(modem->Connect(1033, 0), eCOMMZel_ERROR_ALREADY_CONNECTED);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(static_cast<CCommZel*>(comm.p)->CallNesting(), 0);

    // Hung up, the sheet opens again.
    ASSERT_EQ(line->Disconnect(), S_OK);
    EXPECT_EQ(modem->Configure(1033), S_OK);
    EXPECT_EQ(m_sheets, 1);
}

TEST_F(ModemInterfaces, ProgramRemoteReservesTheLocalPortAndGivesItBack)
{
    CComPtr<ICommZel> comm = Server(u"SIM");
    auto* impl = static_cast<CCommZel*>(comm.p);
    auto modem = As<ICommZelModem>(comm);
    BYTE pin[4] = {'1', '2', '3', '4'};
    // Without the process's semaphore there is nothing to reserve with.
    EXPECT_EQ(modem->ProgramRemote(0, 1, 4, pin, 0, nullptr, 0, nullptr, 100), eCOMMZel_ERROR_SEMAPHORE_NOT_SET);

    ASSERT_EQ(comm->LockSemaphore(100), S_OK);
    EXPECT_EQ(modem->ProgramRemote(0, 1, 4, pin, 0, nullptr, 0, nullptr, 100), E_POINTER);
    EXPECT_TRUE(impl->Semaphores().empty());

    // While process 100 holds the pseudo destination, process 200 is refused.
    ASSERT_EQ(comm->LockSemaphore(100), S_OK);
    BYTE block[4] = {};
    comm->DownloadBlock(SimDestination(100, 128), eCOMMZel_BLOCK_TYPE_SDB, 1, block, 4);
    ASSERT_EQ(impl->Semaphores().size(), 1u);
    ASSERT_EQ(impl->Semaphores()[0].dest.m_nPROFIBUSAddress, 128);
    ASSERT_EQ(comm->LockSemaphore(200), S_OK);
    BYTE config[2] = {1, 2};
    EXPECT_EQ(modem->ProgramRemote(0, 1, 0, nullptr, 2, config, 0, nullptr, 200), eCOMMZel_ERROR_SEMAPHORE_LOCKED);
}

TEST_F(ModemInterfaces, InterfaceSettingProgram)
{
    CComPtr<ICommZel> comm = Server(u"SIM");
    // Not installed: the access point is taken up again all the same.
    EXPECT_EQ(comm->RunDvPCInterface(1033), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    sCOMMZel_AP_DATA ap{};
    ASSERT_EQ(comm->GetAccessPointData(&ap), S_OK);
    EXPECT_STREQ(ap.m_szName, "SIM");

    std::vector<std::string> shown;
    CCommZel::SetSettingsProgram(
        [&](const std::string& accessPoint, const std::string&)
        {
            shown.push_back(accessPoint);
            return true;
        });
    EXPECT_EQ(comm->RunDvPCInterface(1033), S_OK);
    EXPECT_EQ(shown, std::vector<std::string>{"SIM"});

    // Only for a server with at most one client process.
    ASSERT_EQ(comm->AddProcessID(100), S_OK);
    ASSERT_EQ(comm->AddProcessID(200), S_OK);
    EXPECT_EQ(comm->RunDvPCInterface(1033), eCOMMZel_ERROR_MULTI_Dv_PC_ACCESS);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(static_cast<CCommZel*>(comm.p)->CallNesting(), 0);
}

} // namespace
