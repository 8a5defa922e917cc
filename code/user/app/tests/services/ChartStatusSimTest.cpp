// Chart status, Write All and Force from the main program's Debug menu against the simulated
// controller behind the PC/Tarvic cable, as a user reaches them: the status chart need not be
// open or active, the frame brings it up.
#include <shelltest/SimStationFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <BrightPeer/CBrightPeer.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/status/PEWriteForceDlg.h>
#include <TableEditors/charts/PdChartExec.h>
#include <Controls/PdColor.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/trend/PdTrendPainter.h>
#include <PlcSim/CSimProgramScan.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

using shelltest::SimStationFrame;

constexpr BYTE kSimAreaV = 0x84;
constexpr BYTE kChartAreaI = 0x81;

class ChartStatusSim : public SimStationFrame
{
protected:
    void ConfigureController(CSimController& plc) override
    {
        plc.Area(kSimAreaV)[10] = 0x12;
        plc.Area(kSimAreaV)[11] = 0x34;
    }

    void TearDown() override
    {
        if (PdIsChartStatusOn())
            CHT_StatusOff(nullptr);
        COM_SetOpMode(0);
        ShellFrame::TearDown();
    }

    // The program started on a fresh installation with the controller in RUN, and the first
    // status chart watching VW10 and VB30.
    void StartWithChart()
    {
        Start();
        ASSERT_TRUE(Frame().IsProjectLayout());
        ASSERT_EQ(PRJ_SetDeviceIDs("CPU M4X", "02.01"), 0);
        ASSERT_EQ(COM_SetOpMode(1), 0);
        ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, m_chart), 0);
        ASSERT_EQ(CHT_InsertRow(m_chart, 0, 2), 0);
        ASSERT_EQ(CHT_SetAddress(m_chart, 0, "VW10"), 0);
        ASSERT_EQ(CHT_SetAddress(m_chart, 1, "VB30"), 0);
        Frame().RefreshAll(0);
    }

    CString Current(unsigned short row)
    {
        CHT_ELEMENT element;
        if (CHT_GetRow(m_chart, row, element, CHT_REFRESH_NO_TREND) < 0)
            return CString("?");
        return element.currentText;
    }

    // The active view of the status chart window; null while the window is not open.
    PdStatusChartView* ChartView()
    {
        auto* doc = dynamic_cast<PdDocument*>(m_app->GetEditorDocument(2));
        PdTabManager* manager = doc ? doc->GetTabManager() : nullptr;
        return manager ? dynamic_cast<PdStatusChartView*>(manager->GetActivePane()) : nullptr;
    }

    std::string Texts()
    {
        std::string all;
        for (const auto& box : m_boxes)
            all += std::string(box.text.GetString()) + "\n";
        return all;
    }

    Pd_ID m_chart;
};

