// The status loop as the chart and table verbs reach it.
#include "VerbStatusLoop.h"

#include <Datawarden/online/PdStatusLoopMgr.h>

namespace VerbStatusLoop
{

bool ChartStatusOn()
{
    int on = 0;
    g_StatusLoopMgr.IsCHTStatusOn(on);
    return on != 0;
}

bool AnyStatusOn()
{
    int on[3] = {};
    g_StatusLoopMgr.IsSTLStatusOn(on[0]);
    g_StatusLoopMgr.IsFBDStatusOn(on[1]);
    g_StatusLoopMgr.IsLADStatusOn(on[2]);
    return on[0] != 0 || on[1] != 0 || on[2] != 0 || ChartStatusOn();
}

long SetChartViewReady(int ready)
{
    return g_StatusLoopMgr.SetCHTViewReady(ready);
}

long StoreChartStatus()
{
    return g_StatusLoopMgr.CHTStoreStatus();
}

long ChartStatusOn(void* view, const Pd_ID& chart, WORD first, WORD last)
{
    return g_StatusLoopMgr.CHTStatusOn(view, chart, first, last);
}

long ChartStatusOff()
{
    // The chart's kind of status view.
    return g_StatusLoopMgr.StatusOff(3);
}

long SetChartStatusRegion(void* view, const Pd_ID& chart, WORD first, WORD last)
{
    return g_StatusLoopMgr.SetCHTStatusRegion(view, chart, first, last);
}

long SingleRead(const Pd_ID& chart)
{
    return g_StatusLoopMgr.SingleRead(chart);
}

long ReadAllForced()
{
    return g_StatusLoopMgr.ReadAllPLCForced();
}

long Write(PdStatus& value)
{
    return g_StatusLoopMgr.Write(value);
}

long Force(PdStatus& value)
{
    return g_StatusLoopMgr.ForceOperand(value);
}

long WriteChart(const Pd_ID& chart)
{
    return g_StatusLoopMgr.Write(chart);
}

long WriteRow(const Pd_ID& chart, WORD row)
{
    return g_StatusLoopMgr.Write(chart, static_cast<int>(row));
}

long ForceRow(const Pd_ID& chart, WORD row, FORCE_TYPE type)
{
    return g_StatusLoopMgr.ForceAddress(chart, row, type);
}

long UnforceRow(const Pd_ID& chart, WORD row)
{
    return g_StatusLoopMgr.UnforceAddress(chart, row);
}

void PauseChart(int pause)
{
    g_StatusLoopMgr.PauseChart(pause);
}

} // namespace VerbStatusLoop
