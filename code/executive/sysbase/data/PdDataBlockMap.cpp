// PdDataBlockMap: insertion, removal and renumbering of data blocks with their names and tree
// nodes, position queries, bookmark search and the stored forms.
#include "Sysbase/data/PdDataBlockMap.h"

#include "PdIdMapHelper.h"

#include "Sysbase/project/PdIdRecord.h"
#include "Sysbase/project/PdProject.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <Regbroker/Regbroker.h>
#include <texts/Resbroker.h>

// {B15E865F-881B-4F29-8524-4672CF210564}
const GUID g_pdDataBlockMapID = {0xB15E865F, 0x881B, 0x4F29, {0x85, 0x24, 0x46, 0x72, 0xCF, 0x21, 0x05, 0x64}};

PD_REGISTER_FACTORY(PdDataBlockMap, g_pdDataBlockMapID)

namespace
{
constexpr int MAX_NAMED_BLOCKS = 128;
constexpr LONG SC_BOOKMARK_NO_BLOCK = static_cast<LONG>(0xE0000AF6);

CString Text(int id, const char* fallback)
{
    CString text;
    if (Resbroker_GetString(id, text) && text.GetLength() > 0)
        return text;
    return CString(fallback);
}

// Whether bookmark searches run on into the next block.
bool BookmarksSpanBlocks()
{
    CRDCLg_oRegCUser* pUser = GetCurrentUserRegistryObject();
    return pUser == nullptr || pUser->m_Product.m_BookmarksSpanPou.GetValue() != 0;
}

} // namespace

PdDataBlockMap::PdDataBlockMap(PdObject* pContainer) : PdIdMap(pContainer)
{
    Register(g_pdDataBlockMapID, &PdDataBlockMap::Factory);
    PdDataBlockMap::Empty();
}

PdDataBlockMap::PdDataBlockMap(const PdDataBlockMap& other) : PdIdMap(nullptr)
{
    PdDataBlockMap::Empty();
    *this = other;
}

PdDataBlockMap::~PdDataBlockMap()
{
    Empty();
}

PdDataBlockMap& PdDataBlockMap::operator=(const PdDataBlockMap& other)
{
    if (this != &other)
        CopyEntries(other);
    return *this;
}

PdObject& PdDataBlockMap::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdDataBlockMap*>(pSource->QueryBase(g_pdDataBlockMapID)))
        *this = *pOther;
    return *this;
}

const GUID& PdDataBlockMap::GetClsId() const
{
    return g_pdDataBlockMapID;
}

void* PdDataBlockMap::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdDataBlockMapID)
        return const_cast<PdDataBlockMap*>(this);
    return PdBlkFolder::QueryBase(clsid);
}

PdObject* PdDataBlockMap::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdDataBlockMap::Factory()
{
    return PdMakeObject<PdDataBlockMap>();
}

void PdDataBlockMap::Empty()
{
    RemoveEntries();
    PdNode::SetName(EXString(Text(4807, "Data Block")));
    SetNodeType(31);
    m_WizFolder.PdNode::SetName(EXString(Text(4866, "Wizards")));
    m_WizFolder.SetNodeType(34);
    m_LibFolder.PdNode::SetName(EXString(Text(4867, "Libraries")));
    m_LibFolder.SetNodeType(37);
}

BOOL PdDataBlockMap::InsertAt(const Pd_ID& id, const PdDataBlock* pBlock)
{
    return Adopt(id, MakeCopy(pBlock));
}

BOOL PdDataBlockMap::Adopt(const Pd_ID& id, PdDataBlock* pCopy)
{
    if (pCopy == nullptr)
        return FALSE;
    if (m_Entries.FindNode(PdDBKey{id}) != nullptr || m_Entries.SetAt(PdDBKey{id}, pCopy) == 0)
    {
        FreeCopy(pCopy);
        return FALSE;
    }
    pCopy->RecordID(id);
    if (pCopy->GetName().GetLength() == 0)
        pCopy->RecordName(CreateUniqueName(FALSE));
    Insert(pCopy->GetHandle());
    return TRUE;
}

