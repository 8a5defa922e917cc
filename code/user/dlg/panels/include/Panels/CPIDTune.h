// The PID tuning control panel: a modeless window that shows one PID loop of the controller
// live (trend chart, process-variable bar, output bar, tuning values), starts and stops the
// controller's auto-tune, writes tuning values by hand and, on closing, offers to keep the
// tuned values in the project's loop configuration.
#pragma once

#include <Panels/CChart.h>
#include <Panels/CPIDTuneThread.h>

#include <Ifaceset/wizard/EXPIDWizardConfiguration.h>

#include <Sheets/CHeaderDlg.h>

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Posted to the main window when the panel closes (wParam 1).
inline constexpr UINT WM_PD_PID_PANEL_CLOSED = 0x8042;
// Sent to the panel itself with a status code in wParam: a communication error.
inline constexpr UINT WM_PD_PID_ERROR = 0x401;
// The panel's own code for a number text it refuses.
inline constexpr LONG PD_PID_BAD_NUMBER = 1804;
// The header band: its height, texts and bitmap.
inline constexpr int PD_PID_HEADER_HEIGHT = 70;
inline constexpr LONG PD_PID_HEADER_TITLE = 16107;
inline constexpr LONG PD_PID_HEADER_SUBTITLE = 16108;
inline constexpr UINT PD_PID_HEADER_BITMAP = 3809;
// The panel's help page.
inline constexpr DWORD PD_PID_HELP_CONTEXT = 105724;

class CPIDTune : public CHeaderDlg
{
public:
    enum Mode
    {
        Manual = 0,
        Auto = 1
    };
    enum UpdateResult
    {
        UpdateNone,
        UpdateWritten,
        UpdateFailed
    };

    // `makeLink` gives the worker its own connection (null: the connection host's for the
    // current access point).
    explicit CPIDTune(CWnd* pParent, CPIDTuneThread::LinkMaker makeLink = {});
    ~CPIDTune() override;

    // Checks the project's loops and creates the window; FALSE (after telling the user) when
    // the loops are not valid.
    BOOL Create();
    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void OnTimer(UINT_PTR nIDEvent) override;
    int ShowHelp() override;

    void StopTuneThread();
    void OnPLCRun();
    void OnPLCStop();
    // Asks whether the tuned values go into the project's loop (only after a change).
    void QuerySaveConfig();

    // "+INF", "-INF", "NAN", or "%.7G" (in the "C" locale's form) with ".0" when the text has
    // no '.', 'e' or 'E'.
    static CString FormatValue(float value);
    // The check of a gain (0), integral (1) or derivative (2) text on focus loss (trimmed,
    // upper-cased first).
    static BOOL IsValidNumberText(int nEdit, const CString& text);
    // The value a text stands for: "+INF"/"INF" and "-INF" as infinities, else the real it
    // holds as a whole (0 when it holds none).
    static float ParseValue(const CString& text);
    // The loop number of a loop list text: the digit after the five characters "Loop " that
    // follow the first '(' ("(Loop 3)"); `nCurrent` when the text has none.
    static int ParseLoopNumber(const CString& text, int nCurrent);
    // A chart time-step text brought into 1..480.
    static CString ClampTimeStep(const CString& text);

    // State the tests look at.
    const CPIDLoopImage& Image() const { return m_image; }
    CPIDTuneThread& Thread() { return *m_pThread; }
    CChart* Chart() const { return m_pChart; }
    CPVProgCtrl* ProcessBar() const { return m_pPVBar; }
    int GetLoopNumber() const { return m_nLoop; }
    DWORD GetTableOffset() const { return m_dwTable; }
    Mode GetMode() const { return m_eMode; }
    BOOL IsCommFailed() const { return m_bCommFailed; }
    BOOL IsTuning() const { return m_bTuning; }
    BOOL IsChanged() const { return m_bChanged; }
    BOOL IsTimerRunning() const { return m_bTimer; }
    UpdateResult GetUpdateResult() const { return m_eUpdate; }
    CString GetStatusText() const;
    const EXPIDWizardConfiguration& Config() const { return m_config; }
    std::array<BYTE, 4> TuneBytes() const { return m_tune; }
    void SetChanged() { m_bChanged = TRUE; }
    // Writes bits 0..3 of the tune configuration byte (bits 4..7 kept) to the controller.
    void WriteTuneConfig(BOOL bAutoB, BOOL bAutoA, BOOL bBit3, BOOL bBit2);
    EXPIDWizardConfiguration& ConfigCopy() { return m_config; }
    DWORD TableOffset() const { return m_dwTable; }
    const PdNetworkInfo& Target() const { return m_target; }

