// The trace control panel's settings store: one text value per field, in a fixed order.
#include <tracepanel/PanelSettings.h>

#include <trace/TraceClient.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>

constexpr std::array<TraceDriverInfo, kTraceDriverCount> kTraceDrivers = {{
    {"mtrans", "ActivMtrans", "LevelButtonMtrans", "LevelActivMtrans", "mtrans", "mtransk", "400000ff", "mtrans(32)",
     1066, 1078, 1079},
    {"pttransx", "ActivPttransx", "LevelButtonPttransx", "LevelActivPttransx", "pttransx", nullptr, "400000ff",
     "pttransx", 1071, 1049, 1050},
    {"nodename", "ActivNodename", "LevelButtonNodename", "LevelActivNodename", "nodename", "nodenamek", "400000ff",
     "nodename(32)", 1068, 1041, 1046},
    {"pttrans", "ActivPttrans", "LevelButtonPttrans", "LevelActivPttrans", "pttrans", "pttrans32", "400000ff",
     "pttrans(32)", 1070, 1043, 1048},
    {"pcmcard", "ActivPcmcard", "LevelButtonPcmcard", "LevelActivPcmcard", "pcmcard", nullptr, "200000ff", "pcmcard",
     1067, 1040, 1045},
    {"N3", "ActivN3", "LevelButtonN3", "LevelActivN3", "cbcard", "cbcardk", "200000ff", "cbcard(32)", 1072, 1051, 1052},
    {"ptlink", "ActivPtlink", "LevelButtonPtlink", "LevelActivPtlink", "ptlink", "ptlink32", "200000ff", "ptlink(32)",
     1073, 1053, 1054},
    {"pcicard", "ActivPcicard", "LevelButtonPcicard", "LevelActivPcicard", "pcicard", "pcicardk", "200000ff",
     "pcicard(32)", 1074, 1055, 1056},
    {"sbus", "ActivSbus", "LevelButtonSbus", "LevelActivSbus", "sbus", "sbusk", "200000ff", "sbus(32)", 1069, 1042,
     1047},
    {"ptplain", "ActivPtplain", "LevelButtonPtplain", "LevelActivPtplain", "ptplain", "ptplain32", "200000ff",
     "ptplain(32)", 1075, 1057, 1058},
    {"slotkx", "ActivSlotkx", "LevelButtonSlotkx", "LevelActivSlotkx", "slotkx", nullptr, "200000ff", "slotkx", 1076,
     1059, 1060},
    {"slotk", "ActivSlotk", "LevelButtonSlotk", "LevelActivSlotk", "slotk", "slotk32", "200000ff", "slotk(32)", 1077,
     1061, 1062},
    {"mcard", "ActivMcard", "LevelButtonMcard", "LevelActivMcard", "mcard", "mcard32", "400000ff", "mcard(32)", 1100,
     1101, 1102},
    {"serad", "ActivSerad", "LevelButtonSerad", "LevelActivSerad", "serad", "seradk", "200000ff", "serad(32)", 1103,
     1104, 1105},
    {"tsad", "ActivTsad", "LevelButtonTsad", "LevelActivTsad", "tsad", "tsadk", "200000ff", "tsad(32)", 1106, 1107,
     1108},
}};

namespace
{
// A driver's stored names are a prefix followed by its word with a capital first letter.
constexpr bool NamedByRule(const char* name, const char* prefix, const char* word)
{
    size_t at = 0;
    for (; prefix[at] != 0; ++at)
    {
        if (name[at] != prefix[at])
            return false;
    }
    const char first = word[0] >= 'a' && word[0] <= 'z' ? static_cast<char>(word[0] - 'a' + 'A') : word[0];
    if (name[at] != first)
        return false;
    for (size_t i = 1;; ++i)
    {
        if (name[at + i] != word[i])
            return false;
        if (word[i] == 0)
            return true;
    }
}

constexpr bool AllDriversNamedByRule()
{
    for (const TraceDriverInfo& d : kTraceDrivers)
    {
        if (!NamedByRule(d.activName, "Activ", d.word) || !NamedByRule(d.levelButtonName, "LevelButton", d.word) ||
            !NamedByRule(d.levelActivName, "LevelActiv", d.word))
            return false;
    }
    return true;
}
static_assert(AllDriversNamedByRule(), "a driver's names follow Activ, LevelButton, LevelActiv");
} // namespace

