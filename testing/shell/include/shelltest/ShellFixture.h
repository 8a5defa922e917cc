// The fixture of the shell's tests: a started program with a new project, a temporary
// settings folder, and scripted message boxes and dialogs.
#pragma once

#include <shelltest/AppDriver.h>

#include <testing/TempDir.h>
#include <Plindora/frame/MainFrm.h>
#include <Plindora/app/PdAbout.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/navigation/PdEditorTabs.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTxt.h>
#include <EditorFramework/PdTabManager.h>
#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <ui/controls/ZelFileDialog.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

namespace shelltest
{

// The screenshot folder of the running test: under its own temporary folder, removed with it.
inline QString& TestScreenshotFolder()
{
    static QString folder;
    return folder;
}

// Runs the program's event loop until the condition holds.
template <class F> bool Eventually(F condition)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end)
    {
        QApplication::processEvents();
        if (condition())
            return true;
        QThread::msleep(10);
    }
    return condition();
}

// Saves a picture of a window, for a person to look at: under <build>/screenshots/shell in a
// program that names that folder (ZEL_SCREENSHOT_DIR), else in the running test's own folder.
// The lines of a data block's page as the model holds them, each ended by a newline ("?" for
// a line that cannot be read).
inline std::string DataPageText(const Pd_ID& block, WORD page = 0)
{
    std::string text;
    int count = 0;
    TXT_GetLineCount(block, page, count);
    for (int i = 0; i < count; ++i)
    {
        PdClrString line;
        text += (TXT_GetLines(block, page, i, line) == 0 ? line.m_strBlock.GetString() : "?");
        text += "\n";
    }
    return text;
}

