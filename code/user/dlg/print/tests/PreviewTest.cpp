// Print preview: components, tabs and pages, paging and scrolling, and the preview's pages
// against the printed PDF.
#include "PrintTestHost.h"

#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintJob.h>
#include <testing/RunFolder.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>

namespace
{

using printtest::FakePrintHost;

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdSetPrintHost(&host);
        host.objects[7014] = {"PID0", "HSC0", "NETR0"};
        // PID0 3 pages, HSC0 1 page, NETR0 2 pages at a 200-unit body.
        for (int i = 0; i < 40; ++i)
            host.reports[0].push_back({"PID line " + std::to_string(i)});
        host.reports[1] = {{"=HSC0"}, {"Mode 1"}};
        for (int i = 0; i < 25; ++i)
            host.reports[2].push_back({"NETR line " + std::to_string(i)});
        setup.topMargin = 96 * 15;
        setup.bottomMargin = 15840 - 96 * 15 - 200 * 15; // a body of 200 screen units
        PdPrintOptions& app = *PdGetAppPrintOptions();
        app.Clear();
    }
    void TearDown() override
    {
        PdGetAppPrintOptions()->Clear();
        PdSetPrintHost(nullptr);
    }
    std::unique_ptr<PdPreviewView> Open()
    {
        auto view = std::make_unique<PdPreviewView>(nullptr, setup);
        EXPECT_TRUE(view->CreatePreview(nullptr));
        return view;
    }
    FakePrintHost host;
    PdPageSetup setup;
};

TEST_F(PreviewTest, OnlyTheSystemBlockChosenShowsItWithOneTab)
{
    PdGetAppPrintOptions()->SystemBlock() = 1;
    auto view = Open();
    EXPECT_TRUE(PdPrintIsInPreview());
    view->ShowComponent(0); // started from the program editor
    EXPECT_EQ(view->GetCurrentComponent(), PD_PREVIEW_SYSTEM_BLOCK);
    QTabBar* tabs = view->GetTabBar()->GetTabWnd();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("System Block"));
    // One tab: every page selects it.
    for (UINT page = 1; page <= view->GetMaxPage(); ++page)
    {
        view->SetCurrentPage(page);
        view->SelectTabOfCurrentPage();
        EXPECT_EQ(tabs->currentIndex(), 0);
    }
    // The bar lists the component that has something to print.
    ASSERT_EQ(view->GetPreviewBar()->GetList()->count(), 1);
    view.reset();
    EXPECT_FALSE(PdPrintIsInPreview());
}

TEST_F(PreviewTest, TabsFollowThePagesOfTheirItems)
{
    for (WORD i = 0; i < 3; ++i)
        PdGetAppPrintOptions()->m_Ids[4].push_back(Pd_ID(7014, i, 1, GUID_NULL));
    auto view = Open();
    view->ShowComponent(PD_PREVIEW_CONFIGURATIONS);
    ASSERT_EQ(view->GetPageStarts().size(), 3u);
    const DWORD second = view->GetPageStarts()[1];
    const DWORD third = view->GetPageStarts()[2];
    ASSERT_GT(second, 1u);
    EXPECT_EQ(third, second + 1);
    QTabBar* tabs = view->GetTabBar()->GetTabWnd();
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("HSC0"));
    // Paging past the last page of the first item selects the next item's tab.
    view->SetCurrentPage(second);
    view->SelectTabOfCurrentPage();
    EXPECT_EQ(tabs->currentIndex(), 0);
    view->OnPreviewCommand(58114);
    view->SelectTabOfCurrentPage();
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(view->GetCurrentPage(), second + 1); // the tab selected while drawing moved nothing
    // Selecting a tab jumps to its first page.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(view->GetCurrentPage(), third + 1);
    view->OnPreviewCommand(33329); // previous tab
    EXPECT_EQ(view->GetCurrentPage(), second + 1);
    // Last page with two pages shown: the page before, so that both are filled.
    view->OnPreviewCommand(58113);
    view->OnPreviewCommand(33278);
    EXPECT_EQ(view->GetCurrentPage(), view->GetMaxPage() - 1);
    view->OnPreviewCommand(33277);
    EXPECT_EQ(view->GetCurrentPage(), 1u);
}

