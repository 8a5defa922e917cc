// Arbitrary bytes as position module data. The first byte chooses the reader: 0 the
// description parameter, 1 the project stream (behind the list's reserved byte and type),
// any other value the data the module answered for the configuration and speed blocks, cut
// into the records' pieces by the bytes themselves. A reader takes the bytes or refuses them;
// it never reads past them, and what it took writes back and reads again the same.
#include <DescriptionRoundTrip.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>
#include <Ifaceset/wizard/EX_EMQ6WizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

void ReadParameter(const std::uint8_t* data, std::size_t size)
{
    EX_EMQ6WizardConfiguration config;
    zelfuzz::ReadBackDescription(
        data, size, config, [](const auto&, const auto&, const auto& reader) { return reader.GetRemaining() == 0; });
}

void ReadStream(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    EX_EMQ6WizardConfiguration config;
    try
    {
        if (config.Retrieve(file) == 0)
            return;
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    config.Store(again);
    again.SeekToBegin();
    again.ReadByte();
    again.ReadWord();
    EX_EMQ6WizardConfiguration reread;
    if (reread.Retrieve(again) != 1 || reread.GetNumProfiles() != config.GetNumProfiles())
        std::abort();
}

// Hands each record a piece of the bytes: its length is the next byte, its data follows.
void Attach(sCOMMZel_MEM_STRUCT* pRecords, int nCount, const std::uint8_t*& data, const std::uint8_t* end)
{
    for (int i = 0; i < nCount && data < end; ++i)
    {
        const std::size_t wanted = *data++;
        const std::size_t n = std::min<std::size_t>(wanted, static_cast<std::size_t>(end - data));
        if (n == 0)
            continue;
        pRecords[i].m_pData = static_cast<BYTE*>(CoTaskMemAlloc(n));
        std::memcpy(pRecords[i].m_pData, data, n);
        pRecords[i].m_nDataLength = static_cast<LONG>(n);
        data += n;
    }
}

void ReadOnline(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* end = data + size;
    EX_EMQ6WizardConfiguration config;
    config.InitializeFromRegistry();
    if (size > 0)
        config.SetUseEngineeringUnits(data[0] & 1);
    sCOMMZel_MEM_STRUCT* pRecords = nullptr;
    int nCount = 0;
    if (config.BuildConfigAnyPtrsForRead(pRecords, nCount) != 1)
        std::abort();
    Attach(pRecords, nCount, data, end);
    if (config.BuildSpeedAnyPtrsForRead(pRecords, nCount) != 1)
        std::abort();
    Attach(pRecords, nCount, data, end);
    if (config.DecodeConfigAnyPtrs() == 1 && config.GetNumProfiles() > static_cast<int>(config.GetMaxNumProfiles()))
        std::abort();
    config.DecodeSpeedAnyPtrs();
    // What was decoded encodes into the same buffers and decodes again.
    if (config.EncodeConfigAnyPtrs() != 1)
        std::abort();
    EX_EMQ6WizardConfiguration copy(config);
    if (copy.DecodeConfigAnyPtrs() != 1 || copy.DecodeSpeedAnyPtrs() != 1 ||
        copy.GetAccelTime() != config.GetAccelTime() || copy.GetNumProfiles() != config.GetNumProfiles())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0])
    {
    case 0:
        ReadParameter(data + 1, size - 1);
        break;
    case 1:
        ReadStream(data + 1, size - 1);
        break;
    default:
        ReadOnline(data + 1, size - 1);
        break;
    }
    return 0;
}
