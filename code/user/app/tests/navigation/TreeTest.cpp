// The project and instruction tree over the real model: rename in place, synchronisation
// after changes, activation by double click and Return, one open folder, drag data, and drops
// on the favourites folder (only from this control, the node checked again).
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdNodePictures.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ui/services/ZelDragDrop.h>

#include <Execgate/ExecGrid.h>
#include <EditorFramework/PdDocument.h>
#include <Execgate/ExecTab.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <Execgate/ExecTree.h>

#include <QDir>
#include <QDragMoveEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <PrintView/PdPreviewView.h>

namespace
{

using shelltest::ShellFrame;

class Tree : public ShellFrame
{
protected:
    PdTreeCtrl& Ctrl() { return Frame().GetTreeBar()->GetTreeCtrl(); }
    QTreeWidget* View() { return Ctrl().GetTreeWidget(); }

    // The first item whose node has the id (or the node type, with type set).
    QTreeWidgetItem* ItemOf(Pd_IDType type, WORD offset, int nodeType = -1)
    {
        for (QTreeWidgetItemIterator it(View()); *it; ++it)
        {
            const unsigned long node = Ctrl().GetItemNode(*it);
            if (nodeType >= 0 && Ctrl().GetNodeType(node) != nodeType)
                continue;
            const Pd_ID id = Ctrl().GetNodeId(node);
            if (id.type == type && id.offset == offset)
                return *it;
        }
        return nullptr;
    }

    QTreeWidgetItem* ItemOfType(int nodeType)
    {
        for (QTreeWidgetItemIterator it(View()); *it; ++it)
            if (Ctrl().GetNodeType(Ctrl().GetItemNode(*it)) == nodeType)
                return *it;
        return nullptr;
    }

    CString NameOf(const Pd_ID& id)
    {
        CString name;
        TAB_GetName(id, name);
        return name;
    }

    void Select(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        View()->setFocus();
        View()->setCurrentItem(item);
        View()->scrollToItem(item);
    }

