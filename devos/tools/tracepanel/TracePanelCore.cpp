// The trace control panel's work: registry writers, engine settings files, the binary trace
// converter and the sequences of the main dialog.
#include <tracepanel/TracePanelCore.h>

#include <trace/TraceClient.h>
#include <win/OwnFile.h>

#include <win/NamedFile.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services";
constexpr const char* kTraceService = "Traceforgesvc";

std::string Format(const char* format, const std::string& a, const std::string& b = {})
{
    char text[1200];
    std::snprintf(text, sizeof(text), format, a.c_str(), b.c_str());
    return text;
}

unsigned HexValue(const std::string& text)
{
    return static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 16));
}

std::string Hex8(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

void SetText(HKEY key, const char* name, const std::string& text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

bool FileReadable(const std::string& path)
{
    const int fd = ZelOpenNamedFile(path.c_str());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool WriteNewFile(const std::string& path, const std::vector<std::string>& lines)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string UpToLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// Little-endian reader of the binary trace file; never reads past the data.
struct BtfReader
{
    const std::vector<BYTE>& data;
    size_t pos = 0;
    bool Element(int* kind, size_t* length)
    {
        if (pos >= data.size())
            return false;
        const BYTE tag = data[pos];
        *kind = tag & 0x7F;
        const size_t width = (tag & 0x80) != 0 ? 4 : 2;
        if (pos + 1 + width > data.size())
            return false;
        size_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<size_t>(data[pos + 1 + i]) << (8 * i);
        pos += 1 + width;
        *length = value;
        return true;
    }
    // An end mark's length field: 2 bytes, or 4 when bit 7 of its first byte is set.
    void SkipEndLength()
    {
        if (pos < data.size() && (data[pos] & 0x80) != 0)
            pos += 4;
        else
            pos += 2;
    }
};
} // namespace

ITraceService::State RegistryTraceService::Query()
{
    HKEY key = nullptr;
    const std::string path = std::string(kServicesKey) + "\\" + kTraceService;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return State::NotInstalled;
    char data[8] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    const bool active =
        RegQueryValueExA(key, "Active", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
        data[0] == '1';
    RegCloseKey(key);
    return active ? State::Active : State::NotActive;
}

bool RegistryTraceService::Restart()
{
    HKEY key = nullptr;
    const std::string path = std::string(kServicesKey) + "\\" + kTraceService;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool done = true;
    for (const char* state : {"0", "1"})
        done =
            RegSetValueExA(key, "Active", 0, REG_SZ, reinterpret_cast<const BYTE*>(state), 2) == ERROR_SUCCESS && done;
    RegCloseKey(key);
    return done;
}

std::string MergeLevelText(const std::string& text, const TraceLevelFlags& flags)
{
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%04x", flags.levelActive != 0 ? EncodeLevelFlags(flags) : 0u);
    return text.substr(0, 4) + digits;
}

std::string FormatOnlineLevel(const OnlineLevelFlags& flags)
{
    return Hex8(EncodeOnlineFlags(flags));
}

void ToggleMarkerBox(PanelSettings* s, LevelMarkerBox box)
{
    int* flag = nullptr;
    int* counter = nullptr;
    unsigned marker = 0;
    bool libraryToo = false;
    switch (box)
    {
    case LevelMarkerBox::ApplicationInterface:
        flag = &s->LevelActivAi, counter = &s->AiSm, marker = 0x10000000, libraryToo = true;
        break;
    case LevelMarkerBox::QnEpa:
        flag = &s->LevelActivEpa, counter = &s->AiSm, marker = 0x10000000;
        break;
    case LevelMarkerBox::QnSoi:
        flag = &s->LevelActivSoi, counter = &s->AiSm, marker = 0x10000000;
        break;
    case LevelMarkerBox::OnlineDll:
        flag = &s->LevelActivOnline, counter = &s->Layer4, marker = 0x40000000;
        break;
    case LevelMarkerBox::QnRmx:
        flag = &s->LevelActivRmxlib, counter = &s->Layer4, marker = 0x40000000;
        break;
    case LevelMarkerBox::Library:
        flag = &s->LevelActivLibrary, marker = 0x01000000, libraryToo = true;
        break;
    case LevelMarkerBox::SharedMemory:
        flag = &s->LevelActivSm, marker = 0x02000000, libraryToo = true;
        break;
    }
    *flag = *flag != 0 ? 0 : 1;
    const bool checked = *flag != 0;
    int change = 0;
    if (counter == nullptr)
        change = checked ? 1 : -1;
    else if (checked)
    {
        if ((*counter)++ == 0)
            change = 1;
    }
    else
    {
        if (*counter == 1)
            change = -1;
        --*counter;
    }
    if (change == 0)
        return;
    const auto apply = [&](std::string* text)
    { *text = Hex8(HexValue(*text) + static_cast<unsigned>(change) * marker); };
    apply(&s->LevelAiSm);
    if (!libraryToo)
        return;
    apply(&s->LibraryOn);
    if (s->RadioLibrary == 0)
        s->Library = s->LibraryOn;
}

void ToggleModuleTag(PanelSettings* s, PanelModuleTag tag)
{
    int* state = nullptr;
    switch (tag)
    {
    case TAG_SOI:
        state = &s->ModulSoi;
        break;
    case TAG_MCP:
        state = &s->ModulEpa2;
        break;
    case TAG_SSP:
        state = &s->ModulEpa1;
        break;
    case TAG_RMX:
        state = &s->ModulRmxlib;
        break;
    case TAG_ONL:
        state = &s->ModulOnline;
        break;
    case TAG_TBL:
        state = &s->ModulLibrary;
        break;
    default:
        return;
    }
    *state = *state == 0 ? 1 : 0;
    s->tags[tag] = *state == 0 ? kModuleTagNames[tag] : "";
}

void ToggleLibraryButton(PanelSettings* s)
{
    s->RadioLibrary = s->RadioLibrary == 0 ? 1 : 0;
    s->Library = s->RadioLibrary == 0 ? s->LibraryOn : "00000000";
}

std::string ModuleList(const PanelSettings& s)
{
    std::string list;
    if (!s.ModulAiSm.empty())
        list += s.ModulAiSm + " ";
    const std::pair<int, PanelModuleTag> parts[] = {
        {s.LevelActivLibrary, TAG_TBL}, {s.LevelActivOnline, TAG_ONL}, {s.LevelActivEpa, TAG_SSP},
        {s.LevelActivEpa, TAG_MCP},     {s.LevelActivSoi, TAG_SOI},    {s.LevelActivRmxlib, TAG_RMX},
    };
    for (const auto& [active, tag] : parts)
    {
        if (active != 0 && !s.tags[tag].empty())
            list += s.tags[tag] + " ";
    }
    while (!list.empty() && list.back() == ' ')
        list.pop_back();
    return list;
}

std::string DriverServiceName(int driver, bool newerWindows)
{
    const TraceDriverInfo& info = kTraceDrivers[driver];
    return newerWindows && info.newerService != nullptr ? info.newerService : info.service;
}

std::string CheckDriverBox(int driver, bool newerWindows)
{
    const std::string path = std::string(kServicesKey) + "\\" + DriverServiceName(driver, newerWindows);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
    {
        RegCloseKey(key);
        return {};
    }
    if (newerWindows && kTraceDrivers[driver].newerService == nullptr)
        return "Vista \nDriver not supported!";
    return "Reg Key not found: \n\"HKLM\\" + path + "\"   ";
}

void CreateFolderPath(const std::string& path)
{
    const std::string text = path.substr(0, 511);
    int levels = 0;
    for (size_t pos = text.find('/', 1); levels < 32; pos = text.find('/', pos + 1), ++levels)
    {
        ::mkdir(text.substr(0, pos).c_str(), 0700);
        if (pos == std::string::npos)
            break;
    }
}

TracePanelCore::TracePanelCore(ITracePanelShell& shell, ITraceService& service, std::string startFolder)
    : m_shell(shell), m_service(service), m_startFolder(std::move(startFolder)), m_settings(DefaultPanelSettings())
{
}

void TracePanelCore::Start()
{
    if (PanelStoreExists())
    {
        const bool newer = m_settings.newerWindows;
        LoadSettings(&m_settings);
        m_settings.newerWindows = newer;
        m_settings.tags = {};
    }
    else
    {
        m_settings = DefaultPanelSettings();
        CreateFolderPath(m_settings.Path_Engine);
    }
    const std::pair<int, PanelModuleTag> buttons[] = {
        {m_settings.ModulEpa1, TAG_SSP},    {m_settings.ModulEpa2, TAG_MCP},   {m_settings.ModulSoi, TAG_SOI},
        {m_settings.ModulLibrary, TAG_TBL}, {m_settings.ModulOnline, TAG_ONL}, {m_settings.ModulRmxlib, TAG_RMX},
    };
    for (const auto& [state, tag] : buttons)
    {
        if (state == 0)
            m_settings.tags[tag] = kModuleTagNames[tag];
    }
    AddStatus(m_settings.TraceActiv != 0 ? OutputPrefix() + " " : OutputPrefix() + " - Trace not Active !!!");
    if (m_settings.DriverTraceOn != 0 && m_settings.Output != "Traceforge")
        StartDebugView();
    if (m_settings.PropertyPage < 0 || m_settings.PropertyPage > 2)
        m_settings.PropertyPage = 0;
}

void TracePanelCore::WriteUserTraceParams()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY);
    HKEY key = nullptr;
    const LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS)
    {
        char text[200];
        std::snprintf(text, sizeof(text), "%s - ERROR to Key: HKLM\\SOFTWARE\\Halvren\\VARNE\\TrcParams - %d",
                      OutputPrefix().c_str(), static_cast<int>(result));
        AddStatus(text);
        return;
    }
    const PanelSettings& s = m_settings;
    SetText(key, "Level", "0x" + s.LevelAiSm);
    SetText(key, "Module", ModuleList(s));
    SetText(key, "TraceId", s.TraceId);
    SetText(key, "String", s.String);
    SetText(key, "Consult", s.Consult);
    SetText(key, "Format", s.Format);
    SetText(key, "Output", s.Output);
    SetText(key, "Path", s.Path);
    SetText(key, "FileName", s.FileName);
    SetText(key, "Byte/File", std::to_string(std::strtoul(s.Byte.c_str(), nullptr, 10)));
    SetText(key, "FctName", s.FctName);
    if (s.LevelActivLibrary != 0)
        SetText(key, "qntisblock_level", "0x" + s.Library);
    if (s.LevelActivOnline != 0)
        SetText(key, "onlinegate_level", "0x" + s.Online);
    if (s.LevelActivEpa != 0)
        SetText(key, "qnepa_level", "0x" + s.epa);
    if (s.LevelActivSoi != 0)
        SetText(key, "qnsoi_level", "0x" + s.soi);
    RegCloseKey(key);
    AddStatus(OutputPrefix() + " - Write to Key: HKLM\\SOFTWARE\\Halvren\\VARNE\\TrcParams");
}

