// PdUndoMgr: undo transactions of snapshots per document, and the object-manager registry.
#include <Objkeep/PdUndoMgr.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Objkeep/PdEventMap.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

// {5C1F7B0E-2A61-4E0B-9B0C-7E4D2F3A9B10}
constexpr GUID UndoMgrId = {0x5C1F7B0E, 0x2A61, 0x4E0B, {0x9B, 0x0C, 0x7E, 0x4D, 0x2F, 0x3A, 0x9B, 0x10}};

// Length of the plain header that carries the body length of a compressed snapshot.
constexpr LONG SnapshotHeader = 4;

struct Snapshot
{
    PdUndoArea m_nArea = PD_UNDO_AREA_POU;
    Pd_ID m_ID;
    bool m_bPresent = false;
    bool m_bCompressed = false;
    std::vector<BYTE> m_Bytes;
    // A record of part of the area (see PdUndoPart) instead of a snapshot of all of it.
    std::shared_ptr<const PdUndoPart> m_pPart;
    // The part puts back everything its transaction changes in the area (CoverByPart): it
    // stands for a snapshot of the whole area there.
    bool m_bCovers = false;

    bool IsWhole(PdUndoArea area, const Pd_ID& id) const
    {
        return (m_pPart == nullptr || m_bCovers) && m_nArea == area && Pd_ID::CompareKeys(m_ID, id) == 0;
    }
};

bool HoldsWhole(const std::vector<Snapshot>& snaps, PdUndoArea area, const Pd_ID& id)
{
    return std::any_of(snaps.begin(), snaps.end(), [&](const Snapshot& s) { return s.IsWhole(area, id); });
}

struct Transaction
{
    EDT_PATH m_Path;
    EDT_UNDO_EVENT m_Event = EDT_NONE;
    PdUndoDetail m_Detail;
    std::vector<Snapshot> m_Snapshots;
    // The caller puts the transaction back whole when any of its steps fails.
    bool m_bRollbackWhole = false;
    // The other managers whose steps on the document that caller puts back with it.
    std::vector<const PdUndoMgr*> m_Sharers;
    // An edit within one line of text (a typed or deleted character): the network and line,
    // and, once filed, whether the next edit of that line still joins it.
    bool m_bLineEdit = false;
    WORD m_nLineNetwork = 0;
    LONG m_nLine = 0;
    bool m_bJoinable = false;

    bool JoinsLine(WORD network, LONG line) const
    {
        return m_bJoinable && m_nLineNetwork == network && m_nLine == line;
    }

    // Whether a snapshot of the whole object is held. Snapshots are only added while the
    // transaction is open, so the whole ones are indexed as they come: a paste of many lines
    // asks once a line and would otherwise walk every line's record each time.
    bool Holds(PdUndoArea area, const Pd_ID& id) const { return WholeOf(area, id) != nullptr; }
    // The snapshot (or covering part) that holds the whole object, or null.
    const Snapshot* WholeOf(PdUndoArea area, const Pd_ID& id) const
    {
        if (m_nIndexed > m_Snapshots.size())
        {
            m_Whole.clear();
            m_nIndexed = 0;
        }
        for (; m_nIndexed < m_Snapshots.size(); ++m_nIndexed)
        {
            const Snapshot& s = m_Snapshots[m_nIndexed];
            if (s.m_pPart == nullptr || s.m_bCovers)
                m_Whole.push_back(m_nIndexed);
        }
        const auto found = std::find_if(m_Whole.begin(), m_Whole.end(),
                                        [&](std::size_t i) { return m_Snapshots[i].IsWhole(area, id); });
        return found != m_Whole.end() ? &m_Snapshots[*found] : nullptr;
    }
    // Every part takes now what it would take later: the transaction is filed or put back.
    void Settle() const
    {
        for (const Snapshot& s : m_Snapshots)
        {
            if (s.m_pPart != nullptr)
                s.m_pPart->Settle();
        }
    }
    // Whether the last record, a part of the same area, puts back what the later part would
    // (a line stored again, or stored and deleted, within the lines the record holds).
    bool LastAbsorbs(const Snapshot& later) const
    {
        if (m_Snapshots.empty())
            return false;
        const Snapshot& last = m_Snapshots.back();
        return last.m_pPart != nullptr && !last.m_bCovers && last.m_nArea == later.m_nArea &&
               Pd_ID::CompareKeys(last.m_ID, later.m_ID) == 0 && last.m_pPart->Absorbs(*later.m_pPart);
    }
    mutable std::vector<std::size_t> m_Whole;
    mutable std::size_t m_nIndexed = 0;
    bool SharedWith(const PdUndoMgr* pMgr) const
    {
        return std::find(m_Sharers.begin(), m_Sharers.end(), pMgr) != m_Sharers.end();
    }
};

