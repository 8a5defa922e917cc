// Arbitrary bytes opened as a project file. The first input byte picks how the rest is used:
// as the whole file, or as a body behind a valid header (so that the fuzzer reaches the body
// records without having to find a zlib stream first).
#include "Sysbase/PdProject.h"
#include "Sysbase/PdProjectFileHeader.h"

#include <Ifaceset/CCompMemFile.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& FilePath()
{
    static const std::string path = "/tmp/ProjectFileFuzz." + std::to_string(getpid()) + ".pdp";
    return path;
}

void WriteFile(const BYTE* pData, size_t nSize)
{
    FILE* pFile = std::fopen(FilePath().c_str(), "wb");
    if (pFile == nullptr)
        return;
    if (nSize > 0)
        std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool bAsBody = (data[0] & 1) != 0;
    if (bAsBody)
    {
        // A current header in front of the fuzzer's body, compressed like a saved file.
        CCompMemFile file;
        PdProjectFileHeader header;
        header.m_nEditor = 0;
        header.SetPassword(CByteArray(), PdGetProjectPasswordKey());
        header.Write(file);
        file.Write(data + 1, static_cast<UINT>(size - 1));
        if (file.CompressFrom(PdProjectFileHeader::Size) == 0)
            return 0;
        CByteArray bytes;
        bytes.SetSize(static_cast<INT_PTR>(file.GetLength()));
        file.SeekToBegin();
        file.ReadBytes(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
        WriteFile(bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
    }
    else
    {
        WriteFile(data + 1, size - 1);
    }
    PdProject project;
    project.OpenPrj(CString(FilePath().c_str()), CString(""), CString(""));
    return 0;
}
