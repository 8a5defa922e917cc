// The bus configuration of a logical device: its 46 registry values with their ranges,
// keywords and defaults, read as text, checked, and compared for a further opener.
#include <l2shell/L2Device.h>

#include <kernel/KeRegistry.h>
#include <ktrace/KTrace.h>

#include <cstddef>
#include <cstring>
#include <algorithm>

namespace l2
{
namespace
{
enum class Kind
{
    Ignore,
    Number,
    Keyword
};

struct Keyword
{
    const char* word;
    ULONG value;
};

struct ConfigValue
{
    const char* name;
    Kind kind;
    ULONGLONG min;
    ULONGLONG max;
    std::vector<Keyword> words;
    std::size_t offset;
    int width;
};

#define CFG(field) offsetof(BusConfig, field), static_cast<int>(sizeof(BusConfig::field))

const std::vector<ConfigValue>& Table()
{
    static const std::vector<ConfigValue> table = {
        {"hwtype", Kind::Ignore, 0, 0, {}, 0, 0},
        {"HardwareID", Kind::Ignore, 0, 0, {}, 0, 0},
        {"max_sapid", Kind::Number, 1, 63, {}, CFG(max_sapid)},
        {"check_hd4", Kind::Keyword, 0, 0, {{"yes", 1}, {"no", 0}}, CFG(check_hd4)},
        {"nseg_reqh", Kind::Number, 0, 195, {}, CFG(nseg_reqh)},
        {"nseg_reql", Kind::Number, 0, 195, {}, CFG(nseg_reql)},
        {"nseg_ind", Kind::Number, 0, 195, {}, CFG(nseg_ind)},
        {"nseg_req_rep", Kind::Number, 0, 195, {}, CFG(nseg_req_rep)},
        {"nseg_ind_rep", Kind::Number, 1, 31, {}, CFG(nseg_ind_rep)},
        {"subnet_typ", Kind::Keyword, 0, 0, {{"dp", 1}, {"sulvic", 0}}, CFG(subnet_typ)},
        {"tslot", Kind::Number, 0, 16383, {}, CFG(tslot)},
        {"tid1", Kind::Number, 35, 1023, {}, CFG(tid1)},
        {"tid2", Kind::Number, 35, 1023, {}, CFG(tid2)},
        {"trdy", Kind::Number, 11, 1023, {}, CFG(trdy)},
        {"baudrate", Kind::Number, 0, 11, {}, CFG(baudrate)},
        {"tqui", Kind::Number, 0, 31, {}, CFG(tqui)},
        {"tgap", Kind::Number, 0, 255, {}, CFG(tgap)},
        {"ts_adr", Kind::Number, 0, 126, {}, CFG(ts_adr)},
        {"highest_adr", Kind::Number, 0, 126, {}, CFG(highest_adr)},
        {"tel", Kind::Number, 0, 255, {}, CFG(tel)},
        {"retries", Kind::Number, 0, 15, {}, CFG(retries)},
        {"act_station", Kind::Keyword, 0, 0, {{"yes", 1}, {"no", 0}}, CFG(act_station)},
        {"soft_entry",
         Kind::Keyword,
         0,
         0,
         {{"no", 0}, {"yes", 1}, {"get_config", 2}, {"get_config_go", 3}, {"search_baud", 4}},
         CFG(soft_entry)},
        {"ttr", Kind::Number, 0, 65535, {}, CFG(ttr)},
        {"min_slave_intervall", Kind::Number, 0, 65406, {}, CFG(min_slave_intervall)},
        {"send_config", Kind::Keyword, 0, 0, {{"yes", 1}, {"no", 0}}, CFG(send_config)},
        {"start_timeout", Kind::Number, 1, 10000, {}, CFG(start_timeout)},
        {"Busparam", Kind::Keyword, 0, 0, {{"dp", 0}, {"std", 1}, {"uni", 2}, {"user", 3}}, CFG(Busparam)},
        {"nr_master_allowed", Kind::Number, 0, 254, {}, CFG(nr_master_allowed)},
        {"retries_token", Kind::Number, 1, 15, {}, CFG(retries_token)},
        {"cs_ctrl_in_ring", Kind::Number, 0, 65535, {}, CFG(cs_ctrl_in_ring)},
        {"cs_ctrl_out_of_ring", Kind::Number, 0, 65535, {}, CFG(cs_ctrl_out_of_ring)},
        {"time_report_send", Kind::Number, 0, 65535, {}, CFG(time_report_send)},
        {"tmsi_reserve", Kind::Number, 0, 1023, {}, CFG(tmsi_reserve)},
        {"tdp_cyc", Kind::Number, 0, 4294967295ULL, {}, CFG(tdp_cyc)},
        {"acyc_req_ctr", Kind::Number, 0, 65535, {}, CFG(acyc_req_ctr)},
        {"mode_equ_dis",
         Kind::Keyword,
         0,
         0,
         {{"equ_dis_off", 0}, {"equ_dis_on_tth", 1}, {"equ_dis_on_ttr", 2}},
         CFG(mode_equ_dis)},
        {"master_equ_dis", Kind::Number, 0, 126, {}, CFG(master_equ_dis)},
        {"cycle_ctr_equ_dis", Kind::Number, 1, 16, {}, CFG(cycle_ctr_equ_dis)},
        {"syn_sap_equ_dis", Kind::Number, 0, 255, {}, CFG(syn_sap_equ_dis)},
        {"syn_sdu_len", Kind::Number, 0, 255, {}, CFG(syn_sdu_len)},
        {"max_tjitter", Kind::Number, 0, 255, {}, CFG(max_tjitter)},
        {"tth_div_256", Kind::Number, 0, 65535, {}, CFG(tth_div_256)},
        {"mode_clock_sync",
         Kind::Keyword,
         0,
         0,
         {{"synch_off", 0}, {"synch_master", 1}, {"synch_b_master", 2}, {"synch_slave", 3}},
         CFG(mode_clock_sync)},
        {"delay_time_ctr", Kind::Number, 1, 255, {}, CFG(delay_time_ctr)},
        {"check_own_addr", Kind::Keyword, 0, 0, {{"yes", 1}, {"no", 0}}, CFG(check_own_addr)},
    };
    return table;
}
#undef CFG

void Store(BusConfig* config, const ConfigValue& value, ULONG number)
{
    auto* at = reinterpret_cast<BYTE*>(config) + value.offset;
    switch (value.width)
    {
    case 1:
        *at = static_cast<BYTE>(number);
        break;
    case 2:
    {
        const auto word = static_cast<USHORT>(number);
        std::memcpy(at, &word, 2);
        break;
    }
    default:
        std::memcpy(at, &number, 4);
        break;
    }
}

// The first word of a value: leading blanks and tabs skipped, ended by a blank, tab or line feed.
std::string FirstWord(const std::u16string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    std::string word;
    for (; at < text.size() && text[at] != u' ' && text[at] != u'\t' && text[at] != u'\n' && text[at] != 0; ++at)
        word.push_back(text[at] < 0x80 ? static_cast<char>(text[at]) : '?');
    return word;
}

// A decimal number; a word that is not a number counts as 0. Negative numbers and numbers
// beyond 32 bits come out above every range.
ULONGLONG Decimal(const std::string& word)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < word.size() && (word[at] == '-' || word[at] == '+'))
        negative = word[at++] == '-';
    ULONGLONG value = 0;
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at)
    {
        value = value * 10 + static_cast<ULONGLONG>(word[at] - '0');
        if (value > 0xFFFFFFFFULL)
            return ~0ULL;
    }
    if (negative && value != 0)
        return ~0ULL;
    return value;
}

