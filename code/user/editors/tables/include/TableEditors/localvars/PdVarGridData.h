// PdVarGridData: the cell data of the local variable table of one program unit: the column
// table's values, colours, controls and length limits, which cells may be edited (never the
// variable type, not a fixed first row, nothing while the unit is read-only or program status
// runs), and the stores of name, data type and comment into the model.
#pragma once

#include <TableEditors/charts/PdChtGridData.h>
#include <TableEditors/localvars/PdVarExec.h>

class PdVarGridData final : public PdGridData
{
public:
    explicit PdVarGridData(const Pd_ID& pou, IPdVarExec* pExec = nullptr);

    void SetPouId(const Pd_ID& pou) { m_PouId = pou; }
    const Pd_ID& GetPouId() const { return m_PouId; }

    BOOL GetCellStyle(int nRow, int nCol, PdTableCellStyle& style, int nRequest);
    BOOL StoreStyleRowCol(int nRow, int nCol, const CString& value);
    int IsCellEditable(int nRow, int nCol) override;
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override;
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override
    {
        return StoreStyleRowCol(nRow, nCol, value);
    }
    // Answers the read-only state as the data state of the view.
    int GetDataState() override { return IsReadOnly(); }
    // The unit may not be changed now: its write-access bits are clear or program status runs.
    BOOL IsReadOnly();
    // The unit is password protected (its protection bits are set).
    BOOL IsProtected() const { return (m_PouId.protection & 0xF00) != 0; }

    // 1 when the first row is fixed (its editable flag is clear); read with row 1.
    int m_bFirstRowLocked = 0;

private:
    IPdVarExec& m_exec;
    Pd_ID m_PouId;
};

// The flag bits of a local variable row.
inline constexpr WORD VAR_ROW_UNDEFINED = 0x1;
inline constexpr WORD VAR_ROW_ILLEGAL_USE = 0x2;
inline constexpr WORD VAR_ROW_ILLEGAL_SYNTAX = 0x4;
inline constexpr WORD VAR_ROW_FIRST_EDITABLE = 0x8;
