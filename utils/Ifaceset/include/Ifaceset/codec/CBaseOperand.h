// The abstract operand of a controller instruction: its flags word, its kind and the
// operations every operand offers.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/IRecordStream.h>

#include <com/Unknown.h>

#include <win/WinTypes.h>

class CDumpContext;
class CFile;

// The operand's flags word.
enum DATA_FLAGS_MASK : DWORD
{
    DF_ILLEGAL_SYNTAX = 0x1,
    DF_INITIAL = 0x2,
    DF_FORCE_1 = 0x10,
    DF_FORCE_2 = 0x20,
    DF_FORCE_3 = 0x40,
};

inline constexpr GUID CLSID_CBaseOperand = ZelGuidLiteral("{DE32905D-C7F9-11D5-9CB9-00065B86EC20}");

class CBaseOperand
{
public:
    // A new operand is initial: it has no value yet.
    CBaseOperand() = default;
    CBaseOperand(const CBaseOperand& other) = default;
    CBaseOperand& operator=(const CBaseOperand& other) = default;
    virtual ~CBaseOperand() = default;

    // A new copy of the operand; the caller owns it.
    virtual CBaseOperand* Copy() const = 0;
    // This operand when the class or one of its bases has the id, else null.
    virtual void* QueryBase(REFGUID clsid) = 0;
    // Kinds and flags equal (the derived classes compare their own fields too).
    virtual bool operator==(const CBaseOperand& other) const = 0;
    virtual bool operator!=(const CBaseOperand& other) const = 0;
    virtual ADDRESSING_MODE GetAddressingMode() const { return ADDR_INVALID; }
    virtual OPERAND_TYPE GetOperandType() const = 0;
    // The operand as a record: its kind, its own part, its flags; the other parts at their
    // defaults.
    virtual operator COperand() const = 0;
    virtual void SetOperandUnion(const COperand& operand) = 0;
    // Diagnostic texts.
    virtual void Dump(CFile& file) const = 0;
    virtual void Dump(CDumpContext& dc) const = 0;
    // The stored form; the base writes its version byte and flags word.
    virtual void Store(IRecordStream& stream) const = 0;
    virtual void Retrieve(IRecordStream& stream) = 0;
    // The number that a subroutine call reads from its operand 0.
    virtual int GetAsSubId() const { return 0; }

    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD flags) { m_dwFlags = flags; }
    void SetIllegalSyntax(int set) { SetFlag(DF_ILLEGAL_SYNTAX, set); }
    int IsIllegalSyntax() const { return (m_dwFlags & DF_ILLEGAL_SYNTAX) != 0 ? 1 : 0; }
    void SetInitial(int set) { SetFlag(DF_INITIAL, set); }
    int IsInitial() const { return (m_dwFlags & DF_INITIAL) != 0 ? 1 : 0; }
    int IsValid() const { return (m_dwFlags & (DF_ILLEGAL_SYNTAX | DF_INITIAL)) == 0 ? 1 : 0; }
    int IsLiteral() const { return GetOperandType() == OPERAND_LITERAL ? 1 : 0; }
    int IsAddress() const { return GetOperandType() == OPERAND_ADDRESS ? 1 : 0; }
    int IsVariable() const { return GetOperandType() == OPERAND_VARIABLE ? 1 : 0; }
    void SetForceFlags(int first, int second, int third)
    {
        SetFlag(DF_FORCE_1, first);
        SetFlag(DF_FORCE_2, second);
        SetFlag(DF_FORCE_3, third);
    }

protected:
    // Reads the base part; without-version skips its version byte (older stored forms).
    // Only the syntax and initial bits come back.
    void Retrieve(IRecordStream& stream, int withoutVersion);

    void SetFlag(DWORD bit, int set)
    {
        if (set != 0)
            m_dwFlags |= bit;
        else
            m_dwFlags &= ~bit;
    }

    DWORD m_dwFlags = DF_INITIAL;
};
