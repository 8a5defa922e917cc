// PdPouDataMgr: program units and networks, their texts, protection and clipboard.
#include <Datawarden/documents/PdPouDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/PdFbdDataMgr.h>
#include <Datawarden/network/PdLadderMgr.h>
#include <Datawarden/network/PdNetCompiler.h>
#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Datawarden/online/PdStatusLoopMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Datawarden/documents/PdVarDataMgr.h>
#include <Eventkeep/Eventkeep.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/PasswordScramble.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/data/PdCrossRefElement.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <texts/Resbroker.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// This one compiler pointer serves every PdPouDataMgr object. It starts at the built-in compiler
// and can be exchanged through PdSetNetCompiler. Nothing here deletes it, so whoever sets it keeps
// ownership. It may be set to null, which is why the compile and reverse compile methods test it
// and answer SC_DW_NO_COMPILER.
PdNetCompiler* s_pCompiler = &PdNetcompileCompilers();

// The region numbers go into the undo path and, in SetText, also choose which text is read and
// written. SetText treats a region other than the first two as a network comment, so
// REGION_NETWORK must not be passed to it; that one marks recordings of whole networks.
constexpr LONG REGION_UNIT_COMMENT = 1;
constexpr LONG REGION_TITLE = 2;
constexpr LONG REGION_NET_COMMENT = 3;
constexpr LONG REGION_NETWORK = 4;

// The clipboard could not take the data (the standard code of a clipboard that cannot be
// opened).
constexpr STATUSCODE SC_DW_CLIPBOARD_REFUSED = ZelResult(0x800401D0);

// Builds the place that an undo recording is opened on. The row is set to -1 because these
// recordings concern a text or whole networks, not a row inside a network.
EDT_PATH PathOf(const Pd_ID& id, WORD network, LONG region, LONG position = 0)
{
    EDT_PATH path;
    path.id = id;
    path.network = network;
    path.region = region;
    path.position = position;
    path.row = -1;
    return path;
}

PdString Text(int textId)
{
    CString text;
    Resbroker_GetString(textId, text);
    return PdString(text);
}

// The three languages a single network can be in. Callers use this to refuse PD_LANG_NONE and
// foreign values before the compiler sees them, and PasteNetworks uses it to check a language
// number read from the clipboard.
bool IsLanguage(LANGUAGE language)
{
    return language == PD_LANG_FBD || language == PD_LANG_LAD || language == PD_LANG_STL;
}

// The first four characters of the text, padded with zero bytes.
CByteArray FourBytes(const CString& text)
{
    CByteArray bytes;
    bytes.SetSize(4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(i < text.GetLength() ? text[i] : 0);
    return bytes;
}

// Fills a fixed field: the rest is zeroed and a longer text is cut. With a width of 8, "Main"
// gives four characters and four zero bytes. A text of 8 or more characters fills the field and
// leaves no terminator, so a caller that needs one passes the field size less one.
void CopyField(char* pField, size_t width, const CString& text)
{
    std::memset(pField, 0, width);
    std::memcpy(pField, text.GetString(), std::min(width, static_cast<size_t>(text.GetLength())));
}

// A unit that holds a password is not copied: the clipboard is outside the project, and a
// copy without its password could be unlocked by anyone.
bool HoldsPassword(const PdPou& pou)
{
    return pou.GetPassword().GetSize() > 0;
}

// A unit protected against reading whose password has not been given: nothing of its
// networks leaves the model, and nothing is marked in it.
bool IsUnreadable(Pd_PROTECTION protection)
{
    // Two conditions must hold: a bit in 0xF00 is set and the lowest four bits are clear. Level
    // 256 (0x100) is therefore unreadable, while level 16 (0x10) is not, as it has no bit in
    // 0xF00, and level 1 is not, as its low bits are set.
    return (protection & 0xF) == 0 && (protection & 0xF00) != 0;
}

} // namespace

void PdSetNetCompiler(PdNetCompiler* pCompiler)
{
    // Null is accepted here; compiling then fails with SC_DW_NO_COMPILER instead of crashing. The
    // change takes effect for all managers at the next call.
    s_pCompiler = pCompiler;
}

PdNetCompiler* PdGetNetCompiler()
{
    return s_pCompiler;
}

PdPouDataMgr::PdPouDataMgr() = default;
PdPouDataMgr::PdPouDataMgr(const PdPouDataMgr& other) = default;
PdPouDataMgr& PdPouDataMgr::operator=(const PdPouDataMgr& other) = default;
PdPouDataMgr::~PdPouDataMgr() = default;

// ---- Forwarders ----

LONG PdPouDataMgr::GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const
{
    return m_Pou.GetProtection(id, protection);
}
LONG PdPouDataMgr::GetVersion(const Pd_ID& id, VERSION_TAG& version) const
{
    return m_Pou.GetVersion(id, version);
}
LONG PdPouDataMgr::SetVersion(const Pd_ID& id, const VERSION_TAG& version)
{
    return m_Pou.SetVersion(id, version);
}
LONG PdPouDataMgr::GetCount(Pd_IDType type, WORD& count) const
{
    return m_Pou.GetCount(type, count);
}
LONG PdPouDataMgr::GetId(Pd_IDType type, WORD index, Pd_ID& id) const
{
    return m_Pou.GetId(type, index, id);
}
LONG PdPouDataMgr::GetOffset(const Pd_ID& id, WORD& offset, Pd_IDType type) const
{
    return m_Pou.GetOffset(id, offset, type);
}
LONG PdPouDataMgr::GetName(const Pd_ID& id, PdString& name) const
{
    return m_Pou.GetName(id, name);
}
LONG PdPouDataMgr::SetName(const Pd_ID& id, const PdString& name)
{
    return m_Pou.SetName(id, name);
}
LONG PdPouDataMgr::GetTitle(const Pd_ID& id, WORD network, PdString& title) const
{
    return m_Pou.GetTitle(id, network, title);
}
LONG PdPouDataMgr::GetComment(const Pd_ID& id, PdString& comment) const
{
    return m_Pou.GetComment(id, comment);
}
LONG PdPouDataMgr::GetComment(const Pd_ID& id, WORD network, PdString& comment) const
{
    return m_Pou.GetComment(id, network, comment);
}
LONG PdPouDataMgr::GetNetCnt(const Pd_ID& id, WORD& count) const
{
    return m_Pou.GetNetCnt(id, count);
}
LONG PdPouDataMgr::GetNetwork(const Pd_ID& id, WORD network, PdNetwork*& pNetwork) const
{
    return m_Pou.GetNetwork(id, network, pNetwork);
}
LONG PdPouDataMgr::GetPou(const Pd_ID& id, PdPou*& pPou) const
{
    return m_Pou.GetPou(id, pPou);
}
LONG PdPouDataMgr::CanDelete(const Pd_ID& id, int& bCan) const
{
    return m_Pou.CanDelete(id, bCan);
}
LONG PdPouDataMgr::CanCopy(const Pd_ID& id, int& bCan) const
{
    return m_Pou.CanCopy(id, bCan);
}
LONG PdPouDataMgr::IsValidNet(const Pd_ID& id, WORD network, int& bValid, LANGUAGE language) const
{
    return m_Pou.IsValidNet(id, network, bValid, language);
}
LONG PdPouDataMgr::SetBookmark(const Pd_ID& id, WORD network, int bMarked)
{
    // Unlike the bookmark calls below, which pass straight through, setting a mark first asks for
    // the protection, so that a unit that cannot be read gets no marks. A non-zero status from
    // that query ends the call before the mark is touched.
    Pd_PROTECTION protection = 1;
    if (const LONG status = GetProtection(id, protection); status != 0)
        return status;
    if (IsUnreadable(protection))
        return SC_DW_BAD_PASSWORD;
    return m_Pou.SetBookmark(id, network, bMarked);
}
LONG PdPouDataMgr::GetBookmark(const Pd_ID& id, WORD network, int& bMarked) const
{
    return m_Pou.GetBookmark(id, network, bMarked);
}
LONG PdPouDataMgr::DeleteAllBookmarks(const Pd_ID& id)
{
    return m_Pou.DeleteAllBookmarks(id);
}
LONG PdPouDataMgr::FindNextBookmark(Pd_ID& id, WORD& network, int& bFound) const
{
    return m_Pou.FindNextBookmark(id, network, bFound);
}
LONG PdPouDataMgr::FindPrevBookmark(Pd_ID& id, WORD& network, int& bFound) const
{
    return m_Pou.FindPrevBookmark(id, network, bFound);
}
LONG PdPouDataMgr::GetSITCount(const Pd_ID& id, WORD network, WORD& count) const
{
    return m_Pou.GetSITCount(id, network, count);
}
LONG PdPouDataMgr::GetSITRow(const Pd_ID& id, WORD network, WORD row, CString& name) const
{
    return m_Pou.GetSITRow(id, network, row, name);
}
LONG PdPouDataMgr::RefreshSIT(const Pd_ID& id)
{
    return m_Pou.RefreshSIT(id);
}
LONG PdPouDataMgr::GetVarHeight(const Pd_ID& id, int& height) const
{
    // The unit manager works with a LONG and the caller with an int, so the value goes through a
    // local. The caller's height stays as it was unless the status is exactly 0.
    LONG value = 0;
    const LONG status = m_Pou.GetVarHeight(id, value);
    if (status == 0)
        height = static_cast<int>(value);
    return status;
}
LONG PdPouDataMgr::SetVarHeight(const Pd_ID& id, int height)
{
    return m_Pou.SetVarHeight(id, static_cast<LONG>(height));
}
LONG PdPouDataMgr::CreateChart(const Pd_ID& id, WORD first, WORD last, Pd_ID& chart)
{
    // Charts are built by the status loop manager, not by the unit manager that the neighbouring
    // calls go to.
    return g_StatusLoopMgr.BuildChart(id, first, last, chart);
}
LONG PdPouDataMgr::IsUndoAvailable(const Pd_ID& id, int& bAvailable) const
{
    return m_Pou.IsUndoAvailable(id, bAvailable);
}
LONG PdPouDataMgr::FlushUndo(const Pd_ID& id)
{
    return m_Pou.FlushUndo(id);
}
LONG PdPouDataMgr::PrepPouForLoad(const Pd_ID& id)
{
    return m_Pou.PrepPouForLoad(id);
}
LONG PdPouDataMgr::PrepPousForLoad()
{
    return m_Pou.PrepPousForLoad();
}
LONG PdPouDataMgr::PrepPouForImport(const Pd_ID& id)
{
    return m_Pou.PrepPouForImport(id);
}
LONG PdPouDataMgr::PrepPousForImport()
{
    return m_Pou.PrepPousForImport();
}

