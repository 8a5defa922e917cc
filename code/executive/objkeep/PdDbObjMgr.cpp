// PdDbObjMgr: data pages and their lines, changed through snapshots for undo (line edits keep
// only the lines they change).
#include <Objkeep/PdDbObjMgr.h>

#include "PdUndoAreaIo.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/project/PdStringList.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace
{

// {CF8623A4-D748-45C0-B934-692854C2E0BA}
constexpr GUID DbObjMgrId = {0xCF8623A4, 0xD748, 0x45C0, {0xB9, 0x34, 0x69, 0x28, 0x54, 0xC2, 0xE0, 0xBA}};

PdDataBlockMap* MapOf(PdProject& project)
{
    PdObject* pObject = project.GetDBMapObject();
    return pObject != nullptr ? static_cast<PdDataBlockMap*>(pObject->QueryBase(g_pdDataBlockMapID)) : nullptr;
}

PdDataBlock* FindBlock(PdProject& project, const Pd_ID& id)
{
    PdDataBlockMap* pMap = MapOf(project);
    PdDataBlock* pBlock = nullptr;
    return pMap != nullptr && pMap->GetAt(id, pBlock) ? pBlock : nullptr;
}

// A page's snapshot: its full id, its stored form, its time stamps (which the page's stream
// leaves to the project body) and its line texts (which it does not store).
bool StorePage(PdProject& project, const Pd_ID& id, CCompMemFile& file)
{
    PdDataBlock* pBlock = FindBlock(project, id);
    if (pBlock == nullptr)
        return false;
    PdStoreUndoId(file, pBlock->GetID());
    pBlock->Store(file);
    file.WriteSystemTime(pBlock->GetTimeCreated());
    file.WriteSystemTime(pBlock->GetTimeModified());
    pBlock->GetCodeLines().Store(file);
    return true;
}

void RestorePage(PdProject& project, const Pd_ID& id, CCompMemFile* pFile)
{
    PdDataBlockMap* pMap = MapOf(project);
    if (pMap == nullptr)
        return;
    if (FindBlock(project, id) != nullptr)
        pMap->RemoveAt(id);
    if (pFile == nullptr)
        return;
    const Pd_ID fullId = PdRetrieveUndoId(*pFile);
    PdDataBlock page;
    page.Retrieve(*pFile);
    const SYSTEMTIME created = pFile->ReadSystemTime();
    const SYSTEMTIME modified = pFile->ReadSystemTime();
    PdDataBlock* pBlock = nullptr;
    if (!pMap->InsertAt(fullId, &page) || !pMap->GetAt(fullId, pBlock))
        THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
    pBlock->SetTimeCreated(&created);
    pBlock->SetTimeModified(&modified);
    PdStringList texts;
    texts.Retrieve(*pFile);
    for (int i = 0; i < texts.GetSize(); ++i)
    {
        PdString* pText = nullptr;
        const WORD n = static_cast<WORD>(i);
        if (!texts.GetAt(i, pText) || !pBlock->InsertCodeLine(n) ||
            !pBlock->ReplaceCodeLine(n, pText != nullptr ? *pText : PdString()))
            THROW_STATUS(SC_OBJ_ROW_FAILED);
    }
}

const bool g_bDbAreas = (PdUndoMgr::SetAreaOps(PD_UNDO_AREA_DB, {&StorePage, &RestorePage}), true);

// The line lists of a page a change alters.
enum DbLineLists : unsigned
{
    DB_LIST_DATA = 1,
    DB_LIST_TEXT = 2,
    DB_LIST_COMMENT = 4,
    DB_LIST_ALL = 7,
};

// What puts back a change of some lines of a page: of each list it alters, the lines from
// the first on that the change replaces (as they were) and the list's size before, with the
// page's time stamps. The change may have put any number of lines in their place; the list's
// size now tells how many, since every later change has been put back before.
class DbLinesPart final : public PdUndoPart
{
public:
    DbLinesPart(const PdDataBlock& block, const Pd_ID& id, int first, int span, unsigned lists)
        : m_Id(id), m_Created(block.GetTimeCreated()), m_Modified(block.GetTimeModified())
    {
        if (lists & DB_LIST_DATA)
            Keep(m_Data, block.GetSize(), first, span,
                 [&](int i) -> std::optional<PdDBLine>
                 {
                     const PdDBLine* pLine = block.GetElement(static_cast<WORD>(i));
                     return pLine != nullptr ? std::optional<PdDBLine>(*pLine) : std::nullopt;
                 });
        if (lists & DB_LIST_TEXT)
            Keep(m_Text, block.GetCodeLines().GetSize(), first, span,
                 [&](int i)
                 {
                     const PdString* pText = block.GetCodeLine(static_cast<WORD>(i));
                     return pText != nullptr ? *pText : PdString();
                 });
        if (lists & DB_LIST_COMMENT)
            Keep(m_Comments, block.GetNumComments(), first, span,
                 [&](int i)
                 {
                     const PdComment* pComment = block.GetComment(static_cast<WORD>(i));
                     return pComment != nullptr ? *pComment : PdComment();
                 });
    }

    void PutBack(PdProject& project) const override
    {
        PdDataBlock* pBlock = FindBlock(project, m_Id);
        if (pBlock == nullptr)
            THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
        PdDataBlock& block = *pBlock;
        Restore(
            m_Data, block.GetSize(), [&](WORD n) { return block.RemoveAt(n); },
            [&](WORD n, const std::optional<PdDBLine>& line)
            { return block.InsertAt(n, line.has_value() ? &*line : nullptr); });
        Restore(
            m_Text, block.GetCodeLines().GetSize(), [&](WORD n) { return block.RemoveCodeLine(n); },
            [&](WORD n, const PdString& text) { return block.InsertCodeLine(n) && block.ReplaceCodeLine(n, text); });
        Restore(
            m_Comments, block.GetNumComments(), [&](WORD n) { return block.RemoveComment(n); },
            [&](WORD n, const PdComment& comment)
            { return block.InsertComment(n) && block.ReplaceComment(n, comment); });
        block.SetTimeCreated(&m_Created);
        block.SetTimeModified(&m_Modified);
    }

private:
    template <class T> struct Lines
    {
        bool m_bKept = false;
        int m_nStart = 0;
        int m_nOldSize = 0;
        std::vector<T> m_Items;
    };

    // A list shorter than the first line grows from its end, so its part starts there.
    template <class T, class Get> static void Keep(Lines<T>& lines, int size, int first, int span, Get&& get)
    {
        lines.m_bKept = true;
        lines.m_nOldSize = size;
        lines.m_nStart = std::min(first, size);
        const int end = std::min(first + span, size);
        for (int i = lines.m_nStart; i < end; ++i)
            lines.m_Items.push_back(get(i));
    }

    template <class T, class Remove, class Insert>
    static void Restore(const Lines<T>& lines, int size, Remove&& remove, Insert&& insert)
    {
        if (!lines.m_bKept)
            return;
        const int added = size - lines.m_nOldSize + static_cast<int>(lines.m_Items.size());
        if (added < 0 || lines.m_nStart + added > size)
            THROW_STATUS(SC_OBJ_ROW_FAILED);
        const WORD start = static_cast<WORD>(lines.m_nStart);
        for (int i = 0; i < added; ++i)
        {
            if (!remove(start))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
        }
        for (size_t i = 0; i < lines.m_Items.size(); ++i)
        {
            if (!insert(static_cast<WORD>(start + i), lines.m_Items[i]))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
        }
    }

    Pd_ID m_Id;
    SYSTEMTIME m_Created;
    SYSTEMTIME m_Modified;
    Lines<std::optional<PdDBLine>> m_Data;
    Lines<PdString> m_Text;
    Lines<PdComment> m_Comments;
};

void Changed(PdDataBlock& block)
{
    block.SetTimeModified(nullptr);
    g_pProject->SetDirty(TRUE);
}

void CheckRow(const PdDataBlock& block, WORD line)
{
    if (line >= block.GetSize())
        THROW_STATUS(SC_OBJ_ROW_FAILED);
}

bool HasOtherName(const PdDataBlockMap& map, const PdDataBlock& own, const CString& name)
{
    for (PdDataBlockMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        Pd_ID key;
        PdDataBlock* pBlock = nullptr;
        PdDataBlockMap::GetNextAssoc(pos, key, pBlock);
        if (pBlock != &own && pBlock->GetName().CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// The data line of a line, made (with empty slots before it) when it is missing.
PdDBLine& DataLine(PdDataBlock& block, WORD line)
{
    while (block.GetSize() < line)
    {
        if (!block.InsertAt(block.GetSize(), nullptr))
            THROW_STATUS(SC_OBJ_ROW_FAILED);
    }
    return block[line];
}

} // namespace

PdDbObjMgr::PdDbObjMgr(int bRegister) : PdUndoMgr(bRegister)
{
    Register();
}

PdDbObjMgr::PdDbObjMgr(const PdDbObjMgr& other) : PdUndoMgr(other) {}

PdDbObjMgr& PdDbObjMgr::operator=(const PdDbObjMgr& other)
{
    PdUndoMgr::operator=(other);
    return *this;
}

const GUID& PdDbObjMgr::GetObjectManagerId() const
{
    return DbObjMgrId;
}

PdUndoMgr* PdDbObjMgr::New() const
{
    return new (std::nothrow) PdDbObjMgr(FALSE);
}

PdDataBlockMap& PdDbObjMgr::Map()
{
    if (g_pProject == nullptr)
        THROW_STATUS(SC_OBJ_NO_PROJECT);
    PdDataBlockMap* pMap = MapOf(*g_pProject);
    if (pMap == nullptr)
        THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
    return *pMap;
}

PdDataBlock& PdDbObjMgr::Block(const Pd_ID& id)
{
    PdDataBlock* pBlock = nullptr;
    if (!Map().GetAt(id, pBlock) || pBlock == nullptr)
        THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
    return *pBlock;
}

void PdDbObjMgr::TouchBlock(const Pd_ID& id) const
{
    Touch(PD_UNDO_AREA_DB, id);
}

void PdDbObjMgr::TouchLines(const PdDataBlock& block, const Pd_ID& id, int first, int span, unsigned lists) const
{
    TouchPart(PD_UNDO_AREA_DB, id, std::make_shared<DbLinesPart>(block, id, first, span, lists));
}

LONG PdDbObjMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdDataBlockMap& map = Map();
            const LONG before = map.GetCount();
            const Pd_ID added = map.Add(type);
            // With every number taken the map hands back the last one, a page that was
            // there before.
            if (map.GetCount() == before)
                THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
            PdDataBlock& block = Block(added);
            TouchAdded(PD_UNDO_AREA_DB, added);
            id = block.GetID();
            block.SetTimeCreated(nullptr);
            Changed(block);
        });
}

