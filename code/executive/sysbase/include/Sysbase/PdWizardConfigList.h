// PdWizardConfigList: the project's wizard configurations in order, stored in the body of
// the project file.
#pragma once

#include <Sysbase/PdWizardConfiguration.h>

#include <memory>
#include <vector>

extern const GUID g_pdWizardConfigListID;

// Stored form: form byte 1, 16-bit count, then per configuration its type (32 bits), the
// record length (32 bits) and the record (PdWizardConfiguration::StoreRecord).
class PdWizardConfigList : public PdFolder
{
public:
    explicit PdWizardConfigList(PdObject* pContainer = nullptr);
    ~PdWizardConfigList() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdWizardConfigList& operator=(const PdWizardConfigList& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    int GetSize() const { return static_cast<int>(m_Configs.size()); }
    // The configuration at the index, null outside the list; the list keeps it.
    PdWizardConfiguration* GetAt(int nIndex) const;
    // Removes nCount configurations from the index on.
    void RemoveAt(int nIndex, int nCount = 1);
    // Adds a copy (the copy is marked as held by a list). With bReplace a configuration of
    // the same type and unique identifier is replaced in place.
    void StoreConfig(const PdWizardConfiguration& config, int bReplace);
    int GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type) const;
    PdWizardConfiguration* GetWizardConfigOfTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const;

    // Text display code 3, 4, or 5 (or a modem module using its version 1.1 features).
    int Is402WizardUsed() const;
    int Is404WizardUsed() const;
    int Is406WizardUsed() const;

    void Store(CCompMemFile& file) const;
    // Empties the list, then reads; a record that runs past the stream throws the corrupt
    // file code.
    void Retrieve(CCompMemFile& file);

protected:
    // The copy is empty (configurations are copied in through StoreConfig).
    PdWizardConfigList(const PdWizardConfigList& other);

private:
    bool AnyTextDisplay(LONG nCode) const;

    std::vector<std::unique_ptr<PdWizardConfiguration>> m_Configs;
};
