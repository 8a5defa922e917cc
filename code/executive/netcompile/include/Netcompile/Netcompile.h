// Netcompile: the compiler objects of the library, one per program language and one for
// the data block, built when the library loads.
#pragma once

#include <Netcompile/PdZelDBCompiler.h>
#include <Netcompile/PdZelFBDCompiler.h>
#include <Netcompile/PdZelLADCompiler.h>
#include <Netcompile/PdZelStlCompiler.h>

extern PdZelLADCompiler g_LadCompiler;
extern PdZelFBDCompiler g_FbdCompiler;
extern PdZelStlCompiler g_StlCompiler;
extern PdZelDBCompiler g_DbCompiler;
