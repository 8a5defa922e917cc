// The program-unit verbs: units and networks, protection, version, clipboard and compile.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Pou.h>
#include "VerbBodiesEnd.h"

#include "SrvSettings.h"
#include "SrvStatusLoop.h"

#include <Objkeep/PdDbObjMgr.h>
#include <Stashcheck/PdParser.h>
#include <Stashcheck/TextExport.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProjectList.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr Pd_IDType kDataBlockType = 5000;
constexpr Pd_IDType kAllPous = 1003;
constexpr LONG SC_POU_NAME_EMPTY = ZelResult(0xA0000709);
constexpr LONG SC_POU_NAME_TAKEN = ZelResult(0xA000070A);
constexpr LONG SC_POU_NAME_SYNTAX = ZelResult(0xA0000712);

// The symbol name of a text that parses as exactly one symbol operand; false otherwise.
bool ParseSymbolName(const CString& text, CString& name)
{
    g_Parser.SetInputText(text.Str());
    if (g_Parser.ParseOperand() != 0)
        return false;
    const StlOperandRecord* pOperand = nullptr;
    if (!g_Parser.GetOperand(pOperand) || pOperand == nullptr)
        return false;
    if (pOperand->kind != StlOperandKind::Symbol || pOperand->illegal || pOperand->name.empty())
        return false;
    name = pOperand->name.c_str();
    return true;
}

// 0 unprotected, 1 write-protected, 2 read- and write-protected.
int ProtectionGroup(Pd_PROTECTION value)
{
    if (value & 0xF00)
        return 2;
    if (value & 0xF0)
        return 1;
    return 0;
}

// A locked level holds the object's password: none of the open bits is set.
bool IsLocked(Pd_PROTECTION value)
{
    return (value & 0xF) == 0;
}

// The new protection value of a display style over the current one.
Pd_PROTECTION ProtectionForStyle(DISPLAY_STYLE style, Pd_PROTECTION current)
{
    switch (style)
    {
    case DISPLAY_UNPROTECTED:
        switch (current)
        {
        case 0x20:
            return 0x2;
        case 0x40:
            return 0x4;
        default:
            return 0x1;
        }
    case DISPLAY_WRITE_PROTECTED:
        switch (current)
        {
        case 0x2:
            return 0x20;
        case 0x4:
            return 0x40;
        default:
            return 0x10;
        }
    default:
        switch (current)
        {
        case 0x2:
            return 0x200;
        case 0x4:
            return 0x400;
        default:
            return 0x100;
        }
    }
}

// A data source made by the verb itself goes to the clipboard whatever the copy gave; a
// clipboard that refuses it turns a successful copy into a failure.
LONG OfferToClipboard(const PdClipDataSource& own, const PdClipDataSource* callers, LONG status)
{
    if (callers != nullptr)
        return status;
    const bool taken = own.SetClipboard();
    return !taken && status >= 0 ? SC_SRV_CLIPBOARD_REFUSED : status;
}

// A unit that holds a password leaves no part of itself on the clipboard, as a whole unit
// does not: the clipboard is outside the project.
LONG CopyableUnit(const Pd_ID& id)
{
    PdPou* pPou = nullptr;
    const LONG status = g_PouDataMgr.GetPou(id, pPou);
    if (status != 0)
        return status;
    if (pPou != nullptr && pPou->GetPassword().GetSize() > 0)
        return SC_DW_BAD_PASSWORD;
    return 0;
}

// Networks first to first + count - 1 as statement-list text; first 0xFFFF: the unit's
// title lines, then networks 0 to count - 1.
LONG NetworksAsText(const Pd_ID& id, WORD first, WORD count, std::string& text)
{
    LONG status = 0;
    WORD from = first;
    if (first == 0xFFFF)
    {
        status = ExportProgramUnitTitle(text, id);
        from = 0;
    }
    for (DWORD n = from; status >= 0 && n < static_cast<DWORD>(from) + count; ++n)
        status = ExportNetwork(text, id, static_cast<WORD>(n));
    return status;
}

} // namespace

