// The find engine inside a network's code: the lines of a statement-list network, and the
// elements of a ladder or function block diagram network with their mnemonics and operands
// (each operand searched in the text the editor shows for it), the cells the editor draws the
// operands in, and the replacement in lines and operands.
#include <Stashcheck/PdFindReplace.h>

#include <Datawarden/documents/PdPouDataMgr.h>
#include <Datawarden/documents/PdTxtDataMgr.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Objkeep/PdTxtObjMgr.h>
#include <Signserver/SigZelInterfaces.h>
#include <Stashcheck/PdRetrieve.h>
#include <Stashcheck/PdStore.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdLineNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/project/PdProject.h>
#include <com/Bstr.h>
#include <com/ComPtr.h>

#include "PdStlText.h"
#include "SrvSettings.h"

#include <algorithm>
#include <string>

namespace
{
// The signature server's answer for an instruction it does not know.
constexpr HRESULT kSigUnknownInstruction = static_cast<HRESULT>(0xA0030001);
// An operand text longer than this (this with a double quote in it) does not fit an operand.
constexpr LONG kOperandLength = 23;
constexpr LONG kQuotedOperandLength = 257;

// The cells of a map in row-then-column order, with their elements.
std::vector<std::pair<PdCellPos, PdCellElement*>> CellsOf(const PdCellElementMap& map)
{
    // The list is a copy of the keys and element pointers, so callers can walk it in both
    // directions, which NextCodeElement needs for a backward search. The elements themselves still
    // belong to the map.
    std::vector<std::pair<PdCellPos, PdCellElement*>> cells;
    for (auto pos = map.GetStartPosition(); pos != nullptr; pos = PdCellElementMap::Tree::NextNode(pos))
    {
        // Positions without an element are left out, which lets the callers use each pointer
        // without a null check.
        if (pos->value != nullptr)
            cells.emplace_back(pos->key, pos->value);
    }
    return cells;
}

// A line is replaced in several steps, each of which would stamp its unit with the time: the
// unit's stamp is held while they run and set once behind them, so that the unit ends with
// the time of the replacement and its undo records take the time the unit had before it.
// A stamp held already (by whoever holds it) stays held.
class OneStampForTheLine
{
public:
    explicit OneStampForTheLine(PdPou& unit) : m_pPou(&unit) { m_pPou->LockTimeStamp(TRUE); }
    ~OneStampForTheLine() { Release(); }
    OneStampForTheLine(const OneStampForTheLine&) = delete;
    OneStampForTheLine& operator=(const OneStampForTheLine&) = delete;

    // Ends the hold and only then sets the time, because a time set under the hold would not take
    // effect. The pointer is copied first since Release clears it. A path that leaves without
    // calling this ends the hold through the destructor and leaves the time as it was.
    void Stamp()
    {
        PdPou* pPou = m_pPou;
        Release();
        if (pPou != nullptr)
            pPou->SetTimeModified(nullptr);
    }

private:
    void Release()
    {
        // The pointer doubles as the mark that the hold is still ours. Once it is null, the
        // destructor's call after Stamp does nothing, so one lock is never answered by two
        // unlocks.
        if (m_pPou != nullptr)
            m_pPou->LockTimeStamp(FALSE);
        m_pPou = nullptr;
    }

    PdPou* m_pPou = nullptr;
};

// The text of a line of a network of the unit a search holds, as the store's TxtGetLine reads
// it (the store's parts of the line, the same rendering through TxtLineFromParts), without the
// store's look-up of the unit by its id: the held unit is the one the id names while the
// search runs (see UnitInSearch). False, with nothing read, where the store would fail (no
// such network, no lines, a line past the end) or no unit is held: the store then reads the
// line and tells why. Else the status is the store's.
bool HeldLineText(const PdPou* pUnit, const Pd_ID& pou, WORD network, LONG row, CString& text, long& status)
{
    if (pUnit == nullptr)
        return false;
    const PdNetwork* pNetwork = pUnit->GetNetwork(network);
    if (pNetwork == nullptr)
        return false;
    // The query by id is the language test here: a network that holds no lines gives null, which
    // is checked below before anything is read through the pointer.
    const auto* pLines = static_cast<const PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID));
    const PdString* pStored = nullptr;
    const PdLineElement* pElement = nullptr;
    const PdComment* pComment = nullptr;
    // The store takes the row as a line number of 16 bits.
    if (pLines == nullptr || PdTxtObjMgr::GetLine(*pLines, static_cast<WORD>(row), pStored, pElement, pComment) != 0)
        return false;
    text.Empty();
    status = TxtLineFromParts(pou, pStored, pElement, pComment, 0, text, 0);
    return true;
}

} // namespace

// Returns 0 with the position on a hit, SC_FIND_NOTHING_MORE when the network is used up, or the
// status that stopped the search. The current element is searched before the first step, so
// whoever calls must have placed the position already, through SetUpCodeRegion or
// InitCodeSearchPass.
long PdFindReplace::SearchNetworkCode()
{
    GRID_FIND_LOCATION& g = gridLocation;
    // The language held in the location must be that of the network object, because everything
    // below chooses between lines and cells by g.language alone.
    if (textOptions.findInProgramCode == 0 || g.networkObject == nullptr ||
        g.networkObject->GetLanguage() != g.language)
        return SC_FIND_NOTHING_MORE;
    long status = SearchCodeElement();
    while (status == SC_FIND_NOTHING_MORE)
    {
        const long step = NextCodeElement();
        if (step != 0)
            return step;
        status = SearchCodeElement();
    }
    return status;
}

