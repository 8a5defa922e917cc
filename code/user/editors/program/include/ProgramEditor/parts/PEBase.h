// The part-control interface of the program editor: every part of a network row (gutter,
// POU comment, number bar, title, comment, code, STL status columns, symbol information
// table) and the host view itself answer through these classes, so that the view never needs
// to know which kind of control it talks to. The window messages the parts send to their
// host view are declared here too.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CString.h>
#include <ui/windows/UiTypes.h>
#include <win/WinTypes.h>

class CDC;
class CMenu;
class CWnd;

// Part kinds: the index of a part within a network row of the host view's part table.
enum PEPartKind : int
{
    PE_PART_NONE = 0,
    PE_PART_GUTTER = 1,
    PE_PART_POU_COMMENT = 2,
    PE_PART_NET_NUMBER = 3,
    PE_PART_TITLE = 4,
    PE_PART_COMMENT = 5,
    PE_PART_LAD = 6,
    PE_PART_FBD = 7,
    PE_PART_STL = 8,
    PE_PART_STL_STATUS = 9,
    PE_PART_SIT = 10,
};
inline constexpr int PE_PART_KINDS = 11; // entries per row of the part table (entry 0 unused)
inline constexpr int PE_PART_ROWS = 18;  // rows of part controls the host view keeps

// The control id of a part's window.
constexpr UINT PEPartControlId(int nRow, int nKind)
{
    return static_cast<UINT>(1000 + 11 * nRow + nKind);
}

// Messages from the part controls to their host view.
inline constexpr UINT WM_PE_LAYOUT = 0x800A;
inline constexpr UINT WM_PE_LEAVE_UP = 0x800B;
inline constexpr UINT WM_PE_LEAVE_DOWN = 0x800C;
inline constexpr UINT WM_PE_CURSOR_MOVED = 0x800D;
inline constexpr UINT WM_PE_SCROLL = 0x800E;
inline constexpr UINT WM_PE_SELECT_AT = 0x800F;
inline constexpr UINT WM_PE_EXTEND_AT = 0x8010;
inline constexpr UINT WM_PE_END_SELECTION = 0x8011;
inline constexpr UINT WM_PE_DELETE_KEY = 0x8012;
inline constexpr UINT WM_PE_EXTEND_UP = 0x8014;
inline constexpr UINT WM_PE_EXTEND_DOWN = 0x8015;
inline constexpr UINT WM_PE_GO_FIRST = 0x801E;
inline constexpr UINT WM_PE_GO_LAST = 0x801F;
inline constexpr UINT WM_PE_PAGE_UP = 0x8020;
inline constexpr UINT WM_PE_PAGE_DOWN = 0x8021;
inline constexpr UINT WM_PE_BEFORE_FOCUS = 0x8028;
inline constexpr UINT WM_PE_EXTEND_TO_NETWORK = 0x802B;
inline constexpr UINT WM_PE_SELECT_NETWORK = 0x802C;
inline constexpr UINT WM_PE_TITLE_CLICK = 0x802D;
inline constexpr UINT WM_PE_CLEAR_SELECTION = 0x8031;
inline constexpr UINT WM_PE_IS_SELECTING = 0x8034;
inline constexpr UINT WM_PE_FOCUS_GAINED = 0x8036;
// From the instruction tree: insert the chosen item (wParam kind, lParam id) at the cursor.
inline constexpr UINT WM_PE_INSERT_ITEM = 32790;

// Id types of program units and data block pages.
constexpr bool PEIsProgramUnit(const Pd_ID& id)
{
    return id.type >= 1000 && id.type <= 1004;
}
constexpr bool PEIsDataBlock(const Pd_ID& id)
{
    return id.type >= 5000 && id.type <= 5002;
}

// Text ids of the part controls.
inline constexpr UINT IDS_PE_GENERAL_FAILURE = 4694;
inline constexpr UINT IDS_PE_NETWORK = 10916;
// Status bar panes of the editors.
inline constexpr UINT ID_PE_PANE_LOCATION = 355;
inline constexpr UINT ID_PE_PANE_POSITION = 356;
// The frame's scroll bars by control id.
inline constexpr UINT ID_PE_VSCROLL = 59920;
inline constexpr UINT ID_PE_HSCROLL = 59904;

// What the part controls and the host view share: kind, object and network.
class PEBase
{
public:
    PEBase();
    virtual ~PEBase();

    // Non-zero when the part may not be edited: the object has no write access, or a mode
    // forbids editing (edit-in-RUN mode for a data block, program status for the rest).
    virtual BOOL IsReadOnly();
    virtual void SetKind(int nKind);
    virtual void SetPouId(Pd_ID id);
    virtual void SetNetwork(short nNetwork);
    virtual CWnd* GetHostWnd();
    // Deletes the entries of a popup menu that do not apply; each keep flag keeps its group.
    virtual int PrepareContextMenu(CMenu* pMenu, BOOL bKeepUndo, BOOL bKeepClipboard, BOOL bKeepInsertDelete,
                                   BOOL bKeepOptions, BOOL bKeepWriteForce, BOOL bKeepSymbols,
                                   BOOL bKeepNegateImmediate, BOOL bKeepCreateStatusChart);
    // Shows the popup at the screen point, owned by the first window up the chain that is
    // not a child (the frame), which routes the chosen command.
    virtual int TrackContextMenu(CWnd* pFrom, int x, int y, CMenu* pMenu);

