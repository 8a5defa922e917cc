// The socket frames: the decoder takes a stream in any pieces and refuses a broken one.
#include <com/ZelFrame.h>

#include <gtest/gtest.h>

namespace
{

ZelFrame Make(WORD kind, WORD method, DWORD id, std::vector<BYTE> payload)
{
    ZelFrame f;
    f.kind = kind;
    f.method = method;
    f.callId = id;
    f.payload = std::move(payload);
    return f;
}

TEST(Frames, AStreamInAnyPiecesGivesTheSameFrames)
{
    std::vector<BYTE> stream;
    // The reply's 70000 bytes are more than a 16-bit length could express (65535), and the event
    // has no payload at all, so both ends of the length field are covered.
    for (const ZelFrame& f : {Make(kZelFrameCall, 3, 1, {1, 2, 3}), Make(kZelFrameEvent, 100, 0, {}),
                              Make(kZelFrameReply, 3, 1, std::vector<BYTE>(70000, 9))})
    {
        const auto bytes = ZelEncodeFrame(f);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // One byte at a time splits every field of a frame, while the last size hands over all three
    // frames in a single Feed.
    for (size_t piece : {size_t(1), size_t(7), size_t(16), stream.size()})
    {
        ZelFrameDecoder decoder;
        std::vector<ZelFrame> frames;
        for (size_t at = 0; at < stream.size(); at += piece)
        {
            decoder.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            ZelFrame f;
            // One Feed can complete several frames, so Next is called until it has no more; a
            // single call would leave frames behind when the whole stream comes at once.
            while (decoder.Next(&f) == ZelFrameDecoder::kFrame)
                frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 3u) << piece;
        EXPECT_EQ(frames[0].payload, (std::vector<BYTE>{1, 2, 3}));
        EXPECT_EQ(frames[1].method, 100);
        EXPECT_EQ(frames[2].payload.size(), 70000u);
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

TEST(Frames, ABrokenStreamStaysBroken)
{
    const struct
    {
        size_t at;
        BYTE value;
    } faults[] = {{0, 'X'}, {7, 0x7F} /* length above the limit */, {8, 9} /* unknown kind */};
    for (const auto& fault : faults)
    {
        auto bytes = ZelEncodeFrame(Make(kZelFrameCall, 1, 1, {5}));
        bytes[fault.at] = fault.value;
        ZelFrameDecoder decoder;
        decoder.Feed(bytes.data(), bytes.size());
        ZelFrame f;
        EXPECT_EQ(decoder.Next(&f), ZelFrameDecoder::kBroken) << fault.at;
        // This frame is intact and would decode on a fresh decoder. After a bad header no frame
        // boundary can be relied on, so the decoder must not resume.
        const auto good = ZelEncodeFrame(Make(kZelFrameCall, 1, 1, {5}));
        decoder.Feed(good.data(), good.size());
        EXPECT_EQ(decoder.Next(&f), ZelFrameDecoder::kBroken);
    }
}

TEST(Frames, PayloadReadsStopAtTheEnd)
{
    ZelWireWriter w;
    w.Long(-5);
    w.Bytes("abc", 3);
    w.Text16(u"SIM");
    ZelWireReader r(w.Data());
    EXPECT_EQ(r.Long(), -5);
    std::vector<BYTE> bytes;
    EXPECT_TRUE(r.Bytes(&bytes));
    std::u16string text;
    EXPECT_TRUE(r.Text16(&text));
    EXPECT_EQ(text, u"SIM");
    EXPECT_TRUE(r.AtEnd());
    // A read past the end yields 0, which is also a legal value; only Ok tells the two apart.
    EXPECT_EQ(r.Dword(), 0u);
    EXPECT_FALSE(r.Ok());
    // A run that claims more than the payload holds.
    std::vector<BYTE> lying = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
    // The first four bytes, low byte first, claim 2147483647 bytes where two follow.
    ZelWireReader l(lying);
    EXPECT_FALSE(l.Bytes(&bytes));
    BYTE fixed[4];
    ZelWireReader f(w.Data());
    // The payload starts with the Long -5, stored as FB FF FF FF, which taken as a run length is
    // not 4.
    EXPECT_FALSE(f.Fixed(fixed, 4)) << "a run of another length is refused";
}

} // namespace