LONG PdDbObjMgr::InsertAt(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdDataBlockMap& map = Map();
            PdDataBlock* pBlock = nullptr;
            if (map.GetAt(id, pBlock))
                THROW_STATUS(SC_OBJ_EXISTS);
            TouchBlock(id);
            PdDataBlock empty;
            if (!map.InsertAt(id, &empty))
                THROW_STATUS(SC_OBJ_EXISTS);
            Changed(Block(id));
        });
}

LONG PdDbObjMgr::Delete(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            Block(id);
            TouchBlock(id);
            if (!Map().RemoveAt(id))
                THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::Move(const Pd_ID& id, const Pd_ID& newId)
{
    return Edit(
        [&]()
        {
            PdDataBlockMap& map = Map();
            Block(id);
            PdDataBlock* pTaken = nullptr;
            if (map.GetAt(newId, pTaken))
                THROW_STATUS(SC_OBJ_EXISTS);
            TouchBlock(id);
            TouchBlock(newId);
            if (!map.MoveTo(id, newId))
                THROW_STATUS(SC_OBJ_EXISTS);
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::GetBlock(const Pd_ID& id, PdDataBlock*& pBlock) const
{
    pBlock = nullptr;
    return ZelCatchStatus([&]() { pBlock = &Block(id); });
}

LONG PdDbObjMgr::FindDBByName(const CString& name, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdDataBlockMap& map = Map();
            for (PdDataBlockMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
            {
                Pd_ID key;
                PdDataBlock* pBlock = nullptr;
                PdDataBlockMap::GetNextAssoc(pos, key, pBlock);
                if (pBlock->GetName().CompareNoCase(name) == 0)
                {
                    id = pBlock->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
        });
}

LONG PdDbObjMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdDataBlockMap& map = Map();
            count = type == PD_IDTYPE_DB_ALL ? static_cast<WORD>(map.GetCount()) : map.GetCnt(type);
        });
}

LONG PdDbObjMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return ZelCatchStatus(
        [&]()
        {
            PdDataBlockMap& map = Map();
            if (type != PD_IDTYPE_DB_ALL)
            {
                if (index >= map.GetCnt(type))
                    THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
                id = Block(map.GetId(type, index)).GetID();
                return;
            }
            WORD i = 0;
            for (PdDataBlockMap::POSITION pos = map.GetStartPosition(); pos != nullptr; ++i)
            {
                Pd_ID key;
                PdDataBlock* pBlock = nullptr;
                PdDataBlockMap::GetNextAssoc(pos, key, pBlock);
                if (i == index)
                {
                    id = pBlock->GetID();
                    return;
                }
            }
            THROW_STATUS(SC_OBJ_NO_DATA_BLOCK);
        });
}

LONG PdDbObjMgr::GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const
{
    return ZelCatchStatus(
        [&]()
        {
            Block(id);
            offset = Map().GetOffset(id, type);
        });
}

LONG PdDbObjMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus([&]()
                          { bCan = (Block(id).GetProtection() & (PD_PROT_WRITE | PD_PROT_READWRITE)) == 0 ? 1 : 0; });
}

