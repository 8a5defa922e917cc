// EX_EMQ4WizardConfiguration: the Ethernet module wizard's configuration (type 128; the
// Internet module's derives from it with type 129): the module's IP settings, connection type,
// keep-alive interval, checksum protection, up to eight connections with their transfers and
// the names of the three subroutines the program generator builds for the module.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/EX_EMQ4Connection.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>
#include <Ifaceset/wizard/IPAddress.h>

#include <vector>

extern const GUID g_exEMQ4WizardConfigurationID;

// Project stream after the intelligent-module record: version 1, keep-alive interval (32),
// connection type, generate CRC, use BOOTP (a byte each), IP address, subnet mask, gateway
// (32 each), the control, transfer and configuration subroutine names, the number of
// connections (32) and their records. Description parameter after the intelligent-module
// part: version 1, 0, keep-alive interval (16), the three subroutine names.
class EX_EMQ4WizardConfiguration : public EX_IMWizardConfiguration
{
public:
    static constexpr int TitleTextId = 4820;
    static constexpr int MaxConnections = 8;
    // The scratchpad that ends the configuration's V-memory region.
    static constexpr int ScratchpadSize = 27;

    explicit EX_EMQ4WizardConfiguration(WIZARD_CONFIG_TYPE type = WIZ_KIND_ETHERNET_MODULE,
                                        PdObject* pContainer = nullptr);
    EX_EMQ4WizardConfiguration(const EX_EMQ4WizardConfiguration& other);
    ~EX_EMQ4WizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_EMQ4WizardConfiguration& operator=(const EX_EMQ4WizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // Defaults; the subroutine names stay as they are.
    void Empty() override;

    void Store(CCompMemFile& file) const override;
    // Reads the current layout or the older one that precedes the intelligent-module record;
    // throws SC_RECORD_VERSION_UNKNOWN on a version it does not know.
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    // The fixed 159 bytes and each client connection's share.
    int CalculateConfigSize() const override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int nTextId, int bWithName) const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The report: the module header, the IP settings and every connection.
    void Print(EXPrintData& data) const override;
    int GetCommandBytePageID() const override { return GetConfigType() == WIZ_KIND_ETHERNET_MODULE ? 614 : 639; }
    // First byte of the 27-byte scratchpad at the end of the region.
    virtual int GetScratchpadOffset() const;
    void Dump(CDumpContext& dc) const override;

    int GetKeepAliveInterval() const { return m_nKeepAliveInterval; }
    void SetKeepAliveInterval(int nSeconds) { m_nKeepAliveInterval = nSeconds; }
    int GetUseBOOTP() const { return m_bUseBOOTP; }
    void SetUseBOOTP(int bUse) { m_bUseBOOTP = bUse; }
    int GenerateCRC() const { return m_bGenerateCRC; }
    void SetGenerateCRC(int bGenerate) { m_bGenerateCRC = bGenerate; }
    int GetNumberConnections() const { return static_cast<int>(m_Connections.size()); }

    // Bits 0-2: 4 - connection type; bit 3: BOOTP; high byte 0xAC without checksums.
    void GenerateCommonFlagByte(unsigned short& flags, CString& text) const;
    void DecodeCommonFlagByte(unsigned short flags);
    CString GetConnectionTypeString() const;
    // 1 when a client connection exists (the transfer subroutine and its symbols exist).
    int GenerateDataTransferSBR() const;
    // 1 when a server connection serves an operator panel.
    int OPConnectionExists() const;
    unsigned short GenerateLocalTSAP(int nConnection) const;
    // The local TSAP of connection nConnection when it is (bPanel) or is not the operator
    // panel's connection, whatever its stored flag says (a dialog shows what it edits).
    unsigned short GenerateLocalTSAP(int nConnection, bool bPanel) const;
    CString GenerateLocalTSAPString(int nConnection) const;

    // Checks of the IP settings: 1 valid, 0 not; nothing changes.
    int ValidateSubnetAgainstIPAddress() const;
    int ValidateGatewayAgainstIPAddress() const;
    int ValidateServerAgainstIPAddress(const IPAddress& server) const;
    int ValidateAddressAgainstNetmask(IPAddress address) const;
    int ValidateIPAddress(IPAddress address, IPAddress::eADDRESS_TYPE type) const;

