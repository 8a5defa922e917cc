// The symbol-table verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Sym.h>
#include "VerbBodiesEnd.h"

#include "VerbOperand.h"
#include "VerbStatusLoop.h"
#include "SrvSettings.h"
#include "SymValidate.h"
#include <Stashcheck/CommonClipboard.h>

namespace
{

constexpr long SC_SYM_BAD_NAME_TEXT = ZelResult(0xA0000967);
constexpr long SC_SYM_BAD_VALUE_TEXT = ZelResult(0xA0000968);

// Row flags of the symbol table editor.
constexpr DWORD kFlagTypeCell = 0x0001;
constexpr DWORD kFlagNameUse = 0x0008;
constexpr DWORD kFlagValueUse = 0x0010;
constexpr DWORD kFlagNameText = 0x0040;
constexpr DWORD kFlagValueText = 0x0080;
constexpr DWORD kFlagOverlap = 0x0200;
constexpr DWORD kFlagUnused = 0x0400;
constexpr DWORD kFlagAddress = 0x0800;
constexpr DWORD kFlagConstant = 0x1000;

// Areas that a symbol may not name: SD, AC, L and the program units.
constexpr DWORD kNoSymbolAreas = 0xE3800;

bool IecMode()
{
    return SrvSettings::IecMode() == 1;
}

} // namespace

namespace SymValidate
{

// The name check: flag 0x40 stays set unless the text is one symbol name without a prefix.
void ValidateSymName(const CString& text, SYM_ELEMENT_FLAGS_MASK& flags, VARIABLE_STRUCT& variable, CString& name)
{
    flags = kFlagNameText;
    name = text;
    COperand operand;
    if (!VerbParseOperand(text, operand) || operand.m_nKind != OPERAND_VARIABLE ||
        operand.m_Variable.m_eKind != ADDR_DIRECT)
        return;
    flags &= ~kFlagNameText;
    variable = operand.m_Variable;
    name = operand.m_Variable.m_strName;
}

// The value check: flag 0x80 stays set unless the text is a constant or a direct address
// that a symbol may name.
void ValidateSymValue(const CString& text, SYM_ELEMENT_FLAGS_MASK& flags, COperand& value, CString& valueText)
{
    flags = kFlagValueText;
    valueText = text;
    COperand operand;
    if (!VerbParseOperand(text, operand))
        return;
    if (operand.m_nKind == OPERAND_LITERAL)
    {
        value.m_nKind = OPERAND_LITERAL;
        value.m_Literal = operand.m_Literal;
        flags &= ~kFlagValueText;
        return;
    }
    if (operand.m_nKind != OPERAND_ADDRESS || operand.m_Address.m_eMode != ADDR_DIRECT)
        return;
    value.SetAddress(operand.m_Address);
    if ((operand.m_Address.m_eArea & kNoSymbolAreas) != 0)
        return;
    flags &= ~kFlagValueText;
}

void Name(const CString& text, DWORD& flags, CString& name)
{
    SYM_ELEMENT_FLAGS_MASK mask = 0;
    VARIABLE_STRUCT variable;
    ValidateSymName(text, mask, variable, name);
    flags = static_cast<DWORD>(mask);
}

void Value(const CString& text, DWORD& flags, COperand& value)
{
    SYM_ELEMENT_FLAGS_MASK mask = 0;
    CString valueText;
    ValidateSymValue(text, mask, value, valueText);
    flags = static_cast<DWORD>(mask);
}

} // namespace SymValidate

using SymValidate::ValidateSymName;
using SymValidate::ValidateSymValue;

namespace
{

// The value cell of a row: the address or the constant as text, with its flag.
void FillValue(const PdGlobal& symbol, SYM_ELEMENT& element)
{
    const CBuildOperand build;
    if (symbol.IsAddress())
    {
        element.flags |= kFlagAddress;
        element.strAddress = build.BuildAddressString(symbol.GetAddress());
    }
    else
    {
        element.flags |= kFlagConstant;
        element.strAddress = build.BuildLiteralString(symbol.GetLiteral());
    }
}

void EmptyElement(SYM_ELEMENT& element)
{
    element = SYM_ELEMENT();
}

} // namespace

// ---- find engine ----