long PdFindReplace::SearchCodeElement()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (g.language == PD_LANG_STL)
    {
        const CString* pText = nullptr;
        const long status = CodeLineText(static_cast<WORD>(p.network), p.row, pText);
        if (status < 0)
            return status;
        // In a statement list p.column holds the position between passes, while charPos is what
        // the string search works with. The column is copied in before the search and copied back
        // only on a hit, so a miss leaves it where it was.
        p.charPos = p.column;
        const long found = SearchInString(*pText);
        if (found == 0)
            p.column = p.charPos;
        return found;
    }
    // The signs are tested before the casts: a row of -1 turned into a WORD would be 65535 and ask
    // the map for a cell far outside the network.
    PdCellElement* pElement = g.elementMap != nullptr && p.row >= 0 && p.column >= 0
                                  ? g.elementMap->GetAt(static_cast<WORD>(p.row), static_cast<WORD>(p.column))
                                  : nullptr;
    if (pElement != nullptr)
    {
        g.element = pElement;
        WORD id = 0;
        WORD subId = 0;
        pElement->GetInstructionId(id, subId);
        // The instruction ids and the operand count are refreshed here because the mnemonic and
        // operand searches below read them from the location instead of asking the element again.
        g.instId = id;
        g.subId = subId;
        g.operandCount =
            g.elementMap->GetElementOperandCnt(static_cast<WORD>(p.row), static_cast<WORD>(p.column), g.language);
        // Forward the order is mnemonic (operandIndex -1), then operands from 0 up. Backward it is
        // the reverse: operands from the current one down, then the mnemonic. Whatever comes
        // second gets restartText, as it is a new text.
        if (!Backward())
        {
            if (p.operandIndex == -1)
            {
                // Only a hit ends the element here. An instruction without a name, or a name that
                // could not be fetched, still has its operands searched.
                if (SearchCodeElementMnemonic() == 0)
                    return 0;
                p.operandIndex = 0;
                g.restartText = 1;
            }
            if (SearchCodeElementOperands() == 0)
                return 0;
        }
        else
        {
            if (p.operandIndex != -1)
            {
                if (SearchCodeElementOperands() == 0)
                    return 0;
                g.restartText = 1;
            }
            if (SearchCodeElementMnemonic() == 0)
                return 0;
        }
    }
    // Both flags must be cleared before the search moves on, or the next element's mnemonic would
    // be taken for one already reported.
    g.operandHit = 0;
    g.found = 0;
    return SC_FIND_NOTHING_MORE;
}

long PdFindReplace::SearchCodeElementMnemonic()
{
    GRID_FIND_LOCATION& g = gridLocation;
    // The mnemonic is not reported twice, nor searched once replacing began.
    const bool mnemonicHitBefore = g.found != 0 && g.operandHit == 0;
    g.operandHit = 0;
    g.found = 0;
    // The flag found without operandHit means that the last hit was the mnemonic itself.
    // ReplaceInCode changes operands only, so a hit on a mnemonic would be of no use while
    // replacing.
    if (g.replacing != 0 || mnemonicHitBefore)
        return SC_FIND_NOTHING_MORE;
    CString text;
    const long status = GetCurrentElementText(text);
    if (status != 0)
        return status;
    g.restartText = 1;
    return SearchInString(text);
}

// Fetches the mnemonic for the ids in the location from the signature server. No id, no server, an
// unknown instruction and an empty name all count as nothing to search; other failures of the
// server are passed on.
long PdFindReplace::GetCurrentElementText(CString& text)
{
    const GRID_FIND_LOCATION& g = gridLocation;
    text.Empty();
    if (g.instId <= 0)
        return SC_FIND_NOTHING_MORE;
    ISigZelServer* pServer = g_pISigServer;
    if (pServer == nullptr)
        return SC_FIND_NOTHING_MORE;
    CComBSTR name;
    const HRESULT hr = pServer->GetSignatureName(g.instId, g.subId, &name);
    if (hr == kSigUnknownInstruction)
        return SC_FIND_NOTHING_MORE;
    if (FAILED(hr))
        return hr;
    if (name.m_str != nullptr)
        text = EXString(name.m_str);
    return text.IsEmpty() ? SC_FIND_NOTHING_MORE : 0;
}

// Starts with the operand the position is on, not with the first one, so that a search can resume
// in the middle of an element. NextCodeElementOperand ends the loop at either end of the operands.
long PdFindReplace::SearchCodeElementOperands()
{
    const GRID_FIND_LOCATION& g = gridLocation;
    if (g.instId == -1 || g.operandCount <= 0)
        return SC_FIND_NOTHING_MORE;
    long status = SearchCodeElementOperand();
    while (status == SC_FIND_NOTHING_MORE)
    {
        const long step = NextCodeElementOperand();
        if (step != 0)
            return step;
        status = SearchCodeElementOperand();
    }
    return status;
}

long PdFindReplace::SearchCodeElementOperand()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    g.found = 0;
    CString text;
    long status = GetCurrentOperandText(text);
    if (status != 0)
        return status;
    // A text shorter than the one looked for cannot contain it, so the string search is spared.
    if (text.GetLength() < textOptions.findLength)
        return SC_FIND_NOTHING_MORE;
    status = SearchInString(text);
    if (status != 0)
        return status;
    // Read before the flag is set again below, since it tells whether an earlier hit is still
    // standing.
    const bool operandHitBefore = g.operandHit != 0;
    // A hit counts only when the cell that shows the operand is known, because the caller selects
    // that cell and ReplaceInCode writes to it. Without a cell, found is taken back.
    status = GetOperandRowCol();
    if (status != 0)
    {
        g.found = 0;
        return status;
    }
    // While an earlier hit stands, a match in the same cell is treated as that hit and the search
    // goes on. The comparison is by cell and not by slot.
    if (operandHitBefore && p.operandRow == g.hitOperandRow && p.operandColumn == g.hitOperandColumn)
    {
        g.found = 0;
        return SC_FIND_NOTHING_MORE;
    }
    g.operandHit = 1;
    g.hitOperandRow = p.operandRow;
    g.hitOperandColumn = p.operandColumn;
    return 0;
}

