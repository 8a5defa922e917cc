// The channel between the memory card applet and the tray watchdog: each of the two programs
// listens on a local socket of its process in the user's private runtime folder, and the
// other posts its window messages (WM_TRAY_CONTROL, WM_CPL_CONTROL) there. The "window" that
// a program publishes in the registry (USBHWND, DvMCP_DlgOnlyInstance) is its process id.
// Only a peer of the same user is heard, and a message goes only to the process that the
// window names.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <vector>

// The applet's commands to the watchdog (codes 1 to 4), and the watchdog's news to the
// applet's dialog (1 attached, 2 removed; the parameter 1 makes the dialog apply at once).
inline constexpr UINT WM_TRAY_CONTROL = 0x40B;
inline constexpr UINT WM_CPL_CONTROL = 0x40C;

struct TrayMessage
{
    UINT message = 0;
    WPARAM code = 0;
    LPARAM param = 0;
};

// The window this process publishes: its process id.
unsigned long TrayOwnWindow();

// The socket of a window in the user's runtime folder; empty without a private runtime folder.
std::string TrayWindowPath(unsigned long window);

// The listening end of this process: one holder at a time (the watchdog's frame or the
// applet's dialog).
class TrayEndpoint final
{
public:
    TrayEndpoint() = default;
    ~TrayEndpoint();
    TrayEndpoint(const TrayEndpoint&) = delete;
    TrayEndpoint& operator=(const TrayEndpoint&) = delete;

    // Listens as this process's window; false without a private runtime folder.
    bool Listen();
    bool IsListening() const { return m_fd >= 0; }
    // The socket to watch for readability.
    int Fd() const { return m_fd; }
    // The messages waiting now; connections of another user are closed unread.
    std::vector<TrayMessage> Receive();
    void Close();

private:
    int m_fd = -1;
    std::string m_path;
    unsigned long m_owner = 0;
};

// Posts a message to the program whose window this is; false when no process of this user
// listens there as that window.
bool TrayPostMessage(unsigned long window, UINT message, WPARAM code, LPARAM param);

// Whether a process of this user listens as that window.
bool TrayWindowAlive(unsigned long window);
