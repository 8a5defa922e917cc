// PdNodeMap: the process-wide registry from node handles to live nodes.
#pragma once

#include <Stashcheck/CTree.h>
#include <win/WinTypes.h>

class PdNode;

// Handles are given in ascending order from 1 and never reused while the library is loaded.
class PdNodeMap final : public CTree<DWORD, const DWORD&, PdNode*, PdNode* const&>
{
public:
    // Records the node under a new handle and returns it; 0 for a null node.
    DWORD AddNode(PdNode* pNode);
    // Forgets the handle and returns the node that had it, or null.
    PdNode* RemoveNode(DWORD nHandle);
    // The node with the handle, or null.
    PdNode* FindNode(DWORD nHandle) const;

private:
    DWORD m_nLastHandle = 0;
};
