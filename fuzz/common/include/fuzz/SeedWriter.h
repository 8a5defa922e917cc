// Writes the seed corpus of a fuzz target: the seed programs build valid inputs with the
// model's own writers and hand each one here under a name of its own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelfuzz
{

class SeedWriter final
{
public:
    // The folder is the program's first argument.
    SeedWriter(int argc, char** argv) : m_dir(argc > 1 ? argv[1] : "") {}

    void Add(const std::string& name, const void* pData, std::size_t nSize)
    {
        if (m_dir.empty())
            return;
        std::filesystem::create_directories(m_dir);
        std::ofstream out(m_dir / name, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
        m_bFailed = m_bFailed || !out.good();
        ++m_nCount;
    }

    void Add(const std::string& name, const std::string& bytes) { Add(name, bytes.data(), bytes.size()); }

    // The program's exit code: a corpus that could not be written, or none at all, fails the build.
    int Finish() const
    {
        if (m_dir.empty())
        {
            std::fprintf(stderr, "usage: <seed program> <folder>\n");
            return 2;
        }
        if (m_bFailed || m_nCount == 0)
        {
            std::fprintf(stderr, "no seeds written to %s\n", m_dir.c_str());
            return 1;
        }
        return 0;
    }

private:
    std::filesystem::path m_dir;
    std::size_t m_nCount = 0;
    bool m_bFailed = false;
};

} // namespace zelfuzz
