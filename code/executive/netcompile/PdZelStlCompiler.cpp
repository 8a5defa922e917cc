// PdZelStlCompiler: statement-list lines to instructions and back.
#include "Netcompile/PdZelStlCompiler.h"

#include "NcCompiledCode.h"
#include "Netcompile/PdZelCompileUtils.h"

#include <Eventkeep/Eventkeep.h>
#include <Ifaceset/codec/COperand.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLineElement.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/data/PdCrossRefElementList.h>
#include <Sysbase/data/PdReference.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/symbols/PdSymbolTypes.h>

#include <cstring>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace
{
// As the statement-list manager stores into a list of slots: empty slots up to the index,
// then the entry replaces the slot there or is appended.
template <class List, class T> void StoreSlot(List& list, int index, const T* pEntry)
{
    while (list.GetSize() < index)
    {
        if (!list.InsertAt(static_cast<WORD>(list.GetSize()), nullptr))
            THROW_STATUS(SC_OBJ_NO_ELEMENT);
    }
    const int stored = index < list.GetSize() ? list.ReplaceAt(static_cast<WORD>(index), pEntry)
                                              : list.InsertAt(static_cast<WORD>(index), pEntry);
    if (!stored)
        THROW_STATUS(SC_OBJ_NO_ELEMENT);
}
} // namespace

PdZelStlCompiler::PdZelStlCompiler() : m_TxtMgr(TRUE), m_SymMgr(TRUE), m_PouMgr(TRUE)
{
    m_Pou = Pd_ID(0, 0xFFFF, 1, GUID_NULL);
}

PdZelStlCompiler::~PdZelStlCompiler() = default;

LONG PdZelStlCompiler::LogError(const LONG& status, WORD line, int operandIndex)
{
    if (status == 0)
        return 0;
    PdNetwork* pNetwork = nullptr;
    const LONG lookup = m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork);
    if (lookup == 0)
        LOG_SendSTLEvent(status, m_Pou, m_nNetwork, line, operandIndex);
    else
        LOG_SendSTLEvent(lookup, m_Pou, m_nNetwork, line, -1);
    ++m_nErrorCount;
    return 0;
}

namespace
{
// The report for a line that did not parse: a bit number that is not 0 to 7 has a text of its
// own. Otherwise its status is a status code only while it is one; a line that keeps no code
// of its own (-1, or the 16-bit word an older file read back) is the statement-list syntax
// error, never a code without a text.
LONG LineErrorCode(LONG status)
{
    if (status == PD_LINE_BIT_NUMBER)
        return SC_NC_BIT_NUMBER;
    return status < 0 && (static_cast<DWORD>(status) & 0xFFFF0000u) != 0xFFFF0000u ? status : SC_NC_STL_SYNTAX;
}
} // namespace

