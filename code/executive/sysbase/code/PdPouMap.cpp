// PdPouMap: insertion, removal, renaming and renumbering of units with their names, tree
// nodes, symbols and subroutine signatures; position queries and the stored form.
#include "Sysbase/code/PdPouMap.h"

#include "../data/PdIdMapHelper.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Regbroker/Regbroker.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/project/PdIdRecord.h>
#include <Sysbase/project/PdProject.h>
#include <texts/Resbroker.h>
#include <win/CodePage.h>

#include <string>

// {4AF2EA6D-FBBB-11D5-9CED-00065B86EC20}
const GUID g_pdPouMapID = {0x4AF2EA6D, 0xFBBB, 0x11D5, {0x9C, 0xED, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};
// Returned by GetId when a type has no unit at the asked index. The offset 0xFFFF is also what
// GetOffset returns for a unit that is not in the map.
const Pd_ID g_cStdPouID(PD_IDTYPE_NONE, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
const Pd_ID g_cMainPouID(PD_IDTYPE_OB, 0, PD_PROT_DEFAULT, GUID_NULL);

PD_REGISTER_FACTORY(PdPouMap, g_pdPouMapID)

namespace
{
// Two pseudo types that GetCnt, GetId and GetOffset treat alike: they span the units of every type
// in key order.
constexpr Pd_IDType ALL_UNITS_COUNT = 1003;
constexpr Pd_IDType ALL_UNITS = 1004;

// The text of a resource id, or the default when the resource has none.
CString Text(int id, const char* fallback)
{
    CString text;
    // An empty text counts as missing, so the fallback also replaces a resource that exists but
    // holds nothing.
    if (Resbroker_GetString(id, text) && text.GetLength() > 0)
        return text;
    return CString(fallback);
}

// A name format takes one decimal number; a text without one falls back to the default.
CString Format(int id, const char* fallback, int number)
{
    CString format = Text(id, fallback);
    // Without %d every number would give the same text, and the loop in CreateUniqueName, which
    // counts up until a name is free, could run forever.
    if (format.Find("%d") < 0)
        format = fallback;
    CString result;
    result.Format(format.GetString(), number);
    return result;
}

// Names are bytes in the project's code page; the signature server takes UTF-16.
std::u16string Wide(const CString& text)
{
    return ZelToUtf16(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}
} // namespace

PdPouMap::PdPouMap(PdObject* pContainer) : PdIdMap(pContainer)
{
    // Empty also gives the root and the two folders their names and node types, so a new map needs
    // it although it has no units yet.
    Empty();
}

// The container is not taken over from the source: the copy starts detached, is set up by Empty
// and then receives the entries through the assignment.
PdPouMap::PdPouMap(const PdPouMap& other) : PdIdMap(nullptr)
{
    Empty();
    *this = other;
}

PdPouMap::~PdPouMap()
{
    Empty();
}

PdPouMap& PdPouMap::operator=(const PdPouMap& other)
{
    if (this != &other)
        CopyEntries(other);
    return *this;
}

// Assignment through the base type: QueryBase decides whether the source is a map of this class. A
// null source or an object of another class leaves this map unchanged and raises no error.
PdObject& PdPouMap::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdPouMap*>(pSource->QueryBase(g_pdPouMapID)))
        *this = *pOther;
    return *this;
}

const GUID& PdPouMap::GetClsId() const
{
    return g_pdPouMapID;
}

// The result is a void pointer that callers cast straight back to the queried class, so the
// address handed out must be that of this very class. Other ids go on to PdBlkFolder.
void* PdPouMap::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdPouMapID)
        return const_cast<PdPouMap*>(this);
    return PdBlkFolder::QueryBase(clsid);
}

PdObject* PdPouMap::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdPouMap::Factory()
{
    return PdMakeObject<PdPouMap>();
}

// Brings the map back to its initial state: the entries go first, then the root and both folders
// are named and typed again. The constructors and Retrieve build on this state.
void PdPouMap::Empty()
{
    RemoveEntries();
    // The qualified call names the tree node itself. PdPouMap::SetName, which hides the inherited
    // method, renames a unit by its id.
    PdNode::SetName(EXString(Text(4801, "Program Block")));
    SetNodeType(4);
    m_WizFolder.PdNode::SetName(EXString(Text(4866, "Wizards")));
    m_WizFolder.SetNodeType(11);
    m_LibFolder.PdNode::SetName(EXString(Text(4867, "Libraries")));
    m_LibFolder.SetNodeType(16);
}

