// Ctrl+V and Edit > Paste into the paste targets of the started program with every kind of
// clipboard content: empty, no format at all, text, a network copied from the margin, a ladder
// element, what the program copied from an empty title, another program's data, several
// megabytes of text and binary bytes with NULs. Each paste pastes or refuses with a message,
// and the program goes on (a text field handed a clipboard without a format ended it).
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <EditorFramework/PdTabManager.h>
#include <DataBlockEditor/PdDBDocument.h>
#include <DataBlockEditor/PdDBView.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

namespace pastetargets
{

using shelltest::ShellFrame;

struct ClipState;

class PasteTargets : public ShellFrame
{
protected:
    void OpenMain()
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        m_view = ActivateMainEditor();
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(POU_InsNet(m_view->GetObjectId(), 0, 1), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
    }

    PETextBaseCtrl* TextPart(int kind) { return dynamic_cast<PETextBaseCtrl*>(m_view->GetPart(0, kind)); }

    // The part's keys, its text emptied.
    void FocusEmptied(PETextBaseCtrl* part)
    {
        part->SetFocus();
        part->GetWidget()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(part->GetWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(part->GetWidget(), Qt::Key_Delete);
        QApplication::processEvents();
    }

    PdEditorView* m_view = nullptr;
    Pd_ID m_block;
    std::string m_copied;
    unsigned short m_networks = 0;

    std::vector<ClipState> States();
};

struct ClipState
{
    const char* name;
    // The text a paste takes from it; empty: none, the paste is refused.
    std::string text;
    std::function<void()> put;
};

void PutData(const QString& mime, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::vector<ClipState> PasteTargets::States()
{
    static const std::string huge(4 * 1024 * 1024, 'x');
    static const std::string lines = []
    {
        std::string text;
        for (int i = 0; i < 60000; ++i)
            text += "LD I0.0\n= Q0.0\nNETWORK\n";
        return text;
    }();
    return {
        {"empty", "", [] { QGuiApplication::clipboard()->clear(); }},
        {"no format at all", "", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"text", "Start pump", [] { QGuiApplication::clipboard()->setText("Start pump"); }},
        {"another program's data", "", [] { PutData("application/x-other-program", QByteArray("\x01\x02\x03", 3)); }},
        {"binary bytes with NULs", "", [] { PutData("application/octet-stream", QByteArray("ab\0cd\0", 6)); }},
        {"a network copied from the margin", "",
         [this]
         {
             m_view->SelectRange(0, 0);
             QApplication::processEvents();
             EXPECT_TRUE(Frame().RouteCommand(ID_PD_EDIT_COPY));
             QApplication::processEvents();
             // The copy's text form, if it has one, is what a text field takes: put it aside.
             m_copied = QGuiApplication::clipboard()->text().toStdString();
             // The network is no longer selected: the paste goes to the field with the keys.
             m_view->ClearRange();
         }},
        {"what the program copied from an empty title", "",
         [this]
         {
             QGuiApplication::clipboard()->setText("before");
             PETextBaseCtrl* title = TextPart(PE_PART_TITLE);
             FocusEmptied(title);
             QTest::keyClick(title->GetWidget(), Qt::Key_C, Qt::ControlModifier);
             EXPECT_TRUE(Frame().RouteCommand(ID_PD_EDIT_COPY));
             QApplication::processEvents();
             m_copied = QGuiApplication::clipboard()->text().toStdString();
         }},
        {"several megabytes of text", huge, [] { QGuiApplication::clipboard()->setText(huge.c_str()); }},
        // The random road's huge text: 180,000 lines, 60,000 networks of a statement list.
        {"a huge text of many lines", lines, [] { QGuiApplication::clipboard()->setText(lines.c_str()); }},
    };
}

// Each clipboard state, with Ctrl+V and with Edit > Paste, into the unit's comment, a network's
// title and its comment: text pastes (as much as the field takes), everything else is refused
// with the message, and the program goes on.
TEST_F(PasteTargets, EveryClipboardStatePastesIntoTheTextPartsOrIsRefusedWithAMessage)
{
    OpenMain();
    const std::vector<ClipState> states = States();
    int cases = 0;
    ASSERT_EQ(POU_GetNetCnt(m_view->GetObjectId(), m_networks), 0);
    for (const ClipState& state : states)
        for (const int kind : {PE_PART_POU_COMMENT, PE_PART_TITLE, PE_PART_COMMENT})
            for (const bool byMenu : {false, true})
            {
                SCOPED_TRACE(std::string(state.name) + ", part " + std::to_string(kind) +
                             (byMenu ? ", Edit > Paste" : ", Ctrl+V"));
                m_copied.clear();
                m_boxes.clear();
                m_answers.assign(8, IDOK);
                state.put();
                m_boxes.clear();
                const std::string offered = state.text.empty() ? m_copied : state.text;
                PETextBaseCtrl* part = TextPart(kind);
                ASSERT_NE(part, nullptr);
                FocusEmptied(part);
                if (byMenu)
                    EXPECT_TRUE(Frame().RouteCommand(ID_PD_EDIT_PASTE));
                else
                    QTest::keyClick(part->GetWidget(), Qt::Key_V, Qt::ControlModifier);
                QApplication::processEvents();
                part = TextPart(kind);
                ASSERT_NE(part, nullptr);
                const std::string shown = part->GetTextEdit()->toPlainText().toStdString();
                unsigned short networks = 0;
                ASSERT_EQ(POU_GetNetCnt(m_view->GetObjectId(), networks), 0);
                if (byMenu && networks > m_networks)
                {
                    // Edit > Paste of a network goes to the unit: the network is pasted.
                    m_networks = networks;
                    EXPECT_TRUE(m_boxes.empty());
                }
                else if (offered.empty())
                {
                    EXPECT_EQ(shown, "");
                    ASSERT_EQ(m_boxes.size(), 1u);
                    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("nothing that can be pasted"),
                              std::string::npos)
                        << m_boxes[0].text.GetString();
                }
                else
                {
                    // A field takes text up to its length; what it took is the text's start.
                    EXPECT_FALSE(shown.empty());
                    EXPECT_EQ(offered.compare(0, shown.size(), shown), 0) << shown.substr(0, 40);
                    EXPECT_LE(static_cast<int>(shown.size()), part->GetTextLimit());
                }
                ++cases;
            }
    EXPECT_EQ(cases, 54);
}

// The other paste targets, each shown and given the keys as the user does: the ladder network,
// an FBD network, the unit's local variable table, the symbol table, the status chart, the data
// block, the statement list and the project tree's rename field, with Ctrl+V for every clipboard
// state. The program goes on after each, and answers with at most one message; text pastes into
// the tree's rename field as far as it takes, and a clipboard without text leaves the field as
// it was, with the message.
TEST_F(PasteTargets, EveryClipboardStateIntoTheOtherTargetsPastesOrAnswersWithAMessage)
{
    OpenMain();
    const std::vector<ClipState> states = States();
    PdTreeCtrl& tree = Frame().GetTreeBar()->GetTreeCtrl();
    struct Target
    {
        const char* name;
        std::function<QWidget*()> focus;
        // For a target whose paste is an undo step: its undo list emptied, and whether a step
        // is there after the paste (the paste pasted).
        std::function<void()> forget;
        std::function<bool()> pasted;
        // A clipboard without text is refused with the message there.
        bool refusesNoText = false;
    };
    // An empty list is no list to flush (that status is thrown as internal).
    auto forgetUnit = [this]
    {
        int available = 0;
        if (TAB_IsUndoAvailable(m_view->GetObjectId(), available) == 0 && available != 0)
            POU_FlushUndo(m_view->GetObjectId());
    };
    auto unitPasted = [this]
    {
        int available = 0;
        return TAB_IsUndoAvailable(m_view->GetObjectId(), available) == 0 && available != 0;
    };
    // The data block has no list to flush here: its lines before the paste are kept.
    std::vector<std::string> blockBefore;
    auto blockLines = [this]
    {
        std::vector<std::string> lines;
        int count = 0;
        TXT_GetLineCount(m_block, 0, count);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            lines.push_back(TXT_GetLines(m_block, 0, i, line) == 0 ? line.m_strBlock.GetString() : "?");
        }
        return lines;
    };
    auto forgetBlock = [&] { blockBefore = blockLines(); };
    auto blockPasted = [&] { return blockLines() != blockBefore; };
    auto forgetVariables = [this]
    {
        int available = 0;
        if (VAR_IsUndoAvailable(m_view->GetObjectId(), available) == 0 && available != 0)
            VAR_FlushUndo(m_view->GetObjectId());
    };
    auto variablesPasted = [this]
    {
        int available = 0;
        return VAR_IsUndoAvailable(m_view->GetObjectId(), available) == 0 && available != 0;
    };
    // The chart's rows before the paste are kept: a paste changes them.
    std::vector<std::string> chartBefore;
    auto chartRows = []
    {
        std::vector<std::string> rows;
        Pd_ID chart;
        unsigned short count = 0;
        if (TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart) != 0 || CHT_GetNumberRows(chart, count) != 0)
            return rows;
        for (unsigned short i = 0; i < count; ++i)
        {
            CHT_ELEMENT element;
            rows.push_back(CHT_GetRow(chart, i, element, CHT_REFRESH_NO_TREND) < 0
                               ? std::string("?")
                               : std::string(element.operandText.GetString()) + "|" + element.formatText.GetString());
        }
        return rows;
    };
    auto forgetChart = [&] { chartBefore = chartRows(); };
    auto chartPasted = [&] { return chartRows() != chartBefore; };
    auto showProgram = [this](UINT language)
    {
        if (language != 0)
            ChooseMenu(language);
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        PdTabManager* tabs = PdGetEditorTabManager(0);
        tabs->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        m_view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    };
    auto codeOf = [this](int kind) -> QWidget*
    {
        PEBaseCtrl* part = m_view ? m_view->GetPart(0, kind) : nullptr;
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd)
            return nullptr;
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        return wnd->GetWidget();
    };
    auto gridOf = [this](UINT command, int kind) -> QWidget*
    {
        ChooseMenu(command);
        QApplication::processEvents();
        CZelGrid* grid = nullptr;
        if (kind == 4)
        {
            auto* frame = dynamic_cast<PdSymbolEditorFrame*>(PdChildFrame::FindByEditorKind(4));
            if (PdSymbolEditorView* view = frame ? frame->m_TabManager.GetActiveSymView() : nullptr)
                grid = &view->GetGrid();
        }
        else
        {
            auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
            if (PdStatusChartView* view = frame ? frame->m_TabManager.GetActiveChartView() : nullptr)
                grid = &view->GetGrid();
        }
        if (!grid)
            return nullptr;
        grid->GetView()->setFocus();
        grid->SetCurrentCell(1, 1);
        QApplication::processEvents();
        return grid->GetView();
    };
    const Target targets[] = {
        {"a ladder cell",
         [&]
         {
             showProgram(0);
             return codeOf(PE_PART_LAD);
         },
         forgetUnit, unitPasted},
        {"an FBD cell",
         [&]
         {
             showProgram(ID_PD_VIEW_FBD);
             // The switch's question about the undo list is not the paste's answer.
             m_boxes.clear();
             return codeOf(PE_PART_FBD);
         },
         forgetUnit, unitPasted},
        {"the local variable table",
         [&]() -> QWidget*
         {
             showProgram(0);
             PdLocalVarTableView* table = m_view ? m_view->GetVarTableView() : nullptr;
             if (!table)
                 return nullptr;
             table->GetGrid().GetView()->setFocus();
             table->GetGrid().SetCurrentCell(1, 1);
             QApplication::processEvents();
             return table->GetGrid().GetView();
         },
         forgetVariables, variablesPasted},
        {"the symbol table", [&] { return gridOf(ID_PD_VIEW_SYMBOL_TABLE, 4); }, {}, {}},
        {"the status chart", [&] { return gridOf(ID_PD_VIEW_STATUS_CHART, 3); }, forgetChart, chartPasted, true},
        {"the data block",
         [&]() -> QWidget*
         {
             ChooseMenu(ID_PD_VIEW_DATA_BLOCK);
             QApplication::processEvents();
             // The user clicks into the block's text, where the keys go.
             auto* frame = dynamic_cast<PdDBFrame*>(PdChildFrame::FindByEditorKind(2));
             PdDBView* view = frame ? frame->m_TabManager.GetActiveDBView() : nullptr;
             if (!view)
                 return nullptr;
             m_block = view->GetDBId();
             view->SetFocus();
             view->GetWidget()->setFocus();
             QApplication::processEvents();
             return QApplication::focusWidget();
         },
         forgetBlock, blockPasted},
        {"the project tree's rename field",
         [&]() -> QWidget*
         {
             QTreeWidget* view = tree.GetTreeWidget();
             for (QTreeWidgetItemIterator it(view); *it; ++it)
                 if ((*it)->text(0).startsWith(QStringLiteral("MAIN")))
                 {
                     for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                         p->setExpanded(true);
                     view->setFocus();
                     view->setCurrentItem(*it);
                     QTest::keyClick(view, Qt::Key_F2);
                     QApplication::processEvents();
                     return view->findChild<QLineEdit*>(QStringLiteral("treeLabelEditor"));
                 }
             return nullptr;
         },
         {},
         {}},
        {"the statement list",
         [&]
         {
             showProgram(ID_PD_VIEW_STL);
             m_boxes.clear();
             return codeOf(PE_PART_STL);
         },
         {},
         {}},
    };
    int cases = 0;
    for (const Target& target : targets)
        for (const ClipState& state : states)
        {
            SCOPED_TRACE(std::string(state.name) + " into " + target.name);
            showProgram(0);
            m_answers.assign(8, IDOK);
            m_copied.clear();
            state.put();
            m_boxes.clear();
            QWidget* widget = target.focus();
            ASSERT_NE(widget, nullptr);
            QString before;
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
            {
                edit->selectAll();
                before = edit->text();
            }
            if (target.forget)
                target.forget();
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_LE(m_boxes.size(), 1u) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
            // A paste that is an undo step pastes, or it is refused with the message.
            if (target.refusesNoText && state.text.empty() && m_copied.empty())
            {
                EXPECT_EQ(m_boxes.size(), 1u) << "a clipboard without text is not refused with a message";
            }
            if (target.pasted)
            {
                EXPECT_TRUE(target.pasted() || m_boxes.size() == 1u) << "neither pasted nor refused with a message";
                // A refused paste leaves the target as it was.
                if (!m_boxes.empty())
                {
                    EXPECT_FALSE(target.pasted()) << "pasted and refused";
                }
            }
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
            {
                const std::string offered = state.text.empty() ? m_copied : state.text;
                const std::string shown = edit->text().toStdString();
                if (offered.empty())
                {
                    EXPECT_EQ(edit->text(), before);
                    EXPECT_EQ(m_boxes.size(), 1u);
                }
                else if (m_boxes.empty())
                {
                    EXPECT_FALSE(shown.empty());
                    EXPECT_EQ(offered.compare(0, shown.size(), shown), 0) << shown;
                }
                QTest::keyClick(edit, Qt::Key_Escape);
                QApplication::processEvents();
            }
            // The program goes on: its window still takes a command.
            Frame().UpdateCommandUI();
            ++cases;
        }
    EXPECT_EQ(cases, 72);
}

