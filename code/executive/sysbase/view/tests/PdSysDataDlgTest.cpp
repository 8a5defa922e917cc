// The system data view offscreen: the tree of a project's units, the views without a current
// project, the enumeration texts, and the error search with its wrap-around question.
#include "SysDataView/PdSysDataDlg.h"

#include "PdSysDataDump.h"

#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace
{

// Makes the one QApplication on the first call and returns the same object afterwards, because Qt
// allows a single instance and needs it before a widget is built. argc and argv are static because
// QApplication keeps referring to them for as long as it lives. The object is held by pointer and
// not deleted, so no Qt teardown runs among the static destructors.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "SysDataViewTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Flattens the tree into column 0 texts in the iterator's order, each parent before its children,
// so entry 0 is the first top-level item. Collapsed branches are included, so a test need not
// expand anything first.
QStringList Texts(QTreeWidget* pTree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(pTree); *it != nullptr; ++it)
        texts << (*it)->text(0);
    return texts;
}

// Gives each test its own project with three units and makes it the current one through
// g_pProject, which the dialog reads. The tests find a unit again by building a Pd_ID from the
// same values as here.
class PdSysDataDlgTest : public ::testing::Test
{
protected:
    PdSysDataDlgTest()
    {
        App();
        m_pSaved = g_pProject;
        auto* pMap = static_cast<PdPouMap*>(m_Project.GetPouMapObject()->QueryBase(g_pdPouMapID));
        for (const auto& [type, name] :
             {std::pair{PD_IDTYPE_OB, "MAIN"}, std::pair{PD_IDTYPE_SBR, "SBR_0"}, std::pair{PD_IDTYPE_INT, "INT_0"}})
        {
            Pd_ID id(type, 0, 1, GUID_NULL);
            pMap->AddAt(id);
            pMap->SetName(id, EXString(name));
            PdPou* pPou = nullptr;
            pMap->GetAt(id, pPou);
            // The tests count on two networks per unit: network index 1 must appear as "Network
            // 2".
            pPou->InsertNetwork(0, PD_LANG_LAD, 2);
        }
        PdPou* pSbr = nullptr;
        pMap->GetAt(Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), pSbr);
        PdLocal good;
        good.SetName(PdString("IN1"));
        // Two bits are set, 0x40 and 0x01, and the unit tree test expects two flag lines for them,
        // "Editable" and "Used".
        good.SetFlags(0x41);
        good.SetMemArea(0x10);
        pSbr->GetLocTable().Add(&good);
        PdLocal bad;
        bad.SetName(PdString("BAD"));
        // This local supplies the "ERROR:Illegal Data Type" line. It has to stay the only error in
        // the SBR tree, since the wrap-around test expects the second search to find nothing else.
        bad.SetFlags(0x02);
        pSbr->GetLocTable().Add(&bad);
        g_pProject = &m_Project;
    }
    // Runs before m_Project is destroyed, so the global doesn't keep pointing at a dead project.
    // It also undoes the null that one test stores there.
    ~PdSysDataDlgTest() override { g_pProject = m_pSaved; }

    PdProject m_Project;
    PdProject* m_pSaved = nullptr;
};

TEST_F(PdSysDataDlgTest, ShowsTheUnitTreeOffscreen)
{
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), 0);
    dialog.show();
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    const QStringList texts = Texts(dialog.Tree());
    EXPECT_EQ(texts.value(0), QStringLiteral("SBR_0 (POU_SBR:0)"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Protected: No")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Created : ") + QString()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local Variable Table")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local Var Name: IN1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local Flag: Editable")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local Flag: Used")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Memory Areas: V:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Local Flag: ERROR:Illegal Data Type")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Network 2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("<No Network Title>")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Program Block Source: User Generated")));
    // Each item's tool tip names its image: the unit's is image 0.
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->toolTip(0), QStringLiteral("Image : 0"));

    // The main program shows its time stamps, an interrupt routine neither those nor locals.
    PdSysDataDlg main(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 0);
    const QStringList mainTexts = Texts(main.Tree());
    // filter() matches part of a line, so the time stamp after the label can be anything;
    // contains() on the list compares whole lines.
    EXPECT_TRUE(mainTexts.filter(QStringLiteral("Created : ")).size() == 1);
    PdSysDataDlg interrupt(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_INT, 0, 1, GUID_NULL), 0);
    const QStringList intTexts = Texts(interrupt.Tree());
    EXPECT_TRUE(intTexts.filter(QStringLiteral("Created")).isEmpty());
    EXPECT_FALSE(intTexts.contains(QStringLiteral("Local Variable Table")));
}

