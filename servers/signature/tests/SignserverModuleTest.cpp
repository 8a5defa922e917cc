// Creation of the server through the class registry: from an empty registry, after the
// library registered itself, and with the library missing.
#include "Signserver/SigZelInterfaces.h"

#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const char* const kServerLibrary = ZEL_SIGNSERVER_LIBRARY;

class SignserverModuleTest : public ::testing::Test
{
protected:
    zeltest::ScopedRegistry m_registry;
};

TEST_F(SignserverModuleTest, EmptyRegistryKnowsNoServer)
{
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"SigZelServer.SigZelServer", &clsid), CO_E_CLASSSTRING);
    CComPtr<ISigZelServer> server;
    EXPECT_EQ(server.CoCreateInstance(u"SigZelServer.SigZelServer"), CO_E_CLASSSTRING);
    EXPECT_EQ(server.CoCreateInstance(CLSID_SigZelServer), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(server, nullptr);
}

TEST_F(SignserverModuleTest, SelfRegisteredServerAnswersByProgId)
{
    ASSERT_EQ(ZelRegisterServerLibrary(kServerLibrary), S_OK);

    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"SigZelServer.SigZelServer", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SigZelServer);
    std::string progId;
    ASSERT_EQ(ZelProgIdFromClsid(CLSID_SigZelServer, &progId), S_OK);
    EXPECT_EQ(progId, SIGZEL_PROGID_SERVER_1);

    CComPtr<ISigZelServer> server;
    ASSERT_EQ(server.CoCreateInstance(u"SigZelServer.SigZelServer"), S_OK);
    ASSERT_EQ(server->CreateInstructionSignatures(nullptr), S_OK) << "zelkor.sig beside the library";
    CComPtr<ISigZelSignature> signature;
    ASSERT_EQ(server->GetSignature(510, 0, &signature), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(server->GetSignatureName(510, 0, &name), S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), u"LD");
    SysFreeString(name);

    // The signature and parameter classes serve the project model's subroutine signatures.
    CComPtr<ISigZelSignature> subroutine;
    ASSERT_EQ(subroutine.CoCreateInstance(CLSID_SigZelSignature), S_OK);
    ASSERT_EQ(signature->CopyTo(subroutine), S_OK);
    ASSERT_EQ(server->AddSignature(SIGZEL_ID_CALL, 2, u"Filler", subroutine), S_OK);
    CComPtr<ISigZelParameter> param;
    ASSERT_EQ(param.CoCreateInstance(u"SigZelServer.SigZelParameter"), S_OK);
    ASSERT_EQ(param->SetDataTypes(0x10), S_OK);
    ASSERT_EQ(subroutine->AddParameter(param, nullptr), S_OK);
    int size = 0;
    ASSERT_EQ(server->GetSignatureParameterCount(SIGZEL_ID_CALL, 2, &size), S_OK);
    EXPECT_EQ(size, 2);
    CComPtr<ISigZelParameter> added;
    ASSERT_EQ(server->GetSignatureParameter(SIGZEL_ID_CALL, 2, 1, &added), S_OK);
    EXPECT_EQ(added->GetSize(&size), S_OK);
    EXPECT_EQ(size, 8);

    EXPECT_EQ(ZelUnregisterServerLibrary(kServerLibrary), S_OK);
    CComPtr<ISigZelServer> after;
    EXPECT_EQ(after.CoCreateInstance(u"SigZelServer.SigZelServer"), CO_E_CLASSSTRING);
}

TEST_F(SignserverModuleTest, MissingLibraryFailsCleanly)
{
    zeltest::TempDir dir;
    const std::string missing = (dir.Path() / "libSignserver.so").string();
    EXPECT_EQ(ZelRegisterServerLibrary(missing.c_str()), CO_E_DLLNOTFOUND);

    // Registered, but the library has gone since.
    const ZelClassRegistration entry = {CLSID_SigZelServer, SIGZEL_PROGID_SERVER_1, SIGZEL_PROGID_SERVER,
                                        "Zelkor Signature Server", "Apartment"};
    ASSERT_EQ(ZelRegisterInprocServer(entry, missing.c_str()), S_OK);
    CComPtr<ISigZelServer> server;
    EXPECT_EQ(server.CoCreateInstance(u"SigZelServer.SigZelServer"), CO_E_DLLNOTFOUND);
    EXPECT_EQ(server, nullptr);
}

} // namespace