// Start Chart Status from the Debug menu opens the chart and shows the controller's values;
// the same command stops it.
TEST_F(ChartStatusSim, StartChartStatusShowsTheControllersValues)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_NE(ChartView(), nullptr) << "the status chart window did not come up";
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
    // A value the controller changes reaches the chart while status runs.
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaV)[10] = 0x00;
            plc.Area(kSimAreaV)[11] = 0x2A;
        });
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+42"); })) << Current(0).GetString();
    shelltest::Screenshot(Window(), "chart_status_on");
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// A row shown as a string (the bottling line's product name, typed into the data block as
// VB48 "BOTTLE") shows the characters behind the string's length byte, all of them.
TEST_F(ChartStatusSim, AStringRowShowsTheCharactersBehindItsLengthByte)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(CHT_SetAddress(m_chart, 1, "VB48"), 0);
    ASSERT_EQ(CHT_SetFormat(m_chart, 1, "String"), 0);
    Frame().RefreshAll(0);
    m_station.Configure(
        [](CSimController& plc)
        {
            const char text[] = "\x06"
                                "BOTTLE";
            std::copy(text, text + 7, plc.Area(kSimAreaV).begin() + 48);
        });
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return Current(1) == CString("\"BOTTLE\""); })) << Current(1).GetString();
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Write All and Force are on the Debug menu and the Debug tool bar, and write to the controller
// from there even while another window is active.
TEST_F(ChartStatusSim, WriteAllAndForceFromTheDebugMenuReachTheController)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    for (UINT id : {ID_PD_DEBUG_WRITE_ALL, ID_PD_DEBUG_FORCE, ID_PD_DEBUG_UNFORCE, ID_PD_DEBUG_READ_ALL_FORCED})
    {
        ASSERT_NE(MenuAction(id), nullptr) << id;
        EXPECT_FALSE(MenuAction(id)->text().isEmpty()) << id;
        bool onToolBar = false;
        for (QAction* action : Frame().FindActions(id))
            onToolBar = onToolBar || qobject_cast<QToolBar*>(action->parent()) != nullptr;
        EXPECT_TRUE(onToolBar) << id;
    }

    // Write All: the new value of VW10 goes to the controller and is read back.
    ASSERT_EQ(CHT_SetWrite(m_chart, 0, "+99"), 0);
    ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
    std::vector<BYTE> word;
    m_station.Configure([&](CSimController& plc) { word = {plc.Area(kSimAreaV)[10], plc.Area(kSimAreaV)[11]}; });
    EXPECT_EQ(word, std::vector<BYTE>({0x00, 0x63})) << Texts();
    EXPECT_EQ(Current(0), CString("+99"));

    // Force on the selected row of the chart: the controller holds the force.
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CHT_SetWrite(m_chart, 1, "153"), 0);
    view->GetGrid().SelectRange(CZelGridRange{2, 1, 2, 4});
    ChooseMenu(ID_PD_DEBUG_FORCE);
    size_t forced = 0;
    m_station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
    EXPECT_EQ(forced, 1u) << Texts();
    ChooseMenu(ID_PD_DEBUG_UNFORCE_ALL);
    m_station.Configure([&](CSimController& plc) { forced = plc.ForcedCount(); });
    EXPECT_EQ(forced, 0u) << Texts();
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Write All to a controller protected at level 2 (writing needs the password): the chart asks
// for it; Cancel and a wrong password (reported as not correct) leave VW10 as it was, the right
// password writes it.
TEST_F(ChartStatusSim, WriteAllToAProtectedControllerWritesOnlyWithItsPassword)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    m_station.Configure([](CSimController& plc) { plc.SetProtection(2, "Kessel7"); });
    struct Case
    {
        const char* name;
        const char* typed; // nullptr: Cancel
        const char* value;
        bool written;
    };
    const Case cases[] = {
        {"Cancel", nullptr, "+97", false},
        {"a wrong password", "Kessel8", "+98", false},
        {"the right password", "KESSEL7", "+99", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_answers.assign(3, IDOK);
        int asked = 0;
        m_dialogs.push_back(shelltest::AnswerPasswordPrompt(c.typed, &asked));
        ASSERT_EQ(CHT_SetWrite(m_chart, 0, c.value), 0);
        ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
        EXPECT_EQ(asked, 1);
        m_dialogs.clear();
        std::vector<BYTE> word;
        bool authorised = false;
        m_station.Configure(
            [&](CSimController& plc)
            {
                word = {plc.Area(kSimAreaV)[10], plc.Area(kSimAreaV)[11]};
                authorised = plc.IsLegitimized();
            });
        EXPECT_EQ(word, c.written ? std::vector<BYTE>({0x00, 0x63}) : std::vector<BYTE>({0x12, 0x34})) << Texts();
        EXPECT_EQ(authorised, c.written);
        if (c.written)
        {
            EXPECT_TRUE(m_boxes.empty()) << Texts();
        }
        else if (c.typed != nullptr)
        {
            EXPECT_NE(Texts().find("The password is not correct."), std::string::npos) << Texts();
        }
        EXPECT_EQ(Texts().find("KESSEL"), std::string::npos) << "a password stands in a message";
    }
    m_answers.clear();
}

// File > New closes the project that chart status watches: status stops with it, and the
// controller is read no more.
TEST_F(ChartStatusSim, FileNewStopsChartStatus)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
    m_answers = {IDNO, IDNO}; // the changed project is not saved
    ChooseMenu(ID_PD_FILE_NEW);
    EXPECT_FALSE(PdIsChartStatusOn());
    auto reads = [&]
    {
        int count = 0;
        m_station.Configure(
            [&](CSimController& plc)
            {
                for (const std::string& job : plc.Journal())
                    count += job == "04" ? 1 : 0;
                plc.ClearJournal();
            });
        return count;
    };
    reads();
    for (int i = 0; i < 60; ++i)
    {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(reads(), 0) << "the status loop went on reading the controller";
    std::string texts = Texts();
    EXPECT_EQ(texts.find("rror"), std::string::npos) << texts;
}

