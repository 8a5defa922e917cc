// Every process of the transport tests gets a runtime folder of its own, and with it its own
// machine-wide link lock: the test cases run as processes side by side, and one case's lock
// must not hold up another's links.
#include <testing/TempDir.h>

namespace
{

struct PrivateRuntimeFolder
{
    zeltest::TempDir folder{zeltest::SocketFolderBase()};
    zeltest::ScopedEnv runtime{"XDG_RUNTIME_DIR", folder.Path().string()};
};

const PrivateRuntimeFolder g_runtime;

} // namespace
