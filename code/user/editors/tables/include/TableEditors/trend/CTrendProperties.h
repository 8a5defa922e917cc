// CTrendProperties: the properties of one trend row of a status chart: its operand, its
// display format among those the operand allows in a trend, and a fixed value range for the
// graph instead of the automatic one. It reads the row when it opens and writes the whole row
// back with one executive call on OK; the model's answer decides which field is wrong.
#pragma once

#include <TableEditors/charts/PdChartExec.h>

#include <ui/controls/CControls.h>
#include <ui/controls/CDialog.h>

inline constexpr UINT IDD_PD_TREND_PROPERTIES = 372;

class CTrendProperties : public CDialog
{
public:
    CTrendProperties(const Pd_ID& chart, int nRow, CWnd* pParent = nullptr, IPdChartExec* pExec = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void CreateControls(QDialog* pDialog) override;

    // Enables the range or the format by the Lock Range box and empties both limits.
    void OnLockRange();
    // Offers the formats the model allows in a trend for the operand in the address field.
    void RefillFormats();

    const CHT_ELEMENT& GetRowRecord() const { return m_Row; }

    Pd_ID m_ChartId;
    int m_nRow;
    CHT_ELEMENT m_Row;

    CButton m_RangeGroup;   // 1017
    CStatic m_LowLabel;     // 4582
    CStatic m_HighLabel;    // 4581
    CButton m_LockRange;    // 4578
    CEdit m_LowEdit;        // 4580
    CEdit m_HighEdit;       // 4579
    CEdit m_AddressEdit;    // 4201
    CComboBox m_FormatList; // 4577

private:
    IPdChartExec& m_exec;
};
