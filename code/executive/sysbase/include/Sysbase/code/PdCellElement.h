// PdCellElement: one cell of a graphical network's grid, with its drawing record and texts.
#pragma once

#include <Sysbase/code/PdElement.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdString.h>
#include <afx/CArray.h>

extern const GUID g_pdCellElementID;

enum GRID_GRAPHIC : LONG
{
    NO_ELEMENT = 0,
    BOX_POWER = 1,
    BOX_NO_POWER = 2,
    CONTACT = 3,
    COIL = 4,
    HORIZONTAL = 5,
    POWER_FLOW_REQUIRED = 6,
    POWER_FLOW_OPTIONAL = 7,
    PRINT_BRACKET = 8,
};

// Bit 0 a line up to the row above, bit 1 a line down to the row below.
using GRID_VERTICAL = LONG;
// 0 none, 1 to 10 the box line kinds.
using GRID_CELL_LINE = LONG;
inline constexpr GRID_CELL_LINE CELL_LINE_NONE = 0;
inline constexpr GRID_CELL_LINE CELL_LINE1 = 1;
inline constexpr GRID_CELL_LINE CELL_LINE2 = 2;
inline constexpr GRID_CELL_LINE CELL_LINE3 = 3;
inline constexpr GRID_CELL_LINE CELL_LINE4 = 4;
inline constexpr GRID_CELL_LINE CELL_LINE5 = 5;
inline constexpr GRID_CELL_LINE CELL_LINE6 = 6;
inline constexpr GRID_CELL_LINE CELL_LINE7 = 7;
inline constexpr GRID_CELL_LINE CELL_LINE8 = 8;
inline constexpr GRID_CELL_LINE CELL_LINE9 = 9;
inline constexpr GRID_CELL_LINE CELL_LINE10 = 10;
using GRID_ALIGN = LONG;
using GRID_TICK_TYPE = LONG;
using GRID_BRACKET = LONG;

// Texts of a region are zero-terminated within their 24 bytes.
inline constexpr int GRID_TEXT_SIZE = 24;

struct GRID_REGION
{
    char text1[GRID_TEXT_SIZE] = {};
    GRID_ALIGN align1 = 0;
    GRID_TICK_TYPE tick1 = 0;
    LONG power1 = 0;
    char text2[GRID_TEXT_SIZE] = {};
    GRID_ALIGN align2 = 0;
    GRID_TICK_TYPE tick2 = 0;
    LONG power2 = 0;
    GRID_BRACKET bracket = 0;
};

// A text row of a cell: 0 top, 1 middle, 2 bottom.
using GRID_CELL_REGION = LONG;

// A cell of a grid network: row and column, both counted from 0 at the top left.
struct GRID_CELL_LOCATION
{
    BYTE row = 0;
    BYTE column = 0;

    bool operator==(const GRID_CELL_LOCATION& other) const { return row == other.row && column == other.column; }
    bool operator!=(const GRID_CELL_LOCATION& other) const { return !(*this == other); }
};

inline GRID_CELL_LOCATION GridCell(int row, int column)
{
    GRID_CELL_LOCATION cell;
    cell.row = static_cast<BYTE>(row);
    cell.column = static_cast<BYTE>(column);
    return cell;
}

// An operand of a grid network: its cell and the text row it stands in.
struct GRID_OPERAND_LOCATION
{
    GRID_CELL_LOCATION cell;
    GRID_CELL_REGION region = 0;

    bool operator==(const GRID_OPERAND_LOCATION& other) const { return cell == other.cell && region == other.region; }
    bool operator!=(const GRID_OPERAND_LOCATION& other) const { return !(*this == other); }
};

inline GRID_OPERAND_LOCATION GridOperand(int row, int column, GRID_CELL_REGION region)
{
    GRID_OPERAND_LOCATION location;
    location.cell = GridCell(row, column);
    location.region = region;
    return location;
}

// The flat copy of a cell that the editors and compilers exchange; row and column are the
// cell's key.
struct GRID_MATRIX_ELEMENT
{
    WORD instId = 0;
    WORD subId = 0;
    GRID_GRAPHIC graphic = NO_ELEMENT;
    GRID_VERTICAL vertical = 0;
    GRID_CELL_LINE boxTop = 0;
    GRID_CELL_LINE boxBottom = 0;
    GRID_REGION regions[3];
    LONG status1 = 0;
    LONG status2 = 0;
    LONG status3 = 0;
    LONG status4 = 0;
    LONG status5 = 0;

