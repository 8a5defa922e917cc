// Parts of a test run as an ordinary user: root ignores file permissions, so what a user who
// is not root meets is tested in a child process that drops to such a user.
#pragma once

#include "testing/TempDir.h"

#include <filesystem>
#include <functional>
#include <sys/types.h>

namespace zeltest
{

// The ordinary user of the tests (nobody): its ids, which root's children drop to.
inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr gid_t kOrdinaryGid = 65534;

// A fresh home of the ordinary user, removed with everything in it when the object goes
// away: the folder itself and its config, cache, data and runtime folders (the runtime folder
// with mode 0700), all owned by that user when the test runs as root.
class OrdinaryUserHome final
{
public:
    OrdinaryUserHome();
    OrdinaryUserHome(const OrdinaryUserHome&) = delete;
    OrdinaryUserHome& operator=(const OrdinaryUserHome&) = delete;

    const std::filesystem::path& Path() const { return m_dir.Path(); }
    std::filesystem::path Config() const { return Path() / "config"; }
    std::filesystem::path Runtime() const { return Path() / "run"; }

    // Hands a file or folder (and what is in it) to the ordinary user.
    void Give(const std::filesystem::path& path) const;

private:
    TempDir m_dir;
};

// Runs fn in a child process as the ordinary user (when the test runs as root; else as the
// test's own user) with HOME and the XDG folders set to the home's and ZEL_REGISTRY_DIR
// removed, so that the settings go where a user's go. Answers fn's result (0..255), 250 when
// the child could not become that user, -1 when it ended by a signal.
int RunAsOrdinaryUser(const OrdinaryUserHome& home, const std::function<int()>& fn);

} // namespace zeltest
