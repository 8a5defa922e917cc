// PdZelLADCompiler: the compile frame, the node graph of a rung and its reduction into
// logic-stack code.
#include "Netcompile/PdZelLADCompiler.h"

#include "NcCompiledCode.h"

#include <Objkeep/ObjkeepTypes.h>
#include <Signserver/SigZelInterfaces.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdProgramHost.h>
#include <Sysbase/project/PdProjectList.h>

#include <algorithm>
#include <cstdint>
#include <typeinfo>

namespace
{

// Element flags.
constexpr DWORD EF_OWN = 0x00000001;
// The element's code begins with a load of its own, so it leaves a new level on the logic stack
// that an ALD or OLD has to join. It is cleared when a push or pop is put in front.
constexpr DWORD EF_LOAD = 0x00000002;
constexpr DWORD EF_RUNG_END = 0x00000004;
// The element holds an output with more of the rung behind it. The merges must then keep the stack
// top for what follows, which costs a push and pop and, away from the output node, a scratch bit.
constexpr DWORD EF_MID_OUTPUT = 0x00000008;
// The code begins with an LPS that is still open to more branches. The next parallel merge turns
// its closing LPP into an LRD instead of pushing again.
constexpr DWORD EF_LPS = 0x00000010;
constexpr DWORD EF_AND_ONLY = 0x00000080;
constexpr DWORD EF_SET_RESET = 0x00000100;
// The instruction of the element's own cell exists. SerialMerge takes care not to pass this flag
// from the right element to the left one, whose own instruction may still have to be put in front.
constexpr DWORD EF_GENERATED = 0x80000000;

// Walker headings.
constexpr PACMAN_ORIENTATION HEAD_UP = PACMAN_UP;
constexpr PACMAN_ORIENTATION HEAD_RIGHT = PACMAN_RIGHT;
constexpr PACMAN_ORIENTATION HEAD_DOWN = PACMAN_DOWN;

constexpr GRID_VERTICAL LINK_UP = 1;
constexpr GRID_VERTICAL LINK_DOWN = 2;

// Ids that GenerateOwnInstruction accepts only in form 1, that is, after something already on the
// stack; with form 0 or 2 it refuses them.
bool IsAndOnlyId(WORD id)
{
    return id >= 24 && id <= 26;
}
bool IsStandAloneId(WORD id)
{
    // NOP, END, LBL, LSCR, SCRE; ENI, DISI, NEXT and WDR, which the controller runs whatever
    // the logic stack holds.
    return id == 538 || id == 753 || id == 754 || id == 796 || id == 798 || id == 799 || id == 801 || id == 807 ||
           id == 808;
}
// The counter boxes: each power input's row ends at the box and brings its own load.
bool IsCounterBox(WORD id)
{
    return (id >= 300 && id <= 302) || (id >= 310 && id <= 312);
}

} // namespace

// A junction: the elements that end at it are in m_aLeft, those that start at it in m_aRight. Both
// are filled from the top row down, and CombineParallel relies on that order to find the branch
// just below another.
struct PdZelLADCompiler::NODE
{
    WORD m_nNumber = 0;
    std::vector<PdCellElement*> m_aLeft;
    std::vector<PdCellElement*> m_aRight;
};

// An instruction of an element's code. A contact or coil that expands to itself takes its
// cell's operands only where it lands in the output (m_pOperandsOf): copied into the
// instruction first, they were moved on into the output's instruction again.
struct PdZelLADCompiler::CODE_ITEM
{
    // The constructor must stay usable as a conversion: the code pushes and inserts plain
    // instruction pointers into vectors of CODE_ITEM.
    CODE_ITEM(std::unique_ptr<PdInstruction> pInstruction, const PdOperandList* pOperandsOf = nullptr)
        : m_pInstruction(std::move(pInstruction)), m_pOperandsOf(pOperandsOf)
    {
    }
    PdInstruction* get() const { return m_pInstruction.get(); }
    PdInstruction* operator->() const { return m_pInstruction.get(); }
    PdInstruction& operator*() const { return *m_pInstruction; }

    std::unique_ptr<PdInstruction> m_pInstruction;
    // Borrowed, not owned. It points into a cell of the grid, so the cells must stay alive until
    // GetCode has handed the operands to the output.
    const PdOperandList* m_pOperandsOf = nullptr;
};

// On each side an element hangs either on a node or directly on one neighbouring cell; having
// neither on one side is an open circuit. After a merge the element stands for a whole group of
// cells but keeps the m_pCell of its first one, which is how nodes and neighbours find it.
struct PdZelLADCompiler::ELEMENT
{
    DWORD m_dwFlags = 0;
    NODE* m_pLeft = nullptr;
    NODE* m_pRight = nullptr;
    PdCellElement* m_pCell = nullptr;
    PdCellElement* m_pLeftCell = nullptr;
    PdCellElement* m_pRightCell = nullptr;
    std::vector<CODE_ITEM> m_Code;
    // How far GenerateLRDInstruction has read m_Code, the stack depth there, and the code's
    // first instruction then: code put in front (a new first instruction) makes it start
    // over, code appended leaves what it read as it was.
    size_t m_nStackRead = 0;
    int m_nStackDepth = 0;
    const PdInstruction* m_pStackFirst = nullptr;
};

MATRIX_ELEMENT::MATRIX_ELEMENT() = default;
MATRIX_ELEMENT::~MATRIX_ELEMENT() = default;

PdZelLADCompiler::PdZelLADCompiler() : NcNetworkFrame(PD_LANG_LAD, g_pProject), m_LadMgr(TRUE), m_Expansion(g_pProject)
{
}

PdZelLADCompiler::PdZelLADCompiler(const PdInstructionList& list)
    : NcNetworkFrame(PD_LANG_LAD, const_cast<PdObject*>(list.GetContainer())), m_LadMgr(TRUE),
      m_Expansion(const_cast<PdObject*>(list.GetContainer()))
{
    // Only the reverse compiler's input is needed: the output list stays empty.
    m_Input = list;
}

// With inPlace set the caller's list is used directly and must outlive its use here; otherwise the
// compiler works on a copy.
PdZelLADCompiler::PdZelLADCompiler(PdInstructionList& list, int inPlace)
    : NcNetworkFrame(PD_LANG_LAD, const_cast<PdObject*>(list.GetContainer())), m_LadMgr(TRUE),
      m_Expansion(const_cast<PdObject*>(list.GetContainer()))
{
    if (inPlace)
        m_pInput = &list;
    else
        m_Input = list;
}

PdZelLADCompiler::~PdZelLADCompiler()
{
    ClearNodeList();
    ClearElementList();
    FreeMemory();
}

// ---------------------------------------------------------------------------------------
// The frame.

LONG PdZelLADCompiler::InitializePrivateData(const Pd_ID& pou, WORD network)
{
    m_Pou = pou;
    m_nNetwork = network;
    m_nRowsUsed = 0;
    m_nColsUsed = 0;
    m_nRow = 0;
    m_nCol = 0;
    m_nErrorCount = 0;
    ADDRESS_STRUCT scratch;
    scratch.m_eMode = ADDR_DIRECT;
    scratch.m_eArea = AREA_L;
    scratch.m_eSize = OPSIZE_BIT;
    // 63 * 8 + 7 = 511, bit 7 of byte 63. DecrementScratchBit counts down from here and stops at
    // 60 * 8 = 480.
    scratch.m_ulOffset = 63 * 8 + 7;
    m_Scratch.SetAddress(scratch);
    m_ScratchInstruction.Empty();
    m_ScratchInstruction.SetID(1);
    // Cleared so that the first use looks the servers up again; pointers found for an earlier
    // network's container must not survive.
    m_pServerContainer = nullptr;
    m_pBuildServer = nullptr;
    m_pExpansionServer = nullptr;
    // The operand checks and server answers of the networks before stay while the compile
    // pass keeps what it learnt and the project (whose device they asked) is the same;
    // outside a pass each network's compile checks and asks anew.
    const std::uint64_t pass = PdInstructionList::PassMemoGeneration();
    if (pass == 0 || pass != m_nCheckedPass || g_pProject != m_pCheckedProject)
        ForgetCheckedOperands();
    m_nCheckedPass = pass;
    m_pCheckedProject = g_pProject;
    // A null container makes the first lone operand of this network look up its server, and kept
    // checks are dropped then if that server is a different one.
    m_pCheckedContainer = nullptr;
    return 0;
}

// Clears whatever the compile has built, including the output and the kept operand checks, and
// returns the code it was given, so a caller can return the result directly.
LONG PdZelLADCompiler::AbortCompile(LONG code)
{
    ForgetCheckedOperands();
    ClearNodeList();
    ClearElementList();
    CloseNetwork();
    return code;
}

// The small helpers of the inner loops are inline (only this file calls them).
inline int PdZelLADCompiler::IsElement(WORD id, GRID_GRAPHIC kind)
{
    // A wire needs both the horizontal kind and the wire id. A row of kind BOX_NO_POWER is no
    // element, so the node graph sees a box through its power rows.
    if ((kind == BOX_POWER || kind == CONTACT || kind == COIL) && id >= 20 && id <= 1001)
        return 1;
    return kind == HORIZONTAL && id == NC_ID_WIRE ? 1 : 0;
}

inline int PdZelLADCompiler::IsElement(const PdCellElement* pCell)
{
    return pCell != nullptr && IsElement(pCell->GetInstId(), pCell->GetGraphicType()) ? 1 : 0;
}

inline int PdZelLADCompiler::IsOutput(WORD id)
{
    // Everything not listed counts as an output, the default for an id added later. For example 24
    // and 180 give 0, while 35 is no listed number and is treated as an output unless it is one of
    // the two named ids.
    if (id <= 4 || (id >= 20 && id <= 26) || id == NC_ID_SR || id == NC_ID_RS || (id >= 170 && id <= 195) ||
        (id >= 200 && id <= 207))
        return 0;
    return 1;
}

inline bool PdZelLADCompiler::IsElementAt(int row, int col) const
{
    return row >= 0 && col >= 0 && row < LAD_GRID_SIZE && col < LAD_GRID_SIZE && m_ElementCell[row][col];
}

inline PdCellElement* PdZelLADCompiler::Cell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return nullptr;
    return m_Grid[row][col];
}

// Clearing only the used rows and columns is enough because PlaceCell widens both counts for each
// cell it stores. Own cells go last, after the grid has stopped pointing at them.
void PdZelLADCompiler::CloseNetwork()
{
    m_pOutput->Empty();
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
        {
            m_Grid[r][c] = nullptr;
            m_ElementCell[r][c] = false;
            m_Walk[r][c] = WALK_CELL();
        }
    }
    m_aOwnCells.clear();
}

// Copies a cell on its first change: the grid may point at the network's own cells, which a
// compile must not alter. A second call finds the copy and returns it. The position must hold a
// cell, since it is copied without a test.
PdCellElement* PdZelLADCompiler::OwnCell(int row, int col)
{
    PdCellElement* pCell = m_Grid[row][col];
    for (const auto& pOwn : m_aOwnCells)
    {
        if (pOwn.get() == pCell)
            return pCell;
    }
    m_aOwnCells.push_back(std::make_unique<PdCellElement>(*pCell));
    m_aOwnCells.back()->SetRowCol(static_cast<WORD>(row), static_cast<WORD>(col));
    m_Grid[row][col] = m_aOwnCells.back().get();
    return m_Grid[row][col];
}

// Takes either an existing cell, which stays with its owner, or a record from which a new cell is
// made and kept in m_aOwnCells. When pSource is null, pRecord must not be.
LONG PdZelLADCompiler::PlaceCell(int row, int col, PdCellElement* pSource, const GRID_MATRIX_ELEMENT* pRecord)
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    PdCellElement* pCell = pSource;
    if (pCell == nullptr)
    {
        m_aOwnCells.push_back(std::make_unique<PdCellElement>(m_pOutput->GetContainer()));
        pCell = m_aOwnCells.back().get();
        pCell->SetMatrixElement(*pRecord);
        pCell->SetRowCol(static_cast<WORD>(row), static_cast<WORD>(col));
    }
    // The walk gets its own copy of id, kind and links, because it erases them as it passes. The
    // grid cell keeps its values for the code generation.
    WALK_CELL& walk = m_Walk[row][col];
    walk.m_bPresent = true;
    walk.m_nId = pCell->GetInstId();
    walk.m_eKind = pCell->GetGraphicType();
    walk.m_eLinks = pCell->GetVertType();
    m_Grid[row][col] = pCell;
    m_ElementCell[row][col] = IsElement(pCell) != 0;
    m_nRowsUsed = std::max(m_nRowsUsed, row + 1);
    m_nColsUsed = std::max(m_nColsUsed, col + 1);
    return 0;
}

