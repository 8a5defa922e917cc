// The system verbs.
#include "VerbBodies.h"
#include <Stashcheck/verbs/Sys.h>
#include "VerbBodiesEnd.h"

#include <Sysbase/code/PdInstructionList.h>

namespace
{
// The display formats the status views offer.
constexpr unsigned short kDisplayFormatCount = 9;
} // namespace

long PdRetrieve::SRV_SYS_GetNumFormatTypes(unsigned short* count)
{
    *count = kDisplayFormatCount;
    return 0;
}

#include "SrvSettings.h"
#include "SrvStatusLoop.h"

#include <Objkeep/PdSymObjMgr.h>
#include <Sysbase/code/PdBaseOperand.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>

namespace
{

// The main window that the status threads post to; kept here until the status loop takes it.
void* g_pMainWindow = nullptr;

constexpr DWORD kProgramUnitAreas = AREA_SBR | AREA_INT | AREA_OB;

// A global symbol is valid when none of its marks of an illegal name, value, data type or
// address range is set.
bool IsValidGlobal(const PdGlobal& symbol)
{
    return !symbol.IsIllegalDataType() && !symbol.IsIllegalUseName() && !symbol.IsIllegalSyntaxName() &&
           !symbol.IsIllegalUseValue() && !symbol.IsIllegalSyntaxValue() && !symbol.IsIllegalRangeAddress();
}

// A local variable is valid when it is complete (status bit 0x1) and a valid parameter.
bool IsValidLocal(const PdLocal& local)
{
    return local.IsEditable() && local.IsValidParm();
}

bool FindValidGlobal(const CString& name, const Pd_ID& pou, PdGlobal& symbol)
{
    return g_SymDataMgr.GetSymbol(name, symbol, pou) == 0 && IsValidGlobal(symbol);
}

bool FindValidLocal(const CString& name, const Pd_ID& pou, PdLocal& local)
{
    return g_VarDataMgr.GetLocal(pou, name, local) == 0 && IsValidLocal(local);
}

COperand SymbolOperand(const CString& name, WORD scope, ADDRESSING_MODE prefix, const COperand& words)
{
    COperand out = words;
    VARIABLE_STRUCT variable;
    variable.m_eKind = prefix;
    variable.m_wFlags = scope;
    variable.m_strName = name;
    out.SetVariable(variable);
    return out;
}

COperand AddressOperand(const ADDRESS_STRUCT& address, ADDRESSING_MODE prefix, const COperand& words)
{
    COperand out = words;
    ADDRESS_STRUCT copy = address;
    copy.m_eMode = prefix;
    out.SetAddress(copy);
    return out;
}

// Copies a text into the caller's buffer of length bytes, always terminated; a text that
// does not fit with its terminator is cut and reported.
long CopyTerminated(const char* text, size_t bytes, char* buffer, size_t length)
{
    if (length == 0)
        return SC_SRV_BUFFER_TOO_SMALL;
    const size_t copy = std::min(bytes, length - 1);
    std::memcpy(buffer, text, copy);
    buffer[copy] = 0;
    return copy < bytes ? SC_SRV_BUFFER_TOO_SMALL : 0;
}

// Copies the server's wide path into the caller's buffer, always terminated; a path that
// does not fit is cut and reported.
long CopyProfilePath(HRESULT hr, LPOLESTR wide, BYTE* buffer, int length)
{
    if (buffer == nullptr || length <= 0)
    {
        if (wide != nullptr)
            CoTaskMemFree(wide);
        return hr;
    }
    // A failure leaves an empty text, terminated wherever the caller looks.
    std::memset(buffer, 0, static_cast<size_t>(length));
    if (SUCCEEDED(hr) && wide != nullptr)
    {
        const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (needed > 0)
        {
            std::string text(static_cast<size_t>(needed), '\0');
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), needed, nullptr, nullptr);
            const long copied = CopyTerminated(text.c_str(), std::strlen(text.c_str()), reinterpret_cast<char*>(buffer),
                                               static_cast<size_t>(length));
            if (copied != 0)
                hr = copied;
        }
    }
    if (wide != nullptr)
        CoTaskMemFree(wide);
    return hr;
}

struct DataTypeName
{
    const char* name;
    DWORD mask;
};

constexpr DataTypeName kTypes[] = {
    {"BOOL", 0xFF800002},
    {"BYTE", 0x4},
    {"WORD", 0x1F800048},
    {"DWORD", 0x1090},
};

constexpr DataTypeName kIecTypes[] = {
    {"BOOL", 0x80000002}, {"BYTE", 0x4},      {"INT", 0x40},      {"WORD", 0x8},      {"DINT", 0x80},
    {"DWORD", 0x10},      {"REAL", 0x1000},   {"CTU", 0x4000000}, {"CTD", 0x8000000}, {"CTUD", 0x10000000},
    {"TON", 0x800000},    {"TOF", 0x1000000}, {"TP", 0x2000000},  {"SR", 0x40000000}, {"RS", 0x20000000},
    {"STRING", 0x100000}, {"SBR", 0x8000},    {"INT", 0x10000},
};

} // namespace

