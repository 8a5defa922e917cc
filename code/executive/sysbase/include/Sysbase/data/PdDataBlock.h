// PdDataBlock: one data block (one page of the data block editor): its lines, their texts and
// comments, the block's comment, author, password and time stamps, and the compiled data.
#pragma once

#include <Ifaceset/object/PdLeaf.h>
#include <Templates/CDataBlockPool.h>
#include <Sysbase/project/PdCommentList.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/project/PdString.h>
#include <Sysbase/project/PdStringList.h>
#include <afx/CArray.h>

#include <vector>

class CCompMemFile;

extern const GUID g_pdDataBlockID;

// The block owns its lines (made in its pool). The three line lists (line slots, code lines,
// comments) are independent; a line slot may be empty (null).
//
// Stored form (version 2): version byte, name, comment and author (model strings), password
// (16-bit length and the scrambled bytes), 16-bit number of line slots and per slot its index
// and the line or the marker 0xFFFF, the comment list, the compiled data (16-bit length and
// bytes). Version 1 lacks the password; version 0 holds the texts as byte strings. Code lines
// and time stamps are not stored; the id is written by the map.
class PdDataBlock : public PdLeaf
{
public:
    explicit PdDataBlock(PdObject* pContainer = nullptr);
    PdDataBlock(const PdDataBlock& other);
    ~PdDataBlock() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdDataBlock& operator=(const PdDataBlock& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Texts, lines, comments, code lines and compiled data go; both time stamps become now.
    // The password and the id stay.
    void Empty() override;
    PdNodeType GetNodeType() const override;
    // Inside a data block map the map records the change; otherwise the block itself.
    void SetID(const Pd_ID& id) override;
    void SetGUID(const GUID& guid) override;
    static PdObject* Factory();

    // Line slots.
    WORD GetSize() const { return static_cast<WORD>(m_Lines.size()); }
    int GetLast() const { return static_cast<int>(GetSize()) - 1; }
    bool GetAt(WORD n, PdDBLine*& pLine) const;
    bool GetElement(WORD n, PdDBLine*& pLine) const { return GetAt(n, pLine); }
    PdDBLine* GetElement(WORD n) const;
    // Inserts a copy made in the pool (null stays null) at slot n.
    bool InsertAt(WORD n, const PdDBLine* pLine);
    bool ReplaceAt(WORD n, const PdDBLine* pLine);
    bool ReplaceElement(WORD n, const PdDBLine* pLine) { return ReplaceAt(n, pLine); }
    bool RemoveAt(WORD n);
    bool InsertElement(WORD n);
    // Removes the slot; its line stays in the pool until the block is emptied.
    bool RemoveElement(WORD n);
    // The line at n, made in the pool when the slot is empty or beyond the end.
    PdDBLine& operator[](WORD n);
    const PdDBLine* operator[](WORD n) const { return GetElement(n); }

    // Operands of a line; null or false when the line does not exist.
    CBaseOperand* GetOperand(WORD line, WORD n) const;
    bool GetOperand(WORD line, WORD n, CBaseOperand*& pOperand) const;
    bool ReplaceOperand(WORD line, WORD n, const CBaseOperand* pOperand);
    // Inserts an empty operand.
    bool InsertOperand(WORD line, WORD n);
    bool RemoveOperand(WORD line, WORD n);
    PdOperandList* GetOperandList(WORD line) const;

    // Code lines (kept in memory only).
    PdString* GetCodeLine(WORD n) const;
    bool GetCodeLine(WORD n, PdString& text) const;
    bool ReplaceCodeLine(WORD n, const PdString& text);
    bool RemoveCodeLine(WORD n);
    bool InsertCodeLine(WORD n);
    const PdStringList& GetCodeLines() const { return m_CodeLines; }

    // Line comments.
    int GetNumComments() const { return m_Comments.GetSize(); }
    const PdCommentList& GetComments() const { return m_Comments; }
    void ReplaceComments(const PdCommentList& comments) { m_Comments = comments; }
    void RemoveComments() { m_Comments.Empty(); }
    PdComment* GetComment(WORD n) const;
    bool GetComment(WORD n, PdComment& comment) const;
    bool ReplaceComment(WORD n, const PdComment& comment);
    bool InsertComment(WORD n);
    bool RemoveComment(WORD n);

    // The block's own texts.
    const PdString& GetComment() const { return m_Comment; }
    void SetComment(const PdString& text) { m_Comment = text; }
    const PdString& GetAuthor() const { return m_Author; }
    void SetAuthor(const PdString& text) { m_Author = text; }

    // Compiled data.
    const CByteArray& GetCompCode() const { return m_CompCode; }
    WORD GetCompCodeSize() const { return static_cast<WORD>(m_CompCode.GetSize()); }
    void ReplaceCompCode(const CByteArray& bytes) { m_CompCode.Copy(bytes); }
    void RemoveCompCode() { m_CompCode.RemoveAll(); }

    // Time stamps; null means the current local time.
    const SYSTEMTIME& GetTimeCreated() const { return m_TimeCreated; }
    void SetTimeCreated(const SYSTEMTIME* pTime);
    const SYSTEMTIME& GetTimeModified() const { return m_TimeModified; }
    void SetTimeModified(const SYSTEMTIME* pTime);

    // Applies the protection; newly given password bytes are kept (for a protected level
    // only) and scrambled once. Passing the held (scrambled) bytes keeps them as they are.
    void SetProtection(Pd_PROTECTION protection, const CByteArray& password);
    using PdLeaf::SetProtection;
    const CByteArray& GetPassword() const { return m_Password; }
    // 0x00F, 0x0F0 or 0xF00, or 0 without a level bit.
    Pd_PROTECTION GetABSProtectionLevel() const;

    // The largest of the numbers of code lines, line slots and comments.
    int GetLineCnt() const;

    // Skipped when the block is library protected and force is 0.
    void SwitchToSymbol(int mode, int force);
    void SwitchToValue(int mode, int force);

    // From the index (0xFFFF: from the start in the direction) to the next bookmarked line,
    // with one wrap-around pass when asked. Returns 0.
    LONG FindBookmark(WORD& index, int& found, int forward, int wrap) const;

    void Store(CCompMemFile& file) const;
    // Empties the block and reads versions 0 to 2; a record that runs past the stream or
    // has a newer version throws the corrupt-file code.
    void Retrieve(CCompMemFile& file);

    // Record the id or GUID without asking the map (the map's own use).
    void RecordID(const Pd_ID& id) { PdLeaf::SetID(id); }
    void RecordGUID(const GUID& guid) { PdLeaf::SetGUID(guid); }
    void RecordName(const EXString& name) { PdLeaf::SetName(name); }

protected:
    virtual PdDBLine* New();
    virtual PdDBLine* MakeCopy(const PdDBLine* pLine);
    virtual void FreeCopy(PdDBLine* pLine);

private:
    void ClearLines();

    PdString m_Comment;
    PdString m_Author;
    std::vector<PdDBLine*> m_Lines;
    // A line's constructor sets every member: its block need not be zero-filled.
    CDataBlockPool<PdDBLine> m_Pool{8, false, false};
    PdCommentList m_Comments;
    PdStringList m_CodeLines;
    CByteArray m_CompCode;
    SYSTEMTIME m_TimeCreated{};
    SYSTEMTIME m_TimeModified{};
    CByteArray m_Password;
};
