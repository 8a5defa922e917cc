// Code-page conversions between the model's byte text and UTF-16, over glibc iconv.
#include "win/CodePage.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>
#include <string>
#include <unordered_map>
#include <utility>

namespace
{

std::atomic<UINT> g_acp{1252};

constexpr char16_t ReplacementChar = 0xFFFD;
constexpr const char* WideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

UINT Resolve(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP ? GetACP() : codePage;
}

std::string IconvName(UINT codePage)
{
    if (codePage == CP_UTF8)
        return "UTF-8";
    return "CP" + std::to_string(codePage);
}

// Windows' code page 1252 maps its five unassigned bytes to the C1 controls of
// the same value, so that every byte round-trips; iconv rejects them.
bool IsUnassigned1252(unsigned value)
{
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// Returns (iconv_t)-1 when iconv does not know the code page.
iconv_t OpenIconv(UINT codePage, bool toWide)
{
    const std::string name = IconvName(codePage);
    return toWide ? iconv_open(WideName, name.c_str()) : iconv_open(name.c_str(), WideName);
}

// Set on a thread once its cache below is gone: a thread's own objects go before the
// process's, so a conversion from a static object's destructor at exit comes after it.
thread_local bool t_bIconvGone = false;

// iconv descriptors are not thread-safe, so each thread keeps its own, one per
// code page and direction, for the life of the thread.
class IconvCache final
{
public:
    ~IconvCache()
    {
        t_bIconvGone = true;
        for (auto& entry : m_handles)
            iconv_close(entry.second);
    }

    // Returns (iconv_t)-1 when iconv does not know the code page.
    iconv_t Get(UINT codePage, bool toWide)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(codePage) << 1) | (toWide ? 1 : 0);
        auto found = m_handles.find(key);
        if (found != m_handles.end())
        {
            iconv(found->second, nullptr, nullptr, nullptr, nullptr);
            return found->second;
        }
        iconv_t handle = OpenIconv(codePage, toWide);
        if (handle == reinterpret_cast<iconv_t>(-1))
            return handle;
        m_handles.emplace(key, handle);
        return handle;
    }

private:
    std::unordered_map<std::uint64_t, iconv_t> m_handles;
};

thread_local IconvCache t_iconv;

