// EX_RecipeWizardConfiguration: the recipe wizard's configuration (type 130). Its fields are
// the values of one recipe, laid out from the starting address in V memory; its data sets are
// the recipes kept in the memory cartridge. The record's definition data follow the
// configuration's own description parameter; its instance data travel separately.
#pragma once

#include <Ifaceset/wizard/EX_CartridgeWizardConfiguration.h>

// Shared with the data log configuration.
extern const GUID g_exRecipeWizardConfigurationID;

class EX_RecipeWizardConfiguration : public EX_CartridgeWizardConfiguration
{
public:
    static constexpr WIZARD_CONFIG_TYPE RecipeType = WIZ_KIND_RECIPE;
    static constexpr int TitleTextId = 4824;

    explicit EX_RecipeWizardConfiguration(PdObject* pContainer = nullptr);
    EX_RecipeWizardConfiguration(const EX_RecipeWizardConfiguration& other);
    ~EX_RecipeWizardConfiguration() override;

    PdObject& operator=(const PdObject* pSource) override;
    EX_RecipeWizardConfiguration& operator=(const EX_RecipeWizardConfiguration& other);
    void Copy(const PdWizardConfiguration* pSource);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    static PdObject* Factory();
    // The common part emptied, the record emptied, then four empty BYTE fields.
    void Empty() override;

    void Store(CCompMemFile& file) const override;
    int Retrieve(CCompMemFile& file) override;
    int GetDescriptionParamSize() const override;
    // Writes at the cursor and puts the cursor back where it stood.
    void CreateDescriptionParam(BYTE*& pCursor) const override;
    int InitFromDescriptionParam(EX_DescriptionReader& cursor) override;

    int GetIdentifier() const { return GetNumber(); }
    void SetIdentifier(int nIdentifier) { SetNumber(nIdentifier); }
    // The smallest recipe number of 0 to 3 that the owning list does not use (4 when all are).
    int InitializeIndexToNextAvailable() override;
    CString GetReadSubroutineName() const { return m_strReadName; }
    void SetReadSubroutineName(const CString& name) { m_strReadName = name; }
    CString GetWriteSubroutineName() const { return m_strWriteName; }
    void SetWriteSubroutineName(const CString& name) { m_strWriteName = name; }

    CString* POUNameOf(WIZ_NAME_SET set, int slot) override;
    void AssignDefaultName(const CString& baseName) override;
    CString GetWizardUIExtensionString() const override;
    CString GetCompletionUsageText() const override;
    void GetProjectComponentsStrings(CStringArray& texts) const override;
    void AddTreeNodesForConfig() override;
    // The report: the fields as a table, then every data set with its values.
    void Print(EXPrintData& data) const override;

private:
    CString m_strReadName;
    CString m_strWriteName;
    CString m_strFurtherName1;
    CString m_strFurtherName2;
};