long PdStore::SRV_SYS_SetMainWindowHandle(void* window)
{
    g_pMainWindow = window;
    SrvStatusLoop::SetMainWindow(window);
    return 0;
}

long PdStore::SRV_DLG_SetDialogOptions(const char* text, DIALOG_ID dialog, BYTE* options, size_t capacity)
{
    if (options == nullptr)
        return SC_SRV_NULL_POINTER;
    return g_DialogMgr.SetDialogOptions(CString(text != nullptr ? text : ""), dialog, options, capacity);
}

long PdRetrieve::SRV_DLG_GetDialogOptions(DIALOG_ID dialog, unsigned short* size, BYTE* options, size_t capacity)
{
    return g_DialogMgr.GetDialogOptions(dialog, size, options, capacity);
}

long PdStore::SRV_SYS_SetMnemonic(MNEMONIC_SET set)
{
    SrvSettings::WriteMnemonic(set);
    if (g_pISigServer == nullptr)
        return 0;
    PdInstructionList::DropPassMemo();
    return g_pISigServer->SetMnemonic(static_cast<eSIGZel_MNEMONICS>(set));
}

long PdRetrieve::SRV_SYS_CtrlF11DebugEvent()
{
    // Whatever the connection server does or throws, the verb answers 0.
    if (g_pIComm != nullptr)
        ZelCatchStatus([]() { return g_pIComm->CloseAllDevices(0); });
    return 0;
}

long PdRetrieve::SRV_SYS_GetSigProfilePath(BYTE* buffer, int length)
{
    if (g_pISigServer == nullptr)
        return CopyProfilePath(SC_SRV_NOTHING_USABLE, nullptr, buffer, length);
    LPOLESTR wide = nullptr;
    const HRESULT hr = g_pISigServer->GetProfilePath(&wide);
    return CopyProfilePath(hr, wide, buffer, length);
}

long PdRetrieve::SRV_SYS_GetDevProfilePath(BYTE* buffer, int length)
{
    if (g_pIDeviceZelFeatureServer == nullptr)
        return CopyProfilePath(SC_SRV_NOTHING_USABLE, nullptr, buffer, length);
    LPOLESTR wide = nullptr;
    const HRESULT hr = g_pIDeviceZelFeatureServer->GetProfilePath(&wide);
    return CopyProfilePath(hr, wide, buffer, length);
}

long PdRetrieve::SRV_SYS_GetDataTypes(DATA_TYPE_MASK filter, CStringArray& names, CUIntArray& masks)
{
    auto append = [&](const auto& table)
    {
        for (const DataTypeName& type : table)
        {
            if ((static_cast<DWORD>(filter) & type.mask) == 0)
                continue;
            names.Add(CString(type.name));
            masks.Add(type.mask);
        }
    };
    if (SrvSettings::IecMode() != 0)
        append(kIecTypes);
    else
        append(kTypes);
    return 0;
}

long PdRetrieve::SRV_SYS_GetPlcCommData(PLC_COMM_DATA&)
{
    return 0;
}

long PdRetrieve::SRV_SYS_GetFormatType(unsigned short id, char* buffer, unsigned short length)
{
    if (buffer == nullptr)
        return SC_SRV_NULL_POINTER;
    const EXString text(static_cast<int>(id));
    return CopyTerminated(text.GetString(), static_cast<size_t>(text.GetLength()), buffer, length);
}

long PdStore::ScopeOperand(const Pd_ID& pou, COperand& operand)
{
    if (operand.m_nKind != OPERAND_VARIABLE || operand.m_Variable.m_wFlags != 0)
        return 0;
    PdGlobal symbol;
    PdLocal local;
    if (FindValidGlobal(operand.m_Variable.m_strName, pou, symbol))
        operand.m_Variable.m_wFlags = 1;
    else if (FindValidLocal(operand.m_Variable.m_strName, pou, local))
        operand.m_Variable.m_wFlags = 2;
    else
        operand.m_Variable.m_wFlags = 1;
    return 0;
}

long PdStore::SelectOperand(const COperand& typed, const CBaseOperand* element, COperand& out)
{
    if (element == nullptr)
        return 0;
    out = static_cast<COperand>(*element);
    if (element->GetOperandType() != OPERAND_VARIABLE)
        return 0;
    const auto* pVariable = dynamic_cast<const PdVariableOperand*>(element);
    if (pVariable == nullptr)
        return 0;
    const CBaseOperand* pChild = pVariable->GetOperandPtr(0);
    if (pChild == nullptr || pChild->GetOperandType() != OPERAND_ADDRESS)
        return 0;
    if (typed.m_nKind == OPERAND_VARIABLE && typed.m_Variable.m_strName == pVariable->GetVariable().m_strName &&
        typed.m_Variable.m_eKind == pVariable->GetVariable().m_eKind)
        out = static_cast<COperand>(*pChild);
    return 0;
}

