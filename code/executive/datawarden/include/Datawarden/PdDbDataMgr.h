// PdDbDataMgr: the data pages of the data block: new pages with their head, comment and
// empty lines, and the data-page clipboard format.
#pragma once

#include <Datawarden/PdDocClipboard.h>
#include <Datawarden/PdPouDataMgr.h>
#include <Objkeep/PdDbObjMgr.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_DB_TOO_MANY_PAGES = ZelResult(0xA0000AD9);

class PdDbDataMgr
{
public:
    static constexpr WORD MaxPages = 127;

    // A new page headed by comment lines (texts 4736 and 4737) and one empty line.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    LONG InsertEmptyLine(const Pd_ID& id, WORD line);
    LONG InsertCommentLine(const Pd_ID& id, WORD line, const CString& text, int bIndent);
    LONG Delete(const Pd_ID& id) { return m_Db.Delete(id); }
    LONG GetCount(Pd_IDType type, WORD& count) const { return m_Db.GetCount(type, count); }
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const { return m_Db.GetId(type, index, id); }
    LONG GetLineCnt(const Pd_ID& id, int& count) const { return m_Db.GetLineCnt(id, count); }
    LONG GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const { return m_Db.GetTimeCreated(id, time); }
    LONG GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const { return m_Db.GetTimeLastModified(id, time); }
    LONG FlushUndo(const Pd_ID& id) { return m_Db.FlushUndo(id); }
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& level) const { return m_Db.GetProtection(id, level); }
    // The password is the first four characters, zero-padded; a locked level keeps them.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION level, const CString& password);
    // SC_DW_BAD_PASSWORD when the text does not start with the page's password.
    LONG Authorize(const Pd_ID& id, const CString& password);

    static void RegisterClipboardFormatA();
    // A page that holds a password is not copied (SC_DW_BAD_PASSWORD): it must be
    // authorised first.
    LONG Copy(const Pd_ID& id, PdClipDataSource* pSource = nullptr);
    LONG Cut(const Pd_ID& id, PdClipDataSource* pSource = nullptr);
    LONG IsPasteAvailable(int& bCanInsert, EDT_CLIP_TYPE& type, WORD* pFormat) const;
    LONG Paste(Pd_ID& id);

private:
    PdDbObjMgr m_Db;
};

extern PdDbDataMgr g_DBDataMgr;
