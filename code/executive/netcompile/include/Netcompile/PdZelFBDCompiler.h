// PdZelFBDCompiler: compiles a function block diagram network into the controller's
// instruction list. The cell grid becomes a circuit graph (one node per box, wire and
// junction, flows between them that carry the pins' operands), and the graph is reduced
// node by node until one node holds the network's whole list.
#pragma once

#include <Netcompile/FbdNetworkLayer.h>
#include <Netcompile/NcInstructionStock.h>
#include <Netcompile/NcNetworkFrame.h>
#include <Netcompile/NcSpares.h>
#include <Netcompile/NetcompileTypes.h>
#include <Netcompile/PdZelCompileUtils.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdFbdObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdInstructionList.h>

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int FBD_GRID_SIZE = 32;
// Two leaves of one T-branch end in the same box.
inline constexpr STATUSCODE SC_NC_BRANCH_REJOINS = ZelResult(0xA000003D);
// An immediate input outside I, or an immediate output outside Q.
inline constexpr STATUSCODE SC_NC_IMMEDIATE_AREA = ZelResult(0xA0000023);

class CircuitNode;

// One instruction of a node's or a flow's code. A T-branch marker (id 5) carries its
// branch and leaf numbers; markers never leave a compile. An instruction of a pin's operand
// holds none itself: it takes a copy of the cell's operand (m_pOperand) where the output
// stores it, which keeps the operand it holds there already.
struct FBD_CODE_ITEM
{
    std::unique_ptr<PdInstruction> m_pInstruction;
    int m_nBranch = -1;
    int m_nLeaf = -1;
    const CBaseOperand* m_pOperand = nullptr;
};
using FbdCode = std::vector<FBD_CODE_ITEM>;

// One end of a connection, or a pin that carries an operand instead of a connection.
struct Flow
{
    CircuitNode* GetNode() const { return m_pNode; }
    void SetNode(CircuitNode* pNode) { m_pNode = pNode; }

    CircuitNode* m_pNode = nullptr;
    FbdCode m_Code;
    const CBaseOperand* m_pOperand = nullptr;
    int m_nPinKind = 0;
    // The grid row of the pin the flow belongs to (-1: none).
    int m_nRow = -1;
};

// An ordered list that owns its flows; slots may be empty.
class FlowList
{
public:
    FlowList() = default;
    FlowList(const FlowList&) = delete;
    FlowList& operator=(const FlowList&) = delete;
    virtual ~FlowList() = default;
    int GetSize() const { return static_cast<int>(m_aFlows.size()); }
    Flow* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_aFlows[static_cast<size_t>(index)].get() : nullptr;
    }
    int FindFlow(const CircuitNode* pNode) const;
    int AddFlow(CircuitNode* pNode);
    int AddFlowAt(int position, CircuitNode* pNode);
    void InsertFlowAt(int position, CircuitNode* pNode);
    // Places a flow at the index, growing the list with empty slots.
    Flow* PutAt(int index, std::unique_ptr<Flow> pFlow);
    // Places a new, empty flow at the index, as PutAt does.
    Flow* PutNew(int index);
    void RemoveFlow(const CircuitNode* pNode);
    void RemoveAt(int index);
    void UpdateFlow(const CircuitNode* pOld, CircuitNode* pNew);
    void MoveTo(int position, FlowList& other);
    void Move(FlowList& other) { MoveTo(GetSize(), other); }
    void Clean();

private:
    // A flow from the spares, emptied, or a new one.
    std::unique_ptr<Flow> NewFlow();
    void Keep(std::unique_ptr<Flow> pFlow) noexcept;
    // Empties the flow as a new one starts.
    static void EmptyFlow(Flow& flow) noexcept
    {
        flow.m_pNode = nullptr;
        flow.m_Code.clear();
        flow.m_pOperand = nullptr;
        flow.m_nPinKind = 0;
        flow.m_nRow = -1;
    }

    std::vector<std::unique_ptr<Flow>> m_aFlows;
    // The flows removed from the list, kept for the next ones: the nodes of a network are
    // used again by the next network (CircuitNodeList), and so are their flows.
    NcSpares<Flow, FBD_GRID_SIZE * FBD_GRID_SIZE> m_aSpare;
};

