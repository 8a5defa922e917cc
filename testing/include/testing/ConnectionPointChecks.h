// Checks shared by the tests of connection-point containers.
#pragma once

#include <com/ConnectionPoint.h>

#include <gtest/gtest.h>

// The container behind `object` enumerates exactly one connection point, for sinks of
// `sinkIid`, and it is the one FindConnectionPoint gives; the enumerator steps, skips,
// resets and clones as enumerators do.
inline void ExpectTheOneConnectionPoint(IUnknown* object, REFIID sinkIid)
{
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(object->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    EXPECT_EQ(container->EnumConnectionPoints(nullptr), E_POINTER);
    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    ASSERT_NE(points, nullptr);
    IConnectionPoint* fetched[2] = {};
    ULONG count = 0;
    EXPECT_EQ(points->Next(2, fetched, &count), S_FALSE);
    ASSERT_EQ(count, 1u);
    CComPtr<IConnectionPoint> first;
    first.Attach(fetched[0]);
    IID iid{};
    EXPECT_EQ(first->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, sinkIid);
    CComPtr<IConnectionPoint> found;
    ASSERT_EQ(container->FindConnectionPoint(sinkIid, &found), S_OK);
    EXPECT_EQ(found.p, first.p);
    EXPECT_EQ(points->Next(1, fetched, nullptr), S_FALSE);
    EXPECT_EQ(points->Reset(), S_OK);
    CComPtr<IEnumConnectionPoints> copy;
    ASSERT_EQ(points->Clone(&copy), S_OK);
    EXPECT_EQ(points->Skip(1), S_OK);
    EXPECT_EQ(points->Skip(1), S_FALSE);
    IConnectionPoint* again = nullptr;
    ASSERT_EQ(copy->Next(1, &again, nullptr), S_OK);
    EXPECT_EQ(again, first.p);
    again->Release();
}
