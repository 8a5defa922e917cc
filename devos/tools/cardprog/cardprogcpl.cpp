// cardprogcpl: opens the memory card applet in a process of its own. Without arguments as the
// control panel does (init, open, stop, exit); with a window number for the tray watchdog
// whose window that is (StartCpl with that window). The exit status is StartCpl's result.
#include <cardprog/CardprogApplet.h>

#include <ui/CWinApp.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv)
{
    CWinApp app(argc, argv);
    if (argc > 1)
    {
        const unsigned long window = std::strtoul(argv[1], nullptr, 0);
        return static_cast<int>(StartCpl(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), 0));
    }
    CPlApplet(nullptr, CPL_INIT, 0, 0);
    const LONG result = CPlApplet(nullptr, CPL_DBLCLK, 0, 0);
    CPlApplet(nullptr, CPL_STOP, 0, 0);
    CPlApplet(nullptr, CPL_EXIT, 0, 0);
    return static_cast<int>(result);
}
