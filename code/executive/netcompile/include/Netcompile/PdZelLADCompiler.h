// PdZelLADCompiler: compiles a ladder network into the controller's instruction list (node
// graph, series and parallel reduction, logic-stack code) and draws an instruction list
// back as a ladder picture.
#pragma once

#include <Netcompile/NcInstructionStock.h>
#include <Netcompile/NcNetworkFrame.h>
#include <Netcompile/NcSpares.h>
#include <Netcompile/NetcompileTypes.h>
#include <Netcompile/PdZelCompileUtils.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Objkeep/PdLadObjMgr.h>
#include <Objkeep/PdPouObjMgr.h>
#include <Objkeep/PdPrjObjMgr.h>
#include <Objkeep/PdSymObjMgr.h>
#include <Objkeep/PdVarObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdInstructionList.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

struct ISigZelSignature;

inline constexpr int LAD_GRID_SIZE = 32;

// The heading of the reachability walk, and the move it tries.
enum PACMAN_ORIENTATION : int
{
    PACMAN_UP = 0,
    PACMAN_RIGHT = 1,
    PACMAN_DOWN = 2,
    PACMAN_LEFT = 3,
};
enum PACMAN_DIRECTION : int
{
    PACMAN_TURN_LEFT = 0,
    PACMAN_STRAIGHT = 1,
    PACMAN_TURN_RIGHT = 2,
};

// One cell of a picture under construction: its place, its drawing record, its operands
// and, for contacts, coils and the first cell of a box, a copy of its instruction.
struct MATRIX_ELEMENT
{
    MATRIX_ELEMENT();
    ~MATRIX_ELEMENT();
    int m_nRow = -1;
    int m_nCol = -1;
    GRID_MATRIX_ELEMENT m_Element;
    std::unique_ptr<PdOperandList> m_pOperands;
    std::unique_ptr<PdInstruction> m_pInstruction;
    int m_nWord = 1;
    INSTRUCTION_VERSION m_nVersion = 0;
};

// A box output saved to a reserved local bit and later ORed with other branches.
struct ENO_RECORD
{
    int m_nIndex = 0;
    std::vector<WORD> m_aRows;
    std::vector<WORD> m_aCols;
    PdAddressOperand m_Bit;
};

// One partial picture of the reverse compiler; the layer stack mirrors the logic stack.
struct NETWORK_LAYER
{
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    int m_nENOCount = 0;
    int m_bHasOutput = 0;
    int m_bAndOnly = 0;
    int m_bENOBox = 0;
    // Sorted by row, then column.
    std::vector<std::unique_ptr<MATRIX_ELEMENT>> m_aCells;
    std::vector<ENO_RECORD> m_aENOs;
    // The cells by place (the one stored last there) and each row's width, kept with m_aCells
    // by the reverse compiler's grid operations.
    MATRIX_ELEMENT* m_pAt[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    int m_aRowWidth[LAD_GRID_SIZE] = {};
};

class PdZelLADCompiler final : public NcNetworkFrame
{
public:
    PdZelLADCompiler();
    // A compiler that only reverse compiles a copy of the list (the forward compiler's
    // check of its own output).
    explicit PdZelLADCompiler(const PdInstructionList& list);
    // The same check reading the list where it lies (inPlace), which it leaves as it is: the
    // caller keeps the list alive while the check draws it.
    PdZelLADCompiler(PdInstructionList& list, int inPlace);
    PdZelLADCompiler(const PdZelLADCompiler&) = delete;
    PdZelLADCompiler& operator=(const PdZelLADCompiler&) = delete;
    ~PdZelLADCompiler() override;

    // CompileNetwork and ReverseCompileNetwork (NcNetworkFrame) compile and draw ladder
    // networks. A draw-back that fails after its picture was drawn tells every caller,
    // a status colouring too.

