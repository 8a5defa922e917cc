// Instruction libraries: a library made from one project, added to another through the
// Add/Remove dialog, shown in the instruction tree and checked for its version; the list of
// user libraries in the settings.
#include <shelltest/ShellFixture.h>

#include <Plindora/library/CCompileOptionsSheet.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/library/PdLibVersionCheckDlg.h>
#include <Plindora/navigation/PdOutputWindow.h>
#include <Plindora/commands/PdShellCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTree.h>
#include <Ifaceset/object/EXCompilerProperties.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace
{

using shelltest::ShellFrame;

QAbstractButton* DialogButton(QWidget* dialog, int id)
{
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (ZelGetCtrlId(button) == id)
            return button;
    return nullptr;
}

TEST(LibraryReport, PiecesAtEachBar)
{
    const struct
    {
        const char* report;
        std::vector<const char*> pieces;
    } cases[] = {
        {"", {}}, {"one line", {"one line"}}, {"a|b", {"a", "b"}}, {"a|b|", {"a", "b"}}, {"a||b", {"a", "", "b"}},
    };
    for (const auto& c : cases)
    {
        const std::vector<CString> pieces = PdSplitLibraryReport(c.report);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.report;
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_STREQ(pieces[i].GetString(), c.pieces[i]) << c.report;
    }
    const GUID guid{0x0012ABCD, 0xBEEF, 0xCAFE, {0xA1, 2, 3, 4, 5, 6, 7, 0xF8}};
    EXPECT_STREQ(PdFormatLibraryId(guid).GetString(), "{0012ABCD-BEEF-cafe-A102-0304050607F8}");
}

TEST(LibraryPath, ExtensionFolderAndRefusals)
{
    const struct
    {
        const char* typed;
        const char* stored; // empty: refused
    } cases[] = {
        {"Pumps", "/opt/lib/Pumps.pdl"},
        {"/home/u/Mixed/Pumps", "/home/u/Mixed/Pumps.pdl"},
        {"/home/u/Pumps.PDL", "/home/u/Pumps.PDL"},
        {"/home/u/Pumps.lib", ""},
        {"/home/u/.pdl", ""},
        {"/home/u/x/../.hidden.pdl", ""},
        {"a.b.pdl", "/opt/lib/a.b.pdl"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CLibPropsNameVersion::CheckLibraryPath(c.typed, "/opt/lib").GetString(), c.stored) << c.typed;
}

class Library : public ShellFrame
{
protected:
    template <typename T> static T* Child(QWidget* dialog, int id)
    {
        for (auto* w : dialog->findChildren<T*>())
            if (ZelGetCtrlId(w) == id)
                return w;
        return nullptr;
    }

    static QPushButton* ButtonNamed(QWidget* dialog, const char* text)
    {
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromLatin1(text))
                return b;
        return nullptr;
    }

    // Creates the library through the command and its sheet, as the user does, in version
    // 1.minor.
    void CreateThroughTheSheet(const CString& path, int minor = 0)
    {
        const QString file = ZelQString(path);
        m_dialogs.push_back(
            [file, minor](QWidget* sheet)
            {
                auto* project = Child<QTreeWidget>(sheet, 3471);
                EXPECT_NE(project, nullptr);
                // A library made before from this project holds its subroutine already.
                if (Child<QTreeWidget>(sheet, 3472)->topLevelItem(0)->childCount() == 0)
                {
                    QTreeWidgetItem* sbr = project->topLevelItem(0)->child(0);
                    project->setCurrentItem(sbr);
                    Child<QPushButton>(sheet, 3492)->click();
                }
                EXPECT_EQ(Child<QTreeWidget>(sheet, 3472)->topLevelItem(0)->childCount(), 1);
                sheet->findChild<QTabBar*>()->setCurrentIndex(1);
                Child<QLineEdit>(sheet, 3476)->setText(QStringLiteral("Pumps"));
                Child<QLineEdit>(sheet, 3463)->setText(file);
                Child<QSpinBox>(sheet, 3466)->setValue(minor);
                ButtonNamed(sheet, "OK")->click();
                return qobject_cast<QDialog*>(sheet)->result();
            });
        ChooseMenu(ID_PD_CREATE_LIBRARY);
        EXPECT_TRUE(m_dialogs.empty());
    }

    // Adds the library to the project's libraries and calls its subroutine from the main
    // program through the instruction tree.
    void UseLibrary(const CString& path)
    {
        UserLibRegArray list;
        ASSERT_EQ(PdAddUserLibrary(path, list), 0);
        PdWriteUserLibraries(list);
        ASSERT_GE(PRJ_ReloadInstructionLibs(), 0);
        Frame().RefreshTree();
        QApplication::processEvents();
        ChooseMenu(ID_PD_VIEW_PROGRAM_EDITOR);
        QTreeWidgetItem* library = LibraryItem();
        ASSERT_NE(library, nullptr);
        library->setExpanded(true);
        PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
        QTreeWidgetItem* call = nullptr;
        for (QTreeWidgetItemIterator it(library); *it && !call; ++it)
        {
            Pd_ID id = ctrl.GetNodeId(ctrl.GetItemNode(*it));
            if (id.type >= 2000 && id.type <= 2999)
                call = *it;
        }
        ASSERT_NE(call, nullptr);
        ctrl.ActivateNode(ctrl.GetItemNode(call), FALSE);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        int inUse = 0;
        ASSERT_EQ(PRJ_GetNumLibsInUse(inUse), 0);
        ASSERT_EQ(inUse, 1);
    }

    // Check Version on the library selected in the instruction tree, answered by `button`
    // (3518 Report Only, 3519 Report and Update); the lines it wrote to the output window.
    std::vector<std::string> CheckVersion(int button)
    {
        QTreeWidgetItem* item = LibraryItem();
        EXPECT_NE(item, nullptr);
        if (!item)
            return {};
        Frame().GetTreeBar()->GetTreeCtrl().GetTreeWidget()->setCurrentItem(item);
        QApplication::processEvents();
        m_dialogs.push_back(
            [button](QWidget* dialog)
            {
                DialogButton(dialog, button)->click();
                return qobject_cast<QDialog*>(dialog)->result();
            });
        ChooseMenu(ID_PD_CHECK_VERSION);
        EXPECT_TRUE(m_dialogs.empty());
        QApplication::processEvents();
        std::vector<std::string> lines;
        const PdOutputWindow& output = Frame().GetOutputWindow();
        for (int i = 0; i < output.GetLineCount(); ++i)
            lines.push_back(output.GetLine(i).GetString());
        return lines;
    }

    QTreeWidgetItem* LibraryItem()
    {
        PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
        for (QTreeWidgetItemIterator it(ctrl.GetTreeWidget()); *it; ++it)
        {
            const int type = ctrl.GetNodeType(ctrl.GetItemNode(*it));
            if (type == 112 || type == 113)
                return *it;
        }
        return nullptr;
    }
};

TEST_F(Library, MadeInOneProjectAddedToAnotherAndChecked)
{
    Start();
    const CString path = Path("Pumps.pdl");
    CreateThroughTheSheet(Path("Pumps"));
    ASSERT_TRUE(std::filesystem::exists(path.GetString()));
    EXCompilerProperties properties;
    ASSERT_EQ(PRJ_GetCompilerProperties(properties), 0);
    EXPECT_TRUE(properties.CompileAsProject()) << "the compile mode is back";
    EXPECT_STREQ(properties.m_strPath.GetString(), path.GetString());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());

    // Another project.
    m_answers.push_back(IDNO);
    m_app->OnFileNew();
    m_boxes.clear();

    // Add the library through the dialog; Cancel first leaves the settings alone.
    m_files.push_back(path);
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            DialogButton(dialog, 3514)->click();
            return IDCANCEL;
        });
    ChooseMenu(ID_PD_ADD_REMOVE_LIBRARY);
    UserLibRegArray list;
    PdReadUserLibraries(list);
    EXPECT_TRUE(list.empty());
    EXPECT_STREQ(m_app->GetLibraryFolder().GetString(), CString(m_dir.c_str()).GetString())
        << "the folder of the chosen file stays";

    m_files.push_back(path);
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            DialogButton(dialog, 3514)->click();
            auto* listBox = dialog->findChild<QListWidget*>();
            EXPECT_EQ(listBox->count(), 1);
            EXPECT_FALSE(DialogButton(dialog, 3513)->isEnabled()) << "nothing selected";
            DialogButton(dialog, IDOK)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_ADD_REMOVE_LIBRARY);
    PdReadUserLibraries(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].m_strPath.GetString(), path.GetString());
    EXPECT_STREQ(list[0].m_strId.GetString(), PdFormatLibraryId(properties.m_guid).GetString());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());

    // The same library again is refused, also with the id spelt in other letter case.
    list[0].m_strId.MakeLower();
    EXPECT_EQ(PdAddUserLibrary(path, list), static_cast<LONG>(0xA00008D7));
    EXPECT_EQ(list.size(), 1u);

    // The instruction tree shows it. The new project does not use it yet: Check Version's
    // Report Only says so in the output window.
    QTreeWidgetItem* item = LibraryItem();
    ASSERT_NE(item, nullptr);
    Frame().GetTreeBar()->GetTreeCtrl().GetTreeWidget()->setCurrentItem(item);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            DialogButton(dialog, 3518)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_CHECK_VERSION);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    ASSERT_EQ(Frame().GetOutputWindow().GetLineCount(), 1);
    EXPECT_NE(Frame().GetOutputWindow().GetLine(0).Find("uses none"), -1)
        << Frame().GetOutputWindow().GetLine(0).GetString();
    // Cancelled, the check logs nothing.
    m_dialogs.push_back([](QWidget*) { return IDCANCEL; });
    ChooseMenu(ID_PD_CHECK_VERSION);
    EXPECT_EQ(Frame().GetOutputWindow().GetLineCount(), 1) << "a cancelled check logs nothing";
    m_boxes.clear();

    // Removing the last entry and OK leave no subkey.
    m_answers.push_back(IDYES);
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            auto* listBox = dialog->findChild<QListWidget*>();
            listBox->setCurrentRow(0);
            EXPECT_TRUE(DialogButton(dialog, 3513)->isEnabled());
            DialogButton(dialog, 3513)->click();
            EXPECT_EQ(listBox->count(), 0);
            DialogButton(dialog, IDOK)->click();
            return qobject_cast<QDialog*>(dialog)->result();
        });
    ChooseMenu(ID_PD_ADD_REMOVE_LIBRARY);
    PdReadUserLibraries(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(LibraryItem(), nullptr);
}

} // namespace

