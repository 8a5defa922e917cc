// Editing a ladder network by mouse and keyboard in the started program: the network's context
// menu with its Insert and Delete submenus, trimmed to what the cursor stands on; the contact
// list that F4 opens places the entry a click chose; an operand edit clicked again keeps the
// operand selected, so typing replaces it; a text that is no operand is refused when entered;
// the status bar shows the ladder's own place; undo keeps the symbol information table.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/commands/PdShellCommandIds.h>

#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/parts/PESITCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <ui/controls/CMenu.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using shelltest::ShellFrame;

// A context menu as it was shown: its entries by command id with their texts, a submenu's
// entries after the submenu's title and a '>'.
struct ShownMenu
{
    std::map<UINT, std::string> texts;
    std::vector<std::string> popups;

    void Read(QMenu* menu, const std::string& prefix = std::string())
    {
        for (QAction* action : menu->actions())
        {
            if (action->isSeparator())
                continue;
            if (QMenu* sub = action->menu())
            {
                popups.push_back(sub->title().toStdString());
                Read(sub, prefix + sub->title().toStdString() + ">");
                continue;
            }
            texts[action->property("zelCmd").toUInt()] = prefix + action->text().toStdString();
        }
    }
    bool Has(UINT id) const { return texts.count(id) != 0; }
    std::string All() const
    {
        std::string all;
        for (const auto& [id, text] : texts)
            all += std::to_string(id) + "=" + text + "; ";
        return all;
    }
};

class LadderEditing : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        m_oldRunner = ZelSetPopupMenuRunner(
            [this](QMenu* menu)
            {
                m_menu = ShownMenu();
                m_menu.Read(menu);
                ++m_shown;
                return m_choose;
            });
    }
    void TearDown() override
    {
        ZelSetPopupMenuRunner(m_oldRunner);
        ShellFrame::TearDown();
    }

    void OpenMain()
    {
        Start();
        // Room for the editor to show its first network whole below the local variables.
        Window()->resize(1280, 1000);
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        m_view = ActivateMainEditor();
        ASSERT_NE(m_view, nullptr);
        m_main = m_view->GetObjectId();
    }

    CWnd* Ladder(int network = 0)
    {
        PEBaseCtrl* part = m_view->GetPart(network, PE_PART_LAD);
        return part ? PEGetPartWnd(part) : nullptr;
    }

    // The point in the ladder control of a cell's display line (hScroll 0).
    QPoint CellPoint(int row, int column, int line)
    {
        PEGraphicsProperties metrics(PE_PART_LAD);
        const PEGraphicsTable table(Ladder(), PE_PART_LAD, m_main, 0);
        return QPoint(column * PEGraphicsProperties::CellWidth() + PEGraphicsProperties::CellWidth() / 2,
                      table.IndexOf(row, line) * PEGraphicsProperties::LineHeight() +
                          PEGraphicsProperties::LineHeight() / 2);
    }

    // A click at a point of a widget; the right button's through its window, as the desktop
    // delivers it, so that it also asks for the context menu.
    void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        if (button == Qt::LeftButton)
        {
            QTest::mouseClick(widget, button, Qt::NoModifier, at);
        }
        else
        {
            QWidget* top = widget->window();
            QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, widget->mapTo(top, at));
        }
        QApplication::processEvents();
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    void Type(const char* text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }

    int Graphic(BYTE row, BYTE column)
    {
        GRID_MATRIX_ELEMENT element{};
        EXPECT_EQ(GRID_GetElement(m_main, 0, GridCell(row, column), &element), 0);
        return static_cast<int>(element.graphic);
    }

    // The first operand of the contact at row 0, column 0 as the model shows it.
    std::string ContactOperand()
    {
        OPERAND_ELEMENT element;
        GRID_OPERAND_LOCATION location = GridOperand(0, 0, 0);
        if (GRID_GetClosestInstOperand(m_main, 0, GridCell(0, 0), &location) != 0)
            return "<no operand>";
        if (GRID_GetOperand(m_main, 0, location, element) != 0)
            return "<unreadable>";
        return element.symbol.Str() + "|" + element.address.Str();
    }

    // Places a contact at row 0, column 0 through the model.
    void PlaceContact()
    {
        GRID_CELL_LOCATION cell;
        GRID_RECTANGLE rect;
        ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 0, 1), kContactId, 0, 0, &cell, &rect), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
    }

    ZelPopupMenuRunner m_oldRunner;
    ShownMenu m_menu;
    int m_shown = 0;
    UINT m_choose = 0;
    PdEditorView* m_view = nullptr;
    Pd_ID m_main;
    static constexpr WORD kContactId = 20;
};

