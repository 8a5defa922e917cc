// PdDbDataMgr: data pages and the "Pd DB" clipboard format.
#include <Datawarden/documents/PdDbDataMgr.h>

#include <Datawarden/network/DatawardenStatus.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/PasswordScramble.h>
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/project/PdComment.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/data/PdDataBlock.h>
#include <Sysbase/data/PdDataBlockMap.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <texts/Resbroker.h>

namespace
{

constexpr STATUSCODE SC_DW_CLIPBOARD_REFUSED = ZelResult(0x800401D0);

} // namespace

LONG PdDbDataMgr::InsertEmptyLine(const Pd_ID& id, WORD line)
{
    LONG status = m_Db.InsertLine(id, line, 1);
    if (status < 0)
        return status;
    PdDBLine data;
    data.SetModify(1);
    status = m_Db.StoreLine(id, line, data);
    if (status >= 0)
        status = m_Db.StoreLine(id, line, PdString("\r\n"));
    if (status >= 0)
    {
        PdComment comment("");
        comment.SetType(PD_COMMENT_NONE);
        status = m_Db.StoreLine(id, line, comment);
    }
    return status;
}

LONG PdDbDataMgr::InsertCommentLine(const Pd_ID& id, WORD line, const CString& text, int bIndent)
{
    LONG status = m_Db.InsertLine(id, line, 1);
    if (status < 0)
        return status;
    PdDBLine data;
    data.SetModify(1);
    status = m_Db.StoreLine(id, line, data);
    if (status >= 0)
        status = m_Db.StoreLine(id, line, PdString(""));
    if (status >= 0)
    {
        PdComment comment(text);
        comment.SetType(bIndent ? PD_COMMENT_INDENTED : PD_COMMENT_LINE);
        status = m_Db.StoreLine(id, line, comment);
    }
    return status;
}

LONG PdDbDataMgr::Insert(Pd_IDType type, Pd_ID& id)
{
    // A page asked for by the kinds that stand for all pages (the editor's tabs, the tree's
    // folder) is a page like every other: numbered among the pages of the data block, so
    // that each has an id of its own and its number follows the pages before it.
    const Pd_IDType pageType = type == PD_IDTYPE_DB_ALL || type == PD_IDTYPE_DB_FOLDER ? PD_IDTYPE_DB : type;
    WORD count = 0;
    LONG status = m_Db.GetCount(type, count);
    if (status < 0)
        return status;
    if (count >= MaxPages)
        return SC_DB_TOO_MANY_PAGES;
    status = m_Db.Insert(pageType, id);
    if (status < 0)
        return status;
    WORD line = 0;
    const auto comment = [&](const CString& text) -> LONG { return InsertCommentLine(id, line++, text, FALSE); };
    status = comment(CString());
    for (int textId : {4736, 4737})
    {
        CString text;
        if (status >= 0 && Resbroker_GetString(textId, text))
            status = comment(text);
        if (status >= 0)
            status = comment(CString());
    }
    if (status >= 0)
        status = InsertEmptyLine(id, line);
    if (status >= 0)
        m_Db.FlushUndo(id);
    return status;
}

LONG PdDbDataMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION level, const CString& password)
{
    CByteArray bytes;
    bytes.SetSize(4);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(i < password.GetLength() ? password[i] : 0);
    const LONG status = m_Db.SetProtection(id, level, bytes);
    if (status < 0)
        return status;
    m_Db.FlushUndo(id);
    return status;
}

LONG PdDbDataMgr::CheckPassword(const Pd_ID& id, const CString& password) const
{
    CByteArray held;
    LONG status = m_Db.GetPassword(id, held);
    if (status < 0)
        return status;
    const int length = static_cast<int>(held.GetSize());
    status = Pd_GLOBAL_DeCrypt(length != 0 ? held.GetData() : nullptr, PdBlockPasswordKey(), length);
    if (status < 0)
        return status;
    for (int i = 0; i < length; ++i)
    {
        if (held[i] != static_cast<BYTE>(i < password.GetLength() ? password[i] : 0))
            return SC_DW_BAD_PASSWORD;
    }
    return 0;
}

