// PdLineElementList: ownership, walks and the stored forms of a textual network's lines.
#include "Sysbase/code/PdLineElementList.h"

#include "Sysbase/code/PdPou.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <optional>
#include <typeinfo>

// {4AF2EA74-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdLineElementListID = {0x4AF2EA74, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdLineElementList, g_pdLineElementListID)

namespace
{
constexpr BYTE LIST_VERSION = 1;
constexpr WORD EMPTY_ENTRY = 0xFFFF;
// The stored form numbers entries with 16 bits and keeps 0xFFFF for an empty one.
constexpr int MAX_ENTRIES = 0xFFFF;
} // namespace

PdLineElementList::PdLineElementList(PdObject* pContainer) : PdObject(pContainer) {}

PdLineElementList::PdLineElementList(const PdLineElementList& other) : PdObject(nullptr)
{
    *this = other;
}

PdLineElementList::~PdLineElementList()
{
    Empty();
}

PdLineElementList& PdLineElementList::operator=(const PdLineElementList& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdObject::operator=(other);
    // A copy takes a first block of just its lines: networks hold a few lines each.
    m_Pool.ReserveExact(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i)
        m_aLines.Add(MakeCopy(other.m_aLines.ElementAt(i)));
    return *this;
}

PdObject& PdLineElementList::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdLineElementList*>(pSource->QueryBase(g_pdLineElementListID)))
        *this = *pOther;
    return *this;
}

const GUID& PdLineElementList::GetClsId() const
{
    return g_pdLineElementListID;
}

void* PdLineElementList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdLineElementListID)
        return const_cast<PdLineElementList*>(this);
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdLineElementList*>(this));
    return nullptr;
}

PdObject* PdLineElementList::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdLineElementList::Factory()
{
    return PdMakeObject<PdLineElementList>();
}

void PdLineElementList::Empty()
{
    for (int i = 0; i < GetSize(); ++i)
        FreeCopy(m_aLines.ElementAt(i));
    m_aLines.RemoveAll();
    m_Pool.RemoveAll();
}

int PdLineElementList::GetAt(WORD index, PdLineElement*& pLine) const
{
    if (index >= GetSize())
        return 0;
    pLine = m_aLines.ElementAt(index);
    return 1;
}

PdLineElement& PdLineElementList::operator[](WORD index)
{
    if (index > GetSize() || (index == GetSize() && GetSize() >= MAX_ENTRIES))
        THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
    if (index == GetSize())
    {
        PdLineElement* pNew = New();
        pNew->SetLine(index);
        m_aLines.Add(pNew);
        return *pNew;
    }
    PdLineElement*& rEntry = m_aLines.ElementAt(index);
    if (rEntry == nullptr)
    {
        rEntry = New();
        rEntry->SetLine(index);
    }
    return *rEntry;
}

int PdLineElementList::InsertAt(WORD index, const PdLineElement* pLine)
{
    if (index > GetSize() || GetSize() >= MAX_ENTRIES)
        return 0;
    PdLineElement* pCopy = MakeCopy(pLine);
    if (pCopy != nullptr)
        pCopy->SetLine(index);
    try
    {
        return m_aLines.InsertAt(index, pCopy);
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
}

int PdLineElementList::ReplaceAt(WORD index, const PdLineElement* pLine)
{
    if (RemoveAt(index) == 0)
        return 0;
    const int result = InsertAt(index, pLine);
    if (PdLineElement* pNew = m_aLines.ElementAt(index))
        pNew->FixOperands();
    return result;
}

int PdLineElementList::RemoveAt(WORD index)
{
    if (index >= GetSize())
        return 0;
    FreeCopy(m_aLines.ElementAt(index));
    return m_aLines.RemoveAt(index);
}

// A line of this class switches as its element does: the unit's symbol context is made once
// for all of them, before the first. A unit whose context has no symbol for any address leaves
// every line as it is.
void PdLineElementList::SwitchToSymbol(const PdPou& pou, int mode)
{
    if (GetSize() == 0)
        return;
    std::optional<PdSymbolContext> context = PdSymbolContext::For(&pou);
    if (!context->NamesAddresses())
        return;
    ForEachLine(
        [&](PdLineElement& line)
        {
            if (typeid(line) == typeid(PdLineElement))
                line.PdElement::SwitchToSymbol(pou, mode, context);
            else
                line.SwitchToSymbol(pou, mode);
        });
}

void PdLineElementList::SwitchToValue(const PdPou& pou, int mode)
{
    std::optional<PdSymbolContext> context;
    ForEachLine(
        [&](PdLineElement& line)
        {
            if (typeid(line) == typeid(PdLineElement))
                line.PdElement::SwitchToValue(pou, mode, context);
            else
                line.SwitchToValue(pou, mode);
        });
}

void PdLineElementList::FixLitPouOps()
{
    ForEachLine([](PdLineElement& line) { line.FixLitPouOps(); });
}

void PdLineElementList::RenameCall(const CString& oldName, const CString& newName)
{
    ForEachLine([&](PdLineElement& line) { line.RenameCall(oldName, newName); });
}

void PdLineElementList::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    ForEachLine([&](PdLineElement& line) { line.RenumberCall(oldId, newId); });
}