LONG PdPouDataMgr::ProjectLanguage(LANGUAGE& language) const
{
    return m_Prj.GetLang(language);
}

// ---- Units ----

LONG PdPouDataMgr::Insert(Pd_IDType type, Pd_ID& id, LANGUAGE language)
{
    // The unit manager fills in the new id, which the two later steps need. The default content
    // comes next and the local variable table last. A failure in a later step is returned as it
    // is; the unit inserted by the first step is not taken out again here.
    LONG status = m_Pou.Insert(type, id);
    if (status < 0)
        return status;
    status = Initialize(id, language);
    if (status < 0)
        return status;
    return g_VarDataMgr.Initialialize(id);
}

LONG PdPouDataMgr::InsertAt(const Pd_ID& id)
{
    // Here the caller chooses the id. No default texts or networks are written, unlike Insert with
    // a type; only the variable table is set up. Use Insert when the unit should be ready for
    // editing with its usual networks.
    const LONG status = m_Pou.InsertAt(id);
    if (status < 0)
        return status;
    return g_VarDataMgr.Initialialize(id);
}

LONG PdPouDataMgr::Initialize(const Pd_ID& id, LANGUAGE language)
{
    // The default unit comment depends on the kind of unit, with a general text for any kind that
    // is not one of the three named.
    const int commentId = id.type == PD_IDTYPE_OB    ? 4732
                          : id.type == PD_IDTYPE_SBR ? 4733
                          : id.type == PD_IDTYPE_INT ? 4734
                                                     : 10936;
    LONG status = m_Pou.SetComment(id, Text(commentId));
    if (status < 0)
        return status;
    const WORD networks = id.type == PD_IDTYPE_OB ? PD_MAIN_NETWORKS : PD_OTHER_NETWORKS;
    // The networks must exist before network 0 can be given its title and comment below. Recording
    // is off, so the default content of a new unit does not become a step the user can undo.
    status = Insert(id, 0, networks, language, false);
    if (status < 0)
        return status;
    status = m_Pou.SetTitle(id, 0, Text(10925));
    if (status < 0)
        return status;
    status = m_Pou.SetComment(id, 0, Text(4738));
    if (status < 0)
        return status;
    // The main program at offset 0 is finished here. Other units go on to have their name handed
    // to UpdatePouRefs; the empty old name tells it that this is a new unit and not a renamed one.
    if (id.type == PD_IDTYPE_OB && id.offset == 0)
        return status;
    PdString name;
    status = m_Pou.GetName(id, name);
    if (status < 0)
        return status;
    return UpdatePouRefs(id, CString(), name.m_Text);
}

LONG PdPouDataMgr::DeletePous()
{
    WORD count = 0;
    LONG status = m_Pou.GetCount(1003, count);
    if (status < 0)
        return status;
    // Index 0 is read each time because the list moves up after every deletion. With three units,
    // the loop deletes the one at index 0 three times; a rising index would skip units and run
    // past the end. The count is taken once, and the first failure stops the loop with the
    // remaining units still in place.
    while (count-- > 0)
    {
        Pd_ID id;
        status = m_Pou.GetId(1003, 0, id);
        if (status < 0)
            return status;
        status = Delete(id);
        if (status < 0)
            return status;
    }
    return 0;
}

// A reset program gets one main program with its 25 networks: Insert initialises the unit
// already, so it is not initialised a second time.
LONG PdPouDataMgr::Initialize(LANGUAGE language)
{
    // The old units must be gone before the main program is inserted. The id that Insert fills in
    // is not handed back to the caller.
    const LONG status = DeletePous();
    if (status < 0)
        return status;
    Pd_ID id;
    return Insert(PD_IDTYPE_OB, id, language);
}

LONG PdPouDataMgr::Delete(const Pd_ID& id)
{
    // The local table may have no list yet; that is no failure.
    const LONG status = g_VarDataMgr.FlushUndo(id);
    if (status < 0 && status != SC_UNDO_NOTHING)
        return status;
    // The undo list of the unit's variable table is emptied first, while the unit still exists. If
    // that fails for another reason than having nothing to undo, the unit is kept.
    return m_Pou.Delete(id);
}

// ---- Networks ----

LONG PdPouDataMgr::Insert(const Pd_ID& id, WORD network, WORD count, LANGUAGE language, bool bRecord)
{
    if (count == 0)
        return 0;
    if (bRecord)
    {
        // The recorded place is the network before the insertion point: inserting at 5 records
        // network 4. At 0 it stays 0, because 0 - 1 would become 0xFFFF in a WORD, the value that
        // stands for the unit comment in Delete and Copy.
        const LONG status = m_Pou.RecordOn(PathOf(id, network == 0 ? 0 : network - 1, REGION_NETWORK), EDT_INS_NET);
        if (status < 0)
            return status;
    }
    const LONG status = m_Pou.Insert(id, network, count, language);
    // The recording is closed whether or not the insertion worked, since an open one would take in
    // later, unrelated edits. Its own status is not looked at, so the caller gets the result of
    // the insertion.
    if (bRecord)
        m_Pou.RecordOff();
    return status;
}

LONG PdPouDataMgr::Delete(const Pd_ID& id, WORD network, WORD count, bool bRecord)
{
    if (count == 0)
        return 0;
    if (bRecord)
    {
        // The path is recorded before the start is changed below, so it still holds 0xFFFF when
        // the unit comment is part of the deletion.
        const LONG status = m_Pou.RecordOn(PathOf(id, network, REGION_NETWORK), EDT_DEL_NET);
        if (status < 0)
            return status;
    }
    LONG status = 0;
    // A start of 0xFFFF means the unit comment together with the networks from 0 on. Delete(id,
    // 0xFFFF, 2) empties the comment and then removes networks 0 and 1. If the comment cannot be
    // cleared, no network is deleted, but the recording is still closed. A count of 0 has returned
    // above, so the comment is not cleared on its own.
    if (network == 0xFFFF)
    {
        status = m_Pou.SetComment(id, PdString(""));
        network = 0;
    }
    if (status >= 0)
        status = m_Pou.Delete(id, network, count);
    if (bRecord)
        m_Pou.RecordOff();
    return status;
}

