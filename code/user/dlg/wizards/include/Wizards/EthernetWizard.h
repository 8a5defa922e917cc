// The Ethernet module wizard: one Ethernet expansion module (its position and command byte,
// its addresses, connection type, up to eight client or server connections with the data
// transfers of each client, checksum protection with the keep-alive interval, and the
// V-memory block of its configuration table), a new module, an existing one edited in place,
// moved or deleted.
#pragma once

#include <Sheets/PdWizardSheet.h>
#include <Wizards/EthernetModulePages.h>
#include <Wizards/PdModuleWizardPage.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Ifaceset/wizard/EX_EMQ4WizardConfiguration.h>

#include <ui/controls/CDialog.h>

class CEMQ4WizardDlg;

using CEMQ4WizPage = PdModuleWizardPage<CEMQ4WizardDlg>;

class CEMQ4WizInitialPage : public CEMQ4WizPage
{
public:
    enum : int
    {
        IDC_INTRO = 3736,
        IDC_HINT = 2826
    };
    explicit CEMQ4WizInitialPage(CEMQ4WizardDlg& sheet) : CEMQ4WizPage(sheet, 612) {}
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CEMQ4WizExistingConfigList : public PdWizardStoredConfigListPage
{
public:
    explicit CEMQ4WizExistingConfigList(CEMQ4WizardDlg& sheet);
};

class CEMQ4WizExistingConfig : public PdWizardStoredConfigPage
{
public:
    explicit CEMQ4WizExistingConfig(CEMQ4WizardDlg& sheet);
    LRESULT OnWizardNext() override;

private:
    CEMQ4WizardDlg& m_sheet;
};

class CEMQ4WizModulePosition : public PdWizardModulePositionPage
{
public:
    explicit CEMQ4WizModulePosition(CEMQ4WizardDlg& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

    int m_bFirstNext = 1;

private:
    CEMQ4WizardDlg& m_sheet;
};

// The module's pages, as the Internet module wizard has them too.
using CEMQ4WizModuleAddress = CEthModuleAddressPage;
using CEMQ4WizNumConnections = CEthModuleConnectionsPage;
using CEMQ4WizGenerateCRC = CEthModuleCRCPage;
using CEMQ4WizAllocateConfigTable = CEthModuleTablePage;

// The connections of a configuration, one at a time: client or server, the partner's
// address and transport access point, keep-alive, and the data transfers of a client.
class CEMQ4WizConnectionProperties : public CDialog
{
public:
    enum : int
    {
        IDC_COUNT_TEXT = 3704,
        IDC_GROUP = 3700,
        IDC_CLIENT = 3702,
        IDC_SERVER = 3703,
        IDC_LOCAL_TSAP = 3708,
        IDC_PANEL = 3784,
        IDC_ACCEPT_ALL = 3725,
        IDC_CLIENT_LABEL = 3713,
        IDC_CLIENT_ADDRESS = 3662,
        IDC_BROWSE_CLIENT = 3723,
        IDC_TRANSFERS = 3701,
        IDC_REMOTE_TSAP = 3709,
        IDC_SERVER_LABEL = 3710,
        IDC_SERVER_ADDRESS = 3663,
        IDC_BROWSE_SERVER = 3724,
        IDC_KEEP_ALIVE = 3705,
        IDC_NAME_LABEL = 3712,
        IDC_NAME = 3711,
        IDC_PREVIOUS = 3699,
        IDC_NEXT = 3698
    };
    explicit CEMQ4WizConnectionProperties(const EX_EMQ4WizardConfiguration& config, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::vector<EX_EMQ4Connection>& GetConnections() const { return m_Connections; }
    int GetCurrent() const { return m_nCurrent; }
    // False when a client connection or a data transfer of one already has that name (exact
    // case). The transfers of connection nOwnTransfers are left out: its transfer dialog
    // compares its own working copy.
    bool IsNameUnique(const CString& name, int nOwnTransfers = -1) const;

private:
    void ShowConnection();
    // Reads the shown connection; false (with the message and the focus) when it is refused.
    bool ReadConnection();
    void OnTypeClicked();
    void OnAcceptAllClicked();
    void OnPanelClicked();
    // Fills the address control of that id from the IP address browser.
    void OnBrowse(int nAddressId);
    void Go(int nIndex);
    void OnTransfers();

    EX_EMQ4WizardConfiguration m_Config;
    std::vector<EX_EMQ4Connection> m_Connections;
    int m_nCurrent = 0;
};

// The data transfers of one client connection, one at a time.
class CEMQ4WizPeerMessages : public CDialog
{
public:
    enum : int
    {
        IDC_TEXT = 3671,
        IDC_GROUP = 3696,
        IDC_SERVER_TEXT = 3677,
        IDC_READ = 3714,
        IDC_WRITE = 3715,
        IDC_LENGTH_LABEL = 3673,
        IDC_LENGTH = 3674,
        IDC_LENGTH_SPIN = 3675,
        IDC_LOCAL_LABEL = 3680,
        IDC_LOCAL = 3681,
        IDC_LOCAL_END = 3692,
        IDC_REMOTE_LABEL = 3678,
        IDC_REMOTE = 3679,
        IDC_REMOTE_END = 3693,
        IDC_NAME_LABEL = 3690,
        IDC_NAME = 3691,
        IDC_DELETE = 3672,
        IDC_PREVIOUS = 3683,
        IDC_NEXT = 3682,
        IDC_ARROW = 3685,
        IDC_LOCAL_PICTURE = 3686,
        IDC_REMOTE_PICTURE = 3687
    };
    CEMQ4WizPeerMessages(const EX_EMQ4WizardConfiguration& config, const EX_EMQ4Connection& connection, int nConnection,
                         const CEMQ4WizConnectionProperties* pConnections = nullptr, CWnd* pParent = nullptr);
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::vector<EX_EMQ4PeerMessage>& GetMessages() const { return m_Messages; }