// The default name follows from type and number alone, with no check for duplicates;
// CreateUniqueName does that. With the fallback formats subroutine 3 gives SBR_3 and interrupt 0
// gives INT_0, while a program block is named without its number.
EXString PdPouMap::CreateName(const Pd_ID& id) const
{
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        return EXString(Text(10926, "MAIN"));
    case PD_IDTYPE_SBR:
        return EXString(Format(10934, "SBR_%d", id.offset));
    case PD_IDTYPE_INT:
        return EXString(Format(10933, "INT_%d", id.offset));
    default:
        return EXString("***");
    }
}

// Keeps the wanted name if no symbol visible from the project's context bears it, or if there are
// no symbols to ask. Otherwise the name is dropped and one is formed from type and number: for
// subroutine 3 SBR_3 is tried, then SBR_4 and so on. The number in the name can therefore differ
// from the number of the unit, which stays as it is.
EXString PdPouMap::CreateUniqueName(const Pd_ID& id, const EXString& name) const
{
    IPdProgramHost* pHost = Host();
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    if (pSymbols == nullptr)
        return name;
    PdUnitSymbol found;
    CString candidate = name.GetString();
    if (!pSymbols->FindByName(candidate, GUID_NULL, &found))
        return name;
    int counter = id.offset;
    int formatId = 0;
    const char* fallback = nullptr;
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        candidate = Text(10926, "MAIN");
        formatId = 10938;
        fallback = "MAIN_%d";
        // The plain name is the first candidate, so the numbering begins one past the offset: for
        // offset 0 MAIN is followed by MAIN_1.
        counter = id.offset + 1;
        break;
    case PD_IDTYPE_SBR:
        formatId = 10934;
        fallback = "SBR_%d";
        candidate = Format(formatId, fallback, counter);
        break;
    case PD_IDTYPE_INT:
        formatId = 10933;
        fallback = "INT_%d";
        candidate = Format(formatId, fallback, counter);
        break;
    default:
        // There is no name format for other types, so the wanted name goes back even though it is
        // in use.
        return name;
    }
    while (pSymbols->FindByName(candidate, GUID_NULL, &found))
        candidate = Format(formatId, fallback, counter++);
    return EXString(candidate);
}

// Builds the symbol that stands for a unit: name and comment come from the unit, the address from
// the id. A type outside the three known ones gets a flag instead of a data type. Adopt and
// CreatePouSymTable both ask IsValid before they insert the result.
PdUnitSymbol PdPouMap::CreatePouSymbol(const Pd_ID& id, const PdPou& pou) const
{
    PdUnitSymbol symbol;
    symbol.m_strName = pou.GetName().GetString();
    symbol.m_Address = PdUnitAddress(id);
    PdString comment;
    pou.GetComment(comment);
    symbol.m_strComment = comment.m_Text.GetString();
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        symbol.m_dwDataType = 0x20000;
        break;
    case PD_IDTYPE_SBR:
        symbol.m_dwDataType = 0x8000;
        break;
    case PD_IDTYPE_INT:
        symbol.m_dwDataType = 0x10000;
        break;
    default:
        symbol.m_dwFlags |= 0x10;
        break;
    }
    return symbol;
}

// Enters the unit in the host and in the node tree; the map entry, the signature and the symbol
// are left to the callers. Id and protection must be final by now, because the sort position is
// worked out from them.
void PdPouMap::Insert(PdPou& pou)
{
    const DWORD handle = pou.GetHandle();
    if (IPdProgramHost* pHost = Host())
        pHost->AddSbr(handle);
    PdBlkFolder* pFolder = PdIdMapHelper(*this, m_WizFolder, m_LibFolder).FolderFor(pou);
    PdBlkFolder* pTarget = pFolder != nullptr ? pFolder : this;
    // A folder without children is taken as not yet linked below the map. It is added along with
    // its first unit, and the map's own children are sorted to put it in its place.
    if (pFolder != nullptr && pFolder->GetNodeCnt() == 0)
    {
        AddNode(pFolder->GetHandle());
        Sort();
    }
    // The children stay sorted: a unit that sorts behind the last child needs no re-sort,
    // which keeps filing units in key order linear.
    const int count = pTarget->GetNodeCnt();
    // Looked up before AddNode, since afterwards the new unit itself could stand in the last
    // place.
    const PdNode* pLast = count > 0 ? GetNode(pTarget->GetNodeAt(count - 1)) : nullptr;
    pTarget->AddNode(handle);
    // Units are ordered by protection first and by key second. With units 0, 1 and 3 of equal
    // protection, adding 4 needs no sort, but adding 2 does, because 3 sorts behind it. A folder
    // as last child always leads to a sort, as its place among the units is left to Sort.
    const bool inPlace =
        pLast == nullptr ||
        (pLast->QueryBase(g_pdFolderID) == nullptr &&
         (pLast->GetProtection() < pou.GetProtection() ||
          (pLast->GetProtection() == pou.GetProtection() && Pd_ID::CompareKeys(pLast->GetID(), pou.GetID()) <= 0)));
    if (!inPlace)
        pTarget->Sort();
}