inline void Screenshot(QWidget* window, const char* name)
{
#ifdef ZEL_SCREENSHOT_DIR
    const QString folder = QStringLiteral(ZEL_SCREENSHOT_DIR);
#else
    const QString folder = TestScreenshotFolder();
    if (folder.isEmpty())
        return;
#endif
    QDir().mkpath(folder);
    window->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

struct Box
{
    CString text;
    CString caption;
    UINT type;
};

class ShellFrame : public ::testing::Test, protected PlindoraAppDriver
{
protected:
    // Sets an environment variable for the test and puts the old value back afterwards.
    void SetEnv(const char* name, const std::string& value)
    {
        const char* old = getenv(name);
        m_env.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

    void SetUp() override
    {
        // A parameterised test's name holds a slash ("Case/Family"): it would make a folder inside a
        // folder, and only the inner one would go at the end.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_dir =
            zeltest::SocketFolderBase() / ("zel-shell-" + std::to_string(getpid()) + "-" + zeltest::ShortName(name));
        std::filesystem::create_directories(m_dir);
        TestScreenshotFolder() = QString::fromStdString((m_dir / "screenshots").string());
        SetEnv("XDG_RUNTIME_DIR", m_dir.string());
        SetEnv("XDG_DATA_HOME", (m_dir / "data").string());
        SetEnv("XDG_CONFIG_HOME", (m_dir / "config").string());
        // The settings of this test only: the machine's shared hives are not touched.
        std::filesystem::create_directories(m_dir / "registry");
        SetEnv("ZEL_REGISTRY_DIR", (m_dir / "registry").string());
        m_old = ZelSetModalRunner({[this](QWidget* dialog)
                                   {
                                       if (m_dialogs.empty())
                                       {
                                           ADD_FAILURE()
                                               << "unexpected dialog: " << dialog->windowTitle().toStdString();
                                           return IDCANCEL;
                                       }
                                       auto script = m_dialogs.front();
                                       m_dialogs.pop_front();
                                       return script(dialog);
                                   },
                                   [this](const CString& text, const CString& caption, UINT type)
                                   {
                                       m_boxes.push_back({text, caption, type});
                                       if (m_answers.empty())
                                       {
                                           ADD_FAILURE() << "unexpected message box: " << text.GetString();
                                           return IDCANCEL;
                                       }
                                       const int answer = m_answers.front();
                                       m_answers.pop_front();
                                       return answer;
                                   }});
        m_oldFiles = ZelSetFileDialogRunner(
            [this](ZelFileRequest& request)
            {
                if (m_files.empty())
                    return IDCANCEL;
                request.path = m_files.front();
                m_files.pop_front();
                return IDOK;
            });
    }

    void TearDown() override
    {
        Stop();
        ZelSetModalRunner(m_old);
        ZelSetFileDialogRunner(m_oldFiles);
        zeltest::RemoveTree(m_dir);
        TestScreenshotFolder().clear();
        for (auto it = m_env.rbegin(); it != m_env.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    // The menu entry of a command (not a toolbar button); null when the menus have none.
    QAction* MenuAction(UINT nID)
    {
        for (QAction* action : Frame().FindActions(nID))
            if (action->parent() && qobject_cast<QMenu*>(action->parent()))
                return action;
        return nullptr;
    }

    // The main window shown and active as the user's would be, and on the screen.
    void ShowActive()
    {
        Window()->show();
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window(), 120000));
    }

    // The program editor on the main unit, its tab active and focused; null where the editor
    // has no tabs.
    PdEditorView* ActivateMainEditor()
    {
        Frame().View().ActivateEditor(1, PD_LANG_NONE);
        PdTabManager* tabs = PdGetEditorTabManager(0);
        if (!tabs)
            return nullptr;
        tabs->ActivateTabAndFocus(0, 1);
        QApplication::processEvents();
        return dynamic_cast<PdEditorView*>(tabs->GetActivePane());
    }

    // The program started with its window active, and the program editor on the main unit
    // shown in `language` (its View command), with no message on the way: `view` and `main`
    // are the editor's view and the unit.
    void OpenMainIn(UINT language, PdEditorView*& view, Pd_ID& main)
    {
        Start();
        ASSERT_NO_FATAL_FAILURE(ShowActive());
        view = ActivateMainEditor();
        ASSERT_NE(view, nullptr);
        main = view->GetObjectId();
        ChooseMenu(language);
        QApplication::processEvents();
        ASSERT_TRUE(m_boxes.empty());
    }

    // Runs the enabling as an idle pass does, then the menu entry of the command.
    void ChooseMenu(UINT nID)
    {
        QApplication::processEvents();
        Frame().UpdateCommandUI();
        QAction* action = MenuAction(nID);
        ASSERT_NE(action, nullptr) << nID;
        ASSERT_TRUE(action->isEnabled()) << nID;
        action->trigger();
    }

    // The view's left margin (its gutter), and the point in it beside a network's title.
    static QWidget* Margin(PdEditorView* view)
    {
        PEBaseCtrl* gutter = view->GetPartAt(0, PE_PART_GUTTER);
        CWnd* wnd = gutter ? PEGetPartWnd(gutter) : nullptr;
        EXPECT_NE(wnd, nullptr) << "the view has no margin";
        return wnd ? wnd->GetWidget() : nullptr;
    }
    static QPoint MarginOf(PdEditorView* view, int network)
    {
        PEBaseCtrl* title = view->GetPart(network, PE_PART_TITLE);
        QWidget* margin = Margin(view);
        EXPECT_NE(title, nullptr) << network;
        if (!title || !margin)
            return {};
        QWidget* w = PEGetPartWnd(title)->GetWidget();
        const QPoint middle = w->mapTo(view->GetWidget(), QPoint(w->width() / 2, w->height() / 2));
        return QPoint(margin->width() / 2, margin->mapFrom(view->GetWidget(), middle).y());
    }

    // A click in the margin beside the network as the view has laid it out on the screen
    // (Shift with it extends the selection); the view takes it in its own time.
    static void ClickMargin(PdEditorView* view, int network, Qt::KeyboardModifiers keys = {})
    {
        view->Relayout();
        QApplication::processEvents();
        QWidget* margin = Margin(view);
        ASSERT_NE(margin, nullptr);
        QTest::mouseClick(margin, Qt::LeftButton, keys, MarginOf(view, network));
        WaitForSelection(view, network);
    }

    // A double click on the network's number.
    static void DoubleClickNumber(PdEditorView* view, int network)
    {
        PEBaseCtrl* number = view->GetPart(network, PE_PART_NET_NUMBER);
        ASSERT_NE(number, nullptr) << network;
        QWidget* w = PEGetPartWnd(number)->GetWidget();
        QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        WaitForSelection(view, network);
    }

    static void WaitForSelection(PdEditorView* view, int last)
    {
        Eventually(
            [&]
            {
                int first = -1;
                int shown = -1;
                return view->GetSelectedRows(first, shown) && shown >= last;
            });
    }

    // A View > language command after the test built its program through the editor: edits
    // left to undo make the switch ask before it compiles them away, and the user lets it go
    // on. A switch with nothing to undo asks nothing. Answers queued for later boxes wait.
    void ChooseLanguageAfterEdits(UINT nID)
    {
        std::deque<int> later;
        later.swap(m_answers);
        m_answers.push_back(IDOK);
        const std::size_t before = m_boxes.size();
        ChooseMenu(nID);
        const bool asked = m_answers.empty();
        m_answers.swap(later);
        if (asked)
        {
            ASSERT_EQ(m_boxes.size(), before + 1);
            EXPECT_EQ(m_boxes.back().text, PdLoadText(16950));
            m_boxes.pop_back();
        }
    }

    ZelModalRunner m_old;
    ZelFileDialogRunner m_oldFiles;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
    std::deque<CString> m_files;
    std::deque<std::function<int(QWidget*)>> m_dialogs;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_env;
};

// A script for the program's password prompt: counts the prompt in *pAsked, then types `typed`
// into its field and presses OK, or cancels the prompt when `typed` is null.
inline std::function<int(QWidget*)> AnswerPasswordPrompt(const char* typed, int* pAsked)
{
    return [typed, pAsked](QWidget* dialog)
    {
        ++*pAsked;
        auto* edit = dialog->findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        if (typed == nullptr || edit == nullptr)
            return IDCANCEL;
        edit->setText(QString::fromLatin1(typed));
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (ZelGetCtrlId(b) == IDOK)
                b->click();
        return qobject_cast<QDialog*>(dialog)->result();
    };
}

} // namespace shelltest
