// The instruction list: copies from its pool, byte code of the whole list, stored form and
// diagnostic text.
#include "Ifaceset/codec/CInstructionList.h"

#include <Ifaceset/object/StatusCode.h>

#include <afx/CDumpContext.h>
#include <afx/CFile.h>

CInstructionList::CInstructionList(CComPtr<ISigZelServer>& server) : m_rServer(server) {}

CInstructionList::CInstructionList(const CInstructionList& other) : m_rServer(other.m_rServer)
{
    Copy(other);
}

CInstructionList& CInstructionList::operator=(const CInstructionList& other)
{
    Copy(other);
    return *this;
}

CInstructionList::~CInstructionList()
{
    // The pool destroys the instructions it still holds.
    m_Items.clear();
}

int CInstructionList::GetAt(int index, CInstruction& instruction) const
{
    if (index < 0 || index >= GetSize())
        return 0;
    const CInstruction* pEntry = m_Items[static_cast<std::size_t>(index)];
    if (pEntry == nullptr)
        return 0;
    instruction = *pEntry;
    return 1;
}

int CInstructionList::InsertAt(int index, const CInstruction& instruction)
{
    if (index < 0)
        return 0;
    return InsertNew(index, MakeCopy(instruction));
}

int CInstructionList::InsertNew(int index, CInstruction* pInstruction)
{
    if (index < 0)
    {
        FreeCopy(pInstruction);
        return 0;
    }
    m_nBinarySize = 0;
    try
    {
        PutEntry(index, pInstruction);
        return 1;
    }
    catch (...)
    {
        FreeCopy(pInstruction);
        throw;
    }
}

int CInstructionList::ReplaceAt(int index, const CInstruction& instruction)
{
    if (index < 0 || index >= GetSize())
        return 0;
    CInstruction* pCopy = MakeCopy(instruction);
    CInstruction*& entry = m_Items[static_cast<std::size_t>(index)];
    FreeCopy(entry);
    entry = pCopy;
    m_nBinarySize = 0;
    return 1;
}

int CInstructionList::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return 0;
    FreeCopy(m_Items[static_cast<std::size_t>(index)]);
    m_nBinarySize = 0;
    m_Items.erase(static_cast<std::size_t>(index));
    return 1;
}

int CInstructionList::Add(const CInstruction& instruction)
{
    return InsertAt(GetSize(), instruction);
}

int CInstructionList::CopyAt(int position, int count, const CInstructionList& source)
{
    if (&source == this || count <= 0 || position < 0)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        if (i >= source.GetSize())
            return 0;
        const CInstruction* pEntry = source.m_Items[static_cast<std::size_t>(i)];
        CInstruction* pCopy = MakeCopy(pEntry);
        try
        {
            PutEntry(position + i, pCopy);
        }
        catch (...)
        {
            FreeCopy(pCopy);
            throw;
        }
    }
    return 1;
}

int CInstructionList::Find(WORD id, int start) const
{
    const int size = GetSize();
    for (int i = start < 0 ? 0 : start; i < size; ++i)
    {
        const CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)];
        if (pEntry != nullptr && pEntry->GetID() == id)
            return i;
    }
    return -1;
}

void CInstructionList::Empty()
{
    // Dropping all entries and pool blocks at once keeps emptying a long list linear.
    m_Items.clear();
    m_Pool.RemoveAll();
    m_nBinarySize = 0;
}

LONG CInstructionList::Assemble(CByteArray& bytes, CEdgeTable& edges)
{
    bytes.RemoveAll();
    const int size = GetSize();
    for (int i = 0; i < size; ++i)
    {
        CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)];
        if (pEntry == nullptr)
            continue;
        const LONG status = pEntry->Assemble(bytes, edges);
        if (status != 0)
        {
            bytes.RemoveAll();
            edges.Reset();
            return status;
        }
    }
    return 0;
}

LONG CInstructionList::DisAssemble(CByteArray& bytes, CEdgeTable& edges)
{
    Empty();
    // Decoding walks a position through the bytes instead of removing each instruction's
    // bytes from the front, which would make a long program quadratic; the caller's bytes
    // stay as they are.
    const BYTE* pData = bytes.GetData();
    const int size = bytes.GetSize();
    int position = 0;
    while (position < size)
    {
        CInstruction* pInstruction = New();
        LONG status = 0;
        try
        {
            status = pInstruction->DisAssembleAt(pData, size, position, edges);
            if (status == 0)
                m_Items.push_back(pInstruction);
        }
        catch (...)
        {
            FreeCopy(pInstruction);
            Empty();
            throw;
        }
        if (status != 0)
        {
            FreeCopy(pInstruction);
            Empty();
            return status;
        }
    }
    return 0;
}

