// Frames of the local-server socket.
#include "com/ZelFrame.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Appends the low byte first, so 0x01020304 goes out as 04 03 02 01 whatever the machine's byte
// order. GetDword reverses this.
void PutDword(std::vector<BYTE>& out, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

DWORD GetDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

WORD GetWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

} // namespace

// Header layout, which Next reads back by offset: magic at 0, payload length at 4, kind at 8,
// method at 10, call id at 12, then the payload.
std::vector<BYTE> ZelEncodeFrame(const ZelFrame& frame)
{
    std::vector<BYTE> out;
    out.reserve(kZelFrameHeaderSize + frame.payload.size());
    PutDword(out, kZelFrameMagic);
    PutDword(out, static_cast<DWORD>(frame.payload.size()));
    out.push_back(static_cast<BYTE>(frame.kind));
    out.push_back(static_cast<BYTE>(frame.kind >> 8));
    out.push_back(static_cast<BYTE>(frame.method));
    out.push_back(static_cast<BYTE>(frame.method >> 8));
    PutDword(out, frame.callId);
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    return out;
}

// Accepts pieces cut at any point, even inside a header. m_start marks how far Next has consumed
// the buffer; bytes before it are dropped only here, and a partly read buffer is shifted only once
// more than 65536 bytes are spent, which keeps the copying rare.
void ZelFrameDecoder::Feed(const BYTE* data, size_t length)
{
    if (m_bBroken || length == 0)
        return;
    // Drop what was handed out before growing.
    if (m_start > 0 && m_start == m_buffer.size())
    {
        m_buffer.clear();
        m_start = 0;
    }
    else if (m_start > 65536)
    {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
}

ZelFrameDecoder::Result ZelFrameDecoder::Next(ZelFrame* frame)
{
    if (m_bBroken)
        return kBroken;
    const size_t available = m_buffer.size() - m_start;
    if (available < kZelFrameHeaderSize)
        return kNeedMore;
    const BYTE* head = m_buffer.data() + m_start;
    const DWORD length = GetDword(head + 4);
    const WORD kind = GetWord(head + 8);
    // Checked as soon as the header is complete, so an oversized length is refused before its
    // payload is buffered.
    if (GetDword(head) != kZelFrameMagic || length > kZelFrameMaxPayload || kind < kZelFrameCall ||
        kind > kZelFrameEvent)
    {
        // Broken is final: without a trustworthy length the start of the next frame cannot be
        // found, so Feed ignores further data and Next keeps returning kBroken.
        m_bBroken = true;
        m_buffer.clear();
        m_start = 0;
        return kBroken;
    }
    // Nothing has been consumed yet, so the next call reads the same header again with more data
    // behind it.
    if (available - kZelFrameHeaderSize < length)
        return kNeedMore;
    frame->kind = kind;
    frame->method = GetWord(head + 10);
    frame->callId = GetDword(head + 12);
    // The payload is copied out, so the frame stays valid when Feed later moves or clears the
    // buffer.
    frame->payload.assign(head + kZelFrameHeaderSize, head + kZelFrameHeaderSize + length);
    m_start += kZelFrameHeaderSize + length;
    return kFrame;
}

void ZelWireWriter::Dword(DWORD value)
{
    PutDword(m_data, value);
}

void ZelWireWriter::Bytes(const void* data, size_t length)
{
    PutDword(m_data, static_cast<DWORD>(length));
    const auto* p = static_cast<const BYTE*>(data);
    if (length > 0)
        m_data.insert(m_data.end(), p, p + length);
}

void ZelWireWriter::OptionalBytes(const void* data, size_t length)
{
    PutDword(m_data, data != nullptr ? 1 : 0);
    if (data != nullptr)
        Bytes(data, length);
}

// Keeps null and empty apart: null is the flag 0 alone, empty text is flag 1 and length 0. "ab"
// becomes flag 1, length 4 and four bytes, 12 in all.
void ZelWireWriter::Text16(const char16_t* text)
{
    size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0)
            ++length;
    OptionalBytes(text, length * sizeof(char16_t));
}

// Failure is sticky: once m_bOk is false, later reads fail too. A returned 0 may be a real value,
// so m_bOk tells the two apart.
DWORD ZelWireReader::Dword()
{
    if (!m_bOk || m_length - m_offset < 4)
    {
        m_bOk = false;
        return 0;
    }
    const DWORD value = GetDword(m_data + m_offset);
    m_offset += 4;
    return value;
}

bool ZelWireReader::Fixed(void* out, size_t length)
{
    const DWORD declared = Dword();
    // The sender's length must match exactly, so a structure of another size is refused rather
    // than partly filled. As m_offset never passes m_length, the subtraction cannot wrap.
    if (!m_bOk || declared != length || m_length - m_offset < length)
    {
        m_bOk = false;
        return false;
    }
    if (length > 0)
        std::memcpy(out, m_data + m_offset, length);
    m_offset += length;
    return true;
}

bool ZelWireReader::Bytes(std::vector<BYTE>* out)
{
    const DWORD declared = Dword();
    if (!m_bOk || m_length - m_offset < declared)
    {
        m_bOk = false;
        return false;
    }
    out->assign(m_data + m_offset, m_data + m_offset + declared);
    m_offset += declared;
    return true;
}

bool ZelWireReader::OptionalBytes(std::vector<BYTE>* out, bool* present)
{
    const DWORD flag = Dword();
    if (!m_bOk || flag > 1)
    {
        m_bOk = false;
        return false;
    }
    *present = flag == 1;
    out->clear();
    // An absent value succeeds with an empty vector; only *present separates it from a present
    // value of length 0.
    return !*present || Bytes(out);
}

bool ZelWireReader::Text16(std::u16string* out)
{
    std::vector<BYTE> bytes;
    bool present = false;
    // An odd byte count cannot be whole 16-bit characters. Absent text is accepted and comes back
    // empty, as null and empty are not told apart here.
    if (!OptionalBytes(&bytes, &present) || bytes.size() % 2 != 0)
    {
        m_bOk = false;
        return false;
    }
    out->resize(bytes.size() / 2);
    if (!bytes.empty())
        std::memcpy(out->data(), bytes.data(), bytes.size());
    return true;
}

bool ZelSendFrame(int fd, const ZelFrame& frame)
{
    const std::vector<BYTE> bytes = ZelEncodeFrame(frame);
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // A stream socket may take only part of the bytes, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool ZelReceiveFrame(int fd, ZelFrameDecoder& decoder, ZelFrame* frame)
{
    for (;;)
    {
        // The decoder is asked before the socket, because one recv may have brought several
        // frames. The caller must therefore keep the same decoder for the life of the connection.
        switch (decoder.Next(frame))
        {
        case ZelFrameDecoder::kFrame:
            return true;
        case ZelFrameDecoder::kBroken:
            return false;
        case ZelFrameDecoder::kNeedMore:
            break;
        }
        BYTE buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection; a frame that was only partly received is then
        // not reported.
        if (n <= 0)
            return false;
        decoder.Feed(buffer, static_cast<size_t>(n));
    }
}
