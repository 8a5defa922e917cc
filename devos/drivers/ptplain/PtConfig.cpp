// The cable driver's device configuration.
#include <ptplain/PtConfig.h>

#include <kernel/KeRegistry.h>

#include <cctype>

namespace ptplain
{

namespace
{

enum class KeywordKind
{
    Text,
    Number,
};

struct Keyword
{
    const char* name;
    KeywordKind kind;
    ULONG low;
    ULONG high;
};

constexpr Keyword kKeywords[PT_CONFIG_KEYWORDS] = {
    {"hwtype", KeywordKind::Text, 0, 0},
    {"HardwareID", KeywordKind::Text, 0, 0},
    {"max_sapid", KeywordKind::Number, 1, 63},
    {"check_hd4", KeywordKind::Text, 0, 0},
    {"nseg_reqh", KeywordKind::Number, 0, 195},
    {"nseg_reql", KeywordKind::Number, 0, 195},
    {"nseg_ind", KeywordKind::Number, 0, 195},
    {"nseg_req_rep", KeywordKind::Number, 0, 195},
    {"nseg_ind_rep", KeywordKind::Number, 1, 31},
    {"subnet_typ", KeywordKind::Text, 0, 0},
    {"tslot", KeywordKind::Number, 0, 65535},
    {"tid1", KeywordKind::Number, 35, 1023},
    {"tid2", KeywordKind::Number, 35, 1023},
    {"trdy", KeywordKind::Number, 11, 1023},
    {"baudrate", KeywordKind::Number, 0, 102},
    {"tqui", KeywordKind::Number, 0, 31},
    {"tgap", KeywordKind::Number, 0, 255},
    {"ts_adr", KeywordKind::Number, 0, 126},
    {"highest_adr", KeywordKind::Number, 0, 126},
    {"tel", KeywordKind::Number, 0, 255},
    {"retries", KeywordKind::Number, 0, 15},
    {"act_station", KeywordKind::Text, 0, 0},
    {"soft_entry", KeywordKind::Text, 0, 0},
    {"ttr", KeywordKind::Number, 0, 65535},
    {"ComPort", KeywordKind::Number, 1, 254},
    {"Parity", KeywordKind::Number, 0, 2},
    {"SimulateLoopback", KeywordKind::Number, 0, 1},
    {"RtsPatch", KeywordKind::Number, 0, 1},
};

std::string FirstWord(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    size_t end = begin;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t')
        ++end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool YesNo(const std::string& text, bool* value)
{
    if (text == "yes")
        *value = true;
    else if (text == "no")
        *value = false;
    else
        return false;
    return true;
}

void Put16(BYTE* at, ULONG value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>(value >> 8 & 0xFF);
}

} // namespace

const char* ConfigKeyword(int index)
{
    return index >= 0 && index < PT_CONFIG_KEYWORDS ? kKeywords[index].name : "";
}

void set_config_defaults(CableConfig* config)
{
    *config = CableConfig{};
}

int eval_config_keywords(int index, const std::string& registryText, CableConfig* config)
{
    if (index < 0 || index >= PT_CONFIG_KEYWORDS)
        return 1;
    const Keyword& keyword = kKeywords[index];
    const std::string word = FirstWord(registryText);
    ULONG number = 0;
    if (keyword.kind == KeywordKind::Number)
    {
        if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
            return 1;
        number = static_cast<ULONG>(std::stoul(word));
        const bool inRange = number >= keyword.low && number <= keyword.high;
        if (index == 23 && !inRange && config->subnet_dp)
            number = 65535; // a "dp" subnet takes any target rotation time
        else if (index == 14)
        {
            // 0, 1, 100, 101, 102: index 0..4.
            switch (number)
            {
            case 0:
            case 1:
                break;
            case 100:
            case 101:
            case 102:
                number -= 98;
                break;
            default:
                return 1;
            }
        }
        else if (!inRange)
            return 1;
    }
    const std::string text = Lower(word);
    switch (index)
    {
    case 0:
        config->hwtype = word;
        return 0;
    case 1:
        config->HardwareID = word.substr(0, 12);
        return 0;
    case 2:
        config->max_sapid = number;
        return 0;
    case 3:
        return YesNo(text, &config->check_hd4) ? 0 : 1;
    case 4:
        config->nseg_reqh = number;
        return 0;
    case 5:
        config->nseg_reql = number;
        return 0;
    case 6:
        config->nseg_ind = number;
        return 0;
    case 7:
        config->nseg_req_rep = number;
        return 0;
    case 8:
        config->nseg_ind_rep = number;
        return 0;
    case 9:
        if (text == "dp")
            config->subnet_dp = true;
        else if (text == "sulvic")
            config->subnet_dp = false;
        else
            return 1;
        return 0;
    case 10:
        config->tslot = number;
        return 0;
    case 11:
        config->tid1 = number;
        return 0;
    case 12:
        config->tid2 = number;
        return 0;
    case 13:
        config->trdy = number;
        return 0;
    case 14:
        config->baudrate = static_cast<BYTE>(number);
        return 0;
    case 15:
        config->tqui = number;
        return 0;
    case 16:
        config->tgap = number;
        return 0;
    case 17:
        config->ts_adr = number;
        return 0;
    case 18:
        config->highest_adr = number;
        return 0;
    case 19:
        config->tel = number;
        return 0;
    case 20:
        config->retries = number;
        return 0;
    case 21:
        return YesNo(text, &config->act_station) ? 0 : 1;
    case 22:
    {
        static const char* const kModes[] = {"no", "yes", "get_config", "get_config_go", "search_baud"};
        for (BYTE mode = 0; mode < 5; ++mode)
        {
            if (text == kModes[mode])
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
        config->ComPort = number;
        return 0;
    case 25:
        config->Parity = number;
        return 0;
    case 26:
        config->SimulateLoopback = number;
        return 0;
    default:
        config->RtsPatch = number;
        return 0;
    }
}

int read_device_config(const std::string& deviceName, CableConfig* config)
{
    set_config_defaults(config);
    const std::string key = std::string(kLogDevicesPath) + "\\" + deviceName;
    if (!KhRegKeyExists(key))
        return 1;
    int result = 0;
    for (int index = 0; index < PT_CONFIG_KEYWORDS && result == 0; ++index)
    {
        std::string text;
        switch (read_registry(key, kKeywords[index].name, &text))
        {
        case 0:
            result = eval_config_keywords(index, text, config);
            break;
        case 2:
            result = 1; // a value that cannot be read ends the reading
            break;
        default:
            break; // absent: the default stays
        }
    }
    close_registry();
    return result;
}

bool Unicode2Ansi(const std::u16string& wide, std::string* text)
{
    text->clear();
    for (char16_t c : wide)
    {
        if (c >= 0x100)
            return false;
        text->push_back(static_cast<char>(c));
    }
    return true;
}

int read_registry(const std::string& key, const char* name, std::string* text)
{
    std::u16string value;
    if (!NT_SUCCESS(KhRegQueryString(key, name, &value)) || value.empty())
        return 1;
    return Unicode2Ansi(value, text) ? 0 : 2;
}

void close_registry()
{
    // Nothing is held open between reads.
}

std::array<BYTE, PT_BUS_PARAMETER_BLOCK> BusParameterBlock(const CableConfig& config)
{
    std::array<BYTE, PT_BUS_PARAMETER_BLOCK> block{};
    block[0] = static_cast<BYTE>(config.highest_adr);
    block[1] = static_cast<BYTE>(config.ts_adr);
    Put16(&block[2], config.act_station ? 1 : 0);
    Put16(&block[4], config.baudrate);
    Put16(&block[6], 0);
    Put16(&block[8], config.retries);
    block[10] = 255;
    block[11] = 0;
    Put16(&block[12], config.tslot);
    Put16(&block[14], config.tqui);
    // Read back in the bus's own terms.
    const LONG idle = (static_cast<LONG>(config.tid1) - static_cast<LONG>(config.tqui) - 35) / 2;
    Put16(&block[16], idle > 0 ? static_cast<ULONG>(idle) : 0);
    Put16(&block[18], config.trdy);
    Put16(&block[20], config.tid2);
    const ULONG rotation = config.ttr * 256;
    Put16(&block[22], rotation & 0xFFFF);
    Put16(&block[24], rotation >> 16);
    block[26] = static_cast<BYTE>(config.tgap);
    Put16(&block[27], 1);
    Put16(&block[29], 0);
    return block;
}

} // namespace ptplain
