// The dialog manager: options by dialog id with their refusals, the clear that the clear
// options start, and buffers that carry their capacity.
#include <Datawarden/online/PdDialogMgr.h>
#include <Datawarden/documents/PdPrjDataMgr.h>

#include <testing/CommZelFixture.h>
#include <testing/DocumentFixture.h>
#include "FakeCommZel.h"
#include "BlockZelStubs.h"
#include "PdStatusLoopFakes.h"

#include <Ifaceset/sysblock/EXSBData.h>
#include <Sysbase/project/PdComServers.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace statustest;

TEST(PdDialogMgrTest, OptionsAreRefusedByIdPointerAndCapacity)
{
    PdDialogMgr mgr;
    WORD size = 0;
    LONG scans = 0;
    ASSERT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, &size, &scans, sizeof(scans)), 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_2, &size, &scans, sizeof(scans)), SC_DLG_NO_OPTIONS);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_COUNT, &size, &scans, sizeof(scans)), SC_DLG_ID_RANGE);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, &size, nullptr, 0), SC_DLG_NULL_POINTER);
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_SCANS, nullptr, &scans, sizeof(scans)), SC_DLG_NULL_POINTER);

    // A buffer too small for the record of the id is never written.
    BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(mgr.GetDialogOptions(DIALOG_ID_3, &size, small, sizeof(small)), SC_DLG_BUFFER_SMALL);
    EXPECT_EQ(small[0], 0xEE);
    EXPECT_EQ(mgr.SetDialogOptions("", DIALOG_ID_3, small, sizeof(small)), SC_DLG_BUFFER_SMALL);

    scans = 5;
    ASSERT_EQ(mgr.SetDialogOptions("", DIALOG_ID_SCANS, &scans, sizeof(scans)), 0);
    PdDialogMgr copy(mgr);
    LONG back = 0;
    ASSERT_EQ(copy.GetDialogOptions(DIALOG_ID_SCANS, &size, &back, sizeof(back)), 0);
    EXPECT_EQ(back, 5);

    DLG7_OPTIONS seven;
    ASSERT_EQ(mgr.GetDialogOptions(DIALOG_ID_7, &size, &seven, sizeof(seven)), 0);
    EXPECT_EQ(size, 128);
    EXPECT_EQ(seven.aValues[0], 2);
    EXPECT_EQ(seven.id.type, 1000);
}

class DialogProjectTest : public doctest::DocumentTest
{
protected:
    ScopedController m_Plc;
};