    // Renames the selected item as the user does: F2, the new text, Return.
    void TypeNewLabel(const QString& text)
    {
        QTest::keyClick(View(), Qt::Key_F2);
        auto* editor = View()->findChild<QLineEdit*>(QStringLiteral("treeLabelEditor"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maxLength(), 23);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(Tree, RenameAProgramUnitInPlace)
{
    Start();
    const Pd_ID sbr(1001, 0, 0, GUID_NULL);
    Select(ItemOf(1001, 0, 7));
    TypeNewLabel(QStringLiteral("Pump"));
    EXPECT_STREQ(NameOf(sbr).GetString(), "Pump");
    // The label shows the model's name with its details, the editor the plain name.
    EXPECT_TRUE(ItemOf(1001, 0, 7)->text(0).startsWith(QStringLiteral("Pump (")));
    EXPECT_EQ(ItemOf(1001, 0, 7)->data(0, Qt::EditRole).toString(), QStringLiteral("Pump"));

    // A name that is no symbol is refused by the model and shown after the edit ended.
    m_answers.push_back(IDOK);
    Select(ItemOf(1001, 0, 7));
    TypeNewLabel(QStringLiteral("1 bad"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_STREQ(NameOf(sbr).GetString(), "Pump");
    EXPECT_TRUE(ItemOf(1001, 0, 7)->text(0).startsWith(QStringLiteral("Pump (")));

    // The label editor takes no more than 23 characters.
    Select(ItemOf(1001, 0, 7));
    TypeNewLabel(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_STREQ(NameOf(sbr).GetString(), "ABCDEFGHIJKLMNOPQRSTUVW");
}

TEST_F(Tree, RenameIsRefusedWhereTheModelRefusesIt)
{
    Start();
    // The system block cannot be renamed: no editor opens.
    Select(ItemOf(6000, 0, 40));
    QTest::keyClick(View(), Qt::Key_F2);
    EXPECT_EQ(View()->findChild<QLineEdit*>(QStringLiteral("treeLabelEditor")), nullptr);
    EXPECT_FALSE(Ctrl().CanRename());
}

TEST_F(Tree, ChangesOfTheModelKeepTheOtherItems)
{
    Start();
    QTreeWidgetItem* main = ItemOf(1000, 0, 5);
    QTreeWidgetItem* chart = ItemOf(4000, 0, 29);
    ASSERT_NE(main, nullptr);
    ChooseMenu(ID_PD_INSERT_SUBROUTINE);
    QTreeWidgetItem* added = ItemOf(1001, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ItemOf(1000, 0, 5), main);
    EXPECT_EQ(ItemOf(4000, 0, 29), chart);

    // Delete on the first subroutine asks; No keeps it, Yes removes just that item.
    Select(ItemOf(1001, 0, 7));
    m_answers.push_back(IDNO);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_NE(ItemOf(1001, 0, 7), nullptr);
    m_answers.push_back(IDYES);
    Select(ItemOf(1001, 0, 7));
    QTest::keyClick(View(), Qt::Key_Delete);
    QApplication::processEvents();
    unsigned short count = 0;
    TAB_GetCount(1001, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ItemOf(1000, 0, 5), main);
    EXPECT_EQ(ItemOf(4000, 0, 29), chart);
    EXPECT_EQ(m_boxes.size(), 2u);
}

TEST_F(Tree, DoubleClickOnAFolderOpensNothingReturnOpensItsEditor)
{
    Start();
    QTreeWidgetItem* block = ItemOf(1000, 0, 4);
    Select(block);
    const bool expanded = block->isExpanded();
    const QRect rect = View()->visualItemRect(block);
    QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(block->isExpanded(), expanded);

    // Return opens the program editor with the unit's tab.
    Select(block);
    QTest::keyClick(View(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(PdGetApp()->GetEditorDocument(0), nullptr);
}

// Opening a symbol table as the tree opens a project object (by type and offset) brings up
// the symbol table editor with that table's tab active, also when the editor was open on
// another table.
TEST_F(Tree, OpeningASymbolTableActivatesItsTab)
{
    Start();
    Pd_ID second;
    ASSERT_EQ(TAB_Insert(3000, second), 0);
    const WORD count = PdGetObjectCount(3003);
    ASSERT_GE(count, 2);
    for (WORD index : {WORD(count - 1), WORD(0)})
    {
        const Pd_ID table = PdGetObjectId(3003, index);
        Frame().SendMessage(WM_PD_OPEN_OBJECT, static_cast<WPARAM>(table.type), static_cast<LPARAM>(table.offset));
        QApplication::processEvents();
        auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
        ASSERT_NE(frame, nullptr) << index;
        int active = -1;
        frame->m_TabManager.GetActiveTab(active);
        EXPECT_EQ(active, index);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
    }
}

// The symbol tables stand as nodes of their folder under the project, named as the model
// names them; a double click on one opens the symbol table editor with that table's tab.
TEST_F(Tree, SymbolTablesStandInTheirFolderAndOpenOnTheirTab)
{
    Start();
    Pd_ID added;
    ASSERT_EQ(TAB_Insert(3000, added), 0);
    ASSERT_EQ(TAB_SetName(added, CString("Pumps")), 0);
    Ctrl().Refresh();

    QTreeWidgetItem* folder = ItemOfType(21);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(0), QStringLiteral("Symbol Table"));
    const WORD count = PdGetObjectCount(3003);
    ASSERT_GE(count, 2);
    ASSERT_EQ(folder->childCount(), count);
    for (WORD index = 0; index < count; ++index)
    {
        const Pd_ID table = PdGetObjectId(3003, index);
        QTreeWidgetItem* item = folder->child(index);
        const unsigned long node = Ctrl().GetItemNode(item);
        EXPECT_EQ(Ctrl().GetNodeId(node).type, table.type) << index;
        EXPECT_EQ(Ctrl().GetNodeId(node).offset, table.offset) << index;
        EXPECT_EQ(Ctrl().GetNodeType(node), table.type == 3001 ? 23 : 22) << index;
        EXPECT_EQ(item->text(0), QString::fromLatin1(NameOf(table).GetString())) << index;
    }
    EXPECT_NE(ItemOf(added.type, added.offset, 22), nullptr);

    PdTreeCtrl::WriteOption("CollapseTree", 1);
    folder->setExpanded(true);
    View()->resize(260, 420);
    View()->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/project-tree-symbol-tables.png"));

    // The last table first, then the first: each double click activates that table's tab.
    for (WORD index : {WORD(count - 1), WORD(0)})
    {
        QTreeWidgetItem* item = folder->child(index);
        Select(item);
        const QRect rect = View()->visualItemRect(item);
        ASSERT_FALSE(rect.isEmpty()) << index;
        // A double click comes after the press and release of its first click.
        QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, rect.center());
        // The editor opens and shows the tab from the event loop; two minutes at the most, far
        // above what the slowest machine takes.
        int active = -1;
        auto shown = [&]
        {
            auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
            if (frame == nullptr)
                return false;
            frame->m_TabManager.GetActiveTab(active);
            return active == index;
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, 120000)) << "table " << index << ", active tab " << active;
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.back().text.GetString());
        m_boxes.clear();
    }

    // A table deleted in the model leaves the folder at the next refresh.
    ASSERT_EQ(TAB_Delete(added), 0);
    Ctrl().Refresh();
    EXPECT_EQ(ItemOf(added.type, added.offset, 22), nullptr);
    EXPECT_EQ(ItemOfType(21)->childCount(), count - 1);
}

TEST_F(Tree, OneOpenFolderUnderTheProject)
{
    Start();
    PdTreeCtrl::WriteOption("CollapseTree", 1);
    QTreeWidgetItem* chart = ItemOf(4000, 0, 28);
    QTreeWidgetItem* data = ItemOf(5000, 0, 31);
    chart->setExpanded(true);
    EXPECT_TRUE(chart->isExpanded());
    data->setExpanded(true);
    EXPECT_TRUE(data->isExpanded());
    EXPECT_FALSE(chart->isExpanded());
    // The instruction branch has its own open folder.
    QTreeWidgetItem* bitLogic = ItemOfType(93);
    bitLogic->setExpanded(true);
    EXPECT_TRUE(data->isExpanded());

    // Switched off, folders stay open side by side.
    PdTreeCtrl::WriteOption("CollapseTree", 0);
    chart->setExpanded(true);
    EXPECT_TRUE(data->isExpanded());
    PdTreeCtrl::WriteOption("CollapseTree", 1);
}

TEST_F(Tree, DragDataOfInstructionsAndCalls)
{
    Start();
    // The first contact of the bit logic: its node, its instruction number, 0.
    QTreeWidgetItem* contact = ItemOfType(114);
    ASSERT_NE(contact, nullptr);
    const unsigned long node = Ctrl().GetItemNode(contact);
    Pd_ID id;
    TREE_GetID(node, id);
    std::unique_ptr<QMimeData> data(Ctrl().MakeDragData(node));
    ASSERT_NE(data, nullptr);
    const QByteArray bytes = data->data(QString::fromLatin1(PD_INST_FORMAT));
    ASSERT_EQ(bytes.size(), 12);
    const QByteArray expected = QByteArray::fromRawData("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
    PdTreeDragData record;
    ASSERT_TRUE(PdTreeDragData::FromBytes(bytes, record));
    EXPECT_EQ(record.node, node);
    EXPECT_EQ(record.first, id.offset);
    EXPECT_EQ(record.second, 0u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), node & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), (node >> 8) & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), id.offset & 0xFF);
    EXPECT_EQ(bytes.mid(8), expected.mid(8));
    Ctrl().EndDrag();

    // A subroutine: its id type and number.
    std::unique_ptr<QMimeData> call(Ctrl().MakeDragData(Ctrl().GetItemNode(ItemOf(1001, 0, 7))));
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(PdTreeDragData::FromBytes(call->data(QString::fromLatin1(PD_INST_FORMAT)), record));
    EXPECT_EQ(record.first, 1001u);
    EXPECT_EQ(record.second, 0u);
    Ctrl().EndDrag();

    // Folders, the program block and the main program are not dragged.
    for (QTreeWidgetItem* item : {ItemOf(1000, 0, 4), ItemOf(1000, 0, 5), ItemOfType(93), ItemOf(4000, 0, 29)})
    {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Ctrl().MakeDragData(Ctrl().GetItemNode(item)), nullptr);
        EXPECT_FALSE(Ctrl().IsDragging());
    }
}

// Sends a drag over an item to the view as the desktop does; whether the view took it.
bool DragOver(QTreeWidget* view, QTreeWidgetItem* item, QMimeData* data)
{
    view->scrollToItem(item);
    const QPoint point = view->visualItemRect(item).center();
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    return move.isAccepted();
}

bool Drop(QTreeWidget* view, QTreeWidgetItem* item, QMimeData* data)
{
    const QPoint point = view->visualItemRect(item).center();
    QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

TEST_F(Tree, AnInstructionDraggedFromTheTreeLandsInANetwork)
{
    Start();
    Frame().EnterProjectLayout();
    ASSERT_EQ(PdGetEditor(), 0) << "a new project is edited in ladder";
    ChooseMenu(ID_PD_VIEW_PROGRAM_EDITOR);
    QApplication::processEvents();
    // The first network of the main program.
    PECodeGraphicsCtrl* network = nullptr;
    for (QWidget* widget : Window()->findChildren<QWidget*>())
        if (auto* ctrl = dynamic_cast<PECodeGraphicsCtrl*>(CWnd::FromWidget(widget)); ctrl && !network)
            network = ctrl;
    ASSERT_NE(network, nullptr);
    // The first contact of the bit logic, dragged as the tree drags it.
    QTreeWidgetItem* contact = ItemOfType(114);
    ASSERT_NE(contact, nullptr);
    const unsigned long node = Ctrl().GetItemNode(contact);
    Pd_ID instruction;
    ASSERT_EQ(TREE_GetID(node, instruction), 0);
    std::unique_ptr<QMimeData> data(Ctrl().MakeDragData(node));
    ASSERT_NE(data, nullptr);
    COleDataObject object(data.get());
    object.SetFromThisProcess(TRUE);
    const CPoint cell(PEGraphicsProperties::CellWidth() / 2,
                      PEGraphicsProperties::LineHeight() + PEGraphicsProperties::LineHeight() / 2);
    network->OnDragEnter(&object, 0, cell);
    const DROPEFFECT effect = network->OnDragOver(&object, 0, cell);
    ASSERT_NE(effect, DROPEFFECT_NONE);
    m_answers.assign(2, IDCANCEL);
    network->OnDrop(&object, effect, cell);
    Ctrl().EndDrag();
    QApplication::processEvents();
    GRID_MATRIX_ELEMENT element;
    ASSERT_EQ(GRID_GetElement(Pd_ID(1000, 0, 0, GUID_NULL), 0, GRID_CELL_LOCATION{0, 0}, &element), 0);
    EXPECT_EQ(element.instId, instruction.offset);
    EXPECT_EQ(element.graphic, CONTACT);
}

TEST_F(Tree, OnlyOwnDragsOfNewFavouritesDropOnTheFavouritesFolder)
{
    Start();
    QTreeWidgetItem* favourites = ItemOfType(92);
    ASSERT_NE(favourites, nullptr);
    favourites->setExpanded(true);
    const int before = favourites->childCount();
    QTreeWidgetItem* contact = ItemOfType(114);
    const unsigned long node = Ctrl().GetItemNode(contact);

    // A drag from elsewhere with the same record is refused, with or without a source mark.
    std::unique_ptr<QMimeData> own(Ctrl().MakeDragData(node));
    auto foreign = std::make_unique<QMimeData>();
    foreign->setData(QString::fromLatin1(PD_INST_FORMAT), own->data(QString::fromLatin1(PD_INST_FORMAT)));
    EXPECT_FALSE(DragOver(View(), favourites, foreign.get()));
    foreign->setData(QString::fromLatin1(PD_TREE_SOURCE_FORMAT), QByteArray("1:1"));
    EXPECT_FALSE(DragOver(View(), favourites, foreign.get()));
    EXPECT_FALSE(Drop(View(), favourites, foreign.get()));
    EXPECT_EQ(favourites->childCount(), before);

    // Our own drag: not on a category, but on the favourites folder.
    EXPECT_FALSE(DragOver(View(), ItemOfType(93), own.get()));
    EXPECT_TRUE(DragOver(View(), favourites, own.get()));
    EXPECT_TRUE(Drop(View(), favourites, own.get()));
    Ctrl().EndDrag();
    favourites = ItemOfType(92);
    ASSERT_EQ(favourites->childCount(), before + 1);

    // The same instruction again is refused, and nothing drops on a favourite entry.
    std::unique_ptr<QMimeData> again(Ctrl().MakeDragData(node));
    EXPECT_FALSE(DragOver(View(), favourites, again.get()));
    EXPECT_FALSE(DragOver(View(), favourites->child(0), again.get()));
    Ctrl().EndDrag();

    // Once the drag is over, its data no longer drops.
    EXPECT_FALSE(DragOver(View(), favourites, again.get()));

    // The favourite goes again with Delete, after a question.
    Select(favourites->child(favourites->childCount() - 1));
    m_answers.push_back(IDYES);
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(ItemOfType(92)->childCount(), before);
}

// A subroutine dragged out of the program block folder carries its call for the program
// editors, but lands nowhere in the tree: not on another folder, not on a program unit, and
// not on the favourites folder, which keeps instructions only (the model's answer).
TEST_F(Tree, ASubroutineDraggedFromItsFolderLandsNowhereInTheTree)
{
    Start();
    QTreeWidgetItem* favourites = ItemOfType(92);
    ASSERT_NE(favourites, nullptr);
    favourites->setExpanded(true);
    const int before = favourites->childCount();
    QTreeWidgetItem* subroutine = ItemOf(1001, 0, 7);
    ASSERT_NE(subroutine, nullptr);
    const unsigned long node = Ctrl().GetItemNode(subroutine);
    std::unique_ptr<QMimeData> own(Ctrl().MakeDragData(node));
    ASSERT_NE(own, nullptr);
    int possible = -1;
    ASSERT_EQ(TREE_CanAddFav(node, possible), 0);
    EXPECT_EQ(possible, 0);
    for (QTreeWidgetItem* target :
         {ItemOf(1000, 0, 4), ItemOf(1000, 0, 5), ItemOf(4000, 0, 29), subroutine, favourites})
    {
        ASSERT_NE(target, nullptr);
        EXPECT_FALSE(DragOver(View(), target, own.get())) << target->text(0).toStdString();
        EXPECT_FALSE(Drop(View(), target, own.get())) << target->text(0).toStdString();
    }
    Ctrl().EndDrag();
    EXPECT_EQ(ItemOfType(92)->childCount(), before);
    EXPECT_NE(ItemOf(1001, 0, 7), nullptr) << "the subroutine stays in its folder";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace

namespace
{

class TreeBar : public Tree
{
protected:
    QStringList MenuCommands(QMenu* menu)
    {
        QStringList ids;
        for (QAction* a : menu->actions())
            ids << (a->isSeparator() ? QStringLiteral("-") : QString::number(a->property("zelCmd").toUInt()));
        return ids;
    }
};

TEST_F(TreeBar, ShowDetailsRelabelsWithoutRebuildingAndOneOpenFolderRebuilds)
{
    Start();
    // The settings objects live for the whole process: start from the defaults.
    PdTreeCtrl::WriteOption("TreeDetails", 1);
    PdTreeCtrl::WriteOption("CollapseTree", 1);
    PdTree* bar = Frame().GetTreeBar();
    QTreeWidgetItem* main = ItemOf(1000, 0, 5);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->text(0).contains(QLatin1Char('('))) << "with its address";
    bar->OnCmdMsg(ID_PD_TREE_DETAILS, nullptr);
    EXPECT_EQ(ItemOf(1000, 0, 5), main) << "no rebuild";
    EXPECT_FALSE(main->text(0).contains(QLatin1Char('(')));
    CCmdUI ui(ID_PD_TREE_DETAILS);
    bar->OnCmdMsg(ID_PD_TREE_DETAILS, &ui);
    EXPECT_EQ(ui.m_nCheck, 0);
    bar->OnCmdMsg(ID_PD_TREE_DETAILS, nullptr);
    EXPECT_TRUE(main->text(0).contains(QLatin1Char('(')));

    // Off: nothing changes; on again: rebuilt, the two top items open.
    ItemOf(4000, 0, 28)->setExpanded(true);
    bar->OnCmdMsg(ID_PD_TREE_ONE_FOLDER, nullptr);
    EXPECT_EQ(ItemOf(1000, 0, 5), main);
    bar->OnCmdMsg(ID_PD_TREE_ONE_FOLDER, nullptr);
    EXPECT_NE(ItemOf(1000, 0, 5), main);
    EXPECT_TRUE(View()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(View()->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(ItemOf(4000, 0, 28)->isExpanded());
}

TEST_F(TreeBar, ContextMenusByNodeTypeWithTheirEnabling)
{
    Start();
    Select(ItemOf(1001, 0, 7));
    std::unique_ptr<QMenu> unit(Frame().GetTreeBar()->BuildContextMenu());
    const QStringList ids = MenuCommands(unit.get());
    for (UINT id : {ID_PD_TREE_OPEN, ID_PD_EDIT_CUT, ID_PD_EDIT_COPY, ID_PD_EDIT_PASTE, ID_PD_TREE_DELETE,
                    ID_PD_TREE_RENAME, ID_PD_PROPERTIES_POU})
        EXPECT_TRUE(ids.contains(QString::number(id))) << id;
    for (QAction* a : unit->actions())
    {
        const UINT id = a->property("zelCmd").toUInt();
        if (id == ID_PD_TREE_RENAME || id == ID_PD_TREE_DELETE || id == ID_PD_EDIT_COPY)
        {
            EXPECT_TRUE(a->isEnabled()) << id;
        }
        if (id == ID_PD_EDIT_PASTE)
        {
            EXPECT_FALSE(a->isEnabled()) << "nothing on the clipboard";
        }
        EXPECT_FALSE(a->text().startsWith(QStringLiteral("*"))) << id;
    }
    // The main program cannot be deleted; an instruction offers Add to Favorites.
    Select(ItemOf(1000, 0, 5));
    std::unique_ptr<QMenu> mainMenu(Frame().GetTreeBar()->BuildContextMenu());
    for (QAction* a : mainMenu->actions())
    {
        if (a->property("zelCmd").toUInt() == ID_PD_TREE_DELETE)
        {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    Select(ItemOfType(114));
    std::unique_ptr<QMenu> instruction(Frame().GetTreeBar()->BuildContextMenu());
    EXPECT_EQ(MenuCommands(instruction.get()).front(), QString::number(ID_PD_TREE_ADD_FAVORITE));
    EXPECT_TRUE(instruction->actions().front()->isEnabled());
    // Nothing selected: the tree's own options.
    View()->setCurrentItem(nullptr);
    std::unique_ptr<QMenu> empty(Frame().GetTreeBar()->BuildContextMenu());
    EXPECT_TRUE(MenuCommands(empty.get()).contains(QString::number(ID_PD_TREE_DETAILS)));
}

TEST(TreeOptions, ThePageFollowsTheSelectedNode)
{
    const struct
    {
        int nodeType;
        Pd_IDType type;
        int page;
        int flag;
    } cases[] = {
        {1, 0, 1, 1},     {4, 1004, 2, 0},  {5, 1000, 2, 0},  {7, 1001, 2, 0},  {31, 5002, 5, 0},
        {28, 4002, 4, 0}, {21, 3003, 3, 0}, {43, 8001, 6, 0}, {40, 6001, 8, 0}, {114, 9000, 8, 0},
    };
    for (const auto& c : cases)
    {
        int flag = -1;
        EXPECT_EQ(PdTreeCtrl::OptionsPageOf(c.nodeType, Pd_ID(c.type, 0, 0, GUID_NULL), flag), c.page) << c.type;
        EXPECT_EQ(flag, c.flag) << c.type;
    }
}

// Options from the tree's menu, and Print Preview while the tree has the focus, act on the
// selected node, not on the window in front.
TEST_F(TreeBar, OptionsAndPrintPreviewOfTheTreesMenuFollowTheSelectedNode)
{
    Start();
    Frame().EnterProjectLayout();
    auto choose = [this](UINT command)
    {
        std::unique_ptr<QMenu> menu(Frame().GetTreeBar()->BuildContextMenu());
        for (QAction* a : menu->actions())
            if (a->property("zelCmd").toUInt() == command)
            {
                a->trigger();
                return true;
            }
        return false;
    };
    QTreeWidgetItem* chart = ItemOfType(28);
    ASSERT_NE(chart, nullptr);
    Select(chart);
    bool seen = false;
    m_dialogs.push_back(
        [&](QWidget* sheet)
        {
            auto* tree = sheet->findChild<QTreeWidget*>();
            EXPECT_NE(tree, nullptr);
            if (tree)
            {
                EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(3)) << "the status chart's topic";
            }
            seen = true;
            return IDCANCEL;
        });
    ASSERT_TRUE(choose(ID_PD_TOOLS_OPTIONS));
    EXPECT_TRUE(seen);

    // The status chart and symbol table editors are open, the symbol table's in front: Print
    // Preview with a status chart selected in the tree shows the status charts' pages.
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    ChooseMenu(ID_PD_VIEW_SYMBOL_TABLE);
    QTreeWidgetItem* table = ItemOfType(28);
    ASSERT_NE(table, nullptr);
    Window()->activateWindow();
    QApplication::processEvents();
    Select(table);
    QApplication::processEvents();
    ASSERT_TRUE(View()->hasFocus());
    ChooseMenu(ID_PD_PRINT_PREVIEW);
    QApplication::processEvents();
    ASSERT_NE(Frame().File().GetPreviewView(), nullptr);
    EXPECT_EQ(Frame().File().GetPreviewView()->GetCurrentComponent(), 2);
    Frame().File().GetPreviewView()->OnPreviewCommand(58112);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// Every item of both trees has a label (the wizards folder of the project among them).
TEST_F(Tree, EveryItemHasALabel)
{
    Start();
    QApplication::processEvents();
    int items = 0;
    auto checkLabels = [&](const char* when)
    {
        items = 0;
        for (QTreeWidgetItemIterator it(View()); *it; ++it)
        {
            ++items;
            const unsigned long node = Ctrl().GetItemNode(*it);
            EXPECT_FALSE((*it)->text(0).trimmed().isEmpty())
                << when << ": node type " << Ctrl().GetNodeType(node) << " id type " << Ctrl().GetNodeId(node).type
                << " under " << ((*it)->parent() ? (*it)->parent()->text(0).toStdString() : std::string("the top"))
                << " at " << ((*it)->parent() ? (*it)->parent()->indexOfChild(*it) : -1);
        }
        EXPECT_GT(items, 10) << when;
    };
    checkLabels("at the start");

    // After a switch to STL (the instruction folders are built again) and Compile All (the
    // cross reference is emptied and built again) every item still has its label and every
    // row the height of its text and icon.
    auto expandAll = [&]
    {
        for (QTreeWidgetItemIterator it(View()); *it; ++it)
            (*it)->setExpanded(true);
        QApplication::processEvents();
    };
    expandAll();
    int rowHeight = 0;
    for (QTreeWidgetItemIterator it(View()); *it; ++it)
        rowHeight = std::max(rowHeight, View()->visualItemRect(*it).height());
    ASSERT_GT(rowHeight, 0);
    ChooseMenu(ID_PD_VIEW_STL);
    ChooseMenu(ID_PD_PLC_COMPILE_ALL);
    QApplication::processEvents();
    expandAll();
    for (QTreeWidgetItemIterator it(View()); *it; ++it)
    {
        const int height = View()->visualItemRect(*it).height();
        EXPECT_TRUE(height == 0 || height == rowHeight) << (*it)->text(0).toStdString() << " is " << height << " high";
    }
    checkLabels("after STL and Compile All");
}

QImage PictureAt(const QIcon& icon, qreal dpr)
{
    return icon.pixmap(QSize(16, 16), dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

int PaintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return painted;
}

// Every node type has its picture, drawn sharp at the screen's scale (16 pixels at 1x, 32 at
// 2x); the kinds the user tells apart look different, and each item of both trees shows the
// picture of its node type, folders among them (not one picture for every node with children).
TEST_F(Tree, EveryNodeTypeShowsItsOwnPictureAtOneAndTwiceTheScale)
{
    for (int type = 0; type < 128; ++type)
    {
        const QIcon& icon = PdNodeTypeIcon(type);
        const QImage one = PictureAt(icon, 1.0);
        const QImage two = PictureAt(icon, 2.0);
        EXPECT_EQ(one.size(), QSize(16, 16)) << "node type " << type;
        EXPECT_EQ(two.size(), QSize(32, 32)) << "node type " << type;
        EXPECT_GT(PaintedPixels(one), 20) << "node type " << type;
        EXPECT_GT(PaintedPixels(two), 4 * 20) << "node type " << type;
    }
    struct Apart
    {
        int a;
        int b;
    } apart[] = {{1, 3},   {4, 5},   {21, 22}, {28, 29}, {29, 30},  {31, 32},   {40, 41}, {41, 42}, {43, 44},
                 {48, 49}, {52, 53}, {87, 88}, {91, 92}, {93, 114}, {110, 112}, {111, 4}, {5, 32},  {22, 29}};
    for (const Apart& pair : apart)
        EXPECT_NE(PictureAt(PdNodeTypeIcon(pair.a), 1.0), PictureAt(PdNodeTypeIcon(pair.b), 1.0))
            << "node types " << pair.a << " and " << pair.b;
    // The variants of one kind share it: the program units, the instructions.
    EXPECT_EQ(PdPictureOfNodeType(5), PdPictureOfNodeType(20));
    EXPECT_EQ(PdPictureOfNodeType(114), PdPictureOfNodeType(127));

    Start();
    QApplication::processEvents();
    for (QTreeWidgetItemIterator it(View()); *it; ++it)
        (*it)->setExpanded(true);
    QApplication::processEvents();
    int items = 0;
    for (QTreeWidgetItemIterator it(View()); *it; ++it)
    {
        ++items;
        const int type = Ctrl().GetNodeType(Ctrl().GetItemNode(*it));
        EXPECT_EQ(PictureAt((*it)->icon(0), 1.0), PictureAt(PdNodeTypeIcon(type), 1.0))
            << "node type " << type << " " << (*it)->text(0).toStdString();
    }
    EXPECT_GT(items, 10);
    QDir().mkpath(QStringLiteral(ZEL_SCREENSHOT_DIR));
    View()->grab().save(QStringLiteral(ZEL_SCREENSHOT_DIR "/tree-pictures.png"));
}

} // namespace
