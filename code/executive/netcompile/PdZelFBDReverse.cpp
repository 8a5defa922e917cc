// PdZelFBDCompiler, reverse direction: draws an instruction list as a block diagram. Every
// load opens a partial picture (a layer) on a stack that mirrors the logic stack; AND and
// OR instructions grow AND and OR boxes, boxes and assignments attach at the current layer's
// output point, and the stack instructions combine layers (PdZelFBDCombine.cpp). The one
// layer left at the end is stored into the network.
#include "Netcompile/PdZelFBDCompiler.h"

#include "NcCompiledCode.h"

#include <Ifaceset/object/EXString.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/code/PdMacroRecognition.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>
#include <com/Bstr.h>
#include <win/CodePage.h>

#include <cstring>
#include <optional>

namespace
{

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// The form of a load, AND or OR: 0 plain, 1 negated, 2 immediate, 3 negated immediate.
int FormOf(WORD id)
{
    return (id - NC_ID_LD) / 3;
}
// 0 load, 1 AND, 2 OR.
int FamilyOf(WORD id)
{
    return (id - NC_ID_LD) % 3;
}
bool IsBitLogic(WORD id)
{
    return InRange(id, NC_ID_LD, 521);
}

GRID_TICK_TYPE TickOfForm(int form)
{
    static const GRID_TICK_TYPE ticks[4] = {NORMAL_TICK, NEG_TICK, IMMEDIATE_TICK, NEG_IMMEDIATE_TICK};
    return form >= 0 && form < 4 ? ticks[form] : NORMAL_TICK;
}

bool IsAndBox(WORD id)
{
    return InRange(id, 49, 80);
}
bool IsOrBox(WORD id)
{
    return InRange(id, 84, 115);
}

void SetText(char (&field)[GRID_TEXT_SIZE], const CString& text)
{
    PdCopyGridText(field, text);
}

const CBaseOperand* FirstOperand(const PdInstruction& instruction)
{
    const PdOperandList* pOperands = instruction.GetModelOperands();
    return pOperands != nullptr && pOperands->GetSize() > 0 ? pOperands->GetAt(0) : nullptr;
}

// Writes the operand at the index of the list, growing it with empty slots.
void PutOperand(PdOperandList& list, int index, const CBaseOperand* pOperand)
{
    while (list.GetSize() < index)
        list.InsertAt(static_cast<WORD>(list.GetSize()), nullptr);
    if (index < list.GetSize())
        list.ReplaceAt(static_cast<WORD>(index), pOperand);
    else
        list.InsertAt(static_cast<WORD>(index), pOperand);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers.

ISigZelServer* PdZelFBDCompiler::SigServer() const
{
    return ServerOf(m_pInput->GetContainer());
}

ISigZelServer* PdZelFBDCompiler::ServerOf(const PdObject* pContainer) const
{
    if (!m_bServerKnown || pContainer != m_pServerContainer)
    {
        CComPtr<ISigZelServer>& server = PdSigServerOf(pContainer);
        m_pKnownServer = server ? server.p : nullptr;
        m_pServerContainer = pContainer;
        m_bServerKnown = true;
        if (!m_bLookupServerChecked)
        {
            m_bLookupServerChecked = true;
            if (!LookupsHoldFor(m_pKnownServer))
                ForgetLookups();
        }
        else if (m_pKnownServer != m_LookupKey.m_Names.pServer)
            m_bLookupServersMixed = true;
    }
    return m_pKnownServer;
}

void PdZelFBDCompiler::ForgetLookups() const
{
    m_aKnownProfiles.clear();
    m_aKnownNames.clear();
    for (ONE_INPUT_TEXT& known : m_aOneInputText)
        known.m_bKnown = false;
}

void PdZelFBDCompiler::BeginLookups() const
{
    m_pServerContainer = nullptr;
    m_pKnownServer = nullptr;
    m_bServerKnown = false;
    // Outside a pass nothing is kept past the compile, and no stamp is needed; a compile that
    // met a second server keeps nothing past itself.
    const bool inPass = PdInstructionList::PassMemoGeneration() != 0;
    if (!inPass || m_bLookupServersMixed)
    {
        ForgetLookups();
        m_LookupKey = PdPassNameKey();
    }
    m_bLookupServersMixed = false;
    m_bLookupServerChecked = !inPass;
}

bool PdZelFBDCompiler::LookupsHoldFor(ISigZelServer* pServer) const
{
    const PdPassNameKey now = PdPassNameKey::Now(pServer);
    const bool holds = m_LookupKey.Holds(now);
    m_LookupKey = now;
    return holds;
}

LONG PdZelFBDCompiler::ProfileOf(ISigZelServer* pServer, WORD id, WORD subId, PROFILE& profile) const
{
    if (pServer == nullptr)
        return SC_NC_INTERNAL;
    for (const KNOWN_PROFILE& known : m_aKnownProfiles)
    {
        if (known.m_wId == id && known.m_wSubId == subId && known.m_pServer == pServer)
        {
            profile = known.m_Profile;
            return 0;
        }
    }
    const HRESULT hr = pServer->GetParamProfileInfo(id, subId, &profile.m_nTop, &profile.m_nPower, &profile.m_nInput,
                                                    &profile.m_nENO, &profile.m_nOutput, &profile.m_nPowers,
                                                    &profile.m_nInputs, &profile.m_nOutputs, id == NC_ID_CALL ? 1 : 0);
    if (FAILED(hr))
        return hr;
    KNOWN_PROFILE known;
    known.m_pServer = pServer;
    known.m_wId = id;
    known.m_wSubId = subId;
    known.m_Profile = profile;
    m_aKnownProfiles.push_back(known);
    return 0;
}

LONG PdZelFBDCompiler::GetProfile(WORD id, WORD subId, PROFILE& profile) const
{
    if (LONG status = ProfileOf(SigServer(), id, subId, profile))
        return status;
    if (m_bControlFed)
        AddControlEnable(id, profile);
    return 0;
}

void PdZelFBDCompiler::AddControlEnable(WORD id, PROFILE& profile)
{
    if (!IsFbdConditionedControlId(id) || profile.m_nPowers > 0 || profile.m_nPower >= 0)
        return;
    int count = 0;
    if (profile.m_nTop >= 0)
        count = std::max(count, profile.m_nTop + 1);
    if (profile.m_nInput >= 0)
        count = std::max(count, profile.m_nInput + profile.m_nInputs);
    if (profile.m_nENO >= 0)
        count = std::max(count, profile.m_nENO + 1);
    if (profile.m_nOutput >= 0)
        count = std::max(count, profile.m_nOutput + profile.m_nOutputs);
    profile.m_nPower = count;
    profile.m_nPowers = 1;
}

bool PdZelFBDCompiler::IsControlEnable(WORD id, const PROFILE& profile, int index)
{
    return IsFbdConditionedControlId(id) && profile.m_nPowers == 1 && index == profile.m_nPower && index >= 0;
}

const CString* PdZelFBDCompiler::KnownName(ISigZelServer* pServer, WORD id, WORD subId, int index) const
{
    for (const KNOWN_NAME& known : m_aKnownNames)
    {
        if (known.m_wId == id && known.m_wSubId == subId && known.m_nIndex == index && known.m_pServer == pServer)
            return &known.m_Name;
    }
    return nullptr;
}

void PdZelFBDCompiler::KeepName(ISigZelServer* pServer, WORD id, WORD subId, int index, const CString& name) const
{
    KNOWN_NAME known;
    known.m_pServer = pServer;
    known.m_wId = id;
    known.m_wSubId = subId;
    known.m_nIndex = index;
    known.m_Name = name;
    m_aKnownNames.push_back(known);
}

CString PdZelFBDCompiler::SignatureName(WORD id, WORD subId) const
{
    ISigZelServer* pServer = SigServer();
    if (pServer == nullptr)
        return CString();
    if (const CString* pKnown = KnownName(pServer, id, subId, -1))
        return *pKnown;
    CComBSTR name;
    if (FAILED(pServer->GetSignatureName(id, subId, &name)) || name.m_str == nullptr)
        return CString();
    const CString text = EXString(name.m_str);
    KeepName(pServer, id, subId, -1, text);
    return text;
}

CString PdZelFBDCompiler::ParameterName(ISigZelSignature* pSignature, WORD id, WORD subId, int index) const
{
    if (index < 0)
        return CString();
    ISigZelServer* pServer = SigServer();
    if (const CString* pKnown = KnownName(pServer, id, subId, index))
        return *pKnown;
    CComBSTR text;
    if (FAILED(pSignature->GetParameterName(index, &text)) || text.m_str == nullptr)
        return CString();
    const CString name = EXString(text.m_str);
    KeepName(pServer, id, subId, index, name);
    return name;
}

// Whether the box's ENO parameter takes an operand: a box whose output only carries power
// (the AND and OR boxes, the compare boxes) cannot hold an assignment target, which the
// compile would refuse as an invalid operand; its assignment becomes a box of its own.
bool PdZelFBDCompiler::AcceptsInlineOutput(const FBD_MATRIX_CELL& box) const
{
    ISigZelServer* pServer = SigServer();
    PROFILE profile;
    if (pServer == nullptr || GetProfile(box.Id(), box.m_Element.subId, profile) != 0 || profile.m_nENO < 0)
        return false;
    CComPtr<ISigZelSignature> signature;
    if (FAILED(pServer->GetSignature(box.Id(), box.m_Element.subId, &signature)) || !signature)
        return false;
    DWORD areas = 0;
    return SUCCEEDED(signature->GetParameterMemoryAreas(profile.m_nENO, &areas)) && areas != 0;
}

std::unique_ptr<FBD_NETWORK_LAYER> PdZelFBDCompiler::PopLayer()
{
    if (m_aLayers.empty())
        return nullptr;
    std::unique_ptr<FBD_NETWORK_LAYER> pLayer = std::move(m_aLayers.back());
    m_aLayers.pop_back();
    return pLayer;
}

void PdZelFBDCompiler::DropLayer(size_t index)
{
    if (index >= m_aLayers.size())
        return;
    m_LayerStock.Give(std::move(m_aLayers[index]));
    m_aLayers.erase(m_aLayers.begin() + static_cast<std::ptrdiff_t>(index));
}

void PdZelFBDCompiler::DropLayers()
{
    for (std::unique_ptr<FBD_NETWORK_LAYER>& pLayer : m_aLayers)
        m_LayerStock.Give(std::move(pLayer));
    m_aLayers.clear();
}

// The tick of a load, AND or OR and, for program status, the power at its pin.
LONG PdZelFBDCompiler::InputPower(const PdInstruction& instruction, GRID_TICK_TYPE& tick, LONG& power, int& scanned)
{
    const WORD id = instruction.GetID();
    tick = id == 0 ? NORMAL_TICK : TickOfForm(FormOf(id));
    power = 0;
    scanned = 1;
    if (id == 0 || !m_bColouring || !m_bStatusRequested || !m_bStatusCurrent)
        return 0;
    PdInstruction contact(instruction);
    contact.SetID(static_cast<WORD>(NC_ID_CONTACT + FormOf(id)));
    scanned = contact.WasScanned() ? 1 : 0;
    if (!scanned && FamilyOf(id) == 0)
        return 0;
    const int value = contact.ENO(1, 1);
    if (value != 0 && value != 1)
        return SC_NC_INTERNAL;
    power = value;
    return 0;
}

// A loaded operand becomes the first row of a one-input AND (49) or OR (84) box.
void PdZelFBDCompiler::MakeOneInputBox(FBD_MATRIX_CELL& cell, bool isAnd)
{
    cell.m_wFlags |= FBD_POWER_IN | FBD_PASSES_POWER;
    cell.m_Element.instId = static_cast<WORD>(isAnd ? 49 : 84);
    cell.m_Element.graphic = BOX_POWER;
    // The two names are asked for at nearly every AND and OR: their texts are kept.
    ONE_INPUT_TEXT& known = m_aOneInputText[isAnd ? 0 : 1];
    ISigZelServer* pServer = SigServer();
    if (!known.m_bKnown || known.m_pServer != pServer)
    {
        // A name the server could not give is asked again at the next box.
        const CString name = SignatureName(isAnd ? 49 : 85, 0);
        SetText(known.m_Text, name);
        known.m_pServer = pServer;
        known.m_bKnown = !name.IsEmpty();
    }
    std::memcpy(cell.Line().text1, known.m_Text, sizeof known.m_Text);
    cell.Line().align1 = CENTER_JUSTIFIED;
    cell.Line().tick2 = NORMAL_TICK;
    cell.Line().align2 = RIGHT_JUSTIFIED;
    cell.m_Element.boxTop = CELL_LINE2;
    cell.m_Element.boxBottom = CELL_LINE3;
}

// ---------------------------------------------------------------------------------------
// Elements from single instructions.

LONG PdZelFBDCompiler::BuildPartialBox(const PdInstruction& instruction)
{
    std::unique_ptr<FBD_NETWORK_LAYER> pLayer = NewLayer();
    auto pCell = m_CellStock.New(0, BOX_POWER);
    GRID_TICK_TYPE tick = NORMAL_TICK;
    LONG power = 0;
    int scanned = 1;
    if (LONG status = InputPower(instruction, tick, power, scanned))
        return status;
    pCell->Line().tick1 = tick;
    pCell->Line().power1 = power;
    pCell->m_bScanned = scanned;
    pCell->m_Operands.InsertAt(0, FirstOperand(instruction));
    if (LONG status = pLayer->SetLayerPoint(1, 1, 0, 0))
        return status;
    if (LONG status = pLayer->AddCell(1, 1, std::move(pCell)))
        return status;
    m_aLayers.push_back(std::move(pLayer));
    return 0;
}

LONG PdZelFBDCompiler::AddOperandInputToAndOrInst(const PdInstruction& instruction, int bottom)
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr)
        return SC_NC_NO_MEMORY;
    FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr || pCell->HasInlineOutput())
        return SC_NC_BAD_STRUCTURE;
    const WORD id = pCell->Id();
    if (!(pCell->IsLoadedOperand() || InRange(id, 49, 78) || InRange(id, 85, 113)))
        return SC_NC_BAD_STRUCTURE;
    int row = 0, column = 0, orient = 0;
    if (LONG status = pLayer->GetLayerPoint(0, row, column, orient))
        return status;
    return bottom ? AddOperandInputToBottomAndOrInst(instruction, pLayer, pCell)
                  : AddOperandInputToTopAndOrInst(instruction, pLayer, pCell);
}

