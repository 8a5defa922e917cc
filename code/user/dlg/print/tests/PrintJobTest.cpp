// The print job over the components: the print order, one page numbering over the job, page
// ranges, abort, and the whole job printed to PDF and compared page by page with its golden
// pictures; the system block and configuration print views.
#include "PrintTestHost.h"

#include "ConfigurationSamples.h"

#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdSBView.h>
#include <PrintView/PrintView.h>
#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>
#include <testing/GoldenImage.h>
#include <testing/RunFolder.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using printtest::FakePrintHost;

// A table of numbered rows, printed through the printable-view frame; it honours the print
// options' row range and records the header text of every page it printed.
class RowsView final : public PdView
{
public:
    RowsView(CString name, int nRows) : m_name(std::move(name)), m_nRows(nRows) {}
    // This title is the text that %[OBJECT] expands to in the header.
    void GetPrintTitle(CString& title) override { title = m_name; }
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Taken as the page within this view, counted from 1; the number over the whole job comes
        // from the %[PAGE] placeholder instead.
        const int page = static_cast<int>(pInfo->m_nCurPage) - 1;
        int y = 0;
        // Rows are numbered from 1 and start at the range's first row: with first row 5 and 40
        // rows a page, page 1 holds rows 5 to 44 and page 2 starts at 45.
        for (int r = m_first + page * m_perPage; r <= m_last && r < m_first + (page + 1) * m_perPage; ++r)
        {
            CString text;
            text.Format("%s row %d", m_name.GetString(), r);
            pDC->TextOut(10, y, text);
            pDC->MoveTo(0, y + 19);
            pDC->LineTo(GetAreaRect().Width(), y + 19);
            y += 20;
        }
    }
    void PrintHeader(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Expanded while the page is being drawn, so the recorded text holds the page number and
        // total that were current for this page.
        headers.push_back(std::string(ExpandPlaceholders(GetPrintProperties().header).GetString()));
        PdView::PrintHeader(pDC, pInfo);
    }
    UINT Paginate(CDC* pDC, const CRect& rect, const PdPrintOptions& options)
    {
        // The body area is opened just to read its height, the same area height that limits the
        // rows when the page is drawn, and is closed again before any drawing.
        BeginPrintArea(PD_PRINT_BODY, pDC, rect);
        // At least one row a page, since an area lower than 20 units would otherwise give 0 and a
        // division by zero below.
        m_perPage = std::max(1, static_cast<int>(GetAreaRect().Height()) / 20);
        EndPrintArea(pDC);
        // Zero or less, such as the -1 that the dialog leaves without a range, means no limit on
        // that side. The last row is also held to the rows that exist.
        m_first = options.m_nFirstRow > 0 ? options.m_nFirstRow : 1;
        m_last = options.m_nLastRow > 0 ? std::min(options.m_nLastRow, m_nRows) : m_nRows;
        // Rounds up to whole pages: at 40 rows a page, rows 1 to 70 give 69 / 40 + 1 = 2. A view
        // without rows has last 0 below first 1 and answers no page.
        return m_last < m_first ? 0 : static_cast<UINT>((m_last - m_first) / m_perPage + 1);
    }
    std::vector<std::string> headers;

private:
    CString m_name;
    int m_nRows;
    int m_first = 1;
    // Below m_first, so the view draws no row until Paginate has set the range.
    int m_last = 0;
    int m_perPage = 1;
};

// Wraps a RowsView as a component of the job and notes each begin, page and end, so that tests can
// compare the order of the job's calls.
class RowsComponent final : public PdPrintComponent
{
public:
    RowsComponent(CString name, int nRows, std::vector<std::string>* pCalls)
        : view(std::move(name), nRows), m_pCalls(pCalls)
    {
    }
    // Has to run before PrintPage, because it also sets the row range and the rows per page that
    // the drawing uses.
    UINT CountPages(const CRect& rect, CDC* pDC, PdPrintOptions& options, CPrintInfo*) override
    {
        return view.Paginate(pDC, rect, options);
    }
    void BeginPrinting(CDC*, CPrintInfo*) override { m_pCalls->push_back("begin"); }
    // Noted before drawing; PrintPageAreas then leads to the view's PrintHeader and PrintPageBody.
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_pCalls->push_back("page");
        view.PrintPageAreas(pDC, pInfo);
    }
    void EndPrinting(CDC*, CPrintInfo*) override { m_pCalls->push_back("end"); }
    RowsView view;

