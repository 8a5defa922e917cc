// The up/down run through the connection server in process, the protocol server and the
// simulated controller, with a project that keeps its blocks as byte streams.
#include <testing/CommZelFixture.h>
#include <testing/PdUpDownFakeProject.h>

#include <IsoTcpServer/CIsoTcpServer.h>

#include <Datawarden/updown/PdUpDownMgr.h>
#include <Sysbase/project/ZelWindowPoster.h>

#include <registry/Registry.h>
#include <texts/Resbroker.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <chrono>

#include <arpa/inet.h>
#include <unistd.h>

// The TCP/IP transport (TcpTransportForTests.cpp).
HRESULT CreateTcpTransportForTests(ICommZelL4** transport);

namespace
{

// The windows of the program: notes what is posted to them.
class RecordingPoster final : public IZelWindowPoster
{
public:
    struct Message
    {
        HWND hWnd;
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };
    BOOL Post(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back({hWnd, nMessage, wParam, lParam});
        return TRUE;
    }
    BOOL PostSingle(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        return Post(hWnd, nMessage, wParam, lParam);
    }
    std::vector<Message> m_messages;
};

class UpDownStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSimulatedController(m_plc);
        m_features->m_record->Set("GetTotalOutputTable", 2);
        CCommZel::SetFeatureServerFactory(
            [this](IDeviceZelFeatureServer** pp) -> HRESULT
            { return m_features->QueryInterface(IDeviceZelFeatureServer::iid, reinterpret_cast<void**>(pp)); });
        std::memcpy(m_plc->Area(3).data(), "CPU M4X         0201", 20);
        m_plc->SetPassword("", CCommSettings::PasswordMask());
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_comm)), S_OK);
        ASSERT_EQ(m_comm->SetAccessPointByName(u"SIM"), S_OK);
        m_project.remote = SimDestination(0);
        // The system block keeps the station address and baud rate of the link.
        sCOMMZel_AP_DATA ap{};
        ASSERT_EQ(m_comm->GetAccessPointData(&ap), S_OK);
        m_project.sdb.nStationAddress = m_project.remote.m_nPROFIBUSAddress;
        m_project.sdb.nBaudRate = ap.m_eBaudRate;
        m_project.blocks[1] = TestBlockImage(0x08, 900, 1);
        m_project.blocks[2] = TestBlockImage(0x0A, 300, 2);
        m_project.blocks[3] = TestBlockImage(0x0B, 120, 3);
        m_project.facts.strType = "CPU M4X";
        m_project.facts.strVersion = "02.01";
        m_project.facts.bIsMx = TRUE;
        m_project.facts.bReadMCSizeSupported = TRUE;
        m_project.facts.nMemoryLimit15 = 8192;
        m_project.projectFacts = m_project.facts;
        m_project.obSize = 936;
        m_project.obNoWiz = 936;
        m_project.dbSize = 300;
        UDM_SetConnection(m_comm);
        UDM_SetProject(&m_project);
        UDM_SetUpdateHandler([this](HWND) { OnUpdate(); });
        g_sState = UDMGR_DATA();
        UDMGR_DATA::sSelectedCacheDownloading = {0, 0, 1, 1, 1, 1};
        UDMGR_DATA::sSelectedCacheUploading = {0, 0, 1, 1, 1, 1};
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    }
    void TearDown() override
    {
        UDM_SetUpdateHandler(nullptr);
        UDM_SetConnection(nullptr);
        UDM_SetProject(nullptr);
        g_sState = UDMGR_DATA();
        m_comm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
    }

    // The dialog: notes the step of every update and cancels when told to.
    void OnUpdate()
    {
        if (m_steps.empty() || m_steps.back() != g_sState.m_nTask)
            m_steps.push_back(g_sState.m_nTask);
        if (m_cancelAtStep != 0 && g_sState.m_nTask == m_cancelAtStep)
            g_sState.m_sNotes.bAbort = 1;
    }

    void Request(LONG bDownload, LONG bUpload)
    {
        g_sState.m_bDownload = bDownload;
        g_sState.m_bUpload = bUpload;
    }

    // Another client process can take the controller: the run gave its semaphore back.
    void ExpectSemaphoreFree()
    {
        const LONG other = static_cast<LONG>(getpid()) + 1000;
        ASSERT_EQ(m_comm->LockSemaphore(other), S_OK);
        std::vector<BYTE> block = TestBlockImage(0x0A, 10, 9);
        sCOMMZel_NETWORK_INFO dest = SimDestination(other);
        EXPECT_EQ(m_comm->DownloadBlock(dest, eCOMMZel_BLOCK_TYPE_DB, 7, block.data(), static_cast<int>(block.size())),
                  S_OK);
        m_comm->UnlockSemaphore(other);
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    CComPtr<FakeFeatureServer> m_features = new FakeFeatureServer;
    CComPtr<ICommZel> m_comm;
    FakeUpDownProject m_project;
    std::vector<LONG> m_steps;
    LONG m_cancelAtStep = 0;
    int m_uploadsSeen = 0;
};

