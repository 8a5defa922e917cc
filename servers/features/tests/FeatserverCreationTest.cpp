// Creating the server's classes through the class registry: self-registration
// from an empty registry, ProgIDs, and a library that is missing.
#include "FeatTestHelpers.h"

#include "com/ClassRegistry.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace
{

const char* const kLibrary = ZEL_FEATSERVER_LIBRARY;

class FeatserverCreation : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
};

TEST_F(FeatserverCreation, FromAnEmptyRegistryAfterSelfRegistration)
{
    CComPtr<IDeviceZelFeatureServer> server;
    EXPECT_EQ(CoCreateInstance(CLSID_DeviceZelFeatureServer, nullptr, CLSCTX_ALL, IID_IDeviceZelFeatureServer,
                               reinterpret_cast<void**>(&server)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(server.CoCreateInstance(kDeviceZelFeatureServerVersionIndependentProgId), CO_E_CLASSSTRING);
    EXPECT_EQ(server, nullptr);

    ASSERT_EQ(ZelRegisterServerLibrary(kLibrary), S_OK);

    // The server finds the feature file copied beside its library.
    ASSERT_EQ(server.CoCreateInstance(kDeviceZelFeatureServerVersionIndependentProgId), S_OK);
    CComPtr<IDeviceZelFeatures> features;
    ASSERT_EQ(server->GetAtFromString(u"CPU M3 REL 02.01", u"02.01", &features), S_OK);
    BOOL m3 = FALSE;
    ASSERT_EQ(features->IsCPUM3(&m3), S_OK);
    EXPECT_TRUE(m3);

    // A profile made by its class id loads the server's serialised record.
    CComPtr<IDeviceZelFeatures2> profile;
    ASSERT_EQ(profile.CoCreateInstance(CLSID_DeviceZelFeatures), S_OK);
    LONG length = 0;
    BYTE* bytes = nullptr;
    ASSERT_EQ(server->DeSerializeToBuffer(u"CPU M3P", u"0201", &length, &bytes), S_OK);
    EXPECT_EQ(profile->SerializeUsingBuffer(length, bytes), S_OK);
    CoTaskMemFree(bytes);
    BOOL m3p = FALSE;
    ASSERT_EQ(profile->IsCPUM3P(&m3p), S_OK);
    EXPECT_TRUE(m3p);

    CComPtr<IDeviceZelFeatures> byProgId;
    ASSERT_EQ(byProgId.CoCreateInstance(kDeviceZelFeaturesProgId), S_OK);
    CLSID clsid{};
    ASSERT_EQ(ZelClsidFromProgId(kDeviceZelFeaturesVersionIndependentProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DeviceZelFeatures);
    ASSERT_EQ(ZelClsidFromProgId(kDeviceZelFeatureServerProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_DeviceZelFeatureServer);
}

TEST_F(FeatserverCreation, MissingLibraryFailsCleanly)
{
    EXPECT_EQ(ZelRegisterServerLibrary("/nonexistent/libFeatserver.so"), CO_E_DLLNOTFOUND);

    // A registration that names a library which is no longer there.
    const ZelClassRegistration entry{CLSID_DeviceZelFeatureServer, kDeviceZelFeatureServerProgId,
                                     kDeviceZelFeatureServerVersionIndependentProgId,
                                     "Zelkor Device Feature Server Class", "Apartment"};
    ASSERT_EQ(ZelRegisterInprocServer(entry, "/nonexistent/libFeatserver.so"), S_OK);
    CComPtr<IDeviceZelFeatureServer> server;
    EXPECT_EQ(server.CoCreateInstance(kDeviceZelFeatureServerVersionIndependentProgId), CO_E_DLLNOTFOUND);
    EXPECT_EQ(server, nullptr);

    // Registering the library again mends it.
    ASSERT_EQ(ZelRegisterServerLibrary(kLibrary), S_OK);
    EXPECT_EQ(server.CoCreateInstance(kDeviceZelFeatureServerVersionIndependentProgId), S_OK);
}

} // namespace
