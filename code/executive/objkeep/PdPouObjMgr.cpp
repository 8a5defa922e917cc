// PdPouObjMgr: program units and their networks, changed through snapshots for undo.
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>

#include "PdUndoAreaIo.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/symbols/PdGlbTableMap.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

// {DB5608BB-D48C-11D5-9CC2-00065B86EC20}
constexpr GUID PouObjMgrId = {0xDB5608BB, 0xD48C, 0x11D5, {0x9C, 0xC2, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

// Gives null instead of throwing when the project has no unit map, as the snapshot functions must
// cope with that; Map() is the throwing form for the manager's methods.
PdPouMap* MapOf(PdProject& project)
{
    PdObject* pObject = project.GetPouMapObject();
    return pObject != nullptr ? static_cast<PdPouMap*>(pObject->QueryBase(g_pdPouMapID)) : nullptr;
}

// Takes the project as a parameter because the snapshot functions are handed one, and answers null
// for an unknown id, so that absence can be treated as a state of its own.
PdPou* FindPou(PdProject& project, const Pd_ID& id)
{
    PdPouMap* pMap = MapOf(project);
    PdPou* pPou = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pPou) ? pPou : nullptr;
}

// The table that holds the unit's symbol (the unit table for plain units and instructions,
// else its library's table) and the symbol's row there; null when it has none.
PdGlbTable* UnitSymbolTable(PdProject& project, const PdPou& pou, int& row)
{
    PdObject* pObject = project.GetSymTableMapObject();
    auto* pTables = pObject != nullptr ? static_cast<PdGlbTableMap*>(pObject->QueryBase(g_pdGlbTableMapID)) : nullptr;
    if (pTables == nullptr)
        return nullptr;
    PdGlbTable* pTable = nullptr;
    const bool pouTable = pou.GetGUID() == GUID_NULL || pou.IsInst();
    const bool found = pouTable ? pTables->GetAt(Pd_ID(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL), pTable)
                                : pTables->GetAt(pou.GetGUID(), pTable);
    if (!found || pTable == nullptr)
        return nullptr;
    const PdGlobal* pSymbol = pTable->FindAddress(PdUnitAddress(pou.GetID()), TRUE);
    // FindAddress gives the entry but not its number, so the row is found by comparing entry
    // addresses: for the third entry the loop stops with row at 2. Callers may use row only when
    // the result is not null.
    for (row = 0; pSymbol != nullptr && row < pTable->GetSize(); ++row)
    {
        if (static_cast<const PdGlbTable*>(pTable)->GetAt(row) == pSymbol)
            return pTable;
    }
    return nullptr;
}

// A unit's snapshot: its full id, its stored form and its unit symbol with the symbol's row.
bool StorePou(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    PdPou* pPou = FindPou(project, id);
    if (pPou == nullptr)
        return false;
    // The order written here is id, unit, a byte 0 or 1, and after a 1 the row and the symbol.
    // RestorePou reads in exactly this order, so the two must be changed together.
    PdStoreUndoId(file, pPou->GetID());
    pPou->Store(file);
    int row = 0;
    const PdGlbTable* pTable = UnitSymbolTable(project, *pPou, row);
    file.WriteByte(pTable != nullptr ? 1 : 0);
    if (pTable != nullptr)
    {
        file.WriteDWord(static_cast<DWORD>(row));
        pTable->GetAt(row)->Store(file);
    }
    return true;
}

// Puts the unit back through the map (which keeps its name, tree node, signature and
// symbol in step), then its symbol row as it stood; the local table is a document of its
// own and stays as it is now.
void RestorePou(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    PdPouMap* pMap = MapOf(project);
    if (pMap == nullptr)
        return;
    std::unique_ptr<PdLocTable> pLocals;
    // The present local table is copied before RemoveAt, because the unit that holds it goes with
    // that call.
    if (PdPou* pNow = FindPou(project, id))
    {
        pLocals = std::make_unique<PdLocTable>(pNow->GetLocTable());
        pMap->RemoveAt(id);
    }
    // Without a stored form there is nothing to put in: the unit had no snapshot content, and its
    // removal above completes the restore.
    if (pFile == nullptr)
        return;
    const Pd_ID fullId = PdRetrieveUndoId(*pFile);
    PdPou unit(pMap);
    unit.Retrieve(*pFile);
    pMap->InsertAt(fullId, &unit);
    // The map was given the address of a local unit, so the stored one has to be looked up before
    // anything more is set on it.
    PdPou* pPou = FindPou(project, fullId);
    if (pPou == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    // If a unit stood here just now, its locals win over those of the snapshot. If none did, the
    // unit keeps what Retrieve and InsertAt gave it.
    if (pLocals != nullptr)
        pPou->SetLocals(*pLocals);
    if (pFile->ReadByte() == 0)
        return;
    const int row = static_cast<int>(pFile->ReadDWord());
    PdGlobal symbol;
    symbol.Retrieve(*pFile);
    int made = 0;
    // Inserting the unit may have made a symbol at a row of the table's choice. That entry is
    // replaced by the stored one at its old row.
    if (PdGlbTable* pTable = UnitSymbolTable(project, *pPou, made))
    {
        pTable->RemoveAt(made);
        // The size is taken after the removal and limits the row: a symbol stored from row 7 goes
        // to row 5, the end, when only five entries are left.
        pTable->InsertAt(std::min(row, pTable->GetSize()), symbol);
    }
}

// The initialiser exists for its side effect: it registers the two functions for the unit area
// while static objects are being built. SetAreaOps must therefore not depend on statics of other
// source files, whose order is not fixed. The comma expression merely supplies the value.
const bool g_bPouAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_POU, {&StorePou, &RestorePou}), true);

