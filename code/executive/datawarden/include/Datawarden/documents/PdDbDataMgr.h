// PdDbDataMgr: the data pages of the data block: new pages with their head, comment and
// empty lines, and the data-page clipboard format.
#pragma once

#include <Datawarden/documents/PdDocClipboard.h>
#include <Datawarden/documents/PdPouDataMgr.h>
#include <Objkeep/PdDbObjMgr.h>
#include <afx/CString.h>

inline constexpr STATUSCODE SC_DB_TOO_MANY_PAGES = ZelResult(0xA0000AD9);
// Written into a line's status: a bit address carries a value that is not a bit.
inline constexpr STATUSCODE SC_DB_NOT_BIT = ZelResult(0xA0000AD4);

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
    LONG IsUndoAvailable(const Pd_ID& id, int& bAvailable) const { return m_Db.IsUndoAvailable(id, bAvailable); }
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& level) const { return m_Db.GetProtection(id, level); }
    // The password is the first four characters, zero-padded; a locked level keeps them.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION level, const CString& password);
    // SC_DW_BAD_PASSWORD when the text does not start with the page's password; changes
    // nothing (a page without a password accepts any text).
    LONG CheckPassword(const Pd_ID& id, const CString& password) const;
    // SC_DW_BAD_PASSWORD when the text does not start with the page's password.
    LONG Authorize(const Pd_ID& id, const CString& password);

    // Forwarders to the data-page object manager.
    LONG InsertAt(const Pd_ID& id) { return m_Db.InsertAt(id); }
    LONG CanDelete(const Pd_ID& id, int& bCan) const { return m_Db.CanDelete(id, bCan); }
    LONG CanCopy(const Pd_ID& id, int& bCan) const { return m_Db.CanCopy(id, bCan); }
    LONG GetBlock(const Pd_ID& id, PdDataBlock*& pBlock) const { return m_Db.GetBlock(id, pBlock); }
    LONG GetComment(const Pd_ID& id, PdString& comment) const { return m_Db.GetComment(id, comment.m_Text); }
    LONG GetAddress(const Pd_ID& id, WORD line, ADDRESS_STRUCT& address) const
    {
        return m_Db.GetAddress(id, line, address);
    }
    LONG SetAddress(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address)
    {
        return m_Db.SetAddress(id, line, address);
    }
    LONG GetLiteral(const Pd_ID& id, WORD line, WORD n, LITERAL_STRUCT& literal) const
    {
        return m_Db.GetLiteral(id, line, n, literal);
    }
    LONG SetLiteral(const Pd_ID& id, WORD line, WORD n, const LITERAL_STRUCT& literal)
    {
        return m_Db.SetLiteral(id, line, n, literal);
    }
    LONG ValidateLine(const PdDBLine& line, PdOpFlags& flags) const { return m_Db.ValidateLine(line, flags); }
    LONG InsertLine(const Pd_ID& id, WORD line, int count) { return m_Db.InsertLine(id, line, count); }
    LONG DeleteLine(const Pd_ID& id, WORD line, int count) { return m_Db.DeleteLine(id, line, count); }
    LONG GetLine(const Pd_ID& id, WORD line, PdString& text) const { return m_Db.GetLine(id, line, text); }
    LONG GetLine(const Pd_ID& id, WORD line, PdDBLine& data) const { return m_Db.GetLine(id, line, data); }
    LONG GetLine(const Pd_ID& id, WORD line, PdComment& comment) const { return m_Db.GetLine(id, line, comment); }
    LONG GetLine(const Pd_ID& id, WORD line, const PdString*& pText) const { return m_Db.GetLine(id, line, pText); }
    LONG GetLine(const Pd_ID& id, WORD line, const PdDBLine*& pData) const { return m_Db.GetLine(id, line, pData); }
    LONG GetLine(const Pd_ID& id, WORD line, const PdComment*& pComment) const
    {
        return m_Db.GetLine(id, line, pComment);
    }
    LONG SetLine(const Pd_ID& id, WORD line, const PdString& text) { return m_Db.StoreLine(id, line, text); }
    LONG SetLine(const Pd_ID& id, WORD line, const PdDBLine& data) { return m_Db.StoreLine(id, line, data); }
    LONG SetLine(const Pd_ID& id, WORD line, const PdComment& comment) { return m_Db.StoreLine(id, line, comment); }
    // By pointer: a null part is refused (SC_DW_NULL).
    LONG SetLine(const Pd_ID& id, WORD line, const PdString* pText);
    LONG SetLine(const Pd_ID& id, WORD line, const PdDBLine* pData);
    LONG SetLine(const Pd_ID& id, WORD line, const PdComment* pComment);
    // A new line at the index made of the three parts.
    LONG SetLine(const Pd_ID& id, WORD line, const PdDBLine& data, const PdString& text, const PdComment& comment);
    // A new line of an address and values: one value per byte of the type, or, for ASCII
    // (type 6), one string value of all bytes; the comment's second word 2.
    LONG SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const CByteArray& bytes, LITERAL_TYPE type,
                 const CString* pComment);
    LONG SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const CString& text,
                 const CString* pComment);
    LONG SetLine(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& literal,
                 const CString* pComment);
    LONG GetName(const Pd_ID& id, CString& name) const { return m_Db.GetName(id, name); }
    LONG SetName(const Pd_ID& id, const CString& name) { return m_Db.SetName(id, name); }
    LONG GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const { return m_Db.GetOffset(id, type, offset); }
    LONG FindDataPageByName(const CString& name, Pd_ID& id) const { return m_Db.FindDBByName(name, id); }
    LONG PrepDBForImport(const Pd_ID& id) { return m_Db.PrepDBForImport(id); }
    LONG DeleteAllLines(const Pd_ID& id) { return m_Db.DeleteAllLines(id); }
    LONG GetLineSize(const Pd_ID& id, WORD line, int& size) const { return m_Db.GetLineSize(id, line, size); }
    LONG GetBookmark(const Pd_ID& id, WORD line, int& bMarked) const { return m_Db.GetBookmark(id, line, bMarked); }
    LONG SetBookmark(const Pd_ID& id, WORD line, int bMarked) { return m_Db.SetBookmark(id, line, bMarked); }
    LONG FindNextBookmark(Pd_ID& id, WORD& line, int& bFound) const { return m_Db.FindNextBookmark(id, line, bFound); }
    LONG FindPrevBookmark(Pd_ID& id, WORD& line, int& bFound) const { return m_Db.FindPrevBookmark(id, line, bFound); }
    LONG DeleteAllBookmarks(const Pd_ID& id) { return m_Db.DeleteAllBookmarks(id); }
    LONG Move(const Pd_ID& id, const Pd_ID& newId) { return m_Db.Move(id, newId); }
    LONG RecordOn(const EDT_PATH& path, const EDT_UNDO_EVENT& event) { return m_Db.RecordOn(path, event); }
    LONG RecordMod(const EDT_PATH& path, const EDT_UNDO_EVENT& event) { return m_Db.RecordMod(path, event); }
    LONG RecordOff() { return m_Db.RecordOff(); }
    LONG RecordAbort() { return m_Db.RecordAbort(); }
    // The typing of one line as one undo step (PdUndoMgr::RecordOnLine, EndLineEdit).
    LONG RecordOnLine(const EDT_PATH& path, const EDT_UNDO_EVENT& event, WORD network, LONG line)
    {
        return m_Db.RecordOnLine(path, event, network, line);
    }
    void EndLineEdit(const Pd_ID& id, WORD network, LONG line) { m_Db.EndLineEdit(id, network, line); }
    LONG Undo(EDT_PATH& path, EDT_UNDO_EVENT& event) { return m_Db.Undo(path, event); }

    // The page's comment, one undo step per word or separator typed.
    LONG SetComment(const Pd_ID& id, const CString& comment);
    // Packs the bit values of a line with a bit address into bytes (the line status becomes
    // SC_DB_NOT_BIT when a value is not a bit).
    LONG CompleteLine(const Pd_ID& id, WORD line);
    static void SetBit(BYTE& byte, int n);
    LONG ValidateLine(const Pd_ID& id, WORD line, PdOpFlags& flags) const;
    // Compiles the data pages; the counts as the compiler's second and first.
    LONG Compile(const Pd_ID& id, WORD& first, WORD& second);
    LONG Compile(const Pd_ID& id, WORD& first, WORD& second, CFile& output);
    // The page and line whose values cover the byte offset (the last such line); line -1
    // and an empty name when none does.
    LONG FindAddressOffset(DWORD offset, CString& name, int& line) const;
    LONG GetProperties(const Pd_ID& id, OBJECT_PROPERTIES& properties) const;
    LONG SetProperties(const Pd_ID& id, const OBJECT_PROPERTIES& properties);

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
