// PdWizardDataMgr: the data-block row primitives: writing one row of the current data page,
// reading one back, and reading a text kept in one or two rows.
#include <Datawarden/wizard/PdWizardDataMgr.h>

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Datawarden/documents/PdSymDataMgr.h>
#include <Ifaceset/codec/CBaseOperand.h>
#include <Sysbase/data/PdDBLine.h>
#include <Sysbase/symbols/PdGlobal.h>

namespace
{

// Marked noreturn so that functions returning a value can end a failing branch here without a
// return statement of their own.
[[noreturn]] void ThrowRowStatus(LONG status, int line)
{
    ThrowStatusCode(status, line, "wizdatamgr");
}

// Evaluates the call once and throws on a nonzero status. The do/while wrapper makes it a single
// statement, and __LINE__ expands to the line that uses the macro, so the status carries the place
// of the failing call.
#define WIZ_ROW_CHECK(call)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG wizRowStatus = (call);                                                                              \
        if (wizRowStatus != 0)                                                                                         \
            ThrowRowStatus(wizRowStatus, __LINE__);                                                                    \
    } while (0)

// The operand at the index as a record; SC_WIZ_BAD_ROW when the row has none.
COperand RowOperand(const PdDBLine& line, int index)
{
    // The range is tested on the int before the cast to WORD; a negative index would otherwise
    // turn into a large positive one.
    const CBaseOperand* pOperand =
        index >= 0 && index < line.GetOperandCnt() ? line.GetOperand(static_cast<WORD>(index)) : nullptr;
    if (pOperand == nullptr)
        ThrowRowStatus(SC_WIZ_BAD_ROW, __LINE__);
    return static_cast<COperand>(*pOperand);
}

// An undefined name is reported by throwing the lookup's status, so the caller never goes on with
// a default symbol.
PdGlobal LookUpRowSymbol(const CString& name)
{
    PdGlobal symbol;
    WIZ_ROW_CHECK(g_SymDataMgr.GetSymbol(name, symbol, GUID_NULL));
    return symbol;
}

// Accepts 0 to 65535. Without the test the cast would wrap, and row 65536 would be written over
// row 0.
WORD CheckedRowIndex(int row)
{
    if (row < 0 || row > 0xFFFF)
        ThrowRowStatus(SC_WIZ_BAD_ROW, __LINE__);
    return static_cast<WORD>(row);
}

} // namespace

// Writes to m_CurrentPage, so SetCurrentDataPage has to come first. A failure is thrown, not
// returned, which lets the block writers issue row after row without testing each one.
void PdWizardDataMgr::InsertDBLine(int row, const ADDRESS_STRUCT& address, const LITERAL_STRUCT& value,
                                   const CString* pComment)
{
    WIZ_ROW_CHECK(g_DBDataMgr.SetLine(m_CurrentPage, CheckedRowIndex(row), address, value, pComment));
}

void PdWizardDataMgr::InsertDBLine(int row, const ADDRESS_STRUCT& address, const CByteArray& bytes, LITERAL_TYPE type,
                                   const CString* pComment)
{
    WIZ_ROW_CHECK(g_DBDataMgr.SetLine(m_CurrentPage, CheckedRowIndex(row), address, bytes, type, pComment));
}

void PdWizardDataMgr::InsertDBLine(int row, const ADDRESS_STRUCT& address, const CString& text, const CString* pComment)
{
    WIZ_ROW_CHECK(g_DBDataMgr.SetLine(m_CurrentPage, CheckedRowIndex(row), address, text, pComment));
}

// Reports failure by status and does not throw, unlike the other row helpers. The read's own
// status comes first, then the status kept in the line; count is set only when both are 0, so it
// must not be used after a failure.
LONG PdWizardDataMgr::GetDataBlockRow(WORD row, PdDBLine& line, int& count)
{
    const LONG status = m_Db.GetRow(m_CurrentPage, row, line);
    if (status != 0)
        return status;
    if (line.GetStatus() != 0)
        return line.GetStatus();
    count = line.GetOperandCnt();
    return 0;
}