struct DocKey
{
    const PdProject* m_pProject = nullptr;
    int m_nList = 0;
    Pd_IDType m_nType = 0;
    WORD m_nOffset = 0;

    bool operator==(const DocKey& o) const
    {
        return m_pProject == o.m_pProject && m_nList == o.m_nList && m_nType == o.m_nType && m_nOffset == o.m_nOffset;
    }
};

// The documents' undo lists are found by their key alone (nothing walks them in order):
// a hash of the key's members.
struct DocKeyHash
{
    std::size_t operator()(const DocKey& key) const noexcept
    {
        std::size_t h = std::hash<const PdProject*>()(key.m_pProject);
        for (const std::size_t part :
             {static_cast<std::size_t>(static_cast<unsigned>(key.m_nList)),
              static_cast<std::size_t>(static_cast<unsigned>(key.m_nType)), static_cast<std::size_t>(key.m_nOffset)})
            h = h * 0x9E3779B97F4A7C15ULL + part;
        return h;
    }
};

DocKey MakeKey(const PdProject* pProject, PdUndoList list, const Pd_ID& id)
{
    return DocKey{pProject, static_cast<int>(list), id.type, id.offset};
}

// The entries open at once, a transaction or two, in one array that keeps its room: found by
// comparing their keys one after the other, an entry erased by moving the last one into its
// place. Nothing walks them in order; an entry is never held across the adding of another.
template <class K, class V> class FewMap
{
public:
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }
    iterator find(const K& key)
    {
        return std::find_if(m_Entries.begin(), m_Entries.end(), [&key](const Entry& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const
    {
        return std::find_if(m_Entries.begin(), m_Entries.end(), [&key](const Entry& e) { return e.first == key; });
    }
    std::size_t count(const K& key) const { return find(key) != end() ? 1 : 0; }
    V& at(const K& key)
    {
        const auto it = find(key);
        if (it == end())
            throw std::out_of_range("FewMap::at");
        return it->second;
    }
    V& operator[](const K& key)
    {
        const auto it = find(key);
        if (it != end())
            return it->second;
        return m_Entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
            .second;
    }
    // The entry after the erased one in a walk: the one moved into its place, or the end.
    iterator erase(iterator it)
    {
        const auto at = it - m_Entries.begin();
        if (it + 1 != m_Entries.end())
            *it = std::move(m_Entries.back());
        m_Entries.pop_back();
        return m_Entries.begin() + at;
    }

private:
    std::vector<Entry> m_Entries;
};

// The undo lists, the open transactions and the registry: one per library.
struct UndoStore
{
    std::unordered_map<DocKey, std::deque<Transaction>, DocKeyHash> m_Lists;
    FewMap<DocKey, Transaction> m_Open;
    FewMap<const PdUndoMgr*, DocKey> m_OpenBy;
    // The list found last (FindList): a step asks for its document's list several times.
    // The map keeps its entries in place as it grows; whatever erases one forgets it.
    DocKey m_FoundKey;
    std::deque<Transaction>* m_pFound = nullptr;
    std::vector<std::pair<GUID, PdUndoMgr*>> m_Registry;
    PdUndoAreaOps m_Ops[PD_UNDO_AREA_COUNT];
    // The list whose last transaction was filed with its snapshots as taken, not compressed
    // yet: they are compressed when the next transaction is filed. A list dropped before then
    // (the POU data manager flushes the unit's list before it compiles a network, and the
    // compile files a transaction of its own) never pays for the compression.
    bool m_bLoose = false;
    DocKey m_LooseKey;
    // The first snapshot of that transaction taken plain: a line's typing joins one step, whose
    // earlier snapshots were compressed when the later keystrokes were filed.
    std::size_t m_nLooseFrom = 0;
};

UndoStore& Store()
{
    static UndoStore s_Store;
    return s_Store;
}

// The document's list, or null when it has none.
std::deque<Transaction>* FindList(UndoStore& store, const DocKey& key)
{
    if (store.m_pFound != nullptr && store.m_FoundKey == key)
        return store.m_pFound;
    const auto it = store.m_Lists.find(key);
    if (it == store.m_Lists.end())
        return nullptr;
    store.m_FoundKey = key;
    store.m_pFound = &it->second;
    return store.m_pFound;
}

// The document's list, a new empty one when it has none.
std::deque<Transaction>& ListOf(UndoStore& store, const DocKey& key)
{
    if (std::deque<Transaction>* pList = FindList(store, key))
        return *pList;
    std::deque<Transaction>& list = store.m_Lists[key];
    store.m_FoundKey = key;
    store.m_pFound = &list;
    return list;
}

// Before any list is erased.
void ForgetFound(UndoStore& store)
{
    store.m_pFound = nullptr;
}

void CopyOut(CCompMemFile& file, std::vector<BYTE>& bytes)
{
    bytes.resize(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
}

Snapshot Take(PdProject& project, PdUndoArea area, const Pd_ID& id, bool bCompress)
{
    const PdUndoAreaOps& ops = Store().m_Ops[area];
    Snapshot snap;
    snap.m_nArea = area;
    snap.m_ID = id;
    if (ops.m_pfnStore == nullptr)
        THROW_STATUS(E_NOTIMPL);
    CCompMemFile file;
    file.WriteDWord(0);
    snap.m_bPresent = ops.m_pfnStore(project, id, file);
    if (!snap.m_bPresent)
        return snap;
    if (bCompress && file.CompressFrom(SnapshotHeader) == 0)
        THROW_STATUS(E_OUTOFMEMORY);
    snap.m_bCompressed = bCompress;
    CopyOut(file, snap.m_Bytes);
    return snap;
}

// A snapshot taken plain; a record of part of an area, an absent object and a snapshot
// compressed already are never compressed.
bool IsPlain(const Snapshot& snap)
{
    return !snap.m_bCompressed && snap.m_bPresent && snap.m_pPart == nullptr;
}

// Compresses a snapshot taken plain; any other stays as it is, and so does one that cannot
// be compressed.
void Compress(Snapshot& snap)
{
    if (!IsPlain(snap))
        return;
    CCompMemFile file;
    file.Write(snap.m_Bytes.data(), static_cast<UINT>(snap.m_Bytes.size()));
    if (file.CompressFrom(SnapshotHeader) == 0)
        return;
    CopyOut(file, snap.m_Bytes);
    snap.m_bCompressed = true;
}

// Compresses the snapshots of the last transaction filed; the caller files the next one.
void CompressLoose(UndoStore& store)
{
    if (!store.m_bLoose)
        return;
    store.m_bLoose = false;
    std::deque<Transaction>* pLoose = FindList(store, store.m_LooseKey);
    if (pLoose == nullptr || pLoose->empty())
        return;
    std::vector<Snapshot>& snapshots = pLoose->back().m_Snapshots;
    for (std::size_t i = std::min(store.m_nLooseFrom, snapshots.size()); i < snapshots.size(); ++i)
        Compress(snapshots[i]);
}

// Marks the snapshots of the transaction just filed, from the index on, for compression when
// the next is filed. The one loose before was compressed as this one was filed, so that when
// none of them is plain (a step of line records) nothing is left to compress.
void MarkLoose(UndoStore& store, const DocKey& key, const std::vector<Snapshot>& snapshots, std::size_t from)
{
    bool bPlain = false;
    for (std::size_t i = from; i < snapshots.size() && !bPlain; ++i)
        bPlain = IsPlain(snapshots[i]);
    store.m_bLoose = bPlain;
    if (!bPlain)
        return;
    store.m_LooseKey = key;
    store.m_nLooseFrom = from;
}

void PutBack(PdProject& project, const Snapshot& snap)
{
    if (snap.m_pPart != nullptr)
    {
        snap.m_pPart->PutBack(project);
        return;
    }
    const PdUndoAreaOps& ops = Store().m_Ops[snap.m_nArea];
    if (!snap.m_bPresent)
    {
        ops.m_pfnRestore(project, snap.m_ID, nullptr);
        return;
    }
    CCompMemFile file;
    file.Write(snap.m_Bytes.data(), static_cast<UINT>(snap.m_Bytes.size()));
    file.Seek(SnapshotHeader, CFile::begin);
    if (snap.m_bCompressed && file.UncompressFrom(SnapshotHeader) == 0)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    file.Seek(SnapshotHeader, CFile::begin);
    ops.m_pfnRestore(project, snap.m_ID, &file);
}

void PutBackAll(PdProject& project, const std::vector<Snapshot>& snaps)
{
    for (auto it = snaps.rbegin(); it != snaps.rend(); ++it)
        PutBack(project, *it);
}

} // namespace

struct PdUndoEdit::Scratch
{
    std::vector<Snapshot> m_Snapshots;
};

namespace
{

// The snapshots of the operations that run now, innermost last.
std::vector<PdUndoEdit::Scratch*>& OperationScratch()
{
    static std::vector<PdUndoEdit::Scratch*> s_Scratch;
    return s_Scratch;
}

// The scratches of finished operations, emptied and kept with their room for the next ones:
// an edit of many small steps would otherwise make and free a scratch and its list a step.
constexpr std::size_t SpareScratches = 8;
constexpr std::size_t SpareScratchRoom = 16;

std::vector<std::unique_ptr<PdUndoEdit::Scratch>>& SpareScratch()
{
    static std::vector<std::unique_ptr<PdUndoEdit::Scratch>> s_Spare = []
    {
        std::vector<std::unique_ptr<PdUndoEdit::Scratch>> spare;
        spare.reserve(SpareScratches);
        return spare;
    }();
    return s_Spare;
}

std::unique_ptr<PdUndoEdit::Scratch> TakeScratch()
{
    auto& spare = SpareScratch();
    if (spare.empty())
        return std::make_unique<PdUndoEdit::Scratch>();
    std::unique_ptr<PdUndoEdit::Scratch> pScratch = std::move(spare.back());
    spare.pop_back();
    return pScratch;
}

} // namespace

PdUndoMgr::PdUndoMgr(int bRegister) : m_bRecords(bRegister ? 1 : 0)
{
    // Registration waits until the derived class is complete (its id is virtual): the
    // derived constructors call Register through PdUndoRegister.
    m_bRegistered = 0;
}

PdUndoMgr::PdUndoMgr(const PdUndoMgr& other) : m_bRecording(other.m_bRecording), m_bRecords(other.m_bRecords) {}

PdUndoMgr& PdUndoMgr::operator=(const PdUndoMgr& other)
{
    m_bRecording = other.m_bRecording;
    return *this;
}

PdUndoMgr::~PdUndoMgr()
{
    UndoStore& store = Store();
    // A transaction left open is filed, so that what it recorded can still be undone.
    if (store.m_OpenBy.count(this) != 0)
        RecordOff();
    Unregister();
}

const GUID& PdUndoMgr::GetObjectManagerId() const
{
    return UndoMgrId;
}

PdUndoMgr* PdUndoMgr::New() const
{
    return new (std::nothrow) PdUndoMgr(FALSE);
}

void PdUndoMgr::Register()
{
    if (m_bRegistered || !m_bRecords)
        return;
    Store().m_Registry.emplace_back(GetObjectManagerId(), this);
    m_bRegistered = 1;
}

void PdUndoMgr::Unregister()
{
    if (!m_bRegistered)
        return;
    auto& reg = Store().m_Registry;
    reg.erase(std::remove_if(reg.begin(), reg.end(), [this](const auto& e) { return e.second == this; }), reg.end());
    m_bRegistered = 0;
}

PdUndoMgr* PdUndoMgr::GetRegistered(const GUID& managerId)
{
    const auto& reg = Store().m_Registry;
    for (auto it = reg.rbegin(); it != reg.rend(); ++it)
    {
        if (it->first == managerId)
            return it->second;
    }
    return nullptr;
}

BOOL PdUndoMgr::IsRecording(const GUID& managerId)
{
    const PdUndoMgr* pMgr = GetRegistered(managerId);
    return pMgr != nullptr && pMgr->IsRecording();
}

void PdUndoMgr::SetAreaOps(PdUndoArea area, const PdUndoAreaOps& ops)
{
    Store().m_Ops[area] = ops;
}

LONG PdUndoMgr::RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event)
{
    return OpenRecording(GetUndoList(), path.id, path, event, PdUndoDetail());
}

LONG PdUndoMgr::OpenRecording(PdUndoList list, const Pd_ID& document, const EDT_PATH& path, const EDT_UNDO_EVENT& event,
                              const PdUndoDetail& detail)
{
    UndoStore& store = Store();
    // An edit asked for with no project open is the user's request that cannot be served.
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    if (!m_bRecords || store.m_OpenBy.count(this) != 0)
        return SC_UNDO_RECORDING_OPEN;
    const DocKey key = MakeKey(g_pProject, list, document);
    if (store.m_Open.count(key) != 0)
        return SC_UNDO_RECORDING_OPEN;
    Transaction& t = store.m_Open[key];
    t.m_Path = path;
    t.m_Event = event;
    t.m_Detail = detail;
    store.m_OpenBy[this] = key;
    m_bRecording = 1;
    return 0;
}

LONG PdUndoMgr::RecordOnLine(const EDT_PATH& path, const EDT_UNDO_EVENT& event, WORD network, LONG line)
{
    const LONG status = RecordOn(path, event);
    if (status < 0)
        return status;
    UndoStore& store = Store();
    Transaction& t = store.m_Open.at(store.m_OpenBy.at(this));
    t.m_bLineEdit = true;
    t.m_nLineNetwork = network;
    t.m_nLine = line;
    return status;
}

void PdUndoMgr::EndLineEdit(const Pd_ID& document, WORD network, LONG line)
{
    if (g_pProject == nullptr)
        return;
    UndoStore& store = Store();
    std::deque<Transaction>* pList = FindList(store, MakeKey(g_pProject, GetUndoList(), document));
    if (pList == nullptr || pList->empty())
        return;
    Transaction& last = pList->back();
    if (last.JoinsLine(network, line))
        last.m_bJoinable = false;
}

LONG PdUndoMgr::OpenTableRecording(const Pd_ID& id, const PdUndoDetail& detail, PdEventMap& events)
{
    EDT_PATH path;
    path.id = id;
    const LONG status = OpenRecording(GetUndoList(), id, path, EDT_NONE, detail);
    if (status == 0)
        events.SetAt(id, detail);
    return status;
}

LONG PdUndoMgr::UndoTable(const Pd_ID& id, PdUndoDetail& detail)
{
    EDT_PATH path;
    EDT_UNDO_EVENT event = EDT_NONE;
    return UndoDocument(GetUndoList(), id, path, event, detail);
}

LONG PdUndoMgr::RecordMod(const EDT_PATH& path, const EDT_UNDO_EVENT& event)
{
    UndoStore& store = Store();
    auto by = store.m_OpenBy.find(this);
    if (by == store.m_OpenBy.end())
        return SC_UNDO_NOT_RECORDING;
    Transaction& t = store.m_Open[by->second];
    t.m_Path = path;
    t.m_Event = event;
    return 0;
}

LONG PdUndoMgr::RecordOff()
{
    UndoStore& store = Store();
    auto by = store.m_OpenBy.find(this);
    if (by == store.m_OpenBy.end())
        return SC_UNDO_NOT_RECORDING;
    const DocKey key = by->second;
    store.m_OpenBy.erase(by);
    m_bRecording = 0;
    auto open = store.m_Open.find(key);
    std::deque<Transaction>& stack = ListOf(store, key);
    Transaction& t = open->second;
    t.Settle();
    if (t.m_bLineEdit && !stack.empty() && stack.back().JoinsLine(t.m_nLineNetwork, t.m_nLine))
    {
        // The line's typing goes on: the edit joins the step that the line's first edit began
        // (put back in reverse order, its records first), which keeps that edit's path.
        CompressLoose(store);
        Transaction& last = stack.back();
        const std::size_t from = last.m_Snapshots.size();
        std::move(t.m_Snapshots.begin(), t.m_Snapshots.end(), std::back_inserter(last.m_Snapshots));
        store.m_Open.erase(open);
        MarkLoose(store, key, last.m_Snapshots, from);
        return 0;
    }
    // An empty transaction is filed too: a caller that undoes after a failed edit must undo
    // that edit, never the one before it.
    t.m_bJoinable = t.m_bLineEdit;
    t.m_Sharers.clear();
    CompressLoose(store);
    stack.push_back(std::move(t));
    store.m_Open.erase(open);
    while (static_cast<int>(stack.size()) > MaxDepth)
        stack.pop_front();
    MarkLoose(store, key, stack.back().m_Snapshots, 0);
    return 0;
}

LONG PdUndoMgr::RecordAbort()
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            UndoStore& store = Store();
            auto by = store.m_OpenBy.find(this);
            if (by == store.m_OpenBy.end())
                return SC_UNDO_NOT_RECORDING;
            const DocKey key = by->second;
            store.m_OpenBy.erase(by);
            m_bRecording = 0;
            auto open = store.m_Open.find(key);
            Transaction t = std::move(open->second);
            store.m_Open.erase(open);
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            PutBackAll(*g_pProject, t.m_Snapshots);
            return 0;
        });
}

