// The online verbs that do work of their own around the connection server: the clock and
// error-word conversions, the run-mode edit progress, the module configuration address, the
// error location, the port and the release of the authorisation before devices close.
#include <testing/DocumentFixture.h>
#include "BlockZelStubs.h"
#include "FakeCommZel.h"

#include <Eventkeep/Eventkeep.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/project/PdComServers.h>
#include <win/TaskMem.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <com/ClassRegistry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Drives the verbs of g_Retrieve and g_Store against fakes placed behind global server pointers.
// OnlineComm answers as the connection server: a test sets its fields, calls a verb, then compares
// the converted results, the data written and the log of calls. The fixtures build on each other:
// OnlineVerbTest swaps g_pIComm, OnlineFeaturesTest adds the feature server and
// DataBlockFromRamTest the block builder. Each saves the old pointer and puts it back in TearDown,
// in the reverse order of SetUp. The pointers are shared by the whole process, so one left behind
// would lead a later test to a released object.
class OnlineComm final : public CommZelNotImplemented<OnlineComm>
{
public:
    sCOMMZel_SYSTEMTIME m_Clock{};
    // Kept apart from m_Clock, so that a write is checked on its own and cannot pass by reading
    // back the value served earlier.
    sCOMMZel_SYSTEMTIME m_Written{};
    sCOMMZel_RME_INFORMATION m_Rme{};
    sCOMMZel_DEVICE_ERROR_INFORMATION m_Errors{};
    int m_nConfigPointer = 0;
    HRESULT m_hrModule = S_OK;
    LONG m_bAuthorized = 0;
    // Not every method logs: the clock, run-mode, error, time stamp, motion module and device type
    // calls leave no entry, so an exact comparison of this list says nothing about them.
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
    // The structure is allocated and filled even when m_hrModule is a failure, so the receiver has
    // a block to free in both cases.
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
        // Zero is refused so that a test can tell the server's answer from a status the verb makes
        // up itself; Unadvise refuses with a different code to keep the two verbs apart.
        return value == 0 ? E_INVALIDARG : S_OK;
    }
    HRESULT Unadvise(LONG_PTR value) override
    {
        m_Calls.push_back("Unadvise " + std::to_string(value));
        return value == 0 ? E_FAIL : S_OK;
    }
    HRESULT GetActualDevice(sCOMMZel_NETWORK_INFO, WCHAR** ppType, WCHAR** ppVersion) override
    {
        *ppType = TaskWide(m_Type);
        *ppVersion = TaskWide(m_Version);
        return S_OK;
    }
    // Returns a terminated copy in task memory, which the receiver releases with CoTaskMemFree.
    // "CPU M1" has 6 characters and takes 7 elements.
    static WCHAR* TaskWide(const std::u16string& text)
    {
        auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = 0;
        return copy;
    }
    // The V memory is a count of its bytes; data block 1 is `m_DataBlock` unless
    // `m_hrUpload` says the controller has none.
    HRESULT DataRead(sCOMMZel_NETWORK_INFO, sCOMMZel_MEM_STRUCT* p, int) override
    {
        m_Calls.push_back("DataRead " + std::to_string(p->m_sAddress.m_dwMemoryArea));
        p->m_pData = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<size_t>(p->m_nNumberOfAddr)));
        // Each byte holds the low byte of its own offset, so the start of an image can be
        // recognised: byte 0 is 0, byte 255 is 255 and byte 256 is 0 again.
        for (LONG i = 0; i < p->m_nNumberOfAddr; ++i)
            p->m_pData[i] = static_cast<BYTE>(i);
        p->m_nDataLength = p->m_nNumberOfAddr;
        return S_OK;
    }
    HRESULT UploadBlock(sCOMMZel_NETWORK_INFO, LONG type, LONG number, LONG, BYTE** pp, int* pn) override
    {
        m_Calls.push_back("UploadBlock " + std::to_string(type) + " " + std::to_string(number));
        *pp = nullptr;
        *pn = 0;
        // The outputs were cleared first, so a failed upload hands out a null pointer and a length
        // of 0 instead of leftovers.
        if (FAILED(m_hrUpload))
            return m_hrUpload;
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(m_DataBlock.size()));
        std::copy(m_DataBlock.begin(), m_DataBlock.end(), *pp);
        *pn = static_cast<int>(m_DataBlock.size());
        return S_OK;
    }
    HRESULT DownloadBlock(sCOMMZel_NETWORK_INFO, LONG type, LONG number, BYTE* p, int n) override
    {
        m_Calls.push_back("DownloadBlock " + std::to_string(type) + " " + std::to_string(number));
        // Copied because the test looks at the bytes after the verb has returned, when the
        // sender's buffer may be gone.
        m_Downloaded.assign(p, p + n);
        return S_OK;
    }
    // Locking and unlocking do nothing but log, which is enough to show that the download happens
    // between them.
    HRESULT LockSemaphore(LONG) override
    {
        m_Calls.push_back("LockSemaphore");
        return S_OK;
    }
    HRESULT UnlockSemaphore(LONG) override
    {
        m_Calls.push_back("UnlockSemaphore");
        return S_OK;
    }
    HRESULT m_hrUpload = S_OK;
    // The first byte marks a block that came from the controller; the fake builder starts its own
    // with 0xA5.
    std::vector<BYTE> m_DataBlock{0xDB, 0x01};
    std::vector<BYTE> m_Downloaded;
    std::u16string m_Type = u"CPU M1";
    std::u16string m_Version = u"0110";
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
        // The fixture's own reference keeps the fake alive until TearDown, so the tests may read
        // its log after the verbs are done with it.
        m_pComm->AddRef();
        m_pOldComm = g_pIComm;
        g_pIComm = m_pComm;
    }
    void TearDown() override
    {
        // Put back before the release, so the global never points at a fake whose reference is
        // gone. This also undoes a test that set the pointer to null.
        g_pIComm = m_pOldComm;
        m_pComm->Release();
        DocumentTest::TearDown();
    }
    // Counts the entries of the event log. The number means something only after LOG_ClearEvents,
    // since the log is not emptied by this fixture.
    static int Events()
    {
        int count = 0;
        LOG_GetNumEvents(&count);
        return count;
    }

    OnlineComm* m_pComm = nullptr;
    ICommZel* m_pOldComm = nullptr;
};

