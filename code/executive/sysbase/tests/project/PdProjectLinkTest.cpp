// Tests of the project's device change, the system block against the device profile, the
// controller addresses and baud rate, and program edit in RUN.
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>

#include <Regbroker/Regbroker.h>

#include <cstring>

#include "FakeCommZel.h"
#include "../FakeWindowPoster.h"

#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/object/StatusCode.h>
#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace
{

// Only the mode, area, size and offset are assigned. The area comes in as a DWORD and is cast, so
// callers can pass the AREA_ constants as they are.
ADDRESS_STRUCT Address(DWORD area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// The count starts at 0, so a call that leaves its out-parameter alone reads as an empty log. The
// tests compare the count before and after a check and do not rely on its absolute value.
int EventCount()
{
    int count = 0;
    LOG_GetNumEvents(&count);
    return count;
}

// The project with a device profile, the device feature server of the shipped features and a
// fake connection server in the global server slots.
class PdProjectLinkTest : public ::testing::Test
{
protected:
    // The order matters: the feature server's library is registered before its class is created,
    // and both global slots are filled before the project is constructed, so the project meets the
    // fake connection server from its first call. The log is cleared last, which drops any events
    // the setup itself caused.
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pServer.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pComm = new FakeCommZel;
        // This is the fixture's own reference. m_pComm is a raw pointer that counts nothing, so
        // TearDown has to give the reference back with Release.
        m_pComm->AddRef();
        m_pOldComm = g_pIComm;
        m_pOldServer = g_pIDeviceZelFeatureServer;
        g_pIComm = m_pComm;
        g_pIDeviceZelFeatureServer = m_pServer;
        m_pProject = std::make_unique<PdProject>();
        ASSERT_EQ(m_pProject->CreateProfile(), S_OK);
        LOG_ClearEvents();
    }
    // The project is destroyed first, while the servers it worked with are still in the global
    // slots. The slots get their former values back before the fake is released, so neither of
    // them is left pointing at a released object.
    void TearDown() override
    {
        m_pProject.reset();
        g_pIComm = m_pOldComm;
        g_pIDeviceZelFeatureServer = m_pOldServer;
        m_pComm->Release();
        LOG_ClearEvents();
    }

    // Members are destroyed in reverse order, so m_pServer lets go of the feature server before
    // this member is destroyed. Keep it declared ahead of the pointer.
    zeltest::ScopedRegistry m_Registry;
    CComPtr<IDeviceZelFeatureServer> m_pServer;
    FakeCommZel* m_pComm = nullptr;
    ICommZel* m_pOldComm = nullptr;
    IDeviceZelFeatureServer* m_pOldServer = nullptr;
    std::unique_ptr<PdProject> m_pProject;
};

// The first call must fill in the device, the profile, the feature list and the tree node
// together. The repeated call is then tested with planted values that a reload would overwrite.
TEST_F(PdProjectLinkTest, NewDeviceLoadsTheProfileAndTheFeatureList)
{
    PdProject& project = *m_pProject;
    ASSERT_EQ(project.SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    CString type, version;
    project.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU M3P");
    BOOL m3p = FALSE;
    ASSERT_EQ(project.GetProjectProfile()->IsCPUM3P(&m3p), S_OK);
    EXPECT_TRUE(m3p);
    CByteArray features;
    project.GetFeatureList(features);
    EXPECT_GT(features.GetSize(), 0);
    // The node of the project tree carries the device's name.
    EXPECT_EQ(CString(project.GetNode(project.GetDeviceNodeHandle())->GetName()), type);

    // The same ids again change nothing, not even the compared times.
    const SYSTEMTIME stamp{2020, 1, 0, 2, 3, 4, 5, 6};
    project.SetComparedTimes(stamp, stamp);
    CByteArray changed;
    changed.Add(0x42);
    // The one-byte list is a mark, like the year 2020 in the times: if the repeated call loaded
    // the features again or reset the times, the marks would be gone.
    project.SetFeatureList(changed);
    EXPECT_EQ(project.SetDeviceIDs(type, version), 0);
    SYSTEMTIME created{}, modified{};
    project.GetComparedTimes(created, modified);
    EXPECT_EQ(created.wYear, 2020);
    project.GetFeatureList(features);
    EXPECT_EQ(features.GetSize(), 1);
}

// A failing lookup does not undo the change: the new type and the node name are in place although
// the result is negative, and only the feature list keeps its old content.
TEST_F(PdProjectLinkTest, UnknownDeviceIsStoredAndItsFailureReturned)
{
    PdProject& project = *m_pProject;
    CByteArray held;
    held.Add(7);
    project.SetFeatureList(held);
    const LONG result = project.SetDeviceIDs("CPU Q9", "01.00");
    EXPECT_LT(result, 0);
    CString type, version;
    project.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU Q9");
    EXPECT_EQ(CString(project.GetNode(project.GetDeviceNodeHandle())->GetName()), "CPU Q9");
    CByteArray features;
    project.GetFeatureList(features);
    EXPECT_EQ(features.GetSize(), 1) << "the held feature list stays";

    // Without a feature server the ids are stored and nothing fails.
    g_pIDeviceZelFeatureServer = nullptr;
    // The null lasts for this test only, since TearDown restores the slot from m_pOldServer.
    EXPECT_EQ(project.SetDeviceIDs("CPU X9", "02.00"), 0);
    project.GetDeviceIDs(type, version);
    EXPECT_EQ(type, "CPU X9");
}

TEST_F(PdProjectLinkTest, LadderMemoryFollowsProgramEditInRun)
{
    PdProject& project = *m_pProject;
    ASSERT_EQ(project.SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    LONG words = 0;
    ASSERT_EQ(project.GetLadMemWords(words), S_OK);
    LONG expected = 0;
    // The expected value is limit 16 with program edit in RUN and limit 13 without it. The flag is
    // read from the system block, so the test holds whichever setting the device brings. The
    // result of this call is not checked, hence the later test that the words are above 0, which
    // rules out two zeros agreeing.
    project.GetProjectProfile()->GetMemoryLimits(project.SystemBlockData().GetProgramEditInRun().IsEnabled() ? 16 : 13,
                                                 &expected);
    EXPECT_EQ(words, expected);
    EXPECT_GT(words, 0);
}

// Findings do not make the call fail: it returns S_OK and reports them through the count and the
// log. Only a setting that cannot be evaluated turns into an error result.
TEST_F(PdProjectLinkTest, ValidateSystemBlockCountsAndLogsFindings)
{
    PdProject& project = *m_pProject;
    ASSERT_EQ(project.SetDeviceIDs("CPU M3P", "02.01"), S_OK);
    EXSBData& sdb = project.SystemBlockData();
    // Both start at 9, so a first of 0 shows that the call wrote it.
    WORD first = 9, count = 9;
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(first, 0);
    // Later counts are compared with this one, so findings the block already had for this
    // controller do not matter.
    const WORD baseline = count;

    // A timer range counts one byte per timer: 256 timers fit the 256 the controller has.
    EXSBRetentiveRanges& ranges = sdb.GetRetentiveRanges();
    ranges.SetAddress(0, Address(AREA_T, OPSIZE_WORD, 0));
    // 256 timers from offset 0 take 256 bytes and just fit. Counted by their word size they would
    // take 512 and be reported.
    ranges.SetNumberElements(0, 256);
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, baseline);
    // Taken after the check that passed, so the one new event belongs to the check with 257 timers
    // alone.
    const int before = EventCount();
    ranges.SetNumberElements(0, 257);
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, baseline + 1);
    EXPECT_EQ(EventCount(), before + 1);

    // An area that cannot be retentive is a finding too.
    ranges.SetAddress(0, Address(AREA_I, OPSIZE_BYTE, 0));
    // Range 0 is overwritten, so the timer finding disappears and the count is baseline + 1 again,
    // not + 2. With a single byte, the length cannot be the cause.
    ranges.SetNumberElements(0, 1);
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, baseline + 1);

    // A baud setting that names no rate stops the check.
    sdb.GetCommunicationParms().SetBaudRate(0, 3);
    EXPECT_EQ(project.ValidateSystemBlock(first, count), ZelResult(0xE0000AF2));
}