TEST_F(PdSysDataDlgTest, NetworkAndInstructionViews)
{
    // The constructor already runs the initial view, so the tree can be read without show(). The
    // index counts from zero while the title counts from one: 1 gives "Network 2".
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_NETWORK, Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 1);
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->text(0), QStringLiteral("Network 2"));
    dialog.Button(IDC_SYSDATA_VIEW_INSTRUCTION)->click();
    // Still one item: the new view replaces the network instead of being added beside it. Nothing
    // was compiled here, so that item reports 0 instructions.
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.Tree()->topLevelItem(0)->text(0),
              QStringLiteral("0 STL Instructions - Perhaps Compiling the Program will Help"));
}

TEST_F(PdSysDataDlgTest, WithoutCurrentProjectViewsAreEmptyAndStatusClientsKeepsTheTree)
{
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 0);
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    // Cleared while the dialog is open, which shows that the views look at the global on each
    // click and not just at construction.
    g_pProject = nullptr;
    // Has to be clicked before the other views, while the tree still holds an item; once they have
    // emptied it, there would be nothing left to see kept.
    dialog.Button(IDC_SYSDATA_STATUS_CLIENTS)->click();
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    for (PdSysDataControl id : {IDC_SYSDATA_VIEW_POU, IDC_SYSDATA_VIEW_NETWORK, IDC_SYSDATA_VIEW_INSTRUCTION})
    {
        dialog.Button(id)->click();
        EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0) << id;
    }
}

TEST_F(PdSysDataDlgTest, FindErrorsAndWrapAround)
{
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), 0);
    int asked = 0;
    // Replaces the message box, which would wait for a user and stall the run. Returning true
    // answers Yes, so the search goes on from the top of the tree.
    dialog.SetAsker(
        [&asked](const QString&)
        {
            ++asked;
            return true;
        });
    // Next before any First does nothing.
    dialog.Button(IDC_SYSDATA_FIND_NEXT_ERROR)->click();
    EXPECT_EQ(dialog.Tree()->currentItem(), nullptr);
    EXPECT_EQ(asked, 0);

    dialog.Button(IDC_SYSDATA_FIND_FIRST_ERROR)->click();
    QTreeWidgetItem* pFound = dialog.Tree()->currentItem();
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->text(0), QStringLiteral("Local Flag: ERROR:Illegal Data Type"));
    // The only error: Next asks, finds nothing after Yes and keeps the selection.
    dialog.Button(IDC_SYSDATA_FIND_NEXT_ERROR)->click();
    // Next starts after the found item, reaches the end and asks once. The second pass from the
    // top skips the remembered item, so it finds nothing and the selection stays.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.Tree()->currentItem(), pFound);
}

TEST_F(PdSysDataDlgTest, ExpandAndCollapseAll)
{
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_POU, Pd_ID(PD_IDTYPE_SBR, 0, 1, GUID_NULL), 0);
    dialog.Button(IDC_SYSDATA_EXPAND_ALL)->click();
    for (QTreeWidgetItemIterator it(dialog.Tree()); *it != nullptr; ++it)
    {
        // Leaves are passed over because expansion has no meaning without children.
        if ((*it)->childCount() > 0)
        {
            EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
        }
    }
    dialog.Button(IDC_SYSDATA_COLLAPSE_ALL)->click();
    EXPECT_FALSE(dialog.Tree()->topLevelItem(0)->isExpanded());
}

TEST(PdSysDataDumpText, SizesAreasAndKinds)
{
    EXPECT_EQ(PdSysDataDump::SizeText(4), QStringLiteral("WORD_SIZE"));
    // 10 is 8 + 2, so two size names are joined and the raw value follows in hex. 3 also contains
    // the 2 bit, yet it must give the error text and not a partial list.
    EXPECT_EQ(PdSysDataDump::SizeText(10), QStringLiteral("DWORD_SIZE | BYTE_SIZE (0x0000000a)"));
    EXPECT_EQ(PdSysDataDump::SizeText(3), QStringLiteral("ERROR: Unknown Parameter Size: 0x00000003"));
    EXPECT_EQ(PdSysDataDump::MemoryAreasText(1u << 20), QStringLiteral("Memory Areas: Unused:"));
    EXPECT_EQ(PdSysDataDump::MemoryAreasText(0x3), QStringLiteral("Memory Areas: DI:DO:"));
    EXPECT_EQ(PdSysDataDump::VarKindName(1), QStringLiteral("VAR_IN_OUT"));
    // A value the table lacks gives an empty string, unlike an unknown size, which gives an
    // "ERROR:" line.
    EXPECT_EQ(PdSysDataDump::VarKindName(7), QString());
    EXPECT_EQ(PdSysDataDump::ScopeName(2), QStringLiteral("LOCAL_SCOPE"));
    EXPECT_EQ(PdSysDataDump::SchemeName(8), QStringLiteral("eSIGZel_EXEC_STAT_IGNORE_STACK"));
    EXPECT_EQ(PdSysDataDump::CategoryName(131088), QStringLiteral("eSIGZel_INSTR_CATEGORY_TIMER"));
    EXPECT_EQ(PdSysDataDump::CategoryName(3), QString());
    EXPECT_EQ(PdSysDataDump::CompileFormatName(9), QStringLiteral("eSIGZel_COMPILE_FORMAT_J"));
}