// The user's choice whether a bookmark search runs across units (on when it cannot be read).
bool BookmarksSpanPou()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    return pUser == nullptr || pUser->m_Product.m_BookmarksSpanPou.GetValue() != 0;
}

// Sets the project's dirty flag but leaves the unit's time stamp alone. It serves changes such as
// bookmarks, protection and pane height, and deletion, where no unit is left to stamp.
void Modified()
{
    g_pProject->SetDirty(TRUE);
}

// Marks the unit changed now.
void Stamp(PdPou& pou)
{
    pou.SetTimeModified(nullptr);
    Modified();
}

// What puts back one network of a unit as it was stored, with the unit's time stamp: the
// undo record of a recording that changes only that network.
// A record of a cell network made with its cells for later stores only the record's head
// now. The cells come when they go (TakeCells: the map itself, no copy), or, stored, before a
// recorded operation changes the unit or when the recording closes (Settle); the stored form
// put back is the head followed by the cells, as the network stored them.
class NetworkPart final : public PdUndoPart
{
public:
    // With bCellsLater set on a cell network only the head is stored and the record waits for the
    // cells. A network of another kind answers null to QueryBase and is stored whole in either
    // case.
    NetworkPart(const Pd_ID& id, WORD index, const PdNetwork& network, const SYSTEMTIME& modified, bool bCellsLater)
        : m_Id(id), m_nIndex(index), m_nLanguage(network.GetLanguage()), m_Modified(modified)
    {
        const auto* pCells =
            bCellsLater ? static_cast<const PdCellNetwork*>(network.QueryBase(g_pdCellNetworkID)) : nullptr;
        // The stream's buffer is kept as the stored form, its spare room given back, instead
        // of a copy of it.
        CCompMemFile file;
        if (pCells != nullptr)
        {
            // Refused now, as the whole stored form would be.
            pCells->GetElements().CheckStorable();
            pCells->StoreHead(file);
            m_eCells = CellsAwaited;
        }
        else
        {
            network.Store(file);
        }
        // The length is read before Detach hands the buffer over, as the file no longer describes
        // it afterwards.
        m_nBytes = file.GetLength();
        BYTE* pBytes = file.Detach();
        if (pBytes != nullptr && m_nBytes != 0)
        {
            // When realloc fails, the old block is still valid and is simply kept with its spare
            // room. A length of zero is kept away from realloc, whose result for it depends on the
            // library.
            if (auto* pShrunk = static_cast<BYTE*>(std::realloc(pBytes, m_nBytes)))
                pBytes = pShrunk;
        }
        m_pBytes.reset(pBytes);
    }

    // True only until TakeCells or Settle has run, and only for the network this record was made
    // for.
    bool AwaitsCells(WORD index) const { return m_eCells == CellsAwaited && index == m_nIndex; }

    // The network's cells become the record's; the network is left with none.
    void TakeCells(PdCellNetwork& network) const
    {
        // m_Cells is still the empty map it was built with, so the swap empties the network
        // without copying a cell. Call this only when AwaitsCells has answered true; otherwise the
        // swap would mix up cells already held.
        m_Cells.Swap(network.GetElements());
        m_eCells = CellsTaken;
    }

    // The cells still awaited are stored as the network holds them now. A network that is
    // no longer there (which the recording's caller promised not to do) leaves none.
    void Settle() const override
    {
        if (m_eCells != CellsAwaited)
            return;
        // The state changes before the work, so the cells are stored at most once and later
        // changes to the network cannot reach the record.
        m_eCells = CellsStored;
        static_cast<void>(ZelCatchStatus(
            [&]()
            {
                const PdCellNetwork* pCells = nullptr;
                PdNetwork* pNetwork = nullptr;
                if (PdPouObjMgr::Pou(m_Id).GetNetworks().GetAt(m_nIndex, pNetwork) && pNetwork != nullptr)
                    pCells = static_cast<const PdCellNetwork*>(pNetwork->QueryBase(g_pdCellNetworkID));
                // An empty map is stored when the network is gone, so that the head is still
                // followed by a cell part for Retrieve to read.
                CCompMemFile file;
                if (pCells != nullptr)
                    pCells->GetElements().Store(file);
                else
                    PdCellElementMap().Store(file);
                m_CellBytes.resize(file.GetLength());
                // Writing left the position at the end; without going back to the start nothing
                // would be read.
                file.SeekToBegin();
                if (!m_CellBytes.empty())
                    file.ReadBytes(m_CellBytes.data(), static_cast<UINT>(m_CellBytes.size()));
            }));
    }

