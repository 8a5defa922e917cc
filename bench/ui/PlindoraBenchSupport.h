// What the benchmarks of the main program share: the program started and stopped as a user
// starts it, a saved project of statement-list units made once, and a main that runs the
// benchmarks on the offscreen platform with private folders.
#pragma once

#include <Plindora/app/PdPlindoraApp.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace plindorabench
{

// The benchmark's own folder below the temporary folder (named by RunBenchmarks).
const std::filesystem::path& WorkFolder();

// Starts the program with the arguments (a project path, ...) up to its shown main window.
std::unique_ptr<PdPlindoraApp> StartApp(std::vector<CString> args);
// Closes every project and ends the program.
void CloseProjects();
void StopApp(std::unique_ptr<PdPlindoraApp>& app);

// Makes and saves, once per process and path, a project of 64 units (main program, interrupt routine
// and subroutines) with `networks` statement-list networks each, at `path`.
bool MakeStlProject(const CString& path, unsigned short networks);

// Runs the benchmarks offscreen in the folder WorkFolder() (from `name`), with `cleanUp`
// called after the last benchmark, and removes the folder.
int RunBenchmarks(int argc, char** argv, const char* name, const std::function<void()>& cleanUp = {});

} // namespace plindorabench
