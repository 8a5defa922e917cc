// NcNetworkFrame: the compile and draw-back frame of the ladder and block-diagram compilers.
#include "Netcompile/NcNetworkFrame.h"

#include "NcCompiledCode.h"

#include <Eventkeep/Eventkeep.h>
#include <Netcompile/NetcompileTypes.h>
#include <Netcompile/PdZelCompileUtils.h>
#include <Objkeep/ObjkeepTypes.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdProjectList.h>

#include <optional>

namespace
{

// A step of the compile failed: the trace line, then the code travels as an exception.
[[noreturn]] void FrameStepFailed(LONG code, int line)
{
    ThrowStatusCode(code, line, __FILE__);
}

} // namespace

NcNetworkFrame::NcNetworkFrame(LANGUAGE language, PdObject* pContainer)
    : m_eLanguage(language), m_PouMgr(TRUE), m_Output(pContainer), m_Input(pContainer)
{
}

NcNetworkFrame::~NcNetworkFrame() = default;

LONG NcNetworkFrame::LogError(LONG code, int row, int column, int extra)
{
    if (code == 0)
        return 0;
    if (!m_bInternalStore)
    {
        if (m_eLanguage == PD_LANG_LAD)
            LOG_SendLADEvent(code, m_Pou, m_nNetwork, static_cast<BYTE>(row), static_cast<BYTE>(column), extra);
        else
            LOG_SendFBDEvent(code, m_Pou, m_nNetwork, static_cast<BYTE>(row), static_cast<BYTE>(column), extra);
    }
    ++m_nErrorCount;
    return code;
}

LONG NcNetworkFrame::LogUnknownSymbol(int row, int column, int extra, const CString& symbol)
{
    if (!m_bInternalStore)
    {
        PdString unit;
        m_PouMgr.GetName(m_Pou, unit);
        if (m_eLanguage == PD_LANG_LAD)
            LOG_SendLADSymbolEvent(SC_NC_SYMBOL_NOT_ADDRESS, m_Pou, m_nNetwork, static_cast<BYTE>(row),
                                   static_cast<BYTE>(column), extra, unit.m_Text, symbol);
        else
            LOG_SendFBDSymbolEvent(SC_NC_SYMBOL_NOT_ADDRESS, m_Pou, m_nNetwork, static_cast<BYTE>(row),
                                   static_cast<BYTE>(column), extra, unit.m_Text, symbol);
    }
    ++m_nErrorCount;
    return SC_NC_SYMBOL_NOT_ADDRESS;
}

CComPtr<ISigZelSignature> NcNetworkFrame::SignatureOf(const PdElement& element)
{
    const PdObject* pContainer = element.GetContainer();
    const WORD id = element.GetInstId();
    const int subId = element.GetSubId();
    for (const CheckSignature& known : m_aSignatures)
    {
        if (known.m_pContainer == pContainer && known.m_nId == id && known.m_nSubId == subId)
            return known.m_Signature;
    }
    CComPtr<ISigZelSignature> signature;
    element.GetSig(signature);
    if (m_aSignatures.size() < 32)
        m_aSignatures.push_back({pContainer, id, subId, signature});
    return signature;
}

