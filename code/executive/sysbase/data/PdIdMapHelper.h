// PdIdMapHelper: what the unit, data block and status chart maps share: filing entries in the
// wizard and library sub-folders (the stored id of an entry is PdIdRecord's).
#pragma once

#include <Sysbase/project/PdBlkFolder.h>

// Works on a map and its two sub-folders; a sub-folder is listed in the map while it holds
// entries.
class PdIdMapHelper final
{
public:
    PdIdMapHelper(PdBlkFolder& map, PdBlkFolder& wizFolder, PdBlkFolder& libFolder)
        : m_Map(map), m_WizFolder(wizFolder), m_LibFolder(libFolder)
    {
    }

    // Wizard entries go to the wizard folder, library entries to the library folder; null for
    // the rest, which stand in the map itself.
    PdBlkFolder* FolderFor(const PdNode& node) const
    {
        if (node.IsWizProtected())
            return &m_WizFolder;
        if (node.IsLibProtected())
            return &m_LibFolder;
        return nullptr;
    }

    // Lists the entry with the handle, sorted, in the map or its sub-folder.
    void Insert(DWORD handle) const
    {
        const PdNode* pNode = m_Map.GetNode(handle);
        if (pNode == nullptr)
            return;
        PdBlkFolder* pFolder = FolderFor(*pNode);
        if (pFolder == nullptr)
        {
            m_Map.AddNode(handle);
            m_Map.Sort();
            return;
        }
        if (pFolder->GetNodeCnt() == 0)
        {
            m_Map.AddNode(pFolder->GetHandle());
            m_Map.Sort();
        }
        pFolder->AddNode(handle);
        pFolder->Sort();
    }

    void Remove(DWORD handle) const
    {
        if (const PdNode* pNode = m_Map.GetNode(handle))
            Remove(*pNode, handle);
    }

    // Unlists the entry; an emptied sub-folder leaves the map.
    void Remove(const PdNode& node, DWORD handle) const
    {
        PdBlkFolder* pFolder = FolderFor(node);
        if (pFolder == nullptr)
        {
            m_Map.DelNode(handle);
            return;
        }
        pFolder->DelNode(handle);
        if (pFolder->GetNodeCnt() == 0)
            m_Map.DelNode(pFolder->GetHandle());
    }

private:
    PdBlkFolder& m_Map;
    PdBlkFolder& m_WizFolder;
    PdBlkFolder& m_LibFolder;
};
