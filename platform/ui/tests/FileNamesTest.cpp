// File and folder names beyond ASCII between the file system, the model's paths and the
// widgets: the path conversions, the check of names that the code page must hold, and the
// file dialog's folder, proposal and answer.
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/controls/ZelFileDialog.h>

#include <testing/TempDir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// "Anlage Süd", "Prüfstand", a Greek and a Chinese name in UTF-8 (the file system's bytes).
const std::string kFolder = "Anlage S\xC3\xBC"
                            "d";
const std::string kFile = "Pr\xC3\xBC"
                          "fstand.pdp";
const std::string kGreek = "\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE.pdp";
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87.pdp";

CString Bytes(const std::string& s)
{
    return CString(s.c_str());
}

// Installs a modal runner for the test's dialogs and puts the previous one back.
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs(std::function<int(QWidget*)> script)
    {
        m_old = ZelSetModalRunner({});
        ZelSetModalRunner({std::move(script), m_old.messageBox});
        m_oldFiles = ZelSetFileDialogRunner({});
    }
    ~ScriptedDialogs()
    {
        ZelSetModalRunner(m_old);
        ZelSetFileDialogRunner(m_oldFiles);
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

private:
    ZelModalRunner m_old;
    ZelFileDialogRunner m_oldFiles;
};

TEST(FileNames, PathsKeepTheFileSystemsBytesBothWays)
{
    const std::string paths[] = {"/home/u/Projekte/" + kFolder + "/" + kFile, "/tmp/" + kGreek, "/tmp/" + kChinese,
                                 "/tmp/plain.pdp", ""};
    for (const std::string& path : paths)
    {
        const QString shown = ZelPathQString(Bytes(path));
        EXPECT_EQ(shown.toStdString(), path);
        const CString back = ZelPathCString(shown);
        EXPECT_EQ(std::string(back.GetString(), static_cast<size_t>(back.GetLength())), path);
    }
    // Model text is another thing: the code page's "ü" is one byte, the file system's two.
    EXPECT_EQ(ZelPathQString(Bytes("S\xC3\xBC")), ZelQString(CString("S\xFC")));
    EXPECT_STREQ(ZelPathCString(QStringLiteral("S\u00FC")).GetString(), "S\xC3\xBC");
}

TEST(FileNames, TheCodePageCheckTellsWhichNamesTheModelCanHold)
{
    struct Case
    {
        QString text;
        bool fits;
    };
    const Case cases[] = {
        {QStringLiteral("Pr\u00FCfstand"), true},
        {QStringLiteral("Ma\u00DFe \u20AC"), true},
        {QStringLiteral("plain"), true},
        {QString(), true},
        {QStringLiteral("\u0394\u03BF\u03BA"), false},
        {QStringLiteral("Motor\u4E2D"), false},
        {QString::fromUtf8("x\xF0\x9F\x98\x80"), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZelTextFitsCodePage(c.text), c.fits) << c.text.toStdString();
        if (c.fits)
        {
            EXPECT_EQ(ZelQString(ZelCString(c.text)), c.text);
        }
    }
}