// One node of the circuit graph: a box (its operand cell), a wire or a junction.
class CircuitNode
{
public:
    explicit CircuitNode(PdCellElement* pElement) : m_pElement(pElement) {}
    virtual ~CircuitNode() { Clean(); }
    PdCellElement* Element() const { return m_pElement; }
    void Clean()
    {
        m_In.Clean();
        m_Out.Clean();
        m_Code.clear();
        m_pElement = nullptr;
    }

    PdCellElement* m_pElement = nullptr;
    FbdCode m_Code;
    FlowList m_In;
    FlowList m_Out;
};

// The nodes of a network in the order they were made; owns them.
class CircuitNodeList
{
public:
    CircuitNodeList() = default;
    CircuitNodeList(const CircuitNodeList&) = delete;
    CircuitNodeList& operator=(const CircuitNodeList&) = delete;
    virtual ~CircuitNodeList();
    int GetSize() const { return static_cast<int>(m_aNodes.size() - m_nFirst); }
    CircuitNode* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_aNodes[m_nFirst + static_cast<size_t>(index)] : nullptr;
    }
    int FindNode(const CircuitNode* pNode) const;
    // The node's position, tried first at the position the caller expects it.
    int FindNode(const CircuitNode* pNode, int expected) const;
    CircuitNode* FindNode(int row, int col) const;
    CircuitNode* FindColNode(int row, int col) const;
    int AddNode(std::unique_ptr<CircuitNode> pNode);
    // Appends a node of the cell: one removed earlier when there is one, else a new one.
    int AddNode(PdCellElement* pElement);
    // Places the node directly after the position; a position at or past the end appends.
    int AddNodeAt(int position, std::unique_ptr<CircuitNode> pNode);
    void RemoveNode(const CircuitNode* pNode, int expected = -1);
    void Clean();

private:
    // Empties the node and keeps it for a later AddNode.
    void Keep(CircuitNode* pNode) noexcept;
    // Removed nodes, emptied: a compile makes its graph without a heap allocation per node
    // and flow once the compiles before it have made as many.
    NcSpares<CircuitNode, FBD_GRID_SIZE * FBD_GRID_SIZE> m_aSpare;
    // Owned nodes, held as plain pointers: a removal from the middle of a large network's
    // list then moves the rest as one block of memory. The list starts at m_nFirst: a node
    // removed in the first half moves the nodes before it instead of those after it (the
    // reduction removes mostly the first nodes of the list, one after the other).
    std::vector<CircuitNode*> m_aNodes;
    size_t m_nFirst = 0;
    // The first node of the list at each cell of the grid: the lookups by place are
    // answered here instead of by a walk over the list. Rows from m_nRowsPlaced on hold
    // nothing.
    CircuitNode* m_At[32][32] = {};
    int m_nRowsPlaced = 0;
};

class PdZelFBDCompiler final : public NcNetworkFrame
{
public:
    PdZelFBDCompiler();
    // A compiler that reverse compiles a copy of the list (the forward compiler's check of
    // its own output).
    explicit PdZelFBDCompiler(const PdInstructionList& list);
    // The same check reading the list where it lies (inPlace), which it leaves as it is: the
    // caller keeps the list alive while the check draws it.
    PdZelFBDCompiler(PdInstructionList& list, int inPlace);
    PdZelFBDCompiler(const PdZelFBDCompiler&) = delete;
    PdZelFBDCompiler& operator=(const PdZelFBDCompiler&) = delete;
    ~PdZelFBDCompiler() override;

    // CompileNetwork and ReverseCompileNetwork (NcNetworkFrame) compile and draw block
    // diagrams. All or nothing: a picture that cannot be drawn, or a failure while it is
    // stored, leaves the network as it was, and the code is returned (a status colouring
    // returns 0 and stores nothing).

