// File dialogs over QFileDialog, scriptable through the modal runner.
#include <ui/controls/ZelFileDialog.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QStringList>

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
        QFileDialog::accept();
    }

private:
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
