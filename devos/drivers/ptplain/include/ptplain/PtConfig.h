// The cable driver's device configuration: the 28 keywords of the logical device key, their
// ranges and defaults, and the bus parameter block the configuration is read back as.
#pragma once

#include <win/WinTypes.h>

#include <array>
#include <string>

namespace ptplain
{

inline constexpr int PT_CONFIG_KEYWORDS = 28;
inline constexpr size_t PT_BUS_PARAMETER_BLOCK = 31;

// The configuration record, one value per keyword.
struct CableConfig
{
    std::string hwtype;
    std::string HardwareID = "TARVIC1";
    ULONG max_sapid = 63;
    bool check_hd4 = true;
    ULONG nseg_reqh = 33;
    ULONG nseg_reql = 44;
    ULONG nseg_ind = 44;
    ULONG nseg_req_rep = 32;
    ULONG nseg_ind_rep = 1;
    bool subnet_dp = false; // "subnet_typ": "dp" or "sulvic"
    ULONG tslot = 100;
    ULONG tid1 = 60;
    ULONG tid2 = 400;
    ULONG trdy = 20;
    BYTE baudrate = 0; // index 0..4
    ULONG tqui = 0;
    ULONG tgap = 10;
    ULONG ts_adr = 0;
    ULONG highest_adr = 15;
    ULONG tel = 3;
    ULONG retries = 2;
    bool act_station = true;
    BYTE soft_entry = 1; // no 0, yes 1, get_config 2, get_config_go 3, search_baud 4
    ULONG ttr = 23;
    ULONG ComPort = 1;
    ULONG Parity = 1;
    ULONG SimulateLoopback = 0;
    ULONG RtsPatch = 1;
    // Fixed parts.
    BYTE dataBits = 8;
    BYTE stopBits = 1;

    bool operator==(const CableConfig&) const = default;
};

// The keyword of a table index (0..27).
const char* ConfigKeyword(int index);
void set_config_defaults(CableConfig* config);
// Takes one keyword's registry text (its first word); 0 taken, 1 rejected.
int eval_config_keywords(int index, const std::string& text, CableConfig* config);
// The shell's registry reader: one value of the logical device key as 8-bit text; 0 read,
// 1 absent or empty, 2 not convertible.
int read_registry(const std::string& key, const char* name, std::string* text);
void close_registry();
// 8-bit text of a wide text; false when a character has no 8-bit form.
bool Unicode2Ansi(const std::u16string& wide, std::string* text);
// Reads the logical device's key: 0 read, 1 key missing or a value rejected.
int read_device_config(const std::string& deviceName, CableConfig* config);
// The configuration as the 31-byte bus parameter block of a bus parameter read.
std::array<BYTE, PT_BUS_PARAMETER_BLOCK> BusParameterBlock(const CableConfig& config);

} // namespace ptplain