// Common path of the title and comment setters. It reads the present text, finds where the new one
// first differs, opens a recording at that position, writes the text and closes the recording. The
// old text has to be read before the write, as the difference could not be found afterwards.
LONG PdPouDataMgr::SetText(const Pd_ID& id, WORD network, LONG region, const PdString& text)
{
    PdString current;
    LONG status = region == REGION_UNIT_COMMENT ? m_Pou.GetComment(id, current)
                  : region == REGION_TITLE      ? m_Pou.GetTitle(id, network, current)
                                                : m_Pou.GetComment(id, network, current);
    if (status < 0)
        return status;
    char ch = 0;
    // A negative result from FirstDelta is raised to 0, so the recorded position is a valid index
    // into the text.
    const int position = std::max(0, current.FirstDelta(text, ch));
    // Typing a blank or tab is recorded under its own event. At position 0 the event is the normal
    // one even for a blank: a blank first found at position 5 gives EDT_SET_CHAR_WHITE, one at
    // position 0 gives EDT_SET_CHAR_NORM.
    const EDT_UNDO_EVENT event = position != 0 && (ch == ' ' || ch == '\t') ? EDT_SET_CHAR_WHITE : EDT_SET_CHAR_NORM;
    status = m_Pou.RecordOn(PathOf(id, region == REGION_UNIT_COMMENT ? 0 : network, region, position), event);
    if (status < 0)
        return status;
    status = region == REGION_UNIT_COMMENT ? m_Pou.SetComment(id, text)
             : region == REGION_TITLE      ? m_Pou.SetTitle(id, network, text)
                                           : m_Pou.SetComment(id, network, text);
    const LONG off = m_Pou.RecordOff();
    // A failed write takes precedence over the status of closing the recording; the latter is
    // reported when the write itself went well.
    return status < 0 ? status : off;
}

LONG PdPouDataMgr::SetTitle(const Pd_ID& id, WORD network, const PdString& title)
{
    return SetText(id, network, REGION_TITLE, title);
}

LONG PdPouDataMgr::SetComment(const Pd_ID& id, const PdString& comment)
{
    return SetText(id, 0, REGION_UNIT_COMMENT, comment);
}

LONG PdPouDataMgr::SetComment(const Pd_ID& id, WORD network, const PdString& comment)
{
    return SetText(id, network, REGION_NET_COMMENT, comment);
}

// Finds the highest network that is not empty by searching backwards. With five networks of which
// 0 and 2 hold something, the answer is 2. If all are empty, or there are none, the answer is 0
// with status 0, so 0 alone does not prove that network 0 has content. A network that cannot be
// fetched gives 0xFFFF together with an error.
LONG PdPouDataMgr::GetLastNet(const Pd_ID& id, WORD& last) const
{
    last = 0;
    WORD count = 0;
    LONG status = m_Pou.GetNetCnt(id, count);
    if (status < 0)
        return status;
    // The test compares before it decrements, so the body sees count - 1 down to 0, and a count of
    // 0 never enters it. A condition such as n >= 0 would not end, because a WORD is never
    // negative.
    for (WORD n = count; n-- > 0;)
    {
        PdNetwork* pNetwork = nullptr;
        status = m_Pou.GetNetwork(id, n, pNetwork);
        if (status < 0 || pNetwork == nullptr)
        {
            last = 0xFFFF;
            return status < 0 ? status : SC_DW_GRID;
        }
        if (pNetwork->IsEmpty() == 0)
        {
            last = n;
            return 0;
        }
    }
    return 0;
}

LONG PdPouDataMgr::GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties) const
{
    // Clearing the whole structure first gives the text fields zero bytes even when a query below
    // fails. Each query runs only if the one before it succeeded, and the texts are copied after
    // all have passed. On failure the id and time fields may already be filled, so the caller must
    // go by the status.
    std::memset(&properties, 0, sizeof(properties));
    PdString name;
    PdString author;
    PdString comment;
    LONG status = m_Pou.GetName(id, name);
    if (status >= 0)
        status = m_Pou.GetGuid(id, properties.m_Guid);
    if (status >= 0)
        status = m_Pou.GetAuthor(id, author);
    if (status >= 0)
        status = m_Pou.GetComment(id, comment);
    if (status >= 0)
        status = m_Pou.GetTimeCreated(id, properties.m_Created);
    if (status >= 0)
        status = m_Pou.GetTimeLastModified(id, properties.m_Modified);
    if (status < 0)
        return status;
    // The name always keeps its terminator; author and comment fill their fields.
    CopyField(properties.m_szName, sizeof(properties.m_szName) - 1, name.m_Text);
    CopyField(properties.m_szAuthor, sizeof(properties.m_szAuthor), author.m_Text);
    CopyField(properties.m_szComment, sizeof(properties.m_szComment), comment.m_Text);
    return 0;
}

// Applies the name and the author; the comment, the times and the GUID in the structure are
// ignored. A changed name goes through UpdatePouRefs, so that calls to a subroutine follow it. The
// author is set last and is left alone if the renaming fails.
LONG PdPouDataMgr::SetProperties(const Pd_ID& id, const OBJECT_PROPERTIES& properties)
{
    PdString oldName;
    LONG status = m_Pou.GetName(id, oldName);
    if (status < 0)
        return status;
    // The length is bounded by the field size because a field filled to its end has no terminator,
    // as GetProperties may leave the author. A plain string read would run on into the next field.
    const CString newName(
        std::string_view(properties.m_szName, strnlen(properties.m_szName, sizeof(properties.m_szName))));
    if (newName != oldName.m_Text)
    {
        status = UpdatePouRefs(id, oldName.m_Text, newName);
        if (status < 0)
            return status;
    }
    const CString author(
        std::string_view(properties.m_szAuthor, strnlen(properties.m_szAuthor, sizeof(properties.m_szAuthor))));
    return m_Pou.SetAuthor(id, PdString(author));
}

LONG PdPouDataMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION level, const CString& password)
{
    // FourBytes brings the password to exactly four bytes: "AB" becomes A, B, 0, 0, and "ABCDE"
    // loses its E.
    const LONG status = m_Pou.SetProtection(id, level, FourBytes(password));
    if (status < 0)
        return status;
    // Once the level has changed, the steps recorded before it are dropped, so no undo reaches
    // back across the change. The status of the flush is not reported.
    m_Pou.FlushUndo(id);
    return status;
}

LONG PdPouDataMgr::CheckPassword(const Pd_ID& id, const CString& password) const
{
    CByteArray held;
    LONG status = m_Pou.GetPassword(id, held);
    if (status < 0)
        return status;
    const int length = static_cast<int>(held.GetSize());
    // The stored bytes are decrypted in the local copy, with the length passed in. For an empty
    // password the data pointer is replaced by null, as there is no first byte to point to.
    status = Pd_GLOBAL_DeCrypt(length != 0 ? held.GetData() : nullptr, PdBlockPasswordKey(), length);
    if (status < 0)
        return status;
    for (int i = 0; i < length; ++i)
    {
        // A shorter input is compared as if padded with zero bytes, the same way FourBytes pads
        // when a password is set. "AB" therefore matches the stored bytes A, B, 0, 0.
        const BYTE given = static_cast<BYTE>(i < password.GetLength() ? password[i] : 0);
        if (held[i] != given)
            return SC_DW_BAD_PASSWORD;
    }
    return 0;
}

