// PdLibFolder: class identity and the sort by node type and name.
#include "Sysbase/project/PdLibFolder.h"

#include <algorithm>
#include <vector>

// {A7B8B940-4101-4EFE-A6A7-CDFB558FB416}
const GUID g_pdLibFolderID = {0xA7B8B940, 0x4101, 0x4EFE, {0xA6, 0xA7, 0xCD, 0xFB, 0x55, 0x8F, 0xB4, 0x16}};

PD_REGISTER_FACTORY(PdLibFolder, g_pdLibFolderID)

PdLibFolder::PdLibFolder(PdObject* pContainer) : PdFolder(pContainer)
{
    Register(g_pdLibFolderID, &PdLibFolder::Factory);
    // The class name is spelled out because a virtual call in a constructor or destructor does not
    // reach a derived class.
    PdLibFolder::Empty();
}

PdLibFolder::PdLibFolder(const PdLibFolder& other) : PdFolder(static_cast<PdObject*>(nullptr))
{
    *this = other;
}

PdLibFolder::~PdLibFolder()
{
    PdLibFolder::Empty();
}

// A source that is not a library folder gives a null pointer here and is ignored.
PdObject& PdLibFolder::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pFolder = static_cast<const PdLibFolder*>(pSource->QueryBase(g_pdLibFolderID)))
        *this = *pFolder;
    return *this;
}

PdLibFolder& PdLibFolder::operator=(const PdLibFolder& other)
{
    // Needed because Empty comes next: assigning a folder to itself would remove the children
    // before they could be copied.
    if (this == &other)
        return *this;
    Empty();
    PdFolder::operator=(other);
    return *this;
}

const GUID& PdLibFolder::GetClsId() const
{
    return g_pdLibFolderID;
}

void* PdLibFolder::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLibFolderID)
        return const_cast<PdLibFolder*>(this);
    return PdFolder::QueryBase(clsid);
}

PdObject* PdLibFolder::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdLibFolder::Empty()
{
    // The folder base removes every child, destroying those it owns.
    PdFolder::Empty();
}

PdObject* PdLibFolder::Factory()
{
    return PdMakeObject<PdLibFolder>();
}

// Orders the children by node type and then by name. For example, (2, "B"), (1, "Z"), (2, "A")
// becomes (1, "Z"), (2, "A"), (2, "B").
void PdLibFolder::Sort()
{
    // Entries whose node is gone keep their order at the end.
    std::vector<const PdNode*> nodes;
    CVector<DWORD, DWORD&> gone(8, 8);
    for (int i = 0; i < GetNodeCnt(); ++i)
    {
        DWORD nHandle = GetNodeAt(i);
        if (const PdNode* pNode = GetNode(nHandle))
            nodes.push_back(pNode);
        else
            gone.Add(nHandle);
    }
    // The stable sort keeps nodes of the same type and name in their present order, so sorting
    // again changes nothing.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const PdNode* a, const PdNode* b)
                     {
                         if (a->GetNodeType() != b->GetNodeType())
                             return a->GetNodeType() < b->GetNodeType();
                         return a->GetName() < b->GetName();
                     });
    CVector<DWORD, DWORD&> order(8, 8);
    for (const PdNode* pNode : nodes)
    {
        // The vector takes its elements by non-const reference, so the handle needs a variable of
        // its own.
        DWORD nHandle = pNode->GetHandle();
        order.Add(nHandle);
    }
    // Handles without a node are added back, so the new order names as many entries as the folder
    // had.
    for (int i = 0; i < gone.GetSize(); ++i)
        order.Add(gone.ElementAt(i));
    // Only handles are rearranged; no node is removed or created, and handles kept elsewhere stay
    // valid.
    ReorderNodes(order);
}