// The controller stops answering while chart status runs (the cable pulled): status stops, the
// status bar and a message say that the controller does not answer, and the values stay on
// screen marked as not current. Once the controller answers again, Start Chart Status brings
// current values back.
TEST_F(ChartStatusSim, ALostControllerIsReportedAndStatusResumesWhenStartedAgain)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetStatus().AreValuesStale());

    m_answers = {IDOK};
    m_station.SetSilent(true);
    ASSERT_TRUE(Eventually([&] { return !PdIsChartStatusOn(); })) << "status went on without the controller";
    EXPECT_TRUE(Eventually([&] { return !m_boxes.empty(); })) << "no message said that the controller is lost";
    const std::string said = Texts();
    EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
    const std::string bar = Frame().GetMessageText().GetString();
    EXPECT_NE(bar.find("does not answer"), std::string::npos) << bar;
    EXPECT_TRUE(view->GetStatus().AreValuesStale()) << "the last values are shown as current";
    EXPECT_EQ(Current(0), CString("+4660")) << "the last values read stay in the chart";
    shelltest::Screenshot(Window(), "chart_status_lost");

    // The controller is back: the user starts status again and current values come.
    m_station.SetSilent(false);
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaV)[10] = 0x00;
            plc.Area(kSimAreaV)[11] = 0x07;
        });
    m_boxes.clear();
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+7"); })) << Current(0).GetString();
    EXPECT_FALSE(view->GetStatus().AreValuesStale());
    const std::string resumed = Frame().GetMessageText().GetString();
    EXPECT_EQ(resumed.find("does not answer"), std::string::npos) << resumed;
    shelltest::Screenshot(Window(), "chart_status_resumed");
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The cable is pulled out while chart status runs (the line hangs up, the adapter's device
// goes): status stops and the loss is told. Once the cable is back under its old name, the
// first Start Chart Status opens the line again and brings current values, without a second try.
TEST_F(ChartStatusSim, AfterAPulledCableIsBackTheFirstStartWorks)
{
    NameCableByLink();
    StartWithChart();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();

    m_answers.assign(8, IDOK);
    PullCable();
    ASSERT_TRUE(Eventually([&] { return CableGone(); })) << "the line did not hang up";
    ASSERT_TRUE(Eventually([&] { return !PdIsChartStatusOn() && !m_boxes.empty(); }))
        << "status went on without the cable: " << Texts();
    EXPECT_NE(Texts().find("does not answer"), std::string::npos) << Texts();

    ASSERT_TRUE(PlugCableIn());
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaV)[10] = 0x00;
            plc.Area(kSimAreaV)[11] = 0x07;
        });
    m_boxes.clear();
    m_answers.assign(8, IDOK);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_TRUE(m_boxes.empty()) << "the first start after the cable came back failed: " << Texts();
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+7"); })) << Current(0).GetString();
    const std::string bar = Frame().GetMessageText().GetString();
    EXPECT_EQ(bar.find("does not answer"), std::string::npos) << bar;
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Writing and forcing while chart status runs, as a user does it from the chart: Write All
// writes every New Value, Force forces the selected row's value typed as 2#1, the Write
// dialog's request on a symbol row writes 1 and 2#1 to the symbol's address, and View >
// Symbolic Addressing stays on offer. Stopping status then asks for nothing.
TEST_F(ChartStatusSim, WritesAndForcesWhileStatusRuns)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(static_cast<Pd_IDType>(3003), 0, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "Q0.1"), 0);
    ASSERT_EQ(CHT_InsertRow(m_chart, 2, 2), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 2, "I0.0"), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 3, "Pump"), 0);
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();

    // Write All with status running: the value written, its New Value cleared in the chart.
    ASSERT_EQ(CHT_SetWrite(m_chart, 0, "+99"), 0);
    ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
    std::vector<BYTE> word;
    m_station.Configure([&](CSimController& plc) { word = {plc.Area(kSimAreaV)[10], plc.Area(kSimAreaV)[11]}; });
    EXPECT_EQ(word, std::vector<BYTE>({0x00, 0x63})) << Texts();
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+99"); })) << Current(0).GetString();
    CHT_ELEMENT written;
    ASSERT_EQ(CHT_GetRow(m_chart, 0, written, CHT_REFRESH_NO_TREND), 0);
    EXPECT_TRUE(written.newValueText.IsEmpty()) << "New Value kept: " << written.newValueText.GetString();
    ASSERT_NE(ChartView(), nullptr);
    EXPECT_TRUE(ChartView()->GetGrid().GetValueRowCol(1, 4).IsEmpty())
        << "the chart still shows the New Value " << ChartView()->GetGrid().GetValueRowCol(1, 4).GetString();

    // Force on the selected row, its New Value written in binary.
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CHT_SetWrite(m_chart, 2, "2#1"), 0);
    view->GetGrid().SelectRange(CZelGridRange{3, 1, 3, 4});
    ChooseMenu(ID_PD_DEBUG_FORCE);
    std::vector<BYTE> forced;
    m_station.Configure([&](CSimController& plc) { forced = plc.Forced(0x81, 0); });
    EXPECT_EQ(forced, std::vector<BYTE>({0x01})) << "I0.0 is not forced on. " << Texts();

    // Write... on the symbol's row: 1, then 0 in binary.
    for (const auto& [value, expected] : {std::pair<const char*, BYTE>{"1", 0x02}, {"2#0", 0x00}})
    {
        EXPECT_EQ(CHT_WriteOperand(m_chart, 3, value), 0) << value;
        BYTE outputs = 0xFF;
        m_station.Configure([&](CSimController& plc) { outputs = plc.Area(0x82)[0]; });
        EXPECT_EQ(outputs & 0x02, expected) << value;
        CHT_ELEMENT row;
        ASSERT_EQ(CHT_GetRow(m_chart, 3, row, CHT_REFRESH_NO_TREND), 0);
        EXPECT_TRUE(row.newValueText.IsEmpty()) << value << " stays as New Value: " << row.newValueText.GetString();
    }

    // The display of symbols can be switched while status runs.
    Frame().UpdateCommandUI();
    ASSERT_NE(MenuAction(ID_PD_VIEW_SYMBOLIC_ADDRESSING), nullptr);
    EXPECT_TRUE(MenuAction(ID_PD_VIEW_SYMBOLIC_ADDRESSING)->isEnabled());

    ChooseMenu(ID_PD_DEBUG_UNFORCE_ALL);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The chart shown as a trend while chart status runs against the controller, whose input