long PdStore::SRV_POU_SetBookmark(const Pd_ID& id, const WORD& network, const int& on)
{
    // A refused mark is the caller's to report.
    return g_PouDataMgr.SetBookmark(id, network, on);
}

long PdStore::SRV_POU_DeleteAllBookmarks()
{
    // Every unit of the project loses its bookmarks; the first failure stops.
    WORD count = 0;
    LONG status = g_PouDataMgr.GetCount(kAllPous, count);
    for (WORD i = 0; status == 0 && i < count; ++i)
    {
        Pd_ID id;
        status = g_PouDataMgr.GetId(kAllPous, i, id);
        if (status == 0)
            status = g_PouDataMgr.DeleteAllBookmarks(id);
    }
    return status;
}

long PdStore::SRV_POU_SetName(const Pd_ID& id, const CString& name)
{
    CString parsed;
    if (!ParseSymbolName(name, parsed))
        return SC_POU_NAME_SYNTAX;
    PdString oldName;
    LONG status = g_PouDataMgr.GetName(id, oldName);
    if (status != 0)
        return status;
    // The data manager renames a named unit together with the references to it (it finds
    // the unit by its old name); only a unit without a name is named first.
    if (oldName.m_Text.IsEmpty())
    {
        status = g_PouDataMgr.SetName(id, PdString(parsed));
        if (status != 0)
            return status;
    }
    return g_PouDataMgr.UpdatePouRefs(id, oldName.m_Text, parsed);
}

long PdStore::SRV_POU_CompileNetwork(const Pd_ID& id, WORD network, WORD& errors, WORD& size, BOOL flag,
                                     LANGUAGE& language)
{
    LANGUAGE compiled = static_cast<LANGUAGE>(flag);
    const LONG status = g_PouDataMgr.CompileNetwork(id, network, errors, size, flag, &compiled);
    language = compiled;
    return status;
}

long PdStore::SRV_POU_SetDisplayProtection(const Pd_ID& id, const CString& password, DISPLAY_STYLE style)
{
    Pd_PROTECTION current = 0x1;
    const LONG status = g_PouDataMgr.GetProtection(id, current);
    if (status != 0)
        return status;
    // The data manager stores whatever it is given, so a locked unit's password is checked
    // here first, for every change: lowering the protection goes through the unit's
    // authorisation (which also opens it for the editor), any other change is only checked,
    // so that nobody replaces a password (or a library's lock) without knowing it.
    const Pd_PROTECTION wanted = ProtectionForStyle(style, current);
    if (IsLocked(current))
    {
        const LONG checked = ProtectionGroup(wanted) < ProtectionGroup(current)
                                 ? g_PouDataMgr.Authorize(id, password)
                                 : g_PouDataMgr.CheckPassword(id, password);
        if (checked != 0)
            return checked;
    }
    return g_PouDataMgr.SetProtection(id, wanted, password);
}

long PdStore::SRV_POU_SetVersion(const Pd_ID& id, const CString& text)
{
    VERSION_TAG version;
    const int point = text.Find('.');
    if (point < 0)
    {
        version.m_byMajor = static_cast<BYTE>(std::atoi(text.Str().c_str()));
        version.m_byMinor = 0;
    }
    else
    {
        version.m_byMajor = static_cast<BYTE>(std::atoi(text.Left(point).Str().c_str()));
        version.m_byMinor = static_cast<BYTE>(std::atoi(text.Mid(point + 1).Str().c_str()));
    }
    return g_PouDataMgr.SetVersion(id, version);
}

long PdStore::SRV_POU_SetComment(const Pd_ID& id, const CString& comment)
{
    if (id.type == kDataBlockType)
        return PdDbObjMgr().SetComment(id, comment);
    return g_PouDataMgr.SetComment(id, PdString(comment));
}

