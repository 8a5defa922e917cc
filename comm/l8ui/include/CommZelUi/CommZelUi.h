// The connection server's windows as the server asks for them: the settings sheet, the
// connection dialog and the IP address browser become the server's runners. A runner called
// on another thread than the windows' runs its window there and waits for it.
#pragma once

#include <LinkeightInterfaces/CommZelUserInterface.h>
#include <LinkeightInterfaces/ICommZel.h>

#include <functional>

void CommZelUiInstall();
void CommZelUiUninstall();
// The runners, for a server library of its own.
CommZelUserInterface CommZelUiRunners();
// Hands the windows to the server library that the class registry names, for the servers a
// program makes in process (when it has no host); false without a desktop or a library.
bool CommZelUiInstallInProcess();
void CommZelUiUninstallInProcess();

// The host's run with its windows: where a desktop is there (a display, or a platform named
// by QT_QPA_PLATFORM that shows its windows) the host serves (`serve`, its server's Run) on a
// thread of its own while this thread runs the windows and the tray icon, whose Exit sets
// `hQuit`; else it only serves. Answers the serving's result.
long CommZelHostRun(const std::function<HRESULT()>& serve, void* hQuit, int& argc, char** argv);
// The host's connection servers with these windows: made from the server linked here, whose
// runners CommZelUiInstall sets.
std::function<HRESULT(ICommZel** ppComm)> CommZelHostServerCreator();
// Whether the process has a desktop to show windows on.
bool CommZelHasDesktop();
