// The module finds every host call it uses under the host's export name.
#include <Hostbridge/host/HostApi.h>

#include <hostfake/FakeHost.h>

#include <gtest/gtest.h>

#include <algorithm>

TEST(HbHostTest, EveryHostCallIsFoundByTheHostsName)
{
    const auto names = HbHostCallNames();
    ASSERT_FALSE(names.empty());
    for (const auto& [name, found] : names)
        EXPECT_TRUE(found) << name;
    // The calls are looked up under the host's own names, not the table's member names.
    for (const char* name :
         {"HSTCopyObjectDuplicate", "HSTMoveObjectUpdateLinks", "HSTCreateFilter", "HSTAddFilterTextItem",
          "HSTFindObject", "HSTIsDeep", "HSTGetInverseRelID", "HSTEnterObjectSet", "HSTSetErrMode",
          "HSTGetTraceServiceNumber", "HSTHwGetLocation", "HSTTypeArrayRemoveAll", "HSTFlushDelayedError"})
    {
        EXPECT_NE(std::find_if(names.begin(), names.end(), [name](const auto& entry) { return entry.first == name; }),
                  names.end())
            << name;
    }
}

TEST(HbHostTest, TheHostsSearchFindsAnObjectByItsFilter)
{
    hostfake::FakeHost& host = hostfake::FakeHost::Instance();
    host.Reset();
    HSTOBJ container = host.AddContainer(0x1001, 1, "/tmp");
    const HbHostApi& api = HbHost();
    HSTOBJ first = api.CreateObject(0x2002, container);
    HSTOBJ second = api.CreateObject(0x2002, container);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    host.SetName(first, "A");
    host.SetName(second, "B");
    host.SetLongAttribute(second, 7, 42);
    HSTFILTER filter = api.CreateFilter();
    api.AddFilterTextItem(filter, 1, 32, "B");
    api.AddFilterNumItem(filter, 7, 32, 42);
    EXPECT_EQ(api.FindObject(container, 0x2002, filter), second);
    api.AddFilterNumItem(filter, 7, 32, 43);
    EXPECT_EQ(api.FindObject(container, 0x2002, filter), nullptr);
    api.DestroyFilter(filter);
    EXPECT_TRUE(host.filters.empty());
    host.Reset();
}
