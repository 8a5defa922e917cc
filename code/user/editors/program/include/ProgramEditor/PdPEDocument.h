// The program editor window: its document (printing over several POUs, jumps to locations,
// the program-status start), the MDI child frame, the POU tabs and the tab manager that
// carries out find, replace, go-to and bookmarks across POUs.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <Stashcheck/FindReplaceOptions.h>

class PdEditorView;

class PdTabEditorBeam : public PdTabBeam
{
};

class PdPEEditorBeam final : public PdTabEditorBeam
{
public:
    int GetContextMenuId() override { return 249; }
};

// Messages of the tab manager.
inline constexpr UINT WM_PE_TAB_DELETE_OBJECT = 0x8017;
inline constexpr UINT WM_PE_TAB_NEXT_BOOKMARK = 0x8029;
inline constexpr UINT WM_PE_TAB_PREV_BOOKMARK = 0x802A;
inline constexpr UINT WM_PE_TAB_SWITCH = 0x0785;

class PdEditorTabManager : public PdTabManager
{
public:
    PdEditorTabManager();

    int AddTab(const Pd_ID& id, int bActivate) override;
    int RefreshTabNames() override;
    UINT GetInsertErrorText() override;
    void ActivateTab(int nIndex) override;

    // The active tab's view (null when none).
    PdEditorView* GetActiveEditorView() const;
    // Activates the tab of a POU; answers its view.
    PdEditorView* ActivatePou(const Pd_ID& id);
    void OnTabActivated();

    // For the Find, Replace and Go To dialog: 0 or a status code.
    LONG Find(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG Replace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count);
    LONG GoTo(int nNumber);
    void GetCurrentLocation(Pd_ID& pou, int& network);
    // A jump from outside (an error of a compile, a reference).
    void GoToLocation(const PdNavigationTarget& target, BOOL bActivate);
    // Next or previous bookmark across all POUs; 0 after a reported failure.
    LRESULT GoToBookmark(BOOL bNext);

    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }

private:
    LONG FindOrReplace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options, BOOL bReplace);
    CDocument* m_pDoc = nullptr;
};

class PdPETabManager final : public PdEditorTabManager
{
public:
    std::unique_ptr<CView> CreateView() override;
    COLORREF GetActiveTabColor() override;
    COLORREF GetTabTextColor() override;
    CFont* GetActiveTabFont() override;
    CFont* GetTabFont() override;
    int GetEditorKind() override { return 1; }
    Pd_IDType GetObjectType() override { return 1004; }
    void RenameTab(int nIndex, const CString& name) override;
    int CanRenameTab(int nIndex) override;
};

class PdEditorDocument : public PdDocument
{
public:
    PdEditorDocument();
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void SelectObject(const PdNavigationTarget& target, int nFlag) override;
};

class PdPEDocument final : public PdEditorDocument
{
public:
    PdPEDocument();
    int OnStartStatus(int nKind) override;
};

class PdEditorFrame : public PdChildFrame
{
};

class PdPEFrame final : public PdEditorFrame
{
public:
    PdPEFrame();
    ~PdPEFrame() override;
    PdPETabManager m_TabManager;

    int GetEditorKind() override { return 1; }
    CWnd* GetClientWindow() override { return &m_TabManager; }
    int GetRulerHeightReduction() override { return 2; }
    BOOL DestroyWindow() override;
    void OnClose() override;
    // Switches program status off when the editor goes away.
    void StatusOffOnClose();

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;
};