LONG PdZelFBDCompiler::AddOperandInputToBottomAndOrInst(const PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer,
                                                        FBD_MATRIX_CELL* pCell)
{
    const WORD iid = instruction.GetID();
    if (!IsBitLogic(iid) || FamilyOf(iid) == 0)
        return SC_NC_INTERNAL;
    const bool isAnd = FamilyOf(iid) == 1;
    GRID_TICK_TYPE tick = NORMAL_TICK;
    LONG power = 0;
    int scanned = 1;
    if (LONG status = InputPower(instruction, tick, power, scanned))
        return status;
    int r = 0, c = 0, o = 0;
    pLayer->GetLayerPoint(0, r, c, o);
    const int k = c - o;
    const bool fresh = pCell->IsLoadedOperand();
    if (fresh)
    {
        MakeOneInputBox(*pCell, isAnd);
        if (LONG status = pLayer->SetLayerPoint(r, c + 1, 1, 0))
            return status;
        if (pCell->OperandAt(0) != nullptr)
        {
            if (LONG status = pLayer->AddEmpty(r, k - 1))
                return status;
        }
    }
    // The box gets one more input: every row takes the new id.
    int p = r;
    WORD newId = 0;
    FBD_MATRIX_CELL* pOldBottom = nullptr;
    for (;; ++p)
    {
        FBD_MATRIX_CELL* pRow = pLayer->FindCell(p, k);
        if (pRow == nullptr)
            return SC_NC_BAD_STRUCTURE;
        newId = static_cast<WORD>(pRow->Id() + 1);
        pRow->m_Element.instId = newId;
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
        {
            pOldBottom = pRow;
            break;
        }
    }
    ++p;
    while (pLayer->FindCell(p, k - 1) != nullptr)
    {
        auto pBody = m_CellStock.New(newId, BOX_NO_POWER);
        if (LONG status = pLayer->AddCell(p, k, std::move(pBody)))
            return status;
        ++p;
    }
    pOldBottom->m_Element.boxBottom = CELL_LINE_NONE;
    auto pInput = m_CellStock.New(newId, BOX_POWER);
    pInput->m_Element.boxBottom = CELL_LINE3;
    pInput->Line().tick1 = tick;
    pInput->Line().power1 = power;
    if (LONG status = pLayer->AddCell(p, k, std::move(pInput)))
        return status;
    const CBaseOperand* pOperand = FirstOperand(instruction);
    if (pOperand != nullptr)
    {
        if (LONG status = pLayer->AddEmpty(p, k - 1))
            return status;
    }
    FBD_MATRIX_CELL* pOperandCell = fresh ? pCell : pLayer->GetBoxOperandCell(r, k);
    if (pOperandCell == nullptr)
        return SC_NC_INTERNAL;
    PdOperandList& list = pOperandCell->m_Operands;
    if (fresh)
    {
        PutOperand(list, 1, pOperand);
        PutOperand(list, 2, nullptr);
    }
    else
        list.InsertAt(static_cast<WORD>(list.GetSize() > 0 ? list.GetSize() - 1 : 0), pOperand);
    return 0;
}

