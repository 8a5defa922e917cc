// The framework's growable arrays over std::vector: CArray and the named
// arrays of bytes, words, double words, unsigned ints, strings and pointers.
#pragma once

#include "afx/CException.h"
#include "afx/CObject.h"
#include "afx/CString.h"

#include <algorithm>
#include <utility>
#include <vector>

// Elements are held by value. Indices are int, as in the framework.
//
// Errors: an index outside the array (GetAt, SetAt, ElementAt, operator[],
// RemoveAt), a negative size, count or index throws CInvalidArgException*
// (afx/CException.h; the catcher calls Delete()) and leaves the array as it
// was. The framework only asserts there; an exception keeps memory intact.
// Exhausted memory throws CMemoryException*.
//
// Growth: when the array outgrows its storage it reserves room for the grow
// step set with SetSize, or, without one, an eighth of the size, at least 4
// and at most 1024 elements.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    ~CArray() override = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }

    // New elements are value-initialised (zero for plain types); removed ones
    // are destroyed. A grow step of -1 keeps the current one.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0)
        {
            RemoveAll();
            return;
        }
        Reserve(static_cast<std::size_t>(nNewSize));
        Guard([&] { m_data.resize(static_cast<std::size_t>(nNewSize)); });
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }

    const TYPE& GetAt(int nIndex) const { return m_data[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& ElementAt(int nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }

    // The elements in order, or null for an empty array. Valid until the
    // array's size changes.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets the element, growing the array when the index is past its end.
    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement); // the argument may live in this array
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        m_data[static_cast<std::size_t>(nIndex)] = std::move(value);
    }
    // Returns the index of the new element.
    int Add(ARG_TYPE newElement)
    {
        TYPE value(newElement);
        Reserve(m_data.size() + 1);
        Guard([&] { m_data.push_back(std::move(value)); });
        return GetUpperBound();
    }
    // Returns the index of the first appended element.
    int Append(const CArray& src)
    {
        const int first = GetSize();
        const std::vector<TYPE> copy(src.m_data); // src may be this array
        Reserve(m_data.size() + copy.size());
        Guard([&] { m_data.insert(m_data.end(), copy.begin(), copy.end()); });
        return first;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            Guard([&] { m_data = src.m_data; });
    }

    // Inserts nCount copies at nIndex; an index past the end first grows the
    // array to that index.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        if (nCount == 0)
            return;
        TYPE value(newElement);
        if (nIndex > GetSize())
            SetSize(nIndex);
        Reserve(m_data.size() + static_cast<std::size_t>(nCount));
        Guard([&] { m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), value); });
    }
    void InsertAt(int nStartIndex, const CArray* pNewArray)
    {
        if (nStartIndex < 0 || pNewArray == nullptr)
            AfxThrowInvalidArgException();
        if (pNewArray->IsEmpty())
            return;
        const std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize())
            SetSize(nStartIndex);
        Reserve(m_data.size() + copy.size());
        Guard([&] { m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end()); });
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() - nCount)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

protected:
    std::vector<TYPE> m_data;
    int m_nGrowBy = 0;

private:
    std::size_t Checked(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(nIndex);
    }
    template <class F> static void Guard(F&& f)
    {
        try
        {
            f();
        }
        catch (const std::bad_alloc&)
        {
            AfxThrowMemoryException();
        }
    }
    void Reserve(std::size_t needed)
    {
        if (needed <= m_data.capacity())
            return;
        std::size_t step = static_cast<std::size_t>(m_nGrowBy);
        if (step == 0)
            step = std::clamp<std::size_t>(m_data.size() / 8, 4, 1024);
        Guard([&] { m_data.reserve(std::max(needed, m_data.size() + step)); });
    }
};

// The named arrays. Each is a run-time class of its own.
#define ZEL_DECLARE_NAMED_ARRAY(name, type, argType)                                                                   \
    class name : public CArray<type, argType>                                                                          \
    {                                                                                                                  \
        DECLARE_DYNAMIC(name)                                                                                          \
    public:                                                                                                            \
        using CArray<type, argType>::CArray;                                                                           \
    }

ZEL_DECLARE_NAMED_ARRAY(CByteArray, BYTE, BYTE);
ZEL_DECLARE_NAMED_ARRAY(CWordArray, WORD, WORD);
ZEL_DECLARE_NAMED_ARRAY(CDWordArray, DWORD, DWORD);
ZEL_DECLARE_NAMED_ARRAY(CUIntArray, UINT, UINT);
ZEL_DECLARE_NAMED_ARRAY(CStringArray, CString, const CString&);
// Pointer arrays own nothing: removing an element does not delete it.
ZEL_DECLARE_NAMED_ARRAY(CPtrArray, void*, void*);
ZEL_DECLARE_NAMED_ARRAY(CObArray, CObject*, CObject*);
