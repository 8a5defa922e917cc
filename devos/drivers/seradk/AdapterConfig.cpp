// The serial adapter driver's configuration of a logical device.
#include <seradk/AdapterConfig.h>

#include <seradk/DriverServices.h>

#include <mutex>

namespace seradk
{

namespace
{

struct AdapterKeyword
{
    const char* name;
    bool number;
    ULONG low;
    ULONG high;
};

constexpr AdapterKeyword kAdapterKeywords[ADAPTER_CONFIG_KEYWORDS] = {
    {"hwtype", false, 0, 0},        {"DeviceID", false, 0, 0},
    {"max_sapid", true, 1, 63},     {"check_hd4", false, 0, 0},
    {"nseg_reqh", true, 0, 195},    {"nseg_reql", true, 0, 195},
    {"nseg_ind", true, 0, 195},     {"nseg_req_rep", true, 0, 195},
    {"nseg_ind_rep", true, 1, 31},  {"subnet_typ", false, 0, 0},
    {"tslot", true, 0, 16383},      {"tid1", true, 35, 1023},
    {"tid2", true, 35, 1023},       {"trdy", true, 11, 1023},
    {"baudrate", true, 0, 12},      {"tqui", true, 0, 31},
    {"tgap", true, 0, 255},         {"ts_adr", true, 0, 126},
    {"highest_adr", true, 0, 126},  {"tel", true, 0, 255},
    {"retries", true, 0, 15},       {"act_station", false, 0, 0},
    {"soft_entry", false, 0, 0},    {"ttr", true, 0, 65535},
    {"l4_timeout", true, 0, 6553},  {"l4_poll_timeout", true, 0, 6553},
    {"device", true, 0, 255},       {"ComRate", true, 0, 9},
    {"UseQuillon", true, 0, 1},     {"Busparam", false, 0, 0},
    {"ComDriverName", false, 0, 0}, {"L4_Force_Dpt", false, 0, 0},
};

std::string AdapterFirstWord(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    size_t end = begin;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    return text.substr(begin, end - begin);
}

int AdapterYesNo(const char* text, bool* value)
{
    if (compare_text_nocase(text, "yes") == 0)
        *value = true;
    else if (compare_text_nocase(text, "no") == 0)
        *value = false;
    else
        return 1;
    return 0;
}

} // namespace

const char* ConfigKeyword(int index)
{
    return index >= 0 && index < ADAPTER_CONFIG_KEYWORDS ? kAdapterKeywords[index].name : "";
}

int eval_config(int index, const std::string& registryText, AdapterConfig* config, AdapterSettings* settings)
{
    if (index < 0 || index >= ADAPTER_CONFIG_KEYWORDS)
        return 1;
    const AdapterKeyword& keyword = kAdapterKeywords[index];
    const std::string word = AdapterFirstWord(registryText);
    const char* text = word.c_str();
    ULONG number = 0;
    if (keyword.number)
    {
        if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
            return 1;
        number = text_to_int(text);
        const bool inRange = number >= keyword.low && number <= keyword.high;
        if (index == 23 && !inRange && config->subnet_typ == 1)
            number = 65535; // a dp subnet takes any target rotation time
        else if (!inRange || (index == 14 && number > 7 && number != 12))
            return 1; // the baud rates are 0..7 and 12
    }
    bool flag = false;
    switch (index)
    {
    case 0:
        return 0;
    case 1:
        if (word.size() > 12)
            return 1; // the identifier field holds 12 characters
        settings->deviceId = word;
        return 0;
    case 2:
        config->max_sapid = static_cast<BYTE>(number);
        return 0;
    case 3:
        if (AdapterYesNo(text, &flag) != 0)
            return 1;
        config->check_hd4 = flag ? 1 : 0;
        return 0;
    case 4:
        config->nseg_reqh = static_cast<BYTE>(number);
        return 0;
    case 5:
        config->nseg_reql = static_cast<BYTE>(number);
        return 0;
    case 6:
        config->nseg_ind = static_cast<BYTE>(number);
        return 0;
    case 7:
        config->nseg_req_rep = static_cast<BYTE>(number);
        return 0;
    case 8:
        config->nseg_ind_rep = static_cast<BYTE>(number);
        return 0;
    case 9:
        if (compare_text_nocase(text, "dp") == 0)
            config->subnet_typ = 1;
        else if (compare_text_nocase(text, "sulvic") == 0)
            config->subnet_typ = 0;
        else
            return 1;
        return 0;
    case 10:
        config->tslot = static_cast<WORD>(number);
        return 0;
    case 11:
        config->tid1 = static_cast<WORD>(number);
        return 0;
    case 12:
        config->tid2 = static_cast<WORD>(number);
        return 0;
    case 13:
        config->trdy = static_cast<WORD>(number);
        return 0;
    case 14:
        config->baudrate = static_cast<BYTE>(number);
        return 0;
    case 15:
        config->tqui = static_cast<BYTE>(number);
        return 0;
    case 16:
        config->tgap = static_cast<BYTE>(number);
        return 0;
    case 17:
        config->ts_adr = static_cast<BYTE>(number);
        return 0;
    case 18:
        config->highest_adr = static_cast<BYTE>(number);
        return 0;
    case 19:
        config->tel = static_cast<BYTE>(number);
        return 0;
    case 20:
        config->retries = static_cast<BYTE>(number);
        return 0;
    case 21:
        return AdapterYesNo(text, &config->act_station);
    case 22:
    {
        static const char* const kModes[] = {"no", "yes", "get_config", "get_config_go", "search_baud"};
        for (BYTE mode = 0; mode < 5; ++mode)
        {
            if (compare_text_nocase(text, kModes[mode]) == 0)
            {
                config->soft_entry = mode;
                return 0;
            }
        }
        return 1;
    }
    case 23:
        config->ttr = number;
        return 0;
    case 24:
        settings->l4_timeout = static_cast<WORD>(number);
        return 0;
    case 25:
        config->l4_poll_timeout = static_cast<WORD>(number);
        return 0;
    case 26:
        settings->portNumber = static_cast<BYTE>(number);
        return 0;
    case 27:
        settings->ComRate = number;
        return 0;
    case 28:
        settings->UseQuillon = number != 0;
        return 0;
    case 29:
    {
        static const char* const kKinds[] = {"dp", "std", "uni", "user"};
        for (BYTE kind = 0; kind < 4; ++kind)
        {
            if (compare_text_nocase(text, kKinds[kind]) == 0)
            {
                config->Busparam = kind;
                return 0;
            }
        }
        return 1;
    }
    case 30:
        if (word.size() > 31)
            return 1;
        settings->ComDriverName = word;
        return 0;
    default:
        return AdapterYesNo(text, &config->L4_Force_Dpt);
    }
}

void config_defaults(AdapterConfig* config, AdapterSettings* settings)
{
    *config = AdapterConfig{};
    *settings = AdapterSettings{};
    settings->deviceId = "SA00000";
    settings->ComRate = 3;
}

int read_config(const std::string& deviceName, AdapterConfig* config, AdapterSettings* settings)
{
    // The key path is kept between the reads: one device's configuration is read at a time.
    static std::mutex readLock;
    std::lock_guard<std::mutex> guard(readLock);
    config_defaults(config, settings);
    std::u16string name;
    if (!NT_SUCCESS(ansi_to_unicode(&name, deviceName.c_str())) || open_logdevice_key(name) != 0)
    {
        close_registry();
        return 1;
    }
    int result = 0;
    for (int index = 0; index < ADAPTER_CONFIG_KEYWORDS && result == 0; ++index)
    {
        char text[257];
        const int read = read_registry(kAdapterKeywords[index].name, text, sizeof text);
        if (read == 1)
            continue; // missing or empty: the default stays
        if (read != 0 || eval_config(index, text, config, settings) != 0)
            result = 1;
    }
    close_registry();
    return result;
}

} // namespace seradk
