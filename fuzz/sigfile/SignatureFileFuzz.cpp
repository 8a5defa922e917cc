// Any text parsed as the instruction signature file: it loads or is refused with the error
// that names the file and line; nothing else may escape.
#include "SigFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        sigzel::SigFileReader::Parse(text, "fuzz.sig");
    }
    catch (const sigzel::SigFileError&)
    {
    }
    return 0;
}