// The descriptor of one conversion: the thread's cached one, or once the cache is gone one
// of the conversion's own.
class IconvFor final
{
public:
    IconvFor(UINT codePage, bool toWide)
        : m_bOwn(t_bIconvGone), m_cd(m_bOwn ? OpenIconv(codePage, toWide) : t_iconv.Get(codePage, toWide))
    {
    }
    IconvFor(const IconvFor&) = delete;
    IconvFor& operator=(const IconvFor&) = delete;
    ~IconvFor()
    {
        if (m_bOwn && m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    iconv_t Get() const { return m_cd; }

private:
    bool m_bOwn;
    iconv_t m_cd;
};

// The code pages whose bytes 0 to 127 are the ASCII characters of the same value.
bool KeepsAscii(UINT codePage)
{
    return codePage == CP_UTF8 || (codePage >= 1250 && codePage <= 1258);
}

// Decodes bytes of a resolved code page; returns 0 or a Win32 error code.
DWORD Decode(UINT codePage, std::string_view in, bool strict, std::u16string& out)
{
    // Bytes of ASCII alone (words of a program, most texts) stand for themselves in these code
    // pages: they are widened as they are, without iconv.
    if (KeepsAscii(codePage) && std::all_of(in.begin(), in.end(), [](char c) { return (c & 0x80) == 0; }))
    {
        out.append(in.begin(), in.end());
        return 0;
    }
    const IconvFor descriptor(codePage, true);
    iconv_t cd = descriptor.Get();
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ERROR_INVALID_PARAMETER;
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char16_t buffer[512];
    while (inLeft > 0)
    {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof(buffer);
        const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, (sizeof(buffer) - outLeft) / sizeof(char16_t));
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): one bad byte.
        const unsigned char bad = static_cast<unsigned char>(*inPtr);
        if (codePage == 1252 && IsUnassigned1252(bad))
            out.push_back(bad);
        else if (strict)
            return ERROR_NO_UNICODE_TRANSLATION;
        else
            out.push_back(codePage == CP_UTF8 ? ReplacementChar : u'?');
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return 0;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Encodes UTF-16 into a resolved code page; returns 0 or a Win32 error code.
DWORD Encode(UINT codePage, std::u16string_view in, char defaultChar, bool& usedDefault, std::string& out)
{
    // Text of ASCII alone (the signatures' names, most texts of the program) is its own
    // encoding in these code pages: its bytes are taken as they are, without iconv.
    if (KeepsAscii(codePage) && std::all_of(in.begin(), in.end(), [](char16_t unit) { return unit < 0x80; }))
    {
        const size_t start = out.size();
        out.resize(start + in.size());
        std::transform(in.begin(), in.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char16_t unit) { return static_cast<char>(unit); });
        return 0;
    }
    const IconvFor descriptor(codePage, false);
    iconv_t cd = descriptor.Get();
    if (cd == reinterpret_cast<iconv_t>(-1))
        return ERROR_INVALID_PARAMETER;
    const char16_t* const begin = in.data();
    char* inPtr = reinterpret_cast<char*>(const_cast<char16_t*>(begin));
    size_t inLeft = in.size() * sizeof(char16_t);
    char buffer[1024];
    while (inLeft > 0)
    {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ (unpaired surrogate or a character the code page lacks) or
        // EINVAL (a high surrogate at the very end): skip one character.
        const size_t index = (in.size() * sizeof(char16_t) - inLeft) / sizeof(char16_t);
        const char16_t unit = begin[index];
        size_t units = 1;
        if (IsHighSurrogate(unit) && index + 1 < in.size() && IsLowSurrogate(begin[index + 1]))
            units = 2;
        if (codePage == 1252 && IsUnassigned1252(unit))
        {
            out.push_back(static_cast<char>(unit));
        }
        else if (codePage == CP_UTF8)
        {
            out.append("\xEF\xBF\xBD");
        }
        else
        {
            out.push_back(defaultChar);
            usedDefault = true;
        }
        inPtr += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return 0;
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

} // namespace

UINT GetACP()
{
    return g_acp.load();
}

UINT ZelSetACP(UINT codePage)
{
    return g_acp.exchange(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount, LPWSTR wide, int wideCount)
{
    if (bytes == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0 || (wide == nullptr && wideCount != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    const size_t length = byteCount == -1 ? std::strlen(bytes) + 1 : static_cast<size_t>(byteCount);
    std::u16string converted;
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    if (DWORD error = Decode(Resolve(codePage), std::string_view(bytes, length), strict, converted))
        return Fail(error);
    if (converted.size() > static_cast<size_t>(INT_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(converted.size());
    if (wideCount == 0)
        return needed;
    if (needed > wideCount)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(wide, converted.data(), converted.size() * sizeof(char16_t));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR bytes, int byteCount,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (wide == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0 || (bytes == nullptr && byteCount != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    const UINT resolved = Resolve(codePage);
    if (resolved == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    size_t length = 0;
    if (wideCount == -1)
    {
        while (wide[length] != 0)
            ++length;
        ++length;
    }
    else
    {
        length = static_cast<size_t>(wideCount);
    }
    std::string converted;
    bool usedDefault = false;
    const char fallback = defaultChar != nullptr ? *defaultChar : '?';
    if (DWORD error = Encode(resolved, std::u16string_view(wide, length), fallback, usedDefault, converted))
        return Fail(error);
    if (converted.size() > static_cast<size_t>(INT_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    const int needed = static_cast<int>(converted.size());
    if (byteCount == 0)
        return needed;
    if (needed > byteCount)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(bytes, converted.data(), converted.size());
    return needed;
}

std::u16string ZelToUtf16(std::string_view bytes, UINT codePage)
{
    std::u16string out;
    Decode(Resolve(codePage), bytes, false, out);
    return out;
}

std::string ZelFromUtf16(std::u16string_view wide, UINT codePage)
{
    std::string out;
    bool usedDefault = false;
    Encode(Resolve(codePage), wide, '?', usedDefault, out);
    return out;
}

std::string ZelToUtf8(std::string_view bytes, UINT codePage)
{
    return ZelFromUtf16(ZelToUtf16(bytes, codePage), CP_UTF8);
}

std::string ZelFromUtf8(std::string_view utf8, UINT codePage)
{
    return ZelFromUtf16(ZelToUtf16(utf8, CP_UTF8), codePage);
}

bool ZelFitsCodePage(std::u16string_view wide, UINT codePage)
{
    std::string bytes;
    bool usedDefault = false;
    return Encode(Resolve(codePage), wide, '?', usedDefault, bytes) == 0 && !usedDefault;
}

bool ZelTryFromUtf8(std::string_view utf8, std::string& out, UINT codePage)
{
    std::u16string wide;
    if (Decode(CP_UTF8, utf8, true, wide) != 0)
        return false;
    std::string bytes;
    bool usedDefault = false;
    if (Encode(Resolve(codePage), wide, '?', usedDefault, bytes) != 0 || usedDefault)
        return false;
    out = std::move(bytes);
    return true;
}