LONG PdDbDataMgr::Authorize(const Pd_ID& id, const CString& password)
{
    LONG status = CheckPassword(id, password);
    if (status < 0)
        return status;
    Pd_PROTECTION level = 0;
    status = m_Db.GetProtection(id, level);
    if (status < 0)
        return status;
    const Pd_PROTECTION open = level == 1024                 ? 4
                               : level > 512                 ? 1
                               : level == 32 || level == 512 ? 2
                               : level == 64                 ? 4
                                                             : 1;
    return SetProtection(id, open, password);
}

void PdDbDataMgr::RegisterClipboardFormatA()
{
    PdRegisterClipFormat(PD_CF_DB);
}

LONG PdDbDataMgr::Copy(const Pd_ID& id, PdClipDataSource* pSource)
{
    RegisterClipboardFormatA();
    return ZelCatchStatus(
        [&]() -> LONG
        {
            PdClipDataSource own;
            PdClipDataSource& source = pSource != nullptr ? *pSource : own;
            PdDataBlock* pBlock = nullptr;
            LONG result = m_Db.GetBlock(id, pBlock);
            if (result >= 0 && pBlock == nullptr)
                result = SC_OBJ_NO_DATA_BLOCK;
            // The password stays in the project: a locked page is authorised before it is
            // copied.
            if (result >= 0 && pBlock->GetPassword().GetSize() > 0)
                result = SC_DW_BAD_PASSWORD;
            if (result >= 0)
            {
                CCompMemFile file;
                pBlock->Store(file);
                source.CacheData(
                    PD_CF_DB, PdDocClipboard::WrapDocument(PdDocClipboard::PackId(id), PdDocClipboard::Contents(file)));
            }
            if (pSource == nullptr && !own.SetClipboard() && result >= 0)
                result = SC_DW_CLIPBOARD_REFUSED;
            return result;
        });
}

LONG PdDbDataMgr::Cut(const Pd_ID& id, PdClipDataSource* pSource)
{
    const LONG status = Copy(id, pSource);
    if (status < 0)
        return status;
    return Delete(id);
}

LONG PdDbDataMgr::IsPasteAvailable(int& bCanInsert, EDT_CLIP_TYPE& type, WORD* pFormat) const
{
    bCanInsert = 0;
    type = EDT_CLIP_NONE;
    if (pFormat != nullptr)
        *pFormat = 0;
    RegisterClipboardFormatA();
    WORD count = 0;
    const LONG status = m_Db.GetCount(5000, count);
    bCanInsert = status >= 0 && count < MaxPages ? 1 : 0;
    if (PdDocClipboard::IsOnClipboard(PD_CF_DB))
    {
        type = EDT_CLIP_DB;
        if (pFormat != nullptr)
            *pFormat = PdRegisterClipFormat(PD_CF_DB);
    }
    return status;
}

LONG PdDbDataMgr::Paste(Pd_ID& id)
{
    RegisterClipboardFormatA();
    if (!PdDocClipboard::IsOnClipboard(PD_CF_DB))
        return 0;
    return ZelCatchStatus(
        [&]() -> LONG
        {
            if (g_pProject == nullptr)
                return SC_OBJ_NO_PROJECT;
            CCompMemFile file;
            LONG result = PdDocClipboard::ReadDocument(PD_CF_DB, id, file);
            if (result < 0)
                return result;
            if (id.type != 5000)
                return SC_DW_CLIPBOARD_EMPTY;
            PdDataBlockMap& map = *g_pProject->GetDBMap();
            PdDataBlock pasted(&map);
            pasted.Retrieve(file);
            pasted.SetGUID(GUID_NULL);
            PdDataBlock* pExisting = nullptr;
            if (map.GetAt(id, pExisting))
            {
                WORD count = 0;
                result = m_Db.GetCount(id.type, count);
                if (result < 0)
                    return result;
                if (count >= MaxPages)
                    return SC_DB_TOO_MANY_PAGES;
                result = m_Db.Insert(id.type, id);
                if (result < 0)
                    return result;
                Pd_ID named;
                if (m_Db.FindDBByName(pasted.GetName(), named) == 0)
                {
                    CString name;
                    result = m_Db.GetName(id, name);
                    if (result < 0)
                        return result;
                    pasted.RecordName(EXString(name));
                }
            }
            else
            {
                result = m_Db.InsertAt(id);
                if (result < 0)
                    return result;
            }
            return map.ReplaceAt(id, &pasted) ? 0 : SC_OBJ_NO_DATA_BLOCK;
        });
}
