// The GRID_ and FBD_ functions: the language dispatch over the FBD and LAD verbs, with the
// checks of the caller's output pointers made before the language is asked.
#include <Execgate/ExecGrid.h>

#include "ExecPatterns.h"

namespace
{
// A required output pointer of the grid functions is missing.
long NullOutput()
{
    return FilterStatus(EXEC_NULL_OUTPUT);
}

template <class... Pointers> bool AnyNull(Pointers*... pointers)
{
    return ((pointers == nullptr) || ...);
}
} // namespace

long GRID_OpenPOU(Pd_ID unit, unsigned short network)
{
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_OpenPOU(unit, network); },
                                [&] { return ExecRetrieve().SRV_LAD_OpenPOU(unit, network); },
                                [&] { return ExecStore().TxtOpenPou(unit); });
}

long GRID_GetHelpId(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column, DWORD& helpId)
{
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_GetHelpId(unit, network, row, column, helpId); },
                                [&] { return ExecRetrieve().SRV_LAD_GetHelpId(unit, network, row, column, helpId); });
}

long GRID_CloseCurrentNetwork()
{
    return ExecDispatchLanguage([] { return ExecRetrieve().SRV_FBD_CloseCurrentNetwork(); },
                                [] { return ExecRetrieve().SRV_LAD_CloseCurrentNetwork(); });
}

long GRID_SizeCursor(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect)
{
    if (AnyNull(rect))
        return NullOutput();
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_SizeCursor(unit, network, cell, *rect); },
                                [&] { return ExecRetrieve().SRV_LAD_SizeCursor(unit, network, cell, *rect); });
}

long GRID_SizeVisibleRectangle(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, GRID_RECTANGLE* rect)
{
    if (AnyNull(rect))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_SizeVisibleRectangle(unit, network, location.cell, *rect); },
        [&] { return ExecRetrieve().SRV_LAD_SizeVisibleRectangle(unit, network, location, *rect); });
}

long GRID_GetNetworkDimensions(Pd_ID unit, unsigned short network, unsigned char* rows, unsigned char* columns,
                               unsigned char* width)
{
    if (AnyNull(rows, columns, width))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetNetworkDimensions(unit, network, *rows, *columns, *width); },
        [&] { return ExecRetrieve().SRV_LAD_GetNetworkDimensions(unit, network, *rows, *columns, *width); });
}

long GRID_GetPOUDimensions(Pd_ID unit, unsigned char* width)
{
    if (AnyNull(width))
        return NullOutput();
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_GetPOUDimensions(unit, *width); },
                                [&] { return ExecRetrieve().SRV_LAD_GetPOUDimensions(unit, *width); });
}

long GRID_InsertRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_InsertRow(unit, network, row, column); },
                                [&] { return ExecStore().SRV_LAD_InsertRow(unit, network, row, column); });
}

long GRID_DeleteRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_DeleteRow(unit, network, row, column); },
                                [&] { return ExecStore().SRV_LAD_DeleteRow(unit, network, row, column); });
}

long GRID_InsertColumn(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_InsertColumn(unit, network, row, column); },
                                [&] { return ExecStore().SRV_LAD_InsertColumn(unit, network, row, column); });
}

long GRID_DeleteColumn(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_DeleteColumn(unit, network, row, column); },
                                [&] { return ExecStore().SRV_LAD_DeleteColumn(unit, network, row, column); });
}

long GRID_GetElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element)
{
    if (AnyNull(element))
        return NullOutput();
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_GetElement(unit, network, cell, *element); },
                                [&] { return ExecRetrieve().SRV_LAD_GetElement(unit, network, cell, *element); });
}

long GRID_CanDropInstruction(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, unsigned short instruction,
                             unsigned short variant, Pd_EDIT_MODE mode, int* possible)
{
    if (AnyNull(possible))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] {
            return ExecRetrieve().SRV_FBD_CanDropInstruction(unit, network, cell, instruction, variant, mode,
                                                             *possible);
        },
        [&] {
            return ExecRetrieve().SRV_LAD_CanDropInstruction(unit, network, cell, instruction, variant, mode,
                                                             *possible);
        });
}

