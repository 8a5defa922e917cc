// The help service: help context ids to local HTML pages. A help book is a folder holding
// "index.html" (the contents) and "contexts.tsv", one "<id><TAB><page>" a line (the id in
// decimal or 0x-hex, the page a path relative to the folder). Pages open in the desktop's
// browser; tests replace the opener.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>

namespace ZelHelp {

// Chooses the help book; its map is read again on the next look-up.
void SetBook(const CString& folder);
CString GetBook();
// The page of a context id: the full path of an existing file inside the book, else empty
// (an unknown id, or a page that names a place outside the book).
CString PageOf(DWORD dwContext);
// Opens the page of a context id; FALSE when it has none or it could not be opened.
BOOL ShowContext(DWORD dwContext);
// Opens the contents page; FALSE when the book has none.
BOOL ShowContents();

// Opens a local file; answers whether it could. Null restores the desktop's browser.
using Opener = std::function<BOOL(const CString& path)>;
void SetOpener(Opener opener);

}  // namespace ZelHelp
