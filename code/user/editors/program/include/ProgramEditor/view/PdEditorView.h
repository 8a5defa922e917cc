// PdEditorView: one POU as a vertical stack of networks, each drawn by a row of part controls.
// The view keeps a fixed pool of 18 rows and re-targets them while scrolling; the height table
// knows where every network lies. It keeps one cursor for the whole POU, answers the parts'
// messages, runs the editing commands and program status, and finds and jumps to locations.
#pragma once

#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/view/PEPOUScrollBarTable.h>

#include <ExecgateInterfaces/StatusRecords.h>
#include <ExecgateInterfaces/EditRecords.h>
#include <ExecgateInterfaces/FindReplaceOptions.h>

#include <PrintView/PdView.h>
#include <ui/windows/CDocView.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class PEGutterCtrl;
class PdLocalVarTableView;
class QScrollBar;

// Makes a part control of one kind; the network and statement-list controls register
// theirs. Without a factory for a code kind the view shows the network's statement-list text.
using PEPartFactory = std::function<std::unique_ptr<PEBaseCtrl>()>;
void PERegisterPartFactory(int nKind, PEPartFactory factory);
// Makes a part of a kind (the registered factory's, else the editor's own); null for a kind
// that has no control.
std::unique_ptr<PEBaseCtrl> PECreatePart(int nKind);

// One entry of a view's page table: rows first..last of a part of a network, at y on its page
// (network -2 the properties block, -1 the local variable table).
struct PENetworkItem
{
    int network = 0;
    int kind = PE_PART_POU_COMMENT;
    int firstRow = 0;
    int lastRow = 0;
    int y = 0;
};

class PdPrintOptions;

// Messages the view answers besides those of the parts.
inline constexpr UINT WM_PE_HSCROLL_HOME = 0x801C;
inline constexpr UINT WM_PE_HSCROLL_LEFT = 0x8022;
inline constexpr UINT WM_PE_HSCROLL_RIGHT = 0x8023;
inline constexpr UINT WM_PE_VSCROLL_UP = 0x8024;
inline constexpr UINT WM_PE_VSCROLL_DOWN = 0x8025;
inline constexpr UINT WM_PE_SELECT_ALL = 0x8027;
inline constexpr UINT WM_PE_ENSURE_LAID_OUT = 0x8039;
inline constexpr UINT WM_PE_REPORT_STATUS = 0x803D;
inline constexpr UINT WM_PE_SUSPEND_SIZE = 0x07CB;
inline constexpr UINT WM_PE_STATUS_DATA = 0xA009;
// To the main frame.
inline constexpr UINT WM_PE_MF_REFRESH_ALL = 0x802E;
inline constexpr UINT WM_PE_MF_OPEN_OBJECT = 0x802F;
inline constexpr UINT WM_PE_MF_FIND_REFRESH = 0x8032;
inline constexpr UINT WM_PE_MF_SHOW_EDITOR = 0x8040;
inline constexpr UINT ID_PE_RUN = 33132;