LONG PdZelFBDCompiler::AddOperandInputToTopAndOrInst(const PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer,
                                                     FBD_MATRIX_CELL* pCell)
{
    const WORD iid = instruction.GetID();
    if (!IsBitLogic(iid) || FamilyOf(iid) == 0)
        return SC_NC_INTERNAL;
    const bool isAnd = FamilyOf(iid) == 1;
    GRID_TICK_TYPE tick = NORMAL_TICK;
    LONG power = 0;
    int scanned = 1;
    if (LONG status = InputPower(instruction, tick, power, scanned))
        return status;
    int r = 0, c = 0, o = 0;
    pLayer->GetLayerPoint(0, r, c, o);
    int k = c - o;
    const bool fresh = pCell->IsLoadedOperand();
    if (fresh)
    {
        if (LONG status = pLayer->AddEmpty(r, k - 1))
            return status;
    }
    auto pTop = m_CellStock.New(pCell->Id(), BOX_POWER);
    pTop->m_wFlags = FBD_POWER_IN | FBD_PASSES_POWER;
    pTop->m_Element.boxTop = CELL_LINE2;
    pTop->Line() = pCell->Line();
    pTop->Line().tick1 = tick;
    pTop->Line().power1 = power;
    if (fresh)
    {
        const GRID_TICK_TYPE oldTick = pCell->Line().tick1;
        MakeOneInputBox(*pTop, isAnd);
        pTop->m_Element.boxBottom = CELL_LINE_NONE;
        pTop->Line().tick1 = tick;
        pCell->m_Element.instId = pTop->Id();
        pCell->Line().tick1 = oldTick;
        pCell->m_Element.boxBottom = CELL_LINE3;
    }
    // The old top keeps only its input pin.
    const GRID_TICK_TYPE kept = pCell->Line().tick1;
    const LONG keptPower = pCell->Line().power1;
    pCell->m_wFlags = 0;
    pCell->m_Element.boxTop = CELL_LINE_NONE;
    pCell->Line() = GRID_REGION();
    pCell->Line().tick1 = kept;
    pCell->Line().power1 = keptPower;
    const CBaseOperand* pOperand = FirstOperand(instruction);
    pTop->m_Operands = pCell->m_Operands;
    pTop->m_Operands.InsertAt(0, pOperand);
    if (pOperand != nullptr)
        pTop->m_wFlags |= FBD_OWN_FIRST;
    pCell->m_Operands.Empty();
    if (LONG status = pLayer->InsertRow(0))
        return status;
    if (pOperand != nullptr)
    {
        if (pLayer->FindCell(r, k - 1) != nullptr)
        {
            if (LONG status = pLayer->ShiftColumnsRight(r + 1, k, 1))
                return status;
            if (LONG status = pLayer->AddWire(r + 1, k))
                return status;
            ++k;
        }
        if (LONG status = pLayer->AddEmpty(r, k - 1))
            return status;
    }
    if (LONG status = pLayer->AddCell(r, k, std::move(pTop)))
        return status;
    for (int p = r;; ++p)
    {
        FBD_MATRIX_CELL* pRow = pLayer->FindCell(p, k);
        if (pRow == nullptr)
            return SC_NC_BAD_STRUCTURE;
        pRow->m_Element.instId = static_cast<WORD>(pRow->Id() + 1);
        if (pRow->m_Element.boxBottom != CELL_LINE_NONE)
            break;
    }
    if (fresh)
        PutOperand(pLayer->FindCell(r, k)->m_Operands, 2, nullptr);
    return pLayer->SetLayerPoint(r, k + 1, 1, 0);
}

// A NOT stays a NOT in the picture, so that the picture compiles back to the list it was
// drawn from. Folded into the tick of a loaded operand it would come back as the negated
// load (LD x / NOT as LDN x), and a second NOT on a negated output would cancel the first:
// a loaded operand therefore becomes a one-input AND box whose output is negated, and an
// output negated once feeds, by its negated input, a one-input AND box of its own whose
// output takes the second negation. A list that cannot be drawn so is read once more with
// its NOTs folded (GenerateMatrix).
LONG PdZelFBDCompiler::ApplyNegate()
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr)
        return SC_NC_NO_MEMORY;
    FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr)
        return SC_NC_BAD_STRUCTURE;
    CRCPoint* pPoint = pLayer->Point(0);
    if (pPoint == nullptr)
        return SC_NC_INTERNAL;
    if (!pLayer->m_aMidlines.empty() || (m_bFoldNegation && pCell->Id() != 0))
    {
        pPoint->SetNegate(pPoint->GetNegate() ? 0 : 1);
        return 0;
    }
    if (m_bFoldNegation)
    {
        GRID_TICK_TYPE& tick = pCell->Line().tick1;
        switch (tick)
        {
        case NEG_TICK:
            tick = NORMAL_TICK;
            return 0;
        case NORMAL_TICK:
            tick = NEG_TICK;
            return 0;
        case IMMEDIATE_TICK:
            tick = NEG_IMMEDIATE_TICK;
            return 0;
        case NEG_IMMEDIATE_TICK:
            tick = IMMEDIATE_TICK;
            return 0;
        default:
            return SC_NC_BAD_STRUCTURE;
        }
    }
    int r = 0, c = 0, o = 0;
    if (LONG status = pLayer->GetLayerPoint(0, r, c, o))
        return status;
    if (pCell->IsLoadedOperand())
    {
        if (pCell->Line().tick1 == NO_TICK)
            return SC_NC_BAD_STRUCTURE;
        m_bNegationKept = 1;
        MakeOneInputBox(*pCell, true);
        if (LONG status = pLayer->SetLayerPoint(r, c + 1, 1, 0))
            return status;
        if (pCell->OperandAt(0) != nullptr)
        {
            if (LONG status = pLayer->AddEmpty(r, c - o - 1))
                return status;
        }
        pPoint->SetNegate(1);
        return 0;
    }
    const bool negatedOutput =
        pPoint->GetNegate() && !pPoint->HasTBranch() && o == 1 && pCell->PassesPower() && !pCell->HasInlineOutput();
    if (!negatedOutput)
    {
        pPoint->SetNegate(pPoint->GetNegate() ? 0 : 1);
        return 0;
    }
    m_bNegationKept = 1;
    if (LONG status = PrepareTopLayer())
        return status;
    PdInstruction empty(m_pInput->GetContainer());
    empty.SetID(0);
    empty.AddOperand(nullptr);
    if (LONG status = BuildPartialBox(empty))
        return status;
    FBD_NETWORK_LAYER* pBox = TopLayer();
    FBD_MATRIX_CELL* pInput = pBox != nullptr ? pBox->CurrentCell() : nullptr;
    if (pInput == nullptr)
        return SC_NC_INTERNAL;
    if (LONG status = pBox->GetLayerPoint(0, r, c, o))
        return status;
    MakeOneInputBox(*pInput, true);
    if (LONG status = pBox->SetLayerPoint(r, c + 1, 1, 0))
        return status;
    if (LONG status = AddInstructionInCurrentLayerToPreviousLayer())
        return status;
    FBD_NETWORK_LAYER* pJoined = TopLayer();
    if (pJoined == nullptr || pJoined->Point(0) == nullptr)
        return SC_NC_INTERNAL;
    pJoined->Point(0)->SetNegate(1);
    return 0;
}