namespace
{

TEST_F(Library, ALibraryInUseGetsItsMemoryPage)
{
    Start();
    const CString path = Path("Pumps.pdl");
    CreateThroughTheSheet(Path("Pumps"));
    ASSERT_TRUE(std::filesystem::exists(path.GetString()));
    m_answers.push_back(IDNO);
    m_app->OnFileNew();
    m_boxes.clear();
    UserLibRegArray list;
    ASSERT_EQ(PdAddUserLibrary(path, list), 0);
    PdWriteUserLibraries(list);
    ASSERT_GE(PRJ_ReloadInstructionLibs(), 0);
    Frame().RefreshTree();
    QApplication::processEvents();
    // The library's subroutine, called from the main program.
    ChooseMenu(ID_PD_VIEW_PROGRAM_EDITOR);
    QTreeWidgetItem* library = LibraryItem();
    ASSERT_NE(library, nullptr);
    library->setExpanded(true);
    PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
    QTreeWidgetItem* call = nullptr;
    for (QTreeWidgetItemIterator it(library); *it && !call; ++it)
    {
        Pd_ID id = ctrl.GetNodeId(ctrl.GetItemNode(*it));
        if (id.type >= 2000 && id.type <= 2999)
            call = *it;
    }
    ASSERT_NE(call, nullptr);
    ctrl.ActivateNode(ctrl.GetItemNode(call), FALSE);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    int inUse = 0;
    ASSERT_EQ(PRJ_GetNumLibsInUse(inUse), 0);
    ASSERT_EQ(inUse, 1);

    // Library Memory: one page, named after the library, in a sheet without Apply.
    int pages = 0;
    QString title;
    QString explanation;
    m_dialogs.push_back(
        [&](QWidget* sheet)
        {
            auto* tabs = sheet->findChild<QTabBar*>();
            pages = tabs ? tabs->count() : 0;
            title = tabs && tabs->count() ? tabs->tabText(0) : QString();
            for (auto* label : sheet->findChildren<QLabel*>())
                if (ZelGetCtrlId(label) == 3042)
                    explanation = label->text();
            EXPECT_EQ(ButtonNamed(sheet, "Apply"), nullptr);
            ButtonNamed(sheet, "OK")->click();
            return qobject_cast<QDialog*>(sheet)->result();
        });
    ChooseMenu(ID_PD_LIBRARY_MEMORY);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("Pumps"));
    EXPECT_TRUE(explanation.contains(QStringLiteral("Pumps"))) << explanation.toStdString();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
}

} // namespace