// I0.0 and word VW10 change under it: both rows draw their trace in the graph column, and the
// traces follow the values (the bit row's trace has both levels).
TEST_F(ChartStatusSim, TheTrendDrawsTheValuesTheControllerGives)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(CHT_SetAddress(m_chart, 1, "I0.0"), 0);
    Frame().RefreshAll(0);
    // The word starts low, so that its steps span the plot's range.
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaV)[10] = 0x00;
            plc.Area(kSimAreaV)[11] = 0x00;
        });
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCmdMsg(ID_PD_CHT_VIEW_AS_TREND, nullptr));
    int type = 0;
    ASSERT_EQ(CHT_GetViewType(m_chart, type), 0);
    ASSERT_EQ(type, 1);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();

    // The input toggled and the word stepped while the trend records them, until each row
    // holds a dozen samples (three seconds at the default time base).
    const auto samples = [&](unsigned short row)
    {
        CHT_ELEMENT element;
        return CHT_GetRow(m_chart, row, element, CHT_REFRESH_WITH_TREND) < 0 ? 0 : element.trendValues.GetSize();
    };
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((samples(0) < 12 || samples(1) < 12) && std::chrono::steady_clock::now() < deadline)
    {
        m_station.Configure(
            [step](CSimController& plc)
            {
                plc.Area(kChartAreaI)[0] = (step / 25) % 2 ? 0x01 : 0x00;
                plc.Area(kSimAreaV)[10] = 0x00;
                plc.Area(kSimAreaV)[11] = static_cast<BYTE>(10 * ((step / 25) % 3));
            });
        ++step;
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_GE(samples(0), 12) << "the trend recorded no samples of the word";
    EXPECT_GE(samples(1), 12) << "the trend recorded no samples of the input";

    // The traces in the plot: the pixels of the trace colour in the graph column of each row,
    // the chart window given room as a user gives it.
    Window()->resize(1200, 800);
    if (QMdiSubWindow* sub = Frame().GetMdiArea()->activeSubWindow())
        sub->showMaximized();
    QApplication::processEvents();
    QTableView* table = view->GetGrid().GetView();
    ASSERT_NE(table, nullptr);
    table->viewport()->update();
    QApplication::processEvents();
    const QImage image = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral("/work/shots/online"));
    image.save(QStringLiteral("/work/shots/online/trend_against_controller.png"));
    Window()->grab().save(QStringLiteral("/work/shots/online/trend_against_controller_window.png"));
    const QRgb trace = ZelQColor(PdColor::GetColor(135)).rgb();
    // The grid's row 0 and column 0 are the table's headers: the graph is the table's second
    // column, the word and the input its first two rows.
    const int graphLeft = table->columnViewportPosition(1);
    ASSERT_GT(graphLeft, 0);
    auto tracePixels = [&](int gridRow)
    {
        const int top = table->rowViewportPosition(gridRow);
        const int bottom = top + table->rowHeight(gridRow);
        int count = 0;
        for (int y = std::max(top, 0); y < bottom && y < image.height(); ++y)
            for (int x = graphLeft; x < image.width(); ++x)
                count += image.pixel(x, y) == trace ? 1 : 0;
        return count;
    };
    EXPECT_GT(tracePixels(0), 100) << "the word's trend draws no trace";
    // The word's trace climbs and falls with its steps: it spans the rows of the plot.
    std::set<int> levels;
    for (int y = table->rowViewportPosition(0); y < table->rowViewportPosition(0) + table->rowHeight(0); ++y)
        for (int x = graphLeft; x < image.width(); ++x)
            if (y >= 0 && y < image.height() && image.pixel(x, y) == trace)
                levels.insert(y);
    EXPECT_GT(levels.size(), 20u) << "the word's trace is flat";
    // The header row heads the values with the time of the last read, the graphs with the
    // time scale alone: no table column names.
    const QString time = ZelQString(view->GetGrid().GetValueRowCol(0, 1));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(time).hasMatch())
        << time.toStdString();
    EXPECT_EQ(view->GetGrid().GetValueRowCol(0, 2).Trim(), CString(""));

    // Printed as it is shown: the page carries the rows' addresses and the traces recorded.
    PdPrintOptions options;
    options.m_Ids[2].push_back(m_chart);
    const QString pdf = QStringLiteral("/work/shots/online/trend_printed.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_GE(Frame().File().PrintComponentsTo(printer, options), 1);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (text.waitForFinished(60000))
    {
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(words.contains(QStringLiteral("VW10"))) << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("I0.0"))) << words.toStdString();
    }
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                   pdf, QStringLiteral("/work/shots/online/trend_printed")});
    if (picture.waitForFinished(60000))
    {
        const QImage page(QStringLiteral("/work/shots/online/trend_printed.png"));
        ASSERT_FALSE(page.isNull());
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = page.width() / 3; x < page.width(); ++x)
            {
                const QColor c = page.pixelColor(x, y);
                dark += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
            }
        EXPECT_GT(dark, 50) << "the printed trend has no trace";
    }
    EXPECT_GT(tracePixels(1), 100) << "the input's trend draws no trace";
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Rows edited while chart status runs: an address typed into a row of the chart gets its value
// from the controller without status being started again.
TEST_F(ChartStatusSim, ARowTypedWhileStatusRunsGetsItsValue)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    m_station.Configure(
        [](CSimController& plc)
        {
            plc.Area(kSimAreaV)[20] = 0x00;
            plc.Area(kSimAreaV)[21] = 0x05;
        });
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
    unsigned short rows = 0;
    ASSERT_EQ(CHT_GetNumberRows(m_chart, rows), 0);
    if (rows < 3)
    {
        ASSERT_EQ(CHT_InsertRow(m_chart, rows, 1), 0);
    }
    Frame().RefreshAll(0);
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    QTableView* table = view->GetGrid().GetView();
    ASSERT_NE(table, nullptr);
    view->GetGrid().SetCurrentCell(3, 1);
    // Typed as a user types it: the first key opens the cell's editor, which takes the rest.
    const auto target = [&]() -> QWidget*
    {
        if (QWidget* editor = view->GetGrid().GetActiveEditor())
            return editor;
        return table;
    };
    for (const char key : std::string("VW20"))
        QTest::keyClick(target(), key);
    QTest::keyClick(target(), Qt::Key_Return);
    QApplication::processEvents();
    CHT_ELEMENT typed;
    ASSERT_EQ(CHT_GetRow(m_chart, 2, typed, CHT_REFRESH_NO_TREND), 0);
    ASSERT_EQ(CString(typed.operandText).Trim(), CString("VW20"));
    EXPECT_TRUE(Eventually([&] { return Current(2) == CString("+5"); }))
        << "the typed row shows '" << Current(2).GetString() << "'";
    EXPECT_EQ(Current(0), CString("+4660"));
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// A value that the controller holds forced carries its F mark while chart status runs, and
// keeps it when status is stopped and started again: the force marks are read back from the
// controller, not remembered from the force command.
TEST_F(ChartStatusSim, TheForceMarkComesBackWhenStatusIsStartedAgain)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(CHT_SetAddress(m_chart, 1, "I0.0"), 0);
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CHT_SetWrite(m_chart, 1, "2#1"), 0);
    view->GetGrid().SelectRange(CZelGridRange{2, 1, 2, 4});
    ChooseMenu(ID_PD_DEBUG_FORCE);
    std::vector<BYTE> forced;
    m_station.Configure([&](CSimController& plc) { forced = plc.Forced(kChartAreaI, 0); });
    ASSERT_EQ(forced, std::vector<BYTE>({0x01})) << "I0.0 is not forced on. " << Texts();
    const auto marked = [&]
    {
        CHT_ELEMENT row;
        return CHT_GetRow(m_chart, 1, row, CHT_REFRESH_NO_TREND) >= 0 && (row.flags & 0x8) != 0 &&
               CString(row.currentText).Trim() != CString("");
    };
    EXPECT_TRUE(Eventually(marked)) << "the forced input shows no F mark";

    for (int restart = 0; restart < 2; ++restart)
    {
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_FALSE(PdIsChartStatusOn());
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
        EXPECT_TRUE(Eventually(marked)) << "restart " << restart << ": the F mark of the forced input is gone";
    }
    ChooseMenu(ID_PD_DEBUG_UNFORCE_ALL);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// The chart's columns stay where they are when chart status is started and stopped: the New
