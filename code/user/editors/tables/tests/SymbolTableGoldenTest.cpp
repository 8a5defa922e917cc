// A golden picture of a symbol table window: indicators, marked names and addresses, the
// current row's colours, the ruler and the tab strip, compared with the committed reference
// within a small tolerance. A mismatch writes the new picture and the difference into the
// build tree; ZEL_UPDATE_GOLDEN=1 writes the reference instead.
#include <testing/FakeEditorHost.h>
#include "FakeSymbolModel.h"

#include <PrintView/PdPageSetup.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <testing/GoldenImage.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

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
    EXPECT_TRUE(zeltest::MatchesGolden(frame.GetWidget()->grab().toImage(), QStringLiteral(ZEL_TABLES_TEST_DATA),
                                       QStringLiteral(ZEL_TABLES_TEST_OUTPUT), QStringLiteral("symbol-table")));
}

} // namespace