LONG PdZelLADCompiler::OpenNetworkViaObjMgr()
{
    m_nRowsUsed = 0;
    m_nColsUsed = 0;
    PdCellElementMap* pMap = nullptr;
    LONG status = m_LadMgr.GetNetwork(m_Pou, m_nNetwork, pMap);
    if (status != 0)
        return LogError(status, 255, 255, -1);
    if (pMap == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    for (auto pos = pMap->GetStartPosition(); pos != nullptr;)
    {
        PdCellPos key;
        PdCellElement* pCell = nullptr;
        PdCellElementMap::GetNextAssoc(pos, key, pCell);
        // Row and column come from the stored key and index fixed-size arrays later, so one
        // outside the grid ends the opening with an error.
        if (pCell == nullptr || key.m_nRow >= LAD_GRID_SIZE || key.m_nCol >= LAD_GRID_SIZE)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        status = PlaceCell(key.m_nRow, key.m_nCol, pCell, nullptr);
        if (status != 0)
            return status;
    }
    return 0;
}

LONG PdZelLADCompiler::OpenNetworkViaInternalStore()
{
    m_nRowsUsed = 0;
    m_nColsUsed = 0;
    // A ladder network drawn in memory must have exactly one layer; none, or several, is an
    // internal error.
    if (m_aLayers.size() != 1 || m_aLayers[0] == nullptr)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    for (const auto& pRecord : m_aLayers[0]->m_aCells)
    {
        if (pRecord == nullptr)
            return LogError(SC_NC_INTERNAL, 255, 255, -1);
        const LONG status = PlaceCell(pRecord->m_nRow, pRecord->m_nCol, nullptr, &pRecord->m_Element);
        if (status != 0)
            return status;
    }
    return 0;
}

LONG PdZelLADCompiler::OpenNetwork()
{
    LONG status = m_bInternalStore ? OpenNetworkViaInternalStore() : OpenNetworkViaObjMgr();
    if (status != 0)
        return status;
    // Remembers an unfinished element without stopping, so that the remaining cells are still
    // checked and reported in the same run. Failures of the operand checks do return at once.
    LONG kept = 0;
    PdOperandList operands(m_pOutput->GetContainer());
    operands.StopUseReports();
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
            if (id >= 2 && id <= 4)
                kept = LogError(SC_NC_UNFINISHED_ELEMENT, r, c, -1);
            else if (id != NC_ID_WIRE && IsElementAt(r, c) && pCell->GetGraphicType() != BOX_NO_POWER &&
                     !(pCell->GetGraphicType() == BOX_POWER && pCell->GetBoxTop() == 0))
            {
                // The position has to be set before the checks: GetOperands reads the cell it
                // names, and the errors are logged against it.
                m_nRow = r;
                m_nCol = c;
                if (!m_bInternalStore)
                {
                    // The grid cell is the network's own: its operands are checked where
                    // they stand.
                    m_pCheckedCell = pCell;
                    status = VerifyInstructionOperands(id, subId, &pCell->GetOperands());
                    m_pCheckedCell = nullptr;
                    if (status != 0)
                        return status;
                }
                else
                {
                    status = GetOperands(operands);
                    if (status != 0)
                        return LogError(status, 255, 255, -1);
                    status = VerifyInstructionOperands(id, subId, &operands);
                    if (status != 0)
                        return status;
                    // The list is reused for the next cell, so it is emptied here.
                    operands.Empty();
                }
            }
            if ((id == NC_ID_SR || id == NC_ID_RS) && pCell->GetBoxTop() != 0)
            {
                // The rows of a set/reset box end at one junction on its right edge.
                auto mark = [&](int row, GRID_VERTICAL links)
                {
                    // Both copies of the links must change together. CreateNodeList reads them
                    // from the grid cell and the walker from m_Walk; if they differed, the walk
                    // would follow lines for which no node exists.
                    OwnCell(row, c)->SetVertType(links);
                    m_Walk[row][c].m_eLinks = links;
                };
                // A box on rows 4 to 6 gets down, up and down, and up, the values 2, 3 and 1.
                // CreateNodeList then opens one node at row 4, keeps it for row 5 and closes it
                // after row 6.
                mark(r, LINK_DOWN);
                for (int below = r + 1; below < m_nRowsUsed && Cell(below, c) != nullptr; ++below)
                {
                    if (Cell(below, c)->GetBoxBottom() != 0)
                    {
                        mark(below, LINK_UP);
                        break;
                    }
                    mark(below, LINK_UP | LINK_DOWN);
                }
            }
        }
    }
    return kept;
}

LONG PdZelLADCompiler::GetOperands(PdOperandList& operands)
{
    if (m_bInternalStore)
    {
        if (m_aLayers.empty() || m_aLayers[0] == nullptr)
            return SC_NC_INTERNAL;
        const MATRIX_ELEMENT* pCell = GetElement(m_nRow, m_nCol, *m_aLayers[0]);
        if (pCell == nullptr)
            return SC_NC_INTERNAL;
        if (pCell->m_pOperands != nullptr)
            operands = *pCell->m_pOperands;
        else
            operands.Empty();
        // In mode 1 the operands are handed out as symbols; in the other modes they stay as they
        // are stored.
        if (m_nMode == 1)
            operands.SwitchToSymbol(1);
        return 0;
    }
    // The grid holds the network's cells (OpenNetwork found the network), or copies of them
    // that differ only in their junction lines: the operands are those the object manager
    // would give for the position.
    const PdCellElement* pCell = Cell(m_nRow, m_nCol);
    if (pCell != nullptr && pCell->GetOperands().GetSize() > 0)
        operands = pCell->GetOperands();
    else
        operands.Empty();
    return 0;
}

// The nodes must come first, because EatElement looks up an element's two nodes in the tables that
// CreateNodeList fills.
LONG PdZelLADCompiler::CreateGraph()
{
    const LONG status = CreateNodeList();
    return status != 0 ? status : CreateElementList();
}

void PdZelLADCompiler::ReleaseNetwork()
{
    // Outside a compile pass nothing learnt about operands may be reused, so it is dropped with
    // the network. The output list is left alone here, unlike in CloseNetwork.
    if (m_nCheckedPass == 0)
        ForgetCheckedOperands();
    ClearNodeList();
    ClearElementList();
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
        {
            m_Grid[r][c] = nullptr;
            m_ElementCell[r][c] = false;
            m_Walk[r][c] = WALK_CELL();
        }
    }
    m_aOwnCells.clear();
}

// ---------------------------------------------------------------------------------------
// The node graph.

inline bool PdZelLADCompiler::IsRail(const NODE* pNode) const
{
    // The rail is known by its place: CreateNodeList makes it first, and EliminateExtraneousNodes
    // leaves it in the list even when it is empty.
    return pNode != nullptr && !m_aNodes.empty() && pNode == m_aNodes.front().get();
}

inline bool PdZelLADCompiler::IsOutputNode(const NODE* pNode) const
{
    return pNode != nullptr && pNode == m_pOutputNode;
}

// Builds the rail, one node for each connected vertical line and, if needed, one shared node for
// the outputs that end the rung. The tables m_LeftNodeOf and m_RightNodeOf say on which side of
// the node a cell lies, so m_RightNodeOf gives an element's left node.
LONG PdZelLADCompiler::CreateNodeList()
{
    m_nRow = 0;
    m_nCol = 0;
    m_pOutputNode = nullptr;
    // Only the part of the grids the last graph used holds nodes; this graph uses its own part.
    for (int r = 0; r < m_nNodeRows; ++r)
    {
        std::fill_n(m_LeftNodeOf[r], m_nNodeCols, nullptr);
        std::fill_n(m_RightNodeOf[r], m_nNodeCols, nullptr);
    }
    m_nNodeRows = m_nRowsUsed;
    m_nNodeCols = m_nColsUsed;
    // Takes a used node from the spares before allocating one. The number is the node's index at
    // creation and is not adjusted when other nodes are removed later.
    auto newNode = [this]()
    {
        std::unique_ptr<NODE> pNode = m_aSpareNodes.Take();
        m_aNodes.push_back(pNode != nullptr ? std::move(pNode) : std::make_unique<NODE>());
        m_aNodes.back()->m_nNumber = static_cast<WORD>(m_aNodes.size() - 1);
        return m_aNodes.back().get();
    };
    NODE* pRail = newNode();
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        if (IsElementAt(r, 0))
        {
            pRail->m_aRight.push_back(Cell(r, 0));
            m_RightNodeOf[r][0] = pRail;
        }
    }
    bool open = false;
    NODE* pCurrent = nullptr;
    // A cell's vertical line stands on its right edge: the element in column c ends at it, and the
    // one in column c + 1 starts at it. The last column has no neighbour to connect and is left
    // out.
    for (int c = 0; c + 1 < m_nColsUsed; ++c)
    {
        for (int r = 0; r < m_nRowsUsed; ++r)
        {
            PdCellElement* pCell = Cell(r, c);
            const GRID_VERTICAL links = pCell != nullptr ? pCell->GetVertType() & 3 : 0;
            if (links == 0)
            {
                open = false;
                continue;
            }
            // A node opens at the first cell that reaches down and stays open until a cell without
            // links or with an up link alone. Links 2, 3, 1, 2, 1 in five rows therefore make two
            // nodes, one for three rows and one for two.
            if ((links & LINK_DOWN) != 0 && !open)
            {
                pCurrent = newNode();
                open = true;
            }
            if (!open)
                continue; // a line up from a cell with nothing above: the walk reports it
            if (IsElementAt(r, c))
            {
                pCurrent->m_aLeft.push_back(pCell);
                m_LeftNodeOf[r][c] = pCurrent;
            }
            if (IsElementAt(r, c + 1))
            {
                pCurrent->m_aRight.push_back(Cell(r, c + 1));
                m_RightNodeOf[r][c + 1] = pCurrent;
            }
            if (links == LINK_UP)
                open = false;
        }
    }
    // The outputs that end the rung: nothing but plain wires follow them to the right.
    for (int c = 0; c < m_nColsUsed; ++c)
    {
        for (int r = 0; r < m_nRowsUsed; ++r)
        {
            PdCellElement* pCell = Cell(r, c);
            if (!IsElementAt(r, c) || !IsOutput(pCell->GetInstId()) || pCell->GetInstId() == NC_ID_WIRE)
                continue;
            // The lower power rows of a box do not end the rung by themselves. Calls and counter
            // boxes are the exception, as their rows each finish with code of their own.
            if (pCell->GetGraphicType() == BOX_POWER && pCell->GetBoxTop() == 0 && pCell->GetInstId() != NC_ID_CALL &&
                !IsCounterBox(pCell->GetInstId()))
                continue;
            bool endsRung = true;
            for (int next = c + 1; next < m_nColsUsed; ++next)
            {
                // A gap ends the search: what stands beyond it is not connected to this output. A
                // vertical line or a non-wire element before the gap means that the rung goes on.
                if (!IsElementAt(r, next))
                    break;
                PdCellElement* pNext = Cell(r, next);
                if (pNext->GetGraphicType() != HORIZONTAL || (pNext->GetVertType() & 3) != 0)
                {
                    endsRung = false;
                    break;
                }
            }
            // An output that already ends at a junction keeps that node; giving it the output node
            // as well would tie its right side to two places.
            if (!endsRung || m_LeftNodeOf[r][c] != nullptr)
                continue;
            if (m_pOutputNode == nullptr)
                m_pOutputNode = newNode();
            m_pOutputNode->m_aLeft.push_back(pCell);
            m_LeftNodeOf[r][c] = m_pOutputNode;
        }
    }
    return 0;
}

// Once the last link of a cell without an element is gone, the cell is reset, so the check for
// leftovers in CreateElementList does not see it.
inline void PdZelLADCompiler::ClearWalkLink(int row, int col, GRID_VERTICAL bit)
{
    WALK_CELL& walk = m_Walk[row][col];
    walk.m_eLinks &= ~bit;
    if (walk.m_eLinks == 0 && walk.m_eKind == NO_ELEMENT)
        walk = WALK_CELL();
}

// Starts a walk at the left edge in each row that still has an element there, and collects
// elements as the walk reaches them. Elements or links that remain afterwards were not reachable
// from the rail and are reported as not connected.
LONG PdZelLADCompiler::CreateElementList()
{
    // The walk places elements in the network's part of the grid only.
    m_nElementRows = std::max(m_nElementRows, m_nRowsUsed);
    m_nElementCols = std::max(m_nElementCols, m_nColsUsed);
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        const WALK_CELL& first = m_Walk[r][0];
        if (!first.m_bPresent || !IsElement(first.m_nId, first.m_eKind))
            continue;
        // Column -1 stands for the rail: EatRight looks one column to the right of the position it
        // gets, which is column 0.
        const LONG status = EatRight(r, -1);
        if (status != 0)
            return status;
    }
    for (int r = 0; r < m_nRowsUsed; ++r)
    {
        for (int c = 0; c < m_nColsUsed; ++c)
        {
            const WALK_CELL& walk = m_Walk[r][c];
            if (walk.m_bPresent && (IsElement(walk.m_nId, walk.m_eKind) || (walk.m_eLinks & 3) != 0))
                return LogError(SC_NC_NOT_CONNECTED, r, c, -1);
        }
    }
    return 0;
}

