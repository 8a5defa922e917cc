// PdDbObjMgr: the object manager of the data pages (the data blocks of the project): pages,
// their lines (data lines, line texts, line comments), protection and bookmarks, with undo.
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdUndoMgr.h>
#include <Sysbase/data/PdDBLine.h>

class PdComment;
class PdDataBlock;
class PdDataBlockMap;
class PdString;

// One validation record per operand of a line.
using PdOpFlags = CArray<OPERAND_FLAGS, const OPERAND_FLAGS&>;

// Every operation returns SC_OBJ_NO_PROJECT without a current project and
// SC_OBJ_NO_DATA_BLOCK for a page the project lacks; SC_OBJ_ROW_FAILED for a line outside the
// page where a line must exist. A failed operation changes nothing. Changes are recorded in
// the page's undo list while a recording is open; edits of a page's content stamp it
// modified. Line i of a page is data line i, line text i and line comment i; any of them may
// be missing. Id type 5001 counts and enumerates every page.
class PdDbObjMgr final : public PdUndoMgr
{
public:
    explicit PdDbObjMgr(int bRegister = TRUE);
    PdDbObjMgr(const PdDbObjMgr& other);
    PdDbObjMgr& operator=(const PdDbObjMgr& other);
    ~PdDbObjMgr() override = default;

    const GUID& GetObjectManagerId() const override;
    LONG GetMaxX() const override { return 32767; }
    LONG GetMaxY() const override { return 32767; }
    PdUndoMgr* New() const override;

    // Pages.
    LONG Insert(Pd_IDType type, Pd_ID& id);
    // SC_OBJ_EXISTS when the id is taken.
    LONG InsertAt(const Pd_ID& id);
    LONG Delete(const Pd_ID& id);
    // Moves the page to the other id; SC_OBJ_EXISTS when that is taken.
    LONG Move(const Pd_ID& id, const Pd_ID& newId);
    LONG GetBlock(const Pd_ID& id, PdDataBlock*& pBlock) const;
    // The id is left unchanged when no page has the name.
    LONG FindDBByName(const CString& name, Pd_ID& id) const;
    LONG GetCount(Pd_IDType type, WORD& count) const;
    LONG GetId(Pd_IDType type, WORD index, Pd_ID& id) const;
    LONG GetOffset(const Pd_ID& id, Pd_IDType type, WORD& offset) const;
    LONG CanDelete(const Pd_ID& id, int& bCan) const;
    LONG CanCopy(const Pd_ID& id, int& bCan) const;
    LONG GetName(const Pd_ID& id, CString& name) const;
    // SC_OBJ_NAME_IN_USE when another page has the name.
    LONG SetName(const Pd_ID& id, const CString& name);
    LONG GetComment(const Pd_ID& id, CString& comment) const;
    LONG SetComment(const Pd_ID& id, const CString& comment);
    LONG GetAuthor(const Pd_ID& id, CString& author) const;
    LONG SetAuthor(const Pd_ID& id, const CString& author);
    LONG GetTimeCreated(const Pd_ID& id, SYSTEMTIME& time) const;
    LONG GetTimeLastModified(const Pd_ID& id, SYSTEMTIME& time) const;
    LONG GetProtection(const Pd_ID& id, Pd_PROTECTION& protection) const;
    // The model keeps the password (scrambled) for a locked level only; SC_OBJ_NO_POU when
    // the level cannot be set.
    LONG SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CByteArray& password);
    LONG GetPassword(const Pd_ID& id, CByteArray& password) const;
    // The compiled image of the data block.
    LONG SetTargetCode(const Pd_ID& id, const CByteArray& bytes);
    LONG DelTargetCode(const Pd_ID& id);
    // Empties the page's lines for an import and drops its undo list.
    LONG PrepDBForImport(const Pd_ID& id);

    // Lines.
    LONG GetLineCnt(const Pd_ID& id, int& count) const;
    LONG GetNumRows(const Pd_ID& id, WORD& rows) const;
    LONG GetRow(const Pd_ID& id, WORD row, PdDBLine& line) const;
    LONG InsertLine(const Pd_ID& id, WORD line, int count);
    LONG DeleteLine(const Pd_ID& id, WORD line, int count);
    LONG DeleteAllLines(const Pd_ID& id);
    // Copies of the line's parts (a missing part gives an empty one), or the stored parts
    // (null when missing).
    LONG GetLine(const Pd_ID& id, WORD line, PdDBLine& data) const;
    LONG GetLine(const Pd_ID& id, WORD line, PdString& text) const;
    LONG GetLine(const Pd_ID& id, WORD line, PdComment& comment) const;
    LONG GetLine(const Pd_ID& id, WORD line, const PdDBLine*& pData) const;
    LONG GetLine(const Pd_ID& id, WORD line, const PdString*& pText) const;
    LONG GetLine(const Pd_ID& id, WORD line, const PdComment*& pComment) const;
    // Replaces the part by a copy, padding a list that does not reach the line.
    LONG StoreLine(const Pd_ID& id, WORD line, const PdDBLine& data);
    LONG StoreLine(const Pd_ID& id, WORD line, const PdString& text);
    LONG StoreLine(const Pd_ID& id, WORD line, const PdComment& comment);
    // The bytes the line's values fill from its address.
    LONG GetLineSize(const Pd_ID& id, WORD line, int& size) const;
    // Operand 0 of the data line (the address) and value operand n (from 1).
    LONG GetAddress(const Pd_ID& id, WORD line, ADDRESS_STRUCT& address) const;
    LONG SetAddress(const Pd_ID& id, WORD line, const ADDRESS_STRUCT& address);
    LONG GetLiteral(const Pd_ID& id, WORD line, WORD n, LITERAL_STRUCT& literal) const;
    LONG SetLiteral(const Pd_ID& id, WORD line, WORD n, const LITERAL_STRUCT& literal);
    // One record per operand; the first refusal's status, else 0.
    LONG ValidateLine(const PdDBLine& line, PdOpFlags& flags) const;
    LONG ValidateLine(const PdDBLine& line) const;

    // Bookmarks.
    LONG GetBookmark(const Pd_ID& id, WORD line, int& bMarked) const;
    LONG SetBookmark(const Pd_ID& id, WORD line, int bMarked);
    LONG FindNextBookmark(Pd_ID& id, WORD& line, int& bFound) const;
    LONG FindPrevBookmark(Pd_ID& id, WORD& line, int& bFound) const;
    LONG DeleteAllBookmarks(const Pd_ID& id);

    static PdDataBlockMap& Map();
    static PdDataBlock& Block(const Pd_ID& id);

protected:
    PdUndoList GetUndoList() const override { return PD_UNDO_LIST_DB; }

private:
    // Snapshot of the pages before a change of the page, then the change.
    void TouchBlock(const Pd_ID& id) const;
    // Record of the lines [first, first + span) of the lists a line change alters (the
    // DbLineLists bits) and the page's time stamps before the change: small changes of a large
    // page keep what they change, not the page.
    void TouchLines(const PdDataBlock& block, const Pd_ID& id, int first, int span, unsigned lists) const;

    PdSymObjMgr m_Sym{FALSE};
};
