// The keypad editor driven as a user drives it: the program wired as it starts, key and mouse
// events on its windows, and its dialogs answered as they open.
#include "KeypadSamples.h"
#include "ModalScript.h"

#include "CMainFrame.h"
#include "CPanelApp.h"
#include "CPanelView.h"
#include "PadwrightDialogs.h"
#include "PadwrightCommandLine.h"
#include "PadwrightInstance.h"
#include "PadwrightSettings.h"
#include "PadwrightTexts.h"

#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <ui/services/ZelHelpWindow.h>

#include "testing/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Padwright;

namespace
{

std::vector<std::uint8_t> ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Answers a file dialog by typing the path into its name field and pressing Enter.
ModalScript::Handler TypeFileName(const QString& path)
{
    return [path](QWidget* pModal)
    {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr) << pModal->objectName().toStdString();
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(pEdit, nullptr);
        pEdit->setText(path);
        QTest::keyClick(pEdit, Qt::Key_Return);
    };
}

// Keeps a picture of a window for a person to look at.
void Shot(QWidget* pWidget, const QString& name)
{
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    pWidget->grab().save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// Chooses the family in the family dialog and presses OK.
ModalScript::Handler ChooseFamily(int nFamily)
{
    return [nFamily](QWidget* pModal)
    {
        ASSERT_EQ(pModal->objectName(), QStringLiteral("KeypadTypes"));
        Shot(pModal, QStringLiteral("dialog-family"));
        const char* pszRadio = nFamily == kFamilyQ1 ? "Radio1055" : nFamily == kFamilyQ5 ? "Radio1056" : "Radio1054";
        auto* pRadio = pModal->findChild<QRadioButton*>(QString::fromLatin1(pszRadio));
        ASSERT_NE(pRadio, nullptr);
        QTest::mouseClick(pRadio, Qt::LeftButton, Qt::NoModifier, QPoint(6, pRadio->height() / 2));
        EXPECT_TRUE(pRadio->isChecked());
        auto* pBox = pModal->findChild<QDialogButtonBox*>();
        QTest::mouseClick(pBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
}

// Answers a message box with the given button, after checking which message it is.
ModalScript::Handler AnswerMessage(int nTextId, QMessageBox::StandardButton button)
{
    return [nTextId, button](QWidget* pModal)
    {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pModal->objectName(), QStringLiteral("Message%1").arg(nTextId));
        QTest::mouseClick(pBox->button(button), Qt::LeftButton);
    };
}

TEST(PadwrightFirstStartTest, AsksForTheFamilyOnceThenKeepsIt)
{
    // Without a stored family, as at the first start.
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\WindowStates\\Frame", 0,
                      KEY_SET_VALUE, &hKey) == ERROR_SUCCESS)
    {
        RegDeleteValueA(hKey, "Version");
        RegCloseKey(hKey);
    }
    ModalScript script;
    script.Expect(ChooseFamily(kFamilyQ1));
    {
        CPanelApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FALSE(app.IsFamilyStored());
        EXPECT_EQ(app.GetFamily(), kFamilyQ1);
        EXPECT_EQ(app.Frame()->windowTitle(), QStringLiteral("Untitled.tq1 (TDQ1) - TD Padwright"));
        app.ExitInstance();
    }
    {
        CPanelApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.IsFamilyStored());
        EXPECT_EQ(app.GetFamily(), kFamilyQ1) << "the family of the last run, without asking";
        app.ExitInstance();
    }
    SetGridFamily(kFamilyQ3);
}

// A keypad file named on the command line is opened at the start, whatever the stored family,
// without the family dialog even at the first start; a file that cannot be read ends the
// start. With the option set, the most recent keypad is opened again at the next start.
TEST(PadwrightStartTest, OpensTheFileOfTheCommandLineOrTheLastOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPanelDoc sample;
    padsample::FillSample(sample, kFamilyQ1);
    const QString file = dir.filePath(QStringLiteral("given.tq1"));
    WriteBytes(file, sample.WriteKeypad());
    std::vector<std::uint8_t> damaged = sample.WriteKeypad();
    damaged.resize(40);
    const QString damagedFile = dir.filePath(QStringLiteral("damaged.tq1"));
    WriteBytes(damagedFile, damaged);
    SetGridFamily(kFamilyQ3);

    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\WindowStates\\Frame", 0,
                      KEY_SET_VALUE, &hKey) == ERROR_SUCCESS)
    {
        RegDeleteValueA(hKey, "Version");
        RegCloseKey(hKey);
    }
    {
        ModalScript script; // nothing may ask
        CPanelApp app;
        ASSERT_TRUE(app.InitInstance({file}));
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_EQ(app.GetFamily(), kFamilyQ1);
        EXPECT_EQ(GridColumns(), 10);
        EXPECT_EQ(app.PathName(), file);
        EXPECT_EQ(app.Frame()->windowTitle(), QStringLiteral("given.tq1 (TDQ1) - TD Padwright"));
        EXPECT_EQ(app.Doc().WriteKeypad(), sample.WriteKeypad());
        EXPECT_EQ(app.RecentFiles().front(), QFileInfo(file).absoluteFilePath());
        app.ExitInstance();
    }
    {
        ModalScript script;
        script.Expect(AnswerMessage(547, QMessageBox::Ok));
        CPanelApp app;
        EXPECT_FALSE(app.InitInstance({damagedFile}));
    }
    {
        // The stored family is TD Q1c now; the option opens given.tq1 again.
        CPanelApp app;
        app.UserSettings().WriteInt("Print", "LastOpenFile", 1);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.PathName(), QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(app.Doc().buttons.Count(), 3u);
        app.UserSettings().WriteInt("Print", "LastOpenFile", 0);
        app.ExitInstance();
    }
    SetGridFamily(kFamilyQ3);
}

// The runtime folder of the single-instance lock, moved to a temporary folder for one test.
class RuntimeFolder
{
public:
    RuntimeFolder() : m_Saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Dir.path()));
    }
    ~RuntimeFolder()
    {
        if (m_Saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_Saved);
    }
    bool IsValid() const { return m_Dir.isValid(); }

private:
    QTemporaryDir m_Dir;
    QByteArray m_Saved;
};

// A deadline far above what the slowest machine needs to pass a message over a local socket.
constexpr int kMessageDeadlineMs = 60000;

// One editor per user: a second start finds the lock held and brings the first to the front;
// once the first is gone the lock can be taken again.
TEST(PadwrightInstanceTest, SecondStartActivatesTheFirst)
{
    RuntimeFolder runtime;
    ASSERT_TRUE(runtime.IsValid());
    {
        QStringList received;
        PadwrightInstance first;
        ASSERT_TRUE(first.Acquire([&received](const QString& file) { received.push_back(file); }));
        {
            PadwrightInstance second;
            EXPECT_FALSE(second.Acquire([](const QString&) {}));
            ASSERT_TRUE(second.ActivateRunning());
            EXPECT_TRUE(QTest::qWaitFor([&received] { return received.size() == 1; }, kMessageDeadlineMs));
        }
        EXPECT_EQ(received, QStringList{QString()});
    }
    {
        PadwrightInstance later;
        EXPECT_TRUE(later.Acquire([](const QString&) {}));
    }
}

// A second start given a file hands it to the running editor, which opens it: whatever bytes the
// name holds (a space, a line break, letters beyond ASCII), it arrives whole.
TEST(PadwrightInstanceTest, SecondStartHandsItsFileToTheRunningEditor)
{
    RuntimeFolder runtime;
    ASSERT_TRUE(runtime.IsValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPanelDoc sample;
    padsample::FillSample(sample, kFamilyQ1);
    const QString start = dir.filePath(QStringLiteral("start.tq1"));
    WriteBytes(start, sample.WriteKeypad());
    ModalScript script; // nothing may ask: the keypad being edited is unchanged
    CPanelApp app;
    ASSERT_TRUE(app.InitInstance({start}));
    PadwrightInstance first;
    ASSERT_TRUE(first.Acquire([&app](const QString& file) { app.OnAnotherStart(file); }));
    for (const QString& name : {QStringLiteral("plain.tq1"), QStringLiteral("Anlage S\u00fcd.tq1"),
                                QStringLiteral("two\nlines.tq1"), QStringLiteral("100%25 open.tq1")})
    {
        SCOPED_TRACE(name.toStdString());
        const QString file = dir.filePath(name);
        WriteBytes(file, sample.WriteKeypad());
        PadwrightInstance second;
        ASSERT_FALSE(second.Acquire([](const QString&) {}));
        ASSERT_TRUE(second.ActivateRunning(file));
        EXPECT_TRUE(QTest::qWaitFor([&app, &file] { return app.PathName() == file; }, kMessageDeadlineMs));
        EXPECT_EQ(app.GetFamily(), kFamilyQ1);
    }
    EXPECT_TRUE(script.AllAnswered());
    app.ExitInstance();
    SetGridFamily(kFamilyQ3);
}

// The options are read before any window: --help and --version answer, an unknown option is
// named, "--" and an existing file whose name starts with "-" are no options.
TEST(PadwrightCommandLineTest, OptionsAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string dashed = QFile::encodeName(dir.filePath(QStringLiteral("-odd.tq3"))).toStdString();
    WriteBytes(QFile::decodeName(dashed.c_str()), {1, 2, 3});
    struct Case
    {
        std::vector<std::string> args;
        PwStartOption option;
        std::string unknown;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {{}, PwStartOption::Run, "", {}},
        {{"a.tq1"}, PwStartOption::Run, "", {"a.tq1"}},
        {{"--help"}, PwStartOption::Help, "", {}},
        {{"a.tq1", "-h"}, PwStartOption::Help, "", {"a.tq1"}},
        {{"--version"}, PwStartOption::Version, "", {}},
        {{"--bogus", "--help"}, PwStartOption::Unknown, "--bogus", {}},
        {{"--", "--help"}, PwStartOption::Run, "", {"--help"}},
        {{dashed}, PwStartOption::Run, "", {dashed}},
        {{"-"}, PwStartOption::Run, "", {"-"}},
    };
    for (const Case& c : cases)
    {
        std::string unknown;
        EXPECT_EQ(PwReadStartOption(c.args, &unknown), c.option) << testing::PrintToString(c.args);
        EXPECT_EQ(unknown, c.unknown) << testing::PrintToString(c.args);
        if (c.option == PwStartOption::Run || c.option == PwStartOption::Help)
        {
            EXPECT_EQ(PwStartFiles(c.args), c.files) << testing::PrintToString(c.args);
        }
    }
    EXPECT_EQ(PwVersionText(), std::string("Padwright ") + kPadwrightVersion);
    EXPECT_NE(PwUsageText().find("Usage: Padwright"), std::string::npos);
}

class PadwrightAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_pApp = std::make_unique<CPanelApp>();
        // Not the first start: the stored family is taken without asking.
        m_pApp->UserSettings().WriteInt("WindowStates\\Frame", "Version", kFamilyQ3);
        ASSERT_TRUE(m_pApp->InitInstance());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame(), 120000));
    }

    void TearDown() override
    {
        Doc().SetModifiedFlag(false);
        m_pApp->ExitInstance();
        m_pApp.reset();
        SetGridFamily(kFamilyQ3);
    }

    CMainFrame* Frame() const { return m_pApp->Frame(); }

    // The window fits the panel: all of it shows, with no more than the bars around it.
    void ExpectFrameFitsThePanel()
    {
        const QRect panel(View()->mapTo(Frame(), QPoint(0, 0)), View()->size());
        EXPECT_TRUE(Frame()->rect().contains(panel))
            << "panel " << panel.width() << "x" << panel.height() << " at " << panel.x() << "," << panel.y()
            << " in a window of " << Frame()->width() << "x" << Frame()->height();
        EXPECT_LT(Frame()->width() - panel.width(), 150);
        EXPECT_LT(Frame()->height() - panel.height(), 200);
    }
    CPanelView* View() const { return Frame()->View(); }
    CPanelDoc& Doc() const { return m_pApp->Doc(); }
    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // Waits until every expected modal window was answered (the dialogs run nested loops).
    void Settle()
    {
        for (int i = 0; i < 200 && !m_Script.AllAnswered(); ++i)
            QTest::qWait(5);
        QCoreApplication::processEvents();
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The accelerators belong to the main window: it is the active one when the user types.
        Frame()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frame(), 120000));
        QTest::keyClick(View(), static_cast<Qt::Key>(key), modifiers);
        Settle();
    }

    // Keys 1 to 20, one cell each from row 4 on (sixteen a row), shown.
    void AssignTwentyKeys()
    {
        for (int i = 0; i < 20; ++i)
        {
            KeyCellList cells;
            cells.FindOrAdd(KeyNumberAt(4 + i / 16, i % 16), i % 16, 4 + i / 16);
            Doc().AssignCells(i + 1, cells);
        }
        m_pApp->UpdateAllViews();
    }

    QPoint CellCentre(int nRow, int nColumn) const
    {
        const Rect r = CellRect(nRow, nColumn);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(View(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(View(), (from + to) / 2);
        QTest::mouseMove(View(), to);
        QTest::mouseRelease(View(), Qt::LeftButton, modifiers, to);
        Settle();
    }

    void ClickTool(const char* pszName)
    {
        auto* pTool = Frame()->findChild<QToolButton*>(QString::fromLatin1(pszName));
        ASSERT_NE(pTool, nullptr);
        QTest::mouseClick(pTool, Qt::LeftButton);
    }

    void Trigger(int nCommand)
    {
        QAction* pAction = Frame()->Action(nCommand);
        ASSERT_NE(pAction, nullptr);
        Frame()->UpdateCommandUI();
        pAction->trigger();
        Settle();
    }

    QString MakeBitmap(const QString& name, int w, int h, std::int32_t nRes)
    {
        KeypadImage image(w, h, 24);
        image.FillRect(0, 0, w / 2, h, Rgb(200, 30, 30));
        image.SetResolution(nRes, nRes);
        const QString path = Path(name);
        EXPECT_TRUE(image.SaveBmp(path.toStdString()));
        return path;
    }

    QTemporaryDir m_Dir;
    ModalScript m_Script;
    std::unique_ptr<CPanelApp> m_pApp;
};

// Help > Help and the help button under the panel open the keypad editor's page of the shipped
// help book in the help window inside the program: no desktop launcher, no message.
TEST_F(PadwrightAppTest, HelpOpensTheKeypadEditorsPageInTheHelpWindow)
{
    constexpr int kHelpCommand = 32841;
    auto* button = Frame()->findChild<QAbstractButton*>(QStringLiteral("HelpButton"));
    ASSERT_NE(button, nullptr);
    for (const std::function<void()>& ask :
         std::vector<std::function<void()>>{[&] { Trigger(kHelpCommand); }, [&] { button->click(); }})
    {
        ask();
        ZelHelpWindow* help = ZelHelpWindow::Shown();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(QFileInfo(help->CurrentFile()).fileName(), QStringLiteral("keypad-editor.html"));
        EXPECT_TRUE(help->CurrentFile().contains(QStringLiteral("/help/zlk-pd3B/")))
            << help->CurrentFile().toStdString();
        EXPECT_EQ(help->windowTitle(), QStringLiteral("The keypad editor Padwright"));
        help->close();
    }
    EXPECT_TRUE(m_Script.AllAnswered());
}

TEST_F(PadwrightAppTest, StartsWithTheStoredFamily)
{
    EXPECT_EQ(m_pApp->GetFamily(), kFamilyQ3);
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Untitled.tq3 (TDQ3) - TD Padwright"));
    EXPECT_EQ(View()->size(), QSize(780, 372));
    EXPECT_EQ(Frame()->Action(32808)->text(), QStringLiteral("&Options..."));
}

class PadwrightGridFamilyTest : public PadwrightAppTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PadwrightGridFamilyTest, DrawNameEraseUndoPictureSaveAndReopen)
{
    const int nFamily = GetParam();
    m_Script.Expect(ChooseFamily(nFamily));
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(m_pApp->GetFamily(), nFamily);
    EXPECT_EQ(Frame()->windowTitle(),
              QString::fromLatin1(GetFamilyInfo(nFamily).pszNewTitle) + QStringLiteral(" - TD Padwright"));
    EXPECT_EQ(GridColumns(), nFamily == kFamilyQ1 ? 10 : 16);
    const int C = GridColumns();

