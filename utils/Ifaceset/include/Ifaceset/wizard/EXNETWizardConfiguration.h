// EXNETWizardConfiguration: the network read/write wizard's configuration (type 8), a list
// of network read and write operations that one generated subroutine runs in turn over one
// port, with the sequence-control bits the subroutine uses as its steps.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

#include <vector>

extern const GUID g_exNETWizardConfigurationID;

using NETWORK_OPERATION_TYPE = LONG;

// One operation: read (0) or write (any other value) of data length bytes between the local
// table and the remote station's table.
class EXNetTransfer
{
public:
    EXNetTransfer();
    virtual ~EXNetTransfer() = default;
    EXNetTransfer(const EXNetTransfer&) = default;
    EXNetTransfer& operator=(const EXNetTransfer&) = default;

    NETWORK_OPERATION_TYPE GetOpType() const { return m_nOpType; }
    // The operand texts of the tables' first and last bytes.
    CString RenderLocalTableStart() const;
    CString RenderRemoteTableStart() const;
    CString RenderLocalTableEnd() const;
    CString RenderRemoteTableEnd() const;
    CString GetOpTypeString() const { return m_nOpType != 0 ? "NETW" : "NETR"; }
    int GetRemotePLCAddress() const { return m_nRemoteAddress; }
    int GetDataLength() const { return m_nDataLength; }
    // The transfer's lines in the report, labelled with its index.
    void Print(EXPrintData& data, int index) const;

    // The bytes one network read or write moves; a stored transfer of another length is
    // damaged (the stream's reader refuses the project, the parameter's reader the parameter).
    static constexpr int MaxDataLength = 16;
    // Project stream: 54 bytes (version 1, type, station, length, four address records).
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);
    static constexpr int DescriptionParamSize = 50;
    void CreateDescriptionParam(BYTE*& pCursor) const;
    // 0 on a transfer of another form.
    int InitFromDescriptionParam(EX_DescriptionReader& cursor);

    NETWORK_OPERATION_TYPE m_nOpType = 0;
    int m_nRemoteAddress = 2;
    ADDRESS_STRUCT m_LocalTableStart;
    ADDRESS_STRUCT m_RemoteTableStart;
    int m_nDataLength = 2;
    ADDRESS_STRUCT m_StepBit2;
    ADDRESS_STRUCT m_StepBit1;
    // Filled by the encoder at each run; not stored.
    CString m_strTableSymbolName;
    int m_nTableOffset = 0;
};

class EXNETWizardConfiguration : public PdWizardConfiguration, public PdWizardKind
{
public:
    // The wizard's name (10026 is the comment of the generated routine's first network).
    static constexpr int TitleTextId = 10195;
    static constexpr int DefaultNameTextId = 15598;

    explicit EXNETWizardConfiguration(PdObject* pContainer = nullptr);
    EXNETWizardConfiguration(const EXNETWizardConfiguration& other);
    ~EXNETWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EXNETWizardConfiguration& operator=(const EXNETWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();

    bool HasOwnStream() const override { return true; }
    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    // 3 bytes, and 7 plus the data length for each transfer.
    int CalculateConfigSize() const override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardTitle(int /*nTextId*/, int bWithName) const override
    {
        return PdWizardConfiguration::GetWizardTitle(TitleTextId, bWithName);
    }
    // The common nodes, then the transfers' page and the port's page.
    void AddTreeNodesForConfig() override;
    // The subroutine (its new name for a stored configuration) and the symbol table.
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    CString GetCompletionUsageText() const override;
    // The report: the port and every transfer.
    void Print(EXPrintData& data) const override;

    int GetPort() const { return m_nPort; }
    void SetPort(int nPort) { m_nPort = nPort; }
    CString GetSubroutineName() const { return m_strSubroutineName; }
    void SetSubroutineName(const CString& name) { m_strSubroutineName = name; }
    CString GetNewSubroutineName() const { return m_strNewSubroutineName; }
    void SetNewSubroutineName(const CString& name) { m_strNewSubroutineName = name; }
    int GetNumDataTransfers() const { return static_cast<int>(m_Transfers.size()); }
    std::vector<EXNetTransfer>& GetTransfers() { return m_Transfers; }
    const std::vector<EXNetTransfer>& GetTransfers() const { return m_Transfers; }
    ADDRESS_STRUCT GetBaseStepBit() const { return m_BaseStepBit; }
    void SetBaseStepBit(const ADDRESS_STRUCT& bit) { m_BaseStepBit = bit; }
    // The protocol bits of the port in special memory (byte × 8 + bit).
    unsigned long GetPortProtocolLSB() const { return m_nPort == 1 ? 1040 : 240; }
    unsigned long GetPortProtocolMSB() const { return m_nPort == 1 ? 1041 : 241; }

    // PdWizardKind: the subroutine's name: current, of a reconfiguration, before the edit.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;

private:
    CString m_strNewSubroutineName;
    int m_nPort = 0;
    CString m_strSubroutineName;
    std::vector<EXNetTransfer> m_Transfers;
    ADDRESS_STRUCT m_BaseStepBit;
    // The subroutine's name before the last edit (the wizard verbs keep it; not stored).
    CString m_strFormerSubroutineName;
};