void TracePanelCore::RemoveUserTraceParams()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
    {
        RegCloseKey(key);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, TRC_PARAMS_KEY);
    }
    AddStatus(OutputPrefix() + " - Trace not Active !!!");
}

void TracePanelCore::WriteDriverTraceParams()
{
    bool written = false;
    for (int i = 0; i < kTraceDriverCount; ++i)
    {
        const std::string service = DriverServiceName(i, m_settings.newerWindows);
        const std::string serviceKey = std::string(kServicesKey) + "\\" + service;
        if (m_settings.drivers[i].enabled == 0)
        {
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, (serviceKey + "\\TrcParams").c_str());
            continue;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, serviceKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            continue;
        RegDeleteTreeA(key, "TrcParams");
        HKEY params = nullptr;
        const LONG created = RegCreateKeyExA(key, "TrcParams", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                             nullptr, &params, nullptr);
        RegCloseKey(key);
        if (created != ERROR_SUCCESS)
            continue;
        SetText(params, "Level", "0x" + m_settings.drivers[i].level);
        SetText(params, "Format", m_settings.FormatDriver);
        RegCloseKey(params);
        written = true;
        AddStatus(OutputPrefix() + " - Write to Key: HKLM\\SYSTEM\\CurrentControlSet\\Services\\" + service +
                  "\\TrcParams");
    }
    m_settings.DriverTraceOn = written ? 1 : 0;
}