    // The picture drawn by the last reverse compile, before it was freed: copies of the cells
    // (tests).
    const std::vector<MATRIX_ELEMENT*>& GetLastPicture() const { return m_aLastPicture; }

private:
    struct NODE;
    struct ELEMENT;
    struct CODE_ITEM;
    struct WALK_CELL
    {
        bool m_bPresent = false;
        WORD m_nId = 0;
        GRID_GRAPHIC m_eKind = NO_ELEMENT;
        GRID_VERTICAL m_eLinks = 0;
    };

    // Frame.
    LONG InitializePrivateData(const Pd_ID& pou, WORD network) override;
    LONG OpenNetwork() override;
    LONG CreateGraph() override;
    void ReleaseNetwork() override;
    LONG OpenNetworkViaObjMgr();
    LONG OpenNetworkViaInternalStore();
    LONG PlaceCell(int row, int col, PdCellElement* pSource, const GRID_MATRIX_ELEMENT* pRecord);
    PdCellElement* OwnCell(int row, int col);
    void CloseNetwork();
    LONG GetOperands(PdOperandList& operands);
    LONG AbortCompile(LONG code) override;
    static int IsElement(WORD id, GRID_GRAPHIC kind);
    static int IsElement(const PdCellElement* pCell);
    static int IsOutput(WORD id);
    PdCellElement* Cell(int row, int col) const;

    // Graph.
    LONG CreateNodeList();
    LONG CreateElementList();
    LONG Walk(PACMAN_ORIENTATION heading, int row, int col);
    LONG EatRight(int row, int col);
    GRID_VERTICAL WalkLinks(int row, int col) const;
    bool WalkElementAt(int row, int col) const;
    LONG EatElement(int row, int col);
    void ClearWalkLink(int row, int col, GRID_VERTICAL bit);
    void EliminateExtraneousNodes();
    LONG EliminateHorizontalWires();
    int CombineSerial(LONG* pStatus);
    int CombineParallel(LONG* pStatus);
    void UpdateNodeAndElementLists(ELEMENT* pKept, NODE* pRightNode, PdCellElement* pRightCell, ELEMENT* pRemoved);
    LONG CheckForOpenCircuit(ELEMENT* pElement);
    ELEMENT* GetElement(const PdCellElement* pCell) const;
    int GetElementIndex(const ELEMENT* pElement) const;
    // The element's cell no longer leads to it.
    void ForgetElementCell(const ELEMENT* pElement);
    // The element at index hint is looked at first.
    void RemoveElement(ELEMENT* pElement, size_t hint = static_cast<size_t>(-1));
    void RemoveNode(NODE* pNode);
    void ClearNodeList();
    void ClearElementList();
    bool IsRail(const NODE* pNode) const;
    bool IsOutputNode(const NODE* pNode) const;

