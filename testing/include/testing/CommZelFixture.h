// A connection server over a protocol server that talks to a simulated controller through
// the in-process transport, on an access point set up in the test registry.
#pragma once

#include "CCommSettings.h"
#include "CCommZel.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CommRegistry.h"

#include <PlcSim/CSimController.h>
#include <PlcSim/CSimTransport.h>

#include <com/ComPtr.h>

#include <memory>
#include <string>

// Sets up the access point "SIM" and makes every new connection server talk to `plc`.
inline void UseSimulatedController(std::shared_ptr<CSimController> plc)
{
    const std::string names = std::string(kLogNamesKey) + "\\SIM";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SIMTCP");
    CDeviceConfig::SetValue("SIMTCP", "DeviceID", "MSTCP");
    CCommZel::SetProtocolServerFactory(
        [plc](ICommZelL7** pp)
        {
            const HRESULT hr = ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(pp));
            if (FAILED(hr))
                return hr;
            static_cast<CCommZelL7*>(*pp)->SetTransportCreator([plc](REFCLSID, ICommZelL4** transport)
                                                               { return CSimTransport::Create(plc, transport); });
            return S_OK;
        });
}

inline sCOMMZel_NETWORK_INFO SimDestination(LONG pid, LONG station = 2)
{
    sCOMMZel_NETWORK_INFO dest{};
    dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
    dest.m_nPROFIBUSAddress = station;
    dest.m_lProcessID = pid;
    return dest;
}
