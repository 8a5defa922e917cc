// Printing in the running program over the real model: the project's components printed to
// PDF as one job with one page numbering, and File Print through its dialogs.
#include <shelltest/ShellFixture.h>

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <cstring>

namespace
{

using shelltest::ShellFrame;

class Printing : public ShellFrame
{
protected:
    // The text of a PDF, page by page (form feeds between pages).
    static QString PdfText(const QString& path)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static bool HaveTools() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

    // Every program unit of the project, in the project's order.
    static std::vector<Pd_ID> Units()
    {
        std::vector<Pd_ID> units;
        unsigned short count = 0;
        EXPECT_EQ(TAB_GetCount(1003, count), 0);
        for (unsigned short i = 0; i < count; ++i)
        {
            Pd_ID unit;
            EXPECT_EQ(TAB_GetId(1003, i, unit), 0);
            units.push_back(unit);
        }
        return units;
    }

    // The program units alone to a PDF file; its text.
    QString PrintUnits(const std::string& file)
    {
        PdPrintOptions options;
        options.m_Ids[0] = Units();
        const QString path = QString::fromStdString((m_dir / file).string());
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_GT(Frame().File().PrintComponentsTo(printer, options), 0) << file;
        return PdfText(path);
    }
};

TEST_F(Printing, TheProjectPrintsAsOneJobNumberedOverAllComponents)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start();
    ChooseMenu(ID_PD_VIEW_PROGRAM_EDITOR);
    QApplication::processEvents();
    PdPrintOptions options;
    unsigned short units = 0;
    ASSERT_EQ(TAB_GetCount(1003, units), 0);
    for (unsigned short i = 0; i < units; ++i)
    {
        Pd_ID unit;
        ASSERT_EQ(TAB_GetId(1003, i, unit), 0);
        options.m_Ids[0].push_back(unit);
    }
    options.SystemBlock() = 1;
    const QString path = QString::fromStdString((m_dir / "project.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    PdPreparePrinter(printer, PdGetPageSetup());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const LONG pages = Frame().File().PrintComponentsTo(printer, options);
    ASSERT_GT(pages, static_cast<LONG>(units)); // a page per unit at least, and the system block
    EXPECT_EQ(PdPrintGetPageCount(), static_cast<UINT>(pages));
    const QStringList printed = PdfText(path).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(
            printed[p].contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%2\\b").arg(p + 1).arg(pages))))
            << "page " << p + 1 << ": " << printed[p].toStdString();
    // The system block comes after the program units and says so in its header.
    EXPECT_TRUE(printed.back().contains(QRegularExpression(QStringLiteral("System\\s*Block"))))
        << printed.back().toStdString();
}

TEST_F(Printing, FilePrintRunsThePrintDialogAndWritesTheChosenComponents)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start();
    const QString path = QString::fromStdString((m_dir / "chosen.pdf").string());
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            auto* components = dialog->findChild<QListWidget*>();
            // Only the system block.
            for (int i = 0; i < components->count(); ++i)
            {
                const bool system = components->item(i)->data(Qt::UserRole).toInt() == PRT_SYSTEM_BLOCK;
                components->item(i)->setCheckState(system ? Qt::Checked : Qt::Unchecked);
            }
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (ZelGetCtrlId(b) == IDOK)
                    b->click();
            return IDOK;
        });
    m_files.push_back(CString(path.toUtf8().constData()));
    ChooseMenu(ID_PD_FILE_PRINT);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path));
    const QString text = PdfText(path);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Restriction\\s*Class")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Network 1")));
    EXPECT_TRUE(m_dialogs.empty());
}

