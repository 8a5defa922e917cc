// PdStatusChartView: one status chart in a tab of the status chart window. As a table the user
// types operands, picks a display format and types new values, and the controller's values
// appear in the Current Value column; as a trend each row is a band with its operand and
// values on the left and a graph of the recorded values on the right. Every edit is an
// executive call on the chart's rows; the online side (chart status, writing and forcing) is
// the view's PdChartStatusCtl.
#pragma once

#include <EditorFramework/PdGridView.h>
#include <TableEditors/charts/PdChartStatusCtl.h>
#include <TableEditors/charts/PdChtGridData.h>
#include <TableEditors/trend/PdTrendCellControls.h>

#include <map>
#include <memory>

// The view's commands.
inline constexpr UINT ID_PD_CHT_INSERT_ROW = 33196;
inline constexpr UINT ID_PD_CHT_DELETE_ROWS = 33201;
inline constexpr UINT ID_PD_CHT_SORT_ASCENDING = 33161;
inline constexpr UINT ID_PD_CHT_SORT_DESCENDING = 33162;
inline constexpr UINT ID_PD_CHT_FORMAT_FIRST = 40215; // 40215-40222: formats 0-6 and 8
inline constexpr UINT ID_PD_CHT_DELETE_CHART = 33270;
inline constexpr UINT ID_PD_CHT_CUT_CHART = 33354;
inline constexpr UINT ID_PD_CHT_COPY_CHART = 33355;
inline constexpr UINT ID_PD_CHT_PASTE_CHART = 33356;
inline constexpr UINT ID_PD_CHT_SINGLE_READ = 33164;
inline constexpr UINT ID_PD_CHT_WRITE_ALL = 33165;
inline constexpr UINT ID_PD_CHT_FORCE = 33166;
inline constexpr UINT ID_PD_CHT_UNFORCE = 33167;
inline constexpr UINT ID_PD_CHT_UNFORCE_ALL = 33168;
inline constexpr UINT ID_PD_CHT_READ_ALL_FORCED = 33170;
inline constexpr UINT ID_PD_CHT_VIEW_AS_TREND = 40213;
inline constexpr UINT ID_PD_CHT_PAUSE_TREND = 40214;
inline constexpr UINT ID_PD_CHT_TIME_BASE_FIRST = 40223; // 40223-40228: time bases 1-6
inline constexpr UINT ID_PD_CHT_TREND_CLEAR = 57632;
inline constexpr UINT ID_PD_CHT_TREND_CLEAR_ALL = 57633;
inline constexpr UINT ID_PD_CHT_TREND_PROPERTIES = 33252;
inline constexpr UINT ID_PD_CHT_WRITE_VALUE = 40140;
inline constexpr UINT ID_PD_CHT_DEFINE_SYMBOL = 33224;
inline constexpr UINT ID_PD_CHT_EDIT_SYMBOL = 40160;
inline constexpr UINT ID_PD_CHT_SELECT_SYMBOL = 40161;

class PdStatusChartView final : public PdGridView, private IPdChartStatusHost
{
public:
    explicit PdStatusChartView(IPdChartExec* pExec = nullptr);
    ~PdStatusChartView() override;

    Pd_ID m_ChartId;
    int m_nNextSortOrder = 2;

    void SetChartId(const Pd_ID& id);
    const Pd_ID& GetChartIdValue() const { return m_ChartId; }
    PdChtGridData* GetChtData() const { return static_cast<PdChtGridData*>(m_pData.get()); }
    PdChartStatusCtl& GetStatus() { return m_status; }
    bool IsTrendView();

    // The model's rectangle of the selection (whole rows in trend view); FALSE without one.
    BOOL GetSelectionRect(CHT_RECTANGLE& rect);
    void Sort(int nOrder);
    void SetFormat(int nCode);
    void IncrementFormat();
    void IncrementAddress();
    void OnUndo();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnInsertRow();
    void OnDeleteRows();
    // Switches between table and trend, and applies the look of the current one.
    void OnViewAsTrend();
    void ApplyLook();
    void ApplyTrendColumns(BOOL bReset);
    void ApplyTrendRowHeights() override;
    void OnPauseTrend();
    void OnTimeBase(int nCode);
    void OnTrendProperties();
    // Define (0), Edit (1) or Select (2) Symbol on the current cell; the chosen name becomes
    // the cell's value.
    void OnSymbolDialog(int nWhich);
    // Write... (and Force in trend view): the write/force dialog on the current row.
    void OnWriteForceValue(bool bForce);
    bool CanSymbolDialog(int nWhich);

