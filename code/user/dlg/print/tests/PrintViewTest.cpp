// The print options record, the print properties record, page geometry and the printable-view
// frame: page areas, placeholders, header and footer.
#include "PrintTestHost.h"

#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintOptions.h>
#include <PrintView/PdPrintProperties.h>
#include <PrintView/PdView.h>
#include <Controls/PdFont.h>
#include <ui/drawing/CDC.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using printtest::FakePrintHost;

// Checks the print records, the paper and margin arithmetic, and the view that places header, body
// and footer on a page. The geometry tests call plain functions with tables of cases. The view
// tests install a FakePrintHost through a PdPrintHostScope and change its members between steps,
// so the order of statements matters there. Page number and page count are set through free
// functions and not through the view. TitledView stands in for a real view and notes the area it
// was given while its body was printed.
TEST(PrintOptions, ClearEmptiesEveryListAndRange)
{
    PdPrintOptions options;
    options.m_Ids[1].push_back(Pd_ID(3000, 0, 1, GUID_NULL));
    options.m_bPrintAll = 1;
    options.m_nFirstRow = 3;
    options.m_nPageCounters[2] = 7;
    options.Clear();
    EXPECT_TRUE(options.m_Ids[1].empty());
    EXPECT_EQ(options.m_bPrintAll, 0);
    // Rows go back to -1 and not to 0, unlike the flag and the page counters.
    EXPECT_EQ(options.m_nFirstRow, -1);
    EXPECT_EQ(options.m_nLastRow, -1);
    EXPECT_EQ(options.m_nPageCounters[2], 0);
}

TEST(PrintProperties, FieldsSitWhereTheStoredRecordHasThem)
{
    PRINT_PROPERTIES record{};
    // The non-zero fill shows which bytes ToRecord leaves alone and proves that it writes the
    // closing zeros itself.
    std::memset(record.m_Bytes, 0xEE, sizeof record.m_Bytes);
    PdPrintProperties p;
    p.margins = {720, 721, 722, 723};
    p.paperWidth = 12240;
    p.paperHeight = 15840;
    p.annotation = 1;
    p.headerAlign = 3;
    p.footerAlign = 1;
    p.header = "%[PROJECT]";
    p.footer = CString(std::string(300, 'f'));   // longer than its field
    p.fields[4] = CString(std::string(40, 'x')); // field 5 holds 31 characters
    p.fields[8] = "last";
    p.ToRecord(record);
    const BYTE* b = record.m_Bytes;
    // Numbers are stored low byte first: 720 is 0x02D0, so byte 148 holds 0xD0 and byte 149 holds
    // 0x02. The fourth margin sits at 160, so margins are four bytes apart.
    EXPECT_EQ(b[148] | (b[149] << 8), 720);
    EXPECT_EQ(b[160] | (b[161] << 8), 723);
    EXPECT_EQ(b[164] | (b[165] << 8), 12240);
    EXPECT_EQ(b[172], 1);
    EXPECT_EQ(b[174], 3);
    EXPECT_EQ(b[176], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 178), "%[PROJECT]");
    // The footer field runs from 434 to 689. Of the 300 characters, 255 are kept and the last byte
    // is the zero.
    EXPECT_EQ(b[434 + 255], 0); // the footer is cut so that its zero fits
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(b + 946)), 31u);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 1138), "last");
    // The two filler bytes keep what the record held.
    EXPECT_EQ(b[1202], 0xEE);
    EXPECT_EQ(b[1203], 0xEE);

    // Reading the record back shows the cut texts at 255 and 31 characters; the lost ends do not
    // return.
    const PdPrintProperties back = PdPrintProperties::FromRecord(record);
    EXPECT_EQ(back.margins[1], 721);
    EXPECT_EQ(back.header, CString("%[PROJECT]"));
    EXPECT_EQ(back.footer.GetLength(), 255);
    EXPECT_EQ(back.fields[4].GetLength(), 31);
    EXPECT_EQ(back.fields[8], CString("last"));
}

// One paper choice and the size expected for it. The length comes before the width on the input
// side, while the result has the width first, so a user-defined sheet of 2970 by 2100 is an
// upright A4.
struct PaperCase
{
    short code;
    short orientation;
    short length;
    short width;
    LONG twipsWidth;
    LONG twipsHeight;
};

