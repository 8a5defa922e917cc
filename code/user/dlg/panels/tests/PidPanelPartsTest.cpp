// The PID panel's parts on their own: value texts and checks, the loop image's scaling, the
// trend chart and the process-variable bar, and the polling worker over a scripted link.

#include <Panels/CChart.h>
#include <Panels/CPIDTune.h>
#include <Panels/CPIDTuneThread.h>

#include <testing/TempDir.h>
#include <testing/TestLocale.h>
#include <testing/GoldenImage.h>
#include <win/TaskMem.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

TEST(PidPanelTexts, ValuesAreShownAsTheControllerKeepsThem)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{2.0f, "2.0"},          {0.25f, "0.25"},    {inf, "+INF"},   {-inf, "-INF"},
                 {std::nanf(""), "NAN"}, {1.0e12f, "1E+12"}, {-3.5f, "-3.5"}, {0.0f, "0.0"}};
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const auto& c : cases)
                EXPECT_EQ(CPIDTune::FormatValue(c.value), CString(c.text)) << c.text;
        });
}

TEST(PidPanelTexts, EditTextsAreCheckedPerField)
{
    const struct
    {
        int edit;
        const char* text;
        bool valid;
    } cases[] = {
        {0, "1.5", true},
        {0, "-2", true},
        {0, "", false},
        {0, "INF", false},
        {1, "+INF", true},
        {1, "INF", true},
        {1, "-1", false},
        {1, "", true},
        {1, "2.5", true},
        {2, "+INF", false},
        {2, "0.1", true},
        {2, "1,5", false},
        // What the panel shows is taken back; a text that only begins with a number is not.
        {0, "12E3", true},
        {0, "1E+12", true},
        {1, "1E-03", true},
        {2, "-0.5", false},
        {0, "1.2.3", false},
        {0, "1.5-", false},
        {0, "+-1", false},
        {1, "1E+39", false},
        {0, ".", false},
        {2, "1E", false},
    };
    testing_locale::ForEachNumberLocale(
        [&](const char*)
        {
            for (const auto& c : cases)
                EXPECT_EQ(CPIDTune::IsValidNumberText(c.edit, CString(c.text)) != FALSE, c.valid)
                    << c.edit << " " << c.text;
            EXPECT_TRUE(std::isinf(CPIDTune::ParseValue("+INF")) && CPIDTune::ParseValue("+INF") > 0);
            EXPECT_TRUE(std::isinf(CPIDTune::ParseValue("-INF")) && CPIDTune::ParseValue("-INF") < 0);
            EXPECT_FLOAT_EQ(CPIDTune::ParseValue("0.75"), 0.75f);
            EXPECT_FLOAT_EQ(CPIDTune::ParseValue("1E+12"), 1.0e12f);
            EXPECT_FLOAT_EQ(CPIDTune::ParseValue("junk"), 0.0f);
            EXPECT_FLOAT_EQ(CPIDTune::ParseValue("1.2.3"), 0.0f);
        });
}

TEST(PidPanelTexts, LoopNumberComesFromTheListText)
{
    EXPECT_EQ(CPIDTune::ParseLoopNumber("Heater (Loop 3)", -1), 3);
    EXPECT_EQ(CPIDTune::ParseLoopNumber("(Loop 0)", 5), 0);
    EXPECT_EQ(CPIDTune::ParseLoopNumber("Heater", 2), 2);
    EXPECT_EQ(CPIDTune::ParseLoopNumber("Heater (", 4), 4);
}

TEST(PidPanelTexts, ChartTimeStepStaysWithinOneTo480)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"0", "1"}, {"999", "480"}, {"-4", "1"}, {"", "1"}, {"abc", "1"}, {"480", "480"}, {"25", "25"}};
    for (const auto& c : cases)
        EXPECT_EQ(CPIDTune::ClampTimeStep(CString(c.in)), CString(c.out)) << c.in;
}

// Records as the connection server hands them over: each with task memory of its own.
std::array<sCOMMZel_MEM_STRUCT, 3> Delivered(const std::vector<float>& first, const std::vector<BYTE>& bytes,
                                             const std::vector<float>& third)
{
    std::array<sCOMMZel_MEM_STRUCT, 3> records = PdPidReadRecords(100);
    auto give = [](sCOMMZel_MEM_STRUCT& r, const void* data, size_t size)
    {
        if (size == 0)
            return;
        r.m_pData = static_cast<BYTE*>(CoTaskMemAlloc(size));
        std::memcpy(r.m_pData, data, size);
        r.m_nDataLength = static_cast<LONG>(size);
    };
    give(records[0], first.data(), first.size() * 4);
    give(records[1], bytes.data(), bytes.size());
    give(records[2], third.data(), third.size() * 4);
    return records;
}

