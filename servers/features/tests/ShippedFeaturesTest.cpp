// The shipped "Features.dvp": it loads, names every controller the system
// knows, and answers what the other parts of the system rely on.
#include "FeatTestHelpers.h"
#include "FeatTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>

namespace
{

using featzel_test::TakeText;

// One expected record of the shipped file. The version is written as four digits without a dot,
// and Get relies on that length.
struct Controller
{
    const char* type;
    const char* version;
    // Must match a name in kModelTests. Its first letter also decides the answers expected from
    // IsCPULx and IsCPUMx, so the K models belong to neither family.
    const char* model;
};

// Every controller type and version of the family, as the feature file must hold them.
const Controller kControllers[] = {
    {"CPU K0", "0100", "K0"},   {"CPU K1", "0100", "K1"},   {"CPU L1", "0110", "L1"}, {"CPU L2", "0111", "L2"},
    {"CPU L3", "0102", "L3"},   {"CPU L4", "0102", "L4"},   {"CPU M1", "0110", "M1"}, {"CPU M2", "0100", "M2"},
    {"CPU M2", "0101", "M2"},   {"CPU M2", "0120", "M2"},   {"CPU M3", "0100", "M3"}, {"CPU M3", "0101", "M3"},
    {"CPU M3", "0120", "M3"},   {"CPU M3", "0201", "M3"},   {"CPU M4", "0120", "M4"}, {"CPU M4", "0201", "M4"},
    {"CPU M4X", "0201", "M4X"}, {"CPU M3P", "0201", "M3P"},
};

using ModelTest = HRESULT (IDeviceZelFeatures2::*)(BOOL*);
// Ties a model name to the method that tests for it, so that loops can ask the questions by name.
struct ModelQuery
{
    const char* model;
    ModelTest test;
};
// Needs an entry for each model in kControllers and for each name in the order list further down,
// whose search result is used without a check for "not found".
const ModelQuery kModelTests[] = {
    {"K0", &IDeviceZelFeatures2::IsCPUK0},   {"K1", &IDeviceZelFeatures2::IsCPUK1},
    {"L1", &IDeviceZelFeatures2::IsCPUL1},   {"L2", &IDeviceZelFeatures2::IsCPUL2},
    {"L3", &IDeviceZelFeatures2::IsCPUL3},   {"L4", &IDeviceZelFeatures2::IsCPUL4},
    {"M1", &IDeviceZelFeatures2::IsCPUM1},   {"M2", &IDeviceZelFeatures2::IsCPUM2},
    {"M3", &IDeviceZelFeatures2::IsCPUM3},   {"M4", &IDeviceZelFeatures2::IsCPUM4},
    {"M4X", &IDeviceZelFeatures2::IsCPUM4X}, {"M3P", &IDeviceZelFeatures2::IsCPUM3P},
};

// The memory types that callers ask for.
const LONG kAskedMemoryTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 20, 21};

// The V bytes of the retentive range 0 that the system block sets by default.
LONG DefaultRetentiveBytes(const std::string& model, int version)
{
    // The version arrives as a decimal number, "0201" as 201, so 200 separates the releases from
    // 02.00 on from the older ones. M4 gets 5120 bytes at 0120 and 10240 at 0201.
    if (model == "L1")
        return 1024;
    if (model == "L2")
        return 4096;
    if (model == "M1" || model == "M2")
        return 2048;
    if (model == "M4")
        return version >= 200 ? 10240 : 5120;
    if (model == "M4X" || model == "M3P")
        return 10240;
    // Any model not named above ends up here, so a new model silently takes the M3 values until it
    // gets its own line.
    return version >= 200 ? 8192 : 5120; // M3 table: M3, K0, K1, L3, L4
}

