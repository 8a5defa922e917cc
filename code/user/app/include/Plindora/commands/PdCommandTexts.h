// The three command-text tables of the main frame: command id to the text id of its menu text
// (kind 0), its status-bar prompt (kind 1) and its tool tip (kind 2).
#pragma once

#include <win/WinTypes.h>

#include <map>

void PdFillCommandTexts(std::map<UINT, UINT> (&tables)[3]);
// The menu texts of the shell's further commands; fills only ids the tables do not hold yet.
void PdFillShellCommandTexts(std::map<UINT, UINT> (&tables)[3]);