TEST_F(PdProjectLinkTest, ValidateSystemBlockAgainstASmallerController)
{
    PdProject& project = *m_pProject;
    ASSERT_EQ(project.SetDeviceIDs("CPU L1", "01.10"), S_OK);
    EXSBData& sdb = project.SystemBlockData();
    WORD first = 0, count = 0;
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    const WORD baseline = count;
    const int events = EventCount();

    // Port 0 of this controller has no setting 4; it has no port 1 to check.
    sdb.GetCommunicationParms().SetBaudRate(0, 4);
    // On port 0 of the larger controller, setting 3 ends the check with an error. The S_OK that
    // follows therefore shows that port 1 is not looked at here.
    sdb.GetCommunicationParms().SetBaudRate(1, 3);
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, baseline + 1);

    // Password level 4 is logged but not counted.
    sdb.GetProtection().SetRestrictionClass(4);
    const int withBaud = EventCount();
    EXPECT_GT(withBaud, events);
    ASSERT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, baseline + 1);
    // Each check logs its findings afresh. If the first check took the log from 0 to 1 event, the
    // second adds that 1 again and 1 for the password, which makes 3, while the count stays at
    // baseline + 1.
    EXPECT_EQ(EventCount(), withBaud + (withBaud - events) + 1);
}

TEST_F(PdProjectLinkTest, AddressesTakeTheNetworkTypeAndTheStation)
{
    PdProject& project = *m_pProject;
    sCOMMZel_NETWORK_INFO info{eCOMMZel_NETWORK_TYPE_INVALID, 7, 0, {0, {0, 0}, {0, 0}, FALSE}};
    // The INVALID type and the process id passed in are not kept: the project enters the type of
    // the access point in use and its own process id. The flag also copies station 7 into the node
    // address of port 1.
    project.SetPrjRemoteAddress(info, 1, TRUE);
    EXPECT_EQ(project.GetPrjRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_EQ(project.GetPrjRemoteAddress().m_lProcessID, PdNetworkInfo::CurrentProcessId());
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetNodeAddress(1), 7);

    // Without the flag, or over TCP/IP, the system block keeps its station.
    info.m_nPROFIBUSAddress = 9;
    project.SetPrjRemoteAddress(info, 1, FALSE);
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetNodeAddress(1), 7);
    m_pComm->m_nProtocol = eCOMMZel_PROTOCOL_H1;
    project.SetPrjRemoteAddress(info, 1, TRUE);
    EXPECT_EQ(project.GetPrjRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetNodeAddress(1), 7);

    // Asks the access point again and updates both addresses: the project's address, left at
    // TCP/IP above, is back to Tarvic after the second call.
    project.SetNetworkInfoType();
    EXPECT_EQ(project.GetCommRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
    m_pComm->m_nProtocol = 0;
    project.SetNetworkInfoType();
    EXPECT_EQ(project.GetCommRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_EQ(project.GetPrjRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);
    // An access point that cannot be asked changes nothing.
    m_pComm->m_nProtocol = eCOMMZel_PROTOCOL_H1;
    m_pComm->m_hrAccessPoint = E_FAIL;
    // H1 alone would switch the type to TCP/IP, so the unchanged Tarvic shows that the failed
    // query was respected.
    project.SetNetworkInfoType();
    EXPECT_EQ(project.GetCommRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);

    project.SetBaudRate(2, 0);
    EXPECT_EQ(project.GetBaudRate(), 2);
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetBaudRate(0), 2);
    // With 5 as the second argument the project's own rate still becomes 4, but port 0 of the
    // system block keeps 2.
    project.SetBaudRate(4, 5);
    EXPECT_EQ(project.GetBaudRate(), 4);
    EXPECT_EQ(project.SystemBlockData().GetCommunicationParms().GetBaudRate(0), 2);
}