LONG PdUndoMgr::Undo(EDT_PATH& path, EDT_UNDO_EVENT& event)
{
    PdUndoDetail detail;
    return UndoDocument(GetUndoList(), path.id, path, event, detail);
}

LONG PdUndoMgr::UndoDocument(PdUndoList list, const Pd_ID& document, EDT_PATH& path, EDT_UNDO_EVENT& event,
                             PdUndoDetail& detail)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            UndoStore& store = Store();
            std::deque<Transaction>* pList = FindList(store, MakeKey(g_pProject, list, document));
            if (pList == nullptr || pList->empty())
                return SC_UNDO_NOTHING;
            Transaction t = std::move(pList->back());
            pList->pop_back();
            // An undo ends the typing of a line: what is typed next is a step of its own.
            if (!pList->empty())
                pList->back().m_bJoinable = false;
            PutBackAll(*g_pProject, t.m_Snapshots);
            path = t.m_Path;
            event = t.m_Event;
            detail = t.m_Detail;
            return 0;
        });
}

LONG PdUndoMgr::FlushUndo(const Pd_ID& id)
{
    return FlushDocument(GetUndoList(), id);
}

LONG PdUndoMgr::FlushDocument(PdUndoList list, const Pd_ID& document)
{
    if (g_pProject == nullptr)
        return SC_OBJ_NO_PROJECT;
    UndoStore& store = Store();
    auto it = store.m_Lists.find(MakeKey(g_pProject, list, document));
    if (it == store.m_Lists.end() || it->second.empty())
        return SC_UNDO_NOTHING;
    ForgetFound(store);
    store.m_Lists.erase(it);
    return 0;
}

