// PdZelFBDCompiler: the compile frame of block diagrams, the circuit graph and its
// reduction into logic-stack code.
#include "Netcompile/PdZelFBDCompiler.h"

#include "NcCompiledCode.h"

#include <Objkeep/ObjkeepTypes.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>

namespace
{

// The id serves twice. AddVerticalsAsNodes gives it to the cell of a junction once that junction
// has two out-flows, and BuildTBranch gives it to the marker items it leaves in the code.
// CombineTBranches takes the markers out again; GetCode refuses a network whose code still holds
// one.
constexpr WORD ID_TBRANCH = 5;
// The vertical types that bound a junction column: AddVerticalsAsNodes starts at a cell with
// LINK_DOWN, walks downward and takes a cell with LINK_UP as the last row of the vertical.
constexpr GRID_VERTICAL LINK_UP = 1;
constexpr GRID_VERTICAL LINK_DOWN = 2;

// The bounds are inclusive, and the and-, or- and compare-box ranges do not overlap, so the order
// in which ResolveNode asks for them does not matter. An id outside the three goes to
// BuildBoxWithInFlow.
bool IsAndBox(WORD id)
{
    return id >= 49 && id <= 80;
}
bool IsOrBox(WORD id)
{
    return id >= 85 && id <= 115;
}
bool IsCompareBox(WORD id)
{
    return id >= 210 && id <= 235;
}
// Compares come in groups of three ids: the load form, then its and-form, then its or-form. Only
// the first of a group passes here, for example 570 and 573 but not 571 or 572, because
// ConvertRelational adds 1 or 2 to what it finds.
bool IsLoadCompare(WORD id)
{
    return id >= 570 && id <= 645 && (id - 570) % 3 == 0;
}

// The pin marks of a row: the tick left of the row's first text record is its input pin,
// the tick right of it its output pin.
int InputPinKind(const PdCellElement* pCell)
{
    // A cell without text records gives 0, which is no pin kind: PinInstruction answers it with 0
    // and the code builders report an internal error for it.
    return pCell->GetSize() > 0 ? static_cast<int>(pCell->GetRegion(0).tick1) : 0;
}
int OutputPinKind(const PdCellElement* pCell)
{
    return pCell->GetSize() > 0 ? static_cast<int>(pCell->GetRegion(0).tick2) : 0;
}

// Load, and, or of a pin kind (1 negated, 2 plain, 3 immediate, 4 negated immediate).
WORD PinInstruction(int pinKind, int form)
{
    // The row is the form (0 load, 1 and, 2 or), the column the pin kind less one. A plain first
    // pin of a box gives ids[0][1] = 510; a negated later pin of an or-box gives ids[2][0] = 515.
    // The form is not range-checked, so callers must pass 0 to 2; a pin kind outside 1 to 4 gives
    // 0, which they treat as an error.
    static const WORD ids[3][4] = {{513, 510, 516, 519}, {514, 511, 517, 520}, {515, 512, 518, 521}};
    if (pinKind < 1 || pinKind > 4)
        return 0;
    return ids[form][pinKind - 1];
}

const CBaseOperand* OperandAt(const PdOperandList* pList, int index)
{
    // Null stands for a missing list, an index out of range or an empty slot alike, and
    // IdentifyFlowsInstruction takes it to mean that the pin is joined by a wire. The range test
    // comes before the cast to WORD, which would turn a negative index into a large one.
    if (pList == nullptr || index < 0 || index >= pList->GetSize())
        return nullptr;
    return pList->GetAt(static_cast<WORD>(index));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Flow and node lists.

int FlowList::FindFlow(const CircuitNode* pNode) const
{
    // The walk goes from the back, so with two flows to the same node the later one is found.
    // Empty slots are possible in this list and are stepped over.
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (m_aFlows[static_cast<size_t>(i)] && m_aFlows[static_cast<size_t>(i)]->m_pNode == pNode)
            return i;
    }
    return -1;
}

// A flow from the spare store was emptied by Keep or Clean when it went in, so callers get a flow
// without old code or joins and need not reset it.
std::unique_ptr<Flow> FlowList::NewFlow()
{
    std::unique_ptr<Flow> pFlow = m_aSpare.Take();
    return pFlow != nullptr ? std::move(pFlow) : std::make_unique<Flow>();
}

void FlowList::Keep(std::unique_ptr<Flow> pFlow) noexcept
{
    // Its code is let go now, not when the flow is used again.
    m_aSpare.Keep(std::move(pFlow), [](Flow& flow) { EmptyFlow(flow); });
}

void FlowList::Clean()
{
    m_aSpare.KeepAll(m_aFlows, [](Flow& flow) { EmptyFlow(flow); });
}

int FlowList::AddFlow(CircuitNode* pNode)
{
    std::unique_ptr<Flow> pFlow = NewFlow();
    pFlow->m_pNode = pNode;
    m_aFlows.push_back(std::move(pFlow));
    return GetSize() - 1;
}

// The new flow goes behind the given position, not at it: with flows a, b and position 0 the list
// becomes a, x, b and 1 is returned. A position equal to the size appends. One further out, such
// as 5 with two flows, grows the list to seven slots, leaves 2 to 5 empty and returns 6.
int FlowList::AddFlowAt(int position, CircuitNode* pNode)
{
    std::unique_ptr<Flow> pFlow = NewFlow();
    pFlow->m_pNode = pNode;
    if (position == GetSize())
    {
        m_aFlows.push_back(std::move(pFlow));
        return position;
    }
    const int index = position + 1;
    if (index < GetSize())
    {
        m_aFlows.insert(m_aFlows.begin() + index, std::move(pFlow));
        return index;
    }
    m_aFlows.resize(static_cast<size_t>(position + 2));
    m_aFlows.back() = std::move(pFlow);
    return GetSize() - 1;
}

// Unlike AddFlowAt, the flow lands on the position itself and pushes the later ones back; a
// negative position counts as 0. At or past the end PutAt places it and fills the gap with empty
// slots.
void FlowList::InsertFlowAt(int position, CircuitNode* pNode)
{
    std::unique_ptr<Flow> pFlow = NewFlow();
    pFlow->m_pNode = pNode;
    if (position < GetSize())
        m_aFlows.insert(m_aFlows.begin() + std::max(position, 0), std::move(pFlow));
    else
        PutAt(position, std::move(pFlow));
}

// A flow that already stands in the slot is replaced and goes to the spare store, so pointers to
// it must not be used afterwards. An index past the end grows the list first.
Flow* FlowList::PutAt(int index, std::unique_ptr<Flow> pFlow)
{
    if (index >= GetSize())
        m_aFlows.resize(static_cast<size_t>(index + 1));
    std::unique_ptr<Flow>& pSlot = m_aFlows[static_cast<size_t>(index)];
    if (pSlot != nullptr)
        Keep(std::move(pSlot));
    pSlot = std::move(pFlow);
    return pSlot.get();
}

// Identifying flows may reach the same pin again, so the slot is reset rather than added to. The
// returned pointer belongs to the list. An index past the end leaves empty slots before the new
// flow.
Flow* FlowList::PutNew(int index)
{
    // The flow at the place is emptied where it stands, as a kept one would be.
    if (index < GetSize())
    {
        std::unique_ptr<Flow>& pSlot = m_aFlows[static_cast<size_t>(index)];
        if (pSlot == nullptr)
            pSlot = NewFlow();
        else
            EmptyFlow(*pSlot);
        return pSlot.get();
    }
    if (index > GetSize())
        m_aFlows.resize(static_cast<size_t>(index));
    m_aFlows.push_back(NewFlow());
    return m_aFlows.back().get();
}

// One flow goes, the last that leads to the node; others to the same node stay. The later flows
// move one index down, which matters to callers that walk by index.
void FlowList::RemoveFlow(const CircuitNode* pNode)
{
    const int index = FindFlow(pNode);
    if (index >= 0)
        RemoveAt(index);
}

// The flow is handed to the spare store first, which leaves an empty slot, and then the slot
// itself is erased. An index out of range is ignored.
void FlowList::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
    {
        Keep(std::move(m_aFlows[static_cast<size_t>(index)]));
        m_aFlows.erase(m_aFlows.begin() + index);
    }
}

// Unlike RemoveFlow, this redirects all flows that lead to the old node, so a box fed twice from
// one junction keeps both joins.
void FlowList::UpdateFlow(const CircuitNode* pOld, CircuitNode* pNew)
{
    for (auto& pFlow : m_aFlows)
    {
        if (pFlow && pFlow->m_pNode == pOld)
            pFlow->m_pNode = pNew;
    }
}

// The flows themselves move, with their code and joins, and the other list ends up empty. The
// neighbours still point at the old owner's node afterwards: EliminateDuplicateVerts has to update
// them itself.
void FlowList::MoveTo(int position, FlowList& other)
{
    position = std::clamp(position, 0, GetSize());
    m_aFlows.insert(m_aFlows.begin() + position, std::make_move_iterator(other.m_aFlows.begin()),
                    std::make_move_iterator(other.m_aFlows.end()));
    other.m_aFlows.clear();
}

int CircuitNodeList::FindNode(const CircuitNode* pNode) const
{
    for (int i = GetSize() - 1; i >= 0; --i)
    {
        if (m_aNodes[m_nFirst + static_cast<size_t>(i)] == pNode)
            return i;
    }
    return -1;
}

int CircuitNodeList::FindNode(const CircuitNode* pNode, int expected) const
{
    // The reduction removes mostly the node it is looking at: no walk over a dense
    // network's list for it.
    if (expected >= 0 && expected < GetSize() && m_aNodes[m_nFirst + static_cast<size_t>(expected)] == pNode)
        return expected;
    return FindNode(pNode);
}

// The lookup takes the cell exactly. A box that spans several rows is found at its top row only,
// because its node was placed there; FindColNode serves the lower rows.
CircuitNode* CircuitNodeList::FindNode(int row, int col) const
{
    if (row < 0 || col < 0 || row >= FBD_GRID_SIZE || col >= FBD_GRID_SIZE)
        return nullptr;
    return m_At[row][col];
}

// The search climbs from the row to the first node at or above it. A box spanning rows 2 to 4 has
// its node at row 2, so a wire that meets it at row 4 still finds it. Nothing here checks that the
// node found really reaches down to the row; callers look at the cell for that.
CircuitNode* CircuitNodeList::FindColNode(int row, int col) const
{
    if (col < 0 || col >= FBD_GRID_SIZE)
        return nullptr;
    for (int r = std::min(row, FBD_GRID_SIZE - 1); r >= 0; --r)
    {
        if (CircuitNode* pNode = m_At[r][col])
            return pNode;
    }
    return nullptr;
}

