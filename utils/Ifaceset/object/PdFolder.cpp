// PdFolder: child list, owned leaf and folder pools, deep copy and sorting by name.
#include "Ifaceset/object/PdFolder.h"

#include <algorithm>
#include <vector>

// {88605E86-B89F-414F-AA2C-B54FF8308277}
const GUID g_pdFolderID = {0x88605E86, 0xB89F, 0x414F, {0xAA, 0x2C, 0xB5, 0x4F, 0xF8, 0x30, 0x82, 0x77}};

PD_REGISTER_FACTORY(PdFolder, g_pdFolderID)

PdFolder::PdFolder(PdObject* pContainer) : PdNode(pContainer), m_aChildren(8, 8), m_LeafPool(8), m_FolderPool(8)
{
    Register(g_pdFolderID, &PdFolder::Factory);
    PdFolder::Empty();
}

PdFolder::PdFolder(const PdFolder& other)
    : PdNode(static_cast<PdObject*>(nullptr)), m_aChildren(8, 8), m_LeafPool(8), m_FolderPool(8)
{
    PdFolder::operator=(other);
}

PdFolder::~PdFolder()
{
    PdFolder::Empty();
}

PdObject& PdFolder::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pFolder = static_cast<const PdFolder*>(pSource->QueryBase(g_pdFolderID)))
        PdFolder::operator=(*pFolder);
    return *this;
}

PdFolder& PdFolder::operator=(const PdFolder& other)
{
    if (this == &other)
        return *this;
    PdFolder::Empty();
    PdNode::operator=(other);
    for (int i = 0; i < other.GetNodeCnt(); ++i)
        InsertNodeAt(i, other.GetNodeAt(i));
    return *this;
}

const GUID& PdFolder::GetClsId() const
{
    return g_pdFolderID;
}

void* PdFolder::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdFolderID)
        return const_cast<PdFolder*>(this);
    return PdNode::QueryBase(clsid);
}

PdObject* PdFolder::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdFolder::Empty()
{
    PdNode::Empty();
    const int nCount = m_aChildren.GetSize();
    for (int i = 0; i < nCount; ++i)
        RemoveNodeAt(0);
}

int PdFolder::GetNodeCnt() const
{
    return m_aChildren.GetSize();
}

DWORD PdFolder::GetNodeAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_aChildren.GetSize())
        return 0;
    return m_aChildren.ElementAt(nIndex);
}

int PdFolder::GetNodeIdx(DWORD nHandle) const
{
    for (int i = 0; i < m_aChildren.GetSize(); ++i)
    {
        if (m_aChildren.ElementAt(i) == nHandle)
            return i;
    }
    return -1;
}

DWORD PdFolder::GetNextNode(DWORD nHandle) const
{
    const int nIndex = GetNodeIdx(nHandle);
    if (nIndex < 0)
        return 0;
    return GetNodeAt(nIndex + 1);
}

DWORD PdFolder::GetPrevNode(DWORD nHandle) const
{
    const int nIndex = GetNodeIdx(nHandle);
    if (nIndex <= 0)
        return 0;
    return GetNodeAt(nIndex - 1);
}

DWORD PdFolder::AddNode(DWORD nHandle)
{
    m_aChildren.Add(nHandle);
    return GetHandle();
}

int PdFolder::DelNode(DWORD nHandle)
{
    const int nIndex = GetNodeIdx(nHandle);
    if (nIndex < 0)
        return 0;
    return RemoveNodeAt(nIndex);
}

DWORD PdFolder::NewLeafNode()
{
    DWORD nHandle = NewNode(g_pdLeafID);
    if (nHandle != 0)
        m_aChildren.Add(nHandle);
    return nHandle;
}

DWORD PdFolder::NewFolderNode()
{
    DWORD nHandle = NewNode(g_pdFolderID);
    if (nHandle != 0)
        m_aChildren.Add(nHandle);
    return nHandle;
}

