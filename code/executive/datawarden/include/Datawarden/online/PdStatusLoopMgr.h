// PdStatusLoopMgr: the status loop of the online services: program status of the editors,
// chart status, writing and forcing, with the interval, execution-status and end-of-scan
// worker threads. The library holds one instance, g_StatusLoopMgr.
#pragma once

#include <Datawarden/network/GridTypes.h>
#include <Datawarden/online/PdStatusLoopLink.h>
#include <Execgate/StatusRecords.h>
#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/status/PdEosStatBase.h>
#include <Sysbase/project/PdNetworkInfo.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/status/PdStatus.h>
#include <win/WinTypes.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The product settings of the status loop (defaults without the trees): the machine's
// "IntervalThreadTimeout" (ms between interval ticks, 20000; read when the manager is built)
// and "EnableOutputs" (0; read at every refresh of the destination), and the user's
// "ExecutionStatus" (1; read at every status on).
namespace PdStatusSettings
{
int IntervalThreadTimeout();
int ExecutionStatus();
int OutputsEnabled();
} // namespace PdStatusSettings

// The messages of the status loop (lParam 0 in all three).
inline constexpr UINT WM_STATUS_REFRESH = 0xA009;  // to the view: new data for its region
inline constexpr UINT WM_STATUS_ERROR = 0xA00A;    // to the main window: wParam the status code
inline constexpr UINT WM_STATUS_INTERVAL = 0xA00C; // to the main window: interval tick

// Status codes of the status loop.
inline constexpr LONG SC_SL_OUTPUTS_DISABLED = ZelResult(0xA000015D);
inline constexpr LONG SC_SL_PRJ_PLC_DIFFER = ZelResult(0xA000015B);
inline constexpr LONG SC_SL_TC_BIT_FORMAT = ZelResult(0xA0000161);
inline constexpr LONG SC_SL_NO_EXE_STATUS = ZelResult(0xA0000162);
inline constexpr LONG SC_SL_STATUS_WORD_LOST = ZelResult(0xA0000A73);
inline constexpr LONG SC_SL_STATUS_WORD_6 = ZelResult(0xA0000A75);
inline constexpr LONG SC_SL_STATUS_WORD_7 = ZelResult(0xA0000A77);
inline constexpr LONG SC_SL_STATUS_WORD_OTHER = ZelResult(0xA000012C);
inline constexpr LONG SC_SL_THREAD_START = ZelResult(0xA0000A7D);
inline constexpr LONG SC_SL_COMPILE_ERRORS = ZelResult(0xA0000A80);
// Statement-list status asked for without its first and last shown line.
inline constexpr LONG SC_SL_STL_LINES = ZelResult(0xA0000A7E);
inline constexpr LONG SC_SL_NO_MEMORY = ZelResult(0xA0000048);
inline constexpr LONG SC_SL_FORCE_LIMIT = ZelResult(0xA00009CF);
inline constexpr LONG SC_SL_FORCE_INDIRECT = ZelResult(0xA00009D2);
inline constexpr LONG SC_SL_ROW_BLOCKED = ZelResult(0xA00009D7);
inline constexpr LONG SC_SL_FORCE_STRING = ZelResult(0xA00009DB);
inline constexpr LONG SC_SL_INPUT_WRITE = ZelResult(0xA00009DE);
inline constexpr LONG SC_SL_CHART_TOO_MANY = ZelResult(0xA00009C9);
inline constexpr LONG SC_SL_CHART_NO_ADDRESS = ZelResult(0xA00009D9);
inline constexpr LONG SC_SL_CHART_EMPTY_NETWORK = ZelResult(0xA00009DA);

// A manual-reset event whose setting wakes the waits of its manager.
class PdStatusEvent
{
public:
    explicit PdStatusEvent(std::condition_variable_any& wake, std::mutex& lock) : m_Wake(wake), m_Lock(lock) {}
    void Set();
    void Reset() { m_bSet.store(false); }
    bool IsSet() const { return m_bSet.load(); }

private:
    std::atomic<bool> m_bSet{false};
    std::condition_variable_any& m_Wake;
    std::mutex& m_Lock;
};

// One status worker: its thread and whether it has ended.
struct PdStatusWorker
{
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> pEnded = std::make_shared<std::atomic<bool>>(false);
    // Set (under the thread lock) by the thread once it has decided to end.
    bool bLeaving = false;
};

