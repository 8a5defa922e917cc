// The static splitter over nested QSplitters: one vertical splitter of rows, each row a
// horizontal splitter of cells; each cell holds one pane window.
#include <ui/windows/CSplitterWnd.h>

#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// Bounds rows and columns separately, so a splitter has at most 16 by 16 cells.
constexpr int kMaxPanes = 16;
}

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// Builds the grid from m_nRows and m_nCols, so CreateStatic sets them before it calls Create. The
// lists are emptied first because they hold plain pointers to the widgets made here.
QWidget* CSplitterWnd::CreateWidget(QWidget* pParent)
{
    m_pRows = new QSplitter(Qt::Vertical, pParent);
    m_pRows->setChildrenCollapsible(false);
    m_columns.clear();
    m_cells.clear();
    for (int r = 0; r < m_nRows; ++r)
    {
        // A QSplitter takes in a child widget made with it as parent, so neither the rows nor the
        // cells need an explicit addWidget.
        auto* row = new QSplitter(Qt::Horizontal, m_pRows);
        row->setChildrenCollapsible(false);
        m_columns.push_back(row);
        for (int c = 0; c < m_nCols; ++c)
        {
            auto* cell = new QWidget(row);
            auto* layout = new QVBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            // Cells are stored row by row, the order that the index row * m_nCols + col relies on
            // throughout.
            m_cells.push_back(cell);
        }
        // Each row has its own column bars. Dragging one must move those of the other rows too, or
        // the columns would no longer line up.
        QObject::connect(row, &QSplitter::splitterMoved, [this, row](int, int) { AlignColumns(row); });
    }
    return m_pRows;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParent, int nRows, int nCols, UINT nID)
{
    return CreateStatic(pParent ? pParent->GetWidget() : nullptr, nRows, nCols, nID);
}

BOOL CSplitterWnd::CreateStatic(QWidget* pParent, int nRows, int nCols, UINT nID)
{
    // Refuses a second creation as well as a grid out of range, before any member is changed.
    if (GetWidget() || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // The lists get their full size here, so later code needs to check only row and col against
    // the grid. An ideal size of 0 means that none was given.
    m_panes.assign(static_cast<std::size_t>(nRows * nCols), nullptr);
    m_colIdeal.assign(static_cast<std::size_t>(nCols), 0);
    m_colMin.assign(static_cast<std::size_t>(nCols), 0);
    m_rowIdeal.assign(static_cast<std::size_t>(nRows), 0);
    m_rowMin.assign(static_cast<std::size_t>(nRows), 0);
    return Create(pParent, CRect(), nID);
}

// Puts a window into an empty cell and creates its widget if it has none yet. The grid must exist
// already, and a cell that holds a pane refuses another. In a grid of 2 rows and 3 columns, row 1
// and column 2 give index 5.
BOOL CSplitterWnd::CreateView(int row, int col, CWnd* pWnd, CSize sizeInit)
{
    if (!pWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || m_cells.empty())
        return FALSE;
    const std::size_t index = static_cast<std::size_t>(row * m_nCols + col);
    if (m_panes[index])
        return FALSE;
    QWidget* cell = m_cells[index];
    if (!pWnd->GetWidget() && !pWnd->Create(cell, CRect(), 0))
        return FALSE;
    QWidget* widget = pWnd->GetWidget();
    widget->setParent(cell);
    cell->layout()->addWidget(widget);
    // setParent hides a widget, even one that was visible before, so it has to be shown again.
    widget->show();
    m_panes[index] = pWnd;
    // The first pane with a width decides for its column: 200 from row 0 stays when row 1 asks for
    // 300. The size is only noted here, and RecalcLayout applies it.
    if (sizeInit.cx > 0 && m_colIdeal[static_cast<std::size_t>(col)] == 0)
        m_colIdeal[static_cast<std::size_t>(col)] = sizeInit.cx;
    if (sizeInit.cy > 0 && m_rowIdeal[static_cast<std::size_t>(row)] == 0)
        m_rowIdeal[static_cast<std::size_t>(row)] = sizeInit.cy;
    return TRUE;
}

// Gives null both for a place outside the grid and for a cell without a pane.
CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return m_panes[static_cast<std::size_t>(row * m_nCols + col)];
}

QSplitter* CSplitterWnd::GetColumnSplitter(int row) const
{
    return row >= 0 && row < static_cast<int>(m_columns.size()) ? m_columns[static_cast<std::size_t>(row)] : nullptr;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_colIdeal[static_cast<std::size_t>(col)] = std::max(0, cxIdeal);
    m_colMin[static_cast<std::size_t>(col)] = std::max(0, cxMin);
    // The minimum goes to the column's cell in every row and binds at once, while the ideal width
    // waits for RecalcLayout.
    for (std::size_t r = 0; r < m_columns.size(); ++r)
        m_cells[r * static_cast<std::size_t>(m_nCols) + static_cast<std::size_t>(col)]->setMinimumWidth(
            std::max(0, cxMin));
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols || m_columns.empty())
        return;
    // The first row stands for all, as AlignColumns keeps the rows at the same column widths.
    // value() gives 0 if the list is too short.
    cxCur = m_columns.front()->sizes().value(col);
    cxMin = m_colMin[static_cast<std::size_t>(col)];
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rowIdeal[static_cast<std::size_t>(row)] = std::max(0, cyIdeal);
    m_rowMin[static_cast<std::size_t>(row)] = std::max(0, cyMin);
    // A row is one widget in the outer splitter, so its minimum height is set on the row's own
    // splitter, not on the cells.
    if (QSplitter* columns = GetColumnSplitter(row))
        columns->setMinimumHeight(std::max(0, cyMin));
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows || !m_pRows)
        return;
    cyCur = m_pRows->sizes().value(row);
    cyMin = m_rowMin[static_cast<std::size_t>(row)];
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_pRows)
        return;
    // Panes without an ideal size share what the others leave.
    // The bars take their own room between the panes.
    auto share = [](const std::vector<int>& ideal, const QSplitter* splitter)
    {
        const int room = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
        const int total = room - splitter->handleWidth() * std::max(0, static_cast<int>(ideal.size()) - 1);
        QList<int> sizes;
        int fixed = 0;
        int open = 0;
        for (int v : ideal)
        {
            fixed += v;
            open += v == 0 ? 1 : 0;
        }
        // With ideals of 200, 0 and 0 in a width of 1010 and bars of 5, the total is 1000 and each
        // open pane gets 800 / 2 = 400. If the fixed sizes use up the room, rest is 0 and open
        // panes ask for 1; QSplitter then fits the sizes to the room it has.
        const int rest = open ? std::max(0, total - fixed) / open : 0;
        for (int v : ideal)
            sizes.append(v > 0 ? v : std::max(1, rest));
        return sizes;
    };
    m_pRows->setSizes(share(m_rowIdeal, m_pRows));
    // The flag makes AlignColumns return at once if a bar reports a move while the rows are being
    // set.
    m_bAligning = TRUE;
    for (QSplitter* row : m_columns)
        row->setSizes(share(m_colIdeal, row));
    m_bAligning = FALSE;
}

// Copies the column widths of the row whose bar was dragged to the other rows. The flag keeps
// those changes from starting another round.
void CSplitterWnd::AlignColumns(const QSplitter* pMoved)
{
    if (m_bAligning)
        return;
    m_bAligning = TRUE;
    const QList<int> sizes = pMoved->sizes();
    for (QSplitter* row : m_columns)
        if (row != pMoved)
            row->setSizes(sizes);
    m_bAligning = FALSE;
}
