// The AS-Interface master commands, run as a sequence of ordinary requests of a connection
// server (operating mode, reads and debug writes of the process image). Both the server
// object and the host's proxy use them, each on its own ICommZel.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>

// Where the master sits in the process image: the status byte (I), the control byte (Q),
// the first of the eight answer words (AI) and the command word (AQ), as byte offsets.
struct CommZelAsiOffsets
{
    int status;
    int control;
    int input;
    int output;
};

// The master's version text (at most 14 characters) in task memory.
HRESULT CommZelAsiMasterVersion(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                WCHAR** ppVersion);
HRESULT CommZelAsiChangeSlaveAddress(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                     BYTE oldAddress, BYTE newAddress);
// A new record in task memory, the caller's from before the exchange (also on failure).
HRESULT CommZelAsiExtTotalConfiguration(ICommZel* comm, const sCOMMZel_NETWORK_INFO& dest, const CommZelAsiOffsets& at,
                                        sASI_EXT_TOTAL_CONFIG** ppConfig);

// The result that a master status byte stands for.
HRESULT CommZelAsiStatus(BYTE status);
// How long the master gets to answer, in milliseconds ("ASiRespTimeout", else 5).
DWORD CommZelAsiResponseTime();
