// PEExecNetworkModel: each call of the network controls' model handed to its executive
// function. Kept out of unity batches: the executive's operand record shares its name with the
// operand formatter's.
#include <ProgramEditor/model/PEExecNetworkModel.h>

#include <Execgate/ExecGrid.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecTab.h>
#include <Execgate/ExecTree.h>
#include <ProgramEditor/model/PEShell.h>

#include <Ifaceset/object/StatusCode.h>

#include <new>

namespace
{
// The executive answers with status codes; a code that escapes one of its functions as an
// exception is turned back into its code here, so that the editor reports it and goes on.
template <typename Call> LONG Guard(Call call)
{
    // The lambdas passed in capture by reference, which works because call runs here, before Guard
    // returns. Only the two exception types below are translated; others go on to the caller.
    try
    {
        return static_cast<LONG>(call());
    }
    catch (const CStatusException& code)
    {
        // A thrown code looks just like a returned one afterwards, so callers need a single test
        // against 0.
        return static_cast<LONG>(code.GetStatusCode());
    }
    catch (const std::bad_alloc&)
    {
        // This is the standard Windows code for being out of memory. Its top bit is set, so it is
        // negative as a LONG: failures must be tested with != 0, not with > 0.
        return static_cast<LONG>(0x8007000E);
    }
}
} // namespace