    // A press-drag-release with Draw Button paints one button of two blocks.
    ClickTool("DrawButtonTool");
    EXPECT_EQ(Frame()->GetTool(), kToolDrawButtons);
    Drag(CellCentre(5, 1), CellCentre(5, 3));
    ASSERT_EQ(Doc().buttons.Count(), 1u);
    EXPECT_EQ(Doc().buttons.At(0).data.id, 1);
    EXPECT_EQ(Doc().buttons.At(0).data.cells.Count(), 8u);
    EXPECT_EQ(Frame()->GetTool(), kToolNone) << "the tool lasts one press";
    EXPECT_TRUE(Doc().IsModified());

    // A click near the right edge pairs with the left neighbour: a second button.
    ClickTool("DrawButtonTool");
    Drag(CellCentre(4, C - 1), CellCentre(4, C - 1));
    ASSERT_EQ(Doc().buttons.Count(), 2u);
    EXPECT_EQ(Doc().buttons.At(1).data.id, 2);
    EXPECT_TRUE(Doc().buttons.At(1).data.cells.Contains(KeyNumberAt(4, C - 2)));

    // Double click opens the properties: a name with blanks is stored with underscores.
    m_Script.Expect(
        [](QWidget* pModal)
        {
            ASSERT_EQ(pModal->objectName(), QStringLiteral("CPropertiesDialog"));
            Shot(pModal, QStringLiteral("dialog-properties"));
            auto* pName = pModal->findChild<QLineEdit*>(QStringLiteral("Name1034"));
            pName->clear();
            QTest::keyClicks(pName, QStringLiteral("  Start  1 "));
            auto* pFunction = pModal->findChild<QComboBox*>(QStringLiteral("Function1035"));
            pFunction->setCurrentIndex(pFunction->findData(41));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 2));
    Settle();
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Start_1");
    EXPECT_EQ(Doc().buttons.Find(1)->data.function, 41);

    // A name the grammar refuses keeps the dialog open with message 475; Cancel stores nothing.
    m_Script.Expect(
        [](QWidget* pModal)
        {
            auto* pName = pModal->findChild<QLineEdit*>(QStringLiteral("Name1034"));
            pName->setText(QStringLiteral("1-bad"));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    m_Script.Expect(
        [](QWidget* pModal)
        {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            QTest::keyClick(pBox, Qt::Key_Return);
        });
    m_Script.Expect(
        [](QWidget* pModal)
        {
            EXPECT_EQ(pModal->objectName(), QStringLiteral("CPropertiesDialog"));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 2));
    Settle();
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Start_1");

    // Erase one cell, undo it, redo it.
    ClickTool("EraseButtonTool");
    Drag(CellCentre(6, 4), CellCentre(6, 4));
    EXPECT_EQ(Doc().buttons.Find(1)->data.cells.Count(), 7u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(1)->data.cells.Count(), 8u);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(1)->data.cells.Count(), 7u);

    // Drawing that starts on a cell of button 1 makes button 1 larger: rows 5 to 7, columns 1
    // to 4.
    ClickTool("DrawButtonTool");
    Drag(CellCentre(6, 1), CellCentre(6, 3));
    ASSERT_EQ(Doc().buttons.Count(), 2u);
    EXPECT_EQ(Doc().buttons.Find(1)->data.cells.Count(), 12u);
    EXPECT_EQ(Doc().buttons.Find(1)->rect,
              (Rect{CellRect(5, 1).left, CellRect(5, 1).top, CellRect(7, 4).right, CellRect(7, 4).bottom}));

    // Without a tool a drag moves the button by whole cells; undo puts it back.
    Drag(CellCentre(5, 1), CellCentre(5, 1) + QPoint(CellWidth() + 5, 3));
    EXPECT_TRUE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(7, 5)));
    EXPECT_FALSE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(5, 1)));
    EXPECT_EQ(Doc().buttons.Find(1)->data.cells.Count(), 12u);
    EXPECT_EQ(Doc().buttons.Find(1)->rect.left, CellRect(5, 2).left);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(5, 1)));
    EXPECT_FALSE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(7, 5)));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(7, 5)));

    // A move that would put its top row into the display area moves nothing.
    const std::vector<std::uint8_t> beforeRefusedMove = Doc().WriteKeypad();
    Drag(CellCentre(5, 2), CellCentre(5, 2) - QPoint(0, 2 * CellHeight()));
    EXPECT_EQ(Doc().WriteKeypad(), beforeRefusedMove);
    EXPECT_TRUE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(5, 2)));

    // A picture loaded at the last release point, then resized by its corner handle.
    const QString bitmap = MakeBitmap(QStringLiteral("picture.bmp"), 60, 40, 2835);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 250));
    m_Script.Expect(TypeFileName(bitmap));
    Trigger(32792);
    ASSERT_EQ(Doc().pictures.Count(), 1u);
    EXPECT_EQ(Doc().pictures.At(0).rect, (Rect{40, 250, 100, 290}));
    EXPECT_EQ(Doc().pictures.At(0).pPicture->Image().XResolution(), 2835);
    EXPECT_TRUE(Doc().selection.Contains(&Doc().pictures.At(0)));
    Drag(QPoint(100, 290), QPoint(130, 300));
    EXPECT_EQ(Doc().pictures.At(0).rect, (Rect{40, 250, 130, 300}));
    EXPECT_TRUE(Doc().pictures.At(0).pScaled);

    // Save under a name, then open it again in a fresh keypad of another family.
    const QString file = Path(QStringLiteral("keypad") + QString::fromLatin1(GetFamilyInfo(nFamily).pszExtension));
    m_Script.Expect(TypeFileName(file));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Frame()->windowTitle(),
              QStringLiteral("keypad") + QString::fromLatin1(GetFamilyInfo(nFamily).pszExtension) +
                  QString::fromLatin1(GetFamilyInfo(nFamily).pszTitleSuffix) + QStringLiteral(" - TD Padwright"));
    const std::vector<std::uint8_t> saved = ReadBytes(file);
    // A click on a button selects it and changes nothing.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(6, 3));
    Settle();
    EXPECT_EQ(Doc().selection.Count(), 1u);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().WriteKeypad(), saved);
    // Delete removes the selected button; undo brings it back.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Doc().buttons.Find(1), nullptr);
    EXPECT_TRUE(Doc().IsModified());
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(Doc().buttons.Find(1), nullptr);
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Start_1");
    Doc().SetModifiedFlag(false);

    m_Script.Expect(ChooseFamily(kFamilyQ5));
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(m_pApp->GetFamily(), kFamilyQ5);
    m_Script.Expect(TypeFileName(file));
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_pApp->GetFamily(), nFamily);
    EXPECT_EQ(GridColumns(), nFamily == kFamilyQ1 ? 10 : 16);
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Start_1");
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    View()->grab().save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/reopened-%1.png").arg(nFamily));
    // Saving what was opened writes the same bytes.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(file), saved);
}

INSTANTIATE_TEST_SUITE_P(GridFamilies, PadwrightGridFamilyTest, ::testing::Values(kFamilyQ1, kFamilyQ3));

