// Intelligent-cable messages.
#include "BrightMessages.h"

#include "L4Codes.h"
#include "TarvicFrame.h"

#include <cstring>

#include <algorithm>

namespace bright
{
namespace
{

std::vector<BYTE> Command(BYTE subfunction, const std::vector<BYTE>& data)
{
    std::vector<BYTE> pdu = {0x32,
                             0x07,
                             0x00,
                             0x00,
                             0x00,
                             0x00,
                             0x00,
                             0x0C,
                             static_cast<BYTE>(data.size() >> 8),
                             static_cast<BYTE>(data.size() & 0xFF),
                             0x00,
                             0x01,
                             0x12,
                             0x08,
                             0x12,
                             0x48,
                             subfunction,
                             0,
                             0,
                             0,
                             0,
                             0};
    pdu.insert(pdu.end(), data.begin(), data.end());
    return WrapCableMessage(0x31, 0x31, pdu.data(), pdu.size());
}

} // namespace

std::vector<BYTE> WrapCableMessage(BYTE c1, BYTE c2, const BYTE* pdu, size_t length)
{
    // Sized once and filled in place (growing a vector from a brace list makes GCC's bounds
    // checks at -O3 warn about a copy that cannot overflow).
    constexpr size_t kHead = kMessageHead;
    if (length > kMaxPdu || (length > 0 && pdu == nullptr))
        return {};
    std::vector<BYTE> message(kHead + length);
    message[0] = c1;
    message[1] = c2;
    message[2] = kData;
    message[5] = static_cast<BYTE>(length);
    if (length > 0)
        std::copy_n(pdu, length, message.begin() + kHead);
    return message;
}

std::vector<BYTE> ConnectRequest(bool plindora)
{
    return {0x31, 0x31, kConnect, 0x00, 0x00, 0x00, 0x04,
            0x4C, 0,    0,        0,    0,    0,    0,
            0,    0x02, 0x00,     0x02, 0x00, 0x00, static_cast<BYTE>(plindora ? 1 : 2),
            0x00};
}

std::vector<BYTE> DisconnectRequest(BYTE c1, BYTE c2)
{
    return {c1, c2, kDisconnect, 0x00, 0x00, 0x00};
}

std::vector<BYTE> KeepAlive(BYTE c1, BYTE c2)
{
    return {c1, c2, kKeepAlive};
}

std::vector<BYTE> CloseRequest()
{
    return Command(0x15, {0x0A, 0x00, 0x00, 0x00});
}

std::vector<BYTE> StatusRequest()
{
    return Command(0x16, {0x0A, 0x00, 0x00, 0x00});
}

std::vector<BYTE> NetworkParameters(const NetworkParams& p)
{
    std::vector<BYTE> data = {0xFF,
                              0x09,
                              0x00,
                              0x1A,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              static_cast<BYTE>(p.highestAddress),
                              static_cast<BYTE>(p.localAddress),
                              static_cast<BYTE>(p.retries),
                              static_cast<BYTE>(p.baudRate == 0 ? 1 : p.baudRate),
                              0,
                              0,
                              0,
                              static_cast<BYTE>(p.gapFactor),
                              0,
                              0,
                              0,
                              0,
                              static_cast<BYTE>(p.slotTime >> 8),
                              static_cast<BYTE>(p.slotTime & 0xFF),
                              0,
                              0,
                              0,
                              0,
                              static_cast<BYTE>(p.targetRotation >> 8),
                              static_cast<BYTE>(p.targetRotation & 0xFF)};
    return Command(0x15, data);
}

std::vector<BYTE> BuildCableFrame(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& message)
{
    if (message.empty())
        return {};
    std::vector<BYTE> frame(message.size() + kFrameOverhead);
    size_t n = tarvic::BuildSd2(frame.data(), frame.size(), da, sa, fc, message.data(), message.size());
    if (n == 0)
        return {};
    n = tarvic::AppendCrc(frame.data(), n, frame.size());
    frame.resize(n);
    return frame;
}

HRESULT StripCableFrame(const BYTE* data, size_t length, std::vector<BYTE>* message)
{
    if (data == nullptr || message == nullptr)
        return E_POINTER;
    message->clear();
    if (length == 0)
        return S_FALSE;
    if (data[0] != tarvic::kSD2)
        return eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT;
    const tarvic::Frame frame = tarvic::Parse(data, length, true);
    if (frame.kind == tarvic::Kind::Incomplete)
        return S_FALSE;
    if (frame.fault == tarvic::Fault::Crc)
        return eCOMMZel_ERROR_VERIFY_CRC;
    if (frame.fault == tarvic::Fault::Checksum)
        return eCOMMZel_ERROR_VERIFY_CHECKSUM;
    if (frame.kind != tarvic::Kind::Sd2 || frame.frameLength != length)
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    message->assign(frame.pdu, frame.pdu + frame.pduLength);
    return S_OK;
}

HRESULT UnwrapCableMessage(const std::vector<BYTE>& message, std::vector<BYTE>* pdu)
{
    if (pdu == nullptr)
        return E_POINTER;
    if (message.size() < kMessageHead || message[2] != kData)
    {
        *pdu = message;
        return S_OK;
    }
    if (message.size() - kMessageHead != message[5])
        return eCOMMZel_ERROR_RECEIVE_ERROR;
    pdu->assign(message.begin() + kMessageHead, message.end());
    return S_OK;
}

} // namespace bright
