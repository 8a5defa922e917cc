// PdGridData: the cell data of the program's grids (the table editors' views and the wizard
// grids): the grid's cell store that answers each data cell from the owner's model when it is
// painted or edited, and the two clipboard test routines that the testing commands run.
#pragma once

#include <ui/controls/CZelGrid.h>

class PdGridData : public IZelGridCellData
{
public:
    PdGridData();
    ~PdGridData() override;

    int m_bModified = 0;
    int m_bNotify = 1;

    virtual int IsCellEditable(int nRow, int nCol) { return 0; }
    virtual int GetDataState() { return 0; }

    // The cell store (IZelGridCellData): the derived data answers its rows.
    BOOL GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style) override { return FALSE; }
    BOOL StoreValueRowCol(int nRow, int nCol, const CString& value) override { return TRUE; }

    // The clipboard tests of the testing commands (33381 the first, 33382 the second, Ctrl+F11
    // the test copy); a data kind that has something to check overrides them. Each answers
    // whether it ran.
    virtual BOOL ClipboardTest1() { return FALSE; }
    virtual BOOL ClipboardTest2() { return FALSE; }
    virtual BOOL ClipboardTestCopy() { return FALSE; }
};
