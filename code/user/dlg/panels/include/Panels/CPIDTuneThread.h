// The PID tuning panel's polling worker and the loop image it fills. The worker reads the
// selected loop's 80-byte table from the controller through a connection of its own, about
// twice a second, and keeps the last table read; it never touches a window: it posts
// WM_PD_PID_DATA to the panel after each read. The panel takes the table over on its own
// thread.
#pragma once

#include <Panels/CPanelPoller.h>

#include <Ifaceset/sysblock/PdNetworkInfo.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

class EXPIDWizardConfiguration;

// Posted by the worker to its window after every read (wParam 0).
inline constexpr UINT WM_PD_PID_DATA = 0x8053;

// The bytes of one loop table as the read records deliver them (REALs in host order).
using PdPidTable = std::array<BYTE, 80>;

// The three records that read a loop table at byte offset `table` of V memory: nine REALs,
// eight bytes, nine REALs. The data pointers are null (the callee allocates them).
std::array<sCOMMZel_MEM_STRUCT, 3> PdPidReadRecords(DWORD table);
// Frees the records' data (task memory) and nulls the pointers.
void PdFreeRecordData(sCOMMZel_MEM_STRUCT* records, int count);

// The loop image: the table and the values the panel draws, scaled by the loop configuration.
class CPIDLoopImage
{
public:
    // The spans the panel works out when a loop is selected.
    struct Spans
    {
        float process = 100.0f; // setpoint high - setpoint low
        float raw = 32000.0f;   // input high - input low
        float output = 100.0f;  // 100 for an analogue output type 1, else output high - low
    };

    CPIDLoopImage() { m_table.fill(0); }
    void SetConfiguration(const EXPIDWizardConfiguration* pConfig, const Spans& spans)
    {
        m_pConfig = pConfig;
        m_spans = spans;
    }
    // Copies what the records delivered: nothing when the first record failed; each record
    // only when it has data; then Scale.
    void Update(const sCOMMZel_MEM_STRUCT* records);
    void SetTable(const PdPidTable& table)
    {
        m_table = table;
        Scale();
    }
    void Scale();

    const PdPidTable& Table() const { return m_table; }
    BYTE Byte(int offset) const { return m_table[static_cast<size_t>(offset)]; }
    float Real(int offset) const;

    float ProcessValue() const { return m_fProcess; }
    float RawProcessValue() const { return m_fRawProcess; }
    float SetpointValue() const { return m_fSetpoint; }
    float OutputUnits() const { return m_fOutputUnits; }
    float OutputOnProcessScale() const { return m_fOutputProcess; }
    float Gain() const { return Real(12); }
    float IntegralTime() const { return Real(20); }
    float DerivativeTime() const { return Real(24); }
    float RecommendedGain() const { return Real(60); }
    float RecommendedIntegralTime() const { return Real(64); }
    float RecommendedDerivativeTime() const { return Real(68); }

private:
    const EXPIDWizardConfiguration* m_pConfig = nullptr;
    Spans m_spans;
    PdPidTable m_table{};
    float m_fProcess = 0;
    float m_fRawProcess = 0;
    float m_fSetpoint = 0;
    float m_fOutputUnits = 0;
    float m_fOutputProcess = 0;
};

// The worker's own connection (the panels' shared link).
using IPdPidLink = IPdPanelLink;

// The connection host's ICommZel for the access point, in the worker's own apartment.
inline std::unique_ptr<IPdPidLink> PdMakeHostPidLink(const GUID& hostClass, const CString& accessPoint)
{
    return PdMakeHostPanelLink(hostClass, accessPoint);
}

class CPIDTuneThread
{
public:
    using LinkMaker = CPanelPoller::LinkMaker;

    // The period is the user's setting "PIDReadThreadDelay" (default 496 ms).
    explicit CPIDTuneThread(LinkMaker makeLink);
    // Stops and joins the worker.
    virtual ~CPIDTuneThread();
    CPIDTuneThread(const CPIDTuneThread&) = delete;
    CPIDTuneThread& operator=(const CPIDTuneThread&) = delete;

    // Starts reading the table at `table` for the destination, posting to `hNotify`.
    // FALSE when it runs already.
    BOOL Start(HWND hNotify, const PdNetworkInfo& destination, DWORD table);
    // The next read takes the table at this offset (the worker keeps running).
    void SetAddresses(DWORD table);
    // Ends the worker: it leaves its wait at once and ends after a read in progress.
    void Stop();
    BOOL IsRunning() const { return m_poller.IsRunning(); }

    // The status of the last step: the opening of the connection or the last read.
    HRESULT GetStatus() const { return m_poller.GetStatus(); }
    // The last table read since the last call; FALSE when none came since.
    BOOL TakeTable(PdPidTable& table);
    int GetPeriod() const { return m_poller.GetPeriod(); }
    int GetReadCount() const { return m_poller.GetCycleCount(); }

private:
    // The thread's work in each period (the poller runs the thread): one read of the table.
    HRESULT Run(IPdPanelLink& link);

    PdNetworkInfo m_destination;
    std::mutex m_lock;
    DWORD m_dwTable = 0;
    PdPidTable m_table{};
    bool m_bFresh = false;
    CPanelPoller m_poller;
};
