// HbStationIcons: the module's group icons as handles the host receives, and the module's
// help on a context.
#pragma once

#include <win/WinTypes.h>

// The handle of the module's group icon of the resource id (103, 104, 105 or 134), null for
// another id; and the id back from such a handle (0 for none).
void* HbIconHandle(LONG id);
LONG HbIconId(const void* handle);

// Shows the module's help file on the context ("context" command); the host's window shows
// it. The context last asked for is kept (0 before any).
void HbShowHelp(LONG context);
LONG HbLastHelpContext();