inline GRID_VERTICAL PdZelLADCompiler::WalkLinks(int row, int col) const
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE || !m_Walk[row][col].m_bPresent)
        return 0;
    return m_Walk[row][col].m_eLinks & 3;
}

inline bool PdZelLADCompiler::WalkElementAt(int row, int col) const
{
    if (row < 0 || col < 0 || row >= LAD_GRID_SIZE || col >= LAD_GRID_SIZE)
        return false;
    const WALK_CELL& walk = m_Walk[row][col];
    return walk.m_bPresent && IsElement(walk.m_nId, walk.m_eKind) != 0;
}

// The walker turns left, goes straight and turns right, in this order, from each cell it
// reaches: heading right, left is the line up and right the line down; heading up, the
// element to the right is on its right; heading down, on its left.
LONG PdZelLADCompiler::Walk(PACMAN_ORIENTATION heading, int row, int col)
{
    // Links are erased from both cells as the walk crosses them, so a line is crossed once and the
    // recursion comes to an end.
    m_nRow = 0;
    m_nCol = 0;
    LONG status = 0;
    switch (heading)
    {
    case HEAD_RIGHT:
        if ((WalkLinks(row, col) & LINK_UP) != 0 && (status = Walk(HEAD_UP, row, col)) != 0)
            return status;
        if ((status = EatRight(row, col)) != 0)
            return status;
        return (WalkLinks(row, col) & LINK_DOWN) != 0 ? Walk(HEAD_DOWN, row, col) : 0;
    case HEAD_UP:
        if ((WalkLinks(row, col) & LINK_UP) != 0)
        {
            ClearWalkLink(row, col, LINK_UP);
            if (row - 1 >= 0)
            {
                // A line up into an empty cell, or into one that does not reach down: the
                // drawing is open at the line's end.
                if ((WalkLinks(row - 1, col) & LINK_DOWN) == 0)
                    return LogError(SC_NC_OPEN_CIRCUIT, row, col, -1);
                ClearWalkLink(row - 1, col, LINK_DOWN);
            }
            // The walk climbs to the top of the line first and turns right on the way back. With
            // branches on rows 2, 3 and 4 and an arrival on row 4, they are eaten in the order 2,
            // 3, 4.
            if ((status = Walk(HEAD_UP, row - 1, col)) != 0)
                return status;
        }
        return col + 1 < LAD_GRID_SIZE && WalkElementAt(row, col + 1) ? Walk(HEAD_RIGHT, row, col) : 0;
    case HEAD_DOWN:
        // Here the branch to the right comes before the next step down, so the branches below the
        // arrival point are also eaten from top to bottom.
        if (col + 1 < LAD_GRID_SIZE && WalkElementAt(row, col + 1) && (status = Walk(HEAD_RIGHT, row, col)) != 0)
            return status;
        if ((WalkLinks(row, col) & LINK_DOWN) == 0)
            return 0;
        ClearWalkLink(row, col, LINK_DOWN);
        if (row + 1 < LAD_GRID_SIZE)
        {
            // A line down into an absent cell is an open end. The error names the cell above,
            // where the line was drawn.
            if (!m_Walk[row + 1][col].m_bPresent)
                return LogError(SC_NC_OPEN_CIRCUIT, row, col, -1);
            ClearWalkLink(row + 1, col, LINK_UP);
        }
        return Walk(HEAD_DOWN, row + 1, col);
    default:
        return 0;
    }
}

// Straight on heading right: the element to the right is eaten and the walk goes on from it.
inline LONG PdZelLADCompiler::EatRight(int row, int col)
{
    m_nRow = 0;
    m_nCol = 0;
    if (col + 1 >= LAD_GRID_SIZE || !WalkElementAt(row, col + 1))
        return 0;
    const LONG status = EatElement(row, col + 1);
    if (status != 0)
        return status;
    WALK_CELL& eaten = m_Walk[row][col + 1];
    // The vertical links of an eaten cell must survive, because the walk that follows turns up and
    // down along them. Only the element is taken out; a cell without links is cleared entirely.
    if ((eaten.m_eLinks & 3) != 0)
    {
        eaten.m_nId = 0;
        eaten.m_eKind = NO_ELEMENT;
    }
    else
        eaten = WALK_CELL();
    return Walk(HEAD_RIGHT, row, col + 1);
}

inline LONG PdZelLADCompiler::EatElement(int row, int col)
{
    m_nRow = 0;
    m_nCol = 0;
    PdCellElement* pCell = Cell(row, col);
    if (!IsElementAt(row, col))
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    std::unique_ptr<ELEMENT> pSpare = m_aSpareElements.Take();
    m_aElements.push_back(pSpare != nullptr ? std::move(pSpare) : std::make_unique<ELEMENT>());
    ELEMENT* pElement = m_aElements.back().get();
    pElement->m_pCell = pCell;
    m_ElementAt[row][col] = pElement;
    // A node takes precedence over the neighbouring cell. The direct link is used only where no
    // junction lies between the two, which keeps each side tied to one thing.
    if (m_RightNodeOf[row][col] != nullptr)
        pElement->m_pLeft = m_RightNodeOf[row][col];
    else if (col > 0 && IsElementAt(row, col - 1))
        pElement->m_pLeftCell = Cell(row, col - 1);
    if (m_LeftNodeOf[row][col] != nullptr)
        pElement->m_pRight = m_LeftNodeOf[row][col];
    else if (col <= 30 && IsElementAt(row, col + 1))
        pElement->m_pRightCell = Cell(row, col + 1);
    return 0;
}

// Finds the element through its cell's position in the grid. The answer is null once the element
// was merged into another, so callers must be ready for that.
inline PdZelLADCompiler::ELEMENT* PdZelLADCompiler::GetElement(const PdCellElement* pCell) const
{
    if (pCell == nullptr)
        return nullptr;
    return m_ElementAt[pCell->Row()][pCell->Col()];
}

int PdZelLADCompiler::GetElementIndex(const ELEMENT* pElement) const
{
    for (size_t i = 0; i < m_aElements.size(); ++i)
    {
        if (m_aElements[i].get() == pElement)
            return static_cast<int>(i);
    }
    return -1;
}

inline void PdZelLADCompiler::ForgetElementCell(const ELEMENT* pElement)
{
    // The table entry is cleared only if it still names this element.
    if (pElement->m_pCell != nullptr && m_ElementAt[pElement->m_pCell->Row()][pElement->m_pCell->Col()] == pElement)
        m_ElementAt[pElement->m_pCell->Row()][pElement->m_pCell->Col()] = nullptr;
}

// The table entry goes first, since recycling clears m_pCell and the position would be lost. Nodes
// and neighbours are not touched: the caller has to take the element out of their links itself.
void PdZelLADCompiler::RemoveElement(ELEMENT* pElement, size_t hint)
{
    ForgetElementCell(pElement);
    // The callers walk the list and mostly remove the element they stand on: a dense rung
    // has a thousand elements, and looking each one up from the front made the merges
    // quadratic.
    const int index = hint < m_aElements.size() && m_aElements[hint].get() == pElement ? static_cast<int>(hint)
                                                                                       : GetElementIndex(pElement);
    if (index >= 0)
    {
        RecycleElement(std::move(m_aElements[static_cast<size_t>(index)]));
        m_aElements.erase(m_aElements.begin() + index);
    }
}

void PdZelLADCompiler::RecycleNode(std::unique_ptr<NODE> pNode) noexcept
{
    m_aSpareNodes.Keep(std::move(pNode),
                       [](NODE& node)
                       {
                           // Emptied with clear(), so a spare node enters the next graph without
                           // stale cells.
                           node.m_nNumber = 0;
                           node.m_aLeft.clear();
                           node.m_aRight.clear();
                       });
}

void PdZelLADCompiler::RecycleElement(std::unique_ptr<ELEMENT> pElement) noexcept
{
    m_aSpareElements.Keep(std::move(pElement),
                          [this](ELEMENT& element)
                          {
                              // The instructions go back to the stock before the list is cleared,
                              // which would delete them. The stack-reading marks below are reset
                              // too, or GenerateLRDInstruction could resume in code of an earlier
                              // element.
                              for (auto& item : element.m_Code)
                                  m_Stock.Give(std::move(item.m_pInstruction));
                              element.m_Code.clear();
                              element.m_dwFlags = 0;
                              element.m_pLeft = nullptr;
                              element.m_pRight = nullptr;
                              element.m_pCell = nullptr;
                              element.m_pLeftCell = nullptr;
                              element.m_pRightCell = nullptr;
                              element.m_nStackRead = 0;
                              element.m_nStackDepth = 0;
                              element.m_pStackFirst = nullptr;
                          });
}

void PdZelLADCompiler::RemoveNode(NODE* pNode)
{
    // The pointer is dropped with the node, otherwise IsOutputNode could match a spare node used
    // again for something else. A caller that wants the role to pass on must move m_pOutputNode
    // beforehand.
    if (pNode == m_pOutputNode)
        m_pOutputNode = nullptr;
    auto it = std::find_if(m_aNodes.begin(), m_aNodes.end(), [pNode](const auto& p) { return p.get() == pNode; });
    if (it != m_aNodes.end())
    {
        RecycleNode(std::move(*it));
        m_aNodes.erase(it);
    }
}

void PdZelLADCompiler::ClearNodeList()
{
    for (auto& pNode : m_aNodes)
        RecycleNode(std::move(pNode));
    m_aNodes.clear();
    m_pOutputNode = nullptr;
}

void PdZelLADCompiler::ClearElementList()
{
    for (auto& pElement : m_aElements)
        RecycleElement(std::move(pElement));
    m_aElements.clear();
    // The rows and columns cover the largest part used since the last clearing, so the table is
    // empty afterwards without touching the rest of the grid.
    for (int r = 0; r < m_nElementRows; ++r)
        std::fill_n(m_ElementAt[r], m_nElementCols, nullptr);
    m_nElementRows = 0;
    m_nElementCols = 0;
}

void PdZelLADCompiler::EliminateExtraneousNodes()
{
    for (size_t i = 0; i < m_aNodes.size();)
    {
        NODE* pNode = m_aNodes[i].get();
        // The rail and the output node stay whatever they hold: they mark the ends of the
        // rung for the code rules.
        if (IsRail(pNode) || IsOutputNode(pNode))
        {
            ++i;
            continue;
        }
        // After a removal the index stays where it is, because the next node has moved into this
        // place.
        if (pNode->m_aLeft.empty() && pNode->m_aRight.empty())
        {
            RemoveNode(pNode);
            continue;
        }
        // A junction with one element on each side joins nothing. Its two elements are linked to
        // each other directly, which is the form CombineSerial needs to merge them.
        if (pNode->m_aLeft.size() == 1 && pNode->m_aRight.size() == 1)
        {
            ELEMENT* pLeft = GetElement(pNode->m_aLeft[0]);
            ELEMENT* pRight = GetElement(pNode->m_aRight[0]);
            if (pLeft != nullptr && pRight != nullptr)
            {
                pLeft->m_pRight = nullptr;
                pLeft->m_pRightCell = pRight->m_pCell;
                pRight->m_pLeft = nullptr;
                pRight->m_pLeftCell = pLeft->m_pCell;
                RemoveNode(pNode);
                continue;
            }
        }
        ++i;
    }
}

