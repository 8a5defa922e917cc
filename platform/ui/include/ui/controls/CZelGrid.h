// CZelGrid: the grid core over QTableView that the program's grids stand on: cells with
// styles (value, colours, font, alignment, read-only, cell control by id, choices, item
// data), a current cell, in-place editing, inserting, removing and hiding rows and columns, a
// redraw lock, and cut, copy and paste of blocks of cells. Row 0 and column 0 are the headers,
// as the grid kits count them; the data cells start at (1, 1).
//
// Only the visible cells are painted, each by the item delegate; no widget is made per cell.
// Every change of a cell's value goes through the edit sink, so that the owner can check it,
// record it for undo, and learn that it happened.
#pragma once

#include <ui/windows/CWnd.h>

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <map>
#include <memory>
#include <optional>

// Modifier bits that OnGridKeyDown receives in nFlags.
inline constexpr UINT ZEL_KEY_CTRL = 0x10000;
inline constexpr UINT ZEL_KEY_SHIFT = 0x20000;

// Cell controls by id.
inline constexpr UINT GX_IDS_CTRL_STATIC = 0;   // text, never edited
inline constexpr UINT GX_IDS_CTRL_EDIT = 1;     // in-place line edit
inline constexpr UINT GX_IDS_CTRL_COMBOBOX = 2; // drop-down list of the choices
inline constexpr UINT GX_IDS_CTRL_CHECKBOX = 3; // value "1" or "0"

// What a cell looks like and how it is edited. Unset members come from the column's style,
// then from the grid's standard style.
struct CZelGridStyle
{
    std::optional<CString> value;
    std::optional<COLORREF> textColor;
    std::optional<COLORREF> interiorColor;
    std::optional<LOGFONT> font;
    std::optional<UINT> horzAlign; // DT_LEFT, DT_CENTER or DT_RIGHT
    std::optional<BOOL> wrapText;
    std::optional<BOOL> readOnly;
    std::optional<BOOL> enabled;
    std::optional<UINT> control; // GX_IDS_CTRL_...
    std::optional<std::vector<CString>> choices;
    std::optional<DWORD_PTR> itemData;
    std::optional<DWORD> userFlags; // a word of the owner's flags (error marks and the like)

    // Takes every member that `other` sets.
    void Merge(const CZelGridStyle& other);
    CString GetValue() const { return value.value_or(CString()); }
};

// A block of cells, inclusive.
struct CZelGridRange
{
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
    static CZelGridRange Cell(int row, int col) { return {row, col, row, col}; }
    BOOL IsValid() const { return top <= bottom && left <= right; }
};

// The owner's say in value changes.
class IZelGridEditSink
{
public:
    virtual ~IZelGridEditSink() = default;
    // A value is about to change; answer FALSE to refuse (the cell keeps its value).
    virtual BOOL OnCellChanging(int row, int col, const CString& oldValue, const CString& newValue) { return TRUE; }
    // The value changed.
    virtual void OnCellChanged(int row, int col, const CString& oldValue) {}
    // Rows or columns were inserted (count > 0) or removed (count < 0).
    virtual void OnRowsChanged(int row, int count) {}
    virtual void OnColsChanged(int col, int count) {}
};

// A cell control of the owner's, registered under a control id that cell styles name: it
// draws the cell (or adds to the grid's drawing) and may make the cell's in-place editor.
class IZelGridCellControl
{
public:
    virtual ~IZelGridCellControl() = default;
    // The built-in control this one edits like (GX_IDS_CTRL_EDIT, _COMBOBOX; STATIC: never).
    virtual UINT GetEditKind() const { return GX_IDS_CTRL_STATIC; }
    // Draws the whole cell; FALSE lets the grid draw its text, after which DrawOver runs.
    virtual BOOL Draw(CDC* pDC, const CRect& rect, int nRow, int nCol, const CZelGridStyle& style) { return FALSE; }
    virtual void DrawOver(CDC* pDC, const CRect& textRect, int nRow, int nCol, const CZelGridStyle& style) {}
    // Pixels the text (and the editor) start right of the cell's left edge.
    virtual int GetTextOffset() const { return 0; }
    // The in-place editor (null: the edit kind's own); the grid owns what this returns.
    virtual QWidget* CreateEditor(QWidget* pParent, int nRow, int nCol, const CZelGridStyle& style) { return nullptr; }
    // The editor of this control was closed.
    virtual void OnEditorClosed() {}
};

// Cells supplied on demand by the owner, so that the owner's model is the cell store and
// only the rows on screen are ever built. Row 0 (the header row) and column 0 stay the grid's
// own; data cells (row and column from 1) are asked here, and their composed style is the
// standard style, the column style, any style stored in the cell, then what this answers.
class IZelGridCellData
{
public:
    virtual ~IZelGridCellData() = default;
    // Adds the cell's style (value, colours, control...). FALSE: nothing for this cell.
    virtual BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) = 0;
    // Stores a value typed or pasted into the cell; FALSE refuses it (the cell keeps its value).
    virtual BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) = 0;
};

