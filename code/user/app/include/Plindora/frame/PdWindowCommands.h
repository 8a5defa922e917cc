// PdWindowCommands: the main frame's Window and Help menus: Cascade and Tile, the list of
// editor windows, the help pages and the maker's web links.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <functional>

class PdFrameHost;
class QMenu;

class PdWindowCommands
{
public:
    explicit PdWindowCommands(PdFrameHost& frame) : m_frame(frame) {}

    // Binds the commands and rules of the two menus.
    void Bind();

    void Cascade();
    // Tile: the shown editor windows one below the other (horizontally, each the full
    // width) or side by side (vertically, each the full height); minimized ones stay.
    void TileWindows(BOOL bHorizontal);
    // The Window menu, its list of editor windows, and the choice of one of them.
    QMenu* GetWindowMenu() const;
    void UpdateWindowMenu();
    void ActivateWindowByCommand(UINT nID);

    // Opens a help page by context; a context without a page says so in the status bar.
    void ShowHelpContext(DWORD dwContext);
    // Opens one of the maker's web pages named by the "Links" settings, in the user's language;
    // a link without a stored address opens the fallback.
    static void OpenWebLink(const CString& name, const char* fallback = nullptr);
    // What opens a web address (the desktop's browser); tests install their own, null restores
    // the browser. FALSE when the page could not be opened.
    using WebOpener = std::function<BOOL(const CString& address)>;
    static void SetWebOpener(WebOpener opener);
    // Hands an address (a web page, or a local page as a file URL) to the opener; FALSE when
    // it could not be opened.
    static BOOL OpenAddress(const CString& address);
    // The address a web link opens (empty when the link is unknown or not a web address).
    static CString GetWebLinkAddress(const CString& name, DWORD dwLanguageId, const char* fallback = nullptr);
    // The maker's pages a link opens when the settings hold no address for it.
    static const char* const kHomePage;
    static const char* const kSupportPage;

private:
    PdFrameHost& m_frame;
};