TEST_F(UpDownStack, DownloadRunsToTheEndWithItsStepsAndReleasesTheController)
{
    Request(1, 0);
    m_plc->SetOpMode(1);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_INIT), S_OK);
    ASSERT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_EQ(g_sState.m_hrGather, S_OK);
    EXPECT_TRUE(g_sState.m_bAllClear);
    // The controller runs: the dialog is told to stop it and may start it again afterwards.
    EXPECT_TRUE(g_sState.m_bPlcInRun);
    EXPECT_TRUE(g_sState.m_bRestoreRun);
    EXPECT_EQ(g_sState.m_nCaptionTextId, 15721);
    EXPECT_EQ(g_sState.m_nPlcOBSize, 0);
    EXPECT_EQ(g_sState.m_nRequiredSize, 936 + 300);
    // A 64 KB cartridge.
    EXPECT_TRUE(g_sState.m_bCartLarge);
    EXPECT_FALSE(g_sState.m_bCart32K);

    // The dialog stops the controller, starts the run, and restores RUN at the end.
    ASSERT_EQ(m_comm->SetOpMode(g_sState.m_sDest, eCOMMZel_OPMODE_STOP), S_OK);
    g_sState.m_nTask = eUDM_STEP_COMPILE;
    RecordingPoster poster;
    ZelSetWindowPoster(&poster);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    ZelSetWindowPoster(nullptr);
    // Progress of each block: its total when it starts, the bytes as they go, all at the end.
    std::vector<LPARAM> totals;
    LPARAM last = 0;
    for (const RecordingPoster::Message& m : poster.m_messages)
    {
        EXPECT_EQ(m.hWnd, g_sState.m_hDialogWnd);
        EXPECT_EQ(m.nMessage, UDM_WM_PROGRESS);
        if (m.wParam == 5)
        {
            if (!totals.empty())
            {
                EXPECT_EQ(last, totals.back());
            }
            totals.push_back(m.lParam);
        }
        else
            last = m.lParam;
    }
    EXPECT_EQ(totals, (std::vector<LPARAM>{static_cast<LPARAM>(m_project.blocks[3].size()),
                                           static_cast<LPARAM>(m_project.blocks[1].size()),
                                           static_cast<LPARAM>(m_project.blocks[2].size())}));
    EXPECT_EQ(last, static_cast<LPARAM>(m_project.blocks[2].size()));
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_EQ(g_sState.m_sConditions.hrError, 0);
    EXPECT_TRUE(g_sState.m_bSucceeded);
    EXPECT_EQ(m_steps, (std::vector<LONG>{eUDM_STEP_DOWNLOAD_SDB, eUDM_STEP_DOWNLOAD_OB, eUDM_STEP_DOWNLOAD_DB}));
    EXPECT_EQ(m_plc->Block('8', 1, 'A'), m_project.blocks[1]);
    EXPECT_EQ(m_plc->Block('A', 1, 'A'), m_project.blocks[2]);
    EXPECT_EQ(m_plc->Block('B', 0, 'A'), m_project.blocks[3]);
    // The last block's size was shown as progress; the end of the run hides it.
    EXPECT_EQ(g_sState.m_nBytesTotal, 0);
    if (g_sState.m_bRestoreRun)
    {
        ASSERT_EQ(m_comm->SetOpMode(g_sState.m_sDest, eCOMMZel_OPMODE_RUN), S_OK);
    }
    EXPECT_EQ(m_plc->OpMode(), 1);
    ExpectSemaphoreFree();
    // The selection is kept for the next download.
    EXPECT_EQ(UDMGR_DATA::sSelectedCacheDownloading.bSystemBlock, 1);
}

