// Arbitrary bytes read as the inflated body of a project file, of whatever version its first
// byte names: the reader either refuses them with the corrupt-file code or gives a project
// whose stored body reads back into the same stored body.
#include "Sysbase/PdProject.h"

#include <Ifaceset/CCompMemFile.h>
#include <Ifaceset/StatusCode.h>
#include <win/DebugOutput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Stored(const PdProject& project)
{
    CCompMemFile file;
    project.Store(file);
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ZelSetDebugOutputHook([](const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CCompMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    PdProject project;
    try
    {
        project.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return 0;
    }
    const std::string stored = Stored(project);
    CCompMemFile again;
    again.Write(stored.data(), static_cast<UINT>(stored.size()));
    again.SeekToBegin();
    PdProject reread;
    reread.Retrieve(again);
    if (Stored(reread) != stored)
        std::abort();
    return 0;
}