LONG PdUndoMgr::IsUndoAvailable(const Pd_ID& id, int& bAvailable) const
{
    bAvailable = HasUndo(GetUndoList(), id) ? 1 : 0;
    return 0;
}

bool PdUndoMgr::HasUndo(PdUndoList list, const Pd_ID& document) const
{
    if (g_pProject == nullptr)
        return false;
    const UndoStore& store = Store();
    auto it = store.m_Lists.find(MakeKey(g_pProject, list, document));
    return it != store.m_Lists.end() && !it->second.empty();
}

LONG PdUndoMgr::FlushAllUndo()
{
    ForgetFound(Store());
    Store().m_Lists.clear();
    return 0;
}

void PdUndoMgr::FlushProjectUndo(const PdProject* pProject)
{
    UndoStore& store = Store();
    ForgetFound(store);
    for (auto it = store.m_Lists.begin(); it != store.m_Lists.end();)
        it = it->first.m_pProject == pProject ? store.m_Lists.erase(it) : std::next(it);
    for (auto it = store.m_Open.begin(); it != store.m_Open.end();)
        it = it->first.m_pProject == pProject ? store.m_Open.erase(it) : std::next(it);
    for (auto it = store.m_OpenBy.begin(); it != store.m_OpenBy.end();)
    {
        if (it->second.m_pProject != pProject)
        {
            ++it;
            continue;
        }
        const_cast<PdUndoMgr*>(it->first)->m_bRecording = 0;
        it = store.m_OpenBy.erase(it);
    }
}