TEST_F(PadwrightAppTest, FreeFamilyButtonsPropertiesPictureSaveAndReopen)
{
    m_Script.Expect(ChooseFamily(kFamilyQ5));
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(m_pApp->GetFamily(), kFamilyQ5);
    ASSERT_EQ(Doc().buttons.Count(), 15u) << "the default layout";
    ExpectFrameFitsThePanel();
    // The palette holds no tools and is disabled; the grid family brings them back.
    auto* pPalette = Frame()->findChild<QWidget*>(QStringLiteral("Palette"));
    EXPECT_FALSE(pPalette->isEnabled());
    EXPECT_FALSE(Frame()->findChild<QToolButton*>(QStringLiteral("DrawButtonTool"))->isVisible());
    EXPECT_FALSE(Frame()->findChild<QToolButton*>(QStringLiteral("EraseButtonTool"))->isVisible());
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    Frame()->grab().save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/new-free-family.png"));
    EXPECT_EQ(Doc().buttons.Find(13)->data.name, "Enter");
    EXPECT_FALSE(Doc().IsModified());

    // A click marks a button; Ctrl+R opens its properties with "No Function" first.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 360));
    EXPECT_TRUE(Doc().buttons.Find(1)->bMarked);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            auto* pFunction = pModal->findChild<QComboBox*>(QStringLiteral("Function1035"));
            EXPECT_EQ(pFunction->count(), 31);
            EXPECT_EQ(pFunction->itemData(0).toInt(), 71);
            EXPECT_EQ(pFunction->currentData().toInt(), 71);
            pFunction->setCurrentIndex(pFunction->findData(1));
            QTest::keyClicks(pModal->findChild<QLineEdit*>(QStringLiteral("Name1034")), QStringLiteral("Pump"));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(1)->data.function, 1);
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Pump");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(1)->data.function, 0);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Pump");

    // "No Function" takes a name the grammar refuses; the keypad must still open again.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(335, 360));
    ASSERT_TRUE(Doc().buttons.Find(2)->bMarked);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            auto* pFunction = pModal->findChild<QComboBox*>(QStringLiteral("Function1035"));
            EXPECT_EQ(pFunction->currentData().toInt(), 71);
            QTest::keyClicks(pModal->findChild<QLineEdit*>(QStringLiteral("Name1034")), QStringLiteral("2-way"));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Find(2)->data.name, "2-way");
    EXPECT_EQ(Doc().buttons.Find(2)->data.function, 0);

    const QString bitmap = MakeBitmap(QStringLiteral("logo.bmp"), 30, 20, 0);
    m_Script.Expect(TypeFileName(bitmap));
    Trigger(32792);
    ASSERT_EQ(Doc().pictures.Count(), 1u);

    const QString file = Path(QStringLiteral("free.tq5"));
    m_Script.Expect(
        [file](QWidget* pModal)
        {
            // The save dialog proposes the family's name, extension and filter.
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pDialog, nullptr);
            EXPECT_EQ(pDialog->nameFilters(), QStringList{QStringLiteral("TD Keypads (*.tq5)")});
            EXPECT_EQ(pDialog->defaultSuffix(), QStringLiteral("tq5"));
            EXPECT_EQ(pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                      QStringLiteral("Untitled.tq5"));
            TypeFileName(file)(pModal);
        });
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::vector<std::uint8_t> saved = ReadBytes(file);
    ASSERT_GT(saved.size(), 11u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 3), "TQ5");

    m_Script.Expect(ChooseFamily(kFamilyQ1));
    Key(Qt::Key_N, Qt::ControlModifier);
    ExpectFrameFitsThePanel();
    EXPECT_TRUE(pPalette->isEnabled());
    EXPECT_TRUE(Frame()->findChild<QToolButton*>(QStringLiteral("DrawButtonTool"))->isVisible());
    m_Script.Expect(TypeFileName(file));
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_pApp->GetFamily(), kFamilyQ5);
    ExpectFrameFitsThePanel();
    EXPECT_EQ(Doc().buttons.Count(), 15u);
    EXPECT_EQ(Doc().buttons.Find(2)->data.name, "2-way");
    EXPECT_EQ(Doc().WriteKeypad(), saved);
}

// The TD Q3c holds 20 keys though its grid has 80 key cells. Drawn by the tool, a key takes a
// block of four cells, so the grid holds 20; a keypad read with keys of one cell leaves cells
// free, and there a 21st key is refused with the reason. A keypad holding more keys than the
// display is not saved, with the reason, and its file is not written.
TEST_F(PadwrightAppTest, NoMoreKeysThanTheDisplayHolds)
{
    ASSERT_EQ(MaxKeysOfFamily(kFamilyQ3), 20);
    EXPECT_EQ(MaxKeysOfFamily(kFamilyQ1), 14);
    EXPECT_EQ(MaxKeysOfFamily(kFamilyQ5), 15);
    ASSERT_EQ(GridKeyCount(), 80);
    AssignTwentyKeys();
    ASSERT_EQ(Doc().buttons.Count(), 20u);
    EXPECT_FALSE(Doc().HoldsMoreKeysThanItsModel());
    ASSERT_TRUE(m_pApp->SaveDocumentFile(Path(QStringLiteral("twenty.tq3"))));

    QString said;
    const auto answer = [&said](int nTextId)
    {
        return [&said, nTextId](QWidget* pModal)
        {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(pModal->objectName(), QStringLiteral("Message%1").arg(nTextId));
            said = pBox->text();
            QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
        };
    };
    m_Script.Expect(answer(607));
    Trigger(32837); // Tools > Draw Button
    Drag(CellCentre(6, 0), CellCentre(6, 0));
    EXPECT_TRUE(m_Script.AllAnswered()) << "a 21st key was drawn without a word";
    EXPECT_EQ(Doc().buttons.Count(), 20u);
    EXPECT_FALSE(Doc().HoldsMoreKeysThanItsModel());
    EXPECT_EQ(said, QStringLiteral("The TD Q3c holds at most 20 keys: no further key can be drawn."));
    // A key already there still grows.
    Trigger(32837);
    Drag(CellCentre(5, 3), CellCentre(6, 3));
    EXPECT_EQ(Doc().buttons.Count(), 20u);
    EXPECT_TRUE(Doc().IsModified());

    KeyCellList cells;
    cells.FindOrAdd(KeyNumberAt(7, 15), 15, 7);
    Doc().AssignCells(21, cells);
    ASSERT_EQ(Doc().buttons.Count(), 21u);
    ASSERT_TRUE(Doc().HoldsMoreKeysThanItsModel());
    const QString refused = Path(QStringLiteral("twenty-one.tq3"));
    m_Script.Expect(answer(608));
    EXPECT_FALSE(m_pApp->SaveDocumentFile(refused));
    Settle();
    EXPECT_TRUE(m_Script.AllAnswered());
    EXPECT_EQ(said,
              QStringLiteral("The keypad is not saved to %1: it has more keys than the TD Q3c holds (at most 20).")
                  .arg(refused));
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_TRUE(Doc().IsModified());
}

// A drag the editor refuses leaves nothing of itself painted over the grid: a 21st key drawn
// on the TD Q3c (refused with its reason when the button goes down, which the user lets go over
// the message), and a key moved onto another (its drop refused). No cell is marked afterwards
// and the view paints no grey block where the drag went.
TEST_F(PadwrightAppTest, ARefusedDragLeavesNoDragFeedbackPainted)
{
    AssignTwentyKeys();
    ASSERT_EQ(Doc().buttons.Count(), 20u);
    const auto marked = [this]
    {
        int count = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 16; ++c)
                count += View()->CellAt(r, c).hover ? 1 : 0;
        return count;
    };
    // The grey of the drag's block where the drag ended.
    const auto greyAt = [this](QPoint centre)
    {
        Settle();
        const QImage shown = View()->grab().toImage();
        int grey = 0;
        for (int y = centre.y() - 3; y <= centre.y() + 3; ++y)
            for (int x = centre.x() - 3; x <= centre.x() + 3; ++x)
                grey += shown.pixelColor(x, y) == QColor(128, 128, 128) ? 1 : 0;
        return grey;
    };
    const auto answerOk = [](QWidget* pModal)
    {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
    };
    {
        SCOPED_TRACE("a 21st key");
        Trigger(32837); // Tools > Draw Button
        QTest::mouseMove(View(), CellCentre(6, 2));
        Settle();
        ASSERT_GT(marked(), 0) << "the tool shows where the key would go";
        // The reason comes while the button is down; the user lets it go over the message, so
        // the view has no release of this drag to tidy up with.
        m_Script.Expect(answerOk);
        QTest::mousePress(View(), Qt::LeftButton, {}, CellCentre(6, 2));
        Settle();
        EXPECT_TRUE(m_Script.AllAnswered());
        EXPECT_EQ(Doc().buttons.Count(), 20u);
        EXPECT_EQ(marked(), 0);
        EXPECT_EQ(greyAt(CellCentre(6, 2)), 0);
        Settle();
    }
    {
        SCOPED_TRACE("a key moved onto another");
        QTest::keyClick(View(), Qt::Key_Escape); // no tool: the pointer picks and moves
        Settle();
        Drag(CellCentre(4, 0), CellCentre(4, 1));
        EXPECT_EQ(View()->CellAt(4, 0).buttonId, 1);
        EXPECT_EQ(View()->CellAt(4, 1).buttonId, 2);
        EXPECT_EQ(marked(), 0);
        EXPECT_EQ(greyAt(CellCentre(4, 1)), 0);
    }
}

TEST_F(PadwrightAppTest, DamagedOrNewerFilesShowWhyAndChangeNothing)
{
    ClickTool("DrawButtonTool");
    Drag(CellCentre(5, 1), CellCentre(5, 1));
    ASSERT_EQ(Doc().buttons.Count(), 1u);
    const std::vector<std::uint8_t> before = Doc().WriteKeypad();
    const QString title = Frame()->windowTitle();

    CPanelDoc sample;
    padsample::FillSample(sample, kFamilyQ1);
    std::vector<std::uint8_t> damaged = sample.WriteKeypad();
    damaged.resize(damaged.size() / 2);
    SetGridFamily(kFamilyQ3);
    const QString damagedFile = Path(QStringLiteral("damaged.tq1"));
    WriteBytes(damagedFile, damaged);
    std::vector<std::uint8_t> newer = sample.WriteKeypad();
    newer[9] = '1'; // R01.01
    SetGridFamily(kFamilyQ3);
    const QString newerFile = Path(QStringLiteral("newer.tq1"));
    WriteBytes(newerFile, newer);

    Doc().SetModifiedFlag(false);
    m_Script.Expect(TypeFileName(damagedFile));
    m_Script.Expect(AnswerMessage(547, QMessageBox::Ok));
    Key(Qt::Key_O, Qt::ControlModifier);
    m_Script.Expect(TypeFileName(newerFile));
    m_Script.Expect(AnswerMessage(591, QMessageBox::Ok));
    Key(Qt::Key_O, Qt::ControlModifier);

    // Every byte 0xFF, and a picture whose rectangle's width does not fit 32 bits: both are
    // damaged files, not keypads of a later release.
    const QString allFF = Path(QStringLiteral("all-ff.tq1"));
    WriteBytes(allFF, std::vector<std::uint8_t>(sample.WriteKeypad().size(), 0xFF));
    CPanelDoc overflowing;
    padsample::FillSample(overflowing, kFamilyQ1);
    overflowing.pictures.At(1).rect = {-2147483608, 0, 52, 50};
    const QString overflowFile = Path(QStringLiteral("overflow.tq1"));
    WriteBytes(overflowFile, overflowing.WriteKeypad());
    SetGridFamily(kFamilyQ3);
    for (const QString& file : {allFF, overflowFile})
    {
        m_Script.Expect(TypeFileName(file));
        m_Script.Expect(AnswerMessage(547, QMessageBox::Ok));
        Key(Qt::Key_O, Qt::ControlModifier);
    }

    // Two buttons on one key, two buttons with one number: the message says which.
    CPanelDoc twice;
    padsample::FillSample(twice, kFamilyQ1);
    twice.buttons.Find(3)->data.AddCells(twice.buttons.Find(1)->data.cells);
    const QString sharedFile = Path(QStringLiteral("shared.tq1"));
    WriteBytes(sharedFile, twice.WriteKeypad());
    CPanelDoc numbered;
    padsample::FillSample(numbered, kFamilyQ1);
    numbered.buttons.Find(3)->data.id = 1;
    const QString numberFile = Path(QStringLiteral("number.tq1"));
    WriteBytes(numberFile, numbered.WriteKeypad());
    SetGridFamily(kFamilyQ3);
    m_Script.Expect(TypeFileName(sharedFile));
    m_Script.Expect(AnswerMessage(605, QMessageBox::Ok));
    Key(Qt::Key_O, Qt::ControlModifier);
    m_Script.Expect(TypeFileName(numberFile));
    m_Script.Expect(AnswerMessage(606, QMessageBox::Ok));
    Key(Qt::Key_O, Qt::ControlModifier);

    EXPECT_EQ(m_pApp->GetFamily(), kFamilyQ3);
    EXPECT_EQ(GridColumns(), 16);
    EXPECT_EQ(Frame()->windowTitle(), title);
    EXPECT_EQ(Doc().WriteKeypad(), before);
}

