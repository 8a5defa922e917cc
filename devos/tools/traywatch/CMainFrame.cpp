// The tray watchdog's logic over the registry values it shares with the applet.
#include <traywatch/CMainFrame.h>

#include <cardprog/CardprogLibrary.h>
#include <cardprog/Cardprogcore.h>
#include <registry/Registry.h>
#include <trace/TraceClient.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace
{
// Registry path, under HKEY_LOCAL_MACHINE, of EpSetting, USBNOTIFY, USBCTL and USBHWND.
// DvMCP_DlgOnlyInstance lives one level up, in the parent key.
constexpr const char* kAppletKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";

// The lock is built on first use, so it is ready even for a call made during static
// initialisation. Being recursive, it can be taken again by a thread that already holds it.
std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// On failure the caller's text is left as it was, so callers test the result before they use the
// text.
bool ReadText(const char* keyPath, const char* name, std::string* text)
{
    std::lock_guard guard(RegistryLock());
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char data[512] = {};
    // One byte less than the buffer is offered to the query. The last byte therefore stays zero
    // and the data can be read as a C string even when the stored value has no terminator of its
    // own.
    DWORD size = sizeof(data) - 1;
    DWORD type = 0;
    const bool read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (read)
        *text = data;
    return read;
}
} // namespace

// Creates the key when it is missing. A refused access comes back as 5 and any other failure to
// open as 8012, while the result of the write itself is passed on unchanged. On the newer platform
// Reg_SetValue does the whole job, and this function's lock is not taken.
long DvMCP_RegSetValue(const char* keyPath, const char* name, const std::string& text)
{
    if (DvSP_IsNewerPlatform())
        return Reg_SetValue(keyPath, name, text.c_str());
    std::lock_guard guard(RegistryLock());
    HKEY key = nullptr;
    const LONG opened =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS)
        return opened == ERROR_ACCESS_DENIED ? 5 : 8012;
    // The size counts the terminating zero, as REG_SZ data requires: "YES" is written as 4 bytes.
    const LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result;
}

// Unlike the setter, this opens the key without creating it, so a missing key gives 8012. A value
// that is missing from an existing key gives the error of RegDeleteValueA.
long DvMSP_RegDelValue(const char* keyPath, const char* name)
{
    if (DvSP_IsNewerPlatform())
        return Reg_DeleteValue(keyPath, name);
    std::lock_guard guard(RegistryLock());
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS)
        return opened == ERROR_ACCESS_DENIED ? 5 : 8012;
    const LONG result = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return result;
}

