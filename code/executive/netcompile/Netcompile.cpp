// Netcompile: the library's compiler objects, built in the order LAD, STL, data block and
// destroyed in the reverse order.
#include "Netcompile/Netcompile.h"

PdZelLADCompiler g_LadCompiler;
PdZelStlCompiler g_StlCompiler;
PdZelDBCompiler g_DbCompiler;
