// PdTxtDataMgr: the lines of statement-list networks and the program-status requests of
// STL views.
#include <Datawarden/documents/PdTxtDataMgr.h>

#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/project/ZelWindowPoster.h>
#include <win/CodePage.h>

#include <string>

// Edits, checks and status requests for text lines pass through here to the text store m_Txt, the
// unit store m_Pou and the shared g_StatusLoopMgr. A negative LONG means failure and goes back to
// the caller. The pointer forms of SetLine turn null into SC_DW_NULL and otherwise forward to the
// reference forms. Line checks and completion first fetch the line, then consult the signature
// server. Status regions arrive in line numbers and are converted to instruction indexes before
// the status manager sees them.
LONG PdTxtDataMgr::SetLine(const Pd_ID& id, WORD network, WORD line, const PdString* pText)
{
    return pText == nullptr ? SC_DW_NULL : SetLine(id, network, line, *pText);
}

LONG PdTxtDataMgr::SetLine(const Pd_ID& id, WORD network, WORD line, const PdLineElement* pElement)
{
    return pElement == nullptr ? SC_DW_NULL : SetLine(id, network, line, *pElement);
}

LONG PdTxtDataMgr::SetLine(const Pd_ID& id, WORD network, WORD line, const PdComment* pComment)
{
    return pComment == nullptr ? SC_DW_NULL : SetLine(id, network, line, *pComment);
}

// Checks a stored line by fetching it into a local element and passing that to the static
// overload. If the fetch fails, flags is left untouched.
LONG PdTxtDataMgr::ValidateLine(const Pd_ID& id, WORD network, WORD line, PdOpFlags& flags) const
{
    PdLineElement element;
    const LONG status = m_Txt.GetLine(id, network, line, element);
    if (status < 0)
        return status;
    return ValidateLine(element, flags);
}

namespace
{
// The first operand of a call line: the address of a subroutine the project holds.
bool NamesCalledUnit(const CBaseOperand* pOperand)
{
    if (pOperand == nullptr || !pOperand->IsValid() || pOperand->IsIllegalSyntax() || g_pProject == nullptr)
        return false;
    const auto* pAddress = dynamic_cast<const PdAddressOperand*>(pOperand);
    if (pAddress == nullptr)
        return false;
    // The type test comes before the lookup, so GetPou is asked only about subroutine ids.
    const Pd_ID unit = PdUnitIdFromAddress(pAddress->GetAddress());
    return unit.type == PD_IDTYPE_SBR && g_pProject->GetPou(unit) != nullptr;
}
} // namespace

// Fills one record per operand position. The result is 0 even when no signature can be found, in
// which case the records keep their defaults, so findings must be read from flags and not from the
// return value.
LONG PdTxtDataMgr::ValidateLine(PdLineElement& element, PdOpFlags& flags)
{
    const int operands = element.GetOperandCnt();
    flags.SetSize(operands);
    for (int i = 0; i < operands; ++i)
        flags[i] = OPERAND_FLAGS{};
    if (element.GetInstId() == 0 || g_pISigServer == nullptr)
        return 0;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(g_pISigServer->GetSignature(element.GetInstId(), element.GetSubId(), &signature)) ||
        signature == nullptr)
        return 0;
    int parameters = 0;
    if (FAILED(signature->GetParameterCount(&parameters)))
        return 0;
    // The edge number of an edge instruction is the compiler's to give: a line without one
    // misses nothing.
    int edge = 0;
    if (operands == 0 && SUCCEEDED(signature->GetRunModeEdgeBit(&edge)) && edge != 0)
        parameters = 0;
    // Grows the array so that missing operands get a record too: one operand against three
    // parameters gives three records. It never shrinks, so four operands against three parameters
    // still give four.
    if (parameters > flags.GetSize())
        flags.SetSize(parameters);
    for (int i = 0; i < flags.GetSize(); ++i)
    {
        OPERAND_FLAGS record;
        element.ValidateOperand(static_cast<WORD>(i), record, 0);
        // A call names the unit it calls first, where the call's own signature has its EN.
        if (i == 0 && element.GetInstId() == 1001 && NamesCalledUnit(element.GetOperand(0)))
            record.m_dwFlags &= ~static_cast<DWORD>(OPF_INVALID);
        flags[i] = record;
    }
    return 0;
}

