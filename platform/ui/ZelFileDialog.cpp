// File dialogs over QFileDialog, scriptable through the modal runner.
#include <ui/ZelFileDialog.h>

#include <ui/CWinApp.h>
#include <ui/UiTypes.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace
{
// Asks for one file to open or save and returns its path in the request. A runner installed
// through ZelSetFileDialogRunner answers in place of the dialog; otherwise the request is turned
// into a QFileDialog, with its filters translated by ZelQtNameFilters.
ZelFileDialogRunner& FileRunner()
{
    static ZelFileDialogRunner runner;
    return runner;
}
} // namespace

// Returns the previous runner so that the caller can put it back. An empty runner brings the real
// dialog back.
ZelFileDialogRunner ZelSetFileDialogRunner(ZelFileDialogRunner runner)
{
    ZelFileDialogRunner old = FileRunner();
    FileRunner() = std::move(runner);
    return old;
}

// Qt reads the patterns from the brackets, so they are added where the description has none:
// "Text|*.txt;*.log|All (*.*)|*.*||" becomes "Text (*.txt *.log);;All (*.*)". The empty part after
// the last pair ends the loop.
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
    QFileDialog dialog(pParent, ZelQString(request.title), ZelPathQString(request.initialFolder),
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
    // On cancel request.path keeps its old value.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    request.path = ZelPathCString(dialog.selectedFiles().front());
    return IDOK;
}
