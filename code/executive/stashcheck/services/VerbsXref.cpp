// The cross-reference verbs: reference rows with their display texts, usage and edge rows.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Xref.h>
#include "VerbBodiesEnd.h"

#include "SrvSettings.h"

#include <Sysbase/data/PdReference.h>
#include <com/ComPtr.h>

#include <cstdio>
#include <cstring>

namespace
{

constexpr WORD kCallInstruction = 1001;

CString Text(int id)
{
    return EXString(id);
}

// The signature server's name of an instruction; empty when it has none.
LONG SignatureName(int id, int subId, CString& name)
{
    if (g_pISigServer == nullptr)
        return SC_SRV_NOTHING_USABLE;
    CComBSTR text;
    const HRESULT hr = g_pISigServer->GetSignatureName(id, subId, &text);
    if (FAILED(hr))
        return hr;
    name = text.m_str != nullptr ? CString(EXString(text.m_str)) : CString();
    return 0;
}

COperand AddressOperandOf(const ADDRESS_STRUCT& address)
{
    COperand operand;
    operand.SetAddress(address);
    operand.m_Literal.m_eType = LITERAL_NOFORMAT;
    operand.m_Literal.m_eSize = OPSIZE_UNDEFINED;
    return operand;
}

// The position text of a reference: network (and line) counted from 1.
LONG Location(const PdReference& reference, CString& location)
{
    const XR_PATH_UNION& path = reference.GetPath();
    switch (path.m_eKind)
    {
    case XR_PATH_LAD:
        location.Format("%s %d", Text(10916).GetString(), path.m_Lad.m_nNetwork + 1);
        return 0;
    case XR_PATH_STL:
        location.Format("%s %d, %s %d", Text(10916).GetString(), static_cast<int>(path.m_Stl.m_nNetwork + 1),
                        Text(11038).GetString(), static_cast<int>(path.m_Stl.m_nLine + 1));
        return 0;
    case XR_PATH_FBD:
        location.Format("%s %d", Text(10916).GetString(), path.m_Fbd.m_nNetwork + 1);
        return 0;
    case XR_PATH_DB:
        location.Empty();
        return 0;
    default:
        return SC_SRV_BAD_KIND;
    }
}

// The unit's name with its kind and number: "(OB1)", "(SBR%d)", "(INT%d)".
LONG PouText(const Pd_ID& id, CString& text)
{
    PdString name;
    const LONG status = g_PouDataMgr.GetName(id, name);
    if (status != 0)
        return status;
    text = name.m_Text;
    CString suffix;
    if (id.type == 1000)
        suffix = " (OB1)";
    else if (id.type == 1001)
        suffix.Format(" (SBR%d)", id.offset);
    else if (id.type == 1002)
        suffix.Format(" (INT%d)", id.offset);
    text += suffix;
    return 0;
}

LONG Context(const PdReference& reference, CString& context)
{
    const LONG kind = reference.GetPath().m_eKind;
    const bool picture = kind == XR_PATH_LAD || kind == XR_PATH_FBD;
    if (reference.GetInstId() == kCallInstruction)
    {
        if (!picture)
            return SignatureName(kCallInstruction, -1, context);
        // The called subroutine by its number.
        PdString name;
        const LONG status = g_PouDataMgr.GetName(Pd_ID(1001, reference.GetSubId(), 1, GUID_NULL), name);
        if (status == 0)
            context = name.m_Text;
        return status;
    }
    CString name;
    LONG status = SignatureName(reference.GetInstId(), 0, name);
    if (status != 0)
        return status;
    context = name;
    if (picture)
    {
        eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
        status = g_pISigServer->GetInstructionType(reference.GetInstId(), 0, &type);
        if (FAILED(status))
            return status;
        if (type == eSIGZel_INST_TYPE_CONTACT)
            context = "-|" + name + "|-";
        else if (type == eSIGZel_INST_TYPE_COIL)
            context = "-(" + name + ")";
    }
    if (reference.IsRanged())
        context += " " + Text(11033);
    return 0;
}

} // namespace

long PdStore::SRV_XREF_SetCurrentPou(const Pd_ID& id)
{
    g_XrefDataMgr.SetCurrentPou(id);
    return 0;
}

long PdRetrieve::SRV_XREF_GetNumberReferences(WORD* count)
{
    if (count == nullptr)
        return SC_SRV_NULL_POINTER;
    g_XrefDataMgr.GetNumberReferences(count);
    return 0;
}

long PdRetrieve::SRV_XREF_GetTimeStamp(SYSTEMTIME* time)
{
    if (time == nullptr)
        return SC_SRV_NULL_POINTER;
    return g_XrefDataMgr.GetTimeStamp(*time);
}

long PdRetrieve::SRV_XREF_GetByteUsageRows(WORD columns, WORD* rows)
{
    if (rows == nullptr)
        return SC_SRV_NULL_POINTER;
    *rows = g_XrefDataMgr.GetByteUsageRows(columns);
    return 0;
}

long PdRetrieve::SRV_XREF_GetBitUsageRows(WORD columns, WORD* rows)
{
    if (rows == nullptr)
        return SC_SRV_NULL_POINTER;
    *rows = g_XrefDataMgr.GetBitUsageRows(columns);
    return 0;
}

