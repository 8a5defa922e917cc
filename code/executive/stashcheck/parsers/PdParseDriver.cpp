// What both text parsers' drivers share: their scanner, stack depth and the told result.
#include "Stashcheck/PdParseDriver.h"

#include "PdScanner.h"

// Runs one parse: restarts the scanner, calls the derived driver's RunTables and turns the outcome
// into a result code.
PdParseDriver::PdParseDriver(std::unique_ptr<PdScanner> pScanner, int depth, LONG stackOverflowResult,
                             LONG tokenOverflowCode)
    : m_pScanner(std::move(pScanner)), m_nDepth(depth), m_nStackOverflowResult(stackOverflowResult),
      m_nTokenOverflowCode(tokenOverflowCode)
{
}

PdParseDriver::~PdParseDriver() = default;

LONG PdParseDriver::Parse()
{
    PdScanner& scanner = Scanner();
    scanner.Restart();
    m_bReset = false;
    const int result = RunTables();
    // The overflow flags come before the table result, so a caller gets the specific code instead
    // of a plain 1.
    if (scanner.m_bTokenOverflow)
        return m_nTokenOverflowCode;
    if (scanner.m_bStackOverflow)
        return m_nStackOverflowResult;
    return result == 0 ? 0 : 1;
}
