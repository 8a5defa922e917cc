// The help service: help context ids to local HTML pages. A help book is a folder holding
// "index.html" (the contents) and "contexts.tsv", one "<id><TAB><page>" a line (the id in
// decimal or 0x-hex, the page a path relative to the folder, "page.html#anchor" for a place
// in a page). Pages open in the program's own help window (ZelHelpWindow); tests may replace
// the opener.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>

// The message a window answers with its help context (0: it has none of its own); F1 asks
// the windows from the focus outwards.
inline constexpr UINT WM_ZEL_HELP_CONTEXT = 0x037F;

namespace ZelHelp
{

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
// Opens a page of the book by its path in the book ("page.html" or "page.html#anchor"); FALSE
// when the book has no such page.
BOOL ShowPage(const CString& page);
// Opens the page of a context id, or the contents when the id has no page (what F1 and the
// Help buttons do); FALSE when the book has neither.
BOOL ShowContextOrContents(DWORD dwContext);

// Opens a local file; answers whether it could. Null restores the help window.
using Opener = std::function<BOOL(const CString& path)>;
void SetOpener(Opener opener);

} // namespace ZelHelp