private:
    // Not owned. Components of one test share the list, which shows how their calls follow one
    // another.
    std::vector<std::string>* m_pCalls;
};

// A PDF printer of Letter paper with one-inch margins, in the build tree.
// A file of this run's folder, where the PDFs and their rendered pages are written and read back.
QString RunPath(const QString& name)
{
    return QString::fromStdString((zeltest::RunFolder() / name.toStdString()).string());
}

struct PdfPrinter
{
    explicit PdfPrinter(const QString& name)
    {
        path = RunPath(name);
        // A file left by an earlier job of this name must not pass for the output of this one.
        QFile::remove(path);
        // The setup is declared after the printer, but both are complete by the time the
        // constructor body runs.
        PdPreparePrinter(printer, setup);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    QPrinter printer{QPrinter::HighResolution};
    PdPageSetup setup;
    QString path;
};

class PrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdResetPrintOrder();
        PdSetPrintHost(&host);
        host.props.header = "%[OBJECT] - %[PAGE]";
        host.props.footer = "%[PROJECT] %[PAGE]";
        // The preview flag is global, and these tests print for real.
        PdPrintSetInPreview(FALSE);
    }
    void TearDown() override
    {
        PdSetPrintHost(nullptr);
        PdResetPrintOrder();
    }
    FakePrintHost host;
    std::vector<std::string> calls;
};