TEST(PrintGeometry, PaperCodesGiveTheirSizeInTwips)
{
    // The metric sizes fit 5.67 twips per tenth of a millimetre with the fraction dropped: 2100
    // gives 11907, and 2970 gives 16839.9, expected as 16839. The exact factor would give about
    // 11905.5 for 2100, so these values must not be recomputed from 25.4 mm per inch.
    const PaperCase cases[] = {
        {9, 2, 0, 0, 16839, 11907},         // A4 landscape
        {9, 1, 0, 0, 11907, 16839},         // A4
        {1, 1, 0, 0, 12240, 15840},         // Letter
        {5, 1, 0, 0, 12240, 20160},         // Legal
        {8, 1, 0, 0, 16839, 23814},         // A3
        {11, 1, 0, 0, 8391, 11907},         // A5
        {13, 1, 0, 0, 10319, 14571},        // B5
        {20, 1, 0, 0, 5940, 13680},         // envelope #10
        {27, 1, 0, 0, 6237, 12474},         // DL envelope
        {256, 1, 2970, 2100, 11907, 16839}, // user-defined, tenths of a millimetre
        {256, 1, 200, 200, 12240, 15840},   // under an inch: Letter
        {256, 2, 200, 3000, 12240, 15840},  // ... in portrait even when landscape was asked
        {48, 1, 0, 0, 12240, 15840},        // no fixed size
        {0, 1, 0, 0, 12240, 15840},         {300, 2, 0, 0, 15840, 12240}, // unknown code: Letter, turned
    };
    for (const PaperCase& c : cases)
    {
        const auto devMode = PdMakeDevMode(c.code, c.orientation, c.length, c.width);
        LONG w = 0, h = 0;
        PdPaperSizeFromDevMode(devMode.data(), w, h);
        EXPECT_EQ(w, c.twipsWidth) << "code " << c.code;
        EXPECT_EQ(h, c.twipsHeight) << "code " << c.code;
    }
    LONG w = 0, h = 0;
    // Without a device mode the size falls back to Letter.
    PdPaperSizeFromDevMode(nullptr, w, h);
    EXPECT_EQ(w, 12240);
    // 1417 twips are 25 mm at the same factor (1417.5, cut), and 1440 twips are one inch.
    EXPECT_EQ(PdDefaultMargin(TRUE), 1417);
    EXPECT_EQ(PdDefaultMargin(FALSE), 1440);
}

TEST(PrintGeometry, PrintableRectRoundsEachEdgeToTheNearestPixel)
{
    PdPageSetup setup;
    setup.paperWidth = 11907;
    setup.paperHeight = 16839;
    setup.leftMargin = setup.rightMargin = 1417;
    setup.topMargin = setup.bottomMargin = 720;
    // 1417 × 96 / 1440 = 94.47; (11907 − 1417) × 96 / 1440 = 699.33; 16119 × 96 / 1440 = 1074.6
    EXPECT_EQ(PdComputePrintableRect(setup, 96, 96), CRect(94, 48, 699, 1075));
    // The two resolutions are horizontal first, then vertical: 1417 × 600 / 1440 = 590.4 for the
    // left edge, but 720 × 300 / 1440 = 150 for the top. Each edge is rounded by itself, so the
    // width is the difference of two rounded edges.
    EXPECT_EQ(PdComputePrintableRect(setup, 600, 300), CRect(590, 150, 4371, 3358));
    // Halves round away from zero, so -1.5 becomes -2, and a division by zero yields -1 instead of
    // trapping.
    EXPECT_EQ(PdMulDiv(-3, 1, 2), -2);
    EXPECT_EQ(PdMulDiv(5, 1, 0), -1);
}

class TitledView final : public PdView
{
public:
    void GetPrintTitle(CString& title) override { title = m_title; }
    // The area has to be noted here, during printing, because it is empty again once the area has
    // ended.
    void PrintPageBody(CDC* pDC, CPrintInfo*) override { bodyArea = GetAreaRect(); }
    CString m_title = "OB1";
    CRect bodyArea;
};

struct PlaceholderCase
{
    const char* text;
    int dateFormat;
    int timeFormat;
    const char* expanded;
};

