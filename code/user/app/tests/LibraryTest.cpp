// Instruction libraries: a library made from one project, added to another through the
// Add/Remove dialog, shown in the instruction tree and checked for its version; the list of
// user libraries in the settings.
#include "ShellFixture.h"

#include <Plindora/PdAddRemoveLibs.h>
#include <Plindora/PdLibVersionCheckDlg.h>
#include <Plindora/PdShellCommandIds.h>
#include <Plindora/PdTree.h>
#include <Plindora/PdTreeCtrl.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecTree.h>
#include <Ifaceset/EXCompilerProperties.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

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
        {"", {}},
        {"one line", {"one line"}},
        {"a|b", {"a", "b"}},
        {"a|b|", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        const std::vector<CString> pieces = PdSplitLibraryReport(c.report);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.report;
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_STREQ(pieces[i].GetString(), c.pieces[i]) << c.report;
    }
    const GUID guid{0x0012ABCD, 0xBEEF, 0xCAFE, {0xA1, 2, 3, 4, 5, 6, 7, 0xF8}};
    EXPECT_STREQ(PdFormatLibraryId(guid).GetString(), "{0012ABCD-BEEF-cafe-A102-0304050607F8}");
}

class Library : public ShellFrame
{
protected:
    // Makes a library of the project's first subroutine.
    void MakeLibrary(const CString& path)
    {
        EXCompilerProperties properties;
        ASSERT_EQ(PRJ_GetCompilerProperties(properties), 0);
        properties.SetCompileAsLibrary();
        properties.m_strName = "Pumps";
        properties.m_strPath = path;
        properties.m_guid = GUID{0x1234ABCD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        properties.AddPouExplicit("SBR_0", Pd_ID(1001, 0, 0, GUID_NULL));
        ASSERT_EQ(PRJ_SetCompilerProperties(properties), 0);
        ASSERT_EQ(PRJ_CreateUserLibrary(), 0);
        properties.SetCompileAsProject();
        ASSERT_EQ(PRJ_SetCompilerProperties(properties), 0);
    }

    QTreeWidgetItem* LibraryItem()
    {
        PdTreeCtrl& ctrl = Frame().GetTreeBar()->GetTreeCtrl();
        for (QTreeWidgetItemIterator it(ctrl.GetTreeWidget()); *it; ++it) {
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
    MakeLibrary(path);
    ASSERT_TRUE(std::filesystem::exists(path.GetString()));

    // Another project.
    m_answers.push_back(IDNO);
    m_app->OnFileNew();
    m_boxes.clear();

    // Add the library through the dialog; Cancel first leaves the settings alone.
    m_files.push_back(path);
    m_dialogs.push_back([](QWidget* dialog) {
        DialogButton(dialog, 3514)->click();
        return IDCANCEL;
    });
    ChooseMenu(ID_PD_ADD_REMOVE_LIBRARY);
    UserLibRegArray list;
    PdReadUserLibraries(list);
    EXPECT_TRUE(list.empty());
    EXPECT_STREQ(m_app->GetLibraryDirectory().GetString(), CString(m_dir.c_str()).GetString())
        << "the folder of the chosen file stays";

    m_files.push_back(path);
    m_dialogs.push_back([](QWidget* dialog) {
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
    EXPECT_STREQ(list[0].m_strId.GetString(), "{1234ABCD-0001-0002-0304-05060708090A}");
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text.GetString());

    // The same library again is refused, also with the id spelt in other letter case.
    list[0].m_strId.MakeLower();
    EXPECT_EQ(PdAddUserLibrary(path, list), static_cast<LONG>(0xA00008D7));
    EXPECT_EQ(list.size(), 1u);

    // The instruction tree shows it. The new project does not use it yet: Check Version's
    // Report Only says so and the dialog stays open.
    QTreeWidgetItem* item = LibraryItem();
    ASSERT_NE(item, nullptr);
    Frame().GetTreeBar()->GetTreeCtrl().GetTreeWidget()->setCurrentItem(item);
    QApplication::processEvents();
    Frame().UpdateCommandUI();
    bool stayedOpen = false;
    m_answers.push_back(IDOK);
    m_dialogs.push_back([&stayedOpen](QWidget* dialog) {
        DialogButton(dialog, 3518)->click();
        stayedOpen = qobject_cast<QDialog*>(dialog)->result() == 0;
        return IDCANCEL;
    });
    const int linesBefore = Frame().GetOutputWindow().GetLineCount();
    ChooseMenu(ID_PD_CHECK_VERSION);
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Frame().GetOutputWindow().GetLineCount(), linesBefore) << "a cancelled check logs nothing";
    m_boxes.clear();

    // Removing the last entry and OK leave no subkey.
    m_answers.push_back(IDYES);
    m_dialogs.push_back([](QWidget* dialog) {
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

}  // namespace
