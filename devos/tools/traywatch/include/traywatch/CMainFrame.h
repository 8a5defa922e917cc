// The tray watchdog's logic: its command line, its single instance, the icon that tells
// whether the USB memory card programmer is attached and chosen, and what it does when the
// programmer comes and goes.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <vector>

inline constexpr UINT WM_TRAY_CONTROL = 0x40B;
inline constexpr UINT WM_CPL_CONTROL = 0x40C;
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
    // The steady icon for the attachment and the stored setting.
    static UINT SteadyIcon(bool attached, bool usbChosen);

    bool m_bCplRunning = false;
    bool m_bWatchIcon = true;
    bool m_bEprConn = false;
    bool m_bReadOnly = false;
    UINT m_nTimer = 0;
    bool m_bNotifying = false;

private:
    void Blink(UINT timer, UINT icon);
    void StopBlink();
    // The applet's open settings dialog, or 0.
    unsigned long OpenDialog() const;

    ITrayHost& m_host;
};

// The watchdog's language and extension: the calling application's, the given extension when
// the system supports it, the given Windows language's, the user's locale's, else English.
void DvMSP_GetLanguage(const TraywatchOptions& options, std::string* language,
                       std::string* extension);

// The shared values in the applet's key.
bool TraywatchReadEpSetting(DWORD* setting);
long DvMCP_RegSetValue(const char* key, const char* name, const std::string& text);
long DvMSP_RegDelValue(const char* key, const char* name);
