// The applet's entries over the window layer.
#include <cardprog/CardprogApplet.h>

#include <cardprog/CCardprogApp.h>
#include <cardprog/CEpromDlg.h>
#include <cardprog/CardprogLibrary.h>
#include <cardprog/TrayChannel.h>
#include <cardprog/UsbDeviceRepair.h>
#include <trace/TraceClient.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/ZelSingleInstance.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

namespace
{
ControlPanelApplet* g_applet = nullptr;

MemoryCardApplet& TheApplet()
{
    static MemoryCardApplet applet;
    return applet;
}

void CopyText(char* field, size_t size, const char* text)
{
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}
} // namespace

ControlPanelApplet::ControlPanelApplet()
{
    g_applet = this;
}

LONG MemoryCardApplet::OnInquire(CPLINFO* info)
{
    info->idIcon = 128;
    info->idName = 32;
    info->idInfo = 33;
    info->lData = 0;
    return 0;
}

LONG MemoryCardApplet::OnNewInquire(UINT, NEWCPLINFO* info)
{
    if (info->dwSize != sizeof(NEWCPLINFO))
        return 1;
    info->dwFlags = 0;
    info->dwHelpContext = 0;
    info->lData = 0;
    info->hIcon = 128;
    CopyText(info->szName, sizeof(info->szName), sLoadResString(32).c_str());
    CopyText(info->szInfo, sizeof(info->szInfo), sLoadResString(33).c_str());
    CopyText(info->szHelpFile, sizeof(info->szHelpFile), m_sHelpFile);
    return 0;
}

LONG MemoryCardApplet::OnDblclk(HWND, UINT, LONG)
{
    return StartCpl(nullptr, 0);
}

extern "C" LONG CPlApplet(HWND window, UINT message, LPARAM first, LPARAM second)
{
    ControlPanelApplet* applet = g_applet != nullptr ? g_applet : &TheApplet();
    switch (message)
    {
    case CPL_INIT:
        applet->OnInit();
        TheCardprogApp().GetAppLanguage(0);
        return 1;
    case CPL_GETCOUNT:
        return applet->OnGetCount();
    case CPL_INQUIRE:
        applet->OnInquire(reinterpret_cast<CPLINFO*>(second));
        return 0;
    case CPL_SELECT:
        applet->OnSelect(static_cast<UINT>(first), static_cast<LONG>(second));
        return 0;
    case CPL_DBLCLK:
        return applet->OnDblclk(window, static_cast<UINT>(first), static_cast<LONG>(second));
    case CPL_STOP:
        applet->OnStop(static_cast<UINT>(first), static_cast<LONG>(second));
        return 0;
    case CPL_EXIT:
        applet->OnExit();
        TheCardprogApp().ExitInstance();
        return 0;
    case CPL_NEWINQUIRE:
        return applet->OnNewInquire(static_cast<UINT>(first), reinterpret_cast<NEWCPLINFO*>(second)) == 0 ? 0 : 1;
    case CPL_STARTWPARMS:
        return applet->OnStartWithParams(window, reinterpret_cast<const char*>(second));
    default:
        QN_TRACE(TRC_FW, "MCP", "CPlApplet: ", "Error:Msg not handled!!");
        return 0;
    }
}

extern "C" LONG StartCpl(HWND hwndExe, DWORD bSetup)
{
    QN_TRACE(TRC_FA, "MCP", "StartCpl: ", "hwndExe 0x%lx bSetup 0x%x",
             static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwndExe)), static_cast<unsigned>(bSetup));
    // The language first, so that a warning below speaks it too; without its library the
    // applet keeps its own texts.
    TheCardprogApp().GetAppLanguage(21);
    // One settings dialog per user session: the lock is the system's, so a dialog that ended
    // by a fault leaves none behind.
    ZelSingleInstance session("Cardprog_MUTEX_TS");
    if (!session.Acquire())
    {
        QN_TRACE(TRC_FM, "MCP", "StartCpl: ", "another settings dialog is open");
        // The open dialog comes forward; the warning only when it cannot be reached.
        std::string text;
        const unsigned long window = DvSP_RegGetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", &text) == 0
                                         ? std::strtoul(text.c_str(), nullptr, 10)
                                         : 0;
        if (window != 0 && TrayPostMessage(window, WM_CPL_ACTIVATE, 0, 0))
        {
            QN_TRACE(TRC_FE, "MCP", "StartCpl: ", "result %ld", static_cast<long>(DvSP_ERR_ONE_INSTANCE_ACTIVE));
            return DvSP_ERR_ONE_INSTANCE_ACTIVE;
        }
        AfxMessageBox(CString(sLoadResString(32783).c_str()), MB_OK | MB_ICONWARNING,
                      CString(sLoadResString(21).c_str()));
        QN_TRACE(TRC_FE, "MCP", "StartCpl: ", "result %ld", static_cast<long>(DvSP_ERR_ONE_INSTANCE_ACTIVE));
        return DvSP_ERR_ONE_INSTANCE_ACTIVE;
    }
    SearchInvalidInstalledDevices();
    const char* tables = std::getenv("ZEL_DMI_TABLES");
    const SmBiosReader firmware(tables != nullptr && *tables == '/' ? tables : "/sys/firmware/dmi/tables");
    CEpromDlg dialog(AfxGetMainWnd(), bSetup, firmware);
    dialog.m_hHwnd_Exe = reinterpret_cast<std::uintptr_t>(hwndExe);
    const INT_PTR result = dialog.DoModal();
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VARNE\\DvMCP");
    const DWORD response = static_cast<DWORD>(result);
    DvSP_RegSetValueTyped("SOFTWARE\\HALVREN\\VARNE\\DvMCP", "EpDlgResp", REG_DWORD,
                          reinterpret_cast<const BYTE*>(&response), 4);
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", "");
    // The next opening loads the language again: the user may have chosen another meanwhile.
    TheCardprogApp().FreeLanguageLibrary();
    const LONG restart = dialog.Model().m_bRestart ? 1 : 0;
    QN_TRACE(TRC_FE, "MCP", "StartCpl: ", "dialog %ld, result %ld", static_cast<long>(result),
             static_cast<long>(restart));
    return restart;
}

int nMessageBox(CWnd*, const char* text, const char* title, UINT style, DWORD helpId, char letter)
{
    // The box's language comes from the texts themselves on this system; the id is traced.
    QN_TRACE(TRC_FM, "SSP", "nMessageBox: ", "help 0x%x language 0x%x", helpId, LanguageIdForLetter(letter));
    return AfxMessageBox(CString(text), style, CString(title));
}

extern "C" LONG DvSP_GetPlatform(DWORD* platformId, DWORD* buildNumber)
{
    struct utsname name;
    if (::uname(&name) != 0)
        return -1;
    const DvSP_PlatformVersion version = DvSP_GetPlatformVersion();
    *platformId = version.dwPlatformId;
    *buildNumber = version.dwBuildNumber;
    return 0;
}
