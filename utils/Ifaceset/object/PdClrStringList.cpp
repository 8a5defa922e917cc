// PdClrStringList: pooled coloured lines with empty places, and the list's stored form.
#include "Ifaceset/object/PdClrStringList.h"

#include "Ifaceset/object/IRecordStream.h"

namespace
{
constexpr WORD kEmptyPlace = 0xFFFF;
constexpr int kMaxStoredEntries = 0xFFFF;
} // namespace

PdClrStringList::PdClrStringList() : m_lines(8, 8), m_pool(8) {}

PdClrStringList::PdClrStringList(const PdClrStringList& other) : PdClrStringList()
{
    *this = other;
}

PdClrStringList& PdClrStringList::operator=(const PdClrStringList& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (int i = 0; i < other.GetSize(); ++i)
        InsertAt(static_cast<WORD>(i), other.m_lines.ElementAt(i));
    return *this;
}

PdClrStringList::~PdClrStringList()
{
    RemoveAll();
}

int PdClrStringList::GetSize() const
{
    return m_lines.GetSize();
}

int PdClrStringList::GetLast() const
{
    return m_lines.GetSize() - 1;
}

int PdClrStringList::GetAt(WORD nIndex, PdClrString*& rpLine) const
{
    if (nIndex >= m_lines.GetSize())
        return 0;
    rpLine = m_lines.ElementAt(nIndex);
    return 1;
}

PdClrString& PdClrStringList::operator[](int nIndex)
{
    if (nIndex < m_lines.GetSize() && m_lines.ElementAt(nIndex) != nullptr)
        return *m_lines.ElementAt(nIndex);
    PdClrString* pLine = New();
    m_lines.InsertAt(nIndex, pLine);
    return *pLine;
}

const PdClrString* PdClrStringList::operator[](int nIndex) const
{
    return m_lines.ElementAt(nIndex);
}

int PdClrStringList::InsertAt(WORD nIndex, const PdClrString* pLine)
{
    PdClrString* pCopy = MakeCopy(pLine);
    m_lines.InsertAt(nIndex, pCopy);
    return 1;
}

int PdClrStringList::Add(const PdClrString* pLine)
{
    return InsertAt(static_cast<WORD>(m_lines.GetSize()), pLine);
}

int PdClrStringList::ReplaceAt(WORD nIndex, const PdClrString* pLine)
{
    if (nIndex >= m_lines.GetSize())
        return 0;
    PdClrString* pCopy = MakeCopy(pLine);
    FreeCopy(m_lines.ElementAt(nIndex));
    m_lines.ElementAt(nIndex) = pCopy;
    return 1;
}

int PdClrStringList::RemoveAt(WORD nIndex)
{
    if (nIndex >= m_lines.GetSize())
        return 0;
    FreeCopy(m_lines.ElementAt(nIndex));
    m_lines.RemoveAt(nIndex);
    return 1;
}

void PdClrStringList::RemoveAll()
{
    m_lines.RemoveAll();
    m_pool.RemoveAll();
}

void PdClrStringList::Store(IRecordStream& stream) const
{
    const int nCount = GetSize() < kMaxStoredEntries ? GetSize() : kMaxStoredEntries;
    stream.WriteByte(0);
    stream.WriteWord(static_cast<WORD>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        const PdClrString* pLine = m_lines.ElementAt(i);
        if (pLine == nullptr)
        {
            stream.WriteWord(kEmptyPlace);
            continue;
        }
        stream.WriteWord(static_cast<WORD>(i));
        pLine->Store(stream);
    }
}

void PdClrStringList::Retrieve(IRecordStream& stream)
{
    RemoveAll();
    try
    {
        stream.ReadByte(); // version, not used
        const WORD nCount = stream.ReadWord();
        if (nCount > 0)
            m_lines.SetSize(nCount, 8, 8);
        for (int i = 0; i < nCount; ++i)
        {
            if (stream.ReadWord() == kEmptyPlace)
                continue;
            PdClrString* pLine = New();
            m_lines.ElementAt(i) = pLine;
            pLine->Retrieve(stream);
        }
    }
    catch (...)
    {
        RemoveAll();
        throw;
    }
}

PdClrString* PdClrStringList::New()
{
    return m_pool.Construct();
}

PdClrString* PdClrStringList::MakeCopy(const PdClrString* pLine)
{
    if (pLine == nullptr)
        return nullptr;
    PdClrString* pCopy = New();
    *pCopy = *pLine;
    return pCopy;
}

void PdClrStringList::FreeCopy(PdClrString* pLine)
{
    if (pLine != nullptr)
        m_pool.Delete(pLine);
}