// Value column does not move.
TEST_F(ChartStatusSim, TheColumnsStayWhereTheyAreAcrossARestart)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    QTableView* table = view->GetGrid().GetView();
    ASSERT_NE(table, nullptr);
    QApplication::processEvents();
    const auto newValueAt = [&] { return table->columnViewportPosition(3); };
    const int before = newValueAt();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 2; ++round)
    {
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
        ASSERT_TRUE(Eventually([&] { return Current(0) == CString("+4660"); })) << Current(0).GetString();
        EXPECT_EQ(newValueAt(), before) << "round " << round << ": status on moved the New Value column";
        ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
        ASSERT_FALSE(PdIsChartStatusOn());
        QApplication::processEvents();
        EXPECT_EQ(newValueAt(), before) << "round " << round << ": status off moved the New Value column";
    }
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Timer and counter rows shown as bits in the trend, beside a word: while the controller holds
// T37's and C5's bits on, their traces run along the top of the plot, as their values say.
TEST_F(ChartStatusSim, TheTrendDrawsTimerAndCounterBitsAsTheControllerHoldsThem)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(CHT_InsertRow(m_chart, 2, 2), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 1, "T37"), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 2, "C5"), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 3, "VB30"), 0);
    for (unsigned short row : {1, 2})
        ASSERT_EQ(CHT_SetFormat(m_chart, row, CString("Bit")), 0) << row;
    m_station.Configure(
        [](CSimController& plc)
        {
            CSimProgramScan::SetElement(plc.Area(CSimProgramScan::kAreaTimer), CSimProgramScan::kAreaTimer, 37, 250,
                                        true);
            CSimProgramScan::SetElement(plc.Area(CSimProgramScan::kAreaCounter), CSimProgramScan::kAreaCounter, 5, 3,
                                        true);
        });
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCmdMsg(ID_PD_CHT_VIEW_AS_TREND, nullptr));
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();

    const auto trended = [&](unsigned short row)
    {
        CHT_ELEMENT element;
        CHT_GetRow(m_chart, row, element, CHT_REFRESH_WITH_TREND);
        return element;
    };
    ASSERT_TRUE(
        Eventually([&] { return trended(1).trendValues.GetSize() >= 4 && trended(2).trendValues.GetSize() >= 4; }))
        << "the trend recorded no samples";
    for (unsigned short row : {1, 2})
    {
        SCOPED_TRACE(row == 1 ? "T37" : "C5");
        const CHT_ELEMENT element = trended(row);
        EXPECT_EQ(element.currentText, CString("2#1"));
        const CRect plot(0, 0, 400, 40);
        const std::vector<PdTracePoint> points = PdTrendPainter::BitTrace(plot, element);
        ASSERT_FALSE(points.empty());
        size_t low = 0;
        for (const PdTracePoint& point : points)
            low += point.y != plot.top ? 1 : 0;
        EXPECT_EQ(low, 0u) << "of " << points.size() << " trace points, drawn at 0 while the bit is on";
    }
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
    EXPECT_TRUE(m_boxes.empty()) << Texts();
}