PdUndoList PdUndoListOf(PdUndoArea area)
{
    switch (area)
    {
    case PD_UNDO_AREA_POU:
        return PD_UNDO_LIST_UNIT;
    case PD_UNDO_AREA_LOC_TABLE:
        return PD_UNDO_LIST_VAR;
    case PD_UNDO_AREA_SYM_TABLE:
        return PD_UNDO_LIST_SYM;
    case PD_UNDO_AREA_CHART:
        return PD_UNDO_LIST_CHT;
    case PD_UNDO_AREA_DB:
        return PD_UNDO_LIST_DB;
    default:
        return PD_UNDO_LIST_PRJ;
    }
}

namespace
{
// The key of the document whose list records a change of the area (the wizards' list is
// one for the whole project).
DocKey AreaKey(PdUndoArea area, const Pd_ID& id)
{
    return MakeKey(g_pProject, PdUndoListOf(area), area == PD_UNDO_AREA_WIZARD_LIST ? Pd_ID() : id);
}

// The open transactions a change of the area reaches: the document's own, then the one the
// changing manager has open elsewhere (`by`, its entry in m_OpenBy), or no key.
std::array<DocKey, 2> ReachedKeys(const UndoStore& store, FewMap<const PdUndoMgr*, DocKey>::const_iterator by,
                                  PdUndoArea area, const Pd_ID& id)
{
    return {AreaKey(area, id), by != store.m_OpenBy.end() ? by->second : DocKey{}};
}
} // namespace

