// BlockError: the throw trace of the block builder.
#include "BlockError.h"

#include <win/DebugOutput.h>

#include <cstdio>

void ThrowBlockError(LONG hr, int line, const char* file)
{
    char text[512];
    std::snprintf(text, sizeof text, "\n\nTHROW: in block builder:\nValue: 0x%x\n Line: %d\n File: %s\n\n",
                  static_cast<unsigned>(hr), line, file);
    OutputDebugStringA(text);
    throw BlockError{hr, line, file};
}
