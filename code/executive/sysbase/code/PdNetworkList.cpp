// PdNetworkList: networks by language, language changes, instruction numbering and the record.
#include "Sysbase/code/PdNetworkList.h"

#include "Sysbase/code/PdProgramHost.h"

#include <Ifaceset/object/CCompMemFile.h>

// {4AF2EA6F-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdNetworkListID = {0x4AF2EA6F, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdNetworkList, g_pdNetworkListID)

namespace
{
// Marks an empty slot in the record where a network's own index would otherwise stand. InsertAt
// stops at 65535 entries, so the highest index is 65534 (0xFFFE) and no real index can be taken
// for the mark.
constexpr WORD EMPTY_ENTRY = 0xFFFF;
constexpr int MAX_ENTRIES = 0xFFFF;

// PD_LANG_NONE or any other language outside both groups shares a class with nothing, not even
// with itself, so SetLanguage then falls through to its conversion tests.
bool SameClass(LANGUAGE a, LANGUAGE b)
{
    return (PdIsCellLanguage(a) && PdIsCellLanguage(b)) || (PdIsLineLanguage(a) && PdIsLineLanguage(b));
}
} // namespace

PdNetworkList::PdNetworkList(PdObject* pContainer) : PdObject(pContainer) {}

PdNetworkList::PdNetworkList(const PdNetworkList& other) : PdObject(nullptr)
{
    *this = other;
}

PdNetworkList::~PdNetworkList()
{
    Empty();
}

// The self test comes first because Empty would destroy the very networks about to be copied. The
// copies are built in this list's own pools with this list as their container, and empty slots
// stay empty at the same index.
PdNetworkList& PdNetworkList::operator=(const PdNetworkList& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdObject::operator=(other);
    m_aNetworks.reserve(other.m_aNetworks.size());
    for (const PdNetwork* pNetwork : other.m_aNetworks)
        m_aNetworks.push_back(MakeCopy(pNetwork));
    return *this;
}

PdObject& PdNetworkList::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdNetworkList*>(pSource->QueryBase(g_pdNetworkListID)))
        *this = *pOther;
    return *this;
}

const GUID& PdNetworkList::GetClsId() const
{
    return g_pdNetworkListID;
}

void* PdNetworkList::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdNetworkListID)
        return const_cast<PdNetworkList*>(this);
    if (clsid == g_pdObjID)
        return static_cast<PdObject*>(const_cast<PdNetworkList*>(this));
    return nullptr;
}

PdObject* PdNetworkList::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdNetworkList::Factory()
{
    return PdMakeObject<PdNetworkList>();
}

void PdNetworkList::Empty()
{
    // Every network lives in one of the pools, which destroy them with their blocks:
    // emptying each one first would be work thrown away.
    m_aNetworks.clear();
    m_CellPool.RemoveAll();
    m_LinePool.RemoveAll();
}