void TracePanelCore::RemoveDriverTraceParams()
{
    for (int i = 0; i < kTraceDriverCount; ++i)
    {
        const std::string path =
            std::string(kServicesKey) + "\\" + DriverServiceName(i, m_settings.newerWindows) + "\\TrcParams";
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, path.c_str());
    }
    m_settings.DriverTraceOn = 0;
}

std::string TracePanelCore::GetQnDosSharedFolder() const
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\HALVREN\\HSTSW\\Global", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return trc_program_files_folder() + "/Halvren/qndos";
    char data[512] = {};
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, "SharedPath", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        data[0] = 0;
    RegCloseKey(key);
    return std::string(data) + "/qndos";
}

bool TracePanelCore::WriteTraceSettingsFile(const std::string& path)
{
    const bool written =
        WriteNewFile(path, {
                               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>",
                               "<!-- release version of the default trace setting file -->",
                               "<TraceSettings "
                               "xmlns=\"http://schemas.halvren.example/Automation/2004/03/CommonTrace/"
                               "TraceSettings\">",
                               "\t<Modules>",
                               "\t\t<Module Hierarchy=\"Halvren.Automation\" TraceFilterLevel=\"warning\"/>",
                               "\t</Modules>",
                               "\t<TraceWriters>",
                               "\t\t<TraceWriter ID=\"Qnsdd_TraceWriterFile\" />",
                               "\t</TraceWriters>",
                               "</TraceSettings>",
                           });
    if (!written)
        AddStatus(OutputPrefix() + " - ERROR no File: " + kTraceSettingsName);
    return written;
}

