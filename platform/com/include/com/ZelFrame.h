// Frames of the local-server socket: every call, reply and event between a client process
// and a local server travels as one frame. A frame is a 16-byte header (magic "ZLF1",
// payload length, kind, method, call id; little-endian) and the payload. ZelFrameDecoder
// takes the bytes of a stream as they come and hands out whole frames; ZelWireWriter and
// ZelWireReader build and read payloads.
#pragma once

#include "com/ComApi.h"

#include <win/WinTypes.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr DWORD kZelFrameMagic = 0x31464C5A; // "ZLF1"
inline constexpr size_t kZelFrameHeaderSize = 16;
// No frame carries more; a longer one is refused as a broken stream.
inline constexpr DWORD kZelFrameMaxPayload = 16u * 1024u * 1024u;

enum ZelFrameKind : WORD
{
    kZelFrameCall = 1,
    kZelFrameReply = 2,
    kZelFrameEvent = 3,
};

struct ZelFrame
{
    WORD kind = 0;
    WORD method = 0;
    DWORD callId = 0;
    std::vector<BYTE> payload;
};

// The bytes of one frame.
std::vector<BYTE> ZelEncodeFrame(const ZelFrame& frame);

class ZelFrameDecoder
{
public:
    enum Result
    {
        kNeedMore,
        kFrame,
        kBroken, // bad magic, unknown kind or a payload above the limit: the stream is lost
    };

    void Feed(const BYTE* data, size_t length);
    // The next whole frame, if there is one. Once broken, always broken.
    Result Next(ZelFrame* frame);
    size_t Buffered() const { return m_buffer.size() - m_start; }

private:
    std::vector<BYTE> m_buffer;
    size_t m_start = 0;
    bool m_bBroken = false;
};

// Payload building: fixed-width little-endian values and length-prefixed byte runs.
class ZelWireWriter
{
public:
    void Long(LONG value) { Dword(static_cast<DWORD>(value)); }
    void Dword(DWORD value);
    void Bytes(const void* data, size_t length);
    // A byte run that may be absent (null): a flag, then the run.
    void OptionalBytes(const void* data, size_t length);
    void Text16(const char16_t* text);
    std::vector<BYTE>& Data() { return m_data; }

private:
    std::vector<BYTE> m_data;
};

// Reading a payload. Every read past the end or of a run longer than what is left fails
// and makes Ok() false; values read after that are zero.
class ZelWireReader
{
public:
    ZelWireReader(const BYTE* data, size_t length) : m_data(data), m_length(length) {}
    explicit ZelWireReader(const std::vector<BYTE>& data) : ZelWireReader(data.data(), data.size()) {}

    LONG Long() { return static_cast<LONG>(Dword()); }
    DWORD Dword();
    // A run of exactly `length` bytes into `out`.
    bool Fixed(void* out, size_t length);
    bool Bytes(std::vector<BYTE>* out);
    bool OptionalBytes(std::vector<BYTE>* out, bool* present);
    bool Text16(std::u16string* out);
    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_offset == m_length; }

private:
    const BYTE* m_data;
    size_t m_length;
    size_t m_offset = 0;
    bool m_bOk = true;
};

// Whole-frame socket helpers: write everything (EINTR and short writes handled, no
// SIGPIPE), read until a frame is complete. False when the peer is gone or the stream broke.
bool ZelSendFrame(int fd, const ZelFrame& frame);
bool ZelReceiveFrame(int fd, ZelFrameDecoder& decoder, ZelFrame* frame);
