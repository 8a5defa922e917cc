// The GRID_ and FBD_ functions: the grid editors of the two graphic languages. The program
// editor's language chooses the FBD or the LAD verb; statement-list programs are answered
// without one. The FBD_ requests go straight to their FBD verbs.
#pragma once

#include <Execgate/ExecTypes.h>

long GRID_OpenPOU(Pd_ID unit, unsigned short network);
long GRID_GetHelpId(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column, DWORD& helpId);
long GRID_CloseCurrentNetwork();
long GRID_SizeCursor(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_RECTANGLE* rect);
long GRID_SizeVisibleRectangle(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location,
                               GRID_RECTANGLE* rect);
long GRID_GetNetworkDimensions(Pd_ID unit, unsigned short network, unsigned char* rows, unsigned char* columns,
                               unsigned char* width);
long GRID_GetPOUDimensions(Pd_ID unit, unsigned char* width);
long GRID_InsertRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_DeleteRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_InsertColumn(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_DeleteColumn(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_GetElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_MATRIX_ELEMENT* element);
long GRID_CanDropInstruction(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, unsigned short instruction,
                             unsigned short variant, Pd_EDIT_MODE mode, int* possible);
long GRID_SetElementInst(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, unsigned short instruction,
                         unsigned short variant, Pd_EDIT_MODE mode, GRID_CELL_LOCATION* newCell,
                         GRID_RECTANGLE* changed);
long GRID_DeleteElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell);
long GRID_CutElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell);
long GRID_CopyElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell);
long GRID_SetVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical,
                      GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed);
long GRID_DeleteVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_VERTICAL vertical);
long GRID_CanChangeVertical(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, int* canSet, int* canDelete);
long GRID_GetClosestElement(Pd_ID unit, GRID_RECTANGLE rect, unsigned short* network, GRID_CELL_LOCATION* cell);
long GRID_GetNextElementLoc(Pd_ID unit, GRID_RECTANGLE rect, unsigned short network, GRID_CELL_LOCATION cell,
                            unsigned short* nextNetwork, GRID_CELL_LOCATION* nextCell);
long GRID_IsOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, int* isOperand);
long GRID_GetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, OPERAND_ELEMENT& element);
long GRID_SetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, const char* text);
long GRID_GetClosestOperand(Pd_ID unit, GRID_RECTANGLE rect, unsigned short* network, GRID_OPERAND_LOCATION* location);
long GRID_GetClosestInstOperand(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell,
                                GRID_OPERAND_LOCATION* location);
long GRID_GetNextOperandLoc(Pd_ID unit, GRID_RECTANGLE rect, unsigned short network, GRID_OPERAND_LOCATION location,
                            unsigned short* nextNetwork, GRID_OPERAND_LOCATION* next);
long GRID_GetNextInstOperandLoc(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location,
                                GRID_OPERAND_LOCATION* next);
long GRID_GetOperandDataType(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, DATA_TYPE_MASK& types);
long GRID_WriteOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, CString value);
long GRID_ForceOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, CString value);
long GRID_UnforceOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location);
long GRID_GetOperandFlags(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, OPERAND_FLAGS* flags);
long GRID_PasteElement(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, Pd_EDIT_MODE mode,
                       GRID_CELL_LOCATION* newCell, GRID_RECTANGLE* changed);
long GRID_DeleteSelection(Pd_ID unit, GRID_RECTANGLE rect);
long GRID_DebugProperties(int kind, const Pd_ID& unit, unsigned short network, const GRID_OPERAND_LOCATION& location);
long GRID_IsTriggerPaused(int* paused);
long GRID_PauseTrigger(int pause);

long FBD_GetClosestInstTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* tick,
                            GRID_ALIGN* align);
long FBD_GetNextInstTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                         GRID_CELL_LOCATION* next, GRID_ALIGN* nextAlign);
long FBD_IsModifiableTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align,
                          int* modifiable);
long FBD_CanToggleTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_ALIGN align, int* first,
                       int* second);
long FBD_ToggleTick(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_TICK_TYPE tick, GRID_ALIGN align);
long FBD_CanAddRemoveInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, int& canAdd,
                                    int& canRemove);
long FBD_AddInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                           GRID_RECTANGLE* changed);
long FBD_RemoveInputParameter(Pd_ID unit, unsigned short network, GRID_CELL_LOCATION cell, GRID_CELL_LOCATION* newCell,
                              GRID_RECTANGLE* changed);
