// Writes answers of the device layer as DosBlockFuzz's seeds: a connection, a data answer,
// a life list and a bus report (argument: the seed folder).
#include "DosBlock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// A file that can't be opened is skipped, and the remaining seeds are still written.
void Write(const std::string& path, const std::vector<BYTE>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Builds a header from fixed fields, then appends a counting pattern in steps of 7 that wraps at
// 256: byte 36 is 252, byte 37 is 3.
std::vector<BYTE> Answer(dosrb::Kind kind, WORD response, size_t extra)
{
    dosrb::Fields fields;
    fields.number = 0x1A1B;
    fields.connection = 0x0301;
    fields.handle = 7;
    std::vector<BYTE> block = dosrb::Build(kind, fields);
    // Cuts or pads the block to the bare header, so that the extra bytes start right at its end.
    block.resize(dosrb::kHeaderSize);
    dosrb::PutWord(block.data(), dosrb::kResponseAt, response);
    for (size_t i = 0; i < extra; ++i)
        block.push_back(static_cast<BYTE>(i * 7));
    return block;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: DosBlockSeeder <seed-folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    Write(folder + "/establish", Answer(dosrb::Kind::Establish, 1, 0));
    Write(folder + "/connect", Answer(dosrb::Kind::Connect, 3, 20));
    Write(folder + "/data", Answer(dosrb::Kind::Receive, 1, 40));
    Write(folder + "/lifelist", Answer(dosrb::Kind::LifeList, 1, 127));
    std::vector<BYTE> report = Answer(dosrb::Kind::BusReport, 1, 60);
    // Set after Answer has filled the block, so neither the header nor the pattern can overwrite
    // the 41.
    dosrb::PutWord(report.data(), dosrb::kLineStatusAt, 41);
    Write(folder + "/busreport", report);
    return 0;
}