long PdStore::ConvertOperand(const Pd_ID& pou, const COperand& in, COperand& out)
{
    if (&in != &out)
        out = in;
    if (in.m_nKind == OPERAND_LITERAL)
        return 0;
    OPRND_ADDRESS_MODE mode = 0;
    const LONG status = g_PrjDataMgr.GetAddressMode(mode);
    if (status != 0)
        return status;
    // The operand as given: out (which may be the same operand) is assigned only once, as
    // the last step, from a value made before.
    const COperand& input = in;
    if (input.m_nKind == OPERAND_ADDRESS && (mode == 0 || (input.m_Address.m_eArea & kProgramUnitAreas) != 0))
    {
        ADDRESS_STRUCT lookup = input.m_Address;
        lookup.m_eMode = ADDR_DIRECT;
        if (lookup.m_eArea & (AREA_T | AREA_C))
            lookup.m_eSize = OPSIZE_BIT;
        const ADDRESSING_MODE prefix = input.m_Address.m_eMode;
        if (lookup.m_eArea & AREA_L)
        {
            PdLocal local;
            if (g_VarDataMgr.GetLocal(pou, lookup, local) == 0 && IsValidLocal(local))
                out = SymbolOperand(local.GetName().m_Text, 2, prefix, input);
            return status;
        }
        // Most addresses have no symbol: the look-up copies none then, and needs no manager.
        // The manager only looks up: it records nothing, so it joins no undo registry.
        bool bFound = true;
        if (PdSymObjMgr::HasSymbol(lookup, pou, bFound) == 0 && !bFound)
            return status;
        const PdSymObjMgr symbols(FALSE);
        PdGlobal symbol;
        if (symbols.GetSymbol(lookup, symbol, pou) == 0 && IsValidGlobal(symbol))
            out = SymbolOperand(symbol.GetName().m_Text, 1, prefix, input);
        return status;
    }
    if (mode == 1 && input.m_nKind == OPERAND_VARIABLE)
    {
        COperand scoped = input;
        ScopeOperand(pou, scoped);
        const ADDRESSING_MODE prefix = input.m_Variable.m_eKind;
        if (scoped.m_Variable.m_wFlags == 1)
        {
            PdGlobal symbol;
            if (!FindValidGlobal(scoped.m_Variable.m_strName, pou, symbol) || symbol.IsPouSymbol())
                return status;
            if (symbol.IsAddress())
                out = AddressOperand(symbol.GetAddress(), prefix, input);
            else if (symbol.IsLiteral())
                out = SymbolOperand(symbol.GetName().m_Text, 1, prefix, input);
            return status;
        }
        PdLocal local;
        if (FindValidLocal(scoped.m_Variable.m_strName, pou, local))
            out = AddressOperand(local.GetAddress(), prefix, input);
    }
    return status;
}

BOOL PdRetrieve::SRV_IsValidSymbol(const Pd_ID& pou, COperand& operand)
{
    if (operand.m_nKind != OPERAND_VARIABLE)
        return FALSE;
    const CString name = CBuildOperand().RemoveLocalInfo(operand.m_Variable.m_strName);
    if (operand.m_Variable.m_wFlags & 0x2)
    {
        PdLocal local;
        return FindValidLocal(name, pou, local) ? TRUE : FALSE;
    }
    PdGlobal symbol;
    return FindValidGlobal(name, pou, symbol) ? TRUE : FALSE;
}

long PdRetrieve::SRV_BuildMixedOperand(const Pd_ID& pou, BOOL& built, COperand& symbol, COperand& out)
{
    built = FALSE;
    if (SrvSettings::SymbolsWithAddresses() != 1 || symbol.m_nKind != OPERAND_VARIABLE)
        return 0;
    const ADDRESSING_MODE prefix = symbol.m_Variable.m_eKind;
    auto addressOut = [&](const ADDRESS_STRUCT& address)
    {
        out = AddressOperand(address, prefix, symbol);
        out.m_Literal.m_eType = LITERAL_NOFORMAT;
        out.m_Literal.m_eSize = OPSIZE_UNDEFINED;
    };
    if ((symbol.m_Variable.m_wFlags & 0x2) == 0)
    {
        PdGlobal global;
        const LONG status = g_SymDataMgr.GetSymbol(symbol.m_Variable.m_strName, global, pou);
        if (status != 0)
            return status;
        if (!IsValidGlobal(global))
            return status;
        built = TRUE;
        if (global.IsAddress())
            addressOut(global.GetAddress());
        else if (global.IsLiteral())
        {
            out = symbol;
            out.m_nKind = OPERAND_LITERAL;
            out.m_Literal = global.GetLiteral();
            out.m_Address = ADDRESS_STRUCT();
            out.m_Variable = VARIABLE_STRUCT();
            out.m_dwFlags = 0;
        }
        return status;
    }
    PdLocal local;
    const LONG status = g_VarDataMgr.GetLocal(pou, symbol.m_Variable.m_strName, local);
    if (status != 0 || !local.IsEditable())
        return status;
    if (local.IsValidParm() && local.IsAddress())
    {
        built = TRUE;
        addressOut(local.GetAddress());
    }
    return status;
}
