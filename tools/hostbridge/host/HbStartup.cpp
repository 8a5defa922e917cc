// HbStartup: the module's start-up, its resource library and its own strings.
#include <Hostbridge/host/HbStartup.h>

#include <Hostbridge/host/HbTrace.h>

#include <registry/Registry.h>

#include <dlfcn.h>

#include <map>

namespace
{

constexpr const char* kStartLanguagesKey = "Software\\Halvren\\VERRICK\\2.0\\General\\Languages";
constexpr const char* kStartExtensionsKey = "Software\\Halvren\\VERRICK\\2.0\\General\\LangExtensions";
constexpr const char* kStartPathsKey = "Software\\Halvren\\VERRICK\\2.0\\General\\Paths";
// A resource library exports its strings through this call: the text of an id, or null.
constexpr const char* kStartStringExport = "ZelkorRCString";
using HbResourceStringFn = const char* (*)(UINT id);

struct StartupRuntime
{
    HbStartupState state;
    void* library = nullptr;
    HbResourceStringFn strings = nullptr;
};

StartupRuntime& Runtime()
{
    static StartupRuntime runtime;
    return runtime;
}

// A text value of at most 64 bytes under the local machine; its registry type is not checked.
bool StartRegistryText(const char* keyPath, const std::string& name, std::string& text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char value[65] = {};
    DWORD size = 64;
    DWORD type = 0;
    const bool read =
        RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (read)
        text = value;
    return read;
}

// The module's own strings (German), by id.
const std::map<UINT, const char*>& OwnStrings()
{
    static const std::map<UINT, const char*> strings = {
        {3, "ZelkorOMX"},
        {4, "OM Fremd"},
        {11, "@65537@D&v/PC zuordnen@@Ordnet den projektierten Teilnehmern die eingerichteten "
             "Schnittstellen Ihres Dv/PC zu.@@0;"},
        {12, "@65538@Dv/PC-Zuordnung auf&heben@@Hebt die aktuellen Zuordnungen Ihres Dv/PC auf.@@1;"},
        {20, "Eigenschaften - Dv der Version 2.x"},
        {21, "Eigenschaften - Tessaly Kv der Version 2.x"},
        {120, "Name"},
        {121, "Typ"},
        {122, "Name der Parametrierung"},
        {124, "Schnittstelle"},
        {125, "Parametrierung"},
        {127, "QnOnline-Zugriff"},
        {128, "aktiv"},
        {130, "<keine>"},
        {131, "Ethernet/IP Schnittstelle"},
        {240, ""},
        {242, "TESSALY Zel Station"},
        {243, "Dv/PC"},
        {244, "TESSALY Kv"},
        {250, "%s(%d)"},
        {251, "%s(%d)"},
        {280, "Eigenschaften - "},
        {282, "Subnetz"},
        {283, "Name"},
        {284, "Adresse"},
        {285, "Typ"},
        {288, "--- nicht vernetzt ---"},
        {307, "startup"},
        {308, "binäre Datenbasen (*.ldb)|*.ldb|Ascii Datenbasen (*.txt)|*.txt||"},
        {28676, "Schließen"},
        {32785, "Verrick-Plindora darf nur einmal aktiviert sein."},
    };
    return strings;
}

void ReleaseResourceLibrary()
{
    StartupRuntime& runtime = Runtime();
    if (runtime.library != nullptr)
        dlclose(runtime.library);
    runtime.library = nullptr;
    runtime.strings = nullptr;
    runtime.state.resourceLibraryLoaded = false;
}

} // namespace

void HbInitInstance()
{
    StartupRuntime& runtime = Runtime();
    ReleaseResourceLibrary();
    runtime.state = HbStartupState{};
    TraceLineAt(kHbTraceProgress, "%s: InitInstance\n", kHbModuleName);

    std::string current;
    std::string extension;
    if (StartRegistryText(kStartLanguagesKey, "Current", current) &&
        StartRegistryText(kStartExtensionsKey, current, extension))
        runtime.state.languageExtension = extension;
    std::string folder = ".";
    StartRegistryText(kStartPathsKey, "VERRICK_Dir", folder);
    std::string subfolder;
    StartRegistryText(kStartPathsKey, "Qnbin_SDir", subfolder);
    runtime.state.programFolder = folder + "/" + subfolder + "/";

    // The resource library of the language; without it the module's own strings serve.
    runtime.state.resourceLibrary = runtime.state.programFolder + "ZelkorRC" + runtime.state.languageExtension + ".so";
    runtime.library = dlopen(runtime.state.resourceLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (runtime.library != nullptr)
    {
        runtime.strings = reinterpret_cast<HbResourceStringFn>(dlsym(runtime.library, kStartStringExport));
        runtime.state.resourceLibraryLoaded = true;
    }
    runtime.state.helpFile = runtime.state.programFolder + "QnNFOHP" + runtime.state.languageExtension + ".hlp";
}

void HbExitInstance()
{
    TraceLine("%s: ExitInstance\n", kHbModuleName);
    ReleaseResourceLibrary();
}

const HbStartupState& HbStartup()
{
    return Runtime().state;
}

std::string HbModuleString(UINT id)
{
    const StartupRuntime& runtime = Runtime();
    if (runtime.strings != nullptr)
    {
        if (const char* text = runtime.strings(id))
            return text;
    }
    const auto found = OwnStrings().find(id);
    return found != OwnStrings().end() ? found->second : "";
}

namespace
{

// The module starts when the host loads it and ends when the host unloads it.
struct HbModuleLifetime
{
    HbModuleLifetime() { HbInitInstance(); }
    ~HbModuleLifetime() { HbExitInstance(); }
};
const HbModuleLifetime g_moduleLifetime;

} // namespace
