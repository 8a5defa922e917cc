// The options: Apply writes exactly the values the pages hold and nothing before it; Reset All
// followed by Cancel changes nothing; the language rule goes by language id; the sheet's topics,
// the General page's mode rules, the STL status page and the network preview's picture.
#include <testing/PictureOnScreen.h>
#include <testing/SheetsGoldenImage.h>
#include <testing/TempDir.h>

#include "SigServerLoader.h"

#include <Sheets/PdOptionSheet.h>
#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>
#include <Sheets/PdWizardPictures.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTxt.h>
#include <Sysbase/project/PdProjectList.h>
#include <Regcommon/Regcommon.h>
#include <registry/Registry.h>
#include <ui/windows/CWinApp.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <string>

namespace
{

// The tests look for values below the first three paths in HKEY_LOCAL_MACHINE and for those below
// the settings path in HKEY_CURRENT_USER.
constexpr const char* kGeneral = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General";
constexpr const char* kStl = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\STL";
constexpr const char* kLad = "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\Lad";
constexpr const char* kSettings = "Software\\Halvren\\Brunnel\\Common\\Settings";

// A stored integer, or -1 when the value is not there.
int Stored(HKEY hive, const char* path, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    DWORD value = 0;
    // The size tells the call how much room there is; a value longer than four bytes fails with
    // ERROR_MORE_DATA and so gives -1 as well.
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? static_cast<int>(value) : -1;
}

// Runs the option sheets with a scripted user, as m_script, on a registry limited to the test. The
// options, colours and fonts live in static state that outlasts a sheet, so the set-up unloads
// them before each test.
class Options : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PdOptionsData::Unload();
        PdColor::Unload();
        PdFont::Unload();
        PdSheetServices services;
        services.reportError = [this](UINT, LONG status, UINT) { m_reports.push_back(status); };
        services.inRunModeEdit = [] { return 0; };
        PdSetSheetServices(services);
        // The hook reads m_editor at each call, so a test changes the current editor by assigning
        // the member.
        PdOptionsData::s_editorOf = [this] { return m_editor; };
        m_old = ZelSetModalRunner({[this](QWidget* dialog)
                                   {
                                       // Calling an empty std::function would throw, so a sheet
                                       // opened without a script is cancelled.
                                       if (!m_script)
                                           return IDCANCEL;
                                       return m_script(dialog);
                                   },
                                   [](const CString&, const CString&, UINT) { return IDOK; }});
    }
    // The runner, the services and the editor hook all refer to this fixture and are taken out
    // before it is destroyed.
    void TearDown() override
    {
        ZelSetModalRunner(m_old);
        PdSetSheetServices({});
        PdOptionsData::s_editorOf = nullptr;
        PdOptionsData::Unload();
    }
    // Topics count from 1 below the root item: topic 2 is the root's child 1.
    static QTreeWidgetItem* Topic(PdOptionSheet& sheet, int n)
    {
        return sheet.GetTreeCtrl().GetTree()->topLevelItem(0)->child(n - 1);
    }
    // Finds the first control with the id that is visible within root, so controls on pages not in
    // front are passed over. A script must therefore bring a page to the front before it uses the
    // page's controls.
    template <typename T> static T* Child(QWidget* root, int id)
    {
        for (auto* w : root->findChildren<T*>())
            if (ZelGetCtrlId(w) == id && w->isVisibleTo(root))
                return w;
        return nullptr;
    }

    // The settings of each test only, from before its set-up to after its tear-down.
    zeltest::ScopedRegistry m_registry{zeltest::ProgramRegistryFolder()};
    std::vector<LONG> m_reports;
    // The tests use 0 for ladder, 1 for STL and 2 for FBD.
    int m_editor = 0;
    std::function<int(QWidget*)> m_script;
    ZelModalRunner m_old;
};

