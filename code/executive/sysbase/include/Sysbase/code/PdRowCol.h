// PdRowCol: a cell position in the grid of a ladder or block-diagram network.
#pragma once

#include <win/WinTypes.h>

class CCompMemFile;

// As one 32-bit value the row is the low half and the column the high half.
class PdRowCol
{
public:
    PdRowCol(int nRow = 0, int nCol = 0) : m_nRow(static_cast<WORD>(nRow)), m_nCol(static_cast<WORD>(nCol)) {}
    PdRowCol(const PdRowCol&) = default;
    PdRowCol& operator=(const PdRowCol&) = default;
    PdRowCol& operator=(DWORD packed)
    {
        m_nRow = static_cast<WORD>(packed & 0xFFFF);
        m_nCol = static_cast<WORD>(packed >> 16);
        return *this;
    }
    operator DWORD() const { return static_cast<DWORD>(m_nCol) * 65536U + m_nRow; }

    WORD Row() const { return m_nRow; }
    WORD Col() const { return m_nCol; }
    WORD& Row() { return m_nRow; }
    WORD& Col() { return m_nCol; }

    bool operator==(const PdRowCol& other) const { return m_nRow == other.m_nRow && m_nCol == other.m_nCol; }
    bool operator!=(const PdRowCol& other) const { return !(*this == other); }
    // Row-major order.
    bool operator<(const PdRowCol& other) const
    {
        return m_nRow != other.m_nRow ? m_nRow < other.m_nRow : m_nCol < other.m_nCol;
    }
    bool operator>(const PdRowCol& other) const { return other < *this; }
    bool operator<=(const PdRowCol& other) const { return !(other < *this); }
    bool operator>=(const PdRowCol& other) const { return !(*this < other); }

    // Version 0, then the low bytes of row and column: rows and columns above 255 do not
    // survive the stored form, which the grid sizes never reach.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

private:
    WORD m_nRow;
    WORD m_nCol;
};
