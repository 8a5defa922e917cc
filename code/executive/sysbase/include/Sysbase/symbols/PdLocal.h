// PdLocal: a variable of a program unit's local variable table.
#pragma once

#include <Sysbase/symbols/PdSymbol.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

extern const GUID g_pdLocalID;

// LOC_FLAGS: bit 0 editable (a row the user defined), 1 illegal data type, 2 illegal use of
// the name, 3 illegal name syntax, 4 illegal use of the value, 5 illegal value syntax, 6 used.
using LOC_FLAGS = WORD;

class PdLocal : public PdSymbol
{
public:
    explicit PdLocal(PdObject* pContainer = nullptr);
    PdLocal(const PdLocal& other);
    ~PdLocal() override;

    PdObject& operator=(const PdObject* pSource) override;
    PdLocal& operator=(const PdLocal& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    PdObject* Clone() const override;
    void Empty() override;
    static PdObject* Factory();

    VAR_TYPE GetVarType() const { return m_nVarType; }
    void SetVarType(VAR_TYPE nType) { m_nVarType = nType; }
    DWORD GetMemArea() const { return m_dwMemArea; }
    void SetMemArea(DWORD dwArea) { m_dwMemArea = dwArea; }
    STATUS_FORMAT GetStatFormat() const { return m_nStatFormat; }
    void SetStatFormat(STATUS_FORMAT nFormat) { m_nStatFormat = nFormat; }
    LOC_FLAGS GetFlags() const { return m_wFlags; }
    void SetFlags(LOC_FLAGS wFlags) { m_wFlags = wFlags; }

    int IsEditable() const { return Bit(0); }
    void SetEditable(int set) { SetBit(0, set); }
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
    virtual int IsUsed() const { return Bit(6); }
    virtual void SetUsed(int set) { SetBit(6, set); }

    // Sets the data type; the illegal-data-type bit is set exactly when the type is 0.
    void SetDataType(DWORD dwDataType) override;
    // Editable, none of bits 1 to 5 set and no address overlap.
    int IsValid() const override;
    // None of bits 1 to 5 set and no address overlap; the editable bit takes no part.
    int IsValidParm() const;
    // A parameter of the unit: kind IN, IN_OUT or OUT.
    int IsParameter() const { return m_nVarType < VAR_TEMP ? 1 : 0; }

    // The symbol record, then version 1, the kind (byte), the memory areas (32 bits), the
    // status format (signed 32 bits) and the flags (16 bits). A kind outside 0 to 255 is
    // refused.
    void Store(CCompMemFile& file) const;
    void Retrieve(CCompMemFile& file);

    // Every field equal, the name compared exactly.
    bool operator==(const PdLocal& other) const;
    bool operator!=(const PdLocal& other) const { return !(*this == other); }

private:
    int Bit(int n) const { return (m_wFlags >> n) & 1; }
    void SetBit(int n, int set)
    {
        const auto mask = static_cast<WORD>(1u << n);
        m_wFlags = static_cast<WORD>((set & 1) != 0 ? (m_wFlags | mask) : (m_wFlags & ~mask));
    }

    VAR_TYPE m_nVarType = VAR_TEMP;
    DWORD m_dwMemArea = 0;
    STATUS_FORMAT m_nStatFormat = STATUS_FORMAT_NONE;
    LOC_FLAGS m_wFlags = 0;
};
