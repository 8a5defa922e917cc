// PdNodeMap: handle registry of the node classes.
#include "Ifaceset/object/PdNodeMap.h"

PdNodeMap::PdNodeMap() = default;

PdNodeMap::~PdNodeMap() = default;

PdNodeMap::Page* PdNodeMap::PageOf(DWORD nHandle) const
{
    const DWORD nPage = nHandle >> kPageBits;
    if (m_pCurrent != nullptr && nPage == m_nCurrentPage)
        return m_pCurrent;
    const auto it = m_Pages.find(nPage);
    return it == m_Pages.end() ? nullptr : it->second.get();
}

DWORD PdNodeMap::AddNode(PdNode* pNode)
{
    if (pNode == nullptr)
        return 0;
    const DWORD nHandle = m_nLastHandle + 1;
    const DWORD nPage = nHandle >> kPageBits;
    if (m_pCurrent == nullptr || nPage != m_nCurrentPage)
    {
        auto pPage = std::make_unique<Page>();
        Page* pNew = pPage.get();
        m_Pages.emplace(nPage, std::move(pPage));
        // The page left behind goes when it holds no node any more.
        if (m_pCurrent != nullptr && m_pCurrent->m_nLive == 0)
            m_Pages.erase(m_nCurrentPage);
        m_pCurrent = pNew;
        m_nCurrentPage = nPage;
    }
    m_pCurrent->m_apNodes[nHandle & (kPageSize - 1)] = pNode;
    ++m_pCurrent->m_nLive;
    ++m_nCount;
    m_nLastHandle = nHandle;
    return nHandle;
}

PdNode* PdNodeMap::RemoveNode(DWORD nHandle)
{
    Page* pPage = PageOf(nHandle);
    if (pPage == nullptr)
        return nullptr;
    PdNode*& rSlot = pPage->m_apNodes[nHandle & (kPageSize - 1)];
    PdNode* pNode = rSlot;
    if (pNode == nullptr)
        return nullptr;
    rSlot = nullptr;
    --m_nCount;
    if (--pPage->m_nLive == 0 && pPage != m_pCurrent)
        m_Pages.erase(nHandle >> kPageBits);
    return pNode;
}

PdNode* PdNodeMap::FindNode(DWORD nHandle) const
{
    const Page* pPage = PageOf(nHandle);
    return pPage == nullptr ? nullptr : pPage->m_apNodes[nHandle & (kPageSize - 1)];
}
