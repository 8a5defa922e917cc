// Seeds of the project-file target: saved files (first byte even: the whole file) and bodies
// of every version (first byte odd: the body behind a valid current header).
#include "ProjectSeeds.h"

#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    for (auto& [name, pProject] : zelfuzz::SeedProjects())
    {
        const std::string file = zelfuzz::FileOf(*pProject);
        if (!file.empty())
            seeds.Add("file_" + name, std::string(1, '\0') + file);
        seeds.Add("body_" + name, std::string(1, '\1') + zelfuzz::BodyOf(*pProject));
    }
    bool bAllRead = false;
    for (const auto& [name, body] : zelfuzz::OlderBodies(bAllRead))
        seeds.Add("body_" + name, std::string(1, '\1') + body);
    return bAllRead ? seeds.Finish() : 1;
}