// The chart's rows as the chart shows them: operand and format.
std::vector<std::string> ChartRows(const Pd_ID& chart)
{
    std::vector<std::string> rows;
    unsigned short count = 0;
    if (CHT_GetNumberRows(chart, count) != 0)
        return rows;
    for (unsigned short i = 0; i < count; ++i)
    {
        CHT_ELEMENT element;
        rows.push_back(CHT_GetRow(chart, i, element, CHT_REFRESH_NO_TREND) < 0
                           ? std::string("?")
                           : std::string(element.operandText.GetString()) + "|" + element.formatText.GetString());
    }
    return rows;
}

// Rows of the status chart selected and copied with Ctrl+C paste back with Ctrl+V where the
// current cell stands, without a message; text that is no chart rows is refused with the
// chart's message and leaves the rows as they were. (The keys went past the chart: Ctrl+V with
// text on the clipboard did nothing and said nothing.)
TEST_F(PasteTargets, ChartRowsCopiedWithTheKeysPasteBackAndOtherTextIsRefused)
{
    OpenMain();
    Pd_ID chart;
    ASSERT_EQ(TAB_GetId(PD_IDTYPE_CHART_KIND, 0, chart), 0);
    ASSERT_EQ(CHT_InsertRow(chart, 0, 3), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 0, "VW10"), 0);
    ASSERT_EQ(CHT_SetFormat(chart, 0, CString("Hexadecimal")), 0);
    ASSERT_EQ(CHT_SetAddress(chart, 1, "I0.1"), 0);
    ASSERT_EQ(CHT_SetFormat(chart, 1, CString("Bit")), 0);
    ChooseMenu(ID_PD_VIEW_STATUS_CHART);
    QApplication::processEvents();
    auto* frame = dynamic_cast<PdStatusChartFrame*>(PdChildFrame::FindByEditorKind(3));
    PdStatusChartView* view = frame ? frame->m_TabManager.GetActiveChartView() : nullptr;
    ASSERT_NE(view, nullptr);
    Frame().RefreshAll(0);
    QApplication::processEvents();
    CZelGrid& grid = view->GetGrid();
    QWidget* widget = grid.GetView();
    widget->setFocus();
    QApplication::processEvents();
    const std::vector<std::string> before = ChartRows(chart);
    ASSERT_GE(before.size(), 4u);
    ASSERT_EQ(before[0], "VW10|Hexadecimal");
    ASSERT_EQ(before[1], "I0.1|Bit");
    QGuiApplication::clipboard()->setText("before");
    m_boxes.clear();
    grid.SetCurrentCell(1, 1);
    grid.SelectRange(CZelGridRange{1, 1, 2, 4});
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "Ctrl+C copied nothing";
    // Pasted over the third and fourth rows: the two rows copied, and the chart's rows above
    // kept.
    grid.SetCurrentCell(3, 1);
    grid.SelectRange(CZelGridRange{3, 1, 4, 4});
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    const std::vector<std::string> pasted = ChartRows(chart);
    ASSERT_GE(pasted.size(), 4u);
    EXPECT_EQ(pasted[0], before[0]);
    EXPECT_EQ(pasted[1], before[1]);
    EXPECT_EQ(pasted[2], before[0]);
    EXPECT_EQ(pasted[3], before[1]);
    // Ctrl+Z takes the paste back.
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(ChartRows(chart) == before) << ChartRows(chart).size() << " rows";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    // Text that is no chart rows: one message, the rows as they were.
    for (const char* text : {"VW10\tNo such format\t\t\n", "VW10\tHexadecimal\t\t\nI0.1\tNo such format\t\t\n"})
    {
        SCOPED_TRACE(text);
        m_boxes.clear();
        m_answers.assign(4, IDOK);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        grid.SetCurrentCell(3, 1);
        grid.SelectRange(CZelGridRange{3, 1, 4, 4});
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(m_boxes.size(), 1u) << "no message";
        EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("does not hold rows of a status chart"),
                  std::string::npos)
            << m_boxes[0].text.GetString();
        EXPECT_TRUE(ChartRows(chart) == before) << ChartRows(chart).front();
    }
}