// The list holds plain pointers that it owns, so Clean hands the nodes back to unique pointers in
// the spare store before the list goes.
CircuitNodeList::~CircuitNodeList()
{
    Clean();
}

// A spare node was cleaned when it was kept, so only its cell has to be set. The cell is borrowed,
// not owned: it must stay alive as long as the node is in the list.
int CircuitNodeList::AddNode(PdCellElement* pElement)
{
    std::unique_ptr<CircuitNode> pNode = m_aSpare.Take();
    if (pNode == nullptr)
        return AddNode(std::make_unique<CircuitNode>(pElement));
    pNode->m_pElement = pElement;
    return AddNode(std::move(pNode));
}

void CircuitNodeList::Keep(CircuitNode* pNode) noexcept
{
    m_aSpare.Keep(std::unique_ptr<CircuitNode>(pNode), [](CircuitNode& node) { node.Clean(); });
}

// The place index takes the first node of a cell; a later one for the same cell is listed but not
// indexed. The count of rows placed bounds what Clean has to reset.
int CircuitNodeList::AddNode(std::unique_ptr<CircuitNode> pNode)
{
    // The list takes the node only once it has a place for it.
    m_aNodes.push_back(pNode.get());
    CircuitNode* pAdded = pNode.release();
    const PdCellElement* pCell = pAdded != nullptr ? pAdded->Element() : nullptr;
    if (pCell != nullptr && pCell->Row() < FBD_GRID_SIZE && pCell->Col() < FBD_GRID_SIZE &&
        m_At[pCell->Row()][pCell->Col()] == nullptr)
    {
        m_At[pCell->Row()][pCell->Col()] = pAdded;
        m_nRowsPlaced = std::max(m_nRowsPlaced, static_cast<int>(pCell->Row()) + 1);
    }
    return GetSize() - 1;
}

// As with AddFlowAt, the node goes behind the position: with nodes a, b, c and position 0 the list
// becomes a, x, b, c and 1 is returned.
int CircuitNodeList::AddNodeAt(int position, std::unique_ptr<CircuitNode> pNode)
{
    // The place index of the grid is kept by AddNode; the node then moves to its position.
    // A position past the end appends: the list holds no empty slots.
    AddNode(std::move(pNode));
    const int index = position + 1;
    if (position == GetSize() - 1 || index < 0 || index >= GetSize() - 1)
        return GetSize() - 1;
    // The removal leaves the room that the insertion takes: nothing is allocated here.
    CircuitNode* pMoved = m_aNodes.back();
    m_aNodes.pop_back();
    m_aNodes.insert(m_aNodes.begin() + static_cast<std::ptrdiff_t>(m_nFirst) + index, pMoved);
    return index;
}

// The node is recycled and cleaned here, so its flows and code are gone on return; whatever is
// still needed must be moved out before. Flows of other nodes that lead to it are not touched, so
// callers unjoin them first. A node that is not in the list is ignored.
void CircuitNodeList::RemoveNode(const CircuitNode* pNode, int expected)
{
    const int index = FindNode(pNode, expected);
    if (index < 0)
        return;
    const PdCellElement* pCell = pNode->Element();
    // The node's place is found through its cell, so the row and column of a listed node's cell
    // must not change. Swapping the cell for a copy at the same place, as OwnNodeCell does, is
    // fine.
    if (pCell != nullptr && pCell->Row() < FBD_GRID_SIZE && pCell->Col() < FBD_GRID_SIZE)
    {
        if (m_At[pCell->Row()][pCell->Col()] == pNode)
            m_At[pCell->Row()][pCell->Col()] = nullptr;
    }
    else
    {
        // Without a cell inside the grid there is no place to look up, so the whole index is
        // searched for the pointer.
        for (auto& row : m_At)
        {
            for (CircuitNode*& pAt : row)
            {
                if (pAt == pNode)
                    pAt = nullptr;
            }
        }
    }
    const auto at = m_aNodes.begin() + static_cast<std::ptrdiff_t>(m_nFirst) + index;
    CircuitNode* pRemoved = *at;
    // The shorter side moves. Removing index 1 of 8 shifts just one node and raises m_nFirst,
    // where erasing would shift six. For this reason an index into the list needs m_nFirst added
    // before it is used on m_aNodes.
    if (index < GetSize() / 2)
    {
        // The nodes before it move one place on; the list starts one place later.
        std::move_backward(m_aNodes.begin() + static_cast<std::ptrdiff_t>(m_nFirst), at, at + 1);
        ++m_nFirst;
    }
    else
        m_aNodes.erase(at);
    Keep(pRemoved);
}

// The slots before m_nFirst hold stale pointers to nodes that were moved or recycled, so the walk
// begins at m_nFirst; starting at 0 would keep nodes twice.
void CircuitNodeList::Clean()
{
    for (size_t i = m_nFirst; i < m_aNodes.size(); ++i)
        Keep(m_aNodes[i]);
    m_aNodes.clear();
    m_nFirst = 0;
    // Only the rows a node was placed in: every network cleans the index, a small one as a
    // dense one.
    std::fill(&m_At[0][0], &m_At[0][0] + m_nRowsPlaced * FBD_GRID_SIZE, nullptr);
    m_nRowsPlaced = 0;
}

// ---------------------------------------------------------------------------------------
// The frame.

PdZelFBDCompiler::PdZelFBDCompiler() : NcNetworkFrame(PD_LANG_FBD, g_pProject), m_FbdMgr(TRUE), m_Expansion(g_pProject)
{
}

// The frame and the expansion share the container of the given list, so operands are looked up in
// the same context in both.
PdZelFBDCompiler::PdZelFBDCompiler(const PdInstructionList& list)
    : NcNetworkFrame(PD_LANG_FBD, const_cast<PdObject*>(list.GetContainer())), m_FbdMgr(TRUE),
      m_Expansion(const_cast<PdObject*>(list.GetContainer()))
{
    m_Input = list;
}

// With inPlace set the caller's own list is the input and must outlive its use by the compiler;
// otherwise the list is assigned to the compiler's own m_Input.
PdZelFBDCompiler::PdZelFBDCompiler(PdInstructionList& list, int inPlace)
    : NcNetworkFrame(PD_LANG_FBD, const_cast<PdObject*>(list.GetContainer())), m_FbdMgr(TRUE),
      m_Expansion(const_cast<PdObject*>(list.GetContainer()))
{
    if (inPlace)
        m_pInput = &list;
    else
        m_Input = list;
}

PdZelFBDCompiler::~PdZelFBDCompiler() = default;

// Resets what belongs to one network: the position, the error count, the scratch bit and the
// branch counter. It has to run before a network is opened, since ReduceGraph does nothing while
// the error count is above zero.
LONG PdZelFBDCompiler::InitializePrivateData(const Pd_ID& pou, WORD network)
{
    m_Pou = pou;
    m_nNetwork = network;
    m_nRow = 0;
    m_nCol = 0;
    m_nErrorCount = 0;
    ADDRESS_STRUCT bit;
    bit.m_eMode = ADDR_DIRECT;
    bit.m_eArea = AREA_L;
    bit.m_eSize = OPSIZE_BIT;
    // The scratch bits are handed out from the top down: the first is bit 63*8+7 = 511 and
    // BuildBoxWithInFlow lowers the offset by one for each further bit.
    bit.m_ulOffset = 63 * 8 + 7;
    m_ReservedBit.SetAddress(bit);
    m_ReservedBit.SetInitial(0);
    // BuildTBranch increments before use, so the first branch of a network gets number 0.
    m_nTBranch = -1;
    return 0;
}

// Drops all state of the network and passes the code through, so that a caller can end with one
// return statement.
LONG PdZelFBDCompiler::AbortCompile(LONG code)
{
    CloseNetwork();
    return code;
}

// The nodes point at cells of the grid, some of which the compiler owns, so the nodes are cleaned
// before the cells are released.
void PdZelFBDCompiler::CloseNetwork()
{
    m_pOutput->Empty();
    m_Nodes.Clean();
    ReleaseGrid();
}

void PdZelFBDCompiler::ReleaseGrid()
{
    // The network's cells may be gone by now (the check drew the network back): the grid
    // only forgets them.
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
            m_Grid[r][c] = nullptr;
    }
    // A spare belongs to no network until it is used again.
    for (std::unique_ptr<PdCellElement>& pCell : m_aOwnCells)
        m_aSpareCells.Keep(std::move(pCell), [](PdCellElement& cell) { cell.SetContainer(nullptr); });
    m_aOwnCells.clear();
    m_nRowsUsed = 0;
    m_nColsUsed = 0;
}

// Copies the node's cell before the node is changed, so that the change stays out of the network.
// OwnCell replaces the cell in the grid but knows no nodes, hence the node is pointed at the copy
// here. A node whose cell no longer stands in the grid is left alone.
void PdZelFBDCompiler::OwnNodeCell(CircuitNode& node)
{
    const PdCellElement* pCell = node.Element();
    if (pCell != nullptr && Cell(pCell->Row(), pCell->Col()) == pCell)
        node.m_pElement = OwnCell(pCell->Row(), pCell->Col());
}

// Gives a cell at this place that may be changed. A second request for the same place returns the
// copy made before, and an empty place gives null. A node that still points at the former cell has
// to be updated by the caller.
PdCellElement* PdZelFBDCompiler::OwnCell(int row, int col)
{
    PdCellElement* pCell = Cell(row, col);
    if (pCell == nullptr)
        return nullptr;
    for (const auto& pOwn : m_aOwnCells)
    {
        if (pOwn.get() == pCell)
            return pCell;
    }
    // The copy stands in the network: its operands are checked in its context, and it
    // reports no uses of symbols.
    PdNetwork* pNetwork = nullptr;
    // A network that cannot be fetched is no error here: the copy then has no container, and
    // VerifyInstructionOperands checks its operands in a scratch cell instead.
    if (m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork) != 0)
        pNetwork = nullptr;
    std::unique_ptr<PdCellElement> pKept = m_aSpareCells.Take();
    if (pKept == nullptr)
        pKept = std::make_unique<PdCellElement>(*pCell);
    else
        *pKept = *pCell;
    m_aOwnCells.push_back(std::move(pKept));
    PdCellElement* pCopy = m_aOwnCells.back().get();
    pCopy->SetContainer(pNetwork);
    pCopy->SetRowCol(static_cast<WORD>(row), static_cast<WORD>(col));
    pCopy->GetOperands().StopUseReports();
    m_Grid[row][col] = pCopy;
    return pCopy;
}