// Opens a protected unit once its password matches: it sets the open level, prepares the unit for
// the project's language and converts the networks that are in another one. The password is
// checked before anything is changed. A failure after SetProtection returns with the level already
// opened.
LONG PdPouDataMgr::Authorize(const Pd_ID& id, const CString& password)
{
    LONG status = CheckPassword(id, password);
    if (status < 0)
        return status;
    Pd_PROTECTION level = 0;
    status = m_Pou.GetProtection(id, level);
    if (status < 0)
        return status;
    // Each protected level has an open counterpart: 16 and 256 become 1, 32 and 512 become 2, and
    // the rest become 4. The new levels have bits in the lowest four, so IsUnreadable answers
    // false for them.
    const Pd_PROTECTION open = level == 16 || level == 256 ? 1 : level == 32 || level == 512 ? 2 : 4;
    status = SetProtection(id, open, CString("    "));
    if (status < 0)
        return status;
    LANGUAGE language = PD_LANG_NONE;
    status = ProjectLanguage(language);
    if (status < 0)
        return status;
    status = m_Pou.PrepPouForEditor(id, language);
    if (status < 0)
        return status;
    WORD count = 0;
    status = m_Pou.GetNetCnt(id, count);
    if (status < 0)
        return status;
    LONG result = 0;
    for (WORD n = 0; n < count; ++n)
    {
        LANGUAGE own = PD_LANG_NONE;
        status = m_Pou.GetLanguage(id, n, own);
        if (status < 0)
            return status;
        result = 0;
        // Networks already in the project's language need no work. The others are compiled first
        // and then reverse compiled, because the conversion starts from the compiled form. A
        // network that fails to compile stays in its own language and the loop goes on to the
        // next.
        if (own == language)
            continue;
        result = CompileQuiet(id, n);
        if (result < 0)
            continue;
        result = ReverseCompileQuiet(id, n);
        // A network that cannot be shown in the project's language is no reason to refuse the
        // unit; it remains as it is. Any other failure of the conversion ends the call.
        if (result == SC_DW_NOT_SHOWABLE)
            result = 0;
        if (result < 0)
            return result;
    }
    return result;
}

LONG PdPouDataMgr::Undo(EDT_PATH& path, EDT_UNDO_EVENT& event)
{
    // The unit manager does the undo and receives the path and event by reference. Everything
    // after it, the symbol refresh and the cache update, works from that path, so the order cannot
    // be changed. If there is nothing to undo or the undo fails, the caches are left alone.
    const LONG status = m_Pou.Undo(path, event);
    if (status < 0)
        return status;
    // The symbols a network uses are worked out from its operands, which the undo put back:
    // its symbol information table follows them. An undo that took the unit itself away
    // leaves no table to follow, and is no failure.
    m_Pou.RefreshSIT(path.id);
    LANGUAGE language = PD_LANG_NONE;
    const LONG read = ProjectLanguage(language);
    if (read < 0)
        return read;
    // The network managers hold the open network as a cache: they follow the undone
    // transaction (the block-diagram manager reopens the network at the undo's path; the
    // ladder manager's grid is closed, so that its next operation reloads the network).
    if (language == PD_LANG_FBD)
        g_FbdDataMgr.Undo(path, event);
    else if (language == PD_LANG_LAD)
        g_LadderMgr.CloseCurrentNetwork();
    return read;
}

LONG PdPouDataMgr::FindPouByName(const char* name, Pd_ID& id) const
{
    // A null name is searched for as an empty string, so the string class is not handed a null
    // pointer.
    return m_Pou.FindPouByName(CString(name != nullptr ? name : ""), id);
}

bool PdPouDataMgr::TurnStatusOn()
{
    // The former state is returned so that a caller can restore it afterwards. While the flag is
    // set, copying and pasting networks is refused with SC_LAD_STATUS_ON.
    return std::exchange(m_bStatus, true);
}

bool PdPouDataMgr::TurnStatusOff()
{
    return std::exchange(m_bStatus, false);
}

// ---- Compilation ----

LONG PdPouDataMgr::CompileNetwork(const Pd_ID& id, WORD network, WORD& errors, WORD& size, int stamp,
                                  LANGUAGE* pLanguage)
{
    errors = 0;
    size = 0;
    // With a stamp requested, the project's time stamp is locked while the compiler runs. If the
    // lock cannot be had, nothing is compiled.
    if (stamp != 0)
    {
        const LONG status = m_Prj.SetTimeStampLock(TRUE);
        if (status < 0)
            return status;
    }
    // The work sits in a lambda so that its many returns all lead to the unlocking below. A return
    // placed directly in the method would leave the time stamp locked.
    const LONG status = [&]() -> LONG
    {
        LANGUAGE language = PD_LANG_NONE;
        LONG result = m_Pou.GetLanguage(id, network, language);
        if (result < 0)
            return result;
        // The language is handed out as soon as it is known, so the caller has it even when the
        // compile fails afterwards.
        if (pLanguage != nullptr)
            *pLanguage = language;
        // Compiling empties the unit's undo list, even if the language or the compiler is then
        // refused. A caller that has a recording open must use CompileQuiet, which does not flush
        // the list itself.
        m_Pou.FlushUndo(id);
        if (!IsLanguage(language))
            return SC_DW_LANGUAGE;
        if (s_pCompiler == nullptr)
            return SC_DW_NO_COMPILER;
        // The counts go through locals and reach the caller when the compiler returns exactly 0;
        // with any other status both stay 0. Errors in the network's program are reported through
        // the count and not through the status.
        WORD e = 0;
        WORD s = 0;
        result = s_pCompiler->Compile(language, id, network, e, s, stamp, 0);
        if (result != 0)
            return result;
        errors = e;
        size = s;
        return 0;
    }();
    if (stamp != 0)
        m_Prj.SetTimeStampLock(FALSE);
    return status;
}

LONG PdPouDataMgr::CompilePou(const Pd_ID& id, WORD& errors, WORD& size, int stamp)
{
    errors = 0;
    size = 0;
    WORD count = 0;
    LONG status = m_Pou.GetNetCnt(id, count);
    if (status < 0)
        return status;
    for (WORD n = 0; n < count; ++n)
    {
        WORD e = 0;
        WORD s = 0;
        status = CompileNetwork(id, n, e, s, stamp, nullptr);
        // Any status other than 0 stops the unit, with the totals of the networks done so far. A
        // network that merely has errors returns 0, so its errors are added and the next one is
        // compiled: networks with 2, 0 and 1 errors give 3.
        if (status != 0)
            return status;
        errors = static_cast<WORD>(errors + e);
        size = static_cast<WORD>(size + s);
    }
    // The unit's symbol uses are gathered again from what it holds now: the symbol table shows
    // which symbols the compiled program uses.
    return m_Pou.RefreshSIT(id);
}

LONG PdPouDataMgr::CompilePous(WORD& errors, WORD& size, int stamp)
{
    // The object has no later use by name, but it must live until the method returns: it marks one
    // compile pass across all units. Moving it into the loop would make a separate pass of each
    // unit.
    const PdInstructionList::CompilePassScope pass;
    errors = 0;
    size = 0;
    WORD count = 0;
    LONG status = m_Pou.GetCount(1003, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        status = m_Pou.GetId(1003, i, id);
        if (status < 0)
            return status;
        WORD e = 0;
        WORD s = 0;
        status = CompilePou(id, e, s, stamp);
        if (status != 0)
            return status;
        errors = static_cast<WORD>(errors + e);
        size = static_cast<WORD>(size + s);
    }
    return 0;
}

// Reports edges that are used in more than one place, which matters during an edit in run mode.
// Outside such an edit, or if the mode cannot be read, it answers 0 with a count of 0 and sends no
// events.
LONG PdPouDataMgr::PostCompile(WORD& count)
{
    count = 0;
    BOOL bRunModeEdit = FALSE;
    if (g_PrjDataMgr.InRunModeEdit(bRunModeEdit) < 0 || !bRunModeEdit)
        return 0;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdXrefObjMgr xref;
            WORD usages = 0;
            LONG status = xref.GetEdgeUsageCnt(usages);
            if (status < 0)
                return status;
            constexpr LONG SC_EDGE_SHARED = ZelResult(0xA0000028);
            for (WORD i = 0; i < usages; ++i)
            {
                PdCrossRefElement element;
                status = xref.GetEdgeUsage(i, element);
                // An edge with a single reference is in order. An entry that cannot be read is
                // passed over, so one bad entry does not hide the rest.
                if (status < 0 || element.GetNumReferences() < 2)
                    continue;
                const WORD edge = static_cast<WORD>(element.GetAddress().m_ulOffset);
                for (int r = 0; r < element.GetNumReferences(); ++r)
                {
                    PdReference reference;
                    if (!element.GetReferenceAt(r, reference))
                        continue;
                    // The count is of references, not of edges. An edge used in three places sends
                    // three events and adds 3, so each place can be found from the event log.
                    ++count;
                    const XR_PATH_UNION& path = reference.GetPath();
                    // The path is a union, so the kind must be looked at before a member is read.
                    // Any kind other than STL and FBD is taken as LAD, both here and when the
                    // event is sent below.
                    const Pd_ID unit = path.m_eKind == XR_PATH_STL   ? path.m_Stl.m_Pou
                                       : path.m_eKind == XR_PATH_FBD ? path.m_Fbd.m_Pou
                                                                     : path.m_Lad.m_Pou;
                    PdString name;
                    m_Pou.GetName(unit, name);
                    const char* text = name.m_Text.GetString();
                    if (path.m_eKind == XR_PATH_STL)
                        LOG_SendSTLRMEEvent(SC_EDGE_SHARED, unit, text, static_cast<WORD>(path.m_Stl.m_nNetwork),
                                            path.m_Stl.m_nLine, edge);
                    else if (path.m_eKind == XR_PATH_FBD)
                        LOG_SendFBDRMEEvent(SC_EDGE_SHARED, unit, text, path.m_Fbd.m_nNetwork,
                                            static_cast<BYTE>(path.m_Fbd.m_nCell & 0xFF),
                                            static_cast<BYTE>(path.m_Fbd.m_nCell >> 8), edge);
                    else
                        LOG_SendLADRMEEvent(SC_EDGE_SHARED, unit, text, path.m_Lad.m_nNetwork,
                                            static_cast<BYTE>(path.m_Lad.m_nCell & 0xFF),
                                            static_cast<BYTE>(path.m_Lad.m_nCell >> 8), edge);
                }
            }
            return status;
        });
}