// A download whose system block moves the controller to another baud rate: the controller (or
// its cable) is lost once the last system block pass has arrived, as the PC side moves to the
// new rate. That is reported as a lost controller with the blocks that arrived, not as a PC side
// that could not change its baud rate; the blocks that arrived stay in the controller.
TEST_F(UpDownStack, AControllerLostAfterTheLastSystemBlockIsReportedWithTheBlocksThatArrived)
{
    auto lost = std::make_shared<std::atomic<bool>>(false);
    CCommZel::SetProtocolServerFactory(
        [plc = m_plc, lost](ICommZelL7** pp)
        {
            const HRESULT hr = ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(pp));
            if (FAILED(hr))
                return hr;
            static_cast<CCommZelL7*>(*pp)->SetTransportCreator(
                [plc, lost](REFCLSID, ICommZelL4** transport)
                { return lost->load() ? eCOMMZel_ERROR_LOST_CONNECTION : CSimTransport::Create(plc, transport); });
            return S_OK;
        });
    CComPtr<ICommZel> comm;
    ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm)), S_OK);
    ASSERT_EQ(comm->SetAccessPointByName(u"SIM"), S_OK);
    UDM_SetConnection(comm);

    struct Case
    {
        const char* what;
        LONG program;
        LONG data;
        HRESULT expected;
        const char* arrived;
    };
    const Case cases[] = {
        {"all three blocks", 1, 1, ZelResult(0xA000033B), "the system block, the program block and the data block"},
        {"the system and the program block", 1, 0, ZelResult(0xA0000339), "the system block and the program block"},
        {"the system and the data block", 0, 1, ZelResult(0xA000033A), "the system block and the data block"},
        {"the system block alone", 0, 0, ZelResult(0xA0000338), "after the system block arrived"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        lost->store(false);
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        UDMGR_DATA::sSelectedCacheDownloading = {0, 0, c.program, c.data, 1, 1};
        Request(1, 0);
        ASSERT_EQ(UDM_SetState(eUDM_STATE_INIT), S_OK);
        ASSERT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
        g_sState.m_bProgramBlock = c.program;
        g_sState.m_bDataBlock = c.data;
        // The project's system block sets another baud rate on the port the PC is on.
        g_sState.m_bSdbBaudChanging = g_sState.m_bLocalBaudChanging = 1;
        g_sState.m_nNewBaudRate = g_sState.m_sAccessPoint.m_eBaudRate == eCOMMZel_BAUDRATE_19_2K
                                      ? eCOMMZel_BAUDRATE_9_6K
                                      : eCOMMZel_BAUDRATE_19_2K;
        // The controller holds another system block before the download.
        m_plc->PutBlock('B', 0, 'A', TestBlockImage(0x0B, 120, 99));
        int steps = 0;
        UDM_SetUpdateHandler(
            [&](HWND)
            {
                ++steps;
                // The controller goes once the project's system block is in it: the writes
                // still reach it over the open link; the link opened at the new rate does not.
                if (g_sState.m_nTask == eUDM_STEP_DOWNLOAD_SDB && m_plc->Block('B', 0, 'A') == m_project.blocks[3])
                    lost->store(true);
            });
        EXPECT_NE(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
        UDM_SetUpdateHandler(nullptr);
        EXPECT_TRUE(lost->load()) << steps;
        EXPECT_EQ(g_sState.m_sConditions.hrError, c.expected) << std::hex << g_sState.m_sConditions.hrError;
        std::string message;
        EXPECT_TRUE(Resbroker_GetStringA(static_cast<int>(g_sState.m_sConditions.hrError), message));
        EXPECT_NE(message.find("controller was lost"), std::string::npos) << message;
        EXPECT_NE(message.find(c.arrived), std::string::npos) << message;
        EXPECT_EQ(message.find("could not be changed"), std::string::npos) << message;
        EXPECT_EQ(m_plc->Block('B', 0, 'A'), m_project.blocks[3]) << "the system block arrived";
        if (c.program)
        {
            EXPECT_EQ(m_plc->Block('8', 1, 'A'), m_project.blocks[1]);
        }
        if (c.data)
        {
            EXPECT_EQ(m_plc->Block('A', 1, 'A'), m_project.blocks[2]);
        }
    }
    UDM_SetConnection(m_comm);
}

// The note before a download that forced values stay forced comes from the controller's force
// table: a controller that forces nothing gets no note, one that forces an output does.
TEST_F(UpDownStack, DownloadNotesForcedValuesOnlyWhenTheControllerForcesOne)
{
    m_features->m_record->Set("IsForceSupported", 1).Set("IsCPULx", 0).Set("IsCPUK0", 0);
    Request(1, 0);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_INIT), S_OK);
    EXPECT_EQ(g_sState.m_hrGather, S_OK);
    EXPECT_FALSE(g_sState.m_bForcedValues);
    EXPECT_TRUE(g_sState.m_bAllClear);

    m_plc->Force(0x82, 0, 1, {1}); // output Q0.0 forced
    g_sState = UDMGR_DATA();
    g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    Request(1, 0);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_INIT), S_OK);
    EXPECT_EQ(g_sState.m_hrGather, S_OK);
    EXPECT_TRUE(g_sState.m_bForcedValues);
}

TEST_F(UpDownStack, DownloadAuthorisesWithTheSystemBlockPassword)
{
    m_plc->SetPassword("Kessel7", CCommSettings::PasswordMask());
    m_project.sdb.nProtectionLevel = 3;
    std::strcpy(m_project.sdb.szPassword, "Kessel7");
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    EXPECT_EQ(g_sState.m_sConditions.hrError, 0);
    EXPECT_TRUE(m_plc->IsLegitimized());
}

TEST_F(UpDownStack, DownloadLargerThanTheControllerIsStoppedBeforeAnythingIsWritten)
{
    // Fits only without the wizard information: that is dropped and noted.
    m_project.obSize = 8000;
    m_project.obNoWiz = 7000;
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    EXPECT_TRUE(g_sState.m_bOmitWizardInfo);
    EXPECT_TRUE(g_sState.m_sNotes.bWizardInfoOmitted);
    EXPECT_FALSE(g_sState.m_sConditions.bTooLarge);

    // Does not fit at all: a condition, state 4, and state 5 writes nothing.
    m_project.obNoWiz = 7950;
    UDM_SetState(eUDM_STATE_INIT);
    EXPECT_TRUE(g_sState.m_sConditions.bTooLarge);
    EXPECT_FALSE(g_sState.m_bAllClear);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    UDM_SetState(eUDM_STATE_COMPILE);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_FALSE(m_plc->HasBlock('8', 1, 'A'));
    ExpectSemaphoreFree();
}

TEST_F(UpDownStack, CancelBetweenItemsStopsAndReleasesTheSemaphore)
{
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear);
    m_cancelAtStep = eUDM_STEP_DOWNLOAD_OB;
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_TRUE(g_sState.m_sNotes.bAbort);
    EXPECT_FALSE(g_sState.m_bSucceeded);
    EXPECT_TRUE(g_sState.ConditionsClear());
    // The system block went before the cancel and the program block's download was under way:
    // the controller, empty before, is empty again rather than holding half of the project.
    EXPECT_FALSE(m_plc->HasBlock('B', 0, 'A'));
    EXPECT_FALSE(m_plc->HasBlock('8', 1, 'A'));
    EXPECT_FALSE(m_plc->HasBlock('A', 1, 'A'));
    ExpectSemaphoreFree();
}