// Wires carry no code. The first pass removes those that touch an element or end openly and
// relinks their neighbours; the second removes wires between two nodes by melting the nodes into
// one.
LONG PdZelLADCompiler::EliminateHorizontalWires()
{
    auto replaceEntry = [](std::vector<PdCellElement*>& list, PdCellElement* from, PdCellElement* to)
    { std::replace(list.begin(), list.end(), from, to); };
    auto removeEntry = [](std::vector<PdCellElement*>& list, PdCellElement* cell)
    { list.erase(std::remove(list.begin(), list.end(), cell), list.end()); };
    for (size_t i = 0; i < m_aElements.size();)
    {
        ELEMENT* pWire = m_aElements[i].get();
        if (pWire->m_pCell->GetGraphicType() != HORIZONTAL)
        {
            ++i;
            continue;
        }
        NODE* nl = pWire->m_pLeft;
        NODE* nr = pWire->m_pRight;
        ELEMENT* pL = GetElement(pWire->m_pLeftCell);
        ELEMENT* pR = GetElement(pWire->m_pRightCell);
        PdCellElement* w = pWire->m_pCell;
        if (nl != nullptr && pR != nullptr && nr == nullptr)
        {
            // The element takes the wire's very place in the node's list, so the branches keep
            // their order from top to bottom.
            replaceEntry(nl->m_aRight, w, pR->m_pCell);
            pR->m_pLeftCell = nullptr;
            pR->m_pLeft = nl;
        }
        else if (nl != nullptr && nr == nullptr && pL == nullptr && pR == nullptr)
        {
            // A wire from a junction that leads nowhere: the drawing is open at its end.
            return LogError(SC_NC_OPEN_CIRCUIT, w->Row(), std::min(w->Col() + 1, LAD_GRID_SIZE - 1), -1);
        }
        else if (nl != nullptr && (nr != nullptr || pL != nullptr))
        {
            // A wire with a node on both sides cannot be replaced by a neighbour and is left for
            // the second pass.
            ++i;
            continue;
        }
        else if (pL != nullptr && pR != nullptr && nl == nullptr && nr == nullptr)
        {
            pL->m_pRightCell = pR->m_pCell;
            pR->m_pLeftCell = pL->m_pCell;
        }
        else if (pL != nullptr && nl == nullptr && nr == nullptr && pR == nullptr)
            pL->m_pRightCell = nullptr;
        else if (pL != nullptr && nr != nullptr && pR == nullptr && nl == nullptr)
        {
            // The mirrored case: the node on the right now lists the element left of the wire, and
            // that element is tied to the node.
            replaceEntry(nr->m_aLeft, w, pL->m_pCell);
            pL->m_pRightCell = nullptr;
            pL->m_pRight = nr;
        }
        else if (nr != nullptr && pL == nullptr && pR == nullptr && nl == nullptr)
            removeEntry(nr->m_aLeft, w);
        else if (pR != nullptr && pL == nullptr && nl == nullptr && nr == nullptr)
            pR->m_pLeftCell = nullptr;
        else if (pL == nullptr && pR == nullptr && nl == nullptr && nr == nullptr)
        {
        }
        else
        {
            ++i;
            continue;
        }
        RemoveElement(pWire, i);
    }
    if (m_aElements.empty())
        return 0;
    for (size_t i = 0; i < m_aElements.size();)
    {
        ELEMENT* pWire = m_aElements[i].get();
        NODE* nl = pWire->m_pLeft;
        NODE* nr = pWire->m_pRight;
        if (pWire->m_pCell->GetGraphicType() != HORIZONTAL || nl == nullptr || nr == nullptr ||
            pWire->m_pLeftCell != nullptr || pWire->m_pRightCell != nullptr)
        {
            ++i;
            continue;
        }
        PdCellElement* w = pWire->m_pCell;
        nr->m_aLeft.erase(std::remove(nr->m_aLeft.begin(), nr->m_aLeft.end(), w), nr->m_aLeft.end());
        auto at = std::find(nl->m_aRight.begin(), nl->m_aRight.end(), w);
        // The branches of the right node are to appear where the wire stood. With a, wire, b on
        // the left node and x, y on the right one, the position is 1 and the list becomes a, x, y,
        // b, still from top to bottom.
        size_t position = static_cast<size_t>(at - nl->m_aRight.begin());
        if (at != nl->m_aRight.end())
            nl->m_aRight.erase(at);
        RemoveElement(pWire, i);
        // Both ends were on the same node, so taking the wire out is all there is to do; merging a
        // node with itself would double its lists and then delete it.
        if (nr == nl)
            continue;
        for (PdCellElement* pCell : nr->m_aLeft)
        {
            nl->m_aLeft.push_back(pCell);
            if (ELEMENT* pE = GetElement(pCell))
                pE->m_pRight = nl;
        }
        position = std::min(position, nl->m_aRight.size());
        nl->m_aRight.insert(nl->m_aRight.begin() + static_cast<long>(position), nr->m_aRight.begin(),
                            nr->m_aRight.end());
        for (PdCellElement* pCell : nr->m_aRight)
        {
            if (ELEMENT* pE = GetElement(pCell))
                pE->m_pLeft = nl;
        }
        // This must precede RemoveNode, which clears m_pOutputNode when it is given that node. The
        // rung's end would otherwise be forgotten.
        if (nr == m_pOutputNode)
            m_pOutputNode = nl;
        RemoveNode(nr);
    }
    return 0;
}

// Logs at m_nRow and m_nCol, so the caller has to set both beforehand; CombineSerial points them
// one column to the right of the element.
inline LONG PdZelLADCompiler::CheckForOpenCircuit(ELEMENT* pElement)
{
    if ((pElement->m_pLeft != nullptr || pElement->m_pLeftCell != nullptr) &&
        (pElement->m_pRight != nullptr || pElement->m_pRightCell != nullptr))
        return 0;
    return LogError(SC_NC_OPEN_CIRCUIT, m_nRow, m_nCol, -1);
}

// After a serial merge the kept element takes over the right side of the removed one. The other
// party, an element or a node, must then name the kept cell instead of the removed one.
inline void PdZelLADCompiler::UpdateNodeAndElementLists(ELEMENT* pKept, NODE* pRightNode, PdCellElement* pRightCell,
                                                        ELEMENT* pRemoved)
{
    pKept->m_pRightCell = pRightCell;
    pKept->m_pRight = pRightNode;
    if (ELEMENT* pR = GetElement(pRightCell))
        pR->m_pLeftCell = pKept->m_pCell;
    else if (pRightNode != nullptr)
        std::replace(pRightNode->m_aLeft.begin(), pRightNode->m_aLeft.end(), pRemoved->m_pCell, pKept->m_pCell);
}

// Merges each element into its left neighbour if that one starts at a node. For A, B, C in a row,
// A takes in B, C's left cell becomes A, and C follows in the same pass. A neighbour that does not
// start at a node yet waits for a later round.
int PdZelLADCompiler::CombineSerial(LONG* pStatus)
{
    int merged = 0;
    // The merged elements leave the list in one pass (taking each out on its own moved the
    // rest of a thousand-element rung every time); the walk never looks back at them, and
    // the elements keep their order.
    size_t kept = 0;
    size_t i = 0;
    // Moves a surviving element down over the gaps left by merged ones. If B of A, B, C is merged,
    // C goes from slot 2 to slot 1 and the list is cut to two.
    auto keep = [&]()
    {
        if (kept != i)
            m_aElements[kept] = std::move(m_aElements[i]);
        ++kept;
    };
    // Error exits use this as well: the elements not yet visited are kept and the empty slots are
    // cut off, so the list holds no null pointers for the cleanup.
    auto finish = [&]()
    {
        for (; i < m_aElements.size(); ++i)
            keep();
        m_aElements.resize(kept);
        return merged;
    };
    for (; i < m_aElements.size(); ++i)
    {
        ELEMENT* pE = m_aElements[i].get();
        if (pE->m_pLeft != nullptr && pE->m_pRight != nullptr)
        {
            keep();
            continue;
        }
        m_nRow = pE->m_pCell->Row();
        m_nCol = std::min(pE->m_pCell->Col() + 1, LAD_GRID_SIZE - 1);
        if (const LONG status = CheckForOpenCircuit(pE))
        {
            *pStatus = status;
            return finish();
        }
        ELEMENT* pL = pE->m_pLeft != nullptr ? nullptr : GetElement(pE->m_pLeftCell);
        if (pL == nullptr || pL->m_pLeft == nullptr)
        {
            keep();
            continue;
        }
        // Nothing may follow an element that already holds the rung's end.
        if ((pL->m_dwFlags & EF_RUNG_END) != 0)
        {
            *pStatus = LogError(SC_NC_BAD_STRUCTURE, 255, 255, -1);
            return finish();
        }
        if (const LONG status = SerialMerge(pL, pE))
        {
            *pStatus = status;
            return finish();
        }
        UpdateNodeAndElementLists(pL, pE->m_pRight, pE->m_pRightCell, pE);
        // The links were rewritten just above with the help of pE's cell, so the element may be
        // forgotten and recycled only now.
        ForgetElementCell(pE);
        RecycleElement(std::move(m_aElements[i]));
        merged = 1;
    }
    return finish();
}

// Merges a branch with the one directly below it when both run between the same two nodes. The
// last element left in the network is also finished here, through FinalElement.
int PdZelLADCompiler::CombineParallel(LONG* pStatus)
{
    int merged = 0;
    for (size_t i = 0; i < m_aElements.size();)
    {
        ELEMENT* pE = m_aElements[i].get();
        NODE* n1 = pE->m_pLeft;
        NODE* n2 = pE->m_pRight;
        if (n1 == nullptr || n2 == nullptr)
        {
            ++i;
            continue;
        }
        // Both ends on one node means that the branch leads back to where it began.
        if (n1 == n2)
        {
            *pStatus = LogError(SC_NC_SHORT_CIRCUIT, pE->m_pCell->Row(), pE->m_pCell->Col(), -1);
            return merged;
        }
        if (n1->m_aRight.size() == 1)
        {
            if (m_aElements.size() == 1)
            {
                int generated = 0;
                if (const LONG status = FinalElement(pE, generated))
                {
                    *pStatus = status;
                    return merged;
                }
                merged = merged || generated;
            }
            ++i;
            continue;
        }
        // Only the next entry in the node's list is tried. Since the list runs from top to bottom,
        // the code of the branches is joined in drawing order.
        auto at = std::find(n1->m_aRight.begin(), n1->m_aRight.end(), pE->m_pCell);
        if (at == n1->m_aRight.end() || at + 1 == n1->m_aRight.end())
        {
            ++i;
            continue;
        }
        // The branch below must end at the same node, too. If it does not yet, further merges may
        // bring it there, and a later round tries again.
        ELEMENT* pF = GetElement(*(at + 1));
        if (pF == nullptr || pF->m_pRight != n2 || pF->m_pLeft != n1)
        {
            ++i;
            continue;
        }
        if (const LONG status = ParallelMerge(pE, pF, n1, n2))
        {
            *pStatus = status;
            return merged;
        }
        n1->m_aRight.erase(std::find(n1->m_aRight.begin(), n1->m_aRight.end(), pF->m_pCell));
        auto left = std::find(n2->m_aLeft.begin(), n2->m_aLeft.end(), pF->m_pCell);
        if (left != n2->m_aLeft.end())
            n2->m_aLeft.erase(left);
        // The partner usually stands right behind pE, so i + 1 is tried first; if it is elsewhere,
        // RemoveElement searches for it.
        RemoveElement(pF, i + 1);
        merged = 1;
        // pE stays at its index: it may have more partners.
    }
    return merged;
}

// ---------------------------------------------------------------------------------------
// Code generation.

LONG PdZelLADCompiler::GenerateCode()
{
    // The output (the network's own list) is refilled in place by GetCode; a compile that
    // ends before it leaves the output empty, as it was emptied here before.
    struct EmptyUnlessFilled
    {
        // The destructor covers the returns that come before GetCode, so that an old result cannot
        // be taken for the new one.
        PdInstructionList& m_Output;
        bool m_bFilled = false;
        ~EmptyUnlessFilled()
        {
            if (!m_bFilled)
                m_Output.Empty();
        }
    } output{*m_pOutput};
    EliminateExtraneousNodes();
    if (const LONG status = EliminateHorizontalWires())
        return status;
    EliminateExtraneousNodes();
    if (m_aElements.empty())
        return 0;
    // Serial and parallel merges feed each other: joining two branches can leave a node with one
    // element on each side, which the node cleanup dissolves so that the next serial pass can go
    // on. The loop ends with a round in which neither merged anything.
    for (;;)
    {
        LONG status = 0;
        const int serial = CombineSerial(&status);
        if (status != 0)
            return status;
        const int parallel = CombineParallel(&status);
        if (status != 0)
            return status;
        EliminateExtraneousNodes();
        if (!serial && !parallel)
            break;
    }
    // Boxes of several power inputs leave markers (or calls) in the code for the steps below;
    // code without any, nearly all code, needs none of their walks over it.
    bool markers = false;
    LONG status = GetCode(markers);
    // Set even when GetCode failed, because it empties the output itself in that case.
    output.m_bFilled = true;
    if (status != 0 || !markers)
        return status;
    status = SpecialIECRS_IECSRProcessing();
    // The counter steps return their marker errors unlogged, so they are logged here. The
    // set/reset and call steps log such errors themselves.
    if (status == 0)
        status = LogError(SpecialCTU_CTD_CTUDProcessing(), 255, 255, -1);
    if (status == 0)
        status = SpecialSubroutineProcessing();
    if (status == 0)
        status = LogError(SpecialIECCTU_IECCTDProcessing(), 255, 255, -1);
    return status;
}