// Compiles one network for internal use without leaving messages for the user. Errors in the
// program become the status SC_DW_QUIET_COMPILE_ERRORS, which callers can tell apart from other
// failures. The time stamp is locked throughout, so a conversion does not count as a change to the
// project.
LONG PdPouDataMgr::CompileQuiet(const Pd_ID& id, WORD network)
{
    LONG status = m_Prj.SetTimeStampLock(TRUE);
    if (status < 0)
        return status;
    LANGUAGE language = PD_LANG_NONE;
    status = m_Pou.GetLanguage(id, network, language);
    if (status >= 0)
    {
        int before = 0;
        // The number of events is noted before the compiler runs, as it is the mark that the log
        // is cut back to.
        LOG_GetNumEvents(&before);
        WORD errors = 0;
        WORD size = 0;
        if (!IsLanguage(language))
            status = SC_DW_LANGUAGE;
        else if (s_pCompiler == nullptr)
            status = SC_DW_NO_COMPILER;
        else
            status = s_pCompiler->Compile(language, id, network, errors, size, 0, 0);
        // Only the events of this compile go; those the user has not seen yet stay.
        if (errors != 0)
        {
            LOG_TruncateEvents(before);
            status = SC_DW_QUIET_COMPILE_ERRORS;
        }
    }
    // This is reached on all paths after the lock was taken, including a failed language query;
    // that is why the steps above set the status and do not return.
    m_Prj.SetTimeStampLock(FALSE);
    return status;
}

// Turns a compiled network into the given language, or into the project's language for
// PD_LANG_NONE. The network must have been compiled before. A non-zero status of the compiler is
// passed on unchanged, so callers can recognise SC_DW_NOT_SHOWABLE.
LONG PdPouDataMgr::ReverseCompileNetwork(const Pd_ID& id, WORD network, LANGUAGE language)
{
    if (language == PD_LANG_NONE)
    {
        const LONG status = ProjectLanguage(language);
        if (status < 0)
            return status;
    }
    if (!IsLanguage(language))
        return SC_DW_LANGUAGE;
    if (s_pCompiler == nullptr)
        return SC_DW_NO_COMPILER;
    LONG status = s_pCompiler->ReverseCompile(language, id, network);
    if (status != 0)
        return status;
    LANGUAGE now = PD_LANG_NONE;
    status = m_Pou.GetLanguage(id, network, now);
    if (status < 0)
        return status;
    // The network may report another language than the one asked for even after a status of 0. It
    // is then reverse compiled once more in the language it reports: if LAD was requested and the
    // network says STL, the second call is made for STL.
    if (now != language && IsLanguage(now))
        return s_pCompiler->ReverseCompile(now, id, network);
    return 0;
}

LONG PdPouDataMgr::ReverseCompileQuiet(const Pd_ID& id, WORD network)
{
    LONG status = m_Prj.SetTimeStampLock(TRUE);
    if (status < 0)
        return status;
    LANGUAGE language = PD_LANG_NONE;
    status = ProjectLanguage(language);
    // When the project's language is not one of the three network languages, nothing is converted
    // and the status of the language query is returned. Unlike CompileQuiet, this does not cut the
    // event log back.
    if (status >= 0 && IsLanguage(language))
        status = s_pCompiler != nullptr ? s_pCompiler->ReverseCompile(language, id, network) : SC_DW_NO_COMPILER;
    m_Prj.SetTimeStampLock(FALSE);
    return status;
}

LONG PdPouDataMgr::ReverseCompilePou(const Pd_ID& id, LANGUAGE language)
{
    Pd_PROTECTION protection = 0;
    LONG status = m_Pou.GetProtection(id, protection);
    if (status < 0)
        return status;
    WORD count = 0;
    status = m_Pou.GetNetCnt(id, count);
    if (status < 0)
        return status;
    for (WORD n = 0; n < count; ++n)
    {
        LANGUAGE target = language;
        // In a unit with level 16 or above, each network keeps the language it is in and is only
        // rebuilt in it. With an open level such as 1, 2 or 4 the requested language is used.
        if (protection >= 16)
        {
            status = m_Pou.GetLanguage(id, n, target);
            if (status < 0)
                return status;
        }
        status = ReverseCompileNetwork(id, n, target);
        // This case is tested before the general failure check, so that one network that cannot be
        // shown does not keep the later ones from being converted.
        if (status == SC_DW_NOT_SHOWABLE)
        {
            // The network stays in its language; the event log tells the caller which one.
            ReportNotShowable(id, n, target);
            continue;
        }
        if (status < 0)
            return status;
    }
    // Showing the unit in another language is no edit of the user's: its steps are not his
    // to undo (undone, they would leave networks in the language shown before, which the
    // editor cannot draw). The compile before the conversion emptied the list already.
    m_Pou.FlushUndo(id);
    return 0;
}

void PdPouDataMgr::ReportNotShowable(const Pd_ID& id, WORD network, LANGUAGE language) const
{
    // The caller may pass PD_LANG_NONE on, so the project's language is looked up to choose the
    // kind of event. The parameter is a copy, and the caller's value does not change. If the
    // lookup fails, no event is sent.
    if (language == PD_LANG_NONE && ProjectLanguage(language) < 0)
        return;
    if (language == PD_LANG_FBD)
        LOG_SendFBDEvent(SC_DW_NOT_SHOWABLE, id, network, 255, 255, -1);
    else if (language == PD_LANG_LAD)
        LOG_SendLADEvent(SC_DW_NOT_SHOWABLE, id, network, 255, 255, -1);
    else
        LOG_SendSTLEvent(SC_DW_NOT_SHOWABLE, id, network, 0, -1);
}

LONG PdPouDataMgr::ReverseCompilePous(LANGUAGE language)
{
    WORD count = 0;
    LONG status = m_Pou.GetCount(1003, count);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count; ++i)
    {
        Pd_ID id;
        status = m_Pou.GetId(1003, i, id);
        if (status >= 0)
            status = ReverseCompilePou(id, language);
        if (status < 0)
            return status;
    }
    return 0;
}

LONG PdPouDataMgr::PrepPouForEditor(const Pd_ID& id, PROGRAMMING_EDITOR editor)
{
    // The editor is translated to a language first, because the unit manager knows languages and
    // not editors.
    return m_Pou.PrepPouForEditor(id, PdEditorLanguage(editor));
}

LONG PdPouDataMgr::PrepPousForEditor(PROGRAMMING_EDITOR editor)
{
    return m_Pou.PrepPousForEditor(PdEditorLanguage(editor));
}

// ---- Names ----

LONG PdPouDataMgr::UpdatePouRefs(const Pd_ID& id, const CString& oldName, const CString& newName)
{
    // A new unit's name is entered by its insertion already.
    if (oldName.GetLength() != 0)
    {
        // The name list is changed first. The search for calls that follows looks for the new
        // name, so it must not run if the move failed.
        const LONG status = m_Pou.Move(oldName, newName);
        if (status < 0)
            return status;
    }
    // Subroutine calls carry the name and also the number of the routine, so the number is entered
    // in the calls of all units. For other kinds of unit there is nothing more to do.
    if (id.type != PD_IDTYPE_SBR)
        return 0;
    return UpdatePrjWithSbrId(newName, id.offset);
}