    // One cell of the last picture that a reverse compile drew (tests).
    struct PICTURE_CELL
    {
        int m_nRow = 0;
        int m_nCol = 0;
        GRID_MATRIX_ELEMENT m_Element;
        int m_nOperands = 0;
    };
    const std::vector<PICTURE_CELL>& GetLastPicture() const { return m_aLastPicture; }
    // The last reverse compile failed because the picture grew past the grid.
    int GridExhausted() const override { return m_bGridExhausted; }
    // Tests: whether the last drawing was refused before it was drawn (RefusedUndrawn), and
    // every list drawn in full instead (DrawInFull), which the refusal must agree with.
    int RefusedUndrawn() const { return m_bRefusedUndrawn; }
    void DrawInFull(bool full) { m_bDrawInFull = full; }

private:
    // Frame.
    void BeginCompile() override;
    LONG InitializePrivateData(const Pd_ID& pou, WORD network) override;
    LONG CreateGraph() override;
    void ReleaseNetwork() override;
    LONG AbortCompile(LONG code) override;
    void CloseNetwork();
    // Empties the grid; its cells go to the stock of spare cells.
    void ReleaseGrid();
    LONG OpenNetwork() override;
    LONG OpenNetworkViaObjMgr();
    LONG OpenNetworkViaInternalStore();
    // The operands of the cell at m_nRow, m_nCol (null: none); inline like Cell.
    LONG GetOperands(PdOperandList*& pOperands)
    {
        pOperands = nullptr;
        PdCellElement* pCell = Cell(m_nRow, m_nCol);
        if (pCell == nullptr)
            return SC_NC_INTERNAL;
        // The grid holds the network's cells, operands and all.
        if (pCell->GetOperands().GetSize() > 0)
            pOperands = &pCell->GetOperands();
        return 0;
    }
    int IsElement(PdCellElement* pCell);
    LONG VerifyInstructionOperands(WORD id, WORD subId, PdOperandList* pOperands);
    // The same for the cell that holds the operands.
    LONG VerifyCellOperands(PdCellElement& element, WORD id, WORD subId, PdOperandList* pOperands);
    // Asked for at every step of the graph: inline.
    PdCellElement* Cell(int row, int col) const
    {
        if (row < 0 || col < 0 || row >= FBD_GRID_SIZE || col >= FBD_GRID_SIZE)
            return nullptr;
        return m_Grid[row][col];
    }
    // A cell of the compiler's own in the grid's place, to be changed: a copy of the
    // network's cell the first time.
    PdCellElement* OwnCell(int row, int col);
    // The node's cell made one of the compiler's own, as OwnCell.
    void OwnNodeCell(CircuitNode& node);

    // Graph.
    LONG CreateNodeList();
    LONG AddElementsAsNodes();
    LONG IdentifyFlows();
    LONG IdentifyFlowsHorizontal(int row, int col);
    LONG IdentifyFlowsInstruction(int row, int col);
    LONG AddInstructionFlow(int row, int col, int side, int index);
    LONG AddOperandFlow(int row, int col, int side, int index, const CBaseOperand* pOperand, int operandIndex);
    LONG AddVerticalsAsNodes();
    Flow* FindFlow(CircuitNode* pNode, int side, int index) const;
    LONG EliminateExtraneousNodes();
    LONG EliminateHorizontalWires();
    LONG EliminateDuplicateVerts();
    // Removes the node; expected is where the caller has it in the list (-1: unknown).
    void DeleteNode(CircuitNode* pNode, int expected = -1);

    // Code.
    LONG GenerateCode() override;
    // Reduces the graph to the one node that holds the network's code (GenerateCode).
    LONG ReduceGraph();
    int CombineCircuits(LONG& status);
    int ResolveNode(LONG& status, int& i);
    int MoveTargetCode(LONG& status, int& i);
    LONG BuildAndOrBox(int& i, bool isAnd);
    LONG BuildAndBox(int& i) { return BuildAndOrBox(i, true); }
    LONG BuildOrBox(int& i) { return BuildAndOrBox(i, false); }
    LONG BuildRelationalBox(int& i);
    LONG BuildBoxWithInFlow(int& i);
    LONG BuildTBranch(int& i);
    int LeavesAffectStack(CircuitNode* pNode, int first);
    static int ConvertRelational(PdInstruction& instruction, INSTRUCTION_VERSION version);
    int CombineTBranches(LONG& status);
    CircuitNode* FindLeafNode(int branch, int leaf, int& position);
    LONG GetCode();
    LONG PrepareInstruction(CircuitNode* pNode, PdInstruction& instruction);
    LONG Expand(PdInstruction& instruction, int setsEno, INSTRUCTION_VERSION version, FbdCode& code);
    LONG AssignOutput(CircuitNode* pNode);
    void Append(FbdCode& code, WORD id, const CBaseOperand* pOperand = nullptr);
    // The instruction of a pin whose operand stands in a cell of the grid: the cell outlives
    // the code (GetCode), and the operand is copied only there.
    void AppendPin(FbdCode& code, WORD id, const CBaseOperand* pOperand);
    static void MoveCode(FbdCode& to, FbdCode& from);
    static int IsOutput(WORD id);

