// Arbitrary bytes as the text of a marker beside a project (what another program wrote): the
// holder's description is one line without control characters or trailing blanks, and no
// longer than the text; the program's own text reads back as it wrote it.
#include <Plindora/app/PdLockFileText.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The program reads at most 255 bytes of a marker; longer texts are read all the same.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string holder = PdLockFileHolderText(bytes);
    if (holder.size() > bytes.size() || (!holder.empty() && holder.back() == ' '))
        std::abort();
    for (char c : holder)
        if (static_cast<unsigned char>(c) < 0x20)
            std::abort();
    if (PdLockFileHolderText(holder) != holder)
        std::abort();
    return 0;
}