void PdFolder::Sort()
{
    CVector<DWORD, DWORD&> sorted(8, 8);
    for (int i = 0; i < m_aChildren.GetSize(); ++i)
    {
        const PdNode* pNode = GetNode(m_aChildren.ElementAt(i));
        if (pNode == nullptr)
            continue;
        const EXString name = pNode->GetName();
        int nAt = 0;
        for (; nAt < sorted.GetSize(); ++nAt)
        {
            const PdNode* pOther = GetNode(sorted.ElementAt(nAt));
            if (pOther != nullptr && pOther->GetName() >= name)
                break;
        }
        DWORD nHandle = pNode->GetHandle();
        sorted.InsertAt(nAt, nHandle);
    }
    m_aChildren = sorted;
}

int PdFolder::ReorderNodes(const CVector<DWORD, DWORD&>& order)
{
    if (order.GetSize() != m_aChildren.GetSize())
        return 0;
    std::vector<DWORD> present;
    std::vector<DWORD> wanted;
    for (int i = 0; i < m_aChildren.GetSize(); ++i)
    {
        present.push_back(m_aChildren.ElementAt(i));
        wanted.push_back(order.ElementAt(i));
    }
    std::sort(present.begin(), present.end());
    std::sort(wanted.begin(), wanted.end());
    if (present != wanted)
        return 0;
    m_aChildren = order;
    return 1;
}

int PdFolder::InsertNodeAt(int nIndex, DWORD nHandle)
{
    DWORD nCopy = MakeNodeCopy(nHandle);
    m_aChildren.InsertAt(nIndex, nCopy);
    return 1;
}

int PdFolder::ReplaceNodeAt(int nIndex, DWORD nHandle)
{
    if (RemoveNodeAt(nIndex) == 0)
        return 0;
    return InsertNodeAt(nIndex, nHandle);
}

int PdFolder::RemoveNodeAt(int nIndex)
{
    FreeNodeCopy(GetNodeAt(nIndex));
    if (nIndex < 0 || nIndex >= m_aChildren.GetSize())
        return 0;
    m_aChildren.RemoveAt(nIndex);
    return 1;
}

DWORD PdFolder::NewNode(const GUID& clsid)
{
    if (clsid == g_pdLeafID)
        return m_LeafPool.Construct(this)->GetHandle();
    if (clsid == g_pdFolderID)
        return m_FolderPool.Construct(this)->GetHandle();
    return 0;
}

DWORD PdFolder::MakeNodeCopy(DWORD nHandle)
{
    if (nHandle == 0)
        return 0;
    const PdNode* pSource = GetNode(nHandle);
    if (pSource == nullptr)
        return 0;
    const GUID& clsid = pSource->GetClsId();
    const DWORD nCopy = NewNode(clsid);
    if (nCopy == 0)
        return 0;
    PdNode* pCopy = GetNode(nCopy);
    if (clsid == g_pdLeafID)
        *static_cast<PdLeaf*>(pCopy) = *static_cast<const PdLeaf*>(pSource);
    else
        *static_cast<PdFolder*>(pCopy) = *static_cast<const PdFolder*>(pSource);
    return nCopy;
}

void PdFolder::FreeNodeCopy(DWORD nHandle)
{
    PdNode* pNode = GetNode(nHandle);
    if (pNode == nullptr)
        return;
    const GUID& clsid = pNode->GetClsId();
    if (clsid == g_pdLeafID)
    {
        auto* pLeaf = static_cast<PdLeaf*>(pNode);
        if (m_LeafPool.Holds(pLeaf))
            m_LeafPool.Delete(pLeaf);
    }
    else if (clsid == g_pdFolderID)
    {
        auto* pFolder = static_cast<PdFolder*>(pNode);
        if (m_FolderPool.Holds(pFolder))
            m_FolderPool.Delete(pFolder);
    }
}

PdObject* PdFolder::Factory()
{
    return PdMakeObject<PdFolder>();
}
