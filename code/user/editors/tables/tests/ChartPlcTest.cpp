// Chart status against the simulated controller at the far end of a pseudo-terminal, through
// the real executive: the status loop's refreshes reach the chart's status control, values
// are redrawn only when they change, a forced value shows as forced, the trend pauses on a
// frozen copy and resumes, and Write All asks for the controller's password and writes again.
#include <TableEditors/charts/PdChartStatusCtl.h>
#include <TableEditors/charts/PdChtGridData.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>

#include <BrightPeer/CBrightPeer.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/ZelWindowPoster.h>

#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace
{
// One long scenario runs the chart's status control and grid data against a simulated controller.
// The fixture publishes the simulator's device path and the port settings, registers the server
// libraries, creates the servers and a project, and fills a two-row chart. While status is on,
// refresh messages land in a locked queue, and the test's thread pumps them into the control's
// refresh handler. The shell answers the control's questions from the executive, the host records
// what would be redrawn, and the simulator's memory is read or changed through Configure. Setup
// order matters: the port settings and libraries come before the servers, and the poster before
// status is switched on.
constexpr const char* kPlcAccessPoint = "PC/Tarvic cable(Tarvic)";
const HWND kPlcChartView = reinterpret_cast<HWND>(0x4400);
constexpr WORD kPlcPasswordMask = 0x5AC3;

// The return type is void because the ASSERT macros leave a function with a plain return. A
// failure here ends this helper, not its caller, which carries on with the failure recorded.
void PlcWriteMachineValue(const std::string& key, const char* name, const std::string& value)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating null, as REG_SZ data requires, hence the plus one.
    ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

// The window table of the test: what the workers posted, delivered on the test's thread.
class PlcPoster final : public IZelWindowPoster
{
public:
    // The last message parameter is dropped and the answer is TRUE in both variants, so a sender
    // here never sees a full or missing window queue.
    BOOL Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM) override { return Queue(hWnd, message, wParam, false); }
    BOOL PostSingle(HWND hWnd, UINT message, WPARAM wParam, LPARAM) override
    {
        return Queue(hWnd, message, wParam, true);
    }

    // Delivers posted refreshes of the chart view until the condition holds; each delivery
    // runs the view's handler, as the window would. The deadline only ends a case whose
    // condition never comes, far above what a loaded machine needs.
    bool PumpUntil(const std::function<void(WPARAM)>& deliver, const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end)
        {
            // The condition is tested before anything is taken from the queue. If it already
            // holds, nothing is delivered and waiting messages stay for the next call.
            if (condition())
                return true;
            std::deque<Posted> taken;
            {
                // The lock covers just the swap. Handlers then run without it, so a post made
                // while one is running, from a worker or from the handler itself, cannot block on
                // this mutex.
                std::lock_guard guard(m_lock);
                taken.swap(m_queue);
            }
            // Messages for other windows are discarded here. The message number is not looked at
            // either; the handler gets wParam alone.
            for (const Posted& posted : taken)
                if (posted.hWnd == kPlcChartView)
                    deliver(posted.wParam);
            if (taken.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A last look after the deadline, so a condition met by the final batch still counts as
        // success.
        return condition();
    }

private:
    struct Posted
    {
        HWND hWnd;
        UINT message;
        WPARAM wParam;
    };
    BOOL Queue(HWND hWnd, UINT message, WPARAM wParam, bool bSingle)
    {
        std::lock_guard guard(m_lock);
        // Removes waiting entries with the same window and message, whatever their wParam, before
        // the new one goes to the back. Three single posts in a row therefore leave one entry,
        // carrying the third wParam.
        if (bSingle)
            std::erase_if(m_queue, [&](const Posted& p) { return p.hWnd == hWnd && p.message == message; });
        m_queue.push_back({hWnd, message, wParam});
        return TRUE;
    }
    std::mutex m_lock;
    std::deque<Posted> m_queue;
};

// The main program's answers, from the executive.
class PlcShell final : public IPdTableShell
{
public:
    // Registers itself as the global table shell and clears it on destruction, so one instance may
    // exist at a time. The test declares it before the status control, which makes it outlive the
    // control.
    PlcShell() { PdSetTableShell(this); }
    ~PlcShell() override { PdSetTableShell(nullptr); }
    void ReportError(UINT nTextId, LONG status) override { reports.emplace_back(nTextId, status); }
    // A failed query counts as off; the same pattern below makes it count as not paused or as view
    // type 0.
    int IsChartStatusOn() override
    {
        int on = 0;
        return CHT_IsStatusOn(on) >= 0 && on;
    }
    int IsTrendPaused() override
    {
        int paused = 0;
        return CHT_GetPauseTrend(paused) >= 0 && paused;
    }
    int GetChartViewType(const Pd_ID& chart) override
    {
        int type = 0;
        return CHT_GetViewType(chart, type) >= 0 ? type : 0;
    }
    BOOL AskPassword(PdPasswordRecord& record) override
    {
        ++nAsked;
        // These seven characters have to equal the password given to the simulator before Write
        // All. TRUE stands for a password entered rather than a cancelled dialog.
        std::memcpy(record.Bytes(), "Kessel7", 7);
        return TRUE;
    }
    void SendMainFrameCommand(UINT nCommand) override { commands.push_back(nCommand); }
    std::vector<std::pair<UINT, LONG>> reports;
    std::vector<UINT> commands;
    int nAsked = 0;
};

class PlcHost final : public IPdChartStatusHost
{
public:
    explicit PlcHost(const Pd_ID& chartId) : chart(chartId) {}
    HWND GetStatusWindow() override { return kPlcChartView; }
    const Pd_ID& GetChartId() override { return chart; }
    bool IsCurrentView() override { return true; }
    void GetVisibleGridRows(int& top, int& bottom) override
    {
        // Grid rows count from 1, so this band covers both rows that the fixture inserts.
        top = 1;
        bottom = 2;
    }
    void RedrawGridRows(int from, int to) override
    {
        // Spreads a range into single rows, so that a test can compare exactly which rows were
        // drawn.
        for (int row = from; row <= to; ++row)
            redrawn.push_back(row);
    }
    void RedrawGrid() override {}
    void SendHint(int) override {}
    void StoreCell() override {}
    // Reports a one-row selection. The index counts from 0, unlike grid rows: selected 1 is grid
    // row 2.
    bool GetSelectedRows(WORD& first, WORD& last) override
    {
        first = selected;
        last = selected;
        return true;
    }
    void ApplyTrendRowHeights() override {}
    void SetValuesStale(bool bStale) override { stale = bStale; }
    Pd_ID chart;
    std::vector<int> redrawn;
    WORD selected = 1;
    bool stale = false;
};

class ChartPlc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Station.DevicePath().empty());
        ::setenv("ZEL_SERIAL_PORT_1", m_Station.DevicePath().c_str(), 1);
        m_Station.Configure(
            [](CSimController& plc)
            {
                // Copies exactly 20 characters, the name padded to 16 and then 0201, without the
                // terminating null. The project below is given the same name and 02.01.
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
                auto& v = plc.Area(0x84);
                // Chart address VW10 reads bytes 10 and 11 of this area with the high byte first:
                // 0x12 and 0x34 make 0x1234, shown as +4660.
                v[10] = 0x12;
                v[11] = 0x34;
            });
        PlcWriteMachineValue(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + kPlcAccessPoint, "LogDevice",
                             "TARVICCABLE");
        PlcWriteMachineValue("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "DeviceID", "*QNMA040");
        PlcWriteMachineValue("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "ComPort", "1");
        PlcWriteMachineValue("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "Baudrate", "0");
        char exe[4096] = {};
        // readlink adds no terminating null, so its result gives the string length. A failure
        // yields an empty folder, and the library registration below then gets bare file names.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        const std::filesystem::path folder =
            std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
        for (const char* library :
             {"libLinkseven.so", "libLinkeight.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so"})
            ASSERT_EQ(ZelRegisterServerLibrary((folder / library).c_str()), S_OK) << library;
        PdComServerStatus servers;
        ASSERT_EQ(PdCreateCOMServers(CString(kPlcAccessPoint), CString(), &servers), 0);
        ASSERT_EQ(PRJ_InitNewPdProject(), 0);
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        // Mode 1 is RUN. With the controller already running, switching status on must send no RUN
        // command, which the test checks.
        ASSERT_EQ(COM_SetOpMode(1), 0);
        ZelSetWindowPoster(&m_Poster);
        ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, m_Chart), 0);
        ASSERT_EQ(CHT_InsertRow(m_Chart, 0, 2), 0);
        ASSERT_EQ(CHT_SetAddress(m_Chart, 0, "VW10"), 0);
        ASSERT_EQ(CHT_SetAddress(m_Chart, 1, "VB30"), 0);
    }
    // Runs even when SetUp or the test stopped at an ASSERT, so it asks for the current state
    // instead of assuming it. Status goes off while the poster is still in place, because the
    // status loop posts through it; projects are closed before the servers are released.
    void TearDown() override
    {
        int on = 0;
        if (CHT_IsStatusOn(on) >= 0 && on)
            CHT_StatusOff(nullptr);
        ZelSetWindowPoster(nullptr);
        unsigned short project = 0;
        // Closes the current project again and again until none is left or a call fails, so a
        // refused close ends the loop too.
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        SYS_ReleaseCOMServers();
        ::unsetenv("ZEL_SERIAL_PORT_1");
    }

    CString Shown(PdChtGridData& data, int row, int col)
    {
        PdTableCellStyle style;
        data.GetCellStyle(row, col, style, PD_STYLE_REQUEST_EDIT);
        return style.GetValue();
    }
    void SetWord(BYTE high, BYTE low)
    {
        // The lambda holds references to the parameters, which relies on Configure running it
        // before returning. The readings of the force count below rely on the same.
        m_Station.Configure(
            [&](CSimController& plc)
            {
                plc.Area(0x84)[10] = high;
                plc.Area(0x84)[11] = low;
            });
    }

    zeltest::ScopedRegistry m_Registry;
    CBrightPeer m_Station;
    PlcPoster m_Poster;
    Pd_ID m_Chart;
};