TEST_F(DialogProjectTest, TheClearOptionsClearWhatTheirFlagsSay)
{
    struct Case
    {
        LONG program, data, system;
        std::vector<std::pair<LONG, LONG>> clears;
    };
    const Case cases[] = {
        {1, 1, 1, {{0, 1}}},
        {0, 1, 1, {{10, 1}, {11, 0}}},
        {1, 0, 0, {{8, 1}}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        m_Plc->clears.clear();
        PdDialogMgr mgr;
        CLEAR_DLG_OPTIONS options;
        options.bClearProgram = c.program;
        options.bClearData = c.data;
        options.bClearSystem = c.system;
        EXPECT_EQ(mgr.SetDialogOptions("", DIALOG_ID_CLEAR, &options, sizeof(options)), 0);
        EXPECT_EQ(m_Plc->clears, c.clears) << c.program << c.data << c.system;
    }
}

TEST_F(DialogProjectTest, BlocksAndPasswordsRespectTheirBuffers)
{
    PdDialogMgr mgr;
    PdNetworkInfo dest;
    m_Plc->block = {1, 2, 3, 4, 5, 6};
    BYTE buffer[8] = {};
    int bytes = 0;
    ASSERT_EQ(mgr.UploadBlock(dest, 8, 1, 0, buffer, sizeof(buffer), bytes), 0);
    EXPECT_EQ(bytes, 6);
    EXPECT_EQ(buffer[5], 6);

    BYTE tight[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(mgr.UploadBlock(dest, 8, 1, 0, tight, sizeof(tight), bytes), SC_DLG_BUFFER_SMALL);
    EXPECT_EQ(bytes, 6) << "the size needed is still told";
    EXPECT_EQ(tight[0], 0xEE);

    ASSERT_EQ(mgr.Authorize(dest, "abc"), 0);
    const std::vector<char> padded{'a', 'b', 'c', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m_Plc->password, padded);
}

// ---- the connection server behind the forwards ----

// Answers the requests the forwards make from settable values and records what it saw.
class DialogComm final : public CommZelNotImplemented<DialogComm>
{
public:
    HRESULT m_hrTimes = S_OK;
    sCOMMZel_SYSTEMTIME m_Created{};
    sCOMMZel_SYSTEMTIME m_Modified{};
    int m_nTimeQueries = 0;
    std::vector<LONG> m_Uploads;
    int m_nListed = 0;
    HRESULT m_hrDevice = S_OK;
    int m_nModules = 8;
    std::vector<LONG> m_Closed;
    std::vector<std::string> m_Calls;
    HRESULT m_hrLock = S_OK;

    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_SYSTEMTIME* pCreated,
                               sCOMMZel_SYSTEMTIME* pModified) override
    {
        ++m_nTimeQueries;
        *pCreated = m_Created;
        *pModified = m_Modified;
        return m_hrTimes;
    }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG type, LONG, LONG, BYTE**, int*) override
    {
        m_Uploads.push_back(type);
        return eCOMMZel_ERROR_BLOCK_NOT_FOUND;
    }
    HRESULT GetDeviceIdentities(LONG, LONG, sCOMMZel_DEVICE_LIFE_LIST** ppList, int* pnCount) override
    {
        *ppList = nullptr;
        *pnCount = m_nListed;
        return S_OK;
    }
    HRESULT Directory2(sCOMMZel_NETWORK_INFO, LONG, sCOMMZel_DIR2_DATA** ppList, int* pnCount) override
    {
        *ppList = nullptr;
        *pnCount = m_nListed;
        return S_OK;
    }
    HRESULT GetEventLog(sCOMMZel_NETWORK_INFO, sCOMMZel_EVENT_LOG** ppList, int* pnCount) override
    {
        *ppList = nullptr;
        *pnCount = m_nListed;
        return S_OK;
    }
    HRESULT GetDeviceInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_INFORMATION** ppInfo,
                                 sCOMMZel_DEVICE_MODULE_INFORMATION** ppModules, int* pnModules) override
    {
        *ppInfo = nullptr;
        if (ppModules != nullptr)
            *ppModules = nullptr;
        *pnModules = m_nModules;
        return m_hrDevice;
    }
    HRESULT CloseAllDevices(LONG processId) override
    {
        m_Closed.push_back(processId);
        return S_OK;
    }
    HRESULT LockSemaphore(LONG processId) override
    {
        m_Calls.push_back("lock " + std::to_string(processId));
        return m_hrLock;
    }
    HRESULT UnlockSemaphore(LONG processId) override
    {
        m_Calls.push_back("unlock " + std::to_string(processId));
        return S_OK;
    }
};