// A unit prints whether its tab is open or not: a unit added while the editor is open prints
// without a tab of its own, and with one tab left the print stays the same.
TEST_F(Printing, EveryChosenUnitPrintsWithoutItsTab)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start();
    Pd_ID added;
    ASSERT_EQ(TAB_Insert(1001, added), 0);
    ChooseMenu(ID_PD_VIEW_PROGRAM_EDITOR);
    QApplication::processEvents();
    auto* doc = dynamic_cast<PdDocument*>(PdGetApp()->GetEditorDocument(0));
    ASSERT_NE(doc, nullptr);
    PdTabManager* tabs = doc->GetTabManager();
    ASSERT_NE(tabs, nullptr);
    const std::vector<Pd_ID> units = Units();
    ASSERT_GE(units.size(), 3u);
    // The unit just added has no tab yet.
    ASSERT_LT(tabs->GetTabCount(), static_cast<int>(units.size()));

    const QString all = PrintUnits("all.pdf");
    for (const Pd_ID& unit : units)
    {
        CString name;
        ASSERT_EQ(TAB_GetName(unit, name), 0);
        EXPECT_TRUE(all.contains(QString::fromUtf8(static_cast<const char*>(name)))) << static_cast<const char*>(name);
    }
    while (tabs->GetTabCount() > 1)
        tabs->DeleteTab(tabs->GetTabCount() - 1);
    QApplication::processEvents();
    const std::size_t views = doc->GetPdViews().size();
    EXPECT_EQ(PrintUnits("one-tab.pdf"), all);
    // The units printed without a tab leave no view behind.
    EXPECT_EQ(doc->GetPdViews().size(), views);
    EXPECT_EQ(tabs->GetTabCount(), 1);
}

// The data block prints its own lines, chosen alone or with the rest of the project, with its
// editor open or not.
TEST_F(Printing, TheDataBlockPrintsItsLines)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start();
    Pd_ID page;
    ASSERT_EQ(TAB_GetId(5002, 0, page), 0);
    int endLine = 0;
    int endColumn = 0;
    ASSERT_EQ(TXT_InsBlock(page, 0, 0, 0, endLine, endColumn, "VB0 5\r\nVW2 1000, 2000\r\nVD8 3.5\r\n"), 0);
    auto print = [this](PdPrintOptions options, const std::string& file)
    {
        const QString path = QString::fromStdString((m_dir / file).string());
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const LONG pages = Frame().File().PrintComponentsTo(printer, options);
        return std::pair{pages, PdfText(path)};
    };
    PdPrintOptions alone;
    alone.m_Ids[3].push_back(page);
    PdPrintOptions all = alone;
    all.m_Ids[0] = Units();
    all.SystemBlock() = 1;
    const QRegularExpression line(QStringLiteral("VW2\\s+1000,\\s*2000"));
    for (bool editorOpen : {false, true})
    {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        if (editorOpen)
        {
            ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
            QApplication::processEvents();
        }
        const auto [pages, text] = print(alone, editorOpen ? "db-open.pdf" : "db.pdf");
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(text.contains(line)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("VD8"))) << text.toStdString();
        const auto [allPages, allText] = print(all, editorOpen ? "all-open.pdf" : "all.pdf");
        EXPECT_GT(allPages, static_cast<LONG>(all.m_Ids[0].size()) + 1);
        EXPECT_TRUE(allText.contains(line)) << allText.toStdString();
        // The data block's lines stand on pages of their own: counting its pages draws nothing
        // on the page the job is on (the first program unit's).
        for (const QString& onePage : allText.split(QLatin1Char('\f')))
            if (onePage.contains(QStringLiteral("VD8")))
            {
                EXPECT_FALSE(onePage.contains(QStringLiteral("Network"))) << onePage.toStdString();
            }
    }
}

// The share of a picture's pixels that are near white (paper) and near black (ink).
struct Inks
{
    double paper = 0;
    double ink = 0;
};
Inks InksOf(const QImage& image)
{
    Inks inks;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const double pixels = static_cast<double>(rgb.width()) * rgb.height();
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
        {
            const int grey = qGray(rgb.pixel(x, y));
            if (grey >= 245)
            {
                inks.paper += 1;
            }
            else if (grey <= 90)
            {
                inks.ink += 1;
            }
        }
    inks.paper /= pixels;
    inks.ink /= pixels;
    return inks;
}

