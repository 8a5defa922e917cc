// The keypad editor driven as a user drives it: the program wired as it starts, key and mouse
// events on its windows, and its dialogs answered as they open.
#include "KeypadSamples.h"
#include "ModalScript.h"

#include "CMainFrame.h"
#include "CPanelApp.h"
#include "CPanelView.h"
#include "PadwrightDialogs.h"
#include "PadwrightInstance.h"
#include "PadwrightSettings.h"

#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <ui/ZelHelpWindow.h>

#include <QAction>
#include <QApplication>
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
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Padwright;

namespace {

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
    return [path](QWidget* pModal) {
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
    return [nFamily](QWidget* pModal) {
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
    return [nTextId, button](QWidget* pModal) {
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

// One editor per user: a second start finds the lock held and brings the first to the front;
// once the first is gone the lock can be taken again.
TEST(PadwrightInstanceTest, SecondStartActivatesTheFirst)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    {
        int nActivations = 0;
        PadwrightInstance first;
        ASSERT_TRUE(first.Acquire([&nActivations] { ++nActivations; }));
        {
            PadwrightInstance second;
            EXPECT_FALSE(second.Acquire([] {}));
            ASSERT_TRUE(second.ActivateRunning());
            EXPECT_TRUE(QTest::qWaitFor([&nActivations] { return nActivations == 1; }));
        }
        EXPECT_EQ(nActivations, 1);
    }
    {
        PadwrightInstance later;
        EXPECT_TRUE(later.Acquire([] {}));
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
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
        EXPECT_TRUE(Frame()->rect().contains(panel)) << "panel " << panel.width() << "x" << panel.height() << " at "
                                                     << panel.x() << "," << panel.y() << " in a window of "
                                                     << Frame()->width() << "x" << Frame()->height();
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
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
        QTest::keyClick(View(), static_cast<Qt::Key>(key), modifiers);
        Settle();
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
         std::vector<std::function<void()>>{[&] { Trigger(kHelpCommand); }, [&] { button->click(); }}) {
        ask();
        ZelHelpWindow* help = ZelHelpWindow::Shown();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(QFileInfo(help->CurrentFile()).fileName(), QStringLiteral("keypad-editor.html"));
        EXPECT_TRUE(help->CurrentFile().contains(QStringLiteral("/help/zlk-pd3B/"))) << help->CurrentFile().toStdString();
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
    EXPECT_EQ(Frame()->windowTitle(), QString::fromLatin1(GetFamilyInfo(nFamily).pszNewTitle) + QStringLiteral(" - TD Padwright"));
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
    m_Script.Expect([](QWidget* pModal) {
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
    m_Script.Expect([](QWidget* pModal) {
        auto* pName = pModal->findChild<QLineEdit*>(QStringLiteral("Name1034"));
        pName->setText(QStringLiteral("1-bad"));
        QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    m_Script.Expect([](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        QTest::keyClick(pBox, Qt::Key_Return);
    });
    m_Script.Expect([](QWidget* pModal) {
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
    EXPECT_EQ(Doc().buttons.Find(1)->rect, (Rect{CellRect(5, 1).left, CellRect(5, 1).top, CellRect(7, 4).right, CellRect(7, 4).bottom}));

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
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("keypad") + QString::fromLatin1(GetFamilyInfo(nFamily).pszExtension) +
                                          QString::fromLatin1(GetFamilyInfo(nFamily).pszTitleSuffix) +
                                          QStringLiteral(" - TD Padwright"));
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
    m_Script.Expect([](QWidget* pModal) {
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
    m_Script.Expect([](QWidget* pModal) {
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
    m_Script.Expect([file](QWidget* pModal) {
        // The save dialog proposes the family's name, extension and filter.
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->nameFilters(), QStringList{QStringLiteral("TD Keypads (*.tq5)")});
        EXPECT_EQ(pDialog->defaultSuffix(), QStringLiteral("tq5"));
        EXPECT_EQ(pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Untitled.tq5"));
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
    m_Script.Expect([this, &bPaletteHidden](QWidget* pModal) {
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
// only on paper, bleed edges from the outermost pixels and the outlines asked for.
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

    const auto draw = [this](bool bPreview) {
        QImage page(1800, 1000, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        m_pApp->DrawPage(painter, QRectF(), 10.0, bPreview);
        return page;
    };
    // 137.7 × 65.7 mm; mirrored, so it starts 4 units left of the 22 mm offset.
    const int left = 216, top = 120, W = 1377, H = 657;
    const QColor red(220, 0, 0), blue(0, 0, 220), black(Qt::black), white(Qt::white);
    const auto colourAt = [](const QImage& page, int x, int y) { return page.pixelColor(x, y); };

    QImage page = draw(false);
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
    // Crop marks 10 units off each corner, on paper only.
    EXPECT_EQ(colourAt(page, left - 60, top), black);
    EXPECT_EQ(colourAt(page, left + W, top + H + 60), black);
    EXPECT_EQ(colourAt(draw(true), left - 60, top), white);

    // A bleed of 4 mm: 20 units of the outermost pixels on every side.
    m_pApp->Print().nBleedSize = 4;
    page = draw(true);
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
    page = draw(true);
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
    page = draw(true);
    EXPECT_EQ(colourAt(page, left + W / 4, top + H - 20), QColor(0, 160, 0));
    QDir().mkpath(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR));
    draw(false).save(QStringLiteral(ZEL_PADWRIGHT_SCREENSHOT_DIR "/printed-page.png"));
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
        m_pApp->UserSettings().WriteText("Recent File List", QStringLiteral("File%1").arg(i).toLatin1().constData(), "");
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
    EXPECT_EQ(QString::fromLocal8Bit(m_pApp->UserSettings().ReadText("Recent File List", "File2", "").GetString()), saved[1]);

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

TEST_F(PadwrightAppTest, AboutAndOptions)
{
    m_Script.Expect([](QWidget* pModal) {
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
    m_Script.Expect([](QWidget* pModal) {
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
    m_Script.Expect([](QWidget* pModal) {
        auto* pList = pModal->findChild<QListWidget*>(QStringLiteral("Languages1049"));
        pList->setCurrentRow(2);
        QTest::mouseClick(pModal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    m_Script.Expect(AnswerMessage(472, QMessageBox::Ok));
    Trigger(32808);
    EXPECT_EQ(pCommon->m_Common.m_Languages.m_CurrentLangId.GetValue(), 1036);
    // A language outside the list shows English chosen.
    pCommon->m_Common.m_Languages.m_CurrentLangId.SetValue(1041);
    m_Script.Expect([](QWidget* pModal) {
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
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString() << "; the view is in " << actual.toStdString();
    ASSERT_EQ(expected.size(), image.size());
    int nDiffering = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb a = image.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8)
                ++nDiffering;
        }
    EXPECT_LE(nDiffering, image.width() * image.height() / 200) << "see " << actual.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachFamily, PadwrightGoldenTest, ::testing::Values(kFamilyQ1, kFamilyQ3, kFamilyQ5));

} // namespace

namespace {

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
