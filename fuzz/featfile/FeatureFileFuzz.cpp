// Any text parsed as the device feature file: it loads or is refused with the error that
// names the file and line; a record that loads is written out and must load again the same.
#include "FeatFileReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        for (const featzel::FeatRecord& record : featzel::FeatFileReader::Parse(text, "fuzz.dvp"))
        {
            const std::string written = featzel::FeatFileReader::Serialise(record);
            if (featzel::FeatFileReader::Serialise(featzel::FeatFileReader::ParseOne(written, "written")) != written)
                std::abort();
        }
    }
    catch (const featzel::FeatFileError&)
    {
    }
    return 0;
}