// The real dialog opens in a folder of such a name and hands back the chosen file as the
// file system names it, for an open and for a save with a proposed name.
TEST(FileNames, TheFileDialogTakesAndGivesTheFileSystemsNames)
{
    zeltest::TempDir dir;
    const std::filesystem::path folder = dir / kFolder;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / kFile) << "x";
    const QString folderText = QString::fromStdString(folder.string());

    QString seenFolder;
    QString proposed;
    QString answer;
    ScriptedDialogs scripted(
        [&](QWidget* w)
        {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return IDCANCEL;
            seenFolder = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles().isEmpty() ? QString() : dialog->selectedFiles().front();
            // Chosen by its full name: a dialog that opened elsewhere still answers (and fails
            // the checks below) instead of asking about a file it cannot find.
            dialog->selectFile(QDir(folderText).filePath(answer));
            // Through QDialog: the file dialog's own accept checks the choice as OK does.
            static_cast<QDialog*>(dialog)->accept();
            return dialog->result();
        });

    ZelFileRequest open;
    open.bOpen = TRUE;
    open.filter = "Projects (*.pdp)|*.pdp||";
    open.initialFolder = Bytes(folder.string());
    answer = QString::fromStdString(kFile);
    ASSERT_EQ(ZelRunFileDialog(open), IDOK);
    EXPECT_EQ(seenFolder.toStdString(), folderText.toStdString());
    EXPECT_STREQ(open.path.GetString(), (folder / kFile).string().c_str());

    for (const std::string& name : {kFile, kGreek, kChinese})
    {
        ZelFileRequest save;
        save.bOpen = FALSE;
        save.filter = "Projects (*.pdp)|*.pdp||";
        save.initialFolder = Bytes(folder.string());
        save.fileName = Bytes(name);
        // A name that exists already would ask before it is replaced: the save takes a new one.
        answer = QString::fromStdString("new " + name);
        ASSERT_EQ(ZelRunFileDialog(save), IDOK) << name;
        EXPECT_EQ(seenFolder.toStdString(), folderText.toStdString());
        EXPECT_EQ(QFileInfo(proposed).fileName().toStdString(), name);
        EXPECT_STREQ(save.path.GetString(), (folder / ("new " + name)).string().c_str());
    }
}

// The save dialog's question before replacing a file names the file that is really written: at a
// link of the user's, the file the link leads to (No stays in the dialog, Yes takes the name); a
// link that the save refuses (another user's) is not asked about, the save says why.
TEST(FileNames, TheQuestionBeforeReplacingThroughALinkNamesItsTarget)
{
    zeltest::TempDir dir;
    std::ofstream(dir / "real.pdp") << "x";
    std::filesystem::create_symlink(dir / "real.pdp", dir / "q1.pdp");
    const bool root = ::geteuid() == 0;
    if (root)
    {
        std::filesystem::create_symlink(dir / "real.pdp", dir / "q2.pdp");
        ASSERT_EQ(::lchown((dir / "q2.pdp").c_str(), 65534, 65534), 0);
    }
    std::vector<std::string> boxes;
    std::vector<int> answers;
    QString chosen;
    const ZelModalRunner old = ZelSetModalRunner({[&](QWidget* w)
                                                  {
                                                      auto* dialog = qobject_cast<QFileDialog*>(w);
                                                      EXPECT_NE(dialog, nullptr);
                                                      if (!dialog)
                                                          return IDCANCEL;
                                                      dialog->selectFile(chosen);
                                                      // Asked and answered No: the dialog stays; the second accept is
                                                      // answered Yes.
                                                      static_cast<QDialog*>(dialog)->accept();
                                                      if (dialog->result() != QDialog::Accepted && !answers.empty())
                                                          static_cast<QDialog*>(dialog)->accept();
                                                      return dialog->result() == QDialog::Accepted ? IDOK : IDCANCEL;
                                                  },
                                                  [&](const CString& text, const CString&, UINT)
                                                  {
                                                      boxes.emplace_back(text.GetString());
                                                      if (answers.empty())
                                                          return IDCANCEL;
                                                      const int answer = answers.front();
                                                      answers.erase(answers.begin());
                                                      return answer;
                                                  }});
    const ZelFileDialogRunner oldFiles = ZelSetFileDialogRunner({});
    const auto save = [&](const char* name)
    {
        chosen = QString::fromStdString((dir / name).string());
        ZelFileRequest request;
        request.bOpen = FALSE;
        request.filter = "Projects (*.pdp)|*.pdp||";
        request.initialFolder = Bytes(dir.Path().string());
        const int answer = ZelRunFileDialog(request);
        return answer == IDOK ? std::string(request.path.GetString()) : std::string("cancelled");
    };
    answers = {IDNO, IDYES};
    EXPECT_EQ(save("q1.pdp"), (dir / "q1.pdp").string());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "q1.pdp already exists. It is a symbolic link to " + (dir / "real.pdp").string() +
                            ", and saving replaces that file.\n\nDo you want to replace it?");
    if (root)
    {
        boxes.clear();
        EXPECT_EQ(save("q2.pdp"), (dir / "q2.pdp").string());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    }
    ZelSetModalRunner(old);
    ZelSetFileDialogRunner(oldFiles);
}

