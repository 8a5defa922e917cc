// HbStartup: the module's start when the host loads it: the host tool's user-interface
// language, the resource library of that language with the module's strings, the help file,
// and the module's own string table (German) that serves when no resource library is there.
#pragma once

#include <win/WinTypes.h>

#include <string>

// What the start-up found.
struct HbStartupState
{
    // The language extension ("B" when the settings name none).
    std::string languageExtension = "B";
    // Installation folder + "/" + program subfolder + "/".
    std::string programFolder;
    // The resource library looked for, and whether it was loaded.
    std::string resourceLibrary;
    bool resourceLibraryLoaded = false;
    // The help file's path.
    std::string helpFile;
};

// Reads the settings, loads the resource library when it exists and notes the help file;
// never fails. Runs when the module is loaded; a second call starts over.
void HbInitInstance();
// Frees the resource library; the module's own strings serve again.
void HbExitInstance();
const HbStartupState& HbStartup();

// The module's string of the id: from the resource library when one is loaded and has it,
// else from the module's own table; empty for an id neither has.
std::string HbModuleString(UINT id);
