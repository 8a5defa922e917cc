// PdDBLine: one line of a data block: the address (operand 0) and its values (operands 1 on),
// with the line's kind, status, modification flag and bookmark.
#pragma once

#include <Ifaceset/object/PdObject.h>
#include <Sysbase/code/PdElement.h>
#include <Sysbase/code/PdOperandList.h>

class CCompMemFile;
struct ISigZelSignature;

extern const GUID g_pdDBLineID;

// The kind of a data-block line, as the data-block compiler and editors set it.
using PdDataRowType = LONG;

// Line ids that the service layer gives by value size.
inline constexpr WORD PD_DBLINE_BYTE = 960;
inline constexpr WORD PD_DBLINE_WORD = 961;
inline constexpr WORD PD_DBLINE_DWORD = 962;
inline constexpr WORD PD_DBLINE_OTHER = 963;

// Stored form (version 2): version byte, kind (1 byte), status (32), modified (1 byte), extra
// word (32), bookmark (32), operand list. Version 1 lacks the bookmark; version 0 holds an
// address record and value entries (strings in four-character parts) instead of the list.
class PdDBLine : public PdObject
{
public:
    explicit PdDBLine(PdObject* pContainer = nullptr);
    PdDBLine(const PdDBLine& other);
    ~PdDBLine() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdDBLine& operator=(const PdDBLine& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    // Kind, extra word, status and modified flag to 0, operands emptied; the bookmark stays.
    void Empty() override;
    static PdObject* Factory();

    virtual int IsBookMarked() const { return m_nBookmark; }
    virtual void SetIsBookMarked(int bookmarked) { m_nBookmark = bookmarked; }

    WORD GetID() const { return m_nID; }
    void SetID(WORD id) { m_nID = id; }
    PdDataRowType GetType() const { return m_nType; }
    void SetType(const PdDataRowType& type) { m_nType = type; }
    LONG GetStatus() const { return m_nStatus; }
    void SetStatus(const LONG& status) { m_nStatus = status; }
    LONG& GetModify() { return m_nModified; }
    LONG GetModify() const { return m_nModified; }
    void SetModify(LONG modified) { m_nModified = modified; }
    DWORD GetExtra() const { return m_dwExtra; }
    void SetExtra(DWORD extra) { m_dwExtra = extra; }

    // Operand n or null; PD_LAST_OPERAND gives the last one.
    CBaseOperand* GetOperand(WORD n);
    const CBaseOperand* GetOperand(WORD n) const;
    // No last-operand rule here.
    bool GetOperand(WORD n, CBaseOperand*& pOperand);
    bool GetOperands(PdOperandList*& pList);
    PdOperandList& GetOperandList() { return m_Operands; }
    const PdOperandList& GetOperandList() const { return m_Operands; }
    int GetOperandCnt() const { return m_Operands.GetSize(); }
    // The list stores a copy.
    bool AddOperand(const CBaseOperand* pOperand);
    bool InsertOperand(WORD n, const CBaseOperand* pOperand);
    bool ReplaceOperand(WORD n, const CBaseOperand* pOperand);
    // PD_LAST_OPERAND removes the last operand.
    bool RemoveOperand(WORD n);

    // Symbolic or absolute display, with the symbol tables of the block's GUID.
    void SwitchToSymbol(const GUID& guid, int mode);
    void SwitchToValue(const GUID& guid, int mode);

    // Bytes of one value of the size code (1, 2, 64: 1; 4: 2; 8: 4; 16: the text's length,
    // plus its length byte for a string literal); 0 for other codes.
    static int GetSizeBytes(LONG sizeCode, const LITERAL_STRUCT& literal);
    // The bytes the line's values fill from its address; -1 without operands, 0 when operand 0
    // is not an address or a value is not a literal.
    int GetAddressOffset() const;
    // Validates operand n against the signature (the operand list's check; without a
    // signature only the kind check below is made, and the status is 0). Operand 0 must be an
    // address and the others literals (seen as absolute values), else flag 0x10 is set.
    STATUSCODE ValidateOperand(WORD n, OPERAND_FLAGS& flags, int mode, ISigZelSignature* pSignature = nullptr) const;

    void Store(CCompMemFile& file) const;
    // Empties the line and reads versions 0 to 2; a record that runs past the stream or has a
    // newer version throws the corrupt-file code.
    void Retrieve(CCompMemFile& file);

private:
    void RetrieveOldest(CCompMemFile& file);

    WORD m_nID = 0;
    PdDataRowType m_nType = 0;
    LONG m_nStatus = 0;
    PdOperandList m_Operands;
    DWORD m_dwExtra = 0;
    LONG m_nModified = 0;
    LONG m_nBookmark = 0;
};