// Loads the feature file afresh for each test, so no test sees objects left by another.
class ShippedFeatures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HRESULT hr = E_FAIL;
        m_server = featzel_test::ServerFrom(ZEL_FEATURES_FILE, &hr);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_server
        // without checking it.
        ASSERT_EQ(hr, S_OK) << "the shipped feature file must load";
    }

    // Looks a record up and hands it out through the second interface. If the look-up fails the
    // result is null, and the reason is available through hr.
    CComPtr<IDeviceZelFeatures2> Get(const char16_t* type, const char16_t* version, HRESULT* hr = nullptr)
    {
        CComPtr<IDeviceZelFeatures> features;
        const HRESULT result = m_server->GetAtFromString(type, version, &features);
        if (hr != nullptr)
            *hr = result;
        CComPtr<IDeviceZelFeatures2> second;
        if (SUCCEEDED(result))
        {
            // A fatal ASSERT would not compile here, since it needs a function returning void. On
            // failure the pointer stays null and callers notice that.
            EXPECT_EQ(ZelQueryInterface(features.p, &second), S_OK);
        }
        return second;
    }

    CComPtr<IDeviceZelFeatures2> Get(const Controller& c)
    {
        // Widens character by character, which is right for the plain ASCII names in kControllers.
        const std::u16string type(c.type, c.type + std::strlen(c.type));
        const std::u16string version(c.version, c.version + 4);
        return Get(type.c_str(), version.c_str());
    }

    CComPtr<IDeviceZelFeatureServer> m_server;
};

TEST_F(ShippedFeatures, NamesEveryControllerOnce)
{
    // Equal sizes and a hit for each listed pair together mean that the file holds these
    // controllers and no others.
    const auto table = featzel::FeatTable::Load(ZEL_FEATURES_FILE);
    EXPECT_EQ(table.All().size(), std::size(kControllers));
    for (const Controller& c : kControllers)
        EXPECT_GE(table.IndexOf(c.type, c.version), 0) << c.type << " " << c.version;
}

// Each record is asked for every model, so besides the right yes this proves that the other
// answers are no.
TEST_F(ShippedFeatures, ModelTestsAnswerExactlyTheirModel)
{
    for (const Controller& c : kControllers)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.version);
        auto f = Get(c);
        ASSERT_NE(f, nullptr);
        for (const ModelQuery& q : kModelTests)
        {
            // Starts at -1, which is neither TRUE nor FALSE, so a method that returns S_OK without
            // writing an answer fails the comparison.
            BOOL is = -1;
            // The raw pointer is needed because ->* does not go through a smart pointer's
            // operator->.
            ASSERT_EQ((f.p->*q.test)(&is), S_OK);
            EXPECT_EQ(is, std::strcmp(q.model, c.model) == 0 ? TRUE : FALSE) << q.model;
        }
        BOOL lx = -1;
        BOOL mx = -1;
        ASSERT_EQ(f->IsCPULx(&lx), S_OK);
        ASSERT_EQ(f->IsCPUMx(&mx), S_OK);
        EXPECT_EQ(lx, c.model[0] == 'L' ? TRUE : FALSE);
        EXPECT_EQ(mx, c.model[0] == 'M' ? TRUE : FALSE);
        // The lambda hands the text straight to TakeText, which frees it. If the pointer stays
        // null, TakeText returns an empty string and the comparison fails.
        EXPECT_EQ(TakeText(
                      [&]
                      {
                          LPOLESTR t = nullptr;
                          f->GetDeviceType(&t);
                          return t;
                      }()),
                  c.type);
        EXPECT_EQ(TakeText(
                      [&]
                      {
                          LPOLESTR t = nullptr;
                          f->GetDeviceVersion(&t);
                          return t;
                      }()),
                  c.version);
    }
}

