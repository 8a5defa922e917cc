// The roads of a controller that left RUN with a fatal error, for the fixtures that reach the
// simulated controller over the cable and over TCP/IP: the programs that stop it, and chart
// status started on it afterwards with the question whether to start it answered RUN.
#pragma once

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <win/TaskMem.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <PlcSim/CSimController.h>
#include <PlcSim/CSimProgramDecode.h>
#include <TableEditors/charts/PdChartExec.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fatalstop
{

constexpr BYTE kAreaSd = 3;
constexpr BYTE kAreaI = 0x81;
constexpr BYTE kAreaV = 0x84;

// The bottling line's program (its main unit's networks, then the end of the main unit with
// the subroutine and the interrupt routine it calls) and its data block.
inline const std::string kBottlingNetworks =
    "ORGANIZATION_BLOCK MAIN:OB1\nTITLE=Bottling line\nBEGIN\nNetwork 1\nLD I0.0\nO Q0.0\nAN I0.1\n"
    "= Q0.0\nNetwork 2\nLD I0.2\nEU\nSHRB I0.3, V24.0, +8\nNetwork 3\nLD I0.2\nLD I0.4\nCTU C1, +10\n"
    "Network 4\nLD C1\n= Q0.1\nNetwork 5\nLD SM0.1\nMOVD &VB100, VD28\nMOVW +4, VW100\nMOVW +3, VW102\n"
    "MOVW +11, VW104\nMOVW +22, VW106\nMOVW +33, VW108\nMOVW +7, VW8\nMOVW +100, VW10\nMOVW +20, VW14\n"
    "Network 6\nLD SM0.0\nITD AIW0, AC0\nDTR AC0, AC0\n*R 10.0, AC0\n/R 32000.0, AC0\nMOVR AC0, VD0\n"
    "Network 7\nLD SM0.0\nSQRT VD0, VD4\nNetwork 8\nLDR> VD0, 1.0\nAR< VD0, 9.0\nAR> VD4, 1.0\n= Q0.2\n"
    "Network 9\nLDR>= VD0, 9.0\nOR<= VD0, 1.0\n= Q0.3\nNetwork 10\nLD I0.5\nTONR T1, +100\nNetwork 11\n"
    "LD I0.6\nR T1, 1\nNetwork 12\nLD I0.7\nJMP 1\nNetwork 13\nLD SM0.0\nINCW VW20\nNetwork 14\nLBL 1\n"
    "Network 15\nLD I1.0\nEU\nFIFO *VD28, VW22\nNetwork 16\nLD SM0.0\nCALL SBR_0, VW8, VW10, VW12\n"
    "Network 17\nLD SM0.0\nCALL SBR_0, +5, VW14, VW16\nNetwork 18\nLD SM0.1\nMOVB 100, SMB34\n"
    "ATCH INT_0, 10\nENI\nNetwork 19\nLD T1\n= Q0.4\n";
inline const std::string kBottlingUnits =
    "END_ORGANIZATION_BLOCK\n"
    "SUBROUTINE_BLOCK SBR_0:SBR0\nVAR_INPUT\nIn1:INT;\nEND_VAR\nVAR_IN_OUT\nAcc:INT;\nEND_VAR\n"
    "VAR_OUTPUT\nOut1:INT;\nEND_VAR\nBEGIN\nNetwork 1\nLD SM0.0\nMOVW #Acc, #Out1\n+I #In1, #Out1\n"
    "END_SUBROUTINE_BLOCK\nINTERRUPT_BLOCK INT_0:INT0\nBEGIN\nNetwork 1\nLD SM0.0\n+I +1, VW18\n"
    "END_INTERRUPT_BLOCK\n\n";
inline const std::string kBottlingProgram = kBottlingNetworks + kBottlingUnits;
inline const char kBottlingData[] =
    "VD40 3.5 //Nominal level\r\nVD44 -1.25 //Level offset\r\nVB48 \"BOTTLE\" //Product name\r\n"
    "VW56 16#00FF //Line mask\r\n";

// A program that runs while input I0.1 is off and stops the controller with a fatal error
// once it is on, as a statement list file for the program block's Import.
struct Program
{
    const char* name;
    std::string text;
    WORD fault;                 // the controller's fatal error; 0: a non-fatal error, the controller stays in RUN
    const char* data = nullptr; // the data block's lines
    int watched = 10;           // the word of V memory the program leaves alone, for the chart to watch
};

inline const Program kPrograms[] = {
    // The jump back to its label runs until the watchdog ends the scan.
    {"Watchdog",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLBL 1\nNetwork 2\nLD I0.1\nJMP 1\nEND_ORGANIZATION_BLOCK\n", 14},
    // A pointer that points outside the controller's V memory.
    {"IllegalPointer",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nMOVD 16#84FFFF00, VD40\nNetwork 2\nLD I0.1\n"
     "MOVW *VD40, VW0\nEND_ORGANIZATION_BLOCK\n",
     12},
    // A subroutine that calls itself while the input is on: the calls nest too deep.
    {"Nesting",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.1\nCALL SBR_0\nEND_ORGANIZATION_BLOCK\n"
     "SUBROUTINE_BLOCK SBR_0:SBR0\nBEGIN\nNetwork 1\nLD I0.1\nCALL SBR_0\nEND_SUBROUTINE_BLOCK\n",
     13},
    // An instruction the controller cannot execute, jumped over while the input is off.
    {"Instruction",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLDN I0.1\nJMP 1\nNetwork 2\nLD SM0.0\nXMT VB100, 0\n"
     "Network 3\nLBL 1\nEND_ORGANIZATION_BLOCK\n",
     11},
    // The bottling line's table through a pointer (MOVD &VB100 and FIFO *VD40) scans on, until
    // the jump back runs into the watchdog.
    {"TableThroughAPointer",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD SM0.0\nMOVD &VB100, VD40\nMOVW 4, VW100\nMOVW 2, VW102\n"
     "FIFO *VD40, VW200\nLBL 1\nNetwork 2\nLD I0.1\nJMP 1\nEND_ORGANIZATION_BLOCK\n",
     14},
    // The whole bottling line (the subroutine called twice, the timed interrupt, the table
    // through its pointer, the data block), with a jump back that runs into the watchdog.
    {"Bottling", kBottlingNetworks + "Network 20\nLBL 2\nNetwork 21\nLD I0.1\nJMP 2\n" + kBottlingUnits, 14,
     kBottlingData, 90},
    // A division by zero: the controller sets its flag and goes on in RUN.
    {"DivisionByZero",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNetwork 1\nLD I0.1\nMOVW +5, VW0\nMOVW +0, VW2\n/I VW2, VW0\n"
     "END_ORGANIZATION_BLOCK\n",
     0},
};

// The controller runs the program block it is given.
inline void RunTheLoadedProgram(CSimController& plc)
{
    plc.RunProgram(
        [](const std::vector<BYTE>& block)
        {
            std::string error;
            auto decoded = PlcSimDecodeProgram(block, "", &error);
            EXPECT_EQ(error, "");
            return decoded;
        });
}

inline void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

inline std::string ProgramName(const ::testing::TestParamInfo<Program>& info)
{
    return info.param.name;
}

// Starts the separate simulator of the roads under Xvfb (`program` with `arguments`) and gives
// back what it prints after `marker` up to the next blank: the device its cable answers on, or
// the port of its TCP/IP link; an empty text when it printed none.
inline std::string StartSimulator(QProcess& peer, const QString& program, const QStringList& arguments,
                                  const std::string& marker)
{
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    peer.start(program, arguments);
    EXPECT_TRUE(peer.waitForStarted(120000)) << peer.errorString().toStdString();
    std::string found;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (found.empty() && std::chrono::steady_clock::now() < end && peer.state() != QProcess::NotRunning)
    {
        peer.waitForReadyRead(100);
        while (peer.canReadLine())
        {
            const std::string line = peer.readLine().toStdString();
            const size_t at = line.find(marker);
            if (at != std::string::npos)
            {
                found = line.substr(at + marker.size());
                found = found.substr(0, found.find_first_of(" \r\n"));
            }
        }
    }
    return found;
}

// The checks of a fixture derived from the shell's fixture whose controller is reached
// through OnController.
template <class Base> class Road : public Base
{
protected:
    // A change to the controller or a look at it, made while the controller is held.
    virtual void OnController(const std::function<void(CSimController&)>& change) = 0;

    // The controller's mode, its fatal error, its input I0.1, the word the chart watches
    // and the forces of the bottling line's road: looked at and changed in the controller
    // itself, or by a fixture without one through the program's own link.
    virtual int ControllerMode()
    {
        int mode = -1;
        OnController([&](CSimController& plc) { mode = plc.OpModeLocked(); });
        return mode;
    }

    virtual WORD FatalError()
    {
        WORD code = 0;
        OnController([&](CSimController& plc)
                     { code = static_cast<WORD>(plc.Area(kAreaSd)[470] << 8 | plc.Area(kAreaSd)[471]); });
        return code;
    }

    virtual void SetInput(bool on)
    {
        OnController(
            [on](CSimController& plc)
            {
                if (on)
                    plc.Area(kAreaI)[0] |= 0x02;
                else
                    plc.Area(kAreaI)[0] &= ~0x02;
            });
    }

    virtual void SetWatchedWord(BYTE value)
    {
        OnController(
            [value, at = m_watched](CSimController& plc)
            {
                plc.Area(kAreaV)[at] = 0x00;
                plc.Area(kAreaV)[at + 1] = value;
            });
    }

    // The word the chart's first row watches.
    std::string WatchedAddress() const { return "VW" + std::to_string(m_watched); }

    // SM1.3: the last division was by zero.
    virtual bool DividedByZero()
    {
        BYTE flags = 0;
        OnController([&](CSimController& plc) { flags = plc.Area(5)[1]; });
        return (flags & 0x08) != 0;
    }

    // The controller answers as late as the separate simulator of the roads under Xvfb.
    virtual void AnswerSlowly()
    {
        OnController([](CSimController& plc) { plc.SetDelayMs(30); });
    }

    // Waits for the controller to leave RUN (it scans as it answers).
    bool StoppedEventually()
    {
        return this->Eventually(
            [&]
            {
                unsigned short read = 0;
                COM_GetOpMode(&read);
                return ControllerMode() == 0;
            });
    }

    // The program block's Import of a statement list file into the project.
    void ImportProgram(const char* program)
    {
        const std::string path = (this->m_dir / "program.stl").string();
        std::ofstream(path) << program;
        unsigned short errors = 0;
        ASSERT_EQ(PRJ_Import(path.c_str(), &errors), 0);
        if (errors != 0)
        {
            std::ifstream log(path + ".ERR");
            FAIL() << errors << " import errors: " << std::string(std::istreambuf_iterator<char>(log), {});
        }
    }

    // A press of the RUN question's RUN button.
    static int AnswerRun(QWidget* dialog)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (ZelGetCtrlId(button) == 1149)
            {
                button->click();
                break;
            }
        return qobject_cast<QDialog*>(dialog)->result();
    }

    struct Row
    {
        std::string address;
        const char* format = nullptr; // the chart's own choice for the address when none
    };

    // The rows of a program with timers, counters, analog values, pointers and strings.
    Pd_ID MakeChart()
    {
        return MakeChart({{WatchedAddress()},
                          {"T37"},
                          {"C5"},
                          {"AIW0"},
                          {"*VD40"},
                          {"VD50"},
                          {"I0.1"},
                          {"SMB1"},
                          {"VB60"},
                          {"AC0"},
                          {"Q0.0"}});
    }

    Pd_ID MakeChart(const std::vector<Row>& rows)
    {
        Pd_ID chart;
        EXPECT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
        FillChart(chart, rows);
        return chart;
    }

    void FillChart(const Pd_ID& chart, const std::vector<Row>& rows)
    {
        EXPECT_EQ(CHT_InsertRow(chart, 0, static_cast<unsigned short>(rows.size())), 0);
        for (unsigned short row = 0; row < rows.size(); ++row)
        {
            EXPECT_EQ(CHT_SetAddress(chart, row, rows[row].address.c_str()), 0) << rows[row].address;
            if (rows[row].format != nullptr)
            {
                EXPECT_EQ(CHT_SetFormat(chart, row, CString(rows[row].format)), 0) << rows[row].address;
            }
        }
        this->Frame().RefreshAll(0);
    }

    // The bottling line's chart, each format, with the rows of a table through a pointer.
    Pd_ID MakeBottlingChart()
    {
        Pd_ID chart;
        EXPECT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
        FillBottlingChart(chart);
        return chart;
    }

    void FillBottlingChart(const Pd_ID& chart)
    {
        FillChart(chart, {{WatchedAddress(), "Signed"},
                          {"AIW0", "Signed"},
                          {"VD0", "Floating Point"},
                          {"VD4", "Floating Point"},
                          {"I0.2", "Bit"},
                          {"I0.3", "Bit"},
                          {"VB24", "Binary"},
                          {"C1", "Signed"},
                          {"T1", "Signed"},
                          {"I0.7", "Bit"},
                          {"VW20", "Unsigned"},
                          {"VW18", "Hexadecimal"},
                          {"VB48", "String"},
                          {"VB49", "ASCII"},
                          {"*VD40", "Signed"},
                          {"T37", "Bit"},
                          {"C5", "Bit"}});
    }

    // What the bottling line's road forces before the controller stops: the analog input, the
    // skip input and a word of V memory.
    virtual void ForceAsTheBottlingRoad()
    {
        OnController(
            [](CSimController& plc)
            {
                plc.Force(6, 0, 4, {0x3E, 0x80});
                plc.Force(kAreaI, 7, 1, {1});
                plc.Force(kAreaV, 8 * 30, 4, {0x00, 0x07});
            });
    }

    static CString Row(const Pd_ID& chart, unsigned short row)
    {
        CHT_ELEMENT element;
        return CHT_GetRow(chart, row, element, CHT_REFRESH_NO_TREND) < 0 ? CString("?") : element.currentText;
    }

    static CString FirstRow(const Pd_ID& chart) { return Row(chart, 0); }

    // The controller is in STOP: chart status is started with the question whether to start
    // the controller answered RUN, and the chart shows the controller's values without a
    // message; stopped and started again, it goes on.
    void ExpectChartStatusWithRunAnswered() { ExpectChartStatusWithRunAnswered(MakeChart()); }

    void ExpectChartStatusWithRunAnswered(const Pd_ID& chart)
    {
        this->m_boxes.clear();
        this->m_answers.assign(4, IDOK);
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            this->m_dialogs.push_back(&AnswerRun);
            SetWatchedWord(static_cast<BYTE>(0x2A + round));
            this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
            if (round == 0)
            {
                EXPECT_TRUE(this->m_dialogs.empty()) << "no question whether to start the controller";
            }
            this->m_dialogs.clear();
            ASSERT_TRUE(PdIsChartStatusOn()) << this->Texts();
            const CString expected = round == 0 ? CString("+42") : CString("+43");
            EXPECT_TRUE(this->Eventually([&] { return FirstRow(chart) == expected; }))
                << FirstRow(chart).GetString() << this->Texts();
            EXPECT_TRUE(this->m_boxes.empty()) << this->Texts();
            this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
            EXPECT_FALSE(PdIsChartStatusOn());
        }
        EXPECT_EQ(ControllerMode(), 1);
    }

    // The program is loaded and run, chart status is started and left running while input
    // I0.1 stops the controller; the controller is started again with the RUN of the PLC menu
    // (the RUN question answered), and chart status goes on. Stopped by the program a second
    // time, the program ends and is started again (`reconnect` does what the user does then), and chart
    // status is started on the stopped controller with the RUN question answered.
    void FatalStopAndRestarts(const Program& program, const std::function<void()>& load,
                              const std::function<void()>& reconnect)
    {
        m_watched = program.watched;
        AnswerSlowly();
        ImportProgram(program.text.c_str());
        if (this->HasFatalFailure())
            return;
        if (program.data != nullptr)
        {
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(Pd_ID(5000, 0, 1, GUID_NULL), 0, 0, 0, endLine, endColumn, CString(program.data)),
                      0);
        }
        unsigned short errors = 0;
        unsigned short size = 0;
        ASSERT_EQ(POU_CompilePous(errors, size, 0), 0);
        ASSERT_EQ(errors, 0) << "the program compiles";
        load();
        if (this->HasFatalFailure())
            return;
        ASSERT_EQ(COM_SetOpMode(1), 0);
        SetWatchedWord(0x2A);
        const Pd_ID chart = MakeBottlingChart();
        ForceAsTheBottlingRoad();
        this->m_boxes.clear();
        this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_TRUE(PdIsChartStatusOn()) << this->Texts();
        EXPECT_TRUE(this->Eventually([&] { return FirstRow(chart) == CString("+42"); }))
            << FirstRow(chart).GetString() << this->Texts();
        EXPECT_TRUE(this->Eventually([&] { return Row(chart, 1) == CString("+16000"); }))
            << "the forced analog input: " << Row(chart, 1).GetString() << this->Texts();

        // The fault while chart status runs.
        SetInput(true);
        if (program.fault != 0)
        {
            ASSERT_TRUE(StoppedEventually()) << this->Texts();
            EXPECT_EQ(FatalError(), program.fault);
        }
        else
        {
            EXPECT_TRUE(this->Eventually([&] { return DividedByZero(); })) << "no division by zero";
            EXPECT_EQ(ControllerMode(), 1);
        }
        SetInput(false);
        SetWatchedWord(0x2B);
        this->m_dialogs.push_back(&AnswerRun);
        this->ChooseMenu(ID_PD_PLC_RUN);
        this->m_dialogs.clear();
        EXPECT_TRUE(this->Eventually([&] { return ControllerMode() == 1; })) << this->Texts();
        EXPECT_TRUE(this->Eventually([&] { return PdIsChartStatusOn() && FirstRow(chart) == CString("+43"); }))
            << FirstRow(chart).GetString() << this->Texts();
        EXPECT_TRUE(this->m_boxes.empty()) << this->Texts();
        if (PdIsChartStatusOn())
            this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);

        // The second fault, then the project saved and the program ended and started again
        // with a new project.
        Fault(program);
        if (this->HasFatalFailure())
            return;
        const std::string saved = (this->m_dir / "fatal.pdp").string();
        ASSERT_EQ(PRJ_SaveAs(saved.c_str()), 0);
        Restart({}, reconnect);
        if (this->HasFatalFailure())
            return;
        ExpectChartStatusWithRunAnswered();

        // The third fault, and the program started again with the saved project: its chart,
        // then program status, each with the RUN question answered.
        Fault(program);
        if (this->HasFatalFailure())
            return;
        Restart({CString(saved.c_str())}, reconnect);
        if (this->HasFatalFailure())
            return;
        Pd_ID reopened;
        ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, reopened), 0);
        ExpectChartStatusWithRunAnswered(reopened);

        // A second chart, its tab active: chart status on it, and on the first chart once its
        // tab is chosen while status runs.
        Fault(program);
        if (this->HasFatalFailure())
            return;
        Pd_ID second;
        ASSERT_EQ(TAB_Insert(PD_IDTYPE_CHART_KIND, second), 0);
        FillBottlingChart(second);
        PdRefreshEditorTabs(PD_IDTYPE_CHART_KIND, 1);
        QApplication::processEvents();
        SetWatchedWord(0x2C);
        this->m_boxes.clear();
        this->m_dialogs.push_back(&AnswerRun);
        this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        this->m_dialogs.clear();
        ASSERT_TRUE(PdIsChartStatusOn()) << this->Texts();
        EXPECT_TRUE(this->Eventually([&] { return FirstRow(second) == CString("+44"); }))
            << FirstRow(second).GetString() << this->Texts();
        PdActivateEditorTab(2, 0);
        EXPECT_TRUE(this->Eventually([&] { return FirstRow(reopened) == CString("+44"); }))
            << FirstRow(reopened).GetString() << this->Texts();
        EXPECT_TRUE(this->m_boxes.empty()) << this->Texts();
        if (PdIsChartStatusOn())
            this->ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        EXPECT_EQ(ControllerMode(), 1);

        Fault(program);
        if (this->HasFatalFailure())
            return;
        this->ChooseMenu(ID_PD_VIEW_STL);
        this->m_boxes.clear();
        this->m_dialogs.push_back(&AnswerRun);
        this->ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
        this->m_dialogs.clear();
        EXPECT_TRUE(PdIsProgramStatusOn()) << this->Texts();
        EXPECT_TRUE(this->Eventually([&] { return ControllerMode() == 1; })) << this->Texts();
        EXPECT_TRUE(this->m_boxes.empty()) << this->Texts();
        if (PdIsProgramStatusOn())
            this->ChooseMenu(ID_PD_DEBUG_PROGRAM_STATUS);
    }

    // The program stops the controller again (a program that stops it with no fatal error
    // is stopped by the test).
    void Fault(const Program& program)
    {
        SetInput(true);
        if (program.fault != 0)
        {
            ASSERT_TRUE(StoppedEventually()) << this->Texts();
            EXPECT_EQ(FatalError(), program.fault);
        }
        else
        {
            ASSERT_EQ(COM_SetOpMode(0), 0);
        }
        SetInput(false);
    }

    // The program ended (the changes not saved) and started again with `args`.
    void Restart(std::vector<CString> args, const std::function<void()>& reconnect)
    {
        this->m_answers.assign(4, IDNO);
        this->Stop();
        this->m_boxes.clear();
        this->m_answers.clear();
        this->Start(std::move(args));
        ASSERT_TRUE(this->Frame().IsProjectLayout());
        reconnect();
    }

    int m_watched = 10;
};

