// EX_CartridgeWizardConfiguration: what the recipe and the data log configurations share. Each is
// a configuration whose fields are a memory-cartridge record, numbered 0 to 3 among those of its
// type; both store and describe the common part, the record and the number in one order.
#pragma once

#include <Ifaceset/wizard/EX_MemCartridgeRecord.h>
#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <Ifaceset/wizard/PdWizardKind.h>

class CCompMemFile;
class EX_DescriptionReader;

class EX_CartridgeWizardConfiguration : public PdWizardConfiguration, public EX_MemCartridgeRecord, public PdWizardKind
{
public:
    ~EX_CartridgeWizardConfiguration() override;

    // Both kinds keep their configuration in a stream of its own.
    bool HasOwnStream() const override { return true; }
    // Bytes of V memory the fields take.
    int CalculateConfigSize() const override;
    // PdWizardKind: the record's defaults.
    void Initialize() override { EX_MemCartridgeRecord::Initialize(); }

    // PdWizardKind: the generated subroutines by slot, current and of a move.
    bool SetPOUName(WIZ_NAME_SET set, int slot, const CString& name) override;
    CString GetPOUName(WIZ_NAME_SET set, int slot) const override;
    // The name field of a slot, null for none.
    virtual CString* POUNameOf(WIZ_NAME_SET set, int slot) = 0;
    CString GetWizardTitle(int nTextId, int bWithName) const override;

protected:
    EX_CartridgeWizardConfiguration(WIZARD_CONFIG_TYPE type, int nTitleTextId, PdObject* pContainer);
    EX_CartridgeWizardConfiguration(const EX_CartridgeWizardConfiguration& other);

    int GetNumber() const { return m_nNumber; }
    // The number is also the configuration's unique identifier among those of its type.
    void SetNumber(int nNumber);

    // The common part and the record copied from another configuration of the kind.
    void CopyRecord(const EX_CartridgeWizardConfiguration& other);
    // The common part emptied and the record set to its defaults.
    void EmptyRecord();
    // nFields empty BYTE fields added in front.
    void AddEmptyFields(int nFields);

    // The head of the stored form: the common part, the record, the version byte 0 and the number.
    void StoreHead(CCompMemFile& file) const;
    // 0 when the common part or the record is refused or the version is not 0.
    int RetrieveHead(CCompMemFile& file);

    // The description parameter's size but for the kind's own bytes after the number.
    int DescriptionHeadSize() const;
    // The head of the description parameter: the common part, the version 0.0 and the number.
    void CreateDescriptionHead(BYTE*& pCursor) const;
    // Reads the head of a description parameter of the type; false, with the cursor back at
    // pEntry, when the common part is refused or of another type (the type stays the kind's)
    // or the major version is not 0.
    bool InitFromDescriptionHead(EX_DescriptionReader& cursor, const BYTE* pEntry);
    // The record that ends the description parameter; false, with the cursor back at pEntry, for a
    // record part of a form this program does not know: it refuses the whole parameter.
    bool InitFromDescriptionRecord(EX_DescriptionReader& cursor, const BYTE* pEntry);

    // The text nTextId with the number filled in; the default name from it unless baseName is given.
    CString NumberedText(int nTextId) const;
    void AssignNumberedName(const CString& baseName, int nTextId);

private:
    WIZARD_CONFIG_TYPE m_eType;
    int m_nTitleTextId;
    int m_nNumber = 0;
};
