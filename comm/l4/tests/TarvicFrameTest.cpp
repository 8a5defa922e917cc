// The Tarvic link frames: golden bytes built and parsed, the CRC's check value, and the
// damaged frames that every link refuses.
#include "TarvicFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

const Bytes kPdu = {0x32, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x04, 0x01,
                    0x12, 0x0A, 0x10, 0x02, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x0F, 0x18};

Bytes Build(tarvic::Kind kind, BYTE da, BYTE sa, BYTE fc, const Bytes& pdu, bool crc)
{
    Bytes out(300);
    size_t n = 0;
    if (kind == tarvic::Kind::ShortAck)
        return {tarvic::kShortAck};
    n = kind == tarvic::Kind::Sd1 ? tarvic::BuildSd1(out.data(), out.size(), da, sa, fc)
                                  : tarvic::BuildSd2(out.data(), out.size(), da, sa, fc, pdu.data(), pdu.size());
    if (crc)
        n = tarvic::AppendCrc(out.data(), n, out.size());
    out.resize(n);
    return out;
}

TEST(TarvicFrame, GoldenFramesBuildAndParse)
{
    const struct
    {
        const char* name;
        tarvic::Kind kind;
        BYTE da, sa, fc;
        Bytes pdu;
        bool crc;
        Bytes golden;
    } cases[] = {
        {"first request poll", tarvic::Kind::Sd1, 2, 0, 0x6C, {}, false, {0x10, 0x02, 0x00, 0x6C, 0x6E, 0x16}},
        {"poll FCB 0", tarvic::Kind::Sd1, 2, 0, 0x5C, {}, false, {0x10, 0x02, 0x00, 0x5C, 0x5E, 0x16}},
        {"poll FCB 1", tarvic::Kind::Sd1, 2, 0, 0x7C, {}, false, {0x10, 0x02, 0x00, 0x7C, 0x7E, 0x16}},
        {"FDL status request", tarvic::Kind::Sd1, 5, 0, 0x49, {}, false, {0x10, 0x05, 0x00, 0x49, 0x4E, 0x16}},
        {"status answer, slave", tarvic::Kind::Sd1, 0, 2, 0x00, {}, false, {0x10, 0x00, 0x02, 0x00, 0x02, 0x16}},
        {"status answer, master", tarvic::Kind::Sd1, 0, 2, 0x30, {}, false, {0x10, 0x00, 0x02, 0x30, 0x32, 0x16}},
        {"negative acknowledgement", tarvic::Kind::Sd1, 0, 2, 0x02, {}, false, {0x10, 0x00, 0x02, 0x02, 0x04, 0x16}},
        {"short acknowledgement", tarvic::Kind::ShortAck, 0, 0, 0, {}, false, {0xE5}},
        {"request with the keep-alive PDU", tarvic::Kind::Sd2, 2, 0, 0x6C, kPdu, false,
         []
         {
             Bytes b = {0x68, 0x1B, 0x1B, 0x68, 0x02, 0x00, 0x6C};
             b.insert(b.end(), kPdu.begin(), kPdu.end());
             b.push_back(0x0D);
             b.push_back(0x16);
             return b;
         }()},
        {"short SD2",
         tarvic::Kind::Sd2,
         2,
         0,
         0x7C,
         {0x32, 0x03},
         false,
         {0x68, 0x05, 0x05, 0x68, 0x02, 0x00, 0x7C, 0x32, 0x03, 0xB3, 0x16}},
        {"poll on a 10-bit line",
         tarvic::Kind::Sd1,
         2,
         0,
         0x6C,
         {},
         true,
         {0x10, 0x02, 0x00, 0x6C, 0x6E, 0x16, 0x54, 0x76}},
    };
    for (const auto& c : cases)
    {
        const Bytes built = Build(c.kind, c.da, c.sa, c.fc, c.pdu, c.crc);
        // The golden bytes come from the frame tables and, for the CRC, from an independent
        // CRC-16/MCRF4XX; a frame with its CRC checks to 0.
        EXPECT_EQ(built, c.golden) << c.name;
        if (c.crc)
        {
            EXPECT_EQ(tarvic::Crc16(built.data(), built.size()), 0) << c.name;
        }
        const tarvic::Frame parsed = tarvic::Parse(built.data(), built.size(), c.crc);
        EXPECT_EQ(parsed.kind, c.kind) << c.name;
        EXPECT_EQ(parsed.fault, tarvic::Fault::None) << c.name;
        EXPECT_EQ(parsed.frameLength, built.size()) << c.name;
        if (c.kind == tarvic::Kind::ShortAck)
            continue;
        EXPECT_EQ(parsed.da, c.da) << c.name;
        EXPECT_EQ(parsed.sa, c.sa) << c.name;
        EXPECT_EQ(parsed.fc, c.fc) << c.name;
        EXPECT_EQ(Bytes(parsed.pdu, parsed.pdu + parsed.pduLength), c.pdu) << c.name;
        // Every shorter prefix is incomplete, never a frame and never refused.
        for (size_t n = 1; n < built.size(); ++n)
        {
            EXPECT_EQ(tarvic::Parse(built.data(), n, c.crc).kind, tarvic::Kind::Incomplete) << c.name << " at " << n;
        }
    }
}

