// Local servers: programs that serve classes out of process, one per user, reached over a
// Unix socket in the user's runtime folder. A client connects to the socket; when nobody
// listens it starts the program that the class registry names for the class
// (LocalServer32) and waits until the socket answers.
#pragma once

#include "com/ComApi.h"

#include <sys/types.h>

#include <string>

// Why a local server cannot be had, for the user: the runtime folder is refused
// (ZEL_E_NO_RUNTIME_FOLDER), or the server program did not start or did not answer
// (ZEL_E_SERVER_NOT_STARTED). ZelLocalServerProblem then tells the details.
inline constexpr HRESULT ZEL_E_NO_RUNTIME_FOLDER = ZelResult(0x80040F01);
inline constexpr HRESULT ZEL_E_SERVER_NOT_STARTED = ZelResult(0x80040F02);

// The details of the last failure of ZelLocalServerFolder or ZelConnectLocalServer on this
// thread, in plain words (the folder or the program, and what went wrong); empty after a
// success.
std::string ZelLocalServerProblem();

// The user's runtime folder for local servers (ZelUserRuntimeFolder); ZEL_E_NO_RUNTIME_FOLDER
// when there is no private one.
HRESULT ZelLocalServerFolder(std::string* folder);

// A connected socket to the server of `clsid` listening at `socketPath`. When nothing
// listens and `clsid` has a local server program, that program is started with
// "--socket <socketPath>" and the connection is retried for up to `waitMs`.
// REGDB_E_CLASSNOTREG when no program is registered, ZEL_E_NO_RUNTIME_FOLDER when the path
// is too long for a socket (nothing is started), ZEL_E_SERVER_NOT_STARTED when it cannot be
// started, ends before it answers or does not answer in time.
HRESULT ZelConnectLocalServer(REFCLSID clsid, const std::string& socketPath, int waitMs, int* pFd);

// Plain connect to a Unix socket; -1 when nobody listens.
int ZelConnectUnixSocket(const std::string& socketPath);

// A listening socket at `socketPath` for the server side, owned by one server at a time:
// a lock file beside it decides. *pLockFd keeps the lock (close it at exit). S_FALSE
// when another server holds the lock and answers at the socket (the caller ends quietly); a
// server that holds the lock and no longer answers is ending, and its lock is waited for.
// A failure (a path too long for a socket's address, a lock file or socket that cannot be
// made) leaves its details for ZelLocalServerProblem.
HRESULT ZelListenLocalServer(const std::string& socketPath, int* pListenFd, int* pLockFd);

// Removes the socket file of a server that stops listening, while the name is still its own:
// the lock file at the path is the one `lockFd` holds. A runtime folder that was removed and
// made again while the server ran may hold the socket of the next server under the same name
// by now, and that one keeps it.
void ZelRemoveLocalServerSocket(const std::string& socketPath, int lockFd);

// The process id of the peer of a connected Unix socket, from the kernel's credentials
// (never from what the peer says); 0 when unknown.
pid_t ZelPeerProcessId(int fd);