TEST_F(PadwrightAppTest, PanelImageImportAsksWhenTheSizeDoesNotFit)
{
    // 520 × 248 at 3779 pixels per metre is the TD Q3c panel: no question.
    const QString fits = MakeBitmap(QStringLiteral("fits.bmp"), 520, 248, 3779);
    m_Script.Expect(TypeFileName(fits));
    Trigger(32778);
    ASSERT_TRUE(Doc().pPanelImage);
    ASSERT_TRUE(Doc().pDisplayCopy);
    EXPECT_EQ(Doc().pDisplayCopy->Image().Width(), 780);

    // Without a resolution the size is unknown: message 495; No keeps no panel image.
    const QString unknown = MakeBitmap(QStringLiteral("unknown.bmp"), 100, 50, 0);
    m_Script.Expect(TypeFileName(unknown));
    m_Script.Expect(AnswerMessage(495, QMessageBox::No));
    Trigger(32778);
    EXPECT_FALSE(Doc().pPanelImage);
    // Yes resizes it to the family's image size.
    m_Script.Expect(TypeFileName(unknown));
    m_Script.Expect(AnswerMessage(495, QMessageBox::Yes));
    Trigger(32778);
    ASSERT_TRUE(Doc().pPanelImage);
    EXPECT_EQ(Doc().pPanelImage->Image().Width(), 520);
    EXPECT_EQ(Doc().pPanelImage->Image().XResolution(), 3779);

    // A file no reader knows: message 450, no panel image, one undo step.
    const QString broken = Path(QStringLiteral("broken.bmp"));
    WriteBytes(broken, {'B', 'M', 1, 2, 3});
    m_Script.Expect(TypeFileName(broken));
    m_Script.Expect(AnswerMessage(450, QMessageBox::Ok));
    Trigger(32778);
    EXPECT_FALSE(Doc().pPanelImage);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Doc().pPanelImage);
}

// Pictures come from common image files through the toolkit's image readers: a PNG at its
// size, without resolution; an indexed PNG whose palette has a see-through entry is drawn
// with that colour transparent; a file no reader knows gives message 450.
TEST_F(PadwrightAppTest, PicturesFromCommonImageFiles)
{
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(QColor(10, 200, 30));
    const QString png = Path(QStringLiteral("plain.png"));
    ASSERT_TRUE(plain.save(png));
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(250, 0, 0), qRgba(0, 0, 255, 0)});
    indexed.fill(0);
    for (int x = 0; x < 10; ++x)
        indexed.setPixel(x, 5, 1);
    const QString keyed = Path(QStringLiteral("keyed.png"));
    ASSERT_TRUE(indexed.save(keyed));
    const QString jpeg = Path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(plain.save(jpeg, "JPG"));

    m_pApp->UpdateAllViews();
    Doc().pastePoint = {300, 200};
    ASSERT_TRUE(m_pApp->LoadPicture(png));
    ASSERT_EQ(Doc().pictures.Count(), 1u);
    EXPECT_EQ(Doc().pictures.At(0).rect, (Rect{300, 200, 340, 230}));
    EXPECT_EQ(Doc().pictures.At(0).pPicture->Image().XResolution(), 0);
    EXPECT_EQ(Doc().pictures.At(0).pPicture->Image().GetPixel(5, 5), Rgb(10, 200, 30));
    EXPECT_FALSE(Doc().pictures.At(0).pPicture->bTransparent);

    Doc().pastePoint = {400, 200};
    ASSERT_TRUE(m_pApp->LoadPicture(keyed));
    ASSERT_EQ(Doc().pictures.Count(), 2u);
    const CPicture& picture = *Doc().pictures.At(1).pPicture;
    EXPECT_EQ(picture.Image().Width(), 20);
    EXPECT_TRUE(picture.bTransparent);
    EXPECT_EQ(picture.transparentColour, Rgb(0, 0, 255));

    Doc().pastePoint = {500, 200};
    ASSERT_TRUE(m_pApp->LoadPicture(jpeg));
    ASSERT_EQ(Doc().pictures.Count(), 3u);
    EXPECT_EQ(Doc().pictures.At(2).pPicture->Image().Width(), 40);

    // Drawn without selection marks: the see-through row shows what lies under it.
    Doc().selection.Clear();
    QImage view(View()->size(), QImage::Format_RGB32);
    {
        QPainter painter(&view);
        View()->PaintPanel(painter, false);
    }
    const Rect& r = Doc().pictures.At(1).rect;
    EXPECT_EQ(view.pixelColor(r.left + 2, r.top + 2), QColor(250, 0, 0));
    EXPECT_NE(view.pixelColor(r.left + 2, r.top + 5), QColor(0, 0, 255));

    const QString broken = Path(QStringLiteral("broken.png"));
    WriteBytes(broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
    m_Script.Expect(AnswerMessage(450, QMessageBox::Ok));
    EXPECT_FALSE(m_pApp->LoadPicture(broken));
    Settle();
    EXPECT_EQ(Doc().pictures.Count(), 3u);
}

// Pictures through the real clipboard with the program's keys: one selected picture goes as
// the program's own format and as an image, two only as the own format; a paste lands at the
// last release point; an image another program put there becomes a picture; cut removes.
TEST_F(PadwrightAppTest, PicturesThroughTheClipboard)
{
    QClipboard* pClipboard = QApplication::clipboard();
    pClipboard->clear();
    Doc().pastePoint = {300, 200};
    ASSERT_TRUE(m_pApp->LoadPicture(MakeBitmap(QStringLiteral("a.bmp"), 30, 20, 2835)));
    Doc().pastePoint = {400, 200};
    ASSERT_TRUE(m_pApp->LoadPicture(MakeBitmap(QStringLiteral("b.bmp"), 16, 16, 0)));
    ASSERT_EQ(Doc().pictures.Count(), 2u);

    // A click selects the first picture and moves nothing; Ctrl+Insert copies it.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(310, 210));
    Settle();
    ASSERT_EQ(Doc().selection.Count(), 1u);
    EXPECT_EQ(Doc().pictures.At(0).rect, (Rect{300, 200, 330, 220}));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    const QMimeData* pData = pClipboard->mimeData();
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pData->hasFormat(QString::fromLatin1(CPanelApp::ClipboardFormat())));
    ASSERT_TRUE(pData->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(pData->imageData()).size(), QSize(30, 20));

    // A click on empty panel sets the paste point; Shift+Insert pastes there.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 250));
    Settle();
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(Doc().pictures.Count(), 3u);
    EXPECT_EQ(Doc().pictures.At(2).rect, (Rect{150, 250, 180, 270}));
    EXPECT_EQ(Doc().pictures.At(2).pPicture->Image().XResolution(), 2835);

    // Two pictures selected (a click, then a Ctrl+click): only the own format.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(310, 210));
    Settle();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, QPoint(405, 205));
    Settle();
    ASSERT_EQ(Doc().selection.Count(), 2u);
    EXPECT_EQ(Doc().pictures.At(1).rect, (Rect{400, 200, 416, 216}));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    pData = pClipboard->mimeData();
    EXPECT_TRUE(pData->hasFormat(QString::fromLatin1(CPanelApp::ClipboardFormat())));
    EXPECT_FALSE(pData->hasImage());

    // An image from another program.
    QImage foreign(12, 8, QImage::Format_RGB32);
    foreign.fill(QColor(1, 2, 250));
    pClipboard->setImage(foreign);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    Settle();
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(Doc().pictures.Count(), 4u);
    EXPECT_EQ(Doc().pictures.At(3).rect, (Rect{600, 300, 612, 308}));
    EXPECT_EQ(Doc().pictures.At(3).pPicture->Image().GetPixel(3, 3), Rgb(1, 2, 250));
    EXPECT_TRUE(Doc().selection.Contains(&Doc().pictures.At(3)));

    // Ctrl+X cuts the selected picture; undo brings it back.
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Doc().pictures.Count(), 3u);
    EXPECT_TRUE(qvariant_cast<QImage>(pClipboard->mimeData()->imageData()).size() == QSize(12, 8));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().pictures.Count(), 4u);
    pClipboard->clear();
}

TEST_F(PadwrightAppTest, PrintsToPdfAndPreviews)
{
    padsample::FillSample(Doc(), kFamilyQ3);
    m_pApp->UpdateAllViews();
    const QString pdf = Path(QStringLiteral("keypad.pdf"));
    ASSERT_TRUE(m_pApp->PrintToPdf(pdf));
    const std::vector<std::uint8_t> bytes = ReadBytes(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

    bool bPaletteHidden = false;
    m_Script.Expect(
        [this, &bPaletteHidden](QWidget* pModal)
        {
            EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(pModal), nullptr);
            bPaletteHidden = !Frame()->findChild<QWidget*>(QStringLiteral("Palette"))->isVisible();
            // The print options change the settings at once; Cancel puts them back.
            auto* pOptions = pModal->findChild<QAction*>(QStringLiteral("Command1007"));
            ASSERT_NE(pOptions, nullptr);
            pOptions->trigger();
            auto* pSettings = pModal->findChild<CSettingsDialog*>();
            ASSERT_NE(pSettings, nullptr);
            Shot(pSettings, QStringLiteral("dialog-print-options"));
            Shot(pModal, QStringLiteral("print-preview"));
            auto* pTop = pSettings->findChild<QSpinBox*>(); // the offset from the top comes first
            ASSERT_NE(pTop, nullptr);
            const int nBefore = m_pApp->Print().nVerticalOffset;
            pTop->setValue(pTop->value() + 5);
            EXPECT_NE(m_pApp->Print().nVerticalOffset, nBefore);
            pSettings->reject();
            EXPECT_EQ(m_pApp->Print().nVerticalOffset, nBefore);
            qobject_cast<QDialog*>(pModal)->reject();
        });
    Trigger(57609);
    EXPECT_TRUE(bPaletteHidden);
    EXPECT_TRUE(Frame()->findChild<QWidget*>(QStringLiteral("Palette"))->isVisible());
}

