// The status loop as the verbs ask it.
#include "SrvStatusLoop.h"

#include <Datawarden/online/PdStatusLoopMgr.h>

namespace SrvStatusLoop
{

void SetMainWindow(void* window)
{
    g_StatusLoopMgr.SetMainWindowHandle(window);
}

bool AnyStatusOn()
{
    int lad = 0;
    int fbd = 0;
    int stl = 0;
    int chart = 0;
    g_StatusLoopMgr.IsLADStatusOn(lad);
    g_StatusLoopMgr.IsFBDStatusOn(fbd);
    g_StatusLoopMgr.IsSTLStatusOn(stl);
    g_StatusLoopMgr.IsCHTStatusOn(chart);
    return lad || fbd || stl || chart;
}

bool LanguageStatusOn(LANGUAGE language, int& exe)
{
    int running = 0;
    if (language == PD_LANG_LAD)
        g_StatusLoopMgr.IsLADStatusOn(running);
    else if (language == PD_LANG_FBD)
        g_StatusLoopMgr.IsFBDStatusOn(running);
    else
        g_StatusLoopMgr.IsSTLStatusOn(running);
    if (running)
        g_StatusLoopMgr.IsEXEStatusOn(exe);
    return running != 0;
}

LONG UnforceAll()
{
    return g_StatusLoopMgr.UnforceAll();
}

LONG StatusOffRME()
{
    return g_StatusLoopMgr.StatusOffRME();
}

} // namespace SrvStatusLoop