// The key of the logical device whose values are being read; opened by the key check for
// the reads that follow it and closed with close_registry (under configuration mutex 0).
HKEY g_registryKey = nullptr;

std::string KeyOf(const std::u16string& logicalDevice)
{
    std::string name;
    for (char16_t c : logicalDevice)
    {
        if (c == 0)
            break;
        // A name that could climb out of the logical-device tree is refused.
        if (c == u'\\' || c >= 0x80)
            return {};
        name.push_back(static_cast<char>(c));
    }
    if (name.empty() || name == "." || name == "..")
        return {};
    return std::string(kLogDevicesPath) + "\\" + name;
}
} // namespace

int log_device_key_exists(const std::u16string& logicalDevice)
{
    close_registry();
    const std::string path = KeyOf(logicalDevice);
    if (!path.empty())
        g_registryKey = KhRegOpenKey(path);
    return g_registryKey != nullptr ? 0 : 1;
}

#define REG_TRACE(level, function, ...) SBUS_TRACE(level, "**WINNT", function, __VA_ARGS__)

int read_registry(const char* valueName, char* buffer, ULONG size)
{
    if (buffer == nullptr || size == 0)
        return 2;
    REG_TRACE(TRC_INFO, "read_registry", "Benutzer-Daten auslesen (%s).", valueName != nullptr ? valueName : "");
    std::memset(buffer, 0, size);
    std::u16string text;
    const NTSTATUS status = g_registryKey == nullptr || valueName == nullptr
                                ? STATUS_OBJECT_NAME_NOT_FOUND
                                : KhRegQueryKeyString(g_registryKey, valueName, &text);
    if (!NT_SUCCESS(status))
    {
        REG_TRACE(TRC_WARNING, "read_registry", "Query returned 0x%08x!", static_cast<unsigned>(status));
        return 1;
    }
    // A value holds at most 256 wide characters; others than ASCII do not convert.
    if (text.size() > 256)
        text.resize(256);
    std::string ansi;
    for (char16_t c : text)
    {
        if (c == 0)
            break;
        ansi.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    if (ansi.empty())
    {
        REG_TRACE(TRC_WARNING, "read_registry", "Entry Length NULL.");
        return 1;
    }
    std::memcpy(buffer, ansi.data(), std::min<std::size_t>(ansi.size(), size - 1));
    REG_TRACE(TRC_INFO, "read_registry", "value=%s.", buffer);
    return 0;
}

void close_registry()
{
    KhRegCloseKey(g_registryKey);
    g_registryKey = nullptr;
    REG_TRACE(TRC_INFO, "close_registry", "Registry closed.");
}

ULONGLONG drv_atoi(const char* text)
{
    return Decimal(text != nullptr ? std::string(text) : std::string());
}

int drv_strcmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

ULONG drv_memcpy(void* destination, const void* source, ULONG count)
{
    std::memcpy(destination, source, count);
    return count;
}

int drv_memcmp(const void* a, const void* b, ULONG count)
{
    return std::memcmp(a, b, count) == 0 ? 0 : -1;
}

int eval_config_keywords(const char* word, const char* valueName, ULONG* value)
{
    for (const ConfigValue& entry : Table())
    {
        if (std::strcmp(entry.name, valueName) != 0)
            continue;
        for (const Keyword& keyword : entry.words)
        {
            if (drv_strcmp(word, keyword.word) == 0)
            {
                *value = keyword.value;
                return 0;
            }
        }
        return 1;
    }
    return 1;
}

int read_config(const std::u16string& logicalDevice, BusConfig* config)
{
    block_global(0);
    *config = BusConfig{};
    if (log_device_key_exists(logicalDevice) != 0)
    {
        close_registry();
        unblock_global(0);
        return 1;
    }
    int result = 0;
    for (const ConfigValue& value : Table())
    {
        char text[257];
        const int read = read_registry(value.name, text, sizeof text);
        if (read == 1)
            continue; // missing or empty: keeps the default
        if (read != 0)
        {
            result = 1;
            break;
        }
        std::u16string wide;
        for (const char* c = text; *c != 0; ++c)
            wide.push_back(static_cast<char16_t>(static_cast<BYTE>(*c)));
        const std::string word = FirstWord(wide);
        if (word.empty() || value.kind == Kind::Ignore)
            continue;
        if (value.kind == Kind::Number)
        {
            ULONGLONG number = drv_atoi(word.c_str());
            const std::string name = value.name;
            if (name == "baudrate" && number == 12)
            {
            }
            else if (name == "ttr" && config->subnet_typ == 1 && number > value.max)
                number = 65535;
            else if (number < value.min || number > value.max)
            {
                result = 1;
                break;
            }
            Store(config, value, static_cast<ULONG>(number));
            continue;
        }
        ULONG found = 0;
        if (eval_config_keywords(word.c_str(), value.name, &found) != 0)
        {
            result = 1;
            break;
        }
        Store(config, value, found);
    }
    if (result == 0 && config->check_own_addr == 1 && config->soft_entry == 0)
        result = 1;
    close_registry();
    unblock_global(0);
    return result;
}

int compare_config(const BusConfig& running, const std::u16string& logicalDevice, BYTE onlineStatus)
{
    BusConfig fresh;
    if (read_config(logicalDevice, &fresh) != 0)
        return 1;
    if (fresh.soft_entry == 3)
        return fresh.ts_adr != running.ts_adr || running.soft_entry != 3 ? 1 : 0;
    if (fresh.soft_entry == 2)
        return running.soft_entry == 2 || running.soft_entry == 3 ? 0 : 1;
    // The times computed at the start are not part of the comparison.
    fresh.cs_ctrl_in_ring = running.cs_ctrl_in_ring;
    fresh.cs_ctrl_out_of_ring = running.cs_ctrl_out_of_ring;
    fresh.time_report_send = running.time_report_send;
    if (fresh.soft_entry == 4)
    {
        if (onlineStatus != 1 && onlineStatus != 2 && onlineStatus != 3 && onlineStatus != 8)
            return 3;
        fresh.soft_entry = running.soft_entry;
    }
    // Only the run up to soft_entry and the bus parameter set take part; the report values
    // and the start-up values behind them do not.
    BusConfig compared = running;
    for (const ConfigValue& value : Table())
    {
        if (std::string(value.name) == "min_slave_intervall")
            break; // the run ends after soft_entry and ttr
        if (value.kind == Kind::Ignore)
            continue;
        drv_memcpy(reinterpret_cast<BYTE*>(&compared) + value.offset,
                   reinterpret_cast<const BYTE*>(&fresh) + value.offset, static_cast<ULONG>(value.width));
    }
    return compared == running ? 0 : 1;
}
} // namespace l2