// The counts, events and thread records shared by the status activities. The counts and
// records are kept under the thread lock; a worker is joined before its record is dropped.
class PdBaseThread
{
public:
    PdBaseThread();
    virtual ~PdBaseThread();
    PdBaseThread(const PdBaseThread&) = delete;
    PdBaseThread& operator=(const PdBaseThread&) = delete;

    virtual bool StartThread(PdBaseThread* pThread, eTHREAD_TYPE type);
    bool StopThread(PdBaseThread* pThread, eTHREAD_TYPE type);
    // Stops every worker and waits for it (the interval thread too).
    void StopAndJoinAll();

    int GetChartUsers() const;
    int GetThreadUsers() const;
    bool HasWorker(eTHREAD_TYPE type) const;

protected:
    // What each thread runs, set by the class that owns the loops. They are called without
    // virtual dispatch, so that a thread never reads the object's type while the object is
    // being destroyed (the destructor stops and joins the threads first).
    using Runner = std::function<void(std::stop_token)>;
    Runner m_fnInterval;
    Runner m_fnExe;
    Runner m_fnEos;
    // Waits until the deadline, a stop request or one of the events (null entries skipped).
    bool WaitAny(std::stop_token stop, int milliseconds, std::initializer_list<const PdStatusEvent*> events);
    bool WaitAnyUntil(std::stop_token stop, std::chrono::steady_clock::time_point deadline,
                      std::initializer_list<const PdStatusEvent*> events);
    // The pause before a worker's next cycle: until the minimum cycle since the start of the
    // last one has passed (to the time itself, not to whole milliseconds), or until the stop
    // event. A new editor region ends the pause too when the view is ready: the view has taken
    // the last refresh and waits for this one, so that the reads go no faster than the view
    // takes them. Any other new region waits for the next cycle.
    void PauseForCycle(std::stop_token stop, std::chrono::steady_clock::time_point cycleStart, int minimumCycle,
                       const PdStatusEvent& stopEvent, const PdStatusEvent* pEditorRegion = nullptr,
                       const std::atomic<bool>* pViewReady = nullptr);
    // Called by a worker at the top of its cycle: true (and the worker marked as ending)
    // when its stop event is set or a stop was requested. Decided under the thread lock, so
    // that a start at the same moment either finds the worker running or waits for it.
    bool LeaveIfStopped(eTHREAD_TYPE type, const PdStatusEvent& stopEvent, std::stop_token stop);
    // Starting a thread may be refused by a test.
    virtual bool CanStartThread() const { return true; }

    std::mutex m_WakeLock;
    std::condition_variable_any m_Wake;
    PdStatusEvent m_IntervalStop;
    PdStatusEvent m_EditorEOSRegion;
    PdStatusEvent m_ExeRegion;
    PdStatusEvent m_ChartRegion;
    PdStatusEvent m_ChartStop;
    PdStatusEvent m_EditorStop;

private:
    bool StartWorker(std::unique_ptr<PdStatusWorker>& worker, const Runner& run);
    bool StartLocked(eTHREAD_TYPE type);
    static void JoinWorker(std::unique_ptr<PdStatusWorker>& worker);
    static bool IsRunning(const std::unique_ptr<PdStatusWorker>& worker);

    mutable std::mutex m_ThreadLock;
    int m_nChartUsers = 0;
    int m_nThreadUsers = 0;
    bool m_bExeCounted = false;
    std::unique_ptr<PdStatusWorker> m_pInterval;
    std::unique_ptr<PdStatusWorker> m_pExe;
    std::unique_ptr<PdStatusWorker> m_pEos;
};

// A polling thread record that nothing in the system creates: its delay and two calls that
// do nothing.
class PdAutoPoll : public PdBaseThread
{
public:
    DWORD Delay() const { return m_dwDelay; }
    void SetDelay(DWORD milliseconds) { m_dwDelay = milliseconds; }
    int Start() { return 1; }
    int PollPLC() { return 0; }

private:
    DWORD m_dwDelay = 40000;
};

// A read buffer: entries for the connection server with their data.
using PdMemBuffer = std::vector<sCOMMZel_MEM_STRUCT>;

class PdStatusLoopMgr : public PdBaseThread
{
public:
    PdStatusLoopMgr();
    ~PdStatusLoopMgr() override;