int CInstructionList::GetBinarySize()
{
    if (m_nBinarySize == 0)
    {
        LONG total = 0;
        const int size = GetSize();
        for (int i = 0; i < size; ++i)
        {
            if (CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)])
                total += pEntry->GetBinarySize();
        }
        m_nBinarySize = total;
    }
    return m_nBinarySize;
}

void CInstructionList::Store(IRecordStream& stream) const
{
    const int size = GetSize();
    if (size > 0xFFFF)
        THROW_STATUS(E_FAIL);
    stream.WriteByte(0);
    stream.WriteWord(static_cast<WORD>(size));
    for (int i = 0; i < size; ++i)
    {
        const CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)];
        if (pEntry == nullptr)
        {
            stream.WriteWord(0xFFFF);
            continue;
        }
        stream.WriteWord(static_cast<WORD>(i));
        pEntry->Store(stream);
    }
}

void CInstructionList::Retrieve(IRecordStream& stream)
{
    Empty();
    stream.ReadByte();
    const WORD count = stream.ReadWord();
    try
    {
        ReserveEntries(count);
        for (int i = 0; i < count; ++i)
        {
            if (stream.ReadWord() == 0xFFFF)
            {
                PutEntry(i, nullptr);
                continue;
            }
            CInstruction* pInstruction = New();
            PutEntry(i, pInstruction);
            pInstruction->Retrieve(stream);
        }
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

void CInstructionList::Move(int position, CInstructionList& source)
{
    if (&source == this)
        return;
    CopyAt(position, source.GetSize(), source);
    source.Empty();
}

void CInstructionList::Dump(CDumpContext& dc) const
{
    const int size = GetSize();
    for (int i = 0; i < size; ++i)
    {
        if (const CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)])
            pEntry->Dump(dc);
        dc << ";\n";
    }
}

void CInstructionList::Dump(const CString& path, int network) const
{
    UINT flags = CFile::modeWrite;
    if (network == 0)
        flags |= CFile::modeCreate;
    CFile file(path, flags);
    file.SeekToEnd();
    CString header;
    header.Format("\r\nNETWORK %d\r\n", network);
    file.Write(header.GetString(), static_cast<UINT>(header.GetLength()));
    const int size = GetSize();
    for (int i = 0; i < size; ++i)
    {
        if (const CInstruction* pEntry = m_Items[static_cast<std::size_t>(i)])
            pEntry->Dump(file);
        file.Write("\r\n", 2);
    }
    file.Close();
}

void CInstructionList::PutEntry(int index, CInstruction* pEntry)
{
    const auto at = static_cast<std::size_t>(index);
    if (at == m_Items.size())
    {
        m_Items.push_back(pEntry);
        return;
    }
    if (at > m_Items.size())
    {
        // Room for the entry first, so that nothing changes when it cannot be had.
        m_Items.reserve(at + 1);
        m_Items.resize(at);
        m_Items.push_back(pEntry);
        return;
    }
    m_Items.insert(at, pEntry);
}

CInstruction* CInstructionList::New()
{
    m_nBinarySize = 0;
    return m_Pool.Construct(m_rServer);
}

CInstruction* CInstructionList::MakeCopy(const CInstruction& instruction)
{
    CInstruction* pCopy = New();
    try
    {
        *pCopy = instruction;
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

CInstruction* CInstructionList::MakeCopy(const CInstruction* pInstruction)
{
    if (pInstruction == nullptr)
    {
        m_nBinarySize = 0;
        return nullptr;
    }
    return MakeCopy(*pInstruction);
}

void CInstructionList::FreeCopy(CInstruction* pInstruction)
{
    m_nBinarySize = 0;
    if (pInstruction != nullptr)
        m_Pool.Delete(static_cast<CListedInstruction*>(pInstruction));
}

CInstructionList* CInstructionList::Copy(const CInstructionList& source)
{
    if (&source == this)
        return this;
    Empty();
    CopyAt(0, source.GetSize(), source);
    return this;
}