bool TracePanelCore::WriteTraceMetaInfoFile(const std::string& path)
{
    const bool written =
        WriteNewFile(path, {
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
                               "<!-- default structure of the trace message blob: one ANSI text message per record "
                               "-->",
                               "<TraceMetaInfo "
                               "xmlns=\"http://schemas.halvren.example/Automation/2004/03/CommonTrace/TraceMetaInfo\" "
                               "Version=\"1.0.0.0\">",
                               "\t<TraceMessage FormatStyle=\"clr\">",
                               "\t\t<Element Id=\"Message\" ColumnName=\"Message\" DisplayType=\"string\" "
                               "RawType=\"string.ansi\" />",
                               "\t</TraceMessage>",
                               "</TraceMetaInfo>",
                           });
    if (!written)
        AddStatus(OutputPrefix() + " - ERROR no File: qnsdd_TraceMetaInfo.xml");
    return written;
}

bool TracePanelCore::WriteTraceWriterFile(const std::string& path)
{
    const bool written =
        WriteNewFile(path, {
                               "<?xml version=\"1.0\"?>",
                               "<TraceWriters "
                               "xmlns=\"http://schemas.halvren.example/Automation/2004/03/CommonTrace/TraceWriters\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" >",
                               "\t<TraceWriter Path=\"QnTraceWriterFileX.dll\" ID=\"Qnsdd_TraceWriterFile\">",
                               "\t\t<Setting Name=\"filename\" Value=\"Qnsdd_TraceFile\" />",
                               "\t\t<Setting Name=\"location\" Value=\"C:\\Dokumente und Einstellungen\\All "
                               "Users\\Anwendungsdaten\\Halvren\\Automation\\Traceforge\\BinaryTraces\\\" />",
                               "\t\t<Setting Name=\"file_count\" Value=\"2\" />",
                               "\t\t<Setting Name=\"file_size\" Value=\"100000000\" />",
                               "\t\t<Setting Name=\"overflow\"   Value=\"drop_last\"/>",
                               "\t\t<Setting Name=\"timeout\"    Value=\"500\"/>",
                               "\t</TraceWriter>",
                               "</TraceWriters>",
                           });
    if (!written)
        AddStatus(OutputPrefix() + " - ERROR no File: " + kTraceWriterSettingsName);
    return written;
}

bool TracePanelCore::CopyWholeFile(const std::string& target, const std::string& source)
{
    const int in = ZelOpenNamedFile(source.c_str());
    if (in < 0)
        return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
    {
        ::close(in);
        return false;
    }
    char block[4096];
    bool ok = true;
    for (ssize_t n; (n = ::read(in, block, sizeof(block))) > 0;)
    {
        if (::write(out, block, static_cast<size_t>(n)) != n)
        {
            ok = false;
            break;
        }
    }
    ::close(in);
    ::close(out);
    return ok;
}