Pd_ID PdDataBlockMap::Add(Pd_IDType type)
{
    Pd_ID id(type, 0, PD_PROT_DEFAULT, GUID_NULL);
    if (!FindFreeOffset(id))
        return id;
    const PdDataBlock empty;
    InsertAt(id, &empty);
    return id;
}

BOOL PdDataBlockMap::RemoveAt(const Pd_ID& id)
{
    POSITION pos = m_Entries.FindNode(PdDBKey{id});
    if (pos == nullptr)
        return FALSE;
    PdDataBlock* pBlock = pos->value;
    m_Entries.RemoveNode(pos);
    Remove(pBlock->GetHandle());
    FreeCopy(pBlock);
    return TRUE;
}

BOOL PdDataBlockMap::SetID(const Pd_ID& id, const Pd_ID& newId)
{
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock) || Pd_ID::CompareKeys(pBlock->GetID(), newId) == 0)
        return FALSE;
    pBlock->RecordID(newId);
    return TRUE;
}

BOOL PdDataBlockMap::SetGUID(const Pd_ID& id, const GUID& guid)
{
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock) || pBlock->GetGUID() == guid)
        return FALSE;
    pBlock->RecordGUID(guid);
    return TRUE;
}

BOOL PdDataBlockMap::MoveTo(const Pd_ID& oldId, const Pd_ID& newId)
{
    POSITION pos = m_Entries.FindNode(PdDBKey{oldId});
    if (pos == nullptr)
        return FALSE;
    PdDataBlock* pBlock = pos->value;
    const Pd_ID oldKey = pos->key.m_ID;
    const Pd_ID key(newId.type, newId.offset, Pd_ID::ChangeProtection(oldKey.protection, newId.protection),
                    oldKey.guid);
    // A taken number leaves the block where it was.
    if (Pd_ID::CompareKeys(oldKey, key) != 0 && m_Entries.FindNode(PdDBKey{key}) != nullptr)
        return FALSE;
    Remove(pBlock->GetHandle());
    m_Entries.RemoveNode(pos);
    if (m_Entries.SetAt(PdDBKey{key}, pBlock) == 0)
    {
        m_Entries.SetAt(PdDBKey{oldKey}, pBlock);
        Insert(pBlock->GetHandle());
        return FALSE;
    }
    pBlock->RecordID(key);
    Insert(pBlock->GetHandle());
    return TRUE;
}

BOOL PdDataBlockMap::SetProtectionLevel(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password)
{
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock))
        return FALSE;
    Remove(pBlock->GetHandle());
    try
    {
        pBlock->SetProtection(protection, password);
    }
    catch (...)
    {
        Insert(pBlock->GetHandle());
        throw;
    }
    Insert(pBlock->GetHandle());
    return TRUE;
}

WORD PdDataBlockMap::GetCnt(Pd_IDType type) const
{
    if (type == PD_IDTYPE_DB_ALL || type == PD_IDTYPE_DB_FOLDER)
        return static_cast<WORD>(m_Entries.GetCount());
    return CountOfType(type);
}

Pd_ID PdDataBlockMap::GetId(Pd_IDType, int index) const
{
    POSITION pos = GetStartPosition();
    if (pos == nullptr)
        return Pd_ID(PD_IDTYPE_NONE, 0xFFFF, PD_PROT_DEFAULT, GUID_NULL);
    for (int i = 0; i < index && Tree::NextNode(pos) != nullptr; ++i)
        pos = Tree::NextNode(pos);
    return pos->value != nullptr ? pos->value->GetID() : pos->key.m_ID;
}

WORD PdDataBlockMap::GetOffset(const Pd_ID& id, Pd_IDType) const
{
    WORD position = 0;
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos), ++position)
    {
        if (Pd_ID::CompareKeys(pos->key.m_ID, id) == 0)
            return position;
    }
    return 0xFFFF;
}

