// Whether the process can show windows, read from its command line and its environment, and
// Qt's standard options told from the program's own.
#include <ui/windows/ZelDisplay.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

// Qt's standard options (QGuiApplication's and QApplication's, and the X platform's) that take
// a value, and those that stand alone. Qt takes each with one dash or two.
constexpr std::string_view kWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",        "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "geometry",           "title",         "icon",          "display",         "name",
    "style",       "stylesheet",         "session",       "qmljsdebugger", "visual"};
constexpr std::string_view kAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

bool IsOneOf(std::string_view name, const std::string_view* first, const std::string_view* last)
{
    for (; first != last; ++first)
        if (*first == name)
            return true;
    return false;
}

// A platform that shows windows on a display of its own (the X server's or the compositor's).
bool NeedsDisplay(std::string_view platform)
{
    return platform.empty() || platform.substr(0, 3) == "xcb" || platform.substr(0, 7) == "wayland";
}

} // namespace

ZelQtCommandLine ZelSplitQtOptions(int argc, const char* const* argv)
{
    ZelQtCommandLine line;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view token = argv[i] != nullptr ? argv[i] : "";
        if (token == "--")
        {
            for (; i < argc; ++i)
                line.own.emplace_back(argv[i]);
            break;
        }
        std::string_view name = token;
        if (name.size() > 2 && name.substr(0, 2) == "--")
            name.remove_prefix(2);
        else if (name.size() > 1 && name[0] == '-')
            name.remove_prefix(1);
        else
        {
            line.own.emplace_back(token);
            continue;
        }
        // Qt reads "-style=NAME", "-stylesheet=FILE" and "-qmljsdebugger=..." as well.
        std::string_view value;
        bool hasValue = false;
        if (const auto equals = name.find('='); equals != std::string_view::npos)
        {
            const std::string_view before = name.substr(0, equals);
            if (before != "style" && before != "stylesheet" && before != "qmljsdebugger")
            {
                line.own.emplace_back(token);
                continue;
            }
            value = name.substr(equals + 1);
            name = before;
            hasValue = true;
        }
        if (IsOneOf(name, std::begin(kAlone), std::end(kAlone)) && !hasValue)
            continue;
        if (!IsOneOf(name, std::begin(kWithValue), std::end(kWithValue)))
        {
            line.own.emplace_back(token);
            continue;
        }
        // A value-taking option at the end of the line has nothing to take: it stays the
        // program's, which refuses it as it refuses any option it does not know.
        if (!hasValue)
        {
            if (i + 1 >= argc)
            {
                line.own.emplace_back(token);
                continue;
            }
            value = argv[++i];
        }
        if (name == "platform")
            line.platform = value;
        else if (name == "display")
            line.display = value;
    }
    return line;
}

bool ZelHasGraphicalDisplay()
{
    return ZelHasGraphicalDisplay(ZelQtCommandLine{});
}

bool ZelHasGraphicalDisplay(const ZelQtCommandLine& commandLine)
{
    const char* environment = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platform = !commandLine.platform.empty()
                                          ? std::string_view(commandLine.platform)
                                          : std::string_view(environment != nullptr ? environment : "");
    if (!NeedsDisplay(platform))
        return true;
    if (!commandLine.display.empty() && platform.substr(0, 7) != "wayland")
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}
