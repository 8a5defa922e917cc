// The interface and ids of the test server library (ZelComTestServer).
#pragma once

#include "com/Unknown.h"

struct ICounterTest : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E01}");
    virtual LONG Next() = 0;
};
ZEL_DECLARE_IID(ICounterTest);

inline constexpr CLSID CLSID_CounterTest = ZelGuidLiteral("{3E1A9C40-2B7D-4F61-8C0E-5A4B3C2D1E10}");
inline constexpr const char* kCounterProgId = "Zelkor.CounterTest.1";
inline constexpr const char* kCounterVersionIndependentProgId = "Zelkor.CounterTest";
