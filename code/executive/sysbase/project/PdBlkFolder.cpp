// PdBlkFolder: class identity and the sort by protection and identifier.
#include "Sysbase/project/PdBlkFolder.h"

#include <algorithm>
#include <vector>

// {7A14F958-5A91-47AB-8041-6BFB2B7623C0}
const GUID g_pdBlkFolderID = {0x7A14F958, 0x5A91, 0x47AB, {0x80, 0x41, 0x6B, 0xFB, 0x2B, 0x76, 0x23, 0xC0}};

PD_REGISTER_FACTORY(PdBlkFolder, g_pdBlkFolderID)

PdBlkFolder::PdBlkFolder(PdObject* pContainer) : PdFolder(pContainer)
{
    Register(g_pdBlkFolderID, &PdBlkFolder::Factory);
    PdBlkFolder::Empty();
}

// The base gets a null container instead of the other folder's; the assignment then brings the
// content over.
PdBlkFolder::PdBlkFolder(const PdBlkFolder& other) : PdFolder(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdBlkFolder::~PdBlkFolder()
{
    PdBlkFolder::Empty();
}

PdObject& PdBlkFolder::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    // The class query decides whether the source can be copied: when it gives null, this folder
    // keeps its content.
    if (const auto* pFolder = static_cast<const PdBlkFolder*>(pSource->QueryBase(g_pdBlkFolderID)))
        *this = *pFolder;
    return *this;
}

PdBlkFolder& PdBlkFolder::operator=(const PdBlkFolder& other)
{
    // Self-assignment has to leave before Empty, which would remove the very children that are to
    // be copied.
    if (this == &other)
        return *this;
    Empty();
    PdFolder::operator=(other);
    return *this;
}

const GUID& PdBlkFolder::GetClsId() const
{
    return g_pdBlkFolderID;
}

void* PdBlkFolder::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdBlkFolderID)
        return const_cast<PdBlkFolder*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdBlkFolder::Clone() const
{
    PdObject* pNew = Factory();
    // The right side is a pointer, so this calls the assignment from a PdObject pointer, which
    // queries the source's class and then copies it as a block folder.
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdBlkFolder::Empty()
{
    // The folder base removes every child, destroying those it owns.
    PdFolder::Empty();
}

PdObject* PdBlkFolder::Factory()
{
    return PdMakeObject<PdBlkFolder>();
}

// Splits the entries into blocks and the rest, sorts only the blocks and passes the joined handle
// list to ReorderNodes. Each entry goes into exactly one group, so no handle is lost or doubled.
void PdBlkFolder::Sort()
{
    // Blocks are sorted stably; folders, and entries whose node is gone, keep their order
    // behind them.
    std::vector<const PdNode*> blocks;
    CVector<DWORD, DWORD&> rest(8, 8);
    for (int i = 0; i < GetNodeCnt(); ++i)
    {
        DWORD nHandle = GetNodeAt(i);
        const PdNode* pNode = GetNode(nHandle);
        if (pNode == nullptr || pNode->QueryBase(g_pdFolderID) != nullptr)
            rest.Add(nHandle);
        else
            blocks.push_back(pNode);
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const PdNode* a, const PdNode* b)
                     {
                         // Protection decides first, and identifiers count only within equal
                         // protection. With folder F, block X (protection 1) and block Y
                         // (protection 0), the result is Y, X, F, whatever the identifiers of X
                         // and Y.
                         if (a->GetProtection() != b->GetProtection())
                             return a->GetProtection() < b->GetProtection();
                         return Pd_ID::CompareKeys(a->GetID(), b->GetID()) < 0;
                     });
    CVector<DWORD, DWORD&> order(8, 8);
    for (const PdNode* pNode : blocks)
    {
        DWORD nHandle = pNode->GetHandle();
        order.Add(nHandle);
    }
    for (int i = 0; i < rest.GetSize(); ++i)
        order.Add(rest.ElementAt(i));
    ReorderNodes(order);
}
