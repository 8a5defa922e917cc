// Arbitrary files of a legacy set on disk, their names in any letter case: the file layer
// finds each file whatever its case and hands the readers the bytes on disk, so reading and
// validating the set by its path gives what the readers give for those bytes.
#include "LegacyFileSetInput.h"

#include <LegacyImport/LegacyFiles.h>

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace
{

std::filesystem::path g_folder;

// A file's presence byte, beside saying that it is there, gives the case of its name: bit 1
// an upper-case base name, bit 2 an upper-case extension.
std::string CaseOf(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : c);
    return text;
}

// Writes the files that are present as "proj<extension>" in the run's own folder.
void WriteSet(const BYTE* data, std::size_t size, const char* const* extensions, std::size_t count)
{
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
    std::filesystem::create_directories(g_folder);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < size; ++i)
    {
        const BYTE presence = data[at++];
        std::size_t length = 0;
        if (at < size)
            length = data[at++];
        if (at < size)
            length |= std::size_t(data[at++]) << 8;
        length = std::min(length, size - at);
        if (presence != 0)
        {
            const std::string name = CaseOf("proj", (presence & 2) != 0) + CaseOf(extensions[i], (presence & 4) != 0);
            std::ofstream out(g_folder / name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        }
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = std::filesystem::temp_directory_path() / ("legacy-files-fuzz-" + std::to_string(::getpid()));
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    if (size < 1 || size > 1 << 18)
        return 0;
    const CString base((g_folder / "proj").string());
    if (data[0] % 2 == 0)
    {
        static const char* const kExtensions[] = {".obc", ".sym", ".db1", ".cht", ".cfg"};
        Pre30Files files;
        zelfuzz::ReadSlots(data + 1, size - 1, zelfuzz::Slots(files));
        WriteSet(data + 1, size - 1, kExtensions, std::size(kExtensions));
        Pre30Files read;
        if (LoadPre30Files(base, read) != 0 || read.m_obc != files.m_obc || read.m_sym != files.m_sym ||
            read.m_db1 != files.m_db1 || read.m_cht != files.m_cht || read.m_cfg != files.m_cfg)
            std::abort();
        if (files.m_obc && !std::filesystem::is_regular_file(FindLegacyFile(base, ".obc").Str()))
            std::abort();
        const CString path = base + ".prj";
        if (ValidatePre30Project(path, 0) != ValidatePre30Bytes(files.m_obc))
            std::abort();
        Pre30Project fromDisk;
        Pre30Project fromBytes;
        if (ReadPre30Project(path, fromDisk) != DecodePre30Project(files, fromBytes))
            std::abort();
        return 0;
    }
    static const char* const kExtensions[] = {".vpu", ".vmm", ".ch2", ".sip", ".svp", ".syn", ".ttl", ".cmt", ".cjp"};
    PlinDOSFiles files;
    zelfuzz::ReadSlots(data + 1, size - 1, zelfuzz::Slots(files));
    WriteSet(data + 1, size - 1, kExtensions, std::size(kExtensions));
    PlinDOSFiles read;
    if (LoadPlinDOSFiles(base, read) != 0 || read.m_vpu != files.m_vpu || read.m_vmm != files.m_vmm ||
        read.m_ch2 != files.m_ch2 || read.m_sip != files.m_sip || read.m_svp != files.m_svp ||
        read.m_syn != files.m_syn || read.m_ttl != files.m_ttl || read.m_cmt != files.m_cmt ||
        read.m_cjp != files.m_cjp)
        std::abort();
    const CString path = base + ".vpu";
    if (ValidatePlinDOSProject(path) != ValidatePlinDOSBytes(files.m_vpu))
        std::abort();
    PlinDOSProject fromDisk;
    PlinDOSProject fromBytes;
    if (ReadPlinDOSProject(path, fromDisk) != DecodePlinDOSProject(files, fromBytes))
        std::abort();
    return 0;
}
