// PdParseDriver: what the two text parsers' drivers share: the scanner they read their tokens
// from, their stack depth and reset flag, and how the result of a parse is told. Each driver
// runs its own generated tables (RunTables); the scanner's context holds what the actions
// built.
#pragma once

#include <win/WinTypes.h>

#include <memory>

class PdScanner;

class PdParseDriver
{
public:
    PdParseDriver(const PdParseDriver&) = delete;
    PdParseDriver& operator=(const PdParseDriver&) = delete;
    virtual ~PdParseDriver();

    // One parse of the input set last: 0 when it was accepted (possibly after reported
    // syntax errors and recovery), 1 when it was abandoned, the driver's own result when its
    // stack overflowed, and the driver's token-overflow code when a token reached the token
    // buffer's capacity.
    LONG Parse();

    // Set together with each new input; the next Parse starts afresh and clears it.
    void SetReset() { m_bReset = true; }
    bool IsReset() const { return m_bReset; }
    int GetDepth() const { return m_nDepth; }

protected:
    PdParseDriver(std::unique_ptr<PdScanner> pScanner, int depth, LONG stackOverflowResult, LONG tokenOverflowCode);

    PdScanner& Scanner() const { return *m_pScanner; }
    // The generated driver over the scanner: 0 accepted, anything else abandoned.
    virtual int RunTables() = 0;

private:
    std::unique_ptr<PdScanner> m_pScanner;
    int m_nDepth;
    LONG m_nStackOverflowResult;
    LONG m_nTokenOverflowCode;
    bool m_bReset = true;
};