long PdStore::SRV_POU_CanDelete(const Pd_ID& id, BOOL& can)
{
    can = FALSE;
    // Nothing is deleted while a status display runs.
    if (SrvStatusLoop::AnyStatusOn())
        return 0;
    BOOL inRunModeEdit = FALSE;
    const LONG status = g_PrjDataMgr.InRunModeEdit(inRunModeEdit);
    if (status != 0 || inRunModeEdit)
        return status;
    return g_PouDataMgr.CanDelete(id, can);
}

long PdStore::SRV_POU_Copy(const Pd_ID& id, PdClipDataSource* source)
{
    PdClipDataSource own;
    PdClipDataSource* pSource = source != nullptr ? source : &own;
    LONG status = g_PouDataMgr.Copy(id, pSource);
    if (status == 0)
    {
        WORD count = 0;
        status = g_Retrieve.SRV_POU_GetNetCnt(id, count);
        if (status == 0)
            status = SRV_POU_Copy(id, 0xFFFF, count, pSource);
    }
    return OfferToClipboard(own, source, status);
}

long PdStore::SRV_POU_Copy(const Pd_ID& id, WORD network, WORD count, PdClipDataSource* source)
{
    PdClipDataSource own;
    PdClipDataSource* pSource = source != nullptr ? source : &own;
    LONG status = CopyableUnit(id);
    if (status == 0)
        status = g_PouDataMgr.Copy(id, network, count, pSource);
    if (status == 0)
    {
        // The same networks as statement-list text, for any program that takes text. Only
        // networks held as statement lists have that text; a run with others goes in its own
        // format alone, and the copy (with the cut that follows it) stands.
        std::string text;
        if (NetworksAsText(id, network, count, text) >= 0)
            pSource->CacheData(SRV_CF_TEXT, std::vector<BYTE>(text.begin(), text.end()));
    }
    return OfferToClipboard(own, source, status);
}

long PdStore::SRV_POU_Cut(const Pd_ID& id, PdClipDataSource* source)
{
    // Only what reached the clipboard is deleted.
    const LONG status = SRV_POU_Copy(id, source);
    if (status < 0)
        return status;
    return SRV_POU_Delete(id);
}

long PdStore::SRV_POU_Cut(const Pd_ID& id, WORD network, WORD count, PdClipDataSource* source)
{
    const LONG status = SRV_POU_Copy(id, network, count, source);
    if (status < 0)
        return status;
    return SRV_POU_Delete(id, network, count);
}

long PdRetrieve::SRV_POU_GetBookmark(const Pd_ID& id, const WORD& network, BOOL& marked)
{
    g_PouDataMgr.GetBookmark(id, network, marked);
    return 0;
}

long PdRetrieve::SRV_POU_GetSITRowDataTypeMask(const Pd_ID&, WORD, WORD, DATA_TYPE_MASK&)
{
    return 0;
}

long PdRetrieve::SRV_POU_IsEXEStatusOn(BOOL& on)
{
    LANGUAGE language = PD_LANG_NONE;
    LONG status = g_PrjDataMgr.GetLang(language);
    if (status != 0)
        return status;
    if (language != PD_LANG_FBD && language != PD_LANG_LAD && language != PD_LANG_STL)
        return SC_SRV_NOTHING_USABLE;
    int exe = 0;
    if (SrvStatusLoop::LanguageStatusOn(language, exe))
    {
        on = exe;
        return 0;
    }
    // Otherwise the user's setting decides, then what the partner controller supports.
    on = SrvSettings::ExecutionStatus();
    if (on == 0)
        return 0;
    PdNetworkInfo partner;
    status = g_PrjDataMgr.GetCommRemoteAddress(partner);
    partner.StampProcessId();
    if (status != 0 || g_pProject == nullptr)
        return status != 0 ? status : static_cast<LONG>(SC_OBJ_NO_PROJECT);
    IDeviceZelFeatures2* pDevice = nullptr;
    status = g_pProject->GetActualDevice(partner, &pDevice);
    if (status != 0 || pDevice == nullptr)
        return status;
    BOOL supported = FALSE;
    status = pDevice->IsExecutionStatusSupported(&supported);
    if (status == 0)
        on = supported;
    if (status == 0 && !supported && language == PD_LANG_STL)
    {
        status = pDevice->IsSTLStatusSupported(&supported);
        if (status == 0)
            on = supported;
    }
    pDevice->Release();
    return status;
}