TEST_F(Options, ApplyWritesWhatThePagesHoldAndNothingBefore)
{
    // Starting from 1 makes the click on the other mnemonic set a real change, which the last
    // check of this test relies on.
    GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.SetValue(1);
    PdOptionSheet sheet(1, 0);
    m_script = [&](QWidget* dialog)
    {
        // General: TESSALY mnemonics and the FBD editor.
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1024), Qt::LeftButton);
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1022), Qt::LeftButton);
        // Program editor: symbolic addressing off, cell width 150.
        sheet.GetTreeCtrl().GetTree()->setCurrentItem(Topic(sheet, 2));
        Child<QComboBox>(dialog, 2631)->setCurrentIndex(0);
        QLineEdit* width = Child<QLineEdit>(dialog, 2496);
        // With the old number selected, the typed digits replace it instead of being added to it.
        width->selectAll();
        QTest::keyClicks(width, "150");
        // STL status: two operands, no zero-result bit shown... then the zero bit on.
        sheet.SetActivePage(1);
        QLineEdit* operands = Child<QLineEdit>(dialog, 2479);
        operands->selectAll();
        QTest::keyClicks(operands, "2");
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1004), Qt::LeftButton);
        // Nothing reaches the registry while the sheet is open.
        EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kGeneral, "SymbolicDisplay"), -1);
        // The registry starts without these values, so -1 shows that nothing has been written yet,
        // not even a default.
        EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kStl, "NumOperands"), -1);
        return IDOK;
    };
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // Closing with OK does not write by itself; Apply does. A fresh object can do it because the
    // edited values are static and shared by all instances.
    PdOptionsData().Apply();
    // The mnemonic is the one value here that goes to the current user's hive; the others go to
    // the local machine's.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kSettings, "CurrentMnemonic"), 0);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kGeneral, "DefaultEditor"), 2);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kGeneral, "SymbolicDisplay"), 0);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "WIDTH"), 150);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kStl, "NumOperands"), 2);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kStl, "ShowZero"), 1);
    // The script leaves this number alone, yet it is stored with the rest of the STL values.
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kStl, "NumStacks"), 4);
    EXPECT_EQ(PdOptionsData::MnemonicChanged, 1);
}

TEST_F(Options, ResetAllThenCancelChangesNothing)
{
    PdOptionsData data;
    // Opens the edit state before the width is changed, so that Apply has a set of values to
    // store.
    data.BeginEdit();
    PdOptionsData::CellWidth = 120;
    data.Apply();
    ASSERT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "WIDTH"), 120);
    // The colour in force is kept for comparison, since Reset All covers the colours too.
    const COLORREF colour = PdColor::GetColor(35);
    PdOptionSheet sheet(1, 0);
    m_script = [&](QWidget* dialog)
    {
        QTest::mouseClick(Child<QAbstractButton>(dialog, ID_PD_OPTIONS_RESET_ALL), Qt::LeftButton);
        // The reset has taken place in the edit state, so the checks after Cancel show that it was
        // dropped and not merely missed.
        EXPECT_EQ(PdOptionsData::ResetAllDone, 1);
        return IDCANCEL;
    };
    ASSERT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "WIDTH"), 120);
    // The first Apply stored no such value either, so 100 further down can only come from the
    // reset.
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "StatWidth"), -1);
    EXPECT_EQ(PdColor::GetColor(35), colour);
    // Reset All with OK does write the widths back to 100.
    PdOptionSheet again(1, 0);
    // The runner looks at m_script when a sheet opens, so the second sheet gets the new script.
    m_script = [&](QWidget* dialog)
    {
        QTest::mouseClick(Child<QAbstractButton>(dialog, ID_PD_OPTIONS_RESET_ALL), Qt::LeftButton);
        return IDOK;
    };
    ASSERT_EQ(again.DoModal(), IDOK);
    PdOptionsData().Apply();
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "WIDTH"), 100);
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, kLad, "StatWidth"), 100);
}

