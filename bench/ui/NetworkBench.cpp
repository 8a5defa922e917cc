// The LAD/FBD network controls, offscreen: a dense 32 x 32 ladder network painted in its
// control on a 1280 x 1024 screen (goal: under 4 ms; the whole network in one picture, as for
// printing, is measured beside it), a keystroke in the in-place operand editor to the repainted network (goal: under
// 16 ms), and power-flow colouring of 10 networks visible in one view (goal: under 5 ms).
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEExecNetworkModel.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>

#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// A network held in memory: rows x columns of contacts, each with an operand above, power
// flow on every line while status is shown. Only the calls of painting and editing are served.
class DenseModel final : public PEExecNetworkModel
{
public:
    DenseModel(int rows, int columns) : m_rows(rows), m_columns(columns) {}

    LONG GetNetworkDimensions(const Pd_ID&, WORD, BYTE* rows, BYTE* columns, BYTE* drawColumns) override
    {
        *rows = static_cast<BYTE>(m_rows);
        *columns = *drawColumns = static_cast<BYTE>(m_columns);
        return 0;
    }
    LONG GetElement(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* e) override
    {
        ++m_nReads;
        *e = GRID_MATRIX_ELEMENT{};
        if (cell.row >= m_rows || cell.column >= m_columns)
            return 0;
        e->instId = 20;
        e->graphic = cell.column + 1 == m_columns ? COIL : CONTACT;
        e->vertical = cell.row + 1 < m_rows && cell.column == 0 ? GRID_VERT_DOWN : 0;
        PdCopyGridText(e->regions[1].text1, cell.column % 3 == 0 ? CString("/") : CString());
        if (m_bFlow)
        {
            e->status1 = 3;
            e->status2 = (cell.column & 1) ? 6 : 2;
            e->status3 = cell.column & 1;
            e->status4 = 0x100 | 0x30000;
        }
        return 0;
    }
    LONG SizeCursor(const Pd_ID&, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect) override
    {
        rect->start.network = rect->end.network = network;
        rect->start.area = rect->end.area = GRID_AREA_CELLS;
        rect->start.cell = rect->end.cell = cell;
        rect->start.region = 0;
        rect->end.region = 2;
        return 0;
    }
    LONG IsValidNet(const Pd_ID&, WORD, int& valid) override
    {
        valid = 1;
        return 0;
    }
    LONG GetClosestElement(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_CELL_LOCATION* cell) override
    {
        *network = rect.start.network;
        *cell = rect.start.cell;
        return Inside(rect, *cell) ? 0 : PE_SC_NO_MORE_ELEMENTS;
    }
    LONG GetNextElementLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell, WORD* nextNetwork,
                           GRID_CELL_LOCATION* next) override
    {
        *nextNetwork = network;
        *next = Step(rect, cell);
        return Inside(rect, *next) ? 0 : PE_SC_NO_MORE_ELEMENTS;
    }
    LONG GetClosestOperand(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_OPERAND_LOCATION* location) override
    {
        *network = rect.start.network;
        location->cell = rect.start.cell;
        location->region = 0;
        return Inside(rect, location->cell) ? 0 : PE_SC_NO_MORE_OPERANDS;
    }
    LONG GetNextOperandLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_OPERAND_LOCATION location,
                           WORD* nextNetwork, GRID_OPERAND_LOCATION* next) override
    {
        *nextNetwork = network;
        next->cell = Step(rect, location.cell);
        next->region = 0;
        return Inside(rect, next->cell) ? 0 : PE_SC_NO_MORE_OPERANDS;
    }
    LONG GetOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, PE_OPERAND& operand) override
    {
        operand.address.Format("M%d.%d", location.cell.row, location.cell.column % 8);
        operand.value = m_bFlow ? "ON" : "";
        operand.flags = 0x200;
        return 0;
    }
    LONG IsOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, int* isOperand) override
    {
        *isOperand = location.region == 0;
        return 0;
    }
    LONG GetClosestInstOperand(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_OPERAND_LOCATION* location) override
    {
        location->cell = cell;
        location->region = 0;
        return 0;
    }
    LONG ColorStatus() override { return 0; }
    BOOL IsProgramStatusOn() override { return m_bFlow; }
    BOOL IsAnyStatusOn() override { return m_bFlow; }
    int GetLanguage() override { return 2; }
    void ReportError(UINT textId, LONG status) override
    {
        std::fprintf(stderr, "model failure %u %lx\n", textId, static_cast<unsigned long>(status));
    }

    BOOL m_bFlow = FALSE;
    int m_nReads = 0;

private:
    bool Inside(const GRID_RECTANGLE& rect, GRID_CELL_LOCATION cell) const
    {
        return cell.row <= std::min<int>(rect.end.cell.row, m_rows - 1) &&
               cell.column <= std::min<int>(rect.end.cell.column, m_columns - 1);
    }
    GRID_CELL_LOCATION Step(const GRID_RECTANGLE& rect, GRID_CELL_LOCATION cell) const
    {
        if (cell.column < std::min<int>(rect.end.cell.column, m_columns - 1))
            return GridCell(cell.row, cell.column + 1);
        return GridCell(cell.row + 1, rect.start.cell.column);
    }

    int m_rows;
    int m_columns;
};

