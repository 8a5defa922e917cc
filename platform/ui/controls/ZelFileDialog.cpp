// File dialogs over QFileDialog, scriptable through the modal runner.
#include <ui/controls/ZelFileDialog.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <win/OwnFile.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>

#include <sys/stat.h>

namespace
{
ZelFileDialogRunner& FileRunner()
{
    static ZelFileDialogRunner runner;
    return runner;
}

// While its name field does not have the keyboard (keys that reach the field before the
// dialog is the active window, on a busy desktop), QFileDialog selects every folder that the
// typed path names on its way ("/", "/home", ...) and keeps them selected; its accept then goes
// into one of them instead of taking the typed name. When the selection holds nothing but the
// typed path and folders on its way, the typed path decides; a folder chosen elsewhere in the
// list still opens as before.
class TypedPathFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        ForgetTheFoldersOnTheTypedWay();
        if (!AskBeforeReplacingThroughALink())
            return;
        QFileDialog::accept();
        setOption(QFileDialog::DontConfirmOverwrite, false);
    }

private:
    // The question before a file is replaced names the file that is really written: at a
    // symbolic link of the user's that is the file the link leads to. A link that a save would
    // refuse is not asked about; the save says why it refuses.
    bool AskBeforeReplacingThroughALink()
    {
        if (acceptMode() != QFileDialog::AcceptSave || testOption(QFileDialog::DontConfirmOverwrite))
            return true;
        const QStringList files = selectedFiles();
        if (files.size() != 1)
            return true;
        const QByteArray name = QFile::encodeName(files.front());
        struct stat st
        {
        };
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        setOption(QFileDialog::DontConfirmOverwrite, true);
        ZelSaveTarget target;
        if (ZelResolveSaveTarget(name.toStdString(), target) != 0)
            return true;
        // Through the window model's message box, as the program's other questions.
        const QString text =
            tr("%1 already exists. It is a symbolic link to %2, and saving replaces that file.\n\n"
               "Do you want to replace it?")
                .arg(QFileInfo(files.front()).fileName(), QFile::decodeName(QByteArray::fromStdString(target.path)));
        if (AfxMessageBox(ZelCString(text), MB_YESNO | MB_ICONWARNING, ZelCString(windowTitle())) == IDYES)
            return true;
        setOption(QFileDialog::DontConfirmOverwrite, false);
        return false;
    }

    void ForgetTheFoldersOnTheTypedWay()
    {
        const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const auto* list = findChild<QListView*>(QStringLiteral("listView"));
        if (!field || !list || !list->selectionModel() || field->text().isEmpty())
            return;
        const QString typed = QDir::cleanPath(directory().absoluteFilePath(field->text()));
        const QStringList selected = selectedFiles();
        if (selected.isEmpty() || selected == QStringList{typed})
            return;
        for (const QString& file : selected)
        {
            const QString folder = QDir::cleanPath(file);
            const QString way = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
            if (folder != typed && !typed.startsWith(way))
                return;
        }
        list->selectionModel()->clearSelection();
    }
};
} // namespace

ZelFileDialogRunner ZelSetFileDialogRunner(ZelFileDialogRunner runner)
{
    ZelFileDialogRunner old = FileRunner();
    FileRunner() = std::move(runner);
    return old;
}

CString ZelQtNameFilters(const CString& filter)
{
    const QStringList parts = ZelQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i];
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(patterns);
        filters << description;
    }
    return ZelCString(filters.join(QStringLiteral(";;")));
}

int ZelRunFileDialog(ZelFileRequest& request, QWidget* pParent)
{
    if (FileRunner())
        return FileRunner()(request);
    TypedPathFileDialog dialog(pParent, ZelQString(request.title), ZelPathQString(request.initialFolder),
                               ZelQString(ZelQtNameFilters(request.filter)));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.defaultExt.IsEmpty())
        dialog.setDefaultSuffix(ZelQString(request.defaultExt));
    if (!request.fileName.IsEmpty())
        dialog.selectFile(ZelPathQString(request.fileName));
    const int result = ZelRunModal(&dialog);
    // The keyboard goes back to the window that asked (a desktop without a window manager
    // would leave it nowhere).
    if (pParent && pParent->window())
        pParent->window()->activateWindow();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    request.path = ZelPathCString(dialog.selectedFiles().front());
    return IDOK;
}