LONG PdZelStlCompiler::CompileNetwork(const Pd_ID& pou, WORD network, int& errorCount, int& binarySize,
                                      int reverseAfterCompile)
{
    errorCount = 0;
    binarySize = 0;
    m_nErrorCount = 0;
    m_Pou = pou;
    m_nNetwork = network;
    try
    {
        PdPou* pPou = nullptr;
        LONG status = m_PouMgr.GetPou(pou, pPou);
        LogError(status, 0, -1);
        if (status != 0)
        {
            errorCount = m_nErrorCount;
            return status;
        }
        PdLineNetwork* pNetwork = nullptr;
        status = m_TxtMgr.GetNetwork(pou, network, pNetwork);
        LogError(status, 0, -1);
        if (status != 0 || pNetwork == nullptr)
        {
            errorCount = m_nErrorCount;
            return status != 0 ? status : SC_NC_INTERNAL;
        }

        m_Instructions.SetContainer(pPou);
        m_Instructions.Empty();
        // Outside an undo recording the code is generated where the network keeps it (see
        // NcCodeListFor): storing it is then no copy of the whole list.
        m_pOutput = &NcCodeListFor(m_PouMgr, pou, network, m_Instructions);
        // The network's last code is refilled where it lies (RefillNew), as emptying it and
        // appending to it would leave it.
        m_nFilled = 0;
        // Every line of the network is checked against the one server its host holds.
        CComPtr<ISigZelServer>& server = PdSigServerOf(pNetwork);
        const int lines = pNetwork->GetNetElementCnt();
        for (int line = 0; line < lines; ++line)
        {
            PdLineElement* pLine = nullptr;
            if (!pNetwork->GetElement(static_cast<WORD>(line), pLine) || pLine == nullptr)
                continue;
            if (pLine->GetStatus() != 0)
                LogError(LineErrorCode(pLine->GetStatus()), static_cast<WORD>(line), -1);
            else
                LogError(CompileCall(static_cast<WORD>(line), *pLine, server), static_cast<WORD>(line), -1);
        }
        while (m_pOutput->GetSize() > m_nFilled)
            m_pOutput->RemoveAt(m_pOutput->GetSize() - 1);

        bool store = m_nErrorCount == 0;
        int measured = 0;
        if (store)
        {
            // A list whose instructions the controller cannot hold is not stored: the
            // network keeps no instructions instead of ones that cannot be loaded.
            const LONG size = m_pOutput->MeasureCode(pou, measured);
            LogError(size, 0, -1);
            store = size == 0;
        }
        if (store)
        {
            binarySize = measured;
            LogError(NcSetInstructions(m_PouMgr, pou, network, *m_pOutput), 0, -1);
            m_pOutput = &m_Instructions;
            if (reverseAfterCompile)
                LogError(ReverseCompileNetwork(pou, network, 0, 0, 0), 0, -1);
        }
        else
        {
            // The network's own list goes with the rest of its code.
            m_pOutput = &m_Instructions;
            m_Instructions.Empty();
            LogError(NcDelInstructions(m_PouMgr, pou, network), 0, -1);
        }
        errorCount = m_nErrorCount;
        return 0;
    }
    catch (const CStatusException& code)
    {
        // Code generated into the network's own list is removed with the rest, as a compile
        // that fails removes the code it replaces.
        if (m_pOutput != &m_Instructions)
            NcDelInstructions(m_PouMgr, pou, network);
        m_pOutput = &m_Instructions;
        errorCount = m_nErrorCount;
        binarySize = 0;
        return code.GetStatusCode();
    }
}

namespace
{
// Every parameter of the signature is an edge number (named "edge", "edge1", ...).
bool AllEdgeNumbers(ISigZelSignature& signature, int parameters)
{
    for (int i = 0; i < parameters; ++i)
    {
        BSTR name = nullptr;
        if (FAILED(signature.GetParameterName(i, &name)) || name == nullptr)
            return false;
        const std::u16string_view text(reinterpret_cast<const char16_t*>(name));
        const bool bEdge = text.substr(0, 4) == u"edge";
        SysFreeString(name);
        if (!bEdge)
            return false;
    }
    return true;
}
} // namespace

