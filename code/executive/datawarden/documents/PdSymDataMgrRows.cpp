// PdSymDataMgr: the rows of a symbol table: typed names, values and data types with their
// error marks, whole symbols, rectangles, sorting and the symbol files.
#include <Datawarden/documents/PdSymDataMgr.h>

#include <Ifaceset/codec/COperandTextSettings.h>
#include <Ifaceset/object/EXSymbolsVector.h>
#include <Sysbase/symbols/PdGlbTable.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/symbols/PdSymMap.h>

#include <algorithm>
#include <cstring>

namespace
{

PdSymFileChooser* g_pSymFileChooser = nullptr;

// Flag bits of a global symbol.
constexpr WORD kIllegalType = 0x02;
constexpr WORD kIllegalUseName = 0x04;
constexpr WORD kIllegalSyntaxName = 0x08;
constexpr WORD kIllegalUseValue = 0x10;
constexpr WORD kIllegalSyntaxValue = 0x20;
constexpr WORD kIllegalRange = 0x40;

// The column of the symbol's name.
constexpr LONG kNameColumn = 3;

// The areas I to S.
constexpr DWORD kInToS = 0x7FF;

constexpr DWORD kTimers = DT_TON | DT_TOF | DT_TP;
constexpr DWORD kCounters = DT_CTU | DT_CTD | DT_CTUD;
constexpr DWORD kFromTon = 0xFF800000;

void SetBits(PdGlobal& symbol, WORD bits, bool on)
{
    const WORD flags = symbol.GetFlags();
    symbol.SetFlags(static_cast<WORD>(on ? (flags | bits) : (flags & ~bits)));
}

SYM_RECTANGLE Cell(LONG column, WORD row)
{
    SYM_RECTANGLE rect;
    rect.startColumn = column;
    rect.endColumn = column;
    rect.startRow = row;
    rect.endRow = row;
    return rect;
}

// The first line of a comment.
PdString FirstLine(const PdString& comment)
{
    PdString line = comment;
    const std::string& text = comment.m_Text.Str();
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
        line.m_Text = CString(text.substr(0, end).c_str());
    return line;
}

} // namespace

void PdSetSymFileChooser(PdSymFileChooser* pChooser)
{
    g_pSymFileChooser = pChooser;
}

bool PdSymDataMgr::IecMode() const
{
    return COperandTextSettings::GetProgrammingMode() == 1;
}

template <class F>
LONG PdSymDataMgr::ChangeRow(const Pd_ID& id, WORD row, int bUndo, LONG column, SYM_UNDO_OPTION option, int bStamp,
                             F&& change)
{
    PdGlobal symbol;
    LONG status = m_Sym.GetRow(id, row, symbol);
    if (status < 0)
        return status;
    if (bUndo)
    {
        status = m_Sym.RecordOn(id, Cell(column, row), option);
        if (status < 0)
            return status;
    }
    status = change(symbol);
    // A new name in the name column is taken by the symbol's uses too.
    if (status >= 0)
        status = column == kNameColumn ? m_Sym.RenameRow(id, row, symbol) : m_Sym.SetRow(id, row, symbol, bStamp);
    if (bUndo)
    {
        const LONG off = m_Sym.RecordOff();
        if (status >= 0)
            status = off;
    }
    return status;
}

LONG PdSymDataMgr::GetSymbol(const COperand& operand, PdGlobal& symbol, const Pd_ID& pou) const
{
    if (operand.m_nKind == OPERAND_ADDRESS)
        return m_Sym.GetSymbol(operand.m_Address, symbol, pou);
    if (operand.m_nKind == OPERAND_VARIABLE)
        return m_Sym.GetSymbol(operand.m_Variable.m_strName, symbol, pou);
    return SC_SYM_NOT_OPERAND;
}

LONG PdSymDataMgr::GetSymbol(const COperand& operand, PdGlobal& symbol, const GUID& table) const
{
    if (operand.m_nKind == OPERAND_ADDRESS)
        return m_Sym.GetSymbol(operand.m_Address, symbol, table);
    if (operand.m_nKind == OPERAND_VARIABLE)
        return m_Sym.GetSymbol(operand.m_Variable.m_strName, symbol, table);
    return SC_SYM_NOT_OPERAND;
}

