// ServerStatus: what became of each of the system's shared servers when they were last
// created, as the program reports it at start-up.
#pragma once

#include <win/WinTypes.h>

#include <string>

// A server that creation did not get as far as asking for.
inline constexpr HRESULT PD_E_NOT_TRIED = ZelResult(0x8000000A);

// What happened to each server in the last creation: S_OK when it came up, else the failure
// of its last attempt. A server that did not get as far as being asked stays PD_E_NOT_TRIED.
struct PdComServerStatus
{
    HRESULT m_hrHost = PD_E_NOT_TRIED;        // the connection host (by its ProgID)
    HRESULT m_hrComm = PD_E_NOT_TRIED;        // the connection server of the access point
    HRESULT m_hrFeatures = PD_E_NOT_TRIED;    // the device feature server
    HRESULT m_hrSigServer = PD_E_NOT_TRIED;   // the signature server, creation and set-up
    HRESULT m_hrBlockwright = PD_E_NOT_TRIED; // the block builder
    // Why the connection host did not come up, in plain words (the folder or program and
    // what went wrong); empty when it came up or its failure has no more to tell.
    std::string m_strHostProblem;

    // The name of the first required server (signature server, then block builder) that did
    // not come up, null when both did.
    const char* FailedServer() const
    {
        if (FAILED(m_hrSigServer))
            return "SigZelServer";
        if (FAILED(m_hrBlockwright))
            return "BlockZel";
        return nullptr;
    }
};
