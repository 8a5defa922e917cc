// PdWizardConfigList: the project's wizard configurations in order, stored in the body of
// the project file.
#pragma once

#include <Ifaceset/wizard/PdWizardConfiguration.h>

#include <array>
#include <memory>
#include <vector>

extern const GUID g_pdWizardConfigListID;

// Stored form: a reserved 0 byte, the 32-bit count, then per configuration its type (32 bits), the
// record length (32 bits) and the record: the configuration's own stream (it begins with a
// reserved 0 byte and its 16-bit type) for the classes that have one, else the common-part
// record of PdWizardConfiguration::StoreRecord (it begins with its form byte 1). Both read
// back, so projects saved with the common part only still open; so does the list's first
// form (form byte 1 and a 16-bit count), which older project files hold.
//
// In the project tree the list is the wizards folder: it holds one folder per wizard kind, and
// each stored configuration shows (with its page node) in the folder of its kind.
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
    // Stores or updates the list's copy by the configuration's update type: 0 store or
    // update (with nTouch the copy's modification time becomes now), 1 delete the stored
    // one, 2 update and take the new position. A configuration of a type the list cannot
    // create is not stored. A stored configuration without a name gets a default name.
    void StoreConfig(const PdWizardConfiguration* pConfig, int nTouch);

    // An empty configuration of the type, with the container given; null for a type that is
    // never kept (4, 0 and any other). The kinds without a class of their own yet come as
    // their common part.
    static std::unique_ptr<PdWizardConfiguration> New(WIZARD_CONFIG_TYPE type, PdObject* pContainer = nullptr);
    // An empty configuration of the class with that identifier (null when it is not one).
    static std::unique_ptr<PdWizardConfiguration> NewByClsId(const GUID& clsid);
    // A copy of the configuration in the class of its type (null when none can be made).
    std::unique_ptr<PdWizardConfiguration> MakeCopy(const PdWizardConfiguration* pSource);

    int GetUniqueIdentifierOfConfigTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const;
    int GetIndexOfConfigTypeAtUniqueIdentifier(WIZARD_CONFIG_TYPE type, int nIdentifier) const;
    PdWizardConfiguration* GetByName(const CString& name) const;
    CString GetNameForConfigAt(int nIndex) const;
    // SC_NAME_IN_USE when any configuration has exactly that name.
    long ValidateConfigurationName(const CString& name) const;
    // The smallest identifier from 0 below the limit that is free (module positions across
    // every intelligent module; identifiers of that type otherwise); the limit when all are
    // taken, 0 for a limit of 0 or less.
    int FindNextAvailableUniqueID(WIZARD_CONFIG_TYPE type, int nLimit) const;
    static bool IsIntelligentModuleType(WIZARD_CONFIG_TYPE type);
    static bool IsIntelligentModuleConfig(const PdWizardConfiguration& config)
    {
        return IsIntelligentModuleType(config.GetConfigType());
    }
    int CheckForIMPositionOverlap(int nPosition) const;
    // 1 when an intelligent-module configuration already uses that command byte.
    int CheckForIMCommandByteOverlap(int nCommandByte) const;
    // Module type for an identification text a controller reports, and back.
    static int GetWizardTypeForModuleIdString(const CString& text, WIZARD_CONFIG_TYPE& type);
    static int GetModuleIdStringForWizardType(CString& text, WIZARD_CONFIG_TYPE type);
    // Recipes and data logs travel with data blocks; all the others with the program block.
    static bool IsOBWizardConfig(const PdWizardConfiguration& config);
    int GetOBWizardCount(int nBlock, int& nCount) const;
    int GetNumWizardConfigsOfType(WIZARD_CONFIG_TYPE type) const;
    PdWizardConfiguration* GetWizardConfigOfTypeAtIndex(WIZARD_CONFIG_TYPE type, int nIndex) const;

    // Text display code 3, 4, or 5 (or a modem module using its version 1.1 features).
    int Is402WizardUsed() const;
    int Is404WizardUsed() const;
    int Is406WizardUsed() const;

    // The number of wizard folders, and the folder at its index (table order), null outside.
    static constexpr int WizardFolderCount = 13;
    PdFolder* GetWizardFolder(int nIndex) const;
    // The index of the folder that shows configurations of the type, -1 when none does.
    static int GetWizardFolderIndex(WIZARD_CONFIG_TYPE type);

    void Store(CCompMemFile& file) const;
    // Empties the list, then reads; a record that runs past the stream throws the corrupt
    // file code.
    void Retrieve(CCompMemFile& file);

protected:
    // The copy is empty (configurations are copied in through StoreConfig).
    PdWizardConfigList(const PdWizardConfigList& other);

private:
    bool AnyTextDisplay(LONG nCode) const;
    // The configuration's tree nodes built again, and the configuration listed in its folder.
    void ShowInTree(PdWizardConfiguration& config);
    // The configuration taken out of its folder, before it goes.
    void HideFromTree(const PdWizardConfiguration& config);
    // The wizard folders emptied, named by the table, and listed as the list's children.
    void ResetFolders();
    // The configuration of a record in its class's own stream; null when the record is not
    // one, or does not read whole as its type's class.
    std::unique_ptr<PdWizardConfiguration> RetrieveOwnStream(WIZARD_CONFIG_TYPE type, const CByteArray& record);

    std::array<std::unique_ptr<PdFolder>, WizardFolderCount> m_Folders;
    std::vector<std::unique_ptr<PdWizardConfiguration>> m_Configs;
};