// Takes a copy, so the caller keeps pNetwork. An index equal to the size appends. A null source,
// or one whose language is neither a cell nor a line language, is stored as an empty slot and
// still returns 1. The entry points into a pool, so the copy has to be given back if the vector
// cannot grow.
int PdNetworkList::InsertAt(WORD index, const PdNetwork* pNetwork)
{
    if (index > GetSize() || GetSize() >= MAX_ENTRIES)
        return 0;
    PdNetwork* pCopy = MakeCopy(pNetwork);
    try
    {
        m_aNetworks.insert(m_aNetworks.begin() + index, pCopy);
        return 1;
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
}

int PdNetworkList::InsertCellNetwork(WORD index, LANGUAGE language)
{
    if (!PdIsCellLanguage(language))
        return 0;
    PdCellNetwork network(this);
    // The language must be set before InsertAt, because MakeCopy chooses the pool and the class
    // from the language of its source.
    network.SetLanguage(language);
    return InsertAt(index, &network);
}

int PdNetworkList::InsertLineNetwork(WORD index, LANGUAGE language)
{
    if (!PdIsLineLanguage(language))
        return 0;
    PdLineNetwork network(this);
    network.SetLanguage(language);
    return InsertAt(index, &network);
}

LANGUAGE PdNetworkList::GetLanguage(WORD index) const
{
    PdNetwork* pNetwork = nullptr;
    if (!GetAt(index, pNetwork) || pNetwork == nullptr)
        return PD_LANG_NONE;
    return pNetwork->GetLanguage();
}

// Three cases: the same language is simply set again, a change within a class keeps the object,
// and a change between cell and line builds a converted network and puts it in the old one's
// place. After the last case a pointer obtained earlier from GetAt is dead. A new language of
// neither class leaves the network as it was.
void PdNetworkList::SetLanguage(WORD index, LANGUAGE language)
{
    PdNetwork* pNetwork = nullptr;
    if (!GetAt(index, pNetwork) || pNetwork == nullptr)
        return;
    const LANGUAGE old = pNetwork->GetLanguage();
    if (language == old)
    {
        pNetwork->SetLanguage(language);
        return;
    }
    if (SameClass(old, language))
    {
        // Runs while the network still has its old language; the new one is set afterwards.
        pNetwork->RemoveElements();
        pNetwork->SetLanguage(language);
        return;
    }
    if (PdIsLineLanguage(language) && PdIsCellLanguage(old))
    {
        // The temporary gets this list as its container, so that lookups through the containers
        // work during the conversion. ReplaceAt stores a copy of it, so it may end with this
        // block.
        PdLineNetwork converted(this);
        converted = static_cast<const PdCellNetwork&>(*pNetwork);
        converted.SetLanguage(language);
        ReplaceAt(index, &converted);
    }
    else if (PdIsCellLanguage(language) && PdIsLineLanguage(old))
    {
        PdCellNetwork converted(this);
        converted = static_cast<const PdLineNetwork&>(*pNetwork);
        converted.SetLanguage(language);
        ReplaceAt(index, &converted);
    }
}

// The old entry is freed before the new one is copied, so pNetwork must not be the entry being
// replaced. The removal leaves room for one, so the size limit cannot refuse the insertion, and
// later entries end at their old indices.
int PdNetworkList::ReplaceAt(WORD index, const PdNetwork* pNetwork)
{
    if (RemoveAt(index) == 0)
        return 0;
    return InsertAt(index, pNetwork);
}

int PdNetworkList::RemoveAt(WORD index)
{
    if (index >= GetSize())
        return 0;
    // The network goes back to its pool while the vector still holds its pointer; erase alone
    // would only drop the pointer. An empty slot passes through FreeCopy untouched.
    FreeCopy(m_aNetworks[index]);
    m_aNetworks.erase(m_aNetworks.begin() + index);
    return 1;
}

void PdNetworkList::RemoveCompInsts()
{
    ForEachNetwork([](PdNetwork& network) { network.RemoveCompInsts(); });
}

void PdNetworkList::SwitchToSymbol(const PdPou& pou, int mode)
{
    ForEachNetwork([&](PdNetwork& network) { network.SwitchToSymbol(pou, mode); });
}

void PdNetworkList::SwitchToValue(const PdPou& pou, int mode)
{
    ForEachNetwork([&](PdNetwork& network) { network.SwitchToValue(pou, mode); });
}

void PdNetworkList::UpdateSymUses(int bRemove)
{
    ForEachNetwork([bRemove](PdNetwork& network) { network.UpdateSymUses(bRemove); });
}

void PdNetworkList::FixLitPouOps()
{
    ForEachNetwork([](PdNetwork& network) { network.FixLitPouOps(); });
}

void PdNetworkList::SetSigServer(const CComPtr<ISigZelServer>& server)
{
    ForEachNetwork([&server](PdNetwork& network) { network.SetSigServer(server); });
}

void PdNetworkList::RenameCall(const CString& oldName, const CString& newName)
{
    ForEachNetwork([&](PdNetwork& network) { network.RenameCall(oldName, newName); });
}

void PdNetworkList::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    ForEachNetwork([&](PdNetwork& network) { network.RenumberCall(oldId, newId); });
}

// Works pairwise up to the shorter of the two lists. Pairs with an empty slot or with networks of
// different classes are skipped, and no entry is added or removed.
void PdNetworkList::ShallowCopy(const PdNetworkList& source)
{
    for (int i = 0; i < GetSize() && i < source.GetSize(); ++i)
    {
        PdNetwork* pMine = m_aNetworks[static_cast<size_t>(i)];
        const PdNetwork* pTheirs = source.m_aNetworks[static_cast<size_t>(i)];
        if (pMine != nullptr && pTheirs != nullptr && pMine->GetClsId() == pTheirs->GetClsId())
            pMine->ShallowCopy(*pTheirs);
    }
}

void PdNetworkList::ExitRunModeEdit()
{
    ForEachNetwork([](PdNetwork& network) { network.ExitRunModeEdit(); });
}

void PdNetworkList::ExitStatus()
{
    ForEachNetwork([](PdNetwork& network) { network.ExitStatus(0, 0); });
}

// Lays the networks one after another: each starts where the previous one ended. With base 100 and
// networks that return 10 and 20, they start at 100 and 110, and the result is the total, 30.
LONG PdNetworkList::SetExeBaseOffset(LONG base)
{
    m_nExeBaseOffset = base;
    LONG offset = base;
    ForEachNetwork([&offset](PdNetwork& network) { offset += network.SetExeBaseOffset(offset); });
    return offset - base;
}