TEST(PrintView, PlaceholdersExpandOnceInTheirOrder)
{
    FakePrintHost host;
    host.projectName = "Plant %[PROJECT] %[OBJECT]";
    PdPrintHostScope scope(&host);
    PdPrintSetPage(3);
    PdPrintSetPageCount(12);
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 17;
    when.tm_hour = 21;
    when.tm_min = 5;
    when.tm_sec = 9;
    const PlaceholderCase cases[] = {
        {"no placeholders", 0, 0, "no placeholders"},
        {"", 0, 0, ""},
        // The inserted project name is printed as it is, placeholders and all.
        {"%[PROJECT] / %[OBJECT]", 0, 0, "Plant %[PROJECT] %[OBJECT] / OB1"},
        {"%[PAGE]", 0, 0, "3 / 12"},
        {"%[PAGE]%[PAGE]", 0, 0, "3 / 123 / 12"},
        {"%[DATE]", 0, 0, "12/17/26"},
        {"%[DATE]", 1, 0, "17.12.26"},
        {"%[DATE]", 2, 0, "2026.12.17"}, // year first: the whole year
        {"%[TIME]", 0, 1, "21:05:09 "},
        {"%[TIME]", 0, 0, "09:05:09 PM"},
        {"%[page]", 0, 0, "%[page]"},
    };
    for (const PlaceholderCase& c : cases)
    {
        // The formats are set before the view is made and loads its settings, so each case gets a
        // fresh view with its own formats.
        host.regional["Date"] = c.dateFormat;
        host.regional["Time"] = c.timeFormat;
        TitledView view;
        view.LoadPrintSettings();
        EXPECT_EQ(CString(view.ExpandPlaceholdersAt(c.text, when)), CString(c.expanded)) << c.text;
    }
    // With the top bit set, the status is negative as a 32-bit LONG. The placeholder must then
    // stay in the text, although the host still hands out a name.
    host.nameStatus = static_cast<LONG>(0xA0000001);
    TitledView view;
    EXPECT_EQ(view.ExpandPlaceholdersAt("%[PROJECT]", when), CString("%[PROJECT]"));
    // A job far beyond 16 bits keeps its numbers.
    PdPrintSetPage(70000);
    PdPrintSetPageCount(70001);
    EXPECT_EQ(view.ExpandPlaceholdersAt("%[PAGE]", when), CString("70000 / 70001"));
}

TEST(PrintView, AreasMapTheMarginsAndTheAnnotationBoxSitsAtTheBottom)
{
    FakePrintHost host;
    PdPrintHostScope scope(&host);
    TitledView view;
    CMemDC dc(800, 1000);
    const CRect page(96, 48, 704, 900);
    CPrintInfo info;
    info.m_rectDraw = page;

    // The page rectangle leaves 48 pixels above it, which is the header's height. The footer gets
    // what lies below: 1000 - 900 - 1 = 99. All areas share the width 704 - 96 = 608, and their
    // coordinates start at 0.
    view.BeginPrintArea(PD_PRINT_HEADER, &dc, page);
    EXPECT_EQ(view.GetAreaRect(), CRect(0, 0, 608, 48));
    view.EndPrintArea(&dc);
    EXPECT_TRUE(view.GetAreaRect().IsRectEmpty());
    view.BeginPrintArea(PD_PRINT_FOOTER, &dc, page);
    EXPECT_EQ(view.GetAreaRect(), CRect(0, 0, 608, 99));
    view.EndPrintArea(&dc);
    view.PrintBody(&dc, &info);
    EXPECT_EQ(view.bodyArea, CRect(0, 0, 608, 852));
    // Printing an area must leave the device context with its origin where it was, or the next
    // area would be shifted.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));

    // With the annotation box the body ends four text rows and 15 above the bottom of the
    // printable part, whatever the bottom margin.
    host.props.annotation = 1;
    const int box = 4 * PdFont::GetTextHeight(PdFont::GetFont(PD_FONT_PRINT_ANNOTATION)) + 15;
    EXPECT_EQ(view.GetAnnotationBoxHeight(), box);
    for (const LONG bottom : {700L, 900L, 990L})
    {
        info.m_rectDraw = CRect(96, 48, 704, bottom);
        view.PrintBody(&dc, &info);
        // With a text row of 16 pixels the box is 4 × 16 + 15 = 79, the body 1000 - 79 - 48 = 873
        // and the footer 79 - 16 = 63 high, for all three bottom edges.
        EXPECT_EQ(view.bodyArea.Height(), 1000 - box - 48) << bottom;
        view.BeginPrintArea(PD_PRINT_FOOTER, &dc, info.m_rectDraw);
        EXPECT_EQ(view.GetAreaRect().Height(), box - 15 - 1) << bottom;
        view.EndPrintArea(&dc);
    }
    // An area without width still has a logical width of 1.
    view.BeginPrintArea(PD_PRINT_BODY, &dc, CRect(50, 50, 50, 400));
    EXPECT_EQ(view.GetAreaRect().Width(), 1);
    view.EndPrintArea(&dc);
}

} // namespace
