// The options sheet's network preview: a network held in memory (in ladder two contacts and a
// coil, in FBD an AND box with its two inputs and output) carrying the sheet's sample
// operands, drawn by the network painter in preview mode.
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <ProgramEditor/model/PEExecNetworkModel.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>

#include <Sheets/PdOptionPreviews.h>
#include <Sheets/PdOptionsData.h>

#include <ui/drawing/CDC.h>

#include <QPainter>

#include <algorithm>

namespace
{

// Draws a small fixed network for the options sheet using the normal network painter.
// PEPreviewNetworkModel answers the painter's questions about size, elements and operands from
// constant tables, and the operand texts come from the sheet's samples through GetSampleOperand.
// PaintPreview puts this model in place of the current one, sets the preview metrics, paints
// centred in the given box and puts the former model back. A static initialiser registers
// PaintPreview with the sheet.
constexpr int kPreviewColumns = 3;
constexpr int kPreviewSamples = 6;
constexpr WORD kPreviewContact = 20;
constexpr WORD kPreviewCoil = 27;
constexpr WORD kPreviewAnd = 50;

// Ladder: one row of contact, contact, coil; the operand above column c is sample c.
// FBD: an AND box in column 1 (title row, then the rows of IN1/OUT and IN2); its operands
// stand beside the pins: IN1 sample 0, IN2 sample 1, OUT sample 2.
class PEPreviewNetworkModel final : public PEExecNetworkModel
{
public:
    // The flag picks between ladder and FBD in the queries below and does not change during the
    // model's life.
    explicit PEPreviewNetworkModel(bool bFbd) : m_bFbd(bFbd) {}

    LONG GetNetworkDimensions(const Pd_ID&, WORD, BYTE* rows, BYTE* columns, BYTE* drawColumns) override
    {
        *rows = m_bFbd ? 3 : 1;
        *columns = *drawColumns = kPreviewColumns;
        return 0;
    }
    // The element is emptied first and 0 is returned even for a cell without content, so the
    // painter gets a blank element instead of an error.
    LONG GetElement(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element) override
    {
        *element = GRID_MATRIX_ELEMENT{};
        if (m_bFbd)
            FbdElement(cell, *element);
        else if (cell.row == 0 && cell.column < kPreviewColumns)
        {
            // With three columns, 0 and 1 become contacts and 2 the coil.
            const bool coil = cell.column + 1 == kPreviewColumns;
            element->instId = coil ? kPreviewCoil : kPreviewContact;
            element->graphic = coil ? COIL : CONTACT;
        }
        return 0;
    }
    // Frames one cell over regions 0 to 2, the three lines of a ladder row.
    LONG SizeCursor(const Pd_ID&, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect) override
    {
        rect->start.network = rect->end.network = network;
        rect->start.area = rect->end.area = GRID_AREA_CELLS;
        rect->start.cell = rect->end.cell = cell;
        rect->start.region = 0;
        rect->end.region = 2;
        return 0;
    }
    // Starts the walk over the elements. Passing -1 as the place before lets even cell (0, 0),
    // whose order is 0, be found.
    LONG GetClosestElement(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_CELL_LOCATION* cell) override
    {
        *network = rect.start.network;
        return NextOf(m_bFbd ? kFbdElements : kLadElements, -1, rect, cell, PE_SC_NO_MORE_ELEMENTS);
    }
    // Continues after the given cell. In FBD, cell (1, 1) has order 33, so the next hit is (2, 1)
    // with order 65; after that the end status comes back.
    LONG GetNextElementLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell, WORD* nextNetwork,
                           GRID_CELL_LOCATION* next) override
    {
        *nextNetwork = network;
        return NextOf(m_bFbd ? kFbdElements : kLadElements, Order(cell), rect, next, PE_SC_NO_MORE_ELEMENTS);
    }
    // Operands are walked like elements but from their own table, and their region is fixed at 0.
    LONG GetClosestOperand(const Pd_ID&, GRID_RECTANGLE rect, WORD* network, GRID_OPERAND_LOCATION* location) override
    {
        *network = rect.start.network;
        location->region = 0;
        return NextOf(Operands(), -1, rect, &location->cell, PE_SC_NO_MORE_OPERANDS);
    }
    LONG GetNextOperandLoc(const Pd_ID&, GRID_RECTANGLE rect, WORD network, GRID_OPERAND_LOCATION location,
                           WORD* nextNetwork, GRID_OPERAND_LOCATION* next) override
    {
        *nextNetwork = network;
        next->region = 0;
        return NextOf(Operands(), Order(location.cell), rect, &next->cell, PE_SC_NO_MORE_OPERANDS);
    }
    LONG GetOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, PE_OPERAND& operand) override
    {
        // A place without a sample and a sample that cannot be fetched give the same status, so
        // the operand is simply absent.
        const int sample = SampleAt(location);
        if (sample < 0 || !PECodeGraphicsMatrix::GetSampleOperand(sample, operand))
            return PE_SC_NO_MORE_OPERANDS;
        return 0;
    }
    LONG IsOperand(const Pd_ID&, WORD, GRID_OPERAND_LOCATION location, int* isOperand) override
    {
        *isOperand = SampleAt(location) >= 0;
        return 0;
    }
    // Returns the given cell unchanged, without checking that an operand stands there.
    LONG GetClosestInstOperand(const Pd_ID&, WORD, GRID_CELL_LOCATION cell, GRID_OPERAND_LOCATION* location) override
    {
        location->cell = cell;
        location->region = 0;
        return 0;
    }
    LONG IsValidNet(const Pd_ID&, WORD, int& valid) override
    {
        valid = 1;
        return 0;
    }
    // The status queries all answer no, so the preview is independent of a running program.
    LONG ColorStatus() override { return 0; }
    BOOL IsProgramStatusOn() override { return FALSE; }
    BOOL IsExecutionStatusOn() override { return FALSE; }
    BOOL IsAnyStatusOn() override { return FALSE; }
    int GetLanguage() override { return m_bFbd ? PD_LANG_FBD : PD_LANG_LAD; }
    // The preview reports nothing: a sample that cannot be drawn is simply missing.
    void ReportError(UINT, LONG) override {}

