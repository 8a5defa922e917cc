// The folders of the user that the programs of the system share: the home folder and the
// private runtime folder of locks and local-server sockets.
#pragma once

#include <cstddef>
#include <string>

// HOME when set, else the home folder of the user in the password database, else "/tmp".
std::string ZelUserHomeFolder();

// The sockets in the runtime folder: a socket's whole path must fit the 107 bytes of its
// address (sun_path, with its terminating zero), and the longest name the programs give a
// socket there ("/window-<20 digits>", "/Linkeighthost.sock") takes up to 32 of them. So
// the runtime folder's own path is at most 75 bytes long.
inline constexpr std::size_t kZelSocketPathMax = 107;
inline constexpr std::size_t kZelRuntimeNameRoom = 32;
inline constexpr std::size_t kZelRuntimeFolderMax = kZelSocketPathMax - kZelRuntimeNameRoom;

// The user's private runtime folder: "$XDG_RUNTIME_DIR/zelkor" when XDG_RUNTIME_DIR names an
// absolute folder, else "zelkor/run" in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache), never a folder that every login of the machine shares. A runtime folder whose
// path is longer than kZelRuntimeFolderMax could not hold the sockets: the one in the cache
// folder is taken in its place when that one is short enough. Made with mode 0700 when
// missing; an existing one must be a real folder (no link) of this user, closed to
// everybody else. Empty when no such folder can be had: the caller goes on without what it
// wanted to keep there rather than trust a folder that others can reach. Then `problem`
// (when given) says in plain words which folder was refused and why (for a folder too long:
// by how many bytes, and what to set).
std::string ZelUserRuntimeFolder(std::string* problem = nullptr);
