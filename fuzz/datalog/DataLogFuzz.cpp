// Arbitrary bytes as data log data. The first byte chooses the reader: 0 the description
// block, 1 the project stream (behind the list's reserved byte and type), any other value
// the log entries of a log with two fields and both stamps. A reader either takes the bytes
// or refuses them; it never reads past them, and what it took writes back and reads again
// the same.
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>
#include <DescriptionRoundTrip.h>
#include <Ifaceset/wizard/EX_DescriptionCursor.h>

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>
#include <afx/CFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

void ReadBlock(const std::uint8_t* data, std::size_t size)
{
    EX_DataLogWizardConfiguration log;
    zelfuzz::ReadBackDescription(data, size, log,
                                 [](const auto& first, const auto& again, const auto& reader)
                                 {
                                     return reader.GetRemaining() == 0 &&
                                            again.GenerateOptionControlWord() == first.GenerateOptionControlWord() &&
                                            again.GetNumberFields() == first.GetNumberFields();
                                 });
}

void ReadStream(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    if (size > 0)
        file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    EX_DataLogWizardConfiguration log;
    try
    {
        if (log.Retrieve(file) == 0)
            return;
    }
    catch (const CStatusException&)
    {
        return;
    }
    CCompMemFile again;
    log.Store(again);
    again.SeekToBegin();
    again.ReadByte();
    again.ReadWord();
    EX_DataLogWizardConfiguration reread;
    if (reread.Retrieve(again) != 1 || reread.GetNumberFields() != log.GetNumberFields() ||
        reread.GetMaxRecords() != log.GetMaxRecords())
        std::abort();
}

void ReadEntries(const std::uint8_t* data, std::size_t size)
{
    EX_DataLogWizardConfiguration log;
    log.EX_MemCartridgeRecord::Initialize();
    log[0].SetName("Level");
    log[0].SetDataType(eMCF_WORD);
    log[1].SetName("Flow");
    log[1].SetDataType(eMCF_REAL);
    std::vector<BYTE> copy(data, data + size);
    unsigned char* p = copy.data();
    log.InitFromInstanceDataParam(p, static_cast<int>(size));
    const auto nSets = static_cast<std::size_t>(log.GetNumberDataSets());
    if (static_cast<std::size_t>(p - copy.data()) != nSets * static_cast<std::size_t>(log.GetEncodedDataSetSize()) ||
        static_cast<std::size_t>(log.GetNumberStamps()) != nSets)
        std::abort();
    CMemFile csv;
    log.StreamToCSV(csv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0])
    {
    case 0:
        ReadBlock(data + 1, size - 1);
        break;
    case 1:
        ReadStream(data + 1, size - 1);
        break;
    default:
        ReadEntries(data + 1, size - 1);
        break;
    }
    return 0;
}
