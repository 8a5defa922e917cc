// The text service: language files loaded on first use, texts handed out in the
// process code page, help ids, application components and the signature server binding.
#include "texts/Resbroker.h"

#include "TextTable.h"

#include <afx/CString.h>
#include <win/CodePage.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace
{

struct ComponentEntry
{
    const char* m_name;
    int m_displayNameId;
    const char* m_defaultDisplayName;
};

// The application components that can stand in a project's tree. A component's display
// name is a text like any other; the English name serves when the language has none.
constexpr ComponentEntry g_components[] = {
    {"Padwright", 0x7F000001, "Keypad Designer"},
    {"Tracepanel", 0x7F000002, "Trace Control Panel"},
    {"Cardprog", 0x7F000003, "Memory Card Programmer"},
};

// Everything the service keeps. One mutex guards it: the model calls from one thread,
// but nothing stops a worker from asking for a text.
struct ServiceState
{
    std::mutex m_mutex;
    std::string m_language = "en";
    std::map<std::string, std::shared_ptr<const zeltexts::TextTable>> m_tables;
    // The current language's table with the language and data folder it was found for: most
    // texts are asked for in the current language, many times a row in a large paste.
    std::shared_ptr<const zeltexts::TextTable> m_current;
    std::string m_currentKey;
    // Counts the tables taken as the current one: texts can differ only across a change.
    unsigned long m_nCurrentTaken = 0;
    void* m_signatureServer = nullptr;
};

// Made on first use and never destroyed: objects of other libraries that live until the end
// of the process (the open projects among them) still ask for texts while they go.
ServiceState& State()
{
    static ServiceState* const state = new ServiceState;
    return *state;
}

bool IsValidLanguageCode(std::string_view code)
{
    if (code.empty() || code.size() > 15)
        return false;
    for (char c : code)
    {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// The shipped data sits in "data" beside the binaries of a build tree, and in share/zelkor/ of
// an installation, which ZEL_LIB_TO_DATADIR names from the private library folder this library
// is installed in.
std::filesystem::path ShippedDataDir()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Resbroker_GetStringA), &info) == 0 || info.dli_fname == nullptr)
        return "data";
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(info.dli_fname, error).parent_path();
    const std::filesystem::path beside = folder / "data";
    const std::filesystem::path installed = (folder / ZEL_LIB_TO_DATADIR).lexically_normal();
    if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error))
        return installed;
    return beside;
}

std::filesystem::path DataDir()
{
    if (const char* env = std::getenv("ZEL_DATA_DIR"); env != nullptr && *env != '\0')
        return env;
    // Looked up once: every text asked for comes through here, and the library does not move.
    static const std::filesystem::path shipped = ShippedDataDir();
    return shipped;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path LanguageFile(const std::string& language)
{
    return DataDir() / "texts" / (language + ".tsv");
}

// The table of a language, read from its file on first use; the caller holds the mutex.
// A missing file gives an empty table.
std::shared_ptr<const zeltexts::TextTable> TableOf(ServiceState& state, const std::string& language)
{
    const std::string path = LanguageFile(language).string();
    auto& slot = state.m_tables[path];
    if (!slot)
        slot = std::make_shared<const zeltexts::TextTable>(zeltexts::TextTable::Parse(ReadFile(path)));
    return slot;
}

// The table of the current language; the caller holds the mutex.
const std::shared_ptr<const zeltexts::TextTable>& CurrentTableLocked(ServiceState& state)
{
    const char* env = std::getenv("ZEL_DATA_DIR");
    const std::string_view dir = env != nullptr ? env : "";
    // The key is the language, a line end (which no language code holds) and the folder:
    // compared in its parts, it is built only when the table changes.
    const std::string& language = state.m_language;
    const std::string& key = state.m_currentKey;
    const bool bSame = state.m_current != nullptr && key.size() == language.size() + 1 + dir.size() &&
                       key.compare(0, language.size(), language) == 0 && key[language.size()] == '\n' &&
                       key.compare(language.size() + 1, dir.size(), dir) == 0;
    if (!bSame)
    {
        state.m_current = TableOf(state, language);
        state.m_currentKey = language + '\n' + std::string(dir);
        ++state.m_nCurrentTaken;
    }
    return state.m_current;
}

// The table of the current language.
std::shared_ptr<const zeltexts::TextTable> CurrentTable()
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    return CurrentTableLocked(state);
}

BOOL LoadStringHook(UINT id, CString& out)
{
    return Resbroker_GetString(static_cast<int>(id), out);
}

