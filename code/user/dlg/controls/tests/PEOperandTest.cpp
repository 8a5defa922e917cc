// The operand text layout: texts and coloured segments, and the shortening steps of a text
// fitted to a width.
#include <Controls/PEOperand.h>

#include <gtest/gtest.h>

namespace
{

// The colours differ only in their red part, which is enough to tell from a segment's colour which
// role it was given.
constexpr COLORREF SYM = RGB(1, 0, 0), ADR = RGB(2, 0, 0), VAL = RGB(3, 0, 0), SEP = RGB(4, 0, 0);

struct Segment
{
    const char* text;
    COLORREF color;
};

// One row of the table: the display mode, the element with its symbol, address, value and kind
// bits, the two switches of Format, and the expected text whole and in segments.
struct FormatCase
{
    const char* name;
    int mode;
    OPERAND_ELEMENT element;
    int showValue;
    int valueOnly;
    const char* expected;
    std::vector<Segment> segments;
};

// Mode 1 joins symbol and address with a colon, but only if there is an address; mode 0 shows the
// symbol alone. ON and OFF follow the operand, as in "I0.0=ON", while a number goes in front, as
// in "+25=VW100". Without kind bits the result is empty and has no segments.
TEST(PEOperandFormat, TextsAndSegments)
{
    const FormatCase cases[] = {
        {"symbol and address",
         1,
         {"Motor", "Q0.0", "", 0x0201},
         0,
         0,
         "Motor:Q0.0",
         {{"Motor", SYM}, {":", SEP}, {"Q0.0", ADR}}},
        {"symbol alone in mode 0", 0, {"Motor", "Q0.0", "", 0x0201}, 0, 0, "Motor", {{"Motor", SYM}}},
        {"no address, no value: no colon", 1, {"Motor", "", "", 0x0801}, 0, 0, "Motor", {{"Motor", SYM}}},
        {"address with ON", 1, {"", "I0.0", "ON", 0x0200}, 1, 0, "I0.0=ON", {{"I0.0", ADR}, {"=", SEP}, {"ON", VAL}}},
        {"address with a number",
         1,
         {"", "VW100", "+25", 0x0200},
         1,
         0,
         "+25=VW100",
         {{"+25", VAL}, {"=", SEP}, {"VW100", ADR}}},
        {"symbol, address and OFF",
         1,
         {"Motor", "Q0.0", "OFF", 0x0201},
         1,
         0,
         "Motor:Q0.0=OFF",
         {{"Motor", SYM}, {":", SEP}, {"Q0.0", ADR}, {"=", SEP}, {"OFF", VAL}}},
        {"literal with status shows the value", 1, {"", "", "16#FF", 0x0400}, 1, 0, "16#FF", {{"16#FF", VAL}}},
        {"value only", 1, {"Motor", "Q0.0", "ON", 0x0201}, 1, 1, "ON", {{"ON", VAL}}},
        {"no kind bits", 1, {"Motor", "Q0.0", "", 0}, 0, 0, "", {}},
    };
    for (const FormatCase& c : cases)
    {
        // Each case gets a new operand, so no segments are carried over from the case before.
        PEOperand op(SYM, ADR, VAL, SEP);
        op.m_nDisplayMode = c.mode;
        EXPECT_STREQ(op.Format(c.element, c.showValue, c.valueOnly), c.expected) << c.name;
        // Has to be fatal: the loop below uses the same index for the expected segments and would
        // run past their end.
        ASSERT_EQ(op.GetSegmentCount(), static_cast<int>(c.segments.size())) << c.name;
        CString joined;
        for (int i = 0; i < op.GetSegmentCount(); ++i)
        {
            CString text;
            COLORREF color = 0;
            ASSERT_TRUE(op.GetSegment(i, text, color));
            EXPECT_STREQ(text, c.segments[i].text) << c.name << " segment " << i;
            EXPECT_EQ(color, c.segments[i].color) << c.name << " segment " << i;
            joined += text;
        }
        EXPECT_STREQ(joined, c.expected) << "the segments make up the text: " << c.name;
    }
}

// In a text with symbol and address the colon is segment 1, so the address is segment 2; without a
// symbol the address is segment 0. FormatNameAddress takes the symbol first and the address
// second.
TEST(PEOperandFormat, ChartRowsAndNameAddressPairs)
{
    PEOperand op(SYM, ADR, VAL, SEP);
    op.m_nDisplayMode = 0;
    EXPECT_STREQ(op.FormatEntry({"", "VB0", 0}), "VB0");
    CString t;
    COLORREF c = 0;
    op.GetSegment(0, t, c);
    EXPECT_EQ(c, ADR) << "a row without symbol shows its address in the address colour";

    PEOperand value(SYM, ADR, VAL, SEP);
    value.m_nDisplayMode = 1;
    EXPECT_STREQ(value.FormatEntry({"Level", "VW2", 0}), "Level:VW2");
    value.GetSegment(2, t, c);
    EXPECT_EQ(c, VAL) << "without flag 0x1000 the address takes the value colour";

    PEOperand pair(SYM, ADR, VAL, SEP);
    pair.m_nDisplayMode = 1;
    CString names[2] = {"Pump", "Q0.1"};
    EXPECT_STREQ(pair.FormatNameAddress(names), "Pump:Q0.1");
    pair.GetSegment(2, t, c);
    EXPECT_EQ(c, ADR);
}

TEST(PEOperandFit, ShortensSymbolThenAddressMarkingEachCut)
{
    // In a fixed-pitch font every step's width is its length, so each width picks one step.
    CFont mono;
    QFont font(QStringLiteral("monospace"));
    // The hint steers Qt to a typewriter font when the family name is not found.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    mono.SetQFont(font);
    CDC dc;
    dc.SelectObject(&mono);
    // In a fixed-pitch font narrow and wide letters measure the same. Otherwise the widths below
    // would not stand for numbers of characters, and the test is skipped.
    if (dc.GetTextExtent(CString("iiii")).cx != dc.GetTextExtent(CString("MMMM")).cx)
        GTEST_SKIP() << "no fixed-pitch font on this machine";
    const int w = dc.GetTextExtent(CString("M")).cx;
    const OPERAND_ELEMENT motor{"Motor", "Q0.0", "", 0x0201};
    // "Motor:Q0.0" has 10 characters. At 9 the symbol gives up two letters for the mark "~", at 8
    // one more. It then stays at two letters and the address is cut: "Mo~:Q0~" has 7 characters
    // and "Mo~:Q~" has 6.
    struct Step
    {
        int chars;
        const char* expected;
    } steps[] = {{10, "Motor:Q0.0"}, {9, "Mot~:Q0.0"}, {8, "Mo~:Q0.0"}, {7, "Mo~:Q0~"}, {6, "Mo~:Q~"}};
    for (const Step& s : steps)
    {
        PEOperand op(SYM, ADR, VAL, SEP);
        op.m_nDisplayMode = 1;
        EXPECT_STREQ(op.FitToWidth(&dc, s.chars * w, motor, 0, 0), s.expected) << s.chars;
        EXPECT_EQ(op.IsTruncated(), s.chars < 10 ? 1 : 0) << s.chars;
        EXPECT_STREQ(op.GetFullText(), "Motor:Q0.0");
    }
}

// The numeric value stands before the operand. At width 0 no text can fit, so the shortening must
// end by its own limits. GetFullText still gives the uncut text afterwards.
TEST(PEOperandFit, TextThatFitsIsUnchangedAndHopelessWidthStops)
{
    CDC dc;
    PEOperand op(SYM, ADR, VAL, SEP);
    op.m_nDisplayMode = 1;
    const OPERAND_ELEMENT e{"Motor", "Q0.0", "+1234", 0x0201};
    EXPECT_STREQ(op.FitToWidth(&dc, 10000, e, 1, 0), "+1234=Motor:Q0.0");
    EXPECT_FALSE(op.IsTruncated());

    CString tiny = op.FitToWidth(&dc, 0, e, 1, 0);
    EXPECT_TRUE(op.IsTruncated());
    EXPECT_LE(tiny.GetLength(), 8) << "cut down until at most two characters or 70 passes";
    EXPECT_STREQ(op.GetFullText(), "+1234=Motor:Q0.0");
}

TEST(PEOperandDraw, SegmentsDrawOneAfterTheOtherInTheirColours)
{
    CMemDC dc(200, 30);
    // Pure red, blue and green keep symbol, address and separator apart in the image.
    PEOperand op(RGB(255, 0, 0), RGB(0, 0, 255), VAL, RGB(0, 255, 0));
    op.m_nDisplayMode = 1;
    op.Format({"MMMM", "WWWW", "", 0x0201}, 0, 0);
    EXPECT_GT(op.DrawSegments(&dc, CRect(0, 0, 200, 30), DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX), 0);
    QImage img = dc.ToImage();
    int firstRed = -1, firstBlue = -1;
    // Scans column by column from the left, so the first match is the leftmost pixel of that
    // colour. The thresholds accept edges that are slightly blended with the background.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 30; ++y)
        {
            QColor c = img.pixelColor(x, y);
            if (firstRed < 0 && c.red() > 200 && c.blue() < 60 && c.green() < 60)
                firstRed = x;
            if (firstBlue < 0 && c.blue() > 200 && c.red() < 60 && c.green() < 60)
                firstBlue = x;
        }
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstBlue, 0);
    EXPECT_LT(firstRed, firstBlue) << "the symbol comes before the address";
    // Without a call to Format there are no segments, and drawing returns 0.
    PEOperand none(SYM, ADR, VAL, SEP);
    EXPECT_EQ(none.DrawSegments(&dc, CRect(0, 0, 10, 10), 0), 0);
}

} // namespace