// Builds the operand's text as the editor displays it, because that is what the user searches. The
// operands may be held by an element in another row than the one at the position, so the owner is
// asked of the map and the index is checked against the owner's own count.
long PdFindReplace::GetCurrentOperandText(CString& text)
{
    const GRID_FIND_LOCATION& g = gridLocation;
    const GRID_FIND_LOCATION_POSITION& p = g.position;
    text.Empty();
    if (g.elementMap == nullptr || p.row < 0 || p.column < 0 || p.operandIndex < 0)
        return SC_FIND_NOTHING_MORE;
    WORD operandsRow = 0;
    const PdCellElement* pOwner = g.elementMap->GetElementWithOperands(
        static_cast<WORD>(p.row), static_cast<WORD>(p.column), g.language, operandsRow);
    if (pOwner == nullptr || p.operandIndex >= pOwner->GetOperandCnt())
        return SC_FIND_NOTHING_MORE;
    const CBaseOperand* pOperand = pOwner->GetOperand(static_cast<WORD>(p.operandIndex));
    if (pOperand == nullptr)
        return SC_FIND_NOTHING_MORE;
    const COperand value = static_cast<COperand>(*pOperand);
    const CBuildOperand build;
    if (pOperand->IsInitial())
    {
        const bool bit = value.m_nKind == OPERAND_ADDRESS &&
                         (value.m_Address.m_eSize == OPSIZE_BIT || static_cast<int>(value.m_Address.m_eSize) == 32);
        text = bit ? "??.?" : "????";
        if (bit && g.language == PD_LANG_FBD && g_pISigServer != nullptr)
        {
            // A power-flow pin of a box: "<<" on an input, ">|" on an output of a box that
            // sets ENO, else ">>".
            CComPtr<ISigZelParameter> parameter;
            HRESULT hr = g_pISigServer->GetSignatureParameter(g.instId, g.subId, p.operandIndex, &parameter);
            if (FAILED(hr))
                return hr;
            eSIGZel_VAR_TYPE varType = eSIGZel_VAR_INPUT;
            DWORD dataTypes = 0;
            // A call that succeeds but gives no parameter leaves hr good. The return therefore
            // tells the cases apart: a real failure is passed on, a missing parameter means there
            // is nothing to search.
            if (parameter == nullptr || FAILED(hr = parameter->GetVarType(&varType)) ||
                FAILED(hr = parameter->GetDataTypes(&dataTypes)))
                return FAILED(hr) ? hr : SC_FIND_NOTHING_MORE;
            int setsEno = 0;
            // Instructions numbered 1001 and above are not asked, so setsEno stays 0 and their
            // power-flow outputs read ">>".
            if (g.instId < 1001)
            {
                hr = g_pISigServer->GetSignatureSetsENO(g.instId, g.subId, 1, &setsEno);
                if (FAILED(hr))
                    return hr;
            }
            if ((dataTypes & 0x80000000u) != 0)
            {
                if (varType == eSIGZel_VAR_INPUT)
                    text = "<<";
                else if (varType == eSIGZel_VAR_OUTPUT)
                    text = setsEno != 0 ? ">|" : ">>";
            }
        }
        return 0;
    }
    switch (value.m_nKind)
    {
    case OPERAND_LITERAL:
        text = build.BuildLiteralString(value.m_Literal);
        break;
    case OPERAND_ADDRESS:
        text = build.BuildAddressString(value.m_Address);
        break;
    case OPERAND_VARIABLE:
    {
        text = build.BuildSymbolString(value.m_Variable);
        // With symbols shown together with their addresses the search sees both.
        if (SrvSettings::SymbolsWithAddresses() == 1 && g_pProject != nullptr && g_pProject->GetAddressMode() == 0)
        {
            COperand symbol = value;
            COperand mixed;
            BOOL built = FALSE;
            // A symbol Start with the address text M0.0 becomes "Start:M0.0". If no address can be
            // built, the symbol alone remains. ReplaceInCode relies on the colon to cut the
            // address off again.
            if (g_Retrieve.SRV_BuildMixedOperand(p.pou, built, symbol, mixed) >= 0 && built &&
                mixed.m_nKind == OPERAND_ADDRESS)
                text = CString((text.Str() + ":" + build.BuildAddressString(mixed.m_Address).Str()).c_str());
        }
        break;
    }
    default:
        break;
    }
    // Operand kinds without a case above leave the text empty and so are passed over, not reported
    // as errors.
    return text.IsEmpty() ? SC_FIND_NOTHING_MORE : 0;
}

// Keeps the operand map in step with the location. It is rebuilt only when the cell map or the
// language differs from the one it was built for. A change inside the same cell map is not noticed
// here, which is why RefreshNetwork empties it after a write.
void PdFindReplace::PrepareOperandMap()
{
    const GRID_FIND_LOCATION& g = gridLocation;
    // Set before the build, which loops over this many text slots in each row of a box.
    operandMap.rowsPerElement = g.language == PD_LANG_LAD ? 3 : 1;
    if (g.elementMap == nullptr)
    {
        operandMap.Empty();
        return;
    }
    if (operandMap.builtFor != g.elementMap || operandMap.builtLanguage != g.language)
        BuildOperandMap();
}

