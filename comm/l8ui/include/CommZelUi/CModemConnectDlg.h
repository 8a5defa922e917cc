// CModemConnectDlg: the modem connection dialog (203). The user picks a stored connection,
// may correct the phone number and the connect time-out, and presses Connect; the dialog then
// drives the modem line controller, shows its progress line by line, answers the modem
// module's questions for password, callback number and SIM PIN, watches a time-out and closes
// once the call is handed to the protocol server. Opened while a connection is up it hangs
// up. In silent mode it runs minimised, presses its own button and closes by itself.
#pragma once

#include <CommZelUi/CLangString.h>

#include <Linkeight/CConnectionRecord.h>

#include <LinkeightInterfaces/ICommZel.h>
#include <ui/controls/CRangeEdit.h>
#include <ui/controls/CDialog.h>

#include <memory>
#include <string>
#include <vector>

class IModemLine;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The private start message of a silent run.
inline constexpr UINT WM_MODEM_START = 0x50A;

class CModemConnectDlg : public CDialog
{
public:
    static constexpr UINT IDD = 203;
    CModemConnectDlg(IModemLine* pLine, ICommZel* pComm, const HLANGLIB& hLangLib, LONG lLocaleID, LONG hMainWnd,
                     BOOL bSilent, CWnd* pParent = nullptr);
    ~CModemConnectDlg() override;

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Escape is the Cancel button, while that is enabled.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    void OnConnectButton();
    void OnSettingsButton();
    void OnSelChange();
    void OnPhoneChange();
    void OnTimeoutChange();

    LRESULT OnModemStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnModemConnected(WPARAM wParam, LPARAM lParam);
    LRESULT OnModemClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnModemPassword(WPARAM wParam, LPARAM lParam);
    LRESULT OnModemCallback(WPARAM wParam, LPARAM lParam);
    LRESULT OnModemPin(WPARAM wParam, LPARAM lParam);
    LRESULT OnStart(WPARAM wParam, LPARAM lParam);

    // The status box's lines, for a look at the dialog's progress.
    CString GetStatusText() const;

    struct ModemLineEntry
    {
        std::string name;
        LONG deviceIndex = 0;
        int flag = 0;
    };

    IModemLine* m_pLine;
    ICommZel* m_pComm;
    HLANGLIB m_hLangLib;
    LONG m_lLocaleID;
    LONG m_hMainWnd;
    BOOL m_bSilent;
    BOOL m_bConnected = FALSE;
    BOOL m_bAwaitCallback = FALSE;
    int m_nTimerId = -1; // 1 connect or module time-out, 2 silent start, 3 the wait after the PIN
    HRESULT m_hrState = S_OK;
    int m_nConnectTimeout = 90;
    std::string m_strCurrentKey;
    DWORD m_nConnectionType = 0;
    LONG m_nLineId = -1;
    CString m_strPhoneNumber;
    std::string m_strDialable;
    std::string m_strLineName;
    std::vector<ModemLineEntry> m_lines;
    CConnectionRecord m_record;

private:
    struct Inbox;

    void StatusLine(const CString& text);
    void Message(UINT nID);
    void EnableControls(BOOL bEnable, BOOL bKeepListLabel = FALSE);
    void Reset();
    void StartTimer(UINT nElapse);
    void RestartTimer();
    void StopTimer();
    void UpdateState();
    void Dial();
    std::string DialableNumber();
    bool IsRadioAccessPoint();
    void DrainInbox();
    LRESULT Dispatch(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void SetButtonText(UINT nID);
    void EnableItem(int nID, BOOL bEnable);

    std::shared_ptr<Inbox> m_inbox;
    QComboBox* m_pList = nullptr;
    QLineEdit* m_pPhone = nullptr;
    QPlainTextEdit* m_pStatus = nullptr;
    CRangeEdit m_timeoutEdit;
    bool m_bFilling = false;
};
