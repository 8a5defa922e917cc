// The features object: loading a record, the answers of its queries, and its failures.
#include "FeatTestHelpers.h"
#include "FeatTestRecord.h"

#include <gtest/gtest.h>

namespace
{

using featzel_test::FeaturesFrom;
using featzel_test::kValidFile;
using featzel_test::TakeText;

// Loads features objects from record text and checks what their queries return. Tests start either
// from an empty object or from one that already holds kValidFile, and the expected numbers in the
// tables come from that text, so a change to it has to be followed here. Out values are preset to
// 7 or -1, which are neither TRUE nor FALSE, so that an answer can be told from a value left
// alone.
CComPtr<IDeviceZelFeatures2> Empty()
{
    CComPtr<IDeviceZelFeatures2> features;
    EXPECT_EQ(
        ZelCreateInstance<featzel::CDeviceZelFeatures>(IDeviceZelFeatures2::iid, reinterpret_cast<void**>(&features)),
        S_OK);
    return features;
}

TEST(CDeviceZelFeatures, EmptyObjectAnswersNothing)
{
    auto f = Empty();
    BOOL flag = 7;
    LONG value = 7;
    LPOLESTR text = nullptr;
    EXPECT_EQ(f->IsCPUMx(&flag), E_UNEXPECTED);
    EXPECT_EQ(f->GetMemoryLimits(5, &value), E_UNEXPECTED);
    EXPECT_EQ(f->GetDeviceType(&text), E_UNEXPECTED);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(value, 7) << "a failing query leaves the out value alone";
    LONG length = 0;
    BYTE* bytes = nullptr;
    EXPECT_EQ(f->DeSerializeToBuffer(&length, &bytes), E_UNEXPECTED);
    // The null pointer is reported even though the object is empty, so that check comes before the
    // one for a loaded record.
    EXPECT_EQ(f->IsCPUMx(nullptr), E_POINTER);
}

TEST(CDeviceZelFeatures, LoadingABuffer)
{
    auto f = Empty();
    EXPECT_EQ(f->SerializeUsingBuffer(0, nullptr), ZelResult(0xA0060005)) << "nothing to load: ask the device";
    EXPECT_EQ(f->SerializeUsingBuffer(5, nullptr), E_POINTER);
    // Both arguments are bad here and the negative length wins; with a positive length the null
    // buffer is a pointer error, as the line before shows.
    EXPECT_EQ(f->SerializeUsingBuffer(-1, nullptr), E_INVALIDARG);

    std::string good = kValidFile;
    ASSERT_EQ(f->SerializeUsingBuffer(static_cast<LONG>(good.size()), reinterpret_cast<BYTE*>(good.data())), S_OK);

    // A malformed list is refused and the record held so far stays.
    std::string bad = kValidFile;
    // M9 is not one of the models, so the whole text is refused.
    bad.replace(bad.find("model M2"), 8, "model M9");
    EXPECT_EQ(f->SerializeUsingBuffer(static_cast<LONG>(bad.size()), reinterpret_cast<BYTE*>(bad.data())),
              E_INVALIDARG);
    LPOLESTR text = nullptr;
    // Still reading 0120 shows that the failed load did not clear or half replace the record.
    ASSERT_EQ(f->GetDeviceVersion(&text), S_OK);
    EXPECT_EQ(TakeText(text), "0120");

    // What it hands out loads into another object as the same record.
    LONG length = 0;
    BYTE* bytes = nullptr;
    ASSERT_EQ(f->DeSerializeToBuffer(&length, &bytes), S_OK);
    // The length is needed to build the string, and the copy must be made before the buffer is
    // freed.
    const std::string copy(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
    CoTaskMemFree(bytes);
    EXPECT_EQ(copy.rfind("format zelkor-dvp 1\ndevice CPU M2\n", 0), 0u);
    auto other = FeaturesFrom(copy);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->GetDeviceType(&text), S_OK);
    EXPECT_EQ(TakeText(text), "CPU M2");
}

TEST(CDeviceZelFeatures, AnswersFromItsRecord)
{
    auto f = FeaturesFrom(kValidFile);
    ASSERT_NE(f, nullptr);
    using BoolQuery = HRESULT (IDeviceZelFeatures2::*)(BOOL*);
    // Each entry pairs a member function pointer with its answer, so one loop covers queries of
    // the same signature. A further query needs only a new row.
    const std::pair<BoolQuery, BOOL> flags[] = {
        {&IDeviceZelFeatures2::IsCPUM2, TRUE},
        {&IDeviceZelFeatures2::IsCPUM3, FALSE},
        {&IDeviceZelFeatures2::IsCPUMx, TRUE},
        {&IDeviceZelFeatures2::IsCPULx, FALSE},
        {&IDeviceZelFeatures2::IsCPUM3P, FALSE},
        {&IDeviceZelFeatures2::IsChinaCPU, FALSE},
        {&IDeviceZelFeatures2::IsRetentiveRangeSupported, TRUE},
        {&IDeviceZelFeatures2::IsL4PWDSupported, TRUE},
        {&IDeviceZelFeatures2::IsForceSupported, FALSE},
        {&IDeviceZelFeatures2::IsReadTODSupported, TRUE},
        {&IDeviceZelFeatures2::IsWriteTODSupported, FALSE},
        {&IDeviceZelFeatures2::IsIMAddressingSupported, TRUE},
        {&IDeviceZelFeatures2::IsGatherStatusSupported, TRUE},
        {&IDeviceZelFeatures2::IsDefineStatusSupported, FALSE},
        // Page support follows the page's count.
        {&IDeviceZelFeatures2::IsOutputTableSupported, TRUE},
        {&IDeviceZelFeatures2::IsAIFiltersSupported, TRUE},
    };
    for (const auto& [query, expected] : flags)
    {
        BOOL value = -1;
        // The ->* operator is applied to the raw interface pointer, because the smart pointer does
        // not offer it.
        ASSERT_EQ((f.p->*query)(&value), S_OK);
        EXPECT_EQ(value, expected);
    }
    using CountQuery = HRESULT (IDeviceZelFeatures2::*)(LONG*);
    // The pulse structure version of 0 is a real answer: the call succeeds and overwrites the
    // preset -1.
    const std::pair<CountQuery, LONG> counts[] = {
        {&IDeviceZelFeatures2::GetTotalOutputTable, 2},
        {&IDeviceZelFeatures2::GetTotalDIFilters, 20},
        {&IDeviceZelFeatures2::GetTotalPulseCatch, 16},
        {&IDeviceZelFeatures2::GetTotalIntelligentModules, 2},
        {&IDeviceZelFeatures2::GetTotalModules, 7},
        {&IDeviceZelFeatures2::GetTotalDataLogs, 2},
        {&IDeviceZelFeatures2::GetTotalDataLogRecordSize, 512},
        {&IDeviceZelFeatures2::GetSDBPulseStructVersion, 0},
        {&IDeviceZelFeatures2::GetSDBDIFilterStructVersion, 1},
        {&IDeviceZelFeatures2::GetPTOSpeed, 1},
    };
    for (const auto& [query, expected] : counts)
    {
        LONG value = -1;
        ASSERT_EQ((f.p->*query)(&value), S_OK);
        EXPECT_EQ(value, expected);
    }
}

TEST(CDeviceZelFeatures, QueriesWithArguments)
{
    auto f = FeaturesFrom(kValidFile);
    ASSERT_NE(f, nullptr);
    BOOL b = -1;
    // The query runs as the argument, before the body of the lambda, so b already holds its answer
    // when it is compared. Capturing b by reference is what makes this work.
    const auto yes = [&](HRESULT hr) { return hr == S_OK && b == TRUE; };
    const auto no = [&](HRESULT hr) { return hr == S_OK && b == FALSE; };
    EXPECT_TRUE(yes(f->IsPortSupported(1, &b)));
    EXPECT_TRUE(no(f->IsPortSupported(2, &b))) << "a port the controller lacks is a plain no";
    // Baud rates are kept per port: code 4 is accepted on port 0 and refused on port 1. Port 5
    // does not exist and gives a plain no, not an error.
    EXPECT_TRUE(yes(f->IsBaudRateSupported(0, 4, &b)));
    EXPECT_TRUE(no(f->IsBaudRateSupported(1, 4, &b)));
    EXPECT_TRUE(no(f->IsBaudRateSupported(5, 0, &b)));
    EXPECT_TRUE(yes(f->IsDeviceProtocolSupported(0, 1, 1, 1, &b)));
    EXPECT_TRUE(no(f->IsDeviceProtocolSupported(1, 1, 1, 1, &b)));
    EXPECT_TRUE(yes(f->IsHSCSupported(2, &b)));
    EXPECT_TRUE(no(f->IsHSCSupported(1, &b)));
    // Modes are kept per counter: counter 2 has mode 5 but not mode 4, and the absent counter 9 is
    // again a plain no.
    EXPECT_TRUE(yes(f->IsHSCModeSupported(2, 5, &b)));
    EXPECT_TRUE(no(f->IsHSCModeSupported(2, 4, &b)));
    EXPECT_TRUE(no(f->IsHSCModeSupported(9, 0, &b)));
    EXPECT_TRUE(yes(f->IsPTOLinearAccelSupported(0, &b)));
    EXPECT_TRUE(no(f->IsPTOLinearAccelSupported(1, &b)));
    EXPECT_TRUE(no(f->IsPTOLinearAccelSupported(2, &b)));
    EXPECT_TRUE(yes(f->IsPgmMCSizeSupported(2, &b)));
    EXPECT_TRUE(no(f->IsPgmMCSizeSupported(1, &b)));

    LONG v = -1;
    EXPECT_EQ(f->GetMemoryLimits(6, &v), S_OK);
    EXPECT_EQ(v, 1024);
    EXPECT_EQ(f->GetMemoryLimits(20, &v), S_OK);
    EXPECT_EQ(v, 2);
    // Unlike a missing port, a memory type without an answer is an error, for 14 just as for the
    // negative number. FeatRecord::Memory would give 0 for an absent type, so the object has to
    // tell the two apart itself.
    EXPECT_EQ(f->GetMemoryLimits(14, &v), E_INVALIDARG);
    EXPECT_EQ(f->GetMemoryLimits(-1, &v), E_INVALIDARG);
    EXPECT_EQ(f->GetMemoryLimits(5, nullptr), E_POINTER);
}

TEST(CDeviceZelFeatures, TimerResolutionByTimerAndInstruction)
{
    auto f = FeaturesFrom(kValidFile);
    ASSERT_NE(f, nullptr);
    struct Case
    {
        LONG timer;
        LONG instruction;
        HRESULT result;
        LONG ms;
    };
    // A timer answers only to instructions of its own kind. Timer 0 is retentive and gives 1 ms
    // with 501 but is refused with 500; timer 3 is the reverse. Timer 7 is the last one accepted,
    // at 100 ms, and 8 is out of range.
    const Case cases[] = {
        {0, 501, S_OK, 1},           {2, 856, S_OK, 10},         {3, 500, S_OK, 1},
        {4, 502, S_OK, 10},          {7, 505, S_OK, 100},        {7, 857, S_OK, 100},
        {6, 507, S_OK, 100},         {0, 500, E_INVALIDARG, -1}, // a retentive timer in a TON
        {3, 501, E_INVALIDARG, -1},                              // a plain timer in a TONR
        {8, 500, E_INVALIDARG, -1},                              // beyond the controller's timers
        {-1, 500, E_INVALIDARG, -1}, {3, 503, E_INVALIDARG, -1}, // not a timer instruction
    };
    for (const Case& c : cases)
    {
        // Preset anew for each case, so that a refused call can be seen to leave it at -1 and no
        // earlier result is carried over.
        LONG ms = -1;
        EXPECT_EQ(f->GetTimerResolution(c.timer, c.instruction, &ms), c.result) << c.timer << " " << c.instruction;
        EXPECT_EQ(ms, c.ms) << c.timer << " " << c.instruction;
    }
}

TEST(CDeviceZelFeatures, OpcodeSupportThroughItsOwnInterface)
{
    auto f = FeaturesFrom(kValidFile);
    ASSERT_NE(f, nullptr);
    CComPtr<IDeviceZelOpcode> opcodes;
    ASSERT_EQ(ZelQueryInterface(f.p, &opcodes), S_OK);
    BOOL b = -1;
    // The record lists the opcodes the controller lacks, so 0xFE93 is refused for being listed and
    // 0xFE23 is supported for not being listed.
    EXPECT_EQ(opcodes->IsOpcodeSupported(0xFE93, &b), S_OK);
    EXPECT_EQ(b, FALSE);
    EXPECT_EQ(opcodes->IsOpcodeSupported(0xFE23, &b), S_OK);
    EXPECT_EQ(b, TRUE);
    EXPECT_EQ(opcodes->IsENOSupported(&b), S_OK);
    EXPECT_EQ(b, TRUE);

    // Every interface leads back to the same object.
    CComPtr<IDeviceZelFeatures> base;
    ASSERT_EQ(ZelQueryInterface(opcodes.p, &base), S_OK);
    // COM promises a stable pointer only for IUnknown; other interface pointers of one object may
    // differ, so identity is compared through it.
    CComPtr<IUnknown> one;
    CComPtr<IUnknown> two;
    ASSERT_EQ(ZelQueryInterface(base.p, &one), S_OK);
    ASSERT_EQ(ZelQueryInterface(f.p, &two), S_OK);
    EXPECT_EQ(one.p, two.p);
    CComPtr<IDeviceZelFeatureServer> server;
    // The feature server is a class of its own, so its interface must not be reachable from a
    // features object.
    EXPECT_EQ(ZelQueryInterface(f.p, &server), E_NOINTERFACE);
}

} // namespace