LONG PdDbObjMgr::CanCopy(const Pd_ID& id, int& bCan) const
{
    return ZelCatchStatus([&]() { bCan = (Block(id).GetProtection() & PD_PROT_READWRITE) == 0 ? 1 : 0; });
}

LONG PdDbObjMgr::GetName(const Pd_ID& id, CString& name) const
{
    return ZelCatchStatus([&]() { name = Block(id).GetName(); });
}

LONG PdDbObjMgr::SetName(const Pd_ID& id, const CString& name)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            if (HasOtherName(Map(), block, name))
                THROW_STATUS(SC_OBJ_NAME_IN_USE);
            TouchBlock(id);
            block.SetName(EXString(name));
            Changed(block);
        });
}

LONG PdDbObjMgr::GetComment(const Pd_ID& id, CString& comment) const
{
    return ZelCatchStatus([&]() { comment = Block(id).GetComment().m_Text; });
}

LONG PdDbObjMgr::SetComment(const Pd_ID& id, const CString& comment)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchBlock(id);
            block.SetComment(PdString(comment));
            Changed(block);
        });
}

LONG PdDbObjMgr::GetAuthor(const Pd_ID& id, CString& author) const
{
    return ZelCatchStatus([&]() { author = Block(id).GetAuthor().m_Text; });
}