// Commands of the program editor view.
inline constexpr UINT ID_PE_EDIT_CUT = 57635;
inline constexpr UINT ID_PE_EDIT_COPY = 57634;
inline constexpr UINT ID_PE_EDIT_PASTE = 57637;
inline constexpr UINT ID_PE_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_PE_EDIT_UNDO = 57643;
inline constexpr UINT ID_PE_DELETE_SELECTION = 33269;
inline constexpr UINT ID_PE_INSERT_NETWORK = 33198;
inline constexpr UINT ID_PE_DELETE_NETWORK = 33203;
inline constexpr UINT ID_PE_POU_COMMENTS = 40138;
inline constexpr UINT ID_PE_NET_COMMENTS = 40137;
inline constexpr UINT ID_PE_SYMBOL_INFO = 33330;
inline constexpr UINT ID_PE_CREATE_CHART = 33361;
inline constexpr UINT ID_PE_TOGGLE_BOOKMARK = 45267;
inline constexpr UINT ID_PE_NEXT_BOOKMARK = 45300;
inline constexpr UINT ID_PE_PREV_BOOKMARK = 45333;
inline constexpr UINT ID_PE_REMOVE_BOOKMARKS = 45366;
inline constexpr UINT ID_PE_DELETE_SUBROUTINE = 33200;
inline constexpr UINT ID_PE_DELETE_BLOCK = 33378;
inline constexpr UINT ID_PE_RENAME = 33275;
inline constexpr UINT ID_PE_OBJECT_CUT = 33354;
inline constexpr UINT ID_PE_OBJECT_COPY = 33355;
inline constexpr UINT ID_PE_OBJECT_PASTE = 33356;
inline constexpr UINT ID_PE_NEXT_TAB = 33328;
inline constexpr UINT ID_PE_IMPORT = 33127;
inline constexpr UINT ID_PE_EXPORT = 33128;
inline constexpr UINT ID_PE_PREV_TAB = 33329;

// The status codes of program status the view answers.
inline constexpr LONG PE_SC_TIMESTAMP = static_cast<LONG>(0xA000015B);
inline constexpr LONG PE_SC_CALL_AGAIN = static_cast<LONG>(0xA0000162);
inline constexpr LONG PE_SC_PASSWORD = static_cast<LONG>(0xA0080010);
inline constexpr LONG PE_SC_NO_MEMORY = static_cast<LONG>(0xA0000048);
// No network in front of which the networks on the clipboard could be pasted.
inline constexpr LONG PE_SC_NO_POSITION = static_cast<LONG>(0xA00005E2);

// The cursor location of the view.
struct PECursorLocation
{
    int network = 0;
    int kind = 0;
    int row = 0;
    int column = 0;
    int length = 0;
};

class PdEditorView : public CView, public PdView, public PEBase
{
public:
    static constexpr int kGutterWidth = 21;
    static constexpr int kScrollStep = 25;
    static constexpr int kMeasureSpan = 13;
    static constexpr int kRowEnd = 0x7FFFFFFF;

    PdEditorView();
    ~PdEditorView() override;

    // Creates the view's window in the parent (tests and the tab manager).
    BOOL CreateView(CWnd* pParent, UINT nID);
    BOOL CreateView(QWidget* pParent, UINT nID);

    void SetPou(const Pd_ID& id, BOOL bSyncVarTable);
    virtual int GetNetworkCount();
    virtual int GetLastNetwork();
    CWnd* GetHostWnd() override { return this; }
    BOOL IsReadOnly() override;

    // The part pool.
    BOOL CreatePart(int nRow, int nKind, BOOL bCreate);
    void CreateParts();
    void DestroyAllParts();
    BOOL RotateRows(int nDelta);
    PEBaseCtrl* GetPartAt(int nRow, int nKind) const;
    PEBaseCtrl* GetPart(int nNetwork, int nKind) const;
    PEBaseCtrl* GetFocusedPart() const;
    // The text field of the editor whose typing Undo takes back while it has the focus (a
    // title, a comment, an operand being entered), or null when Undo is the unit's: a title or
    // comment holds the caret where the view left it, and gives way to the unit's Undo while
    // it has no typing of its own (after networks were cut, pasted or deleted, say).
    static QWidget* TypingUndoField(QWidget* pFocus);
    // How many part controls exist (the gutter included).
    int GetPartCount() const;

    // Layout and scrolling.
    int Relayout(BOOL bFlag = TRUE);
    void EnsureNetworksLaidOut(int nFirst, int nLast);
    void RepaintAll();
    BOOL OnDocumentHint(LPARAM lHint) override;
    void CommitEdit() override;
    // The printable-view operations.
    int OnStartStatus(int nKind) override;
    void MakeFindTarget() override;
    BOOL GetFindText(CString& text) override;
    Pd_ID GetObjectId() override { return m_pouId; }
    PdPageRuler* GetRuler() override;
    BOOL GetAllRows(int& nFirst, int& nLast) override;
    BOOL GetSelectedRows(int& nFirst, int& nLast) override;
    void ScrollTo(BOOL bVertical, int nPos);
    void ScrollBy(BOOL bVertical, int nDelta);
    // The scroll bar requests: SB_ codes as the window model has them.
    void OnVScroll(UINT nCode, int nPos);
    void OnHScroll(UINT nCode, int nPos);