private:
    struct Place
    {
        int row;
        int column;
    };
    // The entries of each table must stay in row-major order, since NextOf returns the first match
    // and does not look for the smallest.
    static constexpr Place kLadElements[3] = {{0, 0}, {0, 1}, {0, 2}};
    static constexpr Place kFbdElements[3] = {{0, 1}, {1, 1}, {2, 1}};
    static constexpr Place kLadOperands[3] = {{0, 0}, {0, 1}, {0, 2}};
    // Listed by position as IN1, OUT, IN2, with orders 32, 34 and 64; the sample numbers in that
    // sequence are 0, 2, 1.
    static constexpr Place kFbdOperands[3] = {{1, 0}, {1, 2}, {2, 0}};

    const Place (&Operands() const)[3] { return m_bFbd ? kFbdOperands : kLadOperands; }
    // Row-major position with 32 columns to a row, the same weighting NextOf applies to its
    // places.
    static int Order(GRID_CELL_LOCATION cell) { return cell.row * 32 + cell.column; }

    // The first place after `after` (row-major) that lies in the rectangle.
    static LONG NextOf(const Place (&places)[3], int after, const GRID_RECTANGLE& rect, GRID_CELL_LOCATION* cell,
                       LONG none)
    {
        for (const Place& p : places)
        {
            if (p.row * 32 + p.column <= after)
                continue;
            // Both corners are inclusive, and the column limits apply to each row: the rectangle
            // is a block, not a run of cells from start to end.
            if (p.row < rect.start.cell.row || p.row > rect.end.cell.row || p.column < rect.start.cell.column ||
                p.column > rect.end.cell.column)
                continue;
            *cell = GridCell(p.row, p.column);
            return 0;
        }
        return none;
    }
    // Maps a place to its sample number, or -1 if no operand stands there. Only region 0 carries
    // operands.
    int SampleAt(GRID_OPERAND_LOCATION location) const
    {
        if (location.region != 0)
            return -1;
        if (!m_bFbd)
            return location.cell.row == 0 && location.cell.column < kPreviewColumns ? location.cell.column : -1;
        // IN1, OUT and IN2 take samples 0, 2 and 1.
        if (location.cell.row == 1 && location.cell.column == 0)
            return 0;
        if (location.cell.row == 2 && location.cell.column == 0)
            return 1;
        if (location.cell.row == 1 && location.cell.column == 2)
            return 2;
        return -1;
    }
    static void FbdElement(GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT& e)
    {
        // The caller has already emptied the element, so returning here leaves the cell blank.
        if (cell.column != 1 || cell.row > 2)
            return;
        e.instId = kPreviewAnd;
        // Gives both texts of each region the same alignment first; the pin rows then override it
        // for their own texts, 0 for an input and 2 for the output.
        for (GRID_REGION& region : e.regions)
            region.align1 = region.align2 = 1;
        switch (cell.row)
        {
        // The box spans three cells of column 1: this row opens it with boxTop, the last closes it
        // with boxBottom, and the middle one sets neither.
        case 0:
            e.graphic = BOX_NO_POWER;
            e.boxTop = 2;
            PdCopyGridText(e.regions[0].text1, CString("AND"));
            break;
        case 1:
            e.graphic = BOX_POWER;
            PdCopyGridText(e.regions[0].text1, CString("IN1"));
            e.regions[0].align1 = 0;
            e.regions[0].tick1 = 2;
            PdCopyGridText(e.regions[0].text2, CString("OUT"));
            e.regions[0].align2 = 2;
            e.regions[0].tick2 = 2;
            break;
        default:
            e.graphic = BOX_POWER;
            e.boxBottom = 3;
            PdCopyGridText(e.regions[0].text1, CString("IN2"));
            e.regions[0].align1 = 0;
            e.regions[0].tick1 = 2;
            break;
        }
    }

    bool m_bFbd;
};

} // namespace

