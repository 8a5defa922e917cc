// The applet's application object.
#include <cardprog/CCardprogApp.h>

#include <cardprog/CEpromDlg.h>
#include <cardprog/CardprogApplet.h>
#include <cardprog/CardprogLibrary.h>

#include <texts/Resbroker.h>
#include <trace/TraceClient.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <dlfcn.h>
#include <unistd.h>

CCardprogApp& TheCardprogApp()
{
    static CCardprogApp app;
    static const int started = app.InitInstance();
    (void)started;
    return app;
}

int CCardprogApp::InitInstance()
{
    // The program that loaded the applet, when anything is traced at all.
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    path[n > 0 ? std::min<ssize_t>(n, 254) : 0] = 0;
    QN_TRACE(0xFFFFFFFFu, "MCP", "InitInstance: ", "loaded by %s", path);
    DWORD platform = 0;
    DWORD build = 0;
    if (DvSP_GetPlatform(&platform, &build) != 0 || (platform != 1 && platform != 2))
        return 0;
    m_dwPlatformId = platform;
    return 1;
}

std::string sLoadResString(unsigned id)
{
    std::string text;
    if (id > 0xFFFF || !Resbroker_GetStringA(kCardprogTextBase + static_cast<int>(id), text))
        return {};
    return text;
}

long CCardprogApp::GetAppLanguage(unsigned)
{
    if (m_hiResourceDLL != nullptr)
        return 0;
    DvSP_GetLanguage(m_sAppLaguage, m_sAppLaguageExt);
    DvSP_SetLanguageExtension(m_sAppLaguageExt.substr(0, 1));
    m_sHelpFile = LanguageModuleName(m_sModuleName, m_sAppLaguageExt) + ".CHM";
    // The language library lies in the system folder beside the applet, found by its name only.
    return DvSP_DllLoad((LanguageModuleName(m_sModuleName, m_sAppLaguageExt) + ".so").c_str(), &m_hiResourceDLL);
}

void CCardprogApp::FreeLanguageLibrary()
{
    if (m_hiResourceDLL == nullptr)
        return;
    if (::dlclose(m_hiResourceDLL) == 0)
        m_hiResourceDLL = nullptr;
    else
        QN_TRACE(TRC_FE, "MCP", "ExitInstance: ", "the language library stays loaded: %s", ::dlerror());
}

int CCardprogApp::ExitInstance()
{
    FreeLanguageLibrary();
    // On the newer platform the settings dialog clears the passing values when it applies.
    if (!DvSP_IsNewerPlatform())
        for (const char* name : {"CallingApp", "LangExt", "WinLang"})
            DvSP_RegDelValue("SOFTWARE\\HALVREN\\VARNE\\DvMCP", name);
    return 0;
}