long PdRetrieve::SRV_SYM_SetFindOptions(FIND_REPLACE_OPTIONS options, SYM_FIND_LOCATION& location)
{
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_SYM_Find(SYM_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.Find(location, skip);
}

long PdRetrieve::SRV_SYM_Replace(SYM_FIND_LOCATION& location)
{
    return m_FindReplace.Replace(location, 0);
}

long PdRetrieve::SRV_SYM_ReplaceAll(WORD& count)
{
    unsigned short replaced = 0;
    const long status = m_FindReplace.ReplaceAllSYM(replaced);
    count = replaced;
    return status;
}

// ---- store ----

long PdStore::SRV_SYM_FindSymbol(const CString& text, Pd_ID& table, WORD& row)
{
    COperand operand;
    if (!VerbParseOperand(text, operand))
        return SC_SYM_NOT_VALID;
    if (operand.m_nKind == OPERAND_ADDRESS)
        return g_SymDataMgr.FindSymbol(operand.m_Address, table, row);
    if (operand.m_nKind == OPERAND_VARIABLE)
        return g_SymDataMgr.FindSymbol(operand.m_Variable.m_strName, table, row);
    return SC_SYM_NOT_VALID;
}

long PdStore::SRV_SYM_InsertSymbol(const Pd_ID& id, const WORD& row, const CString& name, const CString& value,
                                   const CString& comment)
{
    SYM_ELEMENT_FLAGS_MASK flags = 0;
    VARIABLE_STRUCT variable;
    CString normalised;
    ValidateSymName(name, flags, variable, normalised);
    if ((flags & kFlagNameText) != 0)
        return SC_SYM_BAD_NAME_TEXT;
    PdGlobal found;
    if (g_SymDataMgr.GetSymbol(normalised, found, GUID_NULL) >= 0)
        return SC_SYM_NAME_USED;
    COperand operand;
    CString valueText;
    ValidateSymValue(value, flags, operand, valueText);
    if ((flags & kFlagValueText) != 0)
        return SC_SYM_BAD_VALUE_TEXT;
    if (g_SymDataMgr.GetSymbol(operand, found, GUID_NULL) >= 0)
        return SC_SYM_VALUE_USED;
    long status = g_SymDataMgr.InsertRow(id, row, 1);
    if (status >= 0)
        status = SRV_SYM_SetName(id, row, normalised);
    if (status >= 0)
        status = SRV_SYM_SetValue(id, row, value);
    if (status >= 0)
        status = SRV_SYM_SetComment(id, row, comment);
    return status;
}

long PdStore::SRV_SYM_InsertSymbol(const Pd_ID& id, const SYM_ELEMENT& element)
{
    const WORD top = 0;
    long status = SRV_SYM_InsertSymbol(id, top, element.strName, element.strAddress, element.strComment);
    if (status >= 0 && IecMode())
        status = SRV_SYM_SetDataType(id, top, element.strDataType);
    return status;
}

long PdStore::SRV_SYM_SetRow(const Pd_ID& id, const WORD& row, const SYM_ELEMENT& element)
{
    SYM_ELEMENT_FLAGS_MASK flags = 0;
    VARIABLE_STRUCT variable;
    CString name;
    ValidateSymName(element.strName, flags, variable, name);
    if ((flags & kFlagNameText) != 0)
        return SC_SYM_BAD_NAME_TEXT;
    COperand operand;
    CString valueText;
    ValidateSymValue(element.strAddress, flags, operand, valueText);
    if ((flags & kFlagValueText) != 0)
        return SC_SYM_BAD_VALUE_TEXT;
    long status = SRV_SYM_SetName(id, row, element.strName);
    if (status >= 0)
        status = SRV_SYM_SetValue(id, row, element.strAddress);
    if (status >= 0)
        status = SRV_SYM_SetComment(id, row, element.strComment);
    if (status >= 0 && IecMode())
        status = SRV_SYM_SetDataType(id, row, element.strDataType);
    return status;
}

long PdStore::SRV_SYM_SetName(const Pd_ID& id, const WORD& row, const CString& text)
{
    COperand operand;
    if (VerbParseOperand(text, operand) && operand.m_nKind == OPERAND_VARIABLE)
        return g_SymDataMgr.SetName(id, row, operand.m_Variable, 1);
    return g_SymDataMgr.SetName(id, row, text, 1);
}

long PdStore::SRV_SYM_SetValue(const Pd_ID& id, const WORD& row, const CString& text)
{
    COperand operand;
    if (VerbParseOperand(text, operand))
    {
        if (operand.m_nKind == OPERAND_LITERAL)
            return g_SymDataMgr.SetValue(id, row, operand.m_Literal, 1);
        if (operand.m_nKind == OPERAND_ADDRESS)
            return g_SymDataMgr.SetValue(id, row, operand.m_Address, 1);
    }
    return g_SymDataMgr.SetValue(id, row, text, 1);
}

long PdStore::SRV_SYM_SetDataType(const Pd_ID& id, const WORD& row, const CString& text)
{
    DWORD mask = 0;
    if (!CBuildOperand().GetDataTypeMask(text, mask))
        return SC_SYM_NO_DATA_TYPE;
    return g_SymDataMgr.SetDataType(id, row, mask, 1);
}

long PdStore::SRV_SYM_PasteRect(const Pd_ID& id, SYM_RECTANGLE rect, WORD& count)
{
    count = 0;
    CCommonClipboard clipboard;
    long status = clipboard.Paste();
    if (status != 0)
        return status;
    const LONG kind = clipboard.GetDataKind();
    if (kind == CLIP_KIND_TEXT || kind == CLIP_KIND_WIDE_TEXT)
    {
        // A text of more lines than the table has room for is refused before its lines are
        // read into symbols.
        if (const size_t lines = clipboard.CountTextLines(); lines > 0)
            if (status = g_SymDataMgr.CheckPasteRoom(id, rect.startRow, lines); status != 0)
                return status;
        status = clipboard.ParseSymbolRows(rect);
        if (status != 0)
            return status;
    }
    else if (kind != CLIP_KIND_SYMBOLS && kind != CLIP_KIND_CHART)
        return SC_CLIP_NOTHING_TO_PASTE;
    const CClipSymbolArray& rows = clipboard.GetSymbolRows();
    if (rows.GetSize() == 0)
        return 0;
    status = g_SymDataMgr.ReplaceRows(id, rect.startRow, rect, rows);
    if (status >= 0)
        count = static_cast<WORD>(rows.GetSize());
    return status;
}

long PdStore::SRV_SYM_CanDelete(const Pd_ID& id, BOOL& bCan)
{
    bCan = FALSE;
    if (VerbStatusLoop::AnyStatusOn())
        return 0;
    BOOL bEditing = FALSE;
    const long status = g_PrjDataMgr.InRunModeEdit(bEditing);
    if (status < 0)
        return status;
    if (bEditing)
        return 0;
    return g_SymDataMgr.CanDelete(id, bCan);
}

// ---- retrieve ----

long PdRetrieve::SRV_SYM_GetRow(const Pd_ID& id, const WORD& row, SYM_ELEMENT& element)
{
    EmptyElement(element);
    PdGlobal symbol;
    const long status = g_SymDataMgr.GetRow(id, row, symbol);
    if (status != 0)
        return status;
    if (symbol.IsIllegalDataType() || symbol.IsIllegalUseValue() || symbol.IsIllegalSyntaxValue())
        element.flags |= kFlagTypeCell;
    if (symbol.IsIllegalUseName())
        element.flags |= kFlagNameUse;
    if (symbol.IsIllegalUseValue() || symbol.IsIllegalRangeAddress())
        element.flags |= kFlagValueUse;
    if (symbol.IsIllegalSyntaxName())
        element.flags |= kFlagNameText;
    if (symbol.IsIllegalSyntaxValue())
        element.flags |= kFlagValueText;
    // A name that another row of any table has too is used illegally; the status word of a
    // stored symbol does not say so, and neither does it say whether the program uses the
    // name: both are asked of the tables as they are now.
    const CString& name = symbol.GetName().m_Text;
    int bDuplicate = 0;
    int bOtherValue = 0;
    if (!name.IsEmpty() && !symbol.IsIllegalSyntaxName() &&
        g_SymDataMgr.IsDuplicate(id, row, bDuplicate, bOtherValue) >= 0 && bDuplicate)
        element.flags |= kFlagNameUse;
    if (!symbol.IsPouSymbol())
    {
        if (symbol.IsAddressOverlapping())
            element.flags |= kFlagOverlap;
        int bUsed = symbol.IsUsed();
        if (!bUsed && !name.IsEmpty())
            g_SymDataMgr.IsNameUsed(name, bUsed);
        // An empty row names no symbol: nothing of it can be unused.
        if (!name.IsEmpty() && !bDuplicate && !bUsed && (symbol.GetFlags() & (0x04 | 0x08 | 0x80)) == 0)
            element.flags |= kFlagUnused;
    }
    element.strName = symbol.GetName().m_Text;
    if ((element.flags & kFlagValueText) != 0)
        element.strAddress = symbol.GetBadValue().m_Text;
    else
        FillValue(symbol, element);
    if (!symbol.IsIllegalDataType())
        element.strDataType = CBuildOperand().BuildTypeString(symbol.GetDataType());
    element.strComment = symbol.GetComment(1).m_Text;
    return status;
}

long PdRetrieve::SRV_SYM_ValSym(const DATA_TYPE_MASK&, SYM_ELEMENT& element)
{
    element.flags = 0;
    return 0;
}

long PdRetrieve::SRV_SYM_GetTypesForRow(const Pd_ID& id, const WORD& row, CString& types)
{
    DWORD mask = 0;
    const long status = g_SymDataMgr.GetTypesForRow(id, row, mask);
    if (status < 0)
        return status;
    CStringArray names;
    CUIntArray masks;
    const long listed = g_Retrieve.SRV_SYS_GetDataTypes(static_cast<DATA_TYPE_MASK>(mask), names, masks);
    for (int i = 0; i < names.GetSize(); ++i)
        types += names[i] + "\r\n";
    return listed;
}

long PdRetrieve::SRV_SYM_CopyRect(const Pd_ID& id, SYM_RECTANGLE rect)
{
    if (rect.startRow > rect.endRow)
        std::swap(rect.startRow, rect.endRow);
    CCommonClipboard clipboard;
    clipboard.SetRectangle(rect.startColumn, rect.startRow, rect.endColumn, rect.endRow);
    clipboard.SetDataKind(CLIP_KIND_SYMBOLS);
    CStringArray texts;
    for (unsigned row = rect.startRow; row <= rect.endRow; ++row)
    {
        PdGlobal symbol;
        const long status = g_SymDataMgr.GetRow(id, static_cast<WORD>(row), symbol);
        if (status < 0)
            return status;
        texts.Add(clipboard.BuildSymbolRowText(symbol, rect));
        clipboard.BlankUnselectedColumns(symbol, rect);
        clipboard.AddSymbolRow(symbol);
    }
    return clipboard.Copy(texts);
}

long PdRetrieve::SRV_SYM_CutRect(const Pd_ID& id, SYM_RECTANGLE rect)
{
    const long status = SRV_SYM_CopyRect(id, rect);
    if (status < 0)
        return status;
    return g_Store.SRV_SYM_DeleteRect(id, rect);
}

long PdRetrieve::SRV_SYM_IsPasteAvailable(BOOL& bAvailable)
{
    bAvailable = FALSE;
    g_Retrieve.SRV_CHT_IsPasteAvailable(bAvailable);
    return 0;
}

long PdRetrieve::SRV_SYM_GetNamesFromType(DATA_TYPE_MASK mask, EXSymbolsVector& symbols)
{
    const int first = symbols.GetSize();
    long status = g_SymDataMgr.GetNamesFromType(mask, symbols);
    if (status < 0)
        return status;
    for (int i = first; i < symbols.GetSize(); ++i)
    {
        SYM_ELEMENT& element = symbols.ElementAt(i);
        const CString name = element.strName;
        status = SRV_SYM_GetSymbol(name, element);
        if (status < 0)
            return status;
    }
    return status;
}

long PdRetrieve::SRV_SYM_GetSymbol(const CString& name, SYM_ELEMENT& element)
{
    EmptyElement(element);
    PdGlobal symbol;
    long status = g_SymDataMgr.GetSymbol(name, symbol, GUID_NULL);
    if (status < 0)
        return status;
    if ((symbol.GetFlags() & 0x7E) != 0)
        return SC_SYM_NOT_VALID;
    element.strName = symbol.GetName().m_Text;
    FillValue(symbol, element);
    element.strDataType = CBuildOperand().BuildTypeString(symbol.GetDataType());
    element.strComment = symbol.GetComment(1).m_Text;
    Pd_ID table;
    WORD row = 0;
    status = g_SymDataMgr.FindSymbol(symbol, table, row);
    if (status < 0)
        return status;
    return g_SymDataMgr.GetName(table, element.strTable);
}

long PdRetrieve::SRV_SYM_ValidAddress(CString text, BOOL& bValid)
{
    bValid = FALSE;
    COperand operand;
    if (!VerbParseOperand(text, operand) || operand.m_nKind != OPERAND_ADDRESS)
        return 0;
    const DWORD area = operand.m_Address.m_eArea;
    bValid = area != 0 && area <= AREA_S && (area & (area - 1)) == 0 ? TRUE : FALSE;
    return 0;
}
