// Masks the secret bytes of a controller PDU before anything prints or dumps it: the
// scrambled password of a Legitimize Password job. Header only, for every layer that
// traces PDUs (the protocol server's trace, the transports' hex dumps).
#pragma once

#include <win/WinTypes.h>

// Overwrites the password bytes of `pdu` (a copy the caller owns) with '*'; returns
// whether anything was masked. Any length is safe.
inline bool ZelMaskPduSecrets(BYTE* pdu, int length)
{
    // User data (type 7), function 0, class 5 (security), subfunction 1 (legitimize): the
    // scrambled password follows the data header at bytes 22..29.
    if (pdu == nullptr || length < 18 || pdu[0] != 0x32 || pdu[1] != 7 || pdu[10] != 0)
        return false;
    if ((pdu[15] & 0x3F) != 5 || pdu[16] != 1)
        return false;
    bool masked = false;
    for (int i = 22; i < 30 && i < length; ++i)
    {
        pdu[i] = '*';
        masked = true;
    }
    return masked;
}
