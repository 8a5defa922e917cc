// ICommZelHost: the connection host process, which hands out the connection server of an
// access point.
#pragma once

#include <com/ComApi.h>
#include <com/Unknown.h>

struct ICommZelHost : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{763C91C1-7341-4869-811D-A3E795ABA942}");

    // The connection server of the named access point (names compared without case), asked
    // for riid; E_FAIL once the host is shutting down.
    virtual HRESULT QueryAccessInterface(LPCOLESTR pszAccessPoint, DWORD dwClientProcessId,
                                         REFIID riid, void** ppObject) = 0;
};
ZEL_DECLARE_IID(ICommZelHost);

// The host is found by this ProgID and created as a local server.
inline constexpr const char* COMMZELHOST_PROGID = "CommZelHost.CommZelHost";
