// The host-integration file and the host tool's settings.
#include <Plindora/app/PdHostIntegration.h>

#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>
#include <ui/windows/ZelSingleInstance.h>
#include <win/Numbers.h>
#include <win/Profile.h>

#include <cstdlib>
#include <strings.h>
#include <utility>
#include <vector>

namespace
{

// The full path of a key below the product's version key, as the by-path reads want it.
CString HostProductPath(const char* key)
{
    CString path;
    path.Format("Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\%s", key);
    return path;
}

BOOL ReadHostProductString(const char* key, const char* name, CString& out)
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    if (!machine)
        return FALSE;
    return machine->m_Product.ReadStringValue(HostProductPath(key), name, out, "");
}

int ReadHostProductInt(const char* key, const char* name, int defaultValue)
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? machine->m_Product.ReadIntValue(HostProductPath(key), name, defaultValue) : defaultValue;
}

} // namespace

CString PdReadHostKey(const char* key, const char* defaultText)
{
    char buffer[4001] = {};
    GetPrivateProfileStringA(PD_HOST_SECTION, key, defaultText, buffer, sizeof buffer, PD_HOST_FILE);
    return CString(buffer);
}

int PdReadHostInt(const char* key, int defaultValue)
{
    return static_cast<int>(GetPrivateProfileIntA(PD_HOST_SECTION, key, defaultValue, PD_HOST_FILE));
}

BOOL PdWriteHostKey(const char* key, const char* value)
{
    return WritePrivateProfileStringA(PD_HOST_SECTION, key, value, PD_HOST_FILE);
}

void PdClearHostIntegrationKeys(bool bResetOpen)
{
    std::vector<std::pair<LPCSTR, LPCSTR>> keys;
    if (bResetOpen)
        keys.emplace_back("Open", "0");
    for (const char* key : {"CurName", "ObjType", "ObjID", "UnitType", "UnitID", "envType", "envID"})
        keys.emplace_back(key, "");
    // One rewrite of the file for all of them, none when they are so already.
    ZelWritePrivateProfileStrings(PD_HOST_SECTION, keys, PD_HOST_FILE);
}

int PdGetHostToolLanguageIndex()
{
    CString current;
    if (!ReadHostProductString(PD_HOST_TOOL_KEY, "Current", current) || current.IsEmpty())
        return -1;
    CString language;
    if (!ReadHostProductString(PD_HOST_LANGUAGE_KEY, current.GetString(), language) || language.IsEmpty())
        return -1;
    CRDCLg_oRegCmnLMach* common = GetCmnLMach();
    if (!common)
        return -1;
    auto& languages = common->m_Common.m_Languages;
    const int count = languages.m_NumLanguages.GetValue();
    for (int n = 1; n <= count; ++n)
    {
        CString extension;
        CRegDeclKey* key = languages.GetChildKeyFormName("Language%d", n);
        if (!key || !key->ReadStringValue("FileExtension", extension, "") || extension.IsEmpty())
            continue;
        // The first characters, exactly as written.
        if (extension[0] == language[0])
            return n;
    }
    return -1;
}

int PdGetHostToolMnemonic()
{
    if (ReadHostProductInt(PD_HOST_TOOL_KEY, "Mode", 0) == 1)
        return 1;
    CString set;
    if (!ReadHostProductString(PD_HOST_TOOL_KEY, "MnemonicSet", set))
        return 1;
    return set.CompareNoCase("TESSALY") == 0 ? 0 : 1;
}

CString PdGetHostToolDirectory()
{
    CString folder;
    if (!ReadHostProductString(PD_HOST_INSTALL_KEY, "VERRICK_Dir", folder) || folder.IsEmpty())
        return CString();
    CString programs;
    if (ReadHostProductString(PD_HOST_INSTALL_KEY, "Qnbin_SDir", programs))
        folder += "/" + programs;
    return folder;
}

int PdIsHostToolVersionTextAtLeast(const CString& version)
{
    if (version == "4.02")
        return 1;
    // Hundredths, rounded the way the host tool writes them: "4.1" is 410, "4.01" is 401.
    const double value = ZelNumbers::ReadDouble(version.GetString());
    return static_cast<long long>((value + 0.005) * 100) > 401 ? 1 : 0;
}

int PdIsHostToolVersionAtLeast()
{
    CString version;
    if (!ReadHostProductString(PD_HOST_TOOL_KEY, "Version", version))
        return 0;
    return PdIsHostToolVersionTextAtLeast(version);
}

int PdFindPlindoraWindow()
{
    ZelSingleInstance probe("Plindora");
    return probe.Acquire() ? 0 : 1;
}
