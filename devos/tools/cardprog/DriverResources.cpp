// The hardware resources of driver services, read from the services key.
#include <cardprog/DriverResources.h>

#include <cardprog/CardprogLibrary.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
constexpr const char* kServices = "System\\CurrentControlSet\\Services";

bool ReadNumber(const std::string& key, const char* name, unsigned long* value)
{
    DWORD number = 0;
    unsigned long type = 0, size = 4;
    if (DvSP_RegGetValueTyped(key.c_str(), name, type, reinterpret_cast<BYTE*>(&number), size) != 0 || size != 4)
        return false;
    *value = number;
    return true;
}

std::string RangeText(unsigned long start, unsigned long end, bool memory)
{
    char text[40];
    std::snprintf(text, sizeof(text), memory ? "%08lX%c%08lX" : "%04lX%c%04lX", start, '-', end);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int Index(ResourceKind kind)
{
    return static_cast<int>(kind);
}
} // namespace

ResourceUse GetUsedResources(const std::string& service)
{
    ResourceUse use;
    std::string name;
    for (DWORD i = 0; DvSP_RegGetEnumKey(kServices, i, &name) == 0; ++i)
    {
        const bool own = strcasecmp(name.c_str(), service.c_str()) == 0;
        const std::string parameters = sKeyConcat(kServices, name, "Parameters");
        const auto note = [&](ResourceKind kind, const std::string& text)
        {
            if (own)
                use.current[Index(kind)] = text;
            else
                use.used[Index(kind)].push_back(text);
        };
        unsigned long a = 0, b = 0;
        if (ReadNumber(parameters, "InterruptNumber", &a))
            note(ResourceKind::Interrupt, std::to_string(a));
        if (ReadNumber(parameters, "MemoryBaseAddress", &a) && ReadNumber(parameters, "MemoryEndAddress", &b) &&
            b >= a && a != 0)
            note(ResourceKind::Memory, RangeText(a, b, true));
        if (ReadNumber(parameters, "IOBaseAddress", &a) && ReadNumber(parameters, "IOEndAddress", &b) && b >= a &&
            a != 0)
            note(ResourceKind::InputOutput, RangeText(a, b, false));
        if (ReadNumber(parameters, "DMANumber", &a))
            note(ResourceKind::Dma, std::to_string(a));
        // The bus-card drivers keep their own value names.
        const bool h1 = strncasecmp(name.c_str(), "CP_H1_", 6) == 0;
        const bool l2 = strncasecmp(name.c_str(), "CP_L2_", 6) == 0;
        if (!h1 && !l2)
            continue;
        if (ReadNumber(parameters, "InterruptNr", &a))
            use.used[Index(ResourceKind::Interrupt)].push_back(std::to_string(a));
        if (ReadNumber(parameters, "MemoryMappedBaseAddress", &a))
        {
            unsigned long end = a;
            if (h1)
                end = a >= 0xE00000 && a < 0xF00000 ? a + 0xFFFF : a + 0x1FFFF;
            else if (ReadNumber(parameters, "DpramSize", &b))
                end = a + b - 1;
            use.used[Index(ResourceKind::Memory)].push_back(RangeText(a, end, true));
        }
        if (ReadNumber(parameters, "IOBaseAddress", &a))
            use.used[Index(ResourceKind::InputOutput)].push_back(RangeText(a, a + (h1 ? 7 : 3), false));
    }
    return use;
}

bool RangesOverlap(unsigned long a1, unsigned long a2, unsigned long b1, unsigned long b2)
{
    const auto within = [](unsigned long x, unsigned long lo, unsigned long hi) { return x >= lo && x <= hi; };
    return within(a1, b1, b2) || within(a2, b1, b2) || within(b1, a1, a2) || within(b2, a1, a2);
}

bool IsResourceFree(const std::vector<std::string>& used, const std::string& item, ResourceKind kind)
{
    if (kind == ResourceKind::Interrupt || kind == ResourceKind::Dma)
        return std::find(used.begin(), used.end(), item) == used.end();
    std::string rest = item;
    const std::string startText = sFirstFromSeperatedListOneOf(&rest, "-");
    if (rest.empty())
        return false; // no end part
    const unsigned long start = std::strtoul(startText.c_str(), nullptr, 16);
    const unsigned long end = std::strtoul(rest.c_str(), nullptr, 16);
    if (end < start || start == 0)
        return false;
    for (const std::string& entry : used)
    {
        if (entry.find('-') == std::string::npos)
            continue;
        std::string usedEnd = entry;
        const std::string usedStart = sFirstFromSeperatedListOneOf(&usedEnd, "-");
        if (RangesOverlap(start, end, std::strtoul(usedStart.c_str(), nullptr, 16),
                          std::strtoul(usedEnd.c_str(), nullptr, 16)))
            return false;
    }
    return true;
}

ResourceEntries FillResourceEntries(const std::string& offered, const std::vector<std::string>& used,
                                    const std::string& current, ResourceKind kind)
{
    ResourceEntries result;
    std::string list = offered;
    std::string selected;
    while (!list.empty())
    {
        const std::string item = Upper(sFirstFromSeperatedListOneOf(&list, ", ;"));
        if (item.empty())
            break;
        const bool isCurrent = strcasecmp(item.c_str(), current.c_str()) == 0;
        const bool free = IsResourceFree(used, item, kind);
        const std::string entry = std::string(free ? "" : "*") + (isCurrent ? "#" : "") + item;
        result.entries.push_back(entry);
        if (isCurrent || (free && selected.empty()))
            selected = entry;
    }
    std::sort(result.entries.begin(), result.entries.end());
    const auto at = std::find(result.entries.begin(), result.entries.end(), selected);
    result.selection = result.entries.empty()       ? -1
                       : at == result.entries.end() ? 0
                                                    : static_cast<int>(at - result.entries.begin());
    return result;
}

bool ReadOfferedResources(const std::string& service, ResourceKind kind, std::string* offered)
{
    static const char* const kValues[] = {"IRQConfig", "MemConfig", "IOConfig", "DMAConfig"};
    return DvSP_RegGetValue(sKeyConcat(kServices, service, "Ndi").c_str(), kValues[Index(kind)], offered) == 0;
}
