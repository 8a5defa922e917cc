// The ordered operands of an instruction, each the list's own copy.
#pragma once

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CLiteralOperand.h>

#include <Templates/CVector.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An entry may be null: an empty operand slot. The list owns its operands; a pointer that
// GetAt gives stays valid until the entry is removed or the list emptied or destroyed.
//
// Each operand is an object of its own (New, MakeCopy, FreeCopy). An instruction holds one
// to three operands, so two object pools per list would cost more allocations than they
// save. A derived class whose New makes operands elsewhere empties the list in its own
// destructor.
class COperandList
{
public:
    COperandList() = default;
    COperandList(const COperandList& other);
    COperandList& operator=(const COperandList& other);
    // Inline, with nothing to do for an empty list: the operand lists of a project's
    // instructions go by the ten thousand when it closes.
    virtual ~COperandList()
    {
        for (CBaseOperand* pOperand : m_Items)
            delete pOperand;
    }

    virtual int GetSize() const { return static_cast<int>(m_Items.size()); }
    virtual int GetLast() const { return static_cast<int>(m_Items.size()) - 1; }
    // 0 when the index is not below the size; else the entry (perhaps null) and 1.
    virtual int GetAt(WORD index, CBaseOperand*& pOperand);
    virtual int GetAt(WORD index, const CBaseOperand*& pOperand) const;
    // The entry, or null for an index outside the list.
    virtual CBaseOperand* GetAt(WORD index);
    virtual const CBaseOperand* GetAt(WORD index) const;
    // Store a copy of the operand (null stores an empty slot); the caller keeps its own.
    virtual int Add(const CBaseOperand* pOperand);
    virtual int InsertAt(WORD index, const CBaseOperand* pOperand);
    virtual int ReplaceAt(WORD index, const CBaseOperand* pOperand);
    // 0 when the index is not below the size, else 1.
    virtual int RemoveAt(WORD index);
    virtual void Empty();
    // Throws E_FAIL for a list of more than 65535 entries, which the stored form cannot hold.
    virtual void Store(IRecordStream& stream) const;
    // Throws E_FAIL for an entry whose kind is neither literal nor address; the list is then
    // empty.
    virtual void Retrieve(IRecordStream& stream);

protected:
    // A new default operand of the kind; null for other kinds.
    virtual CBaseOperand* New(OPERAND_TYPE type);
    // A new copy; null for null and for operands of other kinds.
    virtual CBaseOperand* MakeCopy(const CBaseOperand* pOperand);
    // Destroys an operand that New or MakeCopy made; null is ignored.
    virtual void FreeCopy(CBaseOperand* pOperand);
    // Told by Retrieve, before the first New, how many entries the record holds: a derived
    // class that makes its operands in storage of its own can take room for them at once.
    virtual void ReserveOperands(int count) { static_cast<void>(count); }
    void Retrieve(IRecordStream& stream, bool withoutVersion);
    // Replaces the entry at an index below the size by a copy of the operand, in place and
    // without the insert and remove of a derived class; the old entry is freed. Nothing
    // changes when the copy cannot be made.
    void PutCopyAt(WORD index, const CBaseOperand* pOperand);
    // Puts an operand that New or MakeCopy made at the index as InsertAt does (an index
    // beyond the end first fills the slots up to it with empty entries); the operand is
    // freed when that throws.
    void InsertMade(WORD index, CBaseOperand* pMade);
    // InsertMade at the end: the common case, room behind the last entry, without a call
    // (every operand of every instruction the compilers and the macro engine make).
    void AppendMade(CBaseOperand* pMade)
    {
        if (!m_Items.append_in_room(m_Items.size(), pMade))
            InsertMade(static_cast<WORD>(m_Items.size()), pMade);
    }
    // Room for count entries in all, so that as many AppendMade calls cannot fail; throws
    // std::bad_alloc with nothing changed.
    void ReserveEntries(std::size_t count) { m_Items.reserve(count); }
    // The entry at an index below the size, without the virtual call of GetAt.
    CBaseOperand* EntryAt(std::size_t index) const { return m_Items[index]; }
    // No entry and no room for entries outside the list itself.
    bool EntriesHoldNoMemory() const { return m_Items.holds_no_memory(); }
    // Drops every entry without freeing its operand: for a derived class that frees all
    // its operands at once.
    void ForgetEntries() noexcept { m_Items.clear(); }
    // Exchanges the entries of the two lists as they are (the derived class exchanges the
    // storage they live in).
    void SwapEntries(COperandList& other) noexcept { m_Items.swap(other.m_Items); }

private:
    void CopyFrom(const COperandList& other);
    // Inserts the entry at the index; an index beyond the end first fills the slots up to
    // it with empty entries. Nothing changes when it throws.
    void PutEntry(int index, CBaseOperand* pEntry);

