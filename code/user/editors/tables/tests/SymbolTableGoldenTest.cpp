// A golden picture of a symbol table window: indicators, marked names and addresses, the
// current row's colours, the ruler and the tab strip, compared with the committed reference
// within a small tolerance. A mismatch writes the new picture and the difference into the
// build tree; ZEL_UPDATE_GOLDEN=1 writes the reference instead.
#include "FakeEditorHost.h"
#include "FakeSymbolModel.h"

#include <PrintView/PdPageSetup.h>
#include <TableEditors/PdSymbolEditorDoc.h>
#include <TableEditors/PdSymbolEditorView.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

void ExpectGolden(const QImage& picture, const char* name)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QString reference = QString(ZEL_TABLES_TEST_DATA "/") + name + ".png";
    QDir().mkpath(QStringLiteral(ZEL_TABLES_TEST_OUTPUT));
    const QString output = QString(ZEL_TABLES_TEST_OUTPUT "/") + name + ".png";
    ASSERT_TRUE(image.save(output));
    if (const char* update = std::getenv("ZEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(image.save(reference));
        return;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << reference.toStdString();
    ASSERT_EQ(expected.size(), image.size());
    QImage diff = image.copy();
    int off = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor p = image.pixelColor(x, y);
            const QColor q = expected.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
            {
                ++off;
                diff.setPixelColor(x, y, Qt::red);
            }
        }
    const double share = static_cast<double>(off) / (image.width() * image.height());
    if (share > 0.002)
        diff.save(QString(ZEL_TABLES_TEST_OUTPUT "/") + name + "-diff.png");
    EXPECT_LE(share, 0.002) << "see " << output.toStdString();
}

TEST(SymbolTableGolden, WindowAsCommitted)
{
    PdSetPageSetup(PdPageSetup());
    FakeEditorHost host;
    host.objects[3003] = {"USER1", "Motors", "Valves"};
    FakeSymbolModel model;
    model.Add(0, "Start_Button", "I0.0", "Starts the conveyor");
    model.Add(0, "Stop_Button", "I0.1", "Stops the conveyor");
    model.Add(0, "Conveyor", "Q0.0", "Conveyor motor contactor");
    model.Add(0, "Speed", "VW100", "Set point in rpm");
    model.Add(0, "Speed_Low", "VB100", "Overlaps the set point");
    model.Add(0, "Spare", "M1.7", "");
    model.tables[0][3].flags = 0x200;       // overlapping
    model.tables[0][4].flags = 0x200 | 0x2; // overlapping, address marked
    model.tables[0][5].flags = 0x400 | 0x8; // unused, name marked
    PdSymbolEditorDoc doc;
    PdSymbolEditorFrame frame;
    frame.CreateFrame("Symbol Table", nullptr);
    ASSERT_TRUE(frame.OnCreateClient(&doc));
    frame.GetWidget()->resize(720, 260);
    frame.GetWidget()->show();
    QApplication::processEvents();
    frame.m_TabManager.GetActiveSymView()->GetGrid().SetCurrentCell(3, 3);
    QApplication::processEvents();
    ExpectGolden(frame.GetWidget()->grab().toImage(), "symbol-table");
}

} // namespace
