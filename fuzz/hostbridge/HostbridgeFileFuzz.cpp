// Arbitrary bytes read as a table document or a link file of the integration module: the
// readers refuse them or give a document that stores and reads back into the same bytes; a
// link file's chains are never followed outside the file or in circles.
#include "HostbridgeFileKinds.h"

#include <Hostbridge/host/HbArchive.h>
#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/tables/TableDocument.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

void ReadTable(std::string_view bytes, int kind)
{
    TableDocument document;
    try
    {
        document.Read(bytes, kind);
    }
    catch (const HbArchiveError&)
    {
        return;
    }
    const std::string stored = document.Write(kind);
    TableDocument again;
    again.Read(stored, kind);
    if (again.Write(kind) != stored)
        std::abort();
}

void ReadLinkFile(std::string_view bytes)
{
    static const std::string path = "/tmp/hostbridge-fuzz-" + std::to_string(::getpid()) + ".lnk";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CLinkFile file(path, false, 1, 1);
    if (file.EnsureOpen() == 0)
    {
        std::vector<HbLinkEntry> entries;
        DWORD header[4] = {};
        for (DWORD first : {file.BlockSize(), 2 * file.BlockSize()})
        {
            if (file.ReadList(first, entries, header) == 0 && entries.size() > header[2])
                std::abort();
        }
        // Writing a list back into whatever the file holds stays inside the file's rules.
        DWORD first = file.BlockSize();
        std::vector<HbLinkEntry> links(3);
        file.WriteList(first, links);
    }
    ::unlink(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    using zelfuzz::HostbridgeFile;
    switch (static_cast<HostbridgeFile>(data[0] % static_cast<unsigned>(HostbridgeFile::Count)))
    {
    case HostbridgeFile::TableKind0:
        ReadTable(bytes, 0);
        break;
    case HostbridgeFile::TableKind2:
        ReadTable(bytes, 2);
        break;
    case HostbridgeFile::LinkFile:
        ReadLinkFile(bytes);
        break;
    case HostbridgeFile::Count:
        break;
    }
    return 0;
}