LONG PdZelLADCompiler::GetCode(bool& markers)
{
    markers = false;
    // A rung that could be reduced holds a single element at this point. More than one means that
    // some parts could not be joined in series or in parallel.
    if (m_aElements.size() != 1)
    {
        m_pOutput->Empty();
        return LogError(SC_NC_NOT_CONNECTED, 255, 255, -1);
    }
    ELEMENT* pElement = m_aElements.front().get();
    const bool standAlone = pElement->m_Code.size() == 1 && IsStandAloneId(pElement->m_Code[0]->GetID());
    // Without EF_OWN no contact was generated, so an output would stand directly at the rail. That
    // is accepted only for a single instruction whose id is among the stand-alone ones.
    if ((pElement->m_dwFlags & EF_OWN) == 0 && !standAlone)
    {
        m_pOutput->Empty();
        return LogError(SC_NC_OUTPUT_AT_RAIL, pElement->m_pCell->Row(), pElement->m_pCell->Col(), -1);
    }
    m_aTaken.clear();
    for (const auto& item : pElement->m_Code)
    {
        // Reports in passing whether a marker or call was seen, which lets GenerateCode skip the
        // later steps for the other networks.
        markers = markers || IsMarkerId(item->GetID());
        m_aTaken.push_back({item.get(), item.m_pOperandsOf});
    }
    // The network's last code is refilled where it lies instead of emptied and appended to.
    m_pOutput->ReplaceByTaken(m_aTaken);
    m_aTaken.clear();
    // The instructions have given up their contents to the output, so they go back through
    // GiveTaken instead of Give.
    for (auto& item : pElement->m_Code)
        m_Stock.GiveTaken(std::move(item.m_pInstruction));
    pElement->m_Code.clear();
    return 0;
}

LONG PdZelLADCompiler::BuildInstruction(WORD id, WORD subId, PdInstruction& instruction)
{
    // The instruction comes empty from the stock.
    instruction.SetID(id);
    // The operands of a network's cell without symbols go straight into the instruction's
    // own list: the list in between only passed them on (a call, whose target comes first,
    // and symbols, switched in the list's context, still take it).
    PdOperandList* pOwn = instruction.GetModelOperands();
    const PdCellElement* pCell = m_bInternalStore ? nullptr : Cell(m_nRow, m_nCol);
    if (pOwn != nullptr && pCell != nullptr && id != NC_ID_CALL && !pCell->GetOperands().HasVariables())
    {
        // Without operands there is no type to derive from them, so the question whether the id is
        // overloaded is skipped.
        if (pCell->GetOperands().GetSize() == 0)
            return 0;
        *pOwn = pCell->GetOperands();
        return BuildOverloaded(id, subId, instruction, *pOwn);
    }
    PdOperandList& operands = m_BuildOperands;
    operands.Empty();
    operands.SetContainer(m_pOutput->GetContainer());
    operands.StopUseReports();
    LONG status = GetOperands(operands);
    if (status != 0)
        return LogError(status, 255, 255, -1);
    if (id == NC_ID_CALL)
    {
        // Operand 0 of a call names the subroutine it calls.
        ADDRESS_STRUCT target;
        target.m_eMode = ADDR_DIRECT;
        target.m_eArea = AREA_SBR;
        target.m_eSize = OPSIZE_WORD;
        // The call's sub-id becomes the offset of the address that is inserted at index 0; the
        // parameters of the call move up by one.
        target.m_ulOffset = subId;
        PdAddressOperand called(target);
        operands.InsertAt(0, &called);
    }
    if (operands.GetSize() > 0)
    {
        status = BuildOverloaded(id, subId, instruction, operands);
        if (status != 0)
            return status;
        // Symbols are resolved after BuildOverloaded, so the type is determined from the operands
        // as the network holds them.
        if (operands.HasVariables())
            operands.SwitchToValue(0);
        instruction.TakeOperands(operands);
    }
    return 0;
}

inline LONG PdZelLADCompiler::BuildOverloaded(WORD id, WORD subId, PdInstruction& instruction, PdOperandList& operands)
{
    CComPtr<ISigZelServer>& server = BuildServer();
    int overloaded = 0;
    // Question 0 asks whether the id is overloaded, with the sub-id as key. Without a server the
    // id stays as it is; a failed question is logged and not kept, so it is asked again next time.
    if (server && !KnownAnswer(server, 0, id, subId, overloaded))
    {
        const HRESULT hr = server->GetInstructionIsOverloaded(id, subId, &overloaded);
        if (FAILED(hr))
            return LogError(hr, 255, 255, -1);
        KeepAnswer(server, 0, id, subId, overloaded);
    }
    if (overloaded)
    {
        OVERLOADED_INST_TYPE type = OVERLOADED_WORD;
        eSIGZel_LITERAL_TYPE literalType = eSIGZel_LITERAL_BOOL;
        LONG status = m_Utils.DetermineOverloadedInstType(m_Pou, id, operands, type, literalType);
        if (status != 0)
            return LogError(status, m_nRow, m_nCol, -1);
        // An overloaded id stands for several instructions; the type found from the operands
        // selects the one that goes into the code.
        status = PdZelCompileUtils::ChangeOverloadedInstID(instruction, type);
        if (status != 0)
            return LogError(status, 255, 255, -1);
    }
    return 0;
}

// Leaves its result in m_Expansion, which the next call empties. A caller has to take the
// instructions out before it expands anything else.
LONG PdZelLADCompiler::Expand(PdInstruction& instruction, int form, INSTRUCTION_VERSION version)
{
    m_Expansion.Empty();
    m_Expansion.SetContainer(m_pOutput->GetContainer());
    CWordArray errors;
    const LONG status =
        m_Expansion.MacroExpansion(m_nMode, PD_LANG_LAD, form, instruction, m_Pou, m_nNetwork,
                                   static_cast<WORD>(m_nRow), static_cast<WORD>(m_nCol), errors, version);
    m_nErrorCount += errors.GetSize();
    // A status of error class 8 does not stop the compile: it is turned into 0, while the errors
    // counted above remain in m_nErrorCount.
    if (status != 0 && PdZelCompileUtils::GetErrorClass(status) != 8)
        return status;
    return 0;
}

// The servers found belong to the output's container: another container asks anew.
inline void PdZelLADCompiler::ServersFollowOutput()
{
    if (m_pServerContainer != m_pOutput->GetContainer())
    {
        m_pServerContainer = m_pOutput->GetContainer();
        m_pBuildServer = nullptr;
        m_pExpansionServer = nullptr;
    }
}

inline CComPtr<ISigZelServer>& PdZelLADCompiler::BuildServer()
{
    ServersFollowOutput();
    if (m_pBuildServer == nullptr)
        m_pBuildServer = std::addressof(PdSigServerOf(m_pOutput->GetContainer()));
    return *m_pBuildServer;
}

inline CComPtr<ISigZelServer>& PdZelLADCompiler::ExpansionServer()
{
    ServersFollowOutput();
    if (m_pExpansionServer == nullptr)
    {
        // The server the expansion list asks (Expand gives it the same container).
        m_Expansion.SetContainer(m_pOutput->GetContainer());
        m_pExpansionServer = std::addressof(m_Expansion.GetSigServer());
    }
    return *m_pExpansionServer;
}

// The macro expansion sends the ids 20 to 29 (contacts and plain coils) to its one-to-one
// form: with the CPU's support of the id (GetSupported answering S_OK), the native id of
// the version and the instruction's operands without the empty slots. Without an enable
// output, for a supported id whose slots are all filled, that is the instruction itself
// under the native id, with a cleared status: it is taken as it is instead of being copied
// into the expansion list and out again. Any other case (an id not supported, a failing
// server, an empty slot) is left to Expand, which logs and fails as it does.
inline bool PdZelLADCompiler::ExpandsToItself(PdInstruction& instruction, INSTRUCTION_VERSION version)
{
    const WORD id = instruction.GetID();
    if (id < 20 || id > 29)
        return false;
    for (int i = 0; i < instruction.GetNumOperands(); ++i)
    {
        const CBaseOperand* pOperand = nullptr;
        instruction.GetOperandAt(static_cast<WORD>(i), pOperand);
        if (pOperand == nullptr)
            return false;
    }
    // The native id is looked up before the instruction is touched, so an instruction answered
    // with false reaches Expand unchanged.
    const int native = NativeIdOf(id, version);
    if (native < 0)
        return false;
    instruction.SetID(static_cast<WORD>(native));
    instruction.ClearExeStatus();
    return true;
}

// The native id that ExpandsToItself gives an id of 20 to 29, or -1 for an id left to Expand.
inline int PdZelLADCompiler::NativeIdOf(WORD id, INSTRUCTION_VERSION version)
{
    ISigZelServer* pServer = ExpansionServer();
    if (pServer == nullptr)
        return -1;
    int native = -1;
    if (!KnownAnswer(pServer, 1, id, version, native))
    {
        int supported = 0;
        if (pServer->GetSupported(id, 0, &supported) != S_OK || supported == 0 ||
            FAILED(pServer->GetSTLConversionVersion(id, version, &native)))
            native = -1;
        // A negative answer is kept as well, so an unsupported id costs the server one round of
        // questions as long as the list has room. Here the key is the version, not the sub-id.
        KeepAnswer(pServer, 1, id, version, native);
    }
    return native;
}

// The cell's operands when the element's instruction is what BuildInstruction and
// ExpandsToItself would make of them without changing them: an id of 20 to 29 that is not
// overloaded, of a network's cell whose operands are all there and none of them a symbol;
// else null. The instruction then gets the native id, and the operands where it is stored.
const PdOperandList* PdZelLADCompiler::OperandsExpandingToThemselves(WORD id, WORD subId, INSTRUCTION_VERSION version,
                                                                     int& native)
{
    native = -1;
    const PdCellElement* pCell = m_bInternalStore ? nullptr : Cell(m_nRow, m_nCol);
    if (pCell == nullptr || id < 20 || id > 29)
        return nullptr;
    const PdOperandList& operands = pCell->GetOperands();
    // An instruction without operands goes the ordinary way, as does one with symbols, which have
    // to be switched to values first.
    if (operands.GetSize() == 0 || operands.HasVariables())
        return nullptr;
    for (int i = 0; i < operands.GetSize(); ++i)
    {
        if (operands.GetAt(static_cast<WORD>(i)) == nullptr)
            return nullptr;
    }
    CComPtr<ISigZelServer>& server = BuildServer();
    int overloaded = 0;
    if (server && !KnownAnswer(server, 0, id, subId, overloaded))
    {
        if (FAILED(server->GetInstructionIsOverloaded(id, subId, &overloaded)))
            return nullptr; // BuildInstruction asks again and reports the failure
        KeepAnswer(server, 0, id, subId, overloaded);
    }
    if (overloaded)
        return nullptr;
    native = NativeIdOf(id, version);
    // A null result means that the caller must build the instruction in full. If it is not null,
    // native holds the id to use, and the list still belongs to the cell.
    return native < 0 ? nullptr : &operands;
}

inline bool PdZelLADCompiler::KnownAnswer(const ISigZelServer* pServer, int question, WORD id, int key,
                                          int& answer) const
{
    // The lists are short, 16 entries at most, so they are searched from the front. Server, id and
    // key must all match.
    for (const SERVER_ANSWER& known : m_aServerAnswers[question])
    {
        if (known.m_pServer == pServer && known.m_nId == id && known.m_nKey == key)
        {
            answer = known.m_nAnswer;
            return true;
        }
    }
    return false;
}

void PdZelLADCompiler::KeepAnswer(const ISigZelServer* pServer, int question, WORD id, int key, int answer)
{
    // A network asks about a few ids; one of many different ones asks each time.
    if (m_aServerAnswers[question].size() < 16)
        m_aServerAnswers[question].push_back({pServer, id, key, answer});
}

// Puts the instruction of the element's own cell in front of the code gathered so far. The serial
// merges append what follows a contact first; how the contact itself starts is decided here, when
// its place in the rung is known.
LONG PdZelLADCompiler::GenerateOwnInstruction(ELEMENT* pElement, int form)
{
    m_nRow = pElement->m_pCell->Row();
    m_nCol = pElement->m_pCell->Col();
    WORD id = 0;
    WORD subId = 0;
    pElement->m_pCell->GetInstructionId(id, subId);
    if (form != 1 && IsAndOnlyId(id))
        return LogError(SC_NC_CANNOT_START_LEVEL, m_nRow, m_nCol, -1);
    std::unique_ptr<PdInstruction> pInstruction = m_Stock.New(m_pOutput->GetContainer());
    // Form 0 takes version 0, form 2 version 2 and form 1 version 1, except that ids 24 to 26 in
    // form 1 use version 0. So id 24 with form 1 asks for version 0, while id 21 asks for version
    // 1.
    const INSTRUCTION_VERSION version = form == 0 ? 0 : form == 2 ? 2 : (IsAndOnlyId(id) ? 0 : 1);
    int native = -1;
    LONG status = 0;
    if (const PdOperandList* pOperands = OperandsExpandingToThemselves(id, subId, version, native))
    {
        pInstruction->SetID(static_cast<WORD>(native));
        pInstruction->ClearExeStatus();
        pElement->m_Code.insert(pElement->m_Code.begin(), CODE_ITEM(std::move(pInstruction), pOperands));
    }
    else if ((status = BuildInstruction(id, subId, *pInstruction)) == 0 && ExpandsToItself(*pInstruction, version))
        pElement->m_Code.insert(pElement->m_Code.begin(), std::move(pInstruction));
    else
    {
        if (status == 0)
            status = Expand(*pInstruction, 0, version);
        // The built instruction was only the input of the expansion. It goes back to the stock
        // before the status is looked at, so that a failure does not lose it.
        m_Stock.Give(std::move(pInstruction));
        if (status != 0)
            return status;
        if (m_Expansion.GetSize() > 0)
            pElement->m_Code.insert(pElement->m_Code.begin(), m_Stock.Take(m_Expansion[0]));
    }
    // EF_OWN is what GetCode asks for later, and EF_LOAD what the merges use to choose between
    // plain appending and a joining instruction.
    pElement->m_dwFlags |= EF_OWN | EF_GENERATED;
    if (form == 0)
        pElement->m_dwFlags |= EF_LOAD;
    if (form == 1 && IsAndOnlyId(id))
        pElement->m_dwFlags |= EF_AND_ONLY;
    if (form == 1 && (id == NC_ID_SR || id == NC_ID_RS))
        pElement->m_dwFlags |= EF_SET_RESET;
    return 0;
}