    void PutBack(PdProject&) const override
    {
        // Must come before the network is replaced: cells still awaited live in that network and
        // would be lost with it.
        Settle();
        PdPou& pou = PdPouObjMgr::Pou(m_Id);
        PdNetworkList& networks = pou.GetNetworks();
        CCompMemFile file;
        if (m_nBytes != 0)
            file.Write(m_pBytes.get(), static_cast<UINT>(m_nBytes));
        // Appends the cells behind the head, from the map if it was taken or from the bytes if
        // they were stored. In the state CellsInForm the form is already whole and nothing is
        // added.
        if (m_eCells == CellsTaken)
            m_Cells.Store(file);
        else if (m_eCells == CellsStored && !m_CellBytes.empty())
            file.Write(m_CellBytes.data(), static_cast<UINT>(m_CellBytes.size()));
        file.SeekToBegin();
        // Read as the unit's network list reads its networks: of the class of the language.
        std::unique_ptr<PdNetwork> pNetwork;
        if (PdIsCellLanguage(m_nLanguage))
            pNetwork = std::make_unique<PdCellNetwork>(&networks);
        else if (PdIsLineLanguage(m_nLanguage))
            pNetwork = std::make_unique<PdLineNetwork>(&networks);
        else
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
        // The class does not tell the language, since one class serves all cell languages, so it
        // is set explicitly.
        pNetwork->SetLanguage(m_nLanguage);
        pNetwork->Retrieve(file);
        // The unique_ptr still frees its network after this call, so the list must not be left
        // relying on that object.
        if (!networks.ReplaceAt(m_nIndex, pNetwork.get()))
            THROW_STATUS(SC_OBJ_NO_NETWORK);
        // Puts the earlier time back rather than stamping the unit as changed now, so an undone
        // edit leaves no trace in the time of modification.
        pou.SetTimeModified(&m_Modified);
    }

private:
    // A record starts in CellsInForm or CellsAwaited. The first is final; the second changes once,
    // to CellsTaken or CellsStored, and does not go back.
    enum CellState
    {
        // In the stored form already (a line network, or stored whole when made).
        CellsInForm,
        // Only the head is stored; the cells are still in the live network.
        CellsAwaited,
        // The cells are in m_Cells and are turned into bytes only if PutBack needs them.
        CellsTaken,
        // The cells are in m_CellBytes, as the network's map stored them.
        CellsStored,
    };

    Pd_ID m_Id;
    WORD m_nIndex;
    LANGUAGE m_nLanguage;
    // The unit's time of modification from before the recorded change.
    SYSTEMTIME m_Modified;
    struct FreeBytes
    {
        // The buffer was resized with realloc, so it has to be released with free; delete would
        // not match.
        void operator()(BYTE* pBytes) const { std::free(pBytes); }
    };
    std::unique_ptr<BYTE, FreeBytes> m_pBytes;
    DWORD m_nBytes = 0;
    // This and the two members below are mutable because the undo record is shared as a pointer to
    // const, while its cells arrive only after it was made.
    mutable CellState m_eCells = CellsInForm;
    mutable PdCellElementMap m_Cells;
    mutable std::vector<BYTE> m_CellBytes;
};

} // namespace

PdPouObjMgr::PdPouObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdPouObjMgr::PdPouObjMgr(const PdPouObjMgr& other) : PdUndoMgr(other) {}

PdPouObjMgr& PdPouObjMgr::operator=(const PdPouObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

const GUID& PdPouObjMgr::GetObjectManagerId() const
{
    return PouObjMgrId;
}

PdUndoMgr* PdPouObjMgr::New() const
{
    return new (std::nothrow) PdPouObjMgr(FALSE);
}

// Throws separate statuses for a missing project and a missing map. Like Pou and Network, it must
// be called inside Edit or ZelCatchStatus, which turn the throw into the returned status.
PdPouMap& PdPouObjMgr::Map()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdPouMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    return *pMap;
}

PdPou& PdPouObjMgr::Pou(const Pd_ID& id)
{
    PdPou* pPou = nullptr;
    if (!Map().GetAt(id, pPou) || pPou == nullptr)
        THROW_STATUS(SC_OBJ_NO_POU);
    return *pPou;
}

// Lets the two failures be told apart: Pou throws for an unknown unit, and this method throws for
// a network number the unit does not have.
PdNetwork& PdPouObjMgr::Network(const Pd_ID& id, WORD network)
{
    PdNetwork* pNetwork = Pou(id).GetNetwork(network);
    if (pNetwork == nullptr)
        THROW_STATUS(SC_OBJ_NO_NETWORK);
    return *pNetwork;
}

LONG PdPouObjMgr::ValidateId(const Pd_ID& id) const
{
    return ZelCatchStatus([&]() { Pou(id); });
}

LONG PdPouObjMgr::GetPou(const Pd_ID& id, PdPou*& pPou) const
{
    pPou = nullptr;
    return ZelCatchStatus([&]() { pPou = &Pou(id); });
}

LONG PdPouObjMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            // The count shows whether Add really added a unit; the id it returns does not prove
            // that.
            const LONG before = map.GetCount();
            const Pd_ID added = map.Add(type, nullptr);
            PdPou* pPou = nullptr;
            // With every number taken the map hands back the last one, which names a unit
            // that was there before.
            if (map.GetCount() == before || !map.GetAt(added, pPou) || pPou == nullptr)
                THROW_STATUS(SC_OBJ_NO_FREE_POU_NUMBER);
            // Here the undo record is made after the change, as the new id is known only once the
            // map has chosen it.
            TouchAdded(PD_UNDO_AREA_POU, added);
            pPou->SetTimeCreated(nullptr);
            id = pPou->GetID();
            Stamp(*pPou);
        });
}

LONG PdPouObjMgr::InsertAt(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            PdPou* pPou = nullptr;
            if (map.GetAt(id, pPou))
                THROW_STATUS(SC_OBJ_EXISTS);
            // The unit does not exist yet, so this records its absence, and an undo takes the new
            // unit out again.
            TouchPou(id);
            // AddAt also answers FALSE when the unit went in but its unit symbol could not
            // be filed (a project without a unit table); the unit is what counts here, as
            // for Insert.
            map.AddAt(id);
            if (!map.GetAt(id, pPou) || pPou == nullptr)
                THROW_STATUS(SC_OBJ_EXISTS);
            pPou->SetTimeCreated(nullptr);
            Stamp(*pPou);
        });
}