// Every door that writes a value answers alike for a value it cannot write: the chart's Write
// All (the value typed as the row's New Value), the Write dialog of the chart's row (its
// Write... command) and the program editor's Write dialog on the operand of a statement-list
// line. An analog input is refused with the way that gives it a value, before anything is sent;
// a value out of the word's range and a text that is no value are refused as well. Nothing
// reaches the controller, and a dialog stays open on its value. With chart status on and off.
TEST_F(ChartStatusSim, EveryWriteDoorGivesTheSameAnswerForAValueItCannotWrite)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(static_cast<Pd_IDType>(3003), 0, table), 0);
    ASSERT_EQ(SYM_SetName(table, 0, "Flow_Raw"), 0);
    ASSERT_EQ(SYM_SetValue(table, 0, "AIW2"), 0);
    ASSERT_EQ(CHT_InsertRow(m_chart, 2, 1), 0);
    ASSERT_EQ(CHT_SetAddress(m_chart, 2, "Flow_Raw"), 0);
    // The program reads the same two words on lines 1 and 2 of its first network; the editor
    // shows each line's first operand from its eighth character ("MOVW   VW10, VW22").
    const Pd_ID main(1000, 0, 1, GUID_NULL);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(main, 0, 0, 0, endLine, endColumn, "LD SM0.0\r\nMOVW Flow_Raw, VW20\r\nMOVW VW10, VW22"), 0);
    Frame().RefreshAll(0);
    const auto controllerBytes = [this]
    {
        std::vector<BYTE> bytes;
        m_station.Configure([&](CSimController& plc) { bytes = {plc.Area(kSimAreaV)[10], plc.Area(kSimAreaV)[11]}; });
        return bytes;
    };
    // A Write dialog's run: the value typed, Write pressed; what it said, and whether it stayed.
    struct Run
    {
        std::string said;
        bool stayedOpen = false;
    };
    const auto runDialog = [this](const char* value, const std::function<void()>& open)
    {
        Run run;
        m_boxes.clear();
        m_dialogs.push_back(
            [&](QWidget* dialog)
            {
                auto* edit = dialog->findChild<QLineEdit*>();
                EXPECT_NE(edit, nullptr);
                if (edit == nullptr)
                    return IDCANCEL;
                edit->setText(QString::fromLatin1(value));
                for (int i = 0; i < 3; ++i)
                    m_answers.push_back(IDOK);
                for (auto* b : dialog->findChildren<QPushButton*>())
                    if (ZelGetCtrlId(b) == IDOK)
                        b->click();
                m_answers.clear();
                run.stayedOpen = static_cast<QDialog*>(dialog)->result() != QDialog::Accepted;
                return run.stayedOpen ? IDCANCEL : IDOK;
            });
        open();
        EXPECT_TRUE(m_dialogs.empty()) << "the Write dialog did not open";
        m_dialogs.clear();
        run.said = Texts();
        return run;
    };
    const struct
    {
        const char* name;
        unsigned short row; // of the chart
        int line;           // of the statement list
        const char* value;
    } values[] = {{"analog input", 2, 1, "+16000"}, {"word out of range", 0, 2, "+70000"}, {"no value", 0, 2, "abc"}};
    for (const bool statusOn : {true, false})
        for (const auto& v : values)
        {
            SCOPED_TRACE(std::string(v.name) + (statusOn ? ", chart status on" : ", chart status off"));
            if (PdIsChartStatusOn() != statusOn)
                ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
            ASSERT_EQ(PdIsChartStatusOn(), statusOn);
            const std::vector<BYTE> before = controllerBytes();
            // Write All: the value typed as the row's New Value, then the menu's Write All.
            m_boxes.clear();
            for (int i = 0; i < 3; ++i)
                m_answers.push_back(IDOK);
            std::string writeAll;
            if (const long typed = CHT_SetWrite(m_chart, v.row, v.value); typed != 0)
                writeAll = std::string(PdStatusText(typed).GetString()) + "\n";
            else
            {
                ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
                writeAll = Texts();
            }
            m_answers.clear();
            ASSERT_EQ(CHT_SetWrite(m_chart, v.row, ""), 0);
            // Write... of the chart row's context menu.
            PdStatusChartView* view = ChartView();
            ASSERT_NE(view, nullptr);
            view->GetGrid().SetCurrentCell(static_cast<int>(v.row) + 1, 1);
            const Run chart = runDialog(v.value, [&] { EXPECT_TRUE(view->OnCmdMsg(ID_PD_CHT_WRITE_VALUE, nullptr)); });
            // The program editor's Write dialog on the line's first operand.
            const Run editor = runDialog(v.value,
                                         [&]
                                         {
                                             PEWriteForceDlg dialog(PE_WRITE_TEXT, FALSE);
                                             dialog.SetTextLocation(main, 0, v.line, 7);
                                             dialog.DoModal();
                                         });
            std::printf("%s, status %s: Write All \"%s\", chart's Write \"%s\", editor's Write \"%s\"\n", v.name,
                        statusOn ? "on" : "off", writeAll.c_str(), chart.said.c_str(), editor.said.c_str());
            EXPECT_FALSE(writeAll.empty()) << "Write All said nothing";
            EXPECT_EQ(chart.said, writeAll);
            EXPECT_EQ(editor.said, writeAll);
            EXPECT_TRUE(chart.stayedOpen) << "the chart's Write dialog closed as if it had written";
            EXPECT_TRUE(editor.stayedOpen) << "the editor's Write dialog closed as if it had written";
            EXPECT_EQ(controllerBytes(), before);
            if (v.row == 2)
            {
                // Status just started shows the row once its first read came back.
                if (statusOn)
                {
                    EXPECT_TRUE(Eventually([&] { return !Current(2).IsEmpty(); })) << "status read no value";
                }
                EXPECT_EQ(Current(2), CString("+0")) << "the analog input took a value";
                EXPECT_NE(writeAll.find("Analog inputs cannot be written; only Force gives an analog input a value."),
                          std::string::npos)
                    << writeAll;
            }
            ASSERT_EQ(CHT_SetWrite(m_chart, v.row, ""), 0);
        }
    EXPECT_FALSE(PdIsChartStatusOn());
}