TEST_F(Options, IecModeForcesInternationalMnemonicsAndLadderAndRestoresTheMnemonicAtOpen)
{
    // Starting from 0 makes the 1 forced by IEC mode visible as a change.
    GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.SetValue(0);
    PdOptionSheet sheet(1, 0);
    m_script = [&](QWidget* dialog)
    {
        EXPECT_EQ(PdOptionsData::Mnemonic, 0);
        // Picks the STL editor first, so that the forced change to editor 3 below starts from a
        // different value.
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1020), Qt::LeftButton);
        EXPECT_EQ(PdOptionsData::DefaultEditor, 1);
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1019), Qt::LeftButton);
        EXPECT_EQ(PdOptionsData::Mnemonic, 1);
        EXPECT_EQ(PdOptionsData::DefaultEditor, 3);
        // In IEC mode neither the STL editor nor the other mnemonic set can be chosen.
        EXPECT_FALSE(Child<QAbstractButton>(dialog, 1020)->isEnabled());
        EXPECT_FALSE(Child<QAbstractButton>(dialog, 1024)->isEnabled());
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1018), Qt::LeftButton);
        EXPECT_EQ(PdOptionsData::Mnemonic, 0) << "the mnemonic set in force when the page opened";
        // The program editor page lists 13 categories in IEC mode, 16 otherwise.
        sheet.GetTreeCtrl().GetTree()->setCurrentItem(Topic(sheet, 2));
        EXPECT_EQ(Child<QListWidget>(dialog, 1344)->count(), 16);
        // The mode buttons are on the General page, which has to be in front again before Child
        // can find them.
        sheet.GetTreeCtrl().GetTree()->setCurrentItem(Topic(sheet, 1));
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1019), Qt::LeftButton);
        sheet.GetTreeCtrl().GetTree()->setCurrentItem(Topic(sheet, 2));
        EXPECT_EQ(Child<QListWidget>(dialog, 1344)->count(), 13);
        return IDCANCEL;
    };
    sheet.DoModal();
    // The set-up does not touch this setting, so the test puts it to 1 itself and leaves no 0 to
    // the tests after it.
    GetCmnCUser()->m_Common.m_Settings.m_CurrentMnemonic.SetValue(1);
}

TEST_F(Options, TopicsShowTheirPagesAndTheRootShowsAll)
{
    // Topic 8 has a single page, the tree's; selecting the root then replaces it with the full
    // set.
    PdOptionSheet sheet(8, 0);
    m_script = [&](QWidget*)
    {
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_tree);
        sheet.GetTreeCtrl().GetTree()->setCurrentItem(sheet.GetTreeCtrl().GetTree()->topLevelItem(0));
        EXPECT_EQ(sheet.GetPageCount(), 13);
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_general);
        // Every page, and on the editor pages every category, shows its preview.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
        {
            EXPECT_TRUE(sheet.SetActivePage(i));
            // Only the editor pages have categories and previews; for the others the cast gives
            // null and the loop goes on.
            auto* editor = dynamic_cast<PdOptionsEditorTab*>(sheet.GetPage(i));
            if (!editor)
                continue;
            QListWidget* categories = Child<QListWidget>(editor->GetWidget(), 1344);
            EXPECT_NE(categories, nullptr);
            // A fatal assertion cannot be used in a lambda that returns a value, so the null case
            // is reported above and skipped here.
            if (!categories)
                continue;
            EXPECT_EQ(categories->count(), editor->GetCategoryCount());
            for (int n = 0; n < categories->count(); ++n)
            {
                categories->setCurrentRow(n);
                const int kind = editor->GetPreviewKind();
                // Of the six previews only the one whose number equals the category's kind may
                // show; all others must be hidden.
                for (int preview = 1; preview <= 6; ++preview)
                    EXPECT_EQ(editor->GetPreview(preview)->GetWidget()->isVisibleTo(editor->GetWidget()),
                              preview == kind)
                        << i << "/" << n;
            }
        }
        return IDCANCEL;
    };
    sheet.DoModal();
}