// Takes the address from the row's first operand. A missing operand, one that is neither address
// nor variable, and an undefined symbol all throw, so callers that want to skip such rows wrap the
// call in ZelCatchStatus.
ADDRESS_STRUCT PdWizardDataMgr::GetStartingAddressForRow(const PdDBLine& line)
{
    const COperand operand = RowOperand(line, 0);
    if (operand.m_nKind == OPERAND_ADDRESS)
        return operand.m_Address;
    if (operand.m_nKind != OPERAND_VARIABLE)
        ThrowRowStatus(SC_WIZ_BAD_ROW, __LINE__);
    // A symbol stands for its address, taken the way the operand takes it (& or *).
    ADDRESS_STRUCT address = LookUpRowSymbol(operand.m_Variable.m_strName).GetAddress();
    address.m_eMode = operand.m_Variable.m_eKind;
    return address;
}

// A symbol that is defined but is no literal gives a default LITERAL_STRUCT and does not throw;
// callers then sort it out by testing the type or value.
LITERAL_STRUCT PdWizardDataMgr::GetRowLiteralAtIndex(const PdDBLine& line, int index)
{
    const COperand operand = RowOperand(line, index);
    if (operand.m_nKind == OPERAND_LITERAL)
        return operand.m_Literal;
    if (operand.m_nKind != OPERAND_VARIABLE)
        ThrowRowStatus(SC_WIZ_BAD_ROW, __LINE__);
    const PdGlobal symbol = LookUpRowSymbol(operand.m_Variable.m_strName);
    return symbol.IsLiteral() ? symbol.GetLiteral() : LITERAL_STRUCT();
}

// Reads a text whose length the caller knows, and leaves row on the one after the last row used.
// Rows without operands ahead of the text are skipped; the loop has no row limit of its own and
// ends at a row with an operand or by throwing a failed read.
CString PdWizardDataMgr::ReadDBStringOfLen(WORD& row, int length)
{
    PdDBLine line;
    int count = 0;
    do
    {
        WIZ_ROW_CHECK(GetDataBlockRow(row, line, count));
        ++row;
    } while (count < 1);
    // The address is not needed; the call is made because it throws when the row does not begin
    // with a usable one.
    GetStartingAddressForRow(line);
    const LITERAL_STRUCT first = GetRowLiteralAtIndex(line, 1);
    // The one-row shape: an address and a single ASCII value. A text of another length is an error
    // here and does not lead on to the two-row shape.
    if (count == 2 && first.m_eType == LITERAL_ASCII)
    {
        if (first.m_Data.m_strText.GetLength() != length)
            ThrowRowStatus(SC_WIZ_BAD_BLOCK, __LINE__);
        return first.m_Data.m_strText;
    }
    // The two-row shape: a length row (not compared here), then the string row.
    PdDBLine text;
    // The string must be in the very next row. An empty row is not skipped here: asking it for
    // operand 1 throws SC_WIZ_BAD_ROW.
    WIZ_ROW_CHECK(GetDataBlockRow(row, text, count));
    ++row;
    const LITERAL_STRUCT value = GetRowLiteralAtIndex(text, 1);
    if (value.m_eType != LITERAL_ASCII || value.m_eSize != OPSIZE_STRING ||
        value.m_Data.m_strText.GetLength() != length)
        ThrowRowStatus(SC_WIZ_BAD_BLOCK, __LINE__);
    return value.m_Data.m_strText;
}

// Works like ReadDBStringOfLen, but takes the length from the data. A one-row text is returned
// whatever its length, as nothing states what it should be.
CString PdWizardDataMgr::ReadDBStringAnyLen(WORD& row)
{
    PdDBLine line;
    int count = 0;
    do
    {
        WIZ_ROW_CHECK(GetDataBlockRow(row, line, count));
        ++row;
    } while (count < 1);
    GetStartingAddressForRow(line);
    const LITERAL_STRUCT first = GetRowLiteralAtIndex(line, 1);
    if (count == 2 && first.m_eType == LITERAL_ASCII)
        return first.m_Data.m_strText;
    PdDBLine text;
    WIZ_ROW_CHECK(GetDataBlockRow(row, text, count));
    ++row;
    const LITERAL_STRUCT value = GetRowLiteralAtIndex(text, 1);
    // The first row's value must equal the length of the string that follows: a length row of 5
    // goes with "HELLO", while "HELL" throws SC_WIZ_BAD_BLOCK.
    if (value.m_eType != LITERAL_ASCII || value.m_eSize != OPSIZE_STRING ||
        value.m_Data.m_strText.GetLength() != static_cast<int>(first.m_Data.m_ulValue))
        ThrowRowStatus(SC_WIZ_BAD_BLOCK, __LINE__);
    return value.m_Data.m_strText;
}

#undef WIZ_ROW_CHECK