TEST_F(UpDownStack, CancelAfterTheSystemBlockPutsTheControllersBlocksBack)
{
    // Project A on the controller; project B's download is cancelled at the first moment
    // the dialog allows it, while its system block goes.
    m_plc->PutBlock('8', 1, 'A', TestBlockImage(0x08, 500, 11));
    m_plc->PutBlock('A', 1, 'A', TestBlockImage(0x0A, 200, 12));
    m_plc->PutBlock('B', 0, 'A', TestBlockImage(0x0B, 100, 13));
    const auto before = std::vector{m_plc->Block('8', 1, 'A'), m_plc->Block('A', 1, 'A'), m_plc->Block('B', 0, 'A')};
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear);
    m_cancelAtStep = eUDM_STEP_DOWNLOAD_SDB;
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    EXPECT_TRUE(g_sState.m_sNotes.bAbort);
    EXPECT_FALSE(g_sState.m_bSucceeded);
    for (auto [type, number] : {std::pair{'8', 1}, std::pair{'A', 1}, std::pair{'B', 0}})
        ASSERT_TRUE(m_plc->HasBlock(type, number, 'A')) << type;
    EXPECT_EQ((std::vector{m_plc->Block('8', 1, 'A'), m_plc->Block('A', 1, 'A'), m_plc->Block('B', 0, 'A')}), before);
    ExpectSemaphoreFree();
}

TEST_F(UpDownStack, UploadOfWhatWasDownloadedGivesTheSameProject)
{
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    const auto downloaded = m_project.blocks;

    // A second project, empty, reads it back.
    FakeUpDownProject other;
    other.remote = m_project.remote;
    other.facts = m_project.facts;
    other.projectFacts = m_project.facts;
    UDM_SetProject(&other);
    g_sState = UDMGR_DATA();
    g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    m_steps.clear();
    Request(0, 1);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear);
    EXPECT_EQ(g_sState.m_nCaptionTextId, 15828);
    g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    EXPECT_EQ(g_sState.m_sConditions.hrError, 0);
    EXPECT_EQ(other.blocks, downloaded);
    EXPECT_EQ(other.uploadsCommitted, 1);
    EXPECT_EQ(other.type, "CPU M4X");
    EXPECT_EQ(m_steps,
              (std::vector<LONG>{eUDM_STEP_PREPARE, eUDM_STEP_UPLOAD_SDB, eUDM_STEP_UPLOAD_OB, eUDM_STEP_UPLOAD_DB}));
    ExpectSemaphoreFree();
}

