// PdObjectMap: membership, set arithmetic and walks over a non-owning object set.
#include "Ifaceset/object/PdObjectMap.h"

// {6EE32202-07D3-4F62-B84F-5E75DC4C568F}
const GUID g_pdObjMapID = {0x6EE32202, 0x07D3, 0x4F62, {0xB8, 0x4F, 0x5E, 0x75, 0xDC, 0x4C, 0x56, 0x8F}};

PD_REGISTER_FACTORY(PdObjectMap, g_pdObjMapID)

namespace
{
using Node = CTree<PdObject*, PdObject*, PdObject*, PdObject*>::SNode;

Node* ToNode(POSITION pos)
{
    return reinterpret_cast<Node*>(pos);
}

POSITION ToPosition(Node* pNode)
{
    return reinterpret_cast<POSITION>(pNode);
}
} // namespace

PdObjectMap::PdObjectMap(PdObject* pContainer) : PdObject(pContainer)
{
    Register(g_pdObjMapID, &PdObjectMap::Factory);
}

PdObjectMap::PdObjectMap(const PdObjectMap& other) : PdObject(other)
{
    *this += other;
}

PdObjectMap::~PdObjectMap()
{
    m_Members.RemoveAll();
}

PdObject& PdObjectMap::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pMap = static_cast<const PdObjectMap*>(pSource->QueryBase(g_pdObjMapID)))
        PdObjectMap::operator=(*pMap);
    return *this;
}

PdObjectMap& PdObjectMap::operator=(const PdObjectMap& other)
{
    if (this == &other)
        return *this;
    PdObjectMap::Empty();
    PdObject::operator=(other);
    *this += other;
    return *this;
}

const GUID& PdObjectMap::GetClsId() const
{
    return g_pdObjMapID;
}

void* PdObjectMap::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdObjMapID)
        return const_cast<PdObjectMap*>(this);
    return PdObject::QueryBase(clsid);
}

PdObject* PdObjectMap::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdObjectMap::Empty()
{
    m_Members.RemoveAll();
}

PdObject* PdObjectMap::KeyOf(const PdObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    return static_cast<PdObject*>(pObject->QueryBase(g_pdObjID));
}

int PdObjectMap::Add(const PdObject* pObject)
{
    PdObject* pKey = KeyOf(pObject);
    if (pKey == nullptr)
        return 0;
    return m_Members.SetAt(pKey, pKey);
}

int PdObjectMap::Del(const PdObject* pObject)
{
    PdObject* pKey = KeyOf(pObject);
    if (pKey == nullptr)
        return 0;
    return m_Members.RemoveKey(pKey);
}

PdObjectMap& PdObjectMap::operator+=(const PdObject* pObject)
{
    if (pObject != nullptr)
        Add(pObject);
    return *this;
}

PdObjectMap& PdObjectMap::operator+=(const PdObjectMap& other)
{
    if (this == &other)
        return *this;
    for (POSITION pos = other.GetStart(); pos != nullptr;)
        Add(other.GetNext(pos));
    return *this;
}

PdObjectMap& PdObjectMap::operator-=(const PdObject* pObject)
{
    if (pObject != nullptr)
        Del(pObject);
    return *this;
}

PdObjectMap& PdObjectMap::operator-=(const PdObjectMap& other)
{
    if (this == &other)
        return *this;
    for (POSITION pos = other.GetStart(); pos != nullptr;)
        Del(other.GetNext(pos));
    return *this;
}

int PdObjectMap::GetSize() const
{
    return m_Members.GetCount();
}

POSITION PdObjectMap::GetStart() const
{
    return ToPosition(m_Members.GetStartNode());
}

POSITION PdObjectMap::GetLast() const
{
    return ToPosition(m_Members.GetEndNode());
}

PdObject* PdObjectMap::GetNext(POSITION& rPos)
{
    Node* pNode = ToNode(rPos);
    if (pNode == nullptr)
        return nullptr;
    rPos = ToPosition(Members::NextNode(pNode));
    return pNode->value;
}

const PdObject* PdObjectMap::GetNext(POSITION& rPos) const
{
    return const_cast<PdObjectMap*>(this)->GetNext(rPos);
}

PdObject* PdObjectMap::GetPrev(POSITION& rPos)
{
    Node* pNode = ToNode(rPos);
    if (pNode == nullptr)
        return nullptr;
    rPos = ToPosition(Members::PrevNode(pNode));
    return pNode->value;
}

const PdObject* PdObjectMap::GetPrev(POSITION& rPos) const
{
    return const_cast<PdObjectMap*>(this)->GetPrev(rPos);
}

PdObject* PdObjectMap::Factory()
{
    return PdMakeObject<PdObjectMap>();
}
