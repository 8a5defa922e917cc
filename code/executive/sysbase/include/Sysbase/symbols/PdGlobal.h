// PdGlobal: a symbol of a global symbol table, with the text of a value that did not parse and
// the row's flag word.
#pragma once

#include <Sysbase/symbols/PdSymbol.h>

extern const GUID g_pdGlobalID;

// GBL_FLAGS: bit 0 direct address, 1 illegal data type, 2 illegal use of the name, 3 illegal
// name syntax, 4 illegal use of the value, 5 illegal value syntax, 6 illegal address range,
// 7 used.
using GBL_FLAGS = WORD;

class PdGlobal : public PdSymbol
{
public:
    explicit PdGlobal(PdObject* pContainer = nullptr);
    PdGlobal(const PdGlobal& other);
    ~PdGlobal() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdGlobal& operator=(const PdGlobal& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    const PdString& GetBadValue() const { return m_strBadValue; }
    void SetBadValue(const PdString& text) { m_strBadValue = text; }
    GBL_FLAGS GetFlags() const { return m_wFlags; }
    void SetFlags(GBL_FLAGS wFlags) { m_wFlags = wFlags; }

    int IsDirectAddress() const { return Bit(0); }
    void SetDirectAddress(int set) { SetBit(0, set); }
    virtual int IsIllegalDataType() const { return Bit(1); }
    virtual void SetIllegalDataType(int set) { SetBit(1, set); }
    virtual int IsIllegalUseName() const { return Bit(2); }
    virtual void SetIllegalUseName(int set) { SetBit(2, set); }
    virtual int IsIllegalSyntaxName() const { return Bit(3); }
    virtual void SetIllegalSyntaxName(int set) { SetBit(3, set); }
    virtual int IsIllegalUseValue() const { return Bit(4); }
    virtual void SetIllegalUseValue(int set) { SetBit(4, set); }
    virtual int IsIllegalSyntaxValue() const { return Bit(5); }
    virtual void SetIllegalSyntaxValue(int set) { SetBit(5, set); }
    int IsIllegalRangeAddress() const { return Bit(6); }
    void SetIllegalRangeAddress(int set) { SetBit(6, set); }
    virtual int IsUsed() const { return Bit(7); }
    virtual void SetUsed(int set) { SetBit(7, set); }

    // None of bits 1 to 6 set; the direct-address bit, the used bit and the overlap count
    // take no part.
    int IsValid() const override { return (m_wFlags & 0x7E) == 0 ? 1 : 0; }
    // The symbol of a program unit: an address in the main program, subroutine or interrupt
    // area.
    int IsPouSymbol() const;
    int IsConstant() const { return IsLiteral(); }
    // A symbol the user made, not one that stands for a program unit.
    int IsUser() const { return IsPouSymbol() ? 0 : 1; }
    // The comment; with the flag set, a unit's symbol gives only the comment's first line.
    PdString GetComment(int bFirstLineOnly) const;
    PdString GetComment() const override { return PdSymbol::GetComment(); }

    // The symbol record, then version 2, the bad value (model string) and the flags with the
    // used bit cleared (16 bits).
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

    bool operator==(const PdGlobal& other) const;
    bool operator!=(const PdGlobal& other) const { return !(*this == other); }

private:
    int Bit(int n) const { return (m_wFlags >> n) & 1; }
    void SetBit(int n, int set)
    {
        const auto mask = static_cast<WORD>(1u << n);
        m_wFlags = static_cast<WORD>((set & 1) != 0 ? (m_wFlags | mask) : (m_wFlags & ~mask));
    }

    PdString m_strBadValue;
    GBL_FLAGS m_wFlags = 0;
};