    // Status words 1 to 4 by index 0 to 3 (the colouring code names them by their use).
    LONG& Status(int index)
    {
        switch (index & 3)
        {
        case 0:
            return status1;
        case 1:
            return status2;
        case 2:
            return status3;
        default:
            return status4;
        }
    }
    LONG Status(int index) const { return const_cast<GRID_MATRIX_ELEMENT*>(this)->Status(index); }
};

// Copies text into a 24-byte field: at most 23 bytes, the rest zero, always terminated.
void PdCopyGridText(char (&field)[GRID_TEXT_SIZE], const CString& text);

class PdCellElement : public PdElement
{
public:
    explicit PdCellElement(PdObject* pContainer = nullptr);
    PdCellElement(const PdCellElement& other);
    ~PdCellElement() override;

    PdCellElement& operator=(const PdCellElement& other);
    PdObject& operator=(const PdObject* pSource) override;
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    WORD Row() const { return m_nRow; }
    WORD Col() const { return m_nCol; }
    WORD& Row() { return m_nRow; }
    WORD& Col() { return m_nCol; }
    void SetRowCol(WORD row, WORD col)
    {
        m_nRow = row;
        m_nCol = col;
    }
    void SetSubId(WORD subId) override { m_nSubId = subId; }
    int GetSubId() const override { return m_nSubId; }
    void SetInstructionId(WORD id, WORD subId)
    {
        SetInstId(id);
        m_nSubId = subId;
    }
    void GetInstructionId(WORD& id, WORD& subId) const
    {
        id = GetInstId();
        subId = m_nSubId;
    }
    GRID_GRAPHIC GetGraphicType() const { return m_eGraphic; }
    void SetGraphicType(GRID_GRAPHIC graphic) { m_eGraphic = graphic; }
    GRID_VERTICAL GetVertType() const { return m_eVertical; }
    void SetVertType(GRID_VERTICAL vertical) { m_eVertical = vertical; }
    GRID_CELL_LINE GetBoxTop() const { return m_eBoxTop; }
    GRID_CELL_LINE GetBoxBottom() const { return m_eBoxBottom; }
    void SetBoxLines(GRID_CELL_LINE top, GRID_CELL_LINE bottom)
    {
        m_eBoxTop = top;
        m_eBoxBottom = bottom;
    }
    int GetSize() const { return m_aRegions.GetSize(); }
    // The region at the index; a bad index throws the internal index code.
    const GRID_REGION& GetRegion(int index) const;
    void AddRegion(const GRID_REGION& region) { m_aRegions.Add(region); }
    LONG GetStatusWord(int index) const;
    void SetStatusWord(int index, LONG value);
    LONG GetExtra() const { return m_nExtra; }
    void SetExtra(LONG value) { m_nExtra = value; }

    // Whether Store writes the same bytes for both cells, found without storing their records
    // (the operands are compared in their stored form); false when either cannot be stored.
    bool StoresAs(const PdCellElement& other) const;

    GRID_MATRIX_ELEMENT GetMatrixElement() const;
    // Leaves exactly three regions; texts are terminated within their fields.
    int SetMatrixElement(const GRID_MATRIX_ELEMENT& element);
    int IsTopElement(LANGUAGE language) const;
    void GetBoxMnemonic(PdString& mnemonic) const;
    void SetBoxMnemonic(const PdString& mnemonic);

    int ReplaceOperand(WORD index, const CBaseOperand* pOperand) override;
    void RenameCall(const CString& oldName, const CString& newName) override;
    void RenumberCall(const Pd_ID& oldId, const Pd_ID& newId) override;
    void ExitStatus() override;

    // The sub-id and the region count have one byte each in the stored form: a value that
    // does not fit refuses the save with SC_STREAM_TOO_LONG.
    void Store(CCompMemFile& file) const override;
    // Versions 0 to 3.
    void Retrieve(CCompMemFile& file) override;
    // The fix-ups of a replaced operand (also run by the map on a replaced cell).
    void FixOperands();

private:
    WORD m_nRow = 0;
    WORD m_nCol = 0;
    WORD m_nSubId = 0;
    GRID_GRAPHIC m_eGraphic = NO_ELEMENT;
    GRID_VERTICAL m_eVertical = 0;
    GRID_CELL_LINE m_eBoxTop = 0;
    GRID_CELL_LINE m_eBoxBottom = 0;
    CArray<GRID_REGION, const GRID_REGION&> m_aRegions;
    LONG m_aStatus[4] = {};
    LONG m_nExtra = 0;
};