long DvMSP_DllLoad(const char* name, void** handle)
{
    void* library = nullptr;
    // A null name becomes an empty one, which skips the loading below and ends in 8102 like a name
    // that cannot be found.
    const std::string file = name == nullptr ? "" : name;
    if (!file.empty() && file.find_first_of("/\\") == std::string::npos)
    {
        char path[PATH_MAX] = {};
        // readlink writes no terminator and returns -1 on failure, so the string is built from the
        // count. A failure gives an empty path without a slash, and nothing is loaded.
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
        const std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
        // The cut keeps the slash: "/opt/tray/traywatch" and "libx.so" give "/opt/tray/libx.so".
        // Because the result contains a slash, dlopen takes it as a path and does not search the
        // library directories.
        if (const size_t slash = exe.rfind('/'); slash != std::string::npos)
            library = ::dlopen((exe.substr(0, slash + 1) + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // The handle is written on failure too, so the caller gets null instead of an old value.
    if (handle != nullptr)
        *handle = library;
    if (library == nullptr)
        QN_TRACE(TRC_FE, "SSP", "DvMSP_DllLoad: ", "%s not loaded", file.c_str());
    return library != nullptr ? 0 : 8102;
}

// True means that exactly four bytes were read. The query writes straight into the caller's
// variable, so its content counts only when the result is true.
bool TraywatchReadEpSetting(DWORD* setting)
{
    std::lock_guard guard(RegistryLock());
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppletKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 4;
    DWORD type = 0;
    const bool read =
        RegQueryValueExA(key, "EpSetting", nullptr, &type, reinterpret_cast<BYTE*>(setting), &size) == ERROR_SUCCESS &&
        size == 4;
    RegCloseKey(key);
    return read;
}

// Values keep their case although the option names ignore it: "-app=Tessaly" gives app "Tessaly".
// Unknown options are passed over, and when a value option is repeated the last one wins.
TraywatchOptions ParseTraywatchCommandLine(const std::vector<std::string>& arguments)
{
    TraywatchOptions options;
    for (const std::string& argument : arguments)
    {
        // A lone "-" or an empty argument has no name after its first character; skipping it also
        // keeps substr(1) within range.
        if (argument.size() < 2)
            continue;
        const std::string rest = argument.substr(1);
        if (strcasecmp(rest.c_str(), "ti0") == 0 || strcasecmp(rest.c_str(), "ti1") == 0)
            options.trayIcon = true;
        else if (strcasecmp(rest.c_str(), "close") == 0)
        {
            // What was parsed before this option stays set; what follows is ignored.
            options.close = true;
            break;
        }
        else if (strcasecmp(rest.c_str(), "h") == 0)
        {
            options.help = true;
            break;
        }
        else if (strncasecmp(rest.c_str(), "App=", 4) == 0)
            options.app = rest.substr(4);
        else if (strncasecmp(rest.c_str(), "LangExt=", 8) == 0)
            options.langExt = rest.substr(8);
        else if (strncasecmp(rest.c_str(), "WinLang=", 8) == 0)
            options.winLang = rest.substr(8);
    }
    return options;
}

std::string TraywatchUsage()
{
    return "Usage: traywatch [-ti1][-close][-App=<..>]"
           "[-LangExt=<..>][-WinLang=<..>]"
           "-ti0\t\t\tshow tray icon for EPROM-Panel\n"
           "-ti1\t\t\tshow tray icon for EPROM-Panel\n"
           "-close\t\tdelete trayicon and exit application\n"
           "-App=<applicationname>\tsets the language to the language of this App\n"
           "-LangExt=<language code>\tsets the language with this Halvren language code\n"
           "-WinLang=<language code>\tsets the language with this Windows language code\n";
}

// The four cases: attached and chosen gives 137, attached but not chosen 138, chosen but absent
// 140, neither 131.
UINT CMainFrame::SteadyIcon(bool attached, bool usbChosen)
{
    if (attached)
        return usbChosen ? IDI_PROMMER_ACTIVE : IDI_PROMMER_NOT_SELECTED;
    return usbChosen ? IDI_PROMMER_MISSING : IDI_WATCH;
}

void CMainFrame::SetWatchIcon()
{
    m_host.ShowIcon(IDI_WATCH);
    m_bWatchIcon = true;
}

// Clearing m_bWatchIcon tells OnTimer that the next tick has to bring back the watch icon.
void CMainFrame::SetNotifyAddIcon()
{
    m_host.ShowIcon(IDI_ADD_BLINK);
    m_bWatchIcon = false;
}

void CMainFrame::SetNotifyRemoveIcon()
{
    m_host.ShowIcon(IDI_REMOVE_BLINK);
    m_bWatchIcon = false;
}

void CMainFrame::SetUsbPrommerActiveIcon()
{
    m_host.ShowIcon(IDI_PROMMER_ACTIVE);
    m_bWatchIcon = true;
}

void CMainFrame::SetUsbPrommerPresentButNotSelectedIcon()
{
    m_host.ShowIcon(IDI_PROMMER_NOT_SELECTED);
    m_bWatchIcon = true;
}

void CMainFrame::SetUsbPrommerNotActiveIcon()
{
    m_host.ShowIcon(IDI_PROMMER_MISSING);
    m_bWatchIcon = true;
}

// Goes through the setters instead of calling ShowIcon directly, so that m_bWatchIcon becomes true
// together with each steady icon.
void CMainFrame::ShowSteadyIcon(UINT icon)
{
    switch (icon)
    {
    case IDI_PROMMER_ACTIVE:
        SetUsbPrommerActiveIcon();
        break;
    case IDI_PROMMER_NOT_SELECTED:
        SetUsbPrommerPresentButNotSelectedIcon();
        break;
    case IDI_PROMMER_MISSING:
        SetUsbPrommerNotActiveIcon();
        break;
    default:
        SetWatchIcon();
        break;
    }
}

// A timer number of 0 means that no blinking runs, so a second call does nothing.
void CMainFrame::StopBlink()
{
    if (m_nTimer != 0)
        m_host.StopTimer(m_nTimer);
    m_nTimer = 0;
}

// Stops the previous timer first, since m_nTimer can remember just one: a removal during the
// blinking of an arrival replaces timer 5 with timer 4. The first blink icon appears at once, not
// after the first second.
void CMainFrame::Blink(UINT timer, void (CMainFrame::*setIcon)())
{
    StopBlink();
    m_nTimer = timer;
    m_host.StartTimer(timer, 1000);
    (this->*setIcon)();
}

// Codes 1 to 4 register, unregister, suspend and refresh. Blinking stops for every code, even an
// unknown one, so this is also how the blinking left on by an open settings dialog ends.
void CMainFrame::OnTrayControl(WPARAM code)
{
    QN_TRACE(TRC_FA, "MCP", "OnTrayControl: ", "code %lu", static_cast<unsigned long>(code));
    StopBlink();
    switch (code)
    {
    case 1:
        SetWatchIcon();
        // The outcome is stored as text because OnCplOpen reads it back to decide whether the icon
        // needs a refresh.
        DvMCP_RegSetValue(kAppletKey, "USBNOTIFY", SubRegisterDeviceNotification() ? "YES" : "NO");
        break;
    case 2:
    case TRI_SUSPEND:
        m_host.RemoveIcon();
        // The handle is kept when unregistering fails, so a later code 2 or 3 can try again.
        if (m_hDevNotify != nullptr && SubUnregisterDeviceNotification(m_hDevNotify))
            m_hDevNotify = nullptr;
        DvMCP_RegSetValue(kAppletKey, "USBNOTIFY", "NO");
        if (code == TRI_SUSPEND)
            m_host.CloseFrame();
        break;
    case 4:
    {
        // Changes the shown icon; a removed icon stays removed.
        if (!m_host.IsIconVisible())
            break;
        DWORD setting = 0;
        // A setting of 4 stands for the USB programmer being chosen. An unreadable setting counts
        // as not chosen.
        const bool usb = TraywatchReadEpSetting(&setting) && setting == 4;
        ShowSteadyIcon(SteadyIcon(m_bEprConn, usb));
        break;
    }
    default:
        break;
    }
}

bool CMainFrame::CalcIcon()
{
    QN_TRACE(TRC_FA, "MCP", "CalcIcon: ", "start");
    // The member must be updated first, because code 4 picks the icon from it. It is updated even
    // when the icon is hidden and nothing is redrawn.
    m_bEprConn = m_host.ProgrammerAttached();
    OnTrayControl(4);
    QN_TRACE(TRC_FE, "MCP", "CalcIcon: ", "the programmer is %s", m_bEprConn ? "attached" : "absent");
    return m_bEprConn;
}

// The handle is stored as decimal text. Text that is not a number converts to 0, and a handle
// whose window no longer exists is dropped, so a value left behind by a closed dialog counts as no
// dialog.
unsigned long CMainFrame::OpenDialog() const
{
    std::string text;
    if (!ReadText("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", &text) || text.empty())
        return 0;
    const unsigned long window = std::strtoul(text.c_str(), nullptr, 10);
    return window != 0 && m_host.IsWindow(window) ? window : 0;
}

void CMainFrame::NotifyAdd()
{
    QN_TRACE(TRC_FA, "MCP", "NotifyAdd: ", "read-only %d", m_bReadOnly ? 1 : 0);
    m_host.Beep();
    // Set before the applet can open, because OnCplOpen may refresh the icon through code 4, which
    // reads this member.
    m_bEprConn = true;
    DvMCP_RegSetValue(kAppletKey, "USBCTL", "1");
    // With the dialog open, the dialog is told and no second applet is started. The icon goes on
    // blinking after the return.
    if (const unsigned long dialog = OpenDialog())
    {
        QN_TRACE(TRC_FM, "MCP", "NotifyAdd: ", "the settings dialog %lu is open", dialog);
        m_host.PostToWindow(dialog, WM_CPL_CONTROL, TRI_SET_ICON);
        Blink(5, &CMainFrame::SetNotifyAddIcon);
        return;
    }
    Blink(5, &CMainFrame::SetNotifyAddIcon);
    if (!m_bReadOnly)
    {
        OnCplOpen();
        // OnCplOpen closes the frame when the icon was removed while the applet was open; the icon
        // must not be shown again after that.
        if (!m_host.FrameExists())
            return;
    }
    StopBlink();
    // Read after the applet has returned, so that a choice the user has just made there decides
    // the icon.
    DWORD setting = 0;
    if (TraywatchReadEpSetting(&setting) && setting == 4)
        SetUsbPrommerActiveIcon();
    else
        SetUsbPrommerPresentButNotSelectedIcon();
}

void CMainFrame::NotifyRemove()
{
    QN_TRACE(TRC_FA, "MCP", "NotifyRemove: ", "read-only %d", m_bReadOnly ? 1 : 0);
    m_bEprConn = false;
    m_host.Beep();
    DvMCP_RegSetValue(kAppletKey, "USBCTL", "2");
    if (const unsigned long dialog = OpenDialog())
    {
        QN_TRACE(TRC_FM, "MCP", "NotifyRemove: ", "the settings dialog %lu is open", dialog);
        m_host.PostToWindow(dialog, WM_CPL_CONTROL, TRI_REMOVE_ICON);
        Blink(4, &CMainFrame::SetNotifyRemoveIcon);
        return;
    }
    DWORD setting = 0;
    // An unreadable setting ends the removal here, before any blinking or applet. NotifyAdd
    // differs: it treats this case as not chosen.
    if (!TraywatchReadEpSetting(&setting))
    {
        QN_TRACE(TRC_FE, "MCP", "NotifyRemove: ", "EpSetting cannot be read: the icon stays");
        return;
    }
    Blink(4, &CMainFrame::SetNotifyRemoveIcon);
    if (!m_bReadOnly)
    {
        OnCplOpen();
        if (!m_host.FrameExists())
            return;
    }
    StopBlink();
    // The second read picks up a change made in the applet. If the programmer is still chosen the
    // icon reports it missing, otherwise the plain watch icon returns.
    if (TraywatchReadEpSetting(&setting) && setting == 4)
        SetUsbPrommerNotActiveIcon();
    else
        SetWatchIcon();
}

// Alternates two icons by way of m_bWatchIcon. With timer 5 the icon is 132 at the start, 131
// after one second and 132 after two; timer 4 does the same with 133.
void CMainFrame::OnTimer(UINT id)
{
    if (!m_bWatchIcon)
        SetWatchIcon();
    else if (id == 5)
        SetNotifyAddIcon();
    else
        SetNotifyRemoveIcon();
}

void CMainFrame::OnCplOpen()
{
    QN_TRACE(TRC_FA, "MCP", "OnCplOpen: ", "running %d", m_bCplRunning ? 1 : 0);
    // OpenApplet returns when the applet has closed, so a device event handled meanwhile can lead
    // here again; the flag keeps a second applet from opening.
    if (m_bCplRunning || !OnUpdateCplOpen())
        return;
    m_bCplRunning = true;
    const bool opened = m_host.OpenApplet();
    // Cleared before the refresh and the closing below, so that OnIconRemove no longer counts on
    // this call to close the frame.
    m_bCplRunning = false;
    if (!opened)
        QN_TRACE(TRC_FE, "MCP", "OnCplOpen: ", "the applet cannot be opened");
    std::string notify;
    if (ReadText(kAppletKey, "USBNOTIFY", &notify) && strcasecmp(notify.c_str(), "YES") == 0)
        OnTrayControl(4);
    // Completes an OnIconRemove that came while the applet was open and left the frame alive.
    if (!m_host.IsIconVisible())
        m_host.CloseFrame();
}

// Closes the frame even while the applet is open, unlike OnIconRemove.
void CMainFrame::OnCplSuspend()
{
    m_host.RemoveIcon();
    m_host.CloseFrame();
}

void CMainFrame::OnIconRemove()
{
    m_host.RemoveIcon();
    if (!m_bCplRunning)
        m_host.CloseFrame();
}

void CMainFrame::InitIcon()
{
    // The icon has to be visible before CalcIcon runs, since code 4 leaves a hidden icon alone.
    SetWatchIcon();
    CalcIcon();
}

void CMainFrame::OnPowerEvent(WPARAM event)
{
    QN_TRACE(TRC_FA, "MCP", "OnPowerEvent: ", "event %lu", static_cast<unsigned long>(event));
    // For these events the host is asked again whether the programmer is attached, because
    // m_bEprConn may be out of date.
    if (event == 6 || event == 7 || event == 18)
        CalcIcon();
    else
        QN_TRACE(TRC_FM, "MCP", "OnPowerEvent: ", "event %lu: nothing to do", static_cast<unsigned long>(event));
}

BOOL CMainFrame::OnDeviceChange(UINT event, const DevInterfaceRecord* data)
{
    QN_TRACE(TRC_FA, "MCP", "OnDeviceChange: ", "event 0x%x", event);
    // With the icon hidden the event is dropped entirely: no beep, and m_bEprConn and USBCTL stay
    // unchanged.
    if (!m_host.IsIconVisible())
        return FALSE;
    switch (event)
    {
    case DBT_DEVICEARRIVAL:
    case DBT_DEVICEREMOVECOMPLETE:
    {
        if (data == nullptr || data->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
            !(data->dbcc_classguid == kProgrammerInterfaceClass))
            break;
        const bool arrival = event == DBT_DEVICEARRIVAL;
        QN_TRACE(TRC_FM, "MCP", "OnDeviceChange: ", "%s %s", arrival ? "arrival" : "removal", data->dbcc_name.c_str());
        // NotifyAdd and NotifyRemove can wait for the applet to close. Posting lets this handler
        // return first; the codes 1 and 2 are those that OnMyDevNotify tells apart.
        if (DvSP_IsNewerPlatform())
            m_host.PostToOwnWindow(WM_MY_DEV_NOTIFY, arrival ? 1 : 2);
        else if (arrival)
            NotifyAdd();
        else
            NotifyRemove();
        break;
    }
    default:
        QN_TRACE(TRC_FM, "MCP", "OnDeviceChange: ", "event 0x%x", event);
        break;
    }
    return TRUE;
}

void CMainFrame::OnMyDevNotify(WPARAM code)
{
    QN_TRACE(TRC_FA, "MCP", "OnMyDevNotify: ", "code %lu", static_cast<unsigned long>(code));
    if (code == 1)
        NotifyAdd();
    else
        NotifyRemove();
}

bool CMainFrame::SubRegisterDeviceNotification()
{
    QN_TRACE(TRC_FA, "SSP", "SubRegisterDeviceNotification: ", "start");
    // The rights test: may this user change the drivers' services?
    HKEY services = nullptr;
    // The key is opened for writing merely to see whether that is allowed; nothing is written.
    // Other errors than a refusal do not make the watchdog read-only.
    const LONG opened =
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services", 0, KEY_WRITE, &services);
    if (services != nullptr)
        RegCloseKey(services);
    // While m_bReadOnly is set, arrivals and removals change the icon but do not open the applet.
    // On the newer platform an administrator is exempt despite the refusal.
    if (opened == ERROR_ACCESS_DENIED)
        m_bReadOnly = !(DvSP_IsNewerPlatform() && m_host.IsAdministrator());
    else
        m_bReadOnly = false;
    char handle[32];
    std::snprintf(handle, sizeof(handle), "0x%lx", m_host.OwnWindow());
    DvMCP_RegSetValue(kAppletKey, "USBHWND", handle);
    m_hDevNotify = m_host.RegisterDeviceNotification(kProgrammerInterfaceClass);
    QN_TRACE(TRC_FE, "SSP", "SubRegisterDeviceNotification: ", "%s",
             m_hDevNotify != nullptr ? "registered" : "not registered");
    return m_hDevNotify != nullptr;
}

// USBHWND is deleted whether or not the unregistering succeeds. Clearing m_hDevNotify is left to
// the caller.
bool CMainFrame::SubUnregisterDeviceNotification(void* handle)
{
    QN_TRACE(TRC_FA, "SSP", "SubUnregisterDeviceNotification: ", "start");
    DvMSP_RegDelValue(kAppletKey, "USBHWND");
    const bool done = m_host.UnregisterDeviceNotification(handle);
    QN_TRACE(TRC_FE, "SSP", "SubUnregisterDeviceNotification: ", "%s", done ? "unregistered" : "not unregistered");
    return done;
}

namespace
{
// Maps a two-letter language to its extension, one value per language, and also holds the list
// SupportedLangExtensions.
constexpr const char* kConvert = "SOFTWARE\\HALVREN\\VARNE\\DvSP\\WinLangConvert";

// The first usable variable wins: "de_DE.UTF-8" gives "DE". Values such as "C" or "C.UTF-8" name
// no language and pass the search on to the next variable; if none is left the result is empty.
std::string LocaleLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value == nullptr || std::strlen(value) < 2 || value[0] == 'C' || std::strcmp(value, "POSIX") == 0)
            continue;
        return {static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))),
                static_cast<char>(std::toupper(static_cast<unsigned char>(value[1])))};
    }
    return {};
}
} // namespace

