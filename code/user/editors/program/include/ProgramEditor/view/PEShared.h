// Values the program editor's view shares with its part controls, and the context menus of
// the program editor built by resource id.
#pragma once

#include <win/WinTypes.h>

class CMenu;

// The page width of the ruler, set by every layout of the view (pixels).
int PEGetPageWidth();
void PESetPageWidth(int nWidth);
// The width of the network-number label: 100 until the view measures "Network 9999".
int PEGetNumberLabelWidth();
void PESetNumberLabelWidth(int nWidth);

// Context menu resources of the program editor.
inline constexpr UINT IDR_PE_CONTEXT_PROGRAM = 2594;
inline constexpr UINT IDR_PE_CONTEXT_DATABLOCK = 2596;
// Builds the first popup of a context menu resource (2594 or 2596) into an empty menu; the
// entries carry their command ids with placeholder texts that the main frame translates.
BOOL PELoadContextMenu(CMenu& menu, UINT nResourceId);