bool TracePanelCore::UpdateTraceWriterFile(const std::string& path)
{
    const std::string temporary = path + ".TMP";
    CopyWholeFile(temporary, path);
    // What is at the temporary name is read only when it is a regular file (never waited on).
    FILE* in = ZelFopenNamedFile(temporary.c_str());
    if (in == nullptr)
        return false;
    FILE* out = ZelFopenOwnFile(path.c_str(), "wb");
    if (out == nullptr)
    {
        std::fclose(in);
        return false;
    }
    const PanelSettings& s = m_settings;
    const std::string replacements[4] = {
        "\t\t<Setting Name=\"filename\" Value=\"" + UpToLastDot(s.FileName_Engine) + "\" />\r\n",
        "\t\t<Setting Name=\"location\" Value=\"" + s.Path_Engine + "/\" />\r\n",
        "\t\t<Setting Name=\"file_count\" Value=\"" + s.Count_Engine + "\" />\r\n",
        "\t\t<Setting Name=\"file_size\" Value=\"" + s.Size_Engine + "\" />\r\n",
    };
    std::string line;
    int number = 0;
    const auto flush = [&]()
    {
        ++number;
        const std::string& text = number >= 4 && number <= 7 ? replacements[number - 4] : line;
        std::fwrite(text.data(), 1, text.size(), out);
        line.clear();
    };
    for (int c; (c = std::fgetc(in)) != EOF;)
    {
        line.push_back(static_cast<char>(c));
        if (c == '\n' || line.size() >= 4096)
            flush();
    }
    if (!line.empty())
        flush();
    std::fclose(in);
    std::fclose(out);
    std::remove(temporary.c_str());
    return true;
}

void TracePanelCore::WriteEngineSettingsFiles()
{
    const std::string shared = GetQnDosSharedFolder();
    const std::string settingsFolder = shared + "/meta/trace/Settings";
    if (!FileReadable(settingsFolder + "/" + kTraceSettingsName) &&
        !FileReadable(m_startFolder + "/" + kTraceSettingsName))
    {
        CreateFolderPath(shared + "/meta/trace");
        struct stat info;
        if (::mkdir(settingsFolder.c_str(), 0755) != 0 && ::stat(settingsFolder.c_str(), &info) != 0)
            AddStatus(OutputPrefix() + " - ERROR no Directory: " + settingsFolder);
        else
            WriteTraceSettingsFile(settingsFolder + "/" + kTraceSettingsName);
        const std::string decodeFolder = shared + "/meta/trace/DecodeInformation";
        if (::mkdir(decodeFolder.c_str(), 0755) != 0 && ::stat(decodeFolder.c_str(), &info) != 0)
            AddStatus(OutputPrefix() + " - ERROR no Directory: " + decodeFolder);
        else
            WriteTraceMetaInfoFile(decodeFolder + "/qnsdd_TraceMetaInfo.xml");
    }

    const std::string writerFolder = CommonAppDataFolder() + "/Halvren/Automation/Traceforge/meta/TraceWriter";
    const std::string writerFile = writerFolder + "/" + kTraceWriterSettingsName;
    if (!FileReadable(writerFile))
    {
        CreateFolderPath(writerFolder);
        const std::string local = m_startFolder + "/" + kTraceWriterSettingsName;
        if (FileReadable(local))
            CopyWholeFile(writerFile, local);
        else
            WriteTraceWriterFile(writerFile);
    }
    std::string status = UpdateTraceWriterFile(writerFile)
                             ? OutputPrefix() + " - Write to Settings File: " + kTraceWriterSettingsName
                             : OutputPrefix() + " - ERROR Write to File: " + kTraceWriterSettingsName;
    switch (m_service.Query())
    {
    case ITraceService::State::NotInstalled:
        m_shell.ErrorBox(Format("Error Service not installed !   \n\n%s  ", kTraceService));
        status = OutputPrefix() + " - ERROR Service not installed: " + kTraceService;
        break;
    case ITraceService::State::NotActive:
        m_shell.ErrorBox(Format("Error Service not active !   \n\n%s  ", kTraceService));
        status = OutputPrefix() + " - ERROR Service not active: " + kTraceService;
        break;
    case ITraceService::State::Active:
        break;
    }
    AddStatus(status);
}