// An output that ends the rung is appended behind the element's code. One in the middle of the
// rung is expanded in form 1 and put in front, because whatever was gathered from its right must
// run after it.
LONG PdZelLADCompiler::GenerateOutputInstruction(ELEMENT* pElement)
{
    m_nRow = pElement->m_pCell->Row();
    m_nCol = pElement->m_pCell->Col();
    WORD id = 0;
    WORD subId = 0;
    pElement->m_pCell->GetInstructionId(id, subId);
    // The instruction built goes into the code itself when it expands to itself, else back
    // to the stock at the end.
    NcInstructionStock::Loan built(m_Stock, m_pOutput->GetContainer());
    PdInstruction& instruction = *built;
    INSTRUCTION_VERSION version = 0;
    // A lower power row of a call box is expanded with version 2, the top row with version 0.
    if (id == NC_ID_CALL && pElement->m_pCell->GetBoxTop() == 0)
        version = 2;
    if (id == 435)
        version = IsRail(pElement->m_pLeft) && pElement->m_pLeftCell == nullptr ? 0 : 1;
    // An element that already has the rung's end in it does not get a second one, even if it
    // touches the output node.
    const bool rungEnd = IsOutputNode(pElement->m_pRight) && (pElement->m_dwFlags & EF_RUNG_END) == 0;
    int native = -1;
    if (const PdOperandList* pOperands = rungEnd ? OperandsExpandingToThemselves(id, subId, version, native) : nullptr)
    {
        instruction.SetID(static_cast<WORD>(native));
        instruction.ClearExeStatus();
        // Release takes the instruction out of the loan, which would otherwise return it to the
        // stock at the end of the scope while the code still uses it.
        pElement->m_Code.emplace_back(built.Release(), pOperands);
        pElement->m_dwFlags |= EF_RUNG_END | EF_GENERATED;
        return 0;
    }
    LONG status = BuildInstruction(id, subId, instruction);
    if (status != 0)
        return status;
    if (rungEnd)
    {
        pElement->m_dwFlags |= EF_RUNG_END;
        if (ExpandsToItself(instruction, version))
        {
            pElement->m_Code.push_back(built.Release());
            pElement->m_dwFlags |= EF_GENERATED;
            return 0;
        }
        status = Expand(instruction, 0, version);
        if (status != 0)
            return status;
        for (int i = 0; i < m_Expansion.GetSize(); ++i)
            pElement->m_Code.push_back(m_Stock.Take(m_Expansion[i]));
    }
    else
    {
        pElement->m_dwFlags |= EF_MID_OUTPUT;
        status = Expand(instruction, 1, version);
        if (status != 0)
            return status;
        // Collected first and inserted as one block: inserting the instructions at the front one
        // by one would reverse their order.
        std::vector<CODE_ITEM> front;
        for (int i = 0; i < m_Expansion.GetSize(); ++i)
            front.emplace_back(m_Stock.Take(m_Expansion[i]));
        pElement->m_Code.insert(pElement->m_Code.begin(), std::make_move_iterator(front.begin()),
                                std::make_move_iterator(front.end()));
    }
    pElement->m_dwFlags |= EF_GENERATED;
    return 0;
}

inline void PdZelLADCompiler::GenerateStackInstruction(ELEMENT* pElement, WORD id, bool atEnd)
{
    std::unique_ptr<PdInstruction> pInstruction = m_Stock.New(m_pOutput->GetContainer());
    pInstruction->SetID(id);
    if (atEnd)
        pElement->m_Code.push_back(std::move(pInstruction));
    else
        pElement->m_Code.insert(pElement->m_Code.begin(), std::move(pInstruction));
}

void PdZelLADCompiler::GenerateLocalInstruction(ELEMENT* pElement, WORD id, const PdAddressOperand& bit)
{
    std::unique_ptr<PdInstruction> pInstruction = m_Stock.New(m_pOutput->GetContainer());
    pInstruction->SetID(id);
    pInstruction->AddOperand(&bit);
    pElement->m_Code.push_back(std::move(pInstruction));
}

LONG PdZelLADCompiler::GenerateALDInstruction(ELEMENT* pElement)
{
    GenerateStackInstruction(pElement, NC_ID_ALD, true);
    return 0;
}

LONG PdZelLADCompiler::GenerateOLDInstruction(ELEMENT* pElement)
{
    GenerateStackInstruction(pElement, NC_ID_OLD, true);
    return 0;
}

LONG PdZelLADCompiler::GenerateLocalOutputInstruction(ELEMENT* pElement, const PdAddressOperand& bit)
{
    GenerateLocalInstruction(pElement, NC_ID_ASSIGN, bit);
    return 0;
}

LONG PdZelLADCompiler::GenerateLocalORInstruction(ELEMENT* pElement, const PdAddressOperand& bit)
{
    GenerateLocalInstruction(pElement, NC_ID_O, bit);
    return 0;
}

// Stops at offset 0, which cannot be lowered. The limit for the scratch bits lies higher and is
// kept by DecrementScratchBit.
void PdZelLADCompiler::DecrementMemoryBit(PdAddressOperand& bit)
{
    ADDRESS_STRUCT address = bit.GetAddress();
    if (address.m_ulOffset > 0)
        --address.m_ulOffset;
    bit.SetAddress(address);
}

void PdZelLADCompiler::IncrementMemoryBit(PdAddressOperand& bit)
{
    ADDRESS_STRUCT address = bit.GetAddress();
    ++address.m_ulOffset;
    bit.SetAddress(address);
}

// A push saves the logic result at the node where the branches part. At the rail, or without a
// left node, there is no result to save, so this is refused.
LONG PdZelLADCompiler::GenerateLPSInstruction(ELEMENT* pElement)
{
    m_nRow = pElement->m_pCell->Row();
    m_nCol = pElement->m_pCell->Col();
    if (pElement->m_pLeft == nullptr || IsRail(pElement->m_pLeft))
        return LogError(SC_NC_BAD_STRUCTURE, m_nRow, m_nCol, -1);
    GenerateStackInstruction(pElement, NC_ID_LPS, false);
    // The code no longer starts with a load. EF_LPS tells the next parallel merge at this node
    // that the value is still on the stack.
    pElement->m_dwFlags = (pElement->m_dwFlags & ~EF_LOAD) | EF_LPS;
    return 0;
}

// Makes room for a further branch. Code of the form LPS, a, LPP, b turns into LPS, a, LRD, b, so
// the saved value stays on the stack and the LPP in front of the next branch removes it.
LONG PdZelLADCompiler::GenerateLRDInstruction(ELEMENT* pElement)
{
    // The first pop that closes the outer push becomes a read. A parallel merge asks this of
    // a growing code again and again: what was read before, unchanged, is not read again
    // (read from the start it would pass as it did and end at the read made last).
    std::vector<CODE_ITEM>& code = pElement->m_Code;
    size_t i = 0;
    int depth = 0;
    // Resuming needs the same first instruction and a code at least as long as before. Otherwise
    // the remembered position says nothing about the present code, and reading starts at the
    // front.
    if (!code.empty() && code.front().get() == pElement->m_pStackFirst && pElement->m_nStackRead <= code.size())
    {
        i = pElement->m_nStackRead;
        depth = pElement->m_nStackDepth;
    }
    for (; i < code.size(); ++i)
    {
        PdInstruction& instruction = *code[i];
        const WORD id = instruction.GetID();
        // In mode 1 the ids 855 and 857 count as pushes too, so that a pop belonging to them is
        // not mistaken for the one that closes the outer push.
        if (id == NC_ID_LPS || (m_nMode == 1 && (id == 855 || id == 857)))
            ++depth;
        else if (id == NC_ID_LPP)
        {
            if (depth == 0)
                return LogError(SC_NC_LPP_WITHOUT_LPS, 255, 255, -1);
            if (depth == 1)
            {
                instruction.SetID(NC_ID_LRD);
                // Reading goes on behind the new LRD with depth 1, since a read leaves the pushed
                // value on the stack.
                pElement->m_nStackRead = i + 1;
                pElement->m_nStackDepth = 1;
                pElement->m_pStackFirst = code.front().get();
                return 0;
            }
            --depth;
        }
    }
    pElement->m_nStackRead = code.size();
    pElement->m_nStackDepth = depth;
    pElement->m_pStackFirst = code.empty() ? nullptr : code.front().get();
    return 0;
}

// The last branch takes the saved value off the stack. With the pop in front, the code no longer
// begins with a load.
LONG PdZelLADCompiler::GenerateLPPInstruction(ELEMENT* pElement)
{
    GenerateStackInstruction(pElement, NC_ID_LPP, false);
    pElement->m_dwFlags &= ~EF_LOAD;
    return 0;
}

LONG PdZelLADCompiler::DecrementScratchBit()
{
    // The scratch bits run from L63.7 down to L60.1; L60.0 is the call boxes' enable bit
    // and L59 belongs to the user. A merge moves down first and keeps its result in the bit
    // above, so the bit may come to rest on L60.0 once L60.1 is taken; a network that needs
    // more fails instead of overwriting them.
    const DWORD offset = m_Scratch.GetOffset();
    // 481 may still step down to 480, but a step from 480 fails before anything is changed.
    if (offset <= 60 * 8)
        return LogError(SC_NC_SCRATCH_EXHAUSTED, m_nRow, m_nCol, -1);
    DecrementMemoryBit(m_Scratch);
    return 0;
}

// Appends the code of the right element to that of the left one. The left element's own
// instruction may still be missing: for contacts A and B and a coil, B and then the coil are
// appended, and FinalElement puts the load of A in front at the end.
LONG PdZelLADCompiler::SerialMerge(ELEMENT* pL, ELEMENT* pE)
{
    // Anchored means that the left element starts at a junction inside the rung. A logic level is
    // then already on the stack, and a block with its own load must be joined to it.
    const bool anchored = !IsRail(pL->m_pLeft);
    auto appendCode = [&]()
    {
        for (auto& item : pE->m_Code)
            pL->m_Code.push_back(std::move(item));
        pE->m_Code.clear();
    };
    auto refuse = [&]() { return LogError(SC_NC_CANNOT_START_LEVEL, pE->m_pCell->Row(), pE->m_pCell->Col(), -1); };
    if ((pE->m_dwFlags & EF_LOAD) != 0)
    {
        if ((pE->m_dwFlags & EF_RUNG_END) != 0)
        {
            // The right part ends the rung, so an ALD behind it would come after the output. It is
            // placed behind the left part instead, where it joins that part to the level of the
            // junction.
            if (anchored)
            {
                if (((pL->m_dwFlags | pE->m_dwFlags) & EF_AND_ONLY) != 0)
                    return refuse();
                GenerateALDInstruction(pL);
            }
            appendCode();
            pL->m_dwFlags |= pE->m_dwFlags & ~(EF_LOAD | EF_GENERATED);
            return 0;
        }
        // An instruction that cannot start a level cannot be combined through ALD, so the drawing
        // is refused here.
        if ((pE->m_dwFlags & EF_AND_ONLY) != 0 || ((pL->m_dwFlags & EF_AND_ONLY) != 0 && anchored))
            return refuse();
        // Two blocks with loads of their own: the left code, the right code, then ALD to join the
        // two levels.
        appendCode();
        GenerateALDInstruction(pL);
        return 0;
    }
    if ((pE->m_dwFlags & EF_GENERATED) == 0)
    {
        const WORD id = pE->m_pCell->GetInstId();
        // These boxes cannot continue a row that has something to their left.
        if (id == 430 || id == 432 || id == 433)
            return LogError(SC_NC_NOT_IN_SERIES, pE->m_pCell->Row(), pE->m_pCell->Col(), -1);
        const LONG status = IsOutput(id) ? GenerateOutputInstruction(pE) : GenerateANDInstruction(pE);
        if (status != 0)
            return status;
    }
    else if ((pE->m_dwFlags & EF_LPS) != 0)
        pE->m_dwFlags &= ~EF_LPS;
    // An output is about to act on the left part alone, although that part stands on its own
    // level. The ALD first joins it to the junction's level, so the output receives the whole
    // condition.
    if (anchored && (pL->m_dwFlags & EF_LOAD) != 0 &&
        ((pE->m_dwFlags & EF_RUNG_END) != 0 ||
         ((pE->m_dwFlags & EF_MID_OUTPUT) != 0 && (pL->m_dwFlags & EF_MID_OUTPUT) == 0)))
    {
        if ((pL->m_dwFlags & EF_AND_ONLY) != 0)
            return refuse();
        GenerateALDInstruction(pL);
    }
    appendCode();
    // Whether the group ends in a set/reset box is decided by its right end, so the left element's
    // flag is dropped and the right one's is taken over.
    pL->m_dwFlags &= ~EF_SET_RESET;
    pL->m_dwFlags |= pE->m_dwFlags & ~EF_GENERATED;
    return 0;
}

