// Seeds of the project-body target: the stored bodies of the seed projects and bodies of
// every older version.
#include "ProjectSeeds.h"

#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    for (auto& [name, pProject] : zelfuzz::SeedProjects())
        seeds.Add("body_" + name, zelfuzz::BodyOf(*pProject));
    bool bAllRead = false;
    for (const auto& [name, body] : zelfuzz::OlderBodies(bAllRead))
        seeds.Add("body_" + name, body);
    return bAllRead ? seeds.Finish() : 1;
}