LONG PdDbObjMgr::SetAuthor(const Pd_ID& id, const CString& author)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchBlock(id);
            block.SetAuthor(PdString(author));
            Changed(block);
        });
}

LONG PdDbObjMgr::GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Block(id).GetTimeCreated(); });
}

LONG PdDbObjMgr::GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const
{
    return ZelCatchStatus([&]() { time = Block(id).GetTimeModified(); });
}

LONG PdDbObjMgr::GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const
{
    return ZelCatchStatus([&]() { protection = Block(id).GetProtection(); });
}

LONG PdDbObjMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password)
{
    return Edit(
        [&]()
        {
            Block(id);
            TouchBlock(id);
            if (!Map().SetProtectionLevel(id, protection, password))
                THROW_STATUS(SC_OBJ_NO_POU);
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::GetPassword(const Pd_ID& id, CByteArray& password) const
{
    return ZelCatchStatus([&]() { password.Copy(Block(id).GetPassword()); });
}

LONG PdDbObjMgr::SetTargetCode(const Pd_ID& id, const CByteArray& bytes)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchBlock(id);
            block.ReplaceCompCode(bytes);
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::DelTargetCode(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchBlock(id);
            block.RemoveCompCode();
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::PrepDBForImport(const Pd_ID& id)
{
    const LONG status = DeleteAllLines(id);
    if (status != 0)
        return status;
    FlushDocument(PD_UNDO_LIST_DB, id);
    return 0;
}

LONG PdDbObjMgr::GetLineCnt(const Pd_ID& id, int& count) const
{
    return ZelCatchStatus([&]() { count = Block(id).GetLineCnt(); });
}

LONG PdDbObjMgr::GetNumRows(const Pd_ID& id, WORD& rows) const
{
    return ZelCatchStatus([&]() { rows = Block(id).GetSize(); });
}

LONG PdDbObjMgr::GetRow(const Pd_ID& id, WORD row, PdDBLine& line) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            CheckRow(block, row);
            const PdDBLine* pLine = block.GetElement(row);
            line = pLine != nullptr ? *pLine : PdDBLine();
        });
}

LONG PdDbObjMgr::InsertLine(const Pd_ID& id, WORD line, int count)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            if (line > block.GetLineCnt() || count < 0)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            TouchLines(block, id, line, 0, DB_LIST_ALL);
            for (int i = 0; i < count; ++i)
            {
                // A list that ends before the line stays as it is.
                const bool ok = (line > block.GetSize() || block.InsertElement(line)) &&
                                (line > block.GetCodeLines().GetSize() || block.InsertCodeLine(line)) &&
                                (line > block.GetNumComments() || block.InsertComment(line));
                if (!ok)
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            Changed(block);
        });
}