namespace
{

bool AnyLineHas(const std::vector<std::string>& lines, std::initializer_list<const char*> words)
{
    for (const std::string& line : lines)
    {
        bool all = true;
        for (const char* word : words)
            all = all && line.find(word) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A project takes a library into use. Check Version on the library selected in the
// instruction tree writes the model's findings into the output window, Report Only changes
// nothing, Report and Update brings the project in line with the library, and a check after
// that finds nothing to change.
TEST_F(Library, CheckVersionReportsTheFindingsAndUpdatesTheProject)
{
    Start();
    // The library's subroutine has a name of its own, as a library's units do.
    ASSERT_EQ(TAB_SetName(PdGetObjectId(1001, 0), "PumpStart"), 0);
    Frame().RefreshTree();
    CreateThroughTheSheet(Path("Pumps"));
    m_answers.push_back(IDNO);
    m_app->OnFileNew();
    m_boxes.clear();
    UseLibrary(Path("Pumps.pdl"));
    if (HasFatalFailure())
        return;

    GUID selected{};
    std::vector<std::string> lines = CheckVersion(3518);
    ASSERT_TRUE(Frame().GetTreeBar()->GetSelectedLibraryGuid(selected));
    UserLibRegArray list;
    PdReadUserLibraries(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(PdFormatLibraryId(selected).GetString(), list[0].m_strId.GetString())
        << "the tree gives the library's own id";
    // The model's report, one line per finding.
    CString report;
    const long status = PRJ_VersionCheckLibraryUsage(selected, report, 0);
    constexpr long kUsageChanged = static_cast<LONG>(0xA00008DC);
    ASSERT_TRUE(status == 0 || status == kUsageChanged) << std::hex << status;
    std::vector<std::string> expected;
    for (const CString& piece : PdSplitLibraryReport(report))
        expected.push_back(piece.GetString());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(CheckVersion(3518), lines) << "Report Only changes nothing";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());

    if (status == kUsageChanged)
    {
        // Report and Update, confirmed: the findings once more, then nothing left to change.
        m_answers.push_back(IDYES);
        EXPECT_EQ(CheckVersion(3519).size(), lines.size() + 1) << "the findings and what was done";
        EXPECT_EQ(m_boxes.size(), 1u) << "only the update's question";
    }
    lines = CheckVersion(3518);
    EXPECT_TRUE(AnyLineHas(lines, {"up to date"})) << Joined(lines);
}

} // namespace

namespace
{

// The user builds a library, uses it in another project, changes the library's subroutine and
// builds the library again in a higher version: the build replaces the library, and Check
// Version in the other project finds the new version and brings the project in line.
TEST_F(Library, BuiltAgainInANewVersionTheUsingProjectFollows)
{
    Start();
    const Pd_ID sbr = PdGetObjectId(1001, 0);
    ASSERT_EQ(TAB_SetName(sbr, "PumpStart"), 0);
    ASSERT_EQ(POU_SetComment(sbr, "first"), 0);
    Frame().RefreshTree();
    CreateThroughTheSheet(Path("Pumps"));
    ASSERT_TRUE(std::filesystem::exists(Path("Pumps.pdl").GetString()));
    ASSERT_EQ(PRJ_SaveAs(Path("Source.pdp").GetString()), 0);

    // The using project: right after it takes the library into use, nothing differs.
    m_answers.push_back(IDNO);
    m_app->OnFileNew();
    m_answers.clear();
    m_boxes.clear();
    UseLibrary(Path("Pumps.pdl"));
    if (HasFatalFailure())
        return;
    std::vector<std::string> lines = CheckVersion(3518);
    EXPECT_TRUE(AnyLineHas(lines, {"up to date"})) << Joined(lines);
    ASSERT_EQ(PRJ_SaveAs(Path("User.pdp").GetString()), 0);

    // The library's project again: the subroutine changes and the library is built in 1.1,
    // over the same file.
    m_answers.push_back(IDNO);
    ASSERT_EQ(m_app->OpenProject(Path("Source.pdp")), 1);
    m_answers.clear();
    m_boxes.clear();
    ASSERT_EQ(POU_SetComment(PdGetObjectId(1001, 0), "second"), 0);
    CreateThroughTheSheet(Path("Pumps"), 1);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());
    EXPECT_EQ(m_app->GetReportedExceptionCount(), 0);
    lines.clear();
    for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
        lines.push_back(Frame().GetOutputWindow().GetLine(i).GetString());
    EXPECT_TRUE(AnyLineHas(lines, {"was written to", "Pumps.pdl"})) << Joined(lines);
    ASSERT_EQ(PRJ_SaveAs(Path("Source.pdp").GetString()), 0);

    // The using project reports the unit's new version, and Report and Update applies it.
    m_answers.push_back(IDNO);
    ASSERT_EQ(m_app->OpenProject(Path("User.pdp")), 1);
    m_answers.clear();
    m_boxes.clear();
    lines = CheckVersion(3518);
    EXPECT_TRUE(AnyLineHas(lines, {"PumpStart", "1.0", "1.1"})) << Joined(lines);
    EXPECT_FALSE(AnyLineHas(lines, {"0.0"})) << Joined(lines);
    m_answers.push_back(IDYES);
    lines = CheckVersion(3519);
    EXPECT_TRUE(AnyLineHas(lines, {"Library Pumps:", "brought in line", "1.1"})) << Joined(lines);
    EXPECT_EQ(m_boxes.size(), 1u) << "only the update's question";
    lines = CheckVersion(3518);
    EXPECT_TRUE(AnyLineHas(lines, {"up to date"})) << Joined(lines);
    EXPECT_EQ(m_app->GetReportedExceptionCount(), 0);
}

} // namespace