// Counterpart of Insert: the unit leaves the host and the tree, but not the map, the server or the
// symbol table. MoveTo, SetGUID and SetProtectionLevel call it before they change the unit, so
// that it is looked for where it was filed.
void PdPouMap::Remove(PdPou& pou)
{
    const DWORD handle = pou.GetHandle();
    if (IPdProgramHost* pHost = Host())
        pHost->DelSbr(handle);
    PdIdMapHelper(*this, m_WizFolder, m_LibFolder).Remove(pou, handle);
}

// Registers the call signature of a subroutine. A new signature is filled from the server's CALL
// template, marked with the unit's GUID and stored under the unit's number and name. A failing
// step ends the method quietly, and Adopt goes on without a signature. The host must exist; Adopt
// has checked that.
void PdPouMap::AddSignature(const Pd_ID& id, PdPou& pou)
{
    IPdProgramHost* pHost = Host();
    CComPtr<ISigZelServer>& server = pHost->GetSigServer();
    if (!server)
        return;
    CComPtr<ISigZelSignature> signature;
    CComPtr<ISigZelSignature> callTemplate;
    if (FAILED(pHost->CreateSignature(&signature)) || !signature)
        return;
    if (FAILED(server->GetSignature(CInstruction::ID_CALL, -1, &callTemplate)) || !callTemplate)
        return;
    if (FAILED(callTemplate->CopyTo(signature)) || FAILED(signature->SetEditors(0)) ||
        FAILED(signature->SetGuid(pou.GetGUID())))
        return;
    const std::u16string name = Wide(pou.GetName().GetString());
    if (FAILED(server->AddSignature(CInstruction::ID_CALL, id.offset, name.c_str(), signature)))
        return;
    // The template's parameters give way to the unit's own (none for a new unit).
    pou.SetLocals(PdLocTable(pou.GetLocTable()));
}

// The passed unit stays with the caller: the map adopts a copy made here, so later changes to the
// original do not reach the map.
BOOL PdPouMap::InsertAt(const Pd_ID& id, const PdPou* pPou)
{
    return Adopt(id, MakeCopy(pPou));
}

// Takes over the unit in every case: it becomes an entry of the map or is released. FALSE has two
// meanings: the key was refused and the unit is gone, or the unit is in the map but its symbol
// could not be entered.
BOOL PdPouMap::Adopt(const Pd_ID& id, PdPou* pCopy)
{
    if (pCopy == nullptr)
        return FALSE;
    // An occupied key is refused instead of overwritten, so the unit already stored there
    // survives.
    if (m_Entries.FindNode(PdPouKey{id}) != nullptr || m_Entries.SetAt(PdPouKey{id}, pCopy) == 0)
    {
        FreeCopy(pCopy);
        return FALSE;
    }
    pCopy->RecordID(id);
    // A unit without a name gets the default one for its id, and either is then made unique. This
    // has to precede the signature and the symbol, because both take the name from the unit.
    const EXString name = pCopy->GetName();
    pCopy->RecordName(CreateUniqueName(id, name.GetLength() > 0 ? name : CreateName(id)));

    BOOL result = TRUE;
    if (IPdProgramHost* pHost = Host())
    {
        // Only subroutines get a CALL signature, which is why RemoveAt, SetName and MoveTo test
        // for the same type before they turn to the server.
        if (id.type == PD_IDTYPE_SBR)
            AddSignature(id, *pCopy);
        if (IPdUnitSymbols* pSymbols = pHost->GetUnitSymbols())
        {
            const PdUnitSymbol symbol = CreatePouSymbol(id, *pCopy);
            const bool pouTable = InPouTable(*pCopy);
            result = symbol.IsValid() && pSymbols->Insert(pouTable, pCopy->GetGUID(), symbol);
            // The comment now lives in the symbol; the unit keeps no copy of its own.
            if (result)
                pCopy->SetComment(PdString(symbol.m_strComment));
        }
    }
    Insert(*pCopy);
    return result;
}

