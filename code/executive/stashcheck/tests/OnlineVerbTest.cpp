// The online verbs that do work of their own around the connection server: the clock and
// error-word conversions, the run-mode edit progress, the module configuration address, the
// error location, the port and the release of the authorisation before devices close.
#include "DocumentFixture.h"
#include "FakeCommZel.h"

#include <Eventkeep/Eventkeep.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/project/PdComServers.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class OnlineComm final : public CommZelNotImplemented<OnlineComm>
{
public:
    sCOMMZel_SYSTEMTIME m_Clock{};
    sCOMMZel_SYSTEMTIME m_Written{};
    sCOMMZel_RME_INFORMATION m_Rme{};
    sCOMMZel_DEVICE_ERROR_INFORMATION m_Errors{};
    int m_nConfigPointer = 0;
    HRESULT m_hrModule = S_OK;
    LONG m_bAuthorized = 0;
    std::vector<std::string> m_Calls;

    HRESULT GetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME* p) override
    {
        *p = m_Clock;
        return S_OK;
    }
    HRESULT SetClockData(sCOMMZel_NETWORK_INFO, sCOMMZel_SYSTEMTIME* p) override
    {
        m_Written = *p;
        return S_OK;
    }
    HRESULT GetRMEInformation(sCOMMZel_NETWORK_INFO, sCOMMZel_RME_INFORMATION* p) override
    {
        *p = m_Rme;
        return S_OK;
    }
    HRESULT GetDeviceErrorInfo(sCOMMZel_NETWORK_INFO, sCOMMZel_DEVICE_ERROR_INFORMATION* p) override
    {
        *p = m_Errors;
        return S_OK;
    }
    HRESULT GetBlockTimeStamps(sCOMMZel_NETWORK_INFO, LONG, LONG, LONG, sCOMMZel_SYSTEMTIME* pCreated,
                               sCOMMZel_SYSTEMTIME* pModified) override
    {
        // A program the project never compiled.
        *pCreated = {1999, 1, 5, 1, 0, 0, 0, 0};
        *pModified = *pCreated;
        return S_OK;
    }
    HRESULT GetMotionModuleInfo(sCOMMZel_NETWORK_INFO, int, sCOMMZel_MOTION_MODULE_INFO** pp) override
    {
        *pp = static_cast<sCOMMZel_MOTION_MODULE_INFO*>(CoTaskMemAlloc(sizeof(sCOMMZel_MOTION_MODULE_INFO)));
        **pp = sCOMMZel_MOTION_MODULE_INFO{};
        (*pp)->nConfigPointer = m_nConfigPointer;
        return m_hrModule;
    }
    HRESULT IsAuthorized(sCOMMZel_NETWORK_INFO, LONG* p) override
    {
        m_Calls.push_back("IsAuthorized");
        *p = m_bAuthorized;
        return S_OK;
    }
    HRESULT ReleaseAuthorization(sCOMMZel_NETWORK_INFO) override
    {
        m_Calls.push_back("ReleaseAuthorization");
        return S_OK;
    }
    HRESULT Advise(LONG_PTR value) override
    {
        m_Calls.push_back("Advise " + std::to_string(value));
        return value == 0 ? E_INVALIDARG : S_OK;
    }
    HRESULT Unadvise(LONG_PTR value) override
    {
        m_Calls.push_back("Unadvise " + std::to_string(value));
        return value == 0 ? E_FAIL : S_OK;
    }
    HRESULT CloseAllDevices(LONG processId) override
    {
        m_Calls.push_back("CloseAllDevices " + std::to_string(processId));
        return S_OK;
    }
};

class OnlineVerbTest : public doctest::DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        m_pComm = new OnlineComm;
        m_pComm->AddRef();
        m_pOldComm = g_pIComm;
        g_pIComm = m_pComm;
    }
    void TearDown() override
    {
        g_pIComm = m_pOldComm;
        m_pComm->Release();
        DocumentTest::TearDown();
    }
    static int Events()
    {
        int count = 0;
        LOG_GetNumEvents(&count);
        return count;
    }

    OnlineComm* m_pComm = nullptr;
    ICommZel* m_pOldComm = nullptr;
};

