// BlockError: how a step of the block builder fails: a status code with the place that threw
// it, caught by every interface method and returned.
#pragma once

#include <win/WinTypes.h>

struct BlockError
{
    LONG m_hr;
    int m_nLine;
    const char* m_pszFile;
};

// Writes the builder's throw trace to the debug output and throws the code.
[[noreturn]] void ThrowBlockError(LONG hr, int line, const char* file);

#define THROW_BLOCK(hr) ThrowBlockError(static_cast<LONG>(hr), __LINE__, __FILE__)

// Throws a failing result of the project or the signature server unchanged.
#define CHECK_BLOCK(expr)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        const LONG zelBlockResult_ = static_cast<LONG>(expr);                                                          \
        if (zelBlockResult_ < 0)                                                                                       \
            THROW_BLOCK(zelBlockResult_);                                                                              \
    } while (false)