// Fills the grid with pointers into the network's own cell map, without copies where the cell
// knows its place. The used rows and columns grow with the cells found and bound the later walks
// over the grid.
LONG PdZelFBDCompiler::OpenNetworkViaObjMgr()
{
    m_nRowsUsed = 0;
    m_nColsUsed = 0;
    PdCellElementMap* pMap = nullptr;
    const LONG status = m_FbdMgr.GetNetwork(m_Pou, m_nNetwork, pMap);
    if (status != 0)
        return LogError(status, 255, 255, -1);
    if (pMap == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    // The graph reads the network's cells where they stand (they stand in the network, so
    // their operands are checked in its context); a cell it changes is copied first.
    for (auto pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        PdCellPos key;
        PdCellElement* pCell = nullptr;
        PdCellElementMap::GetNextAssoc(pos, key, pCell);
        if (pCell == nullptr || key.m_nRow >= FBD_GRID_SIZE || key.m_nCol >= FBD_GRID_SIZE)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        // The cell has to be in the grid before OwnCell is called below, because OwnCell copies
        // what it finds there.
        m_Grid[key.m_nRow][key.m_nCol] = pCell;
        m_nRowsUsed = std::max(m_nRowsUsed, key.m_nRow + 1);
        m_nColsUsed = std::max(m_nColsUsed, key.m_nCol + 1);
        // The graph finds a cell's place through the cell.
        if (pCell->Row() != key.m_nRow || pCell->Col() != key.m_nCol)
            OwnCell(key.m_nRow, key.m_nCol);
    }
    return 0;
}

LONG PdZelFBDCompiler::OpenNetworkViaInternalStore()
{
    // The single layer that the reverse compiler has just drawn is the input.
    m_nRowsUsed = 0;
    // Cells drawn by the reverse compiler are not cells of the network, so one is built for each
    // record. They are put among the compiler's own cells from the start, and OwnCell later
    // returns them as they are.
    m_nColsUsed = 0;
    if (m_aLayers.size() != 1 || m_aLayers.front() == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    PdNetwork* pNetwork = nullptr;
    if (m_PouMgr.GetNetwork(m_Pou, m_nNetwork, pNetwork) != 0)
        pNetwork = nullptr;
    for (const auto& pRecord : m_aLayers.front()->Cells())
    {
        if (pRecord->m_nRow < 0 || pRecord->m_nCol < 0 || pRecord->m_nRow >= FBD_GRID_SIZE ||
            pRecord->m_nCol >= FBD_GRID_SIZE)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        // A record with neither an element nor a vertical link says nothing about the circuit and
        // would only take up a place in the grid.
        if (pRecord->Kind() == NO_ELEMENT && pRecord->m_Element.vertical == 0)
            continue;
        m_aOwnCells.push_back(std::make_unique<PdCellElement>(pNetwork));
        PdCellElement* pCell = m_aOwnCells.back().get();
        pCell->GetOperands().StopUseReports();
        pCell->SetMatrixElement(pRecord->m_Element);
        pCell->SetRowCol(static_cast<WORD>(pRecord->m_nRow), static_cast<WORD>(pRecord->m_nCol));
        for (int i = 0; i < pRecord->m_Operands.GetSize(); ++i)
            pCell->AddOperand(pRecord->m_Operands.GetAt(static_cast<WORD>(i)));
        m_Grid[pRecord->m_nRow][pRecord->m_nCol] = pCell;
        m_nRowsUsed = std::max(m_nRowsUsed, pRecord->m_nRow + 1);
        m_nColsUsed = std::max(m_nColsUsed, pRecord->m_nCol + 1);
    }
    return 0;
}

// Loads the grid from one of the two sources and then checks the operands of the elements in it,
// before a graph is built. Unfinished elements are reported and passed over, so that one run shows
// more than the first; a failed operand check ends the walk.
LONG PdZelFBDCompiler::OpenNetwork()
{
    LONG status = m_bInternalStore ? OpenNetworkViaInternalStore() : OpenNetworkViaObjMgr();
    if (status != 0)
        return status;
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
        {
            PdCellElement* pCell = Cell(r, c);
            if (pCell == nullptr)
                continue;
            WORD id = 0;
            WORD subId = 0;
            pCell->GetInstructionId(id, subId);
            if (id == NC_ID_WIRE)
                continue;
            if (id >= 2 && id <= 4)
            {
                LogError(SC_NC_UNFINISHED_ELEMENT, r, c, -1);
                continue;
            }
            if (!IsElement(pCell))
                continue;
            // GetOperands takes no position: it works on the current row and column, which have to
            // be set before the call.
            m_nRow = static_cast<WORD>(r);
            m_nCol = static_cast<WORD>(c);
            PdOperandList* pOperands = nullptr;
            status = GetOperands(pOperands);
            if (status != 0)
                return LogError(status, 255, 255, -1);
            status = VerifyInstructionOperands(id, subId, pOperands);
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// Tells whether the cell becomes a node of the graph. It also moves the current row and column to
// the cell, so a caller that needs its own position afterwards has to set it again.
int PdZelFBDCompiler::IsElement(PdCellElement* pCell)
{
    if (pCell == nullptr)
        return 0;
    m_nRow = pCell->Row();
    m_nCol = pCell->Col();
    switch (pCell->GetGraphicType())
    {
    case BOX_POWER:
    case BOX_NO_POWER:
    {
        // The operands tell the head of a box from its other rows: a row without an operand list
        // is not an element. If the list cannot be fetched, the failure is reported and the cell
        // still counts as an element.
        PdOperandList* pOperands = nullptr;
        const LONG status = GetOperands(pOperands);
        if (status != 0)
        {
            LogError(status, 255, 255, -1);
            return 1;
        }
        if (pOperands != nullptr)
            return 1;
        // A box without operands and without power flow is accepted when the one cell is both its
        // top and its bottom, as it then has no other row that could stand for it.
        return pCell->GetGraphicType() == BOX_NO_POWER && pCell->GetBoxTop() > 0 && pCell->GetBoxBottom() > 0 ? 1 : 0;
    }
    case HORIZONTAL:
        return 1;
    default:
        return 0;
    }
}

LONG PdZelFBDCompiler::VerifyInstructionOperands(WORD id, WORD subId, PdOperandList* pOperands)
{
    // A call is first checked as a whole against the unit it names. The check reads the network
    // through the program's objects, so it is left out for a network that exists in the internal
    // store.
    if (id == NC_ID_CALL && !m_bInternalStore)
    {
        const LONG status =
            m_Utils.ValidatePOUCall(m_Pou, m_nNetwork, static_cast<BYTE>(m_nRow), static_cast<BYTE>(m_nCol), 1);
        if (status == SC_NC_NO_POU_SYMBOL)
            return LogError(SC_NC_CALL_UNDEFINED, m_nRow, m_nCol, -1);
        if (status == SC_NC_CALL_MISMATCH)
            return LogError(SC_NC_SYMBOL_NOT_ADDRESS, m_nRow, m_nCol, -1);
        if (status != 0)
            return LogError(status, 255, 255, -1);
    }
    if (pOperands == nullptr || pOperands->GetSize() == 0)
        return 0;
    // The grid's cell is the network's own cell or the compiler's own copy of it: its
    // operands are checked where they stand, in the network's container. Other operands
    // are checked in a cell of the network made for the check.
    PdCellElement* pChecked = Cell(m_nRow, m_nCol);
    if (pChecked == nullptr || &pChecked->GetOperands() != pOperands || pChecked->GetContainer() == nullptr)
        return CheckInScratchCell(id, subId, pOperands,
                                  [&](PdCellElement& cell) { return VerifyCellOperands(cell, id, subId, pOperands); });
    return VerifyCellOperands(*pChecked, id, subId, pOperands);
}

// Checks the operands one by one and reports the findings at the current row and column. Two
// indexes run side by side: i is the parameter's index with empty slots counted, n the index among
// the operands present, and n goes into the report. With operands at 0 and 2 only, the second is
// reported as 1.
LONG PdZelFBDCompiler::VerifyCellOperands(PdCellElement& element, WORD id, WORD subId, PdOperandList* pOperands)
{
    ISigZelServer* const server = ServerOf(m_pOutput->GetContainer());
    const CComPtr<ISigZelSignature> signature = SignatureOf(element);
    // A program-control box takes the operand of its EN beyond the signature's parameters.
    int parameters = pOperands->GetSize();
    if (IsFbdConditionedControlId(id) && signature)
        signature->GetParameterCount(&parameters);
    int n = -1;
    for (int i = 0; i < pOperands->GetSize(); ++i)
    {
        if (element.GetOperand(static_cast<WORD>(i)) == nullptr)
            continue;
        ++n;
        // Operands beyond the signature's parameters are counted in n but not checked, so the
        // numbering stays right for those that follow.
        if (i >= parameters)
            continue;
        OPERAND_FLAGS flags;
        LONG status = PdZelCompileUtils::ValidateBoxOperand(element, signature, static_cast<WORD>(i), flags, 1);
        LONG logged = 0;
        if (status == SC_OPERAND_REFUSED && id == NC_ID_CALL)
        {
            // A refused operand of a call is put down to the unit called. Status and flags are
            // then reset so that the same operand is not reported a second time by the tests
            // below.
            LogError(SC_NC_CALL_UNDEFINED, m_nRow, m_nCol, -1);
            status = 0;
            flags = OPERAND_FLAGS();
        }
        // An operand the pin does not take is the user's error at the box, not a failure of
        // the compile.
        if (status == SC_OPERAND_REFUSED)
            logged = LogError(SC_NC_OPERAND_INVALID, m_nRow, m_nCol, n);
        else if (status != 0)
            logged = LogError(status, m_nRow, m_nCol, n);
        else if ((flags.m_dwFlags & OPF_SYNTAX) != 0)
            logged = LogError(SC_NC_OPERAND_INVALID, m_nRow, m_nCol, n);
        // A name that no symbol table holds (a symbol deleted since) has no address: the block
        // could not be built from it. The unit a call names is checked as the call's own.
        else if ((flags.m_dwFlags & OPF_SYMBOL_UNDEFINED) != 0 && !(id == NC_ID_CALL && i == 0))
            logged =
                LogUnknownSymbol(m_nRow, m_nCol, n,
                                 static_cast<COperand>(*element.GetOperand(static_cast<WORD>(i))).m_Variable.m_strName);
        else if (const LONG device =
                     PdZelCompileUtils::CheckOperandForDevice(element.GetOperands(), id, static_cast<WORD>(i)))
            logged = LogError(device, m_nRow, m_nCol, n);
        else if ((flags.m_dwFlags & OPF_PLACEHOLDER) != 0 && server)
        {
            // A placeholder only stands on the ENO parameter of a box that sets ENO.
            int setsEno = 0;
            int top = 0, power = 0, input = 0, eno = -1, output = 0, powers = 0, inputs = 0, outputs = 0;
            if (SUCCEEDED(server->GetSignatureSetsENO(id, subId, id == NC_ID_CALL ? 0 : 1, &setsEno)) &&
                (!setsEno ||
                 (SUCCEEDED(server->GetParamProfileInfo(id, subId, &top, &power, &input, &eno, &output, &powers,
                                                        &inputs, &outputs, id == NC_ID_CALL ? 1 : 0)) &&
                  i != eno)))
                logged = LogError(SC_NC_OPERAND_INVALID, m_nRow, m_nCol, n);
        }
        // An error of class 1 ends the check at once. After others the loop goes on, so that
        // several bad operands of one box are reported together.
        if (logged != 0 && PdZelCompileUtils::GetErrorClass(logged) == 1)
            return logged;
    }
    return 0;
}

// The lookups of the signature server go with the compile, or with the pass that keeps them.
void PdZelFBDCompiler::BeginCompile()
{
    BeginLookups();
}

LONG PdZelFBDCompiler::CreateGraph()
{
    return CreateNodeList();
}

void PdZelFBDCompiler::ReleaseNetwork()
{
    m_Nodes.Clean();
    ReleaseGrid();
}

// ---------------------------------------------------------------------------------------
// The circuit graph.

LONG PdZelFBDCompiler::CreateNodeList()
{
    // The order is fixed. A flow looks up the nodes on both sides of it, so the nodes come first;
    // the verticals then redirect flows that IdentifyFlows has made between neighbouring columns.
    LONG status = AddElementsAsNodes();
    if (status == 0)
        status = IdentifyFlows();
    if (status == 0)
        status = AddVerticalsAsNodes();
    return status;
}

LONG PdZelFBDCompiler::AddElementsAsNodes()
{
    // Nodes are added row by row and, in a row, from left to right. A node's position in the list
    // follows the drawing, and CombineCircuits later visits the boxes in that order.
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
        {
            if (IsElement(Cell(r, c)))
                m_Nodes.AddNode(Cell(r, c));
        }
    }
    return 0;
}

LONG PdZelFBDCompiler::IdentifyFlows()
{
    // The nodes describe their own ends: a join between two elements becomes an out-flow on the
    // left one and an in-flow on the right one, made separately when each node has its turn.
    for (int i = 0; i < m_Nodes.GetSize(); ++i)
    {
        CircuitNode* pNode = m_Nodes.GetAt(i);
        if (pNode == nullptr || pNode->Element() == nullptr)
            return LogError(SC_NC_NO_MEMORY, 255, 255, -1);
        const PdCellElement* pCell = pNode->Element();
        const LONG status = pCell->GetGraphicType() == HORIZONTAL
                                ? IdentifyFlowsHorizontal(pCell->Row(), pCell->Col())
                                : IdentifyFlowsInstruction(pCell->Row(), pCell->Col());
        if (status != 0)
            return status;
    }
    return 0;
}

LONG PdZelFBDCompiler::IdentifyFlowsHorizontal(int row, int col)
{
    // A wire joins an element on its left to one on its right: anything else is an open
    // circuit at the wire.
    const PdCellElement* pLeft = Cell(row, col - 1);
    if (col == 0 || pLeft == nullptr)
        return LogError(SC_NC_OPEN_CIRCUIT, row, col, -1);
    // A left neighbour with a vertical link is a junction and is joined by AddVerticalsAsNodes.
    // Without one, it must be a power row of a box or another wire.
    if (pLeft->GetVertType() == 0)
    {
        if (pLeft->GetGraphicType() != BOX_POWER && pLeft->GetGraphicType() != HORIZONTAL)
            return LogError(SC_NC_OPEN_CIRCUIT, row, col, -1);
        if (LONG status = AddInstructionFlow(row, col, 0, 0))
            return status;
    }
    // If the wire itself has a vertical link, its right side belongs to the junction too, and
    // AddVerticalsAsNodes makes the out-flows.
    if (Cell(row, col)->GetVertType() != 0)
        return 0;
    const PdCellElement* pRight = Cell(row, col + 1);
    if (col + 1 >= m_nColsUsed || pRight == nullptr ||
        (pRight->GetGraphicType() != BOX_POWER && pRight->GetGraphicType() != HORIZONTAL))
        return LogError(SC_NC_OPEN_CIRCUIT, row, col, -1);
    return AddInstructionFlow(row, col, 1, 0);
}

// The signature server of the output's container and a box's profile from it.
LONG PdZelFBDCompiler::OutputProfile(WORD id, WORD subId, ISigZelServer*& server, PROFILE& profile) const
{
    server = ServerOf(m_pOutput->GetContainer());
    if (!server)
        return SC_NC_INTERNAL;
    return ProfileOf(server, id, subId, profile);
}

// Walks down the rows of a box and pairs its power rows with the signature's parameters. With
// first power parameter 0, three power parameters and ENO at 3, the three power rows take
// parameters 0, 1, 2 into in-flow slots 0, 1, 2, and the first of these rows also takes parameter
// 3 as the output.
LONG PdZelFBDCompiler::IdentifyFlowsInstruction(int row, int col)
{
    PdCellElement* pBox = Cell(row, col);
    WORD id = 0;
    WORD subId = 0;
    pBox->GetInstructionId(id, subId);
    ISigZelServer* server = nullptr;
    PROFILE profile;
    if (const LONG failed = OutputProfile(id, subId, server, profile))
        return failed;
    if (pBox->GetGraphicType() == BOX_POWER)
        AddControlEnable(id, profile);
    const int power = profile.m_nPower;
    const int eno = profile.m_nENO;
    const int powers = profile.m_nPowers;
    m_nRow = static_cast<WORD>(row);
    m_nCol = static_cast<WORD>(col);
    PdOperandList* pOperands = nullptr;
    LONG status = GetOperands(pOperands);
    if (status != 0)
        return LogError(status, 255, 255, -1);
    int in = power;
    int remaining = powers;
    int out = eno;
    int slot = 0;
    for (int r = row; r < m_nRowsUsed && (remaining > 0 || out >= 0); ++r)
    {
        const PdCellElement* pCell = Cell(r, col);
        if (pCell == nullptr)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        if (pCell->GetGraphicType() == BOX_POWER)
        {
            if (in >= 0 && remaining > 0)
            {
                const CBaseOperand* pOperand = OperandAt(pOperands, in);
                // A pin with an operand gets a flow that ends in that operand; a pin without one
                // is joined to the node on its left.
                status = pOperand != nullptr ? AddOperandFlow(r, col, 0, slot, pOperand, in)
                                             : AddInstructionFlow(r, col, 0, slot);
                if (status != 0)
                    return status;
                ++in;
                ++slot;
                --remaining;
            }
            if (out >= 0)
            {
                const CBaseOperand* pOperand = OperandAt(pOperands, out);
                if (pOperand != nullptr)
                {
                    // An output operand that is still initial makes no out-flow at all, so the box
                    // is later seen as having no output.
                    if (!pOperand->IsInitial())
                        status = AddOperandFlow(r, col, 1, 0, pOperand, out);
                }
                else
                    status = AddInstructionFlow(r, col, 1, 0);
                if (status != 0)
                    return status;
                // The output belongs to the first power row; -1 keeps the rows below from adding
                // it again.
                out = -1;
            }
        }
        if (pCell->GetBoxBottom() != 0)
        {
            // The bottom of the box is reached while the signature still expects power inputs: the
            // drawing and the signature do not fit together.
            if (remaining > 0)
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            break;
        }
    }
    return 0;
}

// Makes one end of a join: side 0 is an in-flow from the column on the left, side 1 an out-flow to
// the column on the right. FindColNode is used for both, so a box is also found from its lower
// rows. The row is kept because AddVerticalsAsNodes picks the in-flow to redirect by it.
LONG PdZelFBDCompiler::AddInstructionFlow(int row, int col, int side, int index)
{
    CircuitNode* pBox = m_Nodes.FindColNode(row, col);
    const PdCellElement* pCell = Cell(row, col);
    if (pBox == nullptr || pCell == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    Flow* pFlow = side == 0 ? pBox->m_In.PutNew(index) : pBox->m_Out.PutNew(index);
    pFlow->m_nRow = row;
    if (side == 0)
    {
        pFlow->m_nPinKind = pCell->GetGraphicType() == BOX_POWER ? InputPinKind(pCell) : 0;
        pFlow->m_pNode = m_Nodes.FindColNode(row, col - 1);
    }
    else
        pFlow->m_pNode = m_Nodes.FindColNode(row, col + 1);
    return 0;
}

// Makes a flow that ends in an operand instead of a node. The operand is not copied, so it must
// stay alive until GetCode has built the output from it.
LONG PdZelFBDCompiler::AddOperandFlow(int row, int col, int side, int index, const CBaseOperand* pOperand,
                                      int operandIndex)
{
    CircuitNode* pBox = m_Nodes.FindColNode(row, col);
    const PdCellElement* pCell = Cell(row, col);
    if (pBox == nullptr || pCell == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    Flow* pFlow = side == 1 ? pBox->m_Out.PutNew(index) : pBox->m_In.PutNew(index);
    pFlow->m_nRow = row;
    pFlow->m_pOperand = pOperand;
    pFlow->m_nPinKind = side == 1 ? OutputPinKind(pCell) : InputPinKind(pCell);
    const int pinKind = pFlow->m_nPinKind;
    if (pinKind == 3 || pinKind == 4)
    {
        COperand converted;
        const LONG status = m_Utils.ConvertOperand(0, pOperand, converted, m_Pou);
        if (status != 0)
            return LogError(status, 255, 255, -1);
        // An immediate pin reads the inputs or writes the outputs directly, so an address on it
        // has to lie in AREA_I on the input side and AREA_Q on the output side. A wrong area is
        // reported at the head of the box, and the graph is still completed so that further
        // mistakes are found.
        if (converted.m_nKind == OPERAND_ADDRESS && converted.m_Address.m_eArea != (side == 0 ? AREA_I : AREA_Q))
        {
            const PdCellElement* pBoxCell = pBox->Element();
            LogError(SC_NC_IMMEDIATE_AREA, pBoxCell->Row(), pBoxCell->Col(), operandIndex);
        }
    }
    return 0;
}

// Turns each vertical into a junction node. From the cell where it starts the walk goes down to
// the row where it ends: elements in the junction's own column are sources, elements one column to
// the right are targets. Targets are added from top to bottom, which later sets the order of the
// branches in the code.
LONG PdZelFBDCompiler::AddVerticalsAsNodes()
{
    for (int i = 0; i < m_nRowsUsed; ++i)
    {
        for (int j = 0; j < m_nColsUsed; ++j)
        {
            PdCellElement* pTop = Cell(i, j);
            if (pTop == nullptr || pTop->GetVertType() != LINK_DOWN)
                continue;
            CircuitNode* pV = m_Nodes.FindNode(i, j);
            if (pV == nullptr)
            {
                // The junction's cell becomes a wire: the network's own stays as it is.
                pTop = OwnCell(i, j);
                m_Nodes.AddNode(pTop);
                pV = m_Nodes.GetAt(m_Nodes.GetSize() - 1);
                pTop->SetInstructionId(NC_ID_WIRE, 0);
                pTop->SetGraphicType(HORIZONTAL);
            }
            int last = m_nRowsUsed - 1;
            int inPosition = 0;
            int outPosition = 0;
            for (int r = i;; ++r)
            {
                // The starting row is left out because its element is the junction itself. A
                // source further down gives the junction one more in-flow.
                if (j > 0 && r > i && IsElement(Cell(r, j)))
                {
                    if (CircuitNode* pS = m_Nodes.FindNode(r, j))
                    {
                        const int found = pV->m_In.FindFlow(pS);
                        if (found >= 0)
                            inPosition = found;
                        else
                        {
                            inPosition = pV->m_In.AddFlowAt(inPosition, pS);
                            // The source's own out-flow (made toward the column on its right)
                            // now leads into the junction.
                            const int own = pS->m_Out.GetSize() > 0 ? 0 : -1;
                            if (own == 0 && pS->m_Out.GetAt(0) != nullptr && pS->m_Out.GetAt(0)->m_pOperand == nullptr)
                                pS->m_Out.GetAt(0)->m_pNode = pV;
                            else
                                pS->m_Out.AddFlow(pV);
                        }
                        // Two sources on one vertical would drive the same point, so the second is
                        // reported at its row. The walk goes on.
                        if (pV->m_In.GetSize() > 1)
                            LogError(SC_NC_SHORT_CIRCUIT, r, j, -1);
                    }
                }
                if (j < FBD_GRID_SIZE - 1 && IsElement(Cell(r, j + 1)))
                {
                    if (CircuitNode* pT = m_Nodes.FindNode(r, j + 1))
                    {
                        const int found = pV->m_Out.FindFlow(pT);
                        if (found >= 0)
                            outPosition = found;
                        else
                        {
                            // The target's input on this row was joined to whatever stood
                            // left of it; the vertical takes its place.
                            Flow* pSlot = nullptr;
                            for (int k = 0; k < pT->m_In.GetSize(); ++k)
                            {
                                Flow* pIn = pT->m_In.GetAt(k);
                                if (pIn != nullptr && pIn->m_pOperand == nullptr && pIn->m_nRow == r)
                                {
                                    pSlot = pIn;
                                    break;
                                }
                            }
                            // The former source loses its out-flow to the target before the slot
                            // is redirected; otherwise the join would be left with one end in the
                            // old source.
                            if (pSlot != nullptr && pSlot->m_pNode != nullptr && pSlot->m_pNode != pV)
                                pSlot->m_pNode->m_Out.RemoveFlow(pT);
                            if (pSlot != nullptr)
                                pSlot->m_pNode = pV;
                            else
                            {
                                pT->m_In.AddFlow(pV);
                                pT->m_In.GetAt(pT->m_In.GetSize() - 1)->m_nRow = r;
                            }
                            // AddFlowAt inserts behind the last target handled, so the targets
                            // stay in row order. An empty list has no flow to insert behind and
                            // takes AddFlow.
                            outPosition =
                                pV->m_Out.GetSize() == 0 ? pV->m_Out.AddFlow(pT) : pV->m_Out.AddFlowAt(outPosition, pT);
                            // The junction becomes a branch exactly when the second target
                            // arrives. With one target it remains a wire and
                            // EliminateHorizontalWires removes it. The cell is copied first, since
                            // the new id must not reach the network.
                            if (pV->m_Out.GetSize() == 2)
                            {
                                OwnNodeCell(*pV);
                                pV->Element()->SetInstructionId(ID_TBRANCH, 0);
                            }
                        }
                    }
                }
                // The end of the vertical is noted in last one row ahead: the row with LINK_UP is
                // still handled, and the test above stops the walk before the row after it.
                if (Cell(r + 1, j) == nullptr || r + 1 > last)
                    break;
                if (Cell(r + 1, j)->GetVertType() == LINK_UP)
                    last = r + 1;
            }
        }
    }
    return 0;
}

// Gives the other end of a join: the flow in the neighbour that leads back to this node. Null
// means that the flow is missing, leads nowhere or has no counterpart. If several lead back, it is
// the first, so BuildTBranch clears the join of a leaf before it asks for the next.
Flow* PdZelFBDCompiler::FindFlow(CircuitNode* pNode, int side, int index) const
{
    Flow* pFlow = side == 1 ? pNode->m_Out.GetAt(index) : pNode->m_In.GetAt(index);
    if (pFlow == nullptr || pFlow->m_pNode == nullptr)
        return nullptr;
    const FlowList& partner = side == 1 ? pFlow->m_pNode->m_In : pFlow->m_pNode->m_Out;
    for (int i = 0; i < partner.GetSize(); ++i)
    {
        if (partner.GetAt(i) != nullptr && partner.GetAt(i)->m_pNode == pNode)
            return partner.GetAt(i);
    }
    return nullptr;
}

void PdZelFBDCompiler::DeleteNode(CircuitNode* pNode, int expected)
{
    m_Nodes.RemoveNode(pNode, expected);
}

// Removes nodes that carry no circuit: wires open at one end, empty nodes and branches without a
// source. The index stays where it is after a removal, because the next node has moved into its
// place. Nodes that already hold code are finished boxes and stay, unless they are branches.
LONG PdZelFBDCompiler::EliminateExtraneousNodes()
{
    for (int i = 0; i < m_Nodes.GetSize();)
    {
        CircuitNode* pNode = m_Nodes.GetAt(i);
        if (pNode == nullptr || pNode->Element() == nullptr)
            return LogError(SC_NC_NO_MEMORY, 255, 255, -1);
        const WORD id = pNode->Element()->GetInstId();
        const int ins = pNode->m_In.GetSize();
        const int outs = pNode->m_Out.GetSize();
        if (ins == 1 && outs == 0 && id == NC_ID_WIRE)
        {
            // A wire that leads nowhere: its source's out-flow keeps its slot, unjoined.
            if (Flow* pIn = pNode->m_In.GetAt(0); pIn != nullptr && pIn->m_pNode != nullptr)
            {
                const int k = pIn->m_pNode->m_Out.FindFlow(pNode);
                if (k >= 0)
                    pIn->m_pNode->m_Out.GetAt(k)->m_pNode = nullptr;
            }
            DeleteNode(pNode, i);
            continue;
        }
        if (ins == 0 && outs == 1 && id == NC_ID_WIRE)
        {
            if (Flow* pOut = pNode->m_Out.GetAt(0); pOut != nullptr && pOut->m_pNode != nullptr)
            {
                const int k = pOut->m_pNode->m_In.FindFlow(pNode);
                // The target's in-flow keeps its slot and loses only its join, so the numbering of
                // the pins is not disturbed.
                if (k >= 0)
                    pOut->m_pNode->m_In.GetAt(k)->m_pNode = nullptr;
            }
            DeleteNode(pNode, i);
            continue;
        }
        // A box with neither joins nor code is an open circuit unless its id is one of those that
        // may stand without connections.
        if (ins == 0 && outs == 0 && pNode->m_Code.empty())
        {
            if (id == 0 || id == NC_ID_WIRE)
            {
                DeleteNode(pNode, i);
                continue;
            }
            if (id != 445 && id != 447 && id != 448 && id != 450 && !IsFbdStandAloneId(id))
                return LogError(SC_NC_OPEN_CIRCUIT, pNode->Element()->Row(), pNode->Element()->Col(), -1);
        }
        if (ins == 0 && (outs >= 2 || (outs == 0 && !pNode->m_Code.empty())) && id == ID_TBRANCH)
        {
            // The targets lose the in-flow altogether here, so that none is left leading to the
            // node that is deleted next.
            for (int k = 0; k < outs; ++k)
            {
                if (Flow* pOut = pNode->m_Out.GetAt(k); pOut != nullptr && pOut->m_pNode != nullptr)
                    pOut->m_pNode->m_In.RemoveFlow(pNode);
            }
            DeleteNode(pNode, i);
            continue;
        }
        ++i;
    }
    return 0;
}

// Joins the source and target of a plain wire directly and drops the wire. A wire must have one
// in-flow and at least one out-flow by now, which is why the extraneous nodes are removed first.
// Wires with several targets are branches and stay.
LONG PdZelFBDCompiler::EliminateHorizontalWires()
{
    for (int i = 0; i < m_Nodes.GetSize();)
    {
        CircuitNode* pNode = m_Nodes.GetAt(i);
        if (pNode == nullptr || pNode->Element() == nullptr || pNode->Element()->GetGraphicType() != HORIZONTAL)
        {
            ++i;
            continue;
        }
        if (pNode->m_In.GetSize() != 1 || pNode->m_Out.GetSize() < 1)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        if (pNode->m_Out.GetSize() > 1)
        {
            ++i;
            continue;
        }
        // Both counterparts are looked up before either is changed: after the first change the
        // ends no longer match and the second search could fail.
        Flow* pSourceOut = FindFlow(pNode, 0, 0);
        Flow* pTargetIn = FindFlow(pNode, 1, 0);
        if (pSourceOut == nullptr || pTargetIn == nullptr)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        CircuitNode* pSource = pNode->m_In.GetAt(0)->m_pNode;
        CircuitNode* pTarget = pNode->m_Out.GetAt(0)->m_pNode;
        pSourceOut->m_pNode = pTarget;
        pTargetIn->m_pNode = pSource;
        DeleteNode(pNode, i);
    }
    return 0;
}

// A branch that leads into another branch takes over its targets. If T leads to a, U, b and U
// leads to c, d, then T leads to a, c, d, b afterwards and U is gone. Fewer branches mean fewer
// pushes on the logic stack.
LONG PdZelFBDCompiler::EliminateDuplicateVerts()
{
    for (int i = 0; i < m_Nodes.GetSize(); ++i)
    {
        CircuitNode* pNode = m_Nodes.GetAt(i);
        if (pNode == nullptr || pNode->Element() == nullptr || pNode->Element()->GetInstId() != ID_TBRANCH)
            continue;
        for (int j = 0; j < pNode->m_Out.GetSize(); ++j)
        {
            Flow* pOut = pNode->m_Out.GetAt(j);
            CircuitNode* pTarget = pOut != nullptr ? pOut->m_pNode : nullptr;
            if (pTarget == nullptr || pTarget == pNode || pTarget->Element() == nullptr ||
                pTarget->Element()->GetInstId() != ID_TBRANCH)
                continue;
            // The targets go in where the inner branch stood, so the drawing's order is kept. They
            // are moved out before the node is deleted, because deleting recycles its flow lists.
            pNode->m_Out.RemoveAt(j);
            pNode->m_Out.MoveTo(j, pTarget->m_Out);
            for (int k = 0; k < pNode->m_Out.GetSize(); ++k)
            {
                if (Flow* pLeaf = pNode->m_Out.GetAt(k); pLeaf != nullptr && pLeaf->m_pNode != nullptr)
                    pLeaf->m_pNode->m_In.UpdateFlow(pTarget, pNode);
            }
            DeleteNode(pTarget);
            // If the deleted node stood before this one, this node has moved down by one; without
            // the correction the outer loop would skip the node after it.
            i = std::min(i, m_Nodes.FindNode(pNode));
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Code generation.

void PdZelFBDCompiler::Append(FbdCode& code, WORD id, const CBaseOperand* pOperand)
{
    // Puts the operand into the instruction itself. This is for operands that live briefly, such
    // as the scratch bits, while AppendPin is for operands of the drawing.
    FBD_CODE_ITEM item;
    item.m_pInstruction = m_Stock.New(g_pProject);
    item.m_pInstruction->SetID(id);
    if (pOperand != nullptr)
        item.m_pInstruction->AddOperand(pOperand);
    code.push_back(std::move(item));
}

void PdZelFBDCompiler::AppendPin(FbdCode& code, WORD id, const CBaseOperand* pOperand)
{
    // The operand is only noted beside the instruction, which stays without operands until GetCode
    // hands both to the output list. That saves a copy per pin but needs the operand to live until
    // then.
    FBD_CODE_ITEM item;
    item.m_pInstruction = m_Stock.New(g_pProject);
    item.m_pInstruction->SetID(id);
    item.m_pOperand = pOperand;
    code.push_back(std::move(item));
}

// Appends the code in order and leaves the source list empty, which MoveTargetCode and the box
// builders count on when a flow or node is reused.
void PdZelFBDCompiler::MoveCode(FbdCode& to, FbdCode& from)
{
    // Code mostly moves on into an empty list: the whole vector goes.
    if (to.empty())
    {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

int PdZelFBDCompiler::IsOutput(WORD id)
{
    // And-, or- and compare boxes and the few ids named here leave their result on the logic stack
    // for the next box; the rest count as outputs. LeavesAffectStack uses this to decide whether
    // the stack must be saved.
    return IsAndBox(id) || IsOrBox(id) || id == 120 || id == 121 || IsCompareBox(id) || (id >= 240 && id <= 247) ? 0
                                                                                                                 : 1;
}

LONG PdZelFBDCompiler::GenerateCode()
{
    // The output keeps the network's last code until GetCode refills it; every other way
    // out leaves it empty.
    const LONG status = ReduceGraph();
    if (status != 0 || m_nErrorCount > 0 || m_Nodes.GetSize() == 0)
    {
        m_pOutput->Empty();
        return status;
    }
    return GetCode();
}

// Simplifies the graph until the nodes left hold nothing but code. Wires and doubled branches go
// first, then CombineCircuits is repeated as long as a pass builds something, since a box can be
// built only when its inputs are. Last, CombineTBranches joins the pieces that the branches have
// split.
LONG PdZelFBDCompiler::ReduceGraph()
{
    // A graph with a drawing mistake in it is not reduced: the mistake is reported at its
    // cell, not as the inconsistencies it causes further on.
    if (m_nErrorCount > 0)
        return 0;
    // The first call leaves EliminateHorizontalWires only wires with both ends; the last clears
    // what removing wires and merging branches has left over.
    EliminateExtraneousNodes();
    EliminateHorizontalWires();
    EliminateDuplicateVerts();
    EliminateExtraneousNodes();
    if (m_nErrorCount > 0)
        return 0;
    if (m_Nodes.GetSize() == 0)
        return 0;
    LONG status = 0;
    int progress = CombineCircuits(status);
    if (status != 0)
        return status;
    for (;;)
    {
        EliminateExtraneousNodes();
        if (!progress || m_nErrorCount > 0)
            break;
        progress = CombineCircuits(status);
        if (status != 0)
            return status;
    }
    if (m_nErrorCount > 0)
        return 0;
    CombineTBranches(status);
    return status;
}

// A network that forms one circuit has been reduced to one node. More nodes mean circuits without
// a connection to each other, which is reported as a bad structure.
LONG PdZelFBDCompiler::GetCode()
{
    if (m_Nodes.GetSize() != 1)
    {
        m_pOutput->Empty();
        return LogError(SC_NC_BAD_STRUCTURE, 255, 255, -1);
    }
    m_aTaken.clear();
    // The output is not touched in this loop unless it fails, and the entries hold plain pointers:
    // the instructions still belong to the node's code, which must stay until the output has been
    // refilled.
    for (FBD_CODE_ITEM& item : m_Nodes.GetAt(0)->m_Code)
    {
        if (item.m_pInstruction->GetID() == ID_TBRANCH)
        {
            m_aTaken.clear();
            m_pOutput->Empty();
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        }
        m_aTaken.push_back({item.m_pInstruction.get(), nullptr, item.m_pOperand});
    }
    // The network's last code is refilled where it lies instead of emptied and appended to;
    // the list took every instruction over and left it empty.
    m_pOutput->ReplaceByTaken(m_aTaken);
    m_aTaken.clear();
    // A pin's operand comes as the picture shows it; the code holds values, as the boxes' own
    // operands do (a local symbol is found from the unit the list stands in).
    for (int i = 0; i < m_pOutput->GetSize(); ++i)
    {
        PdOperandList* pOperands = (*m_pOutput)[i].GetModelOperands();
        if (pOperands != nullptr && pOperands->HasVariables())
            pOperands->SwitchToValue(0);
    }
    // The emptied instructions go back to the stock for the next network, after the output has
    // taken what they held.
    for (FBD_CODE_ITEM& item : m_Nodes.GetAt(0)->m_Code)
        m_Stock.GiveTaken(std::move(item.m_pInstruction));
    m_Nodes.GetAt(0)->m_Code.clear();
    return 0;
}

// One pass over the nodes. A built node with a target is deleted and the next one moves to the
// same index, so i stays; a built node without a target stays, and the next round finds its code
// and steps on.
int PdZelFBDCompiler::CombineCircuits(LONG& status)
{
    status = 0;
    int progress = 0;
    int i = 0;
    while (i < m_Nodes.GetSize())
    {
        if (ResolveNode(status, i))
        {
            if (status == 0)
                MoveTargetCode(status, i);
            progress = 1;
        }
        else if (status == 0)
            ++i;
        if (status != 0)
            return 0;
    }
    return progress;
}

// Builds the code of a node once its inputs are complete. Returns 1 if a box was built and 0 if
// the node is not ready, is already built or was a branch; a failure is told apart by the status.
int PdZelFBDCompiler::ResolveNode(LONG& status, int& i)
{
    status = 0;
    CircuitNode* pNode = m_Nodes.GetAt(i);
    if (!pNode->m_Code.empty())
        return 0;
    for (int k = 0; k < pNode->m_In.GetSize(); ++k)
    {
        const Flow* pIn = pNode->m_In.GetAt(k);
        if (pIn == nullptr)
        {
            status = LogError(SC_NC_INTERNAL, 255, 255, -1);
            return 0;
        }
        // An in-flow that still leads to a node waits for that node's code. An unjoined one has an
        // operand or has been given its code by MoveTargetCode or BuildTBranch.
        if (pIn->m_pNode != nullptr)
            return 0;
    }
    if (pNode->m_Out.GetSize() > 0 && pNode->m_Out.GetAt(0) == nullptr)
    {
        status = LogError(SC_NC_INTERNAL, 255, 255, -1);
        return 0;
    }
    const WORD id = pNode->Element()->GetInstId();
    if (id == ID_TBRANCH)
    {
        status = BuildTBranch(i);
        // A branch has passed its code on itself and its node is deleted, so there is nothing left
        // for MoveTargetCode: 0 is returned although work was done.
        return 0;
    }
    if (IsAndBox(id))
        status = BuildAndBox(i);
    else if (IsOrBox(id))
        status = BuildOrBox(i);
    else if (IsCompareBox(id))
        status = BuildRelationalBox(i);
    else
        status = BuildBoxWithInFlow(i);
    return status == 0 ? 1 : 0;
}

// Passes the code of a built box to the input pin it feeds and deletes the box. Clearing the join
// of that pin is what lets ResolveNode see the target as ready. A box without an out-flow keeps
// its code and is a finished piece of the network.
int PdZelFBDCompiler::MoveTargetCode(LONG& status, int& i)
{
    CircuitNode* pNode = m_Nodes.GetAt(i);
    const PdCellElement* pCell = pNode->Element();
    if (pNode->m_Code.empty() || pNode->m_In.GetSize() != 0 || pNode->m_Out.GetSize() > 1)
    {
        status = LogError(SC_NC_INTERNAL, 255, 255, -1);
        return 0;
    }
    if (pNode->m_Out.GetSize() == 0)
        return 0;
    Flow* pPartner = FindFlow(pNode, 1, 0);
    if (pPartner == nullptr)
    {
        // The box's output wire leads nowhere: a drawing mistake at the box.
        status = LogError(SC_NC_OPEN_CIRCUIT, pCell->Row(), pCell->Col(), -1);
        return 0;
    }
    pPartner->m_pNode = nullptr;
    MoveCode(pPartner->m_Code, pNode->m_Code);
    DeleteNode(pNode, i);
    return 1;
}

// Writes the result to the output operand if there is one, and drops the out-flows so that the box
// counts as finished. A joined output is left alone for MoveTargetCode.
LONG PdZelFBDCompiler::AssignOutput(CircuitNode* pNode)
{
    const PdCellElement* pCell = pNode->Element();
    Flow* pOut = pNode->m_Out.GetAt(0);
    if (pOut == nullptr)
    {
        // A box whose output is neither joined nor given an operand.
        return LogError(SC_NC_OPEN_CIRCUIT, pCell->Row(), pCell->Col(), -1);
    }
    if (pOut->m_pOperand == nullptr)
        return 0;
    if (pOut->m_nPinKind != 2 && pOut->m_nPinKind != 3)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    // Only plain and immediate output pins can be written. The out-flow is read before it is
    // cleaned, since cleaning empties it.
    AppendPin(pNode->m_Code, pOut->m_nPinKind == 2 ? NC_ID_ASSIGN : NC_ID_ASSIGN_IMMEDIATE, pOut->m_pOperand);
    pNode->m_Out.Clean();
    return 0;
}

// Chains the input pins with and or or. For an and-box with a plain operand, a negated operand and
// a joined input the code is 510, 514, the code of the joined input, then ALD. The first pin
// loads, later operands combine directly, and later pieces of code leave a second stack value that
// ALD or OLD merges.
LONG PdZelFBDCompiler::BuildAndOrBox(int& i, bool isAnd)
{
    CircuitNode* pNode = m_Nodes.GetAt(i);
    const INSTRUCTION_VERSION version = isAnd ? 1 : 2;
    const WORD combine = isAnd ? NC_ID_ALD : NC_ID_OLD;
    for (int k = 0; k < pNode->m_In.GetSize(); ++k)
    {
        Flow* pIn = pNode->m_In.GetAt(k);
        if (pIn->m_pOperand != nullptr)
        {
            const WORD id = PinInstruction(pIn->m_nPinKind, k == 0 ? 0 : isAnd ? 1 : 2);
            if (id == 0)
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            AppendPin(pNode->m_Code, id, pIn->m_pOperand);
            continue;
        }
        if (pIn->m_nPinKind != 1 && pIn->m_nPinKind != 2)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        // A second compare feeding the box is combined in its and- or or-form.
        const bool single = pIn->m_Code.size() == 1 && pIn->m_Code[0].m_nBranch < 0;
        if (k > 0 && pIn->m_nPinKind == 2 && single && ConvertRelational(*pIn->m_Code[0].m_pInstruction, version))
        {
            MoveCode(pNode->m_Code, pIn->m_Code);
            continue;
        }
        MoveCode(pNode->m_Code, pIn->m_Code);
        if (pIn->m_nPinKind == 1)
            Append(pNode->m_Code, NC_ID_NOT);
        if (k > 0)
            Append(pNode->m_Code, combine);
    }
    pNode->m_In.Clean();
    return AssignOutput(pNode);
}

int PdZelFBDCompiler::ConvertRelational(PdInstruction& instruction, INSTRUCTION_VERSION version)
{
    const WORD id = instruction.GetID();
    if (!IsLoadCompare(id))
        return 0;
    // Version 1 asks for the and-form and others for the or-form: 573 becomes 574 or 575. Ids that
    // are no load compare are refused and left unchanged.
    instruction.SetID(static_cast<WORD>(version == 1 ? id + 1 : id + 2));
    return 1;
}

// Fills the instruction with the id and operands of the node's cell, ready for Expand. It sets the
// current row and column, which GetOperands and the error reports use. The operands are copied
// because switching them to values would change the drawing.
LONG PdZelFBDCompiler::PrepareInstruction(CircuitNode* pNode, PdInstruction& instruction)
{
    const PdCellElement* pCell = pNode->Element();
    m_nRow = pCell->Row();
    m_nCol = pCell->Col();
    WORD id = 0;
    WORD subId = 0;
    pCell->GetInstructionId(id, subId);
    instruction.Empty();
    instruction.SetID(id);
    PdOperandList* pOperands = nullptr;
    LONG status = GetOperands(pOperands);
    if (status != 0)
        return LogError(status, 255, 255, -1);
    if (pOperands == nullptr)
        return 0;
    // The copy stands in the network, as the cell's operands do: a local symbol is found in
    // the unit's table only from there, and the compiled code holds its address.
    PdOperandList operands(*pOperands);
    operands.SetContainer(m_pOutput->GetContainer());
    operands.StopUseReports();
    ISigZelServer* const server = ServerOf(m_pOutput->GetContainer());
    int overloaded = 0;
    if (server && FAILED(server->GetInstructionIsOverloaded(id, subId, &overloaded)))
        LogError(SC_NC_INTERNAL, 255, 255, -1);
    // An overloaded instruction gets its final id from the types of its operands. This is done
    // before the variables are switched to their values.
    if (overloaded)
    {
        OVERLOADED_INST_TYPE type = OVERLOADED_WORD;
        eSIGZel_LITERAL_TYPE literalType = eSIGZel_LITERAL_BOOL;
        status = m_Utils.DetermineOverloadedInstType(m_Pou, id, operands, type, literalType);
        if (status != 0)
            return LogError(status, m_nRow, m_nCol, -1);
        status = PdZelCompileUtils::ChangeOverloadedInstID(instruction, type);
        if (status != 0)
            LogError(status, 255, 255, -1);
    }
    if (operands.HasVariables())
        operands.SwitchToValue(0);
    // The copy is the instruction's: its operands move over instead of being copied again.
    instruction.TakeOperands(operands);
    return 0;
}

// Turns one box instruction into its instruction list and appends that to the code. The expansion
// list is a shared work area, so it is emptied before and after. Errors it collects are added to
// the network's count, which stops the reduction, while a status of class 8 is let through.
LONG PdZelFBDCompiler::Expand(PdInstruction& instruction, int setsEno, INSTRUCTION_VERSION version, FbdCode& code)
{
    m_Expansion.Empty();
    m_Expansion.SetContainer(m_pOutput->GetContainer());
    CWordArray errors;
    const LONG status = m_Expansion.MacroExpansion(m_nMode, PD_LANG_FBD, setsEno, instruction, m_Pou, m_nNetwork,
                                                   m_nRow, m_nCol, errors, version);
    m_nErrorCount += errors.GetSize();
    if (status != 0 && PdZelCompileUtils::GetErrorClass(status) != 8)
        return status;
    for (int k = 0; k < m_Expansion.GetSize(); ++k)
    {
        FBD_CODE_ITEM item;
        item.m_pInstruction = m_Stock.Take(m_Expansion[k]);
        code.push_back(std::move(item));
    }
    m_Expansion.Empty();
    return 0;
}

LONG PdZelFBDCompiler::BuildRelationalBox(int& i)
{
    CircuitNode* pNode = m_Nodes.GetAt(i);
    if (pNode->m_In.GetSize() != 0)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    PdInstruction instruction(m_pOutput->GetContainer());
    LONG status = PrepareInstruction(pNode, instruction);
    if (status != 0)
        return status;
    // The third operand of a compare box is its output. It is written by AssignOutput after the
    // compare, so the compare itself gets the two values only.
    if (instruction.GetNumOperands() > 2)
        instruction.RemoveOperandAt(2);
    status = Expand(instruction, 0, 0, pNode->m_Code);
    if (status != 0)
        return status;
    return AssignOutput(pNode);
}

// Builds a box that takes its power inputs from the logic stack: first the code of the inputs,
// then the expanded box, then the assignment of its output. The in-flows are used up on the way,
// as MoveTargetCode requires.
LONG PdZelFBDCompiler::BuildBoxWithInFlow(int& i)
{
    CircuitNode* pNode = m_Nodes.GetAt(i);
    WORD id = 0;
    WORD subId = 0;
    pNode->Element()->GetInstructionId(id, subId);
    m_nRow = pNode->Element()->Row();
    m_nCol = pNode->Element()->Col();
    ISigZelServer* server = nullptr;
    PROFILE profile;
    if (const LONG failed = OutputProfile(id, subId, server, profile))
        return failed;
    if (pNode->Element()->GetGraphicType() == BOX_POWER)
        AddControlEnable(id, profile);
    const int power = profile.m_nPower;
    const int eno = profile.m_nENO;
    const int powers = profile.m_nPowers;
    HRESULT hr = S_OK;
    PdInstruction instruction(m_pOutput->GetContainer());
    LONG status = PrepareInstruction(pNode, instruction);
    if (status != 0)
        return status;
    // A call with several power inputs cannot keep them all on top of the logic stack, so their
    // values are stored in scratch bits one after another.
    const bool multiPower = id == NC_ID_CALL && powers > 1;
    bool enableUsed = false;
    // Operands taken over by the logic stack are removed after the walk, from the back, so
    // that the indexes of the others stay.
    std::vector<int> removed;
    FbdCode code;
    for (int k = 0; pNode->m_In.GetSize() > 0; ++k)
    {
        Flow* pIn = pNode->m_In.GetAt(0);
        if (pIn == nullptr)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        // The flow is taken from slot 0 each time, as the list shrinks; k counts the pins already
        // done and gives the parameter's index. With the first power parameter at 1, the third pin
        // is parameter 3.
        const int index = power + k;
        if (pIn->m_pOperand != nullptr)
        {
            const WORD load = PinInstruction(pIn->m_nPinKind, 0);
            if (load == 0)
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            AppendPin(pNode->m_Code, load, pIn->m_pOperand);
            removed.push_back(index);
        }
        else
        {
            if (pIn->m_nPinKind != 1 && pIn->m_nPinKind != 2)
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            MoveCode(pNode->m_Code, pIn->m_Code);
            if (pIn->m_nPinKind == 1)
                Append(pNode->m_Code, NC_ID_NOT);
            if (!multiPower && index < instruction.GetNumOperands())
                removed.push_back(index);
        }
        if (multiPower)
        {
            if (!enableUsed)
            {
                ADDRESS_STRUCT enable = m_ReservedBit.GetAddress();
                // The first input is the enable and has its own bit at offset 60*8 = 480. It can
                // be reused by later calls, because it is loaded again right before the call it
                // was stored for.
                enable.m_ulOffset = 60 * 8;
                PdAddressOperand bit(enable);
                Append(pNode->m_Code, NC_ID_ASSIGN, &bit);
                removed.push_back(index);
                enableUsed = true;
            }
            else
            {
                const ADDRESS_STRUCT now = m_ReservedBit.GetAddress();
                // Bits 511 down to 481 can be used, 31 in one network, and 480 stays with the
                // enable. The counter runs on across the calls of the network: a call with three
                // power inputs takes 511 and 510, and the next call begins at 509.
                if (now.m_ulOffset <= 60 * 8)
                {
                    // The scratch bits must stay inside the reserved bytes.
                    return LogError(SC_NC_SCRATCH_EXHAUSTED, m_nRow, m_nCol, -1);
                }
                Append(pNode->m_Code, NC_ID_ASSIGN, &m_ReservedBit);
                if (index < instruction.GetNumOperands())
                    instruction.ReplaceOperandAt(static_cast<WORD>(index), &m_ReservedBit);
                else
                    instruction.InsertOperandAt(static_cast<WORD>(index), &m_ReservedBit);
                ADDRESS_STRUCT next = now;
                next.m_ulOffset -= 1;
                m_ReservedBit.SetAddress(next);
            }
        }
        pNode->m_In.RemoveAt(0);
    }
    const CBaseOperand* pOutput = nullptr;
    int outputPin = 0;
    int setsEno = 0;
    if (eno >= 0)
    {
        if (pNode->m_Out.GetSize() > 0)
        {
            Flow* pOut = pNode->m_Out.GetAt(0);
            if (pOut == nullptr)
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            hr = server->GetSignatureSetsENO(id, subId, id == NC_ID_CALL ? 0 : 1, &setsEno);
            if (FAILED(hr))
                return hr;
            pOutput = pOut->m_pOperand;
            outputPin = pOut->m_nPinKind;
        }
        removed.push_back(eno);
    }
    // The same index can be noted twice, so the list is sorted and freed of duplicates before it
    // is walked.
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    // The slots stay, empty: the expansion finds each operand at its parameter's index.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
    {
        if (*it < instruction.GetNumOperands())
            instruction.ReplaceOperandAt(static_cast<WORD>(*it), nullptr);
    }
    // The EN of a program-control box is the picture's own: the instruction has none.
    if (IsControlEnable(id, profile, power))
    {
        while (instruction.GetNumOperands() > power)
            instruction.RemoveOperandAt(static_cast<WORD>(instruction.GetNumOperands() - 1));
    }
    if (id == NC_ID_CALL)
    {
        // The called unit becomes operand 0. It is inserted after the slots were emptied, as those
        // indexes count the parameters without it.
        ADDRESS_STRUCT target;
        target.m_eMode = ADDR_DIRECT;
        target.m_eArea = AREA_SBR;
        target.m_eSize = OPSIZE_WORD;
        target.m_ulOffset = subId;
        PdAddressOperand called(target);
        instruction.InsertOperandAt(0, &called);
    }
    // Storing the other inputs has left the last of them on top of the stack, so the enable is
    // loaded again directly before the expanded call.
    if (multiPower)
    {
        ADDRESS_STRUCT enable = m_ReservedBit.GetAddress();
        enable.m_ulOffset = 60 * 8;
        PdAddressOperand bit(enable);
        Append(code, NC_ID_LD, &bit);
    }
    const INSTRUCTION_VERSION version = id == NC_ID_SR || id == NC_ID_RS || (id >= 300 && id <= 302) ? 2 : 0;
    status = Expand(instruction, setsEno, version, code);
    if (status != 0)
        return status;
    MoveCode(pNode->m_Code, code);
    if (pOutput != nullptr)
    {
        if (outputPin != 2 && outputPin != 3)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        AppendPin(pNode->m_Code, outputPin == 2 ? NC_ID_ASSIGN : NC_ID_ASSIGN_IMMEDIATE, pOutput);
        pNode->m_Out.Clean();
    }
    return 0;
}

// Splits the code at a branch. The first leaf gets the code of the input, and each leaf gets a
// marker with the branch number and its own index, by which CombineTBranches joins the pieces
// again. The value is saved and restored on the stack only where a leaf would spoil it for the
// next.
LONG PdZelFBDCompiler::BuildTBranch(int& i)
{
    CircuitNode* pNode = m_Nodes.GetAt(i);
    if (pNode->m_In.GetSize() != 1 || pNode->m_In.GetAt(0) == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    const int n = ++m_nTBranch;
    // The index of the first leaf, the last one excepted, that changes the top of the stack; -1 if
    // none does. The last leaf may change it freely, as nobody reads the value after it.
    int first = LeavesAffectStack(pNode, 0);
    bool pushed = false;
    const int count = pNode->m_Out.GetSize();
    LONG status = 0;
    for (int j = 0; j < count; ++j)
    {
        Flow* pLeaf = FindFlow(pNode, 1, j);
        if (pLeaf == nullptr)
        {
            status = LogError(SC_NC_INTERNAL, 255, 255, -1);
            break;
        }
        if (j == 0)
            MoveCode(pLeaf->m_Code, pNode->m_In.GetAt(0)->m_Code);
        const WORD stack = j == 0 ? NC_ID_LPS : j == count - 1 ? NC_ID_LPP : NC_ID_LRD;
        FBD_CODE_ITEM marker;
        marker.m_pInstruction = m_Stock.New(g_pProject);
        marker.m_pInstruction->SetID(ID_TBRANCH);
        marker.m_nBranch = n;
        marker.m_nLeaf = j;
        pLeaf->m_Code.push_back(std::move(marker));
        // With three leaves of which just the second spoils the value, first is 1: leaf 0 gets
        // LPS, leaf 1 nothing, leaf 2 LPP. If just the first spoils it, leaf 0 gets LPS, leaf 1
        // LRD, and first becomes -1, so leaf 2 takes the LPP through this branch. A push is thus
        // matched by one pop.
        if (first < 0)
        {
            if (j == count - 1 && pushed)
                Append(pLeaf->m_Code, stack);
        }
        else if (j == 0 || j == first + 1)
        {
            Append(pLeaf->m_Code, stack);
            pushed = true;
            first = LeavesAffectStack(pNode, j);
        }
        // The leaf is now ready for ResolveNode. FindFlow also passes over it from here on, so
        // that a second leaf into the same box finds its own in-flow.
        pLeaf->m_pNode = nullptr;
    }
    DeleteNode(pNode, i);
    // CombineCircuits steps on after a branch, and the deletion has moved the next node to this
    // index; stepping back keeps that node from being skipped.
    --i;
    if (i < 0)
        i = 0;
    return status;
}

// Returns the first leaf from the given one on after which the stack top no longer holds the
// branch's value, or -1. That is so when the target passes a result on, writes an ENO operand,
// negates its input or is an SR or RS box. The last leaf is not looked at.
int PdZelFBDCompiler::LeavesAffectStack(CircuitNode* pNode, int first)
{
    ISigZelServer* const server = ServerOf(m_pOutput->GetContainer());
    int result = -1;
    const int count = pNode->m_Out.GetSize();
    for (int j = first; j < count - 1 && result < 0; ++j)
    {
        const Flow* pLeaf = pNode->m_Out.GetAt(j);
        if (pLeaf == nullptr || pLeaf->m_pNode == nullptr || pLeaf->m_pNode->Element() == nullptr)
            continue;
        const CircuitNode* pTarget = pLeaf->m_pNode;
        WORD id = 0;
        WORD subId = 0;
        pTarget->Element()->GetInstructionId(id, subId);
        int setsEno = 0;
        if (!server || FAILED(server->GetSignatureSetsENO(id, subId, id == NC_ID_CALL ? 0 : 1, &setsEno)))
            return -1;
        if (!IsOutput(id))
            return j;
        for (int k = 0; k < pTarget->m_Out.GetSize(); ++k)
        {
            if (pTarget->m_Out.GetAt(k) != nullptr && pTarget->m_Out.GetAt(k)->m_pNode != nullptr)
                result = j;
        }
        if (setsEno && pTarget->m_Out.GetAt(0) != nullptr && pTarget->m_Out.GetAt(0)->m_pOperand != nullptr)
            result = j;
        if ((pTarget->m_In.GetAt(0) != nullptr && pTarget->m_In.GetAt(0)->m_nPinKind == 1) || id == NC_ID_SR ||
            id == NC_ID_RS)
            return result >= 0 ? result : j;
    }
    return result;
}

// Joins the pieces that BuildTBranch has split. For each branch the code of leaf 0 goes in at the
// marker of leaf 1, that whole at the marker of leaf 2, and so on, until one node holds the
// branch.
int PdZelFBDCompiler::CombineTBranches(LONG& status)
{
    status = 0;
    int result = 0;
    // The highest number goes first because a branch is numbered when its input is complete, so
    // later ones lie downstream. Joined the other way round, the targets of an inner branch would
    // come after the outer branch has already popped its value.
    for (int n = m_nTBranch; n >= 0; --n)
    {
        int position = -1;
        CircuitNode* pCurrent = FindLeafNode(n, 0, position);
        if (pCurrent == nullptr)
            continue;
        for (int d = 1;; ++d)
        {
            CircuitNode* pLeaf = FindLeafNode(n, d, position);
            if (pLeaf == nullptr)
                break;
            // Two leaves in one node mean that the branches meet again in the same box. The stack
            // order cannot express that, so it is reported.
            if (pLeaf == pCurrent)
            {
                status = LogError(SC_NC_BRANCH_REJOINS, 255, 255, -1);
                return result;
            }
            result = 1;
            // The earlier leaf's code goes in exactly where the marker stood, before the stack
            // instruction and the rest of this leaf.
            pLeaf->m_Code.insert(pLeaf->m_Code.begin() + position, std::make_move_iterator(pCurrent->m_Code.begin()),
                                 std::make_move_iterator(pCurrent->m_Code.end()));
            pCurrent->m_Code.clear();
            DeleteNode(pCurrent);
            pCurrent = pLeaf;
        }
    }
    m_nTBranch = -1;
    return result;
}

// Finds the node with the marker of one leaf and removes the marker at once. The position returned
// is the place where it stood and holds only until that node's code changes. If the marker is not
// found, null is returned and the position is -1, which ends the loop over the leaves.
CircuitNode* PdZelFBDCompiler::FindLeafNode(int branch, int leaf, int& position)
{
    position = -1;
    for (int i = 0; i < m_Nodes.GetSize(); ++i)
    {
        CircuitNode* pNode = m_Nodes.GetAt(i);
        for (size_t k = 0; k < pNode->m_Code.size(); ++k)
        {
            const FBD_CODE_ITEM& item = pNode->m_Code[k];
            if (item.m_nBranch == branch && item.m_nLeaf == leaf)
            {
                pNode->m_Code.erase(pNode->m_Code.begin() + static_cast<long>(k));
                position = static_cast<int>(k);
                return pNode;
            }
        }
    }
    return nullptr;
}