TEST_F(UpDownStack, FailedUploadLeavesTheProjectAsItWas)
{
    m_plc->PutBlock('8', 1, 'A', TestBlockImage(0x08, 500, 11));
    m_plc->PutBlock('A', 1, 'A', TestBlockImage(0x0A, 200, 12));
    m_plc->PutBlock('B', 0, 'A', TestBlockImage(0x0B, 100, 13));
    const auto before = m_project.blocks;
    const auto undoBefore = m_project.undo;

    struct Case
    {
        const char* what;
        LONG failType;
        int faultFunction;
    };
    // The decoder fails on the data block after the system and program blocks came in; or
    // the controller fails the upload of the data block.
    for (const Case& c : {Case{"decoder", 2, 0}, Case{"controller", 0, 0x1D}})
    {
        SCOPED_TRACE(c.what);
        m_project.failType = c.failType;
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        Request(0, 1);
        UDM_SetState(eUDM_STATE_INIT);
        ASSERT_TRUE(g_sState.m_bAllClear);
        g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
        if (c.faultFunction != 0)
        {
            // Let the system and program blocks through, then fail the data block.
            m_project.failType = 0;
            m_uploadsSeen = 0;
            UDM_SetUpdateHandler(
                [this](HWND)
                {
                    if (g_sState.m_nTask == eUDM_STEP_UPLOAD_DB && m_uploadsSeen++ == 0)
                        m_plc->InjectError(0x1D, 0x81, 0x04);
                });
        }
        EXPECT_NE(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
        EXPECT_NE(g_sState.m_sConditions.hrError, 0);
        EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
        EXPECT_EQ(m_project.blocks, before);
        EXPECT_EQ(m_project.undo, undoBefore);
        EXPECT_EQ(m_project.uploadsCommitted, 0);
        ExpectSemaphoreFree();
    }
    EXPECT_EQ(m_project.uploadsRolledBack, 2);
}

// The simulated controller ends (its process is gone) while an upload runs, after the system
// block came in: the run ends with the lost connection and its message, and the project is as
// it was before the upload, nothing of the blocks read so far kept.
TEST_F(UpDownStack, AnUploadWhoseControllerEndsHalfwayLeavesTheProjectAsItWas)
{
    auto simulator = std::make_unique<CIsoTcpServer>();
    ASSERT_NE(simulator->Port(), 0);
    simulator->Configure(
        [](CSimController& plc)
        {
            std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
            plc.SetPassword("", CCommSettings::PasswordMask());
            plc.SetPDUSize(240);
            plc.PutBlock('8', 1, 'A', TestBlockImage(0x08, 500, 11));
            plc.PutBlock('A', 1, 'A', TestBlockImage(0x0A, 200, 12));
            plc.PutBlock('B', 0, 'A', TestBlockImage(0x0B, 100, 13));
        });
    ::setenv("ZEL_TCPIP_PORT", std::to_string(simulator->Port()).c_str(), 1);
    const std::string names = std::string(kLogNamesKey) + "\\ETHSIM";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SIMLOOPTCP");
    CDeviceConfig::SetValue("SIMLOOPTCP", "DeviceID", "MSTCP");
    CDeviceConfig::SetValue("SIMLOOPTCP", "CP_TYPE", "H1");
    CCommZel::SetProtocolServerFactory(
        [](ICommZelL7** pp)
        {
            const HRESULT hr = ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(pp));
            if (FAILED(hr))
                return hr;
            static_cast<CCommZelL7*>(*pp)->SetTransportCreator([](REFCLSID, ICommZelL4** transport)
                                                               { return CreateTcpTransportForTests(transport); });
            return S_OK;
        });
    CComPtr<ICommZel> comm;
    ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&comm)), S_OK);
    ASSERT_EQ(comm->SetAccessPointByName(u"ETHSIM"), S_OK);
    UDM_SetConnection(comm);
    sCOMMZel_NETWORK_INFO remote{};
    remote.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
    in_addr loopback{};
    ::inet_pton(AF_INET, "127.0.0.1", &loopback);
    std::memcpy(&remote.m_sTCPIPInfo.m_lIPAddress, &loopback.s_addr, 4);
    const BYTE localTsap[2] = {0x01, 0x00};
    const BYTE remoteTsap[2] = {0x02, 0x01};
    std::memcpy(remote.m_sTCPIPInfo.m_byLocTSAP, localTsap, 2);
    std::memcpy(remote.m_sTCPIPInfo.m_byRemTSAP, remoteTsap, 2);
    m_project.remote = remote;
    const auto before = m_project.blocks;
    const auto undoBefore = m_project.undo;

    g_sState = UDMGR_DATA();
    g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
    Request(0, 1);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
    g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
    bool ended = false;
    UDM_SetUpdateHandler(
        [&](HWND)
        {
            if (g_sState.m_nTask == eUDM_STEP_UPLOAD_OB && !ended)
            {
                simulator.reset(); // the simulated controller's process ends
                ended = true;
            }
        });
    EXPECT_NE(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
    UDM_SetUpdateHandler(nullptr);
    ::unsetenv("ZEL_TCPIP_PORT");
    EXPECT_TRUE(ended) << "the upload did not reach the program block";
    EXPECT_EQ(g_sState.m_sConditions.hrError, eCOMMZel_ERROR_LOST_CONNECTION)
        << std::hex << g_sState.m_sConditions.hrError;
    std::string message;
    EXPECT_TRUE(Resbroker_GetStringA(static_cast<int>(g_sState.m_sConditions.hrError), message));
    EXPECT_EQ(message, "The connection to the controller was lost.");
    EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
    EXPECT_EQ(m_project.blocks, before);
    EXPECT_EQ(m_project.undo, undoBefore);
    EXPECT_EQ(m_project.uploadsCommitted, 0);
    EXPECT_EQ(m_project.uploadsRolledBack, 1);
    UDM_SetConnection(m_comm);
}

TEST_F(UpDownStack, FailedDownloadLeavesControllerAndProjectAsTheyWere)
{
    // A project larger than one frame per block, so the failing block breaks off part way (the
    // simulated link loads its segments master to slave).
    m_project.blocks[1] = TestBlockImage(0x08, 4000, 21);
    m_project.blocks[2] = TestBlockImage(0x0A, 2400, 22);
    struct Case
    {
        const char* what;
        LONG failingStep;
        bool controllerHadBlocks;
    };
    // What the controller holds of the three blocks (an absent block reads as empty).
    auto held = [this]
    {
        std::vector<std::vector<BYTE>> blocks;
        for (auto [type, number] : {std::pair{'8', 1}, std::pair{'A', 1}, std::pair{'B', 0}})
            blocks.push_back(m_plc->HasBlock(type, number, 'A') ? m_plc->Block(type, number, 'A')
                                                                : std::vector<BYTE>{});
        return blocks;
    };
    // The empty controller comes first: the simulated controller cannot forget blocks.
    for (const Case& c : {Case{"empty controller, data block fails", eUDM_STEP_DOWNLOAD_DB, false},
                          Case{"data block fails", eUDM_STEP_DOWNLOAD_DB, true},
                          Case{"program block fails", eUDM_STEP_DOWNLOAD_OB, true}})
    {
        SCOPED_TRACE(c.what);
        if (c.controllerHadBlocks)
        {
            m_plc->PutBlock('8', 1, 'A', TestBlockImage(0x08, 500, 11));
            m_plc->PutBlock('A', 1, 'A', TestBlockImage(0x0A, 200, 12));
            m_plc->PutBlock('B', 0, 'A', TestBlockImage(0x0B, 100, 13));
        }
        const auto plcBefore = held();
        m_project.comparedStamps = 0;
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        Request(1, 0);
        UDM_SetState(eUDM_STATE_INIT);
        ASSERT_TRUE(g_sState.m_bAllClear);
        bool injected = false;
        UDM_SetUpdateHandler(
            [&](HWND)
            {
                if (g_sState.m_nTask == c.failingStep && !injected)
                {
                    injected = true;
                    m_plc->InjectError(0xFB, 0xD2, 0x30);
                }
            });
        EXPECT_NE(UDM_SetState(eUDM_STATE_COMPILE), S_OK);
        EXPECT_TRUE(injected);
        EXPECT_NE(g_sState.m_sConditions.hrError, 0);
        EXPECT_FALSE(g_sState.m_bSucceeded);
        EXPECT_EQ(g_sState.m_nState, eUDM_STATE_READY);
        EXPECT_EQ(held(), plcBefore);
        EXPECT_EQ(m_project.comparedStamps, 0);
        ExpectSemaphoreFree();
    }
}

