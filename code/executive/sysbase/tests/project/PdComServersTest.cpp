// Start-up and exit of the shared COM servers: self-registration from an empty class
// registry, missing server libraries, a signature server whose set-up fails, and release.
#include "Sysbase/project/PdComServers.h"

#include "FakeCommZel.h"

#include <Sysbase/project/PdDeviceProfile.h>
#include <Sysbase/project/PdProjectList.h>

#include <LinkeightInterfaces/CommZelRemote.h>

#include <com/ClassRegistry.h>
#include <com/LocalServer.h>
#include <texts/Resbroker.h>
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// The build's bin folder, where Sysbase and the server libraries lie.
fs::path BinFolder()
{
    CString folder;
    EXPECT_EQ(GetModuleFolder(folder), 1);
    return fs::path(static_cast<const char*>(folder));
}

CString FolderText(const fs::path& folder)
{
    return CString((folder.string() + "/").c_str());
}

class PdComServersTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(PdReleaseCOMServers(), 0);
        EXPECT_EQ(g_pIComm, nullptr);
        EXPECT_EQ(g_pIDeviceZelFeatureServer, nullptr);
        EXPECT_EQ(g_pISigServer, nullptr);
        EXPECT_EQ(g_pIBlockwright, nullptr);
        EXPECT_EQ(Resbroker_GetSignatureObject(), nullptr);
    }

    zeltest::ScopedRegistry m_registry;
};

TEST_F(PdComServersTest, ModuleFolderIsSysbasesOwn)
{
    CString folder;
    ASSERT_EQ(GetModuleFolder(folder), 1);
    EXPECT_EQ(folder.Right(1), CString("/"));
    EXPECT_TRUE(fs::exists(fs::path(static_cast<const char*>(folder)) / "libSysbase.so"));
}

TEST_F(PdComServersTest, ServerTableMapsClassNamesToLibraries)
{
    EXPECT_EQ(PdServerLibraryOf("CLSID_SigZelServer"), CString("libSignserver.so"));
    EXPECT_EQ(PdServerLibraryOf("CLSID_BlockZel"), CString("libBlockwright.so"));
    EXPECT_EQ(PdServerLibraryOf("CLSID_DeviceZelFeatures"), CString("libFeatserver.so"));
    // Exact, case-sensitive names; anything else is taken as a file name of its own.
    EXPECT_EQ(PdServerLibraryOf("clsid_sigzelserver"), CString("clsid_sigzelserver"));
    EXPECT_EQ(PdServerLibraryOf("libOther.so"), CString("libOther.so"));
}

TEST_F(PdComServersTest, AutoRegisterFailsForMissingLibraryAndLibraryWithoutExport)
{
    zeltest::TempDir empty;
    EXPECT_EQ(AutoRegister("CLSID_SigZelServer", FolderText(empty.Path())), 0);
    // A folder without the block builder's library.
    EXPECT_EQ(AutoRegister("CLSID_BlockZel", FolderText(empty.Path())), 0);
    // A library without DllRegisterServer.
    EXPECT_EQ(AutoRegister("libPlatformWin.so"), 0);
    std::string path;
    EXPECT_EQ(ZelGetInprocServerPath(CLSID_SigZelServer, &path), REGDB_E_CLASSNOTREG);
}

TEST_F(PdComServersTest, EmptyRegistrySelfRegistersSignatureServerAndBlockBuilder)
{
    CString accessPoint("PC/Tarvic cable(Tarvic)");
    PdComServerStatus status;
    const LONG result = PdCreateCOMServers(accessPoint, CString(), &status);

    // No connection host is registered: the connection server registered itself from
    // Sysbase's folder and runs in this process.
    EXPECT_EQ(status.m_hrHost, S_OK);
    CLSID commClass{};
    ASSERT_EQ(ZelClsidFromProgId(COMMZEL_PROGID_INDEPENDENT, &commClass), S_OK);
    std::string commPath;
    ASSERT_EQ(ZelGetInprocServerPath(commClass, &commPath), S_OK);
    EXPECT_EQ(fs::path(commPath), BinFolder() / "libLinkeight.so");
    // The signature server registered itself from Sysbase's folder and is set up.
    EXPECT_EQ(status.m_hrSigServer, S_OK);
    ASSERT_NE(g_pISigServer, nullptr);
    std::string path;
    ASSERT_EQ(ZelGetInprocServerPath(CLSID_SigZelServer, &path), S_OK);
    EXPECT_EQ(fs::path(path), BinFolder() / "libSignserver.so");
    int count = 0;
    EXPECT_EQ(g_pISigServer->GetInstructionSignatureCount(&count), S_OK);
    EXPECT_GT(count, 0);
    EXPECT_EQ(Resbroker_GetSignatureObject(), static_cast<ISigZelServer*>(g_pISigServer));
    // The block builder registered itself from the same folder.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(status.m_hrBlockwright, S_OK);
    EXPECT_NE(g_pIBlockwright, nullptr);
    ASSERT_EQ(ZelGetInprocServerPath(CLSID_BlockZel, &path), S_OK);
    EXPECT_EQ(fs::path(path), BinFolder() / "libBlockwright.so");
    EXPECT_EQ(status.FailedServer(), nullptr);
}

