// Seeds of the block decoder: the program, data and system data blocks that the builder
// assembles from the test projects (every language, subroutines with parameters, protected
// units, data block tabs, system block parameters, wizard and library records, an area 3
// above 64 KB), each as a whole image behind the byte that takes it so.
#include <testing/BlockFixtures.h>
#include "BlockServers.h"

#include <fuzz/SeedWriter.h>
#include <win/TaskMem.h>

#include <string>

namespace
{

std::string Assembled(zelfuzz::BlockServers& servers, FakeBlockProject& project, LONG type, LONG number, LONG version)
{
    BYTE* pBlock = nullptr;
    LONG nBlock = 0;
    std::string image;
    if (SUCCEEDED(servers.builder->AssembleBlock(&project, servers.sig, type, number, version, FALSE, FALSE, FALSE,
                                                 &pBlock, &nBlock, nullptr, nullptr)) &&
        pBlock != nullptr)
        image.assign(reinterpret_cast<const char*>(pBlock), static_cast<size_t>(nBlock));
    CoTaskMemFree(pBlock);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    zelfuzz::BlockServers servers;
    int n = 0;
    for (const blockfixtures::Fixture& fixture : blockfixtures::kFixtures)
    {
        IBlockZelRetrieve* pUnknown = nullptr;
        if (FAILED(ZelCreateInstance<FakeBlockProject>(IBlockZelRetrieve::iid, reinterpret_cast<void**>(&pUnknown))))
            return 1;
        CComPtr<FakeBlockProject> project;
        project.Attach(static_cast<FakeBlockProject*>(pUnknown));
        fixture.fill(*project);
        const std::string tag = std::to_string(n++);
        const struct
        {
            const char* name;
            LONG type;
            LONG number;
            LONG version;
        } blocks[] = {{"program", 1, 1, fixture.version}, {"data", 2, 1, 2}, {"system", 3, 0, 0}};
        for (const auto& block : blocks)
        {
            const std::string image = Assembled(servers, *project, block.type, block.number, block.version);
            if (!image.empty())
                seeds.Add(std::string(block.name) + "_" + tag, std::string(1, '\x80') + image);
        }
    }
    return seeds.Finish();
}
