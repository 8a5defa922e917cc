// The cross reference window's views: PdxRefView, the list of every use of every operand,
// which takes the user from a row to its place in the program editor; and the usage maps
// PdByteUsageView, PdBitUsageView and PdEdgeView (one family on PdUsageView), one row per
// address range with one character per position. All are read-only and show the model's
// cross reference only while it is current; otherwise they are empty and say so.
#pragma once

#include <EditorFramework/PdGridView.h>
#include <TableEditors/xref/PdXRefGridData.h>

class QLabel;

// What the cross reference views share: read-only cells, the "not current" notice, the header
// row and column 0 filled by the grid data.
class PdXRefViewBase : public PdGridView
{
public:
    PdXRefViewBase();
    ~PdXRefViewBase() override;

    UINT GetContextMenuId() override { return 170; }
    UINT GetHelpContextBase() override { return 24040; }
    int GetCurrentRowFillColorIndex() override { return 154; }
    int GetCurrentRowTextColorIndex() override { return 173; }
    int GetRulerLineColorIndex() override { return 155; }
    int GetRulerFillColorIndex() override { return 151; }
    int DeleteSelection() override { return 0; }
    void OnInitialUpdate() override;
    BOOL OnGridKey(UINT nChar, UINT nFlags) override;

    // Whether the notice "not current" shows (the data is not current and there are no rows).
    bool IsNoticeShown() const;

protected:
    // The data's answers, by the derived view.
    virtual bool IsDataCurrent() = 0;
    virtual int ReadRowCount(int nHint) = 0;
    virtual BOOL CellStyle(int nRow, int nCol, PdTableCellStyle& style) = 0;
    virtual void OnEnter(int nRow, int nCol) {}
    // Reads the row count after a hint and fills the grid's own header row and column 0.
    BOOL RefreshRows(LPARAM lHint);
    void UpdateNotice();

private:
    QLabel* m_pNotice = nullptr;
};

class PdxRefView final : public PdXRefViewBase
{
public:
    explicit PdxRefView(IPdXRefExec* pExec = nullptr);

    PdXRefGridData* GetXRefData() const { return static_cast<PdXRefGridData*>(m_pData.get()); }
    // Shows the place of a reference (grid row and column from 1) in the program editor.
    void JumpToReference(int nRow, int nCol);
    LONG FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options);

    int GetColumnWidthKey() override { return 4; }
    int GetFindKind() override { return 7; }
    int GetColumnCount() override { return 4; }
    void CreateGridData() override;
    int GetHeaderFontIndex() override { return 34; }
    int GetCellFontIndex() override { return 35; }
    int GetDefaultColumnWidth(int nCol) override;
    int GetMinColumnWidth(int nCol) override { return nCol == 0 ? 25 : 75; }
    BOOL OnDocumentHint(LPARAM lHint) override;
    void GetPrintTitle(CString& title) override;
    int GetTabIndex() override { return 0; }

protected:
    bool IsDataCurrent() override;
    int ReadRowCount(int nHint) override;
    BOOL CellStyle(int nRow, int nCol, PdTableCellStyle& style) override;
    void OnEnter(int nRow, int nCol) override { JumpToReference(nRow, nCol); }

private:
    IPdXRefExec* m_pExec;
};

class PdUsageView : public PdXRefViewBase
{
public:
    PdUsageGridData* GetUsageData() const { return static_cast<PdUsageGridData*>(m_pData.get()); }
    LONG FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options);

    int GetColumnWidthKey() override;
    int GetFindKind() override;
    int GetColumnCount() override;
    int GetHeaderFontIndex() override;
    int GetCellFontIndex() override;
    int UseEqualColumnWidths() override { return 1; }
    int GetDefaultColumnWidth(int nCol) override { return nCol == 0 ? 100 : 30; }
    int GetMinColumnWidth(int nCol) override { return 0; }
    BOOL OnDocumentHint(LPARAM lHint) override;
    void GetPrintTitle(CString& title) override;
    int GetTabIndex() override;

protected:
    PdUsageView(PdUsageKind kind, IPdXRefExec* pExec) : m_kind(kind), m_pExec(pExec) {}
    void CreateGridData() override;
    bool IsDataCurrent() override;
    int ReadRowCount(int nHint) override;
    BOOL CellStyle(int nRow, int nCol, PdTableCellStyle& style) override;

private:
    PdUsageKind m_kind;
    IPdXRefExec* m_pExec;
};

class PdByteUsageView final : public PdUsageView
{
public:
    explicit PdByteUsageView(IPdXRefExec* pExec = nullptr) : PdUsageView(PdUsageKind::Byte, pExec) {}
};

class PdBitUsageView final : public PdUsageView
{
public:
    explicit PdBitUsageView(IPdXRefExec* pExec = nullptr) : PdUsageView(PdUsageKind::Bit, pExec) {}
};

class PdEdgeView final : public PdUsageView
{
public:
    explicit PdEdgeView(IPdXRefExec* pExec = nullptr) : PdUsageView(PdUsageKind::Edge, pExec) {}
};
