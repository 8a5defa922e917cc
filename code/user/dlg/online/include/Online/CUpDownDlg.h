// The upload/download dialog: the user's side of download, upload, clear and programming the
// memory cartridge. The up/down manager does the work on the shared state record; the dialog
// writes the request and the user's choices into it, moves the manager from state to state
// and shows what the manager wrote back.
#pragma once

#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

class PdTransferAnimation;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class CUpDownBaseDlg : public CDialog
{
public:
    // The record is the up/down manager's (not owned). Throws 0xE0000B01 when the program
    // has no main window.
    CUpDownBaseDlg(UDMGR_DATA* pData, CWnd* pParent = nullptr);
    ~CUpDownBaseDlg() override;

    // Requests; each answers the run status.
    virtual LONG DoUpload(int bNoDialog, int bRunModeEdit, int nOption);
    virtual LONG DoDownload(int bFlag);
    virtual LONG DoClear();
    virtual LONG DoMemoryCartridge();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void CreateControls(QDialog* pDialog) override;

    // What the dialog shows now (for its owner's and the tests' eyes).
    const CString& GetReportText() const { return m_strReport; }
    int GetStatusBitmap() const { return m_nBitmap; }
    // The run's words as the shared record holds them.
    LONG GetRunStatus() const { return m_pData ? m_pData->nRunStatus : 0; }
    BOOL IsCancelled() const { return m_pData && m_pData->bCancelled; }
    BOOL IsCommFailure() const { return m_pData && m_pData->bCommFailure; }
    BOOL IsCompileFailed() const { return m_pData && m_pData->bCompileFailed; }
    const CString& GetAnimation() const { return m_strAnimation; }
    BOOL IsAnimationPlaying() const { return m_bPlaying; }
    // The frame the animation shows (0 when stopped).
    int GetAnimationFrame() const;
    BOOL IsCollapsed() const { return m_bCollapsed; }
    int GetHelpContext() const;

    // The status text of the current state, as the text area shows it.
    CString BuildStatusText();
    // True when the run status is a communication error of the connection server.
    static BOOL IsCommunicationError(LONG status);
    // The text id of an action code, 0 for none.
    static LONG ActionTextId(LONG nAction);

protected:
    LONG Run();
    void Initialize();
    void OnBegin();
    LONG ExecuteOperation();
    void BeginOperation();
    void FinishOperation(LONG status);
    BOOL ShouldClose() const;
    void StoreStatus(LONG status);
    void Redraw();
    // Lets the events the run kept waiting through (never twice at once).
    void PumpEvents();
    void UpdateControls();
    void ShowOptions(BOOL bCollapse);
    void OnOptions();
    void OnChange();
    void OnSelection(int nID);
    void ReadChecks();
    void WriteChecks();
    void ShowStatusText(const CString& text);
    void UpdateAnimation();
    void StopAnimation();
    void StartAnimation();
    LONG RunWithoutDialogDownload();
    LONG RunWithoutDialogUpload();
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    void AppendReportItem(int& nItem, CString& report, LONG nTitle, LONG nDetail, const CString& title = CString());
    BOOL AddMainFinding(int& nItem, CString& report);
    void AddWarnings(int& nItem, CString& report);

    // Steps that reach the project and the main frame.
    virtual LONG CompileSelected();
    virtual LONG CompileProgramBlock();
    virtual LONG CompileDataBlock();
    virtual LONG ValidateSystemBlock();
    virtual BOOL RunCommunications();

    // The up/down manager's record of the run (not owned): the request, the user's choices,
    // the manager's findings and the run's outcome all live there.
    UDMGR_DATA* m_pData;
    CString m_strReport;
    CString m_strShownText;
    CString m_strPlcType;
    CString m_strPlcVersion;
    CString m_strAnimation;
    BOOL m_bPlaying = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bCollapsed = FALSE;
    BOOL m_bShown = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bInRedraw = FALSE;
    BOOL m_bMainFinding = FALSE;
    int m_nBitmap = 0;

    QLabel* m_pHeaderTitle = nullptr;
    QLabel* m_pHeaderSubtitle = nullptr;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pLarge = nullptr;
    QLabel* m_pBitmap = nullptr;
    PdTransferAnimation* m_pAnimation = nullptr;
    QPlainTextEdit* m_pEdit = nullptr;
    QWidget* m_pOptionsPart = nullptr;
};

class CUpDownDlg final : public CUpDownBaseDlg
{
public:
    using CUpDownBaseDlg::CUpDownBaseDlg;
    // Asks to save a modified project first (unless no dialog is shown).
    LONG DoUpload(int bNoDialog, int bRunModeEdit, int nOption) override;
};