TEST_F(Options, TheBannerShowsItsPictureOnTheTopicsAndTheRoot)
{
    PdOptionSheet sheet(1, 0);
    m_script = [&](QWidget* dialog)
    {
        QTreeWidget* tree = sheet.GetTreeCtrl().GetTree();
        for (QTreeWidgetItem* item : {Topic(sheet, 1), Topic(sheet, 5), tree->topLevelItem(0)})
        {
            tree->setCurrentItem(item);
            // Handles the pending layout and paint events, so that the banner is up to date for
            // the new topic.
            QApplication::processEvents();
            // The reference is drawn for the dialog's own pixel ratio, or it would differ in size
            // from the picture on a scaled screen.
            const QPixmap picture = PdDrawWizardPicture(859, dialog->devicePixelRatioF());
            // The position is given as a function, so it follows the dialog's width at the moment
            // of the check: at a width of 800 the picture starts at 742, 8.
            EXPECT_TRUE(zeltest::ShowsPicture(
                dialog, [dialog] { return QPoint(dialog->width() - 58, 8); }, picture, Qt::white))
                << item->text(0).toStdString();
        }
        return IDCANCEL;
    };
    sheet.DoModal();
}

TEST_F(Options, StlStatusKeepsNumbersAndBitsWhileSwitchedOff)
{
    // Each temporary object works on the same static edit state, so the four statements together
    // make one edit.
    PdOptionsData().BeginEdit();
    PdOptionsData().SetValue("NumOperands", 5);
    PdOptionsData().SetValue("ShowZero", 1);
    PdOptionsData().Apply();
    // Opens topic 2 at its second page, index 1, which is the STL status page.
    PdOptionSheet sheet(2, 1);
    m_script = [&](QWidget* dialog)
    {
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_stlStatus);
        // The first click empties the field and the second brings the 5 back, so the number is
        // kept somewhere other than in the field.
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1011), Qt::LeftButton);
        EXPECT_TRUE(Child<QLineEdit>(dialog, 2479)->text().isEmpty());
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1011), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(dialog, 2479)->text(), QStringLiteral("5"));
        // The same for the bits: switched off, the box loses its check mark, and switched on again
        // it regains it.
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1172), Qt::LeftButton);
        EXPECT_FALSE(Child<QAbstractButton>(dialog, 1004)->isChecked());
        QTest::mouseClick(Child<QAbstractButton>(dialog, 1172), Qt::LeftButton);
        EXPECT_TRUE(Child<QAbstractButton>(dialog, 1004)->isChecked());
        return IDCANCEL;
    };
    sheet.DoModal();
}

TEST_F(Options, NetworkPreviewAsCommitted)
{
    PdOptionsData().BeginEdit();
    // Colours, fonts and the options below are fixed, because each of them could change the
    // picture.
    PdColor::ResetEditToDefaults();
    PdFont::ResetEditToDefaults();
    PdOptionsData::SymbolicAddressing = 1;
    PdOptionsData::ProgrammingMode = 0;
    PdOptionsData::CellWidth = 100;
    for (int editor : {0, 2})
    {
        m_editor = editor;
        PdMatrixSampleBox box;
        QLabel label;
        // The comparison refuses a picture of another size than its reference, so the label's size
        // is part of the test.
        label.resize(420, 150);
        box.SubclassWindow(&label);
        const QImage image = label.grab().toImage();
        EXPECT_TRUE(sheetstest::MatchesGolden(image, editor == 0 ? "network-preview-ladder" : "network-preview-fbd"));
        // The label is declared after the box and destroyed before it, so the box lets go of it
        // while both exist.
        box.UnsubclassWindow();
    }
    // With the STL editor only the background shows.
    m_editor = 1;
    PdMatrixSampleBox box;
    QLabel label;
    label.resize(100, 40);
    box.SubclassWindow(&label);
    const QImage image = label.grab().toImage();
    const QColor background = ZelQColor(PdColor::GetEditColor(31));
    // The middle of the label would be covered by a drawn network; here it must have the plain
    // background colour.
    EXPECT_EQ(image.pixelColor(50, 20).rgb(), background.rgb());
    box.UnsubclassWindow();
}