// Every network of the unit as STL reads it, line by line.
std::vector<std::vector<std::string>> UnitText(const Pd_ID& unit)
{
    std::vector<std::vector<std::string>> all;
    unsigned short networks = 0;
    if (POU_GetNetCnt(unit, networks) != 0)
        return all;
    for (unsigned short n = 0; n < networks; ++n)
    {
        std::vector<std::string>& lines = all.emplace_back();
        int count = 0;
        TXT_GetLineCount(unit, n, count);
        for (int i = 0; i < count; ++i)
        {
            PdClrString line;
            lines.push_back(TXT_GetLines(unit, n, i, line) == 0 ? line.m_strBlock.GetString() : "?");
        }
    }
    return all;
}

// A line of the pasted text as STL shows it ("LD I0.n" or "= Q0.n", in the layout's columns).
bool IsPastedStatement(std::string line)
{
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    return line.rfind("LDI0.", 0) == 0 || line.rfind("=Q0.", 0) == 0;
}

// A text of megabytes and thousands of networks pasted into the statement list with Ctrl+V, then
// once more where the caret stands after it: each paste makes all its networks and lines, and
// each is one step that Ctrl+Z takes back whole, to the unit as it was before it. (Each pasted
// network once stored a copy of the whole unit for its undo: the second paste of such a text
// kept the program busy for minutes. Its time is the statement-list benchmark's.)
TEST_F(PasteTargets, AHugeStatementListTextPastesTwiceAndEachPasteIsOneUndoStep)
{
    OpenMain();
    // The switch asks whether the undo list may go.
    m_answers.assign(1, IDOK);
    ChooseMenu(ID_PD_VIEW_STL);
    m_boxes.clear();
    Frame().View().ActivateEditor(1, PD_LANG_NONE);
    PdTabManager* tabs = PdGetEditorTabManager(0);
    tabs->ActivateTabAndFocus(0, 1);
    QApplication::processEvents();
    m_view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    ASSERT_NE(m_view, nullptr);
    const Pd_ID unit = m_view->GetObjectId();
    // 3,000 networks of 100 statements: 300,000 lines, about 2.3 MB.
    constexpr int kNetworks = 3000;
    constexpr int kLines = 100;
    std::string text;
    for (int n = 0; n < kNetworks; ++n)
    {
        if (n > 0)
            text += "NETWORK\n";
        for (int l = 0; l < kLines; l += 2)
            text += "LD I0." + std::to_string(l % 8) + "\n= Q0." + std::to_string(n % 8) + "\n";
    }
    ASSERT_GT(text.size(), 2u * 1024 * 1024);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    const std::vector<std::vector<std::string>> empty = UnitText(unit);
    auto stl = [this]() -> QWidget*
    {
        PEBaseCtrl* part = m_view->GetPart(0, PE_PART_STL);
        CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
        if (!wnd)
            return nullptr;
        wnd->SetFocus();
        wnd->GetWidget()->setFocus();
        QApplication::processEvents();
        return wnd->GetWidget();
    };
    QWidget* widget = stl();
    ASSERT_NE(widget, nullptr);
    m_boxes.clear();
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    const std::vector<std::vector<std::string>> once = UnitText(unit);
    ASSERT_GE(once.size(), static_cast<std::size_t>(kNetworks));
    std::size_t statements = 0;
    for (const std::vector<std::string>& lines : once)
        for (const std::string& line : lines)
            statements += IsPastedStatement(line);
    EXPECT_EQ(statements, static_cast<std::size_t>(kNetworks * kLines));
    // A paste that fails half-way (a word too long to read) is taken back whole and leaves no
    // step: the unit is as the first paste left it.
    const std::string word(4 * 1024 * 1024, 'x');
    QGuiApplication::clipboard()->setText(QString::fromStdString(word));
    widget = QApplication::focusWidget();
    ASSERT_NE(widget, nullptr);
    m_answers.assign(1, IDOK);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_boxes.size(), 1u);
    m_boxes.clear();
    EXPECT_TRUE(UnitText(unit) == once) << UnitText(unit).size() << " networks, not " << once.size();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    // The second paste, where the first one left the caret.
    widget = stl();
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    const std::vector<std::vector<std::string>> twice = UnitText(unit);
    EXPECT_GE(twice.size(), 2u * kNetworks - 1);
    statements = 0;
    for (const std::vector<std::string>& lines : twice)
        for (const std::string& line : lines)
            statements += IsPastedStatement(line);
    EXPECT_EQ(statements, static_cast<std::size_t>(2 * kNetworks * kLines));
    // Ctrl+Z takes back one paste a time.
    widget = stl();
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(UnitText(unit) == once) << UnitText(unit).size() << " networks, not " << once.size();
    widget = stl();
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(UnitText(unit) == empty) << UnitText(unit).size() << " networks, not " << empty.size();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace pastetargets
