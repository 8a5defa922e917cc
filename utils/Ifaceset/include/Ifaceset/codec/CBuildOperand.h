// Operand text builder: the text that the user reads and types for addresses, literals,
// symbolic operands, data types and variable classes.
#pragma once

#include <Ifaceset/codec/COperand.h>

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <string>

class CByteArray;
class Pd_ID;

// Data types, one bit per type name.
enum DATA_TYPE_MASK : DWORD
{
    DT_NONE = 0x0,
    DT_ANY_BIT = 0x1,
    DT_BOOL = 0x2,
    DT_BYTE = 0x4,
    DT_WORD = 0x8,
    DT_DWORD = 0x10,
    DT_ANY_INT = 0x20,
    DT_INT = 0x40,
    DT_DINT = 0x80,
    DT_USINT = 0x100,
    DT_UINT = 0x200,
    DT_UDINT = 0x400,
    DT_ANY_REAL = 0x800,
    DT_REAL = 0x1000,
    DT_ANY_TIME = 0x2000,
    DT_TIME = 0x4000,
    DT_SBR = 0x8000,
    DT_INT_POU = 0x10000,
    DT_OB = 0x20000,
    DT_CHAR = 0x40000,
    DT_ANY_STRING = 0x80000,
    DT_STRING = 0x100000,
    DT_NETR_STRUCT = 0x200000,
    DT_PID_STRUCT = 0x400000,
    DT_TON = 0x800000,
    DT_TOF = 0x1000000,
    DT_TP = 0x2000000,
    DT_CTU = 0x4000000,
    DT_CTD = 0x8000000,
    DT_CTUD = 0x10000000,
    DT_RS = 0x20000000,
    DT_SR = 0x40000000,
    DT_BOOL2 = 0x80000000,
};

// The class of a local variable.
enum VAR_TYPE : LONG
{
    VAR_IN = 0,
    VAR_IN_OUT = 1,
    VAR_OUT = 2,
    VAR_TEMP = 3,
    VAR_EXTERNAL = 4,
};

// Keeps no state: every text depends only on the arguments and on the two settings of
// COperandTextSettings, read at each call. No operation throws; values outside the tables
// give empty text.
class CBuildOperand
{
public:
    CBuildOperand() = default;
    CBuildOperand(const CBuildOperand&) = default;
    CBuildOperand& operator=(const CBuildOperand&) = default;
    virtual ~CBuildOperand() = default;

    // The text of the operand by its kind, "????" for a symbolic operand without text.
    CString GetOperand(const Pd_ID& id, const COperand& operand) const;
    // The text of the operand; symbolic for every kind but literal and address.
    CString GetOperandString(const COperand& operand) const;

    CString BuildAddressString(const ADDRESS_STRUCT& address) const;
    // Appends the text BuildAddressString gives, without a string of its own.
    void AppendAddressString(const ADDRESS_STRUCT& address, std::string& out) const;
    CString BuildLiteralString(const LITERAL_STRUCT& literal) const;
    // Corrects the literal in place for status display, then gives its status text.
    CString BuildLiteralStatusString(LITERAL_STRUCT& literal) const;
    // The bytes as a STRING constant; the empty string for no bytes.
    CString BuildLiteralString(const CByteArray& bytes) const;
    CString BuildSymbolString(const VARIABLE_STRUCT& variable) const;
    CString BuildTypeString(DWORD mask) const;
    CString BuildVarTypeString(LONG varType) const;
    // Sets the mask to the bit of the first type name equal to the text (case ignored);
    // 1 when one matched, else 0 with the mask 0.
    int GetDataTypeMask(const CString& text, DWORD& mask) const;

    static int IsNANFloat(DWORD value);
    static int InfiniteFloat(DWORD value);
    static int PositiveInfiniteFloat(DWORD value);
    static int NegativeInfiniteFloat(DWORD value);
    static int IsLegalSymbolCharacter(char ch);

    CString RemoveLocalInfo(const CString& text) const;
    CString RemoveExtraOperandInfo(const CString& text, int& removed) const;
    CString ConvertSymbolCharacters(const CString& text) const;

protected:
    CString BuildStringLiteral(const CString& text) const;
    CString BuildAsciiLiteral(const CString& text) const;
    CString BuildCharLiteral(const CString& text, char quote) const;
    CString GetMemoryType(const ADDRESS_STRUCT& address) const;
    CString GetAddress(const ADDRESS_STRUCT& address) const;
    CString GetLiteralValue(const LITERAL_STRUCT& literal, int status) const;
    CString GetBinaryValue(const LITERAL_STRUCT& literal, int status) const;
    // Quotient of value by divisor into quotient; returns the remainder.
    DWORD CalculateTime(DWORD& quotient, DWORD value, DWORD divisor) const;
    CString BuildTimeString(DWORD number, const char* unit) const;
    void CorrectLiteralStatusValue(LITERAL_STRUCT& literal) const;
};
