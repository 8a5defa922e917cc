// The serial adapter driver's shell services: registry access and text routines.
#include <seradk/DriverServices.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>

namespace seradk
{

namespace
{
// The key path of the logical device being read (empty: none); kept by open_logdevice_key.
std::string g_logDeviceKey;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// Returns 0 when the key exists, 1 for a refused name or a missing key. A missing key still leaves
// its path stored, so a later read_registry fails in the query itself.
int open_logdevice_key(const std::u16string& logicalDevice)
{
    // Cleared before the checks, so a refused name cannot leave read_registry on the previous
    // device's key.
    g_logDeviceKey.clear();
    std::string name;
    for (char16_t c : logicalDevice)
    {
        if (c == 0)
            break;
        // A name that could climb out of the logical-device tree is refused.
        if (c == u'\\' || c == u'/' || c >= 0x80)
            return 1;
        name.push_back(static_cast<char>(c));
    }
    if (name.empty() || name.size() > LOGDEVICE_NAME_MAX || name == "." || name == "..")
        return 1;
    g_logDeviceKey = std::string(kLogDevicesPath) + "\\" + name;
    return KhRegKeyExists(g_logDeviceKey) ? 0 : 1;
}

#define REG_TRACE(level, ...) SBUS_TRACE(level, "**MAI6", "read_registry", __VA_ARGS__)

// Returns 0 with the text in buffer, 1 when the query fails (buffer untouched) or the text is
// empty (buffer zeroed), and 2 for bad arguments.
int read_registry(const char* valueName, char* buffer, ULONG size)
{
    if (valueName == nullptr || buffer == nullptr || size == 0)
        return 2;
    REG_TRACE(TRC_INFO, "Benutzer-Daten auslesen (%s).", valueName);
    std::u16string value;
    const NTSTATUS status =
        g_logDeviceKey.empty() ? STATUS_OBJECT_NAME_NOT_FOUND : KhRegQueryString(g_logDeviceKey, valueName, &value);
    if (!NT_SUCCESS(status))
    {
        REG_TRACE(TRC_WARNING, "Query returned 0x%08x!", static_cast<unsigned>(status));
        return 1;
    }
    // The value buffer holds 512 octets: at most 256 wide characters are read.
    if (value.size() > 256)
        value.resize(256);
    std::string text;
    for (char16_t c : value)
    {
        if (c == 0)
            break;
        text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    std::memset(buffer, 0, size);
    if (text.empty())
    {
        REG_TRACE(TRC_WARNING, "Entry Length NULL.");
        return 1;
    }
    // The last octet stays zero from the memset and ends the string: with size 4, "12345" arrives
    // as "123".
    std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), size - 1));
    REG_TRACE(TRC_INFO, "value=%s.", buffer);
    return 0;
}

void close_registry()
{
    g_logDeviceKey.clear();
}

// Widens octet by octet without a code page. The cast through unsigned char keeps 0xE4 as 0x00E4
// where char is signed.
NTSTATUS ansi_to_unicode(std::u16string* destination, const char* text)
{
    if (destination == nullptr || text == nullptr)
        return STATUS_INVALID_PARAMETER;
    destination->clear();
    for (const char* c = text; *c != 0; ++c)
        destination->push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return STATUS_SUCCESS;
}

// Folds only A to Z, whatever the locale. "COM1" against "com10" gives -1, because the terminator
// meets '0'.
int compare_text_nocase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char ca = LowerAscii(*a);
        const char cb = LowerAscii(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both characters are equal here, so one test finds the end of both strings.
        if (ca == 0)
            return 0;
    }
}

// Stops at the first non-digit: "12ab" gives 12, while null, empty text and "-5" give 0.
ULONG text_to_int(const char* text)
{
    ULONG value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<ULONG>(*text - '0');
    return value;
}

} // namespace seradk
