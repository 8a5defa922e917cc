// Arbitrary bytes opened as a project file. The first input byte picks how the rest is used:
// as the whole file, or as a body behind a valid header (so that the fuzzer reaches the body
// records without having to find a zlib stream first); and whether the file is opened as a
// project (after the check that opening makes first) or checked as an instruction library. What a file holds never
// gives an internal code, an unknown exception or "a newer version" inside an accepted file:
// those would end the program or mislead, so they abort.
#include "Sysbase/project/PdProject.h"
#include "Sysbase/project/PdProjectFileHeader.h"
#include "Sysbase/project/PdProjectList.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

const std::string& FilePath(bool bLibrary)
{
    static const std::string project = "/tmp/ProjectFileFuzz." + std::to_string(getpid()) + ".pdp";
    static const std::string library = "/tmp/ProjectFileFuzz." + std::to_string(getpid()) + ".pdl";
    // The run's two files go with it.
    static const bool bRemoved = []
    {
        std::atexit(
            []
            {
                std::remove(FilePath(false).c_str());
                std::remove(FilePath(true).c_str());
            });
        return true;
    }();
    (void)bRemoved;
    return bLibrary ? library : project;
}

// A code no file may produce.
void CheckStatus(LONG status)
{
    const DWORD bits = static_cast<DWORD>(status);
    if ((bits & 0xE0000000u) == 0xE0000000u || status == E_FAIL || status == SC_RECORD_VERSION_UNKNOWN)
        std::abort();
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
        CheckStatus(g_Projects.VerifyLib(CString(FilePath(true).c_str()), guid, 1, 0));
        return 0;
    }
    // The header's editor is checked against the list's mode by the verify; the open reads
    // the body into a project of its own.
    const CString path(FilePath(false).c_str());
    CheckStatus(g_Projects.VerifyPrj(path, CString("")));
    PdProject project;
    CheckStatus(project.OpenPrj(path, CString(""), CString("")));
    return 0;
}