// A block builder that serves nothing: the compare needs one to be there.
class IdleBlockBuilder final : public ZelComObject<IdleBlockBuilder, IBlockZel>
{
public:
    ZEL_FAKE_BLOCKZEL_UNSERVED_METHODS
    HRESULT ParseAndReturnSection(const BYTE*, LONG, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
    HRESULT DisassembleBlock(IBlockZelStore*, ISigZelServer*, const BYTE*, LONG, const BYTE*, LONG, LONG, BOOL, LONG*,
                             BOOL*) override
    {
        return E_NOTIMPL;
    }
    HRESULT AssembleBlock(IBlockZelRetrieve*, ISigZelServer*, LONG, LONG, LONG, BOOL, BOOL, BOOL, BYTE**, LONG*, BYTE**,
                          LONG*) override
    {
        return E_NOTIMPL;
    }
};

class DialogCommTest : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_pComm = new DialogComm;
        m_pComm->AddRef();
        m_pBuilder = new IdleBlockBuilder;
        m_pBuilder->AddRef();
        m_pOldComm = g_pIComm;
        m_pOldBuilder = g_pIBlockwright;
        g_pIComm = m_pComm;
        g_pIBlockwright = m_pBuilder;
    }
    void TearDown() override
    {
        g_pIComm = m_pOldComm;
        g_pIBlockwright = m_pOldBuilder;
        PdDialogMgr::SetModemLink(nullptr);
        PdDialogMgr::SetCommDialogs(nullptr);
        m_pComm->Release();
        m_pBuilder->Release();
        DocumentTest::TearDown();
    }
    // The controller's program carries the time stamps the project last compared with.
    void ControllerHoldsTheComparedProgram()
    {
        SYSTEMTIME created{};
        SYSTEMTIME modified{};
        ASSERT_EQ(g_PrjDataMgr.GetComparedTimes(created, modified), 0);
        auto copy = [](const SYSTEMTIME& from, sCOMMZel_SYSTEMTIME& to)
        {
            to = {from.wYear, from.wMonth,  from.wDayOfWeek, from.wDay,
                  from.wHour, from.wMinute, from.wSecond,    from.wMilliseconds};
        };
        copy(created, m_pComm->m_Created);
        copy(modified, m_pComm->m_Modified);
    }

    DialogComm* m_pComm = nullptr;
    IdleBlockBuilder* m_pBuilder = nullptr;
    ICommZel* m_pOldComm = nullptr;
    IBlockZel* m_pOldBuilder = nullptr;
    PdDialogMgr m_Mgr;
};

