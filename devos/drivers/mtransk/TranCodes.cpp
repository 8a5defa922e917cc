// The transport request blocks: byte helpers, code names, the response conversion and the
// connect address.
#include <mtransk/TranCodes.h>

#include <ktrace/KTrace.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Reads the low byte first, whatever the alignment: the bytes 34 12 give 0x1234.
WORD TranWord(const BYTE* block, int offset)
{
    return static_cast<WORD>(block[offset] | block[offset + 1] << 8);
}

// The inverse of TranWord: 0x1234 is stored as 34 12.
void TranPutWord(BYTE* block, int offset, WORD value)
{
    block[offset] = static_cast<BYTE>(value & 0xFF);
    block[offset + 1] = static_cast<BYTE>(value >> 8);
}

ULONG TranLong(const BYTE* block, int offset)
{
    // Each byte is widened to ULONG before the shift; otherwise a top byte of 0x80 or more would
    // be shifted into the sign of an int.
    return static_cast<ULONG>(block[offset]) | static_cast<ULONG>(block[offset + 1]) << 8 |
           static_cast<ULONG>(block[offset + 2]) << 16 | static_cast<ULONG>(block[offset + 3]) << 24;
}

void TranPutLong(BYTE* block, int offset, ULONG value)
{
    // The lowest byte goes first, so 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

// This table and the three after it are searched by TranCodeName, which stops at the null name and
// not at code 0. The last row must therefore stay, and new rows belong before it.
const TRAN_CODE_NAME g_scpOpcodeNames[] = {
    {OPEN_REQ, "OPEN_REQ"},
    {SEND_CONN_REQ, "SEND_CONN_REQ"},
    {AWAIT_CONN_REQ_TRAN, "AWAIT_CONN_REQ_TRAN"},
    {AWAIT_CONN_REQ_USER, "AWAIT_CONN_REQ_USER"},
    {ACCEPT_CONN_REQ, "ACCEPT_CONN_REQ"},
    {SEND_DATA, "SEND_DATA"},
    {SEND_EOM_DATA, "SEND_EOM_DATA"},
    {RECEIVE_DATA, "RECEIVE_DATA"},
    {WITHDRAW_RCV_BUF, "WITHDRAW_RCV_BUF"},
    {SEND_EXP_DATA, "SEND_EXP_DATA"},
    {RECEIVE_EXP_DATA, "RECEIVE_EXP_DATA"},
    {WITHDRAW_EXP_BUF, "WITHDRAW_EXP_BUF"},
    {CLOSE_REQ, "CLOSE_REQ"},
    {AWAIT_CLOSE, "AWAIT_CLOSE"},
    {STATUS_REQ, "STATUS_REQ"},
    {0, nullptr},
};

// Holds the names for the responses that TranConvertRspLSAToSCI can return, among others.
const TRAN_CODE_NAME g_tranResponseNames[] = {
    {OK_RESP, "OK_RESP"},
    {INVALID_REQ, "INVALID_REQ"},
    {OK_EOM_RESP, "OK_EOM_RESP"},
    {NO_RESOURCES, "NO_RESOURCES"},
    {OK_DECIDE_REQ_RESP, "OK_DECIDE_REQ_RESP"},
    {UNKNOWN_REFERENCE, "UNKNOWN_REFERENCE"},
    {OK_CLOSED_RESP, "OK_CLOSED_RESP"},
    {BUFFER_TOO_SHORT, "BUFFER_TOO_SHORT"},
    {NO_SRD_RSP, "NO_SRD_RSP"},
    {BUFFER_TOO_LONG, "BUFFER_TOO_LONG"},
    {OK_REJECT_CONN_RESP, "OK_REJECT_CONN_RESP"},
    {ILLEGAL_REQ, "ILLEGAL_REQ"},
    {REM_ABORT, "REM_ABORT"},
    {LOC_TIMEOUT, "LOC_TIMEOUT"},
    {UNKNOWN_CONN_CLASS, "UNKNOWN_CONN_CLASS"},
    {DUP_REQ, "DUP_REQ"},
    {CONN_REJECT, "CONN_REJECT"},
    {NEGOT_FAILED, "NEGOT_FAILED"},
    {ILLEGAL_ADDRESS, "ILLEGAL_ADDRESS"},
    {NETWORK_ERROR, "NETWORK_ERROR"},
    {PROTOCOL_ERR, "PROTOCOL_ERR"},
    {ILLEGAL_RB_LENGTH, "ILLEGAL_RB_LENGTH"},
    {0, nullptr},
};

const TRAN_CODE_NAME g_l4OpcodeNames[] = {
    {L4_OPC_OPEN, "L4_OPC_OPEN"},
    {L4_OPC_CONNECT, "L4_OPC_CONNECT"},
    {L4_OPC_AWAIT_CONNECT_T, "L4_OPC_AWAIT_CONNECT_T"},
    {L4_OPC_AWAIT_CONNECT_U, "L4_OPC_AWAIT_CONNECT_U"},
    {L4_OPC_ACCEPT, "L4_OPC_ACCEPT"},
    {L4_OPC_SEND, "L4_OPC_SEND"},
    {L4_OPC_SEND_EOM, "L4_OPC_SEND_EOM"},
    {L4_OPC_RECEIVE, "L4_OPC_RECEIVE"},
    {L4_OPC_DISCONNECT, "L4_OPC_DISCONNECT"},
    {L4_OPC_AWAIT_DISCONNECT, "L4_OPC_AWAIT_DISCONNECT"},
    {L4_OPC_CLOSE, "L4_OPC_CLOSE"},
    {L4_OPC_AWAIT_CLOSE, "L4_OPC_AWAIT_CLOSE"},
    {L4_OPC_OPEN_CHANNEL, "L4_OPC_OPEN_CHANNEL"},
    {L4_OPC_CLOSE_CHANNEL, "L4_OPC_CLOSE_CHANNEL"},
    {L4_OPC_AWAIT_CONNECT_NT, "L4_OPC_AWAIT_CONNECT_NT"},
    {L4_OPC_AWAIT_CONNECT_NU, "L4_OPC_AWAIT_CONNECT_NU"},
    {L4_OPC_AWAIT_CONNECT_TG, "L4_OPC_AWAIT_CONNECT_TG"},
    {L4_OPC_AWAIT_CONNECT_R, "L4_OPC_AWAIT_CONNECT_R"},
    {L4_OPC_WITHDRAW_AWAIT_CONNECT_N, "L4_OPC_WITHDRAW_AWAIT_CONNECT_N"},
    {L4_OPC_DS_READ, "L4_OPC_DS_READ"},
    {L4_OPC_DS_WRITE, "L4_OPC_DS_WRITE"},
    {L4_OPC_REC_SEND, "L4_OPC_REC_SEND"},
    {L4_OPC_REC_SEND_EOM, "L4_OPC_REC_SEND_EOM"},
    {L4_OPC_REC_RECEIVE, "L4_OPC_REC_RECEIVE"},
    {L4_OPC_WITHDRAW_AWAIT_CONNECT_TG, "L4_OPC_WITHDRAW_AWAIT_CONNECT_TG"},
    {0, nullptr},
};

// Also names codes that the conversion has no case for, such as L4_RSP_ERR_WITHDRAW, so its trace
// still shows which one arrived.
const TRAN_CODE_NAME g_l4ResponseNames[] = {
    {L4_RSP_OK, "L4_RSP_OK"},
    {L4_RSP_OK_EOM, "L4_RSP_OK_EOM"},
    {L4_RSP_ERR_SYNTAX, "L4_RSP_ERR_SYNTAX"},
    {L4_RSP_ERR_RESOURCE, "L4_RSP_ERR_RESOURCE"},
    {L4_RSP_ERR_REF, "L4_RSP_ERR_REF"},
    {L4_RSP_ERR_PARAM, "L4_RSP_ERR_PARAM"},
    {L4_RSP_ERR_SEQUENCE, "L4_RSP_ERR_SEQUENCE"},
    {L4_RSP_ERR_LOC_ABORT, "L4_RSP_ERR_LOC_ABORT"},
    {L4_RSP_ERR_REM_ABORT, "L4_RSP_ERR_REM_ABORT"},
    {L4_RSP_ERR_LOC_NET, "L4_RSP_ERR_LOC_NET"},
    {L4_RSP_ERR_REM_NET, "L4_RSP_ERR_REM_NET"},
    {L4_RSP_ERR_PROTOCOL, "L4_RSP_ERR_PROTOCOL"},
    {L4_RSP_ERR_TIMEOUT, "L4_RSP_ERR_TIMEOUT"},
    {L4_RSP_ERR_DEV, "L4_RSP_ERR_DEV"},
    {L4_RSP_ERR_ROUTE, "L4_RSP_ERR_ROUTE"},
    {L4_RSP_ERR_OWN_ADDR, "L4_RSP_ERR_OWN_ADDR"},
    {L4_RSP_ERR_SYS_PATH, "L4_RSP_ERR_SYS_PATH"},
    {L4_RSP_ERR_LOWER_LAYER, "L4_RSP_ERR_LOWER_LAYER"},
    {L4_RSP_ERR_WITHDRAW, "L4_RSP_ERR_WITHDRAW"},
    {0, nullptr},
};

// Writes a number with leading zeros: 7 with two digits gives "07". The text lies in one of five
// static buffers used in turn, so up to five results can stand in one trace call, and the sixth
// call overwrites the first. Text is cut to nine characters.
const char* TranNumText(ULONG number, int minimumDigits)
{
    static char buffers[5][10];
    static int next = 0;
    char* text = buffers[next];
    next = (next + 1) % 5;
    std::snprintf(text, sizeof(buffers[0]), "%0*u", minimumDigits, number);
    return text;
}

// Returns the first matching name. A code not in the table comes back as a number from
// TranNumText, so the pointer should be used at once and not kept.
const char* TranCodeName(ULONG code, const TRAN_CODE_NAME* table)
{
    for (; table->name != nullptr; ++table)
    {
        if (table->code == code)
            return table->name;
    }
    return TranNumText(code, 2);
}

// Maps an engine response to the one reported in an SCP block. Several engine codes share one
// result, so the mapping cannot be reversed; the trace line is where the exact cause can still be
// seen.
WORD TranConvertRspLSAToSCI(WORD engineResponse)
{
    trc_driver_print("TranConvertRspLSAToSCI()", TRC_INFO, "TRA", __FILE__, __LINE__, "response = %s",
                     TranCodeName(engineResponse, g_l4ResponseNames));
    switch (engineResponse)
    {
    case L4_RSP_OK:
        return OK_RESP;
    case L4_RSP_OK_EOM:
        return OK_EOM_RESP;
    case L4_RSP_ERR_SYNTAX:
    case L4_RSP_ERR_PARAM:
    case L4_RSP_ERR_SEQUENCE:
        return INVALID_REQ;
    case L4_RSP_ERR_RESOURCE:
        return NO_RESOURCES;
    case L4_RSP_ERR_REF:
        return UNKNOWN_REFERENCE;
    case L4_RSP_ERR_LOC_ABORT:
        // A local abort is reported as an orderly close, unlike the remote abort below.
        return OK_CLOSED_RESP;
    case L4_RSP_ERR_REM_ABORT:
    case L4_RSP_ERR_REM_NET:
        return REM_ABORT;
    case L4_RSP_ERR_LOC_NET:
    case L4_RSP_ERR_DEV:
    case L4_RSP_ERR_LOWER_LAYER:
        return NETWORK_ERROR;
    case L4_RSP_ERR_PROTOCOL:
        return PROTOCOL_ERR;
    case L4_RSP_ERR_TIMEOUT:
        return LOC_TIMEOUT;
    case L4_RSP_ERR_ROUTE:
    case L4_RSP_ERR_OWN_ADDR:
        return ILLEGAL_ADDRESS;
    // Codes without a case, among them L4_RSP_ERR_SYS_PATH and L4_RSP_ERR_WITHDRAW, end here.
    default:
        return ILLEGAL_REQ;
    }
}

// Splits an address record: bytes 3 to 11 hold nine lengths and the fields follow one another from
// byte 12. Lengths of 6, 0 and 2 put the first three fields at 12, 18 and 18. The pointers lead
// into the record and live only as long as it does. The lengths are taken as they are, so the
// record must be well formed.
L4_ADDRESS_FIELDS TranAddressFields(const BYTE* l4Address)
{
    L4_ADDRESS_FIELDS fields{};
    const BYTE* at = l4Address + 12;
    for (int i = 0; i < 9; ++i)
    {
        fields.length[i] = l4Address[3 + i];
        fields.field[i] = at;
        at += fields.length[i];
    }
    return fields;
}

namespace
{
using Field = std::vector<BYTE>;

// An empty field counts as all zero too.
bool AllZero(const Field& field)
{
    for (BYTE b : field)
    {
        if (b != 0)
            return false;
    }
    return true;
}

// A length-prefixed field at *at. checkByte: the byte after the length byte must lie before
// the end; checkEnd: the position after the field must too.
bool ReadField(const BYTE** at, const BYTE* end, bool checkByte, bool checkEnd, bool zeroIsEmpty, Field* out)
{
    // Works on a copy of the position, so *at moves only when the whole field was read.
    const BYTE* p = *at;
    if (p >= end)
        return false;
    if (checkByte && p + 1 >= end)
        return false;
    const size_t length = *p;
    const BYTE* field = p + 1;
    const BYTE* after = field + length;
    // With checkEnd a field that ends exactly at the end is refused, since more data has to
    // follow. A length byte of 2 with just two bytes left passes only without checkEnd.
    if (checkEnd && after >= end)
        return false;
    // Never read past the caller's data, even where the format does not check the end.
    if (after > end)
        return false;
    out->assign(field, after);
    // The passive form uses this to treat a field of zeros as not given.
    if (zeroIsEmpty && AllZero(*out))
        out->clear();
    *at = after;
    return true;
}

// In the active and fixed forms a selector of one byte gets a zero byte after it: 02 becomes 02
// 00. Other lengths and forms stay as they are.
Field Widened(const Field& selector, int form)
{
    if ((form == kAddressFormActive || form == kAddressFormFixed) && selector.size() == 1)
        return Field{selector[0], 0};
    return selector;
}
} // namespace

// Turns the caller's connect address into an address record. The data holds a routing flag, then
// the local selector, the remote address and the remote selector, each with a length byte, and for
// a flag of 1 two optional route parts. All fields are collected and checked first, so the record
// is untouched when the result is false or the wildcard is set.
bool parse_connect_address(BYTE* record, const BYTE* data, size_t length, BYTE deviceIndex, int form, bool* wildcard)
{
    *wildcard = false;
    // Four bytes are the least possible: the flag and three length bytes.
    if (data == nullptr || length < 4)
        return false;
    const BYTE* end = data + length;
    const BYTE* p = data;
    const BYTE routed = *p++;
    if (p >= end || routed > 1)
        return false;
    const bool passive = form == kAddressFormPassive;
    Field local_tsap, remote_address, remote_tsap, route_1a, route_1b, route_2a, route_2b;
    if (!ReadField(&p, end, false, true, passive, &local_tsap))
        return false;
    if (!ReadField(&p, end, true, true, passive, &remote_address))
        return false;
    // This field may end exactly at the end of the data, because without routing nothing has to
    // follow.
    if (!ReadField(&p, end, true, false, passive, &remote_tsap))
        return false;
    // The station byte is index 4 of the remote address; an address too short for it names
    // no station.
    const bool needsStation = form != kAddressFormPassive;
    // This check is what makes the later reads of remote_address[4] valid in the forms other than
    // passive.
    if (needsStation && remote_address.size() < 5)
        return false;
    if (form == kAddressFormFixed)
    {
        // The station byte is saved before the address is replaced. The new address has 1 at index
        // 4, so the record ends up with the real station in field 5 and 1 in field 8.
        route_2b = Field{remote_address[4]};
        remote_address = Field{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    }
    if (routed == 1)
    {
        if (p >= end)
            return false;
        // The byte before each route part is used only as a flag; its value is not compared with
        // the lengths that follow.
        if (*p++ != 0)
        {
            if (!ReadField(&p, end, true, true, passive, &route_1a) ||
                !ReadField(&p, end, true, true, passive, &route_1b))
                return false;
        }
        if (p >= end)
            return false;
        if (*p++ != 0)
        {
            // The last field of the data, so it alone among the route fields may reach the very
            // end.
            if (!ReadField(&p, end, true, true, passive, &route_2a) ||
                !ReadField(&p, end, true, false, passive, &route_2b))
                return false;
        }
        if (form == kAddressFormDp)
        {
            // In this form a routed address gets six zero bytes for a missing part; the second
            // part is filled only if both of its fields are empty.
            if (route_1a.empty())
                route_1a.assign(6, 0);
            if (route_2a.empty() && route_2b.empty())
                route_2a.assign(6, 0);
        }
    }
    // A passive address with no selector and no route accepts any partner. The remote address
    // itself is not part of this test.
    if (passive && local_tsap.empty() && remote_tsap.empty() && route_1a.empty() && route_1b.empty() &&
        route_2a.empty() && route_2b.empty())
    {
        *wildcard = true;
        return true;
    }
    // Without a record the call only checks the data; the capacity test below is not reached then.
    if (record == nullptr)
        return true;
    // Fields 3 and 7 are not assigned and keep length 0.
    Field fields[9];
    fields[0] = route_1a;
    fields[1] = route_1b;
    fields[2] = Widened(local_tsap, form);
    fields[4] = route_2a;
    if (!route_2b.empty())
    {
        fields[5] = route_2b;
        // With a second route the route takes field 5 and the station moves to field 8. A passive
        // address may be shorter than five bytes, so the station falls back to 0.
        fields[8] = Field{remote_address.size() >= 5 ? remote_address[4] : BYTE{0}};
    }
    else if (!passive)
    {
        fields[5] = Field{remote_address[4]};
    }
    fields[6] = Widened(remote_tsap, form);
    size_t total = 0;
    for (const Field& field : fields)
        total += field.size();
    // Tested before the first write, so the copy loop cannot run past the capacity.
    if (total > kL4AddressCapacity)
        return false;
    std::memset(record, 0, kL4AddressSize);
    TranPutWord(record, 0, kL4AddressCapacity);
    record[2] = deviceIndex;
    BYTE* at = record + 12;
    for (int i = 0; i < 9; ++i)
    {
        record[3 + i] = static_cast<BYTE>(fields[i].size());
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!fields[i].empty())
            std::memcpy(at, fields[i].data(), fields[i].size());
        at += fields[i].size();
    }
    return true;
}

// The reverse of parse_connect_address: writes the partner of a record as a connect address and
// returns its length, the flag byte included. segment[0] is read, not written, so the caller sets
// it beforehand. With two-byte selectors and no routing the result is 1 + 3 + 13 + 3 = 20 bytes.
// The segment must have room for everything, as no size is passed.
size_t write_partner_address(const BYTE* record, BYTE* segment)
{
    const L4_ADDRESS_FIELDS f = TranAddressFields(record);
    // The names follow the offsets of the length bytes in the record: L3 is field 0 with its
    // length at byte 3, L11 is field 8 with its length at byte 11.
    enum
    {
        L3,
        L4,
        L5,
        L6,
        L7,
        L8,
        L9,
        L10,
        L11
    };
    size_t at = 1;
    auto put = [&](const BYTE* field, size_t length)
    {
        if (length != 0)
            std::memcpy(segment + at, field, length);
        at += length;
    };
    segment[at++] = f.length[L5];
    put(f.field[L5], f.length[L5]);
    segment[at++] = 12;
    // Field 8 holds the station if there is a second route, otherwise field 5 does; this mirrors
    // the choice made when the record was built.
    const BYTE station = f.length[L11] != 0 ? f.field[L11][0] : (f.length[L8] != 0 ? f.field[L8][0] : BYTE{0});
    const BYTE head[4] = {1, 0, 0, 0};
    put(head, 4);
    segment[at++] = station;
    // These five bytes of the 12-byte address keep what the segment held, so the caller must have
    // filled them.
    at += 5; // left as they are
    segment[at++] = 1;
    segment[at++] = 0;
    segment[at++] = f.length[L9];
    put(f.field[L9], f.length[L9]);
    if (segment[0] == 1)
    {
        if (f.length[L3] + f.length[L4] == 0)
        {
            segment[at++] = 0;
        }
        else
        {
            // The leading byte counts the rest of the part, with its two length bytes: fields of 6
            // and 2 bytes give 10.
            segment[at++] = static_cast<BYTE>(f.length[L3] + f.length[L4] + 2);
            segment[at++] = f.length[L3];
            put(f.field[L3], f.length[L3]);
            segment[at++] = f.length[L4];
            put(f.field[L4], f.length[L4]);
        }
        // Field 5 is not a sign of a route, since it holds the station when there is none; field 8
        // is filled only together with a route there, so it is tested instead.
        if (f.length[L7] == 0 && f.length[L11] == 0)
        {
            segment[at++] = 0;
        }
        else
        {
            segment[at++] = static_cast<BYTE>(f.length[L7] + f.length[L8] + 2);
            segment[at++] = f.length[L7];
            put(f.field[L7], f.length[L7]);
            segment[at++] = f.length[L8];
            put(f.field[L8], f.length[L8]);
        }
    }
    return at;
}