TEST(PidLoopImage, ScalesByTheLoopConfigurationAndKeepsWhatARecordDidNotDeliver)
{
    EXPIDWizardConfiguration config;
    config.SetInputLowRange(6400);
    config.SetInputHighRange(32000);
    config.SetOutputType(static_cast<ePID_OUTPUT_TYPE>(1));
    config.SetOutputLowRange(0.0f);
    CPIDLoopImage::Spans spans;
    spans.process = config.GetSetpointHighRange() - config.GetSetpointLowRange();
    spans.raw = 32000.0f - 6400.0f;
    spans.output = 100.0f;
    CPIDLoopImage image;
    image.SetConfiguration(&config, spans);

    auto records = Delivered({0.5f, 1.2f, 0.25f, 2.0f, 1.0f, 3.0f, 0.5f, 0, 0}, {0, 0, 0, 0, 1, 0, 0x80, 3},
                             {0.08f, 0.02f, 0.1f, 7200.0f, 0.8f, 0.5f, 0.1f, 0, 0});
    image.Update(records.data());
    PdFreeRecordData(records.data(), 3);
    EXPECT_FLOAT_EQ(image.ProcessValue(), 50.0f);
    EXPECT_FLOAT_EQ(image.RawProcessValue(), 19200.0f);
    EXPECT_FLOAT_EQ(image.SetpointValue(), 100.0f) << "a setpoint above the range is cut to its top";
    EXPECT_FLOAT_EQ(image.OutputUnits(), 25.0f);
    EXPECT_FLOAT_EQ(image.Gain(), 2.0f);
    EXPECT_FLOAT_EQ(image.RecommendedGain(), 0.8f);
    EXPECT_EQ(image.Byte(42), 0x80);
    EXPECT_EQ(image.Byte(43), 3);

    // A process variable below the range, or not a number, is shown at the bottom.
    for (float pv : {-0.1f, std::nanf("")})
    {
        auto low = Delivered({pv, 0.5f, 0.5f, 2.0f, 1.0f, 3.0f, 0.5f, 0, 0}, {}, {});
        image.Update(low.data());
        PdFreeRecordData(low.data(), 3);
        EXPECT_FLOAT_EQ(image.ProcessValue(), 0.0f) << pv;
    }
    // Only the third record delivered: offsets 44 to 79 change, the rest stays.
    auto third = Delivered({}, {}, {0.09f, 0.03f, 0.2f, 60.0f, 1.5f, 0.6f, 0.2f, 0, 0});
    image.Update(third.data());
    PdFreeRecordData(third.data(), 3);
    EXPECT_FLOAT_EQ(image.RecommendedGain(), 1.5f);
    EXPECT_EQ(image.Byte(42), 0x80);
    EXPECT_FLOAT_EQ(image.Gain(), 2.0f);
    // A first record that reports an error leaves everything as it was.
    auto failed = Delivered({0.9f, 0.9f, 0.9f, 9.0f, 0, 0, 0, 0, 0}, {}, {});
    failed[0].m_lErrorCode = E_FAIL;
    image.Update(failed.data());
    PdFreeRecordData(failed.data(), 3);
    EXPECT_FLOAT_EQ(image.Gain(), 2.0f);
}

TEST(PidChart, HistoryGrowsNewestFirstIsCappedAndClearKeepsPendingSamples)
{
    CChart chart;
    chart.AddPoint(0, 1.0f);
    chart.AddPoint(0, 2.0f);
    chart.AddPoint(7, 9.0f); // ignored
    chart.Advance();
    ASSERT_EQ(chart.History(0).size(), 2u);
    EXPECT_FLOAT_EQ(chart.History(0).front(), 2.0f);
    chart.AddPoint(0, 3.0f);
    chart.Clear();
    EXPECT_TRUE(chart.History(0).empty());
    chart.Advance();
    ASSERT_EQ(chart.History(0).size(), 1u);
    EXPECT_FLOAT_EQ(chart.History(0).front(), 3.0f);
    for (size_t i = 0; i < CChart::kHistoryCap + 5; ++i)
        chart.AddPoint(1, static_cast<float>(i));
    chart.Advance();
    EXPECT_EQ(chart.History(1).size(), CChart::kHistoryCap);
    EXPECT_FLOAT_EQ(chart.History(1).front(), static_cast<float>(CChart::kHistoryCap + 4));

    const std::pair<int, int> intervals[] = {{1, 5}, {5, 5}, {10, 6}, {15, 4}, {20, 3}, {30, 4}, {60, 5}};
    for (const auto& [seconds, columns] : intervals)
        EXPECT_EQ(CChart::LabelInterval(seconds), columns) << seconds;
}

TEST(PidChart, ProcessBarFollowsTheRawValueWithinItsRange)
{
    CPVProgCtrl bar;
    bar.Setup("Raw %6.1f", "Scaled %6.1f", 14);
    bar.SetRange(6400.0f, 32000.0f);
    bar.SetRawValue(19200.0f);
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(bar.RawText(), QStringLiteral("Raw 19200.0"));
    bar.SetRange(100.0f, 100.0f);
    bar.SetRawValue(500.0f);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetAlarmMarks(0, 90, FALSE, TRUE);
    bar.SetScaledValue(12.5f);
    EXPECT_FALSE(bar.IsLowMarkShown());
    EXPECT_TRUE(bar.IsHighMarkShown());
    EXPECT_EQ(bar.ProcessText(), QStringLiteral("Scaled   12.5"));
}

