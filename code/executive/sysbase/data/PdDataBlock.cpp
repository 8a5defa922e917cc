// PdDataBlock: line slots in the block's pool, the code-line and comment lists, protection
// with the scrambled password, bookmark search and the stored forms of every version.
#include "Sysbase/data/PdDataBlock.h"

#include "Sysbase/data/PdDataBlockMap.h"
#include "Sysbase/project/PdPasswordScrambler.h"
#include "Sysbase/project/PdProject.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <texts/Resbroker.h>
#include <win/Time.h>

#include <algorithm>

// {1D1E40BB-6EEE-441B-A541-DE48C6D409B7}
const GUID g_pdDataBlockID = {0x1D1E40BB, 0x6EEE, 0x441B, {0xA5, 0x41, 0xDE, 0x48, 0xC6, 0xD4, 0x09, 0xB7}};

PD_REGISTER_FACTORY(PdDataBlock, g_pdDataBlockID)

namespace
{
// Highest block form that Retrieve accepts and the one Store writes. The lines inside carry their
// own version byte.
constexpr BYTE BLOCK_VERSION = 2;
constexpr PdNodeType DATA_BLOCK_NODE = 32;

SYSTEMTIME Now()
{
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return time;
}

// The name of an unnamed block of the oldest form.
CString FirstBlockName()
{
    CString base;
    // If the text resource is missing or empty, the name becomes "DataBlock1".
    if (!Resbroker_GetString(4754, base) || base.GetLength() == 0)
        base = "DataBlock";
    CString name;
    name.Format("%s%d", base.GetString(), 1);
    return name;
}
} // namespace

PdDataBlock::PdDataBlock(PdObject* pContainer)
    : PdLeaf(pContainer), m_Comment(this), m_Author(this), m_Comments(nullptr), m_CodeLines(nullptr)
{
    Register(g_pdDataBlockID, &PdDataBlock::Factory);
    PdDataBlock::Empty();
}

// The lists and pool start empty, and the assignment then fills them with copies of its own. The
// new block has no container.
PdDataBlock::PdDataBlock(const PdDataBlock& other)
    : PdLeaf(nullptr), m_Comment(this), m_Author(this), m_Comments(nullptr), m_CodeLines(nullptr)
{
    PdDataBlock::Empty();
    *this = other;
}

PdDataBlock::~PdDataBlock()
{
    ClearLines();
}

PdDataBlock& PdDataBlock::operator=(const PdDataBlock& other)
{
    if (this == &other)
        return *this;
    Empty();
    PdLeaf::operator=(other);
    // Lines are copied one by one into this block's pool. Copying the pointers would leave two
    // blocks sharing lines that only one pool owns. Empty slots stay empty.
    for (WORD i = 0; i < other.GetSize(); ++i)
        InsertAt(i, other.m_Lines[i]);
    m_CompCode.Copy(other.m_CompCode);
    m_Comments = other.m_Comments;
    m_Comment = other.m_Comment;
    m_Author = other.m_Author;
    m_CodeLines = other.m_CodeLines;
    // Taken over in its held form, without passing through SetProtection, which works from a
    // password as given.
    m_Password.Copy(other.m_Password);
    m_TimeCreated = other.m_TimeCreated;
    m_TimeModified = other.m_TimeModified;
    return *this;
}

PdObject& PdDataBlock::operator=(const PdObject* pSource)
{
    if (pSource == nullptr)
        return *this;
    if (const auto* pOther = static_cast<const PdDataBlock*>(pSource->QueryBase(g_pdDataBlockID)))
        *this = *pOther;
    return *this;
}

const GUID& PdDataBlock::GetClsId() const
{
    return g_pdDataBlockID;
}

void* PdDataBlock::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdDataBlockID)
        return const_cast<PdDataBlock*>(this);
    return PdLeaf::QueryBase(clsid);
}

PdObject* PdDataBlock::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

PdObject* PdDataBlock::Factory()
{
    return PdMakeObject<PdDataBlock>();
}

// m_Lines holds bare pointers into m_Pool, so both are cleared together. Line pointers handed out
// earlier must not be used afterwards.
void PdDataBlock::ClearLines()
{
    m_Lines.clear();
    m_Pool.RemoveAll();
}

void PdDataBlock::Empty()
{
    m_Comment.Empty();
    m_Author.Empty();
    m_Comments.Empty();
    m_CodeLines.Empty();
    ClearLines();
    m_CompCode.RemoveAll();
    m_TimeCreated = Now();
    m_TimeModified = m_TimeCreated;
    SetNodeType(DATA_BLOCK_NODE);
}

