// The program editor window: its document (printing over several POUs, jumps to locations,
// the program-status start), the MDI child frame, the POU tabs and the tab manager that
// carries out find, replace, go-to and bookmarks across POUs.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>

#include <ExecgateInterfaces/FindReplaceOptions.h>

#include <ui/windows/CSplitterWnd.h>

#include <memory>

class PdEditorView;
class PdLocalVarTableView;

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
// Messages of the program editor frame: the height of the local variable table to show
// (wParam pixels), and the request to store the shown height for a POU (wParam object type,
// lParam offset).
inline constexpr UINT WM_PE_FRAME_VARTABLE_HEIGHT = 0x8030;
inline constexpr UINT WM_PE_FRAME_STORE_VARTABLE_HEIGHT = 0x8037;
// The command that moves the keyboard between the local variable table and the networks.
inline constexpr UINT ID_PE_SWITCH_PANE = 40201;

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
    void OnSize(UINT nType, int cx, int cy) override;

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
    PdPETabManager();
    std::unique_ptr<CView> CreateView() override;
    int GetEditorKind() override { return 1; }
    Pd_IDType GetObjectType() override { return 1004; }
    void RenameTab(int nIndex, const CString& name) override;
    int CanRenameTab(int nIndex) override;
};

// The static splitter of the program editor: the local variable table above, the POU tabs
// below. The mouse wheel over its own bars scrolls nothing.
class PdEditorSplitter final : public CSplitterWnd
{
public:
    PdEditorSplitter();
    ~PdEditorSplitter() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    std::unique_ptr<QObject> m_pWheelFilter;
};

// The lower pane of the splitter: holds the tab manager with one view per POU and keeps it
// sized to its client area.
class PdEditorTabWnd final : public CWnd
{
public:
    PdPETabManager m_TabManager;

    // The document and frame the tabs' views belong to; set before the window is created.
    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }
    void SetFrame(CFrameWnd* pFrame) { m_pFrame = pFrame; }
    // Makes the tab manager with one tab per POU of the project (0, or -1 on failure).
    int OnCreate();
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL DestroyWindow() override;

private:
    CDocument* m_pDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

class PdEditorDocument : public PdDocument
{
public:
    PdEditorDocument();
    ~PdEditorDocument() override;
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void EndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void SelectObject(const PdNavigationTarget& target, int nFlag) override;

private:
    // A unit chosen for printing that has no tab is laid out and drawn by a hidden view of its
    // own, kept until the printing ends.
    PdEditorView* GetPrintOnlyView(const Pd_ID& pou);
    void ReleasePrintOnlyViews();

    std::vector<std::unique_ptr<PdEditorView>> m_printOnlyViews;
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
    PdEditorTabWnd m_TabWnd;
    PdPETabManager& m_TabManager = m_TabWnd.m_TabManager;

    int GetEditorKind() override { return 1; }
    // The splitter once it is ready; the framework lays it out under the ruler.
    CWnd* GetClientWindow() override { return m_bSplitterReady ? m_pSplitter.get() : nullptr; }
    PdEditorSplitter* GetSplitter() const { return m_pSplitter.get(); }
    // The local variable table of the active POU, in the splitter's upper pane.
    PdLocalVarTableView* GetVarTableView() const { return m_pVarTable.get(); }
    int GetRulerHeightReduction() override { return 2; }
    BOOL DestroyWindow() override;
    void OnClose() override;
    // Switches program status off when the editor goes away.
    void StatusOffOnClose();

    // Shows the local variable table wHeight pixels high (message 0x8030).
    LRESULT OnVarTableHeight(int nHeight);
    // Stores the shown height of the local variable table for a POU (message 0x8037).
    LRESULT OnStoreVarTableHeight(Pd_IDType type, WORD offset);
    // Command 40201: the keyboard moves between the local variable table and the networks.
    void OnSwitchPane();

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;

private:
    std::unique_ptr<PdEditorSplitter> m_pSplitter;
    std::unique_ptr<PdLocalVarTableView> m_pVarTable;
    CDocument* m_pDoc = nullptr;
    BOOL m_bSplitterReady = FALSE;
    // The height the local variable table was given (restored or dragged).
    int m_nVarTableHeight = 100;
};
