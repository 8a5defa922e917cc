// HbTrace: the module's trace file.
#include <Hostbridge/host/HbTrace.h>

#include <registry/Registry.h>
#include <win/OwnFile.h>

#include <cstdarg>
#include <ctime>

namespace
{

constexpr const char* kTraceKey = "Software\\Halvren\\VERRICK\\2.0\\ObjectManagers\\HBRIDG\\Debug";

bool ReadTraceNumber(HKEY key, const char* name, DWORD* value)
{
    DWORD type = 0;
    DWORD size = sizeof(*value);
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

std::string TraceNow()
{
    char text[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

void WriteFormatted(const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    HbTrace::Instance().Write(line);
}

} // namespace

namespace
{

HbTrace*& TheTrace()
{
    static HbTrace* trace = nullptr;
    return trace;
}

// Ends the trace when the module unloads; the trace itself stays for lines written later.
struct TraceEnd final
{
    ~TraceEnd()
    {
        if (TheTrace() != nullptr)
            TheTrace()->Stop();
    }
} g_TraceEnd;

} // namespace

HbTrace& HbTrace::Instance()
{
    if (TheTrace() == nullptr)
    {
        TheTrace() = new HbTrace;
        TheTrace()->Start();
    }
    return *TheTrace();
}

HbTrace::~HbTrace()
{
    Stop();
}

void HbTrace::Start()
{
    Stop();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTraceKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD on = 0;
    DWORD low = 0;
    DWORD high = 0;
    char file[256] = {};
    DWORD type = 0;
    DWORD size = sizeof file - 1;
    const bool complete =
        ReadTraceNumber(key, "DoTrace", &on) && ReadTraceNumber(key, "LevelMin", &low) &&
        ReadTraceNumber(key, "LevelMax", &high) &&
        RegQueryValueExA(key, "TraceFile", nullptr, &type, reinterpret_cast<BYTE*>(file), &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    RegCloseKey(key);
    if (!complete || on == 0)
        return;
    m_levelMin = static_cast<int>(low);
    m_levelMax = static_cast<int>(high);
    m_fileName = file;
    m_pFile = ZelFopenOwnFile(m_fileName.c_str(), "w");
    if (m_pFile == nullptr)
        return;
    // Written directly: Start runs while the trace is first built.
    Write(("TRACE BEGIN: " + TraceNow() + "\n").c_str());
}

void HbTrace::Stop()
{
    if (m_pFile == nullptr)
        return;
    Write(("TRACE END: " + TraceNow() + "\n").c_str());
    std::fclose(m_pFile);
    m_pFile = nullptr;
    m_fileName.clear();
}

void HbTrace::Write(const char* text)
{
    if (m_pFile == nullptr)
        return;
    std::fputs(text, m_pFile);
    std::fflush(m_pFile);
}

void TraceLine(const char* format, ...)
{
    if (!HbTrace::Instance().IsOn())
        return;
    va_list args;
    va_start(args, format);
    WriteFormatted(format, args);
    va_end(args);
}

void TraceLineAt(int level, const char* format, ...)
{
    HbTrace& trace = HbTrace::Instance();
    if (!trace.IsOn() || level < trace.LevelMin() || level > trace.LevelMax())
        return;
    va_list args;
    va_start(args, format);
    WriteFormatted(format, args);
    va_end(args);
}
