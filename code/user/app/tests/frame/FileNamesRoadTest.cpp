// Names beyond ASCII in the started program, through the real file dialog: a project in
// "Projekte/Anlage Süd/Prüfstand.pdp" saved, listed among the recent files, closed and opened
// again; a unit exported and imported in that folder; a PDF printed into it; units, charts
// and symbol tables named with umlauts kept across a save and an open; and names of letters
// the project cannot hold refused with a message.
#include <shelltest/ShellFixture.h>

#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdTree.h>
#include <Plindora/navigation/PdTreeCtrl.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecTab.h>
#include <TableEditors/charts/PdChartExec.h>
#include <testing/TypeKeys.h>
#include <ui/windows/UiTypes.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using shelltest::ShellFrame;
namespace fs = std::filesystem;

// The file system's names (UTF-8) and the same letters as the widgets show them.
const std::string kFolder = "Anlage S\xC3\xBC"
                            "d";
const std::string kFile = "Pr\xC3\xBC"
                          "fstand.pdp";
const QString kProjectName = QStringLiteral("Pr\u00FCfstand");

class FileNamesRoad : public ShellFrame
{
protected:
    void SetUp() override
    {
        ShellFrame::SetUp();
        // The program's own file dialog, answered by the scripts below.
        ZelSetFileDialogRunner({});
        m_folder = m_dir / "Projekte" / kFolder;
        fs::create_directories(m_folder);
    }