// A new statement-list project of one subroutine holding the text; closed at the end.
class StlUnit
{
public:
    explicit StlUnit(const char* text)
    {
        PRJ_InitNewPdProject();
        // Without a project m_ok stays false, and the test stops at its check of Ok.
        if (g_pProject == nullptr)
            return;
        // The signature server must be loaded by now, so a test creates its ScopedSigServer before
        // the unit.
        g_pProject->SetSigServer(g_pISigServer);
        PRJ_SetLanguage(PD_LANG_STL);
        int endLine = 0;
        int endColumn = 0;
        // A negative result is an error. The text goes in only when the subroutine was created,
        // since the insertion needs the id that TAB_Insert puts into m_unit.
        m_ok = TAB_Insert(1001, m_unit) >= 0 && TXT_InsBlock(m_unit, 0, 0, 0, endLine, endColumn, CString(text)) >= 0;
    }
    ~StlUnit()
    {
        unsigned short project = 0;
        // Closes every open project, not just the one made here. A failed query or a failed close
        // ends the loop, so it cannot run on without progress.
        while (g_pProject != nullptr && PRJ_GetCurrentProject(&project) == 0 && PRJ_Close(project) == 0)
        {
        }
    }
    bool Ok() const { return m_ok; }

    // The line as the editor shows it.
    std::string Shown(int line) const
    {
        PdClrString text;
        EXPECT_GE(TXT_GetLines(m_unit, 0, line, text), 0);
        return CString(text).Str();
    }
    // The row and column of the search's first hit in the unit, from its top.
    std::pair<LONG, LONG> FirstHit(const char* find) const
    {
        FIND_REPLACE_OPTIONS options;
        options.findText = find;
        options.direction = 1;
        // Keeps the search within this unit.
        options.spanTabs = 0;
        // The path goes in as the place to start from and comes back as the place of the hit.
        EDT_PATH at;
        at.id = m_unit;
        at.region = 1;
        EXPECT_GE(TAB_SetFindOptions(PD_IDTYPE_POU_TREE, options, at), 0);
        EXPECT_EQ(TAB_Find(PD_IDTYPE_POU_TREE, at), 0);
        return {at.row, at.column};
    }

private:
    Pd_ID m_unit;
    bool m_ok = false;
};

// The statement-list layout the user switches in the options reaches the very next render:
// the line the editor shows and the column the search reports move with it, both ways.
TEST_F(Options, TheStatementListFormatSwitchedInTheOptionsReachesTheNextRender)
{
    // Declared before the unit, the server is destroyed after it and is still there while the
    // project closes.
    zeltest::ScopedSigServer server;
    ASSERT_TRUE(server.Loaded());
    // The second line of a paste is laid out at once.
    StlUnit unit("NOT\r\nLD I0.0\r\n");
    ASSERT_TRUE(unit.Ok());
    m_editor = 1;
    // Each call opens a new sheet, flips the check box once and applies the change, so calls
    // alternate between the two layouts.
    const auto switchFormat = [&]
    {
        PdOptionSheet sheet(1, 0);
        m_script = [&](QWidget* dialog)
        {
            sheet.GetTreeCtrl().GetTree()->setCurrentItem(Topic(sheet, 2));
            // The program editor's second check box: the statement list formatted.
            QAbstractButton* format = Child<QAbstractButton>(dialog, 3436);
            EXPECT_NE(format, nullptr);
            if (format != nullptr)
                QTest::mouseClick(format, Qt::LeftButton);
            return IDOK;
        };
        // Ends only the lambda when it fails; the loop below would go on and report the wrong
        // layout.
        ASSERT_EQ(sheet.DoModal(), IDOK);
        PdOptionsData().Apply();
    };
    struct Expected
    {
        const char* shown;
        LONG column;
    };
    // Columns count from 0: two letters and five spaces put the operand at 7, and with a single
    // space it is at 3.
    const Expected formatted{"LD     I0.0", 7};
    const Expected typed{"LD I0.0", 3};
    // The unit starts formatted. Three passes with a switch after each cover both directions on
    // the same unit, with no new insertion of the text.
    for (const Expected& expected : {formatted, typed, formatted})
    {
        SCOPED_TRACE(expected.shown);
        EXPECT_EQ(unit.Shown(1), expected.shown);
        EXPECT_EQ(unit.FirstHit("I0.0"), std::make_pair(LONG{1}, expected.column));
        switchFormat();
    }
}

} // namespace