LONG PdSymDataMgr::GetAddress(const CString& name, ADDRESS_STRUCT& address, const GUID& table) const
{
    PdGlobal symbol;
    const LONG status = m_Sym.GetSymbol(name, symbol, table);
    if (status < 0)
        return status;
    if (!symbol.IsValid())
        return SC_SYM_NOT_VALID;
    address = symbol.GetAddress();
    return status;
}

LONG PdSymDataMgr::GetAddress(const CString& name, ADDRESS_STRUCT& address, const Pd_ID& pou) const
{
    PdGlobal symbol;
    const LONG status = m_Sym.GetSymbol(name, symbol, pou);
    if (status < 0)
        return status;
    if (!symbol.IsValid())
        return SC_SYM_NOT_VALID;
    address = symbol.GetAddress();
    return status;
}

LONG PdSymDataMgr::IsDuplicate(const Pd_ID& id, WORD row, int& bName, int& bValue) const
{
    const LONG status = m_Sym.IsRowDupName(id, row, bName);
    if (status < 0)
        return status;
    return m_Sym.IsRowDupAddr(id, row, bValue);
}

LONG PdSymDataMgr::DeleteRow(const Pd_ID& id, WORD first, WORD count)
{
    WORD rows = 0;
    LONG status = m_Sym.GetNumRows(id, rows);
    if (status < 0)
        return status;
    if (count > rows)
        return SC_SYM_TOO_FEW_ROWS;
    SYM_RECTANGLE rect;
    rect.startColumn = 3;
    rect.endColumn = 6;
    rect.startRow = first;
    rect.endRow = static_cast<WORD>(first + count - 1);
    rect.flag = count == rows ? 1 : 0;
    status = m_Sym.RecordOn(id, rect, 6);
    if (status < 0)
        return status;
    for (WORD i = 0; i < count && status >= 0; ++i)
        status = m_Sym.DeleteRow(id, first);
    if (status >= 0 && m_Sym.GetNumRows(id, rows) >= 0 && rows == 0)
        status = m_Sym.InsertRow(id, 0);
    const LONG off = m_Sym.RecordOff();
    return status < 0 ? status : off;
}

