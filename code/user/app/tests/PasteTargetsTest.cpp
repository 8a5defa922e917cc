// Ctrl+V and Edit > Paste into the paste targets of the started program with every kind of
// clipboard content: empty, no format at all, text, a network copied from the margin, a ladder
// element, what the program copied from an empty title, another program's data, several
// megabytes of text and binary bytes with NULs. Each paste pastes or refuses with a message,
// and the program goes on (a text field handed a clipboard without a format ended it).
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <EditorFramework/PdTabManager.h>
#include <Execgate/ExecPou.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>
#include <ProgramEditor/view/PdEditorView.h>

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <string>

namespace pastetargets
{

using shelltest::ShellFrame;

class PasteTargets : public ShellFrame
{
protected:
    void OpenMain()
    {
        Start();
        Window()->show();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(), 120000));
        Frame().View().ActivateEditor(1, 0);
        PdTabManager* tabs = PdGetEditorTabManager(0);
        ASSERT_NE(tabs, nullptr);
        tabs->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        m_view = dynamic_cast<PdEditorView*>(tabs->GetActivePane());
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(POU_InsNet(m_view->GetObjectId(), 0, 1), 0);
        Frame().RefreshAll(7);
        QApplication::processEvents();
    }

    PETextBaseCtrl* TextPart(int kind)
    {
        return dynamic_cast<PETextBaseCtrl*>(m_view->GetPart(0, kind));
    }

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
    std::string m_copied;
    unsigned short m_networks = 0;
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

// Each clipboard state, with Ctrl+V and with Edit > Paste, into the unit's comment, a network's
// title and its comment: text pastes (as much as the field takes), everything else is refused
// with the message, and the program goes on.
TEST_F(PasteTargets, EveryClipboardStatePastesIntoTheTextPartsOrIsRefusedWithAMessage)
{
    OpenMain();
    const std::string huge(4 * 1024 * 1024, 'x');
    const ClipState states[] = {
        {"empty", "", [] { QGuiApplication::clipboard()->clear(); }},
        {"no format at all", "", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"text", "Start pump", [] { QGuiApplication::clipboard()->setText("Start pump"); }},
        {"another program's data", "",
         [] { PutData("application/x-other-program", QByteArray("\x01\x02\x03", 3)); }},
        {"binary bytes with NULs", "",
         [] { PutData("application/octet-stream", QByteArray("ab\0cd\0", 6)); }},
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
        {"several megabytes of text", huge, [&] { QGuiApplication::clipboard()->setText(huge.c_str()); }},
    };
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
                    EXPECT_NE(std::string(m_boxes[0].text.GetString()).find("nothing that can be pasted"), std::string::npos)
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
    EXPECT_EQ(cases, 48);
}

} // namespace pastetargets