// Reading narrows each word to a byte, so year 0x0119 arrives as 0x19; writing widens it again, so
// 26 goes out as 26 with no century added.
TEST_F(OnlineVerbTest, TheClockTravelsByteForWord)
{
    // The order is year, month, day of week, day, then the time: the 3 is the weekday and the 31
    // the day.
    m_pComm->m_Clock = {0x0119, 12, 3, 31, 23, 59, 58, 999};
    TIME_DATE_STRUCT clock;
    // Marks in the reserved bytes show that the verb leaves them alone instead of clearing the
    // structure.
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

    // Only two fields change, so the seconds sent are still the 58 read above. The 999
    // milliseconds are not carried along; 0 is sent.
    clock.year = 26;
    clock.dayOfWeek = 5;
    ASSERT_EQ(g_Store.SRV_COM_SetTimeDate(&clock), 0);
    EXPECT_EQ(m_pComm->m_Written.wYear, 26);
    EXPECT_EQ(m_pComm->m_Written.wDayOfWeek, 5);
    EXPECT_EQ(m_pComm->m_Written.wSecond, 58);
    EXPECT_EQ(m_pComm->m_Written.wMilliseconds, 0);

    // Each value has a bit set above the low word, which the 16-bit results must drop: 0x10002
    // becomes 2, 0x20003 becomes 3 and 0x30001 becomes 1.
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

// The edit counts as finished once the compile state is 0, and only then does an error state turn
// into a failure. With {1, 16, 40} the verb returns 0 and is unfinished; with {0, 16, 12} it
// returns the error and is finished. The progress is handed on in either case.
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
        // Neither 0 nor 1, so the check below proves that the verb wrote the flag.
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

// The verb succeeds although it cannot place the error: the explanation takes the place of the
// text that was there.
TEST_F(OnlineVerbTest, ANonFatalErrorInAnotherProgramSaysSo)
{
    CString text = "stale";
    ASSERT_EQ(g_Retrieve.SRV_COM_GetNonFatalError(3, 12, text, 0), 0);
    EXPECT_EQ(text, CString(EXString(static_cast<int>(SC_DLG_OTHER_PROGRAM))));
    // Two empty strings would satisfy the comparison above, so a missing resource text has to be
    // ruled out separately.
    EXPECT_FALSE(text.IsEmpty());
}

// 0x7F000064 loses its top byte and leaves 0x64, which is 100 and gives "&VB100". When the server
// fails, its status is returned and no address is named.
TEST_F(OnlineVerbTest, AModulesConfigurationIsNamedByItsAddressInV)
{
    PdNetworkInfo destination;
    sCOMMZel_MOTION_MODULE_INFO* pInfo = nullptr;
    CString configuration = "stale";
    m_pComm->m_nConfigPointer = 0x7F000064; // only the low 24 bits address V memory
    ASSERT_EQ(g_Retrieve.SRV_COM_GetMotionModuleInfo(destination, 2, &pInfo, configuration), 0);
    EXPECT_EQ(configuration, CString("&VB100"));
    // The block allocated by the fake reaches the caller through pInfo, and the caller frees it.
    CoTaskMemFree(pInfo);

    pInfo = nullptr;
    m_pComm->m_hrModule = eCOMMZel_ERROR_RECEIVE_ERROR;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetMotionModuleInfo(destination, 2, &pInfo, configuration),
              eCOMMZel_ERROR_RECEIVE_ERROR);
    // The string still held "&VB100" from the first call, so being empty shows that the failing
    // call cleared it.
    EXPECT_TRUE(configuration.IsEmpty());
    CoTaskMemFree(pInfo);
}

