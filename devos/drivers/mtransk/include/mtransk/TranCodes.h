// The transport driver's request blocks: the SCP request block's fields and codes, the
// engine request block's opcodes and responses, the conversion of an engine response into
// a transport response, and the connect address with its engine form (l4_address).
#pragma once

#include <win/WinTypes.h>

#include <cstddef>

// Offsets of the SCP request block (little-endian, byte-packed).
namespace scp_rb
{
inline constexpr int result = 0;
inline constexpr int subsystem = 12;
inline constexpr int opcode = 13;
inline constexpr int response = 14;
inline constexpr int fill_length_1 = 16;
inline constexpr int seg_length_1 = 19;
inline constexpr int offset_1 = 21;
inline constexpr int fill_length_2 = 25;
inline constexpr int seg_length_2 = 28;
inline constexpr int offset_2 = 30;
inline constexpr int reference = 34;
inline constexpr int slot = 36;
inline constexpr int index = 37;
inline constexpr int service = 38;
inline constexpr int result_40 = 40;
inline constexpr int qnl4_connect_param = 42;
inline constexpr int probe_time = 44;
inline constexpr int result_48 = 48;
inline constexpr int response_copy = 60;
inline constexpr int header = 80;
inline constexpr int max_copy = 1104;
} // namespace scp_rb

WORD TranWord(const BYTE* block, int offset);
void TranPutWord(BYTE* block, int offset, WORD value);
ULONG TranLong(const BYTE* block, int offset);
void TranPutLong(BYTE* block, int offset, ULONG value);

// Subsystems.
inline constexpr BYTE SCP_SUBSYS_L2 = 0x22;
inline constexpr BYTE SCP_SUBSYS_DP_DIAG = 0x28;
inline constexpr BYTE SCP_SUBSYS_TRAN = 0x40;
inline constexpr BYTE SCP_SUBSYS_FARLINK = 0x76;

// Transport opcodes.
inline constexpr BYTE OPEN_REQ = 0;
inline constexpr BYTE SEND_CONN_REQ = 1;
inline constexpr BYTE AWAIT_CONN_REQ_TRAN = 2;
inline constexpr BYTE AWAIT_CONN_REQ_USER = 3;
inline constexpr BYTE ACCEPT_CONN_REQ = 4;
inline constexpr BYTE SEND_DATA = 5;
inline constexpr BYTE SEND_EOM_DATA = 6;
inline constexpr BYTE RECEIVE_DATA = 7;
inline constexpr BYTE WITHDRAW_RCV_BUF = 8;
inline constexpr BYTE SEND_EXP_DATA = 9;
inline constexpr BYTE RECEIVE_EXP_DATA = 10;
inline constexpr BYTE WITHDRAW_EXP_BUF = 11;
inline constexpr BYTE CLOSE_REQ = 12;
inline constexpr BYTE AWAIT_CLOSE = 13;
inline constexpr BYTE STATUS_REQ = 14;
inline constexpr BYTE DS_WRITE_REQ = 30;
inline constexpr BYTE DS_READ_REQ = 31;
inline constexpr BYTE SEND_CONN_EXT_REQ = 32;

// Transport responses.
inline constexpr WORD OK_RESP = 1;
inline constexpr WORD INVALID_REQ = 2;
inline constexpr WORD OK_EOM_RESP = 3;
inline constexpr WORD NO_RESOURCES = 4;
inline constexpr WORD OK_DECIDE_REQ_RESP = 5;
inline constexpr WORD UNKNOWN_REFERENCE = 6;
inline constexpr WORD OK_CLOSED_RESP = 7;
inline constexpr WORD BUFFER_TOO_SHORT = 8;
inline constexpr WORD NO_SRD_RSP = 9;
inline constexpr WORD BUFFER_TOO_LONG = 10;
inline constexpr WORD OK_REJECT_CONN_RESP = 11;
inline constexpr WORD ILLEGAL_REQ = 12;
inline constexpr WORD REM_ABORT = 14;
inline constexpr WORD LOC_TIMEOUT = 16;
inline constexpr WORD UNKNOWN_CONN_CLASS = 18;
inline constexpr WORD DUP_REQ = 20;
inline constexpr WORD CONN_REJECT = 22;
inline constexpr WORD NEGOT_FAILED = 24;
inline constexpr WORD ILLEGAL_ADDRESS = 26;
inline constexpr WORD NETWORK_ERROR = 28;
inline constexpr WORD PROTOCOL_ERR = 30;
inline constexpr WORD ILLEGAL_RB_LENGTH = 32;

// Transport error codes of SCP_SEND and SCP_RECEIVE.
inline constexpr LONG SCP_RESOURCE = static_cast<LONG>(0x800000CAu);
inline constexpr LONG SCP_SAPS_INVALID = static_cast<LONG>(0x800000CBu);
inline constexpr LONG SCP_PARAM = static_cast<LONG>(0x800000CEu);
inline constexpr LONG SCP_SAPS_DIFFER = static_cast<LONG>(0x800000CFu);
inline constexpr LONG SCP_NOMESS = static_cast<LONG>(0x800000D7u);
inline constexpr LONG SCP_ILLEGAL_SUBSYSTEM = static_cast<LONG>(0x800000F5u);
inline constexpr LONG SCP_ILLEGAL_OPCODE = static_cast<LONG>(0x800000F6u);