long PdRetrieve::SRV_POU_GetVersion(const Pd_ID& id, CString& text)
{
    VERSION_TAG version;
    version.m_byMajor = 1;
    version.m_byMinor = 0;
    const LONG status = g_PouDataMgr.GetVersion(id, version);
    if (status == 0)
        text.Format("%d.%d", version.m_byMajor, version.m_byMinor);
    return status;
}

long PdRetrieve::SRV_POU_GetDisplayProtection(const Pd_ID& id, DISPLAY_STYLE& style)
{
    Pd_PROTECTION value = 0x1;
    const LONG status = g_PouDataMgr.GetProtection(id, value);
    if (status != 0)
        return status;
    if (value & 0xF)
        style = DISPLAY_UNPROTECTED;
    else if (value & 0xF0)
        style = DISPLAY_WRITE_PROTECTED;
    else if (value & 0xF00)
        style = DISPLAY_READ_WRITE_PROTECTED;
    return status;
}

long PdRetrieve::SRV_POU_GetProtectionInfo(const Pd_ID& id, CString& text)
{
    Pd_PROTECTION value = 0;
    // A unit that cannot be read (no project, no such unit) is that failure, not a bad level.
    const LONG status = g_PouDataMgr.GetProtection(id, value);
    if (status < 0)
        return status;
    if (value == 0x100)
        text.LoadString(10935);
    else if (value == 0x200)
        text.LoadString(10932);
    else
        return SC_SRV_BAD_ARGUMENT;
    return 0;
}

long PdRetrieve::SRV_POU_GetComment(const Pd_ID& id, CString& comment)
{
    if (id.type == kDataBlockType)
    {
        CString text;
        const LONG status = PdDbObjMgr().GetComment(id, text);
        if (status >= 0)
            comment = text;
        return status;
    }
    return SrvCopyOnSuccess(comment, [&](PdString& text) { return g_PouDataMgr.GetComment(id, text); });
}

long PdRetrieve::SRV_POU_GetSITRow(const Pd_ID& id, WORD network, WORD row, SYM_ELEMENT& element)
{
    element.strName.Empty();
    element.strAddress.Empty();
    element.strDataType.Empty();
    element.strComment.Empty();
    element.strTable.Empty();
    element.flags = 0;
    CString name;
    const LONG status = g_PouDataMgr.GetSITRow(id, network, row, name);
    if (status != 0)
        return status;
    element.strName = name;
    if (name.GetLength() > 1 && name[0] == '#')
    {
        // A local variable of the unit: its L address, data type and comment as its table
        // shows them.
        PdLocal local;
        if (g_VarDataMgr.GetLocal(id, name.Mid(1), local) != 0)
            return status;
        VAR_ELEMENT row;
        SRV_VAR_LocalToElement(local, row);
        element.strAddress = row.strAddress;
        element.strDataType = row.strDataType;
        element.strComment = row.strComment;
        if (!element.strAddress.IsEmpty())
            element.flags |= 0x800;
        return status;
    }
    PdGlobal symbol;
    if (g_SymDataMgr.GetSymbol(name, symbol, GUID_NULL) != 0)
    {
        element.flags |= 0x4000;
        return status;
    }
    if (symbol.IsIllegalUseName())
        element.flags |= 0x8;
    if (symbol.IsIllegalSyntaxName())
        element.flags |= 0x40;
    if (symbol.IsIllegalUseName() || symbol.IsIllegalUseValue() || symbol.IsIllegalSyntaxValue() ||
        symbol.IsIllegalDataType())
        element.flags |= 0x1;
    if (symbol.IsIllegalUseValue() || symbol.IsIllegalRangeAddress())
        element.flags |= 0x10;
    if (symbol.IsIllegalSyntaxValue())
        element.flags |= 0x80;
    const CBuildOperand build;
    if ((element.flags & (0x1 | 0x40)) == 0)
    {
        if (symbol.IsAddress())
        {
            element.flags |= 0x800;
            element.strAddress = build.BuildAddressString(symbol.GetAddress());
        }
        else if (symbol.IsLiteral())
        {
            element.flags |= 0x1000;
            element.strAddress = build.BuildLiteralString(symbol.GetLiteral());
        }
    }
    if (!symbol.IsIllegalDataType() && (element.flags & 0x40) == 0)
        element.strDataType = build.BuildTypeString(symbol.GetDataType());
    element.strComment = symbol.GetComment(1).m_Text;
    if (symbol.IsUser())
        element.flags |= 0x8000;
    return status;
}