// Fills two tables. elementOperands gives, for an element's cell, the places of its operands;
// operandOwners leads back from a place to the element. The order of the places is the operand
// index, as GetOperandRowCol looks them up by it: a function block's own operand, then the left
// side from top to bottom, then the right side. Changing the order would make hits point at the
// wrong cell.
void PdFindReplace::BuildOperandMap()
{
    const GRID_FIND_LOCATION& g = gridLocation;
    operandMap.Empty();
    operandMap.builtFor = g.elementMap;
    operandMap.builtLanguage = g.language;
    const PdCellElementMap& map = *g.elementMap;
    const bool lad = g.language == PD_LANG_LAD;
    using Cell = OperandCellMap::Cell;
    using Position = OperandCellMap::Position;
    for (const auto& [key, pElement] : CellsOf(map))
    {
        // A box spanning several rows is entered once, at its top; the rows below it are visited
        // by the inner loop.
        if (pElement->IsTopElement(g.language) == 0)
            continue;
        const LONG row = key.m_nRow;
        const LONG column = key.m_nCol;
        WORD operandsRow = key.m_nRow;
        const PdCellElement* pOwner = map.GetElementWithOperands(key.m_nRow, key.m_nCol, g.language, operandsRow);
        WORD id = 0;
        WORD subId = 0;
        pElement->GetInstructionId(id, subId);
        eSIGZel_INST_TYPE type = eSIGZel_INST_TYPE_FUNCTION;
        // Without an answer the element is laid out as a function box, the general case below.
        if (g_pISigServer == nullptr || FAILED(g_pISigServer->GetInstructionType(id, subId, &type)))
            type = eSIGZel_INST_TYPE_FUNCTION;
        std::vector<Position> positions;
        const Cell own{row, column};
        // Contacts and coils show their operands in their own cell, the second one in slot 2. A
        // contact at row 4, column 2 with two operands gives {4, 2, 0} and {4, 2, 2}.
        if (type == eSIGZel_INST_TYPE_CONTACT || type == eSIGZel_INST_TYPE_COIL)
        {
            const int count = pOwner != nullptr ? pOwner->GetOperandCnt() : 0;
            if (count >= 1)
            {
                positions.push_back({row, column, 0});
                if (count >= 2)
                    positions.push_back({row, column, 2});
                operandMap.operandOwners[own] = own;
            }
        }
        else
        {
            if (type == eSIGZel_INST_TYPE_FUNCTION_BLOCK_TYPE)
            {
                // A ladder shows this operand in the box's own cell, a function block diagram in
                // the cell above. A box at row 3, column 2 thus has it at row 3 in the ladder and
                // at row 2 in the diagram.
                const Cell at = lad ? own : Cell{row - 1, column};
                positions.push_back({at.row, at.column, 0});
                operandMap.operandOwners[at] = own;
            }
            // Pins are drawn in the neighbouring columns, the left side first: a box in column 1
            // has them in columns 0 and 2. A box in column 0 has no left side.
            for (const LONG side : {column - 1, column + 1})
            {
                if (side < 0)
                    continue;
                const bool left = side < column;
                for (LONG r = row;; ++r)
                {
                    const PdCellElement* pRow = map.GetAt(static_cast<WORD>(r), static_cast<WORD>(column));
                    if (pRow == nullptr)
                        break;
                    const GRID_MATRIX_ELEMENT matrix = pRow->GetMatrixElement();
                    for (LONG slot = 0; slot < operandMap.rowsPerElement; ++slot)
                    {
                        // The cell is given to the box even when no pin is found in it.
                        // LocateStartingElement therefore still has to look for a matching place
                        // after it finds the owner.
                        operandMap.operandOwners[Cell{r, side}] = own;
                        const GRID_REGION& text = matrix.regions[slot];
                        bool pin = false;
                        // In the diagram the first text of a region belongs to the left side and
                        // the second to the right. In the ladder the alignment decides: 0 is left,
                        // 2 is right, and a right-hand text may stand in either half. A slot with
                        // align1 0, align2 2 and both ticks set gives one pin on each side.
                        if (left)
                            pin = text.tick1 != 0 && (!lad || text.align1 == 0);
                        else if (!lad)
                            pin = text.tick2 != 0;
                        else if (text.align1 == 2)
                            pin = text.tick1 != 0;
                        else
                            pin = text.align2 == 2 && text.tick2 != 0;
                        if (pin)
                            positions.push_back({r, side, slot});
                    }
                    // Tested after the row's slots are read, so the pins of the bottom row are
                    // included.
                    if (pRow->GetBoxBottom() != 0)
                        break;
                }
            }
        }
        operandMap.elementOperands[own] = positions;
        // When the operands are held in another row, the same places are entered under that row
        // too, so a position on either cell finds them.
        if (pOwner != nullptr && operandsRow != key.m_nRow)
            operandMap.elementOperands[Cell{operandsRow, column}] = positions;
    }
}

