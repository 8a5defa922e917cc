// Reads and checks the device feature file ("Features.dvp") and the
// serialised records that controllers and projects hand over.
#pragma once

#include "FeatRecord.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace featzel
{

// A malformed feature file or record: names the file and the line (0 for a
// file that cannot be read).
class FeatFileError final : public std::runtime_error
{
public:
    FeatFileError(const std::string& file, int line, const std::string& what);
    int Line() const { return m_line; }

private:
    int m_line;
};

class FeatFileReader final
{
public:
    // The first line of every feature file and serialised record.
    static constexpr const char* kFormatLine = "format zelkor-dvp 1";

    // Parses and checks the whole text; throws FeatFileError on the first fault.
    // A file names at least one controller, and no type and version twice.
    static std::vector<FeatRecord> Parse(const std::string& text, const std::string& fileName);
    static std::vector<FeatRecord> ReadFile(const std::string& path);
    // A serialised record: the format line and exactly one record.
    static FeatRecord ParseOne(const std::string& text, const std::string& sourceName);

    // The serialised form of a record: the format line, then its own lines.
    static std::string Serialise(const FeatRecord& record);

    // The memory type numbers of the `memory` names, in file order.
    static const std::vector<std::pair<std::string, int>>& MemoryNames();
};

} // namespace featzel