// The printed page at 10 units per millimetre: the overlay at its size in millimetres,
// mirrored, placed at the offsets, the display area blank, no grid, faces or names, crop marks
// at the corners, bleed edges from the outermost pixels and the outlines asked for.
TEST_F(PadwrightAppTest, PrintedPageIsTheMirroredOverlay)
{
    const FamilyInfo& family = GetFamilyInfo(kFamilyQ3);
    KeypadImage panel(family.nImageWidth, family.nImageHeight, 24);
    panel.FillRect(0, 0, family.nImageWidth / 2, family.nImageHeight, Rgb(220, 0, 0));
    panel.FillRect(family.nImageWidth / 2, 0, family.nImageWidth, family.nImageHeight, Rgb(0, 0, 220));
    panel.SetResolution(kPixelsPerMetre96Dpi, kPixelsPerMetre96Dpi);
    Doc().SetPanelImage(std::make_shared<CPicture>(std::move(panel)));
    Doc().AssignCells(1, padsample::CellsAt({{5, 1}, {5, 2}, {6, 1}, {6, 2}}));
    Doc().buttons.Find(1)->data.name = "Start";
    m_pApp->UpdateAllViews();
    ASSERT_EQ(m_pApp->Print().nFlipHorizontal, 1);
    ASSERT_EQ(m_pApp->Print().nHorizontalOffset, 22);
    ASSERT_EQ(m_pApp->Print().nVerticalOffset, 12);

    const auto draw = [this]()
    {
        QImage page(1800, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        m_pApp->DrawPage(painter, QRectF(), 10.0);
        return page;
    };
    // 137.7 × 65.7 mm; mirrored, so it starts 4 units left of the 22 mm offset.
    const int left = 216, top = 120, W = 1377, H = 657;
    const QColor red(220, 0, 0), blue(0, 0, 220), black(Qt::black), white(Qt::white);
    const auto colourAt = [](const QImage& page, int x, int y) { return page.pixelColor(x, y); };

    QImage page = draw();
    EXPECT_EQ(colourAt(page, left + W / 4, top + H - 20), blue) << "the right half of the panel image, mirrored";
    EXPECT_EQ(colourAt(page, left + 3 * W / 4, top + H - 20), red);
    EXPECT_EQ(colourAt(page, left + 2, top + H / 2), blue);
    EXPECT_EQ(colourAt(page, left - 2, top + H / 2), white);
    EXPECT_EQ(colourAt(page, left + W - 2, top + H / 2), red);
    EXPECT_EQ(colourAt(page, left + W + 2, top + H / 2), white);
    EXPECT_EQ(colourAt(page, left + W / 2, top + H + 2), white);
    // The display window, 19.8 mm from the panel's left edge before mirroring, is blank.
    const int displayCentreX = left + W - static_cast<int>((19.8 + 81.1 / 2) * 10);
    EXPECT_EQ(colourAt(page, displayCentreX, top + static_cast<int>((10.7 + 17.3 / 2) * 10)), white);
    // Nothing but the panel image and the blank display: no grid crosses, faces or names.
    int nOther = 0;
    for (int y = top; y < top + H; ++y)
        for (int x = left; x < left + W; ++x)
        {
            const QColor c = page.pixelColor(x, y);
            if (c != red && c != blue && c != white)
                ++nOther;
        }
    EXPECT_EQ(nOther, 0);
    // Crop marks 10 units off each corner.
    EXPECT_EQ(colourAt(page, left - 60, top), black);
    EXPECT_EQ(colourAt(page, left + W, top + H + 60), black);

    // A bleed of 4 mm: 20 units of the outermost pixels on every side.
    m_pApp->Print().nBleedSize = 4;
    page = draw();
    EXPECT_EQ(colourAt(page, left - 10, top + H / 2), blue);
    EXPECT_EQ(colourAt(page, left + W + 10, top + H / 2), red);
    EXPECT_EQ(colourAt(page, left + W / 4, top - 10), blue);
    EXPECT_EQ(colourAt(page, left + 3 * W / 4, top + H + 10), red);
    EXPECT_EQ(colourAt(page, left - 10, top - 10), blue);
    EXPECT_EQ(colourAt(page, left - 30, top + H / 2), white);
    m_pApp->Print().nBleedSize = 0;

    // Button and panel outlines when asked for.
    m_pApp->Print().nButtonOutlines = 1;
    m_pApp->Print().nPanelOutline = 1;
    page = draw();
    EXPECT_EQ(colourAt(page, left + W / 2, top), black);
    int nBlack = 0;
    for (int y = top + 5; y < top + H - 5; ++y)
        for (int x = left + 5; x < left + W - 5; ++x)
            if (page.pixelColor(x, y) == black)
                ++nBlack;
    EXPECT_GT(nBlack, 200) << "the borders of the button's cells";

    // Without a panel image the page is the background colour with the pictures on it.
    m_pApp->Print().nButtonOutlines = 0;
    m_pApp->Print().nPanelOutline = 0;
    Doc().SetPanelImage(nullptr);
    Doc().background = Rgb(0, 160, 0);
    m_pApp->UpdateAllViews();
    page = draw();
    EXPECT_EQ(colourAt(page, left + W / 4, top + H - 20), QColor(0, 160, 0));
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    draw().save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/printed-page.png"));
}

// The page shown in a grabbed preview: the bounding box of what is not the preview's grey
// around the page.
QRect PageIn(const QImage& shown)
{
    const QRgb grey = shown.pixel(2, shown.height() - 3);
    QRect page;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) > qGray(grey) + 40)
                page |= QRect(x, y, 1, 1);
    return page;
}

// Print preview shows the page that prints, compared with the PDF the same settings give:
// mirrored as on paper, the display window and the outlines where the PDF has them, the crop
// marks, and the thin outlines still there when the page is shown small. The paper is the
// envelope the settings ask for, in landscape.
TEST_F(PadwrightAppTest, PreviewShowsWhatPrints)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const FamilyInfo& family = GetFamilyInfo(kFamilyQ3);
    KeypadImage panel(family.nImageWidth, family.nImageHeight, 24);
    panel.FillRect(0, 0, family.nImageWidth / 2, family.nImageHeight, Rgb(220, 0, 0));
    panel.FillRect(family.nImageWidth / 2, 0, family.nImageWidth, family.nImageHeight, Rgb(0, 0, 220));
    panel.SetResolution(kPixelsPerMetre96Dpi, kPixelsPerMetre96Dpi);
    Doc().SetPanelImage(std::make_shared<CPicture>(std::move(panel)));
    Doc().AssignCells(1, padsample::CellsAt({{5, 1}, {5, 2}, {6, 1}, {6, 2}}));
    m_pApp->UpdateAllViews();
    m_pApp->Print().nButtonOutlines = 1;
    m_pApp->Print().nLcdOutline = 1;
    m_pApp->Print().nPanelOutline = 1;
    ASSERT_EQ(m_pApp->PageLayout().pageSize().id(), QPageSize::EnvelopeMonarch);
    ASSERT_EQ(m_pApp->PageLayout().orientation(), QPageLayout::Landscape);

    const QString pdf = Path(QStringLiteral("compare.pdf"));
    ASSERT_TRUE(m_pApp->PrintToPdf(pdf));
    QImage shown;
    m_Script.Expect(
        [&shown](QWidget* pModal)
        {
            auto* pWidget = pModal->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pWidget, nullptr);
            // Shown small: a page of some 300 pixels, where a one-pixel line of the bitmap would
            // fall between the pixels of the screen.
            pWidget->setZoomFactor(0.35);
            QTest::qWait(50);
            shown = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
            qobject_cast<QDialog*>(pModal)->reject();
        });
    Trigger(57609);
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    shown.save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/preview-small.png"));
    const QRect pageRect = PageIn(shown);
    ASSERT_GT(pageRect.width(), 200);
    // Envelope Monarch in landscape: 190.5 × 98.4 mm.
    EXPECT_NEAR(static_cast<double>(pageRect.width()) / pageRect.height(), 190.5 / 98.4, 0.03);
    const QImage page = shown.copy(pageRect);

    const QString prefix = Path(QStringLiteral("compare"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to-x"),
                   QString::number(page.width()), QStringLiteral("-scale-to-y"), QString::number(page.height()), pdf,
                   prefix});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QImage printed = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), page.size());
    printed.save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/preview-small-pdf.png"));

    // The same picture, up to the renderers' smoothing.
    int nOff = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (std::abs(qGray(page.pixel(x, y)) - qGray(printed.pixel(x, y))) > 96)
                ++nOff;
    EXPECT_LT(nOff, page.width() * page.height() / 100);
    // Mirrored alike: the blue half of the panel image on the left in both; the outlines and
    // the crop marks dark where the printed page has them, the preview keeping them at this
    // size.
    const auto isBlue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 80; };
    const auto isRed = [](QRgb c) { return qRed(c) > 150 && qBlue(c) < 80 && qGreen(c) < 80; };
    const auto dark = [](const QImage& image, const QRect& area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110)
                    ++n;
        return n;
    };
    for (const QImage* pImage : {&page, &printed})
    {
        SCOPED_TRACE(pImage == &page ? "preview" : "PDF");
        const QImage& image = *pImage;
        QRect blue;
        QRect red;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                if (isBlue(image.pixel(x, y)))
                    blue |= QRect(x, y, 1, 1);
                if (isRed(image.pixel(x, y)))
                    red |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(blue.isEmpty());
        ASSERT_FALSE(red.isEmpty());
        EXPECT_LT(blue.center().x(), red.center().x()) << "the right half of the panel image comes first";
        const QRect panel = blue | red;
        EXPECT_NEAR(static_cast<double>(panel.width()) / panel.height(), 137.7 / 65.7, 0.1);
        // The panel's border along its top edge.
        EXPECT_GT(dark(image, QRect(panel.left() + 5, panel.top() - 1, panel.width() - 10, 3)), panel.width() / 2);
        // The crop mark left of the top-left corner and the one below the bottom-right, some
        // three pixels long at this size (the panel's border lies just inside the colours).
        EXPECT_GE(dark(image, QRect(panel.left() - 5, panel.top() - 2, 3, 4)), 2);
        EXPECT_GE(dark(image, QRect(panel.right() - 1, panel.bottom() + 3, 4, 3)), 2);
        // The display window blank, with its outline: 19.8 mm from the panel's left edge before
        // the mirror, 10.7 mm from its top.
        const double sx = panel.width() / 137.7;
        const double sy = panel.height() / 65.7;
        const QRect display(panel.right() - static_cast<int>((19.8 + 81.1) * sx),
                            panel.top() + static_cast<int>(10.7 * sy), static_cast<int>(81.1 * sx),
                            static_cast<int>(17.3 * sy));
        EXPECT_GT(qGray(image.pixel(display.center())), 230) << "blank";
        EXPECT_GT(dark(image, QRect(display.left() + 5, display.top() - 2, display.width() - 10, 5)),
                  display.width() / 2);
        // The button's outline inside the red half.
        const QRect button(panel.right() - static_cast<int>(sx * 137.7 * 4 / 16) - 2, panel.top(),
                           static_cast<int>(sx * 137.7 * 3 / 16), panel.height());
        EXPECT_GT(dark(image, button), 10) << "the button's outline";
    }
}

