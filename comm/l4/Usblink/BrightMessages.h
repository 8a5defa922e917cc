// The messages of the intelligent cable inside its frames (an SD2 frame with a CRC): data for
// a station over a cable connection, connect and disconnect, keep-alive, the cable's error
// indication, and the three commands to the cable itself. Building only; the frame parser
// is the Tarvic link's.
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

std::vector<BYTE> DataMessage(BYTE c1, BYTE c2, const BYTE* pdu, size_t length);
std::vector<BYTE> ConnectRequest(bool plindora);
std::vector<BYTE> DisconnectRequest(BYTE c1, BYTE c2);
std::vector<BYTE> KeepAlive(BYTE c1, BYTE c2);
std::vector<BYTE> CloseRequest();
std::vector<BYTE> StatusRequest();
std::vector<BYTE> NetworkParameters(const NetworkParams& params);
// The whole frame: SD2 to `da` from `sa` with `fc`, and the CRC. Empty when too long.
std::vector<BYTE> Frame(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& message);

} // namespace bright
