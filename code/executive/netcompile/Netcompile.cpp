// Netcompile: the library's compiler objects, built in the order LAD, FBD, STL, data block and
// destroyed in the reverse order.
#include "Netcompile/Netcompile.h"

PdZelLADCompiler g_LadCompiler;
PdZelFBDCompiler g_FbdCompiler;
PdZelStlCompiler g_StlCompiler;
PdZelDBCompiler g_DbCompiler;
