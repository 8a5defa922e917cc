// Seeds of the integration module's files: table documents of both shelf kinds with stations
// of every type, and link files with one and with two-block chains.
#include "HostbridgeFileKinds.h"

#include <Hostbridge/shelves/LinkFile.h>
#include <Hostbridge/stations/Stations.h>
#include <Hostbridge/tables/TableDocument.h>

#include <fuzz/SeedWriter.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The fuzz target reduces the first byte modulo Count, which is 3, so an enumerator's own value
// comes through unchanged: LinkFile is 2, 2 % 3 is 2, and the bytes after it go to ReadLinkFile.
std::string Tagged(zelfuzz::HostbridgeFile kind, const std::string& bytes)
{
    return std::string(1, static_cast<char>(kind)) + bytes;
}

// Each station gets words, one exchange entry and one routing entry, so the lists nested in a
// station are stored with content and not just as empty lists.
std::string Document(int kind)
{
    TableDocument document;
    for (LONG type : {kTypeFremdStation, kTypeDvStation, kTypeKvStation})
    {
        std::unique_ptr<NamedTableElement> station = HbCreateStation(type, "Station " + std::to_string(type));
        station->m_words = {1, 2, 3};
        station->m_exchange[0].push_back({{1, 2, 3, 4}});
        station->m_routing.push_back({{1, 2, 3, 4, 5, 6, 7}});
        document.Stations().Add(station);
    }
    return document.Write(kind);
}

std::string LinkFileWith(int links)
{
    // The process id keeps runs side by side apart, and the unlink before the file is opened drops
    // a leftover of the same name, whose blocks would otherwise get into the seed.
    const std::string path = "/tmp/hostbridge-seed-" + std::to_string(::getpid()) + ".lnk";
    ::unlink(path.c_str());
    {
        // This scope ends the CLinkFile before the file is read back below, so the seed is taken
        // only after the object has let go of it.
        CLinkFile file(path, true, 1, 1);
        DWORD first = 0;
        std::vector<HbLinkEntry> entries;
        // The fourth field counts from 1 and the last cycles through 0 to 3, so entries differ:
        // with 25 links the final one holds 25 and 0.
        for (int i = 0; i < links; ++i)
            entries.push_back({1, 2, 0x145504, i + 1, 3, i % 4});
        file.EnsureOpen();
        file.WriteList(first, entries);
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ::unlink(path.c_str());
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    using zelfuzz::HostbridgeFile;
    zelfuzz::SeedWriter seeds(argc, argv);
    // Document creates its stations by type number, so the classes are registered before the first
    // call to it.
    HbRegisterStationClasses();
    seeds.Add("table_kind0", Tagged(HostbridgeFile::TableKind0, Document(0)));
    seeds.Add("table_kind2", Tagged(HostbridgeFile::TableKind2, Document(2)));
    seeds.Add("table_empty", Tagged(HostbridgeFile::TableKind2, TableDocument().Write(2)));
    seeds.Add("links_one_block", Tagged(HostbridgeFile::LinkFile, LinkFileWith(3)));
    seeds.Add("links_two_blocks", Tagged(HostbridgeFile::LinkFile, LinkFileWith(25)));
    return seeds.Finish();
}