// The steps build on each other and cannot be reordered freely: the +42 from the redraw step is
// the value later frozen by the pause, and status must be off before Write All for the command to
// read the values back itself.
TEST_F(ChartPlc, StatusRefreshesChangedValuesShowsForcingPausesTheTrendAndWritesWithThePassword)
{
    PlcShell shell;
    PlcHost host(m_Chart);
    PdChartStatusCtl status(host);
    PdChtGridData data(m_Chart);
    auto deliver = [&](WPARAM wParam) { status.OnRefresh(wParam); };

    // Status on: the controller runs, so no RUN command; the first values arrive.
    status.ToggleChartStatus();
    ASSERT_TRUE(shell.IsChartStatusOn());
    EXPECT_TRUE(shell.commands.empty());
    ASSERT_TRUE(m_Poster.PumpUntil(deliver, [&] { return Shown(data, 1, 3) == CString("+4660"); }))
        << Shown(data, 1, 3).GetString();

    // Once drawn, the rows are not drawn again while their values stay.
    ASSERT_TRUE(m_Poster.PumpUntil(deliver, [&] { return !host.redrawn.empty(); }));
    host.redrawn.clear();
    const int nBefore = status.GetRedrawnRowCount();
    // Three more rounds of the status loop, each with the same values, redraw nothing.
    int nRefreshes = 0;
    auto counted = [&](WPARAM wParam)
    {
        ++nRefreshes;
        deliver(wParam);
    };
    ASSERT_TRUE(m_Poster.PumpUntil(counted, [&] { return nRefreshes >= 3; }));
    EXPECT_EQ(status.GetRedrawnRowCount(), nBefore);
    // A changed value redraws its row alone.
    SetWord(0x00, 0x2A);
    ASSERT_TRUE(m_Poster.PumpUntil(deliver, [&] { return Shown(data, 1, 3) == CString("+42"); }));
    ASSERT_TRUE(m_Poster.PumpUntil(deliver, [&] { return !host.redrawn.empty(); }));
    EXPECT_EQ(host.redrawn, std::vector<int>({1}));
    EXPECT_FALSE(host.stale);

    // Forcing row 2 with its new value: the controller holds the force and the row shows it.
    ASSERT_TRUE(data.StoreStyleRowCol(2, 4, "153"));
    // Index 1 is the grid row 2 that was just given its new value in column 4.
    host.selected = 1;
    ASSERT_TRUE(status.CanForce());
    status.OnForce();
    EXPECT_TRUE(shell.reports.empty()) << std::hex << (shell.reports.empty() ? 0 : shell.reports[0].second);
    size_t forced = 0;
    // Counts the forces in the simulator itself, so the check does not depend on what the editor
    // believes.
    m_Station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
    EXPECT_EQ(forced, 1u);
    ASSERT_TRUE(m_Poster.PumpUntil(deliver,
                                   [&]
                                   {
                                       PdTableCellStyle style;
                                       data.GetCellStyle(2, 3, style, PD_STYLE_REQUEST_DRAW);
                                       // Both the forced mark and the forced value must have
                                       // arrived; either may come with an earlier refresh than the
                                       // other.
                                       return (style.userFlags.value_or(0) & 2) != 0 &&
                                              style.GetValue() == CString("153");
                                   }));
    EXPECT_TRUE(status.CanUnforce());
    // Unforce on the forced row takes that force away in the controller.
    status.OnUnforce();
    EXPECT_TRUE(shell.reports.empty()) << std::hex << (shell.reports.empty() ? 0 : shell.reports[0].second);
    EXPECT_TRUE(m_Poster.PumpUntil(deliver,
                                   [&]
                                   {
                                       m_Station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
                                       return forced == 0;
                                   }));
    // Forced once more, for Unforce All.
    ASSERT_TRUE(data.StoreStyleRowCol(2, 4, "153"));
    status.OnForce();
    m_Station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
    // Makes sure a force exists, since otherwise the count of zero after Unforce All would prove
    // nothing.
    ASSERT_EQ(forced, 1u);
    // Unforce All clears the controller's forces.
    status.OnUnforceAll();
    EXPECT_TRUE(shell.reports.empty()) << std::hex << (shell.reports.empty() ? 0 : shell.reports[0].second);
    EXPECT_TRUE(m_Poster.PumpUntil(deliver,
                                   [&]
                                   {
                                       m_Station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
                                       return forced == 0;
                                   }));

    // The trend: paused, the chart shows the frozen values while the controller moves on;
    // resumed, the live ones.
    ASSERT_EQ(CHT_SetViewType(m_Chart, 1), 0);
    // Pausing takes two steps: the executive's flag, and the grid data's own copy of the rows,
    // which is what the cells show from then on. Resuming undoes both.
    ASSERT_EQ(CHT_SetPauseTrend(1), 0);
    data.SetPaused(1);
    WORD rows = 0;
    ASSERT_EQ(CHT_GetNumberRows(m_Chart, rows), 0);
    EXPECT_EQ(data.GetFrozenCount(), rows);
    SetWord(0x00, 0x07);
    ASSERT_TRUE(m_Poster.PumpUntil(deliver,
                                   [&]
                                   {
                                       CHT_ELEMENT live;
                                       // Reads the live row past the frozen copy. Waiting for +7
                                       // here shows that the +42 expected next comes from the
                                       // freeze and not from a refresh still on its way.
                                       return CHT_GetRow(m_Chart, 0, live, CHT_REFRESH_NO_TREND) >= 0 &&
                                              live.currentText == CString("+7");
                                   }));
    EXPECT_EQ(Shown(data, 1, 3), CString("+42"));
    ASSERT_EQ(CHT_SetPauseTrend(0), 0);
    data.SetPaused(0);
    EXPECT_EQ(Shown(data, 1, 3), CString("+7"));
    ASSERT_EQ(CHT_SetViewType(m_Chart, 0), 0);

    // Status off; Write All against a controller that wants its password once.
    status.ToggleChartStatus();
    EXPECT_FALSE(shell.IsChartStatusOn());
    ASSERT_TRUE(data.StoreStyleRowCol(1, 4, "+99"));
    m_Station.Configure(
        [](CSimController& plc)
        {
            // The password and one injected error make the simulator refuse once. The command then
            // has to ask, authorise and write again, and exactly one question is expected.
            plc.SetPassword("Kessel7", kPlcPasswordMask);
            plc.InjectError(-1, 0xD2, 0x41);
        });
    status.OnWriteAll();
    EXPECT_EQ(shell.nAsked, 1);
    EXPECT_TRUE(shell.reports.empty()) << std::hex << (shell.reports.empty() ? 0 : shell.reports[0].second);
    bool bLegitimized = false;
    std::vector<BYTE> word;
    m_Station.Configure(
        [&](CSimController& plc)
        {
            bLegitimized = plc.IsLegitimized();
            word = {plc.Area(0x84)[10], plc.Area(0x84)[11]};
        });
    EXPECT_TRUE(bLegitimized);
    // +99 is 0x0063, stored with the high byte first as 0x00 and 0x63.
    EXPECT_EQ(word, std::vector<BYTE>({0x00, 0x63}));
    // The read after the write brought the value in.
    EXPECT_EQ(Shown(data, 1, 3), CString("+99"));
}
} // namespace
