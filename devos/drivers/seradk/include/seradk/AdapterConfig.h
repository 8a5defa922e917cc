// The serial adapter driver's configuration of a logical device: its 32 keywords, their
// ranges and defaults, read into the device's configuration and port settings.
#pragma once

#include <seradk/AdapterInterface.h>
#include <seradk/AdapterRemote.h>

#include <string>

namespace seradk
{

inline constexpr int ADAPTER_CONFIG_KEYWORDS = 32;

const char* ConfigKeyword(int index);
// The defaults of the configuration record and the port settings.
void config_defaults(AdapterConfig* config, AdapterSettings* settings);
// Takes one keyword's registry text (its first word): 0 taken, 1 rejected.
int eval_config(int index, const std::string& text, AdapterConfig* config, AdapterSettings* settings);
// Reads the logical device's key: 0 read, 1 key missing or a value rejected. Absent
// values keep their defaults.
int read_config(const std::string& deviceName, AdapterConfig* config, AdapterSettings* settings);

} // namespace seradk
