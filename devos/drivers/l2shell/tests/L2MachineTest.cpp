// The protocol machine's bus parameter check, the baud-rate tables and divisors, and the
// default timing values of the supervision.
#include <l2shell/L2Device.h>

#include <gtest/gtest.h>

namespace
{
using namespace l2;

amp_bus_params Active()
{
    amp_bus_params p;
    p.ownAddress = 2;
    p.highestAddress = 15;
    p.stationKind = 0x30;
    p.ttr = 23;
    p.tslot = 415;
    p.tid1 = 60;
    p.tid2 = 400;
    p.trdy = 20;
    p.inRing = 31;
    p.reportLength = 155;
    p.retries = 2;
    p.gap = 5;
    return p;
}

TEST(amp_bus_paramsTest, TheFirstFailingCheckNamesTheResult)
{
    struct Case
    {
        const char* what;
        void (*change)(amp_bus_params&);
        USHORT busMode;
        BYTE result;
    };
    const Case cases[] = {
        {"accepted", [](amp_bus_params&) {}, 0, 0},
        {"slot time too large", [](amp_bus_params& p) { p.tslot = 0x4000; }, 0, 23},
        {"third bound too small", [](amp_bus_params& p) { p.trdy = 10; }, 0, 26},
        {"quiet time bit 7", [](amp_bus_params& p) { p.tqui = 0x80; }, 0, 27},
        {"run mode", [](amp_bus_params& p) { p.runMode = 2; }, 0, 36},
        {"no ring membership", [](amp_bus_params& p) { p.ringMembership = 0; }, 0, 33},
        {"passive with address 127",
         [](amp_bus_params& p)
         {
             p.stationKind = 0;
             p.ownAddress = 127;
         },
         0, 19},
        {"passive with short slot",
         [](amp_bus_params& p)
         {
             p.stationKind = 0;
             p.tslot = 51;
         },
         0, 23},
        {"passive otherwise",
         [](amp_bus_params& p)
         {
             p.stationKind = 0;
             p.ttr = 0;
         },
         0, 0},
        {"odd kind", [](amp_bus_params& p) { p.stationKind = 0x10; }, 0, 21},
        {"highest above allowed", [](amp_bus_params& p) { p.highestAddress = 127; }, 0, 20},
        {"highest below own", [](amp_bus_params& p) { p.ownAddress = 20; }, 0, 19},
        {"no rotation time", [](amp_bus_params& p) { p.ttr = 0; }, 0, 22},
        {"no rotation time on dp", [](amp_bus_params& p) { p.ttr = 0; }, 0x2000, 0},
        {"first bound below third",
         [](amp_bus_params& p)
         {
             p.tid1 = 37;
             p.trdy = 40;
         },
         0, 24},
        {"second below first", [](amp_bus_params& p) { p.tid2 = 59; }, 0, 25},
        {"slot below second + 15", [](amp_bus_params& p) { p.tslot = 414; }, 0, 23},
        {"slave interval on dp", [](amp_bus_params& p) { p.minSlaveInterval = 65407; }, 0x2000, 28},
        {"chip value", [](amp_bus_params& p) { p.chip_value_1 = 16; }, 0, 30},
        {"retries", [](amp_bus_params& p) { p.retries = 16; }, 0, 31},
        {"no gap", [](amp_bus_params& p) { p.gap = 0; }, 0, 32},
        {"out of ring without period",
         [](amp_bus_params& p)
         {
             p.inRing = 0;
             p.outOfRing = 5;
             p.reportLength = 0;
         },
         0, 40},
        {"report not a multiple", [](amp_bus_params& p) { p.reportLength = 100; }, 0, 38},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        amp_bus_params p = Active();
        c.change(p);
        EXPECT_EQ(amp_check_bus_params(p, 126, c.busMode), c.result);
    }
}

TEST(AmpBaudTest, CodesIndexesAndDivisorsAgree)
{
    struct Case
    {
        USHORT code;
        BYTE index;
        USHORT divisor;
    };
    const Case cases[] = {{0, 0, 1249}, {1, 1, 624}, {2, 2, 127}, {3, 3, 63}, {4, 4, 23},
                          {7, 6, 7},    {8, 7, 3},   {10, 8, 1},  {11, 9, 0}, {12, 11, 263}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(baud_code_to_index(c.code), c.index);
        EXPECT_EQ(baud_index_to_code(c.index), c.code);
        EXPECT_EQ(amp_baud_divisor(c.index), c.divisor);
    }
    EXPECT_EQ(baud_code_to_index(5), 3); // unknown codes run at 187.5 kbit/s
    EXPECT_EQ(baud_index_to_code(5), 0xFF);
}

TEST(TimingDefaultsTest, UnsetTimesAreComputedFromTheBusParameters)
{
    BusConfig sulvic;
    sulvic.highest_adr = 126;
    compute_timing_defaults(&sulvic, 0);
    EXPECT_EQ(sulvic.cs_ctrl_in_ring, 1040); // (min(126, 31) + 8) * 2560 + 48, / 96
    EXPECT_EQ(sulvic.cs_ctrl_out_of_ring, 1040 * 5);
    EXPECT_EQ(sulvic.time_report_send, 5 * 1040);

    BusConfig configured;
    configured.cs_ctrl_in_ring = 50;
    compute_timing_defaults(&configured, 3);
    EXPECT_EQ(configured.cs_ctrl_in_ring, 50);
    EXPECT_EQ(configured.time_report_send, 250); // scales the configured period

    BusConfig dp;
    dp.subnet_typ = 1;
    dp.highest_adr = 126;
    dp.tslot = 16383;
    dp.ttr = 65535;
    compute_timing_defaults(&dp, 2);
    EXPECT_EQ(dp.cs_ctrl_in_ring, 6767); // ((126 * 3 + 9) * 16383 + 468) / 937
    // ttr + HSA = 65661 does not fit 16 bits: kept at the largest period instead of wrapping
    // round to a check time of 125.
    EXPECT_EQ(dp.cs_ctrl_out_of_ring, 0xFFFE);

    BusConfig wideGap;
    wideGap.highest_adr = 126;
    wideGap.tgap = 255;
    compute_timing_defaults(&wideGap, 0);
    EXPECT_EQ(wideGap.cs_ctrl_out_of_ring, 0xFFFE); // 1040 * 255 = 265200
}
} // namespace

