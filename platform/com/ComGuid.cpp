// GUID text forms and new random GUIDs.
#include "com/ComApi.h"

#include "win/TaskMem.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace
{

// Gives 0 to 15 for a digit in either case and -1 for anything else, which the parser detects by
// its sign.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Narrows wide GUID text; anything outside ASCII makes it unreadable.
bool NarrowGuidText(LPCOLESTR text, std::string* out)
{
    if (text == nullptr)
        return false;
    out->clear();
    for (; *text != 0; ++text)
    {
        // The size test bounds the copy: a 39th character still gets through and a 40th is
        // refused. ZelGuidFromString then turns away whatever is not exactly 38 long.
        if (*text > 0x7F || out->size() > 38)
            return false;
        out->push_back(static_cast<char>(*text));
    }
    return true;
}

} // namespace

std::string ZelGuidToString(const GUID& guid)
{
    // Two braces, four hyphens and 32 digits make 38 characters, plus the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

bool ZelGuidFromString(std::string_view text, GUID* guid)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    text = text.substr(1, 36);
    std::uint8_t bytes[16];
    std::size_t count = 0;
    // With the braces gone, the hyphens stand at 8, 13, 18 and 23. The groups between them have
    // even lengths (8, 4, 4, 4, 12), so a pair of digits never straddles a hyphen and i + 1 stays
    // within the 36 characters.
    for (std::size_t i = 0; i < text.size();)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
        {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        const int hi = HexValue(text[i]);
        const int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[count++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    // The target is written only after the whole text has parsed, so malformed text leaves it
    // unchanged.
    if (count != 16 || guid == nullptr)
        return false;
    // The text has the most significant byte first: 01 02 03 04 becomes 0x01020304 on any machine.
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                  static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return true;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax)
{
    // Needs room for 38 characters and the zero. A smaller buffer is left untouched; success
    // returns 39, as the zero is counted.
    if (buffer == nullptr || cchMax < 39)
        return 0;
    const std::string text = ZelGuidToString(guid);
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (clsid == nullptr)
        return E_INVALIDARG;
    std::string narrow;
    if (!NarrowGuidText(text, &narrow) || !ZelGuidFromString(narrow, clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

// Differs from CLSIDFromString in its error: malformed text gives E_INVALIDARG here, not
// CO_E_CLASSSTRING.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (iid == nullptr)
        return E_INVALIDARG;
    std::string narrow;
    if (!NarrowGuidText(text, &narrow) || !ZelGuidFromString(narrow, iid))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT CoCreateGuid(GUID* guid)
{
    if (guid == nullptr)
        return E_INVALIDARG;
    // One generator for the process, seeded from the system's entropy source.
    static std::mutex s_lock;
    // The language runs this initialiser once even if threads arrive together. Each later draw
    // changes the engine's state, hence the lock below.
    static std::mt19937_64 s_engine{[]
                                    {
                                        std::random_device device;
                                        std::seed_seq seed{device(), device(), device(), device(),
                                                           device(), device(), device(), device()};
                                        return std::mt19937_64(seed);
                                    }()};
    std::uint64_t high;
    std::uint64_t low;
    {
        std::lock_guard<std::mutex> hold(s_lock);
        high = s_engine();
        low = s_engine();
    }
    // Data1 takes bits 63 to 32 of the first number, Data2 bits 31 to 16 and Data3 the low 12;
    // bits 15 to 12 give way to the version.
    guid->Data1 = static_cast<DWORD>(high >> 32);
    guid->Data2 = static_cast<WORD>(high >> 16);
    // Version 4 (random) in the top four bits of Data3.
    guid->Data3 = static_cast<WORD>((high & 0x0FFF) | 0x4000);
    // Variant 10xx in the top bits of Data4[0].
    guid->Data4[0] = static_cast<BYTE>(((low >> 56) & 0x3F) | 0x80);
    // The shift falls from 48 for byte 1 to 0 for byte 7.
    for (int i = 1; i < 8; ++i)
        guid->Data4[i] = static_cast<BYTE>(low >> (56 - 8 * i));
    return S_OK;
}

namespace
{

// On success the caller owns the string and frees it with CoTaskMemFree; when memory runs out,
// *text is null.
HRESULT GuidToTaskString(REFGUID guid, LPOLESTR* text)
{
    if (text == nullptr)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
    if (*text == nullptr)
        return E_OUTOFMEMORY;
    StringFromGUID2(guid, *text, 39);
    return S_OK;
}

} // namespace

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    return GuidToTaskString(clsid, text);
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text)
{
    return GuidToTaskString(iid, text);
}