    // The handlers of the controls.
    void OnStartStopTune();
    void OnAdvanced();
    void OnUpdatePLC();
    void OnAutoTune();
    void OnManual();
    void OnLoopChanged();
    void OnSetTime();
    void OnPause();
    void OnEditDone(int nEdit);
    void OnActionButton();
    void OnClose();

private:
    enum
    {
        kTimer = 1
    };
    enum ActionRole
    {
        ActionNone,
        ActionPlcType,
        ActionRun
    };

    LONG ReadDeviceInfo();
    void FillLoopList();
    void SelectLoop();
    void ComputeSpans();
    void SetupBars();
    // A one-off read of the selected loop's table into the image; FALSE after an error (the
    // worker is stopped and the error sent).
    BOOL ReadNow();
    void AddSamples();
    void ReadTuneBytes();
    void RefreshStatus();
    void UpdateStatusText(BOOL bBlocking);
    void UpdateControls(BOOL bDisableAll);
    void ShowRecommendedValues();
    void ShowCurrentValues();
    void ClearEdits();
    LONG WriteTuneByte(int nOffset, BYTE value);
    void WriteTuneControl(BOOL bStart);
    void ClearTuneResult();
    void StopOnError(LONG status);
    void OnError(LONG status);
    BOOL Finished() const { return (m_tune[0] & 0x80) != 0; }
    int ResultCode() const { return m_tune[0] & 0x7F; }
    BOOL Blocking() const { return m_bNotSupported || m_bStop || m_bNoLoop || m_bTuneFailed || m_bCommFailed; }

    CPIDTuneThread::LinkMaker m_makeLink;
    std::unique_ptr<CPIDTuneThread> m_pThread;
    CPIDLoopImage m_image;
    EXPIDWizardConfiguration m_config;
    CPIDLoopImage::Spans m_spans;
    PdNetworkInfo m_target;
    CString m_strStation;
    CString m_strType;
    int m_nLoop = -1;
    DWORD m_dwTable = 0;
    Mode m_eMode = Auto;
    std::array<Mode, 8> m_modes{};
    int m_nTimeStep = 1;
    int m_nTicks = 0;
    BOOL m_bPaused = FALSE;
    BOOL m_bTimer = FALSE;
    BOOL m_bTuning = FALSE;
    BOOL m_bNotSupported = FALSE;
    BOOL m_bStop = FALSE;
    BOOL m_bNoLoop = FALSE;
    BOOL m_bTuneFailed = FALSE;
    BOOL m_bCommFailed = FALSE;
    BOOL m_bWarning = FALSE;
    BOOL m_bChanged = FALSE;
    BOOL m_bNoTuneStarted = TRUE;
    BOOL m_bSuspendStatus = FALSE;
    BOOL m_bClosing = FALSE;
    UpdateResult m_eUpdate = UpdateNone;
    ActionRole m_eAction = ActionNone;
    int m_nPendingError = -1;
    // Result, status, configuration and control bytes of the table (offsets 42, 41, 43, 40).
    std::array<BYTE, 4> m_tune{0, 0, 3, 0};

    QComboBox* m_pLoops = nullptr;
    CChart* m_pChart = nullptr;
    CPVProgCtrl* m_pPVBar = nullptr;
    QProgressBar* m_pOutBar = nullptr;
    std::array<QLineEdit*, 3> m_edits{};
    QRadioButton* m_pAuto = nullptr;
    QRadioButton* m_pManual = nullptr;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pAdvanced = nullptr;
    QPushButton* m_pUpdate = nullptr;
    QPushButton* m_pAction = nullptr;
    QPushButton* m_pPause = nullptr;
    QLineEdit* m_pTimeStep = nullptr;
    QPlainTextEdit* m_pStatus = nullptr;
};
