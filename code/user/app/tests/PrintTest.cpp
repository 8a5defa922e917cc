// Printing in the running program over the real model: the project's components printed to
// PDF as one job with one page numbering, and File Print through its dialogs.
#include "ShellFixture.h"

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Plindora/PdCommandIds.h>
#include <Plindora/PdShellCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPreviewView.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstring>

namespace {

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
        for (unsigned short i = 0; i < count; ++i) {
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
        EXPECT_GT(Frame().PrintComponentsTo(printer, options), 0) << file;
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
    for (unsigned short i = 0; i < units; ++i) {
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
    const LONG pages = Frame().PrintComponentsTo(printer, options);
    ASSERT_GT(pages, static_cast<LONG>(units));  // a page per unit at least, and the system block
    EXPECT_EQ(PdPrintGetPageCount(), static_cast<UINT>(pages));
    const QStringList printed = PdfText(path).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_TRUE(printed[p].contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%2\\b").arg(p + 1).arg(pages))))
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
    m_dialogs.push_back([](QWidget* dialog) {
        auto* components = dialog->findChild<QListWidget*>();
        // Only the system block.
        for (int i = 0; i < components->count(); ++i) {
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
    for (const Pd_ID& unit : units) {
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
    auto print = [this](PdPrintOptions options, const std::string& file) {
        const QString path = QString::fromStdString((m_dir / file).string());
        QPrinter printer(QPrinter::HighResolution);
        PdPreparePrinter(printer, PdGetPageSetup());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const LONG pages = Frame().PrintComponentsTo(printer, options);
        return std::pair{pages, PdfText(path)};
    };
    PdPrintOptions alone;
    alone.m_Ids[3].push_back(page);
    PdPrintOptions all = alone;
    all.m_Ids[0] = Units();
    all.SystemBlock() = 1;
    const QRegularExpression line(QStringLiteral("VW2\\s+1000,\\s*2000"));
    for (bool editorOpen : {false, true}) {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        if (editorOpen) {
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
            if (onePage.contains(QStringLiteral("VD8"))) {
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
        for (int x = 0; x < rgb.width(); ++x) {
            const int grey = qGray(rgb.pixel(x, y));
            if (grey >= 245) {
                inks.paper += 1;
            } else if (grey <= 90) {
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
    PdPreviewView* preview = Frame().GetPreviewView();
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
    EXPECT_EQ(Frame().GetPreviewView(), nullptr);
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
    const char* rows[][2] = {{"Motor", "Q0.0"}, {"Pump", "Q0.1"}, {"Lamp", "Q0.2"}, {"Start1", "I0.0"},
                             {"Stop1", "I0.1"}};
    unsigned short count = 0;
    ASSERT_EQ(SYM_GetNumberRows(table, count), 0);
    if (count < std::size(rows)) {
        ASSERT_EQ(SYM_InsertRow(table, count, static_cast<unsigned short>(std::size(rows) - count)), 0);
    }
    for (unsigned short i = 0; i < std::size(rows); ++i) {
        ASSERT_EQ(SYM_SetName(table, i, rows[i][0]), 0) << i;
        ASSERT_EQ(SYM_SetValue(table, i, rows[i][1]), 0) << i;
    }
    for (bool editorOpen : {false, true}) {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        if (editorOpen) {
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
        ASSERT_EQ(Frame().PrintComponentsTo(printer, options), 1);
        const QStringList lines = PdfText(path).split(QChar('\n'));
        int previous = -1;
        for (const auto& [name, address] : rows) {
            int found = -1;
            for (int l = 0; l < lines.size(); ++l)
                if (lines[l].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(name))))) {
                    found = l;
                    break;
                }
            ASSERT_GE(found, 0) << name << "\n" << lines.join('\n').toStdString();
            EXPECT_GT(found, previous) << name << "\n" << lines.join('\n').toStdString();
            // The name's line holds its address and no other symbol.
            EXPECT_TRUE(lines[found].contains(QLatin1String(address))) << lines[found].toStdString();
            for (const auto& other : rows) {
                if (std::strcmp(other[0], name) == 0)
                    continue;
                const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QLatin1String(other[0])));
                EXPECT_FALSE(lines[found].contains(word)) << lines[found].toStdString();
            }
            previous = found;
        }
    }
}

}  // namespace
