// The transport modules register themselves and hand out their objects by ProgID.
#include <LinksevenInterfaces/ICommZelL4.h>

#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace
{

TEST(TransportModules, RegisterAndCreateByProgId)
{
    // Declared ahead of the loop, so it outlives every transport that the loop creates.
    zeltest::ScopedRegistry registry;
    const struct
    {
        const char* library;
        const char16_t* progId;
        CLSID clsid;
    } modules[] = {
        {ZEL_APILINK_LIBRARY, u"CommZelL4.API", CLSID_API},
        {ZEL_CORDLINK_LIBRARY, u"CommZelL4.Brightcord", CLSID_Brightcord},
        {ZEL_TAPILINK_LIBRARY, u"CommZelL4.TAPI", CLSID_TAPI},
        {ZEL_TCPLINK_LIBRARY, u"CommZelL4.TCPIP", CLSID_TCPIP},
        {ZEL_RADIOLINK_LIBRARY, u"CommZelL4.Radio", CLSID_Radio},
        {ZEL_DOSLINK_LIBRARY, u"CommZelL4.QnDOS", CLSID_QnDOS},
        {ZEL_SRADIOLINK_LIBRARY, u"CommZelL4.BrightRadio", CLSID_BrightRadio},
        {ZEL_USBLINK_LIBRARY, u"CommZelL4.BrightUSB", CLSID_BrightUSB},
    };
    for (const auto& m : modules)
    {
        // Registration comes first because the ProgID lookup and the creation below depend on what
        // it wrote. A failed ASSERT ends the whole test, so the later modules in the table then go
        // unchecked; the message names the library that failed.
        ASSERT_EQ(ZelRegisterServerLibrary(m.library), S_OK) << m.library;
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(m.progId, &clsid), S_OK);
        EXPECT_EQ(clsid, m.clsid);
        CComPtr<ICommZelL4> transport;
        ASSERT_EQ(transport.CoCreateInstance(m.clsid), S_OK);
        LONG eleven = 0;
        EXPECT_EQ(transport->Is11bit(&eleven), S_OK);
        // QueryInterface stores a counted reference, which this pointer gives back at the end of
        // each pass, before transport lets go of the object.
        CComPtr<IUnknown> points;
        EXPECT_EQ(transport->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&points)), S_OK);
    }
}

} // namespace