BOOL PdPouMap::AddAt(const Pd_ID& id)
{
    // Serves only as a pattern: InsertAt stores a copy of it, and Adopt supplies a default name if
    // it has none.
    PdPou empty;
    return InsertAt(id, &empty);
}

// Adds a unit under a number that FindFreeOffset picks for the type. The id comes back even when
// no number was free or the insertion was refused, so the id alone does not prove that the unit
// exists.
Pd_ID PdPouMap::Add(Pd_IDType type, const PdPou* pPou)
{
    PdPou unit(this);
    if (pPou != nullptr)
        unit = *pPou;
    Pd_ID id(type, 0, PD_PROT_DEFAULT, unit.GetGUID());
    id.protection = Pd_ID::ChangeProtection(id.protection, unit.GetProtection());
    if (FindFreeOffset(id))
        InsertAt(id, &unit);
    return id;
}

// The tables to search for the unit's own symbol: a symbol kept in the program-unit table
// (also that of a library unit's copy) is found only from the project's context.
GUID PdPouMap::SymbolContext(const PdPou& pou)
{
    return InPouTable(pou) ? GUID_NULL : pou.GetGUID();
}

BOOL PdPouMap::RemoveAt(const Pd_ID& id)
{
    POSITION pos = m_Entries.FindNode(PdPouKey{id});
    if (pos == nullptr)
        return FALSE;
    PdPou* pPou = pos->value;
    // Copied because the key goes away with its node, while type and number are still needed for
    // the signature and the symbol. The unit outlives the node for the same reason and is released
    // last.
    const Pd_ID key = pos->key.m_ID;
    m_Entries.RemoveNode(pos);
    Remove(*pPou);
    BOOL result = TRUE;
    if (IPdProgramHost* pHost = Host())
    {
        CComPtr<ISigZelServer>& server = pHost->GetSigServer();
        if (key.type == PD_IDTYPE_SBR && server)
            result = SUCCEEDED(server->RemoveByInstId(CInstruction::ID_CALL, key.offset));
        if (IPdUnitSymbols* pSymbols = pHost->GetUnitSymbols())
        {
            PdUnitSymbol symbol;
            // The search goes by address, so the symbol is found even if its name differs from
            // that of the unit.
            if (pSymbols->FindByAddress(PdUnitAddress(key), SymbolContext(*pPou), &symbol))
                result = pSymbols->Remove(InPouTable(*pPou), pPou->GetGUID(), symbol);
        }
    }
    FreeCopy(pPou);
    return result;
}

// Renames the unit in the signature server, the symbol table and the unit itself. The name is
// taken as given, with no check for duplicates, and calls in other units keep the old name until
// RenameCall runs. A missing server or symbol does not stop the renaming; FALSE means that no unit
// has the id.
BOOL PdPouMap::SetName(const Pd_ID& id, const EXString& name)
{
    PdPou* pPou = nullptr;
    if (!GetAt(id, pPou))
        return FALSE;
    const Pd_ID key = pPou->GetID();
    if (IPdProgramHost* pHost = Host())
    {
        CComPtr<ISigZelServer>& server = pHost->GetSigServer();
        if (key.type == PD_IDTYPE_SBR && server)
        {
            const std::u16string wide = Wide(name.GetString());
            server->ChangeSignatureName(key.type, key.offset, wide.c_str());
        }
        PdUnitSymbol symbol;
        IPdUnitSymbols* pSymbols = pHost->GetUnitSymbols();
        if (pSymbols != nullptr && pSymbols->FindByAddress(PdUnitAddress(key), SymbolContext(*pPou), &symbol))
        {
            // Replace needs both states: the old symbol to find the row and the new one to fill
            // it.
            PdUnitSymbol renamed = symbol;
            renamed.m_strName = name.GetString();
            renamed.m_dwFlags &= ~DWORD{4};
            pSymbols->Replace(InPouTable(*pPou), pPou->GetGUID(), symbol, renamed);
        }
    }
    pPou->RecordName(name);
    return TRUE;
}