// Acts only on a line with instruction id 1001 whose first operand is a variable, and tries that
// variable's name as a library unit. Every exit before the dependencies are created returns the
// status of the line fetch, so a nonnegative result does not prove that anything was added.
LONG PdTxtDataMgr::CompleteLine(const Pd_ID& id, WORD network, WORD line)
{
    const PdLineElement* pElement = nullptr;
    const LONG status = m_Txt.GetLine(id, network, line, pElement);
    if (status < 0 || pElement == nullptr)
        return status;
    if (pElement->GetInstId() != 1001)
        return status;
    const CBaseOperand* pOperand = pElement->GetOperand(0);
    const auto* pVariable = pOperand != nullptr ? dynamic_cast<const PdVariableOperand*>(pOperand) : nullptr;
    if (pVariable == nullptr || g_pISigServer == nullptr)
        return status;
    const CString name = pVariable->GetVariable().m_strName;
    const int length = name.GetLength();
    std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
    // With an explicit length, the conversion writes no terminator and does not count one.
    // Trimming to n leaves c_str() to supply it; an empty name or a failed conversion gives an
    // empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, name.GetString(), length, wide.data(), length + 1);
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    int instId = 0;
    int subId = 0;
    // An id of 1001 or below ends the work here; 1002 is the first that goes on.
    if (FAILED(g_pISigServer->GetIdsByName(&instId, &subId, wide.c_str())) || instId <= 1001)
        return status;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(g_pISigServer->GetLibrarySignatureByIndex(instId, subId, &signature)) || signature == nullptr)
        return status;
    int unitInstId = 0;
    if (FAILED(signature->GetInstId(&unitInstId)))
        return status;
    WORD libraryId = static_cast<WORD>(instId);
    WORD unitId = static_cast<WORD>(unitInstId);
    int bSymbolsAdded = 0;
    const LONG result = g_PrjDataMgr.CreateLibraryDependencies(libraryId, unitId, bSymbolsAdded);
    // The main window is notified only after success. A missing poster or window skips the message
    // without changing the result.
    if (result >= 0)
    {
        IZelWindowPoster* pPoster = ZelGetWindowPoster();
        const HWND hMain = ZelGetMainWindow();
        if (pPoster != nullptr && hMain != nullptr)
            pPoster->Post(hMain, ZEL_WM_LIBRARY_DEPENDENCIES, 0, 0);
    }
    return result;
}

LONG PdTxtDataMgr::SetNetLang(const Pd_ID& id, WORD network)
{
    LANGUAGE language = PD_LANG_NONE;
    LONG status = m_Pou.GetLanguage(id, network, language);
    if (status < 0)
        return status;
    // A network already in the right language returns before recording starts, so no edit is
    // recorded for it.
    if (language == m_Txt.GetLanguage())
        return 0;
    EDT_PATH path;
    path.id = id;
    path.network = network;
    path.region = 4;
    status = m_Pou.RecordOn(path, EDT_DEL_NET);
    if (status < 0)
        return status;
    const LONG set = m_Pou.SetLanguage(id, network, m_Txt.GetLanguage());
    // Recording is switched off even when SetLanguage failed, otherwise it would stay on. The
    // SetLanguage error takes precedence over this one.
    const LONG off = m_Pou.RecordOff();
    return set < 0 ? set : off;
}

LONG PdTxtDataMgr::GetInstFromLine(const Pd_ID& id, WORD network, WORD line, int& n) const
{
    n = -1;
    PdLineNetwork* pNetwork = nullptr;
    const LONG status = m_Txt.GetNetwork(id, network, pNetwork);
    if (pNetwork != nullptr && status >= 0)
    {
        for (int i = 0; i <= line && i < pNetwork->GetNetElementCnt(); ++i)
        {
            PdLineElement* pElement = nullptr;
            if (pNetwork->GetElement(static_cast<WORD>(i), pElement) && pElement != nullptr &&
                pElement->GetStatus() >= 0)
                ++n;
        }
    }
    // When nothing was counted n is still -1 and becomes 0, so 0 can mean the first instruction or
    // none at all.
    if (n <= 0)
        n = 0;
    return status;
}

// Rewrites the region's first and last line in place and keeps its network numbers. Pass a region
// in line numbers only once, since a second call would treat the indexes as lines.
LONG PdTxtDataMgr::ToInstructions(const Pd_ID& id, STAT_RECTANGLE& region) const
{
    int n = 0;
    LONG status = GetInstFromLine(id, static_cast<WORD>(region.nFirstNetwork), static_cast<WORD>(region.nFirstLine), n);
    if (status < 0)
        return status;
    region.nFirstLine = n;
    status = GetInstFromLine(id, static_cast<WORD>(region.nLastNetwork), static_cast<WORD>(region.nLastLine), n);
    if (status < 0)
        return status;
    region.nLastLine = n;
    return status;
}

LONG PdTxtDataMgr::IsStatusOn(int& bOn) const
{
    g_StatusLoopMgr.IsSTLStatusOn(bOn);
    return 0;
}

// The caller's region holds instruction indexes afterwards. A failed conversion returns before the
// status manager is called.
LONG PdTxtDataMgr::SetStatusRegion(HWND hView, const Pd_ID& id, STAT_RECTANGLE& region)
{
    const LONG status = ToInstructions(id, region);
    return status < 0 ? status : g_StatusLoopMgr.SetSTLStatusRegion(hView, id, region);
}

// Converts the caller's region in place, as SetStatusRegion does, so a region that went through
// either call must be refilled with line numbers before reuse.
LONG PdTxtDataMgr::StatusOn(HWND hView, const Pd_ID& id, STAT_RECTANGLE& region, SYSTEMTIME& time1, SYSTEMTIME& time2,
                            int a, int b)
{
    const LONG status = ToInstructions(id, region);
    return status < 0 ? status : g_StatusLoopMgr.STLStatusOn(hView, id, region, time1, time2, a, b);
}

LONG PdTxtDataMgr::StatusOff()
{
    return g_StatusLoopMgr.StatusOff(2);
}

LONG PdTxtDataMgr::SetViewReady(int bReady)
{
    return g_StatusLoopMgr.SetEDTViewReady(bReady);
}

LONG PdTxtDataMgr::ColorStatus()
{
    return g_StatusLoopMgr.STLColorStatus();
}