    // Code.
    LONG GenerateCode() override;
    // Moves the final element's code into the output; markers tells whether it holds a marker
    // of a box with several power inputs, or a call (IsMarkerId).
    LONG GetCode(bool& markers);
    LONG GenerateOwnInstruction(ELEMENT* pElement, int form);
    LONG GenerateLOADInstruction(ELEMENT* pElement) { return GenerateOwnInstruction(pElement, 0); }
    LONG GenerateANDInstruction(ELEMENT* pElement) { return GenerateOwnInstruction(pElement, 1); }
    LONG GenerateORInstruction(ELEMENT* pElement) { return GenerateOwnInstruction(pElement, 2); }
    LONG GenerateOutputInstruction(ELEMENT* pElement);
    LONG GenerateLPSInstruction(ELEMENT* pElement);
    LONG GenerateLRDInstruction(ELEMENT* pElement);
    LONG GenerateLPPInstruction(ELEMENT* pElement);
    void GenerateStackInstruction(ELEMENT* pElement, WORD id, bool atEnd);
    void GenerateLocalInstruction(ELEMENT* pElement, WORD id, const PdAddressOperand& bit);
    LONG GenerateALDInstruction(ELEMENT* pElement);
    LONG GenerateOLDInstruction(ELEMENT* pElement);
    LONG GenerateLocalOutputInstruction(ELEMENT* pElement, const PdAddressOperand& bit);
    LONG GenerateLocalORInstruction(ELEMENT* pElement, const PdAddressOperand& bit);
    LONG BuildInstruction(WORD id, WORD subId, PdInstruction& instruction);
    LONG Expand(PdInstruction& instruction, int form, INSTRUCTION_VERSION version);
    // Forward compile: the expansion of a contact or coil without enable output that is the
    // instruction itself under its native id (see the .cpp); false leaves it to Expand.
    bool ExpandsToItself(PdInstruction& instruction, INSTRUCTION_VERSION version);
    int NativeIdOf(WORD id, INSTRUCTION_VERSION version);
    const PdOperandList* OperandsExpandingToThemselves(WORD id, WORD subId, INSTRUCTION_VERSION version, int& native);
    // The signature servers of the code's container, looked up once per network.
    void ServersFollowOutput();
    CComPtr<ISigZelServer>& BuildServer();
    CComPtr<ISigZelServer>& ExpansionServer();
    // The id of an overloaded instruction by its operands (the instruction's own or those it
    // is to take).
    LONG BuildOverloaded(WORD id, WORD subId, PdInstruction& instruction, PdOperandList& operands);
    LONG SerialMerge(ELEMENT* pLeft, ELEMENT* pRight);
    LONG ParallelMerge(ELEMENT* pUpper, ELEMENT* pLower, NODE* pN1, NODE* pN2);
    LONG FinalElement(ELEMENT* pElement, int& generated);
    // One bit down and one bit up in memory (bit 0 goes to bit 7 of the byte below, bit 7
    // to bit 0 of the byte above).
    static void DecrementMemoryBit(PdAddressOperand& bit);
    static void IncrementMemoryBit(PdAddressOperand& bit);
    // The scratch bit one down; refused below L60.1.
    LONG DecrementScratchBit();
    // The markers of the boxes with several power inputs (set/reset, counters) and the call.
    static bool IsMarkerId(WORD id);
    LONG SpecialIECRS_IECSRProcessing();
    LONG SpecialCTU_CTD_CTUDProcessing();
    LONG SpecialIECCTU_IECCTDProcessing();
    LONG SpecialSubroutineProcessing();
    LONG VerifyInstructionOperands(WORD id, WORD subId, PdOperandList* pOperands);
    LONG VerifyElementOperands(PdElement& element, WORD id, PdOperandList* pOperands);
    // What the checks of one operand found: the signature's answer with its flags, and the
    // device's (0 where it was not asked).
    struct OPERAND_CHECK
    {
        LONG m_nStatus = 0;
        DWORD m_dwFlags = 0;
        LONG m_nDevice = 0;
        // The name of a symbol no table holds (OPF_SYMBOL_UNDEFINED).
        CString m_strSymbol;
    };
    OPERAND_CHECK CheckOperand(PdElement& element, ISigZelSignature* signature, WORD id, WORD index);
    // The check's error, logged at the current cell as VerifyElementOperands logs it.
    LONG LogOperandCheck(const OPERAND_CHECK& check, WORD id, int index);
    // The checks of an element's lone address operand, by all they read: the signature
    // server of the element (m_pCheckedServer, the same for all of them), its id and sub-id
    // (its signature), the operand's flags and address, and the current project's device.
    // A network repeats few operands in many cells, and the networks of a unit repeat each
    // other's: each is checked once within a network's compile, or, during a compile pass,
    // for as long as the pass keeps what it learnt (PdInstructionList::PassMemoGeneration),
    // which it forgets wherever the device or the servers may change.
    struct CHECKED_OPERAND
    {
        WORD m_nId;
        int m_nSubId;
        DWORD m_dwFlags;
        ADDRESS_STRUCT m_Address;
        OPERAND_CHECK m_Check;
        size_t m_nSlot;
    };
    std::vector<CHECKED_OPERAND> m_aCheckedOperands;
    // Their index: open addressing over a power of two of slots (a free slot holds -1), at
    // most half of them taken.
    std::vector<int> m_aCheckedSlots;
    // The server the checks were made with, the pass keeping they belong to (0: this
    // network's compile alone), and the container whose server was last found (per network:
    // its cells share their container). A project's server is replaced only through its
    // SetSigServer, which ends the keeping: within one, the address names the same server.
    const ISigZelServer* m_pCheckedServer = nullptr;
    const PdProject* m_pCheckedProject = nullptr;
    std::uint64_t m_nCheckedPass = 0;
    const PdObject* m_pCheckedContainer = nullptr;
    void ForgetCheckedOperands();

