// The STL status columns against the simulated controller, reached as the program reaches it:
// the servers from the program's own start-up, the controller at the far end of a
// pseudo-terminal behind the PC/Tarvic cable. A subroutine of 24 statements is compiled and
// loaded, the controller runs it, and the columns show, line by line, what the controller
// gathers for the lines in view, also after the view has scrolled further down.
#include <ProgramEditor/status/PESTLStatusCtrl.h>

#include <testing/ExecPlcRoadRecord.h>
#include <testing/PEFakeShell.h>
#include <testing/StlProject.h>

#include <BrightPeer/CBrightPeer.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <com/ClassRegistry.h>
#include <registry/Registry.h>
#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{

constexpr Pd_IDType kSubroutineType = 1001;
constexpr const char* kCable = "PC/Tarvic cable(Tarvic)";
const HWND kStatusView = reinterpret_cast<HWND>(0x800);
constexpr BYTE kAreaI = 129;
constexpr BYTE kAreaQ = 130;
constexpr int kPairs = 12;

// The machine settings an installation writes: the access point's device on the first port.
void InstallCable()
{
    const auto write = [](const std::string& key, const char* name, const std::string& value)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    };
    write(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + kCable, "LogDevice", "TARVICCABLE");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "DeviceID", "*QNMA040");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "ComPort", "1");
    write("SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE", "Baudrate", "0");
}

// The class registrations an installation makes: the server libraries beside the program.
void InstallServerLibraries()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    const std::filesystem::path folder =
        std::filesystem::path(std::string(exe, n > 0 ? static_cast<size_t>(n) : 0)).parent_path();
    for (const char* library :
         {"libLinkseven.so", "libLinkeight.so", "libFeatserver.so", "libSignserver.so", "libBlockwright.so"})
        ASSERT_EQ(ZelRegisterServerLibrary((folder / library).c_str()), S_OK) << library;
}

// The status workers post to the view's window; the test looks at the columns itself.
class QuietPoster final : public IZelWindowPoster
{
public:
    BOOL Post(HWND, UINT, WPARAM, LPARAM) override { return TRUE; }
    BOOL PostSingle(HWND, UINT, WPARAM, LPARAM) override { return TRUE; }
};

template <class F> bool Eventually(F condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class StlStatusSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_station.DevicePath().empty());
        ::setenv("ZEL_SERIAL_PORT_1", m_station.DevicePath().c_str(), 1);
        m_station.Configure(
            [](CSimController& plc)
            {
                std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
                plc.SetPDUSize(240);
            });
        InstallCable();
        InstallServerLibraries();
        ASSERT_EQ(PdCreateCOMServers(CString(kCable), CString(), &m_servers), 0);
        ZelSetWindowPoster(&m_poster);
    }
    void TearDown() override
    {
        POU_StatusOff();
        ZelSetWindowPoster(nullptr);
        unsigned short project = 0;
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
        SYS_ReleaseCOMServers();
        ::unsetenv("ZEL_SERIAL_PORT_1");
    }

    // One run of the load dialog: the request, then the transfer.
    static long Download()
    {
        void* pRecord = nullptr;
        EXPECT_EQ(PRJ_GetUDMStateStruct(&pRecord), 0);
        if (pRecord == nullptr)
            return E_POINTER;
        roadtest::Request(pRecord, false);
        PRJ_SetUDMState(roadtest::kStateInit);
        EXPECT_TRUE(roadtest::AllClear(pRecord)) << std::hex << roadtest::Error(pRecord);
        roadtest::LeaveOutCartridge(pRecord);
        return PRJ_SetUDMState(roadtest::kStateCompile);
    }

    zeltest::ScopedRegistry m_registry;
    CBrightPeer m_station;
    PdComServerStatus m_servers;
    QuietPoster m_poster;
    PEFakeShell m_shell;
};

// Bit k of an area (I0.0 to I1.3 for k up to 11).
std::string Bit(char area, int k)
{
    return std::string(1, area) + std::to_string(k / 8) + "." + std::to_string(k % 8);
}

