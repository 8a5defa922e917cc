// The options sheet's network preview: a ladder line held in memory (two contacts and a coil
// carrying the sheet's sample operands), drawn by the network painter in preview mode.
#include <ProgramEditor/PECodeGraphicsMatrix.h>

#include <ProgramEditor/PEExecNetworkModel.h>
#include <ProgramEditor/PEGraphicsProperties.h>

#include <Sheets/PdOptionPreviews.h>
#include <Sheets/PdOptionsData.h>

#include <ui/CDC.h>

#include <QPainter>

#include <algorithm>

namespace {

// Draws a sample network into the options sheet by running the real network painter on a small
// model in memory. PaintPreview installs that model as the current one, sets the preview metrics,
// paints and then puts the previous model back. The painter walks the row through the closest and
// next calls, which end with a no-more status, and takes its operands from the sheet's samples.
// The painter is registered with the sheet by a static initialiser at the end.
constexpr int kPreviewColumns = 3;
constexpr int kPreviewSamples = 6;
constexpr WORD kPreviewContact = 20;
constexpr WORD kPreviewCoil = 27;

// One network of one row: contact, contact, coil; the operand of column c is sample c. Only
// the calls of painting are answered; anything else finds no network.
class PEPreviewNetworkModel final : public PEExecNetworkModel
{
public:
    // The drawn width equals the network's width of three columns, with no extra columns for
    // drawing.
    LONG GetNetworkDimensions(const Pd_ID&, WORD, BYTE* rows, BYTE* columns, BYTE* drawColumns) override
    {
        *rows = 1;
        *columns = *drawColumns = kPreviewColumns;
        return 0;
    }
    // A cell outside the row still returns 0 but leaves the element cleared, so an empty cell is
    // no error.
    LONG GetElement(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override
    {
        *element = GRID_MATRIX_ELEMENT{};
        if (cell.row != 0 || cell.column >= kPreviewColumns)
            return 0;
        // Only the last column is the coil: with three columns, column 2 gives 2 + 1 == 3, while
        // columns 0 and 1 are contacts.
        const bool coil = cell.column + 1 == kPreviewColumns;
        element->instId = coil ? kPreviewCoil : kPreviewContact;
        element->graphic = coil ? COIL : CONTACT;
        return 0;
    }
    // Each element takes just its own cell, from region 0 to region 2.
    LONG SizeCursor(const Pd_ID&, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect) override
    {
        rect->start.network = rect->end.network = network;
        rect->start.area = rect->end.area = GRID_AREA_CELLS;
        rect->start.cell = rect->end.cell = cell;
        rect->start.region = 0;
        rect->end.region = 2;
        return 0;
    }
    // Starts the walk over the elements. A rectangle that begins left of the network, at a
    // negative column, is taken to begin at column 0.
    LONG GetClosestElement(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_CELL_LOCATION* cell) override
    {
        *network = rect.start.network;
        return CellAt(std::max<int>(rect.start.cell.column, 0), rect, cell);
    }
    // With the rectangle ending at column 2, the walk goes 0, 1, 2; the step to column 3 returns
    // PE_SC_NO_MORE_ELEMENTS and ends it.
    LONG GetNextElementLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell,
                           WORD* nextNetwork, GRID_CELL_LOCATION* next) override
    {
        *nextNetwork = network;
        return CellAt(cell.column + 1, rect, next);
    }
    LONG IsValidNet(const Pd_ID&, WORD, int& valid) override
    {
        valid = 1;
        return 0;
    }
    LONG GetClosestOperand(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_OPERAND_LOCATION* location) override
    {
        *network = rect.start.network;
        return At(std::max<int>(rect.start.cell.column, 0), rect, location);
    }
    LONG GetNextOperandLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_OPERAND_LOCATION location,
                           WORD* nextNetwork, GRID_OPERAND_LOCATION* next) override
    {
        *nextNetwork = network;
        return At(location.cell.column + 1, rect, next);
    }
    // The column is the sample's index, so the operands appear in the order of the sheet's
    // samples.
    LONG GetOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, PE_OPERAND& operand) override
    {
        return PECodeGraphicsMatrix::GetSampleOperand(location.cell.column, operand) ? 0 : PE_SC_NO_MORE_OPERANDS;
    }
    // Operands sit only in region 0 of row 0, the same place that At and GetClosestInstOperand
    // give.
    LONG IsOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, int* isOperand) override
    {
        *isOperand = location.cell.row == 0 && location.region == 0 && location.cell.column < kPreviewColumns;
        return 0;
    }
    LONG GetClosestInstOperand(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_OPERAND_LOCATION* location) override
    {
        location->cell = cell;
        location->region = 0;
        return 0;
    }
    LONG ColorStatus() override { return 0; }
    BOOL IsProgramStatusOn() override { return FALSE; }
    BOOL IsExecutionStatusOn() override { return FALSE; }
    BOOL IsAnyStatusOn() override { return FALSE; }
    int GetLanguage() override { return 2; }
    // The preview reports nothing: a sample that cannot be drawn is simply missing.
    void ReportError(UINT, LONG) override {}