// The server is asked about the authorisation in both cases, but the release is sent only when it
// says 1, and always ahead of the close. Closing everything passes -1 as the process; otherwise
// the program's own process id goes out.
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
        // The log grows across calls, so each case has to start from an empty one.
        m_pComm->m_Calls.clear();
        m_pComm->m_bAuthorized = c.authorized;
        EXPECT_EQ(g_Retrieve.SRV_COM_CloseAllDevices(c.all), 0);
        EXPECT_EQ(m_pComm->m_Calls, c.calls);
    }
    // The connection server cannot tell the connected port here.
    unsigned short port = 9;
    EXPECT_EQ(g_Retrieve.SRV_COM_GetConnectedPLCPort(&port), eCOMMZel_ERROR_OPERATION_NOT_SUPPORTED);
    // A failed query leaves the caller's port as it was.
    EXPECT_EQ(port, 9);
}

// A window is advised and unadvised by its handle, and the server's answer is the verb's;
// without a connection server the verbs say so.
TEST_F(OnlineVerbTest, WindowsAreAdvisedWithTheConnectionServer)
{
    // Just a number to the fake, which logs it in decimal: 0x4711 is 18193.
    const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x4711));
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(window, 99), 0);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(window), 0);
    // A null window is not stopped by the verb: the log below holds "Advise 0", and the codes here
    // and in the next line are the fake's own.
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(nullptr), E_FAIL);
    EXPECT_EQ(m_pComm->m_Calls, (std::vector<std::string>{"Advise 18193", "Unadvise 18193", "Advise 0", "Unadvise 0"}));
    // The fake is not lost by this, because TearDown releases it through m_pComm.
    g_pIComm = nullptr;
    EXPECT_EQ(g_Retrieve.SRV_COM_Advise(window, 0), SC_SRV_NOT_AVAILABLE);
    EXPECT_EQ(g_Retrieve.SRV_COM_UnAdvise(window), SC_SRV_NOT_AVAILABLE);
}

// The connected controller's features come from the shipped feature server.
class OnlineFeaturesTest : public OnlineVerbTest
{
protected:
    void SetUp() override
    {
        // The class has to be registered before CoCreateInstance can find it.
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pFeatures.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pOldFeatures = g_pIDeviceZelFeatureServer;
        g_pIDeviceZelFeatureServer = m_pFeatures;
        OnlineVerbTest::SetUp();
    }
    void TearDown() override
    {
        OnlineVerbTest::TearDown();
        g_pIDeviceZelFeatureServer = m_pOldFeatures;
    }
    // Holds the reference behind the plain global pointer. As a member it outlives TearDown, which
    // takes the global off it first.
    CComPtr<IDeviceZelFeatureServer> m_pFeatures;
    IDeviceZelFeatureServer* m_pOldFeatures = nullptr;
};

