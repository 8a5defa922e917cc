// Arbitrary bytes as the Internet module's configuration files, which come from the module
// over FTP at an upload. The first byte chooses the file (e-mail, FTP client, users). A file
// either reads or is refused with a status; what read is written and reads again the same.
#include <Ifaceset/wizard/EX_CPQ09ConfigFile.h>

#include <afx/CFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

std::unique_ptr<EX_CPQ09_ITConfigFile> FileFor(std::uint8_t selector)
{
    switch (selector % 3)
    {
    case 0:
        return std::make_unique<EX_CPQ09_EMailConfigFile>();
    case 1:
        return std::make_unique<EX_CPQ09_FTPConfigFile>();
    default:
        return std::make_unique<EX_CPQ09_UserConfigFile>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto pFile = FileFor(data[0]);
    CMemFile in;
    if (size > 1)
        in.Write(data + 1, static_cast<UINT>(size - 1));
    in.SeekToBegin();
    if (pFile->ValidateAndParseConfigFile(in) != 0)
        return 0;
    CMemFile out;
    if (pFile->CreateOutputArchive(out) != 0)
        return 0;
    out.SeekToBegin();
    auto pAgain = FileFor(data[0]);
    if (pAgain->ValidateAndParseConfigFile(out) != 0)
        std::abort();
    return 0;
}