LONG PdZelStlCompiler::CompileCall(WORD line, PdLineElement& element, CComPtr<ISigZelServer>& server)
{
    const WORD id = element.GetInstId();
    if (id == 0)
        return 0;
    const int subId = id == NC_ID_CALL ? element.GetSubId() : NC_CALL_TEMPLATE_SUBID;
    if (!server)
        return SC_NC_INTERNAL;
    // The server leaves the flag alone when it knows nothing of the controller's support.
    int supported = 1;
    HRESULT hr = server->GetSupported(id, subId, &supported);
    if (FAILED(hr))
        return hr;
    if (!supported)
        return SC_NC_NOT_SUPPORTED;
    int parameters = 0;
    hr = server->GetSignatureParameterCount(id, subId, &parameters);
    if (FAILED(hr))
        return hr;

    const PdOperandList& operands = element.GetOperands();
    // The edge instructions (EU, ED and their kin) are written without operands: their
    // parameters are the run-mode edge numbers, which the block builder assigns.
    if (operands.GetSize() == 0 && parameters > 0)
    {
        CComPtr<ISigZelSignature> signature;
        int bEdge = 0;
        if (SUCCEEDED(server->GetSignature(id, subId, &signature)) && signature &&
            SUCCEEDED(signature->GetRunModeEdgeBit(&bEdge)) && bEdge != 0 && AllEdgeNumbers(*signature, parameters))
            parameters = 0;
    }
    if (operands.GetSize() > 0 || parameters > 0)
    {
        if (operands.GetSize() != parameters)
            return SC_NC_OPERAND_COUNT;
        // What the line's ValidateOperand does for each operand, with the signature asked of
        // the network's server once.
        CComPtr<ISigZelSignature> signature;
        server->GetSignature(id, element.GetSubId(), &signature);
        for (int i = 0; i < operands.GetSize(); ++i)
        {
            const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(i));
            LONG status = SC_NC_OPERAND_INVALID;
            // Operand 0 of a call that names a unit found the call's signature above; the
            // signature's first parameter stands for the unit's EN, which the logic stack
            // gives, not for that operand.
            if (id == NC_ID_CALL && i == 0 && subId >= 0 && pOperand != nullptr && pOperand->IsValid())
                status = 0;
            else if (pOperand != nullptr && pOperand->IsValid())
            {
                OPERAND_FLAGS flags;
                status = operands.Validate(signature, static_cast<WORD>(i), flags, 1);
                if (status == 0)
                    status = PdZelCompileUtils::CheckOperandForDevice(operands, id, static_cast<WORD>(i));
                // A global name that no symbol table defines (a line written by a wizard, or a
                // symbol deleted since) has no address: the block could not be built from it.
                // The unit a call names is checked as the call's own.
                if (status == 0 && pOperand->IsVariable() && !(id == NC_ID_CALL && i == 0))
                {
                    const COperand named = static_cast<COperand>(*pOperand);
                    PdGlobal symbol;
                    if ((flags.m_dwFlags & OPF_SYMBOL_UNDEFINED) != 0 ||
                        (named.m_Variable.m_wFlags == 1 && m_SymMgr.GetSymbol(named.m_Variable.m_strName, symbol) != 0))
                    {
                        PdString unit;
                        m_PouMgr.GetName(m_Pou, unit);
                        LOG_SendSTLSymbolEvent(SC_NC_SYMBOL_NOT_ADDRESS, m_Pou, m_nNetwork, line, i, unit.m_Text,
                                               named.m_Variable.m_strName);
                        ++m_nErrorCount;
                        continue;
                    }
                }
            }
            LogError(status, line, i);
        }
    }

    PdInstruction& instruction = m_pOutput->RefillNew(m_nFilled, id, operands);
    ++m_nFilled;
    instruction.SwitchToValue(m_Pou, 0);
    return 0;
}