LONG PdPouDataMgr::UpdatePrjWithSbrId(const CString& name, WORD number)
{
    WORD count = 0;
    LONG status = m_Pou.GetCount(1003, count);
    // The status is part of the loop condition, so the first failure ends the walk through the
    // units, and units already updated keep their new number. A positive status is turned into 0
    // at the end.
    for (WORD i = 0; status >= 0 && i < count; ++i)
    {
        Pd_ID unit;
        status = m_Pou.GetId(1003, i, unit);
        if (status >= 0)
            status = UpdatePouWithSbrId(unit, name, number);
    }
    return status < 0 ? status : 0;
}

LONG PdPouDataMgr::UpdatePouWithSbrId(const Pd_ID& id, const CString& name, WORD number)
{
    WORD count = 0;
    LONG status = m_Pou.GetNetCnt(id, count);
    for (WORD n = 0; status >= 0 && n < count; ++n)
        status = UpdateNetWithSbrId(id, n, name, number);
    return status < 0 ? status : 0;
}

// Enters the subroutine's number in the call boxes that bear its name. A new subroutine thus gets
// linked to calls written before it existed. A network without an object is passed over with the
// status of the query.
LONG PdPouDataMgr::UpdateNetWithSbrId(const Pd_ID& id, WORD network, const CString& name, WORD number)
{
    PdNetwork* pNetwork = nullptr;
    const LONG status = m_Pou.GetNetwork(id, network, pNetwork);
    if (status < 0 || pNetwork == nullptr)
        return status;
    // STL calls name their subroutine by operand and are left alone.
    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
    if (pCells == nullptr || (pNetwork->GetLanguage() != PD_LANG_FBD && pNetwork->GetLanguage() != PD_LANG_LAD))
        return status;
    PdCellElementMap& cells = pCells->GetElements();
    // The first pass collects the top cells of the matching boxes, because the callback sees the
    // cells as const. The changes are made afterwards, when the walk over the cells has ended.
    std::vector<std::pair<WORD, WORD>> tops;
    cells.ForEachCell(
        [&](const PdCellElement& cell)
        {
            if (cell.GetInstId() != 1001 || cell.GetBoxTop() == 0)
                return;
            PdString mnemonic;
            cell.GetBoxMnemonic(mnemonic);
            if (mnemonic.m_Text == name)
                tops.emplace_back(cell.Row(), cell.Col());
        });
    for (const auto& [row, column] : tops)
    {
        // The box's cells down to its last one.
        for (WORD r = row; r < 0xFFFF; ++r)
        {
            PdCellElement* pCell = cells.GetAt(r, column);
            if (pCell == nullptr)
                break;
            pCell->SetInstructionId(1001, number);
            if (pCell->GetBoxBottom() != 0)
                break;
        }
    }
    return status;
}

LONG PdPouDataMgr::Move(const Pd_ID& id, const Pd_ID& target)
{
    return m_Pou.Move(id, target);
}

LONG PdPouDataMgr::Move(const Pd_ID&, const CString& oldName, const CString& newName)
{
    // The rename goes by the two names alone; the id is not used. Calls to a subroutine are not
    // updated here, which UpdatePouRefs does in addition.
    return m_Pou.Move(oldName, newName);
}

// ---- Dependencies ----

namespace
{

// The id a called or attached routine has, from its global symbol; false when the name is no
// valid address of the project.
LONG RoutineOf(const CString& name, const GUID& table, Pd_IDType type, bool interruptOnly, Pd_ID& routine, bool& found)
{
    found = false;
    PdGlobal symbol;
    const LONG status = g_SymDataMgr.GetSymbol(name, symbol, table);
    // An unknown name is no error: the status is 0 and found stays false, so the caller leaves the
    // name out. Other failures of the symbol query are passed on.
    if (status == SC_OBJ_SYMBOL_NOT_FOUND)
        return 0;
    if (status < 0)
        return status;
    const ADDRESS_STRUCT address = symbol.GetAddress();
    // With interruptOnly set, a symbol outside the area marked by 0x40000 is left out in the same
    // way. This lets a caller try all operands of a box and keep those that name an interrupt
    // routine.
    if (interruptOnly && (static_cast<DWORD>(address.m_eArea) & 0x40000) == 0)
        return 0;
    // The offset of the symbol's address becomes the number in the routine's id, with the kind
    // given by the caller.
    routine = Pd_ID(type, static_cast<WORD>(address.m_ulOffset), 1, GUID_NULL);
    found = true;
    return 0;
}

// The name of a symbolic operand; empty for any other operand.
CString SymbolicName(const PdElement& element, WORD index)
{
    const CBaseOperand* pOperand = element.GetOperand(index);
    if (pOperand == nullptr || !pOperand->IsVariable())
        return CString();
    return static_cast<COperand>(*pOperand).m_Variable.m_strName;
}

} // namespace

// Rebuilds the unit's list of routines that it calls or attaches, working from its networks in any
// of the three languages. GetNumDependencies and GetDependencyAt read this stored list and do not
// refresh it, so this has to run after the networks or symbols have changed.
LONG PdPouDataMgr::GenerateDependencyList(const Pd_ID& id)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdPou* pPou = nullptr;
            LONG status = m_Pou.GetPou(id, pPou);
            if (status < 0)
                return status;
            if (pPou == nullptr)
                return SC_OBJ_NO_POU;
            PdPouDependancies& map = pPou->GetDependancies();
            // The old entries go first, so routines no longer used disappear. If a later step
            // fails, the list holds just what was found up to then.
            map.RemoveAll();
            const GUID table = pPou->GetGUID();
            WORD count = 0;
            status = m_Pou.GetNetCnt(id, count);
            if (status < 0)
                return status;
            // The map is keyed by name, so a routine called five times has one entry. A failure is
            // thrown because the cell callback has no status to return; ZelCatchStatus around the
            // whole body is there to turn it into one.
            const auto enter = [&](const CString& name, Pd_IDType type, bool interruptOnly)
            {
                if (name.GetLength() == 0)
                    return;
                Pd_ID routine;
                bool found = false;
                const LONG result = RoutineOf(name, table, type, interruptOnly, routine, found);
                if (result < 0)
                    THROW_STATUS(result);
                if (found)
                    map.SetAt(EXString(name), routine);
            };
            for (WORD n = 0; n < count; ++n)
            {
                PdNetwork* pNetwork = nullptr;
                if (m_Pou.GetNetwork(id, n, pNetwork) < 0 || pNetwork == nullptr)
                    return SC_DW_GRID;
                const LANGUAGE language = pNetwork->GetLanguage();
                if (language == PD_LANG_FBD || language == PD_LANG_LAD)
                {
                    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
                    if (pCells == nullptr)
                        return SC_DW_GRID;
                    pCells->GetElements().ForEachCell(
                        [&](const PdCellElement& cell)
                        {
                            // The other cells of a box belong to the same instruction, so only the
                            // top one is looked at.
                            if (cell.GetBoxTop() == 0)
                                return;
                            if (cell.GetInstId() == 1001)
                            {
                                PdString mnemonic;
                                cell.GetBoxMnemonic(mnemonic);
                                enter(mnemonic.m_Text, PD_IDTYPE_SBR, false);
                            }
                            else if (cell.GetInstId() == 375)
                            {
                                // All operands of this box are tried, and the interrupt test in
                                // RoutineOf sorts out those that name something else.
                                for (int i = 0; i < cell.GetOperandCnt(); ++i)
                                {
                                    const CString name = SymbolicName(cell, static_cast<WORD>(i));
                                    if (name.GetLength() > 0)
                                        enter(name, PD_IDTYPE_INT, true);
                                }
                            }
                        });
                }
                else if (language == PD_LANG_STL)
                {
                    auto* pLines = dynamic_cast<PdLineNetwork*>(pNetwork);
                    if (pLines == nullptr)
                        return SC_DW_GRID;
                    for (int i = 0; i < pLines->GetNetElementCnt(); ++i)
                    {
                        PdLineElement* pLine = nullptr;
                        if (!pLines->GetElement(static_cast<WORD>(i), pLine) || pLine == nullptr)
                            return SC_DW_GRID;
                        const WORD inst = pLine->GetInstId();
                        // In STL the routine is named by operand 0 for both instructions, so one
                        // lookup is enough and no area test is asked for. An operand that is not
                        // symbolic gives an empty name and adds nothing.
                        if (inst != 755 && inst != 1001)
                            continue;
                        const CString name = SymbolicName(*pLine, 0);
                        if (name.GetLength() > 0)
                            enter(name, inst == 1001 ? PD_IDTYPE_SBR : PD_IDTYPE_INT, false);
                    }
                }
                else
                {
                    return SC_DW_LANGUAGE;
                }
            }
            return 0;
        });
}

