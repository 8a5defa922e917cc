// PadwrightCommandLine: the keypad editor's options, read before any window is made, so that
// --help and --version answer on a terminal without a display.
#pragma once

#include <string>
#include <vector>

enum class PwStartOption
{
    Run,
    Help,
    Version,
    Unknown
};

// What the arguments (without the program's name) ask for. An argument that starts with "-" is
// an option unless it names an existing file; "--" ends the options. The first unknown option is
// given back in pUnknown.
PwStartOption PwReadStartOption(const std::vector<std::string>& args, std::string* pUnknown);
// The keypad files the arguments name, in order ("--" makes every later argument a file).
std::vector<std::string> PwStartFiles(const std::vector<std::string>& args);
// The texts --help and --version print, and the program's version.
std::string PwUsageText();
std::string PwVersionText();
// The program's version, as the About box shows it.
inline constexpr char kPadwrightVersion[] = "1.0.6.35";
// The exit code of a start refused for its options or for want of a display.
inline constexpr int kPwUsageExitCode = 2;
