// PdNodeMap: handle registry of the node classes.
#include "Ifaceset/object/PdNodeMap.h"

DWORD PdNodeMap::AddNode(PdNode* pNode)
{
    if (pNode == nullptr)
        return 0;
    ++m_nLastHandle;
    SetAt(m_nLastHandle, pNode);
    return m_nLastHandle;
}

PdNode* PdNodeMap::RemoveNode(DWORD nHandle)
{
    SNode* pEntry = CTree::FindNode(nHandle);
    if (pEntry == nullptr)
        return nullptr;
    PdNode* pNode = pEntry->value;
    CTree::RemoveNode(pEntry);
    return pNode;
}

PdNode* PdNodeMap::FindNode(DWORD nHandle) const
{
    PdNode* pNode = nullptr;
    Lookup(nHandle, pNode);
    return pNode;
}