    // ---- Views, flags and messages ----
    void SetMainWindowHandle(void* hWnd) { m_hMain.store(static_cast<HWND>(hWnd)); }
    LONG IsLADStatusOn(int& on) const
    {
        on = m_hLad.load() ? 1 : 0;
        return 0;
    }
    LONG IsFBDStatusOn(int& on) const
    {
        on = m_hFbd.load() ? 1 : 0;
        return 0;
    }
    LONG IsSTLStatusOn(int& on) const
    {
        on = m_hStl.load() ? 1 : 0;
        return 0;
    }
    LONG IsCHTStatusOn(int& on) const
    {
        on = m_hCht.load() ? 1 : 0;
        return 0;
    }
    LONG IsEXEStatusOn(int& on) const
    {
        on = m_bExeMode.load();
        return 0;
    }
    LONG IsPLCInRunMode(int& on) const
    {
        on = m_bPlcRunning.load();
        return 0;
    }
    static bool IsIOAddress(const ADDRESS_STRUCT& address);
    static bool IsOutput(const ADDRESS_STRUCT& address);
    void LockNewEXEData() { m_ExeLock.lock(); }
    void UnlockNewEXEData() { m_ExeLock.unlock(); }
    void LockNewEOSData() { m_EosLock.lock(); }
    void UnlockNewEOSData() { m_EosLock.unlock(); }
    static void LockCurrentData();
    static void UnlockCurrentData();
    int IntervalDelay() const { return m_nInterval.load(); }
    void SetIntervalDelay(int milliseconds) { m_nInterval.store(milliseconds); }
    // The shortest cycle of a status thread: a loop never runs faster than this, so a link
    // that answers at once does not make it spin. Default 10 ms.
    void SetMinimumCycle(int milliseconds) { m_nMinCycle.store(milliseconds < 1 ? 1 : milliseconds); }
    void NotifyInterval();
    LONG StatusOnRME();
    LONG StatusOffRME();
    // Refreshes the destination from the project (and reads the operating mode).
    LONG SetCommRemoteAddress(bool bReadOpMode);
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PostEDTRefresh();
    void PostCHTRefresh();
    static LONG CheckStatusError(STATUS_CONTROLLER_ERRORS statusWord, bool& bResend);

