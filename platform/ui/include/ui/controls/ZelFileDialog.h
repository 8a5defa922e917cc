// The file-open and file-save dialogs of the window model, run through the modal runner so
// that tests script the user's choice.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

class QWidget;

// What a file dialog asks and what the user chose. The filter is the window model's form:
// pairs of description and patterns separated by '|' ("Projects (*.pdp)|*.pdp|All|*.*||").
struct ZelFileRequest
{
    BOOL bOpen = TRUE; // open (the file must exist) or save (asks before overwriting)
    CString title;
    CString filter;
    CString defaultExt; // without the point; appended to a chosen name without one
    // The names below are the file system's bytes (UTF-8), not text in the code page.
    CString initialFolder;
    CString fileName; // proposed name
    CString path;     // the chosen full path (on IDOK)
};

#include <functional>

// What tests install in place of the real dialog: fill request.path and answer IDOK, or
// answer IDCANCEL. Answers the previous runner; an empty one restores the real dialog.
using ZelFileDialogRunner = std::function<int(ZelFileRequest& request)>;
ZelFileDialogRunner ZelSetFileDialogRunner(ZelFileDialogRunner runner);

// Runs the dialog (the installed runner when a test set one) and answers IDOK with
// request.path set, or IDCANCEL.
int ZelRunFileDialog(ZelFileRequest& request, QWidget* pParent = nullptr);
// The Qt name filters of a window-model filter ("Projects (*.pdp);;All (*.*)").
CString ZelQtNameFilters(const CString& filter);
