// PdChtGridData: the cell data of one status chart view. It turns the model's row record into
// the cell styles of the table and of the trend, says which cells may be edited, passes
// edited cells to the model, and keeps a frozen copy of all rows while the trend is paused.
// Rows are read from the model for every cell asked for; nothing else is cached.
#pragma once

#include <EditorFramework/PdGridView.h>
#include <TableEditors/charts/PdChartExec.h>

#include <ui/controls/CZelGrid.h>

#include <optional>
#include <vector>

// Cell controls by id, as the chart's cell styles name them.
inline constexpr UINT PD_CTRL_TREND_UNITS = 33303;
inline constexpr UINT PD_CTRL_TREND_UNITS_BOOL = 33304;
inline constexpr UINT PD_CTRL_TREND_GRAPH = 33305;
inline constexpr UINT PD_CTRL_TREND_GRAPH_BOOL = 33306;
inline constexpr UINT PD_CTRL_TREND_SCALE = 33307;
inline constexpr UINT PD_CTRL_TREND_CURSOR = 33308;
inline constexpr UINT PD_CTRL_STATIC_TEXT = 52513;

// Style request kinds: 0 and 1 draw and edit, 10 the graph with its recorded values.
inline constexpr int PD_STYLE_REQUEST_DRAW = 0;
inline constexpr int PD_STYLE_REQUEST_EDIT = 1;
inline constexpr int PD_STYLE_REQUEST_TREND = 10;

// Text colour of the values that are not the controller's current ones.
inline constexpr COLORREF PD_STALE_VALUE_COLOR = 0x00A0A0A0;

// A cell style of the table editors: the grid style plus the cell control by its id, the
// named marking colour of user flag 1 and the longest text the cell takes.
struct PdTableCellStyle : CZelGridStyle
{
    UINT nControlId = 0;
    int nMarkColor = 0;
    std::optional<int> maxLength;
    // Gives the grid the control kind of nControlId and the marking colour in the user flags
    // (bit 0 and the named colour's index from bit 16), as the grid views draw them.
    void Finish();
    // The row record the trend controls draw from (the grid data's, valid until the next
    // style request).
    const CHT_ELEMENT* pRow = nullptr;
};

class PdChtGridData final : public PdGridData
{
public:
    explicit PdChtGridData(const Pd_ID& chart, IPdChartExec* pExec = nullptr);

    void SetChartId(const Pd_ID& chart) { m_ChartId = chart; }
    const Pd_ID& GetChartId() const { return m_ChartId; }

    // The cell query by request kind: TRUE when the style was filled from the model.
    BOOL GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest);
    // The cell store: FALSE when the model refused the value (the grid keeps the old one).
    BOOL StoreStyleRowCol(int nRow, int nCol, const CString& value);
    int IsCellEditable(int nRow, int nCol) override;
    // The grid's cell store.
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override
    {
        return StoreStyleRowCol(nRow, nCol, value);
    }

    void SetPaused(int bPaused);
    int GetFrozenCount() const { return static_cast<int>(m_Frozen.size()); }
    void SetTimeBaseAll(TRD_TIMEBASE code);
    TRD_TIMEBASE GetTimeBase();

    // While set, the values shown are those of an earlier read and are greyed.
    void SetStale(bool bStale) { m_bStale = bStale; }
    bool IsStale() const { return m_bStale; }

    const CHT_ELEMENT& GetRowRecord() const { return m_Row; }
    // The grid whose current cell alone gets the Format cell's choices (null: every cell).
    void SetGrid(const CZelGrid* pGrid) { m_pGrid = pGrid; }
    // While a paint pass runs the model cannot change: each row is read once for all the
    // requests of its cells.
    void BeginPaintPass();
    void EndPaintPass();
    // Reads a row with its recorded trend values (the graph cells); null after a failure.
    const CHT_ELEMENT* ReadTrendRow(int nRow);

private:
    void StyleTableCell(int nRow, int nCol, PdTableCellStyle& style);
    void StyleTrendCell(int nRow, int nCol, PdTableCellStyle& style);

    IPdChartExec& m_exec;
    Pd_ID m_ChartId;
    CHT_ELEMENT m_Row;
    std::vector<CHT_ELEMENT> m_Frozen;
    bool m_bStale = false;
    const CZelGrid* m_pGrid = nullptr;
    bool m_bPainting = false;
    // The row m_Row holds during a paint pass (read without trend values), -1 when none.
    int m_nCachedRow = -1;
};

// The flag bits of a chart row record, as the chart editor reads them (the row builder's).
inline constexpr DWORD CHT_ROW_MARK_0 = CHT_ELEMENT_UNDEFINED;
inline constexpr DWORD CHT_ROW_MARK_1 = CHT_ELEMENT_SYMBOL_MARKED;
inline constexpr DWORD CHT_ROW_INVALID = CHT_ELEMENT_TYPED_TEXT;
inline constexpr DWORD CHT_ROW_BLOCKED = CHT_ELEMENT_BLOCKED;
inline constexpr DWORD CHT_ROW_FORCED = CHT_ELEMENT_FORCED;
inline constexpr DWORD CHT_ROW_ICON_4 = CHT_ELEMENT_INDIRECTLY_FORCED;
inline constexpr DWORD CHT_ROW_ICON_5 = CHT_ELEMENT_PARTIALLY_FORCED;
inline constexpr DWORD CHT_ROW_NEW_MARK = CHT_ELEMENT_WRITE_ILLEGAL_USE;
inline constexpr DWORD CHT_ROW_NEW_INVALID = CHT_ELEMENT_WRITE_ILLEGAL_SYNTAX;
inline constexpr DWORD CHT_ROW_IS_ADDRESS = CHT_ELEMENT_DIRECT_ADDRESS;
inline constexpr DWORD CHT_ROW_STRING_FORMAT = CHT_ELEMENT_FMT_STRING;
// The display format codes of the format menu, in menu order (bit 19 + n allows entry n).
inline constexpr int PD_CHART_FORMATS[8] = {0, 1, 2, 3, 4, 5, 6, 8};