TEST_F(PdSysDataDlgTest, StatusClientsShowTheChartMap)
{
    const Pd_ID id = m_Project.AddStatusChart(4000);
    PdStatusChart* pChart = m_Project.GetStatusChart(id);
    ASSERT_NE(pChart, nullptr);
    COperand operand;
    operand.m_nKind = OPERAND_ADDRESS;
    operand.m_Address.m_eMode = ADDR_DIRECT;
    operand.m_Address.m_eSize = OPSIZE_BYTE;
    operand.m_Address.m_eArea = AREA_V;
    // Area V, byte size and offset 4 together make the "VB4" expected in the row's text below.
    operand.m_Address.m_ulOffset = 4;
    PdStatus addressed;
    addressed.SetOperand(operand);
    ASSERT_TRUE(pChart->InsertAt(0, &addressed));
    // A row without an address is not shown.
    PdStatus empty;
    ASSERT_TRUE(pChart->InsertAt(1, &empty));

    // Built after the chart is filled, because the constructor takes the tree's content from the
    // project at once.
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_STATUS_CLIENTS, Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 0);
    QTreeWidget* pTree = dialog.Tree();
    ASSERT_EQ(pTree->topLevelItemCount(), 3);
    EXPECT_EQ(pTree->topLevelItem(0)->text(0), QStringLiteral("PdStatusChartMap - 1 Charts"));
    EXPECT_EQ(pTree->topLevelItem(1)->text(0),
              QStringLiteral("Timebase: ") +
                  PdSysDataDump::TimeBaseName(m_Project.GetStatusChartMap()->GetTrendTimeBase()));
    // Without this check the comparison above would also pass for a time base with no name, as
    // both sides would end in the same empty text.
    EXPECT_FALSE(PdSysDataDump::TimeBaseName(m_Project.GetStatusChartMap()->GetTrendTimeBase()).isEmpty());
    EXPECT_EQ(pTree->topLevelItem(2)->text(0),
              QStringLiteral("TrendData Array - %1 Entries").arg(m_Project.GetStatusChartMap()->GetTrendDataCount()));
    QTreeWidgetItem* pMapItem = pTree->topLevelItem(0);
    ASSERT_EQ(pMapItem->childCount(), 1);
    QTreeWidgetItem* pChartItem = pMapItem->child(0);
    // Only the start is compared, since the pointer value that follows changes from run to run.
    // The title counts both rows, although just the addressed one becomes a child.
    EXPECT_TRUE(pChartItem->text(0).startsWith(
        QStringLiteral("PdStatusChart %1 has 2 row(s)     Ptr = ").arg(PdUiText(pChart->GetName()))))
        << pChartItem->text(0).toStdString();
    // The image number is also kept in the item's user data, so the kind of item can be checked
    // without comparing icons.
    EXPECT_EQ(pChartItem->data(0, Qt::UserRole).toInt(), PD_IMG_CHART);
    ASSERT_EQ(pChartItem->childCount(), 1);
    EXPECT_TRUE(pChartItem->child(0)->text(0).startsWith(QStringLiteral("PdStatus(VB4) Ptr = ")))
        << pChartItem->child(0)->text(0).toStdString();
    EXPECT_EQ(pChartItem->child(0)->data(0, Qt::UserRole).toInt(), PD_IMG_CHART_ROW);
}

TEST_F(PdSysDataDlgTest, CellNetworkShowsItsCompiledCode)
{
    // Without a signature server the cells get no item; the compiled-code item is always there.
    PdSysDataDlg dialog(PD_LANG_LAD, PD_SYSDATA_VIEW_NETWORK, Pd_ID(PD_IDTYPE_OB, 0, 1, GUID_NULL), 0);
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* pNetwork = dialog.Tree()->topLevelItem(0);
    ASSERT_EQ(pNetwork->childCount(), 3);
    EXPECT_EQ(pNetwork->child(2)->text(0),
              QStringLiteral("0 STL Instructions - Perhaps Compiling the Program will Help"));
    EXPECT_EQ(PdSysDataDump::GraphicName(3), QStringLiteral("CONTACT"));
    EXPECT_EQ(PdSysDataDump::GraphicName(9), QString());
}

} // namespace
