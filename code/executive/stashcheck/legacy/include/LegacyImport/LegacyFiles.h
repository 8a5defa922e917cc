// Reading the files of a legacy set from disk into the byte records that the readers take.
// Nothing here throws: a failure of the file layer becomes SC_LEGACY_FILE_CORRUPT.
#pragma once

#include "LegacyImport/PlinDOSDecode.h"
#include "LegacyImport/Pre30Decode.h"

#include <optional>
#include <vector>

// Larger legacy files than this are refused as corrupt: the old products never wrote them.
inline constexpr std::size_t LEGACY_MAX_FILE = 16u * 1024u * 1024u;

// Reads base path + extension; the file name is matched without regard to letter case.
// Returns 0 with the bytes, 0 with no bytes for a file that is absent, or
// SC_LEGACY_FILE_CORRUPT for one that exists but cannot be read whole.
LONG LoadLegacyFile(const CString& basePath, const char* pszExtension, std::optional<std::vector<BYTE>>& bytes);

// The path of the file base path + extension as it is on disk, its name matched without
// regard to letter case; the path as asked for when there is no such file.
CString FindLegacyFile(const CString& basePath, const char* pszExtension);

// The whole set of each format, read by its base path; 0 or SC_LEGACY_FILE_CORRUPT.
LONG LoadPre30Files(const CString& basePath, Pre30Files& files);
LONG LoadPlinDOSFiles(const CString& basePath, PlinDOSFiles& files);

// The validations over a path, as the service layer calls them: SC_LEGACY_WRONG_EXTENSION
// for another extension, SC_LEGACY_MODE_REFUSED when new projects take programming mode 1
// (pre-3.0 only), SC_LEGACY_FILE_CORRUPT for a missing or wrong file, else 0.
LONG ValidatePre30Project(const CString& path, LONG lDefaultProgrammingMode);
LONG ValidatePlinDOSProject(const CString& path);

// Reads and decodes a whole set from the path of its ".prj" or ".vpu" file.
LONG ReadPre30Project(const CString& path, Pre30Project& project);
LONG ReadPlinDOSProject(const CString& path, PlinDOSProject& project);