LONG PdPouObjMgr::Delete(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            // Checks that the unit exists, so that an unknown id fails before a snapshot is taken.
            Pou(id);
            TouchPou(id);
            Map().RemoveAt(id);
            Modified();
        });
}

LONG PdPouObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            // The type for all units is answered with the size of the map; other types are counted
            // by the map itself.
            count = type == PD_IDTYPE_POU_ALL ? static_cast<WORD>(map.GetCount()) : map.GetCnt(type);
        });
}

LONG PdPouObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            if (type != PD_IDTYPE_POU_ALL)
            {
                if (index >= map.GetCnt(type))
                    THROW_STATUS(SC_OBJ_NO_POU);
                id = Pou(map.GetId(type, index)).GetID();
                return;
            }
            // For all types together there is no index to use, so the map is walked in its own
            // order: index 2 gives the third unit visited, and an index past the last one throws.
            // Fetching every unit this way walks the map again for each call.
            WORD i = 0;
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr; ++i)
            {
                Pd_ID key;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pPou);
                if (i == index)
                {
                    id = pPou->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_POU);
        });
}

LONG PdPouObjMgr::GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const
{
    return ZelCatchStatus(
        [&]()
        {
            // Makes an unknown id fail instead of returning an offset for it.
            Pou(id);
            offset = Map().GetOffset(id, type);
        });
}

// Compares without regard to case and takes the first match. On failure id keeps its old value.
LONG PdPouObjMgr::FindPouByName(const CString& name, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdPouMap& map = Map();
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pPou);
                if (pPou->GetName().CompareNoCase(name) == 0)
                {
                    id = pPou->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_POU);
        });
}

LONG PdPouObjMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdPou& pou = Pou(id);
            // An organisation of two rules: a unit for which IsOB is true cannot be deleted, nor
            // can one with either protection bit set. CanCopy looks at PD_PROT_READWRITE alone, so
            // a unit with only PD_PROT_WRITE can be copied but not deleted.
            bCan = !pou.IsOB() && (pou.GetProtection() & (PD_PROT_WRITE | PD_PROT_READWRITE)) == 0 ? 1 : 0;
        });
}

LONG PdPouObjMgr::CanCopy(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus([&]() { bCan = (Pou(id).GetProtection() & PD_PROT_READWRITE) == 0 ? 1 : 0; });
}

LONG PdPouObjMgr::GetName(const Pd_ID& id, PdString& name) const
{
    return ZelCatchStatus([&]() { name = Pou(id).GetName(); });
}

LONG PdPouObjMgr::SetName(const Pd_ID& id, const PdString& name)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            PdPou& pou = Pou(id);
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdPou* pOther = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pOther);
                // The unit itself is left out of the comparison, so a change of case alone, such
                // as motor to Motor, is allowed. The search ends before TouchPou, so a refused
                // name takes no snapshot.
                if (pOther != &pou && pOther->GetName().CompareNoCase(name.m_Text) == 0)
                    THROW_STATUS(SC_OBJ_NAME_IN_USE);
            }
            TouchPou(id);
            if (!map.SetName(id, EXString(name.m_Text)))
                THROW_STATUS(SC_OBJ_NAME_IN_USE);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::CreateUniqueName(const Pd_ID& id, const CString& name, CString& unique) const
{
    return ZelCatchStatus([&]() { unique = Map().CreateUniqueName(id, EXString(name)); });
}

LONG PdPouObjMgr::GetComment(const Pd_ID& id, PdString& comment) const
{
    return ZelCatchStatus([&]() { Pou(id).GetComment(comment); });
}

LONG PdPouObjMgr::SetComment(const Pd_ID& id, const PdString& comment)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchPou(id);
            pou.SetComment(comment);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetAuthor(const Pd_ID& id, PdString& author) const
{
    return ZelCatchStatus([&]() { Pou(id).GetAuthor(author); });
}

LONG PdPouObjMgr::SetAuthor(const Pd_ID& id, const PdString& author)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchPou(id);
            pou.SetAuthor(author);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetVersion(const Pd_ID& id, VERSION_TAG& version) const
{
    return ZelCatchStatus([&]() { version = Pou(id).GetVersion(); });
}

LONG PdPouObjMgr::SetVersion(const Pd_ID& id, const VERSION_TAG& version)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchPou(id);
            pou.SetVersion(version);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetGuid(const Pd_ID& id, GUID& guid) const
{
    return ZelCatchStatus([&]() { guid = Pou(id).GetGUID(); });
}

LONG PdPouObjMgr::GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Pou(id).GetTimeCreated(); });
}

LONG PdPouObjMgr::GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Pou(id).GetTimeModified(); });
}

LONG PdPouObjMgr::GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const
{
    return ZelCatchStatus([&]() { protection = Pou(id).GetProtection(); });
}

LONG PdPouObjMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password)
{
    return Edit(
        [&]()
        {
            Pou(id);
            TouchPou(id);
            if (!Map().SetProtectionLevel(id, protection, password))
                THROW_STATUS(SC_OBJ_NO_POU);
            // Only the dirty flag is set here; this method does not stamp the unit as changed now.
            Modified();
        });
}

