// CPDUTrace: the readable trace of every PDU sent and received, switched on by the
// registry values "Dump" or "DumpMsg". Every read stays inside the PDU.
#pragma once

#include <win/WinTypes.h>

#include <string>

class CPDUTrace
{
public:
    // Reads the switch.
    CPDUTrace();
    // A trace with the switch as given (tests, the fuzz target).
    explicit CPDUTrace(bool on) : m_bOn(on) {}

    bool IsOn() const { return m_bOn; }
    // Writes the decoded PDU to the debugger output when the switch is on.
    void Trace(const BYTE* pdu, int length, bool isResponse);
    // The text between the start and end lines (what Trace writes), whatever the switch.
    std::string Decode(const BYTE* pdu, int length, bool isResponse);

    static std::string ErrorText(int errorClassAndCode);
    static std::string AccessResultText(BYTE result);

private:
    bool m_bOn;
    // Memory types of the items of the last Read request, for the Read response.
    BYTE m_readTypes[20] = {};
    int m_nReadTypes = 0;
};
