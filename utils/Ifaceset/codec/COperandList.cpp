// The operand list: its own copies of the operands, and its stored form.
#include "Ifaceset/codec/COperandList.h"

#include <Ifaceset/object/StatusCode.h>

#include <algorithm>

COperandList::COperandList(const COperandList& other)
{
    CopyFrom(other);
}

COperandList& COperandList::operator=(const COperandList& other)
{
    if (this != &other)
    {
        Empty();
        CopyFrom(other);
    }
    return *this;
}

void COperandList::CopyFrom(const COperandList& other)
{
    const int size = other.GetSize();
    m_Items.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
    {
        CBaseOperand* pCopy = MakeCopy(other.m_Items[static_cast<std::size_t>(i)]);
        // Reserved above: the append cannot throw.
        m_Items.push_back(pCopy);
    }
}

void COperandList::PutEntry(int index, CBaseOperand* pEntry)
{
    const std::size_t at = static_cast<std::size_t>(index);
    if (m_Items.append_in_room(at, pEntry))
        return;
    m_Items.reserve(std::max(at, m_Items.size()) + 1);
    if (at > m_Items.size())
        m_Items.grow_to(at);
    m_Items.insert(at, pEntry);
}

int COperandList::GetAt(WORD index, CBaseOperand*& pOperand)
{
    if (index >= m_Items.size())
        return 0;
    pOperand = m_Items[index];
    return 1;
}

int COperandList::GetAt(WORD index, const CBaseOperand*& pOperand) const
{
    if (index >= m_Items.size())
        return 0;
    pOperand = m_Items[index];
    return 1;
}

CBaseOperand* COperandList::GetAt(WORD index)
{
    return index < m_Items.size() ? m_Items[index] : nullptr;
}

const CBaseOperand* COperandList::GetAt(WORD index) const
{
    return index < m_Items.size() ? m_Items[index] : nullptr;
}

int COperandList::Add(const CBaseOperand* pOperand)
{
    return InsertAt(static_cast<WORD>(m_Items.size()), pOperand);
}

int COperandList::InsertAt(WORD index, const CBaseOperand* pOperand)
{
    InsertMade(index, MakeCopy(pOperand));
    return 1;
}

void COperandList::InsertMade(WORD index, CBaseOperand* pMade)
{
    try
    {
        PutEntry(index, pMade);
    }
    catch (...)
    {
        FreeCopy(pMade);
        throw;
    }
}

int COperandList::ReplaceAt(WORD index, const CBaseOperand* pOperand)
{
    if (RemoveAt(index) == 0)
        return 0;
    return InsertAt(index, pOperand);
}

void COperandList::PutCopyAt(WORD index, const CBaseOperand* pOperand)
{
    CBaseOperand* pCopy = MakeCopy(pOperand);
    CBaseOperand*& entry = m_Items[index];
    FreeCopy(entry);
    entry = pCopy;
}

int COperandList::RemoveAt(WORD index)
{
    if (index >= m_Items.size())
        return 0;
    FreeCopy(m_Items[index]);
    m_Items.erase(index);
    return 1;
}

void COperandList::Empty()
{
    // Clearing the entries in one step, not one by one from the front, keeps emptying linear.
    for (CBaseOperand* pOperand : m_Items)
        FreeCopy(pOperand);
    m_Items.clear();
}

CBaseOperand* COperandList::New(OPERAND_TYPE type)
{
    if (type == OPERAND_ADDRESS)
        return new CAddressOperand();
    if (type == OPERAND_LITERAL)
        return new CLiteralOperand();
    return nullptr;
}

CBaseOperand* COperandList::MakeCopy(const CBaseOperand* pOperand)
{
    if (pOperand == nullptr)
        return nullptr;
    // The two kinds report their type through a final override, so the type names the class
    // and no run-time cast is needed (the lists copy operands by the hundred thousand).
    switch (pOperand->GetOperandType())
    {
    case OPERAND_ADDRESS:
        return new CAddressOperand(*static_cast<const CAddressOperand*>(pOperand));
    case OPERAND_LITERAL:
        return new CLiteralOperand(*static_cast<const CLiteralOperand*>(pOperand));
    default:
        return nullptr;
    }
}

void COperandList::FreeCopy(CBaseOperand* pOperand)
{
    delete pOperand;
}

void COperandList::Store(IRecordStream& stream) const
{
    const int size = GetSize();
    if (size > 0xFFFF)
        THROW_STATUS(E_FAIL);
    stream.WriteByte(1);
    stream.WriteWord(static_cast<WORD>(size));
    for (int i = 0; i < size; ++i)
    {
        const CBaseOperand* pOperand = m_Items[static_cast<std::size_t>(i)];
        if (pOperand == nullptr)
        {
            stream.WriteWord(0xFFFF);
            continue;
        }
        stream.WriteWord(static_cast<WORD>(i));
        stream.WriteByte(static_cast<BYTE>(pOperand->GetOperandType()));
        pOperand->Store(stream);
    }
}

void COperandList::Retrieve(IRecordStream& stream)
{
    Retrieve(stream, false);
}

void COperandList::Retrieve(IRecordStream& stream, bool withoutVersion)
{
    Empty();
    if (!withoutVersion)
        stream.ReadByte();
    const WORD count = stream.ReadWord();
    // Most instructions of a program have a handful of operands, many none.
    if (count != 0)
        ReserveOperands(count);
    for (int i = 0; i < count; ++i)
    {
        // The stored index does not place the entry: entry i goes to position i.
        if (stream.ReadWord() == 0xFFFF)
        {
            PutEntry(i, nullptr);
            continue;
        }
        const auto type = static_cast<OPERAND_TYPE>(stream.ReadByte());
        CBaseOperand* pOperand = New(type);
        if (pOperand == nullptr)
        {
            // No layout is known for the kind, so nothing after it can be read.
            Empty();
            THROW_STATUS(E_FAIL);
        }
        try
        {
            PutEntry(i, pOperand);
        }
        catch (...)
        {
            FreeCopy(pOperand);
            Empty();
            throw;
        }
        try
        {
            pOperand->Retrieve(stream);
        }
        catch (...)
        {
            Empty();
            throw;
        }
    }
}
