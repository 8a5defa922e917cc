// The module pages the Ethernet and the Internet module wizards share: the module's addresses and
// connection type, its command byte and connections, checksum protection and keep-alive, and the
// V-memory block of its configuration table. Each wizard gives them what it differs in and where
// they lead.
#pragma once

#include <Sheets/PdWizardPage.h>
#include <Wizards/PdWizardStandardPages.h>

#include <afx/CString.h>

#include <functional>

class CPropertyPage;
class EX_EMQ4WizardConfiguration;
class IPAddress;
class Pd_IMWizardSheet;
class QDialog;
class QVBoxLayout;

// What the module pages of the two wizards differ in.
struct EthModulePageKind
{
    // The text the configuration builds the pages' title on.
    int nTitleTextId;
    // The picture at the pages' left edge; 0 for none.
    UINT nBitmapId;
    // The module's name where the page texts leave room for it.
    const char* pszModuleName;
    // The help context of the IP address browser of the address page.
    DWORD nBrowseHelp;
    // The command byte's range is checked also when an existing configuration keeps its byte.
    bool bCheckKeptCommandByte;
    // The V-memory page's help context and the text its description starts with (0 for none).
    DWORD nTableHelp;
    UINT nTableLeadId;
};

// Where a page's Next leads and, unless the order of the pages says it, its Back.
struct EthModuleRoute
{
    std::function<CPropertyPage*()> next;
    std::function<CPropertyPage*()> back;
};

// A dotted address of four numbers of 0 to 255 as typed (an empty field is 0.0.0.0); false for
// any other text. The shown form of an address: empty for 0.0.0.0.
bool EthReadIP(const CString& typed, IPAddress& address);
CString EthShowIP(unsigned long address);

// The program's declaration of the IP address book: what it declared of the book is dropped and
// built again from the settings, after the browser may have changed them.
void EthMirrorAddressBook();

// Gives the configuration nCount connections (a new one with a unique symbolic name, the last ones
// dropped) and lets the user set them up in the connection properties. False, with the status or
// message shown on the page, when a name could not be made or, after Cancel there, a client still
// has no data transfer.
bool EthSetUpConnections(PdWizardPage& page, EX_EMQ4WizardConfiguration& config, int nCount);

// Common to the shared pages: the sheet, its configuration, the kind and the title every page shows.
class CEthModulePage : public PdWizardPage
{
public:
    CEthModulePage(Pd_IMWizardSheet& sheet, EX_EMQ4WizardConfiguration& config, const EthModulePageKind& kind,
                   UINT nIDTemplate);
    LRESULT OnWizardBack() override;

    EthModuleRoute m_route;

protected:
    // The column the page's controls go in, beside the kind's picture.
    QVBoxLayout* PageColumn(QDialog* pDialog);
    // A text with the module's name in it.
    CString Formatted(UINT nTextId) const;
    BOOL ActivateWithTitle();
    // The message, then the focus (and the whole text) on the control.
    void Refuse(UINT nTextId, int nID);
    void RefuseStatus(LONG status, int nID);
    // Shows the page the route leads to; the values are stored.
    LRESULT GoNext();

    Pd_IMWizardSheet& m_host;
    EX_EMQ4WizardConfiguration& m_config;
    const EthModulePageKind& m_kind;
};

class CEthModuleAddressPage : public CEthModulePage
{
public:
    enum : int
    {
        IDC_GROUP = 3717,
        IDC_TEXT = 3670,
        IDC_IP_LABEL = 3665,
        IDC_MASK_LABEL = 3666,
        IDC_GATEWAY_LABEL = 3667,
        IDC_IP = 3662,
        IDC_MASK = 3663,
        IDC_GATEWAY = 3664,
        IDC_BROWSE = 3766,
        IDC_BOOTP = 3776,
        IDC_TYPE_GROUP = 3716,
        IDC_TYPE_TEXT = 3732,
        IDC_TYPE = 3718
    };
    using CEthModulePage::CEthModulePage;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnBootpClicked();

private:
    void EnableAddresses(bool bEnable);
    // Reads an address field; false when its text is no dotted address.
    bool ReadAddress(int nID, IPAddress& address) const;
    void OnBrowse();
};

class CEthModuleConnectionsPage : public CEthModulePage
{
public:
    enum : int
    {
        IDC_BYTE_GROUP = 3735,
        IDC_BYTE_TEXT = 3734,
        IDC_BYTE_PREFIX = 3729,
        IDC_BYTE = 3728,
        IDC_BYTE_SPIN = 3727,
        IDC_COUNT_GROUP = 3733,
        IDC_COUNT_TEXT = 3719,
        IDC_COUNT_LABEL = 3721,
        IDC_COUNT = 3722,
        IDC_COUNT_SPIN = 3720,
        IDC_COUNT_RANGE = 3774,
        IDC_NOTE = 3737
    };
    // bCommandByteKnown: the sheet's flag that the command byte came from the module read from
    // the controller; the page then locks the field.
    CEthModuleConnectionsPage(Pd_IMWizardSheet& sheet, EX_EMQ4WizardConfiguration& config,
                              const EthModulePageKind& kind, UINT nIDTemplate, const DWORD& bCommandByteKnown)
        : CEthModulePage(sheet, config, kind, nIDTemplate), m_bCommandByteKnown(bCommandByteKnown)
    {
    }
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    int m_nCommandByte = 0;
    int m_nConnections = 0;
    int m_nQMemBytes = 0;

private:
    bool ReadNumber(int nID, int& value) const;
    const DWORD& m_bCommandByteKnown;
};

class CEthModuleCRCPage : public CEthModulePage
{
public:
    enum : int
    {
        IDC_CRC_GROUP = 3769,
        IDC_CRC_TEXT = 3745,
        IDC_CRC_ON = 1300,
        IDC_CRC_OFF = 1307,
        IDC_KEEP_GROUP = 3770,
        IDC_KEEP_TEXT = 3771,
        IDC_INTERVAL = 3772,
        IDC_INTERVAL_SPIN = 1676,
        IDC_UNIT = 3773
    };
    using CEthModulePage::CEthModulePage;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

// The V-memory block of the module's configuration table: a suggested block lies clear of the
// local data of the client connections' transfers.
class CEthModuleTablePage : public PdWizardAllocateConfigTablePage
{
public:
    CEthModuleTablePage(EX_EMQ4WizardConfiguration& config, const EthModulePageKind& kind, UINT nIDTemplate);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
    int SuggestAddress(int nStartOffset) override;

    // The route's next page is made ready for the stored configuration when Next asks for it.
    EthModuleRoute m_route;

protected:
    EX_EMQ4WizardConfiguration& m_config;
    const EthModulePageKind& m_kind;
};