LONG PdDbObjMgr::DeleteLine(const Pd_ID& id, WORD line, int count)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            if (line >= block.GetLineCnt())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            TouchLines(block, id, line, count, DB_LIST_ALL);
            for (int i = 0; i < count; ++i)
            {
                if (line < block.GetSize())
                    block.RemoveAt(line);
                if (line < block.GetCodeLines().GetSize())
                    block.RemoveCodeLine(line);
                if (line < block.GetNumComments())
                    block.RemoveComment(line);
            }
            Changed(block);
        });
}

LONG PdDbObjMgr::DeleteAllLines(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchLines(block, id, 0, block.GetLineCnt(), DB_LIST_ALL);
            while (block.GetSize() > 0)
                block.RemoveAt(static_cast<WORD>(block.GetSize() - 1));
            while (block.GetCodeLines().GetSize() > 0)
                block.RemoveCodeLine(static_cast<WORD>(block.GetCodeLines().GetSize() - 1));
            block.RemoveComments();
            Changed(block);
        });
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, PdDBLine& data) const
{
    const PdDBLine* pData = nullptr;
    const LONG status = GetLine(id, line, pData);
    if (status == 0)
        data = pData != nullptr ? *pData : PdDBLine();
    return status;
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, PdString& text) const
{
    const PdString* pText = nullptr;
    const LONG status = GetLine(id, line, pText);
    if (status == 0)
        text = pText != nullptr ? *pText : PdString();
    return status;
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, PdComment& comment) const
{
    const PdComment* pComment = nullptr;
    const LONG status = GetLine(id, line, pComment);
    if (status == 0)
        comment = pComment != nullptr ? *pComment : PdComment();
    return status;
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, const PdDBLine*& pData) const
{
    pData = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            if (line >= block.GetLineCnt())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            pData = block.GetElement(line);
        });
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, const PdString*& pText) const
{
    pText = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            if (line >= block.GetLineCnt())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            pText = block.GetCodeLine(line);
        });
}

LONG PdDbObjMgr::GetLine(const Pd_ID& id, WORD line, const PdComment*& pComment) const
{
    pComment = nullptr;
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            if (line >= block.GetLineCnt())
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            pComment = block.GetComment(line);
        });
}

LONG PdDbObjMgr::StoreLine(const Pd_ID& id, WORD line, const PdDBLine& data)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchLines(block, id, line, 1, DB_LIST_DATA);
            DataLine(block, line) = data;
            Changed(block);
        });
}

LONG PdDbObjMgr::StoreLine(const Pd_ID& id, WORD line, const PdString& text)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchLines(block, id, line, 1, DB_LIST_TEXT);
            while (block.GetCodeLines().GetSize() <= line)
            {
                if (!block.InsertCodeLine(static_cast<WORD>(block.GetCodeLines().GetSize())))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            if (!block.ReplaceCodeLine(line, text))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(block);
        });
}

LONG PdDbObjMgr::StoreLine(const Pd_ID& id, WORD line, const PdComment& comment)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchLines(block, id, line, 1, DB_LIST_COMMENT);
            while (block.GetNumComments() <= line)
            {
                if (!block.InsertComment(static_cast<WORD>(block.GetNumComments())))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            if (!block.ReplaceComment(line, comment))
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(block);
        });
}

LONG PdDbObjMgr::GetLineSize(const Pd_ID& id, WORD line, int& size) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            CheckRow(block, line);
            const PdDBLine* pLine = block.GetElement(line);
            size = pLine != nullptr ? pLine->GetAddressOffset() : -1;
        });
}

LONG PdDbObjMgr::GetAddress(const Pd_ID& id, WORD line, ADDRESS_STRUCT& address) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            CheckRow(block, line);
            const PdDBLine* pLine = block.GetElement(line);
            const CBaseOperand* pOperand = pLine != nullptr ? pLine->GetOperand(0) : nullptr;
            if (pOperand == nullptr || pOperand->GetOperandType() != OPERAND_ADDRESS)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            address = static_cast<COperand>(*pOperand).m_Address;
        });
}