LONG PdZelFBDCompiler::BuildInstruction(PdInstruction& instruction, int enoContinues)
{
    std::unique_ptr<FBD_NETWORK_LAYER> pLayer = NewLayer();
    FBD_NETWORK_LAYER* pRaw = pLayer.get();
    m_aLayers.push_back(std::move(pLayer));
    return BuildInstruction(instruction, pRaw, enoContinues);
}

LONG PdZelFBDCompiler::BuildInstruction(PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer, int enoContinues)
{
    if (pLayer == nullptr)
        return SC_NC_NO_MEMORY;
    const WORD id = instruction.GetID();
    const WORD subId = static_cast<WORD>(id == NC_ID_CALL ? instruction.GetSubID() : 0);
    ISigZelServer* pServer = SigServer();
    if (pServer == nullptr)
        return SC_NC_INTERNAL;
    CComPtr<ISigZelSignature> signature;
    HRESULT hr = pServer->GetSignature(id, subId, &signature);
    if (FAILED(hr))
        return hr;
    if (!signature)
        return SC_NC_INTERNAL;
    const CString name = SignatureName(id, subId);
    eSIGZel_INST_TYPE type{};
    hr = pServer->GetInstructionType(id, subId, &type);
    if (FAILED(hr))
        return hr;
    PROFILE profile;
    if (LONG status = GetProfile(id, subId, profile))
        return status;
    if (profile.m_nENO < 0 && enoContinues)
        return SC_NC_BAD_STRUCTURE;
    auto parameterName = [&](int index)
    { return IsControlEnable(id, profile, index) ? CString("EN") : ParameterName(signature, id, subId, index); };
    const bool isBlock = static_cast<int>(type) == 3;

    // The parameters of each side, in their rows' order (the compiler's own lists, used
    // again by every box).
    std::vector<int>& left = m_aLeft;
    std::vector<bool>& leftIsInput = m_aLeftIsInput;
    left.clear();
    leftIsInput.clear();
    if (profile.m_nPowers > 0)
    {
        for (int i = 0; i < profile.m_nPowers; ++i)
            left.push_back(profile.m_nPower + i), leftIsInput.push_back(false);
        for (int i = 0; i < profile.m_nInputs && profile.m_nInput >= 0; ++i)
            left.push_back(profile.m_nInput + i), leftIsInput.push_back(true);
    }
    else if (profile.m_nInput >= 0)
    {
        for (int i = 0; i < profile.m_nInputs; ++i)
            left.push_back(profile.m_nInput + i), leftIsInput.push_back(true);
    }
    std::vector<int>& right = m_aRight;
    right.clear();
    if (profile.m_nENO >= 0)
        right.push_back(profile.m_nENO);
    for (int i = 0; i < profile.m_nOutputs && profile.m_nOutput >= 0; ++i)
        right.push_back(profile.m_nOutput + i);
    const bool titleRow = !left.empty() && !parameterName(left.front()).IsEmpty() && !isBlock;

    if (LONG status = pLayer->SetLayerPoint(1, 1, 0, 0))
        return status;
    if (profile.m_nENO >= 0 && (!IsOutput(id) || enoContinues))
        pLayer->SetLayerPoint(1, 2, 1, 0);
    if (profile.m_nTop >= 0)
    {
        if (LONG status = pLayer->AddEmpty(0, 1))
            return status;
    }
    int column = 1;
    if (!(profile.m_nPower >= 0 || profile.m_nPowers > 0 || profile.m_nInput >= 0))
    {
        column = 0;
        pLayer->SetLayerPoint(1, 0, 0, 0);
    }
    const PdOperandList* pOperands = instruction.GetModelOperands();
    auto hasOperand = [&](int index)
    {
        return pOperands != nullptr && index >= 0 && index < pOperands->GetSize() &&
               pOperands->GetAt(static_cast<WORD>(index)) != nullptr;
    };

    std::vector<FBD_MATRIX_CELL*>& made = m_aMade;
    made.clear();
    if (titleRow)
    {
        auto pTitle = m_CellStock.New(id, BOX_NO_POWER);
        pTitle->m_Element.subId = subId;
        SetText(pTitle->Line().text1, name);
        pTitle->Line().align1 = CENTER_JUSTIFIED;
        made.push_back(pTitle.get());
        if (LONG status = pLayer->AddCell(0, column, std::move(pTitle)))
            return status;
    }
    size_t nextLeft = 0;
    size_t nextRight = 0;
    int powersLeft = profile.m_nPowers;
    bool leftPlaced = false;
    bool titlePlaced = titleRow;
    for (int row = 1; nextLeft < left.size() || nextRight < right.size() || row == 1; ++row)
    {
        if (row >= 32)
            return SC_NC_BAD_STRUCTURE;
        auto pCell = m_CellStock.New(id, BOX_NO_POWER);
        pCell->m_Element.subId = subId;
        if (row == 1)
        {
            if (pOperands != nullptr)
            {
                pCell->m_Operands = *pOperands;
                // An ENO that carries nothing on holds the list's placeholder (operand flag bit
                // 2); the box shows it as the editor does, with the pin's empty operand.
                const int eno = profile.m_nENO;
                const CBaseOperand* pEno =
                    eno >= 0 && eno < pOperands->GetSize() ? pOperands->GetAt(static_cast<WORD>(eno)) : nullptr;
                if (pEno != nullptr && (pEno->GetFlags() & 0x4) != 0)
                {
                    ADDRESS_STRUCT none;
                    none.m_eSize = OPSIZE_RESERVED;
                    PdAddressOperand empty(none);
                    empty.SetFlags(DF_INITIAL);
                    pCell->m_Operands.ReplaceAt(static_cast<WORD>(eno), &empty);
                }
                // A call's list names its subroutine first, where the box has its EN, which
                // the logic before the box feeds: the pin keeps no operand.
                if (pCell->m_Operands.GetSize() > 0 &&
                    PdZelCompileUtils::NamesTheCalledUnit(id, 0, pCell->m_Operands.GetAt(0)))
                    pCell->m_Operands.ReplaceAt(0, nullptr);
            }
            // Only the status colouring asks a box for its instruction.
            if (m_bColouring)
                pCell->m_pInstruction = std::make_unique<PdInstruction>(instruction);
            if (!(IsAndBox(id) || IsOrBox(id)))
                pCell->m_bScanned = pCell->m_bScanned && instruction.WasScanned();
            if (!IsOutput(id))
                pCell->m_wFlags |= FBD_PASSES_POWER;
            if (profile.m_nPower >= 0)
                pCell->m_wFlags |= FBD_POWER_IN;
        }
        const bool placesPower = nextLeft < left.size() && powersLeft > 0;
        if (placesPower || ((profile.m_nPowers > 0 || profile.m_nENO >= 0) && !leftPlaced))
            pCell->m_Element.graphic = BOX_POWER;
        const bool enoRow = nextRight == 0 && profile.m_nENO >= 0;
        // A call's value outputs stand below its power rows, as the editor places them and as
        // the check of a call against its subroutine counts them.
        const bool valueRowFree = !(id == NC_ID_CALL && pCell->m_Element.graphic == BOX_POWER);
        if (nextRight < right.size() && (enoRow || (powersLeft - (placesPower ? 1 : 0) <= 0 && valueRowFree)))
        {
            const int index = right[nextRight];
            SetText(pCell->Line().text2, parameterName(index));
            pCell->Line().tick2 = NORMAL_TICK;
            pCell->Line().align2 = RIGHT_JUSTIFIED;
            if (!enoRow && hasOperand(index))
            {
                if (LONG status = pLayer->AddEmpty(row, column + 1))
                    return status;
            }
            ++nextRight;
        }
        if (nextLeft < left.size())
        {
            const int index = left[nextLeft];
            SetText(pCell->Line().text1, parameterName(index));
            pCell->Line().tick1 = NORMAL_TICK;
            pCell->Line().align1 = LEFT_JUSTIFIED;
            if ((leftIsInput[nextLeft] || profile.m_nInput < 0) && hasOperand(index) && column > 0)
            {
                if (LONG status = pLayer->AddEmpty(row, column - 1))
                    return status;
            }
            if (placesPower)
                --powersLeft;
            ++nextLeft;
            leftPlaced = true;
        }
        if (!titlePlaced && pCell->Line().text2[0] == 0 && pCell->Line().tick2 == NO_TICK)
        {
            if (pCell->Line().text1[0] != 0)
            {
                SetText(pCell->Line().text2, name);
                pCell->Line().align2 = RIGHT_JUSTIFIED;
            }
            else
            {
                SetText(pCell->Line().text1, name);
                pCell->Line().align1 = CENTER_JUSTIFIED;
            }
            titlePlaced = true;
        }
        made.push_back(pCell.get());
        if (LONG status = pLayer->AddCell(row, column, std::move(pCell)))
            return status;
    }
    if (!titlePlaced)
    {
        // Both pins of the block's one row are named (the edge boxes P and N): its name stands
        // in a row of its own below them, as the editor builds the block.
        const int row = static_cast<int>(made.size()) - (titleRow ? 1 : 0) + 1;
        if (row >= 32)
            return SC_NC_BAD_STRUCTURE;
        auto pTitle = m_CellStock.New(id, BOX_NO_POWER);
        pTitle->m_Element.subId = subId;
        SetText(pTitle->Line().text2, name);
        pTitle->Line().align2 = RIGHT_JUSTIFIED;
        made.push_back(pTitle.get());
        if (LONG status = pLayer->AddCell(row, column, std::move(pTitle)))
            return status;
    }
    made.front()->m_Element.boxTop = CELL_LINE2;
    made.back()->m_Element.boxBottom = CELL_LINE3;
    if (enoContinues)
    {
        pLayer->m_bHasOutput = 0;
        FBD_MATRIX_CELL* pCurrent = pLayer->CurrentCell();
        if (pCurrent == nullptr)
            return SC_NC_INTERNAL;
        pCurrent->m_wFlags |= FBD_ENO_CONTINUES;
    }
    else
        pLayer->m_bHasOutput = id == NC_ID_SR || id == NC_ID_RS ? 1 : IsOutput(id);
    return 0;
}

