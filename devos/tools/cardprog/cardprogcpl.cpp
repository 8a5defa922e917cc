// cardprogcpl: opens the memory card applet in a process of its own. Without arguments as the
// control panel does (init, open, stop, exit); with a window number for the tray watchdog
// whose window that is (StartCpl with that window). The exit status is StartCpl's result.
#include <cardprog/CardprogApplet.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/ZelDisplay.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // --help and --version are answered on the terminal before any window, as every program of
    // the system does; another option is refused. Qt's standard options (-style, -platform,
    // -display, ...) go to Qt, which reads them from the arguments the application object is
    // given; the applet reads its own from the rest.
    const std::vector<std::string> own = ZelSplitQtOptions(argc, argv).own;
    const char* first = own.empty() ? nullptr : own.front().c_str();
    if (first != nullptr && (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0))
    {
        std::fputs("usage: cardprogcpl [WINDOW] | --help | --version\n"
                   "Opens the memory card applet; WINDOW is the number of the tray watchdog's window it reports to.\n",
                   stdout);
        return 0;
    }
    if (first != nullptr && std::strcmp(first, "--version") == 0)
    {
        std::printf("cardprogcpl %s\n", ZEL_PRODUCT_VERSION);
        return 0;
    }
    if (first != nullptr && first[0] == '-')
    {
        std::fprintf(stderr, "cardprogcpl: unknown option %s (cardprogcpl --help lists the options)\n", first);
        return 2;
    }
    CWinApp app(argc, argv);
    if (first != nullptr)
    {
        const unsigned long window = std::strtoul(first, nullptr, 0);
        return static_cast<int>(StartCpl(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)), 0));
    }
    CPlApplet(nullptr, CPL_INIT, 0, 0);
    const LONG result = CPlApplet(nullptr, CPL_DBLCLK, 0, 0);
    CPlApplet(nullptr, CPL_STOP, 0, 0);
    CPlApplet(nullptr, CPL_EXIT, 0, 0);
    return static_cast<int>(result);
}