long GRID_SetElementInst(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, unsigned short instruction,
                         unsigned short variant, Pd_EDIT_MODE mode, GRID_CELL_LOCATION* newCell,
                         GRID_RECTANGLE* changed)
{
    if (AnyNull(newCell, changed))
        return NullOutput();
    return ExecDispatchLanguage(
        [&]
        {
            return ExecStore().SRV_FBD_SetElementInst(unit, network, location.cell, instruction, variant, mode,
                                                      *newCell, *changed);
        },
        [&]
        {
            return ExecStore().SRV_LAD_SetElementInst(unit, network, location.cell, instruction, variant, mode,
                                                      *newCell, *changed);
        });
}

namespace
{
// Deleting and cutting elements serve only the two graphic languages; only a failing
// language question ends the call, a warning goes on to the language test.
template <class Fbd, class Lad> long GraphicOnly(Fbd&& fbd, Lad&& lad)
{
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status < 0)
        return FilterStatus(asked.status);
    if (asked.language == PD_LANG_FBD)
        return FilterStatus(fbd());
    if (asked.language == PD_LANG_LAD)
        return FilterStatus(lad());
    return FilterStatus(EXEC_KIND_NOT_SERVED);
}
} // namespace

long GRID_DeleteElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell)
{
    return GraphicOnly([&] { return ExecStore().SRV_FBD_DeleteElement(unit, network, cell); },
                       [&] { return ExecStore().SRV_LAD_DeleteElement(unit, network, cell); });
}

long GRID_CutElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell)
{
    return GraphicOnly([&] { return ExecStore().SRV_FBD_CutElement(unit, network, cell); },
                       [&] { return ExecStore().SRV_LAD_CutElement(unit, network, cell); });
}

long GRID_CopyElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_CopyElement(unit, network, cell); },
                                [&] { return ExecStore().SRV_LAD_CopyElement(unit, network, cell); });
}

long GRID_SetVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical,
                      GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    if (AnyNull(newCell, changed))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecStore().SRV_FBD_SetVertical(unit, network, cell, vertical, *newCell, *changed); },
        [&] { return ExecStore().SRV_LAD_SetVertical(unit, network, cell, vertical, *newCell, *changed); });
}

long GRID_DeleteVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_DeleteVertical(unit, network, cell, vertical); },
                                [&] { return ExecStore().SRV_LAD_DeleteVertical(unit, network, cell, vertical); });
}

long GRID_CanChangeVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, int* canSet, int* canDelete)
{
    if (AnyNull(canSet, canDelete))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_CanChangeVertical(unit, network, cell, *canSet, *canDelete); },
        [&] { return ExecRetrieve().SRV_LAD_CanChangeVertical(unit, network, cell, *canSet, *canDelete); });
}

long GRID_GetClosestElement(Pd_ID unit, GRID_RECTANGLE rect, unsigned short* network, GRID_CELL_LOCATION* cell)
{
    if (AnyNull(network, cell))
        return NullOutput();
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_GetClosestElement(unit, rect, *network, *cell); },
                                [&] { return ExecRetrieve().SRV_LAD_GetClosestElement(unit, rect, *network, *cell); });
}

long GRID_GetNextElementLoc(Pd_ID unit, GRID_RECTANGLE rect, unsigned short network, GRID_CELL_LOCATION cell,
                            unsigned short* nextNetwork, GRID_CELL_LOCATION* nextCell)
{
    if (AnyNull(nextNetwork, nextCell))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetNextElementLoc(unit, rect, network, cell, *nextNetwork, *nextCell); },
        [&] { return ExecRetrieve().SRV_LAD_GetNextElementLoc(unit, rect, network, cell, *nextNetwork, *nextCell); });
}