// A block image with the compile times a program stamps into its header (modified, then
// created: milliseconds of the day and days since 1984).
std::vector<BYTE> StampedImage(BYTE kind, int bodySize, BYTE seed, WORD days)
{
    std::vector<BYTE> image = TestBlockImage(kind, bodySize, seed);
    for (int at : {16, 22})
    {
        const DWORD ms = 3600000u + seed * 1000u + static_cast<DWORD>(at);
        for (int i = 0; i < 4; ++i)
            image[static_cast<size_t>(at + i)] = static_cast<BYTE>(ms >> (24 - 8 * i));
        image[static_cast<size_t>(at + 4)] = static_cast<BYTE>(days >> 8);
        image[static_cast<size_t>(at + 5)] = static_cast<BYTE>(days);
    }
    return image;
}

// The safety copy of a download that follows a download of this program: the blocks the
// controller still holds as they were written are put back from what was written, unread;
// blocks of the same length written since by someone else (other time stamps) are read back
// and put back.
TEST_F(UpDownStack, FailedDownloadAfterADownloadPutsBackWhatTheControllerHeld)
{
    auto held = [this]
    {
        std::vector<std::vector<BYTE>> blocks;
        for (auto [type, number] : {std::pair{'8', 1}, std::pair{'A', 1}, std::pair{'B', 0}})
            blocks.push_back(m_plc->HasBlock(type, number, 'A') ? m_plc->Block(type, number, 'A')
                                                                : std::vector<BYTE>{});
        return blocks;
    };
    auto uploads = [this]
    {
        int n = 0;
        for (const std::string& entry : m_plc->Journal())
            n += entry.rfind("1D", 0) == 0 ? 1 : 0;
        return n;
    };
    auto download = [&](LONG failingStep)
    {
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        Request(1, 0);
        UDM_SetState(eUDM_STATE_INIT);
        EXPECT_TRUE(g_sState.m_bAllClear);
        bool injected = false;
        UDM_SetUpdateHandler(
            [&](HWND)
            {
                if (failingStep != 0 && g_sState.m_nTask == failingStep && !injected)
                {
                    injected = true;
                    m_plc->InjectError(0xFB, 0xD2, 0x30);
                }
            });
        const HRESULT hr = UDM_SetState(eUDM_STATE_COMPILE);
        EXPECT_EQ(injected, failingStep != 0);
        return hr;
    };
    struct Case
    {
        const char* what;
        bool writtenElsewhere;
        LONG failingStep;
    };
    for (const Case& c : {Case{"our blocks, data block fails", false, eUDM_STEP_DOWNLOAD_DB},
                          Case{"our blocks, program block fails", false, eUDM_STEP_DOWNLOAD_OB},
                          Case{"same lengths written elsewhere, data block fails", true, eUDM_STEP_DOWNLOAD_DB}})
    {
        SCOPED_TRACE(c.what);
        m_project.blocks[1] = StampedImage(0x08, 4000, 21, 15100);
        m_project.blocks[2] = StampedImage(0x0A, 2400, 22, 15100);
        m_project.blocks[3] = StampedImage(0x0B, 120, 23, 15100);
        ASSERT_EQ(download(0), S_OK);
        ASSERT_TRUE(g_sState.m_bSucceeded);
        if (c.writtenElsewhere)
        {
            m_plc->PutBlock('8', 1, 'A', StampedImage(0x08, 4000, 31, 15200));
            m_plc->PutBlock('A', 1, 'A', StampedImage(0x0A, 2400, 32, 15200));
            m_plc->PutBlock('B', 0, 'A', StampedImage(0x0B, 120, 33, 15200));
        }
        const auto plcBefore = held();
        // The next project: other blocks, the failure part way through.
        m_project.blocks[1] = StampedImage(0x08, 4000, 41, 15300);
        m_project.blocks[2] = StampedImage(0x0A, 2400, 42, 15300);
        m_project.blocks[3] = StampedImage(0x0B, 120, 43, 15300);
        m_plc->ClearJournal();
        EXPECT_NE(download(c.failingStep), S_OK);
        EXPECT_FALSE(g_sState.m_bSucceeded);
        EXPECT_EQ(held(), plcBefore);
        EXPECT_EQ(uploads(), c.writtenElsewhere ? 3 : 0) << "blocks read back for the safety copy";
        ExpectSemaphoreFree();
    }
}

TEST_F(UpDownStack, ClearOfAllThreeBlocksSendsOneRequest)
{
    m_plc->PutBlock('8', 1, 'A', TestBlockImage(0x08, 50, 1));
    m_plc->PutBlock('A', 1, 'A', TestBlockImage(0x0A, 50, 2));
    g_sState.m_bClear = 1;
    UDMGR_DATA::sSelectedCacheClearing = {0, 0, 1, 1, 1, 1};
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bAllClear);
    EXPECT_TRUE(g_sState.m_bBatch);
    EXPECT_TRUE(g_sState.m_sNotes.bClearNote);
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    EXPECT_FALSE(m_plc->HasBlock('8', 1, 'A'));
    EXPECT_FALSE(m_plc->HasBlock('A', 1, 'A'));
    ExpectSemaphoreFree();
}