LONG PdPouDataMgr::GetNumDependencies(const Pd_ID& id, int& count) const
{
    // The count is 0 on failure too. It describes the list as GenerateDependencyList last left it.
    count = 0;
    PdPou* pPou = nullptr;
    const LONG status = m_Pou.GetPou(id, pPou);
    if (status < 0 || pPou == nullptr)
        return status < 0 ? status : SC_OBJ_NO_POU;
    count = pPou->GetDependancies().GetCount();
    return 0;
}

// Gives the entry at a position in the map's own order, counted from 0. For index 2 the callback
// passes over positions 0 and 1 and takes the third. A negative index, or one at or past the
// count, gives SC_DW_NO_DEPENDENCY and leaves both outputs as they were.
LONG PdPouDataMgr::GetDependencyAt(const Pd_ID& id, int index, Pd_ID& dependency, PdString& name) const
{
    PdPou* pPou = nullptr;
    const LONG status = m_Pou.GetPou(id, pPou);
    if (status < 0 || pPou == nullptr)
        return status < 0 ? status : SC_OBJ_NO_POU;
    int position = 0;
    bool found = false;
    pPou->GetDependancies().ForEach(
        [&](const EXString& key, const Pd_ID& value)
        {
            // ForEach offers no early end here, so the callback runs for the remaining entries too
            // and returns at once.
            if (position++ != index || found)
                return;
            name.m_Text = key;
            dependency = value;
            found = true;
        });
    return found ? 0 : SC_DW_NO_DEPENDENCY;
}

// ---- Clipboard ----

void PdPouDataMgr::RegisterClipboardFormats()
{
    PdRegisterClipFormat(PD_CF_POU_SBR);
    PdRegisterClipFormat(PD_CF_POU_INT);
    PdRegisterClipFormat(PD_CF_NETWORK);
    PdRegisterClipFormat(PD_CF_LAD_ELEMENT);
    PdRegisterClipFormat(PD_CF_FBD_ELEMENT);
}

WORD PdPouDataMgr::GetClipFormat(const Pd_ID& id)
{
    // There are two unit formats: one for subroutines, the other for both interrupt routines and
    // main programs. Paste checks the kind against the format for this reason.
    RegisterClipboardFormats();
    return PdRegisterClipFormat(id.type == PD_IDTYPE_SBR ? PD_CF_POU_SBR : PD_CF_POU_INT);
}

// Stores networks for the clipboard. A given source receives the data and is left to the caller;
// without one, a local source is put on the clipboard at the end. Running status and unreadable
// units are refused before any network is read.
LONG PdPouDataMgr::Copy(const Pd_ID& id, WORD first, WORD count, PdClipDataSource* pSource)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdClipDataSource own;
            PdClipDataSource& source = pSource != nullptr ? *pSource : own;
            RegisterClipboardFormats();
            LONG result = 0;
            Pd_PROTECTION protection = 1;
            if (m_bStatus)
                result = SC_LAD_STATUS_ON;
            else if ((result = GetProtection(id, protection)) == 0 && IsUnreadable(protection))
                result = SC_DW_BAD_PASSWORD;
            else if (result == 0 && (count != 0 || first == 0xFFFF))
            {
                CCompMemFile file;
                // The body starts with the first network's number, then the unit comment if that
                // number is 0xFFFF, then for each network its language and its content. Copying 2
                // networks from 3 writes 3, language, network 3, language, network 4.
                // PasteNetworks reads in this order, so the two must be changed together.
                file.WriteWord(first);
                WORD from = first;
                if (first == 0xFFFF)
                {
                    PdString comment;
                    result = m_Pou.GetComment(id, comment);
                    if (result < 0)
                        return result;
                    comment.Store(file);
                    // With the comment included, the networks start at 0. A count of 0 is allowed
                    // in this case and copies just the comment.
                    from = 0;
                }
                for (WORD n = from; n < from + count; ++n)
                {
                    PdNetwork* pNetwork = nullptr;
                    LANGUAGE language = PD_LANG_NONE;
                    result = m_Pou.GetNetwork(id, n, pNetwork);
                    if (result >= 0 && pNetwork == nullptr)
                        result = SC_DW_GRID;
                    if (result >= 0)
                        result = m_Pou.GetLanguage(id, n, language);
                    if (result < 0)
                        break;
                    file.WriteDWord(static_cast<DWORD>(language));
                    pNetwork->Store(file);
                }
                // The data is handed over when all the networks were stored. After a failure
                // halfway, the source gets no partial set.
                if (result >= 0)
                    source.CacheData(PD_CF_NETWORK,
                                     PdDocClipboard::WrapNetworks(count, PdDocClipboard::Contents(file)));
            }
            // A refused clipboard is reported when the copy itself went well; otherwise the
            // earlier error is kept.
            if (pSource == nullptr && !own.SetClipboard() && result >= 0)
                result = SC_DW_CLIPBOARD_REFUSED;
            return result;
        });
}

LONG PdPouDataMgr::Cut(const Pd_ID& id, WORD first, WORD count, PdClipDataSource* pSource)
{
    // The copy comes first, so that a failure leaves the networks in place.
    const LONG status = Copy(id, first, count, pSource);
    if (status < 0)
        return status;
    // Copy can succeed without storing anything, for instance with a count of 0. If the caller's
    // source holds no networks, nothing is deleted, as the content would be lost.
    if (pSource != nullptr && !pSource->Has(PD_CF_NETWORK))
        return 0;
    // The deletion is recorded, so the user can undo a cut.
    return Delete(id, first, count, true);
}

// Replaces count networks from first on with those on the clipboard. The count is the number taken
// out, not the number pasted: with a count of 0, three networks on the clipboard are simply
// inserted. A clipboard without networks changes nothing and gives 0.
LONG PdPouDataMgr::Paste(const Pd_ID& id, WORD first, WORD count)
{
    RegisterClipboardFormats();
    if (m_bStatus)
        return SC_LAD_STATUS_ON;
    if (!PdDocClipboard::IsOnClipboard(PD_CF_NETWORK))
        return 0;
    // One recording spans the deletion and the insertions, so a single undo reverses the whole
    // paste. This is why Delete and the Insert inside PasteNetworks are called with recording off.
    LONG status = m_Pou.RecordOn(PathOf(id, first, REGION_NETWORK), EDT_INS_NET);
    if (status < 0)
        return status;
    status = Delete(id, first, count, false);
    if (status >= 0)
        status = PasteNetworks(id, first);
    // The recording must be closed before the failure is dealt with, because the undo below takes
    // back the step that this call completes. The unit then has its old networks again, and the
    // caller gets the first error.
    const LONG off = m_Pou.RecordOff();
    if (status < 0)
    {
        EDT_PATH path = PathOf(id, first, REGION_NETWORK);
        EDT_UNDO_EVENT event = 0;
        m_Pou.Undo(path, event);
        return status;
    }
    return off < 0 ? off : status;
}