// A path typed into the name field while the dialog is not the active window (its keys came
// before it took the keyboard) passes through existing folders, which the dialog selects on the
// way: Return saves under the typed name, and a typed folder, or one chosen in the list, is
// still opened.
TEST(FileNames, ReturnInTheFileDialogTakesThePathTypedWithoutTheKeyboard)
{
    zeltest::TempDir dir;
    const std::filesystem::path plant = dir / "plant";
    std::filesystem::create_directories(plant / "data");
    const QString plantText = QString::fromStdString(plant.string());

    struct Case
    {
        QString typed;
        QString chosen;    // a folder then chosen in the list
        bool saved;        // the dialog answers OK with the typed name and the suffix
        QString directory; // else the folder it shows afterwards
    };
    const QString data = plantText + QStringLiteral("/data");
    const Case cases[] = {
        {plantText + QStringLiteral("/main"), {}, true, {}},
        {data + QStringLiteral("/sbr0"), {}, true, {}},
        {data, {}, false, data},
        {QStringLiteral("main"), data, false, data},
    };
    for (const Case& c : cases)
    {
        QString shown;
        ScriptedDialogs scripted(
            [&](QWidget* w)
            {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                EXPECT_NE(field, nullptr);
                if (!field)
                    return IDCANCEL;
                dialog->show();
                QWidget other;
                other.show();
                other.activateWindow();
                EXPECT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 120000));
                EXPECT_FALSE(field->hasFocus());
                QTest::keyClicks(field, c.typed);
                if (!c.chosen.isEmpty())
                {
                    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
                    auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
                    EXPECT_NE(files, nullptr);
                    if (files)
                        list->selectionModel()->select(files->index(c.chosen),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                }
                QTest::keyClick(field, Qt::Key_Return);
                shown = dialog->directory().absolutePath();
                const int result = dialog->result();
                dialog->hide();
                return result;
            });
        ZelFileRequest save;
        save.bOpen = FALSE;
        save.filter = "Statement lists (*.stl)|*.stl||";
        save.defaultExt = "stl";
        save.initialFolder = Bytes(plant.string());
        const int answer = ZelRunFileDialog(save);
        if (c.saved)
        {
            ASSERT_EQ(answer, IDOK) << c.typed.toStdString() << " opened " << shown.toStdString();
            EXPECT_EQ(ZelPathQString(save.path), c.typed + QStringLiteral(".stl"));
        }
        else
        {
            EXPECT_EQ(answer, IDCANCEL) << c.typed.toStdString();
            EXPECT_EQ(shown, c.directory);
        }
    }
}

} // namespace

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace
{

// Keys as the X server gives them: events of the display for a window, addressed to the window
// that has the server's focus at that moment.
class ServerKeys
{
public:
    explicit ServerKeys(xcb_connection_t* connection) : m_connection(connection)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        m_first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, m_first, static_cast<uint8_t>(count)), nullptr);
        if (!reply)
            return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        m_syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        free(reply);
    }

    // The key code of a key symbol and whether it needs Shift; 0 when the keyboard has none.
    xcb_keycode_t Code(xcb_keysym_t sym, bool& shift) const
    {
        for (size_t i = 0; m_perCode > 0 && i < m_syms.size(); ++i)
            if (m_syms[i] == sym && i % m_perCode < 2)
            {
                shift = i % m_perCode == 1;
                return static_cast<xcb_keycode_t>(m_first + i / m_perCode);
            }
        shift = false;
        return 0;
    }

    // A press and a release of the key, with Control held when asked, sent to the window.
    void Click(xcb_window_t window, xcb_keysym_t sym, bool control = false) const
    {
        bool shift = false;
        const xcb_keycode_t code = Code(sym, shift);
        ASSERT_NE(code, 0) << "no key for the symbol " << sym;
        const uint16_t state =
            static_cast<uint16_t>((shift ? XCB_MOD_MASK_SHIFT : 0) | (control ? XCB_MOD_MASK_CONTROL : 0));
        for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
        {
            xcb_key_press_event_t event{};
            event.response_type = kind;
            event.detail = code;
            event.time = XCB_CURRENT_TIME;
            event.root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
            event.event = window;
            event.child = XCB_NONE;
            event.state = state;
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
        xcb_flush(m_connection);
    }

    void Type(xcb_window_t window, const QString& text) const
    {
        for (const QChar ch : text)
            Click(window, ch.unicode());
    }

private:
    xcb_connection_t* m_connection;
    xcb_keycode_t m_first = 0;
    int m_perCode = 0;
    std::vector<xcb_keysym_t> m_syms;
};

