// The print pass of a view (page range, open-ended views, pages in a PDF), its preview, and
// the help service's context map and help window.
#include <ui/windows/CWinApp.h>
#include <ui/services/ZelHelp.h>
#include <ui/services/ZelHelpWindow.h>
#include <ui/services/ZelPrint.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextBrowser>
#include <QTest>
#include <QListWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QRegularExpression>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

// The paths of a temporary folder as the framework's strings.
struct ZelTempDir
{
    zeltest::TempDir dir;
    CString File(const char* name) const { return CString((dir / name).string().c_str()); }
    void MakeFolder(const char* name) const { std::filesystem::create_directories(dir / name); }
};

// A view of `pages` pages that says so (or leaves the end open and stops by itself), and
// records what the pass asked of it.
struct PagedView final : CView
{
    PagedView(UINT pages, bool openEnded) : m_nPages(pages), m_bOpenEnded(openEnded) {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        if (!m_bOpenEnded)
            pInfo->SetMaxPage(m_nPages);
        return m_bCancel ? FALSE : TRUE;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { log += "begin "; }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        if (pInfo && m_bOpenEnded)
            pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= m_nPages;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        log += std::to_string(pInfo->m_nCurPage) + " ";
        EXPECT_TRUE(pDC->IsPrinting());
        EXPECT_FALSE(pInfo->m_rectDraw.IsRectEmpty());
        CString text;
        text.Format("Page %u", pInfo->m_nCurPage);
        pDC->TextOut(pInfo->m_rectDraw.left + 100, pInfo->m_rectDraw.top + 100, text);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { log += "end"; }
    UINT m_nPages;
    bool m_bOpenEnded;
    bool m_bCancel = false;
    std::string log;
};

int PdfPageCount(const CString& path)
{
    QFile file(ZelPathQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

TEST(Printing, ThePassPrintsTheViewsPagesInOrder)
{
    ZelTempDir dir;
    struct Case
    {
        UINT pages;
        bool openEnded;
        UINT from, to; // 0: the whole range
        int printed;
        const char* log;
    };
    const Case cases[] = {
        {3, false, 0, 0, 3, "begin 1 2 3 end"},
        {4, false, 2, 3, 2, "begin 2 3 end"},
        {2, true, 0, 0, 2, "begin 1 2 end"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        PagedView view(c.pages, c.openEnded);
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const CString path = dir.File(("print" + std::to_string(n++) + ".pdf").c_str());
        printer.setOutputFileName(ZelQString(path));
        CPrintInfo info;
        info.m_nFromPage = c.from;
        info.m_nToPage = c.to;
        EXPECT_EQ(ZelPrintView(&view, &printer, &info), c.printed) << c.pages;
        EXPECT_EQ(view.log, c.log);
        EXPECT_EQ(PdfPageCount(path), c.printed) << c.pages;
    }
    // A plain view without a page count prints one page.
    struct PlainView final : CView
    {
    } plain;
    const CString single = dir.File("plain.pdf");
    EXPECT_EQ(ZelPrintViewToPdf(&plain, single), 1);
    EXPECT_EQ(PdfPageCount(single), 1);
    // Into a folder and a file whose names are not ASCII ("Anlage Süd/Prüfstand.pdf").
    dir.MakeFolder("Anlage S\xC3\xBC"
                   "d");
    const CString beyond = dir.File("Anlage S\xC3\xBC"
                                    "d/Pr\xC3\xBC"
                                    "fstand.pdf");
    EXPECT_EQ(ZelPrintViewToPdf(&plain, beyond), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(beyond.GetString()));
    EXPECT_EQ(PdfPageCount(beyond), 1);
    // A view that cancels prints nothing.
    PagedView cancelled(2, false);
    cancelled.m_bCancel = true;
    EXPECT_EQ(ZelPrintViewToPdf(&cancelled, dir.File("none.pdf")), 0);
    EXPECT_EQ(cancelled.log, "");
    EXPECT_EQ(ZelPrintView(nullptr, ZelGetAppPrinter()), -1);
}

TEST(Printing, PreviewShowsEveryPageAndTheDialogHookDecides)
{
    PagedView view(3, false);
    CZelPrintPreview preview(&view, nullptr);
    preview.GetWidget()->resize(600, 800);
    preview.GetWidget()->show();
    preview.Refresh();
    EXPECT_EQ(preview.GetPageCount(), 3);
    EXPECT_NE(view.log.find("begin 1 2 3 end"), std::string::npos);
    // The page shows what the view printed on it: dark pixels of the text on white paper.
    const QImage shown = preview.GetWidget()->grab().toImage();
    QDir().mkpath(QStringLiteral(ZEL_UI_TEST_OUTPUT));
    shown.save(QStringLiteral(ZEL_UI_TEST_OUTPUT "/print-preview.png"));
    // Inside the paper, away from its shadow: the top left part where the text stands.
    int dark = 0;
    for (int y = 60; y < 300; ++y)
        for (int x = 60; x < 300; ++x)
            dark += qGray(shown.pixel(x, y)) < 200 ? 1 : 0;
    EXPECT_GT(dark, 10);

    // The modal preview goes through the modal runner, with the pages laid out.
    int previews = 0;
    ZelModalRunner oldRunner = ZelSetModalRunner({[&](QWidget* dialog)
                                                  {
                                                      auto* widget = dialog->findChild<QPrintPreviewWidget*>();
                                                      EXPECT_NE(widget, nullptr);
                                                      if (widget)
                                                      {
                                                          widget->updatePreview();
                                                          EXPECT_EQ(widget->pageCount(), 3);
                                                      }
                                                      ++previews;
                                                      return IDOK;
                                                  },
                                                  nullptr});
    CZelPrintPreview::RunModal(&view, nullptr);
    ZelSetModalRunner(oldRunner);
    EXPECT_EQ(previews, 1);

    int asked = 0;
    ZelSetPrintDialogHook(
        [&](QPrinter* printer, CPrintInfo* info)
        {
            ++asked;
            EXPECT_EQ(printer, ZelGetAppPrinter());
            if (info)
            {
                info->m_nFromPage = 2;
                info->m_nToPage = 2;
            }
            return TRUE;
        });
    CPrintInfo info;
    EXPECT_TRUE(ZelRunPrintDialog(nullptr, &info));
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_TRUE(ZelRunPageSetupDialog(nullptr));
    EXPECT_EQ(asked, 2);
    ZelSetPrintDialogHook(nullptr);
    const CSize paper = ZelGetPaperSize();
    EXPECT_GT(paper.cx, 0);
    EXPECT_GT(paper.cy, paper.cx);
}

void WriteHelpFile(const CString& path, const char* text)
{
    std::ofstream(path.GetString()) << text;
}

TEST(Help, ContextIdsOpenTheirPagesInsideTheBook)
{
    ZelTempDir dir;
    const CString book = dir.File("book");
    dir.MakeFolder("book");
    dir.MakeFolder("book/topics");
    WriteHelpFile(dir.File("secret.html"), "outside");
    WriteHelpFile(book + "/index.html", "contents");
    WriteHelpFile(book + "/topics/frame.html", "frame");
    WriteHelpFile(book + "/contexts.tsv", "# context\tpage\n"
                                          "100\ttopics/frame.html\n"
                                          "0x3F100\tindex.html\n"
                                          "200\t../secret.html\n"
                                          "300\t/etc/passwd\n"
                                          "400\ttopics/missing.html\n"
                                          "bad\tindex.html\n");
    std::vector<CString> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.push_back(path);
            return TRUE;
        });
    ZelHelp::SetBook(book);
    struct Case
    {
        DWORD id;
        const char* page; // null: no page
    };
    const Case cases[] = {
        {100, "topics/frame.html"},
        {0x3F100, "index.html"},
        {200, nullptr},
        {300, nullptr},
        {400, nullptr},
        {999, nullptr},
    };
    for (const Case& c : cases)
    {
        opened.clear();
        EXPECT_EQ(ZelHelp::ShowContext(c.id), c.page ? TRUE : FALSE) << c.id;
        if (!c.page)
        {
            EXPECT_TRUE(opened.empty()) << c.id;
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(opened[0].Right(static_cast<int>(strlen(c.page))) == c.page) << opened[0].GetString();
    }
    opened.clear();
    EXPECT_TRUE(ZelHelp::ShowContents());
    ASSERT_EQ(opened.size(), 1u);
    // Another book is read afresh.
    ZelHelp::SetBook(dir.File("nowhere"));
    EXPECT_FALSE(ZelHelp::ShowContext(100));
    EXPECT_FALSE(ZelHelp::ShowContents());
    ZelHelp::SetOpener(nullptr);
}

TEST(Help, AContextWithoutAPageOpensTheContentsAndAnchorsStayOnThePath)
{
    ZelTempDir dir;
    const CString book = dir.File("book");
    dir.MakeFolder("book");
    WriteHelpFile(book + "/index.html", "contents");
    WriteHelpFile(book + "/wizards.html", "<h2 id=\"pid\">PID</h2>");
    WriteHelpFile(book + "/contexts.tsv", "100\twizards.html#pid\n200\tmissing.html#pid\n");
    std::vector<std::string> opened;
    ZelHelp::SetOpener(
        [&](const CString& path)
        {
            opened.push_back(std::filesystem::path(path.GetString()).filename().string());
            return TRUE;
        });
    ZelHelp::SetBook(book);
    struct Case
    {
        DWORD id;
        const char* page;
    };
    for (const Case& c : {Case{100, "wizards.html#pid"}, Case{200, "index.html"}, Case{999, "index.html"}})
    {
        opened.clear();
        EXPECT_TRUE(ZelHelp::ShowContextOrContents(c.id)) << c.id;
        EXPECT_EQ(opened, std::vector<std::string>{c.page}) << c.id;
    }
    opened.clear();
    EXPECT_TRUE(ZelHelp::ShowPage(CString("wizards.html")));
    EXPECT_FALSE(ZelHelp::ShowPage(CString("../book/../secret.html")));
    EXPECT_FALSE(ZelHelp::ShowPage(CString("/etc/passwd")));
    EXPECT_EQ(opened, std::vector<std::string>{"wizards.html"});
    // A book with neither the page nor the contents: nothing opens, and the caller is told.
    ZelHelp::SetBook(dir.File("nowhere"));
    opened.clear();
    EXPECT_FALSE(ZelHelp::ShowContextOrContents(100));
    EXPECT_TRUE(opened.empty());
    ZelHelp::SetOpener(nullptr);
}

// The help window as the service opens it without a test opener: the page and its anchor,
// links inside the book followed (Back and Forward), links out of it and to missing pages not
// followed and said, and beside a modal dialog the window is that dialog's own, so it can be used.
TEST(Help, TheHelpWindowShowsTheBookAndFollowsOnlyItsOwnLinks)
{
    ZelTempDir dir;
    const CString book = dir.File("book");
    dir.MakeFolder("book");
    WriteHelpFile(dir.File("secret.html"), "<html><head><title>Secret</title></head><body>outside</body></html>");
    WriteHelpFile(book + "/index.html",
                  "<html><head><title>Contents</title></head><body>"
                  "<a href=\"two.html#b\">two</a> <a href=\"../secret.html\">out</a> "
                  "<a href=\"gone.html\">gone</a> <a href=\"https://example.org/\">web</a></body></html>");
    WriteHelpFile(book + "/two.html", "<html><head><title>Second page</title></head><body><p id=\"b\">b</p>"
                                      "<p id=\"c\">c</p></body></html>");
    WriteHelpFile(book + "/contexts.tsv", "100\ttwo.html#b\n101\ttwo.html#c\n");
    ZelHelp::SetOpener(nullptr);
    ZelHelp::SetBook(book);

    ASSERT_TRUE(ZelHelp::ShowContext(100));
    ZelHelpWindow* window = ZelHelpWindow::Shown();
    ASSERT_NE(window, nullptr);
    const QString root = QFileInfo(QString::fromLocal8Bit(book.GetString())).canonicalFilePath();
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/two.html"));
    EXPECT_EQ(window->CurrentAnchor(), QStringLiteral("b"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Second page"));
    // Another place of the same page, then that place again: the window stays at it.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ZelHelp::ShowContext(101));
        EXPECT_EQ(window->CurrentAnchor(), QStringLiteral("c")) << i;
    }

    ASSERT_TRUE(ZelHelp::ShowContents());
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/index.html"));
    auto* note = window->findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    struct Link
    {
        const char* href;
        const char* file; // where the window is afterwards
        const char* said; // part of the note, null: none
    };
    const Link links[] = {{"../secret.html", "index.html", "leads out of the help"},
                          {"gone.html", "index.html", "has no page"},
                          {"https://example.org/", "index.html", "leads out of the help"},
                          {"two.html#b", "two.html", nullptr}};
    for (const Link& link : links)
    {
        emit window->Browser()->anchorClicked(QUrl(QString::fromLatin1(link.href)));
        EXPECT_EQ(window->CurrentFile(), root + QLatin1Char('/') + QLatin1String(link.file)) << link.href;
        if (link.said)
            EXPECT_TRUE(note->text().contains(QLatin1String(link.said))) << note->text().toStdString();
        else
            EXPECT_TRUE(note->text().isEmpty()) << link.href;
    }
    auto* back = window->findChild<QToolButton*>(QStringLiteral("back"));
    auto* forward = window->findChild<QToolButton*>(QStringLiteral("forward"));
    ASSERT_TRUE(back && forward);
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/index.html"));
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/two.html"));
    window->findChild<QToolButton*>(QStringLiteral("contents"))->click();
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/index.html"));

    // A modal dialog up: the help comes up as the dialog's window (the dialog would block any
    // other), with its page; the dialog gone, the help is the program's own window again.
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        ASSERT_TRUE(ZelHelp::ShowContext(100));
        window = ZelHelpWindow::Shown();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), &dialog);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/two.html"));
        dialog.hide();
    }
    ASSERT_TRUE(ZelHelp::ShowContents());
    window = ZelHelpWindow::Shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/index.html"));
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    window->close();
}

// The search over the book: every page that holds all the words (in any case, in its text or
// its title) is listed by its title, the contents first; the first is shown at the word, the
// others by Down and Return from the field or by a click; a search that finds nothing says so.
TEST(Help, TheSearchListsThePagesThatHoldTheWordsAndShowsThem)
{
    ZelTempDir dir;
    const CString book = dir.File("searched");
    dir.MakeFolder("searched");
    WriteHelpFile(book + "/index.html", "<html><head><title>Contents</title></head><body>Timers and "
                                        "<b>counters</b> are described in their pages.</body></html>");
    WriteHelpFile(book + "/timers.html", "<html><head><title>Timers</title></head><body><p>A long first line.</p>"
                                         "<p>The TON timer counts while its input is on.</p></body></html>");
    WriteHelpFile(book + "/counters.html", "<html><head><title>Counters</title></head><body>CTU Counts up on "
                                           "each rising edge.</body></html>");
    WriteHelpFile(book + "/other.html", "<html><head><title>Other</title></head><body>Nothing here.</body></html>");
    ZelHelp::SetOpener(nullptr);
    ZelHelp::SetBook(book);
    ASSERT_TRUE(ZelHelp::ShowContents());
    ZelHelpWindow* window = ZelHelpWindow::Shown();
    ASSERT_NE(window, nullptr);
    const QString root = QFileInfo(QString::fromLocal8Bit(book.GetString())).canonicalFilePath();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("search"));
    auto* results = window->findChild<QListWidget*>(QStringLiteral("results"));
    auto* note = window->findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_TRUE(search && results && note);

