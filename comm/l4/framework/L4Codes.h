// The communication status codes that only the transport modules raise (the shared ones
// are in CommZel/CommZelTypes.h).
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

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
inline constexpr HRESULT eCOMMZel_ERROR_INVALID_IP_ADDRESS = ZelResult(0xA008802D);
inline constexpr HRESULT eCOMMZel_ERROR_NO_DISCONNECTION = ZelResult(0xA0088057);
inline constexpr HRESULT eCOMMZel_ERROR_NO_MORE_CONNECTIONS = ZelResult(0xA0088058);
inline constexpr HRESULT eCOMMZel_ERROR_LOST_CONNECTION = ZelResult(0xA008805C);
inline constexpr HRESULT eCOMMZel_ERROR_SET_NET_PARAMS = ZelResult(0xA0088059);
inline constexpr HRESULT eCOMMZel_ERROR_LOST_ALL_CONNECTIONS = ZelResult(0xA008805D);
inline constexpr HRESULT eCOMMZel_ERROR_NW_STATUS_RSP = ZelResult(0xA0088060);
inline constexpr HRESULT eCOMMZel_ERROR_PRE_ACCESS_VIOLATION = ZelResult(0xA0088065);
inline constexpr HRESULT eCOMMZel_ERROR_SERIOUS_ERROR_CAUGHT = ZelResult(0xA0088072);
inline constexpr HRESULT eCOMMZel_ERROR_NOT_DISCONNECTED = ZelResult(0xA008800C);
inline constexpr HRESULT eCOMMZel_ERROR_SOFT_ENTRY_FAILED = ZelResult(0xA008802B);
inline constexpr HRESULT eCOMMZel_ERROR_SOFT_ENTRY_NO_MASTERS = ZelResult(0xA008802C);
inline constexpr HRESULT eCOMMZel_ERROR_NO_USB_DEVICE_FOUND = ZelResult(0xA008805A);
inline constexpr HRESULT eCOMMZel_ERROR_NO_CREATE_USB_DEVICE = ZelResult(0xA008805B);
