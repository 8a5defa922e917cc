// PdTextList: the common body of PdStringList and PdCommentList, an owning list of text slots.
#pragma once

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/PdObject.h>
#include <Templates/CDataBlockPool.h>
#include <Templates/CVector.h>

// Slots hold element pointers or null (an empty slot). The list owns its elements and takes
// them from its pool; elements handed in are copied, never taken over.
template <class T> class PdTextList : public PdObject
{
public:
    explicit PdTextList(PdObject* pContainer, int nGrowBy = 8, int nMaxBlocks = 8, int nPoolBlock = 8)
        : PdObject(pContainer), m_aSlots(nGrowBy, nMaxBlocks), m_Pool(nPoolBlock)
    {
    }
    PdTextList(const PdTextList&) = delete;
    ~PdTextList() override { Clear(); }

    int GetSize() const { return m_aSlots.GetSize(); }
    int GetLast() const { return GetSize() - 1; }

    // False when the index is not a slot; the element is null for an empty slot.
    bool GetAt(int nIndex, T*& pElement) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            return false;
        pElement = m_aSlots.ElementAt(nIndex);
        return true;
    }

    // The element at the index, made on demand: past the end the list grows to index + 1
    // slots. A negative index throws the internal index code.
    T& operator[](int nIndex)
    {
        if (nIndex < 0)
            THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
        if (nIndex >= GetSize())
        {
            T* pNew = New();
            m_aSlots.InsertAt(nIndex, pNew);
            return *pNew;
        }
        T*& rSlot = m_aSlots.ElementAt(nIndex);
        if (rSlot == nullptr)
            rSlot = New();
        return *rSlot;
    }
    // The element of an existing, filled slot; anything else throws the internal index code.
    const T& operator[](int nIndex) const
    {
        T* pElement = nullptr;
        if (!GetAt(nIndex, pElement) || pElement == nullptr)
            THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
        return *pElement;
    }

    // Inserts a copy (or an empty slot for null) before the index; nonzero on success.
    int InsertAt(int nIndex, const T* pElement)
    {
        if (nIndex < 0 || nIndex > GetSize() || GetSize() >= 0xFFFF)
            return 0;
        T* pCopy = MakeCopy(pElement);
        const int result = m_aSlots.InsertAt(nIndex, pCopy);
        if (result == 0)
            FreeCopy(pCopy);
        return result;
    }
    int Add(const T* pElement) { return InsertAt(GetSize(), pElement); }
    int ReplaceAt(int nIndex, const T* pElement)
    {
        if (nIndex < 0 || nIndex >= GetSize())
            return 0;
        T*& rSlot = m_aSlots.ElementAt(nIndex);
        FreeCopy(rSlot);
        rSlot = MakeCopy(pElement);
        return 1;
    }
    int RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= GetSize())
            return 0;
        FreeCopy(m_aSlots.ElementAt(nIndex));
        return m_aSlots.RemoveAt(nIndex);
    }

    void Empty() override { Clear(); }

    // Version, slot count, then per slot its index and the element record, or 0xFFFF.
    void StoreSlots(CCompMemFile& file, BYTE nVersion) const
    {
        // The count is 16 bits: 65,535 slots (indexes up to 65,534, below the empty mark) fit.
        if (GetSize() > 0xFFFF)
            THROW_STATUS(SC_STREAM_TOO_LONG);
        file.WriteByte(nVersion);
        file.WriteWord(static_cast<WORD>(GetSize()));
        for (int i = 0; i < GetSize(); ++i)
        {
            const T* pElement = m_aSlots.ElementAt(i);
            if (pElement == nullptr)
            {
                file.WriteWord(0xFFFF);
                continue;
            }
            file.WriteWord(static_cast<WORD>(i));
            pElement->Store(file);
        }
    }

    // Empties the list and reads the slots, each element with readElement. The slot count is
    // checked against the bytes that remain (two per slot at least) before anything is sized.
    template <class ReadElement> BYTE RetrieveSlots(CCompMemFile& file, ReadElement readElement)
    {
        Clear();
        const BYTE version = file.ReadByte();
        const WORD count = file.ReadWord();
        file.RequireBytes(count, 2);
        m_aSlots.SetSize(count, 8, 8);
        for (int i = 0; i < count; ++i)
            m_aSlots.ElementAt(i) = nullptr;
        // Room for the slots read, not a whole block of the pool's size: a project holds a
        // comment list and a string list for every network, most with a text or two.
        m_Pool.ReserveExact(count);
        for (int i = 0; i < count; ++i)
        {
            if (file.ReadWord() == 0xFFFF)
                continue;
            T* pNew = New();
            m_aSlots.ElementAt(i) = pNew;
            readElement(*pNew, version);
        }
        return version;
    }

protected:
    void AssignFrom(const PdTextList& other)
    {
        if (this == &other)
            return;
        Clear();
        for (int i = 0; i < other.GetSize(); ++i)
            m_aSlots.Add(MakeCopy(other.m_aSlots.ElementAt(i)));
    }

    virtual T* New() { return m_Pool.Construct(this); }
    virtual T* MakeCopy(const T* pElement)
    {
        if (pElement == nullptr)
            return nullptr;
        T* pNew = New();
        *pNew = *pElement;
        return pNew;
    }
    virtual void FreeCopy(T* pElement)
    {
        if (pElement == nullptr)
            return;
        pElement->Empty();
        pElement->SetContainer(nullptr);
        m_Pool.Delete(pElement);
    }

private:
    void Clear()
    {
        // Most lists of a project hold nothing at all (the line comments of a network that
        // has none): such a list has nothing to free.
        if (m_aSlots.GetSize() == 0 && m_Pool.HoldsNoMemory())
        {
            m_aSlots.RemoveAll();
            return;
        }
        for (int i = 0; i < m_aSlots.GetSize(); ++i)
            FreeCopy(m_aSlots.ElementAt(i));
        m_aSlots.RemoveAll();
        m_Pool.RemoveAll();
    }

    CVector<T*, T*> m_aSlots;
    CDataBlockPool<T> m_Pool;
};