    struct Case
    {
        const char* text;
        std::vector<const char*> titles;
    };
    const Case cases[] = {
        {"counts", {"Counters", "Timers"}},
        {"COUNTERS", {"Contents", "Counters"}},
        {"timer counts", {"Timers"}},
        {"  rising   edge ", {"Counters"}},
        {"pump", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(window->Search(QString::fromLatin1(c.text)), static_cast<int>(c.titles.size()));
        std::vector<std::string> shown;
        for (int i = 0; i < results->count(); ++i)
            shown.push_back(results->item(i)->text().toStdString());
        EXPECT_EQ(shown, std::vector<std::string>(c.titles.begin(), c.titles.end()));
        if (c.titles.empty())
        {
            EXPECT_FALSE(results->isVisibleTo(window));
            EXPECT_TRUE(note->text().contains(QStringLiteral("No page"))) << note->text().toStdString();
            continue;
        }
        // The first page found is shown with the first word selected.
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.titles.front()));
        const QString first = QString::fromLatin1(c.text).simplified().split(QLatin1Char(' ')).front();
        EXPECT_EQ(window->Browser()->textCursor().selectedText().toLower(), first.toLower());
    }

    // By keyboard: the words typed and Return, Down to the pages found, Down and Return.
    search->setFocus();
    search->clear();
    QTest::keyClicks(search, QStringLiteral("counts"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(results->count(), 2);
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/counters.html"));
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(window->focusWidget(), results);
    QTest::keyClick(results, Qt::Key_Down);
    QTest::keyClick(results, Qt::Key_Return);
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/timers.html"));
    EXPECT_EQ(window->Browser()->textCursor().selectedText(), QStringLiteral("counts"));
    // By mouse: a click on a page found shows it.
    const QRect first = results->visualItemRect(results->item(0));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(window->CurrentFile(), root + QStringLiteral("/counters.html"));
    window->close();
}

} // namespace