long PdRetrieve::SRV_POU_IsNameUnique(const CString& name)
{
    CString trimmed = name;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return SC_POU_NAME_EMPTY;
    CString parsed;
    if (!ParseSymbolName(trimmed, parsed))
        return SC_POU_NAME_SYNTAX;
    PdGlobal symbol;
    if (g_SymDataMgr.GetSymbol(parsed, symbol, GUID_NULL) == 0)
        return SC_POU_NAME_TAKEN;
    return 0;
}

// ---- find and replace ----

namespace
{
// The engine's position back into the editor's path: in region 4 on an operand the cell of
// the operand, else the position's column and row.
void PouPathOf(const GRID_FIND_LOCATION& location, EDT_PATH& path)
{
    const GRID_FIND_LOCATION_POSITION& p = location.position;
    path.id = p.pou;
    path.network = static_cast<WORD>(p.network < 0 ? 0 : p.network);
    path.region = p.region;
    path.element = p.operandParam;
    const bool onOperand = p.region == EDT_REGION_NET_CODE && p.operandParam != -1;
    path.column = onOperand ? p.operandColumn : p.column;
    path.row = onOperand ? p.operandRow : p.row;
    path.position = location.hitLength;
}
} // namespace

long PdRetrieve::SRV_POU_SetFindOptions(FIND_REPLACE_OPTIONS options, EDT_PATH start)
{
    GRID_FIND_LOCATION location;
    GRID_FIND_LOCATION_POSITION& p = location.position;
    p.pou = start.id;
    p.network = start.network;
    p.region = start.region;
    p.operandParam = start.element;
    if (start.region == EDT_REGION_NET_CODE && start.element != -1)
    {
        p.operandColumn = start.column;
        p.operandRow = start.row;
    }
    else
    {
        p.column = start.column;
        p.row = start.row;
    }
    location.hitLength = start.position;
    return m_FindReplace.SetFindOptions(options, location);
}

long PdRetrieve::SRV_POU_Find(EDT_PATH* position)
{
    if (position == nullptr)
        return SC_SRV_BAD_ARGUMENT;
    GRID_FIND_LOCATION location;
    const long status = m_FindReplace.Find(location);
    if (status == 0)
        PouPathOf(location, *position);
    else
        position->position = 0;
    return status;
}

long PdRetrieve::SRV_POU_Replace(EDT_PATH* position, unsigned short* count)
{
    if (position == nullptr || count == nullptr)
        return SC_SRV_BAD_ARGUMENT;
    GRID_FIND_LOCATION location;
    int replaced = 0;
    const long status = m_FindReplace.Replace(location, replaced);
    *count = static_cast<unsigned short>(replaced);
    if (status == 0)
        PouPathOf(location, *position);
    else
        position->position = 0;
    return status;
}

long PdRetrieve::SRV_POU_ReplaceAll(unsigned short* count)
{
    if (count == nullptr)
        return SC_SRV_BAD_ARGUMENT;
    int replaced = 0;
    const long status = m_FindReplace.ReplaceAll(replaced);
    *count = static_cast<unsigned short>(replaced);
    return status;
}
