// BSTR allocation over the task allocator, and code-page conversions.
#include "com/Bstr.h"

#include "win/CodePage.h"
#include "win/TaskMem.h"

#include <cstring>
#include <limits>

namespace
{

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Allocates a BSTR of `bytes` bytes plus the terminator, copying `text`
// (null: zeros). Null on failure or when the length does not fit 32 bits.
BSTR AllocateBytes(const void* text, std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR) - 1)
        return nullptr;
    // Room for an odd byte count followed by a whole zero character.
    const std::size_t total = kPrefix + bytes + sizeof(OLECHAR) + (bytes & 1);
    auto* block = static_cast<std::uint8_t*>(CoTaskMemAlloc(total));
    if (block == nullptr)
        return nullptr;
    const auto count = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &count, kPrefix);
    if (text != nullptr && bytes > 0)
        std::memmove(block + kPrefix, text, bytes);
    else if (bytes > 0)
        std::memset(block + kPrefix, 0, bytes);
    std::memset(block + kPrefix + bytes, 0, total - kPrefix - bytes);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

std::uint8_t* BlockOf(BSTR bstr)
{
    return reinterpret_cast<std::uint8_t*>(bstr) - kPrefix;
}

std::size_t TextLength(LPCOLESTR text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

BSTR SysAllocString(LPCOLESTR text)
{
    if (text == nullptr)
        return nullptr;
    return AllocateBytes(text, TextLength(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    return AllocateBytes(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT length)
{
    return AllocateBytes(text, length);
}

INT SysReAllocString(BSTR* bstr, LPCOLESTR text)
{
    if (bstr == nullptr)
        return FALSE;
    BSTR copy = text == nullptr ? nullptr : SysAllocString(text);
    if (text != nullptr && copy == nullptr)
        return FALSE;
    SysFreeString(*bstr);
    *bstr = copy;
    return TRUE;
}

INT SysReAllocStringLen(BSTR* bstr, LPCOLESTR text, UINT length)
{
    if (bstr == nullptr)
        return FALSE;
    BSTR copy = SysAllocStringLen(text, length);
    if (copy == nullptr)
        return FALSE;
    SysFreeString(*bstr);
    *bstr = copy;
    return TRUE;
}

void SysFreeString(BSTR bstr)
{
    if (bstr != nullptr)
        CoTaskMemFree(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr)
        return 0;
    std::uint32_t count = 0;
    std::memcpy(&count, BlockOf(bstr), kPrefix);
    return count;
}

UINT SysStringLen(BSTR bstr)
{
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

BSTR ZelBstrFromBytes(const char* bytes, UINT codePage)
{
    if (bytes == nullptr)
        return nullptr;
    return ZelBstrFromBytes(std::string_view(bytes), codePage);
}

BSTR ZelBstrFromBytes(std::string_view bytes, UINT codePage)
{
    const std::u16string wide = ZelToUtf16(bytes, codePage);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string ZelBytesFromBstr(BSTR bstr, UINT codePage)
{
    if (bstr == nullptr)
        return {};
    return ZelFromUtf16(std::u16string_view(bstr, SysStringLen(bstr)), codePage);
}
