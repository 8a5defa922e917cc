// PdPageSetupDialog: paper, orientation and the four margins, with PdPrintSpinCtrl spin
// buttons beside the margin fields (fixed limits and steps in millimetres or inches), and the
// Header/Footer button. PdRunPageSetup is the main frame's Page Setup: it converts the page
// setup to the dialog's units and back, keeps the margins within their limits and copies the
// result into the stored printer settings and the project's print properties.
#pragma once

#include <PrintView/PdPageSetup.h>
#include <ui/controls/CDialog.h>

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// A spin button whose buddy edit holds a margin as text: millimetres ("25mm", decimal
// comma) in the metric system, else inches ("1.00\"").
class PdPrintSpinCtrl
{
public:
    void Attach(QLineEdit* pBuddy, BOOL bMetric);
    void SetRange(float fMin, float fMax)
    {
        m_fMin = fMin;
        m_fMax = fMax;
    }
    // The buddy's number (a comma read as a point; unreadable: 0), clamped to the limits.
    float GetValue() const;
    // Clamps and writes the buddy's text.
    void SetValue(float fValue);
    // The spin notification: the arrow up gives delta -1 and raises the value one step.
    void OnDeltaPos(int nDelta) { SetValue(GetValue() - static_cast<float>(nDelta) * Step()); }
    // Read, clamp, write (leaving the field).
    void Normalize() { SetValue(GetValue()); }
    float Step() const { return m_bMetric ? 1.0f : 0.05f; }
    QLineEdit* GetBuddy() const { return m_pBuddy; }

private:
    QLineEdit* m_pBuddy = nullptr;
    BOOL m_bMetric = FALSE;
    float m_fMin = 0;
    float m_fMax = 0;
};

class PdPageSetupDialog : public CDialog
{
public:
    explicit PdPageSetupDialog(CWnd* pParent = nullptr);

    // In: the margins in the dialog's units (hundredths of a millimetre or thousandths of an
    // inch), the paper code and orientation. Out after OK: the same.
    std::array<int, 4> m_margins{}; // left, top, right, bottom
    short m_nPaperCode = 1;
    short m_nOrientation = 1;
    BOOL m_bMetric = FALSE;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    // The spin control of a margin (0 top, 1 bottom, 2 left, 3 right: buttons 2609 to 2612).
    PdPrintSpinCtrl& GetSpin(int nIndex) { return m_spins[static_cast<size_t>(nIndex)]; }

private:
    std::array<PdPrintSpinCtrl, 7> m_spins;
    QComboBox* m_pPaper = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
};

// The page setup procedure of the main frame on the given setup; FALSE when cancelled (then
// nothing changes). The stored printer record (148 bytes) gets the chosen paper code and
// orientation, and the project's print properties the margins, paper size and record.
BOOL PdRunPageSetup(PdPageSetup& setup, CWnd* pParent = nullptr);

// The application's stored printer settings (the 148-byte device record).
std::array<BYTE, 148>& PdGetAppPrinterSettings();

// Rounds to the nearest multiple of 10, halves away from zero.
int PdRoundToTen(int nValue);
