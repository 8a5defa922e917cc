// Reads and checks the instruction signature file ("zelkor.sig").
#pragma once

#include "SigRecord.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace sigzel
{

// A malformed signature file: names the file and the line.
class SigFileError final : public std::runtime_error
{
public:
    SigFileError(const std::string& file, int line, const std::string& what);
    int Line() const { return m_line; }

private:
    int m_line;
};

class SigFileReader final
{
public:
    // Parses and validates the whole text; throws SigFileError on the first fault.
    static std::vector<SigInstruction> Parse(const std::string& text, const std::string& fileName);
    static std::vector<SigInstruction> ReadFile(const std::string& path);

    // The checks that callers rely on, on an already parsed list (throws SigFileError).
    static void Validate(const std::vector<SigInstruction>& sigs, const std::string& fileName);
};

} // namespace sigzel
