// Tests of the device profile, the held features of the connected controller, the controller
// queries through the connection server and the network address record.
#include <Sysbase/project/PdDeviceProfile.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>

#include "FakeCommZel.h"

#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

namespace
{

// Drives the device profile against a fake connection server, whose canned replies the tests set
// and whose call counts and last-seen arguments they read, and a feature server created from its
// registered library. Each test starts with fresh servers from SetUp. Caching, type and password
// queries are first called on the profile directly. The last test repeats some of them through a
// project, which is handed no servers and finds them in the globals, so these are swapped while it
// runs.
class PdDeviceProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to come first: CoCreateInstance below finds the library through the
        // class registry.
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pServer.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pComm = new FakeCommZel;
        // The fixture's own reference, given back by the Release in TearDown.
        m_pComm->AddRef();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp fails, and then the fake may not exist yet.
        if (m_pComm != nullptr)
            m_pComm->Release();
    }

    // Declared before the server pointer, so it is destroyed after it: the feature server is
    // released while the scoped registry still exists.
    zeltest::ScopedRegistry m_Registry;
    CComPtr<IDeviceZelFeatureServer> m_pServer;
    FakeCommZel* m_pComm = nullptr;
    // The two records differ in station address, 2 here and 5 below, so a test can tell which one
    // a query used.
    sCOMMZel_NETWORK_INFO m_Destination{eCOMMZel_NETWORK_TYPE_Tarvic, 2, 0, {0, {0, 0}, {0, 0}, FALSE}};
    sCOMMZel_NETWORK_INFO m_CommRemote{eCOMMZel_NETWORK_TYPE_Tarvic, 5, 0, {0, {0, 0}, {0, 0}, FALSE}};
};

TEST_F(PdDeviceProfileTest, CreateAndRelease)
{
    PdDeviceProfile profile;
    EXPECT_EQ(profile.GetProfile(), nullptr);
    ASSERT_EQ(profile.CreateProfile(), S_OK);
    ASSERT_NE(profile.GetProfile(), nullptr);
    profile.ReleaseProfile();
    EXPECT_EQ(profile.GetProfile(), nullptr);
}

TEST_F(PdDeviceProfileTest, CachedDeviceLivesUntilTheLastRelease)
{
    PdDeviceProfile profile;
    ASSERT_EQ(profile.CacheActualDevObj(m_pComm, m_pServer, m_Destination), S_OK);
    // The second call only raises the hold count to 2; the poll count stays at 1, so the
    // controller is not asked again.
    ASSERT_EQ(profile.CacheActualDevObj(m_pComm, m_pServer, m_Destination), S_OK);
    EXPECT_EQ(m_pComm->m_nPolls, 1);
    EXPECT_EQ(profile.GetCacheCount(), 2);
    profile.ReleaseActualDevObj();

    // Held: no further query of the controller.
    CComPtr<IDeviceZelFeatures2> device;
    // One of the two holds is left, so the features come from the held object and the query count
    // stays at the 1 made while caching.
    ASSERT_EQ(profile.GetActualDevice(m_pComm, m_pServer, m_Destination, m_CommRemote, &device), S_OK);
    BOOL m3p = FALSE;
    ASSERT_EQ(device->IsCPUM3P(&m3p), S_OK);
    EXPECT_TRUE(m3p);
    EXPECT_EQ(m_pComm->m_nDeviceQueries, 1);

    profile.ReleaseActualDevObj();
    EXPECT_EQ(profile.GetCacheCount(), 0);
    // A release too many leaves the count at 0 instead of taking it to -1, which would upset the
    // next hold.
    profile.ReleaseActualDevObj();
    EXPECT_EQ(profile.GetCacheCount(), 0);
    CComPtr<IDeviceZelFeatures2> again;
    // With nothing held the controller is queried anew, which takes the count from 1 to 2.
    ASSERT_EQ(profile.GetActualDevice(m_pComm, m_pServer, m_Destination, m_CommRemote, &again), S_OK);
    EXPECT_EQ(m_pComm->m_nDeviceQueries, 2);
}

