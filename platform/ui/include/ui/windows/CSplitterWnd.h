// CSplitterWnd: a window split into a fixed grid of panes with bars the user drags. The
// columns line up across the rows: moving one row's bar moves the others.
#pragma once

#include <ui/windows/CWnd.h>

#include <vector>

class QSplitter;

class CSplitterWnd : public CWnd
{
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // Makes the grid (1 to 16 rows and columns); FALSE for a grid outside that or when the
    // window exists already.
    BOOL CreateStatic(CWnd* pParent, int nRows, int nCols, UINT nID = 0);
    BOOL CreateStatic(QWidget* pParent, int nRows, int nCols, UINT nID = 0);
    // Puts a window (not owned) into a pane; a window without a widget yet is created there.
    // FALSE for a pane outside the grid or one that holds a window already.
    BOOL CreateView(int row, int col, CWnd* pWnd, CSize sizeInit = CSize());
    CWnd* GetPane(int row, int col) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }

    // The width (height) a column (row) should have and the least it may get.
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    // Lays the panes out again from the ideal sizes.
    void RecalcLayout();

    QSplitter* GetRowSplitter() const { return m_pRows; }
    QSplitter* GetColumnSplitter(int row) const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    void AlignColumns(const QSplitter* pMoved);

    int m_nRows = 0;
    int m_nCols = 0;
    QSplitter* m_pRows = nullptr; // owned by the widget tree
    std::vector<QSplitter*> m_columns;
    std::vector<QWidget*> m_cells;
    std::vector<CWnd*> m_panes;
    std::vector<int> m_colIdeal, m_colMin, m_rowIdeal, m_rowMin;
    BOOL m_bAligning = FALSE;
};