    // The cursor.
    void MoveCursor(int nNetwork, int nKind, int nRow, int nColumn, int nLength, BOOL toNetworkTop, BOOL clearRange);
    BOOL EnsureVisible(int nNetwork, int nKind, const RECT& rect);
    BOOL FocusCursorPart();
    void MoveCursorByPixels(int dx, int dy);
    BOOL SetCursorToPart(int nNetwork, int nKind);
    const PECursorLocation& GetCursor() const { return m_cursor; }

    // Commands and settings.
    BOOL HasRange() const { return m_table.IsSelectionActive(); }
    void SelectRange(int nAnchor, int nEnd);
    void ClearRange();
    void ToggleDisplaySetting(LPCSTR name, int nKind, BOOL bNotifyFind);
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnSelectAll();
    void OnUndo();
    void OnDeleteSelection();
    void OnInsertNetwork();
    void OnDeleteNetwork();
    void OnCreateStatusChart();
    void OnToggleBookmark();
    void OnRemoveAllBookmarks();
    // Next or previous bookmark from the cursor (the tab manager's part for other POUs).
    BOOL GoToBookmark(BOOL bNext);

    // Program status.
    int ToggleProgramStatus();
    void UpdateStatusRegion();
    void OnStatusData();
    const STAT_RECTANGLE& GetStatusRegion() const { return m_statusRegion; }
    int GetFirstStatusNetwork() const { return m_nFirstStatus; }
    int GetLastStatusNetwork() const { return m_nLastStatus; }

    // Printing: the page table of the POU and one page's body.
    int PaginatePou(CDC* pDC, CPrintInfo* pInfo, const PdPrintOptions& options);
    void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) override;
    void EndPrinting() override;
    void GetPrintTitle(CString& title) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    const std::vector<PENetworkItem>& GetPageTable() const { return m_pageTable; }
    int GetPrintPageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The entries of a page (0-based): first and last index into the page table.
    std::pair<int, int> GetPageEntries(int nPage) const;
    int GetCursorPage() const { return m_nCursorPage; }
    // One page of a document over several POUs: the header and footer of the page pInfo
    // carries, the body of this view's own page nLocalPage.
    void PrintJobPage(CDC* pDC, CPrintInfo* pInfo, UINT nLocalPage);
    // The document's local variable table (null when it has none).
    PdLocalVarTableView* GetVarTableView() const;
    // Draws the POU's properties block at the top of the area (the printable view's
    // properties printer); its height, -1 after a reported failure.
    int PrintProperties(CDC* pDC);

    // Find, go to and locations.
    EDT_PATH GetCursorPath();
    void GoToFoundLocation(const EDT_PATH& location);
    LONG Find(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG Replace(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count);
    void GoTo(int nNumber);
    // A match of the last find that lies in another POU (the tab manager shows it).
    BOOL TakeForeignMatch(EDT_PATH& location);

    PEPOUScrollBarTable& GetTable() { return m_table; }
    int GetFirstLaidOut() const { return m_nFirstNet; }
    int GetLastVisible() const { return m_nLastVisible; }
    int GetViewHeight() const;
    int GetViewWidth() const;
    // The client area without the view's own scroll bars.
    CRect ViewClientRect() const;
    // Whether this view lays out: the active view of its tab manager (always without one).
    virtual BOOL IsActiveView() const;
    void SetActiveInManager(BOOL bActive) { m_bActiveInManager = bActive; }
    // The help context of the current editor (5575 LAD, 35060 STL, 5577 FBD).
    static int GetHelpContext();
    // The shared scroll bar (SB_HORZ 0, SB_VERT 1) of the tab window; null when there is none.
    CWnd* GetScrollBarCtrl(int nBar) const;
    // The code part kind of the current editor (0 without one).
    int GetCodeKindOfEditor() const;

    // Sets the window up (accessible name, wheel, scroll bars, commands) once it exists.
    void PreSubclassWindow() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate) override;
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

