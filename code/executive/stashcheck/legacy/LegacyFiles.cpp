// The file layer of the legacy readers: whole files into memory, failures into a status.
#include "LegacyImport/LegacyFiles.h"

#include <win/NamedFile.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace
{

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The path of the file, or of a file in the same folder whose name differs only in case.
std::optional<std::filesystem::path> FindFile(const std::string& wanted)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(wanted);
    // An exact match wins before the folder is searched, so the case-blind search decides only
    // when the name as written is not there.
    if (fs::is_regular_file(path, error))
        return path;
    // A bare file name has no parent, so the current folder is searched.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = path.filename().string();
    // Uses the error-code forms, so a folder that cannot be opened or read ends the search as not
    // found and does not throw. With several names that differ only in case, the first one listed
    // is taken.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (SameNoCase(it->path().filename().string(), name) && it->is_regular_file(error))
            return it->path();
    }
    return std::nullopt;
}

} // namespace

// Reads base path plus extension. A missing file is no failure: the status is 0 and bytes stays
// empty, which differs from a present file of length zero. A file that is there but cannot be read
// gives SC_LEGACY_FILE_CORRUPT.
LONG LoadLegacyFile(const CString& basePath, const char* pszExtension, std::optional<std::vector<BYTE>>& bytes)
{
    bytes.reset();
    try
    {
        const std::optional<std::filesystem::path> path = FindFile(basePath.Str() + pszExtension);
        if (!path)
            return 0;
        // A FIFO, a device or a folder at the name is not a legacy file: it is refused without
        // waiting on it.
        std::string read;
        if (ZelReadNamedFile(path->c_str(), read, LEGACY_MAX_FILE) != 0)
            return SC_LEGACY_FILE_CORRUPT;
        std::vector<BYTE> data(read.begin(), read.end());
        bytes = std::move(data);
        return 0;
    }
    catch (...)
    {
        // Whatever was thrown, running out of memory included, becomes the one status, and the
        // caller sees no half-made result.
        bytes.reset();
        return SC_LEGACY_FILE_CORRUPT;
    }
}

// Gives the name as it is really spelled on disk. When no file is found or the search throws, the
// wanted name comes back unchanged, so a result does not prove that the file exists.
CString FindLegacyFile(const CString& basePath, const char* pszExtension)
{
    const std::string wanted = basePath.Str() + pszExtension;
    try
    {
        if (const std::optional<std::filesystem::path> path = FindFile(wanted))
            return CString(path->string());
    }
    catch (...)
    {
    }
    return CString(wanted);
}

// Loads the files of a pre-3.0 set. Missing ones leave their member empty for the decoder to
// judge; the first unreadable one stops the loop, with the earlier members already filled.
LONG LoadPre30Files(const CString& basePath, Pre30Files& files)
{
    const std::pair<const char*, std::optional<std::vector<BYTE>>*> parts[] = {
        {".obc", &files.m_obc}, {".sym", &files.m_sym}, {".db1", &files.m_db1},
        {".cht", &files.m_cht}, {".cfg", &files.m_cfg},
    };
    for (const auto& [pszExtension, pBytes] : parts)
    {
        if (const LONG status = LoadLegacyFile(basePath, pszExtension, *pBytes))
            return status;
    }
    return 0;
}

// Works like LoadPre30Files, with the nine extensions of the PlinDOS set.
LONG LoadPlinDOSFiles(const CString& basePath, PlinDOSFiles& files)
{
    const std::pair<const char*, std::optional<std::vector<BYTE>>*> parts[] = {
        {".vpu", &files.m_vpu}, {".vmm", &files.m_vmm}, {".ch2", &files.m_ch2},
        {".sip", &files.m_sip}, {".svp", &files.m_svp}, {".syn", &files.m_syn},
        {".ttl", &files.m_ttl}, {".cmt", &files.m_cmt}, {".cjp", &files.m_cjp},
    };
    for (const auto& [pszExtension, pBytes] : parts)
    {
        if (const LONG status = LoadLegacyFile(basePath, pszExtension, *pBytes))
            return status;
    }
    return 0;
}

LONG ValidatePre30Project(const CString& path, LONG lDefaultProgrammingMode)
{
    // Tested before the disk is touched.
    if (lDefaultProgrammingMode == 1)
        return SC_LEGACY_MODE_REFUSED;
    if (LowerExtension(path).Str() != ".prj")
        return SC_LEGACY_WRONG_EXTENSION;
    std::optional<std::vector<BYTE>> obc;
    // The .prj file itself is not opened; the test is made on the .obc beside it. A missing .obc
    // passes this line with status 0 and reaches ValidatePre30Bytes as an empty optional.
    if (const LONG status = LoadLegacyFile(SplitLegacyPath(path).m_strBase, ".obc", obc))
        return status;
    return ValidatePre30Bytes(obc);
}

LONG ValidatePlinDOSProject(const CString& path)
{
    if (LowerExtension(path).Str() != ".vpu")
        return SC_LEGACY_WRONG_EXTENSION;
    std::optional<std::vector<BYTE>> vpu;
    // A missing file gets through here as an empty optional, which ValidatePlinDOSBytes answers
    // with SC_LEGACY_FILE_CORRUPT.
    if (const LONG status = LoadLegacyFile(SplitLegacyPath(path).m_strBase, ".vpu", vpu))
        return status;
    return ValidatePlinDOSBytes(vpu);
}

LONG ReadPre30Project(const CString& path, Pre30Project& project)
{
    // The bytes are needed only while decoding and are released on return.
    Pre30Files files;
    if (const LONG status = LoadPre30Files(SplitLegacyPath(path).m_strBase, files))
        return status;
    return DecodePre30Project(files, project);
}

LONG ReadPlinDOSProject(const CString& path, PlinDOSProject& project)
{
    PlinDOSFiles files;
    if (const LONG status = LoadPlinDOSFiles(SplitLegacyPath(path).m_strBase, files))
        return status;
    return DecodePlinDOSProject(files, project);
}
