// EX_EMQ2WizardConfiguration: the modem module wizard's configuration (type 32): messaging
// (pages and text messages), peer data transfers, security callbacks, the module password,
// the protocol, the dialing, and the names of the generated subroutines. Only names and a
// few settings are stored; the numbers, messages and transfers live in the module's data
// page and are read back from it.
#pragma once

#include <Ifaceset/wizard/EXPagingPhoneNumber.h>
#include <Ifaceset/wizard/EX_IMWizardConfiguration.h>

#include <vector>

extern const GUID g_exEMQ2WizardConfigurationID;

// Project stream after the intelligent-module record: format (2 with the version 1.1
// features, else 1), the record byte, the init, messaging and peer subroutine names, and in
// format 2 the answer ring number and the Modbus address (32 each). Description parameter:
// format, 0, the record byte, the three names, in format 2 ring number and Modbus address.
class EX_EMQ2WizardConfiguration : public EX_IMWizardConfiguration
{
public:
    static constexpr int TitleTextId = 12775;

    explicit EX_EMQ2WizardConfiguration(PdObject* pContainer = nullptr);
    EX_EMQ2WizardConfiguration(const EX_EMQ2WizardConfiguration& other);
    ~EX_EMQ2WizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_EMQ2WizardConfiguration& operator=(const EX_EMQ2WizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // Flags and numbers to their defaults, messages, transfers and their numbers cleared;
    // the subroutine names, the password and the callback numbers stay.
    void Empty() override;

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    int CalculateConfigSize() const override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int nTextId, int bWithName) const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The report: settings, callback, paging and peer-to-peer transfers; the module's
    // password is not printed, only whether it is asked for.
    void Print(EXPrintData& data) const override;
    int GetCommandBytePageID() const override { return 517; }
    BOOL UsesVersion11Features() const override { return m_bV11Features != 0 ? TRUE : FALSE; }
    // No password appears in it.
    void Dump(CDumpContext& dc) const override;

    // PdWizardKind: the three subroutines, the numbers, messages and transfers by name.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    int GetNumNamedItems(WIZ_ITEM_LIST list, int parent) const override;
    CString GetItemName(WIZ_ITEM_LIST list, int parent, int item) const override;
    void SetItemName(WIZ_ITEM_LIST list, int parent, int item, const CString& name) override;

    int GetPagingEnabled() const { return m_bPaging; }
    void SetPagingEnabled(int bOn) { m_bPaging = bOn; }
    int GetPeerToPeerEnabled() const { return m_bPeerToPeer; }
    void SetPeerToPeerEnabled(int bOn) { m_bPeerToPeer = bOn; }
    int GetCallbackEnabled() const { return m_bCallback; }
    void SetCallbackEnabled(int bOn) { m_bCallback = bOn; }
    int GetPasswordEnabled() const { return m_bPassword; }
    void SetPasswordEnabled(int bOn) { m_bPassword = bOn; }
    int GetModbusEnabled() const { return m_bModbus; }
    void SetModbusEnabled(int bOn) { m_bModbus = bOn; }
    int GetProgramV11Features() const { return m_bV11Features; }
    void SetProgramV11Features(int bOn) { m_bV11Features = bOn; }
    int GetModusAddress() const { return m_nModbusAddress; }
    void SetModbusAddress(int nAddress) { m_nModbusAddress = nAddress; }
    int GetAnswerRingNumber() const { return m_nAnswerRing; }
    void SetAnswerRingNumber(int nRings) { m_nAnswerRing = nRings; }

    int GetCountAlphaPagingMessages() const { return static_cast<int>(m_MessageTexts.size()); }
    int GetCountAlphaPagingPhoneNumbers() const { return static_cast<int>(m_PagingNumbers.size()); }
    int GetCountPeerToPeerTransfers() const { return static_cast<int>(m_PeerTransfers.size()); }
    int GetCountPeerToPeerPhoneNumbers() const { return static_cast<int>(m_PeerNumbers.size()); }
    int GetCountPagingMessages() const { return GetCountPeerToPeerTransfers() + GetCountAlphaPagingMessages(); }
    int GetCountPagingNumbers() const { return GetCountPeerToPeerPhoneNumbers() + GetCountAlphaPagingPhoneNumbers(); }
    int GetCountCallbackNumbers() const
    {
        return m_bCallbackAnyNumber != 0 ? 1 : static_cast<int>(m_CallbackNumbers.size());
    }
    // Each with one byte for the length itself.
    int GetMaxPageMessageLength() const;
    int GetMaxPageNumberLength() const;
    int GetMaxCallbackLength() const;

    // Bit 7 dialing type, 6 callback, 5 password, 4 Modbus, 3 blind dialing.
    void GenerateFeatureByte(BYTE& feature, CString& text) const;
    void DecodeFeatureByte(BYTE feature);
    void ClearPagingMessages();
    void ClearPeerMessages();

    CString m_strNewInitSbrName;
    CString m_strNewMessageSbrName;
    CString m_strNewPeerSbrName;
    // Set by the encoder; not stored.
    int m_nIndexTableOffset = 0;
    int m_nRecordByte = 1;
    CString m_strInitSbrName;
    CString m_strMessageSbrName;
    CString m_strPeerSbrName;
    int m_bPaging = 0;
    int m_bPeerToPeer = 0;
    std::vector<EXPagingPhoneNumber> m_PeerNumbers;
    std::vector<EXPagingPhoneNumber> m_PagingNumbers;
    std::vector<CString> m_MessageTexts;
    std::vector<CString> m_MessageNames;
    std::vector<EXPeerPagingMessage> m_PeerTransfers;
    int m_bCallback = 0;
    int m_bCallbackAnyNumber = 0;
    std::vector<EXPagingPhoneNumber> m_CallbackNumbers;
    int m_bPassword = 0;
    // At most 8 characters; never stored in the project, never dumped.
    CString m_strPassword;
    int m_bModbus = 0;
    int m_bV11Features = 0;
    int m_nModbusAddress = 0;
    int m_nAnswerRing = 1;
    int m_bBlindDialing = 1;
    int m_nDialingType = 0;
    int m_nDialingAttempts = 2;

private:
    void AfterRead();
    CString CurrentName(const CString& current, const CString& moved) const
    {
        return GetUpdateType() == 2 ? moved : current;
    }
};

// The module's addresses: the intelligent-module ones with the command bit Q c.0, then the
// special memory of the module and the last byte of its block.
class EX_EMQ2ModuleAddresses : public EX_IMModuleAddresses
{
public:
    explicit EX_EMQ2ModuleAddresses(const EX_EMQ2WizardConfiguration& config);

    ADDRESS_STRUCT m_Addresses[8];
};
