// DialogOptions: the records that the clear, compare and clock dialogs keep in the dialog
// manager between two openings, each with the controller it was made for.
#pragma once

// The controller's address, from the core classes.
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

struct CLEAR_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    // Per block (program, data, system): cleared, and a flag that is only kept.
    LONG bClearProgram = 1;
    LONG bKeepProgram = 1;
    LONG bClearData = 1;
    LONG bKeepData = 1;
    LONG bClearSystem = 1;
    LONG bKeepSystem = 1;
    void* pStored1 = nullptr;
    void* pStored2 = nullptr;
};

struct COMPARE_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    LONG bProgram = 1;
    LONG bData = 1;
    LONG bSystem = 1;
    LONG bRecipes = 1;
    LONG bDataLogs = 1;
};

struct CLOCK_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    LONG bFlag1 = 0;
    LONG bFlag2 = 1;
};
