// The GRID_ functions: the language dispatch over the FBD and LAD verbs.
#include <Execgate/ExecGrid.h>

#include "ExecPatterns.h"

long GRID_OpenPOU(Pd_ID unit, unsigned short network)
{
    return ExecDispatchLanguage([&] { return ExecRetrieve().SRV_FBD_OpenPOU(unit, network); },
                                [&] { return ExecRetrieve().SRV_LAD_OpenPOU(unit, network); },
                                [&] { return ExecStore().TxtOpenPou(unit); });
}

long GRID_CloseCurrentNetwork()
{
    return ExecDispatchLanguage([] { return ExecRetrieve().SRV_FBD_CloseCurrentNetwork(); },
                                [] { return ExecRetrieve().SRV_LAD_CloseCurrentNetwork(); });
}

long GRID_GetNetworkDimensions(Pd_ID unit, unsigned short network, unsigned char* rows, unsigned char* columns,
                               unsigned char* width)
{
    if (!rows || !columns || !width)
        return FilterStatus(EXEC_NULL_OUTPUT);
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_GetNetworkDimensions(unit, network, *rows, *columns, *width); },
        [&] { return ExecRetrieve().SRV_LAD_GetNetworkDimensions(unit, network, *rows, *columns, *width); });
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

long GRID_DeleteElement(const Pd_ID& unit, unsigned short network, GRID_CELL_LOCATION& cell)
{
    // Only a failing language question ends the call; a warning goes on to the language test.
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status < 0)
        return FilterStatus(asked.status);
    if (asked.language == EXEC_LANG_FBD)
        return FilterStatus(ExecStore().SRV_FBD_DeleteElement(unit, network, cell));
    if (asked.language == EXEC_LANG_LAD)
        return FilterStatus(ExecStore().SRV_LAD_DeleteElement(unit, network, cell));
    return FilterStatus(EXEC_KIND_NOT_SERVED);
}

long GRID_DeleteSelection(Pd_ID unit, GRID_RECTANGLE rect)
{
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status != 0)
        return FilterStatus(asked.status);
    if (asked.language == EXEC_LANG_FBD)
        return FilterStatus(0);
    if (asked.language == EXEC_LANG_LAD)
        return FilterStatus(ExecStore().SRV_LAD_DeleteSelection(unit, rect));
    return FilterStatus(EXEC_KIND_NOT_SERVED);
}

long GRID_IsOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, int* isOperand)
{
    if (!isOperand)
        return FilterStatus(EXEC_NULL_OUTPUT);
    return ExecDispatchLanguage(
        [&] { return ExecRetrieve().SRV_FBD_IsOperand(unit, network, location.cell, *isOperand); },
        [&] { return ExecRetrieve().SRV_LAD_IsOperand(unit, network, location, *isOperand); });
}

long GRID_SetOperand(Pd_ID unit, unsigned short network, GRID_OPERAND_LOCATION location, const char* text)
{
    if (!text)
        return FilterStatus(EXEC_NULL_OUTPUT);
    const CString operand(text);
    return ExecDispatchLanguage(
        [&] { return ExecStore().SRV_FBD_SetOperand(unit, network, location.cell, operand); },
        [&] { return ExecStore().SRV_LAD_SetOperand(unit, network, location, operand); });
}

long GRID_IsTriggerPaused(int* paused)
{
    if (!paused)
        return FilterStatus(EXEC_NULL_OUTPUT);
    return FilterStatus(ExecRetrieve().SRV_LAD_IsTriggerPaused(*paused));
}

long GRID_PauseTrigger(int pause) { return FilterStatus(ExecStore().SRV_LAD_PauseTrigger(pause)); }
