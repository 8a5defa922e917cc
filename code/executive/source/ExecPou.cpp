// The POU_ functions: forwards to the program-unit verbs.
#include <Execgate/ExecPou.h>

#include "ExecPatterns.h"

long POU_CompilePou(const Pd_ID& unit, unsigned short& errors, unsigned short& warnings, int option)
{
    return FilterStatus(ExecStore().SRV_POU_CompilePou(unit, errors, warnings, option));
}

long POU_ReverseCompilePou(const Pd_ID& unit) { return FilterStatus(ExecStore().SRV_POU_ReverseCompilePou(unit)); }

long POU_PrepPouForEditor(const Pd_ID& unit, const PROGRAMMING_EDITOR& editor)
{
    // The editor decides itself what an internal error of the preparation means.
    return ExecStore().SRV_POU_PrepPouForEditor(unit, editor);
}

long POU_GetNetCnt(const Pd_ID& unit, unsigned short& count)
{
    return FilterStatus(ExecRetrieve().SRV_POU_GetNetCnt(unit, count));
}

long POU_InsNet(const Pd_ID& unit, unsigned short first, unsigned short count)
{
    return FilterStatus(ExecStore().SRV_POU_Insert(unit, first, count, 0));
}
