// The program's own cursors and toolbar strips, drawn at run time in the program's style
// (no picture file of any other product is needed): drag feedback, splitter bars, the
// help pointer, and toolbar bitmaps cut from the drawn icons.
#pragma once

#include <ui/windows/UiTypes.h>

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <vector>

// Known names: "dragcopy", "dragmove", "nodrop", "splith" (a bar dragged sideways),
// "splitv" (a bar dragged up or down), "help" (the context-help pointer). An unknown name
// gives the arrow.
QCursor ZelDrawnCursor(const char* name);
// The icons of the program that ZelDrawnIcon does not draw: "print", "preview", "help".
// An unknown name gives a null icon.
QIcon ZelDrawnExtraIcon(const char* name);
// A toolbar strip: the named icons side by side, each `size` pixels square, on the mask
// colour (the image list's transparent colour); an unknown name leaves its cell empty.
QPixmap ZelDrawnToolbarStrip(const std::vector<const char*>& names, int size, COLORREF crMask);