long PdRetrieve::SRV_XREF_GetNumberEdgeRows(WORD columns, WORD* rows)
{
    if (rows == nullptr)
        return SC_SRV_NULL_POINTER;
    *rows = g_XrefDataMgr.GetEdgeUsageRows(columns);
    return 0;
}

long PdRetrieve::SRV_XREF_IsXrefCurrent(BOOL* current)
{
    if (current == nullptr)
        return SC_SRV_NULL_POINTER;
    int answer = 0;
    g_XrefDataMgr.IsXrefCurrent(answer);
    *current = answer;
    return 0;
}

long PdRetrieve::SRV_XREF_OffsetsAreCurrent(BOOL* current)
{
    if (current == nullptr)
        return SC_SRV_NULL_POINTER;
    int answer = 0;
    g_XrefDataMgr.OffsetsAreCurrent(answer);
    *current = answer;
    return 0;
}

long PdRetrieve::SRV_XREF_GetReference(WORD index, VIEW_XR_REFERENCE& row)
{
    ADDRESS_STRUCT address;
    PdReference reference;
    LONG status = g_XrefDataMgr.GetReference(index, address, reference);
    if (status != 0)
        return status;
    const Pd_ID owner = reference.GetPd_IDPath();
    const bool dataBlock = reference.IsDataBlockReference();
    // A data-block reference is protected as its data block is.
    Pd_PROTECTION protection = 0;
    status = dataBlock ? g_DBDataMgr.GetProtection(owner, protection) : g_PouDataMgr.GetProtection(owner, protection);
    if (status != 0)
        return status;
    if (protection & 0xF00)
        row.m_strLocation = "***";
    else
    {
        status = Location(reference, row.m_strLocation);
        if (status != 0)
            return status;
    }
    if (dataBlock)
        row.m_strPou = Text(4703);
    else
    {
        status = PouText(owner, row.m_strPou);
        if (status != 0)
            return status;
    }
    PROGRAMMING_EDITOR editor = PD_EDITOR_LAD;
    status = g_PrjDataMgr.GetEditor(editor);
    if (status != 0)
        return status;
    status = Context(reference, row.m_strContext);
    if (status != 0)
        return status;
    const COperand operand = AddressOperandOf(address);
    COperand shown;
    status = g_Store.ConvertOperand(owner, operand, shown);
    const CBuildOperand build;
    if (shown.m_nKind == OPERAND_VARIABLE)
    {
        row.m_strElement = build.GetOperand(owner, shown);
        if (SrvSettings::SymbolsWithAddresses() == 1)
            row.m_strAddress = build.GetOperandString(operand);
    }
    else if (shown.m_nKind == OPERAND_ADDRESS)
        row.m_strElement = build.GetOperand(owner, shown);
    else
        row.m_strElement = build.GetOperandString(shown);
    return status;
}

namespace
{

LONG UsageRow(LONG status, const ADDRESS_STRUCT& start, char* address)
{
    if (status != 0)
        return status;
    const CString text = CBuildOperand().GetOperandString(AddressOperandOf(start));
    if (!text.IsEmpty() && address != nullptr)
        std::memcpy(address, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    return 0;
}

} // namespace

long PdRetrieve::SRV_XREF_GetByteUsageRow(WORD row, char* address, char* usage, WORD columns)
{
    if (usage == nullptr)
        return SC_SRV_NULL_POINTER;
    ADDRESS_STRUCT start;
    return UsageRow(g_XrefDataMgr.GetByteUsageRow(row, start, usage, columns), start, address);
}

long PdRetrieve::SRV_XREF_GetBitUsageRow(WORD row, char* address, char* usage, WORD columns)
{
    if (usage == nullptr)
        return SC_SRV_NULL_POINTER;
    ADDRESS_STRUCT start;
    return UsageRow(g_XrefDataMgr.GetBitUsageRow(row, start, usage, columns), start, address);
}

long PdRetrieve::SRV_XREF_GetEdgeRow(WORD row, char* number, char* usage, WORD columns)
{
    if (usage == nullptr)
        return SC_SRV_NULL_POINTER;
    DWORD first = 0;
    const LONG status = g_XrefDataMgr.GetEdgeUsageRow(row, first, usage, columns);
    if (status != 0)
        return status;
    if (number != nullptr)
        std::sprintf(number, "%d", static_cast<int>(first));
    return 0;
}

// ---- find ----

long PdRetrieve::SRV_XREF_SetFindOptions(FIND_REPLACE_OPTIONS options, XREF_FIND_LOCATION& location)
{
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_XREF_XREF_Find(XREF_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.FindXREF(location, skip);
}

long PdRetrieve::SRV_XREF_BYTE_Find(XREF_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.FindBYTE(location, skip);
}

long PdRetrieve::SRV_XREF_BIT_Find(XREF_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.FindBIT(location, skip);
}

long PdRetrieve::SRV_XREF_Edge_Find(XREF_FIND_LOCATION& location, int skip)
{
    return m_FindReplace.FindEdge(location, skip);
}