void PdUndoMgr::Touch(PdUndoArea area, const Pd_ID& id) const
{
    TouchSnapshot(area, id, false);
}

void PdUndoMgr::TouchAdded(PdUndoArea area, const Pd_ID& id) const
{
    TouchSnapshot(area, id, true);
}

void PdUndoMgr::TouchSnapshot(PdUndoArea area, const Pd_ID& id, bool bAdded) const
{
    if (g_pProject == nullptr)
        return;
    // The area is stored once: the transaction and the running operations get copies of it
    // (the transaction's is compressed once the transaction is filed and another after it).
    std::optional<Snapshot> taken;
    const auto take = [&]() -> const Snapshot&
    {
        if (taken)
            return *taken;
        if (!bAdded)
            return taken.emplace(Take(*g_pProject, area, id, false));
        Snapshot& absent = taken.emplace();
        absent.m_nArea = area;
        absent.m_ID = id;
        return absent;
    };
    // Whether this manager's own open transaction, put back whole on any failure, holds the
    // area: then a failing operation needs no snapshot of its own.
    bool bRolledBackWhole = false;
    if (m_bRecords)
    {
        UndoStore& store = Store();
        // The document's own transaction, then the one this manager has open elsewhere.
        const auto by = store.m_OpenBy.find(this);
        const std::array<DocKey, 2> keys = ReachedKeys(store, by, area, id);
        for (const DocKey& key : keys)
        {
            if (key.m_pProject != g_pProject)
                continue;
            auto open = store.m_Open.find(key);
            if (open == store.m_Open.end())
                continue;
            // A part that holds the area takes what it still lacks before the change.
            if (const Snapshot* pWhole = open->second.WholeOf(area, id))
            {
                if (pWhole->m_pPart != nullptr)
                    pWhole->m_pPart->Settle();
            }
            else
            {
                open->second.m_Snapshots.push_back(take());
            }
            if (by != store.m_OpenBy.end() && key == by->second)
                bRolledBackWhole = open->second.m_bRollbackWhole;
            else if (open->second.m_bRollbackWhole && open->second.SharedWith(this))
                bRolledBackWhole = true;
        }
    }
    else
    {
        // A change that this manager does not record still reaches a part that holds the
        // area in the document's open transaction.
        const auto open = Store().m_Open.find(AreaKey(area, id));
        const Snapshot* pWhole = open != Store().m_Open.end() ? open->second.WholeOf(area, id) : nullptr;
        if (pWhole != nullptr && pWhole->m_pPart != nullptr)
            pWhole->m_pPart->Settle();
    }
    if (bRolledBackWhole)
        return;
    for (PdUndoEdit::Scratch* pScratch : OperationScratch())
    {
        if (!HoldsWhole(pScratch->m_Snapshots, area, id))
            pScratch->m_Snapshots.push_back(take());
    }
}

