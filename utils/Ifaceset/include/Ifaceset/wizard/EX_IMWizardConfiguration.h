// EX_IMWizardConfiguration: the common part of the intelligent-module configurations (the
// position, modem, AS-Interface, Ethernet and Internet modules): the module position on the
// expansion bus, which is the configuration's unique identifier, the command byte in the
// output image and the position a pending move takes the module to.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

extern const GUID g_exIMWizardConfigurationID;

// Project stream after the base record: sub-form 0, module position, command byte (32 bits
// each). Description parameter after the base part: sub-form 0, module position, command
// byte (one byte each).
class EX_IMWizardConfiguration : public PdWizardConfiguration, public PdWizardKind
{
public:
    EX_IMWizardConfiguration(WIZARD_CONFIG_TYPE type, PdObject* pContainer = nullptr);
    EX_IMWizardConfiguration(const EX_IMWizardConfiguration& other);
    ~EX_IMWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_IMWizardConfiguration& operator=(const EX_IMWizardConfiguration& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    void Empty() override;

    bool HasOwnStream() const override { return true; }
    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override { return PdWizardConfiguration::GetDescriptionParamSize() + 3; }
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;
    void MoveConfig() override { SetModulePosition(m_nMoveToPosition); }
    CString GetWizardUIExtensionString() const override;
    // The data page with its V-memory range.
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    // The common nodes, then (but for the AS-Interface module) the command byte's page.
    void AddTreeNodesForConfig() override;
    // The common header and the module lines: position and command byte.
    void Print(EXPrintData& data) const override;
    // The common dump and the module's position (or its new position) and command byte.
    void Dump(CDumpContext& dc) const override;

    int GetModulePosition() const { return m_nModulePosition; }
    void SetModulePosition(int nPosition)
    {
        m_nModulePosition = nPosition;
        SetUniqueIdentifier(nPosition);
    }
    int GetCommandByte() const override { return m_nCommandByte; }
    void SetCommandByte(int nCommandByte) { m_nCommandByte = nCommandByte; }
    int GetMoveToPosition() const { return m_nMoveToPosition; }
    void SetMoveToPosition(int nPosition) { m_nMoveToPosition = nPosition; }
    int GetFirstDataBlockRow() const { return m_nFirstRow; }
    int GetLastDataBlockRow() const { return m_nLastRow; }
    void SetDataBlockRows(int nFirst, int nLast)
    {
        m_nFirstRow = nFirst;
        m_nLastRow = nLast;
    }
    // The position the module's addresses use: the move-to position while a move is pending.
    int GetEffectivePosition() const { return GetUpdateType() != 0 ? m_nMoveToPosition : m_nModulePosition; }
    // The id offset of the tree page that shows the command byte (each module its own).
    virtual int GetCommandBytePageID() const { return 0; }

    // PdWizardKind: the module position is the key; QB1 on the model M2, else QB2.
    bool GetKey(LONG& key) const override
    {
        key = m_nModulePosition;
        return true;
    }
    bool SetKey(LONG key) override
    {
        SetModulePosition(static_cast<int>(key));
        return true;
    }
    bool GetNewKey(LONG& key) const override
    {
        key = m_nMoveToPosition;
        return true;
    }
    void SetDefaultCommandByte(DWORD cpuType) override { m_nCommandByte = cpuType == 64 ? 1 : 2; }

private:
    int m_nModulePosition = 0;
    int m_nCommandByte = 2;
    int m_nMoveToPosition = 0;
    int m_nFirstRow = -1;
    int m_nLastRow = -1;
};

// The controller addresses that follow from a module's position and command byte.
class EX_IMModuleAddresses
{
public:
    explicit EX_IMModuleAddresses(const EX_IMWizardConfiguration& config);

    int m_nModulePosition;
    ADDRESS_STRUCT m_StatusWord;     // SMW(220 + 50p)
    ADDRESS_STRUCT m_IdRegister;     // SMB(8 + 2p)
    ADDRESS_STRUCT m_NotPresentBit;  // SM(8 + 2p).7
    ADDRESS_STRUCT m_ConfigErrorBit; // SM(9 + 2p).7
    ADDRESS_STRUCT m_CommandBit;     // Q c.7
    ADDRESS_STRUCT m_CommandByte;    // QB c
};
