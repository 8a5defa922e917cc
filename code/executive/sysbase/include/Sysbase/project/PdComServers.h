// PdComServers: the COM servers that the whole system shares (connection server, device
// feature server, instruction signature server, block builder), created at start-up and
// released at exit, and the self-registration of a server's library.
#pragma once

#include <ExecgateInterfaces/ServerStatus.h>
#include <Featserver/IDeviceZelFeatures.h>
#include <Signserver/SigZelInterfaces.h>
#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <LinkeightInterfaces/ICommZel.h>
#include <Ifaceset/codec/ICommZelAnyPointer.h>

#include <afx/CString.h>
#include <com/ComPtr.h>

#include <functional>
#include <string>

// The four server interfaces of the system: null at load; each holds one reference while
// set. They belong to the user-interface thread's apartment.
extern ICommZel* g_pIComm;
extern IDeviceZelFeatureServer* g_pIDeviceZelFeatureServer;
extern CComPtr<ISigZelServer> g_pISigServer;
extern IBlockZel* g_pIBlockwright;

// Creates the servers (see the .cpp for the order). `serverFolder` is the folder (with its
// trailing '/') from which a server library is registered when its creation fails; empty
// means Sysbase's own folder. Returns the block builder's failure when it has none, else the
// signature server's failure, else 0; `pStatus`, when given, receives every server's result.
LONG PdCreateCOMServers(const CString& accessPoint, const CString& serverFolder = CString(),
                        PdComServerStatus* pStatus = nullptr);
// Empties the project list and releases the servers, each global nulled before its release.
// Work that holds a server of its own (the status loop's connections) is ended first by the
// hooks added below. Returns 0.
LONG PdReleaseCOMServers();
// Adds work that PdReleaseCOMServers runs, in the order added, before any server goes: a
// layer above that keeps a server (and threads using it) lets it go there, so that nothing
// outlives the servers' release into the end of the process.
void PdAddServerReleaseHook(std::function<void()> hook);

// The entry points of start-up and exit (the project list's CreateCOMServers and
// ReleaseCOMServers). A server that does not come up is named in a trace line.
LONG SYS_CreateCOMServers(CString& accessPoint);
LONG SYS_ReleaseCOMServers();

// What the last creation of the servers in this process found (the defaults before one).
const PdComServerStatus& PdLastComServerStatus();
// The status that a request needing the connection server answers when there is none: why
// the connection host did not come up at start-up (a failure that would read as an
// internal one becomes ZEL_E_SERVER_NOT_STARTED), else `otherwise`.
LONG PdNoConnectionStatus(LONG otherwise);
// Why the connection host did not come up at start-up, as the start's output line says it
// (the folder or program and what went wrong); empty while the host is up or was not tried.
CString PdConnectionHostLine();
// Whether a status comes of the connection host being down since start-up: its own code (and
// what PdNoConnectionStatus makes of it), and the codes of the internal kind that the servers
// it did not bring give. While the host is down, the message of such a status is
// PdConnectionHostLine (installed as the texts' status message by the servers' creation):
// every request that needs the host says what the start said, whichever window tells it.
bool PdIsNoConnectionStatus(LONG status);

// The pointer-record services of a connection server as the system-block pages hold them;
// null for a null server.
CComPtr<ICommZelAnyPointer> PdAnyPointerOf(ICommZel* pComm);

// The server library of a class name: the library file of the server table's row with that
// name, else the name itself.
CString PdServerLibraryOf(const char* className);
// Registers the library of a class from `folder` (Sysbase's own folder when empty): loads it,
// calls its DllRegisterServer and lets it go. Nonzero when the registration succeeded.
int AutoRegister(const char* className, const CString& folder = CString());
// Sysbase's own folder, up to and including its last '/'; 0 when it cannot be found.
int GetModuleFolder(CString& folder);
