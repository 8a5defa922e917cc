// The Execute Scans dialog: how many program scans the controller runs from STOP.
#pragma once

#include <ui/controls/CDialog.h>

class QLineEdit;
class QSpinBox;

class CDialogScans : public CDialog
{
public:
    explicit CDialogScans(CWnd* pParent = nullptr);
    void SetScanCount(DWORD nCount) { m_nCount = nCount; }
    DWORD GetScanCount() const { return m_nCount; }
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    // The edit's text changed: a number of 1 to 65535 is taken, anything else refused.
    void OnChangeCount();
    // The spin control moved by `nDelta` steps.
    void OnSpin(int nDelta);

private:
    DWORD m_nCount = 1;
    DWORD m_nAccepted = 1;
    QLineEdit* m_pEdit = nullptr;
    BOOL m_bSetting = FALSE;
};
