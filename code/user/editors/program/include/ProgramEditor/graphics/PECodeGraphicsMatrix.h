// PECodeGraphicsMatrix: a short-lived view of one LAD/FBD network's cell matrix, bound to the
// POU, the network and the control. Its element commands carry out one edit through the model
// and place the shared cursor on the cell the model reports; its paint operations draw the
// network (elements, wires, operands, box texts, power flow, cursor) from the cell records.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <ExecgateInterfaces/GridRecords.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/UiTypes.h>

#include <QStaticText>

#include <array>
#include <map>
#include <memory>

class CDC;
class CFont;

// A text laid out once for drawing: its picture and its size.
struct PELaidText
{
    QStaticText text;
    int width = 0;
    int height = 0;
};
class PEGraphicsTable;
class PEToolTipData;
class PEOperand;

// Named colours of the program editor's set (PdColor entries 31 to 60) and the fixed black.
enum PEColor : int
{
    PE_CLR_BACKGROUND = 31,
    PE_CLR_SELECTION = 34,
    PE_CLR_DEFAULT_TEXT = 35,
    PE_CLR_INSTRUCTIONS = 37,
    PE_CLR_SYMBOLS = 38,
    PE_CLR_ADDRESSES = 39,
    PE_CLR_LITERALS = 40,
    PE_CLR_EDITOR_GRAPHICS = 41,
    PE_CLR_UNSCANNED = 44,
    PE_CLR_FLOW = 45,
    PE_CLR_NO_FLOW = 46,
    PE_CLR_ALWAYS_ON = 47,
    PE_CLR_ERROR = 48,
    PE_CLR_ILLEGAL_SYNTAX = 49,
    PE_CLR_ILLEGAL_USE = 50,
    PE_CLR_UNDEFINED = 51,
    PE_CLR_INITIAL = 52,
    PE_CLR_SELECTION_TEXT = 53,
    PE_CLR_INSTRUCTION_TICK = 59,
    PE_CLR_BLACK = 272,
};

// Result codes the matrix and its callers treat specially.
inline constexpr LONG PE_SC_NOTHING_TO_DELETE = static_cast<LONG>(0xA0000271);
inline constexpr LONG PE_SC_NO_MORE_ELEMENTS = static_cast<LONG>(0xA000026D);
inline constexpr LONG PE_SC_NO_MORE_OPERANDS = static_cast<LONG>(0xA0000269);
// The text typed as an operand is not a valid operand (the model keeps it, marked).
inline constexpr LONG PE_SC_NOT_AN_OPERAND = static_cast<LONG>(0xA000070C);
inline constexpr LONG PE_SC_NO_OPERAND_SLOT = static_cast<LONG>(0xA0000275);
inline constexpr LONG PE_SC_REFRESH_EDITORS_1 = static_cast<LONG>(0xA00008D0);
inline constexpr LONG PE_SC_REFRESH_EDITORS_2 = static_cast<LONG>(0xA00008D6);
inline constexpr LONG PE_SC_REFUSED_REFRESH = static_cast<LONG>(0xA00008DB);

class PECodeGraphicsMatrix : public PEGraphicsBase
{
public:
    // Command form.
    PECodeGraphicsMatrix(CWnd* pControl, int kind, const Pd_ID& pouId, short network);
    // Paint form: with the control's tool-tip data (not owned, may be null) and the selection.
    PECodeGraphicsMatrix(CWnd* pControl, int kind, const Pd_ID& pouId, short network, PEToolTipData* pToolTips,
                         BOOL selected);
    ~PECodeGraphicsMatrix() override;

    // Element commands: TRUE done or refused silently, FALSE failed and reported.
    BOOL CutElement();
    BOOL CopyElement();
    BOOL PasteElement();
    BOOL IsElementPasteAvailable();
    BOOL DeleteElement();
    BOOL DeleteRow();
    BOOL DeleteColumn();
    BOOL DeleteVertical(GRID_VERTICAL direction);
    BOOL DeleteSelection(GRID_RECTANGLE rect);
    BOOL InsertRow();
    BOOL InsertColumn();
    BOOL SetVertical(GRID_VERTICAL direction);
    BOOL SetElementInstruction(int instruction, int variant);
    BOOL ToggleTick(GRID_TICK_TYPE tick);
    BOOL AddInputParameter();
    BOOL RemoveInputParameter();
    BOOL CanAddRemoveInputParameter(int& canAdd, int& canRemove);
    BOOL CanToggleTick(int& first);
    BOOL CanToggleTick2(int& second);
    BOOL Undo();
    BOOL IsUndoAvailable(int& available);

    // Painting.
    BOOL PaintVisible(CDC* pDC, BOOL drawCursor, int hScroll);
    BOOL PaintArea(CDC* pDC, int firstColumn, int firstLine, int lastColumn, int lastLine);
    BOOL PaintRectangle(CDC* pDC, const GRID_RECTANGLE& rect);
    void SetPrintRows(int first, int last)
    {
        m_nFirstPrintRow = first;
        m_nLastPrintRow = last;
    }
    void SetStatusOn(BOOL on) { m_bStatusOn = on; }
    // The first model call that failed during the last paint (0 none). The paint itself
    // reports nothing: its caller reports this once, after the picture is on the screen.
    LONG GetPaintFailure() const { return m_nPaintFailure; }
    const GRID_RECTANGLE& GetRectangle() const { return m_rectangle; }