    // Reverse compiler: layers and instructions.
    struct PROFILE
    {
        int m_nTop = -1, m_nPower = -1, m_nInput = -1, m_nENO = -1, m_nOutput = -1;
        int m_nPowers = 0, m_nInputs = 0, m_nOutputs = 0;
    };
    LONG GetProfile(WORD id, WORD subId, PROFILE& profile) const;
    // The profile from the given server, asked of it once per compile, or once while a pass
    // keeps it (BeginLookups): every step that looks at a box asks for its profile again,
    // and the server finds it by a search.
    LONG ProfileOf(ISigZelServer* pServer, WORD id, WORD subId, PROFILE& profile) const;
    // The signature server of the container, found once per compile.
    ISigZelServer* ServerOf(const PdObject* pContainer) const;
    LONG OutputProfile(WORD id, WORD subId, ISigZelServer*& server, PROFILE& profile) const;
    // A program-control box that logic feeds (IsFbdConditionedControlId) takes its power
    // flow on an EN of its own, after the signature's parameters.
    static void AddControlEnable(WORD id, PROFILE& profile);
    static bool IsControlEnable(WORD id, const PROFILE& profile, int index);
    // Forgets the profiles and the names found.
    void ForgetLookups() const;
    // At the start of each compile: the server of the container is found anew, and the
    // answers found before are forgotten outside a compile pass
    // (PdInstructionList::PassMemoGeneration 0) or after a compile that met two servers.
    void BeginLookups() const;
    // Whether the answers kept from the networks before hold for the first server this
    // compile meets (PdPassNameKey::Holds: the same pass, server, name stamp and code page).
    // Notes the key of now for the answers asked from here on.
    bool LookupsHoldFor(ISigZelServer* pServer) const;
    ISigZelServer* SigServer() const;
    CString SignatureName(WORD id, WORD subId) const;
    // The name of the signature's parameter; the names, like the profiles, are asked of the
    // server once per compile, or once while a pass keeps them.
    CString ParameterName(ISigZelSignature* pSignature, WORD id, WORD subId, int index) const;
    const CString* KnownName(ISigZelServer* pServer, WORD id, WORD subId, int index) const;
    void KeepName(ISigZelServer* pServer, WORD id, WORD subId, int index, const CString& name) const;
    FBD_NETWORK_LAYER* TopLayer() const { return m_aLayers.empty() ? nullptr : m_aLayers.back().get(); }
    std::unique_ptr<FBD_NETWORK_LAYER> PopLayer();
    // A new layer from the stock of layers.
    std::unique_ptr<FBD_NETWORK_LAYER> NewLayer() { return m_LayerStock.New(m_nMode, &m_CellStock); }
    // Drops the layer at the index of the stack; it goes back to the stock.
    void DropLayer(size_t index);
    // Drops every layer of the stack.
    void DropLayers();
    LONG InputPower(const PdInstruction& instruction, GRID_TICK_TYPE& tick, LONG& power, int& scanned);
    void MakeOneInputBox(FBD_MATRIX_CELL& cell, bool isAnd);
    LONG BuildPartialBox(const PdInstruction& instruction);
    LONG AddOperandInputToAndOrInst(const PdInstruction& instruction, int bottom);
    LONG AddOperandInputToTopAndOrInst(const PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer,
                                       FBD_MATRIX_CELL* pCell);
    LONG AddOperandInputToBottomAndOrInst(const PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer,
                                          FBD_MATRIX_CELL* pCell);
    LONG ApplyNegate();
    LONG BuildInstruction(PdInstruction& instruction, int enoContinues);
    LONG BuildInstruction(PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer, int enoContinues);
    LONG BuildStandardInstruction(PdInstruction& instruction, int enoContinues);
    LONG BuildAssignmentInstruction(PdInstruction& instruction, FBD_NETWORK_LAYER* pLayer);
    LONG MoveOutputOperandToAssignmentInst(int& moved, FBD_NETWORK_LAYER* pLayer);
    bool AcceptsInlineOutput(const FBD_MATRIX_CELL& box) const;