BOOL PECodeGraphicsMatrix::GetSampleOperand(int n, PE_OPERAND& operand)
{
    // Emptied before the range check, so a caller holds no stale texts even when FALSE is returned
    // for a number outside 0 to 5.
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
    const bool fbd = nEditor == PD_EDITOR_FBD || nEditor == PD_EDITOR_IEC_FBD;
    if (!fbd && nEditor != PD_EDITOR_LAD && nEditor != PD_EDITOR_IEC_LD)
        return;
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    // These checks come before the model is exchanged, so an early return leaves the global state
    // as it was.
    if (!painter)
        return;
    PEPreviewNetworkModel model(fbd);
    // The painter reaches its data through the global model. This one lives on the stack, so the
    // former model must be set again before the method ends, and no return may be added in between
    // without doing so.
    PENetworkModel* previous = PESetModel(&model);
    PEGraphicsProperties::SetPreviewEditor(nEditor);
    // The cell width from the options is held between 60 and 200, so a setting of 250 is drawn as
    // 200.
    PEGraphicsProperties::SetPreviewCellWidth(std::clamp(PdOptionsData::CellWidth, 60, 200));
    PEGraphicsProperties::SetStatusMode(FALSE);
    {
        const PEGraphicsProperties metrics;
        // The client rectangle starts at 0, 0 because the painter's origin is moved to the
        // network's place further down.
        PEGraphicsProperties::SetClientRect(CRect(0, 0, client.Width(), client.Height()));
    }
    // Filled before the translation, as client is given in the untranslated coordinates.
    pDC->FillSolidRect(client, PdPreviewColor(PE_CLR_BACKGROUND));
    // The network stands in the middle of the box: a ladder row of three display lines, or the
    // three rows of one line each of the FBD box.
    const int lines = 3;
    const int width = kPreviewColumns * PEGraphicsProperties::CellWidth();
    const int height = lines * PEGraphicsProperties::LineHeight();
    painter->save();
    // A box 400 wide with cells of 80 leaves (400 - 240) / 2 = 80 on the left. If the network is
    // larger than the box, max keeps the offset at 0, so its top left part stays in view.
    painter->translate(client.left + std::max(0, (client.Width() - width) / 2),
                       client.top + std::max(0, (client.Height() - height) / 2));
    {
        // The matrix has no control window behind it. The inner block ends its life while the
        // preview model is still set.
        PECodeGraphicsMatrix matrix(nullptr, fbd ? PE_KIND_FBD : PE_KIND_LAD, Pd_ID(), 0, nullptr, FALSE);
        matrix.m_bPreview = TRUE;
        matrix.PaintArea(pDC, 0, 0, kPreviewColumns - 1, lines - 1);
    }
    // Undoes the translation, so later drawing with the same painter is not shifted.
    painter->restore();
    PESetModel(previous);
}

namespace
{

// The sheet draws its network preview with this painter once the program editor is loaded.
const bool g_bPreviewPainterInstalled = []
{
    // Runs during static initialisation of this module; the constant exists only to trigger the
    // call.
    PdMatrixSampleBox::SetPainter(&PECodeGraphicsMatrix::PaintPreview);
    return true;
}();

} // namespace