TEST(PdDialogMgrTest, AnErrorPositionNamesTheInstructionThatHoldsIt)
{
    std::vector<sBLOCKZel_INST_INFO> records(3);
    records[0].nByteOffset = 0;
    records[1].nByteOffset = 4;
    records[2].nByteOffset = 10;
    struct Case
    {
        LONG position;
        LONG index;
    } const cases[] = {{0, 0}, {3, 0}, {4, 1}, {9, 1}, {10, 2}, {11, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(PdDialogMgr::FindInstruction(records.data(), 3, c.position), c.index) << c.position;
    // Before the first instruction there is none to step back to: the first is named.
    EXPECT_EQ(PdDialogMgr::FindInstruction(records.data() + 1, 2, 2), 0);
    EXPECT_EQ(PdDialogMgr::FindInstruction(nullptr, 0, 0), -1);

    EXPECT_EQ(PdDialogMgr::DownloadEventId(16), 3963);
    EXPECT_EQ(PdDialogMgr::DownloadEventId(15), 4055);
    EXPECT_EQ(PdDialogMgr::DownloadEventId(0), 4040);
}

TEST(PdDialogMgrTest, RemoteModemCommandStrings)
{
    EXRemoteModemConfig modem;
    modem.m_strLoadDefaults = "&F";
    modem.m_strDisableEcho = "E0";
    modem.m_strEnableAutoAnswer = "S0=1";
    modem.m_strDisableDTR = "&D0";
    modem.m_strDisableFlowControl = "&K0";
    modem.m_strDisableDataCompression = "%C0";
    modem.m_strFallbackMode = "+MS=V32";
    modem.m_strErrorCorrection = "\\N0";
    modem.m_strTelephonyBaudRate = "F8";
    modem.m_strSerialPortBaudRate = "$B9600";
    modem.m_strParity = "P";
    modem.m_strExtraCommands = "X4";
    EXRemoteModemConfig bare;
    EXRemoteModemConfig pinned;
    pinned.m_strPinCommand = "+CPIN=";
    pinned.m_strPin = "1234";
    pinned.m_strEnableSaveSettings = "&W";

    struct Case
    {
        const char* what;
        CString built;
        const char* expected;
    } const cases[] = {
        {"modem order", modem.BuildCommandString(), "AT&FE0S0=1&D0&K0%C0+MS=V32\\N0F8$B9600PX4\r"},
        {"no fragments", bare.BuildCommandString(), "AT\r"},
        {"no PIN command", bare.BuildPINCommand(), ""},
        {"PIN", pinned.BuildPINCommand(), "AT+CPIN=1234\r"},
        {"no save", bare.BuildSaveSettings(), ""},
        {"save", pinned.BuildSaveSettings(), "AT&W\r"},
        {"cable defaults", bare.BuildBCCommand(), "hhh;MODE:0;DATA:8;PARITY:N;CMD1:;CMD2:;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, CString(c.expected)) << c.what;

    struct Cable
    {
        LONG mode, bits, parity;
        const char* gen;
        const char* cell;
        const char* expected;
    } const cables[] = {
        {1, 7, 1, "ATE0", "+CPIN?", "hhh;MODE:2;DATA:7;PARITY:E;CMD1:ATE0;CMD2:AT+CPIN?;"},
        {2, 9, 2, "", "", "hhh;MODE:0;DATA:8;PARITY:O;CMD1:;CMD2:;"},
        {0, 8, 5, "&F", "AT", "hhh;MODE:0;DATA:8;PARITY:N;CMD1:AT&F;CMD2:AT;"},
    };
    for (const Cable& c : cables)
    {
        EXRemoteModemConfig cable;
        cable.m_eType = REG_MODEM_CONFIG_BRIGHTCORD;
        cable.m_nMode = c.mode;
        cable.m_nDataBits = c.bits;
        cable.m_nParity = c.parity;
        cable.m_strGenAT = c.gen;
        cable.m_strCellAT = c.cell;
        EXPECT_EQ(cable.BuildBCCommand(), CString(c.expected)) << c.expected;
    }
}

TEST_F(DialogCommTest, ACompareSkipsAProgramBlockThatCarriesTheComparedTimeStamps)
{
    struct Case
    {
        const char* what;
        bool matching;
        int flagA, flagB;
        int timeQueries;
        bool noted;
    } const cases[] = {
        {"same program", true, 0, 0, 1, true},
        {"other program, stored stamps asked", false, 0, 0, 2, false},
        {"other program, stored stamps not asked", false, 1, 0, 1, false},
        {"no time check", true, 0, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pComm->m_Created = {};
        m_pComm->m_Modified = {};
        m_pComm->m_Created.wYear = 1999;
        if (c.matching)
            ControllerHoldsTheComparedProgram();
        m_pComm->m_nTimeQueries = 0;
        m_pComm->m_Uploads.clear();
        COMPARE_DLG_OPTIONS options;
        options.bSystem = options.bRecipes = options.bDataLogs = 0;
        COMPARE_RESULTS results;
        const LONG status = m_Mgr.ExecuteCompare(options, results, c.flagA, c.flagB);
        EXPECT_EQ(m_pComm->m_nTimeQueries, c.timeQueries);
        const bool noted = results.aProgramBlock.GetSize() == 1 &&
                           results.aProgramBlock[0] == CString(EXString(IDS_DLG_COMPARE_TIMESTAMPS_MATCH));
        EXPECT_EQ(noted, c.noted);
        if (c.noted)
        {
            EXPECT_EQ(status, 0);
            // Only the data block was fetched for comparing.
            EXPECT_EQ(m_pComm->m_Uploads, std::vector<LONG>{10});
            EXPECT_EQ(results.aDataBlock.GetSize(), 1);
        }
    }

    // A controller that cannot tell its time stamps ends the compare before anything is read.
    m_pComm->m_hrTimes = eCOMMZel_ERROR_RECEIVE_ERROR;
    m_pComm->m_Uploads.clear();
    COMPARE_DLG_OPTIONS options;
    COMPARE_RESULTS results;
    EXPECT_EQ(m_Mgr.ExecuteCompare(options, results, 0, 0), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_TRUE(m_pComm->m_Uploads.empty());
}

TEST_F(DialogCommTest, AnErrorPositionInAnotherProgramIsNotPlaced)
{
    m_pComm->m_Created.wYear = 1999;
    Pd_ID pou(1001, 3, 1, GUID_NULL);
    WORD network = 7;
    WORD line = 9;
    EXPECT_EQ(m_Mgr.GetNonFatalErrorPath(20, pou, network, line, 0), SC_DLG_OTHER_PROGRAM);
    EXPECT_EQ(pou.type, 1000);
    EXPECT_EQ(pou.offset, 0);
    EXPECT_EQ(network, 0);
    EXPECT_EQ(line, 0);
}

TEST_F(DialogCommTest, ListsThatComeBackEmptyAreReceiveErrors)
{
    PdNetworkInfo dest;
    for (const int listed : {0, 2})
    {
        m_pComm->m_nListed = listed;
        const LONG expected = listed == 0 ? eCOMMZel_ERROR_RECEIVE_ERROR : 0;
        int count = -1;
        sCOMMZel_DEVICE_LIFE_LIST* pDevices = nullptr;
        EXPECT_EQ(m_Mgr.GetDeviceIdentities(0, 1, &pDevices, count), expected) << listed;
        // The stations of earlier searches: none before the first search is no error.
        EXPECT_EQ(m_Mgr.GetDeviceIdentities(0, 0, &pDevices, count), 0) << listed;
        EXPECT_EQ(count, listed);
        sCOMMZel_DIR2_DATA* pBlocks = nullptr;
        EXPECT_EQ(m_Mgr.Directory2(dest, eCOMMZel_BLOCK_TYPE_OB, &pBlocks, count), expected) << listed;
        sCOMMZel_EVENT_LOG* pEvents = nullptr;
        EXPECT_EQ(m_Mgr.GetEventLog(dest, &pEvents, count), expected) << listed;
    }
}

TEST_F(DialogCommTest, DeviceInformationToleratesAMisplacedModuleButNotAnEmptyRack)
{
    PdNetworkInfo dest;
    sCOMMZel_DEVICE_INFORMATION* pInfo = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int modules = 0;
    int total = 0;
    int cpuGroup = 5;
    int memory = 0;
    m_pComm->m_hrDevice = eCOMMZel_ERROR_IM_PLACEMENT;
    // The project cannot name the controller's features here: seven modules are assumed.
    EXPECT_EQ(m_Mgr.GetDeviceInformation(dest, &pInfo, &pModules, modules, total, cpuGroup, memory), 0);
    EXPECT_EQ(total, 7);
    EXPECT_EQ(cpuGroup, 0);

    m_pComm->m_hrDevice = S_OK;
    m_pComm->m_nModules = 0;
    EXPECT_EQ(m_Mgr.GetDeviceInformation(dest, &pInfo, &pModules, modules, total, cpuGroup, memory),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    m_pComm->m_hrDevice = eCOMMZel_ERROR_RECEIVE_ERROR;
    EXPECT_EQ(m_Mgr.GetDeviceInformation(dest, &pInfo, nullptr, modules, total, cpuGroup, memory),
              eCOMMZel_ERROR_RECEIVE_ERROR);
}

TEST_F(DialogCommTest, ClosingAllDevicesNamesTheProcesses)
{
    ASSERT_EQ(m_Mgr.CloseAllDevices(1), 0);
    ASSERT_EQ(m_Mgr.CloseAllDevices(0), 0);
    const std::vector<LONG> closed{-1, static_cast<LONG>(PdNetworkInfo::CurrentProcessId())};
    EXPECT_EQ(m_pComm->m_Closed, closed);
    g_pIComm = nullptr;
    EXPECT_EQ(m_Mgr.CloseAllDevices(1), 0);
    g_pIComm = m_pComm;
}

TEST_F(DialogCommTest, RequestsTheConnectionServerCannotServeSaySo)
{
    // The protocol server is not reachable through this connection server.
    PdNetworkInfo dest;
    int current = 0;
    int ports = 0;
    int valid = 0;
    sCOMMZel_DST_STATUS dst{};
    const LONG unsupported = eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED;
    EXPECT_EQ(m_Mgr.ExecuteScans(dest, 3), unsupported);
    EXPECT_EQ(m_Mgr.ResetScanTimes(dest), unsupported);
    EXPECT_EQ(m_Mgr.GetPortInfo(dest, current, ports), unsupported);
    EXPECT_EQ(m_Mgr.GetDSTStatus(dest, dst), unsupported);
    EXPECT_EQ(m_Mgr.SetDSTStatus(dest, dst), unsupported);
    EXPECT_EQ(m_Mgr.ValidateBaudRate(eCOMMZel_BAUDRATE_9_6K, valid), unsupported);
    EXPECT_EQ(m_Mgr.RunDvPCInterface(), unsupported);
    // Without a modem side every modem request has no interface.
    int flag = 0;
    EXPECT_EQ(m_Mgr.IsModemConnected(flag), E_NOINTERFACE);
    EXPECT_EQ(m_Mgr.IsModemConfigured(flag), E_NOINTERFACE);
    EXPECT_EQ(m_Mgr.ModemConnect(nullptr), E_NOINTERFACE);
    EXPECT_EQ(m_Mgr.ModemDisconnect(nullptr), E_NOINTERFACE);
}

class RecordingModem final : public IPdModemLink
{
public:
    HRESULT IsConfigured(LONG* p) override
    {
        *p = 1;
        return S_OK;
    }
    HRESULT IsConnected(LONG* p) override
    {
        *p = 0;
        return S_OK;
    }
    HRESULT Connect(LONG, HWND) override { return S_OK; }
    HRESULT Disconnect(LONG, HWND) override { return S_OK; }
    HRESULT ProgramRemote(BOOL bCable, BOOL b10bit, int nPin, const BYTE* pPin, int nConfig, const BYTE* pConfig,
                          int nSuffix, const BYTE* pSuffix, LONG processId) override
    {
        auto text = [](const BYTE* p, int n)
        { return p == nullptr ? std::string("(none)") : std::string(reinterpret_cast<const char*>(p), n); };
        m_pComm->m_Calls.push_back("program " + std::to_string(bCable) + std::to_string(b10bit) + " [" +
                                   text(pPin, nPin) + "][" + text(pConfig, nConfig) + "][" + text(pSuffix, nSuffix) +
                                   "] " + std::to_string(processId));
        return S_OK;
    }
    DialogComm* m_pComm = nullptr;
};

TEST_F(DialogCommTest, ARemoteModemIsProgrammedInsideTheSemaphore)
{
    const std::string pid = std::to_string(PdNetworkInfo::CurrentProcessId());
    EXRemoteModemConfig modem;
    modem.m_strDisableEcho = "E0";
    modem.m_strPinCommand = "+CPIN=";
    modem.m_strPin = "4711";
    modem.m_strEnableSaveSettings = "&W";
    EXRemoteModemConfig cable = modem;
    cable.m_eType = REG_MODEM_CONFIG_BRIGHTCORD;

    // Without a modem side the semaphore is still given back.
    EXPECT_EQ(m_Mgr.ProgramRemoteModem(1, modem), E_NOINTERFACE);
    EXPECT_EQ(m_pComm->m_Calls, (std::vector<std::string>{"lock " + pid, "unlock " + pid}));

    RecordingModem link;
    link.m_pComm = m_pComm;
    PdDialogMgr::SetModemLink(&link);
    struct Case
    {
        const EXRemoteModemConfig* config;
        int tenBit;
        std::string programmed;
    } const cases[] = {
        {&modem, 1, "program 01 [AT+CPIN=4711\r][ATE0\r][AT&W\r] " + pid},
        {&cable, 0, "program 10 [(none)][hhh;MODE:0;DATA:8;PARITY:N;CMD1:;CMD2:;][(none)] " + pid},
    };
    for (const Case& c : cases)
    {
        m_pComm->m_Calls.clear();
        EXPECT_EQ(m_Mgr.ProgramRemoteModem(c.tenBit, *c.config), 0);
        EXPECT_EQ(m_pComm->m_Calls, (std::vector<std::string>{"lock " + pid, c.programmed, "unlock " + pid}));
    }

    // A semaphore that cannot be had ends the request before anything is sent.
    m_pComm->m_Calls.clear();
    m_pComm->m_hrLock = eCOMMZel_ERROR_RECEIVE_ERROR;
    EXPECT_EQ(m_Mgr.ProgramRemoteModem(1, modem), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(m_pComm->m_Calls, std::vector<std::string>{"lock " + pid});
    int configured = 0;
    EXPECT_EQ(m_Mgr.IsModemConfigured(configured), 0);
    EXPECT_EQ(configured, 1);
}

class ChoosingBrowser final : public IPdCommDialogs
{
public:
    HRESULT ShowIPAddressBrowser(ICommZel*, sCOMMZel_NETWORK_INFO& chosen, LONG, DWORD helpContext,
                                 BOOL bShowSAPs) override
    {
        m_Help = helpContext;
        m_bSAPs = bShowSAPs;
        if (FAILED(m_hr))
            return m_hr;
        chosen.m_eNetworkType = eCOMMZel_NETWORK_TYPE_TCPIP;
        chosen.m_lProcessID = 12345;
        chosen.m_sTCPIPInfo.m_lIPAddress = 0x0101A8C0; // 192.168.1.1 in the socket functions' order
        chosen.m_sTCPIPInfo.m_byRemTSAP[0] = 0x11;
        chosen.m_sTCPIPInfo.m_bUseLifeListTimeout = 1;
        return S_OK;
    }
    HRESULT RunDvPCInterface(LONG, const std::string&) override { return S_OK; }
    HRESULT m_hr = S_OK;
    DWORD m_Help = 0;
    BOOL m_bSAPs = -1;
};

TEST_F(DialogCommTest, TheIPAddressBrowserFillsTheDestination)
{
    PdNetworkInfo dest;
    dest.SetStationAddress(9);
    EXPECT_EQ(m_Mgr.ShowIPAddressBrowser(dest, 213), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    EXPECT_EQ(dest, PdNetworkInfo()) << "the destination is initialised";

    ChoosingBrowser browser;
    PdDialogMgr::SetCommDialogs(&browser);
    ASSERT_EQ(m_Mgr.ShowIPAddressBrowser(dest, 213), 0);
    EXPECT_EQ(browser.m_Help, 213u);
    EXPECT_EQ(browser.m_bSAPs, FALSE);
    EXPECT_EQ(dest.GetNetworkType(), eCOMMZel_NETWORK_TYPE_TCPIP);
    EXPECT_EQ(dest.GetIPAddressText(), CString("192.168.1.1"));
    EXPECT_EQ(dest.GetInfo().m_sTCPIPInfo.m_bUseLifeListTimeout, 1);
    // The TSAPs are the default ones and the process is this one.
    EXPECT_EQ(dest.GetInfo().m_sTCPIPInfo.m_byRemTSAP[0], 0x50);
    EXPECT_EQ(dest.GetInfo().m_lProcessID, static_cast<LONG>(PdNetworkInfo::CurrentProcessId()));

    browser.m_hr = eCOMMZel_ERROR_RECEIVE_ERROR;
    EXPECT_EQ(m_Mgr.ShowIPAddressBrowser(dest, 1), eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(dest, PdNetworkInfo());
}

// ---- through the connection server to the simulated controller ----

class DialogSimTest : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        UseSimulatedController(m_pPlc);
        CCommZel::SetFeatureServerFactory([](IDeviceZelFeatureServer**) -> HRESULT { return E_NOINTERFACE; });
        ASSERT_EQ(ZelCreateInstance<CCommZel>(ICommZel::iid, reinterpret_cast<void**>(&m_pComm)), S_OK);
        ASSERT_EQ(m_pComm->SetAccessPointByName(u"SIM"), S_OK);
        m_pOldComm = g_pIComm;
        g_pIComm = m_pComm;
        m_Dest.SetNetworkType(eCOMMZel_NETWORK_TYPE_Tarvic);
        m_Dest.SetStationAddress(2);
        m_Dest.UpdateProcessId();
    }
    void TearDown() override
    {
        g_pIComm = m_pOldComm;
        m_pComm.Release();
        CCommZel::SetProtocolServerFactory(nullptr);
        CCommZel::SetFeatureServerFactory(nullptr);
        DocumentTest::TearDown();
    }

    std::shared_ptr<CSimController> m_pPlc = std::make_shared<CSimController>();
    CComPtr<ICommZel> m_pComm;
    ICommZel* m_pOldComm = nullptr;
    PdNetworkInfo m_Dest;
    PdDialogMgr m_Mgr;
};

// A new system block gives the project the controller address of the port the controller
// is connected through (here its second port).
TEST_F(DialogSimTest, TheSystemBlockGivesTheAddressOfThePortInUse)
{
    m_pPlc->SetPortReachedOn(1);
    int port = 0;
    int ports = 0;
    ASSERT_EQ(m_Mgr.GetPortInfo(m_Dest, port, ports), 0);
    ASSERT_EQ(port, 1);
    ASSERT_EQ(g_PrjDataMgr.SetCommRemoteAddress(m_Dest), 0);
    EXSBData data;
    ASSERT_EQ(g_PrjDataMgr.GetSystemBlockData(data), 0);
    data.GetCommunicationParms().SetNodeAddress(0, 2);
    data.GetCommunicationParms().SetNodeAddress(1, 6);
    ASSERT_EQ(g_PrjDataMgr.SetSystemBlockData(data), 0);
    PdNetworkInfo stored;
    ASSERT_EQ(g_PrjDataMgr.GetPrjRemoteAddress(stored), 0);
    EXPECT_EQ(stored.GetStationAddress(), 6);
}

TEST_F(DialogSimTest, TheProtocolServersOwnRequestsReachTheController)
{
    // The link arrives at the controller's first port.
    int port = -1;
    int ports = 0;
    ASSERT_EQ(m_Mgr.GetPortInfo(m_Dest, port, ports), 0);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(ports, 2);

    EXPECT_EQ(m_Mgr.ExecuteScans(m_Dest, 3), 0);
    EXPECT_EQ(m_Mgr.ExecuteScans(m_Dest, 0), eCOMMZel_ERROR_SCAN_COUNT);
    EXPECT_EQ(m_Mgr.ResetScanTimes(m_Dest), 0);

    sCOMMZel_DST_STATUS dst{};
    dst.m_sCurrentTime = {26, 3, 0, 29, 1, 59, 30, 0};
    dst.m_eSelection = eCOMMZel_DST_SELECTION_USER;
    dst.m_nDeltaHour = 1;
    dst.m_nDeltaMinute = 30;
    dst.m_sConvertToTime.wMonth = 10;
    ASSERT_EQ(m_Mgr.SetDSTStatus(m_Dest, dst), 0);
    sCOMMZel_DST_STATUS read{};
    ASSERT_EQ(m_Mgr.GetDSTStatus(m_Dest, read), 0);
    EXPECT_EQ(read.m_eSelection, eCOMMZel_DST_SELECTION_USER);
    EXPECT_EQ(read.m_nDeltaMinute, 30);
    EXPECT_EQ(read.m_sConvertToTime.wMonth, 10);

    // The port is free again for the connection server's own requests.
    LONG mode = -1;
    EXPECT_EQ(m_pComm->GetOpMode(m_Dest.GetInfo(), &mode), S_OK);
    EXPECT_EQ(m_Mgr.CloseAllDevices(0), 0);
}

} // namespace
