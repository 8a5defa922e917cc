// The records that the status-chart verbs exchange with the chart editor and the find engine.
#pragma once

#include <Datawarden/online/PdStatusLoopMgr.h>
#include <ExecgateInterfaces/ChartRecords.h>

#include <Ifaceset/object/Pd_ID.h>
#include <Sysbase/status/PdStatBase.h>
#include <Sysbase/status/PdStatusTypes.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// One chart row (CHT_ELEMENT), the refresh kind and the find position: the executive's chart
// records. How a row is forced (FORCE_TYPE): the status loop's own type.

// A position in a chart that replace starts from.
struct CHT_PATH
{
    Pd_ID id;
    WORD row = 0;
    WORD column = 1;
};
