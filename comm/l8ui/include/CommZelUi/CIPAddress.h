// The IP address list and its browser: CIPAddress (a 32-bit address, first number of the
// dotted form most significant), CIPAddressEntry (one stored destination "Listing%d" under
// the IP address list key) and CIPAddressBrowser (dialog 213), where the user picks, adds,
// edits and deletes entries; nothing is written before OK.
#pragma once

#include <CommZelUi/CLangString.h>
#include <CommZelUi/SapEdit.h>

#include <ui/controls/CDialog.h>
#include <win/WinTypes.h>

#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QLineEdit;

inline constexpr const char* kCommZelIPListKey = "Software\\Halvren\\Brunnel\\Common\\General\\IPAddressList";

class CIPAddress
{
public:
    enum Class
    {
        ClassA = 0,
        ClassB = 1,
        ClassC = 2,
        ClassD = 3,
        ClassE = 4,
        Broadcast = 5,
        Loopback = 6,
        NoAddress = 7
    };

    CIPAddress() = default;
    explicit CIPAddress(DWORD value) : m_value(value) {}

    // True when the text has the dotted form; each part's decimal value gives its byte
    // (its low 8 bits). The value is set part by part, also when a later part fails.
    bool Parse(const std::string& text);
    std::string Format() const;
    int GetClass() const;
    bool IsNetworkOrBroadcast() const;
    bool IsValidHost() const;

    DWORD m_value = 0;
};

class CIPAddressEntry
{
public:
    // Reads the eight values of an entry's key; true when "IPAddress" parses.
    bool Read(HKEY hKey);
    // Writes the eight values, the address formatted.
    bool Write(HKEY hKey) const;

    DWORD m_dwAddress = 0;
    std::string m_strDescription;
    DWORD m_dwStationType = 0;
    DWORD m_dwIconId = 0;
    std::string m_strTopLine;
    std::string m_strBottomLine;
    std::string m_strLocalTsap;
    std::string m_strRemoteTsap;
};

class CIPAddressBrowser : public CDialog
{
public:
    static constexpr UINT IDD = 213;
    CIPAddressBrowser(const HLANGLIB& hLangLib, BOOL bShowTsaps, CWnd* pParent = nullptr);
    ~CIPAddressBrowser() override;

    DWORD m_nHelpContext = 213;
    // After OK: the chosen address (0 none) and, from closing, the texts of both TSAP edits.
    DWORD GetChosenAddress() const { return m_dwChosen; }
    const std::string& GetLocalTsap() const { return m_strLocalTsap; }
    const std::string& GetRemoteTsap() const { return m_strRemoteTsap; }

    // The entries shown, in list order.
    const std::vector<CIPAddressEntry>& GetEntries() const { return m_entries; }
    int GetEditIndex() const { return m_nEdit; }
    BOOL IsModified() const { return m_bModified; }
    QTreeWidget* GetList() const { return m_pList; }
    SapEdit& GetLocalTsapEdit() { return m_localTsap; }
    SapEdit& GetRemoteTsapEdit() { return m_remoteTsap; }
    // The row shown for an entry: the list's four column texts.
    static std::vector<std::string> RowTexts(const CIPAddressEntry& entry);
    // A four-character TSAP with a "." after its second digit; other lengths as they are.
    static std::string ShowTsap(const std::string& tsap);

    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnNew();
    BOOL OnSave();
    void OnDelete();
    void OnClickRow();
    void OnDblClkRow();

private:
    void LoadList();
    void AddRow(int nIndex, const CIPAddressEntry& entry);
    void EnableEditing(BOOL bEnable);
    void EndEditing();
    // Asks whether to keep the changes of the entry being edited; false when the caller must
    // not go on (the save failed).
    bool AskToKeepChanges();
    DWORD AddressInControl() const;
    void ClearAddressControl();
    void SetListEmpty(BOOL bEmpty);
    int Warn(UINT nText, UINT nType);
    void CloseTsaps();

    HLANGLIB m_hLangLib;
    BOOL m_bShowTsaps;
    std::vector<CIPAddressEntry> m_entries;
    int m_nEdit = -1;
    BOOL m_bModified = FALSE;
    DWORD m_dwChosen = 0;
    std::string m_strLocalTsap;
    std::string m_strRemoteTsap;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pDescription = nullptr;
    SapEdit m_localTsap;
    SapEdit m_remoteTsap;
};
