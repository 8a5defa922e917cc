// A compile test whose project has a device profile: the device feature server loaded in a
// registry of the test's own, and a stand-in communication server, both put back at the end.
#pragma once

#include "NetcompileFixture.h"

#include "FakeCommZel.h"

#include <Sysbase/project/PdComServers.h>
#include <com/ClassRegistry.h>
#include <testing/TempDir.h>

namespace nctest
{

class DeviceProfileTest : public NetcompileTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ZelRegisterServerLibrary(ZEL_FEATSERVER_LIBRARY), S_OK);
        ASSERT_EQ(m_pFeatures.CoCreateInstance(CLSID_DeviceZelFeatureServer), S_OK);
        m_pComm = new FakeCommZel;
        m_pComm->AddRef();
        m_pOldComm = g_pIComm;
        m_pOldFeatures = g_pIDeviceZelFeatureServer;
        g_pIComm = m_pComm;
        g_pIDeviceZelFeatureServer = m_pFeatures;
        NetcompileTest::SetUp();
        ASSERT_EQ(g_pProject->CreateProfile(), S_OK);
    }
    void TearDown() override
    {
        NetcompileTest::TearDown();
        g_pIComm = m_pOldComm;
        g_pIDeviceZelFeatureServer = m_pOldFeatures;
        m_pComm->Release();
    }

    zeltest::ScopedRegistry m_Registry;
    CComPtr<IDeviceZelFeatureServer> m_pFeatures;
    FakeCommZel* m_pComm = nullptr;
    ICommZel* m_pOldComm = nullptr;
    IDeviceZelFeatureServer* m_pOldFeatures = nullptr;
};

} // namespace nctest
