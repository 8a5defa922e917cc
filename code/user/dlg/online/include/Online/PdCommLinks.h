// The Communications dialog: the controller every online operation talks to, chosen from the
// stations of the access point's network (found by a search, remembered from earlier TCP/IP
// searches, or the modem line).
#pragma once

#include <Online/CLifeListThread.h>
#include <Online/PdOnlineServices.h>

#include <ui/controls/CDialog.h>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;

// One entry of the station list.
struct PdCommEntry
{
    int nKind = 0; // 1 interface, 2 modem line, 3 station, 4 refresh, 5 error, 6 TCP/IP station not reached
    int nKey = 0;  // the station address
    LONG nBaudRate = -1;
    LONG nIcon = 0;
    CString strLine[4];
    CString strIP;
};

class PdCommLinks : public CDialog
{
public:
    explicit PdCommLinks(CWnd* pParent = nullptr);
    ~PdCommLinks() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    void ShowParameters();
    // Fills the station list, with a search or from what the connection server knows.
    void FillList(BOOL bSearch);
    void OnListSelection(int nRow);
    void OnListDoubleClick(int nRow);
    void OnComboSelection();
    void OnComboEdit();
    void OnSearchAllBaudRates(BOOL bChecked);
    // Keyboard: focus the list and select its first or last entry; keys 1 to 5 act as a
    // double click on the selected entry (TRUE when the key was taken).
    void SelectFirstStation();
    void SelectLastStation();
    BOOL OnStationListKey(int nKey);

    // The search link of a new search (the host's connection unless a test sets one).
    std::function<std::unique_ptr<IPdSearchLink>()> m_makeSearchLink;

    const std::vector<PdCommEntry>& GetEntries() const { return m_entries; }
    const PdNetworkInfo& GetSelectedTarget() const { return m_selected; }
    BOOL IsTcpIpMode() const { return m_access.m_eProtocol == 3; }
    HRESULT GetLastSearchResult() const { return m_hrLastSearch; }
    static LONG IconForModel(const CString& model);
    static LONG IconForBasePlcType(LONG nType);

private:
    int AddEntry(const PdCommEntry& entry, BOOL bSelect = FALSE);
    void AddErrorEntry(LONG nCode);
    void AddRefreshEntry();
    void AddStation(const sCOMMZel_DEVICE_LIFE_LIST& station, BOOL bAllBaud);
    void AddComboAddress(int nAddress);
    void SelectComboAddress(int nAddress);
    HRESULT RunSearch(BOOL bEthernet);
    void TakeFoundStations();
    void ApplyBaudRate(LONG nBaudRate);
    void FillTcpIpList(BOOL bSearch);
    CString IPText() const;

    PdNetworkInfo m_selected;
    PdNetworkInfo m_reference;
    LONG m_nSelectedBaud = -1;
    sCOMMZel_AP_DATA m_access{};
    std::vector<PdCommEntry> m_entries;
    std::unique_ptr<CLifeListThread> m_pSearch;
    BOOL m_bMastersFound = FALSE;
    BOOL m_bAllBaudSearch = FALSE;
    int m_nWantedRow = -1;
    int m_nComboAddress = 2;
    CString m_strSearchIP;
    HRESULT m_hrLastSearch = 0;
    int m_nFound = 0;
    QListWidget* m_pList = nullptr;
    QComboBox* m_pCombo = nullptr;
    QLineEdit* m_pIP = nullptr;
    QLineEdit* m_pTimeout = nullptr;
};