void DvMSP_GetLanguage(const TraywatchOptions& options, std::string* language, std::string* extension)
{
    struct Application
    {
        const char* name;
        const char* languages;
        const char* extensions;
    };
    static const Application kApplications[] = {
        {"Verrick", "SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Languages",
         "SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\LangExtensions"},
        {"Verrick_Lite", "SOFTWARE\\HALVREN\\VERRICK_LITE\\General\\Languages",
         "SOFTWARE\\HALVREN\\VERRICK_LITE\\General\\LangExtensions"},
        {"Tessaly", "SOFTWARE\\HALVREN\\TESSALY_NET\\General\\Languages",
         "SOFTWARE\\HALVREN\\TESSALY_NET\\General\\LangExtensions"},
    };
    for (const Application& app : kApplications)
    {
        // The language read from "Current" is itself the name of the value that holds the
        // extension, so the order of the two reads matters. Both must succeed.
        if (strcasecmp(options.app.c_str(), app.name) == 0 && ReadText(app.languages, "Current", language) &&
            ReadText(app.extensions, language->c_str(), extension))
            return;
    }
    // Removes a language that was read for an application whose extension was missing.
    language->clear();
    if (!options.langExt.empty())
    {
        *extension = options.langExt;
        std::string supported;
        // If the list cannot be read, the given extension is accepted unchecked. In both accepted
        // cases the language stays empty and just the extension is set.
        if (!ReadText(kConvert, "SupportedLangExtensions", &supported) ||
            supported.find(*extension) != std::string::npos)
            return;
    }
    if (!options.winLang.empty())
    {
        *language = options.winLang;
        // The lookup uses the first two characters, while the language keeps the full text:
        // "de-AT" is looked up as "de". If that fails, the steps below overwrite the language.
        if (ReadText(kConvert, options.winLang.substr(0, 2).c_str(), extension))
            return;
    }
    const std::string locale = LocaleLanguage();
    if (!locale.empty())
    {
        *language = locale;
        if (ReadText(kConvert, locale.c_str(), extension))
            return;
    }
    *language = "ENGLISH";
    *extension = "ENGLISH";
}
