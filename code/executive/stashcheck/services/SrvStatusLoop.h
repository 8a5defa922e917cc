// The status loop as the verbs ask it. Kept apart from the verb sources: the status loop's
// header and the statement-list text manager's header each declare a status region record.
#pragma once

#include <ExecgateInterfaces/ProjectSettings.h>
#include <win/WinTypes.h>

namespace SrvStatusLoop
{
void SetMainWindow(void* window);
// Whether any status display (ladder, block diagram, statement list, chart) runs.
bool AnyStatusOn();
// Whether the status display of the editor language (FBD, LAD or STL) runs; exe receives the
// loop's execution-status flag when it does.
bool LanguageStatusOn(LANGUAGE language, int& exe);
LONG UnforceAll();
LONG StatusOffRME();
} // namespace SrvStatusLoop
