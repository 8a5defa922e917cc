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