    // PdGridView.
    UINT GetContextMenuId() override;
    int GetColumnWidthKey() override { return 1; }
    int GetFindKind() override { return 4; }
    UINT GetHelpContextBase() override { return 24000; }
    int GetColumnCount() override { return 4; }
    void CreateGridData() override;
    int GetHeaderFontIndex() override { return 28; }
    int GetCellFontIndex() override { return 29; }
    int GetCurrentRowFillColorIndex() override { return 124; }
    int GetCurrentRowTextColorIndex() override { return 143; }
    void FitColumns() override;
    int DeleteSelection() override;
    int GetDefaultColumnWidth(int nCol) override;
    int GetMinColumnWidth(int nCol) override { return nCol == 0 ? 25 : 75; }
    void FitColumnsToPage() override;
    int GetCellTextLimit(int nCol) override { return nCol == 1 ? 257 : 0; }
    BOOL OnGridKey(UINT nChar, UINT nFlags) override;
    void OnHeaderClick(int nCol, BOOL bRight) override;
    void OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
    BOOL OnDocumentHint(LPARAM lHint) override;
    int OnStartStatus(int nKind) override;
    Pd_ID GetObjectId() override { return m_ChartId; }
    void GetPrintTitle(CString& title) override;
    int GetRulerLineColorIndex() override { return 125; }
    int GetRulerFillColorIndex() override { return 121; }
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The base's cell controls and the trend's six drawing controls.
    void RegisterCellControls() override;
    PdGridBaseCellControl* GetTrendControl(UINT nId);
    // The header cells of the look: the time scale over the graphs and the cursor column in
    // trend view, plain header cells in table view.
    void ApplyTrendHeaderStyles();
    // The header row's texts from the chart's data: the column names, or in trend view the
    // time of the last read (and a blank over the time scale).
    void UpdateHeaderTexts();
    // The cursor moves with the current cell: the row headers are drawn again.
    void ShowCellPosition(int nRow, int nCol) override;
    // In trend view a printed row is the row as the trend shows it: its value cell (address,
    // format and values) and its graph, under a header of the time of the last read and
    // the time scale; in table view the grid's rows.
    int MeasurePrintRow(CDC* pDC, int nRow, const std::vector<int>& widths) override;
    void PrintRow(CDC* pDC, int nRow, int top, int height, const std::vector<int>& widths, BOOL bHeader) override;

private:
    // IPdChartStatusHost.
    HWND GetStatusWindow() override { return GetSafeHwnd(); }
    const Pd_ID& GetChartId() override { return m_ChartId; }
    bool IsCurrentView() override;
    void GetVisibleGridRows(int& nTop, int& nBottom) override;
    void RedrawGridRows(int nFrom, int nTo) override;
    void RedrawGrid() override;
    void SendHint(int nHint) override { OnDocumentHint(nHint); }
    void StoreCell() override { StorePendingEdit(); }
    bool GetSelectedRows(WORD& nFirst, WORD& nLast) override;
    void SetValuesStale(bool bStale) override;

    void BindCommands();
    void Report(LONG status, UINT nTextId = IDS_PD_CHART_FAILED);
    void SetCurrent(int nRow, int nCol);
    // Appends a row after the last and moves to it (Tab, Enter and Down on the last row).
    void AppendRow(int nCol);
    BOOL GridHasFocus() const;
    int RowCount() const { return m_grid.GetRowCount(); }

    IPdChartExec& m_exec;
    PdChartStatusCtl m_status;
    // The trend's drawing controls by id (the grid owns them).
    std::map<UINT, PdGridBaseCellControl*> m_trendControls;
    // The header styles last applied: look (1 trend), time base and column count.
    int m_nHeaderLook = -1;
    DWORD_PTR m_nHeaderTimeBase = 0;
    int m_nHeaderCols = -1;
};