LONG PdZelFBDCompiler::BuildStandardInstruction(PdInstruction& instruction, int enoContinues)
{
    const WORD id = instruction.GetID();
    if (id == 445 || id == 447 || id == 448 || id == 450)
    {
        if (!m_aLayers.empty())
            return SC_NC_BAD_STRUCTURE;
        return BuildInstruction(instruction, enoContinues);
    }
    // The program control that the controller runs whatever the logic stack holds stands
    // alone as the network's one box.
    if (IsFbdStandAloneId(id) && m_aLayers.empty())
        return BuildInstruction(instruction, enoContinues);
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    // Program control that logic feeds takes the flow on an EN.
    if (IsFbdConditionedControlId(id))
        m_bControlFed = 1;
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr)
        return SC_NC_BAD_STRUCTURE;
    int row = 0, column = 0, orient = 0;
    if (LONG status = pLayer->GetLayerPoint(0, row, column, orient))
        return status;
    if (orient == 1 && (!pCell->PassesPower() || pCell->HasInlineOutput()))
        return SC_NC_INTERNAL;
    if (LONG status = BuildInstruction(instruction, enoContinues))
        return status;
    return AddInstructionInCurrentLayerToPreviousLayer();
}

LONG PdZelFBDCompiler::BuildAssignmentInstruction(PdInstruction& instruction, FBD_NETWORK_LAYER* pGiven)
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = pGiven != nullptr ? pGiven : TopLayer();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    int row = 0, column = 0, orient = 0;
    if (LONG status = pLayer->GetLayerPoint(0, row, column, orient))
        return status;
    if (pGiven != nullptr && orient != 1)
        return SC_NC_BAD_STRUCTURE;
    FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr)
        return SC_NC_BAD_STRUCTURE;
    if (orient == 0)
    {
        if (LONG status = BuildInstruction(instruction, 0))
            return status;
        return AddInstructionInCurrentLayerToPreviousLayer();
    }
    if (!pCell->PassesPower() || pCell->HasInlineOutput())
        return SC_NC_INTERNAL;
    if (pLayer->IsPointNegated(0) || pLayer->IsPointTBranch(0) || pCell->Kind() == HORIZONTAL ||
        !AcceptsInlineOutput(*pCell))
    {
        if (LONG status = BuildInstruction(instruction, 0))
            return status;
        if (pGiven == nullptr)
            return AddInstructionInCurrentLayerToPreviousLayer();
        std::unique_ptr<FBD_NETWORK_LAYER> pBox = PopLayer();
        std::unique_ptr<FBD_MATRIX_CELL> pAbove = pBox->DetachCell(0, 1);
        std::unique_ptr<FBD_MATRIX_CELL> pBody = pBox->DetachCell(1, 1);
        if (pAbove == nullptr || pAbove->Kind() != NO_ELEMENT || pBody == nullptr || pBody->HasInlineOutput())
            return SC_NC_BAD_STRUCTURE;
        if (LONG status = pGiven->AddCell(row - 1, column, std::move(pAbove)))
            return status;
        if (LONG status = pGiven->AddCell(row, column, std::move(pBody)))
            return status;
        pGiven->m_bHasOutput = 1;
        m_LayerStock.Give(std::move(pBox));
        return 0;
    }
    // An inline output: the assignment's operand goes onto the box's ENO.
    PROFILE profile;
    if (LONG status = GetProfile(pCell->Id(), pCell->m_Element.subId, profile))
        return status;
    FBD_MATRIX_CELL* pOperandCell = pLayer->GetBoxOperandCell(pCell->m_nRow, pCell->m_nCol);
    if (pOperandCell == nullptr)
        pOperandCell = pCell;
    if (profile.m_nENO < 0)
        return SC_NC_BAD_STRUCTURE;
    PutOperand(pOperandCell->m_Operands, profile.m_nENO, FirstOperand(instruction));
    pCell->m_wFlags |= FBD_INLINE_OUTPUT;
    if (LONG status = pLayer->AddEmpty(row, column))
        return status;
    if (LONG status = pLayer->SetLayerPoint(row, column - orient, 0, 0))
        return status;
    pLayer->m_bHasOutput = 1;
    return 0;
}

LONG PdZelFBDCompiler::MoveOutputOperandToAssignmentInst(int& moved, FBD_NETWORK_LAYER* pGiven)
{
    moved = 0;
    if (m_aLayers.empty() && pGiven == nullptr)
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = pGiven != nullptr ? pGiven : TopLayer();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr)
        return SC_NC_INTERNAL;
    if (!pCell->HasInlineOutput())
        return 0;
    pCell->m_wFlags = static_cast<WORD>(pCell->m_wFlags & ~FBD_INLINE_OUTPUT);
    PROFILE profile;
    if (LONG status = GetProfile(pCell->Id(), pCell->m_Element.subId, profile))
        return status;
    FBD_MATRIX_CELL* pOperandCell = pLayer->GetBoxOperandCell(pCell->m_nRow, pCell->m_nCol);
    if (pOperandCell == nullptr)
        pOperandCell = pCell;
    const CBaseOperand* pTarget = pOperandCell->OperandAt(profile.m_nENO);
    if (pTarget == nullptr)
        return SC_NC_INTERNAL;
    PdInstruction assignment(m_pInput->GetContainer());
    assignment.SetID(122);
    assignment.AddOperand(pTarget);
    assignment.AddOperand(nullptr);
    if (pCell->m_bScanned)
        assignment.SetValid(1);
    pOperandCell->m_Operands.ReplaceAt(static_cast<WORD>(profile.m_nENO), nullptr);

    int row = 0, column = 0, orient = 0;
    pLayer->GetLayerPoint(0, row, column, orient);
    int f = column;
    while (pLayer->FindCell(row, f) != nullptr)
        ++f;
    if (f < 1 || f > 31)
        return SC_NC_BAD_STRUCTURE;
    pLayer->DetachCell(row, f - 1);
    if (LONG status = pLayer->SetLayerPoint(row, f - 1, 1, 0))
        return status;
    pLayer->SetPointTBranch(0);
    if (LONG status = pLayer->AddWire(row, f - 1))
        return status;
    if (LONG status = pLayer->AddWire(row, f))
        return status;
    if (LONG status = pLayer->SetLayerPoint(row, f + 1, 1, 0))
        return status;
    pLayer->SetPointTBranch(0);
    if (LONG status = BuildAssignmentInstruction(assignment, pLayer))
        return status;
    if (LONG status = pLayer->SetLayerPoint(row, f - 1, 1, 0))
        return status;
    pLayer->SetPointTBranch(0);
    moved = 1;
    return 0;
}