class CZelGridModel;

class CZelGrid : public CWnd
{
public:
    CZelGrid();
    ~CZelGrid() override;

    QTableView* GetView() const;
    CZelGridModel* GetModel() const { return m_pModel.get(); }
    void SetEditSink(IZelGridEditSink* pSink) { m_pSink = pSink; }
    IZelGridEditSink* GetEditSink() const { return m_pSink; }
    // Registers a cell control under its id (the grid owns it); null removes it.
    void RegisterControl(UINT nID, std::unique_ptr<IZelGridCellControl> pControl);
    IZelGridCellControl* GetRegisteredControl(UINT nID) const;
    // The built-in control a control id edits like (itself for the built-in ids).
    UINT EditKindOf(UINT nControl) const;
    // The owner's cell store (not owned; null: the grid keeps the values itself).
    void SetCellData(IZelGridCellData* pData);
    IZelGridCellData* GetCellData() const { return m_pCellData; }

    // Sizes, counted without the header row and column.
    BOOL SetRowCount(int nRows);
    BOOL SetColCount(int nCols);
    int GetRowCount() const;
    int GetColCount() const;
    BOOL InsertRows(int nRow, int nCount);
    BOOL RemoveRows(int nFrom, int nTo);
    BOOL InsertCols(int nCol, int nCount);
    BOOL RemoveCols(int nFrom, int nTo);
    BOOL HideRows(int nFrom, int nTo, BOOL bHide = TRUE);
    BOOL HideCols(int nFrom, int nTo, BOOL bHide = TRUE);
    BOOL IsRowHidden(int nRow) const;
    BOOL IsColHidden(int nCol) const;
    void SetColWidth(int nCol, int nWidth);
    int GetColWidth(int nCol) const;
    // The row header (column 0) at a fixed width; 0 gives it back its own width. Its width
    // as it stands is GetRowHeaderWidth.
    void SetRowHeaderWidth(int nWidth);
    int GetRowHeaderWidth() const;
    void SetDefaultRowHeight(int nHeight);
    // Columns 1 to nCols stay in place beside the row header while the others scroll sideways
    // under them (0: none). They are drawn by a view of their own over the grid's, which
    // GetFrozenView gives (null while none are frozen).
    void SetFrozenCols(int nCols);
    int GetFrozenCols() const { return m_nFrozenCols; }
    QTableView* GetFrozenView() const;
    // Rows of their own height (a trend row, a wrapped comment); the header row is row 0.
    void SetRowHeight(int nRow, int nHeight);
    int GetRowHeight(int nRow) const;
    // The row of the current cell painted in these colours (unset: no current-row colouring).
    void SetCurrentRowColors(std::optional<COLORREF> fill, std::optional<COLORREF> text);
    // The first and last data row on screen (0, -1 when none).
    void GetVisibleRows(int& nFirst, int& nLast) const;

    // Styles. Setting a value through these goes through the edit sink like typing does
    // (unless bNotify is FALSE, which the owner uses while it fills or undoes).
    BOOL SetStyleRange(const CZelGridRange& range, const CZelGridStyle& style);
    BOOL SetValueRange(const CZelGridRange& range, const CString& value, BOOL bNotify = FALSE);
    CString GetValueRowCol(int nRow, int nCol) const;
    // The cell's composed style (standard, column, cell); an empty style outside the grid.
    // Painting leaves the choice lists out.
    CZelGridStyle ComposeStyle(int nRow, int nCol, BOOL bWithChoices = TRUE) const;
    void SetColStyle(int nCol, const CZelGridStyle& style);
    CZelGridStyle& StandardStyle() { return m_standard; }

    // The current cell (the one with the focus frame, where editing starts).
    BOOL SetCurrentCell(int nRow, int nCol);
    BOOL GetCurrentCell(int& nRow, int& nCol) const;
    BOOL IsCurrentCell(int nRow, int nCol) const;
    // Selection: a block of cells; cleared to the current cell.
    void SelectRange(const CZelGridRange& range);
    CZelGridRange GetSelection() const;
    void ClearSelection();

    // In-place editing of the current cell by its cell control.
    BOOL StartEditing();
    BOOL IsActiveEditing() const;
    // Ends editing: with bStore the edited text becomes the value (through the sink).
    BOOL EndEditing(BOOL bStore = TRUE);
    QWidget* GetActiveEditor() const;

    // The redraw lock: while locked, changes are kept and painting waits until unlocked.
    BOOL LockUpdate(BOOL bLock = TRUE);
    BOOL IsLockUpdate() const { return m_nLock > 0; }
    void Redraw();
    void RedrawRowCol(int nRow, int nCol);