LONG PdPouObjMgr::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    return ZelCatchStatus([&]() { password.Copy(Pou(id).GetPassword()); });
}

LONG PdPouObjMgr::GetVarHeight(const Pd_ID& id, LONG& height) const
{
    return ZelCatchStatus([&]() { height = Pou(id).GetVarHeight(); });
}

LONG PdPouObjMgr::SetVarHeight(const Pd_ID& id, LONG height)
{
    // A pane height is a view setting: stored, but no edit to undo.
    return ZelCatchStatus(
        [&]()
        {
            Pou(id).SetVarHeight(height);
            Modified();
        });
}

LONG PdPouObjMgr::GetNetCnt(const Pd_ID& id, WORD& count) const
{
    return ZelCatchStatus([&]() { count = Pou(id).GetNumNetworks(); });
}

LONG PdPouObjMgr::IsValidNet(const Pd_ID& id, WORD network, int& bValid, LANGUAGE language) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdNetwork* pNetwork = Pou(id).GetNetwork(network);
            // PD_LANG_NONE accepts any language. A missing network gives bValid 0 with a
            // successful status, while a missing unit makes the call itself fail.
            bValid = pNetwork != nullptr && (language == PD_LANG_NONE || pNetwork->GetLanguage() == language) ? 1 : 0;
        });
}

LONG PdPouObjMgr::GetNetwork(const Pd_ID& id, WORD network, PdNetwork*& pNetwork) const
{
    pNetwork = nullptr;
    return ZelCatchStatus([&]() { pNetwork = &Network(id, network); });
}

LONG PdPouObjMgr::Insert(const Pd_ID& id, WORD network, WORD count, LANGUAGE language)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            // The number just behind the last network is allowed and appends: with three networks
            // 0 to 3 are accepted and 4 is refused.
            if (network > pou.GetNumNetworks())
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            TouchPou(id);
            if (!pou.InsertNetwork(network, language, count))
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::Delete(const Pd_ID& id, WORD network, WORD count)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            // The whole range must exist, so nothing is deleted in part: of five networks, two
            // from number 3 can go (3 + 2 = 5), three cannot. The sum is formed as int, so 65535 +
            // 2 does not wrap round to 1.
            if (static_cast<int>(network) + count > pou.GetNumNetworks())
                THROW_STATUS(SC_OBJ_NO_NETWORK);
            TouchPou(id);
            pou.DeleteNetwork(network, count);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetLanguage(const Pd_ID& id, WORD network, LANGUAGE& language) const
{
    return ZelCatchStatus([&]() { language = Network(id, network).GetLanguage(); });
}

LONG PdPouObjMgr::SetLanguage(const Pd_ID& id, WORD network, LANGUAGE language)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            TouchNetwork(id, network);
            // The cells go with a change of language, and an empty ladder gets its start cell.
            PdNetwork& net = Network(id, network);
            const auto* pCells = static_cast<const PdCellNetwork*>(net.QueryBase(g_pdCellNetworkID));
            // Cells are handed over only if the change of language would discard them or there are
            // none. With the same language and cells present they must stay in the network.
            if (pCells != nullptr && (language != net.GetLanguage() || pCells->GetElements().GetCount() == 0))
                GiveCellsToRecord(id, network, net);
            pou.GetNetworks().SetLanguage(network, language);
            Stamp(pou);
        });
}

LONG PdPouObjMgr::GetTitle(const Pd_ID& id, WORD network, PdString& title) const
{
    return ZelCatchStatus([&]() { Network(id, network).GetTitle(title); });
}

LONG PdPouObjMgr::SetTitle(const Pd_ID& id, WORD network, const PdString& title)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchPou(id);
            net.SetTitle(title);
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetComment(const Pd_ID& id, WORD network, PdString& comment) const
{
    return ZelCatchStatus([&]() { Network(id, network).GetComment(comment); });
}

LONG PdPouObjMgr::SetComment(const Pd_ID& id, WORD network, const PdString& comment)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchPou(id);
            net.SetComment(comment);
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetInstructions(const Pd_ID& id, WORD network, PdInstructionList& list) const
{
    return ZelCatchStatus([&]() { list = Network(id, network).GetCompInsts(); });
}

LONG PdPouObjMgr::SetInstructions(const Pd_ID& id, WORD network, const PdInstructionList& list)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchPou(id);
            net.ReplaceCompInsts(list);
            // Replacing the compiled instructions sets only the dirty flag, whereas
            // DelInstructions also stamps the unit.
            Modified();
        });
}

LONG PdPouObjMgr::DelInstructions(const Pd_ID& id, WORD network)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchPou(id);
            net.RemoveCompInsts();
            Stamp(Pou(id));
        });
}

// Records one network instead of the whole unit. The record is built in a callback, so nothing is
// stored unless TouchPart calls it; the false makes it hold the cells at once.
void PdPouObjMgr::TouchNetwork(const Pd_ID& id, WORD network) const
{
    const PdNetwork& net = Network(id, network);
    TouchPart(PD_UNDO_AREA_POU, id,
              [&]() -> std::shared_ptr<const PdUndoPart>
              { return std::make_shared<const NetworkPart>(id, network, net, Pou(id).GetTimeModified(), false); });
}

