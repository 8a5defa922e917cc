// Arbitrary bytes read as the inflated body of a project file, of whatever version its first
// byte names: the reader either refuses them with the corrupt-file code or gives a project
// whose stored body reads back into the same stored body.
#include "Sysbase/project/PdProject.h"

#include <fuzz/RecordRoundTrip.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 1)
        zelfuzz::ReadBackRecord<PdProject>(data, size);
    return 0;
}
