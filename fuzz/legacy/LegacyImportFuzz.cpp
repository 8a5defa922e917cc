// Arbitrary bytes read as the files of a legacy set: every reader either gives its record
// or throws a status code; nothing else may leave it, and no read may pass a file's end.
#include "LegacyFileSetInput.h"

#include <testing/LegacyFixtures.h>

#include <cstdint>
#include <cstdlib>

namespace
{

// Swallows a CStatusException and nothing else: any other exception passes through to the fuzzer
// and ends the run as a finding.
template <typename F> void Guarded(F&& read)
{
    try
    {
        read();
    }
    catch (const CStatusException&)
    {
    }
}

// An absent file is handed on as a default LegacyBytes, so the readers are also called for files
// the set does not have.
LegacyBytes View(const std::optional<std::vector<BYTE>>& file)
{
    return file ? LegacyBytes(file->data(), file->size()) : LegacyBytes();
}

void Pre30(const Pre30Files& files)
{
    Pre30Project project;
    // Called outside Guarded: the decoder has to report failure through its return value, and even
    // a CStatusException leaving it would end the run. Only success and the two legacy codes are
    // accepted.
    const LONG status = DecodePre30Project(files, project);
    if (status != 0 && status != SC_LEGACY_FILE_CORRUPT && status != SC_LEGACY_CANNOT_CONVERT)
        std::abort();
    // The readers run again one by one whatever status the decode gave, so a bad file in the set
    // does not keep the others from being read.
    Guarded([&] { ReadPre30Header(View(files.m_obc)); });
    Guarded([&] { ReadPre30Symbols(View(files.m_sym)); });
    Guarded([&] { ReadPre30DataBlock(View(files.m_db1)); });
    Guarded([&] { ReadPre30Chart(View(files.m_cht)); });
    Guarded([&] { ReadPre30Config(View(files.m_cfg)); });
}

void PlinDOS(const PlinDOSFiles& files)
{
    PlinDOSProject project;
    // The project is looked at only after status 0; a failed decode may leave it partly filled.
    if (DecodePlinDOSProject(files, project) == 0)
    {
        // Networks and their comments are parallel lists, and the split below takes both, so their
        // lengths are compared first.
        if (project.m_NetworkComments.size() != project.m_Program.m_Networks.size())
            std::abort();
        Guarded([&] { SplitPlinDOSUnits(project.m_Program, project.m_NetworkComments, legacyfix::ClassifyFake); });
    }
    ValidatePlinDOSBytes(files.m_vpu);
    const LegacyBytes vpu = View(files.m_vpu);
    Guarded([&] { ReadPlinDOSProgram(vpu); });
    Guarded([&] { ReadPlinDOSTitle(View(files.m_ttl)); });
    Guarded([&] { ReadPlinDOSComments(View(files.m_cmt), View(files.m_cjp), 16); });
    Guarded([&] { ReadPlinDOSDataBlock(vpu, files.m_vmm); });
    Guarded([&] { ReadPlinDOSChart(View(files.m_ch2)); });
    Guarded([&] { ReadPlinDOSSymbols(files); });
    Guarded([&] { ReadPlinDOSSystemBlock(vpu); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The format byte is required, but nothing after it is: an input of one byte leaves every slot
    // absent, and the readers run on a set without files.
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
    {
        Pre30Files files;
        zelfuzz::ReadSlots(data + 1, size - 1, zelfuzz::Slots(files));
        Pre30(files);
        return 0;
    }
    PlinDOSFiles files;
    zelfuzz::ReadSlots(data + 1, size - 1, zelfuzz::Slots(files));
    PlinDOS(files);
    return 0;
}