void PdLineElementList::ExitRunModeEdit()
{
    ForEachLine([](PdLineElement& line) { line.ExitRunModeEdit(); });
}

void PdLineElementList::ExitStatus()
{
    ForEachLine([](PdLineElement& line) { line.ExitStatus(); });
}

void PdLineElementList::ShallowCopy(const PdLineElementList& source)
{
    for (int i = 0; i < GetSize() && i < source.GetSize(); ++i)
    {
        PdLineElement* pMine = m_aLines.ElementAt(i);
        const PdLineElement* pTheirs = source.m_aLines.ElementAt(i);
        if (pMine != nullptr && pTheirs != nullptr)
            pMine->ShallowCopy(*pTheirs);
    }
}

int PdLineElementList::MapLineIdxToInstIdx(int k) const
{
    int count = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLineElement* pLine = m_aLines.ElementAt(i);
        if (pLine == nullptr || !pLine->IsInstructionLine())
            continue;
        if (++count == k + 1)
            return i;
    }
    return GetSize() - 1;
}

void PdLineElementList::Store(CCompMemFile& file) const
{
    if (GetSize() > MAX_ENTRIES)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(LIST_VERSION);
    file.WriteWord(static_cast<WORD>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdLineElement* pLine = m_aLines.ElementAt(i);
        if (pLine == nullptr)
        {
            file.WriteWord(EMPTY_ENTRY);
            continue;
        }
        file.WriteWord(static_cast<WORD>(i));
        pLine->Store(file);
    }
}

void PdLineElementList::Retrieve(CCompMemFile& file)
{
    Empty();
    try
    {
        const BYTE version = file.ReadByte();
        if (version > LIST_VERSION)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        const int count = file.ReadWord();
        file.RequireBytes(static_cast<ULONGLONG>(count), 2);
        // The lines read take a first block of just as many slots: a project holds thousands
        // of networks of a few lines, and a block of the usual size would stand half empty.
        m_Pool.ReserveExact(count);
        for (int i = 0; i < count; ++i)
        {
            if (file.ReadWord() == EMPTY_ENTRY)
            {
                m_aLines.Add(nullptr);
                continue;
            }
            PdLineElement* pLine = New();
            m_aLines.Add(pLine);
            pLine->Retrieve(file);
        }
        if (version >= 1)
            return;
        // Version 0 keeps the operand lists behind the lines.
        file.ReadByte();
        const int lists = file.ReadWord();
        file.RequireBytes(static_cast<ULONGLONG>(lists), 2);
        PdOperandList operands;
        for (int i = 0; i < lists; ++i)
        {
            if (file.ReadWord() == EMPTY_ENTRY)
                continue;
            operands.Retrieve(file);
            PdLineElement* pLine = nullptr;
            if (GetAt(static_cast<WORD>(i), pLine) && pLine != nullptr)
                pLine->ReplaceOperands(&operands);
        }
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

PdLineElement* PdLineElementList::New()
{
    return m_Pool.Construct(this);
}

PdLineElement* PdLineElementList::MakeCopy(const PdLineElement* pLine)
{
    if (pLine == nullptr)
        return nullptr;
    PdLineElement* pCopy = New();
    try
    {
        *pCopy = *pLine;
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

void PdLineElementList::FreeCopy(PdLineElement* pLine)
{
    if (pLine == nullptr)
        return;
    pLine->Empty();
    pLine->SetContainer(nullptr);
    m_Pool.Delete(pLine);
}
