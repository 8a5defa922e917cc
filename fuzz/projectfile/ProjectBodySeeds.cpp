// Seeds of the project-body target: the stored bodies of the seed projects.
#include "ProjectSeeds.h"

#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    for (auto& [name, pProject] : zelfuzz::SeedProjects())
        seeds.Add("body_" + name, zelfuzz::BodyOf(*pProject));
    return seeds.Finish();
}
