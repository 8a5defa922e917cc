// The pointer array of the registry declarations: children of a key and the class-wide
// declaration bookkeeping, with a current index for binding a declared tree.
#pragma once

#include <vector>

#include <afx/CObject.h>
#include <win/WinTypes.h>

class CRegDeclObject;

// A growable array of declaration pointers. It does not own what it points to.
class CRegDeclObjectArray final : public CObject
{
public:
    CRegDeclObjectArray() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    BOOL IsEmpty() const { return m_items.empty() ? TRUE : FALSE; }
    CRegDeclObject* GetAt(int index) const;
    CRegDeclObject* operator[](int index) const { return GetAt(index); }
    int Add(CRegDeclObject* object);
    void RemoveAt(int index);
    // Removes the first entry equal to `object`; FALSE when there is none.
    BOOL Remove(CRegDeclObject* object);
    int Find(const CRegDeclObject* object) const;
    void RemoveAll();

    void SetIndex(int index) { m_nIndex = index; }
    void AdjustIndex(int delta) { m_nIndex += delta; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsIndexValid() const { return m_nIndex >= 0 && m_nIndex < GetSize(); }
    // The element at the current index; null when the index is not valid.
    CRegDeclObject* GetAtCurrentIndex() const;
    // The last element; null for an empty array.
    CRegDeclObject* GetLast() const;
    void RemoveLast();

    // One binding step of a declared tree, on the list of declared objects: binds the
    // object at the current index to the key on top of the parent stack, advances the
    // index and, when the object is a key, pushes it on the parent stack.
    void BindAsChild();

private:
    std::vector<CRegDeclObject*> m_items;
    int m_nIndex = 0;
};