// The first matching kind wins, in the order user, library, wizard. A library-protected block
// gives 39, or 38 while it is unprotected. The node type set by Empty counts only if none of the
// three applies.
PdNodeType PdDataBlock::GetNodeType() const
{
    const bool unprotected = IsUnProtected() != 0;
    if (IsUserProtected())
        return unprotected ? 32 : 33;
    if (IsLibProtected())
        return unprotected ? 38 : 39;
    if (IsWizProtected())
        return unprotected ? 35 : 36;
    return PdLeaf::GetNodeType();
}

void PdDataBlock::SetID(const Pd_ID& id)
{
    // Inside a map the change goes through the map, which is given the present id to find the
    // block. Only a block outside a map records the id itself.
    if (auto* pMap = static_cast<PdDataBlockMap*>(QueryContainer(g_pdDataBlockMapID)))
        pMap->SetID(GetID(), id);
    else
        RecordID(id);
}

void PdDataBlock::SetGUID(const GUID& guid)
{
    // The map is addressed by the block's id here too, not by its old GUID.
    if (auto* pMap = static_cast<PdDataBlockMap*>(QueryContainer(g_pdDataBlockMapID)))
        pMap->SetGUID(GetID(), guid);
    else
        RecordGUID(guid);
}

// True only says that the slot exists: pLine may still be null for an empty slot. Past the end
// pLine is left untouched.
bool PdDataBlock::GetAt(WORD n, PdDBLine*& pLine) const
{
    if (n >= m_Lines.size())
        return false;
    pLine = m_Lines[n];
    return true;
}

// Null stands for an empty slot as well as for an index past the end; GetAt tells the two apart.
PdDBLine* PdDataBlock::GetElement(WORD n) const
{
    return n < m_Lines.size() ? m_Lines[n] : nullptr;
}

bool PdDataBlock::InsertAt(WORD n, const PdDBLine* pLine)
{
    // An index equal to the size appends. The limit keeps the count within a WORD and the highest
    // index at 0xFFFE, so 0xFFFF stays free as the marker of an empty slot in the stored form.
    if (n > m_Lines.size() || m_Lines.size() >= 0xFFFF)
        return false;
    PdDBLine* pCopy = MakeCopy(pLine);
    try
    {
        m_Lines.insert(m_Lines.begin() + n, pCopy);
    }
    catch (...)
    {
        // If the vector cannot grow, no slot refers to the copy, so it goes back to the pool
        // before the error is passed on.
        FreeCopy(pCopy);
        throw;
    }
    return true;
}

bool PdDataBlock::ReplaceAt(WORD n, const PdDBLine* pLine)
{
    PdDBLine* pOld = nullptr;
    if (!GetAt(n, pOld))
        return false;
    // The copy is made before the old line is freed: pLine may be that same line, and a failed
    // copy leaves the slot as it was.
    PdDBLine* pCopy = MakeCopy(pLine);
    FreeCopy(pOld);
    m_Lines[n] = pCopy;
    return true;
}

bool PdDataBlock::RemoveAt(WORD n)
{
    PdDBLine* pOld = nullptr;
    if (!GetAt(n, pOld))
        return false;
    FreeCopy(pOld);
    m_Lines.erase(m_Lines.begin() + n);
    return true;
}

bool PdDataBlock::InsertElement(WORD n)
{
    // A null line makes an empty slot; operator[] creates the line object when it is first needed.
    return InsertAt(n, nullptr);
}

bool PdDataBlock::RemoveElement(WORD n)
{
    if (n >= m_Lines.size())
        return false;
    m_Lines.erase(m_Lines.begin() + n);
    return true;
}

PdDBLine& PdDataBlock::operator[](WORD n)
{
    if (n >= m_Lines.size())
    {
        if (m_Lines.size() >= 0xFFFF)
            THROW_STATUS(SC_INTERNAL_INDEX_OUT_OF_RANGE);
        m_Lines.insert(m_Lines.begin() + std::min<size_t>(n, m_Lines.size()), nullptr);
        n = static_cast<WORD>(std::min<size_t>(n, m_Lines.size() - 1));
    }
    // Even reading through this operator fills an empty slot. GetElement looks without changing
    // the block.
    if (m_Lines[n] == nullptr)
        m_Lines[n] = New();
    return *m_Lines[n];
}

CBaseOperand* PdDataBlock::GetOperand(WORD line, WORD n) const
{
    PdDBLine* pLine = GetElement(line);
    // An empty slot is treated like a missing operand. The operand methods below follow the same
    // rule and report failure.
    return pLine != nullptr ? pLine->GetOperand(n) : nullptr;
}

bool PdDataBlock::GetOperand(WORD line, WORD n, CBaseOperand*& pOperand) const
{
    PdDBLine* pLine = GetElement(line);
    return pLine != nullptr && pLine->GetOperand(n, pOperand);
}

bool PdDataBlock::ReplaceOperand(WORD line, WORD n, const CBaseOperand* pOperand)
{
    PdDBLine* pLine = GetElement(line);
    return pLine != nullptr && pLine->ReplaceOperand(n, pOperand);
}