// Moves the unit's symbol to the table that belongs to the new GUID. FALSE does not imply that
// nothing changed: a unit without a symbol under its present GUID still gets the new one, but is
// not filed again.
BOOL PdPouMap::SetGUID(const Pd_ID& id, const GUID& guid)
{
    PdPou* pPou = nullptr;
    if (Host() == nullptr || !GetAt(id, pPou) || pPou->GetGUID() == guid)
        return FALSE;
    IPdUnitSymbols* pSymbols = Host()->GetUnitSymbols();
    PdUnitSymbol symbol;
    const GUID current = pPou->GetGUID();
    if (pSymbols == nullptr || !pSymbols->FindByAddress(PdUnitAddress(pPou->GetID()), current, &symbol))
    {
        pPou->RecordGUID(guid);
        return FALSE;
    }
    Remove(*pPou);
    symbol.m_dwFlags &= ~DWORD{4};
    BOOL result = TRUE;
    // For an instance the symbol stays where it is; only the GUID of the unit and its place in the
    // tree change.
    if (!pPou->IsInst())
    {
        // A null GUID selects the program-unit table. Going from a null GUID to that of a library
        // takes the symbol out of this table and enters it in the library's.
        pSymbols->Remove(current == GUID_NULL, current, symbol);
        result = pSymbols->Insert(guid == GUID_NULL, guid, symbol);
    }
    pPou->RecordGUID(guid);
    Insert(*pPou);
    return result;
}

// Renumbers a unit; the signature, the symbol's address and the calls in all units follow. Moving
// subroutine 2 to 5 leaves its name alone, even if that is SBR_2. The GUID also stays: the one in
// newId is not used.
BOOL PdPouMap::MoveTo(const Pd_ID& oldId, const Pd_ID& newId)
{
    POSITION pos = m_Entries.FindNode(PdPouKey{oldId});
    if (pos == nullptr)
        return FALSE;
    PdPou* pPou = pos->value;
    const Pd_ID oldKey = pos->key.m_ID;
    Remove(*pPou);
    // The entry goes before the new key is tested, so a unit that is moved to its own number does
    // not find itself there and get refused.
    m_Entries.RemoveNode(pos);
    Pd_ID key(newId.type, newId.offset, Pd_ID::ChangeProtection(oldKey.protection, newId.protection), oldKey.guid);
    if (m_Entries.FindNode(PdPouKey{key}) != nullptr)
    {
        // The number is taken: the unit stays under its old key.
        m_Entries.SetAt(PdPouKey{oldKey}, pPou);
        Insert(*pPou);
        return FALSE;
    }
    m_Entries.SetAt(PdPouKey{key}, pPou);
    // The map key holds a protection derived from both ids, whereas the unit's own id records the
    // level the unit really has.
    key.protection = pPou->GetProtection();
    pPou->RecordID(key);
    Insert(*pPou);
    BOOL result = TRUE;
    IPdProgramHost* pHost = Host();
    if (pHost == nullptr)
        return result;
    CComPtr<ISigZelServer>& server = pHost->GetSigServer();
    if (oldKey.type == PD_IDTYPE_SBR && server)
        result = SUCCEEDED(server->MoveSubroutine(oldKey.offset, key.offset));
    IPdUnitSymbols* pSymbols = pHost->GetUnitSymbols();
    PdUnitSymbol symbol;
    // Searched by name, because the symbol still has the old address while the unit already has
    // the new number.
    if (pSymbols != nullptr && pSymbols->FindByName(pPou->GetName().GetString(), pPou->GetGUID(), &symbol))
    {
        PdUnitSymbol moved = symbol;
        moved.m_Address = PdUnitAddress(key);
        pSymbols->Replace(InPouTable(*pPou), pPou->GetGUID(), symbol, moved);
        RenumberCall(oldKey, key);
    }
    return result;
}

// Finds the unit through its symbol: the old name leads to an address and the address to the id.
// The calls are rewritten only after SetName has succeeded, so they do not point to a name that
// was not given.
BOOL PdPouMap::MoveTo(const EXString& oldName, const EXString& newName)
{
    IPdProgramHost* pHost = Host();
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    PdUnitSymbol symbol;
    if (pSymbols == nullptr || !pSymbols->FindByName(oldName.GetString(), GUID_NULL, &symbol))
        return FALSE;
    const Pd_ID id = PdUnitIdFromAddress(symbol.m_Address);
    if (SetName(id, newName))
        RenameCall(id, oldName.GetString(), newName.GetString());
    return FALSE;
}

void PdPouMap::RenameCall(const Pd_ID& id, const CString& oldName, const CString& newName)
{
    PdPou* pFound = nullptr;
    if (!GetAt(id, pFound))
        return;
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        // An instance is renamed in the calls of all units, any other unit only where the GUID is
        // the same, since an equal name under another GUID can mean a different unit.
        if (pFound->IsInst() || pos->value->GetGUID() == pFound->GetGUID())
            pos->value->RenameCall(oldName, newName);
    }
}

void PdPouMap::RenumberCall(const Pd_ID& oldId, const Pd_ID& newId)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->RenumberCall(oldId, newId);
}

