// PESTLStatusCtrl: the STL status columns beside a statement list while program status runs:
// for every statement line the line itself, the values of its operands, the logic stack bits
// and the result flags, with icons for forced operands; Write, Force and Unforce act on the
// operand under the cursor. The program options choose the columns; widths are kept in the
// registry.
#pragma once

#include <ProgramEditor/parts/PEGridBaseCtrl.h>

#include <Ifaceset/object/PdClrStringList.h>

// Commands of the status columns.
inline constexpr UINT ID_PE_WRITE_OPERAND = 40140;
inline constexpr UINT ID_PE_FORCE_OPERAND = 33166;
inline constexpr UINT ID_PE_UNFORCE_OPERAND = 33167;
inline constexpr int PE_STATUS_COLUMNS = 30;

class PESTLStatusCtrl : public PEGridBaseCtrl
{
public:
    PESTLStatusCtrl();

    int GetRowCount() override;
    int GetWidth() override { return GetTotalWidth() + 21; }
    BOOL HasProgramStatus() override { return TRUE; }
    int GetFirstStatusLine() override { return m_nFirstLine; }
    int GetLastStatusLine() override { return m_nLastLine; }
    UINT GetHelpContextId() override { return 35070; }
    void SetHeaderHeight(int nHeight) override;
    BOOL LoadRows(int nFirst, int nLast) override;
    // Placed by the view's layout: the lines in view are taken in at once, since the view asks
    // the controller for the status of those lines right after its layout, before the columns
    // are drawn at their new place.
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    void GetCellText(CString* pOut, int nRow, int nColumn) override;
    COLORREF GetCellTextColor(int nRow, int nColumn) override;
    void GetCellTextRect(RECT* pOut, int nRow, int nColumn) override;
    int DrawCellText(CDC* pDC, int nRow, int nColumn, BOOL bSelected) override;
    int DrawCellIcon(CDC* pDC, int nRow, int nColumn) override;
    void MeasureFonts() override;
    CFont* GetHeaderFont() override;
    CFont* GetCellFont() override;
    BOOL IsColumnVisible(int nColumn) override;
    int GetDefaultColumnWidth(int nColumn) override;
    int GetMinColumnWidth(int nColumn) override;
    void GetColumnToolTip(CString* pOut, int nColumn) override;
    void GetWidthValueFormat(CString* pOut) override { *pOut = "STLStatusWidth%d"; }
    int UpdateColumnWidths() override;
    BOOL OffersWriteForce() override { return TRUE; }
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

    // The commands and whether they apply to the cursor cell now.
    BOOL IsCommandEnabled(UINT nID);
    void OnWriteOrForce(BOOL bForce);
    void OnUnforce();
    int GetCharWidth() const { return m_nCharWidth; }
    const PdClrStringList& GetLines() const { return m_lines; }
    // The held line of a data row, null when the row is not held.
    const PdClrString* HeldLine(int nRow) const;

protected:
    // The status settings of the program options.
    int Setting(const char* name, int nDefault) const;

private:
    PdClrStringList m_lines;
    int m_nFirstLine = -1;
    int m_nLastLine = -1;
    int m_nCharWidth = 8;
};
