// PdProjectTree: the children of a project node and the library form of a library node.
#include "Sysbase/project/PdProjectTree.h"

#include <afx/CArray.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/object/PdFolder.h>
#include <Regbroker/Regbroker.h>
#include <texts/Resbroker.h>

namespace
{

// Fixed entries are write protected by the system.
constexpr Pd_PROTECTION FixedProtection = 0x80;

// NewLeafNode yields a handle, which GetNode turns into the node. Returns null when there is no
// node for it, so callers must test the result before they set an ID or help on it.
PdNode* AddLeaf(PdFolder& folder, int textId, PdNodeType type)
{
    PdNode* pLeaf = folder.GetNode(folder.NewLeafNode());
    if (pLeaf == nullptr)
        return nullptr;
    pLeaf->SetName(EXString(textId));
    pLeaf->SetNodeType(type);
    return pLeaf;
}

// A leaf from AddLeaf that also gets an ID made of idType and offset. A help of 0 means the leaf
// has none of its own, and SetHelp is then not called.
PdNode* AddFixedLeaf(PdFolder& folder, Pd_IDType idType, WORD offset, int textId, PdNodeType type, DWORD help)
{
    PdNode* pLeaf = AddLeaf(folder, textId, type);
    if (pLeaf == nullptr)
        return nullptr;
    pLeaf->SetID(Pd_ID(idType, offset, FixedProtection, GUID_NULL));
    if (help != 0)
        pLeaf->SetHelp(help);
    return pLeaf;
}

// Returns null when no node was made or when the new node does not answer to the folder ID. The
// cast is valid because QueryBase was asked for exactly that class.
PdFolder* AddFolder(PdFolder& parent, int textId, PdNodeType type)
{
    PdNode* pNode = parent.GetNode(parent.NewFolderNode());
    if (pNode == nullptr)
        return nullptr;
    pNode->SetName(EXString(textId));
    pNode->SetNodeType(type);
    return static_cast<PdFolder*>(pNode->QueryBase(g_pdFolderID));
}

// A handle of 0 stands for a part the project does not have, which is left out of the tree.
void AddPart(PdFolder& project, DWORD nHandle)
{
    if (nHandle != 0)
        project.AddNode(nHandle);
}

// Points into the registry object, so the caller must not free it; null when there is no such
// object.
CRDCLg_oRegLMach::CProduct::CVersion* MachineVersion()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr ? &pMachine->m_Product.m_Version : nullptr;
}

// The tools folder: two fixed tools, then one leaf per installed component that the text
// service knows, with consecutive offsets.
void AddTools(PdFolder& project)
{
    // The folder and its two fixed tools are made before the registry is asked, so they appear
    // even when the machine object is missing.
    PdFolder* pTools = AddFolder(project, 4800, 87);
    if (pTools == nullptr)
        return;
    AddFixedLeaf(*pTools, 11000, 0, 4818, 88, 98894);
    AddFixedLeaf(*pTools, 11000, 1, 4826, 89, 105724);
    CRDCLg_oRegLMach::CProduct::CVersion* pVersion = MachineVersion();
    if (pVersion == nullptr)
        return;
    CStringArray names;
    pVersion->m_Components.ReadKeyNames(nullptr, names, 0);
    // Offsets 0 and 1 belong to the fixed tools. The offset moves on only when a leaf is made: of
    // three components with the second unknown, the first gets 2 and the third gets 3.
    WORD offset = 2;
    for (int i = 0; i < names.GetSize(); ++i)
    {
        RESBROKER_COMPONENT_INFO info{};
        if (Resbroker_GetComponentApplicationResources(names[i].GetString(), &info, 0) != 0)
            continue;
        PdNode* pLeaf = pTools->GetNode(pTools->NewLeafNode());
        if (pLeaf == nullptr)
            return;
        pLeaf->SetID(Pd_ID(11000, offset++, FixedProtection, GUID_NULL));
        pLeaf->SetName(EXString(info.szDisplayName));
        pLeaf->SetNodeType(90);
        pLeaf->SetHelp(5535);
    }
}

} // namespace

// Adds the children in the sequence of the calls below and returns the handle of the device leaf,
// or 0 if that leaf could not be made.
DWORD PdProjectTree::Build(PdFolder& project, const CString& deviceType, const Parts& parts)
{
    project.SetNodeType(1);
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    // Without a user registry object the leaf is shown, as if the setting were 1.
    const int whatsNew = pUser != nullptr ? pUser->m_Product.m_WhatsNew.GetValue() : 1;
    if (whatsNew != 0)
        AddLeaf(project, 4828, 2);

    DWORD nDevice = 0;
    if (PdNode* pDevice = project.GetNode(project.NewLeafNode()))
    {
        pDevice->SetName(EXString(deviceType));
        pDevice->SetNodeType(3);
        nDevice = pDevice->GetHandle();
    }

    AddPart(project, parts.nPouMap);
    AddPart(project, parts.nSymTableMap);
    AddPart(project, parts.nChartMap);
    AddPart(project, parts.nDBMap);
    AddPart(project, parts.nSystemBlock);
    AddPart(project, parts.nCrossRef);

    if (PdFolder* pFixed = AddFolder(project, 4811, 48))
    {
        // Offsets count within an ID type, so the 6000 entry starts again at 0 beside the two
        // 10000 entries.
        AddFixedLeaf(*pFixed, 10000, 0, 4811, 49, 0);
        AddFixedLeaf(*pFixed, 10000, 1, 4823, 50, 0);
        AddFixedLeaf(*pFixed, 6000, 0, 8221, 41, 131363);
    }

    AddPart(project, parts.nWizardList);
    AddTools(project);
    return nDevice;
}

// Sets the general library form first and replaces it only if the GUID is found among the
// registered libraries. An unknown library, or a missing registry object, therefore leaves type
// 113 and help 16012 in place.
void PdProjectTree::UpdateLibraryInfo(PdFolder& project, LONG type, const GUID& guid)
{
    if (type != 1)
        return;
    project.SetNodeType(113);
    project.SetHelp(16012);
    for (int i = 0; i < project.GetNodeCnt(); ++i)
    {
        if (PdNode* pChild = project.GetNode(project.GetNodeAt(i)))
            pChild->SetHelp(project.GetHelp());
    }

    CRDCLg_oRegLMach::CProduct::CVersion* pVersion = MachineVersion();
    if (pVersion == nullptr)
        return;
    const EXString guidText(guid);
    CStringArray names;
    pVersion->m_Libraries.ReadKeyNames(nullptr, names, 0);
    for (int i = 0; i < names.GetSize(); ++i)
    {
        CString name = names[i];
        // The key name is raised to upper case because the comparison is exact; it needs the
        // GUID's text in upper case too.
        name.MakeUpper();
        if (name != guidText)
            continue;
        project.SetNodeType(112);
        // The path uses the key name as it was read, not the upper-case copy.
        const CString path = pVersion->m_Libraries.GetFullPath() + "\\" + names[i];
        const DWORD help =
            static_cast<DWORD>(pVersion->m_Libraries.ReadIntValue(path.GetString(), "HelpOffset", 66550));
        project.SetHelp(help);
        for (int c = 0; c < project.GetNodeCnt(); ++c)
        {
            // Help numbers follow the child's position: with help 66550 the first child gets 66551
            // and the second 66552. A position without a node still uses up its number.
            if (PdNode* pChild = project.GetNode(project.GetNodeAt(c)))
                pChild->SetHelp(help + 1 + static_cast<DWORD>(c));
        }
        return;
    }
}