// ---------------------------------------------------------------------------------------
// The run.

void PdZelFBDCompiler::FreeMemory()
{
    DropLayers();
    // A list read where it lies stays as it is (a failed redraw may even have put its
    // network back); only the own copy is emptied.
    if (m_pInput == &m_Input)
        m_Input.Empty();
    m_pInput = &m_Input;
    m_nFront = 0;
}

PdZelFBDCompiler& PdZelFBDCompiler::CheckerFor(PdInstructionList& list)
{
    if (m_pChecker == nullptr)
    {
        m_pChecker = std::make_unique<PdZelFBDCompiler>(list, 1);
        // Nobody asks the check for its picture: it draws, compares and stores without
        // keeping a copy of it.
        m_pChecker->m_bKeepsPicture = false;
    }
    else
        m_pChecker->m_pInput = &list;
    return *m_pChecker;
}

void PdZelFBDCompiler::BeginReverse()
{
    m_bMultiPowerPending = 0;
    m_bSpecialBitLoaded = 0;
    m_bControlFed = 0;
    m_bGridExhausted = 0;
    m_bRefusedUndrawn = 0;
    DropLayers();
    BeginLookups();
}

void PdZelFBDCompiler::DrawingFailed()
{
    // A list refused undrawn would have left a layer of 31 rows or more.
    m_bGridExhausted = m_bRefusedUndrawn;
    for (const auto& pLayer : m_aLayers)
    {
        if (pLayer != nullptr &&
            (pLayer->GetLayerHeight() >= FBD_GRID_SIZE - 1 || pLayer->GetLayerWidth() >= FBD_GRID_SIZE - 1))
            m_bGridExhausted = 1;
    }
}

void PdZelFBDCompiler::KeepPicture()
{
    m_aLastPicture.clear();
    if (!m_bKeepsPicture)
        return;
    if (!m_aLayers.empty() && m_aLayers.front() != nullptr)
    {
        const auto& cells = m_aLayers.front()->Cells();
        m_aLastPicture.reserve(cells.size());
        for (const auto& pCell : cells)
            m_aLastPicture.push_back(PICTURE_CELL{pCell->m_nRow, pCell->m_nCol, pCell->m_Element,
                                                  static_cast<int>(pCell->m_Operands.GetSize())});
    }
}

PdUndoMgr& PdZelFBDCompiler::CellManager()
{
    return m_FbdMgr;
}

// A draw-back that fails once drawn tells a check and a conversion; a status colouring
// stores nothing and goes on.
LONG PdZelFBDCompiler::RedrawFailed(LONG status)
{
    return AbortReverseCompile(status);
}

LONG PdZelFBDCompiler::GetLayerInformation(FBD_NETWORK_LAYER*& pLayer, FBD_MATRIX_CELL*& pCell)
{
    pLayer = nullptr;
    pCell = nullptr;
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    pLayer = TopLayer();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    pCell = pLayer->CurrentCell();
    return pCell == nullptr ? SC_NC_INTERNAL : 0;
}

LONG PdZelFBDCompiler::DropVertical()
{
    if (m_aLayers.empty())
        return SC_NC_BAD_STRUCTURE;
    if (TopLayer() == nullptr)
        return SC_NC_INTERNAL;
    int dropped = 0;
    return DropBranchPoint(TopLayer(), dropped, 2);
}

int PdZelFBDCompiler::OutputsExist() const
{
    for (const auto& pLayer : m_aLayers)
    {
        if (pLayer != nullptr && pLayer->m_bHasOutput)
            return 1;
    }
    return 0;
}

LONG PdZelFBDCompiler::MoveOutputsOnPreviousAndCurrentLayers()
{
    if (m_aLayers.size() < 2)
        return 0;
    for (size_t i = m_aLayers.size(); i-- > m_aLayers.size() - 2;)
    {
        if (m_aLayers[i] == nullptr)
            return SC_NC_INTERNAL;
        int moved = 0;
        if (LONG status = MoveOutputOperandToAssignmentInst(moved, m_aLayers[i].get()))
            return status;
    }
    return 0;
}

LONG PdZelFBDCompiler::DropVerticalOnPreviousAndCurrentLayers()
{
    if (m_aLayers.size() < 2)
        return 0;
    for (size_t i = m_aLayers.size(); i-- > m_aLayers.size() - 2;)
    {
        if (m_aLayers[i] == nullptr)
            return SC_NC_INTERNAL;
        int dropped = 0;
        if (LONG status = DropBranchPoint(m_aLayers[i].get(), dropped, 2))
            return status;
    }
    return 0;
}

LONG PdZelFBDCompiler::VerifyOutput()
{
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (m_aLayers.empty())
        return 0;
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    int row = 0, column = 0, orient = 0;
    pLayer->GetLayerPoint(0, row, column, orient);
    if (pLayer->FindCell(row, column + (orient == 0 ? 1 : 0)) != nullptr && !pLayer->m_bHasOutput)
        return SC_NC_BAD_STRUCTURE;
    return 0;
}

LONG PdZelFBDCompiler::PrepareTopLayer()
{
    int moved = 0;
    if (LONG status = MoveOutputOperandToAssignmentInst(moved, nullptr))
        return status;
    return DropVertical();
}

