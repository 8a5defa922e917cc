// The pointer array of the registry declarations and the binding step of a declared tree.
#include "Regcommon/CRegDeclObjectArray.h"

#include <algorithm>

#include "Regcommon/CRegDeclHive.h"

CRegDeclObject* CRegDeclObjectArray::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int CRegDeclObjectArray::Add(CRegDeclObject* object)
{
    m_items.push_back(object);
    return GetSize() - 1;
}

void CRegDeclObjectArray::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    // Drops the pointer only: the object lives on, later entries move down by one, and m_nIndex
    // keeps its value.
    m_items.erase(m_items.begin() + index);
}

BOOL CRegDeclObjectArray::Remove(CRegDeclObject* object)
{
    int index = Find(object);
    if (index < 0)
        return FALSE;
    RemoveAt(index);
    return TRUE;
}

// Compares addresses, so two declarations with the same name stay distinct; -1 means not held.
int CRegDeclObjectArray::Find(const CRegDeclObject* object) const
{
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void CRegDeclObjectArray::RemoveAll()
{
    m_items.clear();
    m_nIndex = 0;
}

CRegDeclObject* CRegDeclObjectArray::GetAtCurrentIndex() const
{
    return IsIndexValid() ? m_items[static_cast<size_t>(m_nIndex)] : nullptr;
}

CRegDeclObject* CRegDeclObjectArray::GetLast() const
{
    return m_items.empty() ? nullptr : m_items.back();
}

void CRegDeclObjectArray::RemoveLast()
{
    if (!m_items.empty())
        m_items.pop_back();
}

// Hangs the object at the current index under the key on top of the parent stack, then moves on. A
// key is pushed in turn, so what follows becomes its child until the stack is popped: once
// Languages is bound, CurrentLangId lands under it.
void CRegDeclObjectArray::BindAsChild()
{
    auto* parent = static_cast<CRegDeclKey*>(CRegDeclHive::s_aParentStack.GetLast());
    CRegDeclObject* child = GetAtCurrentIndex();
    // With no parent or no object at the index, nothing is bound and the index stays put.
    if (parent == nullptr || child == nullptr)
        return;
    parent->BindChild(child, FALSE);
    AdjustIndex(1);
    if (child->IsKey())
        CRegDeclHive::s_aParentStack.Add(child);
}