long GRID_IsOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, int* isOperand)
{
    if (AnyNull(isOperand))
        return NullOutput();
    return ExecDispatchLanguage([&]
                                { return ExecRetrieve().SRV_FBD_IsOperand(unit, network, location.cell, *isOperand); },
                                [&] { return ExecRetrieve().SRV_LAD_IsOperand(unit, network, location, *isOperand); });
}

long GRID_GetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, OPERAND_ELEMENT& element)
{
    element = OPERAND_ELEMENT{};
    return ExecDispatchLanguage([&]
                                { return ExecRetrieve().SRV_FBD_GetOperand(unit, network, location.cell, element); },
                                [&] { return ExecRetrieve().SRV_LAD_GetOperand(unit, network, location, element); });
}

long GRID_SetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, const char* text)
{
    if (AnyNull(text))
        return NullOutput();
    const CString operand(text);
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_SetOperand(unit, network, location.cell, operand); },
                                [&] { return ExecStore().SRV_LAD_SetOperand(unit, network, location, operand); });
}

long GRID_GetClosestOperand(Pd_ID unit, GRID_RECTANGLE rect, unsigned short* network, GRID_OPERAND_LOCATION* location)
{
    // The network pointer is written through as well: it is tested with the location.
    if (AnyNull(network, location))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetClosestOperand(unit, rect, *network, location->cell); },
        [&] { return ExecRetrieve().SRV_LAD_GetClosestOperand(unit, rect, *network, *location); });
}

long GRID_GetClosestInstOperand(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell,
                                GRID_OPERAND_LOCATION* location)
{
    if (AnyNull(location))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetClosestInstOperand(unit, network, cell, location->cell, 1); },
        [&] { return ExecRetrieve().SRV_LAD_GetClosestInstOperand(unit, network, cell, *location, 1); });
}

long GRID_GetNextOperandLoc(Pd_ID unit, GRID_RECTANGLE rect, unsigned short network, GRID_OPERAND_LOCATION location,
                            unsigned short* nextNetwork, GRID_OPERAND_LOCATION* next)
{
    if (AnyNull(nextNetwork, next))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] {
            return ExecRetrieve().SRV_FBD_GetNextOperandLoc(unit, rect, network, location.cell, *nextNetwork,
                                                            next->cell);
        },
        [&] { return ExecRetrieve().SRV_LAD_GetNextOperandLoc(unit, rect, network, location, *nextNetwork, *next); });
}

long GRID_GetNextInstOperandLoc(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location,
                                GRID_OPERAND_LOCATION* next)
{
    if (AnyNull(next))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetNextInstOperandLoc(unit, network, location.cell, next->cell); },
        [&] { return ExecRetrieve().SRV_LAD_GetNextInstOperandLoc(unit, network, location, *next); });
}

long GRID_GetOperandDataType(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, DATA_TYPE_MASK& types)
{
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetOperandDataType(unit, network, location.cell, types); },
        [&] { return ExecRetrieve().SRV_LAD_GetOperandDataType(unit, network, location, types); });
}

long GRID_WriteOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, CString value)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_WriteOperand(unit, network, location.cell, value); },
                                [&] { return ExecStore().SRV_LAD_WriteOperand(unit, network, location, value); });
}

long GRID_ForceOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, CString value)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_ForceOperand(unit, network, location.cell, value); },
                                [&] { return ExecStore().SRV_LAD_ForceOperand(unit, network, location, value); });
}

long GRID_UnforceOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location)
{
    return ExecDispatchLanguage([&] { return ExecStore().SRV_FBD_UnforceOperand(unit, network, location.cell); },
                                [&] { return ExecStore().SRV_LAD_UnforceOperand(unit, network, location); });
}

long GRID_GetOperandFlags(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, OPERAND_FLAGS* flags)
{
    // The flag the editors read as "the operand could not be read".
    constexpr DWORD kOperandUnreadable = 0x08;
    if (AnyNull(flags))
        return NullOutput();
    *flags = OPERAND_FLAGS{};
    OPERAND_ELEMENT element;
    if (GRID_GetOperand(unit, network, location, element) != 0)
    {
        flags->m_dwFlags |= kOperandUnreadable;
        return 0;
    }
    *flags = element.flags;
    return 0;
}