// The paper of a PDF the program prints: width and height in points.
QSizeF PdfPaper(const QString& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]")).match(text);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The paper settings are applied: envelope Monarch in landscape with the stored flags set (the
// defaults), the printer's own paper and orientation with them cleared. The print options'
// reset gives every print setting the family's defaults back, with the paper, and the preview
// follows at once.
TEST_F(PadwrightAppTest, PaperSettingsAndTheResetToTheFamilysDefaults)
{
    const QString pdf = Path(QStringLiteral("paper.pdf"));
    ASSERT_TRUE(m_pApp->PrintToPdf(pdf));
    const QSizeF monarch = PdfPaper(pdf);
    EXPECT_NEAR(monarch.width(), 540, 1) << "7.5 in wide";
    EXPECT_NEAR(monarch.height(), 279, 1) << "3.875 in high";

    // The flags cleared in the settings: the next start prints on the printer's own paper.
    m_pApp->UserSettings().WriteInt("Print", "PaperSize", 0);
    m_pApp->UserSettings().WriteInt("Print", "PaperOrientation", 0);
    m_pApp->ExitInstance();
    m_pApp.reset();
    m_pApp = std::make_unique<CPanelApp>();
    ASSERT_TRUE(m_pApp->InitInstance());
    const QPageLayout own = QPrinter().pageLayout();
    EXPECT_EQ(m_pApp->PageLayout().pageSize().id(), own.pageSize().id());
    EXPECT_EQ(m_pApp->PageLayout().orientation(), own.orientation());
    ASSERT_TRUE(m_pApp->PrintToPdf(pdf));
    const QSizeF paper = PdfPaper(pdf);
    const QSizeF ownPoints = own.pageSize().size(QPageSize::Point);
    EXPECT_NEAR(paper.width(), own.orientation() == QPageLayout::Portrait ? ownPoints.width() : ownPoints.height(), 1);
    m_pApp->UserSettings().WriteInt("Print", "PaperSize", 1);
    m_pApp->UserSettings().WriteInt("Print", "PaperOrientation", 1);

    // In the preview the options change the page; Restore Defaults gives the family's back.
    m_Script.Expect(
        [this](QWidget* pModal)
        {
            auto* pOptions = pModal->findChild<QAction*>(QStringLiteral("Command1007"));
            ASSERT_NE(pOptions, nullptr);
            pOptions->trigger();
            auto* pSettings = pModal->findChild<CSettingsDialog*>();
            ASSERT_NE(pSettings, nullptr);
            const QList<QSpinBox*> spins = pSettings->findChildren<QSpinBox*>();
            ASSERT_EQ(spins.size(), 3);
            for (QSpinBox* pSpin : spins)
            {
                pSpin->setFocus();
                pSpin->selectAll();
                QTest::keyClicks(pSpin, QStringLiteral("5"));
            }
            for (QCheckBox* pBox : pSettings->findChildren<QCheckBox*>())
                QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, pBox->height() / 2));
            const PadwrightPrintSettings& p = m_pApp->Print();
            EXPECT_EQ(p.nVerticalOffset, 5);
            EXPECT_EQ(p.nHorizontalOffset, 5);
            EXPECT_EQ(p.nBleedSize, 5);
            EXPECT_EQ(p.nFlipHorizontal, 0);
            EXPECT_EQ(p.nButtonOutlines, 1);
            auto* pBox = pSettings->findChild<QDialogButtonBox*>();
            ASSERT_NE(pBox, nullptr);
            QPushButton* pReset = pBox->button(QDialogButtonBox::RestoreDefaults);
            ASSERT_NE(pReset, nullptr);
            Shot(pSettings, QStringLiteral("dialog-print-options"));
            QTest::mouseClick(pReset, Qt::LeftButton);
            EXPECT_EQ(p.nVerticalOffset, 12);
            EXPECT_EQ(p.nHorizontalOffset, 22);
            EXPECT_EQ(p.nBleedSize, 0);
            EXPECT_EQ(p.nFlipHorizontal, 1);
            EXPECT_EQ(p.nFlipVertical, 0);
            EXPECT_EQ(p.nButtonOutlines, 0);
            EXPECT_EQ(p.nLcdOutline, 0);
            EXPECT_EQ(p.nPanelOutline, 0);
            EXPECT_EQ(p.nPaperSize, 1);
            EXPECT_EQ(p.nPaperOrientation, 1);
            EXPECT_EQ(spins[0]->value(), 12) << "the controls show the defaults";
            EXPECT_EQ(m_pApp->PageLayout().pageSize().id(), QPageSize::EnvelopeMonarch);
            EXPECT_EQ(m_pApp->PageLayout().orientation(), QPageLayout::Landscape);
            auto* pWidget = pModal->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pWidget, nullptr);
            pWidget->fitInView();
            QTest::qWait(20);
            const QRect page = PageIn(pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32));
            EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 190.5 / 98.4, 0.05)
                << "the preview's paper too";
            pSettings->accept();
            qobject_cast<QDialog*>(pModal)->reject();
        });
    Trigger(57609);
}

// The properties dialog at the size it opens: for every function, chosen from the keyboard,
// the description, the note and the hint each show whole, one below the other.
TEST_F(PadwrightAppTest, PropertiesDialogShowsEveryTextWhole)
{
    for (const int nFamily : {kFamilyQ3, kFamilyQ1})
    {
        SCOPED_TRACE(nFamily);
        if (m_pApp->GetFamily() != nFamily)
        {
            m_Script.Expect(ChooseFamily(nFamily));
            Key(Qt::Key_N, Qt::ControlModifier);
        }
        ClickTool("DrawButtonTool");
        Drag(CellCentre(5, 1), CellCentre(5, 1));
        ASSERT_EQ(Doc().buttons.Count(), 1u);
        int nChecked = 0;
        m_Script.Expect(
            [&nChecked, nFamily](QWidget* pModal)
            {
                ASSERT_EQ(pModal->objectName(), QStringLiteral("CPropertiesDialog"));
                auto* pFunction = pModal->findChild<QComboBox*>(QStringLiteral("Function1035"));
                auto* pDescription = pModal->findChild<QLabel*>(QStringLiteral("Description1036"));
                auto* pNote = pModal->findChild<QLabel*>(QStringLiteral("Note1041"));
                auto* pHint = pModal->findChild<QLabel*>(QStringLiteral("Hint1042"));
                ASSERT_TRUE(pFunction && pDescription && pNote && pHint);
                pFunction->setFocus();
                pFunction->setCurrentIndex(0);
                int nLongest = 0;
                for (int i = 0; i < pFunction->count(); ++i)
                {
                    if (i > 0)
                        QTest::keyClick(pFunction, Qt::Key_Down);
                    ASSERT_EQ(pFunction->currentIndex(), i);
                    QCoreApplication::processEvents();
                    SCOPED_TRACE(pFunction->currentText().toStdString());
                    for (QLabel* pLabel : {pDescription, pNote, pHint})
                    {
                        // The whole text fits the label as laid out.
                        const QRect needed = pLabel->fontMetrics().boundingRect(
                            pLabel->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, pLabel->text());
                        EXPECT_LE(needed.height(), pLabel->contentsRect().height())
                            << pLabel->objectName().toStdString();
                        EXPECT_LE(needed.width(), pLabel->contentsRect().width()) << pLabel->objectName().toStdString();
                        EXPECT_TRUE(
                            pModal->rect().contains(QRect(pLabel->mapTo(pModal, QPoint(0, 0)), pLabel->size())));
                    }
                    const auto top = [pModal](QWidget* p) { return p->mapTo(pModal, QPoint(0, 0)).y(); };
                    EXPECT_LE(top(pDescription) + pDescription->height(), top(pNote))
                        << "the description runs into the note";
                    EXPECT_LE(top(pNote) + pNote->height(), top(pHint)) << "the note runs into the hint";
                    if (pDescription->text().size() > nLongest)
                    {
                        nLongest = static_cast<int>(pDescription->text().size());
                        Shot(pModal, QStringLiteral("dialog-properties-longest-%1").arg(nFamily));
                    }
                    if (pFunction->currentData().toInt() == 60)
                        Shot(pModal, QStringLiteral("dialog-properties-menu-mode-%1").arg(nFamily));
                    ++nChecked;
                }
                QTest::keyClick(pModal, Qt::Key_Escape);
            });
        QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 1));
        Settle();
        EXPECT_EQ(nChecked, nFamily == kFamilyQ1 ? 19 : 30);
        Doc().SetModifiedFlag(false);
    }
}

// A modified keypad is not dropped without asking: Cancel keeps it, No lets File New go on.
TEST_F(PadwrightAppTest, NewAsksBeforeDroppingChanges)
{
    ClickTool("DrawButtonTool");
    Drag(CellCentre(5, 1), CellCentre(5, 1));
    ASSERT_TRUE(Doc().IsModified());
    m_Script.Expect(AnswerMessage(549, QMessageBox::Cancel));
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Count(), 1u);
    EXPECT_TRUE(Doc().IsModified());
    m_Script.Expect(AnswerMessage(549, QMessageBox::No));
    m_Script.Expect(ChooseFamily(kFamilyQ1));
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_pApp->GetFamily(), kFamilyQ1);
    EXPECT_TRUE(Doc().buttons.IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
}

// Saved and opened keypads go to the top of the File menu's list of four; an entry opens its
// keypad, and an entry whose file is gone says so and leaves the list.
TEST_F(PadwrightAppTest, RecentFilesInTheFileMenu)
{
    for (int i = 1; i <= kRecentFiles; ++i)
        m_pApp->UserSettings().WriteText("Recent File List", QStringLiteral("File%1").arg(i).toLatin1().constData(),
                                         "");
    QAction* pFirst = Frame()->Action(57616);
    ASSERT_NE(pFirst, nullptr);

    QStringList saved;
    for (int i = 0; i < 5; ++i)
    {
        const QString file = Path(QStringLiteral("recent%1.tq3").arg(i));
        ClickTool("DrawButtonTool");
        Drag(CellCentre(5, 2 * i), CellCentre(5, 2 * i));
        ASSERT_TRUE(m_pApp->SaveDocumentFile(file));
        saved.prepend(QFileInfo(file).absoluteFilePath());
    }
    ASSERT_EQ(m_pApp->RecentFiles().size(), kRecentFiles);
    EXPECT_EQ(m_pApp->RecentFiles(), saved.mid(0, kRecentFiles));
    EXPECT_EQ(pFirst->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(saved[0]));
    EXPECT_TRUE(pFirst->isEnabled());
    EXPECT_EQ(Frame()->Action(57619)->text(), QStringLiteral("&4 ") + QDir::toNativeSeparators(saved[3]));

    // The list is kept for the next start.
    EXPECT_EQ(QString::fromLocal8Bit(m_pApp->UserSettings().ReadText("Recent File List", "File2", "").GetString()),
              saved[1]);

    // The third entry opens recent2.tq3 and moves to the top.
    m_Script.Expect(ChooseFamily(kFamilyQ1));
    Key(Qt::Key_N, Qt::ControlModifier);
    Frame()->UpdateCommandUI();
    Frame()->Action(57618)->trigger();
    Settle();
    EXPECT_EQ(m_pApp->GetFamily(), kFamilyQ3);
    EXPECT_EQ(m_pApp->PathName(), saved[2]);
    EXPECT_EQ(Doc().buttons.Count(), 3u);
    EXPECT_EQ(m_pApp->RecentFiles().front(), saved[2]);

    // A file that is gone: message 546, and its entry is dropped.
    QFile::remove(saved[0]);
    const int nIndex = static_cast<int>(m_pApp->RecentFiles().indexOf(saved[0]));
    ASSERT_GE(nIndex, 0);
    m_Script.Expect(AnswerMessage(546, QMessageBox::Ok));
    Frame()->Action(57616 + nIndex)->trigger();
    Settle();
    EXPECT_FALSE(m_pApp->RecentFiles().contains(saved[0]));
    EXPECT_EQ(m_pApp->PathName(), saved[2]);
    EXPECT_EQ(m_pApp->RecentFiles().size(), kRecentFiles - 1);
    EXPECT_FALSE(Frame()->Action(57619)->isVisible());
}

// Save As and Open start in the last folder used (the newest recent file's), else in the
// user's documents folder, else the home folder: never in the folder the editor was started
// from (where a launcher ran it).
TEST_F(PadwrightAppTest, FileDialogsStartInTheLastFolderUsedElseTheDocumentsFolder)
{
    for (int i = 1; i <= kRecentFiles; ++i)
        m_pApp->UserSettings().WriteText("Recent File List", QStringLiteral("File%1").arg(i).toLatin1().constData(),
                                         "");
    m_pApp->ExitInstance();
    m_pApp = std::make_unique<CPanelApp>();
    ASSERT_TRUE(m_pApp->InitInstance());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame(), 120000));
    ASSERT_TRUE(m_pApp->RecentFiles().isEmpty());
    const QString home = Path(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString launcher = Path(QStringLiteral("launcher"));
    ASSERT_TRUE(QDir().mkpath(launcher));
    zeltest::ScopedEnv homeEnv("HOME", home.toStdString());
    zeltest::ScopedEnv config("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toStdString());
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(launcher));

    std::vector<std::string> shown;
    auto record = [&shown](QWidget* pModal)
    {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr) << pModal->objectName().toStdString();
        shown.push_back(QFileInfo(pDialog->directory().absolutePath()).canonicalFilePath().toStdString());
        pDialog->reject();
    };
    auto saveAs = [&]
    {
        m_Script.Expect(record);
        Trigger(57604);
    };
    saveAs();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")));
    saveAs();
    m_Script.Expect(record);
    Trigger(57601); // Open
    // A file saved in a folder of its own: a new keypad's Save As starts there.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("plant"))));
    ASSERT_TRUE(m_pApp->SaveDocumentFile(Path(QStringLiteral("plant/panel.tq3"))));
    m_Script.Expect(ChooseFamily(kFamilyQ3));
    Key(Qt::Key_N, Qt::ControlModifier);
    saveAs();
    ASSERT_TRUE(QDir(Path(QStringLiteral("plant"))).removeRecursively());
    saveAs();
    QDir::setCurrent(started);

    const auto canonical = [](const QString& path) { return QFileInfo(path).canonicalFilePath().toStdString(); };
    const std::string documents = canonical(home + QStringLiteral("/Documents"));
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], canonical(home));
    EXPECT_EQ(shown[1], documents);
    EXPECT_EQ(shown[2], documents);
    EXPECT_EQ(shown[3], canonical(m_Dir.path()) + "/plant");
    EXPECT_EQ(shown[4], documents);
}