LONG NcNetworkFrame::CompileNetwork(const Pd_ID& pou, WORD network, int& errorCount, int& codeSize, int commit,
                                    int internalStore)
{
    errorCount = 0;
    codeSize = 0;
    BeginCompile();
    m_pOutput = &m_Output;
    m_Output.Empty();
    m_bInternalStore = internalStore;
    struct CompileEnd
    {
        NcNetworkFrame& m_Frame;
        ~CompileEnd()
        {
            m_Frame.m_aSignatures.clear();
            m_Frame.m_pSymbolsShown = nullptr;
            m_Frame.EndCompile();
        }
    } end{*this};
    try
    {
        InitializePrivateData(pou, network);
        LONG status = m_PrjMgr.GetMode(m_nMode);
        if (status != 0)
            FrameStepFailed(status, __LINE__);
        if (!m_bInternalStore)
        {
            status = NcPrepareStoredNetwork(m_PouMgr, m_PrjMgr, pou, network, m_Output, &m_pSymbolsShown);
            if (status != 0)
                FrameStepFailed(status, __LINE__);
            m_pOutput = &NcCodeListFor(m_PouMgr, pou, network, m_Output);
        }
        else
        {
            // The output belongs to this unit: the network an earlier compile stored into
            // may have been replaced since.
            PdPou* pPou = nullptr;
            if (m_PouMgr.GetPou(pou, pPou) == 0)
                m_Output.SetContainer(pPou);
        }
        status = OpenNetwork();
        if (status != 0)
            FrameStepFailed(status, __LINE__);
        if (m_nErrorCount > 0)
            throw CStatusException(0);
        status = CreateGraph();
        if (status != 0)
            FrameStepFailed(status, __LINE__);
        status = GenerateCode();
        if (status != 0)
            FrameStepFailed(status, __LINE__);
        LogError(m_pOutput->MeasureCode(pou, codeSize), 255, 255, -1);
        if (m_nErrorCount != 0)
        {
            m_pOutput = &m_Output;
            LogError(NcDelInstructions(m_PouMgr, pou, network), 255, 255, -1);
        }
        else
        {
            // The list must draw back. A compile of the user's network stores the list first
            // and the check reads it where it lies (a list that fails is taken out of the
            // network again); a compile of the reverse compiler's own picture checks its
            // output before it stores anything.
            if (!m_bInternalStore)
                LogError(NcSetInstructions(m_PouMgr, pou, network, *m_pOutput), 255, 255, -1);
            LONG check = 0;
            {
                NcNetworkFrame& checker = CheckerFor(*m_pOutput);
                // The check learns which network this compile switched to symbols, for this
                // check only.
                struct SymbolsShown
                {
                    NcNetworkFrame& m_Checker;
                    const NcNetworkFrame& m_Frame;
                    ~SymbolsShown()
                    {
                        if (&m_Checker != &m_Frame)
                            m_Checker.m_pSymbolsShown = nullptr;
                    }
                } shown{checker, *this};
                checker.m_pSymbolsShown = m_bInternalStore ? nullptr : m_pSymbolsShown;
                check = checker.ReverseCompileNetwork(pou, network, m_bInternalStore ? 0 : commit, 1, 0, 0, 1);
                // A drawing that fills the grid may need more room than the grid when it is
                // drawn back (every box's operands take a column of their own): its list is
                // kept, it just cannot be shown as redrawn.
                if (check == SC_NC_BAD_STRUCTURE && checker.GridExhausted() && !m_bInternalStore)
                    check = 0;
            }
            // A redraw that fails puts the network back whole: its list may be gone.
            m_pOutput = &m_Output;
            if (!m_bInternalStore)
                LogError(check, 255, 255, -1);
            if (check != 0)
                FrameStepFailed(check, __LINE__);
            if (m_bInternalStore)
                LogError(NcSetInstructions(m_PouMgr, pou, network, m_Output), 255, 255, -1);
        }
        errorCount += m_nErrorCount;
        ReleaseNetwork();
        return 0;
    }
    catch (const CStatusException& thrown)
    {
        const LONG code = thrown.GetStatusCode();
        if (!m_bInternalStore)
            NcDelInstructions(m_PouMgr, pou, network);
        m_pOutput = &m_Output;
        errorCount += m_nErrorCount;
        if (PdZelCompileUtils::GetErrorClass(code) == 1 || m_bInternalStore)
            return AbortCompile(m_bInternalStore && code == 0 && m_nErrorCount > 0 ? SC_NC_BAD_STRUCTURE : code);
        return AbortCompile(0);
    }
}

LONG NcNetworkFrame::AbortReverseCompile(LONG status)
{
    FreeMemory();
    // A conversion (commit without colouring) that fails says so: its caller must not take
    // the network for the language. The status loop does not stop at a network it cannot
    // draw.
    return m_bUseGivenList || (m_bCommit && !m_bColouring) ? status : 0;
}

LONG NcNetworkFrame::ShowInAddressMode(bool bStored)
{
    OPRND_ADDRESS_MODE mode{};
    LONG status = m_PrjMgr.GetAddressMode(mode);
    if (status != 0)
        return status;
    PdNetwork* pNetwork = nullptr;
    status = m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork);
    if (status != 0)
        return status;
    // Nothing between the compile's switch and this one changes the operands or the symbols.
    if (!bStored && mode == 0 && pNetwork == m_pSymbolsShown)
        return 0;
    pNetwork->SwitchToSymbol(m_Pou, 1);
    if (mode != 0 && m_Pou.guid == GUID_NULL)
        pNetwork->SwitchToValue(m_Pou, 0);
    return 0;
}

LONG NcNetworkFrame::Refusal(LONG status) const
{
    return status != 0 && !m_bUseGivenList && !m_bColouring ? static_cast<LONG>(SC_NC_BAD_STRUCTURE) : status;
}