// File > Print Preview from the main window shows the program's pages: a page with something
// printed on it, and the navigation through pages and tabs.
TEST_F(Printing, ThePreviewShowsThePagesOfTheProgram)
{
    Start();
    ChooseMenu(ID_PD_PRINT_PREVIEW);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
    PdPreviewView* preview = Frame().File().GetPreviewView();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetCurrentComponent(), 0);
    const std::size_t units = Units().size();
    ASSERT_GE(units, 2u);
    // A page per program unit at least, and a tab for each.
    ASSERT_GE(preview->GetMaxPage(), units);
    QTabBar* tabs = preview->GetTabBar()->GetTabWnd();
    ASSERT_EQ(tabs->count(), static_cast<int>(units));
    EXPECT_EQ(preview->GetPageStarts().size(), units);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);

    QWidget* window = preview->GetWidget();
    window->resize(900, 700);
    QApplication::processEvents();
    auto* canvas = window->findChild<QWidget*>(QStringLiteral("PreviewPages"));
    ASSERT_NE(canvas, nullptr);
    const QImage page = canvas->grab().toImage();
    shelltest::Screenshot(window, "print-preview-program");
    const Inks inks = InksOf(page);
    // A sheet of paper fills a good part of the canvas, with lines and text on it.
    EXPECT_GT(inks.paper, 0.2);
    EXPECT_GT(inks.ink, 0.001);
    // The page itself, as it prints: the unit's name on it.
    const QImage picture = preview->RenderPage(1);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(InksOf(picture).ink, 0.001);

    // Next page goes to the second unit's first page at the latest, and its tab follows.
    const std::vector<DWORD> starts = preview->GetPageStarts();
    preview->OnPreviewCommand(58114);
    QApplication::processEvents();
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_EQ(tabs->currentIndex(), starts[1] >= 2 ? 0 : 1);
    // Choosing the last tab jumps to its first page; last and first page.
    tabs->setCurrentIndex(tabs->count() - 1);
    QApplication::processEvents();
    EXPECT_EQ(preview->GetCurrentPage(), starts.back() + 1);
    preview->OnPreviewCommand(33278);
    EXPECT_EQ(preview->GetCurrentPage(), preview->GetMaxPage());
    preview->OnPreviewCommand(33277);
    QApplication::processEvents();
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    EXPECT_EQ(tabs->currentIndex(), 0);

    preview->OnPreviewCommand(58112);
    QApplication::processEvents();
    EXPECT_EQ(Frame().File().GetPreviewView(), nullptr);
}

// Each symbol of a table prints on a line of its own, in the table's order, with the table's
// editor open or not.
TEST_F(Printing, SymbolRowsPrintOnLinesOfTheirOwn)
{
    if (!HaveTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start();
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3003, 0, table), 0);
    const char* rows[][2] = {
        {"Motor", "Q0.0"}, {"Pump", "Q0.1"}, {"Lamp", "Q0.2"}, {"Start1", "I0.0"}, {"Stop1", "I0.1"}};
    unsigned short count = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, count), 0);
    if (count < std::size(rows))
    {
        ASSERT_EQ(SYM_InsertRow(table, count, static_cast<unsigned short>(std::size(rows) - count)), 0);
    }
    for (unsigned short i = 0; i < std::size(rows); ++i)
    {
        ASSERT_EQ(SYM_SetName(table, i, rows[i][0]), 0) << i;
        ASSERT_EQ(SYM_SetValue(table, i, rows[i][1]), 0) << i;
    }
    for (bool editorOpen : {false, true})
    {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        if (editorOpen)
        {
            ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
            QApplication::processEvents();
        }
        PdPrintOptions options;
        options.m_Ids[1].push_back(table);
        const QString path = QString::fromStdString((m_dir / (editorOpen ? "sym-open.pdf" : "sym.pdf")).string());
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        ASSERT_EQ(Frame().File().PrintComponentsTo(printer, options), 1);
        const QStringList lines = PdfText(path).split(QChar('\n'));
        int previous = -1;
        for (const auto& [name, address] : rows)
        {
            int found = -1;
            for (int l = 0; l < lines.size(); ++l)
                if (lines[l].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(name)))))
                {
                    found = l;
                    break;
                }
            ASSERT_GE(found, 0) << name << "\n" << lines.join('\n').toStdString();
            EXPECT_GT(found, previous) << name << "\n" << lines.join('\n').toStdString();
            // The name's line holds its address and no other symbol.
            EXPECT_TRUE(lines[found].contains(QLatin1String(address))) << lines[found].toStdString();
            for (const auto& other : rows)
            {
                if (std::strcmp(other[0], name) == 0)
                    continue;
                const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QLatin1String(other[0])));
                EXPECT_FALSE(lines[found].contains(word)) << lines[found].toStdString();
            }
            previous = found;
        }
    }
}