bool TracePanelCore::ConvertBtfToText(const std::string& source, const std::string& target)
{
    // The source must open for reading and writing: a file that is read-only cannot be
    // converted, as the engine may still be writing to it otherwise.
    FILE* in = ZelFopenOwnFile(source.c_str(), "r+b");
    if (in == nullptr)
    {
        m_shell.ErrorBox(
            Format("Error BTF converter !  open File (%s):   \n\n%s  ", ZelNamedFileRefusalText(errno), source));
        return false;
    }
    FILE* out = ZelFopenOwnFile(target.c_str(), "wb");
    if (out == nullptr)
    {
        m_shell.ErrorBox(Format("Error BTF converter !  create File (%s):   \n\n%s  ", std::to_string(errno), target));
        std::fclose(in);
        return false;
    }
    const auto finish = [&](bool result)
    {
        std::fclose(in);
        std::fclose(out);
        return result;
    };
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    const std::string first = "This File is converted from " + source + "\r\n";
    std::fwrite(first.data(), 1, first.size(), out);
    // The buffer holds the low 32 bits of the size; one that cannot be had ends the conversion.
    std::vector<BYTE> data;
    try
    {
        data.resize(size > 0 ? static_cast<size_t>(static_cast<uint32_t>(size)) : 0);
    }
    catch (const std::bad_alloc&)
    {
        m_shell.ErrorBox(Format("Error BTF converter !  no data: \n\n%s  ", source));
        return finish(false);
    }
    const size_t read = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), in);
    if (read < data.size() && std::ferror(in) != 0)
        m_shell.ErrorBox(Format("Error BTF converter !  read File (%s):   \n\n%s  ", std::to_string(errno), source));
    if (read == 0)
        return finish(true);
    if (read < data.size())
    {
        m_shell.ErrorBox(Format("Error BTF converter !  invalid data: \n\n%s  ", source));
        return finish(false);
    }
    static const char kId[] = "QnCOMMONTRACEFILE";
    if (data.size() < 20 || data[0] != 0x12 || std::memcmp(data.data() + 3, kId, 17) != 0)
    {
        m_shell.ErrorBox(Format("Error BTF converter !  wrong BTF Format: \n\n%s  ", source));
        return finish(false);
    }
    BtfReader reader{data, 20};
    int kind = 0;
    size_t length = 0;
    // Header elements up to the end mark of kind 12.
    while (true)
    {
        const size_t at = reader.pos;
        if (at < data.size() && (data[at] & 0x7F) == 12)
        {
            reader.pos = at + 1;
            reader.SkipEndLength();
            break;
        }
        if (!reader.Element(&kind, &length) || kind < 9 || kind > 11)
        {
            m_shell.ErrorBox(Format("Error BTF converter !  wrong BTF Format: \n\n%s  ", source));
            return finish(false);
        }
        reader.pos += length;
    }
    // Records up to the end mark of kind 8.
    while (reader.pos < data.size())
    {
        if ((data[reader.pos] & 0x7F) == 8)
            break;
        if (!reader.Element(&kind, &length) || kind < 1 || kind > 7)
            break;
        const size_t start = reader.pos;
        const size_t end = std::min(data.size(), start + length);
        reader.pos += length;
        if (kind != 3)
            continue;
        if (start + 16 >= end || data[start + 16] == 0)
        {
            const char* text = "Error BTF converter: no ASCII-Data\r\n";
            std::fwrite(text, 1, std::strlen(text), out);
            continue;
        }
        const BYTE* message = data.data() + start + 16;
        const BYTE* stop = std::find(message, static_cast<const BYTE*>(data.data() + end), BYTE{0});
        std::fwrite(message, 1, static_cast<size_t>(stop - message), out);
        std::fwrite("\r\n", 1, 2, out);
    }
    return finish(true);
}

void TracePanelCore::WriteOrRemoveTraceSettings()
{
    if (m_settings.TraceActiv != 0)
    {
        WriteUserTraceParams();
        if (m_settings.Output == "Traceforge")
            WriteEngineSettingsFiles();
        WriteDriverTraceParams();
        return;
    }
    RemoveUserTraceParams();
    RemoveDriverTraceParams();
}