TEST_F(PdComServersTest, MissingServerLibrariesLeaveEveryGlobalNull)
{
    zeltest::TempDir empty;
    PdComServerStatus status;
    const LONG result = PdCreateCOMServers(CString(), FolderText(empty.Path()), &status);
    EXPECT_EQ(status.m_hrSigServer, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(status.m_hrBlockwright, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(result, REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(status.FailedServer(), "SigZelServer");
    EXPECT_EQ(g_pISigServer, nullptr);
    EXPECT_EQ(g_pIBlockwright, nullptr);
}

// A copy of the signature server without its signature file beside it: created, but its
// set-up fails, so it is released again and the block builder still gets its chance.
TEST_F(PdComServersTest, SignatureServerWhoseSetUpFailsIsNotKept)
{
    zeltest::TempDir folder;
    fs::copy_file(BinFolder() / "libSignserver.so", folder / "libSignserver.so");
    fs::copy_file(ZEL_FAKE_BLOCKWRIGHT, folder / "libBlockwright.so");
    PdComServerStatus status;
    const LONG result = PdCreateCOMServers(CString(), FolderText(folder.Path()), &status);
    EXPECT_TRUE(FAILED(status.m_hrSigServer));
    EXPECT_EQ(g_pISigServer, nullptr);
    EXPECT_EQ(Resbroker_GetSignatureObject(), nullptr);
    // The block builder came up, so the signature server's failure is the result.
    EXPECT_EQ(status.m_hrBlockwright, S_OK);
    EXPECT_NE(g_pIBlockwright, nullptr);
    EXPECT_EQ(result, status.m_hrSigServer);
    EXPECT_STREQ(status.FailedServer(), "SigZelServer");
}

// The class registry outlives a build tree: a block builder that another build registered
// gives way to the one in this program's server folder, which is registered in its place.
TEST_F(PdComServersTest, ALibraryRegisteredByAnotherBuildGivesWayToTheOwnOne)
{
    zeltest::TempDir otherBuild;
    fs::copy_file(BinFolder() / "libBlockwright.so", otherBuild / "libBlockwright.so");
    ASSERT_EQ(ZelRegisterServerLibrary((otherBuild / "libBlockwright.so").c_str()), S_OK);
    zeltest::TempDir folder;
    fs::copy_file(BinFolder() / "libSignserver.so", folder / "libSignserver.so");
    fs::copy_file(BinFolder() / "zelkor.sig", folder / "zelkor.sig");
    fs::copy_file(ZEL_FAKE_BLOCKWRIGHT, folder / "libBlockwright.so");
    PdComServerStatus status;
    EXPECT_EQ(PdCreateCOMServers(CString(), FolderText(folder.Path()), &status), 0);
    // The fake of this folder answers, not the other build's block builder.
    ASSERT_NE(g_pIBlockwright, nullptr);
    EXPECT_EQ(g_pIBlockwright->ParseAndReturnSection(nullptr, 0, 1, nullptr, nullptr), E_NOTIMPL);
    std::string registered;
    ASSERT_EQ(ZelGetInprocServerPath(CLSID_BlockZel, &registered), S_OK);
    EXPECT_TRUE(fs::equivalent(registered, folder / "libBlockwright.so")) << registered;
}

TEST_F(PdComServersTest, AllLocalServersComeUpFromTheirFolder)
{
    zeltest::TempDir folder;
    fs::copy_file(BinFolder() / "libSignserver.so", folder / "libSignserver.so");
    fs::copy_file(BinFolder() / "zelkor.sig", folder / "zelkor.sig");
    fs::copy_file(ZEL_FAKE_BLOCKWRIGHT, folder / "libBlockwright.so");
    PdComServerStatus status;
    EXPECT_EQ(PdCreateCOMServers(CString(), FolderText(folder.Path()), &status), 0);
    EXPECT_EQ(status.FailedServer(), nullptr);
    EXPECT_NE(g_pISigServer, nullptr);
    ASSERT_NE(g_pIBlockwright, nullptr);
    EXPECT_EQ(g_pIBlockwright->ParseAndReturnSection(nullptr, 0, 1, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(PdComServersTest, ReleaseWithoutCreateOnlyEmptiesTheProjectList)
{
    g_Projects.InitAt(1);
    ASSERT_NE(g_Projects.GetAt(1), nullptr);
    EXPECT_EQ(PdReleaseCOMServers(), 0);
    EXPECT_EQ(g_Projects.GetAt(1), nullptr);
}

} // namespace

// The start-up through the connection host that the class registry names: here the host
// over the simulated controller. The model's connection server is the host's, and a call
// through it reaches the controller; the device feature server is this process's own.
TEST_F(PdComServersTest, StartUpReachesTheSimulatedControllerThroughTheHost)
{
    zeltest::TempDir runtime{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().string());
    const ZelClassRegistration host{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID, COMMZELHOST_REMOTE_PROGID_INDEPENDENT,
                                    "Connection host", nullptr};
    ASSERT_EQ(ZelRegisterLocalServer(host, ZEL_SIM_HOST), S_OK);
    ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);

    CString accessPoint("SIM");
    PdComServerStatus status;
    EXPECT_EQ(PdCreateCOMServers(accessPoint, CString(), &status), 0);
    EXPECT_EQ(status.m_hrHost, S_OK);
    EXPECT_EQ(status.m_hrComm, S_OK);
    EXPECT_EQ(status.m_hrFeatures, S_OK);
    EXPECT_NE(g_pIDeviceZelFeatureServer, nullptr);
    ASSERT_NE(g_pIComm, nullptr);

    sCOMMZel_NETWORK_INFO station{};
    station.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    station.m_nPROFIBUSAddress = 2;
    station.m_lProcessID = static_cast<LONG>(getpid());
    LONG mode = -1;
    ASSERT_EQ(g_pIComm->GetOpMode(station, &mode), S_OK);
    EXPECT_EQ(mode, eCOMMZel_OPMODE_STOP);
    ASSERT_EQ(g_pIComm->SetOpMode(station, eCOMMZel_OPMODE_RUN), S_OK);
    ASSERT_EQ(g_pIComm->GetOpMode(station, &mode), S_OK);
    EXPECT_EQ(mode, eCOMMZel_OPMODE_RUN);
    // The model's own reads go the same way.
    BOOL isProtected = FALSE;
    EXPECT_EQ(PdDeviceProfile::IsPLCPasswordProtected(g_pIComm, station, isProtected), S_OK);

    // Once the model lets go, the host ends by itself.
    EXPECT_EQ(PdReleaseCOMServers(), 0);
    std::string socket;
    ASSERT_EQ(CommZelHostSocketPath(&socket), S_OK);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i)
    {
        const int fd = ZelConnectUnixSocket(socket);
        gone = fd < 0;
        if (fd >= 0)
            ::close(fd);
        else
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

// A connection host that cannot come up is reported with why (the refused runtime folder, the
// program that ended at its start), and every request that needs the connection server then
// answers that reason rather than an internal code.
TEST_F(PdComServersTest, AHostThatCannotStartSaysWhyAndRequestsAnswerIt)
{
    zeltest::TempDir runtime{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().string());
    const fs::path ends = runtime / "host-that-ends";
    zeltest::WriteFileBytes(ends, "#!/bin/sh\nexit 1\n");
    fs::permissions(ends, fs::perms(0755));
    const ZelClassRegistration host{CLSID_CommZelHost, COMMZELHOST_REMOTE_PROGID, COMMZELHOST_REMOTE_PROGID_INDEPENDENT,
                                    "Connection host", nullptr};
    struct Case
    {
        const char* what;
        bool foreignFolder; // the runtime folder open to others, as another user left it
        HRESULT expected;
        std::string why;
    };
    const Case cases[] = {
        {"refused runtime folder", true, ZEL_E_NO_RUNTIME_FOLDER, (runtime / "zelkor").string()},
        {"host ends at its start", false, ZEL_E_SERVER_NOT_STARTED, "ended as it started, with exit code 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeltest::RemoveTree(runtime / "zelkor");
        fs::create_directory(runtime / "zelkor");
        fs::permissions(runtime / "zelkor", fs::perms(c.foreignFolder ? 0777 : 0700));
        ASSERT_EQ(ZelRegisterLocalServer(host, ends.c_str()), S_OK);
        CString accessPoint("SIM");
        PdComServerStatus status;
        PdCreateCOMServers(accessPoint, CString(), &status);
        EXPECT_EQ(status.m_hrHost, c.expected);
        EXPECT_NE(status.m_strHostProblem.find(c.why), std::string::npos) << status.m_strHostProblem;
        EXPECT_EQ(g_pIComm, nullptr);
        EXPECT_EQ(PdLastComServerStatus().m_hrHost, c.expected);
        for (LONG otherwise : {E_NOTIMPL, E_POINTER, static_cast<LONG>(0xA0088013)})
            EXPECT_EQ(PdNoConnectionStatus(otherwise), c.expected);
        EXPECT_EQ(PdReleaseCOMServers(), 0);
    }
}

// Without a host program in the class registry the connection server is created in this
// process from its registered library; a name the settings do not know is refused there.
TEST_F(PdComServersTest, StartUpWithoutHostUsesTheServerInProcess)
{
    ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libLinkeight.so").c_str()), S_OK);
    ASSERT_EQ(ZelRegisterServerLibrary((BinFolder() / "libLinkseven.so").c_str()), S_OK);
    CString accessPoint("No such access point");
    PdComServerStatus status;
    EXPECT_EQ(PdCreateCOMServers(accessPoint, CString(), &status), 0);
    EXPECT_EQ(status.m_hrHost, S_OK);
    EXPECT_TRUE(FAILED(status.m_hrComm));
    EXPECT_EQ(g_pIComm, nullptr);
    EXPECT_EQ(status.m_hrFeatures, PD_E_NOT_TRIED);
}

// The system-block pages reach the connection server's pointer records through their own
// narrow interface: the address goes across unchanged and the record comes back.
namespace
{
class PointerCommZel final : public CommZelNotImplemented<PointerCommZel>
{
public:
    sCOMMZel_ADDRESS_STRUCT m_Seen{};
    HRESULT BuildAnyPointerFromAddrStruct(sCOMMZel_ADDRESS_STRUCT* psAddr, int nElements, BYTE** ppbyData,
                                          int* pnDataSize) override
    {
        m_Seen = *psAddr;
        *ppbyData = static_cast<BYTE*>(CoTaskMemAlloc(kCommAnyPointerSize));
        std::memset(*ppbyData, nElements, kCommAnyPointerSize);
        *pnDataSize = kCommAnyPointerSize;
        return S_OK;
    }
    HRESULT DecodeAnyPointerFromAddrStruct(BYTE* pbyData, int nSize, sCOMMZel_ADDRESS_STRUCT* psAddr) override
    {
        if (nSize < kCommAnyPointerSize)
            return E_INVALIDARG;
        *psAddr = {ADDR_DIRECT, OPSIZE_WORD, AREA_V, pbyData[0]};
        return S_OK;
    }
};
} // namespace

TEST_F(PdComServersTest, PointerRecordsOfTheSystemBlockPagesGoThroughTheServer)
{
    EXPECT_EQ(PdAnyPointerOf(nullptr), nullptr);
    CComPtr<PointerCommZel> comm(new PointerCommZel);
    CComPtr<ICommZelAnyPointer> pages = PdAnyPointerOf(comm);
    ASSERT_NE(pages, nullptr);
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BIT;
    address.m_eArea = AREA_Q;
    address.m_ulOffset = 13;
    BYTE* record = nullptr;
    int size = 0;
    ASSERT_EQ(pages->BuildAnyPointerFromAddrStruct(address, 3, &record, &size), S_OK);
    EXPECT_EQ(size, kCommAnyPointerSize);
    EXPECT_EQ(comm->m_Seen.mode, ADDR_DIRECT);
    EXPECT_EQ(comm->m_Seen.size, OPSIZE_BIT);
    EXPECT_EQ(comm->m_Seen.memoryArea, static_cast<DWORD>(AREA_Q));
    EXPECT_EQ(comm->m_Seen.offset, 13u);
    ADDRESS_STRUCT back;
    ASSERT_EQ(pages->DecodeAnyPointerFromAddrStruct(record, size, &back), S_OK);
    EXPECT_EQ(back.m_eSize, OPSIZE_WORD);
    EXPECT_EQ(back.m_eArea, AREA_V);
    EXPECT_EQ(back.m_ulOffset, 3u);
    ADDRESS_STRUCT untouched = back;
    EXPECT_EQ(pages->DecodeAnyPointerFromAddrStruct(record, size - 1, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched.m_ulOffset, 3u);
    CoTaskMemFree(record);
}
