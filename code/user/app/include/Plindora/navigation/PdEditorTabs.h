// The tab windows of the open editors: one per editor kind, one tab per project object of
// that kind. The frame's commands, the wizards and the station start reach them here.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <win/WinTypes.h>

class PdTabManager;

// The tab window of an editor category (0 program units, 1 data block, 2 status charts,
// 3 symbol tables, 4 cross reference); null when that editor is not open.
PdTabManager* PdGetEditorTabManager(int nCategory);
// Activates a tab of a category's tab window and gives its view the focus.
void PdActivateEditorTab(int nCategory, int nTabIndex);
// Rebuilds the tabs of an object type's editor with the given tab selected; the rebuild's
// result, 0 when the editor is not open or the index is not below the number of objects.
int PdRefreshEditorTabs(Pd_IDType type, int nTabIndex);
// After objects of a kind came or went (a library brought in line): the kind's editor loads
// its tabs again with the first object's tab active.
int PdActivateObject(Pd_IDType type);
