// The data block editor's document, frame, tab strip and tab manager: one MDI child window with
// a tab per data block page (project objects of type 5002), each tab a PdDBView, with page
// counting and printing, renaming, deleting a page, bookmarks across pages, and find, replace
// and go-to.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <ExecgateInterfaces/EditRecords.h>
#include <ExecgateInterfaces/FindReplaceOptions.h>

#include <memory>
#include <vector>

class PdDBView;

// Messages of the tab manager: a failed rename (wParam the status), posted by the manager.
inline constexpr UINT WM_DB_REPORT_RENAME = 0x803D;

class PdDBEditorBeam final : public PdTabBeam
{
public:
    int GetContextMenuId() override { return 250; }
};

class PdDBTabManager final : public PdTabManager
{
public:
    PdDBTabManager();

    std::unique_ptr<CView> CreateView() override;
    int AddTab(const Pd_ID& id, int bActivate) override;
    int RefreshTabNames() override;
    UINT GetInsertErrorText() override { return 4702; }
    COLORREF GetActiveTabColor() override;
    COLORREF GetTabTextColor() override;
    CFont* GetActiveTabFont() override;
    CFont* GetTabFont() override;
    int GetEditorKind() override { return 2; }
    Pd_IDType GetObjectType() override { return 5002; }
    void RenameTab(int nIndex, const CString& name) override;
    int CanRenameTab(int nIndex) override { return 1; }

    // Activates the tab of a project object without moving the focus.
    LONG ShowObjectTab(const Pd_ID& id);
    // A data block text location (kind 5): its page, its whole line selected.
    int GoToObjectLine(const PdNavigationTarget& target, int bFocus);
    LONG FindNext(int newSearch, const FIND_REPLACE_OPTIONS& options);
    LONG Replace(int newSearch, const FIND_REPLACE_OPTIONS& options);
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count);
    LONG GoToLine(int nLine);
    // The next (or previous) bookmark across all pages from the caret of the active page.
    void GoToBookmark(BOOL bNext);
    PdDBView* GetActiveDBView() const;
    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }

private:
    LONG StartSearch(int newSearch, const FIND_REPLACE_OPTIONS& options, EDT_PATH& path);
    void ShowFound(const EDT_PATH& path);
    CDocument* m_pDoc = nullptr;
};

// Enables a command exactly while neither program status nor chart status runs.
void PdUpdateUINotMonitoring(CCmdUI* pCmdUI);

class PdDBDocument final : public PdDocument
{
public:
    PdDBDocument();
    ~PdDBDocument() override;
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void SelectObject(const PdNavigationTarget& target, int nFlag) override;
    // Compile is enabled while neither program status nor chart status runs.
    static BOOL IsCompileEnabled();
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

private:
    // A page chosen for printing whose editor is not open prints through a view of its own
    // that is never shown; the views live until the print ends.
    PdDBView* GetPrintOnlyView(const Pd_ID& page);
    void ReleasePrintOnlyViews();
    std::vector<std::unique_ptr<PdDBView>> m_printOnlyViews;
};

class PdDBFrame final : public PdChildFrame
{
public:
    PdDBFrame();
    ~PdDBFrame() override;
    PdDBTabManager m_TabManager;
    int GetEditorKind() override { return 2; }
    CWnd* GetClientWindow() override { return &m_TabManager; }

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;
};