    // ---- Regions and address lists ----
    LONG SetLadStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect);
    LONG SetFbdStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect);
    LONG SetSTLStatusRegion(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE& rect);
    void SetRegion(const Pd_ID& pou, STAT_RECTANGLE rect);
    static int PackAddresses(PdEosTree& list, PdMemBuffer& buffer);
    static int UpdateAddresses(PdEosTree& strings, const PdEosTree& direct, PdMemBuffer& buffer);
    LONG ReadComm(IPdOnlineLink* pLink, PdMemBuffer& buffer, bool& bCancelled);
    static void FreeEOSBuffer(PdMemBuffer& buffer);
    static void CopyData(const PdMemBuffer& source, PdMemBuffer& target);

    // ---- Writing and forcing ----
    LONG Write(PdStatus& value) { return EDTWriteOrForce(value, eSET_MEMORY_WRITE); }
    LONG ForceOperand(PdStatus& value) { return EDTWriteOrForce(value, eSET_MEMORY_FORCE); }
    LONG EDTWriteOrForce(PdStatus& value, eSET_MEMORY_TYPES type);
    LONG SetMemory(PdStatus& value, eSET_MEMORY_TYPES type);
    LONG ForceChecking(const PdStatus& value, const ADDRESS_STRUCT& address);
    LONG Forcing(PdStatus& value, sCOMMZel_MEM_STRUCT& request, const ADDRESS_STRUCT& address);
    LONG Unforce(const COperand& operand);
    LONG UnforceAll();
    LONG ReadAllPLCForced();
    LONG UnforceOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location);
    LONG UnforceOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell);
    // Chart rows: write or force one row, write every row, unforce a row, and read the
    // controller's forced list.
    LONG ChartSetMemory(const Pd_ID& chart, int row, eSET_MEMORY_TYPES type);
    LONG Write(const Pd_ID& chart, int row) { return ChartSetMemory(chart, row, eSET_MEMORY_WRITE); }
    LONG Write(const Pd_ID& chart);
    LONG ForceAddress(const Pd_ID& chart, int row, FORCE_TYPE type);
    LONG UnforceAddress(const Pd_ID& chart, int row);
    LONG ReadAllForced(const Pd_ID& chart);
    static MEMORY_AREA_MASK ConvertMemArea(DWORD area);
    static OPERAND_SIZE ConvertMemType(LONG type);
    const PdForcedTree& GetForcedList() const { return m_Forced; }
    int GetForcedNonIOCount() const { return m_nForcedNonIO; }

    // ---- Chart status ----
    LONG CHTStatusOn(void* hWnd, const Pd_ID& chart, WORD first, WORD last);
    LONG SetCHTStatusRegion(void* hWnd, const Pd_ID& chart, WORD first, WORD last);
    LONG ChartStatusOff();
    LONG CHTStoreStatus();
    void CHTCleanStatus();
    LONG SetCHTViewReady(int ready)
    {
        m_bChartReady.store(ready != 0);
        return 0;
    }
    void PauseChart(int paused);
    LONG SingleRead(const Pd_ID& chart);
    // A new chart with one row per address that networks first..last of the unit use.
    LONG BuildChart(const Pd_ID& pou, WORD first, WORD last, Pd_ID& chart);

    // ---- Editor program status ----
    LONG LadStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime,
                     int allowEOS, int skipCompare);
    LONG FbdStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime,
                     int allowEOS, int skipCompare);
    LONG STLStatusOn(void* hWnd, const Pd_ID& pou, STAT_RECTANGLE& rect, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime,
                     int allowEOS, int skipCompare);
    LONG StatusOff(int view);
    LONG LadColorStatus() { return ColorStatus(); }
    LONG FBDColorStatus() { return ColorStatus(); }
    LONG STLColorStatus() { return ColorStatus(); }
    // A ready view wakes a worker that pauses with a new editor region for it.
    LONG SetEDTViewReady(int ready);
    LONG PauseTrigger(int paused);
    LONG IsTriggerPaused(int& paused) const
    {
        paused = m_bTriggerPaused.load();
        return 0;
    }

    // Compares the project with the controller before status on (equal, project and
    // controller time). Without an installed comparison the project data manager compares
    // (ComparePrjToPlc).
    using CompareFn = std::function<LONG(int& equal, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime)>;
    void SetComparer(CompareFn compare) { m_fnCompare = std::move(compare); }
    // Rebuilds a network's picture with its status (language, unit, network, execution
    // mode, controller running). Installed by default with Netcompile's LAD, FBD and STL
    // compilers.
    using ColorFn = std::function<LONG(LANGUAGE, const Pd_ID&, WORD, int, int)>;
    void SetColorer(ColorFn color) { m_fnColor = std::move(color); }

    // The user-interface thread's link (opened on first use); dropped with status off.
    IPdOnlineLink* UiLink(LONG& status);
    void CloseUiLink();
    const PdNetworkInfo& GetDestination() const { return m_Dest; }