// Moves the cells into the undo record if one covers this unit, was made for this network and
// still waits for them; otherwise nothing happens. Afterwards the network may be without cells, so
// call it only just before they are removed or replaced.
void PdPouObjMgr::GiveCellsToRecord(const Pd_ID& id, WORD network, PdNetwork& net) const
{
    const auto* pRecord = dynamic_cast<const NetworkPart*>(CoveringPart(PD_UNDO_AREA_POU, id));
    if (pRecord == nullptr || !pRecord->AwaitsCells(network))
        return;
    if (auto* pCells = static_cast<PdCellNetwork*>(net.QueryBase(g_pdCellNetworkID)))
        pRecord->TakeCells(*pCells);
}

// Makes one network's record stand for the whole unit in the current recording, so the caller must
// change nothing else in the unit. With bPictureGoes the cells are not stored yet: ClearView or
// SetLanguage can then move them into the record without a copy.
LONG PdPouObjMgr::RecordNetworkOnly(const Pd_ID& id, WORD network, bool bPictureGoes)
{
    return ZelCatchStatus(
        [&]()
        {
            const PdNetwork& net = Network(id, network);
            const LONG status = CoverByPart(
                PD_UNDO_AREA_POU, id,
                std::make_shared<const NetworkPart>(id, network, net, Pou(id).GetTimeModified(), bPictureGoes));
            if (status != 0)
                THROW_STATUS(status);
        });
}

LONG PdPouObjMgr::ClearView(const Pd_ID& id, WORD network, bool keepTypedLines)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            // Recording comes first, then the handing over of cells, then the removal. In another
            // order the record would hold an already emptied network.
            TouchNetwork(id, network);
            GiveCellsToRecord(id, network, net);
            net.RemoveElements();
            // With keepTypedLines only the drawn elements go; the line texts and their comments
            // stay as they are.
            if (keepTypedLines)
            {
                Stamp(Pou(id));
                return;
            }
            // The typed texts belong to the picture: a line text left behind would be shown
            // and exported in place of the code that the next picture draws.
            net.GetCodeLines().Empty();
            // So do the empty comment records that typed lines leave at the end: they would
            // show as blank lines behind a shorter picture.
            PdCommentList& comments = net.GetCodeComments();
            // Runs from the end and stops at the first record with text or with a type other than
            // PD_COMMENT_NONE or 0. For a text followed by two blank records, numbers 2 and 1 are
            // removed and 0 stays. Blank records in the middle survive, so the comments keep their
            // line positions.
            for (int i = comments.GetSize() - 1; i >= 0; --i)
            {
                PdComment* pComment = nullptr;
                if (comments.GetAt(i, pComment) && pComment != nullptr && !pComment->m_Text.IsEmpty())
                    break;
                if (pComment != nullptr && pComment->GetType() != PD_COMMENT_NONE && pComment->GetType() != 0)
                    break;
                comments.RemoveAt(static_cast<WORD>(i));
            }
            Stamp(Pou(id));
        });
}

LONG PdPouObjMgr::GetBookmark(const Pd_ID& id, WORD network, int& bMarked) const
{
    return ZelCatchStatus([&]() { bMarked = Network(id, network).IsBookMarked(); });
}

LONG PdPouObjMgr::SetBookmark(const Pd_ID& id, WORD network, int bMarked)
{
    return Edit(
        [&]()
        {
            PdNetwork& net = Network(id, network);
            TouchPou(id);
            net.SetIsBookMarked(bMarked);
            Modified();
        });
}

LONG PdPouObjMgr::DeleteAllBookmarks(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdPou& pou = Pou(id);
            // One snapshot covers all networks of the unit, so a single undo brings every bookmark
            // back.
            TouchPou(id);
            for (WORD i = 0; i < pou.GetNumNetworks(); ++i)
            {
                if (PdNetwork* pNetwork = pou.GetNetwork(i))
                    pNetwork->SetIsBookMarked(0);
            }
            Modified();
        });
}

LONG PdPouObjMgr::FindNextBookmark(Pd_ID& id, WORD& network, int& bFound) const
{
    return ZelCatchStatus([&]() { return FindBookmark(id, network, bFound, 1); });
}

LONG PdPouObjMgr::FindPrevBookmark(Pd_ID& id, WORD& network, int& bFound) const
{
    return ZelCatchStatus([&]() { return FindBookmark(id, network, bFound, 0); });
}

// id and network are both the starting point and the result, and bFound must come in as 0 for a
// search across units to run. These values move along with the search, so after it the caller has
// to look at bFound before using them.
LONG PdPouObjMgr::FindBookmark(Pd_ID& id, WORD& network, int& bFound, int bForward)
{
    PdPouMap& map = Map();
    if (!BookmarksSpanPou())
        return Pou(id).FindBookmark(network, bFound, bForward, 1);
    const int n = map.GetCnt(PD_IDTYPE_POU_TREE);
    int k = 0;
    // Finds the place of the starting unit in tree order, from which the search goes on.
    while (k < n && Pd_ID::CompareKeys(map.GetId(PD_IDTYPE_POU_TREE, k), id) != 0)
        ++k;
    if (k == n)
        THROW_STATUS(SC_OBJ_EXISTS);
    if (bFound)
        return 0;
    LONG result = 0;
    // The second pass makes the search wrap round. With four units and a start at 2, going forward
    // visits 2, 3 and then 0, 1, 2, 3; going backward visits 2, 1, 0 and then 3, 2, 1, 0. The
    // starting unit is thus searched again, now for bookmarks on the other side of the starting
    // network.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int position = k; position >= 0 && position < n; position += bForward ? 1 : -1)
        {
            const Pd_ID candidate = map.GetId(PD_IDTYPE_POU_TREE, position);
            PdPou* pPou = nullptr;
            if (!map.GetAt(candidate, pPou) || pPou == nullptr)
                continue;
            id = candidate;
            result = pPou->FindBookmark(network, bFound, bForward, 0);
            if (result < 0 || bFound)
                return result;
            // The number belonged to the unit just searched and must not serve as a starting point
            // in the next one.
            network = 0xFFFF;
        }
        k = bForward ? 0 : n - 1;
    }
    return result;
}