// A small machine program as an engineer documents it: a start/stop latch, a timer and a
// counter written in statement list over addresses that the symbol table names (so every
// network has its symbol information table), data block lines, a status chart and a PID loop.
class DocumentedProject : public Printing
{
protected:
    void WriteProject()
    {
        Start();
        Pd_ID table;
        ASSERT_EQ(TAB_GetId(3003, 0, table), 0);
        const char* symbols[][2] = {{"Start1", "I0.0"}, {"Stop1", "I0.1"}, {"Motor", "Q0.0"},
                                    {"Delay", "T37"},   {"Parts", "C1"},   {"Count_In", "I0.2"}};
        unsigned short rows = 0;
        ASSERT_EQ(SYM_GetNumberRows(table, rows), 0);
        if (rows < std::size(symbols))
        {
            ASSERT_EQ(SYM_InsertRow(table, rows, static_cast<unsigned short>(std::size(symbols) - rows)), 0);
        }
        for (unsigned short i = 0; i < std::size(symbols); ++i)
        {
            ASSERT_EQ(SYM_SetName(table, i, symbols[i][0]), 0) << i;
            ASSERT_EQ(SYM_SetValue(table, i, symbols[i][1]), 0) << i;
        }
        ChooseMenu(ID_PD_VIEW_STL);
        QApplication::processEvents();
        m_main = Units().front();
        const char* networks[] = {"LD I0.0\r\nO Q0.0\r\nAN I0.1\r\n= Q0.0\r\n", "LD Q0.0\r\nTON T37, 50\r\n",
                                  "LD I0.2\r\nLD I0.1\r\nCTU C1, 10\r\n"};
        unsigned short count = 0;
        ASSERT_EQ(POU_GetNetCnt(m_main, count), 0);
        ASSERT_GE(count, std::size(networks));
        for (unsigned short n = 0; n < std::size(networks); ++n)
        {
            int endLine = 0;
            int endColumn = 0;
            ASSERT_EQ(TXT_InsBlock(m_main, n, 0, 0, endLine, endColumn, CString(networks[n])), 0) << n;
        }
        ASSERT_EQ(TAB_GetId(5002, 0, m_page), 0);
        int endLine = 0;
        int endColumn = 0;
        ASSERT_EQ(TXT_InsBlock(m_page, 0, 0, 0, endLine, endColumn,
                               "VB200 5 //Pump speed\r\nVW202 1000, 2000\r\nVD208 3.5\r\n"),
                  0);
        ASSERT_EQ(TAB_GetId(4002, 0, m_chart), 0);
        ASSERT_EQ(CHT_InsertRow(m_chart, 0, 3), 0);
        ASSERT_EQ(CHT_SetAddress(m_chart, 0, "I0.0"), 0);
        ASSERT_EQ(CHT_SetAddress(m_chart, 1, "VW10"), 0);
        ASSERT_EQ(CHT_SetAddress(m_chart, 2, "T37"), 0);
        EXPIDWizardConfiguration loop;
        ASSERT_EQ(WIZ_GetPIDWizardConfigAt(&loop, 0), 0);
        ASSERT_EQ(WIZ_StorePIDWizardConfig(loop), 0);
        // Every editor open, as a user has them while documenting.
        for (UINT view :
             {ID_PD_VIEW_SYMBOL_TABLE, ID_PD_VIEW_STATUS_CHART, ID_PD_VIEW_DATA_BLOCK, ID_PD_VIEW_CROSS_REFERENCE})
        {
            ChooseMenu(view);
            QApplication::processEvents();
        }
        while (!m_answers.empty())
            m_answers.pop_front();
    }