TEST(TarvicFrame, CrcMatchesThePublicCheckValue)
{
    const std::string digits = "123456789";
    EXPECT_EQ(tarvic::Crc16(reinterpret_cast<const BYTE*>(digits.data()), digits.size()), 0x6F91);
    BYTE abc[5] = {'a', 'b', 'c'};
    ASSERT_EQ(tarvic::AppendCrc(abc, 3, sizeof(abc)), 5u);
    EXPECT_EQ(abc[3], 0xDA);
    EXPECT_EQ(abc[4], 0x61);
    EXPECT_EQ(tarvic::AppendCrc(abc, 4, sizeof(abc)), 0u);
}

TEST(TarvicFrame, DamagedFramesAreRefused)
{
    const Bytes sd2 = Build(tarvic::Kind::Sd2, 0, 2, 0x08, kPdu, false);
    const Bytes sd1 = Build(tarvic::Kind::Sd1, 0, 2, 0x00, {}, false);
    const Bytes crcSd2 = Build(tarvic::Kind::Sd2, 0, 2, 0x08, kPdu, true);
    auto with = [](Bytes b, size_t at, BYTE value)
    {
        b[at] = value;
        return b;
    };
    const struct
    {
        const char* name;
        Bytes frame;
        bool crc;
        tarvic::Fault fault;
    } cases[] = {
        {"SD2 frame check off by one", with(sd2, sd2.size() - 2, static_cast<BYTE>(sd2[sd2.size() - 2] + 1)), false,
         tarvic::Fault::Checksum},
        {"SD1 frame check wrong", with(sd1, 4, 0x07), false, tarvic::Fault::Checksum},
        {"length repeat differs", with(sd2, 2, static_cast<BYTE>(sd2[1] - 1)), false, tarvic::Fault::LengthRepeat},
        {"second start delimiter wrong", with(sd2, 3, 0x69), false, tarvic::Fault::LengthRepeat},
        {"SD2 end delimiter wrong", with(sd2, sd2.size() - 1, 0x17), false, tarvic::Fault::EndDelimiter},
        {"SD1 end delimiter wrong", with(sd1, 5, 0x00), false, tarvic::Fault::EndDelimiter},
        {"CRC wrong, frame check right", with(crcSd2, crcSd2.size() - 1, static_cast<BYTE>(crcSd2.back() ^ 1)), true,
         tarvic::Fault::Crc},
        {"two bytes after a short acknowledgement", {0xE5, 0xE5}, false, tarvic::Fault::Length},
        {"bytes after a whole frame",
         [&]
         {
             Bytes b = sd1;
             b.push_back(0);
             return b;
         }(),
         false, tarvic::Fault::Length},
        {"LE below the head", {0x68, 0x02, 0x02, 0x68, 0, 2, 0x08, 0x0A, 0x16}, false, tarvic::Fault::Length},
        {"unknown start delimiter", {0x55, 1, 2}, false, tarvic::Fault::StartDelimiter},
    };
    for (const auto& c : cases)
    {
        const tarvic::Frame parsed = tarvic::Parse(c.frame.data(), c.frame.size(), c.crc);
        EXPECT_EQ(parsed.kind, tarvic::Kind::Bad) << c.name;
        EXPECT_EQ(parsed.fault, c.fault) << c.name;
    }
    // The largest PDU fits one frame; one byte more does not.
    Bytes big(tarvic::kMaxPdu + 1, 0x11);
    Bytes out(400);
    EXPECT_EQ(tarvic::BuildSd2(out.data(), out.size(), 2, 0, 0x5C, big.data(), tarvic::kMaxPdu), tarvic::kMaxPdu + 9);
    EXPECT_EQ(tarvic::BuildSd2(out.data(), out.size(), 2, 0, 0x5C, big.data(), big.size()), 0u);
}

} // namespace
