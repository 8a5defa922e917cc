// The trace control panel's settings: the master copy the main dialog holds, the fifteen
// drivers it sets, and the store under the current user that keeps them between runs.
#pragma once

#include <registry/Registry.h>

#include <array>
#include <string>

// The eight level flags of one trace entry and its level-active flag.
struct TraceLevelFlags
{
    std::array<int, 8> flags{1, 1, 1, 1, 1, 1, 1, 1}; // PA, PX, PE, FA, FR, FW, FM, FE
    int levelActive = 1;
};

// The six flags of the online module's special level (bits 0x1, 0x2, 0x4, 0x10, 0x100, 0x200).
struct OnlineLevelFlags
{
    std::array<int, 6> flags{};
};

inline constexpr std::array<unsigned, 6> kOnlineFlagBits = {0x1, 0x2, 0x4, 0x10, 0x100, 0x200};

// One driver of the Driver Level page and of the driver trace parameters.
struct TraceDriverInfo
{
    const char* word; // value name of the level text
    // The names of the enabled flag, of the level flags record and of its level-active flag,
    // in the store and on the Driver Level page's check box, level button and level dialog.
    const char* activName;
    const char* levelButtonName;
    const char* levelActivName;
    const char* service;      // service name on older systems
    const char* newerService; // service name on newer systems; null when there is none
    const char* defaultLevel; // level text default
    const char* caption;      // check box caption
    int checkId, editId, buttonId;
};

inline constexpr int kTraceDriverCount = 15;
// In the order in which the trace parameters are written, removed and stored.
extern const std::array<TraceDriverInfo, kTraceDriverCount> kTraceDrivers;

struct DriverTraceSettings
{
    std::string level;
    int enabled = 0;
    TraceLevelFlags flags;
};

// Module tag indices: SOI, MCP, SSP, RMX, ONL, TBL.
enum PanelModuleTag
{
    TAG_SOI,
    TAG_MCP,
    TAG_SSP,
    TAG_RMX,
    TAG_ONL,
    TAG_TBL,
    TAG_COUNT
};
inline constexpr std::array<const char*, TAG_COUNT> kModuleTagNames = {"SOI", "MCP", "SSP", "RMX", "ONL", "TBL"};

struct PanelSettings
{
    int PropertyPage = 0;
    int DriverTraceOn = 0;
    int TraceActiv = 0;
    int Layer2 = 0;
    int Layer4 = 0;
    std::string Format = "long";
    std::string FormatDriver = "short";
    std::string FctName;
    std::string String;
    std::string Consult;
    std::string TraceId;
    int AiSm = 0;
    std::string LevelAiSm = "000000ff";
    TraceLevelFlags LevelButtonAiSm; // its level-active flag is LevelActivAiSm
    int LevelActivAi = 0;
    int LevelActivSm = 0;
    std::string ModulAiSm;
    std::string epa = "00000000";
    int LevelActivEpa = 0;
    int ModulEpa1 = 0;
    int ModulEpa2 = 0;
    std::string soi = "00000000";
    int LevelActivSoi = 0;
    int ModulSoi = 0;
    std::string Library = "00000000";
    std::string LibraryOn = "00000000";
    int LevelActivLibrary = 0;
    int ModulLibrary = 0;
    int RadioLibrary = 0;
    std::string rmxlib = "00000000";
    int LevelActivRmxlib = 0;
    int ModulRmxlib = 0;
    std::string Online = "00000000";
    int LevelActivOnline = 0;
    OnlineLevelFlags LevelButtonOnline;
    int ModulOnline = 0;
    std::array<DriverTraceSettings, kTraceDriverCount> drivers;
    std::string Output = "File";
    std::string Path;
    std::string FileName = "qnfile.trc";
    std::string Byte = "2097152";
    std::string Path_Engine;
    std::string FileName_Engine = "Qnsdd_TraceFile.btf";
    std::string Size_Engine = "100000000";
    std::string Count_Engine = "2";

    // Held but not stored.
    std::array<std::string, TAG_COUNT> tags;
    bool newerWindows = true;
};

// The store key below HKEY_CURRENT_USER.
inline constexpr const char* kPanelStoreKey = "SOFTWARE\\Halvren\\Shared Components\\Tracepanel_3";
// The file writer settings of the trace engine and the engine's folders.
inline constexpr const char* kTraceWriterSettingsName = "Qnsdd_TraceFileWriter-Settings.xml";
inline constexpr const char* kTraceSettingsName = "Qnsdd_TraceSettings.xml";

// The common application data folder ($ZEL_COMMON_APPDATA, else /var/lib/zelkor/appdata).
std::string CommonAppDataFolder();
// The settings a first run starts with: the table's defaults, the engine folder chosen by
// the engine's installation, and the file output in the user's private trace folder.
PanelSettings DefaultPanelSettings();
int DriverIndex(const char* word);

unsigned EncodeLevelFlags(const TraceLevelFlags& flags);
void DecodeLevelFlags(unsigned value, TraceLevelFlags* flags);
unsigned EncodeOnlineFlags(const OnlineLevelFlags& flags);
void DecodeOnlineFlags(unsigned value, OnlineLevelFlags* flags);

void WriteFlagValue(HKEY key, const char* name, int field);
void WriteDigitValue(HKEY key, const char* name, int field);
void WriteTextValue(HKEY key, const char* name, const std::string& field);
int ReadFlagValue(HKEY key, const char* name);
int ReadDigitValue(HKEY key, const char* name);
std::string ReadTextValue(HKEY key, const char* name);

// True when the store key exists.
bool PanelStoreExists();
// Fills every stored field from the store; a missing value loads as 0, empty or clear.
void LoadSettings(PanelSettings* settings);
void SaveSettings(const PanelSettings& settings);