    // The status chart shown as a trend, or as a table.
    void ShowChartAsTrend(bool bTrend)
    {
        ChooseMenu(ID_PD_VIEW_STATUS_CHART);
        QApplication::processEvents();
        int type = 0;
        ASSERT_EQ(CHT_GetViewType(m_chart, type), 0);
        if ((type != 0) != bTrend)
            Frame().RouteCommand(40213);
        QApplication::processEvents();
        ASSERT_EQ(CHT_GetViewType(m_chart, type), 0);
        ASSERT_EQ(type != 0, bTrend);
    }

    // Print preview started from the main window's menu; null when it did not open.
    PdPreviewView* OpenPreview()
    {
        ChooseMenu(ID_PD_PRINT_PREVIEW);
        QApplication::processEvents();
        return Frame().File().GetPreviewView();
    }
    void ClosePreview(PdPreviewView* preview)
    {
        preview->OnPreviewCommand(58112);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Prints the program, the symbol table, the chart and the data block to a PDF file and
    // checks where every word of it stands.
    void CheckPrintedLayout(const char* name);

    Pd_ID m_main;
    Pd_ID m_page;
    Pd_ID m_chart;
};

// The share of dark pixels inside a rectangle of a page picture.
double InkIn(const QImage& page, const QRect& rect)
{
    const QImage part = page.copy(rect);
    return InksOf(part).ink;
}

// The printable rectangle of the page setup on a page picture at the screen's resolution.
QRect BodyOnPicture(const QImage& page)
{
    const PdPageSetup& setup = PdGetPageSetup();
    const double sx = page.width() / (setup.paperWidth / 1440.0);
    const double sy = page.height() / (setup.paperHeight / 1440.0);
    return QRect(
        QPoint(static_cast<int>(setup.leftMargin / 1440.0 * sx), static_cast<int>(setup.topMargin / 1440.0 * sy)),
        QPoint(static_cast<int>((setup.paperWidth - setup.rightMargin) / 1440.0 * sx) - 1,
               static_cast<int>((setup.paperHeight - setup.bottomMargin) / 1440.0 * sy) - 1));
}

// File > Print Preview of every document kind of the project, started from each editor as a
// user does (the program in all three languages, the status chart as table and as trend),
// shows pages with the document's body on them, and the program goes on afterwards. The
// page pictures are saved beside the screenshots.
TEST_F(DocumentedProject, PrintPreviewOfEveryDocumentKindShowsItsPages)
{
    WriteProject();
    struct Case
    {
        const char* name;
        UINT view; // the editor the preview starts from
        int component;
        int trend; // -1: the chart's view stays as it is
    };
    const Case cases[] = {
        {"program-stl", ID_PD_VIEW_STL, 0, -1},
        {"program-ladder", ID_PD_VIEW_LADDER, 0, -1},
        {"program-fbd", ID_PD_VIEW_FBD, 0, -1},
        {"symbol-table", ID_PD_VIEW_SYMBOL_TABLE, 3, -1},
        {"chart-table", ID_PD_VIEW_STATUS_CHART, 2, 0},
        {"chart-trend", ID_PD_VIEW_STATUS_CHART, 2, 1},
        {"data-block", ID_PD_VIEW_DATA_BLOCK, 1, -1},
        {"cross-reference", ID_PD_VIEW_CROSS_REFERENCE, 4, -1},
        {"system-block", ID_PD_VIEW_DATA_BLOCK, PD_PREVIEW_SYSTEM_BLOCK, -1},
        {"wizard-reports", ID_PD_VIEW_DATA_BLOCK, PD_PREVIEW_CONFIGURATIONS, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.trend >= 0)
            ShowChartAsTrend(c.trend != 0);
        ChooseLanguageAfterEdits(c.view);
        QApplication::processEvents();
        PdPreviewView* preview = OpenPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
        if (preview->GetCurrentComponent() != c.component)
            preview->ShowComponent(c.component);
        ASSERT_EQ(preview->GetCurrentComponent(), c.component);
        ASSERT_GE(preview->GetMaxPage(), 1u);
        QWidget* window = preview->GetWidget();
        window->resize(900, 700);
        QApplication::processEvents();
        shelltest::Screenshot(window, (std::string("preview-") + c.name).c_str());
        const QImage page = preview->RenderPage(1);
        ASSERT_FALSE(page.isNull());
        page.save(QStringLiteral(ZEL_SCREENSHOT_DIR "/preview-page-%1.png").arg(QLatin1String(c.name)));
        // The body is on the page, inside its margins, not only the header and the footer.
        EXPECT_GT(InkIn(page, BodyOnPicture(page)), 0.0005) << "the page's body is blank";
        // Nothing stands in the top-left corner outside the margins (a part drawn at the
        // page's origin instead of the body).
        const QRect body = BodyOnPicture(page);
        EXPECT_EQ(InkIn(page, QRect(0, 0, body.left() - 2, body.top() - 2)), 0.0) << "ink in the corner";
        ClosePreview(preview);
        EXPECT_EQ(Frame().File().GetPreviewView(), nullptr);
    }
}

// One word of a PDF page and where it stands (points from the page's top left).
struct PdfWord
{
    QString text;
    QRectF box;
};
using PdfPage = std::vector<PdfWord>;

// The words of every page of a PDF with their boxes (pdftotext -bbox).
std::vector<PdfPage> PdfWords(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    QXmlStreamReader xml(process.readAllStandardOutput());
    std::vector<PdfPage> pages;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page"))
        {
            pages.emplace_back();
        }
        else if (xml.name() == QLatin1String("word") && !pages.empty())
        {
            const auto a = xml.attributes();
            const QPointF top(a.value(QStringLiteral("xMin")).toDouble(), a.value(QStringLiteral("yMin")).toDouble());
            const QPointF bottom(a.value(QStringLiteral("xMax")).toDouble(),
                                 a.value(QStringLiteral("yMax")).toDouble());
            pages.back().push_back({xml.readElementText(), QRectF(top, bottom)});
        }
    }
    return pages;
}