    // The entries: a list holds a handful of them, is emptied and refilled all the time and
    // keeps its storage when emptied. The first few live in the list itself, so that a new
    // list's entries cost no allocation; more go to an array that grows by doubling.
    class CEntries
    {
    public:
        CEntries() = default;
        CEntries(const CEntries&) = delete;
        CEntries& operator=(const CEntries&) = delete;
        ~CEntries()
        {
            if (m_pData != m_aInline)
                delete[] m_pData;
        }

        std::size_t size() const { return m_nSize; }
        CBaseOperand*& operator[](std::size_t index) { return m_pData[index]; }
        CBaseOperand* operator[](std::size_t index) const { return m_pData[index]; }
        CBaseOperand** begin() { return m_pData; }
        CBaseOperand** end() { return m_pData + m_nSize; }
        void clear() { m_nSize = 0; }
        // No entry, and the entries' room is the inline one.
        bool holds_no_memory() const { return m_nSize == 0 && m_pData == m_aInline; }
        // Room for at least count entries; throws std::bad_alloc with nothing changed.
        void reserve(std::size_t count)
        {
            if (count <= m_nCapacity)
                return;
            const std::size_t capacity = std::max<std::size_t>(count, 2 * std::size_t{m_nCapacity});
            CBaseOperand** pData = new CBaseOperand*[capacity];
            std::copy(m_pData, m_pData + m_nSize, pData);
            if (m_pData != m_aInline)
                delete[] m_pData;
            m_pData = pData;
            m_nCapacity = static_cast<std::uint32_t>(capacity);
        }
        // Within the reserved room: neither throws.
        void push_back(CBaseOperand* pEntry) { m_pData[m_nSize++] = pEntry; }
        // Appends the entry when it goes at the end and there is room for it; false, with
        // nothing changed, otherwise. The common case of an insert, without its checks.
        bool append_in_room(std::size_t at, CBaseOperand* pEntry)
        {
            if (at != m_nSize || m_nSize >= m_nCapacity)
                return false;
            m_pData[m_nSize++] = pEntry;
            return true;
        }
        void insert(std::size_t at, CBaseOperand* pEntry)
        {
            std::copy_backward(m_pData + at, m_pData + m_nSize, m_pData + m_nSize + 1);
            m_pData[at] = pEntry;
            ++m_nSize;
        }
        void grow_to(std::size_t count)
        {
            std::fill(m_pData + m_nSize, m_pData + count, nullptr);
            m_nSize = static_cast<std::uint32_t>(count);
        }
        void erase(std::size_t at)
        {
            std::copy(m_pData + at + 1, m_pData + m_nSize, m_pData + at);
            --m_nSize;
        }
        void swap(CEntries& other) noexcept
        {
            const bool mineInline = m_pData == m_aInline;
            const bool theirsInline = other.m_pData == other.m_aInline;
            if (!mineInline && !theirsInline)
            {
                std::swap(m_pData, other.m_pData);
                std::swap(m_nSize, other.m_nSize);
                std::swap(m_nCapacity, other.m_nCapacity);
                return;
            }
            if (mineInline && theirsInline)
            {
                std::swap_ranges(m_aInline, m_aInline + std::max(m_nSize, other.m_nSize), other.m_aInline);
                std::swap(m_nSize, other.m_nSize);
                return;
            }
            // One array moves over; the inline entries are copied the other way.
            CEntries& inline_ = mineInline ? *this : other;
            CEntries& array = mineInline ? other : *this;
            CBaseOperand** const pData = array.m_pData;
            const std::uint32_t size = array.m_nSize;
            const std::uint32_t capacity = array.m_nCapacity;
            std::copy(inline_.m_aInline, inline_.m_aInline + inline_.m_nSize, array.m_aInline);
            array.m_pData = array.m_aInline;
            array.m_nSize = inline_.m_nSize;
            array.m_nCapacity = kInline;
            inline_.m_pData = pData;
            inline_.m_nSize = size;
            inline_.m_nCapacity = capacity;
        }

    private:
        static constexpr std::size_t kInline = 4;

        CBaseOperand* m_aInline[kInline]{};
        CBaseOperand** m_pData = m_aInline;
        // A list holds at most a word's count of operands: two 32-bit counts take the room
        // of one, in every instruction, line and cell of a project.
        std::uint32_t m_nSize = 0;
        std::uint32_t m_nCapacity = kInline;
    };
    CEntries m_Items;
};
