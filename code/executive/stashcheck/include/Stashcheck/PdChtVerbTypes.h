// The records that the status-chart verbs exchange with the chart editor and the find engine.
#pragma once

#include <Datawarden/online/PdStatusLoopMgr.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// One chart row as texts and values.
struct CHT_ELEMENT
{
    CString operandText;
    CString addressText;
    CString formatText;
    CString currentText;
    CString newValueText;
    CString timeText;
    CString trendCurrentText;
    CString trendMaxText;
    CString trendMinText;
    DWORD format = 9;
    DWORD timeBase = 1;
    CArray<TREND_VALUE, const TREND_VALUE&> trendValues;
    TREND_VALUE maximum;
    TREND_VALUE minimum;
    BOOL rangeLocked = FALSE;
    CString highRangeText;
    CString lowRangeText;
    CHT_ELEMENT_FLAGS flags = 0;
};

// How a row is forced (FORCE_TYPE): the status loop's own type.

// How much of a row the row builder fills: 0 everything, any other value all but the trend
// values.
using CHT_REFRESH_TYPE = LONG;

// A position of the find engine in the status charts: the chart, the row and the column
// (1 the operand).
struct CHT_FIND_LOCATION
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 1;
};

// A position in a chart that replace starts from.
struct CHT_PATH
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 1;
};