// The port the controller names for the link (through the connection server) is the port the
// run works with: the actual device is judged for it, and a download checks the station address
// and baud rate that the system block gives that port; a link that ends at an expansion module
// names the module's position and no port of the controller is checked.
TEST_F(UpDownStack, ThePortTheControllerIsReachedOnIsThePortTheRunChecks)
{
    UDM_SDB_FACTS second = m_project.sdb;
    second.nStationAddress = m_project.remote.m_nPROFIBUSAddress + 1;
    m_project.sdbOfPort[1] = second;
    struct Case
    {
        int port;
        LONG modulePos;
        bool portChecked;
        LONG newAddress;
    } cases[] = {
        {0, -1, true, m_project.remote.m_nPROFIBUSAddress},
        {1, -1, true, m_project.remote.m_nPROFIBUSAddress + 1},
        {0x12, 2, false, m_project.remote.m_nPROFIBUSAddress},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.port);
        m_plc->SetPortReachedOn(static_cast<BYTE>(c.port));
        m_project.sdbPortsAsked.clear();
        m_project.devicePort = -1;
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        Request(1, 0);
        UDM_SetState(eUDM_STATE_INIT);
        EXPECT_EQ(g_sState.m_nPortInfo, c.port);
        EXPECT_EQ(g_sState.m_nModulePos, c.modulePos);
        EXPECT_EQ(m_project.devicePort, c.port);
        // Every look at the system block (address, baud rate) is at that port.
        const std::vector<LONG>& asked = m_project.sdbPortsAsked;
        EXPECT_EQ(asked.empty(), !c.portChecked);
        EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [&](LONG port) { return port == c.port; }));
        EXPECT_EQ(g_sState.m_sNewAddress.m_nPROFIBUSAddress, c.newAddress);
        EXPECT_EQ(g_sState.m_bAddressChanging, c.newAddress != m_project.remote.m_nPROFIBUSAddress ? 1 : 0);
        ExpectSemaphoreFree();
    }
}

// Programming the cartridge goes through the connection server to the controller's program
// invocation, named by the blocks chosen; a controller that cannot write its cartridge is not
// asked at all.
TEST_F(UpDownStack, ProgrammingTheCartridgeInvokesTheControllersCopyOfTheChosenBlocks)
{
    m_plc->PutBlock('8', 1, 'A', TestBlockImage(0x08, 50, 1));
    m_plc->PutBlock('B', 0, 'A', TestBlockImage(0x0B, 50, 3));
    struct Case
    {
        LONG writable;
        LONG dataBlock;
        HRESULT result;
        const char* invocation;
    } cases[] = {
        {1, 0, S_OK, "28:_P_S_"},
        {1, 1, S_OK, "28:_PDS_"},
        {0, 1, eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.invocation != nullptr ? c.invocation : "no cartridge writing");
        m_features->m_record->Set("IsWriteMCSupported", c.writable).Set("IsForceSupported", 1);
        g_sState = UDMGR_DATA();
        g_sState.m_hDialogWnd = reinterpret_cast<HWND>(1);
        g_sState.m_bProgramCartridge = 1;
        UDMGR_DATA::sSelectedCacheProgramming = {0, 0, 1, c.dataBlock, 1, 0};
        UDM_SetState(eUDM_STATE_INIT);
        ASSERT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
        m_plc->ClearJournal();
        EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), c.result) << std::hex << g_sState.m_sConditions.hrError;
        const std::vector<std::string> journal = m_plc->Journal();
        const bool invoked =
            std::find_if(journal.begin(), journal.end(),
                         [](const std::string& entry) { return entry.rfind("28:", 0) == 0; }) != journal.end();
        if (c.invocation != nullptr)
        {
            EXPECT_NE(std::find(journal.begin(), journal.end(), c.invocation), journal.end()) << c.invocation;
        }
        else
        {
            EXPECT_FALSE(invoked);
        }
        EXPECT_EQ(g_sState.m_bSucceeded, c.result == S_OK);
        ExpectSemaphoreFree();
    }
}

TEST_F(UpDownStack, DownloadOfRecipesWritesThemAndThenTheCartridgeDirectory)
{
    UDM_WIZARD_ITEM recipe;
    recipe.nIdentifier = 1;
    recipe.strName = "Dough";
    recipe.dwCount = 4;
    recipe.dwSetSize = 20;
    m_project.wizards.recipes.push_back(recipe);
    m_project.blocks[UDM_RECIPE_BLOCK + 1] = TestBlockImage(0x0A, 80, 5);
    UDMGR_DATA::sSelectedCacheDownloading = {1, 0, 0, 0, 0, 0};
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_TRUE(g_sState.m_bRecipes);
    ASSERT_TRUE(g_sState.m_bAllClear) << std::hex << g_sState.m_sConditions.hrError;
    g_sState.m_nTask = eUDM_STEP_COMPILE;
    EXPECT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    EXPECT_EQ(m_steps, (std::vector<LONG>{eUDM_STEP_READ_CONTAINER, eUDM_STEP_COMPILE, eUDM_STEP_DOWNLOAD_RECIPES,
                                          eUDM_STEP_WRITE_CONTAINER}));
    // The recipe block and the new container block went to the controller; the
    // container describes the recipe under its number.
    const std::vector<std::string> journal = m_plc->Journal();
    EXPECT_EQ(g_sState.m_nRecipeBytes, 0); // the cartridge group is freed at the end
    EXPECT_TRUE(g_sState.m_bSucceeded);
    EXPECT_EQ(m_plc->Block('A', UDM_RECIPE_BLOCK + 1, 'A'), m_project.blocks[UDM_RECIPE_BLOCK + 1]);
    const std::vector<BYTE> container = m_plc->Block('A', UDM_CONTAINER_BLOCK, 'A');
    CComPtr<FakeContainer> read = new FakeContainer;
    ASSERT_EQ(read->SetGPB(container.data(), static_cast<LONG>(container.size())), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(read->recipes[1].byaName), "Dough");
    EXPECT_EQ(read->recipes[1].dwDataSetCount, 4u);
    EXPECT_EQ(read->recipes[1].dwSize, 116u);
    EXPECT_EQ(read->recipes[0].dwSize, 0u);
    // The container went last.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal.back(), "28:_INSE");
    ExpectSemaphoreFree();
}