protected:
    virtual void BindCommands();
    // The network range as (start, count) for the executive: start -1 with the POU comment.
    void GetRangeArgs(int& nStart, int& nCount) const;
    void AfterNetworkChange();

private:
    void BindMessages();
    void PlaceOwnScrollBars();
    void MeasureNetwork(int nNetwork, int nRow);
    void PlaceNetwork(int nNetwork, int nRow, int x0, int y, const CRect& clip);
    void HideRow(int nRow, int nLastNetwork);
    BOOL RestoreCursor();
    int TopOfNetworkBand(int nNetwork) const;
    LRESULT OnLeaveUp(int x);
    LRESULT OnLeaveDown(int x);
    LRESULT OnExtend(BOOL bUp);
    LRESULT OnGoFirst(BOOL bExtend);
    LRESULT OnGoLast(BOOL bExtend);
    BOOL IsProtected() const { return (m_pouId.protection & 0xF00) != 0; }
    int FocusedNetwork() const;
    LONG RunFind(BOOL bNewSearch, const FIND_REPLACE_OPTIONS& options, BOOL bReplace);

    std::array<std::array<std::unique_ptr<PEBaseCtrl>, PE_PART_KINDS>, PE_PART_ROWS> m_parts;
    PEPOUScrollBarTable m_table;
    int m_nFirstNet = 0;
    int m_nLastVisible = 0;
    int m_nEditor = 5;
    STAT_RECTANGLE m_statusRegion;
    int m_nSelAnchor = -1;
    int m_nSelEnd = -1;
    // The networks were selected by the mouse (a press in the gutter, a double click on a
    // network's number): the release of that button keeps them selected.
    BOOL m_bRangeByMouse = FALSE;
    int m_nFirstStatus = -1;
    int m_nLastStatus = -1;
    PECursorLocation m_cursor;
    BOOL m_bFocusUpdate = FALSE;
    int m_nLastCodeKind = 0;
    BOOL m_bSizeSuspended = FALSE;
    BOOL m_bActiveInManager = TRUE;
    BOOL m_bInLayout = FALSE;
    std::unique_ptr<QObject> m_pWheelFilter;
    // When networks were last selected and when the local variable table was last pressed or
    // took the keys, in the order of those acts: the one acted on last takes Cut, Copy and Paste.
    unsigned m_nRangeActStamp = 0;
    unsigned m_nTableActStamp = 0;
    std::unique_ptr<QObject> m_pTableActFilter;
    QScrollBar* m_pOwnVBar = nullptr; // owned by the view's widget
    QScrollBar* m_pOwnHBar = nullptr;
    // Printing.
    PEBaseCtrl* BindPrintPart(int nKind, int nNetwork, const CRect& page);
    void CreatePrintParts();
    std::array<std::unique_ptr<PEBaseCtrl>, PE_PART_KINDS> m_printParts;
    std::vector<PENetworkItem> m_pageTable;
    std::vector<int> m_pageStarts;
    std::vector<int> m_pageEnds;
    int m_nCursorPage = 0;
    BOOL m_bPrintDetails = TRUE;
    double m_dPrintScale = 1.0;
    BOOL m_bForeignMatch = FALSE;
    EDT_PATH m_foreignMatch;
};

// The view of a program editor tab: network count and the network commands.
class PdPEView : public PdEditorView
{
public:
    PdPEView();
    int GetNetworkCount() override;
    int GetLastNetwork() override;

protected:
    void BindCommands() override;
};