    // PdWizardKind: the transfer, control and configuration subroutines (the Internet module
    // adds its own), the connections and the transfers of each.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    int GetNumNamedItems(WIZ_ITEM_LIST list, int parent) const override;
    CString GetItemName(WIZ_ITEM_LIST list, int parent, int item) const override;
    void SetItemName(WIZ_ITEM_LIST list, int parent, int item, const CString& name) override;
    int GetItemKind(WIZ_ITEM_LIST list, int parent, int item) const override;

    int m_nKeepAliveInterval = 30;
    int m_bUseBOOTP = 0;
    IPAddress m_IPAddress;
    IPAddress m_SubnetMask;
    IPAddress m_GatewayAddress;
    CString m_strCtrlSbrName;
    CString m_strXfrSbrName;
    CString m_strCfgSbrName;
    int m_bGenerateCRC = 1;
    int m_nConnectionType = 0;
    std::vector<EX_EMQ4Connection> m_Connections;
    CString m_strNewCtrlSbrName;
    CString m_strNewXfrSbrName;
    CString m_strNewCfgSbrName;
    // Set by the encoder at each run; not stored.
    int m_nTransferTableOffset = 0;

protected:
    // The name of a slot in a set; null for a slot the kind does not have.
    virtual CString* POUNameOf(WIZ_NAME_SET set, int slot);
    // The part behind the intelligent-module record, and its older layout.
    void RetrieveEthernetPart(CCompMemFile& file);
    void RetrieveOlderLayout(CCompMemFile& file);
    // The names of the update: the new ones when the update type is 2.
    CString CurrentCtrlName() const { return GetUpdateType() == 2 ? m_strNewCtrlSbrName : m_strCtrlSbrName; }
    CString CurrentXfrName() const { return GetUpdateType() == 2 ? m_strNewXfrSbrName : m_strXfrSbrName; }
    CString CurrentCfgName() const { return GetUpdateType() == 2 ? m_strNewCfgSbrName : m_strCfgSbrName; }
    // The common part of Empty, without the starting address.
    void EmptyEthernet();
};

// The addresses through which the controller program talks to an Ethernet module, from its
// position p (s = 50 p), command byte c and scratchpad offset t.
class EX_EMQ4ModuleAddresses : public EX_IMModuleAddresses
{
public:
    explicit EX_EMQ4ModuleAddresses(const EX_EMQ4WizardConfiguration& config);

    ADDRESS_STRUCT m_LastError;              // SMB 241+s
    ADDRESS_STRUCT m_DoneWithError;          // SM 241+s.7
    ADDRESS_STRUCT m_GlobalState;            // SMW 222+s
    ADDRESS_STRUCT m_ModuleReady;            // SM 222+s.2
    ADDRESS_STRUCT m_StateBit7;              // SM 222+s.7
    ADDRESS_STRUCT m_CommandByteOffset;      // SMB 245+s
    ADDRESS_STRUCT m_ConfigTablePointer;     // SMD 246+s
    ADDRESS_STRUCT m_CommandArea;            // SMD 225+s
    ADDRESS_STRUCT m_ChannelReady[8];        // SM 225+s+i.5
    ADDRESS_STRUCT m_ChannelBit6[8];         // SM 225+s+i.6
    ADDRESS_STRUCT m_ChannelBit7[8];         // SM 225+s+i.7
    ADDRESS_STRUCT m_ChannelCmdActive[8];    // V t+9+2i.7
    ADDRESS_STRUCT m_ChannelCmdNotAbort[8];  // V t+9+2i.6
    ADDRESS_STRUCT m_ChannelCmdDoneReset[8]; // V t+9+2i.5
    ADDRESS_STRUCT m_GlobalCommandByte;      // SMB 233+s
    ADDRESS_STRUCT m_GlobalCommandBit6;      // SM 233+s.6
    ADDRESS_STRUCT m_GlobalCommandBit7;      // SM 233+s.7
    ADDRESS_STRUCT m_WorkSpace;              // VD t
    ADDRESS_STRUCT m_SMTable;                // VB t
    ADDRESS_STRUCT m_QStatusTable;           // V t+8.0
    ADDRESS_STRUCT m_LastGlobalCommand;      // VB t+24
    ADDRESS_STRUCT m_InterruptLockout;       // V t+26.0
    ADDRESS_STRUCT m_ConfigRequest;          // V t+26.1
    ADDRESS_STRUCT m_NotOK;                  // V t+26.2
    ADDRESS_STRUCT m_NotPresent;             // V t+26.3
};
