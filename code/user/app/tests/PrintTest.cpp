// Printing in the running program over the real model: the project's components printed to
// PDF as one job with one page numbering, and File Print through its dialogs.
#include "ShellFixture.h"

#include <Plindora/PdCommandIds.h>
#include <PrintView/PdPageSetup.h>
#include <PrintView/PdPrintHost.h>
#include <PrintView/PdPrintJob.h>
#include <PrintView/PdPrintOptions.h>

#include <Execgate/ExecTab.h>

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

}  // namespace