bool PdDataBlock::InsertOperand(WORD line, WORD n)
{
    PdDBLine* pLine = GetElement(line);
    return pLine != nullptr && pLine->InsertOperand(n, nullptr);
}

bool PdDataBlock::RemoveOperand(WORD line, WORD n)
{
    PdDBLine* pLine = GetElement(line);
    return pLine != nullptr && pLine->RemoveOperand(n);
}

PdOperandList* PdDataBlock::GetOperandList(WORD line) const
{
    PdDBLine* pLine = GetElement(line);
    return pLine != nullptr ? &pLine->GetOperandList() : nullptr;
}

PdString* PdDataBlock::GetCodeLine(WORD n) const
{
    PdString* pText = nullptr;
    return m_CodeLines.GetAt(n, pText) ? pText : nullptr;
}

bool PdDataBlock::GetCodeLine(WORD n, PdString& text) const
{
    const PdString* pText = GetCodeLine(n);
    if (pText == nullptr)
        return false;
    // Reached only if the line exists; otherwise the caller's text keeps its value.
    text = *pText;
    return true;
}

bool PdDataBlock::ReplaceCodeLine(WORD n, const PdString& text)
{
    return m_CodeLines.ReplaceAt(n, &text) != 0;
}

bool PdDataBlock::RemoveCodeLine(WORD n)
{
    return m_CodeLines.RemoveAt(n) != 0;
}

bool PdDataBlock::InsertCodeLine(WORD n)
{
    const PdString empty;
    // Shifts the code lines only. The data lines and comments are separate lists, so a caller that
    // wants them to stay side by side must insert there as well.
    return m_CodeLines.InsertAt(n, &empty) != 0;
}

PdComment* PdDataBlock::GetComment(WORD n) const
{
    PdComment* pComment = nullptr;
    return m_Comments.GetAt(n, pComment) ? pComment : nullptr;
}

bool PdDataBlock::GetComment(WORD n, PdComment& comment) const
{
    const PdComment* pComment = GetComment(n);
    if (pComment == nullptr)
        return false;
    comment = *pComment;
    return true;
}

bool PdDataBlock::ReplaceComment(WORD n, const PdComment& comment)
{
    return m_Comments.ReplaceAt(n, &comment) != 0;
}

bool PdDataBlock::InsertComment(WORD n)
{
    const PdComment empty;
    return m_Comments.InsertAt(n, &empty) != 0;
}

bool PdDataBlock::RemoveComment(WORD n)
{
    return m_Comments.RemoveAt(n) != 0;
}

void PdDataBlock::SetTimeCreated(const SYSTEMTIME* pTime)
{
    // Null stands for the present local time.
    m_TimeCreated = pTime != nullptr ? *pTime : Now();
}

void PdDataBlock::SetTimeModified(const SYSTEMTIME* pTime)
{
    m_TimeModified = pTime != nullptr ? *pTime : Now();
    // Every page of the data block: an edit of it needs a compile of the block, also in the
    // second of the last compile (the times count whole seconds).
    if (auto* pProject = static_cast<PdProject*>(QueryContainer(g_pdProjectID)))
        pProject->MarkEdited(PD_BLOCKTYPE_DB);
}

void PdDataBlock::SetProtection(Pd_PROTECTION protection, const CByteArray& password)
{
    // Refused before anything changes: a password is never held in the clear.
    const CByteArray held =
        PdHeldBlockPassword(m_Password, password, Pd_ID::ChangeProtection(GetProtection(), protection));
    // Level and password change together, after the held form has been worked out from the old
    // password, the new one and the resulting protection.
    PdLeaf::SetProtection(protection);
    m_Password.Copy(held);
}

// Several flags can be set at once and one level is returned, so the order matters: with both the
// unprotected and the write flag set, the answer is PD_PROT_UNPROTECTED.
Pd_PROTECTION PdDataBlock::GetABSProtectionLevel() const
{
    const Pd_PROTECTION protection = GetProtection();
    if (protection & PD_PROT_UNPROTECTED)
        return PD_PROT_UNPROTECTED;
    if (protection & PD_PROT_WRITE)
        return PD_PROT_WRITE;
    if (protection & PD_PROT_READWRITE)
        return PD_PROT_READWRITE;
    return 0;
}

int PdDataBlock::GetLineCnt() const
{
    // The three lists can differ in length, and the longest counts: 5 code lines, 3 data lines and
    // 4 comments give 5. An index below this count may therefore lie past the end of m_Lines.
    return std::max({m_CodeLines.GetSize(), static_cast<int>(m_Lines.size()), m_Comments.GetSize()});
}