TEST_F(PrintJobTest, PagesAreNumberedOverTheWholeJobInThePrintOrder)
{
    RowsComponent units("OB1", 70, &calls);   // 2 pages of 44 rows
    RowsComponent xref("Cross", 100, &calls); // 3 pages
    PdfPrinter pdf("numbering.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_PROGRAM_UNITS, &units);
    job.SetComponent(PRT_CROSS_REFERENCE, &xref);
    PdPrintOptions options;
    // Pages are counted for all components before the first is printed, which is why the first
    // header can already show the total of 5.
    PdPrintJobResult result = job.Run(options);
    EXPECT_EQ(result.nTotalPages, 5u);
    EXPECT_EQ(result.nPrintedPages, 5u);
    EXPECT_FALSE(result.bAborted);
    EXPECT_EQ(units.view.headers, (std::vector<std::string>{"OB1 - 1 / 5", "OB1 - 2 / 5"}));
    EXPECT_EQ(xref.view.headers, (std::vector<std::string>{"Cross - 3 / 5", "Cross - 4 / 5", "Cross - 5 / 5"}));

    // The cross reference moved to the top prints first, in this and later jobs.
    for (int p = PdGetComponentPosition(PRT_CROSS_REFERENCE); p > 0; --p)
        PdSwapPrintOrder(p, p - 1);
    EXPECT_EQ(PdGetComponentAt(0), PRT_CROSS_REFERENCE);
    EXPECT_EQ(PdGetComponentAt(1), PRT_PROGRAM_UNITS);
    // The same components serve the second job and their lists only grow, so the records of the
    // first job are cleared.
    units.view.headers.clear();
    xref.view.headers.clear();
    calls.clear();
    PdfPrinter again("numbering-2.pdf");
    PdPrintJob second(&again.printer, again.setup);
    // The components are handed over in the same sequence as before, so the changed result comes
    // from the print order and not from the order of these calls.
    second.SetComponent(PRT_PROGRAM_UNITS, &units);
    second.SetComponent(PRT_CROSS_REFERENCE, &xref);
    second.Run(options);
    EXPECT_EQ(xref.view.headers.front(), "Cross - 1 / 5");
    EXPECT_EQ(units.view.headers.back(), "OB1 - 5 / 5");
    // One component is ended before the next is begun: three pages of the cross reference, then
    // two of the program.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"begin", "page", "page", "page", "end", "begin", "page", "page", "end"}));
}

TEST_F(PrintJobTest, CancelAfterTheFirstPageEndsTheComponentAndAbortsTheJob)
{
    RowsComponent units("OB1", 200, &calls);
    RowsComponent xref("Cross", 10, &calls);
    PdfPrinter pdf("aborted.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_PROGRAM_UNITS, &units);
    job.SetComponent(PRT_CROSS_REFERENCE, &xref);
    // The abort flag is global, so it is cleared before the job and again after it, where it would
    // abort a later one.
    PdSetUserAbort(FALSE);
    // The job passes the number of pages printed so far. Raising the flag at 1 leaves most of the
    // 200 rows unprinted.
    job.SetAbortProc(
        [](UINT printed)
        {
            if (printed == 1)
                PdSetUserAbort(TRUE);
            // The answer comes from the real abort procedure, so the test covers the way from the
            // flag to the end of the job.
            return PdPrintAbortProc(nullptr, 0);
        });
    PdPrintOptions options;
    const PdPrintJobResult result = job.Run(options);
    PdSetUserAbort(FALSE);
    EXPECT_TRUE(result.bAborted);
    EXPECT_EQ(result.nPrintedPages, 1u);
    // The component begun is still ended after the abort, and the second component is not begun at
    // all.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "page", "end"}));
}

TEST_F(PrintJobTest, NothingToPrintStillStartsAndEndsTheJob)
{
    RowsComponent empty("OB1", 0, &calls);
    PdfPrinter pdf("empty.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_PROGRAM_UNITS, &empty);
    PdPrintOptions options;
    const PdPrintJobResult result = job.Run(options);
    EXPECT_TRUE(result.bStarted);
    EXPECT_EQ(result.nTotalPages, 0u);
    EXPECT_TRUE(calls.empty()); // a component without pages is not begun
}

// A component that claims more pages than 16 bits hold; the job stops it after two pages.
class HugeComponent final : public PdPrintComponent
{
public:
    // One such count still fits an unsigned 16-bit value, but two add up to 80000, which would
    // wrap to 14464.
    UINT CountPages(const CRect&, CDC*, PdPrintOptions&, CPrintInfo*) override { return 40000; }
    void PrintPage(CDC*, CPrintInfo* pInfo) override
    {
        seen.push_back(PdPrintGetPage());
        // Ends this component without an abort, so the job goes on with the next one and the test
        // need not print 40000 pages.
        if (seen.size() == 2)
            pInfo->m_bContinuePrinting = FALSE;
    }
    std::vector<UINT> seen;
};

TEST_F(PrintJobTest, ThePageTotalDoesNotWrapAt16Bits)
{
    HugeComponent first;
    HugeComponent second;
    PdfPrinter pdf("huge.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_PROGRAM_UNITS, &first);
    job.SetComponent(PRT_SYMBOL_TABLES, &second);
    PdPrintOptions options;
    const PdPrintJobResult result = job.Run(options);
    EXPECT_EQ(result.nTotalPages, 80000u);
    EXPECT_EQ(PdPrintGetPageCount(), 80000u);
    // The second component goes on from the two pages really printed, not from the 40000 that the
    // first one claimed.
    EXPECT_EQ(second.seen, (std::vector<UINT>{3, 4}));
}

// Builds a default block and switches twelve of its pages together: supported with a count of 2,
// or unsupported with a count of 0. This decides how long the printed sections get.
EXSBData SmallBlock(bool bSupported)
{
    EXSBData block;
    block.SetPLCDefault();
    for (EXSBBase* page : std::initializer_list<EXSBBase*>{
             &block.GetCommunicationParms(), &block.GetRetentiveRanges(), &block.GetProtection(),
             &block.GetDigitalOutputTable(), &block.GetAnalogOutputTable(), &block.GetDigitalInputFilters(),
             &block.GetAnalogInputFilters(), &block.GetPulseCatchBits(), &block.GetBackgroundTime(),
             &block.GetEMConfiguration(), &block.GetConfigureLED(), &block.GetProgramEditInRun()})
    {
        page->SetSupported(bSupported);
        page->SetSupportedCount(bSupported ? 2 : 0);
    }
    return block;
}

TEST_F(PrintJobTest, SystemBlockSectionsArePackedWholeOntoPages)
{
    PdSBView view;
    PdPrintOptions options;
    // An off-screen context of Letter size at 96 units an inch: 8.5 x 96 = 816 and 11 x 96 = 1056.
    // Layout can be measured on it without a printer.
    CMemDC dc(816, 1056);
    // Without the system-block flag there is nothing to print and nothing is laid out.
    EXPECT_EQ(view.CountPages(96, 96, 720, 960, &dc, options, nullptr), 0);
    EXPECT_EQ(view.GetPageCount(), 0);

    options.SystemBlock() = 1;
    host.block = SmallBlock(false);
    EXPECT_EQ(view.CountPages(96, 96, 720, 960, &dc, options, nullptr), 1);
    // Thirteen short sections: title, empty row, one content row, trailing empty row.
    EXPECT_EQ(view.GetRowCount(), 13 * 4);

    host.block = SmallBlock(true);
    // The bottom edge at 400 leaves 304 units a page instead of 864, so that the longer sections
    // need several pages.
    const WORD pages = view.CountPages(96, 96, 720, 400, &dc, options, nullptr);
    ASSERT_GT(pages, 1);
    const int body = 400 - 96;
    // Pages are counted from 0 here, sections from 1. Each page must start with the section after
    // the last one of the page before, so none is lost or repeated.
    int expectedFirst = 1;
    for (int p = 0; p < pages; ++p)
    {
        EXPECT_EQ(view.GetFirstSectionOfPage(p), expectedFirst);
        int sum = 0;
        for (int s = view.GetFirstSectionOfPage(p); s <= view.GetLastSectionOfPage(p); ++s)
            sum += view.GetSectionHeight(s);
        // A page holds whole sections below the body height, or one section alone.
        EXPECT_TRUE(sum < body || view.GetFirstSectionOfPage(p) == view.GetLastSectionOfPage(p)) << p;
        // A page that is not the last must be as full as it can be. With a body of 304 and 250
        // used, a next section of 54 reaches 304 exactly and already moves to the next page.
        if (view.GetLastSectionOfPage(p) < 13 && sum < body)
        {
            EXPECT_GE(sum + view.GetSectionHeight(view.GetLastSectionOfPage(p) + 1), body) << p;
        }
        expectedFirst = view.GetLastSectionOfPage(p) + 1;
    }
    // One past section 13, so the pages together covered every section.
    EXPECT_EQ(expectedFirst, 14);
}

TEST_F(PrintJobTest, ConfigurationLinesArePagedWholeAndTitledByTheirConfiguration)
{
    host.objects[7014] = {"PID0", "HSC0", "Empty"};
    for (int i = 0; i < 30; ++i)
        host.reports[0].push_back({"Line " + std::to_string(i)});
    host.reports[1] = {{"=Counter"}, {"30|Mode", "70|12"}};
    PrintView view;
    PdPrintOptions options;
    // The second argument is the offset of the object, which also picks its report in the host.
    for (WORD i = 0; i < 3; ++i)
        options.m_Ids[4].push_back(Pd_ID(7014, i, 1, GUID_NULL));
    CMemDC dc(816, 1056);
    // The rectangle runs from 96 to 296, a body of 200 units, too low for the 30 lines of PID0.
    const WORD pages = view.CountPages(96, 96, 720, 96 + 200, &dc, options, nullptr);
    ASSERT_EQ(view.m_PageCounts.size(), 3u);
    EXPECT_GT(view.m_PageCounts[0], 1u);
    EXPECT_EQ(view.m_PageCounts[1], 1u);
    EXPECT_EQ(view.m_PageCounts[2], 0u); // no lines, no page
    EXPECT_EQ(pages, view.m_PageCounts[0] + 1);
    // Line numbers run on across configurations, so this also holds where the pages of PID0 end
    // and the page of HSC0 begins.
    for (int p = 1; p < pages; ++p)
        EXPECT_EQ(view.GetFirstLineOfPage(p), view.GetLastLineOfPage(p - 1) + 1);
    // OnPrint is called without a job, so the page information is filled by hand, with the same
    // rectangle that CountPages measured.
    CPrintInfo info;
    info.m_rectDraw = CRect(96, 96, 720, 296);
    // The last page is printed before the first, which shows that the title is found from the page
    // number and does not depend on the pages printed before.
    info.m_nCurPage = pages;
    view.OnPrint(&dc, &info);
    EXPECT_EQ(view.GetPrintObjectName(), CString("HSC0"));
    info.m_nCurPage = 1;
    view.OnPrint(&dc, &info);
    EXPECT_EQ(view.GetPrintObjectName(), CString("PID0"));
}

// Turns each page of a PDF into a picture with pdftoppm.
std::vector<QImage> RenderPdf(const QString& pdf, const QString& prefix)
{
    std::vector<QImage> pages;
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("48"), QStringLiteral("-png"), pdf, prefix});
    // A failed or late conversion answers no pages, which the callers notice when they compare the
    // count with the job's total.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return pages;
    // The number of pages is not known here, so reading goes on until a page has no file.
    for (int n = 1;; ++n)
    {
        QImage page;
        // pdftoppm pads the page number with zeros to the width of the last one: page 3 is -3
        // among 9 pages, -03 among 12 and -003 among 120.
        for (const char* format : {"%1-%2.png", "%1-0%2.png", "%1-00%2.png"})
            if (page.load(QString::fromLatin1(format).arg(prefix).arg(n)))
                break;
        if (page.isNull())
            break;
        pages.push_back(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Printed pages are compared within a printer's anti-alias noise, wider than a window's.
constexpr zeltest::GoldenTolerance kPageTolerance{40, 0.003};

TEST_F(PrintJobTest, AWholeJobToPdfMatchesItsGoldenPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    host.projectName = "Conveyor";
    host.props.header = "%[PROJECT]  /  %[OBJECT]";
    host.props.footer = "%[PAGE]";
    host.props.headerAlign = 1;
    host.block = SmallBlock(true);
    host.objects[7014] = {"PID0"};
    host.reports[0] = {{"=PID loop 0"}, {"40|Setpoint", "60|VD100"}, {"40|Gain", "60|1.5"}};
    RowsComponent units("OB1", 60, &calls);
    RowsComponent xref("Cross Reference", 30, &calls);
    PdSBView system;
    PrintView configurations;
    // Cross reference first; rows 5 to 60 of the program; the system block and one configuration.
    for (int p = PdGetComponentPosition(PRT_CROSS_REFERENCE); p > 0; --p)
        PdSwapPrintOrder(p, p - 1);
    PdPrintOptions options;
    options.m_nFirstRow = 5;
    options.m_nLastRow = 60;
    options.SystemBlock() = 1;
    options.m_Ids[4].push_back(Pd_ID(7014, 0, 1, GUID_NULL));
    PdfPrinter pdf("whole-project.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_PROGRAM_UNITS, &units);
    job.SetComponent(PRT_CROSS_REFERENCE, &xref);
    job.SetComponent(PRT_SYSTEM_BLOCK, &system);
    job.SetComponent(PRT_WIZARD_CONFIGURATIONS, &configurations);
    const PdPrintJobResult result = job.Run(options);
    ASSERT_TRUE(result.bStarted);
    const std::vector<QImage> pages = RenderPdf(pdf.path, RunPath(QStringLiteral("whole-project")));
    // Also fails when the conversion gave nothing; the loop below would then compare no page and
    // pass.
    ASSERT_EQ(pages.size(), result.nTotalPages);
    EXPECT_EQ(xref.view.headers.front(), "Conveyor  /  Cross Reference");
    // Every page is compared even after one differs, so a single run shows all the changed pages.
    // Golden names count from 1.
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(zeltest::MatchesGolden(pages[i], QStringLiteral(ZEL_PRINT_TEST_DATA),
                                           QStringLiteral(ZEL_PRINT_TEST_OUTPUT),
                                           QStringLiteral("whole-project-%1").arg(i + 1), kPageTolerance))
            << "page " << i + 1;
}

// A host whose configurations are real ones of every kind, printed as the print service
// prints them.
class SampleReportHost final : public FakePrintHost
{
public:
    // Configurations and their names are added in step, so an offset into the object list is also
    // the index of its configuration.
    SampleReportHost()
    {
        for (const reportsamples::ReportKind& kind : reportsamples::ReportKinds())
        {
            configs.push_back(kind.m_Make());
            objects[7014].push_back(kind.m_pszName);
        }
    }
    LONG GetPrintData(const Pd_ID& id, EXPrintData& data) override
    {
        // An offset without a configuration answers an error code and adds no line; otherwise the
        // report is built afresh and copied line by line.
        if (id.offset >= configs.size())
            return static_cast<LONG>(0xE0000AF0);
        const EXPrintData report = reportsamples::Report(*configs[id.offset]);
        for (int i = 0; i < report.GetSize(); ++i)
            data.AddLine(report.ElementAt(i));
        return 0;
    }
    std::vector<std::unique_ptr<PdWizardConfiguration>> configs;
};

// Every kind of configuration printed by the configuration print view into one PDF in the
// build tree (configurations.pdf; its pages as configurations-N.png beside it).
TEST_F(PrintJobTest, EveryConfigurationKindPrintsToPdf)
{
    SampleReportHost samples;
    // Replaces the fixture's host while the job runs, since the reports and the header texts come
    // from the current host.
    PdSetPrintHost(&samples);
    samples.projectName = "Conveyor";
    samples.props.header = "%[PROJECT]  /  %[OBJECT]";
    samples.props.footer = "%[PAGE]";
    // The message symbols in the size of the program's bitmaps.
    for (UINT id = PRINT_ICON_TD_SYMBOL_FIRST; id <= PRINT_ICON_TD_SYMBOL_LAST; ++id)
    {
        QPixmap symbol(16, 16);
        symbol.fill(Qt::white);
        QPainter painter(&symbol);
        painter.drawRect(1, 1, 13, 13);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(id - PRINT_ICON_TD_SYMBOL_FIRST));
        painter.end();
        // Registered after the painter has ended, so the picture is complete. The registration
        // outlasts this test, but at 16 units the symbols are as high as the default for a missing
        // bitmap.
        ZelRegisterBitmap(id, symbol);
    }
    PrintView configurations;
    PdPrintOptions options;
    for (WORD i = 0; i < samples.configs.size(); ++i)
        options.m_Ids[4].push_back(Pd_ID(7014, i, 1, GUID_NULL));
    PdfPrinter pdf("configurations.pdf");
    PdPrintJob job(&pdf.printer, pdf.setup);
    job.SetComponent(PRT_WIZARD_CONFIGURATIONS, &configurations);
    const PdPrintJobResult result = job.Run(options);
    // The samples are local, so the fixture's host goes back before the first check that can leave
    // the test early.
    PdSetPrintHost(&host);
    ASSERT_TRUE(result.bStarted);
    EXPECT_TRUE(samples.reported.empty());
    // Checked with ASSERT because the loop below uses one index for both lists.
    ASSERT_EQ(configurations.m_PageCounts.size(), samples.configs.size());
    for (size_t i = 0; i < samples.configs.size(); ++i)
        EXPECT_GE(configurations.m_PageCounts[i], 1u) << reportsamples::ReportKinds()[i].m_pszName;
    // Checked before the skip, so the job itself is tested even where pdftoppm is missing.
    EXPECT_GT(QFileInfo(pdf.path).size(), 0);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const std::vector<QImage> pages = RenderPdf(pdf.path, RunPath(QStringLiteral("configurations")));
    EXPECT_EQ(pages.size(), result.nTotalPages);
}

// A host whose one configuration prints picture cells only: keypad panels of a text display
// it can or cannot read, or message symbols.
class PictureHost final : public FakePrintHost
{
public:
    LONG GetPrintData(const Pd_ID&, EXPrintData& data) override
    {
        for (int i = 0; i < lines; ++i)
        {
            EXPrintColumn picture;
            picture.SetIcon(icon, 7);
            data.AddLine(picture);
        }
        return 0;
    }
    // Notes which display was asked for and leaves the configuration as it was passed; when not
    // readable it answers an error code.
    LONG ReadTextDisplay(int nUniqueId, EX_TDQ3WizardConfiguration&) override
    {
        asked.push_back(nUniqueId);
        return readable ? 0 : static_cast<LONG>(0xA0000727);
    }
    PRINT_ICON_TYPE icon = PRINT_ICON_TD_PANEL;
    bool readable = true;
    int lines = 2;
    std::vector<int> asked;
};

// A keypad panel cell is 186 units high when its display reads, and takes no room when it
// does not; a message symbol is as high as its bitmap, 16 without one.
TEST_F(PrintJobTest, PictureCellsTakeTheHeightOfWhatTheyDraw)
{
    PictureHost pictures;
    PdSetPrintHost(&pictures);
    struct Case
    {
        PRINT_ICON_TYPE icon;
        bool readable;
        int lines;
        bool severalPages;
    };
    // The body is at most 864 units high. Twelve panels need 12 x 186 = 2232 and one needs 186;
    // 200 symbols need 200 x 16 = 3200 and ten need 160.
    const Case cases[] = {
        {PRINT_ICON_TD_PANEL, true, 12, true},
        {PRINT_ICON_TD_PANEL, true, 1, false},
        {PRINT_ICON_TD_PANEL, false, 12, false}, // nothing drawn, no height
        {static_cast<PRINT_ICON_TYPE>(PRINT_ICON_TD_SYMBOL_LAST), true, 200, true},
        {static_cast<PRINT_ICON_TYPE>(PRINT_ICON_TD_SYMBOL_LAST), true, 10, false},
    };
    for (const Case& c : cases)
    {
        pictures.icon = c.icon;
        pictures.readable = c.readable;
        pictures.lines = c.lines;
        // Cleared for each case, so the requests counted below belong to this measure alone.
        pictures.asked.clear();
        PrintView view;
        PdPrintOptions options;
        options.m_Ids[4].push_back(Pd_ID(7014, 0, 1, GUID_NULL));
        CMemDC dc(816, 1056);
        const WORD pages = view.CountPages(96, 96, 720, 960, &dc, options, nullptr);
        EXPECT_EQ(pages > 1, c.severalPages) << c.icon << " " << c.readable << " " << c.lines << ": " << pages;
        if (c.icon == PRINT_ICON_TD_PANEL)
        {
            // Each measure reads the display by the identifier its cell holds.
            EXPECT_GE(pictures.asked.size(), static_cast<size_t>(c.lines));
            // The count of 7 equals the count of all requests, so no request used another
            // identifier. A display may be read more than once for a line.
            EXPECT_EQ(std::count(pictures.asked.begin(), pictures.asked.end(), 7),
                      static_cast<std::ptrdiff_t>(pictures.asked.size()));
        }
    }
    // The same panels fill the same pages whether they are measured or printed.
    pictures.icon = PRINT_ICON_TD_PANEL;
    pictures.readable = true;
    pictures.lines = 12;
    PrintView view;
    PdPrintOptions options;
    options.m_Ids[4].push_back(Pd_ID(7014, 0, 1, GUID_NULL));
    CMemDC dc(816, 1056);
    const WORD pages = view.CountPages(96, 96, 720, 960, &dc, options, nullptr);
    ASSERT_GT(pages, 1);
    // First and last line are both on the page, hence the 1 added.
    const int perPage = view.GetLastLineOfPage(0) - view.GetFirstLineOfPage(0) + 1;
    EXPECT_GE(perPage, 1);
    // The panels are equally high, so the first page tells how many fit on each full page, and the
    // division rounds up: at 4 a page, (12 + 3) / 4 = 3 pages.
    EXPECT_EQ(pages, (12 + perPage - 1) / perPage);
    // The picture host is local to this test, so the fixture's host is put back before it is
    // destroyed.
    PdSetPrintHost(&host);
}

} // namespace