LONG PdSymDataMgr::SetName(const Pd_ID& id, WORD row, const VARIABLE_STRUCT& name, int bUndo)
{
    const bool iec = IecMode();
    return ChangeRow(id, row, bUndo, kNameColumn, 0, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         PdString text = symbol.GetName();
                         text.m_Text = name.m_strName;
                         symbol.SetName(text);
                         SetBits(symbol, kIllegalUseName | kIllegalSyntaxName, false);
                         if (!iec)
                             SetBits(symbol, kIllegalType, false);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetName(const Pd_ID& id, WORD row, const CString& name, int bUndo)
{
    const bool iec = IecMode();
    return ChangeRow(id, row, bUndo, kNameColumn, 0, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         PdString text = symbol.GetName();
                         text.m_Text = name;
                         symbol.SetName(text);
                         SetBits(symbol, kIllegalUseName | kIllegalSyntaxName, true);
                         if (!iec)
                             SetBits(symbol, kIllegalType, false);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetValue(const Pd_ID& id, WORD row, const ADDRESS_STRUCT& address, int bUndo)
{
    if (id.type == PD_IDTYPE_SYM_LIB)
        return m_Sym.AllocateLibraryAddresses(id.guid, address);
    const bool iec = IecMode();
    return ChangeRow(id, row, bUndo, 4, 1, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         const DWORD area = address.m_eArea;
                         bool badRange = false;
                         if ((area & kInToS) == 0)
                             badRange = true;
                         else if (area == AREA_AI || area == AREA_AQ)
                             badRange = (address.m_ulOffset & 1) != 0;
                         else
                             badRange = address.m_eMode != ADDR_DIRECT;
                         DWORD type = symbol.GetDataType();
                         switch (address.m_eSize)
                         {
                         case OPSIZE_BIT:
                             if (iec)
                             {
                                 if (area == AREA_T)
                                     type = (type & kTimers) != 0 ? type : DT_TON;
                                 else if (area == AREA_C)
                                     type = (type & kCounters) != 0 ? type : DT_CTU;
                                 else
                                     type = (type & (DT_BOOL | kFromTon)) != 0 ? type : DT_BOOL;
                             }
                             else
                             {
                                 type = DT_BOOL | DT_RS | DT_SR;
                                 if (area == AREA_T || area == AREA_C)
                                     type |= DT_WORD | DT_INT;
                             }
                             break;
                         case OPSIZE_BYTE:
                             type = DT_CHAR | DT_BYTE;
                             if (!iec && area == AREA_V)
                                 type |= DT_STRING;
                             break;
                         case OPSIZE_WORD:
                             if (iec)
                                 type = (type & (DT_WORD | DT_INT)) != 0 ? type : DT_INT;
                             else
                                 type = DT_WORD | DT_INT;
                             break;
                         case OPSIZE_DWORD:
                             if (iec)
                                 type = (type & (DT_DWORD | DT_DINT | DT_REAL)) != 0 ? type : DT_DINT;
                             else
                                 type = DT_DWORD | DT_DINT | DT_REAL;
                             break;
                         default:
                             break;
                         }
                         symbol.SetAddress(address);
                         symbol.SetDataType(type);
                         SetBits(symbol, kIllegalRange, badRange);
                         SetBits(symbol, kIllegalType | kIllegalUseValue | kIllegalSyntaxValue, false);
                         symbol.SetAddressOverlapping(0);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetValue(const Pd_ID& id, WORD row, const LITERAL_STRUCT& literal, int bUndo)
{
    if (id.type == PD_IDTYPE_SYM_LIB)
        return 0;
    const bool iec = IecMode();
    if (iec && bUndo)
    {
        // The literal and the data type it allows are one step.
        LONG status = m_Sym.RecordOn(id, Cell(4, row), 1);
        if (status < 0)
            return status;
        status = SetValue(id, row, literal, 0);
        const LONG off = m_Sym.RecordOff();
        return status < 0 ? status : off;
    }
    LONG status = ChangeRow(id, row, bUndo, 4, 1, 1,
                            [&](PdGlobal& symbol) -> LONG
                            {
                                symbol.SetLiteral(literal);
                                symbol.SetDataType(PdLiteralOperand(literal).GetDataTypes());
                                SetBits(symbol, kIllegalType | kIllegalUseValue | kIllegalSyntaxValue, false);
                                return 0;
                            });
    if (status < 0 || !iec)
        return status;
    DWORD types = 0;
    status = GetTypesForRow(id, row, types);
    if (status < 0)
        return status;
    return ChangeRow(id, row, 0, 4, 1, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         symbol.SetDataType(types);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetValue(const Pd_ID& id, WORD row, const CString& text, int bUndo)
{
    if (id.type == PD_IDTYPE_SYM_LIB)
        return 0;
    return ChangeRow(id, row, bUndo, 4, 1, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         ADDRESS_STRUCT invalid;
                         invalid.m_eMode = ADDR_INVALID;
                         invalid.m_eSize = OPSIZE_UNDEFINED;
                         symbol.SetAddress(invalid);
                         PdString bad = symbol.GetBadValue();
                         bad.m_Text = text;
                         symbol.SetBadValue(bad);
                         SetBits(symbol, kIllegalUseValue | kIllegalSyntaxValue, true);
                         SetBits(symbol, kIllegalRange, false);
                         symbol.SetAddressOverlapping(0);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetDataType(const Pd_ID& id, WORD row, DWORD dataType, int bUndo)
{
    return ChangeRow(id, row, bUndo, 5, 2, 1,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         symbol.SetDataType(dataType);
                         if (symbol.IsAddress())
                         {
                             ADDRESS_STRUCT address = symbol.GetAddress();
                             if (address.m_eArea == AREA_T || address.m_eArea == AREA_C)
                                 address.m_eSize = OPSIZE_BIT;
                             else if ((dataType & (DT_BOOL | DT_RS | DT_SR | DT_BOOL2)) != 0)
                             {
                                 if (address.m_eSize != OPSIZE_BIT)
                                     address.m_ulOffset *= 8;
                                 address.m_eSize = OPSIZE_BIT;
                             }
                             else
                             {
                                 OPERAND_SIZE size = address.m_eSize;
                                 if ((dataType & (DT_CHAR | DT_BYTE)) != 0)
                                     size = OPSIZE_BYTE;
                                 else if ((dataType & (DT_WORD | DT_INT)) != 0)
                                     size = OPSIZE_WORD;
                                 else if ((dataType & (DT_DWORD | DT_DINT | DT_REAL)) != 0)
                                     size = OPSIZE_DWORD;
                                 if (address.m_eSize == OPSIZE_BIT && size != OPSIZE_BIT)
                                     address.m_ulOffset /= 8;
                                 address.m_eSize = size;
                             }
                             const WORD flags = symbol.GetFlags();
                             const DWORD overlaps = symbol.GetAddressOverlapping();
                             symbol.SetAddress(address);
                             symbol.SetFlags(flags);
                             symbol.SetAddressOverlapping(overlaps);
                         }
                         SetBits(symbol, kIllegalType | kIllegalUseValue, false);
                         return 0;
                     });
}

LONG PdSymDataMgr::SetComment(const Pd_ID& id, WORD row, const CString& comment, int bUndo)
{
    return ChangeRow(id, row, bUndo, 6, 3, 0,
                     [&](PdGlobal& symbol) -> LONG
                     {
                         PdString text = symbol.GetComment();
                         text.m_Text = comment;
                         symbol.SetComment(text);
                         return 0;
                     });
}

LONG PdSymDataMgr::GetTypesForRow(const Pd_ID& id, WORD row, DWORD& dataTypes) const
{
    dataTypes = 0;
    PdGlobal symbol;
    const LONG status = m_Sym.GetRow(id, row, symbol);
    if (status < 0)
        return status;
    if (symbol.IsAddress())
    {
        const ADDRESS_STRUCT address = symbol.GetAddress();
        const DWORD area = address.m_eArea;
        if ((area & (AREA_I | AREA_Q | AREA_V | AREA_M | AREA_SM | AREA_S)) != 0)
        {
            switch (address.m_eSize)
            {
            case OPSIZE_BIT:
                dataTypes = DT_BOOL | DT_BOOL2;
                break;
            case OPSIZE_BYTE:
                dataTypes = DT_BYTE | DT_CHAR | (area == AREA_V ? DWORD{DT_STRING} : DWORD{0});
                break;
            case OPSIZE_WORD:
                dataTypes = DT_WORD | DT_INT;
                break;
            case OPSIZE_DWORD:
                dataTypes = DT_DWORD | DT_DINT | DT_REAL;
                break;
            default:
                dataTypes = DT_BOOL | DT_BOOL2 | DT_BYTE | DT_CHAR | DT_WORD | DT_INT | DT_DWORD | DT_DINT | DT_REAL;
                break;
            }
        }
        else if (area == AREA_HC || area == AREA_AC)
            dataTypes = DT_DWORD | DT_DINT | DT_REAL;
        else if (area == AREA_AI || area == AREA_AQ)
            dataTypes = DT_WORD | DT_INT;
        else if (area == AREA_T)
            dataTypes = kTimers;
        else if (area == AREA_C)
            dataTypes = kCounters;
        else
            dataTypes = DT_BOOL | DT_BYTE | DT_WORD | DT_INT | DT_DWORD | DT_DINT | DT_REAL | kFromTon;
        return status;
    }
    if (!symbol.IsLiteral())
        return status;
    const LITERAL_STRUCT literal = symbol.GetLiteral();
    if (!IecMode())
    {
        dataTypes = PdLiteralOperand(literal).GetDataTypes();
        return status;
    }
    switch (literal.m_eType)
    {
    case LITERAL_BOOL:
        dataTypes = DT_BOOL;
        break;
    case LITERAL_UNSIGNED:
    case LITERAL_HEX:
    case LITERAL_BINARY:
    case LITERAL_ASCII:
        switch (literal.m_eSize)
        {
        case OPSIZE_BIT:
            dataTypes = DT_BOOL | DT_BYTE | DT_WORD | DT_DWORD;
            break;
        case OPSIZE_BYTE:
            dataTypes = DT_BYTE | DT_WORD | DT_DWORD;
            break;
        case OPSIZE_WORD:
            dataTypes = DT_WORD | DT_DWORD;
            break;
        case OPSIZE_DWORD:
            dataTypes = DT_DWORD;
            break;
        default:
            break;
        }
        break;
    case LITERAL_SIGNED:
        dataTypes = literal.m_eSize == OPSIZE_DWORD ? DT_DINT : DT_INT | DT_DINT;
        break;
    case LITERAL_REAL:
        dataTypes = DT_REAL;
        break;
    case LITERAL_STRING:
        dataTypes = DT_STRING;
        break;
    default:
        break;
    }
    return status;
}

LONG PdSymDataMgr::InsertSymbol(const Pd_ID& id, const PdGlobal& symbol, int bAllowDuplicates)
{
    const bool iec = IecMode();
    if (!bAllowDuplicates)
    {
        PdGlobal found;
        if (m_Sym.GetSymbol(symbol.GetName().m_Text, found, GUID_NULL) >= 0)
            return SC_SYM_NAME_USED;
        if (symbol.IsAddress() && m_Sym.GetSymbol(symbol.GetAddress(), found, GUID_NULL) >= 0)
            return SC_SYM_VALUE_USED;
    }
    if (symbol.IsAddress())
    {
        const ADDRESS_STRUCT address = symbol.GetAddress();
        if (address.m_eMode != ADDR_DIRECT || (address.m_eArea & kInToS) == 0 || (address.m_eArea & ~kInToS) != 0)
            return SC_SYM_BAD_ADDRESS;
        if (iec)
        {
            DWORD type = symbol.GetDataType();
            if (address.m_eArea == AREA_T)
                type &= ~(DT_WORD | DT_INT | kCounters);
            else if (address.m_eArea == AREA_C)
                type &= ~(DT_WORD | DT_INT | kTimers);
            else
                type &= ~(kTimers | kCounters);
            bool fits = false;
            switch (address.m_eSize)
            {
            case OPSIZE_BIT:
                fits = (type & (DT_BOOL | DT_BOOL2)) != 0;
                break;
            case OPSIZE_BYTE:
                fits = (type & (DT_BYTE | DT_CHAR)) != 0;
                break;
            case OPSIZE_WORD:
                fits = (type & (DT_WORD | DT_INT)) != 0;
                break;
            case OPSIZE_DWORD:
                fits = (type & (DT_DWORD | DT_DINT | DT_REAL)) != 0;
                break;
            default:
                break;
            }
            if (!fits)
                return SC_SYM_TYPE_MISFIT;
        }
    }
    WORD rows = 0;
    LONG status = m_Sym.GetNumRows(id, rows);
    if (status < 0)
        return status;
    if (rows >= MaxRows)
        return SC_SYM_TOO_MANY_ROWS;
    SYM_RECTANGLE rect;
    rect.startColumn = 3;
    rect.endColumn = 6;
    status = m_Sym.RecordOn(id, rect, 5);
    if (status < 0)
        return status;
    status = m_Sym.InsertRow(id, 0);
    if (status >= 0)
    {
        VARIABLE_STRUCT name;
        name.m_wFlags = 1;
        name.m_strName = symbol.GetName().m_Text;
        status = SetName(id, 0, name, 0);
        if (status >= 0 && symbol.IsAddress())
            status = SetValue(id, 0, symbol.GetAddress(), 0);
        else if (status >= 0 && symbol.IsLiteral())
            status = SetValue(id, 0, symbol.GetLiteral(), 0);
        if (status >= 0 && iec)
            status = SetDataType(id, 0, symbol.GetDataType(), 0);
        if (status >= 0)
            status = SetComment(id, 0, FirstLine(symbol.GetComment()).m_Text, 0);
        if (status < 0)
            m_Sym.DeleteRow(id, 0);
    }
    const LONG off = m_Sym.RecordOff();
    return status < 0 ? status : off;
}

LONG PdSymDataMgr::Delete(const Pd_ID& id, const SYM_RECTANGLE& rect, int bRows)
{
    const WORD first = std::min(rect.startRow, rect.endRow);
    const WORD last = std::max(rect.startRow, rect.endRow);
    if (bRows && rect.startColumn <= 3 && rect.endColumn == 6)
    {
        for (int row = last; row >= first; --row)
            m_Sym.DeleteRow(id, static_cast<WORD>(row));
        return 0;
    }
    const PdGlobal empty;
    for (WORD row = first; row <= last; ++row)
    {
        for (LONG column = rect.startColumn; column <= rect.endColumn; ++column)
        {
            switch (column)
            {
            case 3:
                SetName(id, row, CString(), 0);
                break;
            case 4:
                SetValue(id, row, CString(), 0);
                break;
            case 5:
                SetDataType(id, row, empty.GetDataType(), 0);
                break;
            case 6:
                SetComment(id, row, empty.GetComment().m_Text, 0);
                break;
            default:
                break;
            }
        }
        if (row == 0xFFFF)
            break;
    }
    return 0;
}

LONG PdSymDataMgr::DeleteRect(const Pd_ID& id, const SYM_RECTANGLE& rect)
{
    LONG status = m_Sym.RecordOn(id, rect, 7);
    if (status < 0)
        return status;
    status = Delete(id, rect, TRUE);
    WORD rows = 0;
    if (status >= 0 && m_Sym.GetNumRows(id, rows) >= 0 && rows == 0)
        status = m_Sym.InsertRow(id, 0);
    const LONG off = m_Sym.RecordOff();
    return status < 0 ? status : off;
}

LONG PdSymDataMgr::CheckPasteRoom(const Pd_ID& id, WORD start, size_t count) const
{
    WORD rows = 0;
    const LONG status = m_Sym.GetNumRows(id, rows);
    if (status < 0)
        return status;
    const size_t end = std::max<size_t>(static_cast<size_t>(start) + count, rows);
    return end > MaxRows ? SC_SYM_TOO_MANY_ROWS : 0;
}

LONG PdSymDataMgr::ReplaceRows(const Pd_ID& id, WORD start, SYM_RECTANGLE& rect,
                               const CArray<PdGlobal, const PdGlobal&>& symbols)
{
    WORD rows = 0;
    LONG status = m_Sym.GetNumRows(id, rows);
    if (status < 0)
        return status;
    const int count = symbols.GetSize();
    if (status = CheckPasteRoom(id, start, static_cast<size_t>(count)); status != 0)
        return status;
    const int appended = std::max(0, start + count - rows);
    rect.flag = static_cast<WORD>(appended);
    status = m_Sym.RecordOn(id, rect, 9);
    if (status < 0)
        return status;
    // The transaction takes the table once, before the first row; the rows' operations take
    // no snapshot of their own, and a failed paste is put back whole.
    status = m_Sym.SetRollbackWhole(TRUE);
    for (int i = 0; i < appended && status >= 0; ++i)
        status = m_Sym.InsertRow(id, static_cast<WORD>(rows + i));
    const bool iec = IecMode();
    for (int i = 0; i < count && status >= 0; ++i)
    {
        const PdGlobal& source = symbols[i];
        const WORD row = static_cast<WORD>(start + i);
        for (LONG column = rect.startColumn; column <= rect.endColumn && status >= 0; ++column)
        {
            switch (column)
            {
            case 3:
            {
                VARIABLE_STRUCT name;
                name.m_wFlags = 1;
                name.m_strName = source.GetName().m_Text;
                status = SetName(id, row, name, 0);
                break;
            }
            case 4:
                // A value that did not parse arrives as its text, marked as it was.
                if (source.IsIllegalSyntaxValue())
                    status = SetValue(id, row, source.GetBadValue().m_Text, 0);
                else if (source.IsAddress())
                    status = SetValue(id, row, source.GetAddress(), 0);
                else if (source.IsLiteral())
                    status = SetValue(id, row, source.GetLiteral(), 0);
                break;
            case 5:
                if (iec)
                    status = SetDataType(id, row, source.GetDataType(), 0);
                break;
            case 6:
                status = SetComment(id, row, FirstLine(source.GetComment()).m_Text, 0);
                break;
            default:
                break;
            }
        }
    }
    if (status < 0)
    {
        m_Sym.RecordAbort();
        return status;
    }
    return m_Sym.RecordOff();
}

int PdSymDataMgr::AreaRank(DWORD area, LONG mnemonicSet)
{
    struct Rank
    {
        DWORD area;
        int international;
        int tessaly;
    };
    static constexpr Rank kRanks[] = {
        {AREA_AI, 1, 3}, {AREA_AQ, 2, 2}, {AREA_C, 3, 11}, {AREA_HC, 4, 5}, {AREA_I, 5, 4},   {AREA_M, 6, 6},
        {AREA_Q, 7, 1},  {AREA_SM, 8, 7}, {AREA_S, 9, 8},  {AREA_T, 10, 9}, {AREA_V, 11, 10},
    };
    for (const Rank& rank : kRanks)
        if (rank.area == area)
            return mnemonicSet == 1 ? rank.international : rank.tessaly;
    return 12;
}

LONG PdSymDataMgr::CompareAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b, LONG mnemonicSet)
{
    return CompareRankedAddress(a, b, AreaRank(a.m_eArea, mnemonicSet), AreaRank(b.m_eArea, mnemonicSet));
}

LONG PdSymDataMgr::CompareRankedAddress(const ADDRESS_STRUCT& a, const ADDRESS_STRUCT& b, int areaA, int areaB)
{
    if (areaA != areaB)
        return areaA > areaB ? 1 : -1;
    auto sizeRank = [](const ADDRESS_STRUCT& x, int areaRank)
    {
        switch (x.m_eSize)
        {
        case OPSIZE_BIT:
            return 0;
        case OPSIZE_BYTE:
            return 1;
        case OPSIZE_DWORD:
            return 2;
        case OPSIZE_WORD:
            return 3;
        default:
            return areaRank;
        }
    };
    const int sizeA = sizeRank(a, areaA);
    const int sizeB = sizeRank(b, areaB);
    if (sizeA != sizeB)
        return sizeA > sizeB ? 1 : -1;
    if (a.m_ulOffset != b.m_ulOffset)
        return a.m_ulOffset > b.m_ulOffset ? 1 : -1;
    return 0;
}

LONG PdSymDataMgr::CompareValue(const COperand& a, const COperand& b)
{
    if (a.m_nKind == OPERAND_ADDRESS && b.m_nKind == OPERAND_ADDRESS)
        return CompareAddress(a.m_Address, b.m_Address, COperandTextSettings::GetMnemonicSet());
    if (a.m_nKind != b.m_nKind)
        return a.m_nKind > b.m_nKind ? 1 : -1;
    auto order = [](auto x, auto y) -> LONG { return x > y ? 1 : x < y ? -1 : 0; };
    if (a.m_nKind == OPERAND_LITERAL)
    {
        const LITERAL_STRUCT& x = a.m_Literal;
        const LITERAL_STRUCT& y = b.m_Literal;
        auto numeric = [](LITERAL_TYPE type)
        {
            return type == LITERAL_UNSIGNED || type == LITERAL_SIGNED || type == LITERAL_HEX ||
                   type == LITERAL_BINARY || type == LITERAL_ASCII;
        };
        auto widened = [](const LITERAL_STRUCT& l)
        {
            if (l.m_eSize == OPSIZE_BYTE)
                return ZelSignExtend8(l.m_Data.m_ulValue);
            if (l.m_eSize == OPSIZE_WORD)
                return ZelSignExtend16(l.m_Data.m_ulValue);
            return l.m_Data.m_ulValue;
        };
        if (numeric(x.m_eType) && numeric(y.m_eType))
            return order(widened(x), widened(y));
        if (x.m_eSize != y.m_eSize)
            return order(static_cast<LONG>(x.m_eSize), static_cast<LONG>(y.m_eSize));
        switch (x.m_eSize)
        {
        case OPSIZE_BYTE:
            return order(x.m_Data.m_ulValue & 0xFF, y.m_Data.m_ulValue & 0xFF);
        case OPSIZE_WORD:
            return order(x.m_Data.m_ulValue & 0xFFFF, y.m_Data.m_ulValue & 0xFFFF);
        case OPSIZE_DWORD:
            return order(x.m_Data.m_ulValue, y.m_Data.m_ulValue);
        default:
            break;
        }
        if (x.m_Data.m_ulValue != y.m_Data.m_ulValue)
            return order(x.m_Data.m_ulValue, y.m_Data.m_ulValue);
        const int blind = strcasecmp(x.m_Data.m_strText.GetString(), y.m_Data.m_strText.GetString());
        if (blind != 0)
            return blind > 0 ? 1 : -1;
        const int exact = std::strcmp(x.m_Data.m_strText.GetString(), y.m_Data.m_strText.GetString());
        return exact > 0 ? 1 : exact < 0 ? -1 : 0;
    }
    if (a.m_nKind == OPERAND_VARIABLE)
    {
        const int exact = std::strcmp(a.m_Variable.m_strName.GetString(), b.m_Variable.m_strName.GetString());
        return exact > 0 ? 1 : exact < 0 ? -1 : 0;
    }
    return 0;
}

LONG PdSymDataMgr::Sort(const Pd_ID& id, SORT_ORDER order)
{
    PdGlbTable* pTable = nullptr;
    LONG status = m_Sym.GetSymTable(id, pTable);
    if (status < 0)
        return status;
    // A sort cannot be undone.
    m_Sym.FlushUndo(id);
    if (order == SORT_NAME_ASCENDING || order == SORT_NAME_DESCENDING)
    {
        pTable->SortNames(order == SORT_NAME_ASCENDING ? TRUE : FALSE);
        return 0;
    }
    if (order != SORT_VALUE_ASCENDING && order != SORT_VALUE_DESCENDING)
        return 0;
    const int rows = pTable->GetSize();
    for (int pass = 0; pass + 1 < rows; ++pass)
    {
        bool swapped = false;
        for (int i = 0; i + 1 < rows; ++i)
        {
            const COperand upper = pTable->GetAt(i)->GetValue();
            const COperand lower = pTable->GetAt(i + 1)->GetValue();
            bool swap = false;
            if (upper.m_nKind == OPERAND_NONE)
                swap = lower.m_nKind != OPERAND_NONE;
            else if (lower.m_nKind == OPERAND_NONE)
                swap = false;
            else if (order == SORT_VALUE_ASCENDING)
                swap = CompareValue(upper, lower) > 0;
            else
                swap = CompareValue(lower, upper) > 0;
            if (swap)
            {
                pTable->SwapAt(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    return 0;
}

LONG PdSymDataMgr::GetNamesFromType(DWORD dataTypes, EXSymbolsVector& symbols) const
{
    const PdSymNameMap* pNames = nullptr;
    const LONG status = m_Sym.GetSymbols(pNames);
    if (status < 0)
        return status;
    using Tree = PdSymNameMap::Tree;
    for (Tree::SNode* pNode = pNames->GetTree().GetStartNode(); pNode != nullptr; pNode = Tree::NextNode(pNode))
    {
        PdSymbol* pSymbol = nullptr;
        if (pNode->value == nullptr || !pNode->value->Get(pSymbol) || pSymbol == nullptr)
            continue;
        if ((pSymbol->GetDataType() & dataTypes) == 0 || !pSymbol->IsValid())
            continue;
        SYM_ELEMENT element;
        element.strName = pSymbol->GetName().m_Text;
        symbols.Add(element);
    }
    return 0;
}

LONG PdSymDataMgr::SetProtection(const Pd_ID& id, Pd_PROTECTION protection, const CString& password)
{
    CByteArray bytes;
    bytes.SetSize(4);
    const std::string& text = password.Str();
    for (int i = 0; i < 4; ++i)
        bytes[i] = i < static_cast<int>(text.size()) ? static_cast<BYTE>(text[static_cast<size_t>(i)]) : 0;
    const LONG status = m_Sym.SetProtection(id, protection, bytes);
    if (status >= 0)
        m_Sym.FlushUndo(id);
    return status;
}

LONG PdSymDataMgr::CreateUndefinedSymbolTable(Pd_ID& id)
{
    LONG status = Insert(PD_IDTYPE_SYM_FIRST, id, FALSE);
    if (status < 0)
        return status;
    status = m_Sym.AddUndefinedSymbols(id);
    WORD rows = 0;
    if (status >= 0 && m_Sym.GetNumRows(id, rows) >= 0 && rows > 0)
        return 0;
    const LONG deleted = m_Sym.Delete(id);
    if (deleted < 0)
        return deleted;
    return status < 0 ? status : SC_SYM_NO_UNDEFINED;
}

namespace
{
const char* const kSymExtension = "sym";
const char* const kSymFilter = "Symbol Files (*.sym)|*.sym||";
} // namespace

LONG PdSymDataMgr::LoadSymbolTable(const Pd_ID& id)
{
    if (g_pSymFileChooser == nullptr || g_pProject == nullptr)
        return SC_SYM_FILE_FAILED;
    CString path;
    if (!g_pSymFileChooser->ChooseOpen(kSymExtension, kSymFilter, path))
        return 0;
    return g_pProject->LoadSymbolTable(id, path) == 0 ? SC_SYM_FILE_FAILED : 0;
}

LONG PdSymDataMgr::SaveSymbolTable(const Pd_ID& id)
{
    if (g_pSymFileChooser == nullptr || g_pProject == nullptr)
        return SC_SYM_FILE_FAILED;
    CString path;
    if (!g_pSymFileChooser->ChooseSave(kSymExtension, kSymFilter, path))
        return 0;
    return g_pProject->SaveSymbolTable(id, path) == 0 ? SC_SYM_FILE_FAILED : 0;
}

LONG PdSymDataMgr::LoadSystemTable(Pd_ID& id)
{
    id.type = PD_IDTYPE_SYM_FIRST;
    id.offset = 0xFFFF;
    if (g_pProject == nullptr)
        return SC_SYM_FILE_FAILED;
    return g_pProject->LoadSystemTable(id) == 0 ? SC_SYM_FILE_FAILED : 0;
}