// Engine opcodes.
inline constexpr BYTE L4_OPC_OPEN = 0;
inline constexpr BYTE L4_OPC_CONNECT = 1;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_T = 2;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_U = 3;
inline constexpr BYTE L4_OPC_ACCEPT = 4;
inline constexpr BYTE L4_OPC_SEND = 5;
inline constexpr BYTE L4_OPC_SEND_EOM = 6;
inline constexpr BYTE L4_OPC_RECEIVE = 7;
inline constexpr BYTE L4_OPC_DISCONNECT = 8;
inline constexpr BYTE L4_OPC_AWAIT_DISCONNECT = 11;
inline constexpr BYTE L4_OPC_CLOSE = 12;
inline constexpr BYTE L4_OPC_AWAIT_CLOSE = 13;
inline constexpr BYTE L4_OPC_OPEN_CHANNEL = 22;
inline constexpr BYTE L4_OPC_CLOSE_CHANNEL = 23;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_NT = 24;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_NU = 25;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_TG = 26;
inline constexpr BYTE L4_OPC_AWAIT_CONNECT_R = 27;
inline constexpr BYTE L4_OPC_WITHDRAW_AWAIT_CONNECT_N = 30;
inline constexpr BYTE L4_OPC_DS_READ = 31;
inline constexpr BYTE L4_OPC_DS_WRITE = 32;
inline constexpr BYTE L4_OPC_REC_SEND = 33;
inline constexpr BYTE L4_OPC_REC_SEND_EOM = 34;
inline constexpr BYTE L4_OPC_REC_RECEIVE = 35;
inline constexpr BYTE L4_OPC_WITHDRAW_AWAIT_CONNECT_TG = 36;

// Engine responses.
inline constexpr WORD L4_RSP_OK = 0x01;
inline constexpr WORD L4_RSP_OK_EOM = 0x03;
inline constexpr WORD L4_RSP_ERR_SYNTAX = 0x82;
inline constexpr WORD L4_RSP_ERR_RESOURCE = 0x84;
inline constexpr WORD L4_RSP_ERR_REF = 0x85;
inline constexpr WORD L4_RSP_ERR_PARAM = 0x86;
inline constexpr WORD L4_RSP_ERR_SEQUENCE = 0x87;
inline constexpr WORD L4_RSP_ERR_LOC_ABORT = 0x88;
inline constexpr WORD L4_RSP_ERR_REM_ABORT = 0x89;
inline constexpr WORD L4_RSP_ERR_LOC_NET = 0x8A;
inline constexpr WORD L4_RSP_ERR_REM_NET = 0x8B;
inline constexpr WORD L4_RSP_ERR_PROTOCOL = 0x8C;
inline constexpr WORD L4_RSP_ERR_TIMEOUT = 0x8D;
inline constexpr WORD L4_RSP_ERR_DEV = 0x8E;
inline constexpr WORD L4_RSP_ERR_ROUTE = 0x8F;
inline constexpr WORD L4_RSP_ERR_OWN_ADDR = 0x90;
inline constexpr WORD L4_RSP_ERR_SYS_PATH = 0x91;
inline constexpr WORD L4_RSP_ERR_LOWER_LAYER = 0x92;
inline constexpr WORD L4_RSP_ERR_WITHDRAW = 0x93;

// The transport response of an engine response.
WORD TranConvertRspLSAToSCI(WORD engineResponse);

// A code-to-name table ends with a null name.
struct TRAN_CODE_NAME
{
    ULONG code;
    const char* name;
};
extern const TRAN_CODE_NAME g_scpOpcodeNames[];
extern const TRAN_CODE_NAME g_tranResponseNames[];
extern const TRAN_CODE_NAME g_l4OpcodeNames[];
extern const TRAN_CODE_NAME g_l4ResponseNames[];
// Decimal with leading zeros to the minimum width, in one of five buffers used in turn.
const char* TranNumText(ULONG number, int minimumDigits);
// The name of a code, or its number with at least two digits.
const char* TranCodeName(ULONG code, const TRAN_CODE_NAME* table);

// The engine form of a connect address: bytes 0-1 the capacity (250), byte 2 the device
// index, bytes 3..11 the lengths L3..L11, from byte 12 the fields in that order.
inline constexpr size_t kL4AddressSize = 256;
inline constexpr WORD kL4AddressCapacity = 250;
struct L4_ADDRESS_FIELDS
{
    const BYTE* field[9]; // L3..L11
    BYTE length[9];
};
// The fields of an l4_address (indices 0..8 stand for L3..L11).
L4_ADDRESS_FIELDS TranAddressFields(const BYTE* l4Address);

// Forms of parse_connect_address.
inline constexpr int kAddressFormDp = 0;
inline constexpr int kAddressFormActive = 1;
inline constexpr int kAddressFormFixed = 2;
inline constexpr int kAddressFormPassive = 3;

// Checks a connect address and, with a record, builds the l4_address into it (256 bytes).
// False leaves the record untouched.
bool parse_connect_address(BYTE* record, const BYTE* data, size_t length, BYTE deviceIndex, int form, bool* wildcard);
// Writes the partner's address from an l4_address back into a data segment whose first
// byte (routed) the caller supplied; the number of bytes written.
size_t write_partner_address(const BYTE* record, BYTE* segment);