TEST_F(PdDeviceProfileTest, FailedPollCachesNothing)
{
    PdDeviceProfile profile;
    // The poll comes before the device query: its error is returned unchanged, no hold is counted
    // and the query is never made.
    m_pComm->m_hrPoll = ZelResult(0xA0080001);
    EXPECT_EQ(profile.CacheActualDevObj(m_pComm, m_pServer, m_Destination), ZelResult(0xA0080001));
    EXPECT_EQ(profile.GetCacheCount(), 0);
    EXPECT_EQ(m_pComm->m_nDeviceQueries, 0);
}

TEST_F(PdDeviceProfileTest, ActualDeviceAndType)
{
    PdDeviceProfile profile;
    EXPECT_EQ(profile.GetActualDevice(m_pComm, m_pServer, m_Destination, m_CommRemote, nullptr), E_POINTER);

    // A negative station address means the communication remote address.
    sCOMMZel_NETWORK_INFO anyStation = m_Destination;
    anyStation.m_nPROFIBUSAddress = -1;
    CString type, version;
    ASSERT_EQ(profile.GetActualDeviceType(m_pComm, m_pServer, anyStation, m_CommRemote, type, version), S_OK);
    // 5 comes from the communication remote record; neither the -1 passed in nor the usual 2
    // reaches the server.
    EXPECT_EQ(m_pComm->m_LastDestination.m_nPROFIBUSAddress, 5);
    EXPECT_EQ(type, "CPU M3P");
    EXPECT_FALSE(version.IsEmpty());

    // An object given in takes the features.
    ASSERT_EQ(profile.CreateProfile(), S_OK);
    IDeviceZelFeatures2* pGiven = profile.GetProfile();
    // A non-null pointer passed in is filled in place, so it still equals the profile's object
    // afterwards; a null one, as in the other tests, receives an object.
    ASSERT_EQ(profile.GetActualDevice(m_pComm, m_pServer, m_Destination, m_CommRemote, &pGiven), S_OK);
    EXPECT_EQ(pGiven, profile.GetProfile());
    BOOL m3p = FALSE;
    ASSERT_EQ(pGiven->IsCPUM3P(&m3p), S_OK);
    EXPECT_TRUE(m3p);
}

TEST_F(PdDeviceProfileTest, NetworkTypeFromTheAccessPoint)
{
    EXPECT_EQ(PdDeviceProfile::GetActualNetworkType(m_pComm), eCOMMZel_NETWORK_TYPE_Tarvic);
    m_pComm->m_nProtocol = eCOMMZel_PROTOCOL_H1;
    EXPECT_EQ(PdDeviceProfile::GetActualNetworkType(m_pComm), eCOMMZel_NETWORK_TYPE_TCPIP);
    // The protocol is still H1 here, so the Tarvic result can only be the fallback for a failed
    // access point query. A null server gets the same fallback.
    m_pComm->m_hrAccessPoint = E_FAIL;
    EXPECT_EQ(PdDeviceProfile::GetActualNetworkType(m_pComm), eCOMMZel_NETWORK_TYPE_Tarvic);
    EXPECT_EQ(PdDeviceProfile::GetActualNetworkType(nullptr), eCOMMZel_NETWORK_TYPE_Tarvic);
}

TEST_F(PdDeviceProfileTest, PasswordWordOfTheController)
{
    const struct
    {
        const char* bytes;
        // The length is kept beside the bytes because they contain zeros: taken as a C string, 00
        // 04 would have length 0.
        int length;
        BOOL isProtected;
        BOOL restricted;
        HRESULT hr;
    } cases[] = {
        {"\x00\x01", 2, FALSE, FALSE, S_OK},
        {"\x00\x02", 2, TRUE, FALSE, S_OK},
        {"\x00\x04", 2, TRUE, TRUE, S_OK},
        {"\x01\x00", 2, TRUE, FALSE, S_OK},
        // A reply shorter than the word gives no answer.
        {"\x01", 1, FALSE, FALSE, E_FAIL},
    };
    for (const auto& c : cases)
    {
        m_pComm->m_ReadBytes.assign(c.bytes, static_cast<size_t>(c.length));
        // Starts as TRUE so that an expected FALSE proves the call wrote the flag, even for the
        // one-byte reply that ends in E_FAIL.
        BOOL flag = TRUE;
        EXPECT_EQ(PdDeviceProfile::IsPLCPasswordProtected(m_pComm, m_CommRemote, flag), c.hr);
        EXPECT_EQ(flag, c.isProtected) << c.length;
        flag = TRUE;
        EXPECT_EQ(PdDeviceProfile::IsPLCRestrictedUpload(m_pComm, m_CommRemote, flag), c.hr);
        EXPECT_EQ(flag, c.restricted);
    }
    // The fake keeps only its last read, so this checks the restricted-upload query of the final
    // case: one word at byte offset 186.
    EXPECT_EQ(m_pComm->m_LastRead.m_sAddress.m_dwMemoryArea, static_cast<DWORD>(eCOMMZel_MEM_AREA_SD));
    EXPECT_EQ(m_pComm->m_LastRead.m_sAddress.m_eMemType, eCOMMZel_MEM_TYPE_WORD);
    EXPECT_EQ(m_pComm->m_LastRead.m_sAddress.m_nByteOffset, 186);
    EXPECT_EQ(m_pComm->m_LastRead.m_nNumberOfAddr, 1);

    m_pComm->m_hrRead = ZelResult(0xA0080002);
    BOOL flag = TRUE;
    // A failed read passes its own code on and still clears the flag.
    EXPECT_EQ(PdDeviceProfile::IsPLCPasswordProtected(m_pComm, m_CommRemote, flag), ZelResult(0xA0080002));
    EXPECT_FALSE(flag);
}