    int GetCurrent() const { return m_nCurrent; }

private:
    void ShowMessage();
    // The transfer's controls while the connection has a transfer, and the buttons' states.
    void ShowHide();
    // The arrow and the texts of the length, local and server rows for a read or a write.
    void ShowDirection(bool bWrite);
    // The checks of the local and the server's start address: the field is normalised and its end
    // address shown; with bMessages a refusal is shown and the field focused. 0 when it passes.
    long CheckLocal(bool bMessages);
    long CheckRemote(bool bMessages);
    // The length within 1-212 and both end addresses, when the length field loses the focus.
    void OnLengthDone();
    void OnSpin(int nDelta);
    // The length typed, or -1 when it is no number.
    int TypedLength() const;
    // The end address of the local block, or -1 when the field holds no V byte address.
    int LocalOffset() const;
    // A name that no connection, no other transfer of the dialog and no symbol has.
    bool IsNameFree(const CString& name, int nSkip) const;
    bool ReadMessage();
    void OnNext();
    void OnPrevious();
    void OnDelete();

    int m_nConfigType;
    int m_nModulePosition;
    int m_nConnection;
    const CEMQ4WizConnectionProperties* m_pConnections;
    IPAddress m_ServerAddress;
    std::vector<EX_EMQ4PeerMessage> m_Messages;
    int m_nCurrent = 0;
    int m_nVMemBytes = 0;
};

class CEMQ4WizardDlg : public Pd_IMWizardSheet
{
public:
    explicit CEMQ4WizardDlg(const CString& caption = CString(), CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    int LoadConfiguration(int nIndex) override;
    CPropertyPage* GetConfigurationPage() override { return &m_Existing; }
    CPropertyPage* GetChoicePage() override { return &m_Position; }

    EX_EMQ4WizardConfiguration& GetConfiguration() { return m_Config; }
    CString Title() const { return m_Config.GetWizardTitle(EX_EMQ4WizardConfiguration::TitleTextId, 1); }
    // The command byte came from the module read from the controller.
    DWORD& CommandByteKnown() { return m_dwWord1; }
    DWORD& HadConfigurations() { return m_dwWord2; }

    EX_EMQ4WizardConfiguration m_Config;
    CEMQ4WizInitialPage m_Initial;
    CEMQ4WizExistingConfigList m_List;
    CEMQ4WizExistingConfig m_Existing;
    CEMQ4WizModulePosition m_Position;
    CEMQ4WizModuleAddress m_Address;
    CEMQ4WizNumConnections m_Connections;
    CEMQ4WizGenerateCRC m_CRC;
    CEMQ4WizAllocateConfigTable m_Allocate;
    CWizardCompletionPage m_Completion;
};