namespace
{
enum class Form
{
    Flag,
    Digit,
    Text,
    LevelFlags,
    OnlineFlags
};

struct Entry
{
    std::string name;
    Form form;
    void* field;
};

// Every stored value in the order SaveSettings writes it.
std::vector<Entry> Entries(PanelSettings& s)
{
    std::vector<Entry> e = {
        {"PropertyPage", Form::Digit, &s.PropertyPage},
        {"DriverTraceOn", Form::Flag, &s.DriverTraceOn},
        {"TraceActiv", Form::Flag, &s.TraceActiv},
        {"Layer2", Form::Digit, &s.Layer2},
        {"Layer4", Form::Digit, &s.Layer4},
        {"Format", Form::Text, &s.Format},
        {"FormatDriver", Form::Text, &s.FormatDriver},
        {"FctName", Form::Text, &s.FctName},
        {"String", Form::Text, &s.String},
        {"Consult", Form::Text, &s.Consult},
        {"TraceId", Form::Text, &s.TraceId},
        {"AiSm", Form::Digit, &s.AiSm},
        {"LevelAiSm", Form::Text, &s.LevelAiSm},
        {"LevelButtonAiSm", Form::LevelFlags, &s.LevelButtonAiSm},
        {"LevelActivAi", Form::Flag, &s.LevelActivAi},
        {"LevelActivSm", Form::Flag, &s.LevelActivSm},
        {"LevelActivAiSm", Form::Flag, &s.LevelButtonAiSm.levelActive},
        {"ModulAiSm", Form::Text, &s.ModulAiSm},
        {"epa", Form::Text, &s.epa},
        {"LevelActivEpa", Form::Flag, &s.LevelActivEpa},
        {"ModulEpa1", Form::Flag, &s.ModulEpa1},
        {"ModulEpa2", Form::Flag, &s.ModulEpa2},
        {"soi", Form::Text, &s.soi},
        {"LevelActivSoi", Form::Flag, &s.LevelActivSoi},
        {"ModulSoi", Form::Flag, &s.ModulSoi},
        {"Library", Form::Text, &s.Library},
        {"LibraryOn", Form::Text, &s.LibraryOn},
        {"LevelActivLibrary", Form::Flag, &s.LevelActivLibrary},
        {"ModulLibrary", Form::Flag, &s.ModulLibrary},
        {"RadioLibrary", Form::Flag, &s.RadioLibrary},
        {"rmxlib", Form::Text, &s.rmxlib},
        {"LevelActivRmxlib", Form::Flag, &s.LevelActivRmxlib},
        {"ModulRmxlib", Form::Flag, &s.ModulRmxlib},
        {"Online", Form::Text, &s.Online},
        {"LevelActivOnline", Form::Flag, &s.LevelActivOnline},
        {"LevelButtonOnline", Form::OnlineFlags, &s.LevelButtonOnline},
        {"ModulOnline", Form::Flag, &s.ModulOnline},
    };
    for (int i = 0; i < kTraceDriverCount; ++i)
    {
        e.push_back({kTraceDrivers[i].word, Form::Text, &s.drivers[i].level});
        e.push_back({kTraceDrivers[i].activName, Form::Flag, &s.drivers[i].enabled});
        e.push_back({kTraceDrivers[i].levelButtonName, Form::LevelFlags, &s.drivers[i].flags});
        e.push_back({kTraceDrivers[i].levelActivName, Form::Flag, &s.drivers[i].flags.levelActive});
    }
    const std::vector<Entry> tail = {
        {"Output", Form::Text, &s.Output},           {"Path", Form::Text, &s.Path},
        {"FileName", Form::Text, &s.FileName},       {"Byte", Form::Text, &s.Byte},
        {"Path_Engine", Form::Text, &s.Path_Engine}, {"FileName_Engine", Form::Text, &s.FileName_Engine},
        {"Size_Engine", Form::Text, &s.Size_Engine}, {"Count_Engine", Form::Text, &s.Count_Engine},
    };
    e.insert(e.end(), tail.begin(), tail.end());
    return e;
}

bool ReadRaw(HKEY key, const char* name, std::string* text)
{
    char data[512] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return false;
    data[std::min<DWORD>(size, sizeof(data) - 1)] = 0;
    *text = data;
    return true;
}
} // namespace

std::string CommonAppDataFolder()
{
    if (const char* dir = std::getenv("ZEL_COMMON_APPDATA"); dir != nullptr && *dir == '/')
        return dir;
    return "/var/lib/zelkor/appdata";
}