TEST_F(ShippedFeatures, AnswersWhatCallersAskOfEveryController)
{
    for (const Controller& c : kControllers)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.version);
        auto f = Get(c);
        ASSERT_NE(f, nullptr);
        for (LONG type : kAskedMemoryTypes)
        {
            LONG value = -1;
            EXPECT_EQ(f->GetMemoryLimits(type, &value), S_OK) << "memory type " << type;
            EXPECT_GE(value, 0);
        }
        LONG v = 0;
        // Type 5 is the V memory. It must hold the default retentive range, so a CPU M3 at 0201
        // needs at least 8192 bytes.
        ASSERT_EQ(f->GetMemoryLimits(5, &v), S_OK);
        EXPECT_GE(v, DefaultRetentiveBytes(c.model, std::stoi(c.version))) << "default retentive range exceeds V";

        BOOL port0 = FALSE;
        BOOL rate = FALSE;
        ASSERT_EQ(f->IsPortSupported(0, &port0), S_OK);
        EXPECT_TRUE(port0);
        ASSERT_EQ(f->IsBaudRateSupported(0, 0, &rate), S_OK);
        EXPECT_TRUE(rate) << "9.6 kbit/s on port 0 reaches every controller";

        // Every timer has one resolution for exactly one kind of timer instruction.
        LONG timers = 0;
        // Type 7 gives the number of timers, so valid timer numbers run from 0 to one below it.
        ASSERT_EQ(f->GetMemoryLimits(7, &timers), S_OK);
        for (LONG t = 0; t < timers; ++t)
        {
            LONG plain = 0;
            LONG retentive = 0;
            // The codes 500 and 501 ask for the plain and the retentive kind. Success of the call
            // itself tells whether the timer is of that kind.
            const bool isPlain = f->GetTimerResolution(t, 500, &plain) == S_OK;
            const bool isRetentive = f->GetTimerResolution(t, 501, &retentive) == S_OK;
            // Being unequal means exactly one kind answered. A timer in both kinds or in neither
            // fails.
            EXPECT_NE(isPlain, isRetentive) << "timer " << t;
            EXPECT_TRUE(std::set<LONG>({1, 10, 100}).count(isPlain ? plain : retentive)) << "timer " << t;
        }

        // The counter and port questions that callers loop over are answered.
        for (LONG counter = 0; counter < 10; ++counter)
        {
            BOOL s = -1;
            // Only the call has to succeed; whether the controller has the counter is left open.
            EXPECT_EQ(f->IsHSCSupported(counter, &s), S_OK);
        }
        LONG version = -1;
        EXPECT_EQ(f->GetSDBCommStructVersion(&version), S_OK);
        EXPECT_TRUE(version == 0 || version == 1);

        CComPtr<IDeviceZelOpcode> opcodes;
        // Opcode questions sit on a separate interface of the same object, reached by a query.
        ASSERT_EQ(ZelQueryInterface(f.p, &opcodes), S_OK);
        BOOL call = FALSE;
        ASSERT_EQ(opcodes->IsOpcodeSupported(0xD5, &call), S_OK);
        EXPECT_TRUE(call) << "every controller calls subroutines";
    }
}

// Guards against a model that also says yes to an earlier question. If an M3P record answered
// IsCPUM3 with yes, the search would stop at M3, because M3 is asked before M3P.
TEST_F(ShippedFeatures, ModelQueriesInTheOrderOfTheTypeMaskFindEachModel)
{
    // The type mask asks K1, L1 ... M4X in this order and takes the first yes.
    const char* const order[] = {"K1", "L1", "L2", "L3", "L4", "M1", "M2", "M3", "M3P", "M4", "M4X"};
    for (const Controller& c : kControllers)
    {
        auto f = Get(c);
        ASSERT_NE(f, nullptr);
        const char* first = "none";
        for (const char* model : order)
        {
            const auto q = std::find_if(std::begin(kModelTests), std::end(kModelTests),
                                        [&](const ModelQuery& m) { return std::strcmp(m.model, model) == 0; });
            // Reset for each question, so a call that writes nothing counts as a no and an earlier
            // answer cannot carry over.
            BOOL is = FALSE;
            (f.p->*q->test)(&is);
            if (is)
            {
                first = model;
                break;
            }
        }
        // K0 is not in the list, so its record must get through all questions without a yes.
        EXPECT_STREQ(first, std::strcmp(c.model, "K0") == 0 ? "none" : c.model) << c.type;
    }
}

