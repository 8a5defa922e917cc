// The projects whose bodies and files seed the project fuzz targets.
#pragma once

#include "Sysbase/project/PdProject.h"

#include "FullProject.h"
#include "OlderProjectBodies.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <fuzz/RecordRoundTrip.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelfuzz
{

inline std::string BodyOf(const PdProject& project)
{
    return StoredBytes(project);
}

// The file a project saves to, read back; empty when the save fails.
inline std::string FileOf(PdProject& project)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zel-seed-" + std::to_string(getpid()) + ".pdp");
    if (project.SavePrj(CString(path.c_str())) != 0)
        return std::string();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Named projects: a new one, one with a few settings away from their defaults, and one with
// every part filled (units in three languages, tables, a chart, data pages, wizard records,
// a password).
inline std::vector<std::pair<std::string, std::unique_ptr<PdProject>>> SeedProjects()
{
    std::vector<std::pair<std::string, std::unique_ptr<PdProject>>> projects;
    projects.emplace_back("new", std::make_unique<PdProject>());
    auto pNamed = std::make_unique<PdProject>();
    pNamed->SetName(EXString("Plant"));
    pNamed->SetAddressMode(1);
    pNamed->SetStatusMode(2);
    pNamed->SetBaudRate(9);
    pNamed->SystemBlockData().GetProtection().SetRestrictionClass(3);
    projects.emplace_back("named", std::move(pNamed));
    auto pFull = std::make_unique<PdProject>();
    zeltest::FillProject(*pFull);
    projects.emplace_back("full", std::move(pFull));
    return projects;
}

// The bodies of every older version (0 to 15), each checked to read back whole; a body that
// does not is reported, so that the seeds never drift from the reader unnoticed.
inline std::vector<std::pair<std::string, std::string>> OlderBodies(bool& bAllRead)
{
    std::ifstream in(ZEL_SYSBLOCK_FORMAT5, std::ios::binary);
    const std::string format5((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, std::string>> bodies;
    bAllRead = !format5.empty();
    for (int v = 0; v < 16; ++v)
    {
        const std::string body = zeltest::OlderBody(v, format5);
        CCompMemFile file;
        file.Write(body.data(), static_cast<UINT>(body.size()));
        file.SeekToBegin();
        const LONG status = ZelCatchStatus(
            [&]
            {
                PdProject project;
                project.Retrieve(file);
                return file.GetRemaining() == 0 ? LONG{0} : LONG{-1};
            });
        if (status != 0)
        {
            std::fprintf(stderr, "the body of version %d does not read back whole (0x%X)\n", v,
                         static_cast<unsigned>(status));
            bAllRead = false;
        }
        bodies.emplace_back("v" + std::to_string(v), body);
    }
    return bodies;
}

} // namespace zelfuzz