LONG PdDbObjMgr::SetAddress(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            CheckRow(block, line);
            TouchLines(block, id, line, 1, DB_LIST_DATA);
            PdDBLine& data = block[line];
            const CAddressOperand operand(address);
            const bool stored =
                data.GetOperandCnt() > 0 ? data.ReplaceOperand(0, &operand) : data.InsertOperand(0, &operand);
            if (!stored)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(block);
        });
}

LONG PdDbObjMgr::GetLiteral(const Pd_ID& id, WORD line, WORD n, LITERAL_STRUCT& literal) const
{
    return ZelCatchStatus(
        [&]()
        {
            const PdDataBlock& block = Block(id);
            CheckRow(block, line);
            const PdDBLine* pLine = block.GetElement(line);
            const CBaseOperand* pOperand = pLine != nullptr && n != PD_LAST_OPERAND ? pLine->GetOperand(n) : nullptr;
            if (n == 0 || pOperand == nullptr || pOperand->GetOperandType() != OPERAND_LITERAL)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            literal = static_cast<COperand>(*pOperand).m_Literal;
        });
}

LONG PdDbObjMgr::SetLiteral(const Pd_ID& id, WORD line, WORD n, const LITERAL_STRUCT& literal)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            CheckRow(block, line);
            if (n == 0 || n == PD_LAST_OPERAND)
                THROW_STATUS(SC_OBJ_NO_ELEMENT);
            TouchLines(block, id, line, 1, DB_LIST_DATA);
            PdDBLine& data = block[line];
            while (data.GetOperandCnt() < n)
            {
                if (!data.InsertOperand(static_cast<WORD>(data.GetOperandCnt()), nullptr))
                    THROW_STATUS(SC_OBJ_ROW_FAILED);
            }
            const CLiteralOperand operand(literal);
            const bool stored =
                n < data.GetOperandCnt() ? data.ReplaceOperand(n, &operand) : data.InsertOperand(n, &operand);
            if (!stored)
                THROW_STATUS(SC_OBJ_ROW_FAILED);
            Changed(block);
        });
}

LONG PdDbObjMgr::ValidateLine(const PdDBLine& line, PdOpFlags& flags) const
{
    flags.SetSize(line.GetOperandCnt());
    LONG result = 0;
    for (int i = 0; i < line.GetOperandCnt(); ++i)
    {
        OPERAND_FLAGS record;
        const LONG status = line.ValidateOperand(static_cast<WORD>(i), record, 0);
        flags[i] = record;
        if (result == 0)
            result = status;
    }
    return result;
}

LONG PdDbObjMgr::ValidateLine(const PdDBLine& line) const
{
    PdOpFlags flags;
    return ValidateLine(line, flags);
}

LONG PdDbObjMgr::GetBookmark(const Pd_ID& id, WORD line, int& bMarked) const
{
    return ZelCatchStatus(
        [&]()
        {
            Block(id);
            return Map().GetBookmark(id, line, bMarked);
        });
}

LONG PdDbObjMgr::SetBookmark(const Pd_ID& id, WORD line, int bMarked)
{
    return Edit(
        [&]()
        {
            CheckRow(Block(id), line);
            TouchBlock(id);
            Map().SetBookmark(id, line, bMarked);
            g_pProject->SetDirty(TRUE);
        });
}

LONG PdDbObjMgr::FindNextBookmark(Pd_ID& id, WORD& line, int& bFound) const
{
    return ZelCatchStatus([&]() { return Map().FindNextBookmark(id, line, bFound); });
}

LONG PdDbObjMgr::FindPrevBookmark(Pd_ID& id, WORD& line, int& bFound) const
{
    return ZelCatchStatus([&]() { return Map().FindPrevBookmark(id, line, bFound); });
}

LONG PdDbObjMgr::DeleteAllBookmarks(const Pd_ID& id)
{
    return Edit(
        [&]()
        {
            PdDataBlock& block = Block(id);
            TouchBlock(id);
            for (WORD i = 0; i < block.GetSize(); ++i)
            {
                if (PdDBLine* pLine = block.GetElement(i))
                    pLine->SetIsBookMarked(0);
            }
            g_pProject->SetDirty(TRUE);
        });
}
