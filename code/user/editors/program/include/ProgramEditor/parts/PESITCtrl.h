// PESITCtrl: the symbol information table under a network: one row for every symbol the
// network's operands use (name, address, data type, comment), fed row by row from the
// executive, with Define and Edit Symbol for the row under the cursor and dragging a cell's
// text out as plain text.
#pragma once

#include <ProgramEditor/parts/PEGridBaseCtrl.h>

#include <Ifaceset/object/EXSymbolsVector.h>

#include <functional>

// Runs the Define Symbol (TRUE) or Edit Symbol dialog for a name, an address and the data
// types allowed; answers TRUE when it ended with OK. The main program installs the dialogs.
using PESymbolDialog = std::function<BOOL(BOOL bDefine, const CString& name, const CString& address, DWORD mask)>;
PESymbolDialog PESetSymbolDialog(PESymbolDialog dialog);

class PESITCtrl final : public PEGridBaseCtrl
{
public:
    PESITCtrl();

    int GetRowCount() override;
    BOOL LoadRow(int nRow) override;
    void GetCellText(CString* pOut, int nRow, int nColumn) override;
    COLORREF GetCellTextColor(int nRow, int nColumn) override;
    CFont* GetHeaderFont() override;
    CFont* GetCellFont() override;
    UINT GetHelpContextId() override { return 35030; }
    BOOL IsColumnVisible(int nColumn) override;
    int GetDefaultColumnWidth(int nColumn) override;
    int GetMinColumnWidth(int nColumn) override;
    void GetWidthValueFormat(CString* pOut) override { *pOut = "Col%dWidth"; }
    int UpdateColumnWidths() override;
    BOOL OffersSymbolCommands() override;
    void GetPositionText(CString* pOut) override;

    // The commands of the table and whether they apply to the cursor row now.
    BOOL IsCommandEnabled(UINT nID);
    void OnDefineSymbol();
    void OnEditSymbol();
    // The text that a Ctrl-drag of the cursor cell carries.
    CString GetDragText();
    const SYM_ELEMENT& GetRowRecord() const { return m_row; }

    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    void OnDefaultAction() override;

private:
    void RunSymbolDialog(BOOL bDefine);
    SYM_ELEMENT m_row;
};
