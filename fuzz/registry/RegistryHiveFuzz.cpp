// Any bytes parsed as a hive file: the parser either refuses them with a reason or gives a
// tree whose written form parses again into the same written form.
#include "RegistryTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zelreg::RegistryKey root("");
    std::string error;
    if (!zelreg::ParseHive(text, root, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    const std::string written = zelreg::SerializeHive(root);
    zelreg::RegistryKey again("");
    if (!zelreg::ParseHive(written, again, error) || zelreg::SerializeHive(again) != written)
        std::abort();
    return 0;
}
