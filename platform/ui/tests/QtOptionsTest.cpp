// Qt's standard options told from a program's own arguments, and the display check that the
// command line's -platform and -display take part in.
#include <ui/windows/ZelDisplay.h>

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

// Each row of the tables below is a list of arguments as a user would type them. This helper turns
// the list into an argc and argv pair, with a program name in front, and passes it to
// ZelSplitQtOptions. The first test compares all three parts of the result: the arguments left to
// the program, the platform and the display. The second hands the whole result to
// ZelHasGraphicalDisplay, with the environment variables set for the row.
ZelQtCommandLine Split(std::vector<std::string> args)
{
    // Insert before taking any pointer: argv points into the strings of args, and a later
    // insertion could move them.
    args.insert(args.begin(), "Program");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return ZelSplitQtOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(QtOptions, QtsStandardOptionsLeaveTheProgramsOwnArguments)
{
    struct Case
    {
        std::vector<std::string> args;
        std::vector<std::string> own;
        std::string platform;
        std::string display;
    };
    // A joined value counts for -style=Windows, yet -platform=offscreen stays with the program. In
    // the last row "--" is taken as the value of -style, so it ends nothing and only "x" is left.
    const Case cases[] = {
        {{"-style", "Fusion", "pump.pdp"}, {"pump.pdp"}, "", ""},
        {{"--style", "Fusion", "-style=Windows", "--stylesheet=a.qss", "/p"}, {"/p"}, "", ""},
        {{"-platform", "offscreen", "-display", ":0", "--help"}, {"--help"}, "offscreen", ":0"},
        {{"--platform", "xcb", "--display", ":1"}, {}, "xcb", ":1"},
        {{"-reverse", "-sync", "-nograb", "-dograb", "-widgetcount", "-testability", "a.tq3"}, {"a.tq3"}, "", ""},
        {{"-geometry",      "800x600+0+0", "-qwindowtitle",       "T",   "-title",  "T",          "-icon",    "i.png",
          "-qwindowicon",   "i.png",       "-qwindowgeometry",    "1x1", "-name",   "n",          "-session", "s",
          "-platformtheme", "gtk3",        "-platformpluginpath", "/x",  "-plugin", "evdevmouse", "-visual",  "33"},
         {},
         "",
         ""},
        // The program's own options and files, and what only looks like a Qt option, stay its own.
        {{"--version", "+2", "*", "-colour", "--colour"}, {"--version", "+2", "*", "-colour", "--colour"}, "", ""},
        {{"-platform=offscreen", "-reverse=1", "-styles", "Fusion"},
         {"-platform=offscreen", "-reverse=1", "-styles", "Fusion"},
         "",
         ""},
        // A value-taking option without its value is the program's to refuse.
        {{"a.pdp", "-style"}, {"a.pdp", "-style"}, "", ""},
        // Everything after "--" is the program's, "--" too.
        {{"--", "-style", "Fusion"}, {"--", "-style", "Fusion"}, "", ""},
        {{"-style", "--", "x"}, {"x"}, "", ""},
    };
    for (const Case& c : cases)
    {
        const ZelQtCommandLine line = Split(c.args);
        std::string shown;
        for (const std::string& arg : c.args)
            shown += arg + " ";
        EXPECT_EQ(line.own, c.own) << shown;
        EXPECT_EQ(line.platform, c.platform) << shown;
        EXPECT_EQ(line.display, c.display) << shown;
    }
}

TEST(QtOptions, TheCommandLinesPlatformAndDisplayComeBeforeTheEnvironment)
{
    struct Case
    {
        const char* qpa;     // QT_QPA_PLATFORM, null: unset
        const char* display; // DISPLAY, null: unset
        std::vector<std::string> args;
        bool shows;
    };
    // The command line replaces the variable in both directions: offscreen in the environment with
    // -platform xcb gives false, xcb with -platform offscreen gives true. In the last row a
    // display of :0 does not help wayland.
    const Case cases[] = {
        {nullptr, nullptr, {}, false},
        {nullptr, ":0", {}, true},
        {"offscreen", nullptr, {}, true},
        {"xcb", nullptr, {}, false},
        {nullptr, nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, {"-platform", "minimal"}, true},
        {nullptr, nullptr, {"-display", ":0"}, true},
        {nullptr, nullptr, {"-platform", "xcb"}, false},
        {"offscreen", nullptr, {"-platform", "xcb"}, false},
        {"xcb", nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, {"-platform", "wayland", "-display", ":0"}, false},
    };
    // Unset for the whole loop, so that a Wayland session on the machine running the test cannot
    // change the expected answers.
    zeltest::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    for (const Case& c : cases)
    {
        // Empty at first because a C string and nullopt have no common type for a conditional
        // expression. Whichever branch fills them, both last until the end of the pass and so
        // cover the check below.
        std::optional<zeltest::ScopedEnv> qpa;
        std::optional<zeltest::ScopedEnv> display;
        if (c.qpa != nullptr)
            qpa.emplace("QT_QPA_PLATFORM", c.qpa);
        else
            qpa.emplace("QT_QPA_PLATFORM", std::nullopt);
        if (c.display != nullptr)
            display.emplace("DISPLAY", c.display);
        else
            display.emplace("DISPLAY", std::nullopt);
        std::string shown =
            std::string(c.qpa != nullptr ? c.qpa : "-") + " " + (c.display != nullptr ? c.display : "-");
        for (const std::string& arg : c.args)
            shown += " " + arg;
        EXPECT_EQ(ZelHasGraphicalDisplay(Split(c.args)), c.shows) << shown;
    }
}

} // namespace
