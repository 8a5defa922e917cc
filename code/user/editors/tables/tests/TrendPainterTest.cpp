// The trend cells' geometry: where the samples of a word row and the steps of a bit row go,
// gaps for invalid samples, and the time scale's ticks and labels.
#include <TableEditors/trend/PdTrendPainter.h>

#include <gtest/gtest.h>

namespace
{
// Checks the geometry PdTrendPainter computes, without painting anything. TrendRow builds a row
// from pairs of raw value and validity plus the limits and a format number. A test hands that row
// and a plot rectangle to WordTrace or BitTrace and compares the points, whose flag tells whether
// a line is drawn to the point or the pen only moves there. ScaleTicks needs no row, just the plot
// and a time base, and its labels are compared with unit texts loaded from the resources.
CHT_ELEMENT TrendRow(std::initializer_list<std::pair<DWORD, bool>> samples, DWORD minimum, DWORD maximum,
                     DWORD format = 1)
{
    CHT_ELEMENT row;
    row.format = format;
    for (const auto& [value, bValid] : samples)
    {
        TREND_VALUE sample;
        sample.m_dwValue = value;
        sample.m_dwActive = bValid ? 1 : 0;
        row.trendValues.Add(sample);
    }
    row.minimum.m_dwValue = minimum;
    row.maximum.m_dwValue = maximum;
    return row;
}

// The units come from the string resources, as the painter's labels do, so the expected labels are
// not tied to one wording.
CString TrendLabelText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The first sample lies one division in from the right edge, at 210 - 10 = 200, and each later one
// 10 pixels further left. Its point only starts the trace, so its draw flag is false. On 100
// pixels and a range of 0 to 100, the value 100 lands at y 0, 0 at y 100 and 50 at y 50.
TEST(TrendPainter, AWordRowPlacesItsSamplesTenPixelsApartFromTheRight)
{
    // A cell of 20 divisions: 210 pixels wide.
    const CRect plot(0, 0, 210, 100);
    ASSERT_EQ(PdTrendPainter::GetDivisionCount(plot), 20);
    const auto points = PdTrendPainter::WordTrace(plot, TrendRow({{100, true}, {0, true}, {50, true}}, 0, 100));
    EXPECT_EQ(points, (std::vector<PdTracePoint>{{200, 0, false}, {190, 100, true}, {180, 50, true}}));
}

// The height above the bottom is (value - minimum) * height / (maximum - minimum). The row's
// format decides how the raw DWORDs are read: as unsigned numbers, -10 would lie far above 10 and
// the signed case would fail. Equal limits would make the divisor zero, so that case has its own
// rule.
TEST(TrendPainter, ScalingRoundsHalvesUpAndUsesTheValueType)
{
    const CRect plot(10, 10, 60, 13); // 3 pixels high
    // Half-way: 1.5 pixels rounds up to 2.
    auto points = PdTrendPainter::WordTrace(plot, TrendRow({{1, true}}, 0, 2));
    EXPECT_EQ(points[0].y, 13 - 2);
    // Signed: -10 .. 10 with 0 in the middle.
    points = PdTrendPainter::WordTrace(
        CRect(0, 0, 50, 20), TrendRow({{0, true}, {static_cast<DWORD>(-10), true}}, static_cast<DWORD>(-10), 10, 0));
    EXPECT_EQ(points[0].y, 10);
    EXPECT_EQ(points[1].y, 20);
    // Real values.
    points = PdTrendPainter::WordTrace(CRect(0, 0, 50, 20),
                                       TrendRow({{TREND_VALUE::FromFloat(0.5f), true}}, TREND_VALUE::FromFloat(0.0f),
                                                TREND_VALUE::FromFloat(1.0f), 4));
    EXPECT_EQ(points[0].y, 10);
    // Without a range the trace runs along the middle.
    points = PdTrendPainter::WordTrace(CRect(0, 0, 50, 20), TrendRow({{5, true}, {5, true}}, 5, 5));
    EXPECT_EQ(points[1].y, 10);
}

TEST(TrendPainter, OnlyAsManySamplesAsFitAreDrawn)
{
    // A word sample is a point, so both ends of the 4 divisions take one: x 40, 30, 20, 10 and 0.
    // A bit sample is a run one division wide, so just 4 fit.
    const CRect plot(0, 0, 50, 20); // 4 divisions: 5 word samples, 4 bit samples
    CHT_ELEMENT row = TrendRow({}, 0, 1);
    for (int i = 0; i < 9; ++i)
        row.trendValues.Add(TREND_VALUE{static_cast<DWORD>(i % 2), 1});
    EXPECT_EQ(PdTrendPainter::WordTrace(plot, row).size(), 5u);
    // The bit trace: a start, then per sample a step (the level changes every sample) and a run.
    EXPECT_EQ(PdTrendPainter::BitTrace(plot, row).size(), 1u + 4u + 3u);
}

// An invalid word sample keeps its place in the list as a point that is moved to, so the line from
// its right neighbour is missing while the next valid sample draws again. An invalid bit sample
// loses its own run instead: the pen moves from 190 to 180 and the third sample runs on to 170.
TEST(TrendPainter, AnInvalidSampleLeavesAGapBeforeIt)
{
    const CRect plot(0, 0, 210, 100);
    const auto word = PdTrendPainter::WordTrace(plot, TrendRow({{10, true}, {20, false}, {30, true}}, 0, 100));
    EXPECT_TRUE(word[2].bDraw);
    EXPECT_FALSE(word[1].bDraw);
    const auto bit = PdTrendPainter::BitTrace(plot, TrendRow({{1, true}, {1, false}, {1, true}}, 0, 1, 8));
    EXPECT_EQ(bit, (std::vector<PdTracePoint>{{200, 0, false}, {190, 0, true}, {180, 0, false}, {170, 0, true}}));
}

TEST(TrendPainter, ABitRowOfOnesIsOneLineAlongTheTop)
{
    // 110 pixels give 10 divisions, so the trace starts at x 100 and three runs of 10 end at x 70.
    // A 1 lies on the plot's top, 10, and a 0 on its bottom, 40.
    const CRect plot(0, 10, 110, 40);
    const auto points = PdTrendPainter::BitTrace(plot, TrendRow({{1, true}, {1, true}, {1, true}}, 0, 1, 8));
    for (const PdTracePoint& point : points)
        EXPECT_EQ(point.y, 10);
    EXPECT_EQ(points.back().x, 70);
    // A change to 0 steps down before the run.
    const auto step = PdTrendPainter::BitTrace(plot, TrendRow({{1, true}, {0, true}}, 0, 1, 8));
    EXPECT_EQ(step, (std::vector<PdTracePoint>{{100, 10, false}, {90, 10, true}, {90, 40, true}, {80, 40, true}}));
}

// Tick 0 is at 130 - 10 = 120, the place a trace gives its first sample, so scale and samples line
// up. Long, labelled ticks rise 6 pixels from the bottom at 25, short ones 3.
TEST(TrendPainter, TheScaleLabelsItsLongTicksByTheTimeBase)
{
    const CRect plot(0, 0, 130, 25); // 12 divisions: ticks 0..12
    const CString s = TrendLabelText(18903);
    const CString min = TrendLabelText(18904);
    // For each time base, the tick numbers that carry a label and the texts there. Kind 4 labels
    // every fourth tick in steps of 20, so one division is worth 5; kind 3 labels every fifth in
    // steps of 5, so one division is worth 1.
    const struct
    {
        int kind;
        std::vector<int> labelled;
        std::vector<CString> labels;
    } cases[] = {
        {4, {0, 4, 8, 12}, {"0" + s, "20" + s, "40" + s, "60" + s}},
        {1, {0, 4, 8, 12}, {"0" + s, "1" + s, "2" + s, "3" + s}},
        {2, {0, 4, 8, 12}, {"0" + s, "2" + s, "4" + s, "6" + s}},
        {3, {0, 5, 10}, {"0" + s, "5" + s, "10" + s}},
        {5, {0, 5, 10}, {"0" + min, "5" + min, "10" + min}},
        {6, {0, 4, 8, 12}, {"0" + min, "20" + min, "40" + min, "60" + min}},
    };
    for (const auto& c : cases)
    {
        const auto ticks = PdTrendPainter::ScaleTicks(plot, c.kind);
        ASSERT_EQ(ticks.size(), 13u);
        std::vector<int> labelled;
        std::vector<CString> labels;
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            EXPECT_EQ(ticks[i].x, 120 - 10 * static_cast<int>(i));
            EXPECT_EQ(ticks[i].yTop, ticks[i].bLabel ? 19 : 22);
            if (!ticks[i].bLabel)
                continue;
            labelled.push_back(static_cast<int>(i));
            labels.push_back(ticks[i].label);
        }
        EXPECT_EQ(labelled, c.labelled) << c.kind;
        EXPECT_EQ(labels, c.labels) << c.kind;
    }
}
} // namespace
