// Seeds of the project-file target: saved files (first byte even: the whole file) and the
// bodies inside them (first byte odd: the body behind a valid header).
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
    return seeds.Finish();
}