namespace
{
// Whether drawing the list back may read it where the network keeps it: every slot holds an
// instruction, and no operand holds status values, so that adjusting what an instruction shows
// (which only changes status values) would change nothing.
bool ReadableInPlace(const PdInstructionList& code)
{
    bool readable = true;
    const LONG status = ZelCatchStatus(
        [&]()
        {
            for (int i = 0; i < code.GetSize() && readable; ++i)
            {
                const PdInstruction& instruction = code[i];
                for (int k = 0; k < instruction.GetNumOperands() && readable; ++k)
                {
                    const CBaseOperand* pOperand = nullptr;
                    instruction.GetOperandAt(static_cast<WORD>(k), pOperand);
                    const PdBaseOperand* pModel = PdBaseOperand::FromCore(pOperand);
                    readable = pModel == nullptr || pModel->GetOperandPtrCnt() == 0;
                }
            }
        });
    return status == 0 && readable;
}

// Two address operands alike in every field either of them holds, neither with status values.
bool SameAddressOperand(const CBaseOperand& a, const CBaseOperand& b)
{
    if (typeid(a) != typeid(PdAddressOperand) || typeid(b) != typeid(PdAddressOperand))
        return false;
    return static_cast<const PdAddressOperand&>(a).SameFieldsAs(static_cast<const PdAddressOperand&>(b));
}

bool SameExeStatus(const PdINST_EXE_STATUS_DATA& a, const PdINST_EXE_STATUS_DATA& b)
{
    static_assert(std::has_unique_object_representations_v<PdINST_EXE_STATUS_DATA>);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether every line already holds what drawing the instruction of its index would store
// there: a line of that instruction and index, without status or offset, with the scan mark
// and execution status drawn, and each operand alike in every field. Calls (whose line names
// the subroutine by its symbol) and operands other than addresses are always drawn again.
bool LinesShowCode(const PdInstructionList& code, const PdLineElementList& lines, bool scanMarks)
{
    if (lines.GetSize() != code.GetSize())
        return false;
    for (int i = 0; i < code.GetSize(); ++i)
    {
        const PdInstruction& instruction = code[i];
        PdLineElement* pLine = nullptr;
        if (!lines.GetAt(static_cast<WORD>(i), pLine) || pLine == nullptr || typeid(*pLine) != typeid(PdLineElement))
            return false;
        const LONG scanned = instruction.WasScanned() && scanMarks ? 1 : 0;
        if (instruction.GetID() == NC_ID_CALL || pLine->GetInstId() != instruction.GetID() || pLine->GetStatus() != 0 ||
            pLine->GetLine() != i || pLine->GetLineOffset() != 0 || pLine->WasScanned() != scanned ||
            !SameExeStatus(*pLine, instruction.GetExeStatus()))
            return false;
        const PdOperandList& shown = pLine->GetOperands();
        const int count = instruction.GetNumOperands();
        if (shown.GetSize() != count)
            return false;
        for (int k = 0; k < count; ++k)
        {
            const CBaseOperand* pOperand = nullptr;
            const CBaseOperand* pShown = shown.GetAt(static_cast<WORD>(k));
            if (!instruction.GetOperandAt(static_cast<WORD>(k), pOperand) || pOperand == nullptr || pShown == nullptr ||
                !SameAddressOperand(*pShown, *pOperand))
                return false;
        }
    }
    return true;
}

// What storing the lines' operands anew reports to the network's symbol uses, in the order
// the stores would report it.
void ReportLineUses(PdLineNetwork& network)
{
    // A line of the list and its operands answer no symbol-use question themselves: the sink
    // of a line the list holds is the network, which reports all of them at once.
    const PdLineElementList& lines = network.GetElements();
    bool held = lines.GetContainer() == &network;
    lines.ForEachLine([&](const PdLineElement& line)
                      { held = held && line.GetContainer() == &lines && line.GetOperands().GetContainer() == &line; });
    if (held)
    {
        network.UpdateSymUses(0);
        return;
    }
    lines.ForEachLine(
        [](const PdLineElement& line)
        {
            const PdOperandList& operands = line.GetOperands();
            auto* pSink = static_cast<IPdSymUseSink*>(operands.QueryContainer(g_pdSymUseSinkID));
            if (pSink == nullptr)
                return;
            for (int k = 0; k < operands.GetSize(); ++k)
            {
                if (const CBaseOperand* pOperand = operands.GetAt(static_cast<WORD>(k)))
                    pSink->UpdateSymUse(*pOperand, 0);
            }
        });
}
} // namespace

LONG PdZelStlCompiler::ReverseCompileNetwork(const Pd_ID& pou, WORD network, int skipCrossReference,
                                             int statusRequested, int statusCurrent)
{
    m_Instructions.Empty();
    m_Pou = pou;
    m_nNetwork = network;
    try
    {
        PdNetwork* pNetwork = nullptr;
        LONG status = m_PouMgr.GetNetwork(pou, network, pNetwork);
        LogError(status, 0, -1);
        if (status != 0 || pNetwork == nullptr)
            return status;
        PdPou* pPou = nullptr;
        if (m_PouMgr.GetPou(pou, pPou) == 0)
            m_Instructions.SetContainer(pPou);
        // A statement list drawn again outside any recording has nothing to undo: its lines go
        // straight into the network, as the statement-list manager would store them. Nothing
        // there touches the network's code, which is then read where it lies unless status
        // values would be adjusted on a copy.
        const bool direct = pNetwork->GetLanguage() == PD_LANG_STL && !NcUnitsRecording(m_PouMgr);
        PdLineNetwork* pDirect = direct ? static_cast<PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID)) : nullptr;
        const PdInstructionList* pCode = &m_Instructions;
        if (pDirect != nullptr && ReadableInPlace(pNetwork->GetCompInsts()))
            pCode = &pNetwork->GetCompInsts();
        else
        {
            status = m_PouMgr.GetInstructions(pou, network, m_Instructions);
            LogError(status, 0, -1);
        }
        if (pCode->GetSize() == 0 && pNetwork->HasSource())
            return 0;

