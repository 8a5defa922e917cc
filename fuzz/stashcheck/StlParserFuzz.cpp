// Arbitrary bytes parsed as statement-list text: the first byte picks editor text, an import
// file or a single operand, the rest is the input. Mnemonics come from the shipped signature
// server. The parse ends with one of its documented results, every operand is whole, and the
// error log holds a report for each counted error.
#include "Stashcheck/StlParser.h"

#include <SigServerLoader.h>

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
    for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2))
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static zeltest::ScopedSigServer server;
    static PdStlParser parser;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 3) == 2)
    {
        parser.SetInputText(input);
        const LONG result = parser.ParseOperand();
        Check(result == 0 || result == 1 || result == PD_E_STL_TOKEN_OVERFLOW);
        const StlOperandRecord* pOperand = nullptr;
        if (parser.GetOperand(pOperand))
            Check(pOperand != nullptr && pOperand->name.size() <= 23);
        return 0;
    }
    std::string log;
    if (data[0] & 1)
        parser.SetImportFile(input);
    else
        parser.SetInputText(input);
    parser.SetErrorLog(&log);
    int errors = -1;
    const LONG result = parser.ParseProgramText(errors);
    Check(result == 0 || result == 1 || result == PD_E_STL_TOKEN_OVERFLOW);
    Check(result != 0 || errors == parser.GetErrorCount());
    // Each report is framed by two line ends.
    Check(CountReports(log) >= 2 * static_cast<size_t>(parser.GetErrorCount()));
    for (const auto& [key, block] : parser.GetProgramBlocks())
    {
        Check(key.first >= 1000 && key.first <= 1002);
        for (const PdBlkNetwork& network : block.networks)
            for (const StlLineElement& element : network.elements)
                for (const auto& operand : element.operands)
                    Check(operand != nullptr && operand->name.size() <= 23);
        for (size_t i = 1; i < block.locals.size(); ++i)
            Check(block.locals[i - 1].section <= block.locals[i].section);
    }
    return 0;
}
