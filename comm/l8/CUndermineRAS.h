// CUndermineRAS: sets the data framing of the modem's line just before a call is placed, so
// that the call uses the frame of the connection record: 8 data bits and one stop bit, with
// even parity for the 11-bit frame and none for the 10-bit frame. Here the modem's device
// configuration is the terminal setting of its serial port. Nothing that fails stops the
// call: it is placed with the port as it was, and the failure is traced when the
// "DebugModem" switch is set.
#pragma once

#include "CModemPort.h"

#include <win/WinTypes.h>

#include <string>

class CUndermineRAS
{
public:
    // Reads the debug switch and chooses the device class.
    CUndermineRAS();

    // Rewrites the framing of the port's line (the device index is kept for the trace).
    void Apply(IModemPort* port, LONG deviceIndex, BOOL b11Bit);

    // The terminal control flags with the frame of the call set in them.
    static unsigned int Framed(unsigned int controlFlags, BOOL b11Bit);

    const std::string& DeviceClass() const { return m_deviceClass; }
    LONG DeviceIndex() const { return m_lDeviceIndex; }
    BOOL Is11Bit() const { return m_b11Bit; }

private:
    void Trace(const std::string& text) const;
    void TraceError(const char* step) const;

    std::string m_deviceClass;
    LONG m_lDeviceIndex = -1;
    BOOL m_b11Bit = FALSE;
    DWORD m_dwDebug = 0;
};