PanelSettings DefaultPanelSettings()
{
    PanelSettings s;
    for (int i = 0; i < kTraceDriverCount; ++i)
        s.drivers[i].level = kTraceDrivers[i].defaultLevel;
    // The file output defaults to the user's private trace folder, not a shared temporary one.
    s.Path = trc_private_folder();
    const std::string writerSettings =
        CommonAppDataFolder() + "/Halvren/Automation/Traceforge/meta/TraceWriter/" + kTraceWriterSettingsName;
    // Whether the trace writer's settings are there: a regular file at the name (looked at, not
    // opened: the folder is shared, and something else there must not make the panel wait).
    struct stat info
    {
    };
    if (::stat(writerSettings.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    {
        s.Path_Engine = CommonAppDataFolder() + "/Halvren/Automation/Traceforge/BinaryTraces";
    }
    else
        s.Path_Engine = s.Path;
    for (int t = 0; t < TAG_COUNT; ++t)
        s.tags[t] = kModuleTagNames[t];
    return s;
}

int DriverIndex(const char* word)
{
    for (int i = 0; i < kTraceDriverCount; ++i)
    {
        if (std::strcmp(kTraceDrivers[i].word, word) == 0)
            return i;
    }
    return -1;
}

unsigned EncodeLevelFlags(const TraceLevelFlags& flags)
{
    unsigned value = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (flags.flags[i] != 0)
            value |= 1u << i;
    }
    return value;
}

void DecodeLevelFlags(unsigned value, TraceLevelFlags* flags)
{
    for (int i = 0; i < 8; ++i)
        flags->flags[i] = (value >> i) & 1u;
}

unsigned EncodeOnlineFlags(const OnlineLevelFlags& flags)
{
    unsigned value = 0;
    for (int i = 0; i < 6; ++i)
    {
        if (flags.flags[i] != 0)
            value |= kOnlineFlagBits[i];
    }
    return value;
}

void DecodeOnlineFlags(unsigned value, OnlineLevelFlags* flags)
{
    for (int i = 0; i < 6; ++i)
        flags->flags[i] = (value & kOnlineFlagBits[i]) != 0 ? 1 : 0;
}

void WriteTextValue(HKEY key, const char* name, const std::string& field)
{
    const std::string text = field.substr(0, 511);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

void WriteFlagValue(HKEY key, const char* name, int field)
{
    WriteTextValue(key, name, field != 0 ? "1" : "0");
}

void WriteDigitValue(HKEY key, const char* name, int field)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%1d", field);
    WriteTextValue(key, name, text);
}

int ReadFlagValue(HKEY key, const char* name)
{
    std::string text;
    return ReadRaw(key, name, &text) && !text.empty() && text[0] == '1' ? 1 : 0;
}

int ReadDigitValue(HKEY key, const char* name)
{
    std::string text;
    // A damaged value that starts with no digit reads as a missing one: the store holds one
    // digit, and the settings never hold what it cannot store.
    if (!ReadRaw(key, name, &text) || text.empty() || text[0] < '0' || text[0] > '9')
        return 0;
    return text[0] - '0';
}

std::string ReadTextValue(HKEY key, const char* name)
{
    std::string text;
    return ReadRaw(key, name, &text) ? text : std::string();
}

bool PanelStoreExists()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void LoadSettings(PanelSettings* settings)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (const Entry& e : Entries(*settings))
    {
        switch (e.form)
        {
        case Form::Flag:
            *static_cast<int*>(e.field) = ReadFlagValue(key, e.name.c_str());
            break;
        case Form::Digit:
            *static_cast<int*>(e.field) = ReadDigitValue(key, e.name.c_str());
            break;
        case Form::Text:
            *static_cast<std::string*>(e.field) = ReadTextValue(key, e.name.c_str());
            break;
        case Form::LevelFlags:
            DecodeLevelFlags(
                static_cast<unsigned>(std::strtoul(ReadTextValue(key, e.name.c_str()).c_str(), nullptr, 16)),
                static_cast<TraceLevelFlags*>(e.field));
            break;
        case Form::OnlineFlags:
            DecodeOnlineFlags(
                static_cast<unsigned>(std::strtoul(ReadTextValue(key, e.name.c_str()).c_str(), nullptr, 16)),
                static_cast<OnlineLevelFlags*>(e.field));
            break;
        }
    }
    RegCloseKey(key);
}

void SaveSettings(const PanelSettings& settings)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kPanelStoreKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    PanelSettings copy = settings;
    for (const Entry& e : Entries(copy))
    {
        char text[16];
        switch (e.form)
        {
        case Form::Flag:
            WriteFlagValue(key, e.name.c_str(), *static_cast<int*>(e.field));
            break;
        case Form::Digit:
            WriteDigitValue(key, e.name.c_str(), *static_cast<int*>(e.field));
            break;
        case Form::Text:
            WriteTextValue(key, e.name.c_str(), *static_cast<std::string*>(e.field));
            break;
        case Form::LevelFlags:
            std::snprintf(text, sizeof(text), "%08x", EncodeLevelFlags(*static_cast<TraceLevelFlags*>(e.field)));
            WriteTextValue(key, e.name.c_str(), text);
            break;
        case Form::OnlineFlags:
            std::snprintf(text, sizeof(text), "%08x", EncodeOnlineFlags(*static_cast<OnlineLevelFlags*>(e.field)));
            WriteTextValue(key, e.name.c_str(), text);
            break;
        }
    }
    RegCloseKey(key);
}