// Turns the operand index into the cell and slot that show the operand. An index without a place
// in the table yields SC_FIND_NOTHING_MORE and leaves the old cell in the position.
long PdFindReplace::GetOperandRowCol()
{
    GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    PrepareOperandMap();
    if (gridLocation.elementMap == nullptr)
        return SC_FIND_NOTHING_MORE;
    const auto entry = operandMap.elementOperands.find(OperandCellMap::Cell{p.row, p.column});
    if (entry == operandMap.elementOperands.end() || p.operandIndex < 0 ||
        p.operandIndex >= static_cast<LONG>(entry->second.size()))
        return SC_FIND_NOTHING_MORE;
    const OperandCellMap::Position& at = entry->second[static_cast<size_t>(p.operandIndex)];
    p.operandRow = at.row;
    p.operandColumn = at.column;
    p.operandParam = at.slot;
    return 0;
}

long PdFindReplace::RemoveSearchedStringSection(CString& text)
{
    // Drops the part of the text that the search has passed: in front of charPos forward,
    // behind the hit backward.
    const GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    const std::string whole = text.Str();
    const LONG length = static_cast<LONG>(whole.size());
    if (!Backward())
    {
        // Clamping makes the -1 of a freshly set operand mean the start, and a position past the
        // end leave nothing. With "ABCABC" and charPos 3, "ABC" remains.
        const LONG from = std::clamp<LONG>(p.charPos, 0, length);
        text = CString(whole.substr(static_cast<size_t>(from)).c_str());
    }
    else
    {
        // charPosFromEnd counts the characters to drop at the end. With "ABCABC" and a value of 2,
        // the first 4 characters, "ABCA", remain.
        const LONG keep = std::clamp<LONG>(length - std::max<LONG>(p.charPosFromEnd, 0), 0, length);
        text = CString(whole.substr(0, static_cast<size_t>(keep)).c_str());
    }
    return text.IsEmpty() ? SC_FIND_NOTHING_MORE : 0;
}

long PdFindReplace::SetCodeElement(LONG row, LONG column, bool restart)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (g.language == PD_LANG_STL)
    {
        // This check is also what ends the walk over the lines in both directions. It relies on
        // lineCount as set by SetUpCodeRegion, and a refused row leaves the position unchanged.
        if (row < 0 || row >= g.lineCount)
            return SC_FIND_NOTHING_MORE;
        p.row = row;
        p.column = column;
        if (restart)
            g.restartText = 1;
        return 0;
    }
    // A move to another cell forces a restart, since operand index and text position belong to the
    // element that is being left.
    if (row != p.row || column != p.column)
    {
        restart = true;
        p.row = row;
        p.column = column;
    }
    if (restart)
        p.operandParam = -1;
    PdCellElement* pElement = g.elementMap != nullptr && row >= 0 && column >= 0
                                  ? g.elementMap->GetAt(static_cast<WORD>(row), static_cast<WORD>(column))
                                  : nullptr;
    g.element = pElement;
    // The row and column have been moved by now even though the cell is empty, so a caller that
    // gets this answer no longer has its old position.
    if (pElement == nullptr)
        return SC_FIND_NOTHING_MORE;
    g.operandCount = g.elementMap->GetElementOperandCnt(static_cast<WORD>(row), static_cast<WORD>(column), g.language);
    WORD id = 0;
    WORD subId = 0;
    pElement->GetInstructionId(id, subId);
    g.instId = id;
    g.subId = subId;
    if (restart)
    {
        if (!Backward())
            p.operandIndex = -1;
        else
        {
            // Without operands this gives -1, the mnemonic, which is then the only text of the
            // element.
            p.operandIndex = g.operandCount - 1;
            if (p.operandIndex >= 0)
            {
                // An index that no operand has makes SetCodeElementOperand see a change and reset
                // slot and text position. With 3 operands the index goes to 2, then -2, then back
                // to 2.
                p.operandIndex = -2;
                SetCodeElementOperand(g.operandCount - 1, true);
            }
        }
        g.restartText = 1;
    }
    else if (p.operandIndex != -1)
        SetCodeElementOperand(p.operandIndex, false);
    return 0;
}

long PdFindReplace::SetCodeElementOperand(LONG index, bool restart)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    // An index out of range is refused without touching the position. InitCodeSearchPass relies on
    // this for elements that have no operands.
    if (index < 0 || index >= g.operandCount)
        return SC_FIND_NOTHING_MORE;
    // A different operand drops the slot and the text position of the old one. The same operand
    // without restart keeps its text position, so a search can continue within it.
    if (index != p.operandIndex)
    {
        p.operandIndex = index;
        p.operandParam = -1;
        p.charPos = -1;
        g.restartText = 1;
    }
    else if (restart)
    {
        p.charPos = -1;
        g.restartText = 1;
    }
    return 0;
}

long PdFindReplace::NextCodeElementOperand()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    const LONG next = p.operandIndex + (Backward() ? -1 : 1);
    // Backward from operand 0 the index ends at -1, the mnemonic, which SearchCodeElement searches
    // next in that direction.
    if (next <= -1)
    {
        p.operandIndex = -1;
        p.operandParam = -1;
        return SC_FIND_NOTHING_MORE;
    }
    // The index is parked one behind the last operand, and a further step stays there: with 2
    // operands, 1 goes to 2 and 2 remains 2. GetCurrentOperandText finds no operand at that index.
    if (next >= g.operandCount)
    {
        // Past the last operand: nothing of this element is left.
        p.operandIndex = g.operandCount;
        return SC_FIND_NOTHING_MORE;
    }
    return SetCodeElementOperand(next, true);
}

