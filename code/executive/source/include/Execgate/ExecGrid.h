// The GRID_ functions: the grid editors of the two graphic languages. The program editor's
// language chooses the FBD or the LAD verb; statement-list programs are answered without one.
#pragma once

#include <Execgate/ExecVerbs.h>

long GRID_OpenPOU(Pd_ID unit, unsigned short network);
long GRID_CloseCurrentNetwork();
long GRID_GetNetworkDimensions(Pd_ID unit, unsigned short network, unsigned char* rows, unsigned char* columns,
                               unsigned char* width);
long GRID_InsertRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_DeleteRow(Pd_ID unit, unsigned short network, unsigned char row, unsigned char column);
long GRID_DeleteElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell);
long GRID_DeleteSelection(Pd_ID unit, GRID_RECTANGLE rect);
long GRID_IsOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, int* isOperand);
long GRID_SetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, const char* text);
long GRID_IsTriggerPaused(int* paused);
long GRID_PauseTrigger(int pause);