// The same checks for a controller the test reaches only as the program does, through the
// program's own link: the separate simulator of the roads under Xvfb.
template <class Base> class LinkRoad : public Road<Base>
{
protected:
    void OnController(const std::function<void(CSimController&)>&) override
    {
        ADD_FAILURE() << "this controller is reached through the program's link only";
    }

    static sCOMMZel_MEM_STRUCT Item(LONG type, DWORD area, LONG byte, LONG bit = 0)
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
        item.m_sAddress.m_eMemType = type;
        item.m_sAddress.m_dwMemoryArea = area;
        item.m_sAddress.m_nByteOffset = byte;
        item.m_sAddress.m_nBitOffset = bit;
        item.m_nNumberOfAddr = 1;
        return item;
    }

    static PdNetworkInfo Controller()
    {
        PdNetworkInfo target;
        EXPECT_EQ(COM_GetRemoteAddress(target), 0);
        return target;
    }

    static void Write(sCOMMZel_MEM_STRUCT item, std::vector<BYTE> data)
    {
        item.m_pData = data.data();
        item.m_nDataLength = static_cast<LONG>(data.size());
        PdNetworkInfo target = Controller();
        EXPECT_EQ(COM_Write(target, &item, 1), 0);
    }

    int ControllerMode() override
    {
        unsigned short mode = 0;
        return COM_GetOpMode(&mode) == 0 ? mode : -1;
    }

    WORD FatalError() override
    {
        unsigned short fatal = 0;
        unsigned short nonFatal = 0;
        unsigned short mode = 0;
        EXPECT_EQ(COM_GetStatusInfo(&fatal, &nonFatal, &mode), 0);
        return fatal;
    }

    void SetInput(bool on) override
    {
        Write(Item(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_I, 0), {static_cast<BYTE>(on ? 0x02 : 0x00)});
    }

    void SetWatchedWord(BYTE value) override
    {
        Write(Item(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, this->m_watched), {0x00});
        Write(Item(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_V, this->m_watched + 1), {value});
    }

    void ForceAsTheBottlingRoad() override
    {
        std::vector<BYTE> analog = {0x80, 0x3E};
        std::vector<BYTE> skip = {1};
        std::vector<BYTE> word = {0x07, 0x00};
        sCOMMZel_MEM_STRUCT items[] = {Item(eCOMMZel_MEM_TYPE_WORD, eCOMMZel_MEM_AREA_AI, 0),
                                       Item(eCOMMZel_MEM_TYPE_BOOL, eCOMMZel_MEM_AREA_I, 0, 7),
                                       Item(eCOMMZel_MEM_TYPE_WORD, eCOMMZel_MEM_AREA_V, 30)};
        std::vector<BYTE>* data[] = {&analog, &skip, &word};
        for (size_t i = 0; i < std::size(items); ++i)
        {
            items[i].m_pData = data[i]->data();
            items[i].m_nDataLength = static_cast<LONG>(data[i]->size());
        }
        PdNetworkInfo target = Controller();
        EXPECT_EQ(COM_Force(target, items, static_cast<int>(std::size(items))), 0);
    }

    bool DividedByZero() override
    {
        sCOMMZel_MEM_STRUCT item = Item(eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_SM, 1);
        PdNetworkInfo target = Controller();
        const bool read = COM_DataRead(target, &item, 1) == 0 && item.m_pData != nullptr && item.m_nDataLength > 0;
        const bool flagged = read && (item.m_pData[0] & 0x08) != 0;
        CoTaskMemFree(item.m_pData);
        return flagged;
    }

    void AnswerSlowly() override {}
};

} // namespace fatalstop
