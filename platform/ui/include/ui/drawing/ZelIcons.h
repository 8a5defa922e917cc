// The program's own toolbar and window icons, drawn at run time in the program's style so
// that no picture file of any other product is needed: a name gives a 16 by 16 icon (with a
// 32 by 32 form for large-icon views).
#pragma once

#include <QIcon>

// Known names: "new", "open", "save", "compile", "compileall", "close", "output", "about",
// "program", "app". An unknown name gives a null icon.
QIcon ZelDrawnIcon(const char* name);
