// Fuzz target: a file server's name listing. Every name taken is one line of the listing, a
// plain file name: nothing that leaves the directory or ends a command early.
#include <Datawarden/updown/PdFtpSession.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string listing(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : PdFtpSession::NamesOfListing(listing))
    {
        if (name.empty() || name == "." || name == ".." || listing.find(name) == std::string::npos)
            std::abort();
        for (const char c : name)
        {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F || c == '/' || c == '\\')
                std::abort();
        }
    }
    return 0;
}