// The record is a zero byte, the count, then per entry its index, a language byte and the
// network's own record. An empty slot is the mark alone: three entries with the middle one empty
// give the words 0, 0xFFFF and 2. The language stands before the network because Retrieve needs it
// to choose the class.
void PdNetworkList::Store(CCompMemFile& file) const
{
    if (GetSize() > MAX_ENTRIES)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(0);
    file.WriteWord(static_cast<WORD>(GetSize()));
    for (int i = 0; i < GetSize(); ++i)
    {
        const PdNetwork* pNetwork = m_aNetworks[static_cast<size_t>(i)];
        if (pNetwork == nullptr)
        {
            file.WriteWord(EMPTY_ENTRY);
            continue;
        }
        file.WriteWord(static_cast<WORD>(i));
        file.WriteByte(static_cast<BYTE>(pNetwork->GetLanguage()));
        pNetwork->Store(file);
    }
}

// Replaces the whole content; if anything throws, the list is left empty and the exception goes
// on. The index word is compared with the empty mark only, since entries are taken in the order
// they stand.
void PdNetworkList::Retrieve(CCompMemFile& file)
{
    Empty();
    try
    {
        file.ReadByte();
        const int count = file.ReadWord();
        if (count == 0)
        {
            // A record without networks does not give an empty list when a host is found: one new
            // network in the host's language is added.
            if (const IPdProgramHost* pHost = PdFindProgramHost(this))
            {
                if (PdNetwork* pNetwork = New(pHost->GetLang()))
                    m_aNetworks.push_back(pNetwork);
            }
            return;
        }
        // Even an empty slot takes its two-byte word, so two bytes per entry is the least the
        // count can stand for.
        file.RequireBytes(static_cast<ULONGLONG>(count), 2);
        for (int i = 0; i < count; ++i)
        {
            if (file.ReadWord() == EMPTY_ENTRY)
            {
                m_aNetworks.push_back(nullptr);
                continue;
            }
            const LANGUAGE language = static_cast<LANGUAGE>(file.ReadByte());
            // The network's length is not stored: one of an unknown class cannot be skipped.
            PdNetwork* pNetwork = NewForRecord(language, count - i);
            if (pNetwork == nullptr)
                THROW_STATUS(SC_PRJ_FILE_CORRUPT);
            m_aNetworks.push_back(pNetwork);
            pNetwork->Retrieve(file);
        }
    }
    catch (...)
    {
        Empty();
        throw;
    }
}

PdNetwork* PdNetworkList::New(LANGUAGE language)
{
    PdNetwork* pNetwork = nullptr;
    if (PdIsCellLanguage(language))
        pNetwork = m_CellPool.Construct(this);
    else if (PdIsLineLanguage(language))
        pNetwork = m_LinePool.Construct(this);
    if (pNetwork != nullptr)
        pNetwork->SetLanguage(language);
    return pNetwork;
}

// nRemaining counts this network and all entries still to come, so it is an upper bound: the rest
// may be empty or of the other class. With 10 entries, the one at index 3 passes 7.
PdNetwork* PdNetworkList::NewForRecord(LANGUAGE language, int nRemaining)
{
    // The record replaces everything a new network starts with (a LAD network's power-flow
    // cell): the language is set without it.
    PdNetwork* pNetwork = nullptr;
    if (PdIsCellLanguage(language))
    {
        m_CellPool.ReserveExact(nRemaining);
        pNetwork = m_CellPool.Construct(this);
    }
    else if (PdIsLineLanguage(language))
    {
        m_LinePool.ReserveExact(nRemaining);
        pNetwork = m_LinePool.Construct(this);
    }
    if (pNetwork != nullptr)
        pNetwork->PdNetwork::SetLanguage(language);
    return pNetwork;
}

// Returns null for a null source and for a language of neither class. The assignment goes through
// the PdObject pointer form, so no concrete network class is named here.
PdNetwork* PdNetworkList::MakeCopy(const PdNetwork* pNetwork)
{
    if (pNetwork == nullptr)
        return nullptr;
    PdNetwork* pCopy = New(pNetwork->GetLanguage());
    if (pCopy == nullptr)
        return nullptr;
    try
    {
        static_cast<PdObject&>(*pCopy) = static_cast<const PdObject*>(pNetwork);
    }
    catch (...)
    {
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

// The pool must be the one that New used, so the object itself is asked for its class; its
// language is not consulted.
void PdNetworkList::FreeCopy(PdNetwork* pNetwork)
{
    if (pNetwork == nullptr)
        return;
    pNetwork->Empty();
    pNetwork->SetContainer(nullptr);
    if (auto* pCell = static_cast<PdCellNetwork*>(pNetwork->QueryBase(g_pdCellNetworkID)))
        m_CellPool.Delete(pCell);
    else if (auto* pLine = static_cast<PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID)))
        m_LinePool.Delete(pLine);
}
