// Text handed to the caller's buffers: always terminated, never past the buffer's end.
#include "ExecPatterns.h"

#include <cstring>

long ExecCopyText(const CString& text, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return EXEC_BUFFER_TOO_SMALL;
    const size_t length = static_cast<size_t>(text.GetLength());
    const size_t copied = length < size ? length : size - 1;
    std::memcpy(buffer, text.GetString(), copied);
    buffer[copied] = '\0';
    return copied == length ? 0 : EXEC_BUFFER_TOO_SMALL;
}
