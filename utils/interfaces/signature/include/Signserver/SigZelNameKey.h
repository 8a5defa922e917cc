// SigZelNameKey: what names asked of a signature server are read under, for a caller that keeps
// them: the server, the name stamp it gave before the names were asked (so that a name changed
// in between is never kept under the stamp that came after it) and the code page the names are
// read in. A server that gives no stamp keeps nothing: it is asked every time.
#pragma once

#include <Signserver/SigZelInterfaces.h>

struct SigZelNameKey
{
    const ISigZelServer* pServer = nullptr;
    ULONGLONG stamp = 0;
    // The server gave a stamp.
    bool stamped = false;
    UINT codePage = 0;

    // The key of now for the server, the names to be read in the code page. Take it before
    // asking the server anything.
    static SigZelNameKey Now(ISigZelServer* pServer, UINT codePage)
    {
        SigZelNameKey key;
        key.pServer = pServer;
        key.stamped = pServer != nullptr && SUCCEEDED(pServer->GetNameStamp(&key.stamp));
        if (!key.stamped)
            key.stamp = 0;
        key.codePage = codePage;
        return key;
    }
    // Whether names kept under this key hold under now: from the same stamped server, under
    // the same stamp, in the same code page.
    bool Holds(const SigZelNameKey& now) const
    {
        return stamped && now.stamped && pServer == now.pServer && stamp == now.stamp && codePage == now.codePage;
    }
};
