// HbMainProgram: the main program's state as the module sees it, its start and the project
// server.
#include <Hostbridge/stations/HbMainProgram.h>
#include <Hostbridge/stations/HbProgramSettings.h>

#include <Hostbridge/sheets/CMyPropertySheet.h>
#include <Hostbridge/host/HbReporter.h>
#include <Hostbridge/host/HbTrace.h>

#include <SysbaseInterfaces/project/ISysDataZel.h>
#include <com/ComPtr.h>
#include <registry/Registry.h>
#include <win/CodePage.h>
#include <win/DebugOutput.h>
#include <win/Profile.h>

#include <dlfcn.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

std::function<bool()>& MainProgramProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// The main program's process: a process whose name is the program's file name.
bool FindMainProgramProcess()
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error))
    {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kHbProgramFile)
            return true;
    }
    return false;
}

std::string ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::error_code error;
    return fs::absolute(info.dli_fname, error).parent_path().string();
}

std::optional<std::string>& CachedProgramFolder()
{
    static std::optional<std::string> folder;
    return folder;
}

std::string OsErrorText(int error)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(error));
    return text;
}

} // namespace

bool HbMainProgramRunning()
{
    if (MainProgramProbe())
        return MainProgramProbe()();
    return FindMainProgramProcess();
}

void HbSetMainProgramProbe(std::function<bool()> probe)
{
    MainProgramProbe() = std::move(probe);
}

std::string HbCurrentProject()
{
    char text[256] = {};
    GetPrivateProfileStringA("VERRICKINFO", "CurName", "xx", text, sizeof text, kHbIntegrationFile);
    return text;
}

bool HbCreationAllowed()
{
    return GetPrivateProfileIntA("VERRICKINFO", "NoCreate", 0, kHbIntegrationFile) != 1;
}

bool HbIsLegacyOnly(const std::string& basePath)
{
    std::error_code error;
    return !fs::exists(basePath + ".pdp", error) && fs::exists(basePath + ".prj", error);
}

LONG HbCheckStationFolder(const std::string& basePath)
{
    if (HbIsLegacyOnly(basePath))
        return 86;
    if (!HbMainProgramRunning())
        return 0;
    const std::string current = HbCurrentProject();
    const std::string project = basePath + ".pdp";
    if (!current.empty() && current.size() == project.size() &&
        strncasecmp(current.c_str(), project.c_str(), project.size()) == 0)
        return 92;
    return 0;
}

std::string HbProgramFolder()
{
    if (CachedProgramFolder())
        return *CachedProgramFolder();
    // "Bin" of the declared settings, read as text whatever its registry type; without one
    // (the default of the declaration names a folder of another platform) the module's own.
    std::string folder = ModuleFolder();
    std::string bin;
    if (HbDeclaredProgramBin(bin) && !bin.empty())
        folder = bin;
    CachedProgramFolder() = folder;
    return folder;
}

void HbForgetProgramFolder()
{
    CachedProgramFolder().reset();
    HbForgetDeclaredSettings();
}

LONG HbStartMainProgram(const HbIdentity& identity, const std::string& project)
{
    const LONG words[6] = {identity.objType, identity.objId,   identity.unitType,
                           identity.unitId,  identity.envType, identity.envId};
    const char* keys[6] = {"ObjType", "ObjID", "UnitType", "UnitID", "envType", "envID"};
    for (int i = 0; i < 6; ++i)
    {
        const std::string value = std::to_string(words[i]);
        WritePrivateProfileStringA(kHbIntegrationSection, keys[i], value.c_str(), kHbIntegrationFile);
    }
    // The program gets its arguments one by one: a path with blanks or quotes stays one
    // argument and nothing of it reaches a command interpreter.
    const std::string program = (fs::path(HbProgramFolder()) / kHbProgramFile).string();
    std::string star = "*";
    std::string path = project;
    std::string name = program;
    char* argv[] = {name.data(), star.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        TraceLineAt(kHbTraceTrouble, "%s: cannot start %s\n", kHbModuleName, program.c_str());
        HbReporter::Instance().ReportWithInserts(56, {program, OsErrorText(error)});
        return -1;
    }
    TraceLineAt(kHbTraceProgress, "%s: started %s * %s\n", kHbModuleName, program.c_str(), project.c_str());
    // The module does not wait for the program; a thread of its own collects its end.
    std::thread(
        [pid]
        {
            int status = 0;
            waitpid(pid, &status, 0);
        })
        .detach();
    return 0;
}

namespace
{

LONG ReportProjectFailure(const std::string& path, HRESULT hr)
{
    HbReporter::Instance().ReportWithInserts(56, {path, OsErrorText(static_cast<int>(hr))});
    return -1;
}

} // namespace

LONG HbCreateProject(const std::string& basePath)
{
    const std::string path = basePath + ".pdp";
    CComPtr<ISysDataZel> server;
    HRESULT hr = server.CoCreateInstance(CLSID_SysDataZel);
    if (FAILED(hr) || server == nullptr)
        return ReportProjectFailure(path, hr);
    hr = server->InitNewProject();
    if (FAILED(hr))
        return ReportProjectFailure(path, hr);
    const std::u16string wide = ZelToUtf16(path, CP_ACP);
    hr = server->SaveProjectAs(wide.c_str());
    if (FAILED(hr))
        return ReportProjectFailure(path, hr);
    return 0;
}

LONG HbResaveProject(const std::string& path)
{
    if (path.find(".pdp") == std::string::npos)
        return 0;
    CComPtr<ISysDataZel> server;
    HRESULT hr = server.CoCreateInstance(CLSID_SysDataZel);
    if (FAILED(hr) || server == nullptr)
        return ReportProjectFailure(path, hr);
    const std::u16string wide = ZelToUtf16(path, CP_ACP);
    hr = server->OpenProject(wide.c_str(), u"");
    if (SUCCEEDED(hr))
        hr = server->SaveProjectAs(wide.c_str());
    if (FAILED(hr))
        return ReportProjectFailure(path, hr);
    return 0;
}

namespace
{

HbMessageShower& MessageShower()
{
    static HbMessageShower shower;
    return shower;
}

} // namespace

void HbSetMessageShower(HbMessageShower shower)
{
    MessageShower() = std::move(shower);
}

void HbShowMessage(const std::string& caption, const std::string& text)
{
    HbLoadWindowLayer();
    if (MessageShower())
        MessageShower()(caption, text);
    const std::string line = caption + ": " + text + "\n";
    OutputDebugStringA(line.c_str());
    TraceLineAt(kHbTraceTrouble, "%s: %s", kHbModuleName, line.c_str());
}
