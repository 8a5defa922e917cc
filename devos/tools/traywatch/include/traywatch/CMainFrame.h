// The tray watchdog's logic: its command line, its single instance, the icon that tells
// whether the USB memory card programmer is attached and chosen, and what it does when the
// programmer comes and goes.
#pragma once

#include <cardprog/TrayChannel.h>
#include <win/WinTypes.h>

#include <string>
#include <vector>

inline constexpr UINT WM_TRAY_NOTIFY = 0x40A;
inline constexpr UINT WM_MY_DEV_NOTIFY = 0x415;

// Device events of the device notification, and the record of a device interface.
inline constexpr UINT DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr UINT DBT_DEVICEARRIVAL = 0x8000;
inline constexpr UINT DBT_DEVICEQUERYREMOVEFAILED = 0x8002;
inline constexpr UINT DBT_DEVICEREMOVEPENDING = 0x8003;
inline constexpr UINT DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;

struct DevInterfaceRecord
{
    DWORD dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    GUID dbcc_classguid{};
    std::string dbcc_name; // the device's path
};

// The interface class that the programmer's driver registers.
inline constexpr GUID kProgrammerInterfaceClass = {
    0x745A17A1, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0x10, 0x5A, 0xAF, 0xF7, 0x83}};
inline constexpr WPARAM TRI_SET_ICON = 1;
inline constexpr WPARAM TRI_REMOVE_ICON = 2;
inline constexpr WPARAM TRI_SUSPEND = 3;

// Icons of the notification area.
inline constexpr UINT IDI_WATCH = 131;
inline constexpr UINT IDI_ADD_BLINK = 132;
inline constexpr UINT IDI_REMOVE_BLINK = 133;
inline constexpr UINT IDI_PROMMER_ACTIVE = 137;
inline constexpr UINT IDI_PROMMER_NOT_SELECTED = 138;
inline constexpr UINT IDI_PROMMER_MISSING = 140;

struct TraywatchOptions
{
    bool trayIcon = false; // -ti0 or -ti1
    bool close = false;
    bool help = false;
    std::string app;
    std::string langExt;
    std::string winLang;
};

// Options cut at every blank; the first character of each is not examined, the rest is
// compared without case. "-close" and "-h" end the walk.
TraywatchOptions ParseTraywatchCommandLine(const std::vector<std::string>& arguments);
// The usage text of "-h".
std::string TraywatchUsage();

// What the logic asks of its surroundings: the icon, the timers, the other programs.
class ITrayHost
{
public:
    virtual ~ITrayHost() = default;
    virtual void ShowIcon(UINT icon) = 0;
    virtual void RemoveIcon() = 0;
    virtual bool IsIconVisible() const = 0;
    virtual void Beep() = 0;
    virtual void StartTimer(UINT id, UINT ms) = 0;
    virtual void StopTimer(UINT id) = 0;
    // Posts a message to another program's window named by its handle; false when it is gone.
    virtual bool PostToWindow(unsigned long window, UINT message, WPARAM wParam) = 0;
    virtual bool IsWindow(unsigned long window) const = 0;
    // Opens the memory card applet (StartCpl) and returns when it has closed; false when the
    // applet cannot be found.
    virtual bool OpenApplet() = 0;
    virtual void CloseFrame() = 0;
    virtual bool FrameExists() const = 0;
    // Whether the USB programmer is attached and its driver started.
    virtual bool ProgrammerAttached() = 0;
    // Whether the lock "_Qn_NDIS_LPW_MUTEX_" of another component is held.
    virtual bool NdisLockHeld() const { return false; }
    // The frame's own window as it is published in USBHWND.
    virtual unsigned long OwnWindow() const = 0;
    // Posts a message to the frame's own window; false when the frame is gone.
    virtual bool PostToOwnWindow(UINT message, WPARAM wParam) = 0;
    // Registers for the device-interface notifications of the programmer's interface class:
    // the handle, or null when the registration fails. The host keeps what it needs.
    virtual void* RegisterDeviceNotification(const GUID& interfaceClass) = 0;
    virtual bool UnregisterDeviceNotification(void* handle) = 0;
    // Whether the user is an administrator of the computer (directly or by a linked token).
    virtual bool IsAdministrator() const = 0;
};

class CMainFrame final
{
public:
    explicit CMainFrame(ITrayHost& host) : m_host(host) {}

    void OnTrayControl(WPARAM code);
    void NotifyAdd();
    void NotifyRemove();
    void OnTimer(UINT id);
    bool CalcIcon();
    void OnCplOpen();
    // The command update of "&oeffnen": disabled while the other component's lock is held.
    bool OnUpdateCplOpen() const { return !m_host.NdisLockHeld(); }
    // The menu's "&beenden": the icon goes and the watchdog ends.
    void OnCplSuspend();
    // Removes the icon; the watchdog ends unless the applet is open (it ends on its return).
    void OnIconRemove();
    // The icon at start: the watch icon, then the one for the programmer found now.
    void InitIcon();
    void OnPowerEvent(WPARAM event);
    // A device event: TRUE always, FALSE when the icon is not shown. The programmer's
    // arrival and removal are handed to the own window on the newer platform (OnMyDevNotify)
    // and handled at once on older ones.
    BOOL OnDeviceChange(UINT event, const DevInterfaceRecord* data);
    // The deferred device event: 1 attached, anything else removed.
    void OnMyDevNotify(WPARAM code);
    // The rights test (m_bReadOnly), USBHWND, and the registration of the device-interface
    // notification into m_hDevNotify; true when registered.
    bool SubRegisterDeviceNotification();
    // Deletes USBHWND and unregisters the handle; the unregistration's result.
    bool SubUnregisterDeviceNotification(void* handle);
    // The steady icon for the attachment and the stored setting.
    static UINT SteadyIcon(bool attached, bool usbChosen);

    // The icons; the steady ones set m_bWatchIcon, the blink icons clear it.
    void SetWatchIcon();
    void SetNotifyAddIcon();
    void SetNotifyRemoveIcon();
    void SetUsbPrommerActiveIcon();
    void SetUsbPrommerPresentButNotSelectedIcon();
    void SetUsbPrommerNotActiveIcon();

    bool m_bCplRunning = false;
    bool m_bWatchIcon = true;
    bool m_bEprConn = false;
    bool m_bReadOnly = false;
    void* m_hDevNotify = nullptr;
    UINT m_nTimer = 0;

private:
    void ShowSteadyIcon(UINT icon);
    void Blink(UINT timer, void (CMainFrame::*setIcon)());
    void StopBlink();
    // The applet's open settings dialog, or 0.
    unsigned long OpenDialog() const;

    ITrayHost& m_host;
};

// The watchdog's language and extension: the calling application's, the given extension when
// the system supports it, the given Windows language's, the user's locale's, else English.
void DvMSP_GetLanguage(const TraywatchOptions& options, std::string* language, std::string* extension);

// Loads a library from the watchdog's own folder by its file name, never by the search
// order; a name with a path separator is refused. 0, or 8102 with a null handle.
long DvMSP_DllLoad(const char* name, void** handle);

// The shared values in the applet's key.
bool TraywatchReadEpSetting(DWORD* setting);
long DvMCP_RegSetValue(const char* key, const char* name, const std::string& text);
long DvMSP_RegDelValue(const char* key, const char* name);