LONG PdPouDataMgr::PasteNetworks(const Pd_ID& id, WORD first)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            LANGUAGE projectLanguage = PD_LANG_NONE;
            LONG status = ProjectLanguage(projectLanguage);
            if (status < 0)
                return status;
            std::vector<BYTE> envelope;
            if (!PdDocClipboard::ReadClipboard(PD_CF_NETWORK, envelope))
                return SC_DW_CLIPBOARD_EMPTY;
            BYTE kind = 0;
            WORD count = 0;
            std::vector<BYTE> body;
            status = PdDocClipboard::UnwrapNetworks(envelope, kind, count, body);
            if (status < 0)
                return status;
            CCompMemFile file;
            PdDocClipboard::Fill(file, body);
            // A kind of 0 has no leading number in its body and starts directly with the first
            // network.
            if (kind != 0)
            {
                const WORD from = file.ReadWord();
                if (from == 0xFFFF)
                {
                    PdString comment;
                    // The comment is read even when it is not wanted, because the networks follow
                    // it in the file. It is applied only when pasting at network 0, so a paste
                    // further down keeps the unit's own comment.
                    comment.Retrieve(file);
                    if (first == 0)
                    {
                        status = m_Pou.SetComment(id, comment);
                        if (status < 0)
                            return status;
                    }
                }
            }
            status = 0;
            for (WORD k = 0; k < count; ++k)
            {
                const WORD network = static_cast<WORD>(first + k);
                const DWORD language = file.ReadDWord();
                // The language is checked before a network is inserted for it. A value outside the
                // three also means that the rest of the body cannot be relied on, so the paste
                // ends here and Paste undoes it.
                if (!IsLanguage(static_cast<LANGUAGE>(language)))
                    return SC_DW_CLIPBOARD_EMPTY;
                // An empty network is made first, and the stored content is then read into it.
                // Pasting three networks at 4 fills 4, 5 and 6.
                status = Insert(id, network, 1, static_cast<LANGUAGE>(language), false);
                if (status < 0)
                    return status;
                PdNetwork* pNetwork = nullptr;
                status = m_Pou.GetNetwork(id, network, pNetwork);
                if (status < 0)
                    return status;
                if (pNetwork == nullptr)
                    return SC_DW_GRID;
                pNetwork->Retrieve(file);
                pNetwork->UpdateSymUses(FALSE);
                // The network is compiled after its symbol uses were brought up to date, and is
                // then turned into the project's language, so that networks copied from another
                // language fit the editor in use.
                status = CompileQuiet(id, network);
                // A network with errors in the user's program is pasted as it stands, in
                // its own language, for the user to mend.
                if (status == SC_DW_QUIET_COMPILE_ERRORS)
                    status = 0;
                else if (status >= 0)
                    status = ReverseCompileNetwork(id, network, PD_LANG_NONE);
            }
            return status;
        });
}

LONG PdPouDataMgr::Copy(const Pd_ID& id, PdClipDataSource* pSource)
{
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdClipDataSource own;
            PdClipDataSource& source = pSource != nullptr ? *pSource : own;
            RegisterClipboardFormats();
            PdPou* pPou = nullptr;
            LONG result = m_Pou.GetPou(id, pPou);
            if (result >= 0 && pPou == nullptr)
                result = SC_OBJ_NO_POU;
            // The password test comes before the unit is stored. After a failure no data is
            // cached.
            if (result >= 0 && HoldsPassword(*pPou))
                result = SC_DW_BAD_PASSWORD;
            if (result >= 0)
            {
                CCompMemFile file;
                pPou->Store(file);
                // The unit's id travels with its content, because Paste uses it to choose where
                // the unit goes. The format name depends on the kind of unit.
                source.CacheData(
                    PdGetClipFormatName(GetClipFormat(id)),
                    PdDocClipboard::WrapDocument(PdDocClipboard::PackId(id), PdDocClipboard::Contents(file)));
            }
            if (pSource == nullptr && !own.SetClipboard() && result >= 0)
                result = SC_DW_CLIPBOARD_REFUSED;
            return result;
        });
}

LONG PdPouDataMgr::Cut(const Pd_ID& id, PdClipDataSource* pSource)
{
    const LONG status = Copy(id, pSource);
    if (status < 0)
        return status;
    // The unit is deleted only after a successful copy. A unit with a password cannot be copied
    // and so is not cut either.
    return Delete(id);
}

// Adds the unit on the clipboard to the project. The id is an output: it is first filled from the
// clipboard and may then be replaced by a new one. With no unit on the clipboard, the status is 0
// and the id is not touched.
LONG PdPouDataMgr::Paste(Pd_ID& id)
{
    RegisterClipboardFormats();
    const char* format = PdDocClipboard::IsOnClipboard(PD_CF_POU_SBR)   ? PD_CF_POU_SBR
                         : PdDocClipboard::IsOnClipboard(PD_CF_POU_INT) ? PD_CF_POU_INT
                                                                        : nullptr;
    if (format == nullptr)
        return 0;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            CCompMemFile file;
            LONG status = PdDocClipboard::ReadDocument(format, id, file);
            if (status < 0)
                return status;
            // Only the unit kinds of the format may come in.
            const bool sbr = format == PD_CF_POU_SBR;
            if (sbr ? id.type != PD_IDTYPE_SBR : id.type != PD_IDTYPE_INT && id.type != PD_IDTYPE_OB)
                return SC_DW_CLIPBOARD_EMPTY;
            PdPou pasted(g_pProject->GetPouMap());
            pasted.Retrieve(file);
            // The pasted unit does not keep the GUID of the one it was copied from.
            pasted.RecordGUID(GUID_NULL);
            PdPou* pExisting = nullptr;
            // If the id is taken, the unit manager assigns a new one; if it is free, the unit goes
            // in under its own id. In both cases a plain unit is entered first, which is exchanged
            // for the pasted one below.
            if (m_Pou.GetPou(id, pExisting) >= 0 && pExisting != nullptr)
            {
                status = m_Pou.Insert(id.type, id);
                if (status < 0)
                    return status;
                Pd_ID named;
                // If the pasted name is already used in the project, the unit takes the name that
                // its freshly inserted place was given. Otherwise it keeps its own. The insertion
                // must come first, as it supplies that replacement name.
                if (m_Pou.FindPouByName(pasted.GetName(), named) == 0)
                {
                    PdString name;
                    if (m_Pou.GetName(id, name) < 0)
                        return SC_DW_NO_POU_NAME;
                    pasted.RecordName(EXString(name.m_Text));
                }
            }
            else
            {
                status = m_Pou.InsertAt(id);
                if (status < 0)
                    return status;
            }
            // The final id has to be in the unit before it goes into the map. The variable table
            // is completed last, when the map holds the pasted content.
            pasted.RecordID(id);
            if (!g_pProject->GetPouMap()->ReplaceAt(id, &pasted))
                return SC_DW_NO_POU_NAME;
            return g_VarDataMgr.CompleteVarTable(id);
        });
}

// Tells whether a paste is possible and of what kind. Units are looked for first, then networks,
// then elements. The outputs are reset at the start, so a failure reads as not available.
LONG PdPouDataMgr::IsPasteAvailable(int& bAvailable, EDT_CLIP_TYPE& type, WORD* pFormat) const
{
    bAvailable = 0;
    type = EDT_CLIP_NONE;
    if (pFormat != nullptr)
        *pFormat = 0;
    RegisterClipboardFormats();
    for (const char* format : {PD_CF_POU_SBR, PD_CF_POU_INT})
    {
        if (!PdDocClipboard::IsOnClipboard(format))
            continue;
        const bool sbr = format == PD_CF_POU_SBR;
        if (g_pProject == nullptr)
            return SC_OBJ_NO_PROJECT;
        IDeviceZelFeatures2* pFeatures = g_pProject->GetProjectProfile();
        LONG limit = 0;
        if (pFeatures == nullptr)
            return E_FAIL;
        const HRESULT hr = sbr ? pFeatures->GetTotalSubroutines(&limit) : pFeatures->GetTotalInterruptRoutines(&limit);
        if (FAILED(hr))
            return hr;
        WORD count = 0;
        const LONG status = m_Pou.GetCount(sbr ? PD_IDTYPE_SBR : PD_IDTYPE_INT, count);
        if (status < 0)
            return status;
        // A unit can be pasted while the device has room for another of its kind: with a limit of
        // 64, a count of 63 allows it and 64 does not. At the limit the status is still 0, with
        // nothing available.
        if (count < limit)
        {
            bAvailable = 1;
            type = EDT_CLIP_POU;
            if (pFormat != nullptr)
                *pFormat = PdRegisterClipFormat(format);
        }
        // The first unit format found decides the answer. Networks or elements on the clipboard
        // beside it are not considered, even when the unit does not fit.
        return 0;
    }
    if (PdDocClipboard::IsOnClipboard(PD_CF_NETWORK))
    {
        bAvailable = 1;
        // For networks and elements the format number stays 0; it is filled in for units alone.
        type = EDT_CLIP_NETWORK;
    }
    else if (PdDocClipboard::IsOnClipboard(PD_CF_LAD_ELEMENT) || PdDocClipboard::IsOnClipboard(PD_CF_FBD_ELEMENT))
    {
        bAvailable = 1;
        type = EDT_CLIP_ELEMENT;
    }
    return 0;
}