// The right button on an empty cell shows the editing entries with the Insert and Delete
// submenus; on an operand only the operand's entries (the symbol commands) and the options.
// An entry chosen in a submenu runs in the network.
TEST_F(LadderEditing, TheContextMenuOffersInsertAndDeleteOnACellAndTheSymbolCommandsOnAnOperand)
{
    OpenMain();
    CWnd* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    QWidget* widget = ladder->GetWidget();
    Click(widget, CellPoint(0, 1, 1), Qt::RightButton);
    ASSERT_EQ(m_shown, 1);
    const struct
    {
        UINT id;
        const char* text;
    } cellEntries[] = {{33196, "Insert>Row"},      {33197, "Insert>Column"},  {33207, "Insert>Vertical"},
                       {33198, "Insert>Network"},  {33201, "Delete>Row"},     {33202, "Delete>Column"},
                       {33204, "Delete>Vertical"}, {33203, "Delete>Network"}, {33269, "Delete>Selection"}};
    for (const auto& entry : cellEntries)
    {
        ASSERT_TRUE(m_menu.Has(entry.id)) << entry.id << ": " << m_menu.All();
        std::string shown = m_menu.texts[entry.id];
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        EXPECT_EQ(shown.rfind(entry.text, 0), 0u) << entry.id << ": " << shown;
    }
    for (UINT id : {57643u, 57635u, 57634u, 57637u, 57642u, 33117u, 33228u, 33229u, 33200u})
        EXPECT_TRUE(m_menu.Has(id)) << id << ": " << m_menu.All();
    // Every entry and both submenus have their texts.
    for (const auto& [id, text] : m_menu.texts)
        EXPECT_EQ(text.find("***"), std::string::npos) << id << " " << text;
    EXPECT_EQ(m_menu.popups.size(), 2u);
    for (const std::string& popup : m_menu.popups)
        EXPECT_EQ(popup.find("***"), std::string::npos) << popup;
    for (UINT id : {33224u, 40160u, 40161u, 40140u, 33166u, 33337u, 33288u})
        EXPECT_FALSE(m_menu.Has(id)) << id << ": " << m_menu.All();

    // Insert > Column from the menu moves the contact one cell to the right.
    PlaceContact();
    const int contact = Graphic(0, 0);
    m_choose = 33197;
    Click(widget, CellPoint(0, 0, 1), Qt::RightButton);
    ASSERT_EQ(m_shown, 2);
    EXPECT_EQ(Graphic(0, 1), contact) << "Insert > Column ran in the network";
    m_choose = 0;

    // On the contact's operand: the symbol commands, no editing entries.
    Click(widget, CellPoint(0, 1, 0), Qt::RightButton);
    ASSERT_EQ(m_shown, 3);
    for (UINT id : {33224u, 40160u, 40161u, 33117u})
        EXPECT_TRUE(m_menu.Has(id)) << id << ": " << m_menu.All();
    for (UINT id : {57643u, 57635u, 33196u, 33201u})
        EXPECT_FALSE(m_menu.Has(id)) << id << ": " << m_menu.All();
    EXPECT_TRUE(m_menu.popups.empty());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// F4 opens the contact list at the cursor; its names carry no wire decorations, and the press
// of the left button on an entry places that contact.
TEST_F(LadderEditing, AClickInTheContactListPlacesTheContact)
{
    OpenMain();
    CWnd* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    Click(ladder->GetWidget(), CellPoint(0, 0, 1));
    ASSERT_EQ(QApplication::focusWidget(), ladder->GetWidget());
    Key(Qt::Key_F4);
    auto* list = qobject_cast<QListWidget*>(QApplication::focusWidget());
    ASSERT_NE(list, nullptr) << "F4 gives the contact list the keyboard";
    ASSERT_GE(list->count(), 3);
    std::string names;
    for (int i = 0; i < list->count(); ++i)
        names += list->item(i)->text().toStdString() + "; ";
    for (int i = 0; i < list->count(); ++i)
    {
        const std::string name = list->item(i)->text().toStdString();
        EXPECT_EQ(name.find("-|-"), std::string::npos) << names;
        EXPECT_EQ(name.find("|-|"), std::string::npos) << names;
    }
    const int row = 2;
    const QString chosen = list->item(row)->text();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible()) << "the list closes once the contact is placed";
    GRID_MATRIX_ELEMENT element{};
    ASSERT_EQ(GRID_GetElement(m_main, 0, GridCell(0, 0), &element), 0);
    EXPECT_NE(element.graphic, 0) << "the contact " << chosen.toStdString() << " was placed";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// A click on an operand opens its edit with the operand selected; a second click on the edit
// keeps it selected, and what is typed replaces the operand.
TEST_F(LadderEditing, AnOperandEditClickedAgainReplacesTheOperand)
{
    OpenMain();
    PlaceContact();
    // Once by a single click, once by a double click on the operand.
    for (const char* typed : {"I0.1", "I0.2"})
    {
        SCOPED_TRACE(typed);
        CWnd* ladder = Ladder();
        ASSERT_NE(ladder, nullptr);
        Click(ladder->GetWidget(), CellPoint(0, 0, 0));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr) << "a click on the operand opens its edit: "
                                 << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->metaObject()->className()
                                         : "none")
                                 << " " << ContactOperand();
        ASSERT_FALSE(edit->text().isEmpty());
        EXPECT_EQ(edit->selectedText(), edit->text());
        if (std::string(typed) == "I0.1")
        {
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
        }
        else
        {
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(3, edit->height() / 2));
        }
        QApplication::processEvents();
        EXPECT_EQ(edit->selectedText(), edit->text()) << "the second click keeps the operand selected";
        Type(typed);
        Key(Qt::Key_Return);
        EXPECT_EQ(ContactOperand(), std::string("|") + typed);
    }
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// After statement list the status bar shows the ladder's own place (row and column), not the
// line and column the statement list left there, once the ladder shows and as its cursor moves.
TEST_F(LadderEditing, TheStatusBarShowsTheLadderPlaceAfterStatementList)
{
    OpenMain();
    ChooseMenu(ID_PD_VIEW_STL);
    QApplication::processEvents();
    PEBaseCtrl* stl = m_view->GetPart(0, PE_PART_STL);
    ASSERT_NE(stl, nullptr);
    CWnd* stlWnd = PEGetPartWnd(stl);
    stlWnd->SetFocus();
    QApplication::processEvents();
    Type("LD I0.0");
    Key(Qt::Key_Return);
    Type("= Q0.0");
    QApplication::processEvents();
    const CString stlPosition = Frame().GetPaneTextById(ID_PD_PANE_POS2);
    ASSERT_NE(stlPosition.Find(PdLoadText(11062).GetString()), -1) << stlPosition.GetString();

    ChooseLanguageAfterEdits(ID_PD_VIEW_LADDER);
    QApplication::processEvents();
    CWnd* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    const CString row = PdLoadText(10922);
    const CString shown = Frame().GetPaneTextById(ID_PD_PANE_POS2);
    EXPECT_EQ(shown.Find(PdLoadText(11062).GetString()), -1) << "the ladder still shows " << shown.GetString();
    Click(ladder->GetWidget(), CellPoint(0, 2, 1));
    EXPECT_NE(Frame().GetPaneTextById(ID_PD_PANE_POS2).Find(row.GetString()), -1)
        << Frame().GetPaneTextById(ID_PD_PANE_POS2).GetString();
    Key(Qt::Key_Right);
    CString moved = Frame().GetPaneTextById(ID_PD_PANE_POS2);
    CString expected;
    expected.Format("%s 1, %s 4", row.GetString(), PdLoadText(10923).GetString());
    EXPECT_STREQ(moved.GetString(), expected.GetString());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// A network's symbol information table stays under the network when an edit is undone: it
// lists the symbols the network still uses.
TEST_F(LadderEditing, TheSymbolInformationTableStaysAfterUndo)
{
    OpenMain();
    Pd_ID symbols;
    ASSERT_EQ(TAB_GetId(3000, 0, symbols), 0);
    ASSERT_EQ(SYM_SetName(symbols, 0, "Pump"), 0);
    ASSERT_EQ(SYM_SetValue(symbols, 0, "I0.0"), 0);
    ASSERT_EQ(SYM_SetName(symbols, 1, "Lamp"), 0);
    ASSERT_EQ(SYM_SetValue(symbols, 1, "Q0.0"), 0);
    GRID_CELL_LOCATION cell;
    GRID_RECTANGLE rect;
    ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 0, 1), kContactId, 0, 0, &cell, &rect), 0);
    ASSERT_EQ(GRID_SetElementInst(m_main, 0, GridOperand(0, 3, 1), 27, 0, 0, &cell, &rect), 0);
    Frame().RefreshAll(7);
    QApplication::processEvents();
    for (const auto& [column, text] : {std::pair<int, const char*>{0, "Pump"}, std::pair<int, const char*>{3, "Lamp"}})
    {
        CWnd* ladder = Ladder();
        ASSERT_NE(ladder, nullptr);
        Click(ladder->GetWidget(), CellPoint(0, column, 0));
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << text;
        Type(text);
        Key(Qt::Key_Return);
    }
    auto sit = [&]() -> PESITCtrl* { return dynamic_cast<PESITCtrl*>(m_view->GetPart(0, PE_PART_SIT)); };
    ASSERT_NE(sit(), nullptr);
    ASSERT_TRUE(PEGetPartWnd(sit())->GetWidget()->isVisible());
    EXPECT_EQ(sit()->GetRowCount(), 2);

    CWnd* ladder = Ladder();
    ASSERT_NE(ladder, nullptr);
    Click(ladder->GetWidget(), CellPoint(0, 1, 1));
    Key(Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ContactOperand(), "Pump|I0.0") << "the coil's operand was undone, the contact's kept";
    ASSERT_NE(sit(), nullptr) << "the network lost its symbol information table";
    EXPECT_TRUE(PEGetPartWnd(sit())->GetWidget()->isVisible());
    EXPECT_EQ(sit()->GetRowCount(), 1);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

// A typed text that is neither an operand nor a symbol name ("I0.8", "????50") is refused at
// once with a message, and kept as typed for the user to mend; a symbol name not defined yet
// and a valid address are taken without a word.
TEST_F(LadderEditing, AnInvalidOperandIsReportedWhenItIsEntered)
{
    OpenMain();
    PlaceContact();
    const struct
    {
        const char* typed;
        bool refused;
    } cases[] = {{"I0.8", true}, {"????50", true}, {"Pump", false}, {"I0.1", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        if (c.refused)
            m_answers.push_back(IDOK);
        CWnd* ladder = Ladder();
        ASSERT_NE(ladder, nullptr);
        Click(ladder->GetWidget(), CellPoint(0, 0, 0));
        ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
        Type(c.typed);
        Key(Qt::Key_Return);
        if (c.refused)
        {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_NE(m_boxes[0].text.Find(PdStatusText(static_cast<LONG>(0xA000070C)).GetString()), -1)
                << m_boxes[0].text.GetString();
            EXPECT_EQ(ContactOperand(), std::string(c.typed) + "|") << "the typed text is kept";
        }
        else
        {
            EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
        }
        m_answers.clear();
    }
}

} // namespace
