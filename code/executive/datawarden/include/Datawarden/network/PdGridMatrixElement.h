// PdGridMatrixElement: one cell of an open network in memory: its location, the virtual
// location its users carry, and the fields of the flat cell record.
#pragma once

#include <Datawarden/network/GridTypes.h>
#include <afx/CString.h>

class PdGridMatrixElement
{
public:
    PdGridMatrixElement();
    PdGridMatrixElement(WORD row, WORD column);
    // A copy of the source at another location: status words 1 to 4 start at 0.
    PdGridMatrixElement(const PdGridMatrixElement* pSource, WORD row, WORD column);
    PdGridMatrixElement(const PdGridMatrixElement& other);
    // An element from a record at a location: every field of the record is taken.
    PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource, WORD row, WORD column);
    // An element from a record alone: status words 1 to 4 start at 0; the location is the
    // caller's to set.
    explicit PdGridMatrixElement(const GRID_MATRIX_ELEMENT* pSource);
    virtual ~PdGridMatrixElement() = default;

    // Assignments never change the location or the virtual location. From an element the
    // fifth status word stays; from a record it is taken.
    PdGridMatrixElement& operator=(const PdGridMatrixElement& other);
    PdGridMatrixElement& operator=(const GRID_MATRIX_ELEMENT* pSource);
    PdGridMatrixElement& operator=(const GRID_MATRIX_ELEMENT& source);

    void GetGridMatrixElement(GRID_MATRIX_ELEMENT& record) const;
    // As GetGridMatrixElement, but the fifth status word is 0: the record the managers store.
    GRID_MATRIX_ELEMENT GetMatrixElement() const;

    void Clear();
    int IsCellEmpty() const { return m_Record.graphic == NO_ELEMENT && m_Record.vertical == 0; }

    GRID_GRAPHIC GetElementType() const { return m_Record.graphic; }
    void SetElementType(GRID_GRAPHIC graphic) { m_Record.graphic = graphic; }
    GRID_VERTICAL GetVerticalType() const { return m_Record.vertical; }
    void SetVerticalType(GRID_VERTICAL vertical) { m_Record.vertical = vertical; }
    WORD GetInstID() const { return m_Record.instId; }
    void SetInstID(WORD id) { m_Record.instId = id; }
    WORD GetSubID() const { return m_Record.subId; }
    void SetSubID(WORD id) { m_Record.subId = id; }
    WORD GetRow() const { return m_row; }
    WORD GetCol() const { return m_column; }
    void SetRow(BYTE row) { m_row = row; }
    void SetColumn(BYTE column) { m_column = column; }
    WORD GetVirtualRow() const { return virtualRow; }
    void SetVirtualRow(WORD row) { virtualRow = row; }
    WORD GetVirtualCOL() const { return virtualColumn; }
    void SetVirtualCOL(WORD column) { virtualColumn = static_cast<WORD>(column & 0xFF); }
    GRID_CELL_LINE GetBoxTopPoint() const { return m_Record.boxTop; }
    void SetBoxTopPoint(GRID_CELL_LINE line) { m_Record.boxTop = line; }
    GRID_CELL_LINE GetBoxBottomPoint() const { return m_Record.boxBottom; }
    void SetBoxBottomPoint(GRID_CELL_LINE line) { m_Record.boxBottom = line; }
    int IsBoxTop() const { return m_Record.boxTop == 0 ? 1 : 0; }

    int SetaRegions(GRID_CELL_REGION region, const CString& text1, const CString& text2, GRID_ALIGN align1,
                    GRID_ALIGN align2, GRID_TICK_TYPE tick1, GRID_TICK_TYPE tick2);
    // At most 23 characters are kept.
    void SetTextString_1(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align);
    void SetTextString_2(GRID_CELL_REGION region, const CString& text, GRID_ALIGN align);
    CString GetTextString_1(GRID_CELL_REGION region) const;
    CString GetTextString_2(GRID_CELL_REGION region) const;
    void GetString1(GRID_CELL_REGION region, CString& text) const { text = GetTextString_1(region); }
    void GetString2(GRID_CELL_REGION region, CString& text) const { text = GetTextString_2(region); }
    int IsTextEmpty_1(GRID_CELL_REGION region) const;
    int IsTextEmpty_2(GRID_CELL_REGION region) const;
    void SetTextAlignment_1(GRID_CELL_REGION region, GRID_ALIGN align) { Region(region).align1 = align; }
    void SetTextAlignment_2(GRID_CELL_REGION region, GRID_ALIGN align) { Region(region).align2 = align; }
    void SetAlignment1(GRID_CELL_REGION region, GRID_ALIGN align) { Region(region).align1 = align; }
    void SetAlignment2(GRID_CELL_REGION region, GRID_ALIGN align) { Region(region).align2 = align; }
    GRID_ALIGN GetAlignment1(GRID_CELL_REGION region) const { return Region(region).align1; }
    GRID_ALIGN GetAlignment2(GRID_CELL_REGION region) const { return Region(region).align2; }
    GRID_TICK_TYPE GetTick_1(GRID_CELL_REGION region) const { return Region(region).tick1; }
    GRID_TICK_TYPE GetTick_2(GRID_CELL_REGION region) const { return Region(region).tick2; }
    void SetTick_1(GRID_CELL_REGION region, GRID_TICK_TYPE tick) { Region(region).tick1 = tick; }
    void SetTick_2(GRID_CELL_REGION region, GRID_TICK_TYPE tick) { Region(region).tick2 = tick; }
    // A region outside 0 to 2 is ignored.
    void SetBracketType(GRID_BRACKET bracket, int region);

    LONG GetStatus(int index) const { return m_Record.Status(index & 3); }
    LONG GetStatus5() const { return m_Record.status5; }
    void SetStatus5(LONG value) { m_Record.status5 = value; }

private:
    // Region indexes are cut to 0 to 2 so that a bad index never reaches past the rows.
    static int RegionIndex(GRID_CELL_REGION region)
    {
        return region < 0 ? 0 : (region > 2 ? 2 : static_cast<int>(region));
    }
    GRID_REGION& Region(GRID_CELL_REGION region) { return m_Record.regions[RegionIndex(region)]; }
    const GRID_REGION& Region(GRID_CELL_REGION region) const { return m_Record.regions[RegionIndex(region)]; }
    void CopyIdentity(const GRID_MATRIX_ELEMENT& source);

    WORD m_row = 0;
    WORD m_column = 0;
    WORD virtualRow = 0;
    WORD virtualColumn = 0;
    GRID_MATRIX_ELEMENT m_Record;
};