    static QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }
    static std::string S(const CString& text) { return std::string(text.GetString(), text.GetLength()); }

    // A script for the next file dialog: notes the folder it opened in, chooses `path`.
    std::function<int(QWidget*)> Choose(const fs::path& path, QString* pOpenedIn = nullptr)
    {
        return [path, pOpenedIn](QWidget* w)
        {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            EXPECT_NE(dialog, nullptr) << "not the file dialog";
            if (!dialog)
                return IDCANCEL;
            if (pOpenedIn)
                *pOpenedIn = dialog->directory().absolutePath();
            dialog->selectFile(Q(path));
            // Through QDialog: the file dialog's own accept checks the choice as OK does.
            static_cast<QDialog*>(dialog)->accept();
            return dialog->result();
        };
    }

    // The files in the folder beside the open project's lock marker.
    size_t FilesIn(const fs::path& folder)
    {
        size_t count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".~lock.", 0) != 0)
                ++count;
        return count;
    }

    PdTreeCtrl& Ctrl() { return Frame().GetTreeBar()->GetTreeCtrl(); }

    // The tree's item of a program unit (its label item, node type 7).
    QTreeWidgetItem* UnitItem(Pd_IDType type, WORD offset)
    {
        for (QTreeWidgetItemIterator it(Ctrl().GetTreeWidget()); *it; ++it)
        {
            const unsigned long node = Ctrl().GetItemNode(*it);
            const Pd_ID id = Ctrl().GetNodeId(node);
            if (Ctrl().GetNodeType(node) == 7 && id.type == type && id.offset == offset)
                return *it;
        }
        return nullptr;
    }

    bool TreeShows(const QString& text)
    {
        Frame().RefreshTree();
        for (QTreeWidgetItemIterator it(Ctrl().GetTreeWidget()); *it; ++it)
            if ((*it)->text(0).startsWith(text))
                return true;
        return false;
    }

    // Renames the unit in the tree as the user does: F2, the new text, Return.
    void RenameInTree(Pd_IDType type, WORD offset, const QString& text)
    {
        QTreeWidgetItem* item = UnitItem(type, offset);
        ASSERT_NE(item, nullptr);
        QTreeWidget* view = Ctrl().GetTreeWidget();
        view->setFocus();
        view->setCurrentItem(item);
        view->scrollToItem(item);
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->findChild<QLineEdit*>(QStringLiteral("treeLabelEditor"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        zeltest::TypeKeys(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    CString NameOf(const Pd_ID& id)
    {
        CString name;
        EXPECT_EQ(TAB_GetName(id, name), 0);
        return name;
    }

    fs::path m_folder;
};

TEST_F(FileNamesRoad, AProjectInAFolderBeyondAsciiIsSavedListedAndOpenedAgain)
{
    Start();
    const fs::path file = m_folder / kFile;
    m_dialogs.push_back(Choose(file));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(FilesIn(m_folder), 1u);
    EXPECT_EQ(S(m_app->GetProjectPath()), file.string());
    // The project takes the file's name and shows it as it is written.
    EXPECT_TRUE(Window()->windowTitle().contains(QStringLiteral(" - ") + kProjectName))
        << Window()->windowTitle().toStdString();
    CString name;
    ASSERT_EQ(PRJ_GetName(name), 0);
    EXPECT_STREQ(name.GetString(), "Pr\xFC"
                                   "fstand");

    // The recent list names the file as the file system does, and its menu entry shows it.
    ASSERT_GE(m_app->GetRecentFiles().GetCount(), 1);
    EXPECT_EQ(S(m_app->GetRecentFiles().GetAt(0)), file.string());
    QAction* recent = MenuAction(ID_PD_FILE_MRU_FIRST);
    ASSERT_NE(recent, nullptr);
    if (auto* menu = qobject_cast<QMenu*>(recent->parent()))
        emit menu->aboutToShow();
    recent = MenuAction(ID_PD_FILE_MRU_FIRST);
    ASSERT_NE(recent, nullptr);
    // A long path shows its file's name.
    EXPECT_TRUE(recent->text().endsWith(QStringLiteral("/Pr\u00FCfstand.pdp"))) << recent->text().toStdString();
    EXPECT_TRUE(recent->text().startsWith(QStringLiteral("&1 "))) << recent->text().toStdString();

    // A save goes to the same file.
    fs::remove(file);
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(FilesIn(m_folder), 1u);

    // Closed, then opened from the recent list.
    ChooseMenu(ID_PD_FILE_CLOSE);
    unsigned short project = 0;
    ASSERT_EQ(PRJ_GetCurrentProject(&project), PD_NO_PROJECT);
    ChooseMenu(ID_PD_FILE_MRU_FIRST);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    EXPECT_TRUE(Window()->windowTitle().contains(kProjectName));

    // Closed, then opened through File > Open, which starts in the project's folder.
    ChooseMenu(ID_PD_FILE_CLOSE);
    QString openedIn;
    m_dialogs.push_back(Choose(file, &openedIn));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_EQ(openedIn, Q(m_folder));
    ASSERT_EQ(PRJ_GetCurrentProject(&project), 0);
    EXPECT_EQ(S(m_app->GetProjectPath()), file.string());
    EXPECT_TRUE(Window()->windowTitle().contains(kProjectName));
    EXPECT_TRUE(m_dialogs.empty());
}

// A file name of letters that the project's name cannot hold: a message, and the project
// keeps its file and name; nothing is written.
TEST_F(FileNamesRoad, SaveAsANameTheProjectCannotHoldIsRefused)
{
    Start();
    const fs::path file = m_folder / kFile;
    m_dialogs.push_back(Choose(file));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(m_boxes.empty());
    const QString title = Window()->windowTitle();

    for (const char* refused : {"\xCE\x94\xCE\xBF\xCE\xBA\xCE\xB9\xCE\xBC\xCE\xAE.pdp", "\xE4\xB8\xAD\xE6\x96\x87.pdp"})
    {
        m_boxes.clear();
        m_dialogs.push_back(Choose(m_folder / refused));
        m_answers.push_back(IDOK);
        ChooseMenu(ID_PD_FILE_SAVE_AS);
        ASSERT_EQ(m_boxes.size(), 1u) << refused;
        EXPECT_GE(m_boxes[0].text.Find(PdStatusText(static_cast<LONG>(0xA00003ED))), 0) << m_boxes[0].text.GetString();
        EXPECT_FALSE(fs::exists(m_folder / refused));
        EXPECT_EQ(FilesIn(m_folder), 1u);
        EXPECT_EQ(S(m_app->GetProjectPath()), file.string());
        EXPECT_EQ(Window()->windowTitle(), title);
    }
    // The next save still goes to the project's file.
    fs::remove(file);
    m_boxes.clear();
    ChooseMenu(ID_PD_FILE_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(fs::is_regular_file(file));
}

// Export and import of a unit, and a PDF, in a folder beyond ASCII.
TEST_F(FileNamesRoad, ExportImportAndPrintIntoAFolderBeyondAscii)
{
    Start();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    ASSERT_EQ(subroutine.type, 1001);
    const fs::path exported = m_folder / ("Unterprogramm f\xC3\xBC"
                                          "r Pumpe.stl");
    m_dialogs.push_back(Choose(exported));
    Frame().File().ExportObject(subroutine);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    ASSERT_TRUE(fs::is_regular_file(exported));
    EXPECT_GT(fs::file_size(exported), 0u);
    EXPECT_EQ(S(m_app->GetExportDirectory()), m_folder.string() + "/");

    // The import starts where the export went and reads the file back.
    QString openedIn;
    m_dialogs.push_back(Choose(exported, &openedIn));
    m_answers.push_back(IDNO); // the project changed: not saved first
    Frame().File().ImportObject(1001);
    EXPECT_EQ(openedIn, Q(m_folder));
    bool success = false;
    for (int i = 0; i < Frame().GetOutputWindow().GetLineCount(); ++i)
        success = success || Frame().GetOutputWindow().GetLine(i) == PdLoadText(8034);
    EXPECT_TRUE(success);

    // Printed without a printer: the PDF goes to the file chosen in that folder.
    const fs::path pdf = m_folder / ("Pr\xC3\xBC"
                                     "fstand.pdf");
    m_dialogs.push_back(
        [](QWidget* dialog)
        {
            for (auto* b : dialog->findChildren<QPushButton*>())
                if (ZelGetCtrlId(b) == IDOK)
                    b->click();
            return IDOK;
        });
    m_dialogs.push_back(Choose(pdf));
    ChooseMenu(ID_PD_FILE_PRINT);
    QApplication::processEvents();
    EXPECT_TRUE(m_dialogs.empty());
    ASSERT_TRUE(fs::is_regular_file(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
}

// A unit renamed in the tree with umlauts, a chart and a symbol table named so, and a symbol:
// all come back from the saved file as they were typed; a Greek name is refused with a
// message and changes nothing.
TEST_F(FileNamesRoad, NamesWithUmlautsComeBackAndOthersAreRefused)
{
    Start();
    const Pd_ID subroutine = PdGetObjectId(1001, 0);
    RenameInTree(1001, 0, QStringLiteral("Mischger\u00E4t"));
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    EXPECT_STREQ(NameOf(subroutine).GetString(), "Mischger\xE4t");

    m_answers.push_back(IDOK);
    RenameInTree(1001, 0, QStringLiteral("\u0391\u03BD\u03C4\u03BB\u03AF\u03B1"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_GE(m_boxes[0].text.Find(PdStatusText(static_cast<LONG>(0xA0000729))), 0) << m_boxes[0].text.GetString();
    EXPECT_STREQ(NameOf(subroutine).GetString(), "Mischger\xE4t");
    m_boxes.clear();

    const Pd_ID chart = PdGetObjectId(PD_IDTYPE_CHART_KIND, 0);
    ASSERT_EQ(TAB_SetName(chart, ZelCString(QStringLiteral("F\u00FCllstand"))), 0);
    const Pd_ID symbols = PdGetObjectId(3003, 0);
    ASSERT_EQ(TAB_SetName(symbols, ZelCString(QStringLiteral("Gr\u00F6\u00DFen"))), 0);
    ASSERT_EQ(SYM_InsertRow(symbols, 0, 1), 0);
    ASSERT_EQ(SYM_SetName(symbols, 0, ZelCString(QStringLiteral("Drehzahl_S\u00FCd"))), 0);
    ASSERT_EQ(SYM_SetValue(symbols, 0, "VW100"), 0);

    const fs::path file = m_folder / kFile;
    m_dialogs.push_back(Choose(file));
    ChooseMenu(ID_PD_FILE_SAVE_AS);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();
    ChooseMenu(ID_PD_FILE_CLOSE);
    m_dialogs.push_back(Choose(file));
    ChooseMenu(ID_PD_FILE_OPEN);
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text.GetString();

    EXPECT_EQ(ZelQString(NameOf(PdGetObjectId(1001, 0))), QStringLiteral("Mischger\u00E4t"));
    EXPECT_EQ(ZelQString(NameOf(PdGetObjectId(PD_IDTYPE_CHART_KIND, 0))), QStringLiteral("F\u00FCllstand"));
    EXPECT_EQ(ZelQString(NameOf(PdGetObjectId(3003, 0))), QStringLiteral("Gr\u00F6\u00DFen"));
    SYM_ELEMENT row;
    ASSERT_EQ(SYM_GetRow(PdGetObjectId(3003, 0), 0, row), 0);
    EXPECT_EQ(ZelQString(row.strName), QStringLiteral("Drehzahl_S\u00FCd"));
    // The tree shows them as typed.
    EXPECT_TRUE(TreeShows(QStringLiteral("Mischger\u00E4t")));
    EXPECT_TRUE(TreeShows(QStringLiteral("F\u00FCllstand")));
    EXPECT_TRUE(TreeShows(QStringLiteral("Gr\u00F6\u00DFen")));
}

} // namespace
