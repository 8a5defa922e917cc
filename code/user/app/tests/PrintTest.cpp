// Printing in the running program over the real model: the project's components printed to
// PDF as one job with one page numbering, and File Print through its dialogs.
#include "ShellFixture.h"

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <Plindora/PdCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>

#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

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
    }
}

}  // namespace