// An analog input cannot be written: Write All refuses its row before anything is sent, says
// that Force is the way and writes the chart's other rows; Force then gives the input its value.
TEST_F(ChartStatusSim, WritingAnAnalogInputSaysThatForceIsTheWay)
{
    StartWithChart();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(CHT_SetAddress(m_chart, 0, "AIW0"), 0);
    Frame().RefreshAll(0);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    ASSERT_TRUE(PdIsChartStatusOn()) << Texts();
    ASSERT_EQ(CHT_SetWrite(m_chart, 0, "+16000"), 0);
    ASSERT_EQ(CHT_SetWrite(m_chart, 1, "+7"), 0);
    m_boxes.clear();
    m_answers.push_back(IDOK);
    ChooseMenu(ID_PD_DEBUG_WRITE_ALL);
    ASSERT_FALSE(m_boxes.empty()) << "the refused row is not reported";
    EXPECT_NE(Texts().find("Analog inputs cannot be written; only Force gives an analog input a value."),
              std::string::npos)
        << Texts();
    EXPECT_EQ(Texts().find("outside the controller's memory"), std::string::npos) << Texts();
    BYTE vb30 = 0;
    m_station.Configure([&](CSimController& plc) { vb30 = plc.Area(kSimAreaV)[30]; });
    EXPECT_EQ(vb30, 7) << "the chart's other row was not written";
    CHT_ELEMENT row;
    ASSERT_EQ(CHT_GetRow(m_chart, 0, row, CHT_REFRESH_NO_TREND), 0);
    EXPECT_EQ(row.newValueText, CString("+16000")) << "the refused value is kept for Force";

    // Force on the row gives the input the value.
    m_boxes.clear();
    PdStatusChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    view->GetGrid().SelectRange(CZelGridRange{1, 1, 1, 4});
    ChooseMenu(ID_PD_DEBUG_FORCE);
    EXPECT_TRUE(m_boxes.empty()) << Texts();
    EXPECT_TRUE(Eventually([&] { return Current(0) == CString("+16000"); })) << Current(0).GetString();
    ChooseMenu(ID_PD_DEBUG_UNFORCE_ALL);
    ChooseMenu(ID_PD_DEBUG_CHART_STATUS);
    EXPECT_FALSE(PdIsChartStatusOn());
}

} // namespace