// Protection is part of the sort order, so the unit is taken out of the tree and filed again
// around the change. FALSE reports an unknown id; a failure in SetProtection reaches the caller as
// the original exception.
BOOL PdPouMap::SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password)
{
    POSITION pos = m_Entries.FindNode(PdPouKey{id});
    if (pos == nullptr)
        return FALSE;
    PdPou* pPou = pos->value;
    Remove(*pPou);
    try
    {
        pPou->SetProtection(protection, password);
    }
    catch (...)
    {
        // The unit keeps its place when the password cannot be taken.
        Insert(*pPou);
        throw;
    }
    Insert(*pPou);
    return TRUE;
}

WORD PdPouMap::GetCnt(Pd_IDType type) const
{
    if (type == ALL_UNITS_COUNT || type == ALL_UNITS)
        return static_cast<WORD>(m_Entries.GetCount());
    return CountOfType(type);
}

Pd_ID PdPouMap::GetId(Pd_IDType type, int index) const
{
    POSITION pos = nullptr;
    if (type == ALL_UNITS_COUNT || type == ALL_UNITS)
    {
        // The unit at the index in key order (the last for an index past it, the first for
        // one before it), walked to from the nearer end of the map.
        const int last = m_Entries.GetCount() - 1;
        if (last < 0)
            return Pd_ID(PD_IDTYPE_NONE, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
        // With 10 units last is 9: index 7 takes two steps back from the end, index 3 three steps
        // from the front. Index 12 takes no step and gives the last unit, index -1 gives the
        // first.
        if (index > last / 2)
        {
            pos = m_Entries.GetEndNode();
            for (int i = last; i > index; --i)
                pos = Tree::PrevNode(pos);
        }
        else
        {
            pos = GetStartPosition();
            for (int i = 0; i < index; ++i)
                pos = Tree::NextNode(pos);
        }
    }
    else
    {
        // Offset 0 puts the search at the start of the type's keys. Nothing is clamped here: a
        // negative index, or one that leads to another type or off the map, gives g_cStdPouID.
        // With subroutines 0, 4 and 9, index 1 gives subroutine 4 and index 3 none.
        const Pd_ID first(type, 0, PD_PROT_DEFAULT, GUID_NULL);
        pos = m_Entries.SuccessorNode(PdPouKey{first});
        for (int i = 0; i < index && pos != nullptr; ++i)
            pos = Tree::NextNode(pos);
        if (index < 0 || pos == nullptr || pos->key.m_ID.type != type)
            return g_cStdPouID;
    }
    // The unit's own id goes before the key, since the two can differ in protection after MoveTo.
    return pos->value != nullptr ? pos->value->GetID() : pos->key.m_ID;
}

// Returns the position of a unit, not its number: among subroutines 0, 4 and 9, number 9 has
// position 2. The type argument only chooses between counting all units and counting those of the
// id's own type.
WORD PdPouMap::GetOffset(const Pd_ID& id, Pd_IDType type) const
{
    if (m_Entries.FindNode(PdPouKey{id}) == nullptr)
        return 0xFFFF;
    const bool all = type == ALL_UNITS_COUNT || type == ALL_UNITS;
    WORD position = 0;
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        if (Pd_ID::CompareKeys(pos->key.m_ID, id) == 0)
            return position;
        if (all || pos->key.m_ID.type == id.type)
            ++position;
    }
    return 0xFFFF;
}

// Lays the units out one behind the other in key order and returns the total length. Say start is
// 10 and an unprotected program block reports 4: the base becomes 15. An unprotected subroutine
// then begins at 16, reports 3 and leaves 20, so the result is 10. Read-write protection moves a
// unit's start by one more.
LONG PdPouMap::SetExeBaseOffsets(LONG start)
{
    LONG base = start;
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        PdPou* pPou = pos->value;
        if (pPou->IsReadWriteProtected())
            ++base;
        if (pos->key.m_ID.type != PD_IDTYPE_OB)
            ++base;
        base += pPou->SetExeBaseOffset(base) + 1;
    }
    return base - start;
}

void PdPouMap::ExitRunModeEdit()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->ExitRunModeEdit();
}

void PdPouMap::ExitStatus()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->ExitStatus();
}

void PdPouMap::SetSigServer(const CComPtr<ISigZelServer>& server)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->SetSigServer(server);
}

void PdPouMap::RefreshSymUses(int flag)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->RefreshSymUses(flag);
}

void PdPouMap::FixLitPouOps()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->FixLitPouOps();
}