namespace
{
// TouchPart's steps, with the part made by the callable on its first taker.
template <class MakePart>
void RecordPart(const PdUndoMgr* pMgr, bool bRecords, PdUndoArea area, const Pd_ID& id, const MakePart& makePart)
{
    if (g_pProject == nullptr)
        return;
    // The part is made once, on its first taker, and shared by all of them.
    std::optional<Snapshot> made;
    const auto part = [&]() -> const Snapshot*
    {
        if (made)
            return made->m_pPart != nullptr ? &*made : nullptr;
        Snapshot& s = made.emplace();
        s.m_nArea = area;
        s.m_ID = id;
        s.m_bPresent = true;
        s.m_pPart = makePart();
        return s.m_pPart != nullptr ? &s : nullptr;
    };
    // As TouchSnapshot: the document's own transaction and this manager's open one, then the
    // running operations unless the manager's transaction is put back whole on a failure.
    bool bRolledBackWhole = false;
    if (bRecords)
    {
        UndoStore& store = Store();
        const auto by = store.m_OpenBy.find(pMgr);
        const std::array<DocKey, 2> keys = ReachedKeys(store, by, area, id);
        for (size_t k = 0; k < std::size(keys); ++k)
        {
            const DocKey& key = keys[k];
            if (key.m_pProject != g_pProject)
                continue;
            // Both keys may name the same transaction: it takes the part once.
            if (k == 1 && key == keys[0])
                continue;
            auto open = store.m_Open.find(key);
            if (open == store.m_Open.end())
                continue;
            if (!open->second.Holds(area, id))
            {
                // Only the area's own document records every change of the area that comes
                // between two of this manager's: there alone the last record can stand for
                // the new one.
                const Snapshot* pPart = part();
                if (pPart != nullptr && !(k == 0 && open->second.LastAbsorbs(*pPart)))
                    open->second.m_Snapshots.push_back(*pPart);
            }
            if (by != store.m_OpenBy.end() && key == by->second)
                bRolledBackWhole = open->second.m_bRollbackWhole;
            else if (open->second.m_bRollbackWhole && open->second.SharedWith(pMgr))
                bRolledBackWhole = true;
        }
    }
    if (bRolledBackWhole)
        return;
    const std::vector<PdUndoEdit::Scratch*>& scratches = OperationScratch();
    for (std::size_t i = 0; i < scratches.size(); ++i)
    {
        std::vector<Snapshot>& snapshots = scratches[i]->m_Snapshots;
        if (HoldsWhole(snapshots, area, id))
            continue;
        const Snapshot* pPart = part();
        if (pPart == nullptr)
            continue;
        // The last taker gets the record itself, nothing takes it after.
        if (i + 1 == scratches.size())
            snapshots.push_back(std::move(*made));
        else
            snapshots.push_back(*pPart);
    }
}
} // namespace