// CString::LoadString reads its texts from this service once the library is loaded.
struct LoadStringHookInstaller
{
    LoadStringHookInstaller() { AfxSetLoadStringHook(&LoadStringHook); }
    ~LoadStringHookInstaller()
    {
        // Only remove the hook if it is still ours.
        AFX_LOADSTRING_HOOK current = AfxSetLoadStringHook(nullptr);
        if (current != &LoadStringHook)
            AfxSetLoadStringHook(current);
    }
};
const LoadStringHookInstaller g_loadStringHookInstaller;

} // namespace

BOOL Resbroker_GetString(int id, CString& out)
{
    std::string text;
    if (!Resbroker_GetStringA(id, text))
        return FALSE;
    out = text;
    return TRUE;
}

BOOL Resbroker_GetStringInLanguage(const char* code, int id, std::string& out)
{
    if (code == nullptr || !IsValidLanguageCode(code))
        return FALSE;
    std::shared_ptr<const zeltexts::TextTable> table;
    {
        ServiceState& state = State();
        std::lock_guard lock(state.m_mutex);
        table = TableOf(state, code);
    }
    const std::string* utf8 = table->Find(id);
    if (utf8 == nullptr)
        return FALSE;
    out = ZelFromUtf8(*utf8, CP_ACP);
    return TRUE;
}

BOOL Resbroker_HasLanguage(const char* code)
{
    if (code == nullptr || !IsValidLanguageCode(code))
        return FALSE;
    std::error_code error;
    return std::filesystem::is_regular_file(LanguageFile(code), error) ? TRUE : FALSE;
}

BOOL Resbroker_GetStringA(int id, std::string& out)
{
    const auto table = CurrentTable();
    const std::string* utf8 = table->Find(id);
    if (utf8 == nullptr)
        return FALSE;
    out = ZelFromUtf8(*utf8, CP_ACP);
    return TRUE;
}

unsigned long Resbroker_GetTextsStamp()
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    CurrentTableLocked(state);
    return state.m_nCurrentTaken;
}

BOOL Resbroker_SetLanguage(const char* code)
{
    if (code == nullptr || !IsValidLanguageCode(code))
        return FALSE;
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    state.m_language = code;
    return TRUE;
}

std::string Resbroker_GetDataDir()
{
    return DataDir().string();
}

std::string Resbroker_GetLanguage()
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    return state.m_language;
}

int Resbroker_GetInstructionHelpId(int instructionId)
{
    return RESBROKER_INSTRUCTION_HELP_BASE + instructionId;
}

LONG Resbroker_BindSignatureObject(void* signatureServer)
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    state.m_signatureServer = signatureServer;
    return S_OK;
}

void* Resbroker_GetSignatureObject()
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    return state.m_signatureServer;
}

LONG Resbroker_GetComponentApplicationResources(const char* component, RESBROKER_COMPONENT_INFO* info, int reserved)
{
    if (component == nullptr || info == nullptr)
        return E_POINTER;
    for (const ComponentEntry& entry : g_components)
    {
        if (strcasecmp(entry.m_name, component) != 0)
            continue;
        std::string displayName;
        if (!Resbroker_GetStringA(entry.m_displayNameId, displayName))
            displayName = entry.m_defaultDisplayName;
        std::memset(info, 0, sizeof(*info));
        std::strncpy(info->szComponent, entry.m_name, sizeof(info->szComponent) - 1);
        std::strncpy(info->szDisplayName, displayName.c_str(), sizeof(info->szDisplayName) - 1);
        info->nDisplayNameId = entry.m_displayNameId;
        return S_OK;
    }
    return E_FAIL;
}

BOOL Resbroker_LoadStringLib()
{
    ServiceState& state = State();
    std::lock_guard lock(state.m_mutex);
    // Tables already handed out stay valid for their holders; new asks read the files again.
    state.m_tables.clear();
    state.m_current = nullptr;
    return TRUE;
}

LONG Resbroker_GetComponentApplicationString(int component, int textId, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return E_POINTER;
    constexpr int count = static_cast<int>(sizeof(g_components) / sizeof(g_components[0]));
    if (component < 1 || component > count || textId != RESBROKER_COMPONENT_NAME_ID)
        return E_FAIL;
    const ComponentEntry& entry = g_components[component - 1];
    std::string name;
    if (!Resbroker_GetStringA(entry.m_displayNameId, name))
        name = entry.m_defaultDisplayName;
    const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return S_OK;
}
