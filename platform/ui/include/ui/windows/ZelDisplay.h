// Whether the process can show windows: asked before the application object is made, so that a
// program started without a display says why instead of ending in the windowing system's abort.
// And the standard options of Qt's programs (-style Fusion, -platform offscreen, -display :0,
// ...), which the window programs hand to Qt: the program reads its own options from the rest.
#pragma once

#include <string>
#include <vector>

// A command line split into Qt's standard options, which Qt reads from the arguments it is
// given, and the program's own arguments (argv[1] on, in their order). Each Qt option is taken
// with one dash or two, with its value as the next argument (-style, -stylesheet and
// -qmljsdebugger also after '=', as Qt reads them); "--" ends the options (everything after it,
// "--" too, is the program's). The platform and display the options name
// are kept for the display check.
struct ZelQtCommandLine
{
    std::vector<std::string> own;
    std::string platform; // -platform NAME[:ARGS], empty when not given
    std::string display;  // -display NAME, empty when not given
};
ZelQtCommandLine ZelSplitQtOptions(int argc, const char* const* argv);

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY), or names a Qt platform
// that needs none (offscreen, minimal, vnc and the like).
bool ZelHasGraphicalDisplay();
// The same with the command line's -platform and -display, which come before the environment.
bool ZelHasGraphicalDisplay(const ZelQtCommandLine& commandLine);
