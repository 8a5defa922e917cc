// IOnlineGate: the online interface of the device operating system, through which the
// device-layer transport hands its request blocks to the bus and serial drivers. The gate
// is the Onlinegate library unless a test puts its own in place.
#pragma once

#include <win/WinTypes.h>

class IOnlineGate
{
public:
    virtual ~IOnlineGate() = default;

    // A handle for the access point, negative on failure.
    virtual LONG SCP_open(const char* accessPoint) = 0;
    // 0 when the block went out; any other value is a send failure.
    virtual LONG SCP_send(LONG handle, WORD length, const BYTE* block) = 0;
    // Timeout 0 polls and returns at once, -1 waits without limit. 0 with *received set
    // when an answer came; when nothing came the buffer keeps what it held.
    virtual LONG SCP_receive(LONG handle, LONG timeout, WORD* received, WORD size, BYTE* buffer) = 0;
    virtual LONG SCP_close(LONG handle) = 0;
    // The error number of the last failed call.
    virtual LONG SCP_get_errno() = 0;
};

inline constexpr LONG kOnlineGateNoMasters = 0x31A;

// The gate of this process's transport objects (the Onlinegate library unless one is set).
IOnlineGate* CurrentOnlineGate();
void SetCurrentOnlineGate(IOnlineGate* gate);
