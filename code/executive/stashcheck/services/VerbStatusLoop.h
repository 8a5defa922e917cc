// The status loop as the chart and table verbs reach it: chart status, reads, writes and
// forcing, and whether any status is shown.
#pragma once

#include <Ifaceset/codec/COperand.h>
#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

class PdStatus;
enum FORCE_TYPE : LONG;

namespace VerbStatusLoop
{
bool ChartStatusOn();
// Program status in an STL, FBD or LAD editor, or chart status.
bool AnyStatusOn();
long SetChartViewReady(int ready);
long StoreChartStatus();
long ChartStatusOn(void* view, const Pd_ID& chart, WORD first, WORD last);
long ChartStatusOff();
long SetChartStatusRegion(void* view, const Pd_ID& chart, WORD first, WORD last);
long SingleRead(const Pd_ID& chart);
long ReadAllForced();
long Write(PdStatus& value);
long Force(PdStatus& value);
// Writes every row's New Value of a chart, or one row's, clearing each that was written.
long WriteChart(const Pd_ID& chart);
long WriteRow(const Pd_ID& chart, WORD row);
// Forces a chart row's New Value (or its last value read) and marks the chart's forced rows.
long ForceRow(const Pd_ID& chart, WORD row, FORCE_TYPE type);
// Unforces a chart row's address in the controller and marks the chart again.
long UnforceRow(const Pd_ID& chart, WORD row);
void PauseChart(int pause);
} // namespace VerbStatusLoop