    // Reverse compiler.
    void BeginReverse() override;
    void KeepPicture() override;
    PdUndoMgr& CellManager() override;
    LONG RedrawFailed(LONG status) override;
    // Whether the cells keep copies of their instructions and operands: a check of a given
    // list that stores and colours nothing does without them.
    bool KeepsCopies() const { return !m_bUseGivenList || m_bCommit || m_bColouring; }
    LONG GenerateMatrix() override;
    LONG CommitMatrix(bool bStore) override;
    bool PictureShown() override;
    void FreeMemory() override;
    static void FreeNetworkMemory(std::vector<std::unique_ptr<MATRIX_ELEMENT>>& cells);
    LONG NewLayer(std::unique_ptr<NETWORK_LAYER>& pLayer);
    LONG ByVersion(INSTRUCTION_VERSION version);
    LONG ReverseCombineSerial();
    // A contact or coil in series with the top layer, drawn there as ReverseCombineSerial
    // draws a layer that holds only the cell.
    LONG ReverseSerialCell(const PdInstruction& instruction, GRID_GRAPHIC kind);
    // The power into the series joined at (r0, c0) of the layer, whose new cells reach last
    // rows below r0: the vertical links down to the lowest row that takes it.
    LONG JoinSeries(NETWORK_LAYER& layer, int r0, int c0, int last);
    LONG ReverseCombineParallel();
    LONG ProcessLPS();
    LONG CreateENO(const CBaseOperand* pBit);
    LONG ProcessENO(const CBaseOperand* pBit);
    LONG ConnectENOCombinations();
    LONG ProcessMultiPowerBox(const PdInstruction& instruction, int moreFollows);

    // Program status: the power flow through the picture.
    LONG ColorMatrixForStatus() override;
    static int DetermineInFlow(int row, int col, const NETWORK_LAYER& layer);
    LONG ContactCoilStatus(MATRIX_ELEMENT& cell, int powerIn, int mark);
    LONG BoxStatus(int row, int col, NETWORK_LAYER& layer, int powerIn, int mark);
    static LONG VerticalStatus(int row, int col, NETWORK_LAYER& layer, int powered);

    // Grid operations and builders of the reverse compiler.
    static MATRIX_ELEMENT* GetElement(int row, int col, const NETWORK_LAYER& layer);
    static int GetIndex(int row, int col, const NETWORK_LAYER& layer);
    // Before the layer's cells leave it: no place leads to them any more.
    static void ForgetPlaces(NETWORK_LAYER& layer);
    static LONG StoreElement(int row, int col, std::unique_ptr<MATRIX_ELEMENT> pCell, NETWORK_LAYER& layer);
    static int GetLastRow(const NETWORK_LAYER& layer);
    static int GetLastCol(const NETWORK_LAYER& layer);
    static int GetRowWidth(int row, const NETWORK_LAYER& layer);
    static int GetLayerWidth(const NETWORK_LAYER& layer);
    static bool CheckFit(const NETWORK_LAYER& layer);
    LONG DropVertical(NETWORK_LAYER& layer);
    LONG MoveRCDown(NETWORK_LAYER& layer, int follow);
    MATRIX_ELEMENT* CellOrEmpty(int row, int col, NETWORK_LAYER& layer, LONG& status);
    LONG BuildEmptyElement(int row, int col, NETWORK_LAYER& layer);
    LONG BuildVertical(int row, int col, NETWORK_LAYER& layer);
    LONG BuildHorizontal(int row, int col, NETWORK_LAYER& layer);
    LONG BuildOptionalPowerFlow(int row, int col, NETWORK_LAYER& layer);
    // A contact or coil cell; drawn from the recognised instruction (m_ScratchInstruction), it
    // takes that instruction's operands.
    LONG BuildContact(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction, GRID_GRAPHIC kind,
                      INSTRUCTION_VERSION version);
    LONG BuildCoil(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                   INSTRUCTION_VERSION version)
    {
        return BuildContact(row, col, layer, instruction, COIL, version);
    }
    // One cell of a box that carries a power-flow pin (the first also the title and the copies of the
    // instruction); the counts and indexes move on as the pins are placed.
    LONG BuildBoxPowerCell(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                           ISigZelSignature* signature, bool first, int top, int& power, int& powers, int& eno,
                           int& inputs, int& outputs);
    // One cell of a box without a power-flow pin: up to three inputs and outputs, paired line by line.
    LONG BuildBoxNoPowerCell(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction,
                             ISigZelSignature* signature, int powers, int& input, int& inputs, int& output,
                             int& outputs);
    LONG BuildOutputBox(int row, int col, NETWORK_LAYER& layer, const PdInstruction& instruction, int enoContinues,
                        int& width);

