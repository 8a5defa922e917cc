// Seeds of the project-file target: saved files (first byte even: the whole file), bodies of
// every version (first byte odd: the body behind a valid current header), and a saved
// instruction library (second bit: checked as a library).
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
    PdProject library;
    library.SetProjectType(1);
    library.SetName(EXString("Valves"));
    library.SetGuid(GUID{0x2468ACE0, 0x1357, 0x9BDF, {8, 7, 6, 5, 4, 3, 2, 1}});
    const std::string libraryFile = zelfuzz::FileOf(library);
    if (!libraryFile.empty())
        seeds.Add("library", std::string(1, '\2') + libraryFile);
    bool bAllRead = false;
    for (const auto& [name, body] : zelfuzz::OlderBodies(bAllRead))
        seeds.Add("body_" + name, std::string(1, '\1') + body);
    return bAllRead ? seeds.Finish() : 1;
}