// The pointers go to the executive unchecked. When the call fails or throws, the outputs hold
// whatever had been written by then, so they count only with status 0. The same goes for the other
// plain forwards below.
LONG PEExecNetworkModel::GetNetworkDimensions(const Pd_ID& pou, WORD network, BYTE* rows, BYTE* columns,
                                              BYTE* drawColumns)
{
    return Guard([&] { return GRID_GetNetworkDimensions(pou, network, rows, columns, drawColumns); });
}
LONG PEExecNetworkModel::GetElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                    GRID_MATRIX_ELEMENT* element)
{
    return Guard([&] { return GRID_GetElement(pou, network, cell, element); });
}
LONG PEExecNetworkModel::SizeCursor(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect)
{
    return Guard([&] { return GRID_SizeCursor(pou, network, cell, rect); });
}
LONG PEExecNetworkModel::GetHelpId(const Pd_ID& pou, WORD network, BYTE row, BYTE column, DWORD& helpId)
{
    return Guard([&] { return GRID_GetHelpId(pou, network, row, column, helpId); });
}
LONG PEExecNetworkModel::IsOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, int* isOperand)
{
    return Guard([&] { return GRID_IsOperand(pou, network, location, isOperand); });
}
// Reads into the executive's own operand record and then copies the fields into the editor's
// PE_OPERAND, which keeps the executive's type out of the controls. On failure operand is left as
// the caller passed it.
LONG PEExecNetworkModel::GetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, PE_OPERAND& operand)
{
    OPERAND_ELEMENT element;
    const LONG status = Guard([&] { return GRID_GetOperand(pou, network, location, element); });
    if (status != 0)
        return status;
    operand.symbol = element.symbol;
    operand.address = element.address;
    operand.value = element.value;
    operand.flags = element.flags.m_dwFlags;
    operand.flags2 = element.flags.m_dwFlags2;
    return 0;
}
// Unlike GetOperand, this overwrites both outputs even on failure, so old flags do not survive a
// failed call and the status has to be checked first.
LONG PEExecNetworkModel::GetOperandFlags(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& flags,
                                         DWORD& flags2)
{
    OPERAND_FLAGS result;
    const LONG status = Guard([&] { return GRID_GetOperandFlags(pou, network, location, &result); });
    flags = result.m_dwFlags;
    flags2 = result.m_dwFlags2;
    return status;
}
LONG PEExecNetworkModel::GetOperandDataType(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, DWORD& mask)
{
    // Starting from DT_NONE gives mask a defined value if the call fails before it stores a type.
    DATA_TYPE_MASK types = DT_NONE;
    const LONG status = Guard([&] { return GRID_GetOperandDataType(pou, network, location, types); });
    mask = static_cast<DWORD>(types);
    return status;
}
LONG PEExecNetworkModel::SetOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location, const char* text)
{
    return Guard([&] { return GRID_SetOperand(pou, network, location, text); });
}
LONG PEExecNetworkModel::GetClosestElement(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network,
                                           GRID_CELL_LOCATION* cell)
{
    return Guard([&] { return GRID_GetClosestElement(pou, rect, network, cell); });
}
// The start position comes by value and the result goes to separate pointers. A caller may
// therefore pass the address of its current position as next and step forward in place.
LONG PEExecNetworkModel::GetNextElementLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network, GRID_CELL_LOCATION cell,
                                           WORD* nextNetwork, GRID_CELL_LOCATION* next)
{
    return Guard([&] { return GRID_GetNextElementLoc(pou, rect, network, cell, nextNetwork, next); });
}
LONG PEExecNetworkModel::GetClosestOperand(const Pd_ID& pou, GRID_RECTANGLE rect, WORD* network,
                                           GRID_OPERAND_LOCATION* location)
{
    return Guard([&] { return GRID_GetClosestOperand(pou, rect, network, location); });
}
// Follows the pattern of GetNextElementLoc, but steps between operand locations instead of cells.
LONG PEExecNetworkModel::GetNextOperandLoc(const Pd_ID& pou, GRID_RECTANGLE rect, WORD network,
                                           GRID_OPERAND_LOCATION location, WORD* nextNetwork,
                                           GRID_OPERAND_LOCATION* next)
{
    return Guard([&] { return GRID_GetNextOperandLoc(pou, rect, network, location, nextNetwork, next); });
}
LONG PEExecNetworkModel::GetClosestInstOperand(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                               GRID_OPERAND_LOCATION* location)
{
    return Guard([&] { return GRID_GetClosestInstOperand(pou, network, cell, location); });
}
// Takes no rectangle and returns no network number, unlike GetNextOperandLoc: the result is to be
// read within the network that was passed in.
LONG PEExecNetworkModel::GetNextInstOperandLoc(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                                               GRID_OPERAND_LOCATION* next)
{
    return Guard([&] { return GRID_GetNextInstOperandLoc(pou, network, location, next); });
}
// The target is an operand location, whereas CanDropInstruction takes a cell, so a caller that
// asks first and then sets needs both forms. newCell and changed report back where the cursor
// belongs and which area was touched.
LONG PEExecNetworkModel::SetElementInst(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location,
                                        WORD instruction, WORD variant, LONG editMode, GRID_CELL_LOCATION* newCell,
                                        GRID_RECTANGLE* changed)
{
    return Guard(
        [&] { return GRID_SetElementInst(pou, network, location, instruction, variant, editMode, newCell, changed); });
}
// The answer is in *possible, while the returned LONG only tells whether the question could be
// answered. Status 0 together with *possible equal to 0 is a plain no.
LONG PEExecNetworkModel::CanDropInstruction(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, WORD instruction,
                                            WORD variant, LONG editMode, int* possible)
{
    return Guard([&] { return GRID_CanDropInstruction(pou, network, cell, instruction, variant, editMode, possible); });
}
// cell is a reference, so the executive can move it; use the value after the call, not a copy
// saved before it. CutElement does the same, while CopyElement takes the cell by value and leaves
// the caller's cursor alone.
LONG PEExecNetworkModel::DeleteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell)
{
    return Guard([&] { return GRID_DeleteElement(pou, network, cell); });
}
LONG PEExecNetworkModel::CutElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION& cell)
{
    return Guard([&] { return GRID_CutElement(pou, network, cell); });
}
LONG PEExecNetworkModel::CopyElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell)
{
    return Guard([&] { return GRID_CopyElement(pou, network, cell); });
}
LONG PEExecNetworkModel::PasteElement(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, LONG editMode,
                                      GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    return Guard([&] { return GRID_PasteElement(pou, network, cell, editMode, newCell, changed); });
}
// No network number is passed, so rect alone has to describe what is deleted.
LONG PEExecNetworkModel::DeleteSelection(const Pd_ID& pou, GRID_RECTANGLE rect)
{
    return Guard([&] { return GRID_DeleteSelection(pou, rect); });
}
// Both row and column are needed, also for a pure row or column operation. They are BYTEs, so a
// caller's wider index must fit in 0 to 255 before the call: 256 would arrive as 0.
LONG PEExecNetworkModel::InsertRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column)
{
    return Guard([&] { return GRID_InsertRow(pou, network, row, column); });
}
LONG PEExecNetworkModel::DeleteRow(const Pd_ID& pou, WORD network, BYTE row, BYTE column)
{
    return Guard([&] { return GRID_DeleteRow(pou, network, row, column); });
}
LONG PEExecNetworkModel::InsertColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column)
{
    return Guard([&] { return GRID_InsertColumn(pou, network, row, column); });
}
LONG PEExecNetworkModel::DeleteColumn(const Pd_ID& pou, WORD network, BYTE row, BYTE column)
{
    return Guard([&] { return GRID_DeleteColumn(pou, network, row, column); });
}
// Setting and deleting are answered separately, since one can be possible without the other.
LONG PEExecNetworkModel::CanChangeVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, int* canSet,
                                           int* canDelete)
{
    return Guard([&] { return GRID_CanChangeVertical(pou, network, cell, canSet, canDelete); });
}
LONG PEExecNetworkModel::SetVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical,
                                     GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    return Guard([&] { return GRID_SetVertical(pou, network, cell, vertical, newCell, changed); });
}
// Gives back neither a new cell nor a changed area, in contrast to SetVertical, so the caller has
// to decide by itself what to redraw.
LONG PEExecNetworkModel::DeleteVertical(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical)
{
    return Guard([&] { return GRID_DeleteVertical(pou, network, cell, vertical); });
}
LONG PEExecNetworkModel::UnforceOperand(const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location)
{
    return Guard([&] { return GRID_UnforceOperand(pou, network, location); });
}
LONG PEExecNetworkModel::DebugProperties(int which, const Pd_ID& pou, WORD network, GRID_OPERAND_LOCATION location)
{
    return Guard([&] { return GRID_DebugProperties(which, pou, network, location); });
}
// Ticks are handled by the FBD_ functions. A tick is named by a cell and an alignment together, so
// both must be carried along when stepping with GetNextInstTick or when passing the place to
// ToggleTick.
LONG PEExecNetworkModel::GetClosestInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                            GRID_CELL_LOCATION* tick, GRID_ALIGN* align)
{
    return Guard([&] { return FBD_GetClosestInstTick(pou, network, cell, tick, align); });
}
LONG PEExecNetworkModel::GetNextInstTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                                         GRID_CELL_LOCATION* next, GRID_ALIGN* nextAlign)
{
    return Guard([&] { return FBD_GetNextInstTick(pou, network, cell, align, next, nextAlign); });
}
LONG PEExecNetworkModel::IsModifiableTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                                          int* modifiable)
{
    return Guard([&] { return FBD_IsModifiableTick(pou, network, cell, align, modifiable); });
}
LONG PEExecNetworkModel::CanToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                                       int* first, int* second)
{
    return Guard([&] { return FBD_CanToggleTick(pou, network, cell, align, first, second); });
}
LONG PEExecNetworkModel::ToggleTick(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE tick,
                                    GRID_ALIGN align)
{
    return Guard([&] { return FBD_ToggleTick(pou, network, cell, tick, align); });
}
// Adding and removing have an answer each; ask again after AddInputParameter or
// RemoveInputParameter, because the earlier answers describe the element before the change.
LONG PEExecNetworkModel::CanAddRemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                                    int& canAdd, int& canRemove)
{
    return Guard([&] { return FBD_CanAddRemoveInputParameter(pou, network, cell, canAdd, canRemove); });
}
LONG PEExecNetworkModel::AddInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                           GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    return Guard([&] { return FBD_AddInputParameter(pou, network, cell, newCell, changed); });
}
LONG PEExecNetworkModel::RemoveInputParameter(const Pd_ID& pou, WORD network, GRID_CELL_LOCATION cell,
                                              GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    return Guard([&] { return FBD_RemoveInputParameter(pou, network, cell, newCell, changed); });
}
LONG PEExecNetworkModel::IsValidNet(const Pd_ID& pou, WORD network, int& valid)
{
    return Guard([&] { return POU_IsValidNet(pou, network, valid); });
}
LONG PEExecNetworkModel::ColorStatus()
{
    return Guard([&] { return POU_ColorStatus(); });
}
// Uses the general paste query, so available alone does not say what lies on the clipboard;
// clipType does. It is passed in as well as out and is written back even on failure.
LONG PEExecNetworkModel::IsElementOnClipboard(int& available, LONG& clipType)
{
    EDT_CLIP_TYPE type = static_cast<EDT_CLIP_TYPE>(clipType);
    const LONG status = Guard([&] { return POU_IsPasteAvailable(available, type); });
    clipType = static_cast<LONG>(type);
    return status;
}
// Converts between the executive's path record and the flat PE_UNDO_PLACE. place is filled in on
// failure too, so the status decides whether it may be used.
LONG PEExecNetworkModel::Undo(const Pd_ID& pou, PE_UNDO_PLACE& place)
{
    EDT_PATH path;
    path.id = pou;
    // Preset as a mark for no network, so that an undo which names none can be told from one in
    // network 0.
    path.network = 0xFFFF;
    EDT_UNDO_EVENT event = 0;
    const LONG status = Guard([&] { return TAB_Undo(path, event); });
    // The mark becomes -1 in the wider LONG, and real numbers pass unchanged: 0xFFFF gives -1, 3
    // gives 3. Callers must test for a negative number before using it as an index.
    place.network = path.network == 0xFFFF ? -1 : static_cast<LONG>(path.network);
    place.row = path.row;
    place.column = path.column;
    place.event = static_cast<LONG>(event);
    return status;
}
LONG PEExecNetworkModel::IsUndoAvailable(const Pd_ID& pou, int& available)
{
    return Guard([&] { return TAB_IsUndoAvailable(pou, available); });
}
// A walk through the instruction tree starts with the node returned here. Each node then goes to
// TreeGetCount and TreeGetAt to reach the level below, and to the other Tree calls for its
// details.
LONG PEExecNetworkModel::TreeGetInstRoot(unsigned long& root)
{
    return Guard([&] { return TREE_GetInstRoot(root); });
}
LONG PEExecNetworkModel::TreeGetCount(unsigned long node, int& count)
{
    return Guard([&] { return TREE_GetCnt(node, count); });
}
LONG PEExecNetworkModel::TreeGetAt(unsigned long node, int index, unsigned long& child)
{
    return Guard([&] { return TREE_GetAt(node, index, child); });
}
LONG PEExecNetworkModel::TreeGetId(unsigned long node, Pd_ID& id)
{
    return Guard([&] { return TREE_GetID(node, id); });
}
LONG PEExecNetworkModel::TreeGetName(unsigned long node, CString& name)
{
    return Guard([&] { return TREE_GetName(node, name, 1); });
}
LONG PEExecNetworkModel::TreeGetType(unsigned long node, LONG& type)
{
    // Starts at 0 and is copied out regardless of the status, so a failed call yields type 0
    // unless the executive had stored one.
    PdNodeType nodeType = 0;
    const LONG status = Guard([&] { return TREE_GetType(node, nodeType); });
    type = static_cast<LONG>(nodeType);
    return status;
}
// The status questions go to the shell instead of straight to the executive, so an installed shell
// can answer them. They return no status code, and Guard is not involved.
BOOL PEExecNetworkModel::IsProgramStatusOn()
{
    return PEGetShell().IsProgramStatusOn();
}
BOOL PEExecNetworkModel::IsExecutionStatusOn()
{
    return PEGetShell().IsExecutionStatusOn();
}
BOOL PEExecNetworkModel::IsAnyStatusOn()
{
    IPEShell& shell = PEGetShell();
    // Chart status is asked only when program status is off. Execution status is not part of this
    // answer and has to be queried through IsExecutionStatusOn.
    return shell.IsProgramStatusOn() || shell.IsChartStatusOn();
}
LONG PEExecNetworkModel::IsPlcInRunMode(int& run)
{
    return Guard([&] { return POU_IsPLCInRunMode(run); });
}
LONG PEExecNetworkModel::GetEditMode()
{
    return PEGetShell().GetEditMode();
}
int PEExecNetworkModel::GetLanguage()
{
    return PEGetShell().GetLanguage();
}
void PEExecNetworkModel::ReportError(UINT textId, LONG status)
{
    // Goes to the shell directly, not through PEReportFailure, so dropping the quiet codes is left
    // to the shell that is installed.
    PEGetShell().ReportError(textId, status);
}
void PEExecNetworkModel::RefreshOpenEditors()
{
    // The main frame's answer is ignored, so the caller does not learn whether any editor was
    // refreshed.
    PEGetShell().SendToMainFrame(0xA006, 0, 0);
}

PENetworkModel& PEExecutiveModel()
{
    // Created at the first call, so it can be used even while other files' globals are still being
    // initialised. Later calls return the same object.
    static PEExecNetworkModel model;
    return model;
}