TEST_F(PreviewTest, OnlyEveryThirdLineScrollIsCarriedOut)
{
    for (WORD i = 0; i < 3; ++i)
        PdGetAppPrintOptions()->m_Ids[4].push_back(Pd_ID(7014, i, 1, GUID_NULL));
    auto view = Open();
    view->ShowComponent(PD_PREVIEW_CONFIGURATIONS);
    view->OnVScroll(1);
    view->OnVScroll(1);
    EXPECT_EQ(view->GetCurrentPage(), 1u);
    view->OnVScroll(1);
    EXPECT_EQ(view->GetCurrentPage(), 2u);
    view->OnVScroll(1);
    view->OnVScroll(8); // the end of scrolling carries out the pending one
    EXPECT_EQ(view->GetCurrentPage(), 3u);
    view->OnVScroll(8);
    EXPECT_EQ(view->GetCurrentPage(), 3u);
}

TEST_F(PreviewTest, CloseResetsTheApplicationsChoiceAndNothingChosenShowsTheStartingComponent)
{
    PdGetAppPrintOptions()->SystemBlock() = 1;
    auto view = Open();
    bool closed = false;
    view->m_onClose = [&] { closed = true; };
    view->ShowComponent(0);
    view->OnPreviewCommand(58112);
    EXPECT_TRUE(closed);
    EXPECT_EQ(PdGetAppPrintOptions()->m_bPrintAll, 1);
    EXPECT_EQ(PdGetAppPrintOptions()->SystemBlock(), 0);
    auto again = Open();
    again->ShowComponent(3);
    EXPECT_EQ(again->GetCurrentComponent(), 3);
    // With no choice of the print dialog the bar lists every component.
    EXPECT_EQ(again->GetPreviewBar()->GetList()->count(), 7);
}

TEST_F(PreviewTest, ThePreviewShowsThePagesOfThePrintout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    host.projectName = "Conveyor";
    for (WORD i = 0; i < 3; ++i)
        PdGetAppPrintOptions()->m_Ids[4].push_back(Pd_ID(7014, i, 1, GUID_NULL));
    auto view = Open();
    view->ShowComponent(PD_PREVIEW_CONFIGURATIONS);
    ASSERT_GT(view->GetMaxPage(), 1u);
    view->GetWidget()->resize(1000, 800);
    view->GetWidget()->grab().save(QStringLiteral(ZEL_PRINT_TEST_OUTPUT "/preview-window.png"));

    // The same component printed alone, so that the page numbers agree.
    PdPrintSetInPreview(FALSE);
    PrintView printed;
    PdPrintOptions options = *PdGetAppPrintOptions();
    // The PDF and its pages lie in this run's folder, where no other run writes them.
    const QString pdf = QString::fromStdString((zeltest::RunFolder() / "preview-compare.pdf").string());
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    PdPreparePrinter(printer, setup);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PdPrintJob job(&printer, setup);
    job.SetComponent(PRT_WIZARD_CONFIGURATIONS, &printed);
    const PdPrintJobResult result = job.Run(options);
    PdPrintSetInPreview(TRUE);
    ASSERT_EQ(result.nTotalPages, view->GetMaxPage());

    const QString prefix = QString::fromStdString((zeltest::RunFolder() / "preview-compare").string());
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), pdf, prefix});
    ASSERT_TRUE(process.waitForFinished(60000));
    for (UINT page = 1; page <= view->GetMaxPage(); ++page)
    {
        QImage pdfPage(QStringLiteral("%1-%2.png").arg(prefix).arg(page));
        ASSERT_FALSE(pdfPage.isNull()) << page;
        const QImage shown = view->RenderPage(page).convertToFormat(QImage::Format_RGB32);
        shown.save(QStringLiteral("%1-shown-%2.png").arg(prefix).arg(page));
        ASSERT_EQ(shown.size(), pdfPage.size());
        // Compared at half size, where the two renderers' anti-aliasing no longer differs.
        const QSize half = shown.size() / 2;
        const QImage a = shown.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b =
            pdfPage.convertToFormat(QImage::Format_RGB32).scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64)
                    ++off;
        EXPECT_LT(off, a.width() * a.height() / 200) << "page " << page;
    }
}

} // namespace