        // A statement list drawn again as one (status, a restored snapshot, a unit shown again
        // after its protection) keeps its typed texts; a network that comes from a picture
        // gets the texts its code gives.
        const bool stayingStl = !PdIsCellLanguage(pNetwork->GetLanguage());
        if (direct)
        {
            const bool scanMarks = statusCurrent || !statusRequested;
            if (pCode != &m_Instructions && LinesShowCode(*pCode, pDirect->GetElements(), scanMarks))
            {
                // The lines are what they would be drawn as: only what drawing them reports
                // happens.
                LogError(NcStampRedrawn(pou), 0, -1);
                ReportLineUses(*pDirect);
                return FinishLines(skipCrossReference, pDirect, pPou);
            }
            LogError(NcClearListedView(pou, *pNetwork), 0, -1);
        }
        else
        {
            LogError(m_PouMgr.ClearView(pou, network, stayingStl), 0, -1);
            LogError(m_PouMgr.SetLanguage(pou, network, PD_LANG_STL), 0, -1);
        }
        for (int i = 0; i < pCode->GetSize(); ++i)
        {
            const WORD line = static_cast<WORD>(i);
            const PdInstruction& instruction = (*pCode)[i];
            PdLineElement element(pPou);
            element.SetStatus(0);
            element.SetInstId(instruction.GetID());
            if (instruction.GetID() == NC_ID_CALL)
                element.SetSubId(static_cast<WORD>(instruction.GetSubID()));
            element.SetScanned(instruction.WasScanned() && (statusCurrent || !statusRequested) ? 1 : 0);
            element = instruction.GetExeStatus();
            // Read in place, the instruction is left as it is: it holds no status values to adjust.
            if (pCode == &m_Instructions)
                m_Instructions[i].AdjustInstDisplayAttributes();
            const int count = instruction.GetNumOperands();
            if (count > 0 && instruction.GetID() == NC_ID_CALL)
            {
                const CBaseOperand* pFirst = nullptr;
                instruction.GetOperandAt(0, pFirst);
                if (pFirst == nullptr || !(pFirst->IsAddress() || pFirst->IsVariable()))
                    LogError(SC_NC_CALL_UNDEFINED, line, 0);
            }
            if (pDirect != nullptr)
            {
                PdLineElementList& lines = pDirect->GetElements();
                LogError(ZelCatchStatus([&]() { StoreSlot(lines, line, &element); }), line, -1);
                for (int k = 0; k < count; ++k)
                {
                    const CBaseOperand* pOperand = nullptr;
                    if (!instruction.GetOperandAt(static_cast<WORD>(k), pOperand) || pOperand == nullptr)
                        continue;
                    LogError(ZelCatchStatus(
                                 [&]()
                                 {
                                     PdLineElement* pLine = nullptr;
                                     if (!lines.GetAt(line, pLine) || pLine == nullptr)
                                         THROW_STATUS(SC_OBJ_NO_ELEMENT);
                                     StoreSlot(pLine->GetOperands(), k, pOperand);
                                 }),
                             line, k);
                }
                continue;
            }
            LogError(m_TxtMgr.StoreLine(pou, network, line, element, 1), line, -1);
            for (int k = 0; k < count; ++k)
            {
                const CBaseOperand* pOperand = nullptr;
                if (instruction.GetOperandAt(static_cast<WORD>(k), pOperand) && pOperand != nullptr)
                    LogError(m_TxtMgr.StoreOperand(pou, network, line, static_cast<WORD>(k), pOperand, 1), line, k);
            }
        }
        return FinishLines(skipCrossReference);
    }
    catch (const CStatusException& code)
    {
        return code.GetStatusCode();
    }
}

LONG PdZelStlCompiler::FinishLines(int skipCrossReference, PdLineNetwork* pDrawn, PdPou* pPou)
{
    int inserted = 0;
    LogError(AdjustRows(pDrawn, inserted), 0, -1);
    // An inserted row is an edit of the network's lines: the rest looks the network up again.
    if (inserted != 0)
    {
        pDrawn = nullptr;
        pPou = nullptr;
    }
    if (!skipCrossReference)
        LogError(AddXrefEntries(pDrawn), 0, -1);
    LogError(SwitchToSymbols(pDrawn, pPou), 0, -1);
    return 0;
}