LONG PdPouObjMgr::GetSITCount(const Pd_ID& id, WORD network, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdSymObjMgr::CatchUpSymUses();
            const PdNetwork& used = Network(id, network);
            // Locals and globals are counted together, matching the row numbers that GetSITRow
            // accepts.
            count = static_cast<WORD>(used.GetLocalUseCnt() + used.GetSymUseCnt());
        });
}

LONG PdPouObjMgr::GetSITRow(const Pd_ID& id, WORD network, WORD row, CString& name) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdSymObjMgr::CatchUpSymUses();
            // The local variables first, as the program names them ("#" and the name), then
            // the global symbols.
            const PdNetwork& used = Network(id, network);
            const int locals = used.GetLocalUseCnt();
            // Rows behind the locals are shifted down to index the globals: with two locals, rows
            // 0 and 1 are locals and row 3 is global row 1. A row past the end yields no name and
            // throws.
            const EXString* pName = row < locals ? used.GetLocalUseRow(row) : used.GetSymUseRow(row - locals);
            if (pName == nullptr)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            name = row < locals ? CString("#") + pName->GetString() : CString(pName->GetString());
        });
}

LONG PdPouObjMgr::RefreshSIT(const Pd_ID& id)
{
    // The uses are worked out from the operands and are not stored: nothing to undo.
    return ZelCatchStatus([&]() { Pou(id).RefreshSymUses(1); });
}

// Takes a snapshot of every unit in the map, for changes that can reach calls anywhere. The cost
// grows with the project, so it is kept to the two Move methods.
void PdPouObjMgr::TouchAllPous() const
{
    PdPouMap& map = Map();
    for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID key;
        PdPou* pPou = nullptr;
        PdPouMap::GetNextAssoc(pos, key, pPou);
        TouchPou(key);
    }
}

LONG PdPouObjMgr::Move(const Pd_ID& id, const Pd_ID& newId)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            Pou(id);
            PdPou* pTaken = nullptr;
            if (map.GetAt(newId, pTaken))
                THROW_STATUS(SC_OBJ_EXISTS);
            // The calls of the unit in every unit take the new number.
            TouchAllPous();
            // No unit has the new number yet, so this records its absence. An undo then removes
            // the unit there, while the snapshot taken under the old number brings it back in its
            // place.
            TouchPou(newId);
            if (!map.MoveTo(id, newId))
                THROW_STATUS(SC_OBJ_EXISTS);
            Stamp(Pou(newId));
        });
}

LONG PdPouObjMgr::Move(const CString& oldName, const CString& newName)
{
    return Edit(
        [&]()
        {
            Pd_ID id;
            if (FindPouByName(oldName, id) != 0)
                THROW_STATUS(SC_OBJ_NO_POU);
            Pd_ID other;
            // Finding the same unit under the new name is no conflict, which permits a change of
            // case alone.
            if (FindPouByName(newName, other) == 0 && Pd_ID::CompareKeys(other, id) != 0)
                THROW_STATUS(SC_OBJ_NAME_IN_USE);
            PdPouMap& map = Map();
            TouchAllPous();
            if (!map.SetName(id, EXString(newName)))
                THROW_STATUS(SC_OBJ_NAME_IN_USE);
            // The calls in other units refer to the old name and are changed to the new one; the
            // snapshots of all units taken above cover this.
            map.RenameCall(id, oldName, newName);
            Stamp(Pou(id));
        });
}

namespace
{

// Typed line texts count as content even when the network has no elements, so a network holding
// only such texts is not switched to another language.
bool HasContent(PdNetwork& network)
{
    return network.IsEmpty() == 0 || network.GetCodeLines().GetSize() > 0;
}

} // namespace

LONG PdPouObjMgr::PrepOneForEditor(const Pd_ID& id, LANGUAGE language) const
{
    // For other languages nothing is converted; the lookup remains so that an unknown unit still
    // fails.
    if (language != PD_LANG_FBD && language != PD_LANG_LAD && language != PD_LANG_STL)
    {
        Pou(id);
        return 0;
    }
    PdPou& pou = Pou(id);
    bool touched = false;
    for (WORD i = 0; i < pou.GetNumNetworks(); ++i)
    {
        PdNetwork* pNetwork = pou.GetNetwork(i);
        // Only networks without content change language, so nothing the user entered is lost; a
        // filled network keeps its own language.
        if (pNetwork == nullptr || pNetwork->GetLanguage() == language || HasContent(*pNetwork))
            continue;
        // The snapshot waits until the first network that needs a change. A unit that already fits
        // gets neither a snapshot nor a dirty flag.
        if (!touched)
            TouchPou(id);
        touched = true;
        pou.GetNetworks().SetLanguage(i, language);
    }
    if (touched)
        Modified();
    return 0;
}

LONG PdPouObjMgr::PrepPouForEditor(const Pd_ID& id, LANGUAGE language)
{
    return Edit([&]() { return PrepOneForEditor(id, language); });
}