void PdPouMap::SwitchToValue(int mode)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->SwitchToValue(mode, 0);
}

void PdPouMap::SwitchToValue(const GUID& guid, int mode)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        // Several units can share a GUID, so the walk goes on after a match. The 1 sets this call
        // apart from the one for all units, which passes 0.
        if (pos->value->GetGUID() == guid)
            pos->value->SwitchToValue(mode, 1);
    }
}

// Pairs the units by position, not by key, so both maps should hold the same units. The walk ends
// with the shorter map, and further units stay untouched.
void PdPouMap::ShallowCopy(const PdPouMap& other)
{
    POSITION mine = GetStartPosition();
    POSITION theirs = other.GetStartPosition();
    for (; mine != nullptr && theirs != nullptr; mine = Tree::NextNode(mine), theirs = Tree::NextNode(theirs))
        mine->value->ShallowCopy(*theirs->value);
}

namespace
{
// Every unit below the node, down the tree: the order does not matter to a count, and the
// walk takes no steps back up to a successor.
void LockBelow(PdPouMap::POSITION pNode, BOOL lock)
{
    // The loop follows the right links and recursion takes only the left ones, which keeps the
    // stack shallow. A null root, as in an empty map, ends it at once.
    for (; pNode != nullptr; pNode = pNode->pRight)
    {
        LockBelow(pNode->pLeft, lock);
        pNode->value->LockTimeStamp(lock);
    }
}
} // namespace

void PdPouMap::LockTimeStamps(BOOL lock)
{
    LockBelow(m_Entries.GetRoot(), lock);
}

// Replaces the content by the stored one: a version byte, a count, then an id and a unit for each
// entry. The map is emptied first, so a rejected version leaves it empty, and a later failure
// leaves the units adopted up to then.
void PdPouMap::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    if (version > STORED_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const int count = file.ReadWord();
    // Checked ahead of the loop, so that a damaged count fails here and not after many units have
    // been created.
    file.RequireBytes(static_cast<ULONGLONG>(count), 5);
    for (int i = 0; i < count; ++i)
    {
        Pd_ID id = PdIdRecord::Retrieve(file, version > 1);
        // Each unit is read into the map's own storage and kept there: no copy of what was read.
        PdPou* pUnit = New();
        // Until Adopt takes it, the unit belongs to this method alone; without the catch a failed
        // read would leak it.
        try
        {
            pUnit->Retrieve(file);
        }
        catch (...)
        {
            FreeCopy(pUnit);
            throw;
        }
        // Ids stored before version 2 are completed from the unit, which therefore has to be read
        // before the id can serve as a key.
        if (version < 2)
        {
            id.protection = Pd_ID::ChangeProtection(id.protection, pUnit->GetProtection());
            id.guid = pUnit->GetGUID();
        }
        // Stored units go through the same steps as new ones: a name already in use is changed, a
        // unit with a taken key is dropped, and reading goes on.
        Adopt(id, pUnit);
    }
}

// ---- Bookmarks ----

namespace
{
constexpr LONG SC_BOOKMARK_NO_UNIT = static_cast<LONG>(0xE0000AFE);

// Whether bookmark searches run on into the next unit.
bool BookmarksSpanPou()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    // Without user settings the search does span the units.
    return pUser == nullptr || pUser->m_Product.m_BookmarksSpanPou.GetValue() != 0;
}
} // namespace

void PdPouMap::SetBookmark(const Pd_ID& id, WORD nNetwork, int flag)
{
    PdPou* pPou = nullptr;
    if (!GetAt(id, pPou) || pPou == nullptr)
        return;
    if (PdNetwork* pNetwork = pPou->GetNetwork(nNetwork))
        pNetwork->SetIsBookMarked(flag);
}

LONG PdPouMap::GetBookmark(const Pd_ID& id, WORD nNetwork, int& flag) const
{
    // Cleared first, so an unknown unit or network reads as not marked; the return value is 0 in
    // that case too.
    flag = 0;
    PdPou* pPou = nullptr;
    if (!GetAt(id, pPou) || pPou == nullptr)
        return 0;
    if (const PdNetwork* pNetwork = pPou->GetNetwork(nNetwork))
        flag = pNetwork->IsBookMarked();
    return 0;
}