TEST_F(PdProjectLinkTest, NewProjectHasItsProfileAndTheControllersDefaults)
{
    // A project made after the servers are up, as the project list makes one.
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentDeviceType.SetValue("CPU M3P");
    GetLocalMachineRegistryObject()->m_Product.m_Version.m_General.m_CurrentDeviceVersion.SetValue("02.01");
    // The device was written to the registry before this constructor runs. Neither CreateProfile
    // nor SetDeviceIDs is called on this project, so its profile and memory limits must be there
    // without them.
    PdProject project;
    ASSERT_NE(project.GetProjectProfile(), nullptr);
    LONG words = 0;
    EXPECT_EQ(project.GetLadMemWords(words), S_OK);
    EXPECT_GT(words, 0);
    WORD first = 0;
    WORD count = 0;
    EXPECT_EQ(project.ValidateSystemBlock(first, count), S_OK);
    EXPECT_EQ(count, 0);
    // The system block took what the controller gives.
    EXPECT_TRUE(project.SystemBlockData().GetRetentiveRanges().IsPLCDefault());
    EXPECT_TRUE(project.SystemBlockData().GetAnalogInputFilters().IsPLCDefault());
}

TEST_F(PdProjectLinkTest, BaseOffsetsStartAfterTheMxGroupsFirstWord)
{
    PdProject& project = *m_pProject;
    ASSERT_TRUE(project.AddSymTable(Pd_ID(3001, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL)));
    ASSERT_TRUE(project.AddPou(Pd_ID(1001, 0, PD_PROT_DEFAULT, GUID_NULL)));
    int groups = 0;
    for (const char* device : {"CPU M3P", "CPU M4X", "CPU L1"})
    {
        SCOPED_TRACE(device);
        ASSERT_EQ(project.SetDeviceIDs(device, strcmp(device, "CPU L1") == 0 ? "01.10" : "02.01"), S_OK);
        BOOL bMx = FALSE;
        ASSERT_EQ(project.GetProjectProfile()->IsCPUMx(&bMx), S_OK);
        // Bit 1 marks an Mx device and bit 2 any other, so the final 3 proves that both values of
        // start were tried.
        groups |= bMx ? 1 : 2;
        const int start = bMx ? 1 : 0;
        const int result = project.SetExeBaseOffsets();
        EXPECT_EQ(project.GetPou(Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL))->GetExeBaseOffset(), start);
        // The project's result is the map's result plus the start: if the map returns n, an Mx
        // device gives n + 1 and the others n.
        EXPECT_EQ(result, static_cast<int>(project.GetPouMap()->SetExeBaseOffsets(start)) + start);
    }
    // Both device groups were met.
    EXPECT_EQ(groups, 3);
}

