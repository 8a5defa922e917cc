// The applet's entries: the control-panel entry with its one applet item, and StartCpl, which
// runs the settings dialog once per user session.
#pragma once

#include <win/WinTypes.h>

inline constexpr UINT CPL_INIT = 1;
inline constexpr UINT CPL_GETCOUNT = 2;
inline constexpr UINT CPL_INQUIRE = 3;
inline constexpr UINT CPL_SELECT = 4;
inline constexpr UINT CPL_DBLCLK = 5;
inline constexpr UINT CPL_STOP = 6;
inline constexpr UINT CPL_EXIT = 7;
inline constexpr UINT CPL_NEWINQUIRE = 8;
inline constexpr UINT CPL_STARTWPARMS = 9;

// The control panel's records, in their 32-bit layout.
struct CPLINFO
{
    int idIcon;
    int idName;
    int idInfo;
    LONG lData;
};

struct NEWCPLINFO
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHelpContext;
    LONG lData;
    DWORD hIcon;
    char szName[32];
    char szInfo[64];
    char szHelpFile[128];
};
static_assert(sizeof(NEWCPLINFO) == 244, "the control panel's record");

class ControlPanelApplet
{
public:
    ControlPanelApplet();
    virtual ~ControlPanelApplet() = default;
    virtual LONG OnInit() { return 1; }
    virtual LONG OnGetCount() { return 1; }
    virtual LONG OnNewInquire(UINT item, NEWCPLINFO* info) = 0;
    virtual LONG OnInquire(CPLINFO* info) = 0;
    virtual LONG OnSelect(UINT item, LONG data) { return 0; }
    virtual LONG OnStartWithParams(HWND window, const char* parameters) { return OnDblclk(window, 0, 0); }
    virtual LONG OnDblclk(HWND window, UINT item, LONG data) = 0;
    virtual LONG OnStop(UINT item, LONG data) { return 0; }
    virtual LONG OnExit() = 0;
};

class MemoryCardApplet final : public ControlPanelApplet
{
public:
    LONG OnInit() override { return 1; }
    LONG OnNewInquire(UINT item, NEWCPLINFO* info) override;
    LONG OnInquire(CPLINFO* info) override;
    LONG OnDblclk(HWND window, UINT item, LONG data) override;
    LONG OnExit() override { return 0; }
    // The help file name the control panel shows.
    const char* m_sHelpFile = "Cardprog.chm";
};

class CWnd;
// A message box of the applet in the language of the letter; the help id names the help
// topic. Answers the button pressed.
int nMessageBox(CWnd* owner, const char* text, const char* title, UINT style, DWORD helpId, char letter = 'x');

extern "C" LONG CPlApplet(HWND window, UINT message, LPARAM first, LPARAM second);
// Runs the settings dialog modally; 0, 1 (restart needed) or 8001 (another dialog is open).
extern "C" LONG StartCpl(HWND hwndExe, DWORD bSetup);
extern "C" LONG DvSP_GetPlatform(DWORD* platformId, DWORD* buildNumber);