bool PdDataBlockMap::HasName(const CString& name) const
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        if (pos->value->GetName().CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

EXString PdDataBlockMap::CreateUniqueName(BOOL flag) const
{
    if (QueryContainer(g_pdProjectID) == nullptr)
        return EXString();
    CString base = flag ? Text(4755, "Wizard") : Text(4754, "DataBlock");
    if (GetCnt(PD_IDTYPE_DB) >= MAX_NAMED_BLOCKS)
        base = Text(4756, "DataBlock");
    CString candidate;
    for (int n = 1;; ++n)
    {
        candidate.Format("%s%d", base.GetString(), n);
        if (!HasName(candidate))
            return EXString(candidate);
    }
}

void PdDataBlockMap::SwitchToValue(int)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
        pos->value->SwitchToValue(0, 0);
}

void PdDataBlockMap::SwitchToValue(const GUID& guid, int)
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        if (pos->value->GetGUID() == guid)
            pos->value->SwitchToValue(0, 1);
    }
}

void PdDataBlockMap::SetBookmark(const Pd_ID& id, WORD line, int flag)
{
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock))
        return;
    if (PdDBLine* pLine = pBlock->GetElement(line))
        pLine->SetIsBookMarked(flag);
}

LONG PdDataBlockMap::GetBookmark(const Pd_ID& id, WORD line, int& flag) const
{
    flag = 0;
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock))
        return 0;
    if (const PdDBLine* pLine = pBlock->GetElement(line))
        flag = pLine->IsBookMarked();
    return 0;
}

LONG PdDataBlockMap::FindBookmark(Pd_ID& id, WORD& line, int& found, int forward) const
{
    PdDataBlock* pBlock = nullptr;
    if (!GetAt(id, pBlock))
        return SC_BOOKMARK_NO_BLOCK;
    if (!BookmarksSpanBlocks())
        return pBlock->FindBookmark(line, found, forward, 1);
    if (found)
        return 0;
    const int n = GetCnt(PD_IDTYPE_DB_FOLDER);
    int k = GetOffset(id, PD_IDTYPE_DB_FOLDER);
    LONG result = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int position = k; position >= 0 && position < n; position += forward ? 1 : -1)
        {
            const Pd_ID candidate = GetId(PD_IDTYPE_DB_FOLDER, position);
            PdDataBlock* pCandidate = nullptr;
            if (!GetAt(candidate, pCandidate))
                continue;
            id = candidate;
            result = pCandidate->FindBookmark(line, found, forward, 0);
            if (result < 0 || found)
                return result;
            line = 0xFFFF;
        }
        k = forward ? 0 : n - 1;
    }
    return result;
}

LONG PdDataBlockMap::DeleteAllBookmarks()
{
    for (POSITION pos = GetStartPosition(); pos != nullptr; pos = Tree::NextNode(pos))
    {
        PdDataBlock* pBlock = pos->value;
        for (WORD i = 0; i < pBlock->GetSize(); ++i)
        {
            if (PdDBLine* pLine = pBlock->GetElement(i))
                pLine->SetIsBookMarked(0);
        }
    }
    return 0;
}

void PdDataBlockMap::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    if (version > STORED_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const int count = file.ReadWord();
    // Every block takes at least its 4-byte id and a version byte.
    file.RequireBytes(static_cast<ULONGLONG>(count), 5);
    for (int i = 0; i < count; ++i)
    {
        Pd_ID id = PdIdRecord::Retrieve(file, version > 1);
        // The first form held only data blocks.
        if (version == 0)
            id.type = PD_IDTYPE_DB;
        // Each block is read into the map's own storage and kept there: no copy of its lines.
        PdDataBlock* pBlock = New();
        try
        {
            pBlock->Retrieve(file);
        }
        catch (...)
        {
            FreeCopy(pBlock);
            throw;
        }
        if (version < 2)
        {
            id.protection = Pd_ID::ChangeProtection(id.protection, pBlock->GetProtection());
            id.guid = pBlock->GetGUID();
        }
        Adopt(id, pBlock);
    }
}

void PdDataBlockMap::Insert(DWORD handle)
{
    PdIdMapHelper(*this, m_WizFolder, m_LibFolder).Insert(handle);
}

void PdDataBlockMap::Remove(DWORD handle)
{
    PdIdMapHelper(*this, m_WizFolder, m_LibFolder).Remove(handle);
}