TEST_F(OnlineVerbTest, TheClockTravelsByteForWord)
{
    m_pComm->m_Clock = {0x0119, 12, 3, 31, 23, 59, 58, 999};
    TIME_DATE_STRUCT clock;
    clock.reserved[0] = 0xAA;
    clock.reserved2 = 0xBB;
    ASSERT_EQ(g_Retrieve.SRV_COM_GetTimeDate(&clock), 0);
    EXPECT_EQ(clock.year, 0x19) << "the low byte of the word";
    EXPECT_EQ(clock.month, 12);
    EXPECT_EQ(clock.day, 31);
    EXPECT_EQ(clock.hour, 23);
    EXPECT_EQ(clock.minute, 59);
    EXPECT_EQ(clock.second, 58);
    EXPECT_EQ(clock.dayOfWeek, 3);
    EXPECT_EQ(clock.reserved[0], 0xAA);
    EXPECT_EQ(clock.reserved2, 0xBB);

    clock.year = 26;
    clock.dayOfWeek = 5;
    ASSERT_EQ(g_Store.SRV_COM_SetTimeDate(&clock), 0);
    EXPECT_EQ(m_pComm->m_Written.wYear, 26);
    EXPECT_EQ(m_pComm->m_Written.wDayOfWeek, 5);
    EXPECT_EQ(m_pComm->m_Written.wSecond, 58);
    EXPECT_EQ(m_pComm->m_Written.wMilliseconds, 0);

    m_pComm->m_Errors.nFatalError = 0x10002;
    m_pComm->m_Errors.nNonFatalError = 0x20003;
    m_pComm->m_Errors.nOperatingMode = 0x30001;
    unsigned short fatal = 0;
    unsigned short nonFatal = 0;
    unsigned short mode = 0;
    ASSERT_EQ(g_Retrieve.SRV_COM_GetStatusInfo(&fatal, &nonFatal, &mode), 0);
    EXPECT_EQ(fatal, 2);
    EXPECT_EQ(nonFatal, 3);
    EXPECT_EQ(mode, 1);
}

TEST_F(OnlineVerbTest, RunModeEditProgressReportsAndFailsAfterTheCompile)
{
    struct Case
    {
        WORD compileState, errorState, progress;
        long status;
        unsigned short finished;
    } const cases[] = {
        {1, 0, 40, 0, 0},  // still compiling
        {0, 0, 100, 0, 1}, // done
        {1, 16, 40, 0, 0}, // an error counts only once compiled
        {0, 16, 12, static_cast<long>(ZelResult(0xA0000323)), 1},
    };
    for (const Case& c : cases)
    {
        LOG_ClearEvents();
        m_pComm->m_Rme = {0, c.compileState, c.errorState, c.progress, 0};
        unsigned short progress = 0;
        unsigned short finished = 7;
        EXPECT_EQ(g_Retrieve.SRV_COM_GetDownloadProgress(progress, finished), c.status)
            << c.compileState << c.errorState;
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(finished, c.finished);
        // The controller's program is not the project's: the failure cannot be placed, so
        // nothing is logged.
        EXPECT_EQ(Events(), 0);
    }
}

TEST_F(OnlineVerbTest, ANonFatalErrorInAnotherProgramSaysSo)
{
    CString text = "stale";
    ASSERT_EQ(g_Retrieve.SRV_COM_GetNonFatalError(3, 12, text, 0), 0);
    EXPECT_EQ(text, CString(EXString(static_cast<int>(SC_DLG_OTHER_PROGRAM))));
    EXPECT_FALSE(text.IsEmpty());
}

TEST_F(OnlineVerbTest, AModulesConfigurationIsNamedByItsAddressInV)
{
    PdNetworkInfo destination;
    sCOMMZel_MOTION_MODULE_INFO* pInfo = nullptr;
    CString configuration = "stale";
    m_pComm->m_nConfigPointer = 0x7F000064; // only the low 24 bits address V memory
    ASSERT_EQ(g_Retrieve.SRV_COM_GetMotionModuleInfo(destination, 2, &pInfo, configuration), 0);
    EXPECT_EQ(configuration, CString("&VB100"));
    CoTaskMemFree(pInfo);

    pInfo = nullptr;
    m_pComm->m_hrModule = eCOMMZel_ERROR_RECEIVE_ERROR;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetMotionModuleInfo(destination, 2, &pInfo, configuration),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_TRUE(configuration.IsEmpty());
    CoTaskMemFree(pInfo);
}

TEST_F(OnlineVerbTest, ClosingDevicesReleasesTheAuthorisationFirst)
{
    const std::string pid = std::to_string(PdNetworkInfo::CurrentProcessId());
    struct Case
    {
        LONG authorized;
        int all;
        std::vector<std::string> calls;
    } const cases[] = {
        {1, 1, {"IsAuthorized", "ReleaseAuthorization", "CloseAllDevices -1"}},
        {0, 0, {"IsAuthorized", "CloseAllDevices " + pid}},
    };
    for (const Case& c : cases)
    {
        m_pComm->m_Calls.clear();
        m_pComm->m_bAuthorized = c.authorized;
        EXPECT_EQ(g_Retrieve.SRV_COM_CloseAllDevices(c.all), 0);
        EXPECT_EQ(m_pComm->m_Calls, c.calls);
    }
    // The connection server cannot tell the connected port here.
    unsigned short port = 9;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetConnectedPLCPort(&port), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    EXPECT_EQ(port, 9);
}

// A window is advised and unadvised by its handle, and the server's answer is the verb's;
// without a connection server the verbs say so.
TEST_F(OnlineVerbTest, WindowsAreAdvisedWithTheConnectionServer)
{
    const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x4711));
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(window, 99), 0);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(window), 0);
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(nullptr), E_FAIL);
    EXPECT_EQ(m_pComm->m_Calls, (std::vector<std::string>{"Advise 18193", "Unadvise 18193", "Advise 0", "Unadvise 0"}));
    g_pIComm = nullptr;
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(window, 0), SC_SRV_NOT_AVAILABLE);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(window), SC_SRV_NOT_AVAILABLE);
}

} // namespace