TEST_F(StlStatusSim, TheColumnsShowWhatTheControllerGathersForTheLinesInView)
{
    ASSERT_EQ(PRJ_InitNewPdProject(), 0);
    ASSERT_NE(g_pProject->GetSigServer(), nullptr);
    ASSERT_EQ(PRJ_SetLanguage(PD_LANG_STL), 0);
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    Pd_ID sub;
    ASSERT_EQ(TAB_Insert(kSubroutineType, sub), 0);
    std::string text;
    for (int k = 0; k < kPairs; ++k)
        text += "LD " + Bit('I', k) + "\r\n= " + Bit('Q', k) + "\r\n";
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(sub, 0, 0, 0, endLine, endColumn, CString(text.c_str())), 0);
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(Download(), 0);
    ASSERT_EQ(COM_SetOpMode(1), 0);

    stltest::RecordingHost host;
    PESTLStatusCtrl columns;
    columns.SetPouId(sub);
    ASSERT_TRUE(columns.Create(&host, PEPartControlId(0, PE_PART_STL_STATUS)));
    ASSERT_TRUE(columns.Initialize(sub, 0, 0));

    // The values of the operand column of lines first..last (rows count from 1), as the
    // columns show them once the status has been taken in.
    const auto shown = [&](int first, int last)
    {
        POU_ColorStatus();
        POU_SetViewReady(1);
        std::vector<std::string> values;
        if (!columns.LoadRows(first + 1, last + 1))
            return values;
        for (int line = first; line <= last; ++line)
        {
            CString value;
            columns.GetCellText(&value, line + 1, 1);
            values.emplace_back(value.GetString());
        }
        return values;
    };
    const auto expected = [](int first, int last)
    {
        std::vector<std::string> values;
        for (int line = first; line <= last; ++line)
            values.emplace_back((line / 2) % 3 == 0 ? "ON" : "OFF");
        return values;
    };
    const auto range = [&]
    {
        std::pair<int, int> r;
        m_station.Configure([&](CSimController& plc) { r = plc.StatusRange(); });
        return r;
    };

    // The first screen: lines 0 to 7.
    STAT_RECTANGLE region;
    region.nFirstNetwork = 0;
    region.nFirstLine = 0;
    region.nLastNetwork = 0;
    region.nLastLine = 7;
    SYSTEMTIME projectTime{};
    SYSTEMTIME controllerTime{};
    ASSERT_EQ(POU_StatusOn(kStatusView, sub, region, projectTime, controllerTime, 1, 0), 0);
    // The controller is asked for the eight statements in view, which follow the main
    // program's in its program block.
    ASSERT_TRUE(Eventually([&] { return range().second == 8; }));
    const int base = range().first;
    EXPECT_GT(base, 0);

    // The controller's inputs: every third one on. What it gathers for a statement: the
    // contact's power flow and stack top follow its input, the coil's its output, which the
    // program has set from the input.
    m_station.Configure(
        [&](CSimController& plc)
        {
            std::vector<CSimController::InstructionStatus> program(static_cast<size_t>(base + 2 * kPairs));
            for (int k = 0; k < kPairs; ++k)
            {
                const bool on = k % 3 == 0;
                const BYTE bits[2] = {static_cast<BYTE>(on ? 0xC1 : 0x80), 0x00};
                for (const BYTE area : {kAreaI, kAreaQ})
                {
                    if (on)
                        plc.Area(area)[static_cast<size_t>(k / 8)] |= static_cast<BYTE>(1 << (k % 8));
                    auto& instruction = program[static_cast<size_t>(base + 2 * k + (area == kAreaQ ? 1 : 0))];
                    instruction.bits[0] = bits[0];
                    instruction.bits[1] = bits[1];
                    instruction.operands = {{area, static_cast<DWORD>(k), 0}};
                }
            }
            plc.SetProgramStatus(std::move(program));
        });

    EXPECT_TRUE(Eventually([&] { return shown(0, 7) == expected(0, 7); }));
    EXPECT_EQ(shown(0, 7), expected(0, 7));

    // Scrolled down: lines 14 to 21 are in view; the controller is asked for those only, and
    // the columns follow it.
    region.nFirstLine = 14;
    region.nLastLine = 21;
    ASSERT_EQ(POU_SetStatusRegion(kStatusView, sub, region), 0);
    EXPECT_TRUE(
        Eventually([&] { return range() == std::make_pair(base + 14, 8) && shown(14, 21) == expected(14, 21); }));
    EXPECT_EQ(shown(14, 21), expected(14, 21));
    EXPECT_EQ(range(), std::make_pair(base + 14, 8));

    ASSERT_EQ(POU_StatusOff(), 0);
    ASSERT_EQ(COM_SetOpMode(0), 0);
}

} // namespace
