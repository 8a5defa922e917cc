// HbMainProgram: what the module knows of the main program: whether it runs, which project
// it has open, the host integration file, the start of the program on a station's project
// and the project server that creates and re-saves project files.
#pragma once

#include <Hostbridge/host/HostApi.h>

#include <functional>
#include <string>

inline constexpr const char* kHbIntegrationFile = "plindora.ini";
inline constexpr const char* kHbIntegrationSection = "VerrickInfo";
// The local-machine key of the main program's paths, whose value "Bin" is its folder.
inline constexpr const char* kHbProgramPathsKey =
    "Software\\Halvren\\Brunnel\\Verrick-Plindora\\4.0.6.35\\General\\Paths";
// The main program's file in its folder.
inline constexpr const char* kHbProgramFile = "Plindora";

// Whether the main program runs. The default looks for a process of the main program; a
// host (or a test) may put its own probe in place (an empty function restores the default).
bool HbMainProgramRunning();
void HbSetMainProgramProbe(std::function<bool()> probe);

// "CurName" of the integration file, "xx" when missing.
std::string HbCurrentProject();
// False when the integration file sets "NoCreate" to 1.
bool HbCreationAllowed();
// The base path (folder + "/" + name) holds the legacy project but not the current one.
bool HbIsLegacyOnly(const std::string& basePath);
// The open-project and legacy checks before a station's folder is changed: 0, 86 or 92.
LONG HbCheckStationFolder(const std::string& basePath);

// The main program's folder, read once from the local-machine settings; the module's own
// folder when the setting is missing.
std::string HbProgramFolder();
void HbForgetProgramFolder();

// Writes the handle's identity into the integration file and starts the main program with
// the arguments "*" and the project path, without waiting. 0, or -1 after reporting why the
// program did not start.
LONG HbStartMainProgram(const HbIdentity& identity, const std::string& project);

// Makes a new project from the template at base path + ".pdp" through the project server;
// 0, or -1 after reporting the failure.
LONG HbCreateProject(const std::string& basePath);
// Opens and saves a project file again, so that its project takes the file's name.
LONG HbResaveProject(const std::string& path);

// The module's message box (icon "error", no owner): shown by the window layer when it can;
// the text always goes to the debug output and the trace.
void HbShowMessage(const std::string& caption, const std::string& text);
// The window layer's message box: true when it showed the message.
using HbMessageShower = std::function<bool(const std::string& caption, const std::string& text)>;
void HbSetMessageShower(HbMessageShower shower);