// The trend of a loop settling after a setpoint step, drawn as committed.
TEST(PidChart, TrendPictureAsCommitted)
{
    const zeltest::TempDir shots;
    CChart chart;
    chart.resize(600, 260);
    chart.m_shownTime = QTime(12, 0, 0);
    chart.SetLeftScale(100.0f, 0.0f);
    chart.SetRightScale(1.0f, 0.0f);
    float pv = 20.0f;
    for (int i = 0; i < 50; ++i)
    {
        const float sp = i < 10 ? 20.0f : 70.0f;
        const float out = std::clamp(sp + (sp - pv) * 0.8f, 0.0f, 100.0f);
        pv += (out - pv) * 0.25f;
        chart.AddPoint(0, pv);
        chart.AddPoint(1, sp);
        chart.AddPoint(2, out);
        chart.Advance();
    }
    EXPECT_TRUE(zeltest::MatchesGolden(chart.grab().toImage(), QStringLiteral(ZEL_PANELS_TEST_DATA),
                                       QString::fromStdString(shots.Path().string()), QStringLiteral("pid-trend")));
}

// A link that answers from a table the test sets, one loop table per offset.
class ScriptedLink final : public IPdPidLink
{
public:
    struct Shared
    {
        std::mutex lock;
        std::vector<LONG> offsets;
        HRESULT answer = S_OK;
        HRESULT open = S_OK;
        std::atomic<int> reads{0};
    };
    explicit ScriptedLink(Shared& shared) : m_shared(shared) {}
    HRESULT Open() override { return m_shared.open; }
    HRESULT DataRead(const sCOMMZel_NETWORK_INFO&, sCOMMZel_MEM_STRUCT* records, int count) override
    {
        std::lock_guard guard(m_shared.lock);
        m_shared.offsets.push_back(records[0].m_sAddress.m_nByteOffset);
        ++m_shared.reads;
        if (FAILED(m_shared.answer))
            return m_shared.answer;
        for (int i = 0; i < count; ++i)
        {
            const size_t size = i == 1 ? 8 : 36;
            records[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(size));
            std::memset(records[i].m_pData, 0, size);
            records[i].m_nDataLength = static_cast<LONG>(size);
        }
        // The gain tells which table was read.
        const float gain = static_cast<float>(records[0].m_sAddress.m_nByteOffset);
        std::memcpy(records[0].m_pData + 12, &gain, 4);
        return S_OK;
    }
    void Close() override {}

private:
    Shared& m_shared;
};

template <class F> bool WaitFor(F condition)
{
    // The condition is asked once per round: it may take what it looks at.
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The worker reads the table it was given, takes new addresses without a restart, reports a
// failed read in its status, and ends when told even in the middle of its wait.
TEST(PidTuneThread, ReadsFollowsNewAddressesReportsFailuresAndStops)
{
    ScriptedLink::Shared shared;
    CPIDTuneThread thread([&] { return std::make_unique<ScriptedLink>(shared); });
    EXPECT_EQ(thread.GetPeriod(), 496);
    thread.Stop(); // a worker that does not run: nothing happens
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_TRUE(thread.Start(nullptr, PdNetworkInfo(), 100));
    EXPECT_FALSE(thread.Start(nullptr, PdNetworkInfo(), 100));
    PdPidTable table{};
    ASSERT_TRUE(WaitFor([&] { return thread.TakeTable(table); })) << shared.reads.load() << " " << thread.GetStatus();
    float gain = 0;
    std::memcpy(&gain, table.data() + 12, 4);
    EXPECT_FLOAT_EQ(gain, 100.0f);

    thread.SetAddresses(300);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            if (!thread.TakeTable(table))
                return false;
            std::memcpy(&gain, table.data() + 12, 4);
            return gain == 300.0f;
        }));
    {
        std::lock_guard guard(shared.lock);
        shared.answer = E_FAIL;
    }
    EXPECT_TRUE(WaitFor([&] { return thread.GetStatus() == E_FAIL; }));
    EXPECT_TRUE(thread.IsRunning()) << "a failed read does not end the worker";
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    const int reads = shared.reads.load();
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(shared.reads.load(), reads) << "no read after the stop";

    // A connection that cannot be opened ends the worker with its status.
    ScriptedLink::Shared closed;
    closed.open = E_ACCESSDENIED;
    CPIDTuneThread refused([&] { return std::make_unique<ScriptedLink>(closed); });
    ASSERT_TRUE(refused.Start(nullptr, PdNetworkInfo(), 0));
    EXPECT_TRUE(WaitFor([&] { return refused.GetStatus() == E_ACCESSDENIED; }));
    refused.Stop();
    EXPECT_EQ(closed.reads.load(), 0);
}

} // namespace