LONG NcNetworkFrame::ReverseCompileNetwork(const Pd_ID& pou, WORD network, int commit, int useGivenList, int colouring,
                                           int statusRequested, int statusCurrent)
{
    m_Pou = pou;
    m_nNetwork = network;
    m_bCommit = commit;
    m_bUseGivenList = useGivenList;
    m_bColouring = colouring;
    m_bStatusRequested = statusRequested;
    m_bStatusCurrent = statusCurrent;
    BeginReverse();
    m_bDrawing = 0;
    m_nFront = 0;
    try
    {
        LONG status = m_PrjMgr.GetMode(m_nMode);
        if (status != 0)
            return AbortReverseCompile(status);
        if (!useGivenList)
        {
            m_pInput = &m_Input;
            PdPou* pPou = nullptr;
            status = m_PouMgr.GetPou(pou, pPou);
            if (status != 0)
                return AbortReverseCompile(status);
            m_pInput->SetContainer(pPou);
            m_pInput->Empty();
            status = m_PouMgr.GetInstructions(pou, network, *m_pInput);
            if (status != 0)
                return AbortReverseCompile(status);
        }
        if (m_pInput->GetSize() == 0)
        {
            if (!commit)
            {
                FreeMemory();
                return 0;
            }
            PdNetwork* pNetwork = nullptr;
            status = m_PouMgr.GetNetwork(pou, network, pNetwork);
            if (status != 0)
                return AbortReverseCompile(status);
            if (!pNetwork->HasSource())
            {
                status = m_PouMgr.ClearView(pou, network);
                if (status == 0)
                    status = m_PouMgr.SetLanguage(pou, network, m_eLanguage);
                return AbortReverseCompile(status);
            }
            FreeMemory();
            return 0;
        }
        m_bDrawing = 1;
        {
            // The input list stays where it is while it is drawn.
            const PdInstructionList::LoopServerScope scope(*m_pInput);
            status = GenerateMatrix();
        }
        m_bDrawing = 0;
        if (status != 0)
        {
            DrawingFailed();
            return AbortReverseCompile(Refusal(status));
        }
        KeepPicture();
        // Everything that changes the network happens inside one recording of our own when
        // no caller holds one open, so that a failure undoes all of it: the network keeps
        // its instructions, language and picture, and the caller learns the failure.
        EDT_PATH path;
        path.id = pou;
        path.network = network;
        path.region = 4;
        const bool changes = (!useGivenList && !colouring) || commit;
        // The check of a compiled list that draws what the network shows already stores
        // nothing: no recording, no snapshot of the unit, no undo step that would change
        // nothing. A caller's open recording gets the stores as before.
        if (changes && useGivenList && !colouring && !NcUnitsRecording(m_PouMgr) && PictureShown())
        {
            status = CommitMatrix(false);
            if (status == 0)
                status = NcStampRedrawn(pou);
            FreeMemory();
            return status;
        }
        // Program status colours the picture of the network it shows: no edit, and nothing for
        // the user to undo (a failure puts the network's list back below).
        const bool ownRecording = changes && !colouring && m_PouMgr.RecordOn(path, EDT_INS_NET) == 0;
        if (ownRecording)
        {
            // Any failure puts the whole recording back (below), the cells drawn through the
            // cell manager with the rest: the steps need no snapshots of their own.
            m_PouMgr.SetRollbackWhole(TRUE);
            m_PouMgr.ShareRollbackWhole(CellManager());
            // A redraw changes this network alone: its undo keeps the network, not the unit.
            // Drawn from a given list, nothing touches the old picture before the commit
            // clears it: the record takes the old cells then instead of storing them now.
            m_PouMgr.RecordNetworkOnly(pou, network, useGivenList != 0);
        }
        // Without a recording of its own a failure puts the network's list back.
        std::optional<PdInstructionList> saved;
        if (changes && !ownRecording)
        {
            saved.emplace(m_pInput->GetContainer());
            m_PouMgr.GetInstructions(pou, network, *saved);
        }
        if (!useGivenList && !colouring)
        {
            int errors = 0;
            int size = 0;
            m_bDrawing = 1;
            status = CompileNetwork(pou, network, errors, size, 0, 1);
            m_bDrawing = 0;
            if (status == 0 && errors != 0)
                status = SC_NC_BAD_STRUCTURE;
            status = Refusal(status);
        }
        if (status == 0 && commit && colouring)
            status = ColorMatrixForStatus();
        if (status == 0 && commit)
            status = CommitMatrix(true);
        if (ownRecording)
        {
            m_PouMgr.RecordOff();
            if (status != 0)
            {
                EDT_PATH undone = path;
                EDT_UNDO_EVENT event = EDT_INS_NET;
                m_PouMgr.Undo(undone, event);
            }
        }
        else if (status != 0 && changes)
            NcSetInstructions(m_PouMgr, pou, network, *saved);
        if (status != 0)
            return RedrawFailed(status);
        FreeMemory();
        return 0;
    }
    catch (const CStatusException& code)
    {
        const LONG status = m_bDrawing ? Refusal(code.GetStatusCode()) : code.GetStatusCode();
        m_bDrawing = 0;
        return AbortReverseCompile(status);
    }
}