namespace
{
TEST(BusParamFrameTest, BlocksAreTakenByTypeAndTheBoundsDerived)
{
    auto frame = [](USHORT first, USHORT second, BYTE version0, BYTE version1, BYTE blockVersion)
    {
        std::vector<BYTE> f = {0, 0, version0, version1, 30, 1, 0, blockVersion, 0, 0, 0, 0, 0x01, 0x2C};
        f.push_back(static_cast<BYTE>(first >> 8));
        f.push_back(static_cast<BYTE>(first));
        f.push_back(static_cast<BYTE>(second >> 8));
        f.push_back(static_cast<BYTE>(second));
        const BYTE rest[] = {0, 1, 0, 0, 0x01, 0x00, 1, 15, 1, 2, 0, 0, 0, 0, 0, 0};
        f.insert(f.end(), std::begin(rest), std::end(rest));
        return f;
    };
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
        bool accepted;
        USHORT tid1;
        USHORT tid2;
        USHORT trdy;
    };
    const Case cases[] = {
        {"small bounds are raised", frame(20, 20, 0, 1, 1), true, 37, 37, 19},
        {"large bounds are capped", frame(2000, 100, 0, 1, 1), true, 1023, 1023, 1023},
        {"version as a little-endian word", frame(60, 250, 1, 0, 1), false, 0, 0, 0},
        {"block version refused", frame(60, 250, 0, 1, 0), false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        L2Device device;
        const bool accepted = parse_bus_param_frame(&device, c.bytes.data(), static_cast<ULONG>(c.bytes.size()));
        EXPECT_EQ(accepted, c.accepted) << c.what;
        if (!c.accepted)
        {
            EXPECT_EQ(device.report.state, 0) << c.what;
            continue;
        }
        EXPECT_EQ(device.config.tid1, c.tid1) << c.what;
        EXPECT_EQ(device.config.tid2, c.tid2) << c.what;
        EXPECT_EQ(device.config.trdy, c.trdy) << c.what;
        EXPECT_EQ(device.config.tslot, 300) << c.what;
        EXPECT_EQ(device.config.ttr, 1u) << c.what;
        EXPECT_EQ(device.config.highest_adr, 15) << c.what;
        EXPECT_EQ(device.report.state, 2) << c.what;
    }

    // A block of type 2 follows; an unknown type ends the parsing with what was taken.
    std::vector<BYTE> both = frame(60, 250, 0, 1, 1);
    const BYTE cycle[28] = {28, 2, 0, 1, 0x00, 0x00, 0x10, 0x00};
    both.insert(both.end(), std::begin(cycle), std::end(cycle));
    both.insert(both.end(), {4, 9, 0, 1});
    L2Device device;
    ASSERT_TRUE(parse_bus_param_frame(&device, both.data(), static_cast<ULONG>(both.size())));
    EXPECT_EQ(device.config.min_slave_intervall, 16) << "4096 bit times / 256";
    EXPECT_EQ(device.report.bytes[33], 2);
}
} // namespace
