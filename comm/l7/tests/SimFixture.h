// A protocol server talking to a simulated controller through the in-process transport,
// over an access point whose logical device is set up in the test registry.
#pragma once

#include "CCommSettings.h"
#include "CCommZelL7.h"
#include "CDeviceConfig.h"
#include "CommRegistry.h"
#include "TestRegistry.h"

#include <PlcSim/CSimController.h>
#include <PlcSim/CSimTransport.h>

#include <com/ComPtr.h>

#include <gtest/gtest.h>

#include <memory>

class SimFixture : public RegistryFixture
{
protected:
    void SetUp() override
    {
        const std::string names = std::string(kLogNamesKey) + "\\SIM";
        commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "SIMTCP");
        CDeviceConfig::SetValue("SIMTCP", "DeviceID", "MSTCP");
        commreg::DeleteValue(HKEY_LOCAL_MACHINE, kDebugCommKey, "MaxPDUSize");
        commreg::DeleteValue(HKEY_LOCAL_MACHINE, kCommunicationsKey, "PasswordMask");
        ASSERT_EQ(ZelCreateInstance<CCommZelL7>(ICommZelL7::iid, reinterpret_cast<void**>(&m_server)), S_OK);
        m_impl = static_cast<CCommZelL7*>(m_server.p);
        m_impl->SetTransportCreator(
            [this](REFCLSID clsid, ICommZelL4** pp)
            {
                m_created = clsid;
                const HRESULT hr = CSimTransport::Create(m_plc, pp);
                m_transport = static_cast<CSimTransport*>(*pp);
                m_keepTransport = *pp;
                return hr;
            });
        ASSERT_EQ(m_server->SetAccessPointByName(u"SIM"), S_OK);
        m_dest.m_eNetworkType = eCOMMZel_NETWORK_TYPE_Tarvic;
        m_dest.m_nPROFIBUSAddress = 2;
    }

    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    // The last transport created, kept alive for inspection after the server closed it.
    CComPtr<ICommZelL4> m_keepTransport;
    CComPtr<ICommZelL7> m_server;
    CCommZelL7* m_impl = nullptr;
    CSimTransport* m_transport = nullptr; // held by m_keepTransport
    CLSID m_created{};
    sCOMMZel_NETWORK_INFO m_dest{};
    int m_softBaud = -1;
};