void PdDataBlock::SwitchToSymbol(int mode, int force)
{
    // Library-protected blocks keep their operands as they are unless the caller forces the
    // switch.
    if (IsLibProtected() && force == 0)
        return;
    for (PdDBLine* pLine : m_Lines)
    {
        // The block's own GUID goes along as the table for the symbol lookup. Empty slots have
        // nothing to switch.
        if (pLine != nullptr)
            pLine->SwitchToSymbol(GetGUID(), mode);
    }
}

void PdDataBlock::SwitchToValue(int mode, int force)
{
    if (IsLibProtected() && force == 0)
        return;
    for (PdDBLine* pLine : m_Lines)
    {
        if (pLine != nullptr)
            pLine->SwitchToValue(GetGUID(), mode);
    }
}

// The search begins next to index, not on it; 0xFFFF starts before the first line, or after the
// last when going backward. With 5 lines, index 3, forward and wrap, it looks at 4, then 0, 1 and
// so on. The return value is 0 either way, so callers must test found; without a hit index keeps
// its value.
LONG PdDataBlock::FindBookmark(WORD& index, int& found, int forward, int wrap) const
{
    const int n = GetSize();
    int position = index == 0xFFFF ? (forward ? -1 : n) : index;
    found = 0;
    // The second pass covers the whole list, so a bookmark on the starting line itself is still
    // found, as the last resort.
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass)
    {
        for (;;)
        {
            position += forward ? 1 : -1;
            if (position < 0 || position >= n)
                break;
            const PdDBLine* pLine = m_Lines[static_cast<size_t>(position)];
            if (pLine != nullptr && pLine->IsBookMarked())
            {
                index = static_cast<WORD>(position);
                found = 1;
                return 0;
            }
        }
        position = forward ? -1 : n;
    }
    return 0;
}

void PdDataBlock::Store(CCompMemFile& file) const
{
    // Checked before the first byte is written, so a refused block leaves nothing half stored in
    // the stream.
    if (m_Password.GetSize() > 0xFFFF || m_CompCode.GetSize() > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    file.WriteByte(BLOCK_VERSION);
    PdString(GetName()).Store(file);
    m_Comment.Store(file);
    m_Author.Store(file);
    file.WriteByteArray(m_Password);
    file.WriteWord(GetSize());
    for (WORD i = 0; i < GetSize(); ++i)
    {
        if (m_Lines[i] == nullptr)
        {
            file.WriteWord(0xFFFF);
            continue;
        }
        // Retrieve only tests this word against 0xFFFF; the slot itself follows from the order of
        // the entries.
        file.WriteWord(i);
        m_Lines[i]->Store(file);
    }
    m_Comments.Store(file);
    file.WriteByteArray(m_CompCode);
}

void PdDataBlock::Retrieve(CCompMemFile& file)
{
    Empty();
    const BYTE version = file.ReadByte();
    if (version > BLOCK_VERSION)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    // Version 0 kept its strings in an older layout, which form 1 selects for the name, comment
    // and author.
    const int form = version >= 1 ? 0 : 1;
    PdString name;
    name.Retrieve(file, form);
    if (version == 0 && name.m_Text.GetLength() == 0)
        name = FirstBlockName();
    RecordName(name.m_Text);
    m_Comment.Retrieve(file, form);
    m_Author.Retrieve(file, form);
    if (version >= 2)
        file.ReadByteArray(m_Password);
    const WORD count = file.ReadWord();
    // Every slot takes at least its two-byte marker.
    file.RequireBytes(count, 2);
    // All slots exist as null before any line is read. If reading fails midway, the slots not yet
    // reached are merely empty.
    m_Lines.assign(count, nullptr);
    for (WORD i = 0; i < count; ++i)
    {
        if (file.ReadWord() == 0xFFFF)
            continue;
        m_Lines[i] = New();
        m_Lines[i]->Retrieve(file);
    }
    m_Comments.Retrieve(file);
    file.ReadByteArray(m_CompCode);
}

PdDBLine* PdDataBlock::New()
{
    // The pool owns the line, and the block becomes its container, which lets the line find its
    // surroundings when symbols are resolved.
    return m_Pool.Construct(this);
}

PdDBLine* PdDataBlock::MakeCopy(const PdDBLine* pLine)
{
    if (pLine == nullptr)
        return nullptr;
    PdDBLine* pCopy = New();
    try
    {
        *pCopy = *pLine;
    }
    catch (...)
    {
        // Copying the operands can fail after the line was made; it is then returned to the pool,
        // as no slot holds it yet.
        FreeCopy(pCopy);
        throw;
    }
    return pCopy;
}

void PdDataBlock::FreeCopy(PdDBLine* pLine)
{
    // Empty slots are null, so callers may pass their content without a test.
    if (pLine == nullptr)
        return;
    // The line gives up its operands and its link to the block before the pool takes it back.
    pLine->Empty();
    pLine->SetContainer(nullptr);
    m_Pool.Delete(pLine);
}