void TracePanelCore::ApplyRefresh()
{
    m_status.clear();
    if (m_settings.Output == "File")
        CreateFolderPath(m_settings.Path);
    else if (m_settings.Output == "Traceforge")
        CreateFolderPath(m_settings.Path_Engine);
    WriteOrRemoveTraceSettings();
    if (m_settings.TraceActiv != 0 && m_shell.AskYesNo("Should QnTrace be initialised new ?   "))
        RefreshTraceClient();
    if (m_settings.DriverTraceOn != 0 && m_settings.Output != "Traceforge")
        m_shell.ErrorBox("To refresh Driver Trace:    \nReboot your System !     \n\nTo start "
                         "Driver Trace:     \nRestart "
                         "Tracepanel !     ");
}

void TracePanelCore::RefreshTraceClient()
{
    trc_settings_changed();
    AddStatus("Function-Call qnTraceInit done!");
}

void TracePanelCore::Ok()
{
    m_status.clear();
    WriteOrRemoveTraceSettings();
    if (m_settings.DriverTraceOn != 0 && m_settings.Output != "Traceforge")
        m_shell.ErrorBox("To refresh Driver Trace:    \nReboot your System !     ");
    SaveSettings(m_settings);
    trc_close();
}

void TracePanelCore::Cancel()
{
    SaveSettings(m_settings);
    trc_close();
}

void TracePanelCore::RestartService()
{
    if (!m_shell.AskYesNo("Should Traceforgesvc really   \nbe restarted ? "))
        return;
    if (m_service.Query() == ITraceService::State::NotInstalled)
    {
        m_shell.ErrorBox(Format("Error Service not installed !   \n\n%s  ", kTraceService));
        AddStatus(OutputPrefix() + " - ERROR Service not installed: " + kTraceService);
        return;
    }
    if (!m_service.Restart())
    {
        // Nothing was restarted: the panel says so instead of reporting a restart.
        m_shell.ErrorBox(Format("Error Service could not be restarted !   \n\n%s  ", kTraceService));
        AddStatus(OutputPrefix() + " - ERROR Service not restarted: " + kTraceService);
        return;
    }
    if (m_service.Query() == ITraceService::State::Active)
    {
        AddStatus("Traceforgesvc has been restarted !");
        return;
    }
    m_shell.ErrorBox(Format("Error Service not active !   \n\n%s  ", kTraceService));
    AddStatus(OutputPrefix() + " - ERROR Service not active: " + kTraceService);
}

std::vector<std::string> TracePanelCore::DebugViewCommandLine() const
{
    const size_t dot = m_settings.FileName.rfind('.');
    const std::string logName =
        (dot == std::string::npos ? std::string() : m_settings.FileName.substr(0, dot)) + ".log";
    std::string size = "001";
    const unsigned long bytes = std::strtoul(m_settings.Byte.c_str(), nullptr, 10);
    if (bytes != 0 && bytes >= 100000000ul)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%03lx", bytes / 100000000ul + 1);
        size = text;
    }
    return {m_startFolder + "/Dbgview.exe", "/l", m_settings.Path + "/" + logName, "/m", size};
}

void TracePanelCore::StartDebugView()
{
    const std::vector<std::string> command = DebugViewCommandLine();
    if (!m_shell.StartProcess(command))
        m_shell.ErrorBox(Format("Trace View not started !  File not found: \n\n%s  ", command[0]));
}

void TracePanelCore::ViewFile(const std::string& path)
{
    std::string file = path;
    if (path.size() > 4 && (path.substr(path.size() - 4) == ".btf" || path.substr(path.size() - 4) == ".BTF"))
    {
        file = Folder(path) + "/" + UpToLastDot(path.substr(path.rfind('/') + 1)) + ".TRC";
        if (!ConvertBtfToText(path, file))
        {
            m_shell.ErrorBox("Trace View not started !    ");
            return;
        }
    }
    const std::string viewer = m_startFolder + "/trview.EXE";
    if (!m_shell.StartProcess({viewer, file}))
        m_shell.ErrorBox(Format("Trace View not started !  File not found: \n\n%s  ", viewer));
}
