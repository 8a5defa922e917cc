// CRCPoint: a connection point of a picture under construction in the reverse compilers,
// with the saved branch point (PdMidline) and the saved box output (PdENO) built on it.
#pragma once

#include <Sysbase/code/PdAddressOperand.h>

// A place in a layer: the element at (row, column) itself (orient 0), or the free place
// right of the element at (row, column - 1), that element's output (orient 1). No bounds
// are checked here.
class CRCPoint
{
public:
    CRCPoint() = default;
    CRCPoint(int row, int column, int orient) : m_nRow(row), m_nColumn(column), m_nOrient(orient) {}
    CRCPoint(const CRCPoint&) = default;
    CRCPoint& operator=(const CRCPoint&) = default;
    virtual ~CRCPoint() = default;

    int GetRow() const { return m_nRow; }
    void SetRow(int row) { m_nRow = row; }
    int GetColumn() const { return m_nColumn; }
    void SetColumn(int column) { m_nColumn = column; }
    int GetOrient() const { return m_nOrient; }
    void SetOrient(int orient) { m_nOrient = orient; }
    int GetNegate() const { return m_bNegate; }
    void SetNegate(int negate) { m_bNegate = negate; }
    int GetTBranch() const { return m_bTBranch; }
    int HasTBranch() const { return m_bTBranch; }
    void SetTBranch(int tBranch) { m_bTBranch = tBranch; }
    void GetRCPoint(int& row, int& column, int& orient) const
    {
        row = m_nRow;
        column = m_nColumn;
        orient = m_nOrient;
    }
    // Leaves the negate and T-branch marks as they are.
    void SetRCPoint(int row, int column, int orient)
    {
        m_nRow = row;
        m_nColumn = column;
        m_nOrient = orient;
    }
    void MoveDown(int n) { m_nRow += n; }
    void MoveUp(int n) { m_nRow -= n; }
    void MoveRight(int n) { m_nColumn += n; }
    void MoveLeft(int n) { m_nColumn -= n; }

private:
    int m_nRow = 1;
    int m_nColumn = 1;
    int m_nOrient = 0;
    int m_bNegate = 0;
    int m_bTBranch = 0;
};

// A saved branch point (LPS): the point and the place of its layer on the layer stack.
class PdMidline : public CRCPoint
{
public:
    PdMidline() = default;
    PdMidline(const CRCPoint& point, int index) : CRCPoint(point) { SetIndex(index); }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index < 0 ? 0 : index; }

private:
    int m_nIndex = 0;
};

// A box output saved to a local bit: the bit, where the output stands, and an index.
// (The operand class is final, so the bit is held, not derived from.)
class PdENO
{
public:
    PdENO() = default;
    PdAddressOperand& Bit() { return m_Bit; }
    const PdAddressOperand& Bit() const { return m_Bit; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index < 0 ? 0 : index; }
    CRCPoint& Point() { return m_Point; }
    const CRCPoint& Point() const { return m_Point; }

private:
    PdAddressOperand m_Bit;
    CRCPoint m_Point;
    int m_nIndex = 0;
};