TEST_F(UpDownStack, WaitingForAModulePollsWithAPauseUntilItsTimeIsUp)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\Common\\Online", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    const DWORD limit = 200;
    RegSetValueExA(hKey, "ITModuleResetTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
    RegCloseKey(hKey);

    g_sState.m_sDest = SimDestination(static_cast<LONG>(getpid()));
    g_sState.m_nModuleSmOffset = 100;
    m_plc->Area(5).resize(200);
    m_plc->Area(5)[133] = 0x7F; // busy
    m_plc->ClearJournal();
    CUpDownMgr mgr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mgr.WaitOnModule(33, &CUpDownBase::IsReady), UDM_E_MODULE_RESET);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The wait counts whole milliseconds of the tick count: its 200 ticks can lie a fraction of a
    // millisecond under 200 ms of the finer clock.
    EXPECT_GT(waited, std::chrono::milliseconds(limit - 1));
    EXPECT_TRUE(g_sState.m_sConditions.bModuleResetFailed);
    // A pause between the polls: a handful of reads, not a busy loop.
    const size_t reads = m_plc->Journal().size();
    EXPECT_GE(reads, 2u);
    EXPECT_LE(reads, limit / UDM_MODULE_POLL_PAUSE + 3);

    m_plc->Area(5)[133] = 0x10; // ready
    m_plc->Area(5)[122] = 0x04; // reconfigured
    EXPECT_EQ(mgr.WaitOnModule(33, &CUpDownBase::IsReady), S_OK);
    EXPECT_EQ(mgr.WaitOnModule(22, &CUpDownBase::FinishedReconfig), S_OK);
}

TEST_F(UpDownStack, DownloadInRunModeEditSendsTheBlockWithTheMarkedEdgeTable)
{
    m_project.rmeEditing = TRUE;
    m_project.edgeData = {1, 0, 1, 1};
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    g_sState.m_bDataBlock = g_sState.m_bSystemBlock = g_sState.m_bModuleConfig = 0;
    g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
    ASSERT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK) << std::hex << g_sState.m_sConditions.hrError;
    // The project's edge table got the block's usage, and the controller both.
    EXPECT_EQ(m_project.markedEdges, m_project.edgeData);
    EXPECT_EQ(m_plc->EdgeTable(), (std::vector<BYTE>{0x12, 0x12, 0x34, 0x34}));
    EXPECT_EQ(m_plc->Block('8', 1, 'A'), m_project.blocks[1]);
}

TEST_F(UpDownStack, UploadComparesACompiledProgramAndFinishesWithTheControllersFacts)
{
    Request(1, 0);
    UDM_SetState(eUDM_STATE_INIT);
    ASSERT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK);

    struct Case
    {
        const char* what;
        BOOL needsCompile;
        bool sameProgram;
        BOOL reloaded;
    } const cases[] = {
        {"compiled, same program", FALSE, true, FALSE},
        {"compiled, other program", FALSE, false, TRUE},
        {"not compiled", TRUE, true, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUpDownProject other;
        other.remote = m_project.remote;
        other.facts = other.projectFacts = m_project.facts;
        other.needsCompile = c.needsCompile;
        if (c.sameProgram)
            other.blocks[1] = m_project.blocks[1];
        UDM_SetProject(&other);
        g_sState = UDMGR_DATA();
        Request(0, 1);
        UDM_SetState(eUDM_STATE_INIT);
        ASSERT_TRUE(g_sState.m_bAllClear);
        g_sState.m_bRecipes = g_sState.m_bDataLogs = 0;
        ASSERT_EQ(UDM_SetState(eUDM_STATE_COMPILE), S_OK) << std::hex << g_sState.m_sConditions.hrError;
        EXPECT_EQ(other.programCompares, c.needsCompile ? 0 : 1);
        ASSERT_EQ(other.finished.size(), 1u);
        EXPECT_EQ(other.finished[0].bReloaded, c.reloaded);
        EXPECT_EQ(other.finished[0].bSame, c.reloaded ? FALSE : TRUE);
        EXPECT_FALSE(other.finished[0].bEmpty);
        EXPECT_EQ(other.blocks[1], m_project.blocks[1]);
        EXPECT_EQ(other.prepared, (std::vector<LONG>{1, 2}));
        EXPECT_EQ(other.dataUploadsFinished, 1);
    }
    UDM_SetProject(&m_project);
}

} // namespace
