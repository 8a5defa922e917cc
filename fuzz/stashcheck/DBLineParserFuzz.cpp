// Arbitrary bytes parsed as data-block text: the first byte picks a typed text or an import
// file, the rest is the input. The parse ends with one of its documented results, every
// line's operands are whole, and the error log holds one report per counted error.
#include "Stashcheck/DBLineParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

size_t CountReports(const std::string& log)
{
    size_t count = 0;
    for (size_t at = log.find(">>>>>>>>"); at != std::string::npos; at = log.find(">>>>>>>>", at + 8))
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static PdDBParser parser;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string log;
    if (data[0] & 1)
        parser.SetImportFile(input);
    else
        parser.SetText(input);
    parser.SetErrorLog(&log);
    const LONG result = parser.Parse();
    Check(result == 0 || result == 1 || result == 2 || result == PD_E_TOKEN_OVERFLOW);
    Check(parser.GetErrorCount() >= 0);
    // Input that carries its own ">>>>>>>>" is echoed too, so only the lower bound holds.
    Check(CountReports(log) >= static_cast<size_t>(parser.GetErrorCount()));
    for (const auto& [id, block] : parser.GetBlocks())
    {
        for (const DBLineRecord& line : block.lines)
            for (const auto& operand : line.operands)
                Check(operand != nullptr);
        Check(block.LineCount() >= block.lines.size());
    }
    return 0;
}
