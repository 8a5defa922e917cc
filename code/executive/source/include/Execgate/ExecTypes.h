// The records, codes and model types that the executive's flat functions take and give: all a
// caller of the functions needs. The service layer's verb tables behind the functions stay
// inside the executive.
#pragma once

#include <Execgate/ExecStatus.h>

#include <Stashcheck/PdServiceTypes.h>
#include <CommZel/ICommZel.h>
#include <Sysbase/project/PdProject.h>

#include <Ifaceset/print/EXPrintData.h>
#include <Ifaceset/object/PdClrString.h>
#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// The status chart row the chart editor hands over; the executive passes it through untouched.
struct CHT_ELEMENT;
