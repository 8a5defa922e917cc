// The communication status codes that only the transport modules raise (the shared ones
// are in CommZel/CommZelTypes.h).
#pragma once

#include <CommZel/CommZelTypes.h>

inline constexpr HRESULT eCOMMZel_ERROR_NO_MODEM_CONNECT = ZelResult(0xA008800B);
inline constexpr HRESULT eCOMMZel_ERROR_NOTCLOSED = ZelResult(0xA0088009);
inline constexpr HRESULT eCOMMZel_ERROR_TRANSMIT_ERROR = ZelResult(0xA008800A);
inline constexpr HRESULT eCOMMZel_ERROR_VERIFY_CHECKSUM = ZelResult(0xA008800D);
inline constexpr HRESULT eCOMMZel_ERROR_VERIFY_CRC = ZelResult(0xA008800E);
inline constexpr HRESULT eCOMMZel_ERROR_CE_RXOVER = ZelResult(0xA0088023);
inline constexpr HRESULT eCOMMZel_ERROR_CE_OVERRUN = ZelResult(0xA0088024);
inline constexpr HRESULT eCOMMZel_ERROR_CE_RXPARITY = ZelResult(0xA0088025);
inline constexpr HRESULT eCOMMZel_ERROR_CE_FRAME = ZelResult(0xA0088026);
inline constexpr HRESULT eCOMMZel_ERROR_CE_BREAK = ZelResult(0xA0088027);
inline constexpr HRESULT eCOMMZel_ERROR_CE_TXFULL = ZelResult(0xA0088028);
inline constexpr HRESULT eCOMMZel_ERROR_CE_MODE = ZelResult(0xA0088029);
inline constexpr HRESULT eCOMMZel_ERROR_NO_DISCONNECTION = ZelResult(0xA0088057);
inline constexpr HRESULT eCOMMZel_ERROR_NO_MORE_CONNECTIONS = ZelResult(0xA0088058);
inline constexpr HRESULT eCOMMZel_ERROR_LOST_CONNECTION = ZelResult(0xA008805C);

// The indexes of the time-outs and retries of the access point that the links read.
enum eL4Timeout
{
    RECEIVE_MASTER_TIMEOUT = 0,
    MASTER_SLIDER_SLEEP = 1,
    RCV_Tarvic_SERIAL_CHAR_DELAY = 2,
    SND_Tarvic_SERIAL_TIMEOUT = 3,
    Tarvic_SERIAL_QUIET = 4,
    RCV_Tarvic_MODEM_CHAR_DELAY = 5,
    SND_Tarvic_MODEM_TIMEOUT = 6,
    LIFELIST_Tarvic_SERIAL_CHAR_DELAY = 11,
    LIFELIST_Tarvic_MODEM_CHAR_DELAY = 12,
    LIFELIST_10BIT_MODEM_CHAR_DELAY = 13,
    MODEM_10_BIT_QUIET = 14,
    MODEM_10_BIT_SLOT = 15,
    RCV_TCPIP_TIMEOUT = 32,
    LIFELIST_TCPIP_TIMEOUT = 33,
    UP_DOWN_TCPIP_TIMEOUT = 34,
};

enum eL4Retry
{
    Tarvic_MASTER_RETRY = 0,
    ETHERNET_MASTER_RETRY = 4,
    Tarvic_SERIAL_OVERRUN_RETRY = 5,
};
