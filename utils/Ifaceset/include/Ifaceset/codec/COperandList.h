// The ordered operands of an instruction, each the list's own copy.
#pragma once

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CLiteralOperand.h>

#include <Stashcheck/CVector.h>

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
    virtual ~COperandList();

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
    void Retrieve(IRecordStream& stream, bool withoutVersion);
    // Replaces the entry at an index below the size by a copy of the operand, in place and
    // without the insert and remove of a derived class; the old entry is freed. Nothing
    // changes when the copy cannot be made.
    void PutCopyAt(WORD index, const CBaseOperand* pOperand);
    // Exchanges the entries of the two lists as they are (the derived class exchanges the
    // storage they live in).
    void SwapEntries(COperandList& other) noexcept { m_Items.swap(other.m_Items); }

private:
    void CopyFrom(const COperandList& other);
    // Inserts the entry at the index; an index beyond the end first fills the slots up to
    // it with empty entries. Nothing changes when it throws.
    void PutEntry(int index, CBaseOperand* pEntry);

    // A plain array: a list holds a handful of entries, is emptied and refilled all the
    // time and keeps its storage when emptied (one allocation for a new list's entries).
    std::vector<CBaseOperand*> m_Items;
};
