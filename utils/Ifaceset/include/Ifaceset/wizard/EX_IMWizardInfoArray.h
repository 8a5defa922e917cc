// EX_IMWizardInfoArray: which intelligent-module configuration occupies which module
// position of the expansion bus, as the configuration list reports it to the up/down run.
#pragma once

#include <Ifaceset/wizard/PdWizardConfiguration.h>
#include <afx/CArray.h>

// One module position and the configuration that occupies it.
class EX_IMWizardReference
{
public:
    EX_IMWizardReference() = default;
    EX_IMWizardReference(WIZARD_CONFIG_TYPE type, int position, int index)
        : m_nType(type), m_nModulePosition(position), m_nConfigIndex(index)
    {
    }

    WIZARD_CONFIG_TYPE GetWizardType() const { return m_nType; }
    void SetWizardType(WIZARD_CONFIG_TYPE type) { m_nType = type; }
    int GetModulePosition() const { return m_nModulePosition; }
    void SetModulePosition(int position) { m_nModulePosition = position; }
    int GetConfigurationIndex() const { return m_nConfigIndex; }
    void SetConfigurationIndex(int index) { m_nConfigIndex = index; }

    WIZARD_CONFIG_TYPE m_nType = WIZ_KIND_NONE;
    int m_nModulePosition = -1;
    int m_nConfigIndex = -1;
};

// The references in the order they were added, and the last position added twice (-1 when
// none was).
class EX_IMWizardInfoArray
{
public:
    // Marks the position as duplicate when a reference for it exists, then appends.
    void CreateAndAddElement(WIZARD_CONFIG_TYPE type, int position, int index)
    {
        if (GetInfoForModulePosition(position).m_nType != 0)
            m_nDuplicateModulePos = position;
        m_aRefs.Add(EX_IMWizardReference(type, position, index));
    }
    // An Internet module's reference at the position first, else the last one there, else
    // (0, position, -1).
    EX_IMWizardReference GetInfoForModulePosition(int position) const
    {
        EX_IMWizardReference found(WIZ_KIND_NONE, position, -1);
        for (int i = 0; i < m_aRefs.GetSize(); ++i)
        {
            const EX_IMWizardReference& ref = m_aRefs[i];
            if (ref.m_nModulePosition != position)
                continue;
            if (ref.m_nType == 129)
                return ref;
            found = ref;
        }
        return found;
    }
    int DuplicatesForModulePositionExist() const { return m_nDuplicateModulePos; }
    // Removes the references; the duplicate marker stays.
    void RemoveAll() { m_aRefs.RemoveAll(); }
    int GetSize() const { return m_aRefs.GetSize(); }
    const EX_IMWizardReference& GetAt(int index) const { return m_aRefs[index]; }

private:
    CArray<EX_IMWizardReference, const EX_IMWizardReference&> m_aRefs;
    int m_nDuplicateModulePos = -1;
};