TEST_F(PadwrightAppTest, AboutAndOptions)
{
    m_Script.Expect(
        [](QWidget* pModal)
        {
            EXPECT_EQ(pModal->objectName(), QStringLiteral("CAboutDlg"));
            Shot(pModal, QStringLiteral("dialog-about"));
            EXPECT_EQ(pModal->findChild<QLabel*>(QStringLiteral("Version1029"))->text(), QStringLiteral("V1.0.6.35"));
            QTest::keyClick(pModal, Qt::Key_Escape);
        });
    Trigger(57664);
    // The language list; the language in use again closes without a word, another one asks
    // for a restart.
    CRDCLg_oRegCmnCUser* pCommon = GetCmnCUser();
    ASSERT_NE(pCommon, nullptr);
    const int nLanguage = pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue();
    pCommon->m_Common.m_Languages.m_CurrentLangId.SetValue(1033);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            EXPECT_EQ(pModal->objectName(), QStringLiteral("COptionsPropertySheet"));
            Shot(pModal, QStringLiteral("dialog-options"));
            auto* pList = pModal->findChild<QListWidget*>(QStringLiteral("Languages1049"));
            ASSERT_NE(pList, nullptr);
            ASSERT_EQ(pList->count(), 6);
            EXPECT_EQ(pList->item(0)->text(), QStringLiteral("German"));
            EXPECT_EQ(pList->item(5)->text(), QStringLiteral("Chinese"));
            EXPECT_EQ(pList->currentRow(), 1);
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    Trigger(32808);
    EXPECT_EQ(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue(), 1033);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            auto* pList = pModal->findChild<QListWidget*>(QStringLiteral("Languages1049"));
            pList->setCurrentRow(2);
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    m_Script.Expect(AnswerMessage(472, QMessageBox::Ok));
    Trigger(32808);
    EXPECT_EQ(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue(), 1036);
    // A language outside the list shows English chosen.
    pCommon->m_Common.m_Languages.m_CurrentLangId.SetValue(1041);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            EXPECT_EQ(pModal->findChild<QListWidget*>(QStringLiteral("Languages1049"))->currentRow(), 1);
            QTest::keyClick(pModal, Qt::Key_Escape);
        });
    Trigger(32808);
    pCommon->m_Common.m_Languages.m_CurrentLangId.SetValue(nLanguage);
}

// The view of a sample keypad of each family, compared with its committed image.
class PadwrightGoldenTest : public PadwrightAppTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PadwrightGoldenTest, ViewMatchesItsGoldenImage)
{
    const int nFamily = GetParam();
    CPanelDoc sample;
    padsample::FillSample(sample, nFamily);
    sample.bGridLines = true;
    const QString file = Path(QStringLiteral("golden") + QString::fromLatin1(GetFamilyInfo(nFamily).pszExtension));
    WriteBytes(file, sample.WriteKeypad());
    ASSERT_TRUE(m_pApp->OpenDocumentFile(file));
    // Names are drawn in a font that differs between machines: the golden images show none.
    for (const auto& p : Doc().buttons.Items())
        p->data.name.clear();
    m_pApp->UpdateAllViews();
    QImage image(View()->size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        View()->PaintPanel(painter, false);
    }
    const QString golden = QStringLiteral(ZEL_PADWRIGHT_GOLDEN_DIR "/keypad-%1.png").arg(nFamily);
    const QString actual = QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/keypad-%1.png").arg(nFamily);
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    image.save(actual);
    if (qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN"))
        image.save(golden);
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString() << "; the view is in "
                                    << actual.toStdString();
    ASSERT_EQ(expected.size(), image.size());
    int nDiffering = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb a = image.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                std::abs(qBlue(a) - qBlue(b)) > 8)
                ++nDiffering;
        }
    EXPECT_LE(nDiffering, image.width() * image.height() / 200) << "see " << actual.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachFamily, PadwrightGoldenTest, ::testing::Values(kFamilyQ1, kFamilyQ3, kFamilyQ5));

} // namespace

namespace
{

// Types the text as key presses; a letter beyond ASCII (the euro sign) comes as the key event
// of a keyboard layout that has it: an unknown key with its text.
void TypeText(QWidget* pWidget, const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x80)
            QTest::keyClick(pWidget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The popup menu that is open, once it is shown.
QMenu* OpenPopup()
{
    QMenu* pMenu = nullptr;
    (void)QTest::qWaitFor(
        [&pMenu]
        {
            pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return pMenu != nullptr && pMenu->isVisible();
        },
        kMessageDeadlineMs);
    return pMenu;
}

// Clicks the item of the menu that has the text (without its mnemonic and shortcut).
void ClickMenuItem(QMenu* pMenu, const QString& text)
{
    ASSERT_NE(pMenu, nullptr);
    for (QAction* pAction : pMenu->actions())
        if (pAction->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text)
        {
            ASSERT_TRUE(pAction->isEnabled()) << text.toStdString();
            QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, pMenu->actionGeometry(pAction).center());
            return;
        }
    ADD_FAILURE() << "no item " << text.toStdString();
}

// Every tool has its place in the palette, with its text under its icon, and in the Tools
// menu: Edit Images opens the picture menu where the user clicks, and its Load from File...
// places the picture there; Edit Text opens the label editor on a button's name, and Enter
// renames the button. TD Q5c has none of the tools.
TEST_F(PadwrightAppTest, EveryToolInThePaletteAndTheToolsMenu)
{
    const struct
    {
        const char* pszButton;
        int nTool;
        int nCommand;
        const char* pszText;
        const char* pszMenu;
    } tools[] = {{"DrawButtonTool", kToolDrawButtons, 32837, "Draw Button", "&Draw Button"},
                 {"EraseButtonTool", kToolEraseButtons, 32839, "Erase Button", "&Erase Button"},
                 {"EditTextTool", kToolEditText, 32774, "Edit Text", "Edit &Text"},
                 {"EditImagesTool", kToolEditImages, 32788, "Edit Images", "Edit &Images"}};
    QMenu* pTools = nullptr;
    for (QMenu* pMenu : Frame()->menuBar()->findChildren<QMenu*>())
        if (pMenu->title() == QStringLiteral("&Tools"))
            pTools = pMenu;
    ASSERT_NE(pTools, nullptr);
    const QList<QAction*> items = pTools->actions();
    for (std::size_t i = 0; i < std::size(tools); ++i)
    {
        SCOPED_TRACE(tools[i].pszText);
        auto* pButton = Frame()->findChild<QToolButton*>(QString::fromLatin1(tools[i].pszButton));
        ASSERT_NE(pButton, nullptr);
        EXPECT_TRUE(pButton->isVisible());
        EXPECT_EQ(pButton->text(), QString::fromLatin1(tools[i].pszText));
        EXPECT_EQ(pButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << "the text shows, not a bare icon";
        EXPECT_GT(pButton->width(), pButton->fontMetrics().horizontalAdvance(pButton->text()));
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(Frame()->GetTool(), tools[i].nTool);
        EXPECT_TRUE(pButton->isChecked());
        Key(Qt::Key_Escape);
        EXPECT_EQ(Frame()->GetTool(), kToolNone);
        ASSERT_GT(items.size(), static_cast<qsizetype>(i));
        EXPECT_EQ(items[static_cast<qsizetype>(i)], Frame()->Action(tools[i].nCommand));
        EXPECT_EQ(Frame()->Action(tools[i].nCommand)->text(), QString::fromLatin1(tools[i].pszMenu));
    }
    Shot(Frame()->findChild<QWidget*>(QStringLiteral("Palette")), QStringLiteral("palette"));

    // Edit Images from the Tools menu, by the keyboard: a click on the panel opens the picture
    // menu there, and Load from File... places the picture at the click.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), 120000));
    QTest::keyClick(Frame(), Qt::Key_T, Qt::AltModifier);
    QMenu* pMenu = OpenPopup();
    ASSERT_EQ(pMenu, pTools);
    QTest::keyClick(pMenu, Qt::Key_I);
    Settle();
    ASSERT_EQ(Frame()->GetTool(), kToolEditImages);
    const QString bitmap = MakeBitmap(QStringLiteral("tool-picture.bmp"), 30, 20, 2835);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 260));
    pMenu = OpenPopup();
    ASSERT_EQ(pMenu, Frame()->ContextMenu(155));
    EXPECT_EQ(Frame()->GetTool(), kToolNone) << "the release resets the tool";
    m_Script.Expect(TypeFileName(bitmap));
    ClickMenuItem(pMenu, QStringLiteral("Load from File..."));
    Settle();
    ASSERT_EQ(Doc().pictures.Count(), 1u);
    EXPECT_EQ(Doc().pictures.At(0).rect, (Rect{60, 260, 90, 280}));

    // Edit Text: a click on a button's name opens the editor over it; what is typed renames
    // the button, a Windows-1252 letter (the euro sign) too.
    Doc().AssignCells(1, padsample::CellsAt({{5, 2}, {5, 3}, {6, 2}, {6, 3}}));
    Doc().buttons.Find(1)->data.name = "Start";
    Doc().buttons.Find(1)->data.function = kFunctionSetBit;
    m_pApp->UpdateAllViews();
    const ButtonLabel* pLabel = nullptr;
    for (const ButtonLabel& label : Doc().labels.Labels())
        if (label.id == 1)
            pLabel = &label;
    ASSERT_NE(pLabel, nullptr);
    const QPoint onLabel((pLabel->rect.left + pLabel->rect.right) / 2, (pLabel->rect.top + pLabel->rect.bottom) / 2);
    // The keypad's window is the active one when the user clicks into it.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), 120000));
    ClickTool("EditTextTool");
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, onLabel);
    ASSERT_TRUE(View()->IsEditingLabel());
    CEditLC* pEditor = View()->LabelEditor();
    EXPECT_TRUE(pEditor->isVisible());
    EXPECT_EQ(pEditor->text(), QStringLiteral("Start"));
    pEditor->selectAll();
    TypeText(pEditor, QString::fromUtf8("Preis\u20AC"));
    Shot(Frame(), QStringLiteral("label-editor"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(View()->IsEditingLabel());
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, "Preis\x80");

    // TD Q5c: no tools.
    Doc().SetModifiedFlag(false);
    m_Script.Expect(ChooseFamily(kFamilyQ5));
    Key(Qt::Key_N, Qt::ControlModifier);
    for (const auto& tool : tools)
    {
        EXPECT_FALSE(Frame()->findChild<QToolButton*>(QString::fromLatin1(tool.pszButton))->isVisible());
        Frame()->UpdateCommandUI();
        EXPECT_FALSE(Frame()->Action(tool.nCommand)->isEnabled());
    }
}