    // Forward state.
    // The cells of the network being compiled. The compiler only reads them, so a cell of
    // the model is used where it stands; the cells it builds (internal store) or changes
    // (the junction of a set/reset box) are its own, held in m_aOwnCells.
    PdCellElement* m_Grid[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    std::vector<std::unique_ptr<PdCellElement>> m_aOwnCells;
    // The network's cell whose operands are being checked, when the check reads them there.
    PdCellElement* m_pCheckedCell = nullptr;
    WALK_CELL m_Walk[LAD_GRID_SIZE][LAD_GRID_SIZE];
    ELEMENT* m_ElementAt[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    NODE* m_LeftNodeOf[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    NODE* m_RightNodeOf[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    // The rows and columns of the node grids and of m_ElementAt that may hold an entry: the
    // rest is null, and a new graph clears only these.
    int m_nNodeRows = 0;
    int m_nNodeCols = 0;
    int m_nElementRows = 0;
    int m_nElementCols = 0;
    PdZelCompileUtils m_Utils;
    PdLadObjMgr m_LadMgr;
    PdSymObjMgr m_SymMgr;
    PdVarObjMgr m_VarMgr;
    PdInstructionList m_Expansion;
    NcInstructionStock m_Stock;
    // The operands an instruction is built from (kept, with its storage, between builds).
    PdOperandList m_BuildOperands;
    PdAddressOperand m_Scratch;
    PdInstruction m_ScratchInstruction;
    // Forward compile, per network (reset by InitializePrivateData): the servers and the
    // container they were found from.
    const PdObject* m_pServerContainer = nullptr;
    CComPtr<ISigZelServer>* m_pBuildServer = nullptr;
    CComPtr<ISigZelServer>* m_pExpansionServer = nullptr;
    // The servers' answers by question: 0 is whether the id and sub-id (the key) are
    // overloaded, 1 the native id of the id's one-to-one expansion in the version (the key),
    // -1 for none. They hold, as the operand checks do, within one network's compile or,
    // during a compile pass, for as long as the pass keeps what it learnt and the project is
    // the same (the pass forgets wherever the device, the opcode support or the servers may
    // change); ForgetCheckedOperands forgets them with the checks.
    struct SERVER_ANSWER
    {
        const ISigZelServer* m_pServer;
        WORD m_nId;
        int m_nKey;
        int m_nAnswer;
    };
    std::vector<SERVER_ANSWER> m_aServerAnswers[2];
    // The element's code as GetCode hands it to the output (kept for its storage).
    std::vector<PdTakenInstruction> m_aTaken;
    bool KnownAnswer(const ISigZelServer* pServer, int question, WORD id, int key, int& answer) const;
    void KeepAnswer(const ISigZelServer* pServer, int question, WORD id, int key, int answer);
    // Whether the grid cell is an element (IsElement of the cell), set as it is placed: the
    // graph and the walk ask this of every cell and its neighbours.
    bool m_ElementCell[LAD_GRID_SIZE][LAD_GRID_SIZE] = {};
    bool IsElementAt(int row, int col) const;
    // Elements that left the list, emptied, for the next network's (a dense network makes a
    // thousand, each with its code vector).
    NcSpares<ELEMENT, 2 * LAD_GRID_SIZE * LAD_GRID_SIZE> m_aSpareElements;
    void RecycleElement(std::unique_ptr<ELEMENT> pElement) noexcept;
    // The same for the nodes and their cell lists.
    NcSpares<NODE, 2 * LAD_GRID_SIZE * LAD_GRID_SIZE> m_aSpareNodes;
    void RecycleNode(std::unique_ptr<NODE> pNode) noexcept;
    std::vector<std::unique_ptr<NODE>> m_aNodes;
    std::vector<std::unique_ptr<ELEMENT>> m_aElements;
    NODE* m_pOutputNode = nullptr;
    std::vector<std::unique_ptr<NETWORK_LAYER>> m_aLayers;
    struct BRANCH
    {
        int m_nLayer = 0;
        int m_nRow = 0;
        int m_nCol = 0;
    };
    std::vector<BRANCH> m_aBranches;

    int m_nRow = 0;
    int m_nCol = 0;
    int m_nRowsUsed = 0;
    int m_nColsUsed = 0;

    // Reverse state.
    // The check that the compiled list draws back, made once and used for every network (a
    // compiler costs more to make than a small network costs to check): it reads the list
    // where it lies.
    std::unique_ptr<PdZelLADCompiler> m_pChecker;
    PdZelLADCompiler& CheckerFor(PdInstructionList& list) override;
    int m_bSpecialBit = 0;
    int m_bMultiPower = 0;
    // Contact and coil titles by instruction id, as a cell holds them (a network uses few).
    // They are the names of the input's signature server in the code page: they hold for
    // one reverse compile, or, during a compile pass, from one network's to the next while
    // the pass keeps what it learnt and the server and its name stamp stay the same.
    struct TITLE
    {
        int m_nId = 0;
        char m_Text[GRID_TEXT_SIZE] = {};
    };
    std::vector<TITLE> m_Titles;
    // What the titles were found under, and whether this reverse compile has compared them
    // yet.
    PdPassNameKey m_TitlesKey;
    bool m_bTitlesAligned = false;
    void AlignTitles();
    std::vector<MATRIX_ELEMENT*> m_aLastPicture;
    // The drawn cells PictureShown compares (kept for their storage).
    std::vector<PdPictureCell> m_aShownCells;
    std::vector<std::unique_ptr<MATRIX_ELEMENT>> m_aKeptPicture;
    // Set when the drawn cells become the kept picture as the drawing is freed (a picture
    // that no colouring changes needs no copy).
    bool m_bKeepDrawn = false;
    // The compiler's own check (CheckerFor): nobody sees its kept picture, and a check that
    // stores nothing draws no contact or coil titles.
    bool m_bChecker = false;
    bool DrawsTitles() const { return !m_bChecker || KeepsCopies(); }
    // Cells and layers of earlier drawings, used again instead of allocated per cell.
    NcSpares<MATRIX_ELEMENT, 2 * LAD_GRID_SIZE * LAD_GRID_SIZE> m_aSpareCells;
    NcSpares<NETWORK_LAYER, LAD_GRID_SIZE * LAD_GRID_SIZE> m_aSpareLayers;
    std::unique_ptr<MATRIX_ELEMENT> NewCell();
    // The cell's operands become copies of the instruction's, in a list that reports no uses;
    // with take, the operands of the recognised instruction (m_ScratchInstruction) move
    // there instead, for a caller that no longer reads them.
    void CopyOperands(MATRIX_ELEMENT& cell, const PdInstruction& instruction, bool take = false);
    void SpareCells(std::vector<std::unique_ptr<MATRIX_ELEMENT>>& cells);
    // Takes the layer at index off the stack; its storage is kept for the next layer.
    void DropLayer(size_t index);
};