TEST(PdNetworkInfoTest, AddressTextAndProcessStamp)
{
    PdNetworkInfo info;
    // The lowest byte is the first part of the text: 0xC0 gives 192 at the front, and 0x0A in the
    // top byte gives the 10 at the end.
    info.SetIPAddress(0x0A01A8C0);
    EXPECT_EQ(info.GetIPAddressText(), "192.168.1.10");
    info.StampProcessId();
    EXPECT_NE(info.GetInfo().m_lProcessID, 0u);
    EXPECT_EQ(info.GetInfo().m_lProcessID, PdNetworkInfo::CurrentProcessId());
}

} // namespace

namespace
{

// Puts the connection server and the feature server in the globals for the test's duration.
class ScopedServers
{
public:
    // The initialisers save the old globals before the body overwrites them.
    ScopedServers(ICommZel* pComm, IDeviceZelFeatureServer* pServer)
        : m_pComm(g_pIComm), m_pServer(g_pIDeviceZelFeatureServer)
    {
        g_pIComm = pComm;
        g_pIDeviceZelFeatureServer = pServer;
    }
    // Runs on an early return from a failed ASSERT too, so later tests never see this test's
    // servers.
    ~ScopedServers()
    {
        g_pIComm = m_pComm;
        g_pIDeviceZelFeatureServer = m_pServer;
    }

private:
    ICommZel* m_pComm;
    IDeviceZelFeatureServer* m_pServer;
};

TEST_F(PdDeviceProfileTest, ProjectAsksTheControllerAtItsCommunicationAddress)
{
    // Declared before the project and so destroyed after it: the project goes while the globals
    // still point to the test's servers.
    const ScopedServers servers(m_pComm, m_pServer);
    PdProject project;
    project.SetCommRemoteAddress(m_CommRemote);
    m_pComm->m_ReadBytes.assign("\x00\x04", 2);
    BOOL flag = FALSE;
    ASSERT_EQ(project.IsPLCRestrictedUpload(flag), S_OK);
    EXPECT_TRUE(flag);
    // The call named no station; 5 is the address stored in the project by SetCommRemoteAddress.
    EXPECT_EQ(m_pComm->m_LastDestination.m_nPROFIBUSAddress, 5);
    m_pComm->m_nProtocol = eCOMMZel_PROTOCOL_H1;
    EXPECT_EQ(project.GetActualNetworkType(), eCOMMZel_NETWORK_TYPE_TCPIP);

    ASSERT_EQ(project.CreateProfile(), S_OK);
    EXPECT_NE(project.GetProjectProfile(), nullptr);
    EXPECT_EQ(project.CacheActualDevObj(m_Destination), S_OK);
    CString type, version;
    ASSERT_EQ(project.GetActualDeviceType(m_Destination, type, version), S_OK);
    EXPECT_EQ(type, "CPU M3P");
    project.ReleaseActualDevObj();
    EXPECT_EQ(project.ReleaseProfile(), 0);
    EXPECT_EQ(project.GetProjectProfile(), nullptr);
}

} // namespace
