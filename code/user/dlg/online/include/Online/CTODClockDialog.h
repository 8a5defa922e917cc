// The PLC Clock Operations dialog: reads and sets the controller's clock and, where the
// controller supports it, its daylight saving rule.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

#include <QDateTime>

class QComboBox;
class QDateTimeEdit;

class CTODClockDialog : public CDialog
{
public:
    explicit CTODClockDialog(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void CreateControls(QDialog* pDialog) override;

    // Reads the controller's clock; the time read (2000-01-01 00:00:00 when nothing was).
    QDateTime ReadPLCClock();
    void OnReadPLC();
    void OnReadPC();
    void OnPickerChanged();
    void OnTimer(UINT_PTR nIDEvent) override;
    void UpdateControls();
    void ComputeDSTRule();
    // Writes the clock; TRUE on success.
    BOOL WriteClock();

    // The day of the n-th Sunday of the month from `nStartDay` (the last found when fewer).
    static int NthSunday(int nYear, int nMonth, int nStartDay, int n);
    // The rule of a selection for a year; `userRule` is the controller's own (used when its
    // end month and day are set).
    static sCOMMZel_DST_STATUS RuleFor(int nYear, LONG nSelection, const sCOMMZel_DST_STATUS& userRule);
    static QDateTime Clamp(const QDateTime& time);

    BOOL IsTimeValid() const { return m_bTimeValid; }
    BOOL IsDSTSupported() const { return m_bDSTSupported; }
    // The last Read PLC failed: the pickers show the values of the read before.
    BOOL IsStale() const { return m_bLastReadFailed; }
    const sCOMMZel_DST_STATUS& GetStatus() const { return m_status; }

private:
    LONG SelectedCode() const;
    void SelectCode(LONG nCode);
    void ShowRule();
    void SetPickers(const QDateTime& time);

    int m_nDateFormat = 0;
    int m_b24Hour = 1;
    BOOL m_bUserEdited = FALSE;
    BOOL m_bTimeValid = FALSE;
    BOOL m_bDSTSupported = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bSetting = FALSE;
    BOOL m_bReadFailed = FALSE;
    BOOL m_bLastReadFailed = FALSE;
    sCOMMZel_DST_STATUS m_status{};
    sCOMMZel_DST_STATUS m_userRule{};
    LONG m_nKeptSelection = 0;
    CLOCK_DLG_OPTIONS m_options;
    QComboBox* m_pList = nullptr;
    QDateTimeEdit* m_pDate = nullptr;
    QDateTimeEdit* m_pTime = nullptr;
    QDateTimeEdit* m_pStartDate = nullptr;
    QDateTimeEdit* m_pStartTime = nullptr;
    QDateTimeEdit* m_pEndDate = nullptr;
    QDateTimeEdit* m_pEndTime = nullptr;
    QDateTimeEdit* m_pDelta = nullptr;
};