// Joins branch pF below to branch pE above. Without outputs the branches are combined by OR. With
// outputs inside, each branch must start from the value at the junction, so it is saved with LPS,
// read with LRD and taken off with LPP.
LONG PdZelLADCompiler::ParallelMerge(ELEMENT* pE, ELEMENT* pF, NODE* n1, NODE* n2)
{
    const bool atRail = IsRail(n1);
    // Turns an id that may not stand in a parallel branch, or not directly at the rail, into its
    // error. The order matters: the specific ids at the rail have their own errors and must be
    // tested before the general output test.
    auto refuseAtRail = [&](ELEMENT* pX, WORD id) -> LONG
    {
        const int r = pX->m_pCell->Row();
        const int c = pX->m_pCell->Col();
        if (id == 430 || id == 432 || id == 433 || id == 435)
            return LogError(SC_NC_NOT_IN_SERIES, r, c, -1);
        if (atRail && id == 35)
            return LogError(SC_NC_OUTPUT_AT_RAIL, r, c, -1);
        if (atRail && (id == 367 || id == 436 || id == 437 || id == 455))
            return LogError(SC_NC_CONTROL_AT_RAIL, r, c, -1);
        if (atRail && IsOutput(id))
            return LogError(SC_NC_OUTPUT_AT_RAIL, r, c, -1);
        return 0;
    };
    const DWORD F_MID_OR_END = EF_RUNG_END | EF_MID_OUTPUT;
    if ((pE->m_dwFlags & EF_GENERATED) == 0)
    {
        const WORD id = pE->m_pCell->GetInstId();
        if (const LONG status = refuseAtRail(pE, id))
            return status;
        LONG status = 0;
        // Three ways to start the upper branch: as an output, as an AND on the junction's value if
        // one of the branches contains an output, or as a load of its own. At the rail there is no
        // junction value, so the load is used there.
        if (IsOutput(id))
            status = GenerateOutputInstruction(pE);
        else if (!atRail && ((pE->m_dwFlags & F_MID_OR_END) != 0 || (pF->m_dwFlags & F_MID_OR_END) != 0 ||
                             ((pF->m_dwFlags & EF_GENERATED) == 0 && IsOutput(pF->m_pCell->GetInstId()))))
            status = GenerateANDInstruction(pE);
        else
            status = GenerateLOADInstruction(pE);
        if (status != 0)
            return status;
    }
    if ((pF->m_dwFlags & EF_GENERATED) == 0)
    {
        const WORD id = pF->m_pCell->GetInstId();
        if (const LONG status = refuseAtRail(pF, id))
            return status;
        LONG status = 0;
        if (IsOutput(id))
            status = GenerateOutputInstruction(pF);
        else if ((pF->m_dwFlags & F_MID_OR_END) != 0 || (pE->m_dwFlags & EF_MID_OUTPUT) != 0 ||
                 ((pE->m_dwFlags & EF_OWN) != 0 && (pE->m_dwFlags & EF_RUNG_END) != 0))
            status = atRail ? GenerateLOADInstruction(pF) : GenerateANDInstruction(pF);
        else
            status = pF->m_Code.empty() ? GenerateORInstruction(pF) : GenerateLOADInstruction(pF);
        if (status != 0)
            return status;
    }
    const bool eMid = (pE->m_dwFlags & EF_MID_OUTPUT) != 0;
    const bool fMid = (pF->m_dwFlags & EF_MID_OUTPUT) != 0;
    const bool n2Output = IsOutputNode(n2);
    bool stepped = false;
    // The upper code already begins with a push from an earlier merge, so this is at least the
    // third branch. The former last pop becomes a read, and the new branch gets the pop.
    if ((pE->m_dwFlags & EF_LPS) != 0)
    {
        if (LONG status = GenerateLRDInstruction(pE))
            return status;
        if (LONG status = GenerateLPPInstruction(pF))
            return status;
        stepped = true;
    }
    else if (eMid || (fMid && !n2Output) || ((pE->m_dwFlags & EF_OWN) != 0 && (pE->m_dwFlags & EF_RUNG_END) != 0))
    {
        // Branches at the rail begin with loads of their own and share no earlier result, so no
        // push or pop is needed.
        if (!atRail)
        {
            if (LONG status = GenerateLPSInstruction(pE))
                return status;
            if (LONG status = GenerateLPPInstruction(pF))
                return status;
        }
        stepped = true;
    }
    // The rung goes on behind node n2, so the results of the branches have to be combined while
    // the stack is in use. A scratch bit is reserved for that before any code is written.
    if (stepped && (eMid || fMid) && !n2Output && !atRail)
    {
        if (LONG status = DecrementScratchBit())
            return status;
    }
    auto appendF = [&]()
    {
        for (auto& item : pF->m_Code)
            pE->m_Code.push_back(std::move(item));
        pF->m_Code.clear();
    };
    if (eMid || fMid)
    {
        if (atRail)
        {
            appendF();
            GenerateOLDInstruction(pE);
        }
        else if (n2Output)
            appendF();
        else
        {
            // The bit just above the new position carries the result. The first such merge lowers
            // 511 to 510 and uses 511, L63.7: the upper branch ends by assigning it and the lower
            // one by OR with it. A third branch then uses 510, L63.6.
            PdAddressOperand bit(m_Scratch.GetAddress());
            IncrementMemoryBit(bit);
            GenerateLocalOutputInstruction(pE, bit);
            GenerateLocalORInstruction(pF, bit);
            appendF();
        }
    }
    else if ((pF->m_dwFlags & EF_LOAD) == 0 || ((pE->m_dwFlags | pF->m_dwFlags) & EF_RUNG_END) != 0)
        appendF();
    else
    {
        // Both branches are complete blocks on levels of their own, which OLD joins into one.
        appendF();
        GenerateOLDInstruction(pE);
    }
    // The pair now begins as pE does, so pF's load says nothing about it. The remaining flags pass
    // to pE, among them the marks for outputs inside and at the rung's end.
    pF->m_dwFlags &= ~EF_LOAD;
    pE->m_dwFlags |= pF->m_dwFlags & ~(EF_LOAD | EF_GENERATED);
    return 0;
}

// Deals with the one element left. If its own instruction is still missing, it is generated now;
// if it is there, the element only has to prove that the rung ends in an output or a set/reset
// box.
LONG PdZelLADCompiler::FinalElement(ELEMENT* pElement, int& generated)
{
    generated = 0;
    const int r = pElement->m_pCell->Row();
    const int c = pElement->m_pCell->Col();
    if ((pElement->m_dwFlags & EF_GENERATED) != 0)
    {
        if ((pElement->m_dwFlags & (EF_RUNG_END | EF_SET_RESET)) == 0)
            return LogError(SC_NC_NO_RUNG_END, 255, 255, -1);
        return 0;
    }
    const WORD id = pElement->m_pCell->GetInstId();
    const bool atRail = IsRail(pElement->m_pLeft);
    if (atRail && id == 35)
        return LogError(SC_NC_OUTPUT_AT_RAIL, r, c, -1);
    if (atRail && (id == 367 || id == 436 || id == 437 || id == 455))
        return LogError(SC_NC_CONTROL_AT_RAIL, r, c, -1);
    // Counts as progress for CombineParallel, so GenerateCode makes one more round. In that round
    // the instruction exists and the end of the rung is checked above.
    generated = 1;
    if (IsOutput(id))
        return GenerateOutputInstruction(pElement);
    // The first contact of a finished rung gets its load here, in front of all that the serial
    // merges appended to it.
    if ((pElement->m_dwFlags & (EF_RUNG_END | EF_SET_RESET)) != 0)
        return GenerateLOADInstruction(pElement);
    return LogError(SC_NC_NO_RUNG_END, 255, 255, -1);
}

// ---------------------------------------------------------------------------------------
// Post-processing of boxes with several power inputs.

inline bool PdZelLADCompiler::IsMarkerId(WORD id)
{
    // The list must contain each id that the steps below search for. GenerateCode does not run
    // them for code in which none of these ids was found.
    return id == 870 || id == 871 || (id >= 700 && id <= 702) || (id >= 872 && id <= 874) || id == NC_ID_CALL;
}

LONG PdZelLADCompiler::SpecialIECRS_IECSRProcessing()
{
    const int first870 = m_pOutput->Find(870, 0);
    const int first871 = m_pOutput->Find(871, 0);
    if (first870 < 0 && first871 < 0)
        return 0;
    // One network can hold one set/reset box: neither both kinds of marker nor, as tested at the
    // end, a second pair is accepted.
    if (first870 >= 0 && first871 >= 0)
        return LogError(SC_NC_BAD_STRUCTURE, 255, 255, -1);
    const WORD marker = first870 >= 0 ? 870 : 871;
    const int first = first870 >= 0 ? first870 : first871;
    // Copied before the removal, because the operands of the box come from the first marker and
    // are needed for the expansion.
    PdInstruction copy((*m_pOutput)[first]);
    m_pOutput->RemoveAt(first);
    const int next = m_pOutput->Find(marker, first);
    if (next < 0)
        return LogError(SC_NC_INTERNAL, 255, 255, -1);
    // The second marker goes, and with it the instruction behind it. From LD a, 870, LD b, 870, X
    // the code becomes LD a, LD b, and the expanded box is inserted at index 2, after both loads.
    m_pOutput->RemoveAt(next);
    if (next < m_pOutput->GetSize())
        m_pOutput->RemoveAt(next);
    copy.SetID(marker == 870 ? NC_ID_SR : NC_ID_RS);
    LONG status = Expand(copy, 0, 2);
    if (status != 0)
        return status;
    for (int i = 0; i < m_Expansion.GetSize(); ++i)
        m_pOutput->InsertAt(next + i, m_Expansion[i]);
    if (m_pOutput->Find(870, next) >= 0 || m_pOutput->Find(871, next) >= 0)
        return LogError(SC_NC_BAD_STRUCTURE, 255, 255, -1);
    return 0;
}

LONG PdZelLADCompiler::SpecialCTU_CTD_CTUDProcessing()
{
    const WORD ids[3] = {700, 701, 702};
    // The number of markers that a counter leaves, one for each of its power inputs. Fewer are not
    // reported here; more are, after the removal.
    const int counts[3] = {2, 2, 3};
    int kind = -1;
    for (int k = 0; k < 3; ++k)
    {
        if (m_pOutput->Find(ids[k], 0) < 0)
            continue;
        if (kind >= 0)
            return SC_NC_COUNTER_MARKERS;
        kind = k;
    }
    if (kind < 0)
        return 0;
    // Counter inputs are levels left on the stack by their loads. A push in the code would shift
    // them, so the combination is refused.
    if (m_pOutput->Find(NC_ID_LPS, 0) >= 0)
        return SC_NC_COUNTER_WITH_LPS;
    PdInstruction copy((*m_pOutput)[m_pOutput->Find(ids[kind], 0)]);
    for (int n = 0; n < counts[kind]; ++n)
    {
        const int at = m_pOutput->Find(ids[kind], 0);
        if (at >= 0)
            m_pOutput->RemoveAt(at);
    }
    if (m_pOutput->Find(ids[kind], 0) >= 0)
        return SC_NC_COUNTER_MARKERS;
    // The single counter instruction stands at the end, where the loads of its inputs have already
    // run.
    m_pOutput->Add(copy);
    return 0;
}

LONG PdZelLADCompiler::SpecialIECCTU_IECCTDProcessing()
{
    const WORD markers[3] = {872, 873, 874};
    const WORD boxes[3] = {300, 301, 302};
    // The third kind needs four markers here, against three in the step for the ids 700 to 702.
    const int counts[3] = {2, 2, 4};
    int kind = -1;
    for (int k = 0; k < 3; ++k)
    {
        if (m_pOutput->Find(markers[k], 0) < 0)
            continue;
        if (kind >= 0)
            return SC_NC_COUNTER_MARKERS;
        kind = k;
    }
    if (kind < 0)
        return 0;
    if (m_pOutput->Find(NC_ID_LPS, 0) >= 0)
        return SC_NC_COUNTER_WITH_LPS;
    PdInstruction copy((*m_pOutput)[m_pOutput->Find(markers[kind], 0)]);
    for (int n = 0; n < counts[kind]; ++n)
    {
        const int at = m_pOutput->Find(markers[kind], 0);
        if (at >= 0)
            m_pOutput->RemoveAt(at);
    }
    if (m_pOutput->Find(markers[kind], 0) >= 0)
        return SC_NC_COUNTER_MARKERS;
    // The copied marker is given the id of the counter box and then expanded in version 2; the
    // resulting instructions are appended behind the loads of the inputs.
    copy.SetID(boxes[kind]);
    const LONG status = Expand(copy, 0, 2);
    if (status != 0)
        return status;
    for (int i = 0; i < m_Expansion.GetSize(); ++i)
        m_pOutput->AddTaken(m_Expansion[i]);
    return 0;
}

