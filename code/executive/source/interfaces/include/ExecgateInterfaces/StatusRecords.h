// StatusRecords: the records of the status loop that the editors pass: the region an editor
// shows, and how a chart row is forced or written.
#pragma once

#include <win/WinTypes.h>

// The visible region of an editor: networks first..last, and for STL the lines in them.
struct STAT_RECTANGLE
{
    LONG nFirstNetwork = 0xFFFF;
    LONG nFirstLine = 0;
    LONG nLastNetwork = 0;
    LONG nLastLine = 0;
    bool operator==(const STAT_RECTANGLE&) const = default;
};

enum eTHREAD_TYPE : LONG
{
    eTHREAD_EXE_STATUS = 0,
    eTHREAD_EOS_STATUS = 1,
    eTHREAD_RUN_MODE_EDIT = 2,
};

// The controller's status word of gathered execution-status data.
using STATUS_CONTROLLER_ERRORS = WORD;

// How a chart row is forced; every kind forces the same way.
enum FORCE_TYPE : LONG
{
    FORCE_TYPE_VALUE = 0,
};

enum eSET_MEMORY_TYPES : LONG
{
    eSET_MEMORY_FORCE = 0,
    eSET_MEMORY_WRITE = 1,
};
