// The POU_ functions: compiling and reverse compiling program units, preparing them for an
// editor, and their networks.
#pragma once

#include <Execgate/ExecVerbs.h>

long POU_CompilePou(const Pd_ID& unit, unsigned short& errors, unsigned short& warnings, int option);
long POU_ReverseCompilePou(const Pd_ID& unit);
long POU_PrepPouForEditor(const Pd_ID& unit, const PROGRAMMING_EDITOR& editor);
long POU_GetNetCnt(const Pd_ID& unit, unsigned short& count);
long POU_InsNet(const Pd_ID& unit, unsigned short first, unsigned short count);