// A call with several power inputs arrives as one call per input. Each is replaced by an
// assignment to a bit, and one call with these bits as operands follows. With two inputs, LD a,
// CALL, LD b, CALL becomes LD a, = L60.0, LD b, = L63.7, LD L60.0, CALL, provided no merge has
// used scratch bits.
LONG PdZelLADCompiler::SpecialSubroutineProcessing()
{
    CComPtr<ISigZelServer>& server = PdSigServerOf(m_pOutput->GetContainer());
    for (int i = m_pOutput->Find(NC_ID_CALL, 0); i >= 0 && i < m_pOutput->GetSize(); i = m_pOutput->Find(NC_ID_CALL, i))
    {
        const int subId = (*m_pOutput)[i].GetSubID();
        int top = 0, power = 0, input = 0, eno = 0, output = 0, powers = 0, inputs = 0, outputs = 0;
        if (!server ||
            FAILED(server->GetParamProfileInfo(NC_ID_CALL, subId, &top, &power, &input, &eno, &output, &powers, &inputs,
                                               &outputs, 1)) ||
            powers <= 1)
        {
            // A call with the enable input alone needs no bits and stays as it is. A call whose
            // profile cannot be had is passed over in the same way.
            ++i;
            continue;
        }
        PdInstruction kept((*m_pOutput)[i]);
        auto assignOf = [&](const PdAddressOperand& bit)
        {
            PdInstruction assign(m_pOutput->GetContainer());
            assign.SetID(NC_ID_ASSIGN);
            assign.AddOperand(&bit);
            return assign;
        };
        PdAddressOperand enable(m_Scratch.GetAddress());
        ADDRESS_STRUCT enableAddress = enable.GetAddress();
        // 60 * 8 = 480 is L60.0, which holds the enable input until the call is made.
        enableAddress.m_ulOffset = 60 * 8;
        enable.SetAddress(enableAddress);
        m_pOutput->ReplaceAt(i, assignOf(enable));
        int position = i;
        for (int n = 1; n < powers; ++n)
        {
            int next = position + 1;
            for (; next < m_pOutput->GetSize(); ++next)
            {
                // The sub-id is compared too, so the input of another subroutine's call is not
                // taken for one of this call.
                if ((*m_pOutput)[next].GetID() == NC_ID_CALL && (*m_pOutput)[next].GetSubID() == subId)
                    break;
            }
            if (next >= m_pOutput->GetSize())
                return LogError(SC_NC_INTERNAL, 255, 255, -1);
            // The bit itself is used here: L60.0 is the enable bit.
            if (m_Scratch.GetOffset() <= 60 * 8)
                return LogError(SC_NC_SCRATCH_EXHAUSTED, m_nRow, m_nCol, -1);
            m_pOutput->ReplaceAt(next, assignOf(m_Scratch));
            // Input n becomes operand n, behind the subroutine at index 0. The bit is used first
            // and stepped down afterwards, the other way round from ParallelMerge.
            kept.InsertOperandAt(static_cast<WORD>(n), &m_Scratch);
            if (LONG status = DecrementScratchBit())
                return status;
            position = next;
        }
        PdInstruction load(m_pOutput->GetContainer());
        load.SetID(NC_ID_LD);
        load.AddOperand(&enable);
        // The enable bit is loaded right before the call, because the assignments in between have
        // changed the top of the stack.
        m_pOutput->InsertAt(position + 1, load);
        m_pOutput->InsertAt(position + 2, kept);
        // The load and the call were inserted at position + 1 and position + 2. Going on at
        // position + 3 passes the finished call, which would otherwise be found and split up
        // again.
        i = position + 3;
    }
    return 0;
}

LONG PdZelLADCompiler::VerifyInstructionOperands(WORD id, WORD subId, PdOperandList* pOperands)
{
    // A call is first checked against the subroutine it names. This happens before the test for an
    // empty operand list, as a call without parameters must be checked, too.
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
    // A cell of the network is checked where it stands. Operands that come from the internal store
    // have no such cell and are put into a temporary one.
    if (m_pCheckedCell != nullptr)
        return VerifyElementOperands(*m_pCheckedCell, id, pOperands);
    return CheckInScratchCell(id, subId, pOperands,
                              [&](PdCellElement& cell) { return VerifyElementOperands(cell, id, pOperands); });
}

PdZelLADCompiler::OPERAND_CHECK PdZelLADCompiler::CheckOperand(PdElement& element, ISigZelSignature* signature, WORD id,
                                                               WORD index)
{
    OPERAND_CHECK check;
    OPERAND_FLAGS flags;
    check.m_nStatus = element.GetOperands().Validate(signature, index, flags, 1);
    check.m_dwFlags = flags.m_dwFlags;
    // The name is copied only for an undefined symbol; LogOperandCheck needs it to say which one
    // is missing.
    if ((check.m_dwFlags & OPF_SYMBOL_UNDEFINED) != 0)
        if (const CBaseOperand* pOperand = element.GetOperands().GetAt(index))
            check.m_strSymbol = static_cast<COperand>(*pOperand).m_Variable.m_strName;
    // The device is asked only about an operand the signature takes as it is.
    if (check.m_nStatus == 0 && (check.m_dwFlags & (OPF_PLACEHOLDER | OPF_SYNTAX)) == 0)
        check.m_nDevice = PdZelCompileUtils::CheckOperandForDevice(element.GetOperands(), id, index);
    return check;
}

void PdZelLADCompiler::ForgetCheckedOperands()
{
    // Resets just the slots in use instead of the whole table. This has to happen before the
    // records are cleared, since they hold the slot numbers.
    for (const CHECKED_OPERAND& checked : m_aCheckedOperands)
        m_aCheckedSlots[checked.m_nSlot] = -1;
    m_aCheckedOperands.clear();
    m_pCheckedServer = nullptr;
    m_pCheckedContainer = nullptr;
    for (auto& answers : m_aServerAnswers)
        answers.clear();
}

// The checks of VerifyInstructionOperands on the element that holds the operands (a cell
// of the network, or one made for the operands on their own); apart from it, so that the
// network's own cells are checked without making room for one.
LONG PdZelLADCompiler::VerifyElementOperands(PdElement& element, WORD id, PdOperandList* pOperands)
{
    // A lone address operand (a contact's, a coil's) is checked by nothing but its own fields
    // and the element's signature: its checks are kept for the rest of the network. Any
    // other list is checked operand by operand, as the element's ValidateOperand does, with
    // its signature looked up once.
    const PdOperandList& operands = element.GetOperands();
    const CBaseOperand* pLone = pOperands->GetSize() == 1 && operands.GetSize() == 1 ? operands.GetAt(0) : nullptr;
    // The exact type is compared, not a base class: a derived operand might depend on more than
    // the fields that form the key, and its check could not be reused.
    if (pLone != nullptr && pOperands->GetAt(0) != nullptr && typeid(*pLone) == typeid(PdAddressOperand))
    {
        // The checks kept are of one server: the element's is found once for its container.
        const PdObject* pContainer = element.GetContainer();
        // The server is looked up only when the container changes. If it turns out to be another
        // server, what was kept from the former one no longer holds and is dropped.
        if (pContainer == nullptr || pContainer != m_pCheckedContainer)
        {
            const ISigZelServer* pServer = PdSigServerOf(&element).p;
            if (pServer != m_pCheckedServer)
                ForgetCheckedOperands();
            m_pCheckedServer = pServer;
            m_pCheckedContainer = pContainer;
        }
        const int subId = element.GetSubId();
        const DWORD flags = pLone->GetFlags();
        const ADDRESS_STRUCT& address = static_cast<const PdAddressOperand*>(pLone)->GetAddress();
        const auto same = [&](const CHECKED_OPERAND& known)
        {
            return known.m_nId == id && known.m_nSubId == subId && known.m_dwFlags == flags &&
                   known.m_Address.m_eMode == address.m_eMode && known.m_Address.m_eSize == address.m_eSize &&
                   known.m_Address.m_eArea == address.m_eArea && known.m_Address.m_ulOffset == address.m_ulOffset;
        };
        if (m_aCheckedSlots.empty())
            m_aCheckedSlots.assign(4 * LAD_GRID_SIZE * LAD_GRID_SIZE, -1);
        // The mask works as a remainder only for a table whose size is a power of two, so
        // LAD_GRID_SIZE has to be one.
        const size_t mask = m_aCheckedSlots.size() - 1;
        std::uint64_t hash = (static_cast<std::uint64_t>(address.m_ulOffset) << 32) ^
                             (static_cast<std::uint64_t>(static_cast<DWORD>(address.m_eArea)) << 8) ^
                             (static_cast<std::uint64_t>(id) << 20) ^ static_cast<std::uint64_t>(address.m_eSize) ^
                             (static_cast<std::uint64_t>(address.m_eMode) << 4);
        hash *= 0x9E3779B97F4A7C15ull;
        // Collisions move on to the next slot, with wrap-around at the end. The search stops at an
        // equal record or a free slot, and there are free ones because the table is never more
        // than half full.
        size_t slot = static_cast<size_t>(hash >> 40) & mask;
        while (m_aCheckedSlots[slot] >= 0 && !same(m_aCheckedOperands[static_cast<size_t>(m_aCheckedSlots[slot])]))
            slot = (slot + 1) & mask;
        OPERAND_CHECK check;
        if (m_aCheckedSlots[slot] >= 0)
            check = m_aCheckedOperands[static_cast<size_t>(m_aCheckedSlots[slot])].m_Check;
        else
        {
            check = CheckOperand(element, SignatureOf(element), id, 0);
            // A network has at most a grid of cells: the index stays under half full.
            if (2 * (m_aCheckedOperands.size() + 1) <= m_aCheckedSlots.size())
            {
                // The slot gets the index the record is about to have, and the record remembers
                // its slot for the reset. When the table is half full the result is used without
                // being kept.
                m_aCheckedSlots[slot] = static_cast<int>(m_aCheckedOperands.size());
                m_aCheckedOperands.push_back({id, subId, flags, address, check, slot});
            }
        }
        const LONG logged = LogOperandCheck(check, id, 0);
        // Errors are logged for each cell, even when the check came from the table. Only error
        // class 1 is returned and ends the opening of the network.
        return logged != 0 && PdZelCompileUtils::GetErrorClass(logged) == 1 ? logged : 0;
    }
    const CComPtr<ISigZelSignature> signature = SignatureOf(element);
    for (int i = 0; i < pOperands->GetSize(); ++i)
    {
        // An empty operand slot is skipped here and does not count as an error.
        if (pOperands->GetAt(static_cast<WORD>(i)) == nullptr)
            continue;
        const LONG logged = LogOperandCheck(CheckOperand(element, signature, id, static_cast<WORD>(i)), id, i);
        if (logged != 0 && PdZelCompileUtils::GetErrorClass(logged) == 1)
            return logged;
    }
    return 0;
}

// The first finding that applies is the one logged, so an operand causes one message at most. A
// refused operand of a call is logged, but 0 is returned, so the remaining operands are still
// checked.
LONG PdZelLADCompiler::LogOperandCheck(const OPERAND_CHECK& check, WORD id, int index)
{
    LONG logged = 0;
    if (check.m_nStatus == SC_OPERAND_REFUSED && id == NC_ID_CALL)
        LogError(SC_NC_CALL_UNDEFINED, m_nRow, m_nCol, -1);
    else if (check.m_nStatus != 0)
        logged = LogError(check.m_nStatus, m_nRow, m_nCol, index);
    else if ((check.m_dwFlags & (OPF_PLACEHOLDER | OPF_SYNTAX)) != 0)
        logged = LogError(SC_NC_OPERAND_INVALID, m_nRow, m_nCol, index);
    // A name that no symbol table holds (a symbol deleted since) has no address: the block
    // could not be built from it. The unit a call names is checked as the call's own.
    else if ((check.m_dwFlags & OPF_SYMBOL_UNDEFINED) != 0 && !(id == NC_ID_CALL && index == 0))
        logged = LogUnknownSymbol(m_nRow, m_nCol, index, check.m_strSymbol);
    else if (check.m_nDevice != 0)
        logged = LogError(check.m_nDevice, m_nRow, m_nCol, index);
    return logged;
}
