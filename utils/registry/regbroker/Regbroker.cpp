// The product's two declared settings trees, built when the library loads and written
// back when it unloads.
#include "Regbroker/Regbroker.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <registry/Registry.h>

namespace
{

// The folder this library was loaded from: the installation's program folder.
std::string InstallFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InstallFolder), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    return path.parent_path().string();
}

std::string InFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return std::string();
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

CRDCLg_oRegLMach::CProduct::CVersion::CGeneral::CPaths::CPaths()
    : CKey("Paths"), m_InstallDir("InstallDir", InstallFolder().c_str()),
      m_EventLog("EventLog", InstallFolder().c_str()), m_Help("Help", InFolder(InstallFolder(), "help").c_str()),
      m_Projects("Projects", InFolder(InstallFolder(), "Projects").c_str()),
      m_DefaultProjects("DefaultProjects", InFolder(InstallFolder(), "Projects").c_str()),
      m_Source("Source", InstallFolder().c_str()), m_Bin("Bin", InstallFolder().c_str()),
      m_Lib("Lib", InFolder(InstallFolder(), "lib").c_str()),
      m_WhatsNew("WhatsNew", InFolder(InstallFolder(), "help").c_str())
{
}

CRDCLg_oRegLMach::CRDCLg_oRegLMach()
{
    SetRootKey(HKEY_LOCAL_MACHINE);
    s_aChildren.SetIndex(0);
    auto emptyKey = [this]
    {
        BindNext();
        EndKey();
    };
    BindNext();   // Software\Halvren\Brunnel\Verrick-Plindora
    BindNext();   //   4.0.6.35
    BindNext();   //     Version
    BindNext();   //     General
    BindNext(13); //       its values
    BindNext();   //       Paths
    BindNext(9);  //         its values
    EndKey();
    EndKey();
    for (int i = 0; i < 5; ++i) // Components, Libraries, UserLibraries, FBD, Lad
        emptyKey();
    BindNext();  //     STL
    BindNext(3); //       its values
    EndKey();
    BindNext(); //     Online
    BindNext(); //       IntervalThreadTimeout
    BindNext(); //       Timeouts
    BindNext(); //         FtpSessionTimeout
    EndKey();
    EndKey();
    BindNext();  //     Debug
    BindNext(2); //       its values
    EndKey();
    for (int i = 0; i < 6; ++i) // PhoneBook .. Links
        emptyKey();
    EndKey();
    EndKey();
    BindNext();  // Software\Halvren\Brunnel\Common
    BindNext();  //   Communications
    BindNext();  //     SDBParams
    BindNext(5); //       its values
    EndKey();
    EndKey();
    BindNext(); //   General
    BindNext(); //     Favorites
    for (int i = 0; i < 5; ++i)
        emptyKey();
    EndKey();
    EndKey();
    EndKey();
    FinishDeclaration();
}

CRDCLg_oRegCUser::CRDCLg_oRegCUser()
{
    SetRootKey(HKEY_CURRENT_USER);
    s_aChildren.SetIndex(0);
    BindNext();  // Software\Halvren\Brunnel\Verrick-Plindora
    BindNext(5); //   its values
    BindNext();  //   Online
    BindNext();  //     ITModuleResetTime
    EndKey();
    for (int i = 0; i < 13; ++i) // UploadDownload .. SelectSymbol
    {
        BindNext();
        EndKey();
    }
    EndKey();
    FinishDeclaration();
}

namespace
{

CRDCLg_oRegCUser g_oRegCUser;
CRDCLg_oRegLMach g_oRegLMach;

CRDCLg_oRegCUser* g_pRegCUser = nullptr;
CRDCLg_oRegLMach* g_pRegLMach = nullptr;

struct ProductTreesAttach final
{
    ProductTreesAttach()
    {
        g_pRegCUser = &g_oRegCUser;
        g_pRegLMach = &g_oRegLMach;
    }
    ~ProductTreesAttach()
    {
        g_pRegCUser = nullptr;
        g_pRegLMach = nullptr;
    }
    ProductTreesAttach(const ProductTreesAttach&) = delete;
    ProductTreesAttach& operator=(const ProductTreesAttach&) = delete;
};
ProductTreesAttach g_productTreesAttach;

} // namespace

CRDCLg_oRegCUser* GetCurrentUserRegistryObject()
{
    return g_pRegCUser;
}

CRDCLg_oRegLMach* GetLocalMachineRegistryObject()
{
    return g_pRegLMach;
}