long PdFindReplace::NextCodeElement()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    // Lines need no search for a neighbour: the next row number is tried, and SetCodeElement
    // refuses it past either end.
    if (g.language == PD_LANG_STL)
        return SetCodeElement(p.row + (Backward() ? -1 : 1), 0, true);
    if (g.elementMap == nullptr)
        return SC_FIND_NOTHING_MORE;
    // Negative positions are raised to 0 before the cast, which would otherwise turn -1 into 65535
    // and put the position behind all cells.
    const PdCellPos here{static_cast<WORD>(std::max<LONG>(p.row, 0)), static_cast<WORD>(std::max<LONG>(p.column, 0))};
    const auto cells = CellsOf(*g.elementMap);
    if (!Backward())
    {
        // The cells are sorted, so the first top element beyond the current key is the next one.
        // The comparison is strict, or the search would stay on its own element.
        for (const auto& [key, pElement] : cells)
        {
            if (here < key && pElement->IsTopElement(g.language) != 0)
                return SetCodeElement(key.m_nRow, key.m_nCol, true);
        }
        return SC_FIND_NOTHING_MORE;
    }
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
    {
        const PdCellPos& key = it->first;
        if (key < here && it->second->IsTopElement(g.language) != 0 &&
            g.elementMap->GetElementOperandCnt(key.m_nRow, key.m_nCol, g.language) > 0)
            return SetCodeElement(key.m_nRow, key.m_nCol, true);
    }
    return SC_FIND_NOTHING_MORE;
}

// Used when the caret is in a cell that holds no element but shows an operand. The position is
// moved from that cell to the owning element and its operand index, while the caret's cell is kept
// as the operand's cell.
long PdFindReplace::LocateStartingElement()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    PrepareOperandMap();
    const OperandCellMap::Cell caret{p.row, p.column};
    const auto owner = operandMap.operandOwners.find(caret);
    if (owner == operandMap.operandOwners.end())
        return SC_FIND_NOTHING_MORE;
    const auto entry = operandMap.elementOperands.find(owner->second);
    if (entry == operandMap.elementOperands.end())
        return SC_FIND_NOTHING_MORE;
    const auto& positions = entry->second;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Several slots can share one cell; the first of them in index order is taken.
        if (positions[i].row != caret.row || positions[i].column != caret.column)
            continue;
        p.row = owner->second.row;
        p.column = owner->second.column;
        // The cell map cannot be null at this point: without one, PrepareOperandMap leaves the
        // tables empty and the look-up of the owner has already failed.
        g.element = g.elementMap->GetAt(static_cast<WORD>(p.row), static_cast<WORD>(p.column));
        if (g.element != nullptr)
        {
            WORD id = 0;
            WORD subId = 0;
            g.element->GetInstructionId(id, subId);
            g.instId = id;
            g.subId = subId;
        }
        g.operandCount =
            g.elementMap->GetElementOperandCnt(static_cast<WORD>(p.row), static_cast<WORD>(p.column), g.language);
        p.operandIndex = static_cast<LONG>(i);
        p.operandRow = caret.row;
        p.operandColumn = caret.column;
        p.operandParam = positions[i].slot;
        return 0;
    }
    return SC_FIND_NOTHING_MORE;
}

long PdFindReplace::LocateStartingElementFromEmptyCell()
{
    GRID_FIND_LOCATION_POSITION& p = gridLocation.position;
    PrepareOperandMap();
    const auto& elements = operandMap.elementOperands;
    // This finds the first element at or behind the caret. With elements at {1, 1} and {4, 1} and
    // the caret at {2, 1}, a forward search starts at {4, 1}; a backward one steps back once to
    // {1, 1}.
    auto it = elements.lower_bound(OperandCellMap::Cell{p.row, p.column});
    if (!Backward())
    {
        if (it == elements.end())
            return SC_FIND_NOTHING_MORE;
    }
    else
    {
        if (it == elements.begin())
            return SC_FIND_NOTHING_MORE;
        --it;
    }
    return SetCodeElement(it->first.row, it->first.column, true);
}

// Places the position on the first element of the code, or on the last one when searching
// backward, for a search that enters the network from outside rather than from a caret.
long PdFindReplace::SetUpCodeRegion()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (g.language == PD_LANG_STL)
    {
        // The store's line count, with its statuses, without the exception it throws for a
        // network of another language (the search walks past those).
        PdNetwork* pNetwork = nullptr;
        long status = NetworkOf(static_cast<WORD>(std::max<LONG>(p.network, 0)), pNetwork);
        if (status < 0)
            return status;
        int lines = 0;
        status = LineCountOf(pNetwork, lines);
        if (status < 0)
            return status;
        g.lineCount = lines;
        // With 5 lines a backward search starts in row 4. With no lines the row is 0 or -1, both
        // refused by SetCodeElement, so an empty network ends at once.
        return SetCodeElement(Backward() ? g.lineCount - 1 : 0, 0, true);
    }
    if (g.elementMap == nullptr)
        return SC_FIND_NOTHING_MORE;
    PdCellPos key;
    PdCellElement* pElement = nullptr;
    // The map answers the position after (or before) the element it found: none there is no
    // miss when the network holds that one element only, as a function block diagram of one
    // box does.
    Backward() ? g.elementMap->GetEndElement(key, pElement, g.language) : g.elementMap->GetStartElement(key, pElement);
    if (pElement == nullptr || (Backward() && pElement->IsTopElement(g.language) == 0))
        return SC_FIND_NOTHING_MORE;
    p.row = -1;
    return SetCodeElement(key.m_nRow, key.m_nCol, true);
}

