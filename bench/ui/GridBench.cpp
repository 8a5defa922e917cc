// The grid core's paint and fill speed, offscreen.
#include <ui/windows/CWinApp.h>
#include <ui/controls/CZelGrid.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHeaderView>

#include <cstdlib>

namespace
{

// At 40 x 20 pixels a cell, these make 40 * 40 = 1,600 by 32 * 20 = 640 pixels of cells.
constexpr int kVisibleCols = 40;
constexpr int kVisibleRows = 32;

// Rows and columns count from 1, and each cell gets its own text: row 3, column 2 holds "3.2".
void FillRows(CZelGrid& grid, int rows, int cols)
{
    // Must be paired with the LockUpdate(FALSE) after the loops, so an early return between them
    // would leave the lock on.
    grid.LockUpdate(TRUE);
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    CString v;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
        {
            v.Format("%d.%d", r, c);
            grid.SetValueRange(CZelGridRange::Cell(r, c), v);
        }
    grid.LockUpdate(FALSE);
}

// Repaints every visible cell of a 40 x 32 grid (1,280 cells) once per iteration.
void BM_RepaintVisibleGrid(benchmark::State& state)
{
    CZelGrid grid;
    grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 10, 10), 1);
    FillRows(grid, 1000, kVisibleCols);
    QTableView* view = grid.GetView();
    view->horizontalHeader()->setDefaultSectionSize(40);
    view->verticalHeader()->setDefaultSectionSize(20);
    // A scroll bar would take viewport space from the cells the size below allows for.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(view->verticalHeader()->sizeHint().width() + kVisibleCols * 40 + 4,
                 view->horizontalHeader()->sizeHint().height() + kVisibleRows * 20 + 4);
    view->show();
    // Handles the pending show and layout events here, so they do not fall into the first timed
    // iteration.
    QCoreApplication::processEvents();
    int painted = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter reports the last repaint's cells, not a running sum.
        grid.ResetPaintedCellCount();
        view->viewport()->repaint();
        painted = grid.GetPaintedCellCount();
    }
    state.counters["cells"] = painted;
}
BENCHMARK(BM_RepaintVisibleGrid)->Unit(benchmark::kMillisecond);

// Sizes and fills a grid of 10,000 rows and 8 columns (80,000 cells) under the redraw lock.
void BM_Fill10000Rows(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built inside the loop, so creating and destroying the grid are timed too.
        CZelGrid grid;
        grid.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 600, 400), 1);
        FillRows(grid, 10000, 8);
        benchmark::DoNotOptimize(grid.GetRowCount());
    }
}
BENCHMARK(BM_Fill10000Rows)->Unit(benchmark::kMillisecond);

} // namespace