// The controller names its type with the release and its version in four digits.
TEST_F(OnlineFeaturesTest, TheCpuOnlyTypeLosesItsReleaseAndTheVersionGetsItsPoint)
{
    // The first row loses " REL 01.10" and its "0110" becomes "01.10". The second shows that a
    // version with its point gets no other, the third that trailing blanks are cut from the type.
    struct Case
    {
        const char16_t* type;
        const char16_t* version;
        const char* cpuOnly;
        const char* cpuOnlyVersion;
    } const cases[] = {
        {u"CPU M1 REL 01.10", u"0110", "CPU M1", "01.10"},
        {u"CPU M1 REL 01.10", u"01.10", "CPU M1", "01.10"},
        {u"CPU M1  ", u"0110", "CPU M1", "01.10"},
    };
    PdNetworkInfo destination;
    for (const Case& c : cases)
    {
        m_pComm->m_Type = c.type;
        m_pComm->m_Version = c.version;
        CString type = "stale";
        CString version = "stale";
        ASSERT_EQ(g_Retrieve.SRV_COM_GetActualCPUOnlyDevice(destination, type, version), 0);
        EXPECT_EQ(type, CString(c.cpuOnly));
        EXPECT_EQ(version, CString(c.cpuOnlyVersion));
    }
}

// The unfiltered count serves as the upper bound for the filtered one, so the test does not depend
// on how many types the feature server knows.
TEST_F(OnlineFeaturesTest, TheTypeListKeepsOnlyWhatItsFilterAsksFor)
{
    CArray<sDEVICEZel_TYPE_AND_VERSION> list;
    // An entry put in beforehand, to show that the verb replaces the contents of the array and
    // does not append to them.
    list.Add(sDEVICEZel_TYPE_AND_VERSION{});
    ASSERT_GE(g_Retrieve.SRV_COM_GetAllTypesAndVersions(0, list, ePLC_TYPE_ALL), 0);
    const INT_PTR all = list.GetSize();
    EXPECT_GT(all, 1);
    // An unknown filter keeps nothing, and what the array held is gone.
    g_Retrieve.SRV_COM_GetAllTypesAndVersions(0, list, static_cast<ePLC_TYPE_FILTER>(9));
    EXPECT_EQ(list.GetSize(), 0);
    // The family filter keeps some and not all.
    ASSERT_GE(g_Retrieve.SRV_COM_GetAllTypesAndVersions(0, list, static_cast<ePLC_TYPE_FILTER>(3)), 0);
    EXPECT_GT(list.GetSize(), 0);
    EXPECT_LT(list.GetSize(), all);
}

// The block builder's side of a data block: assembling one from the project gives a frame
// of its own, and filling it appends the V memory's length and first and last bytes.
class BuilderStubs : public ZelComObject<class RecordingBuilder, IBlockZel>
{
public:
    ZEL_FAKE_BLOCKZEL_UNSERVED_METHODS
    HRESULT ParseAndReturnSection(const BYTE*, LONG, LONG, BYTE**, LONG*) override { return E_NOTIMPL; }
    // Fails so that an unexpected call cannot pass for a success.
    HRESULT DisassembleBlock(IBlockZelStore*, ISigZelServer*, const BYTE*, LONG, const BYTE*, LONG, LONG, BOOL, LONG*,
                             BOOL*) override
    {
        return E_NOTIMPL;
    }
};