// The program, the symbol table, the status chart (as a trend) and the data block printed to
// PDF as one job: every page's words stand where the page layout puts them (the body inside
// the margins, the header above and the footer below it), no word is printed over another,
// the data block's lines and the trend's addresses are on their pages. The page pictures
// (pdftoppm) are saved beside the screenshots.
TEST_F(DocumentedProject, EveryPrintedPageStandsWhereThePageLayoutPutsIt)
{
    if (!HaveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    WriteProject();
    ShowChartAsTrend(true);
    // The program as statement list and as ladder, whose networks have their symbol
    // information tables.
    for (UINT language : {ID_PD_VIEW_STL, ID_PD_VIEW_LADDER})
    {
        SCOPED_TRACE(language == ID_PD_VIEW_STL ? "STL" : "LAD");
        ChooseLanguageAfterEdits(language);
        QApplication::processEvents();
        CheckPrintedLayout(language == ID_PD_VIEW_STL ? "stl" : "lad");
    }
}

void DocumentedProject::CheckPrintedLayout(const char* name)
{
    PdPrintOptions options;
    options.m_Ids[0] = Units();
    Pd_ID table;
    ASSERT_EQ(TAB_GetId(3003, 0, table), 0);
    options.m_Ids[1].push_back(table);
    options.m_Ids[2].push_back(m_chart);
    options.m_Ids[3].push_back(m_page);
    const QString path = QString::fromStdString((m_dir / (std::string(name) + ".pdf")).string());
    QPrinter printer(QPrinter::HighResolution);
    PdPreparePrinter(printer, PdGetPageSetup());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const LONG printed = Frame().File().PrintComponentsTo(printer, options);
    ASSERT_GT(printed, static_cast<LONG>(options.m_Ids[0].size()) + 2);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());

    const std::vector<PdfPage> pages = PdfWords(path);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(printed));
    const PdPageSetup& setup = PdGetPageSetup();
    // Points: a twip is a twentieth of one.
    const QRectF body(
        QPointF(setup.leftMargin / 20.0, setup.topMargin / 20.0),
        QPointF((setup.paperWidth - setup.rightMargin) / 20.0, (setup.paperHeight - setup.bottomMargin) / 20.0));
    const double slack = 2.0;
    int dataPage = -1;
    int trendPage = -1;
    for (std::size_t p = 0; p < pages.size(); ++p)
    {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const PdfPage& words = pages[p];
        ASSERT_FALSE(words.empty());
        QString all;
        for (const PdfWord& w : words)
        {
            all += w.text + QLatin1Char(' ');
            // Header words above the body, footer words below it, the rest inside it; none
            // left or right of the margins.
            EXPECT_GE(w.box.left(), body.left() - slack) << w.text.toStdString();
            EXPECT_LE(w.box.right(), body.right() + slack) << w.text.toStdString();
        }
        // The page number sits in the footer, under the body.
        bool numbered = false;
        for (const PdfWord& w : words)
            if (w.text == QStringLiteral("/") && w.box.top() >= body.bottom() - slack)
                numbered = true;
        EXPECT_TRUE(numbered) << all.toStdString();
        // No word is printed over another.
        for (std::size_t a = 0; a < words.size(); ++a)
            for (std::size_t b = a + 1; b < words.size(); ++b)
            {
                const QRectF overlap = words[a].box.adjusted(1, 1, -1, -1) & words[b].box.adjusted(1, 1, -1, -1);
                EXPECT_TRUE(overlap.isEmpty())
                    << words[a].text.toStdString() << " over " << words[b].text.toStdString();
            }
        if (all.contains(QStringLiteral("VD208")))
            dataPage = static_cast<int>(p);
        if (all.contains(QStringLiteral("VW10")))
            trendPage = static_cast<int>(p);
        for (const PdfWord& w : words)
            if (w.text == QStringLiteral("VD208") || w.text == QStringLiteral("VW10"))
            {
                // Lines of the data block and the chart's rows stand in the body.
                EXPECT_GE(w.box.top(), body.top() - slack) << w.text.toStdString();
                EXPECT_LE(w.box.bottom(), body.bottom() + slack) << w.text.toStdString();
            }
    }
    EXPECT_GE(dataPage, 0) << "the data block's lines are on no page";
    EXPECT_GE(trendPage, 0) << "the trend's addresses are on no page";
    // The first page is the main program's: its networks, not the data block's lines.
    QString first;
    for (const PdfWord& w : pages.front())
        first += w.text + QLatin1Char(' ');
    EXPECT_TRUE(first.contains(QStringLiteral("Network"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("VD208"))) << first.toStdString();

    // The pictures of the pages: each has its print on the paper.
    const QString prefix = QStringLiteral(ZEL_SCREENSHOT_DIR "/print-%1-page").arg(QLatin1String(name));
    QDir().mkpath(QStringLiteral(ZEL_SCREENSHOT_DIR));
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), path, prefix});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    for (int p = 1; p <= printed; ++p)
    {
        QImage picture;
        for (const QString& name : {QStringLiteral("%1-%2.png").arg(prefix).arg(p),
                                    QStringLiteral("%1-%2.png").arg(prefix).arg(p, 2, 10, QLatin1Char('0'))})
            if (picture.isNull())
                picture.load(name);
        ASSERT_FALSE(picture.isNull()) << p;
        EXPECT_GT(InkIn(picture, BodyOnPicture(picture)), 0.0002) << "page " << p << " has a blank body";
    }
}

} // namespace