long GRID_PasteElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, Pd_EDIT_MODE mode,
                       GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed)
{
    if (AnyNull(newCell, changed))
        return NullOutput();
    return ExecDispatchLanguage(
        [&] { return ExecStore().SRV_FBD_PasteElement(unit, network, cell, mode, *newCell, *changed); },
        [&] { return ExecStore().SRV_LAD_PasteElement(unit, network, cell, mode, *newCell, *changed); });
}

long GRID_DeleteSelection(Pd_ID unit, GRID_RECTANGLE rect)
{
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status != 0)
        return FilterStatus(asked.status);
    if (asked.language == PD_LANG_FBD)
        return FilterStatus(0);
    if (asked.language == PD_LANG_LAD)
        return FilterStatus(ExecStore().SRV_LAD_DeleteSelection(unit, rect));
    return FilterStatus(EXEC_KIND_NOT_SERVED);
}

long GRID_DebugProperties(int kind, const Pd_ID& unit, unsigned short network, const GRID_OPERAND_LOCATION& location)
{
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_DebugProperties(kind, unit, network, location); },
                                [&] { return ExecRetrieve().SRV_LAD_DebugProperties(kind, unit, network, location); });
}

long GRID_IsTriggerPaused(int* paused)
{
    if (AnyNull(paused))
        return NullOutput();
    return FilterStatus(ExecRetrieve().SRV_LAD_IsTriggerPaused(*paused));
}

long GRID_PauseTrigger(int pause)
{
    return FilterStatus(ExecStore().SRV_LAD_PauseTrigger(pause));
}

long FBD_GetClosestInstTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* tick,
                            GRID_ALIGN* align)
{
    if (AnyNull(tick, align))
        return NullOutput();
    return FilterStatus(ExecRetrieve().SRV_FBD_GetClosestInstTick(unit, network, cell, *tick, *align));
}

long FBD_GetNextInstTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                         GRID_CELL_LOCATION* next, GRID_ALIGN* nextAlign)
{
    if (AnyNull(next, nextAlign))
        return NullOutput();
    return FilterStatus(ExecRetrieve().SRV_FBD_GetNextInstTick(unit, network, cell, align, *next, *nextAlign));
}

long FBD_IsModifiableTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                          int* modifiable)
{
    if (AnyNull(modifiable))
        return NullOutput();
    return FilterStatus(ExecRetrieve().SRV_FBD_IsModifiableTick(unit, network, cell, align, *modifiable));
}

long FBD_CanToggleTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align, int* first,
                       int* second)
{
    if (AnyNull(first, second))
        return NullOutput();
    return FilterStatus(ExecRetrieve().SRV_FBD_CanToggleTick(unit, network, cell, align, *first, *second));
}

long FBD_ToggleTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE tick, GRID_ALIGN align)
{
    return FilterStatus(ExecStore().SRV_FBD_ToggleTick(unit, network, cell, tick, align));
}

long FBD_CanAddRemoveInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, int& canAdd,
                                    int& canRemove)
{
    return FilterStatus(ExecRetrieve().SRV_FBD_CanAddRemoveInputParameter(unit, network, cell, canAdd, canRemove));
}

long FBD_AddInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                           GRID_RECTANGLE* changed)
{
    if (AnyNull(newCell, changed))
        return NullOutput();
    return FilterStatus(ExecStore().SRV_FBD_AddInputParameter(unit, network, cell, *newCell, *changed));
}

long FBD_RemoveInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                              GRID_RECTANGLE* changed)
{
    if (AnyNull(newCell, changed))
        return NullOutput();
    return FilterStatus(ExecStore().SRV_FBD_RemoveInputParameter(unit, network, cell, *newCell, *changed));
}