// Stands in for the block builder and logs what is asked of it. Its two working methods leave
// recognisable bytes, so the downloaded block tells which way it was made.
class RecordingBuilder final : public BuilderStubs
{
public:
    // The frame is task memory because UpdateDB later frees it with CoTaskMemFree. The log notes
    // whether a source for the project was passed along.
    HRESULT AssembleBlock(IBlockZelRetrieve* retrieve, ISigZelServer*, LONG type, LONG number, LONG version, BOOL, BOOL,
                          BOOL, BYTE** pp, LONG* pn, BYTE** ppEdges, LONG* pnEdges) override
    {
        m_Calls.push_back("AssembleBlock " + std::to_string(type) + " " + std::to_string(number) + " " +
                          std::to_string(version) + (retrieve != nullptr ? " project" : " none"));
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(2));
        (*pp)[0] = 0xA5;
        (*pp)[1] = 0x01;
        *pn = 2;
        *ppEdges = nullptr;
        *pnEdges = 0;
        return S_OK;
    }
    // Replaces the caller's block: the old bytes are copied out, the first and last bytes of the
    // image are added, the old memory is freed and a larger block handed back. A 2-byte block thus
    // becomes 4 bytes. An empty image gives 0xEE twice, since it has no last byte to read.
    HRESULT UpdateDB(BYTE** pp, LONG* pn, const BYTE* image, LONG length, BOOL) override
    {
        m_Calls.push_back("UpdateDB");
        std::vector<BYTE> block(*pp, *pp + *pn);
        block.push_back(static_cast<BYTE>(length > 0 ? image[0] : 0xEE));
        block.push_back(static_cast<BYTE>(length > 0 ? image[length - 1] : 0xEE));
        CoTaskMemFree(*pp);
        *pp = static_cast<BYTE*>(CoTaskMemAlloc(block.size()));
        std::copy(block.begin(), block.end(), *pp);
        *pn = static_cast<LONG>(block.size());
        return S_OK;
    }
    std::vector<std::string> m_Calls;
};

// Adds the fake builder on top of the feature server and the connection server.
class DataBlockFromRamTest : public OnlineFeaturesTest
{
protected:
    void SetUp() override
    {
        OnlineFeaturesTest::SetUp();
        m_pBuilder = new RecordingBuilder;
        m_pBuilder->AddRef();
        m_pOldBuilder = g_pIBlockwright;
        g_pIBlockwright = m_pBuilder;
    }
    void TearDown() override
    {
        // The same order as for the connection server: first the global is restored, then the fake
        // released.
        g_pIBlockwright = m_pOldBuilder;
        m_pBuilder->Release();
        OnlineFeaturesTest::TearDown();
    }
    RecordingBuilder* m_pBuilder = nullptr;
    IBlockZel* m_pOldBuilder = nullptr;
};

// If the upload reports no block, the project's is assembled and then filled, and the download
// starts 0xA5, 0x01, 0x00. If the controller has one, that block is filled without assembling, and
// the download starts 0xDB, 0x01, 0x00. The same data block is type 2 to the builder and type 10
// to the connection server.
TEST_F(DataBlockFromRamTest, AControllerWithoutDataBlockGetsTheProjectsFilledWithItsMemory)
{
    struct Case
    {
        HRESULT upload;
        std::vector<std::string> builder;
        BYTE frame;
    } const cases[] = {
        {eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT, {"AssembleBlock 2 1 1 project", "UpdateDB"}, 0xA5},
        {S_OK, {"UpdateDB"}, 0xDB},
    };
    for (const Case& c : cases)
    {
        m_pComm->m_Calls.clear();
        m_pComm->m_Downloaded.clear();
        m_pBuilder->m_Calls.clear();
        m_pComm->m_hrUpload = c.upload;
        EXPECT_EQ(g_Store.SRV_COM_CreateDataBlockFromRAM(), 0) << c.upload;
        EXPECT_EQ(m_pBuilder->m_Calls, c.builder);
        // The memory is read before the block is fetched, and only the download runs under the
        // semaphore. The sequence is the same for both cases.
        EXPECT_EQ(m_pComm->m_Calls, (std::vector<std::string>{"DataRead 132", "UploadBlock 10 1", "LockSemaphore",
                                                              "DownloadBlock 10 1", "UnlockSemaphore"}));
        // Two bytes of the frame and two added by UpdateDB. It is an assertion because the lines
        // below index into the block.
        ASSERT_EQ(m_pComm->m_Downloaded.size(), 4u);
        EXPECT_EQ(m_pComm->m_Downloaded[0], c.frame);
        EXPECT_EQ(m_pComm->m_Downloaded[2], 0) << "the image starts at V byte 0";
    }
}

} // namespace
