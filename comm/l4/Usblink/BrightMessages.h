// The messages of the intelligent cable inside its frames (an SD2 frame with a CRC): data for
// a station over a cable connection, connect and disconnect, keep-alive, the cable's error
// indication, and the three commands to the cable itself. Going out, a PDU is wrapped into a
// data message and the message built into a frame; coming in, the frame is stripped off the
// message and a data message unwrapped to its PDU.
#pragma once

#include <win/WinTypes.h>

#include <vector>

namespace bright
{

inline constexpr BYTE kData = 0x51;
inline constexpr BYTE kConnect = 0x57;
inline constexpr BYTE kDisconnect = 0x58; // also the cable's error indication
inline constexpr BYTE kKeepAlive = 0x48;
inline constexpr BYTE kCable = 0x80;
inline constexpr int kMaxConnections = 8;

struct NetworkParams
{
    LONG highestAddress = 126;
    LONG localAddress = 0;
    LONG retries = 3;
    LONG baudRate = 2;
    LONG gapFactor = 10;
    LONG slotTime = 0;
    LONG targetRotation = 0;
};

inline constexpr size_t kMessageHead = 6;    // c1, c2, kind, 0, 0, PDU length
inline constexpr size_t kFrameOverhead = 11; // SD2 head and tail with the CRC
inline constexpr size_t kMaxPdu = 255;       // the PDU length is one byte

// The data message of a PDU over the cable connection c1, c2. Empty when the PDU is longer
// than its one-byte length can say.
std::vector<BYTE> WrapCableMessage(BYTE c1, BYTE c2, const BYTE* pdu, size_t length);
std::vector<BYTE> ConnectRequest(bool plindora);
std::vector<BYTE> DisconnectRequest(BYTE c1, BYTE c2);
std::vector<BYTE> KeepAlive(BYTE c1, BYTE c2);
std::vector<BYTE> CloseRequest();
std::vector<BYTE> StatusRequest();
std::vector<BYTE> NetworkParameters(const NetworkParams& params);
// The whole frame: SD2 to `da` from `sa` with `fc`, and the CRC. Empty when the message is
// empty or longer than a frame holds.
std::vector<BYTE> BuildCableFrame(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& message);

// The cable message of a received frame (`length` bytes from `frame`, the first one the
// start delimiter). S_FALSE while the frame is incomplete; eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT
// for another start byte, eCOMMZel_ERROR_VERIFY_CRC for a wrong CRC (looked at first),
// eCOMMZel_ERROR_VERIFY_CHECKSUM for a wrong frame check, eCOMMZel_ERROR_RECEIVE_ERROR for a
// frame whose length or end delimiter is bad or that is no SD2 frame.
HRESULT StripCableFrame(const BYTE* frame, size_t length, std::vector<BYTE>* message);
// The PDU of a data message; any other message (a connect answer, an error indication) comes
// back as it is. eCOMMZel_ERROR_RECEIVE_ERROR for a data message whose length byte differs
// from the PDU it carries.
HRESULT UnwrapCableMessage(const std::vector<BYTE>& message, std::vector<BYTE>* pdu);

} // namespace bright