// A chain of AND and OR boxes (a load, then ANDs and ORs, a NOT only after one of them)
// draws as a staircase: every AND or OR takes one row more, every new box one column more.
// A list that begins with such chains and then joins the two on top by ALD or OLD places
// the upper chain's rows below the lower one's. When the lower chain alone takes 31 rows
// or more and the two together more than the layer holds, the join fails as surely as it
// would when drawn, and the grid is just as exhausted: the list is refused undrawn. Any
// other start, a recognized macro among the chains, a chain that nears the grid's edges on
// its own, or a join that would make a new box is drawn as ever.
bool PdZelFBDCompiler::SurelyPastTheGrid(bool recognize)
{
    const int size = m_pInput->GetSize();
    // The lower chain needs 30 instructions, the upper one two, and the join one.
    if (size < 33 || m_bColouring || m_bDrawInFull)
        return false;
    std::vector<TALL_CHAIN>& chains = m_aTallChains;
    chains.clear();
    std::optional<PdMacroRecognition::LookupScope> lookups;
    std::optional<PdInstruction> recognized;
    if (recognize)
    {
        lookups.emplace(*m_pInput);
        recognized.emplace(m_pInput->GetContainer());
    }
    for (int front = 0; front < size; ++front)
    {
        if (recognize)
        {
            // The drawing reads the same instructions in the same order: what it is told
            // is what the bound is told, a failure included.
            recognized->Empty();
            recognized->SetID(0);
            int enoContinues = 0;
            INSTRUCTION_VERSION version = 0;
            if (m_pInput->MacroRecognition(front, m_nMode, PD_LANG_FBD, *recognized, enoContinues, version) != 0 ||
                recognized->GetID() != 0 || front >= size)
                return false;
        }
        const PdInstruction& instruction = (*m_pInput)[front];
        if (PdZelCompileUtils::HasReservedLocalMemory(instruction.GetModelOperands()))
            return false;
        const WORD id = instruction.GetID();
        if (IsBitLogic(id))
        {
            if (FirstOperand(instruction) == nullptr)
                return false;
            if (FamilyOf(id) == 0)
            {
                chains.push_back({2, 2, 0, true, false, false});
                continue;
            }
            if (chains.empty())
                return false;
            TALL_CHAIN& top = chains.back();
            const bool isAnd = FamilyOf(id) == 1;
            if (top.m_bLoaded)
                top = {3, 2, 2, false, isAnd, false};
            else if (top.m_bAnd == isAnd && !top.m_bNegated)
            {
                // One more input to the box, which stays within its 31.
                if (top.m_nInputs >= 30)
                    return false;
                ++top.m_nInputs;
                ++top.m_nHeight;
            }
            else
            {
                top.m_bAnd = isAnd;
                top.m_bNegated = false;
                top.m_nInputs = 2;
                ++top.m_nHeight;
                ++top.m_nWidth;
            }
            // A chain that reaches the layer's last row or the grid's last columns on its
            // own fails or not by rules the bound does not follow.
            if (top.m_nHeight > FBD_GRID_SIZE || top.m_nWidth > FBD_GRID_SIZE - 3)
                return false;
        }
        else if (id == NC_ID_NOT)
        {
            // A NOT after a load or after another NOT is kept in a box of its own.
            if (chains.empty() || chains.back().m_bLoaded || chains.back().m_bNegated)
                return false;
            chains.back().m_bNegated = true;
        }
        else if (id == NC_ID_ALD || id == NC_ID_OLD)
        {
            if (chains.size() < 2)
                return false;
            const TALL_CHAIN& upper = chains.back();
            const TALL_CHAIN& lower = chains[chains.size() - 2];
            if (upper.m_bLoaded || lower.m_bLoaded)
                return false;
            const bool isAnd = id == NC_ID_ALD;
            const bool upperJoins = !upper.m_bNegated && upper.m_bAnd == isAnd;
            const bool lowerJoins = !lower.m_bNegated && lower.m_bAnd == isAnd && lower.m_nInputs < 31;
            // Neither box takes the other: the join box asks the server for more.
            if (!upperJoins && !lowerJoins)
                return false;
            if (lower.m_nHeight < FBD_GRID_SIZE - 1 || lower.m_nHeight + upper.m_nHeight - 2 < FBD_LAYER_ROWS)
                return false;
            if (!recognize)
                return true;
            // The boxes the drawing asks the server about: every new box of two inputs, fed
            // at its first power input by the chain before it, and the lower one when the
            // upper box takes it.
            PROFILE profile;
            for (WORD box : {WORD{50}, WORD{85}})
            {
                if (GetProfile(box, 0, profile) != 0 || profile.m_nPowers != 2 || profile.m_nPower > 0)
                    return false;
            }
            const WORD lowerId = static_cast<WORD>((lower.m_bAnd ? 48 : 83) + lower.m_nInputs);
            return lowerJoins || GetProfile(lowerId, 0, profile) == 0;
        }
        else
            return false;
    }
    return false;
}

LONG PdZelFBDCompiler::GenerateMatrix()
{
    m_bFoldNegation = 0;
    m_bNegationKept = 0;
    m_bRefusedUndrawn = 0;
    // A cheap look at the bare instructions first; only a list it refuses is read as the
    // drawing reads it.
    if (SurelyPastTheGrid(false) && SurelyPastTheGrid(true))
    {
        m_bRefusedUndrawn = 1;
        return SC_NC_BAD_STRUCTURE;
    }
    LONG status = DrawList();
    if (status != SC_NC_BAD_STRUCTURE || !m_bNegationKept)
        return status;
    // The boxes that keep the NOTs leave no room for the list's shape: drawn with the NOTs
    // folded, the network is shown with the same function (and compiles to other code)
    // rather than not at all.
    DropLayers();
    m_bMultiPowerPending = 0;
    m_bSpecialBitLoaded = 0;
    m_bControlFed = 0;
    m_bGridExhausted = 0;
    m_nFront = 0;
    m_bFoldNegation = 1;
    status = DrawList();
    m_bFoldNegation = 0;
    return status;
}

LONG PdZelFBDCompiler::DrawList()
{
    // The signature server's answers are asked once per kind of instruction in the network.
    const PdMacroRecognition::LookupScope lookups(*m_pInput);
    PdInstruction recognized(m_pInput->GetContainer());
    PdInstruction empty(m_pInput->GetContainer());
    while (Remaining() > 0)
    {
        recognized.Empty();
        recognized.SetID(0);
        int enoContinues = 0;
        INSTRUCTION_VERSION version = 0;
        LONG status = m_pInput->MacroRecognition(m_nFront, m_nMode, PD_LANG_FBD, recognized, enoContinues, version);
        if (status != 0)
            return status;
        const WORD rid = recognized.GetID();
        if (m_bSpecialBitLoaded && rid != NC_ID_CALL)
            return SC_NC_BAD_STRUCTURE;
        const PdInstruction& instruction = rid != 0 ? recognized : (*m_pInput)[m_nFront];
        const PdOperandList* pOperands = instruction.GetModelOperands();
        const CBaseOperand* pFirst = FirstOperand(instruction);
        const WORD id = instruction.GetID();

        if (PdZelCompileUtils::HasReservedLocalMemory(pOperands))
        {
            const bool reserved = PdZelCompileUtils::IsReservedLocalMemoryBit(pFirst) != 0;
            const bool special = PdZelCompileUtils::IsSpecialReservedLocalMemoryBit(pFirst) != 0;
            if (rid == 122 && reserved)
            {
                FBD_NETWORK_LAYER* pLayer = TopLayer();
                if (special)
                {
                    if (m_aLayers.size() != 1 || m_bMultiPowerPending)
                        return SC_NC_BAD_STRUCTURE;
                    if (pLayer == nullptr)
                        return SC_NC_INTERNAL;
                    m_bMultiPowerPending = 1;
                    pLayer->m_bFeedsMultiPowerBox = 1;
                }
                else
                {
                    if (m_aLayers.empty())
                        return SC_NC_BAD_STRUCTURE;
                    if (pLayer == nullptr)
                        return SC_NC_INTERNAL;
                    if (pLayer->m_bStoresLocalBit)
                        return SC_NC_BAD_STRUCTURE;
                    pLayer->m_bStoresLocalBit = 1;
                    pLayer->m_LocalBit = PdAddressOperand(static_cast<COperand>(*pFirst));
                }
                continue;
            }
            if (rid == 0 && id == NC_ID_LD && reserved)
            {
                if (!special)
                    return SC_NC_BAD_STRUCTURE;
                m_bSpecialBitLoaded = 1;
                ++m_nFront;
                continue;
            }
            return SC_NC_BAD_STRUCTURE;
        }

        if (rid != 0)
        {
            FBD_NETWORK_LAYER* pLayer = nullptr;
            FBD_MATRIX_CELL* pCell = nullptr;
            if (rid == 122)
            {
                if ((status = PrepareTopLayer()) != 0)
                    return status;
                status = BuildAssignmentInstruction(recognized, nullptr);
            }
            else if (rid == NC_ID_SR || rid == NC_ID_RS)
            {
                if (m_aLayers.size() < 2)
                    return SC_NC_BAD_STRUCTURE;
                if ((status = MoveOutputsOnPreviousAndCurrentLayers()) != 0 ||
                    (status = DropVerticalOnPreviousAndCurrentLayers()) != 0)
                    return status;
                for (size_t i = m_aLayers.size() - 2; i < m_aLayers.size(); ++i)
                {
                    if (m_aLayers[i] == nullptr)
                        return SC_NC_INTERNAL;
                    if (!m_aLayers[i]->m_aMidlines.empty())
                        return SC_NC_BAD_STRUCTURE;
                }
                status = BuildStandardInstruction(recognized, enoContinues);
            }
            else if (InRange(rid, 210, 235) || InRange(rid, 240, 247))
            {
                if ((version == 1 || version == 2) && (status = PrepareTopLayer()) != 0)
                    return status;
                if ((status = BuildInstruction(recognized, 0)) != 0)
                    return status;
                if (version == 1)
                    status = CombineLayersALDOLD(NC_ID_ALD);
                else if (version == 2)
                    status = CombineLayersALDOLD(NC_ID_OLD);
            }
            else if (InRange(rid, 300, 302) || InRange(rid, 310, 312))
            {
                if ((status = GetLayerInformation(pLayer, pCell)) != 0)
                    return status;
                if (Remaining() != 0 || OutputsExist())
                    return SC_NC_BAD_STRUCTURE;
                status = BuildStandardInstruction(recognized, enoContinues);
            }
            else if (rid == NC_ID_CALL)
            {
                if ((status = GetLayerInformation(pLayer, pCell)) != 0)
                    return status;
                if (PdZelCompileUtils::IsMultiPowerBox(recognized))
                {
                    if (Remaining() != 0 || OutputsExist() || !m_bMultiPowerPending || !m_bSpecialBitLoaded)
                        return SC_NC_BAD_STRUCTURE;
                    m_bMultiPowerPending = 0;
                    m_bSpecialBitLoaded = 0;
                }
                else if ((status = PrepareTopLayer()) != 0)
                    return status;
                status = BuildStandardInstruction(recognized, enoContinues);
            }
            else
            {
                if (!m_aLayers.empty() && (status = PrepareTopLayer()) != 0)
                    return status;
                status = BuildStandardInstruction(recognized, enoContinues);
            }
            if (status != 0)
                return status;
            continue;
        }

        // A plain instruction of the logic stack, still at the front of the list: it is read
        // where it lies.
        const PdInstruction& plain = instruction;
        if (InRange(id, NC_ID_LD, 521) && id != NC_ID_NOT && FamilyOf(id) == 0)
            status = BuildPartialBox(plain);
        else if (IsBitLogic(id) && id != NC_ID_NOT)
        {
            const bool isAnd = FamilyOf(id) == 1;
            FBD_NETWORK_LAYER* pLayer = nullptr;
            FBD_MATRIX_CELL* pCell = nullptr;
            if ((status = PrepareTopLayer()) != 0 || (status = GetLayerInformation(pLayer, pCell)) != 0)
                return status;
            const bool plainPoint = !pLayer->IsPointNegated(0) && !pLayer->IsPointTBranch(0);
            const bool sameBox = isAnd ? IsAndBox(pCell->Id()) : InRange(pCell->Id(), 85, 115);
            if (pCell->IsLoadedOperand() || (sameBox && plainPoint))
                status = AddOperandInputToAndOrInst(plain, 1);
            else
            {
                if (!pCell->PassesPower())
                    return SC_NC_BAD_STRUCTURE;
                empty.Empty();
                empty.SetID(0);
                empty.AddOperand(nullptr);
                if ((status = BuildPartialBox(empty)) != 0 || (status = AddOperandInputToAndOrInst(plain, 1)) != 0)
                    return status;
                status = AddInstructionInCurrentLayerToPreviousLayer();
            }
        }
        else if (id == NC_ID_NOT)
            status = ApplyNegate();
        else if (id == NC_ID_ALD || id == NC_ID_OLD)
            status = CombineLayersALDOLD(id);
        else if (id == NC_ID_LPS)
            status = ProcessLPS();
        else if (id == NC_ID_LRD)
        {
            status = ProcessLRD(0);
            if (status == 0)
                status = VerifyOutput();
        }
        else if (id == NC_ID_LPP)
        {
            status = ProcessLPP();
            if (status == 0)
                status = VerifyOutput();
        }
        else
            status = SC_NC_BAD_STRUCTURE;
        if (status != 0)
            return status;
        ++m_nFront;
    }
    if (m_aLayers.size() != 1)
        return SC_NC_BAD_STRUCTURE;
    FBD_NETWORK_LAYER* pLayer = TopLayer();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    if (!pLayer->m_aMidlines.empty() || !pLayer->m_bHasOutput)
        return SC_NC_BAD_STRUCTURE;
    const FBD_MATRIX_CELL* pCell = pLayer->CurrentCell();
    if (pCell == nullptr)
        return SC_NC_INTERNAL;
    if (pCell->Kind() == NO_ELEMENT || m_bMultiPowerPending)
        return SC_NC_BAD_STRUCTURE;
    // The finished picture must fit the grid; a free top row gives way to a full one.
    if (pLayer->GetLayerHeight() > FBD_GRID_SIZE)
    {
        if (!pLayer->IsRowFreeFrom(0, 0))
            return SC_NC_BAD_STRUCTURE;
        pLayer->RemoveTopRow();
    }
    return 0;
}