    // Clipboard: the selected block as tab-separated lines, on the system clipboard and kept
    // here. Cut empties the block's cells; Paste writes the block at the current cell (growing
    // nothing: what falls outside the grid is dropped). Read-only cells are skipped.
    BOOL Copy();
    BOOL Cut();
    BOOL Paste();
    BOOL CanPaste() const;

    // The cell under a point of the view's viewport; FALSE outside the cells.
    BOOL HitTest(CPoint point, int& nRow, int& nCol) const;
    CRect CalcRectFromRowCol(int nRow, int nCol) const;
    // How many cells the last paint pass drew (the visible ones).
    int GetPaintedCellCount() const;
    void ResetPaintedCellCount();

    // Keys reach OnGridKeyDown first (nFlags carries ZEL_KEY_CTRL and ZEL_KEY_SHIFT); answer
    // TRUE to consume the key.
    virtual BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { return FALSE; }
    // The cell's text was drawn in rect; derived grids add marks (called for cells whose style
    // carries the owner's flag word).
    virtual void OnDrawCellText(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) {}
    // A value changed (after the sink heard of it).
    virtual void OnModifyCell(int nRow, int nCol) {}
    // The editor for a cell was created.
    virtual void OnEditorCreated(int nRow, int nCol, QWidget* pEditor) {}
    // Editing of a cell is about to start; FALSE refuses it (a read-only cell of the owner's).
    virtual BOOL OnStartEditing(int nRow, int nCol) { return TRUE; }
    // Editing ended (stored or discarded).
    virtual void OnEndEditing(int nRow, int nCol) {}
    // The current cell moved.
    virtual void OnCurrentCellChanged(int nRow, int nCol) {}
    // A click on a column header (bRight: the right button). The grid itself only makes that
    // column current in the current row; a sorting owner sorts here.
    virtual void OnHeaderClick(int nCol, BOOL bRight) {}
    // The user finished dragging a column border.
    virtual void OnColWidthDragged(int nCol, int nWidth) {}
    // A typed or pasted text was refused because a letter of it has no place in the code
    // page the cells keep their texts in (the cells kept their values); the owner tells the
    // user.
    virtual void OnTextNotInCodePage(int nRow, int nCol) {}

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    friend class CZelGridModel;
    friend class CZelGridDelegate;
    friend class CZelGridViewWidget;
    BOOL StoreValue(int nRow, int nCol, const CString& value, BOOL bNotify);

    std::unique_ptr<CZelGridModel> m_pModel;
    IZelGridEditSink* m_pSink = nullptr;
    IZelGridCellData* m_pCellData = nullptr;
    std::map<UINT, std::unique_ptr<IZelGridCellControl>> m_controls;
    // The style a cell's flags were just composed from, for the paint of the same cell that
    // follows at once (the owner's store is asked once per painted cell, not twice).
    struct ComposedCell
    {
        int row = -1;
        int col = -1;
        CZelGridStyle style;
    };
    mutable ComposedCell m_lastComposed;
    std::optional<COLORREF> m_currentRowFill;
    std::optional<COLORREF> m_currentRowText;
    CZelGridStyle m_standard;
    int m_nLock = 0;
    int m_nFrozenCols = 0;
    std::vector<std::vector<CString>> m_clip;
    // A cell commit is running (its checks may show a box), and the editors released while it
    // ran, deleted once it has returned.
    int m_nCommitting = 0;
    std::vector<QPointer<QWidget>> m_releasedEditors;
};

// The table model behind the view: values and styles by row, the header row and column
// included.
class CZelGridModel final : public QAbstractTableModel
{
public:
    explicit CZelGridModel(CZelGrid* pGrid);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Resize(int nRows, int nCols);
    void InsertRows(int nRow, int nCount);
    void RemoveRows(int nFrom, int nTo);
    void InsertCols(int nCol, int nCount);
    void RemoveCols(int nFrom, int nTo);
    // The cell's own style, created on first write (a row holds no styles until one of its
    // cells is written); null outside the grid, and for a cell never written when const.
    CZelGridStyle* CellStyle(int nRow, int nCol);
    const CZelGridStyle* CellStyle(int nRow, int nCol) const;
    BOOL IsInside(int nRow, int nCol) const
    {
        return nRow >= 0 && nCol >= 0 && nRow < static_cast<int>(m_rows.size()) && nCol < m_nCols;
    }
    std::vector<CZelGridStyle>& ColStyles() { return m_colStyles; }
    const std::vector<CZelGridStyle>& ColStyles() const { return m_colStyles; }
    void CellChanged(int nRow, int nCol);
    void ResetAll();

private:
    CZelGrid* m_pGrid;
    int m_nCols = 1;
    std::vector<std::vector<CZelGridStyle>> m_rows;
    std::vector<CZelGridStyle> m_colStyles;
};