LONG PdZelStlCompiler::AdjustRows(PdNetwork* pDrawn, int& inserted)
{
    inserted = 0;
    PdNetwork* pNetwork = pDrawn;
    const LONG status = pNetwork != nullptr ? 0 : m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork);
    if (status < 0 || pNetwork == nullptr)
        return status;
    // The inserted line moves the comment it was made for one row down: each comment of
    // the network as it was is visited once. A line without a comment (kind 7) holds an
    // instruction and needs no row of its own.
    const PdCommentList& comments = pNetwork->GetCodeComments();
    const int original = comments.GetSize();
    int added = 0;
    for (int k = 0; k < original; ++k)
    {
        const int i = k + added;
        PdComment* pComment = nullptr;
        if (!comments.GetAt(i, pComment) || pComment == nullptr)
            continue;
        const LONG kind = pComment->GetType() & 0xFF;
        if (kind == 3 || kind == 6 || kind == 7)
            continue;
        // Counted before the insertion is tried: one that fails may have changed the lines.
        ++inserted;
        const LONG result = m_TxtMgr.InsertElementLine(m_Pou, m_nNetwork, static_cast<WORD>(i), 1);
        if (result != 0)
            return result;
        ++added;
    }
    return status;
}

LONG PdZelStlCompiler::AddXrefEntries(PdLineNetwork* pDrawn)
{
    PdXrefObjMgr xref;
    PdLineNetwork* pNetwork = pDrawn;
    LONG status = pNetwork != nullptr ? 0 : m_TxtMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork);
    if (status != 0 || pNetwork == nullptr)
        return status;
    // Found at the first address referenced straight.
    PdCrossRefElementList* pList = nullptr;
    for (int line = 0; line < pNetwork->GetNetElementCnt(); ++line)
    {
        PdLineElement* pLine = nullptr;
        if (!pNetwork->GetElement(static_cast<WORD>(line), pLine) || pLine == nullptr)
            continue;
        // Adding a reference leaves the lines alone: the line is asked for its operands itself.
        for (int k = 0; k < pLine->GetOperandCnt(); ++k)
        {
            const CBaseOperand* pOperand = pLine->GetOperand(static_cast<WORD>(k));
            if (pOperand == nullptr)
                continue;
            // The model's own (final) address class holds the address itself: it is referenced
            // under it as AddSTLReference references the operand's record, without the record.
            if (typeid(*pOperand) == typeid(PdAddressOperand))
            {
                XR_STL_PATH path;
                path.m_Pou = m_Pou;
                path.m_nNetwork = m_nNetwork;
                path.m_nLine = static_cast<WORD>(line);
                status = ZelCatchStatus(
                    [&]()
                    {
                        if (pList == nullptr)
                            pList = &PdXrefObjMgr::List();
                        pList->AddReference(static_cast<const PdAddressOperand*>(pOperand)->GetAddress(),
                                            PdReference(pLine->GetInstId(), 0, path));
                    });
                if (status != 0)
                    return status;
                continue;
            }
            // An address or a constant is referenced as its own record, made in place; any
            // other operand by what its symbol stands for, else as kind 3.
            const bool own = pOperand->IsAddress() || pOperand->IsLiteral();
            COperand reference = own ? static_cast<COperand>(*pOperand) : COperand();
            if (!own)
                reference.m_nKind = 3;
            if (!own && pOperand->IsVariable())
            {
                const COperand named = static_cast<COperand>(*pOperand);
                PdGlobal symbol;
                if (m_SymMgr.GetSymbol(named.m_Variable.m_strName, symbol) == 0 && symbol.IsValid())
                {
                    if (symbol.IsAddress())
                        reference.SetAddress(symbol.GetAddress());
                    else
                    {
                        reference.m_nKind = OPERAND_LITERAL;
                        reference.m_Literal = symbol.GetLiteral();
                    }
                }
            }
            status = xref.AddSTLReference(m_Pou, m_nNetwork, static_cast<WORD>(line), static_cast<WORD>(k), reference,
                                          pLine->GetInstId(), 0);
            if (status != 0)
                return status;
        }
    }
    return 0;
}

LONG PdZelStlCompiler::SwitchToSymbols(PdNetwork* pDrawn, PdPou* pPou)
{
    OPRND_ADDRESS_MODE mode{};
    PdPrjObjMgr project;
    LONG status = project.GetAddressMode(mode);
    if (status != 0)
        return status;
    PdNetwork* pNetwork = pDrawn;
    if (pNetwork == nullptr || pPou == nullptr)
    {
        status = m_PouMgr.GetPou(m_Pou, pPou);
        if (status != 0)
            return status;
        status = m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork);
        if (status != 0)
            return status;
    }
    pNetwork->SwitchToSymbol(m_Pou, 1);
    if (mode != 0 && m_Pou.guid == GUID_NULL)
        pNetwork->SwitchToValue(m_Pou, 0);
    return 0;
}