    // Reverse compiler: combining layers and branches.
    LONG AddInstructionInCurrentLayerToPreviousLayer();
    LONG AlignRCPoints(int count);
    LONG CombineLayers(int count);
    LONG CopyInstruction(FBD_NETWORK_LAYER* pTarget, std::unique_ptr<FBD_NETWORK_LAYER> pBox);
    LONG CombineLayersALDOLD(WORD id);
    static bool BranchesAtOutput(FBD_NETWORK_LAYER& layer);
    static LONG KeepBranchesClear(FBD_NETWORK_LAYER& lower, FBD_NETWORK_LAYER& upper);
    LONG ExtendInstUpward(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT);
    LONG ExtendInstDownward(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT);
    LONG MergeInstructions(FBD_NETWORK_LAYER* pB, FBD_NETWORK_LAYER* pT);
    LONG ProcessLPS();
    LONG ProcessLRD(int pop);
    LONG ProcessLPP() { return ProcessLRD(1); }
    LONG DropBranchPoint(FBD_NETWORK_LAYER* pLayer, int& dropped, int count);
    LONG PromoteOperandToBox(FBD_NETWORK_LAYER& layer);
    LONG SplitFirstInput(FBD_NETWORK_LAYER& layer);
    LONG FollowBranchDown(FBD_NETWORK_LAYER& layer);
    static LONG FindVerticalEnd(const FBD_NETWORK_LAYER& layer, int row, int column, int& end);
    LONG MakeBranchRoom(FBD_NETWORK_LAYER& layer);

    // Reverse compiler: the run and the commit.
    void BeginReverse() override;
    // Notes whether the picture ran out of the grid rather than out of a drawing rule.
    void DrawingFailed() override;
    void KeepPicture() override;
    PdUndoMgr& CellManager() override;
    LONG RedrawFailed(LONG status) override;
    LONG GenerateMatrix() override;
    // One reading of the whole list into layers (GenerateMatrix).
    LONG DrawList();
    // Whether the list surely draws past the grid, decided before it is drawn (GenerateMatrix).
    bool SurelyPastTheGrid(bool recognize);
    LONG CommitMatrix(bool bStore) override;
    bool PictureShown() override;
    void FreeMemory() override;
    LONG GetLayerInformation(FBD_NETWORK_LAYER*& pLayer, FBD_MATRIX_CELL*& pCell);
    LONG DropVertical();
    int OutputsExist() const;
    LONG MoveOutputsOnPreviousAndCurrentLayers();
    LONG DropVerticalOnPreviousAndCurrentLayers();
    LONG VerifyOutput();
    LONG PrepareTopLayer();

    // Program status.
    LONG ColorMatrixForStatus() override;
    LONG BoxAndOrStatus(int row, int column, FBD_NETWORK_LAYER& layer);
    LONG BoxAssignmentStatus(int row, int column, FBD_NETWORK_LAYER& layer);
    LONG BoxCompareStatus(int row, int column, FBD_NETWORK_LAYER& layer, int requested);
    LONG BoxStatus(int row, int column, FBD_NETWORK_LAYER& layer, int inFlow, int requested);
    int DetermineInFlow(int row, int column, FBD_NETWORK_LAYER& layer) const;
    static LONG VerticalStatus(int row, int column, FBD_NETWORK_LAYER& layer, int power);

    // The network's own cells, read where they stand; a cell the graph changes, or one the
    // reverse compiler drew, is a cell of the compiler's own (m_aOwnCells).
    PdCellElement* m_Grid[FBD_GRID_SIZE][FBD_GRID_SIZE] = {};
    std::vector<std::unique_ptr<PdCellElement>> m_aOwnCells;
    // Own cells of earlier compiles, reused for the next ones: a copy into a kept cell
    // reuses its operand storage.
    NcSpares<PdCellElement, FBD_GRID_SIZE * FBD_GRID_SIZE> m_aSpareCells;
    PdFbdObjMgr m_FbdMgr;
    PdInstructionList m_Expansion;
    NcInstructionStock m_Stock;
    // The code GetCode hands the output list, the compiler's own list used again.
    std::vector<PdTakenInstruction> m_aTaken;
    PdZelCompileUtils m_Utils;
    PdAddressOperand m_ReservedBit;
    CircuitNodeList m_Nodes;