    // Text helpers (public for the options preview and tests).
    static BOOL FitText(CDC* pDC, int width, CString& text);
    // The width of a text in the context's font. Widths are kept for the process: the status
    // colouring repaints the same texts every cycle, and measuring is the dearest part of it.
    static int TextWidth(CDC* pDC, const CString& text);
    static const PELaidText& LaidText(const CFont& font, const CString& text);
    // The n-th sample operand of the options sheet's preview (three texts, two flag words);
    // FALSE for a number the sheet has no sample for.
    static BOOL GetSampleOperand(int n, PE_OPERAND& operand);
    // The whole text a network shows for an operand (before any shortening to the cell), in
    // the operand display the program options choose.
    static CString OperandText(const PE_OPERAND& operand, BOOL bShowValue);
    // The options sheet's network preview: in ladder a line of two contacts and a coil, in FBD
    // an AND box, carrying the sample operands, drawn by this painter in preview mode (the
    // sheet's cell width, colours and fonts). Other editor codes draw nothing.
    static void PaintPreview(CDC* pDC, const CRect& client, int nEditor);

private:
    // Pins of the FBD pin commands: the pin cursor's when active, else the cursor cell, side 1.
    void PinOf(GRID_CELL_LOCATION& cell, GRID_ALIGN& align) const;
    BOOL Refused() const;
    BOOL Fail(LONG status) const;
    void CursorTo(GRID_CELL_LOCATION cell, BOOL clampRow);

    // The colours and fonts of the options sheet's copies while drawing its preview.
    CFont* Font(int entry) const;
    BOOL IsPrinter(CDC* pDC) const;
    BOOL IsMonochrome(CDC* pDC) const;
    COLORREF Color(CDC* pDC, int index) const;
    void CreatePens(CDC* pDC);
    void DeletePens();
    void NotePaintFailure(LONG status);
    BOOL DrawElements(CDC* pDC, const GRID_RECTANGLE& rect, const PEGraphicsTable& table);
    void DrawElement(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e, GRID_CELL_LOCATION cell);
    void DrawVerticals(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawCellWires(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e, GRID_CELL_LOCATION cell);
    void DrawContact(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawCoil(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawWire(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawOpenEnd(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawOptionalEnd(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e);
    void DrawPin(CDC* pDC, int x, int y, int band, int side, int mark, CPen* pPen, GRID_CELL_LOCATION cell);
    void DrawSplitConnectors(CDC* pDC, const PEGraphicsTable& table);
    void DrawConnectorCell(CDC* pDC, int x, int y, const int codes[3], const CString& label);
    void DrawLine(CDC* pDC, int x1, int y1, int x2, int y2);
    // Selects a pen for the lines that follow; Line draws one with the painter directly.
    CPen* UsePen(CDC* pDC, CPen* pPen);
    void Line(CDC* pDC, int x1, int y1, int x2, int y2);
    void DrawTextInRect(CDC* pDC, const CString& text, CRect rect, UINT format);
    BOOL DrawOperands(CDC* pDC, const GRID_RECTANGLE& rect, const PEGraphicsTable& table);
    void DrawOperand(CDC* pDC, CRect rect, const PE_OPERAND& operand);
    void DrawWavyUnderline(CDC* pDC, int x, int y, int width, int alignment, COLORREF color);
    void DrawElementText(CDC* pDC, int x, int y, const CString& name, BOOL energised);
    void DrawBoxPinTexts(CDC* pDC, int x, int y, const GRID_MATRIX_ELEMENT& e, GRID_CELL_LOCATION cell,
                         const PEGraphicsTable& table);
    int CellIndex(int visibleColumn, int line) const;
    int StatusValueSetting() const;

    GRID_RECTANGLE m_rectangle{};
    PEToolTipData* m_pToolTips = nullptr;
    BOOL m_bSelected = FALSE;
    BOOL m_bHasFocus = FALSE;
    std::array<std::unique_ptr<CPen>, 6> m_pens;
    int m_nHScroll = 0;
    int m_nFirstPrintRow = 0;
    int m_nLastPrintRow = 0x7FFFFFFF;
    BOOL m_bStatusOn = FALSE;
    BOOL m_bPrinter = FALSE;
    BOOL m_bPreview = FALSE;
    mutable std::map<int, std::unique_ptr<CFont>> m_previewFonts;
    LONG m_nPaintFailure = 0;
    mutable int m_nStatusValueSetting = -1;
    // The operand formatter of this paint, made once (its construction reads a setting).
    std::unique_ptr<PEOperand> m_pFormatter;
    // The display line the painted rectangle starts at, counted where the control draws it
    // (0 for printing, which draws from the rectangle's top).
    int m_nLineOrigin = 0;
    CPen* m_pCurrentPen = nullptr;
    const CPen* m_pAppliedPen = nullptr;
    PEOperand& Formatter(COLORREF symbol, COLORREF address, COLORREF value, COLORREF separator);
};
