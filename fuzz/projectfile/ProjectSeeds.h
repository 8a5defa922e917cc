// The projects whose bodies and files seed the project fuzz targets.
#pragma once

#include "Sysbase/PdProject.h"

#include <Ifaceset/CCompMemFile.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelfuzz {

inline std::string BodyOf(const PdProject& project)
{
    CCompMemFile file;
    project.Store(file);
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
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

// Named projects: a new one and one with a name, a password and settings away from their
// defaults. The caller owns nothing; the projects live as long as the list.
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
    return projects;
}

} // namespace zelfuzz