    WORD m_nRow = 0;
    WORD m_nCol = 0;
    int m_nRowsUsed = 0;
    int m_nColsUsed = 0;
    int m_nTBranch = -1;

    // Reverse state.
    // The check that the compiled list draws back, made once and used for every network (a
    // compiler costs more to make than a small network costs to check): it reads the list
    // where it lies.
    std::unique_ptr<PdZelFBDCompiler> m_pChecker;
    PdZelFBDCompiler& CheckerFor(PdInstructionList& list) override;
    // The cells of the layers come from here and go back here; declared before the layers so
    // that it outlives them.
    FBD_CELL_STOCK m_CellStock;
    // The layers come from here and go back here (their cells to the cell stock).
    FBD_LAYER_STOCK m_LayerStock;
    std::vector<std::unique_ptr<FBD_NETWORK_LAYER>> m_aLayers;
    std::vector<PICTURE_CELL> m_aLastPicture;
    // Whether KeepPicture keeps the drawn picture (not in the compile's own check).
    bool m_bKeepsPicture = true;
    // The box columns that CopyInstruction moves, empty between two calls.
    FBD_COLUMN_CELLS m_Taken;
    // The parameters and rows of the box that BuildInstruction builds.
    std::vector<int> m_aLeft;
    std::vector<bool> m_aLeftIsInput;
    std::vector<int> m_aRight;
    std::vector<FBD_MATRIX_CELL*> m_aMade;
    // The power inputs of the box that AddInstructionInCurrentLayerToPreviousLayer feeds.
    std::vector<bool> m_aFed;
    int m_bMultiPowerPending = 0;
    int m_bSpecialBitLoaded = 0;
    // The reverse compile draws a program-control box that logic feeds (one per network: it
    // ends the network).
    int m_bControlFed = 0;
    // A NOT goes into the tick of the load or the output it follows (the reading that a list
    // whose NOTs cannot all be kept falls back to), and whether a reading kept one.
    int m_bFoldNegation = 0;
    int m_bNegationKept = 0;
    int m_bGridExhausted = 0;
    int m_bRefusedUndrawn = 0;
    bool m_bDrawInFull = false;
    // The chains of boxes SurelyPastTheGrid follows (the compiler's own list).
    struct TALL_CHAIN
    {
        int m_nHeight = 0;
        int m_nWidth = 0;
        int m_nInputs = 0;
        bool m_bLoaded = false;
        bool m_bAnd = false;
        bool m_bNegated = false;
    };
    std::vector<TALL_CHAIN> m_aTallChains;
    // The drawn cells PictureShown compares (kept for their storage).
    std::vector<PdPictureCell> m_aShownCells;

    // What ProfileOf and ServerOf have found in this compile (and, in a pass, the ones before).
    struct KNOWN_PROFILE
    {
        ISigZelServer* m_pServer = nullptr;
        WORD m_wId = 0;
        WORD m_wSubId = 0;
        PROFILE m_Profile;
    };
    mutable std::vector<KNOWN_PROFILE> m_aKnownProfiles;
    // The names asked for: index -1 the signature's, else the parameter's.
    struct KNOWN_NAME
    {
        ISigZelServer* m_pServer = nullptr;
        WORD m_wId = 0;
        WORD m_wSubId = 0;
        int m_nIndex = -1;
        CString m_Name;
    };
    mutable std::vector<KNOWN_NAME> m_aKnownNames;
    // The name texts of the one-input AND and OR boxes (MakeOneInputBox).
    struct ONE_INPUT_TEXT
    {
        ISigZelServer* m_pServer = nullptr;
        bool m_bKnown = false;
        char m_Text[GRID_TEXT_SIZE] = {};
    };
    mutable ONE_INPUT_TEXT m_aOneInputText[2];
    mutable const PdObject* m_pServerContainer = nullptr;
    mutable ISigZelServer* m_pKnownServer = nullptr;
    mutable bool m_bServerKnown = false;
    // What the answers kept over the networks of a pass were asked under (PdPassNameKey),
    // taken from the first server a compile meets; whether this compile has met it, and
    // whether it met a second server, which keeps nothing past the compile.
    mutable PdPassNameKey m_LookupKey;
    mutable bool m_bLookupServerChecked = false;
    mutable bool m_bLookupServersMixed = false;
};
