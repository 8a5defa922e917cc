// The advanced auto-tune parameters of one PID loop: hysteresis, deviation, initial output
// step, watchdog time, whether the controller determines hysteresis and deviation itself, and
// the dynamic response. OK writes them to the controller and into the panel's loop copy.
#pragma once

#include <Online/CNumericEditCtrl.h>
#include <Panels/CPIDTuneThread.h>

#include <ui/controls/CDialog.h>

#include <array>

class CPIDTune;
class QCheckBox;
class QRadioButton;

class CPIDAdvancedDlg : public CDialog
{
public:
    CPIDAdvancedDlg(const CPIDLoopImage& image, CPIDTune* pPanel);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    void OnAutomatic();
    void OnResponse(int nResponse);
    void OnEditDone(UINT nID);

    // The byte written back: bits 0 to 3 from the dialog, bits 4 to 7 as read.
    BYTE ConfigurationByte() const;
    float Hysteresis() const { return m_fHysteresis; }
    float Deviation() const { return m_fDeviation; }
    float OutputStep() const { return m_fStep; }
    float Watchdog() const { return m_fWatchdog; }
    CNumericEditCtrl& Edit(int n) { return m_edits[static_cast<size_t>(n)]; }

private:
    const CPIDLoopImage& m_image;
    CPIDTune* m_pPanel;
    float m_fHysteresis = 0;
    float m_fDeviation = 0;
    float m_fStep = 0;
    float m_fWatchdog = 0;
    BOOL m_bAutoA = FALSE;
    BOOL m_bAutoB = FALSE;
    BOOL m_bBit2 = FALSE;
    BOOL m_bBit3 = FALSE;
    std::array<CNumericEditCtrl, 4> m_edits;
    QCheckBox* m_pAutomatic = nullptr;
    std::array<QRadioButton*, 4> m_responses{};
};