LONG PdPouObjMgr::PrepPousForEditor(LANGUAGE language)
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            // Walking the map by position is possible here because PrepOneForEditor neither adds
            // nor removes units.
            for (PdPouMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdPou* pPou = nullptr;
                PdPouMap::GetNextAssoc(pos, key, pPou);
                PrepOneForEditor(key, language);
            }
        });
}

// Strips a unit down so that its contents can be loaded. It reports an unknown unit as a returned
// status instead of throwing, and it may remove the unit altogether.
LONG PdPouObjMgr::PrepOneForLoad(const Pd_ID& id) const
{
    PdPouMap& map = Map();
    PdPou* pPou = nullptr;
    if (!map.GetAt(id, pPou) || pPou == nullptr)
        return SC_OBJ_LOAD_NO_POU;
    TouchPou(id);
    // Level 1 is open: the unit keeps no password.
    CByteArray filler;
    for (BYTE b : {' ', ' ', ' ', ' '})
        filler.Add(b);
    map.SetProtectionLevel(id, 1, filler);
    PdPou& pou = *pPou;
    bool kept = false;
    // Goes from the last network to the first, so a deletion does not renumber those still to
    // come.
    for (int i = pou.GetNumNetworks() - 1; i >= 0; --i)
    {
        PdNetwork& network = *pou.GetNetwork(static_cast<WORD>(i));
        PdCommentList& comments = network.GetCodeComments();
        for (int c = comments.GetLast(); c >= 0; --c)
        {
            PdComment* pComment = nullptr;
            if (comments.GetAt(c, pComment) && pComment != nullptr && pComment->m_Text.GetLength() > 0)
                break;
            comments.RemoveAt(c);
        }
        // Only empty networks at the end are deleted. Of filled, empty, filled, empty, number 3
        // goes, and 2, 1 and 0 stay; number 1 is kept although empty, so that number 2 does not
        // move.
        if (network.IsEmpty() && !kept)
        {
            pou.DeleteNetwork(static_cast<WORD>(i), 1);
            continue;
        }
        // A kept network loses its elements, compiled instructions and typed lines and becomes an
        // STL network. The comments that remained after the trimming above are not touched.
        network.RemoveElements();
        network.RemoveCompInsts();
        network.GetCodeLines().Empty();
        pou.GetNetworks().SetLanguage(static_cast<WORD>(i), PD_LANG_STL);
        kept = true;
    }
    PdString comment;
    pou.GetComment(comment);
    if (!pou.IsOB() && comment.m_Text.GetLength() > 0 && pou.GetNumNetworks() == 0)
    {
        // The reference pou is no longer valid after this, hence the return before the locals are
        // handled.
        map.RemoveAt(id);
        Modified();
        return 0;
    }
    // Works on a copy and keeps only the VAR_TEMP rows. It runs backwards so that a removal does
    // not shift rows not yet looked at.
    PdLocTable locals = pou.GetLocTable();
    for (int row = locals.GetSize() - 1; row >= 0; --row)
    {
        const PdLocal* pLocal = nullptr;
        if (static_cast<const PdLocTable&>(locals).GetAt(row, pLocal) &&
            (pLocal == nullptr || pLocal->GetVarType() != VAR_TEMP))
            locals.RemoveAt(row);
    }
    // Rows were only removed, so equal sizes mean an unchanged table, and then no snapshot of it
    // is needed.
    if (locals.GetSize() != pou.GetLocTable().GetSize())
    {
        // The locals need a record of their own, since restoring a unit deliberately keeps the
        // present local table.
        Touch(PD_UNDO_AREA_LOC_TABLE, id);
        pou.SetLocals(locals);
    }
    Stamp(pou);
    return 0;
}

LONG PdPouObjMgr::PrepPouForLoad(const Pd_ID& id)
{
    return Edit([&]() { return PrepOneForLoad(id); });
}

LONG PdPouObjMgr::PrepPousForLoad()
{
    return Edit(
        [&]() -> LONG
        {
            PdPouMap& map = Map();
            // Counts down by index because PrepOneForLoad may remove the unit it is given, which
            // would upset a walk by position. The first failure ends the loop and is returned.
            for (int i = map.GetCnt(PD_IDTYPE_POU_ALL) - 1; i >= 0; --i)
            {
                const LONG result = PrepOneForLoad(map.GetId(PD_IDTYPE_POU_ALL, i));
                if (result != 0)
                    return result;
            }
            return 0;
        });
}

LONG PdPouObjMgr::PrepOneForImport(const Pd_ID& id)
{
    PdPou& pou = Pou(id);
    TouchPou(id);
    // Networks and locals are both emptied below, and the unit's snapshot alone would not bring
    // the locals back.
    Touch(PD_UNDO_AREA_LOC_TABLE, id);
    pou.DeleteNetwork(0, pou.GetNumNetworks());
    pou.SetLocals(PdLocTable());
    Stamp(pou);
    // What the import replaces cannot be undone piecewise.
    FlushDocument(PD_UNDO_LIST_UNIT, id);
    FlushDocument(PD_UNDO_LIST_VAR, id);
    return 0;
}

LONG PdPouObjMgr::PrepPouForImport(const Pd_ID& id)
{
    return Edit([&]() { return PrepOneForImport(id); });
}

LONG PdPouObjMgr::PrepPousForImport()
{
    return Edit(
        [&]()
        {
            PdPouMap& map = Map();
            for (int i = map.GetCnt(PD_IDTYPE_POU_ALL) - 1; i >= 0; --i)
                PrepOneForImport(map.GetId(PD_IDTYPE_POU_ALL, i));
        });
}