TEST_F(PdProjectLinkTest, RemoteAddressesDefaultToStationTwoAlsoAfterEmpty)
{
    PdProject& project = *m_pProject;
    const auto expectDefault = [](const sCOMMZel_NETWORK_INFO& address)
    {
        EXPECT_EQ(address.m_eNetworkType, eCOMMZel_NETWORK_TYPE_Tarvic);
        EXPECT_EQ(address.m_nPROFIBUSAddress, 2);
        EXPECT_EQ(address.m_sTCPIPInfo.m_lIPAddress, 0u);
        EXPECT_EQ(address.m_lProcessID, PdNetworkInfo::CurrentProcessId());
    };
    expectDefault(project.GetPrjRemoteAddress());
    expectDefault(project.GetCommRemoteAddress());

    sCOMMZel_NETWORK_INFO info{eCOMMZel_NETWORK_TYPE_Tarvic, 5, 0, {0x0A000001, {0, 0}, {0, 0}, FALSE}};
    project.SetPrjRemoteAddress(info);
    // The communication address takes the network type of the access point in use.
    m_pComm->m_nProtocol = eCOMMZel_PROTOCOL_H1;
    project.SetCommRemoteAddress(info);
    EXPECT_EQ(project.GetCommRemoteAddress().m_eNetworkType, eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_EQ(project.GetCommRemoteAddress().m_nPROFIBUSAddress, 5);

    // The fake still reports H1 here, so the Tarvic type found afterwards is the default itself
    // and is not derived from the access point.
    project.Empty();
    expectDefault(project.GetPrjRemoteAddress());
    expectDefault(project.GetCommRemoteAddress());
}

// A connection server whose lock is taken by another client.
class BusyCommZel final : public CommZelNotImplemented<BusyCommZel>
{
public:
    // The test expects this same status in the exception the project throws.
    HRESULT LockSemaphore(LONG) override { return ZelResult(0xA0080020); }
    HRESULT UnlockSemaphore(LONG) override { return S_OK; }
};

TEST_F(PdProjectLinkTest, RunModeEditHoldsTheControllersLock)
{
    PdProject& project = *m_pProject;
    const DWORD me = PdNetworkInfo::CurrentProcessId();
    project.SetInRunModeEdit(TRUE);
    EXPECT_TRUE(project.IsInRunModeEdit());
    EXPECT_EQ(m_pComm->m_dwLockedBy, me);
    // Unchanged: nothing is asked of the connection server.
    m_pComm->m_dwLockedBy = 12345;
    project.SetInRunModeEdit(TRUE);
    EXPECT_EQ(m_pComm->m_dwLockedBy, 12345u);
    project.SetInRunModeEdit(FALSE);
    EXPECT_FALSE(project.IsInRunModeEdit());
    EXPECT_EQ(m_pComm->m_dwLockedBy, 0u);

    // A refused lock keeps the project out of run-mode edit.
    BusyCommZel* pBusy = new BusyCommZel;
    pBusy->AddRef();
    g_pIComm = pBusy;
    try
    {
        project.SetInRunModeEdit(TRUE);
        // This failure is not fatal, so the slot is still restored and the server released below.
        ADD_FAILURE() << "a refused lock must fail";
    }
    catch (const CStatusException& code)
    {
        EXPECT_EQ(code.GetStatusCode(), ZelResult(0xA0080020));
    }
    EXPECT_FALSE(project.IsInRunModeEdit());
    // The slot must leave pBusy before the Release that follows, or it would point at a released
    // object.
    g_pIComm = m_pComm;
    pBusy->Release();
}

TEST_F(PdProjectLinkTest, RunModeEditSwitchTellsTheMainWindow)
{
    PdProject& project = *m_pProject;
    FakeWindowPoster poster;
    ZelSetWindowPoster(&poster);
    // No main window registered: nothing is posted.
    project.SetInRunModeEdit(TRUE);
    EXPECT_EQ(poster.Posted(), 0);
    project.SetInRunModeEdit(FALSE);

    // Any non-null value serves as the window here; the address of the poster is only compared,
    // not used as a real window.
    const HWND hMain = reinterpret_cast<HWND>(&poster);
    ZelSetMainWindow(hMain);
    project.SetInRunModeEdit(TRUE);
    project.SetInRunModeEdit(TRUE); // unchanged: no message
    project.SetInRunModeEdit(FALSE);
    const std::vector<FakeWindowPoster::Message> queue = poster.Drain();
    // Both globals are reset before the assertions, because a failing ASSERT_EQ leaves the
    // function and would keep a pointer to the local poster alive.
    ZelSetMainWindow(nullptr);
    ZelSetWindowPoster(nullptr);
    ASSERT_EQ(queue.size(), 2u);
    for (size_t i = 0; i < queue.size(); ++i)
    {
        EXPECT_EQ(queue[i].hWnd, hMain);
        EXPECT_EQ(queue[i].nMessage, 0xA00Fu);
        EXPECT_EQ(queue[i].wParam, i == 0 ? 1u : 0u);
        EXPECT_EQ(queue[i].lParam, 0);
    }
}

} // namespace
