// PdNodeMap: the process-wide registry from node handles to live nodes.
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <unordered_map>

class PdNode;

// Handles are handed out in increasing order and never again. The nodes are kept in pages of
// consecutive handles: a project's nodes are made together (thousands at an opening) and go
// together, so adding, finding and removing one costs a page look-up, not a walk down an
// ordered tree, and a page goes when its last node does.
class PdNodeMap final
{
public:
    PdNodeMap();
    PdNodeMap(const PdNodeMap&) = delete;
    PdNodeMap& operator=(const PdNodeMap&) = delete;
    ~PdNodeMap();

    // Records the node under a new handle and returns it; 0 for a null node.
    DWORD AddNode(PdNode* pNode);
    // Forgets the handle and returns the node that had it, or null.
    PdNode* RemoveNode(DWORD nHandle);
    // The node with the handle, or null.
    PdNode* FindNode(DWORD nHandle) const;
    // The number of live nodes.
    int GetCount() const { return m_nCount; }

private:
    static constexpr DWORD kPageBits = 8;
    static constexpr DWORD kPageSize = DWORD{1} << kPageBits;
    struct Page
    {
        PdNode* m_apNodes[kPageSize] = {};
        int m_nLive = 0;
    };

    Page* PageOf(DWORD nHandle) const;

    std::unordered_map<DWORD, std::unique_ptr<Page>> m_Pages;
    // The page that the next handles go to (it is kept while it is being filled).
    Page* m_pCurrent = nullptr;
    DWORD m_nCurrentPage = 0;
    DWORD m_nLastHandle = 0;
    int m_nCount = 0;
};
