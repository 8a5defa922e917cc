// PdSymbol: a name bound to a value (a constant or an address), with its data type, comment,
// the objects that use it and the count of symbols whose addresses overlap its own.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/PdObjectMap.h>
#include <Sysbase/project/PdString.h>

class CCompMemFile;

extern const GUID g_pdSymbolID;

class PdSymbol : public PdObject
{
public:
    explicit PdSymbol(PdObject* pContainer = nullptr);
    PdSymbol(const PdSymbol& other);
    ~PdSymbol() override;

    PdObject& operator=(const PdObject* pSource) override;
    // Name, value, data type and comment; the reference maps, used flags and overlap count
    // belong to the table the symbol lies in and are not copied.
    PdSymbol& operator=(const PdSymbol& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    void Empty() override;

    virtual const PdString& GetName() const { return m_strName; }
    virtual void SetName(const PdString& name) { m_strName = name; }
    virtual void SetValue(const COperand& value) { m_Value = value; }
    virtual COperand GetValue() const { return m_Value; }
    // Makes the value a literal (or an address); the other parts return to their defaults,
    // the flags to 0; words A and B stay.
    virtual void SetLiteral(const LITERAL_STRUCT& literal);
    virtual LITERAL_STRUCT GetLiteral() const { return m_Value.m_Literal; }
    virtual void SetAddress(const ADDRESS_STRUCT& address);
    virtual ADDRESS_STRUCT GetAddress() const { return m_Value.m_Address; }
    virtual DWORD GetDataType() const { return m_dwDataType; }
    virtual void SetDataType(DWORD dwDataType) { m_dwDataType = dwDataType; }
    virtual PdString GetComment() const { return m_strComment; }
    virtual void SetComment(const PdString& comment) { m_strComment = comment; }
    virtual PdObjectMap& GetNameRefs() { return m_NameRefs; }
    virtual const PdObjectMap& GetNameRefs() const { return m_NameRefs; }
    virtual PdObjectMap& GetAddrRefs() { return m_AddrRefs; }
    virtual const PdObjectMap& GetAddrRefs() const { return m_AddrRefs; }
    virtual BOOL IsNameUsed() const { return m_bNameUsed; }
    virtual BOOL IsAddressUsed() const { return m_bAddressUsed; }

    // The symbol has a value; the derived classes add their error marks.
    virtual int IsValid() const { return m_Value.m_nKind != OPERAND_NONE ? 1 : 0; }
    int IsLiteral() const { return m_Value.m_nKind == OPERAND_LITERAL ? 1 : 0; }
    int IsAddress() const { return m_Value.m_nKind == OPERAND_ADDRESS ? 1 : 0; }
    // The size of the address or constant.
    OPERAND_SIZE GetSize() const;

    int IsAddressOverlapping() const { return m_nOverlaps != 0 ? 1 : 0; }
    DWORD GetAddressOverlapping() const { return m_nOverlaps; }
    void SetAddressOverlapping(DWORD nCount) { m_nOverlaps = nCount; }
    void IncAddressOverLapping() { ++m_nOverlaps; }
    void DecAddressOverLapping()
    {
        if (m_nOverlaps > 0)
            --m_nOverlaps;
    }

    // Version 2; the name (model string); the value as an operand record (version 0, kind
    // byte, the part of that kind, 32-bit flags); the 32-bit data type; the comment (model
    // string).
    void Store(CCompMemFile& file) const;
    // Reads version 2; another version throws SC_RECORD_VERSION_UNKNOWN, a short or
    // contradictory record the corrupt-file code.
    void Retrieve(CCompMemFile& file);

    // The operand record alone, as symbols and table files hold it.
    static void StoreValue(CCompMemFile& file, const COperand& value);
    static void RetrieveValue(CCompMemFile& file, COperand& value);

    // The name compared exactly, the value, data type and comment.
    bool HasSameContent(const PdSymbol& other) const;

private:
    PdString m_strName;
    COperand m_Value;
    DWORD m_dwDataType = 0;
    PdString m_strComment;
    PdObjectMap m_NameRefs;
    BOOL m_bNameUsed = FALSE;
    PdObjectMap m_AddrRefs;
    BOOL m_bAddressUsed = FALSE;
    DWORD m_nOverlaps = 0;
};