Pd_ID Pou()
{
    return Pd_ID(1001, 0, 0x00F, GUID_NULL);
}

// Paints all of the 32 x 32 network (3,200 pixels wide) into one off-screen picture, as
// printing and preview do.
void BM_PaintDense32x32NetworkWhole(benchmark::State& state)
{
    DenseModel model(32, 32);
    PENetworkModel* previous = PESetModel(&model);
    PEGraphicsProperties metrics(PE_KIND_LAD);
    PEGraphicsProperties::SetStatusMode(FALSE);
    PEGraphicsProperties::SetClientRect(CRect(0, 0, 32 * PEGraphicsProperties::CellWidth(), 10));
    const int width = 32 * PEGraphicsProperties::CellWidth();
    const int height = (32 * 3 + 1) * PEGraphicsProperties::LineHeight() + 1;
    PEGraphicsProperties::SetClientRect(CRect(0, 0, width, height));
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state)
    {
        QPainter painter(&image);
        CDC dc(&painter);
        PECodeGraphicsMatrix matrix(nullptr, PE_KIND_LAD, Pou(), 0, nullptr, FALSE);
        matrix.PaintVisible(&dc, TRUE, 0);
        benchmark::DoNotOptimize(matrix.GetPaintFailure());
    }
    state.counters["cells"] = 32 * 32;
    PESetModel(previous);
}
BENCHMARK(BM_PaintDense32x32NetworkWhole)->Unit(benchmark::kMillisecond);

// A network control on a window of its own, as the view shows it.
struct ShownNetwork
{
    explicit ShownNetwork(int width = 1000, int height = 600)
    {
        host.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, width, height), 0);
        ctrl.SetPouId(Pou());
        ctrl.Create(&host, 1006);
        ctrl.Initialize(Pou(), 0, 0);
        ctrl.MoveWindow(CRect(21, 0, width, height), TRUE);
        host.GetWidget()->show();
        QApplication::processEvents();
    }
    CWnd host;
    PELADCtrl ctrl;
};

// The dense network repainted in its control as a 1280 x 1024 screen shows it (the control
// paints the part of the network that is visible).
void BM_PaintDense32x32Network(benchmark::State& state)
{
    DenseModel model(32, 32);
    PENetworkModel* previous = PESetModel(&model);
    ShownNetwork shown(1280, 1024);
    for (auto _ : state)
        shown.ctrl.GetWidget()->repaint();
    state.counters["cells"] = 32 * 32;
    PESetModel(previous);
}
BENCHMARK(BM_PaintDense32x32Network)->Unit(benchmark::kMillisecond);

// One character typed into the open operand editor, then the network repainted.
void BM_KeystrokeToRepaint(benchmark::State& state)
{
    DenseModel model(32, 32);
    PENetworkModel* previous = PESetModel(&model);
    ShownNetwork shown;
    shown.ctrl.SetFocus();
    PEGraphicsCursor cursor(&shown.ctrl, PE_KIND_LAD, Pou(), 0);
    cursor.SetCursorCellLine(GridCell(2, 3), 1);
    PEGraphicsOperandEditor* editor = shown.ctrl.GetOperandEditor();
    editor->StartEditAtCursor(TRUE);
    QApplication::processEvents();
    for (auto _ : state)
    {
        QTest::keyClick(editor->GetWidget(), Qt::Key_A);
        shown.ctrl.GetWidget()->repaint();
    }
    PESetModel(previous);
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond);

// Ten networks of 2 rows and 12 columns, stacked in one view as a screen shows them, coloured
// by program status and repainted in one pass of the view.
void BM_PowerFlowTenNetworks(benchmark::State& state)
{
    DenseModel model(2, 12);
    model.m_bFlow = TRUE;
    PENetworkModel* previous = PESetModel(&model);
    CWnd view;
    view.Create(static_cast<QWidget*>(nullptr), CRect(0, 0, 1280, 1300), 0);
    std::vector<std::unique_ptr<PELADCtrl>> networks;
    int top = 0;
    for (int i = 0; i < 10; ++i)
    {
        auto ctrl = std::make_unique<PELADCtrl>();
        ctrl->SetPouId(Pou());
        ctrl->Create(&view, 1006 + 11 * i);
        ctrl->Initialize(Pou(), i, 0);
        const int height = ctrl->GetHeight(FALSE);
        ctrl->MoveWindow(CRect(21, top, 1280, top + height), TRUE);
        top += height + 2;
        networks.push_back(std::move(ctrl));
    }
    view.GetWidget()->show();
    QApplication::processEvents();
    int cells = 0;
    for (auto _ : state)
    {
        const int before = model.m_nReads;
        for (auto& network : networks)
        {
            network->ShowStatus();
            network->GetWidget()->repaint();
        }
        cells = model.m_nReads - before;
    }
    state.counters["cells"] = cells;
    state.counters["height"] = top;
    PESetModel(previous);
}
BENCHMARK(BM_PowerFlowTenNetworks)->Unit(benchmark::kMillisecond);

} // namespace