// Moves the position to where the coming pass has to begin. The first pass starts from the caret,
// a later one behind the last hit. Without this step a repeated search would report the same place
// again.
long PdFindReplace::InitCodeSearchPass(bool movedIntoRange)
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    if (g.language == PD_LANG_STL)
    {
        if (!passIsFirst)
        {
            // After a hit the search stays in the line and only steps past the hit.
            // NextStringSection works on charPos, so the column is copied there and back. Without
            // a hit the next line is taken.
            if (g.found != 0)
            {
                p.charPos = p.column;
                NextStringSection();
                p.column = p.charPos;
                return 0;
            }
            return NextCodeElement();
        }
        p.charPos = p.column;
        if (g.found == 0)
            g.hitLength = 1;
        return 0;
    }
    if (!passIsFirst)
    {
        // An operand is reported once, however often it contains the text, because the next pass
        // goes straight to the following operand. Clearing the flags keeps the old hit from being
        // taken for a standing one by the mnemonic search and the same-cell test.
        if (g.operandHit != 0)
        {
            NextCodeElementOperand();
            g.operandHit = 0;
            g.found = 0;
        }
        else if (g.found != 0)
        {
            // The last hit was the mnemonic. Forward its operands come next; backward it was the
            // last text of its element. If there are no operands, the index stays at -1, and
            // found, which is still set, keeps the mnemonic from being reported a second time.
            if (!Backward())
                SetCodeElementOperand(0, true);
            else
                NextCodeElement();
        }
        return 0;
    }
    PdCellElement* pElement = g.elementMap != nullptr && p.row >= 0 && p.column >= 0
                                  ? g.elementMap->GetAt(static_cast<WORD>(p.row), static_cast<WORD>(p.column))
                                  : nullptr;
    if (pElement != nullptr)
    {
        // A first pass starts beyond what the caret is on: from a mnemonic it goes to operand 0,
        // or backward to the previous element, and from an operand to its neighbour. With
        // movedIntoRange set, the operand at the position has not been passed yet and must be
        // searched too.
        if (p.operandIndex == -1)
        {
            if (Backward())
                NextCodeElement();
            else
                SetCodeElementOperand(0, true);
        }
        else if (!movedIntoRange)
            NextCodeElementOperand();
        return 0;
    }
    // The caret's cell holds no element, so the start is sought in steps: an operand shown in this
    // cell, then the nearest element in search direction, then the neighbouring region of the
    // network. The order matters, as each step is a coarser guess than the one before.
    if (LocateStartingElement() == 0)
    {
        NextCodeElementOperand();
        return 0;
    }
    if (LocateStartingElementFromEmptyCell() == 0)
        return 0;
    if (SetRegion(Backward() ? EDT_REGION_NET_COMMENT : EDT_REGION_NET_SIT, true) == 0)
        return 0;
    return SetCodeElement(0, 0, true);
}

// Hands out a pointer to the one kept line, so the text holds only until the next call; a caller
// that needs it longer must copy it. While replacing all, the same line is not read again for each
// hit in it.
long PdFindReplace::CodeLineText(WORD network, LONG row, const CString*& pText)
{
    const Pd_ID& pou = gridLocation.position.pou;
    pText = &keptLine.text;
    if (replacingAll && keptLine.Holds(pou, network, row))
        return 0;
    // The mark is cleared before the read because the text is overwritten in place. A failed read
    // must not leave the old line's key on it.
    keptLine.valid = false;
    long status = 0;
    if (!HeldLineText(SearchedUnit(), pou, network, row, keptLine.text, status))
        status = g_Store.TxtGetLine(pou, network, row, keptLine.text, 0);
    // The line is kept only while replacing all. In a single search the user could edit the line
    // between two passes, and a kept text would then be out of date.
    if (status == 0 && replacingAll)
    {
        keptLine.valid = true;
        keptLine.pou = pou;
        keptLine.network = network;
        keptLine.row = row;
    }
    return status;
}

// Reports a missing network and a network without lines as two different statuses, and leaves the
// count untouched in both cases.
long PdFindReplace::LineCountOf(const PdNetwork* pNetwork, int& lines)
{
    if (pNetwork == nullptr)
        return SC_OBJ_NO_NETWORK;
    const auto* pLines = static_cast<const PdLineNetwork*>(pNetwork->QueryBase(g_pdLineNetworkID));
    if (pLines == nullptr)
        return SC_OBJ_NO_ELEMENT;
    lines = pLines->GetNetLineCnt();
    return 0;
}

long PdFindReplace::RefreshNetwork()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    // Emptied whatever follows: PrepareOperandMap compares only the map's address and the
    // language, and a changed network may still have its map at the same address.
    operandMap.Empty();
    PdNetwork* pNetwork = nullptr;
    const long status = g_PouDataMgr.GetNetwork(p.pou, static_cast<WORD>(std::max<LONG>(p.network, 0)), pNetwork);
    if (status < 0)
        return status;
    g.networkObject = pNetwork;
    // A network that is not made of cells gives null here, and the location then has no element
    // map, which the cell functions check for.
    auto* pCells = dynamic_cast<PdCellNetwork*>(pNetwork);
    g.elementMap = pCells != nullptr ? &pCells->GetElements() : nullptr;
    // The old element pointer may belong to cells that are gone, so it is read again from the
    // current map at the same position.
    g.element = g.elementMap != nullptr && p.row >= 0 && p.column >= 0
                    ? g.elementMap->GetAt(static_cast<WORD>(p.row), static_cast<WORD>(p.column))
                    : nullptr;
    return 0;
}

