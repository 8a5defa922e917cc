// Throwing a status code with its trace line, and the trace of exceptions that are not codes.
#include "Ifaceset/object/StatusCode.h"

#include <win/Windows.h>

#include <cstdio>
#include <string>

void TraceStatusCode(long code, int line, const char* file)
{
    // The system's long is 32 bits: a code such as 0xA0000727 arrives as a negative value
    // and is written as such.
    const STATUSCODE status = static_cast<STATUSCODE>(code);
    if (status != 0)
    {
        const char* name = file != nullptr ? file : "";
        const char* format = "Throw!!!! STATUSCODE %d (0x%x) on LINE:%d in FILE:%s\n";
        const unsigned int bits = static_cast<unsigned int>(status);
        const int length = std::snprintf(nullptr, 0, format, status, bits, line, name);
        if (length > 0)
        {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            std::snprintf(text.data(), text.size(), format, status, bits, line, name);
            text.resize(static_cast<std::size_t>(length));
            ZelModelTraceA(text.c_str());
        }
    }
}

void ThrowStatusCode(long code, int line, const char* file)
{
    TraceStatusCode(code, line, file);
    throw CStatusException(static_cast<STATUSCODE>(code));
}

namespace zelstatus
{

LONG ReportUnknownException(const char* what) noexcept
{
    try
    {
        std::string text = "Unknown exception caught at a library boundary";
        if (what != nullptr)
        {
            text += ": ";
            text += what;
        }
        text += "; returned as E_FAIL\n";
        OutputDebugStringA(text.c_str());
    }
    catch (...)
    {
        // Without memory for the trace line the code is still returned.
    }
    return E_FAIL;
}

} // namespace zelstatus