constexpr xcb_keysym_t kBackSpace = 0xff08;
constexpr xcb_keysym_t kDelete = 0xffff;

} // namespace

// The file dialog that a window of the program runs takes every key typed once it shows: keys
// that the server still gives its owner, which the dialog blocks (the focus on its way back
// from the menu that chose the command), go to the dialog, as do the keys given to the dialog
// itself. Ctrl+A then a path, a Backspace, a Delete and a paste: the name field holds what the
// keys say, each time. (Runs on the X display of its own test; the offscreen platform has no
// server to give keys.)
TEST(FileDialogKeys, KeysGivenToTheBlockedOwnerReachTheDialogsNameField)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
    const ServerKeys keys(x11->connection());
    zeltest::TempDir dir;
    QWidget owner;
    owner.resize(640, 480);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 120000));

    struct Case
    {
        const char* name;
        std::function<void(xcb_window_t)> keys; // after Ctrl+A
        QString held;
    };
    const QString path = QStringLiteral("/tmp/x.pdp");
    const QString pasted = QString::fromStdString((dir / "pasted.pdp").string());
    const Case cases[] = {
        {"a path", [&](xcb_window_t w) { keys.Type(w, path); }, path},
        {"Backspace", [&](xcb_window_t w) { keys.Click(w, kBackSpace); }, QString()},
        {"Delete", [&](xcb_window_t w) { keys.Click(w, kDelete); }, QString()},
        {"a paste", [&](xcb_window_t w) { keys.Click(w, 'v', true); }, pasted},
    };
    ZelModalRunner old = ZelSetModalRunner({});
    for (const bool toOwner : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (toOwner ? ", given to the owner" : ", given to the dialog"));
            QGuiApplication::clipboard()->setText(pasted);
            QString held = QStringLiteral("(the dialog did not run)");
            ZelSetModalRunner(
                {[&](QWidget* w)
                 {
                     auto* dialog = qobject_cast<QFileDialog*>(w);
                     auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                     if (!field)
                         return IDCANCEL;
                     QTimer::singleShot(0, dialog,
                                        [&, dialog, field]
                                        {
                                            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 120000));
                                            field->setFocus();
                                            const xcb_window_t target = static_cast<xcb_window_t>(
                                                toOwner ? owner.windowHandle()->winId() : dialog->winId());
                                            // The server gives the focus to the owner (as when a
                                            // menu that chose the command gives it back) and its
                                            // keys to the owner until the dialog takes it again.
                                            if (toOwner)
                                                xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, target,
                                                                    XCB_CURRENT_TIME);
                                            keys.Click(target, 'a', true);
                                            c.keys(target);
                                            // The keys have all arrived once the field holds what they
                                            // say; a lost key leaves it as it was.
                                            (void)QTest::qWaitFor([&] { return field->text() == c.held; }, 60000);
                                            held = field->text();
                                            dialog->reject();
                                        });
                     return static_cast<QDialog*>(w)->exec();
                 },
                 old.messageBox});
            ZelFileRequest save;
            save.bOpen = FALSE;
            save.filter = "Projects (*.pdp)|*.pdp||";
            save.defaultExt = "pdp";
            save.initialFolder = Bytes(dir.Path().string());
            save.fileName = "Project1.pdp";
            EXPECT_EQ(ZelRunFileDialog(save, &owner), IDCANCEL);
            EXPECT_EQ(held.toStdString(), c.held.toStdString());
        }
    ZelSetModalRunner(old);
}
#endif
