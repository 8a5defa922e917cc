// Arbitrary bytes opened as a project file. The first input byte picks how the rest is used:
// as the whole file, or as a body behind a valid header (so that the fuzzer reaches the body
// records without having to find a zlib stream first); and whether the file is opened as a
// project or checked as an instruction library.
#include "Sysbase/project/PdProject.h"
#include "Sysbase/project/PdProjectFileHeader.h"
#include "Sysbase/project/PdProjectList.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string& FilePath(bool bLibrary)
{
    static const std::string project = "/tmp/ProjectFileFuzz." + std::to_string(getpid()) + ".pdp";
    static const std::string library = "/tmp/ProjectFileFuzz." + std::to_string(getpid()) + ".pdl";
    return bLibrary ? library : project;
}

void WriteFile(bool bLibrary, const BYTE* pData, size_t nSize)
{
    FILE* pFile = std::fopen(FilePath(bLibrary).c_str(), "wb");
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
    const bool bLibrary = (data[0] & 2) != 0;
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
        WriteFile(bLibrary, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
    }
    else
    {
        WriteFile(bLibrary, data + 1, size - 1);
    }
    if (bLibrary)
    {
        GUID guid = GUID_NULL;
        g_Projects.VerifyLib(CString(FilePath(true).c_str()), guid, 1, 0);
        return 0;
    }
    PdProject project;
    project.OpenPrj(CString(FilePath(false).c_str()), CString(""), CString(""));
    return 0;
}