private:
    // The end column is inclusive. A rectangle that starts below row 0 finds nothing, since the
    // network has one row; on failure the caller's cell is left unchanged.
    static LONG CellAt(int column, const GRID_RECTANGLE& rect, GRID_CELL_LOCATION* cell)
    {
        if (column >= kPreviewColumns || column > rect.end.cell.column || rect.start.cell.row > 0)
            return PE_SC_NO_MORE_ELEMENTS;
        *cell = GridCell(0, column);
        return 0;
    }
    static LONG At(int column, const GRID_RECTANGLE& rect, GRID_OPERAND_LOCATION* location)
    {
        if (column >= kPreviewColumns || column > rect.end.cell.column || rect.start.cell.row > 0)
            return PE_SC_NO_MORE_OPERANDS;
        *location = GridOperand(0, column, 0);
        return 0;
    }
};

}  // namespace

// Clears the operand first, so a number outside 0 to 5 returns FALSE with an empty operand rather
// than an old one. The network uses samples 0 to 2 only.
BOOL PECodeGraphicsMatrix::GetSampleOperand(int n, PE_OPERAND& operand)
{
    operand = PE_OPERAND{};
    if (n < 0 || n >= kPreviewSamples)
        return FALSE;
    const PdOptionsData::PreviewOperand sample = PdOptionsData().GetPreviewOperand(n);
    operand.symbol = sample.text1;
    operand.address = sample.text2;
    operand.value = sample.text3;
    operand.flags = static_cast<DWORD>(sample.value1);
    operand.flags2 = static_cast<DWORD>(sample.value2);
    return TRUE;
}

void PECodeGraphicsMatrix::PaintPreview(CDC* pDC, const CRect& client, int nEditor)
{
    // Only editors 0 and 3 are painted with the model here; the others go to the sample box's own
    // drawing.
    if (nEditor != 0 && nEditor != 3) {
        PdMatrixSampleBox::PaintNetwork(pDC, client, nEditor);
        return;
    }
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    if (!painter)
        return;
    // The model lives on the stack, so the previous one must be back before this function returns.
    // A return added between the two PESetModel calls would leave a dangling pointer.
    PEPreviewNetworkModel model;
    PENetworkModel* previous = PESetModel(&model);
    PEGraphicsProperties::SetPreviewEditor(nEditor);
    // The configured width is held between 60 and 200: a setting of 40 paints as 60 and one of 300
    // as 200.
    PEGraphicsProperties::SetPreviewCellWidth(std::clamp(PdOptionsData::CellWidth, 60, 200));
    PEGraphicsProperties::SetStatusMode(FALSE);
    {
        const PEGraphicsProperties metrics;
        PEGraphicsProperties::SetClientRect(CRect(0, 0, client.Width(), client.Height()));
    }
    pDC->FillSolidRect(client, PdPreviewColor(PE_CLR_BACKGROUND));
    // The line stands in the middle of the box.
    const int width = kPreviewColumns * PEGraphicsProperties::CellWidth();
    const int height = PEGraphicsProperties::CellHeight();
    painter->save();
    painter->translate(client.left + std::max(0, (client.Width() - width) / 2),
                       client.top + std::max(0, (client.Height() - height) / 2));
    {
        // The inner block ends the matrix while the preview model is still installed and the
        // painter still shifted.
        PECodeGraphicsMatrix matrix(nullptr, PE_KIND_LAD, Pd_ID(), 0, nullptr, FALSE);
        matrix.m_bPreview = TRUE;
        matrix.PaintArea(pDC, 0, 0, kPreviewColumns - 1, 2);
    }
    painter->restore();
    PESetModel(previous);
    // The network's own geometry is the stored one again at its next paint.
}

namespace {

// The sheet draws its network preview with this painter once the program editor is loaded.
const bool g_bPreviewPainterInstalled = [] {
    // Runs during static initialisation, so no start-up code has to call it.
    PdMatrixSampleBox::SetPainter(&PECodeGraphicsMatrix::PaintPreview);
    return true;
}();

}  // namespace
