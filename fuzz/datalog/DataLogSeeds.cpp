// Writes the seed corpus of the data log fuzz target: a data log's description block, its
// project stream and two log entries, each behind its selector byte.
#include <Ifaceset/wizard/EX_DataLogWizardConfiguration.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Builds one log with a WORD and a REAL field and saves it in three forms, each in a file that
// starts with the byte the fuzz target switches on. The same log object feeds all three, so its
// fields are set before the first export.
void WriteSeed(const std::string& dir, const std::string& name, BYTE selector, const BYTE* pData, size_t nSize)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string dir = argv[1];
    EX_DataLogWizardConfiguration log;
    log.SetConfigurationName("Log");
    log.SetDataLogNumber(1);
    log.SetWriteSubroutineName("DL1_WRITE");
    // The same two fields as ReadEntries gives its own log, which the entries seed is read
    // against.
    log.EX_MemCartridgeRecord::Initialize();
    log[0].SetName("Level");
    log[0].SetDataType(eMCF_WORD);
    log[1].SetName("Flow");
    log[1].SetDataType(eMCF_REAL);

    CByteArray param;
    log.GetDescriptionParam(param);
    WriteSeed(dir, "block", 0, param.GetData(), static_cast<size_t>(param.GetSize()));

    CCompMemFile file;
    log.Store(file);
    file.SeekToBegin();
    // The target's Retrieve starts behind this byte and word, so they are skipped here and their 3
    // bytes come off the length.
    file.ReadByte();
    file.ReadWord();
    std::vector<BYTE> stream(static_cast<size_t>(file.GetLength()) - 3);
    file.Read(stream.data(), static_cast<UINT>(stream.size()));
    WriteSeed(dir, "stream", 1, stream.data(), stream.size());

    std::vector<BYTE> entries(2 * static_cast<size_t>(log.GetEncodedDataSetSize()), 0);
    // Byte 2 becomes 14; the cast wraps from byte 37 on, where 259 becomes 3.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<BYTE>(i * 7);
    WriteSeed(dir, "entries", 2, entries.data(), entries.size());
    return 0;
}
