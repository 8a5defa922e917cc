// The link-layer request block (APB) and its codes: a 32-byte record exchanged between the
// transport drivers and the link layer, read and written with explicit little-endian byte
// helpers at its fixed offsets.
#pragma once

#include <win/WinTypes.h>

#include <cstring>

namespace l2
{
inline constexpr ULONG APB_SIZE = 32;

// Header and bodies: offsets of the fields.
inline constexpr ULONG APB_LINK = 0;
inline constexpr ULONG APB_OPCODE = 4;
inline constexpr ULONG APB_HANDLE = 5;
inline constexpr ULONG APB_USR = 6;
// FLC and MAC bodies.
inline constexpr ULONG APB_RESP_BUF = 8;
inline constexpr ULONG APB_RESP_LEN = 12;
inline constexpr ULONG APB_RSP_ST = 13;
inline constexpr ULONG APB_REQ_BUF = 14;
inline constexpr ULONG APB_REQ_LEN = 18;
inline constexpr ULONG APB_REM_ADR = 19;
inline constexpr ULONG APB_BYTE20 = 20;
inline constexpr ULONG APB_REQ_FC = 21;
inline constexpr ULONG APB_RSAP = 22;
inline constexpr ULONG APB_LSAP = 23;
// FMA body.
inline constexpr ULONG APB_SVC = 8;
inline constexpr ULONG APB_ST = 9;
inline constexpr ULONG APB_FMA_BUF = 10;
inline constexpr ULONG APB_FMA_LEN = 14;
inline constexpr ULONG APB_SAP = 15;
inline constexpr ULONG APB_TS = 16;
inline constexpr ULONG APB_WD_NEW = 16; // wd_new
inline constexpr ULONG APB_WD_OLD = 18; // wd_old
// FDL body.
inline constexpr ULONG APB_FDL_BUF = 8;
inline constexpr ULONG APB_FDL_SVC = 12;
inline constexpr ULONG APB_FDL_ST = 13;
inline constexpr ULONG APB_FDL_LEN = 18;
inline constexpr ULONG APB_PEER_ADR = 19;
inline constexpr ULONG APB_OWN_ADR = 20;
inline constexpr ULONG APB_PEER_TYPE = 21;

// Opcodes of the native code set.
inline constexpr BYTE L2_FLC_REQUEST = 0x00;
inline constexpr BYTE L2_FLC_CONFIRM = 0x01;
inline constexpr BYTE L2_MAC_INDICATION_LOW = 0x02;
inline constexpr BYTE L2_MAC_INDICATION_HIGH = 0x03;
inline constexpr BYTE L2_MAC_REQUEST_LOW = 0x04;
inline constexpr BYTE L2_MAC_REQUEST_HIGH = 0x05;
inline constexpr BYTE L2_MAC_CONFIRM_LOW = 0x06;
inline constexpr BYTE L2_MAC_CONFIRM_HIGH = 0x07;
inline constexpr BYTE L2_FLC_INDICATION = 0x0A;
inline constexpr BYTE L2_EXCH_REQUEST = 0x0B;
inline constexpr BYTE L2_EXCH_CONFIRM = 0x0C;
inline constexpr BYTE L2_FMA_CONFIRM = 0x0D;
inline constexpr BYTE L2_FMA_REQUEST = 0x10;
inline constexpr BYTE L2_FMA_INDICATION = 0x11;
inline constexpr BYTE L2_FLC_IND_RES_WITHDRAW = 0x12;
inline constexpr BYTE L2_FDL_REQUEST = 0x80;
inline constexpr BYTE L2_FDL_CONFIRM = 0x81;
inline constexpr BYTE L2_FDL_INDICATION = 0x82;
inline constexpr BYTE L2_OPEN_CHANNEL = 0x90;
inline constexpr BYTE L2_CLOSE_CHANNEL = 0x91;

inline constexpr BYTE L2_OPCODE_MASK = 0x9F;
inline constexpr BYTE L2_VARIANT_BITS = 0x60;

// req_fc values.
inline constexpr BYTE L2_IND_RESOURCE_PROVIDE = 0;
inline constexpr BYTE L2_IND_RESOURCE_WITHDRAW = 2;
inline constexpr BYTE L2_FDL_STATUS = 9;
inline constexpr BYTE L2_SRD_LOW = 12;
inline constexpr BYTE L2_SRD_HIGH = 13;

// FMA services.
inline constexpr BYTE L2_SAP_ACTIVATE = 0;
inline constexpr BYTE L2_SAP_DEACTIVATE = 1;
inline constexpr BYTE L2_SAP_MODIFY = 2;
inline constexpr BYTE L2_LAS_ACTIVATE = 7;
inline constexpr BYTE L2_LAS_DEACTIVATE = 10;
inline constexpr BYTE L2_LAS_TRIGGER_PROVIDE = 11;
inline constexpr BYTE L2_LAS_READ = 12;
inline constexpr BYTE L2_EVENT_PROVIDE = 13;
inline constexpr BYTE L2_EVENT_WITHDRAW = 14;
inline constexpr BYTE L2_WATCHDOG = 22;
inline constexpr BYTE L2_SAP_ACTIVATE_EXT = 32;
inline constexpr BYTE L2_LAS_PROVIDE = 37;

// FDL station services.
inline constexpr BYTE L2_FDL_READ_BUSPAR = 11;
inline constexpr BYTE L2_FDL_READ_SEARCH = 23;
inline constexpr BYTE L2_FDL_LIFELIST = 26;
inline constexpr BYTE L2_FDL_REPORT = 40;
inline constexpr BYTE L2_FDL_AWAIT_STATE = 43;
inline constexpr BYTE L2_FDL_WITHDRAW_STATE = 44;

// Results of a request.
inline constexpr LONG L2_DIR_CON = 1;
inline constexpr LONG L2_NOT_DIR_CON = 0;

// Link-layer result codes.
inline constexpr ULONG L2_ERR_NO_RESOURCE = 0x800000CA;
inline constexpr ULONG L2_ERR_CONFIG = 0x800000CB;
inline constexpr ULONG L2_ERR_BAD_APB = 0x800000CE;
inline constexpr ULONG L2_ERR_BAD_HANDLE = 0x800000CF;
inline constexpr ULONG L2_ERR_RETURNED = 0x800000D7;
inline constexpr ULONG L2_ERR_CARD = 0x80000310;
inline constexpr ULONG L2_ERR_POWER_UP = 0x80000311;
inline constexpr ULONG L2_ERR_MACHINE_START = 0x80000312;
inline constexpr ULONG L2_ERR_START_TIMEOUT = 0x80000313;
inline constexpr ULONG L2_ERR_NO_RING = 0x80000314;
inline constexpr ULONG L2_ERR_OWN_ADDRESS = 0x80000315;
inline constexpr ULONG L2_ERR_MEMORY_TEST = 0x80000316;
inline constexpr ULONG L2_ERR_INTERRUPT = 0x80000318;
inline constexpr ULONG L2_ERR_ALONE = 0x8000031A;
inline constexpr ULONG L2_ERR_BUS_FAULT = 0x8000031B;
inline constexpr ULONG L2_ERR_MACHINE = 0x8000031C;
inline constexpr ULONG L2_ERR_SIZE = 0x8000031D;
inline constexpr ULONG L2_ERR_NO_BUS_PARAMS = 0x8000031E;

inline BYTE Get8(const BYTE* p, ULONG at)
{
    return p[at];
}
inline void Put8(BYTE* p, ULONG at, BYTE v)
{
    p[at] = v;
}
inline USHORT Get16(const BYTE* p, ULONG at)
{
    return static_cast<USHORT>(p[at] | p[at + 1] << 8);
}
inline void Put16(BYTE* p, ULONG at, USHORT v)
{
    p[at] = static_cast<BYTE>(v);
    p[at + 1] = static_cast<BYTE>(v >> 8);
}
inline ULONG Get32(const BYTE* p, ULONG at)
{
    return static_cast<ULONG>(p[at]) | static_cast<ULONG>(p[at + 1]) << 8 | static_cast<ULONG>(p[at + 2]) << 16 |
           static_cast<ULONG>(p[at + 3]) << 24;
}
inline void Put32(BYTE* p, ULONG at, ULONG v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<BYTE>(v >> (8 * i));
}
} // namespace l2