// A name with the euro sign or another Windows-1252 letter is kept as the file stores it
// (one byte) and shown again as typed, through the properties dialog and a file saved and
// opened again; a character Windows-1252 lacks is refused with message 475.
TEST_F(PadwrightAppTest, Windows1252LettersInNamesAreKept)
{
    Doc().AssignCells(1, padsample::CellsAt({{5, 2}, {5, 3}, {6, 2}, {6, 3}}));
    m_pApp->UpdateAllViews();
    const auto properties = [this](const QString& name, bool bRefused)
    {
        m_Script.Expect(
            [name](QWidget* pModal)
            {
                ASSERT_EQ(pModal->objectName(), QStringLiteral("CPropertiesDialog"));
                auto* pName = pModal->findChild<QLineEdit*>(QStringLiteral("Name1034"));
                pName->selectAll();
                TypeText(pName, name);
                auto* pFunction = pModal->findChild<QComboBox*>(QStringLiteral("Function1035"));
                pFunction->setCurrentIndex(pFunction->findData(kFunctionSetBit));
                QTest::keyClick(pName, Qt::Key_Return);
            });
        if (bRefused)
        {
            m_Script.Expect(
                [](QWidget* pModal)
                {
                    auto* pBox = qobject_cast<QMessageBox*>(pModal);
                    ASSERT_NE(pBox, nullptr);
                    EXPECT_EQ(pBox->text(), PwText(475));
                    QTest::keyClick(pBox, Qt::Key_Return);
                });
            m_Script.Expect(
                [](QWidget* pModal) {
                    QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                      Qt::LeftButton);
                });
        }
        QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 2));
        Settle();
    };
    const struct
    {
        const char* pszTyped;
        const char* pszStored;
    } kept[] = {{"Preis\u20AC", "Preis\x80"},
                {"\u00C4nderung", "\xC4nderung"},
                {"Stra\u00DFe_\u0161", "Stra\xDF"
                                       "e_\x9A"}};
    for (const auto& k : kept)
    {
        SCOPED_TRACE(k.pszStored);
        properties(QString::fromUtf8(k.pszTyped), false);
        EXPECT_EQ(Doc().buttons.Find(1)->data.name, k.pszStored);
        EXPECT_EQ(Doc().labels.GetText(1), k.pszStored);
    }
    // Omega has no place in Windows-1252.
    properties(QString::fromUtf8("Preis\u03A9"), true);
    EXPECT_EQ(Doc().buttons.Find(1)->data.name, kept[2].pszStored);

    properties(QString::fromUtf8("Preis\u20AC"), false);
    const QString file = Path(QStringLiteral("euro.tq3"));
    m_Script.Expect(TypeFileName(file));
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    const std::string stored(bytes.begin(), bytes.end());
    EXPECT_NE(stored.find(std::string("\x06\x00Preis\x80", 8)), std::string::npos)
        << "six bytes, the euro sign as 0x80";
    m_Script.Expect(ChooseFamily(kFamilyQ1));
    Key(Qt::Key_N, Qt::ControlModifier);
    m_Script.Expect(TypeFileName(file));
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(Doc().buttons.Find(1), nullptr);
    m_Script.Expect(
        [](QWidget* pModal)
        {
            EXPECT_EQ(pModal->findChild<QLineEdit*>(QStringLiteral("Name1034"))->text(),
                      QString::fromUtf8("Preis\u20AC"));
            QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 2));
    Settle();
}

// A move that the keypad refuses (it would land in the display area) and a click that moves
// nothing leave undo and redo as they were, and the modified flag too.
TEST_F(PadwrightAppTest, RefusedMoveKeepsUndoAndRedo)
{
    ClickTool("DrawButtonTool");
    Drag(CellCentre(5, 1), CellCentre(5, 1));
    ClickTool("DrawButtonTool");
    Drag(CellCentre(5, 8), CellCentre(5, 8));
    ASSERT_EQ(Doc().buttons.Count(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Doc().buttons.Count(), 1u);
    ASSERT_TRUE(Doc().CanRedo());
    const std::vector<std::uint8_t> before = Doc().WriteKeypad();

    // Upwards into the display area, by the mouse: refused.
    Drag(CellCentre(5, 1), CellCentre(5, 1) - QPoint(0, 3 * CellHeight()));
    EXPECT_EQ(Doc().WriteKeypad(), before);
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Doc().CanRedo()) << "a refused move keeps the redo history";
    EXPECT_TRUE(Frame()->Action(57644)->isEnabled());
    // A press and release on the button without a move: nothing moves.
    Drag(CellCentre(5, 1), CellCentre(5, 1));
    EXPECT_TRUE(Doc().CanRedo());

    // Redo still brings the second button back, undo takes it again, then the first.
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Count(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Doc().buttons.Count(), 0u);
    EXPECT_FALSE(Doc().CanUndo()) << "the refused move left no step of its own";

    // A move that happens is one step and empties the redo history.
    Key(Qt::Key_Y, Qt::ControlModifier);
    Drag(CellCentre(5, 1), CellCentre(5, 1) + QPoint(CellWidth() + 5, 3));
    EXPECT_FALSE(Doc().CanRedo());
    EXPECT_TRUE(Doc().buttons.Find(1)->data.cells.Contains(KeyNumberAt(5, 3)));
}

TEST(PadwrightPropertiesTest, NamesAreNormalisedAsTheDialogStoresThem)
{
    struct Case
    {
        const char* pszTyped;
        const char* pszStored;
    };
    const Case cases[] = {
        {"  Up  Arrow ", "Up_Arrow"},
        {"'Up  Arrow'", "'Up  Arrow'"},
        {"\"a b\"", "\"a b\""},
        {"a__ _b", "a_b"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseButtonName(c.pszTyped), c.pszStored) << c.pszTyped;
}

TEST(PadwrightPropertiesTest, FunctionsOfferedPerFamily)
{
    EXPECT_EQ(OfferedFunctions(kFamilyQ1).size(), 19u);
    EXPECT_EQ(OfferedFunctions(kFamilyQ3).size(), 30u);
    const std::vector<std::int32_t> q5 = OfferedFunctions(kFamilyQ5);
    ASSERT_EQ(q5.size(), 31u);
    EXPECT_EQ(q5.front(), 71);
    EXPECT_EQ(q5.back(), 70);
    const std::vector<std::int32_t> q1 = OfferedFunctions(kFamilyQ1);
    for (std::int32_t nCode : {43, 56, 59, 61, 63, 66, 67, 68, 69})
        EXPECT_EQ(std::find(q1.begin(), q1.end(), nCode), q1.end()) << nCode;
}

} // namespace

namespace
{

// Undo and Redo of the keypad editor by each door (Edit menu, toolbar button, keys), with the
// label editor open or not, and with steps on the stacks or none.
enum class PadDoor
{
    EditMenu,
    Toolbar,
    CtrlZ,
    AltBackspace,
    EditRedo,
    CtrlY,
};

struct PadUndoCase
{
    const char* name;
    PadDoor door;
    bool editing;
    bool steps;
};

const PadUndoCase kPadUndoCases[] = {
    {"UndoMenuNothing", PadDoor::EditMenu, false, false}, {"UndoMenuStep", PadDoor::EditMenu, false, true},
    {"UndoMenuEditing", PadDoor::EditMenu, true, true},   {"UndoButtonNothing", PadDoor::Toolbar, false, false},
    {"UndoButtonStep", PadDoor::Toolbar, false, true},    {"UndoButtonEditing", PadDoor::Toolbar, true, true},
    {"CtrlZNothing", PadDoor::CtrlZ, false, false},       {"CtrlZStep", PadDoor::CtrlZ, false, true},
    {"CtrlZEditing", PadDoor::CtrlZ, true, true},         {"AltBackspaceStep", PadDoor::AltBackspace, false, true},
    {"RedoMenuNothing", PadDoor::EditRedo, false, false}, {"RedoMenuStep", PadDoor::EditRedo, false, true},
    {"RedoMenuEditing", PadDoor::EditRedo, true, true},   {"CtrlYNothing", PadDoor::CtrlY, false, false},
    {"CtrlYStep", PadDoor::CtrlY, false, true},           {"CtrlYEditing", PadDoor::CtrlY, true, true},
};

class PadwrightUndoDoorTest : public PadwrightAppTest, public ::testing::WithParamInterface<PadUndoCase>
{
};

// Each door is enabled as the rule says and does what it says: the label editor's own undo
// while it is open (Redo does nothing then), else the document's stacks, else nothing.
TEST_P(PadwrightUndoDoorTest, EachDoorFollowsTheOneRule)
{
    const PadUndoCase& c = GetParam();
    // Button 1 with a label, put there without a step.
    Doc().AssignCells(1, padsample::CellsAt({{5, 2}, {5, 3}, {6, 2}, {6, 3}}));
    Doc().buttons.Find(1)->data.name = "Start";
    m_pApp->UpdateAllViews();
    ASSERT_FALSE(Doc().CanUndo());
    if (c.steps)
    {
        // Two buttons drawn, the second taken back: a step to undo and one to redo.
        ClickTool("DrawButtonTool");
        Drag(CellCentre(5, 6), CellCentre(5, 6));
        ClickTool("DrawButtonTool");
        Drag(CellCentre(5, 9), CellCentre(5, 9));
        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(Doc().CanUndo());
        ASSERT_TRUE(Doc().CanRedo());
    }
    CEditLC* pEditor = nullptr;
    if (c.editing)
    {
        const ButtonLabel* pLabel = nullptr;
        for (const ButtonLabel& label : Doc().labels.Labels())
            if (label.id == 1)
                pLabel = &label;
        ASSERT_NE(pLabel, nullptr);
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), 120000));
        ClickTool("EditTextTool");
        QTest::mouseClick(
            View(), Qt::LeftButton, Qt::NoModifier,
            QPoint((pLabel->rect.left + pLabel->rect.right) / 2, (pLabel->rect.top + pLabel->rect.bottom) / 2));
        ASSERT_TRUE(View()->IsEditingLabel());
        pEditor = View()->LabelEditor();
        QTest::keyClick(pEditor, Qt::Key_End);
        TypeText(pEditor, QStringLiteral("X"));
        ASSERT_EQ(pEditor->text(), QStringLiteral("StartX"));
    }
    const std::vector<std::uint8_t> before = Doc().WriteKeypad();
    const bool bRedo = c.door == PadDoor::EditRedo || c.door == PadDoor::CtrlY;
    // The rule: the open editor has the commands (its own undo; no redo), else the stacks.
    const bool bEditorUndo = c.editing && !bRedo;
    const bool bDocument = !c.editing && c.steps;
    const bool ruled = bEditorUndo || bDocument;
    const int nCommand = bRedo ? 57644 : 57643;
    Frame()->UpdateCommandUI();
    EXPECT_EQ(Frame()->Action(nCommand)->isEnabled(), ruled);
    QWidget* pKeys = pEditor ? static_cast<QWidget*>(pEditor) : static_cast<QWidget*>(View());
    switch (c.door)
    {
    case PadDoor::EditMenu:
    case PadDoor::EditRedo:
        Frame()->Action(nCommand)->trigger();
        break;
    case PadDoor::Toolbar:
    {
        QWidget* pButton = nullptr;
        for (QToolBar* pBar : Frame()->findChildren<QToolBar*>())
            if (QWidget* w = pBar->widgetForAction(Frame()->Action(57643)))
                pButton = w;
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->isEnabled(), ruled);
        QTest::mouseClick(pButton, Qt::LeftButton);
        break;
    }
    case PadDoor::CtrlZ:
        QTest::keyClick(pKeys, Qt::Key_Z, Qt::ControlModifier);
        break;
    case PadDoor::AltBackspace:
        QTest::keyClick(pKeys, Qt::Key_Backspace, Qt::AltModifier);
        break;
    case PadDoor::CtrlY:
        QTest::keyClick(pKeys, Qt::Key_Y, Qt::ControlModifier);
        break;
    }
    Settle();
    if (c.editing)
    {
        ASSERT_TRUE(View()->IsEditingLabel()) << "the door closed the label editor";
        EXPECT_EQ(pEditor->text(), bEditorUndo ? QStringLiteral("Start") : QStringLiteral("StartX"));
        EXPECT_EQ(Doc().WriteKeypad(), before);
        QTest::keyClick(pEditor, Qt::Key_Escape);
        Settle();
    }
    else if (bDocument)
    {
        EXPECT_NE(Doc().WriteKeypad(), before);
        EXPECT_EQ(Doc().buttons.Count(), bRedo ? 3u : 1u);
    }
    else
    {
        EXPECT_EQ(Doc().WriteKeypad(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Doors, PadwrightUndoDoorTest, ::testing::ValuesIn(kPadUndoCases),
                         [](const ::testing::TestParamInfo<PadUndoCase>& info)
                         { return std::string(info.param.name); });

} // namespace
