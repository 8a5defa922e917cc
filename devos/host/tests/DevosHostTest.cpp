// The drivers' host: the online interface finds the seeded softbus device once the host has
// started, only one transport is ever there, and the host ends only what it loaded.
#include <devoshost/DevosHost.h>

#include <Onlinegate/Onlinegate.h>
#include <kernel/IoManager.h>
#include <mtransk/TranLib.h>
#include <sbusk/SbusShell.h>

#include <gtest/gtest.h>
#include <testing/TempDir.h>

namespace
{

size_t Transports()
{
    return IoGetDeviceInterfaces(kTransportInterfaceClass).size();
}

TEST(DevosHostTest, TheSeededSoftbusDeviceOpensOnceTheHostRuns)
{
    zeltest::ScopedRegistry registry;
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_DRIVER);

    ASSERT_TRUE(DevosHostStart());
    const LONG handle = SCP_open("SOFTBUS");
    EXPECT_GE(handle, 0) << SCP_get_errno();
    EXPECT_EQ(SCP_close(handle), 0);
    ASSERT_TRUE(DevosHostStart());
    EXPECT_EQ(Transports(), 1u);

    DevosHostStop();
    EXPECT_EQ(Transports(), 0u);
    EXPECT_EQ(SCP_open("SOFTBUS"), -1);
    EXPECT_EQ(SCP_get_errno(), SCP_ERR_NO_DRIVER);
}

TEST(DevosHostTest, DriversLoadedByOthersAreUsedAndLeftAlone)
{
    zeltest::ScopedRegistry registry;
    DRIVER_OBJECT* sbusk = KhLoadDriver(u"sbusk", &SbuskDriverEntry);
    DEVICE_OBJECT* sbuskPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(sbusk, &sbuskPdo), STATUS_SUCCESS);
    DRIVER_OBJECT* mtransk = KhLoadDriver(u"mtransk", &MtranskDriverEntry);
    DEVICE_OBJECT* mtranskPdo = nullptr;
    ASSERT_EQ(KhAddAndStartDevice(mtransk, &mtranskPdo), STATUS_SUCCESS);

    EXPECT_TRUE(DevosHostStart());
    EXPECT_EQ(Transports(), 1u);
    DevosHostStop();
    EXPECT_EQ(Transports(), 1u);
    const LONG handle = SCP_open("SOFTBUS");
    EXPECT_GE(handle, 0) << SCP_get_errno();
    SCP_close(handle);

    KhRemoveDevice(mtranskPdo);
    KhUnloadDriver(mtransk);
    KhRemoveDevice(sbuskPdo);
    KhUnloadDriver(sbusk);
}

} // namespace
