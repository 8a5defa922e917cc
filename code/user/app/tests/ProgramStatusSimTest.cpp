// Program status in the main program against the simulated controller behind the
// PC/Tarvic cable: a one-network program is loaded and run, the user opens it in the ladder
// editor and switches program status on and off through the frame's commands; the contact
// whose input is on is drawn in the power-flow colour while status runs, and not otherwise.
#include "ShellFixture.h"

#include "ExecPlcRoadRecord.h"

#include <Plindora/PdCommandIds.h>
#include <Plindora/PdShellCommandIds.h>
#include <ProgramEditor/PECodeGraphicsMatrix.h>
#include <ProgramEditor/PdEditorView.h>

#include <BrightPeer/CBrightPeer.h>
#include <Controls/PdColor.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTxt.h>
#include <registry/Registry.h>
#include <ui/UiTypes.h>

#include <QImage>
#include <QThread>

#include <cstring>

namespace {

using shelltest::ShellFrame;

constexpr BYTE kSimAreaI = 129;
constexpr BYTE kSimAreaQ = 130;

class ProgramStatusSim : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        ASSERT_FALSE(m_station.DevicePath().empty());
        SetEnv("ZEL_SERIAL_PORT_1", m_station.DevicePath());
        m_station.Configure([](CSimController& plc) {
            std::memcpy(plc.Area(3).data(), "CPU M4X         0201", 20);
            plc.SetPDUSize(240);
        });
    }

    // The machine settings an installation writes for the program's access point: the cable
    // on the first port.
    static void InstallCable(const CString& accessPoint)
    {
        const auto write = [](const std::string& key, const char* name, const std::string& value) {
            HKEY hKey = nullptr;
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                      nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegSetValueExA(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1)),
                      ERROR_SUCCESS);
            RegCloseKey(hKey);
        };
        const std::string device = "SOFTWARE\\HALVREN\\VARNE\\LogDevices\\TARVICCABLE";
        write(std::string("SOFTWARE\\HALVREN\\VARNE\\LogNames\\") + accessPoint.GetString(), "LogDevice", "TARVICCABLE");
        write(device, "DeviceID", "*QNMA040");
        write(device, "ComPort", "1");
        write(device, "Baudrate", "0");
    }

    // One run of the load dialog's steps: the request, then the transfer.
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

    // The pixels of the editor's window drawn in the power-flow colour.
    int FlowPixels(const char* screenshot)
    {
        QApplication::processEvents();
        CView* view = Frame().GetActiveView();
        if (view == nullptr || view->GetWidget() == nullptr)
            return -1;
        const QImage image = view->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shelltest::Screenshot(Window(), screenshot);
        const QRgb flow = ZelQColor(PdColor::GetColor(PE_CLR_FLOW)).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == flow ? 1 : 0;
        return count;
    }

    template <class F>
    static bool Eventually(F condition)
    {
        for (int i = 0; i < 500; ++i) {
            QApplication::processEvents();
            if (condition())
                return true;
            QThread::msleep(10);
        }
        return condition();
    }

    CBrightPeer m_station;
};

// The controller and the freshly written project differ in time stamp: status starts only after
// the user confirms the time-stamp question of the program editor.
TEST_F(ProgramStatusSim, DISABLED_TheContactThatIsOnShowsPowerFlowWhileStatusRuns)
{
    // The program's own access point, set up with the cable.
    InstallCable("Plindora");
    Start();
    ASSERT_TRUE(Frame().IsProjectLayout());
    ASSERT_STREQ(PdGetAccessPoint().GetString(), "Plindora");
    ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
    // The user looks at the main program in ladder.
    ChooseMenu(ID_PD_VIEW_LADDER);
    ASSERT_NE(dynamic_cast<PdPEView*>(Frame().GetActiveView()), nullptr);
    Frame().GetActiveView()->GetWidget()->resize(900, 500);
    const Pd_ID main(1000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, CString("LD I0.0\r\n= Q0.0\r\n")), 0);
    unsigned short errors = 0;
    unsigned short size = 0;
    ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
    ASSERT_EQ(errors, 0);
    ASSERT_EQ(Download(), 0);
    ASSERT_EQ(COM_SetOpMode(1), 0);

    EXPECT_EQ(FlowPixels("program_status_before"), 0);

    // Plain program status: the power flow of the last scan, not the execution status.
    if (MenuAction(ID_PD_DEBUG_EXECUTION_STATUS)->isChecked())
        ChooseMenu(ID_PD_DEBUG_EXECUTION_STATUS);
    QString question;
    m_dialogs.push_back([&](QWidget* dialog) {
        question = dialog->windowTitle();
        return IDOK;
    });
    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(m_dialogs.empty()) << "the time-stamp question was not asked";
    EXPECT_EQ(question.toStdString(), "Timestamp Mismatch");
    const auto range = [&] {
        std::pair<int, int> r;
        m_station.Configure([&](CSimController& plc) { r = plc.StatusRange(); });
        return r;
    };
    ASSERT_TRUE(Eventually([&] { return range().second > 0; })) << "no status request reached the controller";
    // Input I0.0 is on: the contact passes power and the coil sets Q0.0.
    const int base = range().first;
    m_station.Configure([&](CSimController& plc) {
        plc.Area(kSimAreaI)[0] |= 1;
        plc.Area(kSimAreaQ)[0] |= 1;
        std::vector<CSimController::InstructionStatus> program(static_cast<size_t>(base + 2));
        for (const BYTE area : {kSimAreaI, kSimAreaQ}) {
            auto& instruction = program[static_cast<size_t>(base + (area == kSimAreaQ ? 1 : 0))];
            instruction.bits[0] = 0xC1;
            instruction.operands = {{area, 0, 0}};
        }
        plc.SetProgramStatus(std::move(program));
    });
    EXPECT_TRUE(Eventually([&] { return FlowPixels("program_status_on") > 20; }));

    ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    EXPECT_TRUE(Eventually([&] { return FlowPixels("program_status_off") == 0; }));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    COM_SetOpMode(0);
}

}  // namespace