void PdUndoMgr::TouchPart(PdUndoArea area, const Pd_ID& id, std::shared_ptr<const PdUndoPart> pPart) const
{
    if (pPart == nullptr)
        return;
    RecordPart(this, m_bRecords != 0, area, id,
               [&pPart]() -> const std::shared_ptr<const PdUndoPart>& { return pPart; });
}

void PdUndoMgr::TouchPart(PdUndoArea area, const Pd_ID& id,
                          const std::function<std::shared_ptr<const PdUndoPart>()>& makePart) const
{
    RecordPart(this, m_bRecords != 0, area, id, makePart);
}

LONG PdUndoMgr::CoverByPart(PdUndoArea area, const Pd_ID& id, std::shared_ptr<const PdUndoPart> pPart)
{
    if (pPart == nullptr)
        return E_POINTER;
    UndoStore& store = Store();
    const auto by = store.m_OpenBy.find(this);
    if (by == store.m_OpenBy.end())
        return SC_UNDO_NOT_RECORDING;
    Transaction& t = store.m_Open.at(by->second);
    // A snapshot taken already puts back more than the part would.
    if (t.Holds(area, id))
        return 0;
    Snapshot part;
    part.m_nArea = area;
    part.m_ID = id;
    part.m_bPresent = true;
    part.m_pPart = std::move(pPart);
    part.m_bCovers = true;
    t.m_Snapshots.push_back(std::move(part));
    return 0;
}

const PdUndoPart* PdUndoMgr::CoveringPart(PdUndoArea area, const Pd_ID& id) const
{
    if (g_pProject == nullptr)
        return nullptr;
    const UndoStore& store = Store();
    const auto by = store.m_OpenBy.find(this);
    const std::array<DocKey, 2> keys = ReachedKeys(store, by, area, id);
    for (const DocKey& key : keys)
    {
        if (key.m_pProject != g_pProject)
            continue;
        const auto open = store.m_Open.find(key);
        if (open == store.m_Open.end())
            continue;
        const Snapshot* pWhole = open->second.WholeOf(area, id);
        if (pWhole != nullptr && pWhole->m_bCovers)
            return pWhole->m_pPart.get();
    }
    return nullptr;
}

LONG PdUndoMgr::SetRollbackWhole(BOOL bWhole)
{
    UndoStore& store = Store();
    const auto by = store.m_OpenBy.find(this);
    if (by == store.m_OpenBy.end())
        return SC_UNDO_NOT_RECORDING;
    store.m_Open.at(by->second).m_bRollbackWhole = bWhole != FALSE;
    return 0;
}

LONG PdUndoMgr::ShareRollbackWhole(const PdUndoMgr& other)
{
    UndoStore& store = Store();
    const auto by = store.m_OpenBy.find(this);
    if (by == store.m_OpenBy.end())
        return SC_UNDO_NOT_RECORDING;
    Transaction& t = store.m_Open.at(by->second);
    if (&other != this && !t.SharedWith(&other))
        t.m_Sharers.push_back(&other);
    return 0;
}

PdUndoEdit::PdUndoEdit() : m_pScratch(TakeScratch())
{
    OperationScratch().push_back(m_pScratch.get());
}

PdUndoEdit::~PdUndoEdit()
{
    auto& scratch = OperationScratch();
    scratch.erase(std::find(scratch.begin(), scratch.end(), m_pScratch.get()));
    m_pScratch->m_Snapshots.clear();
    // The spare list has its room already: keeping a scratch never allocates.
    auto& spare = SpareScratch();
    if (spare.size() < SpareScratches && m_pScratch->m_Snapshots.capacity() <= SpareScratchRoom)
        spare.push_back(std::move(m_pScratch));
}

LONG PdUndoEdit::Rollback()
{
    return ZelCatchStatus(
        [&]()
        {
            if (g_pProject != nullptr)
                PutBackAll(*g_pProject, m_pScratch->m_Snapshots);
            m_pScratch->m_Snapshots.clear();
        });
}