// The spelling a caller passes and the spelling the record gives back: "CPU M3 REL 02.01" with
// "02.01" must find "CPU M3" with "0201".
struct CallerIds
{
    const char16_t* type;
    const char16_t* version;
    const char* canonicalType; // null: no record
    const char* canonicalVersion;
};

// Types and versions that other parts of the system write into their code,
// in the form they pass them.
const CallerIds kCallerIds[] = {
    {u"CPU L1", u"0110", "CPU L1", "0110"}, // project converters
    {u"CPU L2", u"0111", "CPU L2", "0111"},
    {u"CPU L3", u"0102", "CPU L3", "0102"},
    {u"CPU L4", u"0102", "CPU L4", "0102"},
    {u"CPU M1", u"0110", "CPU M1", "0110"},            // converters' fall-back model
    {u"CPU M1 REL 01.10", u"01.10", "CPU M1", "0110"}, // default device of new projects
    {u"CPU M3 REL 02.01", u"02.01", "CPU M3", "0201"}, // identity read from a controller
    {u"CPU M3", u"02.01", "CPU M3", "0201"},           // type list and dialogs
    {u"CPU M2", u"01.00", "CPU M2", "0100"},           // module wizard's version check
    {u"CPU M2", u"01.01", "CPU M2", "0101"},
    {u"PDS K9", u"0100", nullptr, nullptr}, // the converters' old device: replaced by CPU M1
    {u"CPU M3", u"0299", nullptr, nullptr}, // a release the file does not know
};

TEST_F(ShippedFeatures, TypesAndVersionsThatCallersHardCode)
{
    for (const CallerIds& c : kCallerIds)
    {
        // The trace needs a real string, so rows without a record show up as "absent".
        SCOPED_TRACE(c.canonicalType != nullptr ? c.canonicalType : "absent");
        HRESULT hr = S_OK;
        auto f = Get(c.type, c.version, &hr);
        if (c.canonicalType == nullptr)
        {
            // An unknown type and an unknown release of a known type give the same error code, and
            // no object comes back.
            EXPECT_EQ(hr, ZelResult(0xA0060005));
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        LPOLESTR text = nullptr;
        ASSERT_EQ(f->GetDeviceType(&text), S_OK);
        EXPECT_EQ(TakeText(text), c.canonicalType);
        ASSERT_EQ(f->GetDeviceVersion(&text), S_OK);
        EXPECT_EQ(TakeText(text), c.canonicalVersion);
    }
}

TEST_F(ShippedFeatures, TypeListEntriesFitTheirRecord)
{
    LONG count = 0;
    sDEVICEZel_TYPE_AND_VERSION* list = nullptr;
    ASSERT_EQ(m_server->GetAllTypesAndVersions(TRUE, 1, &count, &list), S_OK);
    ASSERT_EQ(count, static_cast<LONG>(std::size(kControllers)));
    for (LONG i = 0; i < count; ++i)
    {
        const std::string type(list[i].aszDeviceType);
        const std::string version(list[i].aszDeviceVersion);
        // Matches the reader's own limit, which refuses types longer than 31 characters.
        EXPECT_LT(type.size(), 32u);
        // Here versions come with a dot, as in "02.01". The length is checked fatally because the
        // next lines index up to character 4.
        ASSERT_EQ(version.size(), 5u);
        EXPECT_EQ(version[2], '.');
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version[0])) &&
                    std::isdigit(static_cast<unsigned char>(version[4])));
    }
    // The caller owns the list. It is a single block, so one call frees all entries.
    CoTaskMemFree(list);
}

} // namespace
