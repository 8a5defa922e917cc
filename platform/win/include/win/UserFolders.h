// The folders of the user that the programs of the system share: the home folder and the
// private runtime folder of locks and local-server sockets.
#pragma once

#include <string>

// HOME when set, else the home folder of the user in the password database, else "/tmp".
std::string ZelUserHomeFolder();

// The user's private runtime folder: "$XDG_RUNTIME_DIR/zelkor" when XDG_RUNTIME_DIR names an
// absolute folder, else "zelkor/run" in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache), never a folder that every login of the machine shares. Made with mode 0700
// when missing; an existing one must be a real folder (no link) of this user, closed to
// everybody else. Empty when no such folder can be had: the caller goes on without what it
// wanted to keep there rather than trust a folder that others can reach. Then `problem`
// (when given) says in plain words which folder was refused and why.
std::string ZelUserRuntimeFolder(std::string* problem = nullptr);