bool PdZelFBDCompiler::PictureShown()
{
    PdNetwork* pNetwork = nullptr;
    if (m_aLayers.empty() || m_aLayers.front() == nullptr || m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork) != 0)
        return false;
    // The picture as CommitMatrix stores it, compared in place where it can be.
    m_aShownCells.clear();
    for (const auto& pCell : m_aLayers.front()->Cells())
    {
        if (pCell->Kind() == NO_ELEMENT && pCell->m_Element.vertical == 0)
            continue;
        m_aShownCells.push_back({static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), &pCell->m_Element,
                                 &pCell->m_Operands});
    }
    if (const std::optional<bool> shown = NcShownInPlace(*pNetwork, PD_LANG_FBD, m_aShownCells, true))
        return *shown;
    // The stores of CommitMatrix, in their order.
    NcDrawnPicture picture(*pNetwork, m_aLayers.front()->Cells().size());
    for (const auto& pCell : m_aLayers.front()->Cells())
    {
        if (pCell->Kind() == NO_ELEMENT && pCell->m_Element.vertical == 0)
            continue;
        if (!picture.Cell(static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), pCell->m_Element))
            return false;
        picture.Operands(pCell->m_Operands, true);
    }
    return picture.IsShownBy(PD_LANG_FBD);
}

LONG PdZelFBDCompiler::CommitMatrix(bool bStore)
{
    if (m_aLayers.empty())
        return 0;
    LONG status = 0;
    if (bStore)
    {
        status = m_PouMgr.SetLanguage(m_Pou, m_nNetwork, PD_LANG_FBD);
        if (status == 0)
            status = m_PouMgr.ClearView(m_Pou, m_nNetwork);
        if (status != 0)
            return status;
    }
    FBD_NETWORK_LAYER* pLayer = m_aLayers.front().get();
    if (pLayer == nullptr)
        return SC_NC_INTERNAL;
    // The cells with their operands (an empty slot inserted), stored in one operation; the
    // matrix goes after the commit, so the stored cells take its operands instead of copies.
    std::vector<PdPictureCell> cells;
    cells.reserve(pLayer->Cells().size());
    for (const auto& pCell : pLayer->Cells())
    {
        if (pCell->Kind() == NO_ELEMENT && pCell->m_Element.vertical == 0)
            continue;
        // The matrix's lists report no symbol uses (FBD_MATRIX_CELL).
        cells.push_back({static_cast<WORD>(pCell->m_nRow), static_cast<WORD>(pCell->m_nCol), &pCell->m_Element,
                         &pCell->m_Operands});
    }
    if (bStore)
    {
        status = m_FbdMgr.TakeCells(m_Pou, m_nNetwork, cells, true, 1);
        if (status != 0)
            return status;
    }
    PdXrefObjMgr xref;
    size_t next = 0;
    for (const auto& pCell : pLayer->Cells())
    {
        if (pCell->Kind() == NO_ELEMENT && pCell->m_Element.vertical == 0)
            continue;
        const PdPictureCell& cell = cells[next++];
        if (m_bColouring)
            continue;
        // The uses are entered by value: only a list holding a symbol needs a copy switched
        // to values (in the matrix's context, as drawn), any other is read as it is.
        const PdOperandList* pValues = cell.pOperands;
        std::optional<PdOperandList> switched;
        if (cell.pOperands->HasVariables())
        {
            switched.emplace(*cell.pOperands);
            switched->StopUseReports();
            switched->SwitchToValue(PdSymbolContext::For(&pCell->m_Operands), 0);
            pValues = &*switched;
        }
        const PdOperandList& values = *pValues;
        for (int i = 0; i < values.GetSize(); ++i)
        {
            const CBaseOperand* pOperand = values.GetAt(static_cast<WORD>(i));
            if (pOperand == nullptr || pOperand->IsInitial())
                continue;
            COperand reference;
            reference.m_nKind = 3;
            if (pOperand->IsAddress() || pOperand->IsLiteral())
                reference = static_cast<COperand>(*pOperand);
            status = xref.AddFBDReference(m_Pou, m_nNetwork, cell.row, cell.col, static_cast<WORD>(i), reference,
                                          cell.pElement->instId, cell.pElement->subId);
            if (status != 0)
                return status;
        }
    }
    return ShowInAddressMode(bStore);
}