// Id and network are both start and result: on a hit they name the place found. When searches may
// not span units, only the given unit is asked.
LONG PdPouMap::FindBookmark(Pd_ID& id, WORD& nNetwork, int& found, int forward) const
{
    if (!BookmarksSpanPou())
    {
        PdPou* pPou = nullptr;
        if (GetAt(id, pPou) && pPou != nullptr)
            pPou->FindBookmark(nNetwork, found, forward, 1);
        return 0;
    }
    const int n = GetCnt(ALL_UNITS);
    int k = -1;
    for (int i = 0; i < n && k < 0; ++i)
    {
        if (Pd_ID::CompareKeys(GetId(ALL_UNITS, i), id) == 0)
            k = i;
    }
    if (k < 0)
        return SC_BOOKMARK_NO_UNIT;
    if (found)
        return 0;
    LONG result = 0;
    // The first pass runs from the start unit to the end of the map, the second over all units
    // from the other end. Among 4 units, going forward from position 2 visits 2, 3 and then 0, 1,
    // 2, 3. The start unit comes up again because bookmarks on the far side of the starting
    // network were not covered the first time.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int position = k; position >= 0 && position < n; position += forward ? 1 : -1)
        {
            id = GetId(ALL_UNITS, position);
            PdPou* pPou = nullptr;
            if (!GetAt(id, pPou) || pPou == nullptr)
                continue;
            result = pPou->FindBookmark(nNetwork, found, forward, 0);
            if (result < 0 || found)
                return result;
            // The position belongs to the unit just searched and must not carry over to the next
            // one.
            nNetwork = 0xFFFF;
        }
        k = forward ? 0 : n - 1;
    }
    return result;
}

LONG PdPouMap::DeleteAllBookmarks()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        PdPou* pPou = pos->value;
        if (pPou == nullptr)
            continue;
        for (WORD i = 0; i < pPou->GetNumNetworks(); ++i)
        {
            if (PdNetwork* pNetwork = pPou->GetNetwork(i))
                pNetwork->SetIsBookMarked(0);
        }
    }
    return 0;
}

// ---- Names of older projects ----

bool PdPouMap::ConvertName(const Pd_ID& id, EXString& name) const
{
    // Only a name that exactly equals the older default for the id is converted. With the fallback
    // texts, SBR3 of subroutine 3 becomes SBR_3, or the next free name if that is taken; a name
    // such as Pump3 stays.
    CString older;
    switch (id.type)
    {
    case PD_IDTYPE_OB:
        older = Text(10926, "MAIN");
        break;
    case PD_IDTYPE_SBR:
        // Format takes variable arguments, so text and number are cast to exactly what %s and %d
        // expect.
        older.Format("%s%d", static_cast<const char*>(Text(10928, "SBR")), static_cast<int>(id.offset));
        break;
    case PD_IDTYPE_INT:
        older.Format("%s%d", static_cast<const char*>(Text(10927, "INT")), static_cast<int>(id.offset));
        break;
    default:
        older = "***";
        break;
    }
    if (std::string_view(name.GetString()) != std::string_view(older.GetString()))
        return false;
    name = CreateUniqueName(id, CreateName(id));
    return true;
}

// Renaming goes through MoveTo so that symbols, signatures and calls follow. It leaves the map
// keys alone, so the walk can go on during the changes.
void PdPouMap::ConvertNames()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        if (pos->value == nullptr)
            continue;
        const EXString oldName = pos->value->GetName();
        EXString newName = oldName;
        if (ConvertName(pos->key.m_ID, newName))
            MoveTo(oldName, newName);
    }
}

// Gives a project its program-unit symbol table and does nothing if there is one already. The
// symbols must be in place before ConvertNames runs, because MoveTo finds a unit by its symbol's
// name.
void PdPouMap::CreatePouSymTable()
{
    IPdProgramHost* pHost = Host();
    IPdUnitSymbols* pSymbols = pHost != nullptr ? pHost->GetUnitSymbols() : nullptr;
    auto* pProject = static_cast<PdProject*>(QueryContainer(g_pdProjectID));
    if (pSymbols == nullptr || pProject == nullptr || pSymbols->HasPouTable())
        return;
    const Pd_ID tableId(PD_IDTYPE_SYM_POU, 0, PD_PROT_DEFAULT, GUID_NULL);
    if (!pProject->AddSymTable(tableId))
        return;
    if (PdGlbTable* pTable = pProject->GetSymTable(tableId))
        pTable->SetName(EXString(Text(12351, "POU Symbols")));
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        const PdPou* pPou = pos->value;
        if (pPou == nullptr || !InPouTable(*pPou))
            continue;
        const PdUnitSymbol symbol = CreatePouSymbol(pos->key.m_ID, *pPou);
        if (symbol.IsValid())
            pSymbols->Insert(true, GUID_NULL, symbol);
    }
    ConvertNames();
    FixLitPouOps();
}