// A line is replaced at one hit and the position is carried over to the new text. An operand has
// all its remaining hits replaced at once and is written back as a whole. The position must come
// from a successful search, as the hit's place is taken from it unchecked.
long PdFindReplace::ReplaceInCode()
{
    GRID_FIND_LOCATION& g = gridLocation;
    GRID_FIND_LOCATION_POSITION& p = g.position;
    const WORD network = static_cast<WORD>(std::max<LONG>(p.network, 0));
    if (g.language == PD_LANG_STL)
    {
        const CString* pLine = nullptr;
        long status = CodeLineText(network, p.row, pLine);
        if (status < 0)
            return status;
        // A copy is needed because the pointer leads to the kept line, which is overwritten when
        // the stored line is read below.
        CString text = *pLine;
        // The store below changes the line: what was read of it no longer holds.
        keptLine.valid = false;
        // Kept for the failure path, which compares it with the stored line to learn whether the
        // unit was changed.
        const CString before = text;
        // The unit is looked up once for the line count before the store and for its stamp.
        PdPou* pUnit = nullptr;
        status = g_PouDataMgr.GetPou(p.pou, pUnit);
        if (status < 0)
            return status;
        int linesBefore = 0;
        status = LineCountOf(pUnit->GetNetwork(network), linesBefore);
        if (status < 0)
            return status;
        ReplaceInString(text, p.column);
        // Written without its line end and laid out again: the position follows the text.
        FindLineText::StripLineEnd(text);
        OneStampForTheLine stamp(*pUnit);
        status = g_Store.TxtRepLine(p.pou, network, p.row, text);
        if (status < 0)
        {
            // A replacement that failed half-way has still changed the unit.
            int linesAfter = 0;
            CString after;
            // The unit counts as changed if the line count differs, if the line reads differently,
            // or if either can no longer be read. Otherwise no stamp is set and the unit keeps its
            // old time.
            if (g_Store.TxtGetLineCnt(p.pou, network, linesAfter) < 0 || linesAfter != linesBefore ||
                g_Store.TxtGetLine(p.pou, network, p.row, after, 0) < 0 || after != before)
                stamp.Stamp();
            return status;
        }
        stamp.Stamp();
        const CString* pStored = nullptr;
        status = CodeLineText(network, p.row, pStored);
        if (status < 0)
            return status;
        // The store may lay the line out with other spacing, so a column in the text that was
        // written need not be the same column in the text that is now stored.
        p.column = FindLineText::MapColumn(text, p.column, *pStored);
        p.charPos = p.column;
        // For a backward search the distance is counted from the end: a stored line of 20
        // characters with the column at 8 and a hit of 3 leaves 9 characters behind the hit.
        p.charPosFromEnd = pStored->GetLength() - p.column - g.hitLength;
        return 0;
    }
    keptLine.valid = false;
    const PdCellElement* pElement = g.elementMap != nullptr && p.row >= 0 && p.column >= 0
                                        ? g.elementMap->GetAt(static_cast<WORD>(p.row), static_cast<WORD>(p.column))
                                        : nullptr;
    // A hit on a mnemonic is no error here: nothing is written and 0 is returned.
    if (g.operandHit == 0 || pElement == nullptr)
        return 0;
    CString text;
    long status = GetCurrentOperandText(text);
    if (status != 0)
        return status;
    // Symbol and address shown together: only the symbol is written back.
    const int colon = text.Find(':');
    if (colon >= 0)
        text = text.Left(colon);
    while (true)
    {
        g.hitLength = textOptions.findLength;
        ReplaceInString(text, p.charPos);
        // The search must go on beyond the inserted text, or replacing "A" by "AA" would never
        // end. Forward, "AB" with charPos 0 becomes "AAB" and charPos moves to 2. Backward,
        // charPosFromEnd becomes 3, so the inserted text and all behind it are left out.
        if (!Backward())
            p.charPos += textOptions.replaceText.GetLength();
        else
            p.charPosFromEnd = text.GetLength() - p.charPos;
        // The next search has to continue from the position just set instead of beginning the text
        // anew.
        g.restartText = 0;
        p.convertToFromEnd = 0;
        if (SearchInString(text) != 0)
            break;
    }
    // An operand holds 23 characters (257 with a quoted text): refuse what would be cut.
    const LONG limit = text.Find('"') >= 0 ? kQuotedOperandLength : kOperandLength;
    // Checked before the store is called, so a refusal leaves the network unchanged. In an operand
    // of 22 characters without quotes, replacing 3 characters by 5 gives 24, one more than fits.
    if (text.GetLength() > limit)
        return SC_FIND_OPERAND_TOO_LONG;
    // A ladder cell can show several operands, so the slot found by GetOperandRowCol is passed as
    // the region. The diagram has one slot per cell, and the cell alone names the operand.
    if (g.language == PD_LANG_LAD)
    {
        GRID_OPERAND_LOCATION location;
        location.cell.row = static_cast<BYTE>(p.operandRow);
        location.cell.column = static_cast<BYTE>(p.operandColumn);
        location.region = static_cast<GRID_CELL_REGION>(p.operandParam);
        status = g_Store.SRV_LAD_SetOperand(p.pou, network, location, text);
    }
    else
    {
        GRID_CELL_LOCATION cell;
        cell.row = static_cast<BYTE>(p.operandRow);
        cell.column = static_cast<BYTE>(p.operandColumn);
        status = g_Store.SRV_FBD_SetOperand(p.pou, network, cell, text);
    }
    if (status < 0)
        return status;
    // The write may have rebuilt the network's cells.
    const long refreshed = RefreshNetwork();
    // A failed refresh takes precedence, since the location could not be brought up to date.
    // Otherwise the store's own status is returned, which may be positive.
    return refreshed < 0 ? refreshed : status;
}