    // Shows the failure of an executive call (text 4694 with the status code).
    void ReportError(LONG status);
    // The scroll bar of the host view's frame (59920 vertical, 59904 horizontal); null
    // without a host or bar.
    CWnd* GetScrollBar(BOOL bVertical);
    int GetScrollPosition(BOOL bVertical);
    BOOL SetScrollPosition(BOOL bVertical, int nPos);
    void GetPouId(Pd_ID* pOut) const;

    int GetKind() const { return m_nKind; }
    const Pd_ID& PouId() const { return m_pouId; }
    short GetNetwork() const { return m_nNetwork; }

protected:
    int m_nKind = 0;
    Pd_ID m_pouId;
    short m_nNetwork = 0;
};

// A part control of the host view.
class PEBaseCtrl : public PEBase
{
public:
    virtual BOOL IsActive();
    virtual void SetActive(BOOL bActive);
    virtual BOOL Create(CWnd* pParent, UINT nID);
    virtual BOOL Initialize(Pd_ID id, int nRow, int nNetwork);
    virtual void Destroy();
    virtual void Reload();
    virtual void Repaint();
    virtual void ShowStatus();
    // rect: the part's rectangle in the view's client coordinates; clip: the view's client
    // rectangle; visibleOut receives the visible part in the part's own coordinates.
    virtual void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip);
    // As SetPosition, then shrinks rect to the band that is visible.
    virtual void SetPositionClipped(RECT* pRect, RECT* pVisibleOut, const RECT* pClip);
    virtual BOOL Commit();
    virtual int GetHeight(BOOL bFlag);
    virtual int GetWidth();
    virtual RECT* GetCursorRect(RECT* pOut);
    virtual POINT* GetCursorPoint(POINT* pOut);
    virtual BOOL PlaceCursor(int x, int y);
    virtual int GetRowCount();
    virtual BOOL CanUndo();
    virtual BOOL CanCut();
    virtual BOOL CanCopy();
    virtual BOOL CanPaste();
    virtual BOOL CanDelete();
    virtual void Undo();
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    virtual void Delete();
    virtual BOOL IsSelected();
    virtual void SetSelected(BOOL bSelected);
    virtual int QueryExtension();
    virtual void NotifyExtension(int a, int b, int c);
    virtual void NotifyExtension2(int a, int b, int c, int d);
    virtual void ClearSelection();
    virtual void Draw(CDC* pDC);
    virtual int PrintRows(CDC* pDC, int nFirst, int nLast);
    virtual int GetPrintRowCount();
    virtual int GetPrintRowHeight(CDC* pDC, int nRow);
    virtual int GetPrintHeight(CDC* pDC);
    virtual void InsertInstruction(int nItemKind, int nItemId);
    virtual BOOL GetSelectedText(CString* pOut);
    virtual void ClearMarks();
    virtual void AddBookmarkMark(int y);
    virtual void ShowBookmark(int y);
    virtual void ClearErrorMarks(int nRow);
    virtual void ClearLineBookmarks(int nRow);
    virtual void AddErrorMark(int nRow, int y, int nLineHeight);
    virtual void AddLineBookmark(int nRow, int y);
    virtual void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength);
    virtual void SetCursorLocation(int nRow, int nColumn, int nLength);
    virtual RECT* ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int nLength);
    virtual BOOL HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn);
    virtual BOOL HasProgramStatus();
    virtual int GetFirstStatusLine();
    virtual int GetLastStatusLine();

    int GetRow() const { return m_nRow; }
    void SetRow(int nRow) { m_nRow = nRow & 0xFFFF; }
    BOOL IsVisible() const { return m_bVisible; }
    const RECT& GetVisibleRect() const { return m_visibleRect; }
    PEBaseCtrl* GetGutter() const { return m_pGutter; }
    void SetGutter(PEBaseCtrl* pGutter) { m_pGutter = pGutter; }

protected:
    int m_nRow = 0;
    BOOL m_bVisible = FALSE;
    BOOL m_bSelected = FALSE;
    RECT m_visibleRect{0, 0, 0, 0};
    BOOL m_bActive = FALSE;
    PEBaseCtrl* m_pGutter = nullptr; // not owned
};

// A part that belongs to one network: adds the status-bar texts.
class PENetworkCtrl : public PEBaseCtrl
{
public:
    // Puts the location and position texts into the status bar; answers 1.
    virtual int UpdateStatusBar();
    // "Network n" for a program unit, else empty.
    virtual void GetLocationText(CString* pOut);
    virtual void GetPositionText(CString* pOut);
};

// The common base of the code controls (LAD, FBD, STL).
class PECodeBaseCtrl : public PENetworkCtrl
{
};

// The window side of a part (null for a part without one).
CWnd* PEGetPartWnd(PEBase* pPart);