private:
    void RunIntervalThread(std::stop_token stop);
    void RunExeThread(std::stop_token stop);
    void RunEosThread(std::stop_token stop);

    struct EditorRegion
    {
        Pd_ID pou;
        STAT_RECTANGLE rect;
        LONG nStlFirst = 0;
        LONG nStlLast = 0;
        LONG nBefore = 0;
        LONG nInWindow = 0;
    };
    struct ChartRegion
    {
        Pd_ID chart;
        LONG nFirst = 0;
        LONG nLast = 0;
    };
    struct CleanRecord
    {
        LONG nNetwork;
        LONG nFirstLine;
        LONG nLastLine;
    };
    struct ChartCleanRecord
    {
        Pd_ID chart;
        LONG nFirst;
        LONG nLast;
    };

    void CalculateStatusArea();
    void CalculateSTLStatusLines();
    void GetEdtEOSRequests();
    // Execution status: the region's timers and counters that the records leave out (under the
    // execution-data lock, after the window is calculated).
    void GetExeUnrecordedRequests();
    void CombineLists(PdEosTree& direct, PdEosTree& strings);
    void UpdateList(const PdEosTree& direct);
    void UpdateStringList(const PdEosTree& strings);
    void RecordNetworksToClean(const EditorRegion& next, bool bExeThread);
    void RecordChartRowsToClean(const ChartRegion& next);
    HRESULT OpenThreadLink(std::unique_ptr<IPdOnlineLink>& link);
    void SetThreadDestination(const sCOMMZel_NETWORK_INFO& dest);
    sCOMMZel_NETWORK_INFO ThreadDestination() const;
    void SetRequestKeys();
    LONG StartStatus(const Pd_ID& pou, STAT_RECTANGLE rect, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime, int allowEOS,
                     int skipCompare);
    // Execution status: the controller's program against the project's last compile. End
    // of scan: the time stamps, or, when the program changed since its last compile, a
    // compile of all units (the project then differs from the controller).
    LONG ComparePrjToPlc(int& equal, SYSTEMTIME& prjTime, SYSTEMTIME& plcTime);
    // Whether the controller's program block holds the code the project compiles to (its
    // units compared one by one); the comparison's status.
    LONG SameProgramAsController(bool& same);
    LONG GetStatusLimits(int allowEOS);
    LONG EDTStatusOff();
    LONG ColorStatus();
    LONG StoreAndColor();
    LONG CleanNetworks();
    LONG ResolveAddress(const COperand& operand, ADDRESS_STRUCT& address) const;
    void ClearForced();
    void ReplaceForced(const ADDRESS_STRUCT& address, const PdStatus& value);

    // Connection.
    PdNetworkInfo m_Dest;
    std::atomic<LONG> m_nOpMode{eCOMMZel_OPMODE_RUN};
    int m_bOutputsEnabled = 0;
    std::atomic<int> m_bAQReadable{1};
    std::atomic<int> m_bPlcRunning{1};
    std::unique_ptr<IPdOnlineLink> m_pUiLink;

    // Views.
    std::atomic<HWND> m_hLad{nullptr};
    std::atomic<HWND> m_hFbd{nullptr};
    std::atomic<HWND> m_hStl{nullptr};
    std::atomic<HWND> m_hCht{nullptr};
    std::atomic<HWND> m_hMain{nullptr};
    std::atomic<bool> m_bEditorReady{true};
    std::atomic<bool> m_bChartReady{true};

    // Mode and limits.
    std::atomic<int> m_bExeMode{0};
    int m_bSTLSupported = 0;
    std::atomic<int> m_bTriggerPaused{0};
    std::atomic<int> m_bChartPaused{0};
    // The end-of-scan thread lost the controller: the chart keeps the last values it read when
    // its status goes off, for the view to show them as not current.
    std::atomic<bool> m_bChartLost{false};
    LONG m_nTotalLines = 0;
    LONG m_nTotalBuffer = 0;
    std::atomic<int> m_nInterval{20000};
    std::atomic<int> m_nMinCycle{10};

    // Locks: execution data, end-of-scan data (the current data: PdStatusChart's).
    std::mutex m_ExeLock;
    std::mutex m_EosLock;

    // Requested regions (under the execution-data or end-of-scan-data lock).
    EditorRegion m_ReqEditor;
    LONG m_nExeStartLine = 0;
    LONG m_nExeLineCount = 0;
    ChartRegion m_ReqChart;
    PdEosTree m_EdtDirect;
    PdEosTree m_EdtStrings;
    PdEosTree m_ChtDirect;
    PdEosTree m_ChtStrings;
    // Execution status: the timers and counters of the region that its records leave out.
    PdEosTree m_ExeUnrecorded;

    // Applied regions and current data (under the current-data lock).
    EditorRegion m_AppEditor;
    ChartRegion m_AppChart;
    Pd_ID m_CleanPou;
    std::vector<CleanRecord> m_CleanNetworks;
    std::vector<ChartCleanRecord> m_CleanCharts;
    PdEosTree m_CurDirect;
    PdEosTree m_CurStrings;
    PdMemBuffer m_CurDirectBuf;
    PdMemBuffer m_CurStringBuf;
    std::vector<BYTE> m_CurExe;
    // The values of those timers and counters, read beside each execution-status record.
    PdEosTree m_CurExeUnrecorded;
    PdMemBuffer m_CurExeUnrecordedBuf;

    // What the refresh protocol and the threads read of the user-interface thread's state.
    mutable std::mutex m_KeyLock;
    EditorRegion m_ReqEditorKey;
    ChartRegion m_ReqChartKey;
    sCOMMZel_NETWORK_INFO m_ThreadDest;

    // Forced list (user-interface thread).
    PdForcedTree m_Forced;
    std::vector<std::unique_ptr<PdStatus>> m_ForcedValues;
    int m_nForcedNonIO = 0;

    CompareFn m_fnCompare;
    ColorFn m_fnColor;
};

extern PdStatusLoopMgr g_StatusLoopMgr;

// Rebuilds a network's picture with its status values through the compiler of the language.
LONG PdColorNetwork(LANGUAGE language, const Pd_ID& pou, WORD network, int exeMode, int running);
