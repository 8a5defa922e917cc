// TPKT and class 0 transport units.
#include "IsoOnTcp.h"

#include <cstring>

namespace isotcp
{
namespace
{

void PutTpkt(std::vector<BYTE>& unit)
{
    unit[0] = 3;
    unit[1] = 0;
    unit[2] = static_cast<BYTE>(unit.size() >> 8);
    unit[3] = static_cast<BYTE>(unit.size() & 0xFF);
}

std::vector<BYTE> Connection(BYTE code, WORD destinationRef, WORD sourceRef, const BYTE calling[2],
                             const BYTE called[2])
{
    std::vector<BYTE> unit = {0,
                              0,
                              0,
                              0,
                              17,
                              code,
                              static_cast<BYTE>(destinationRef >> 8),
                              static_cast<BYTE>(destinationRef & 0xFF),
                              static_cast<BYTE>(sourceRef >> 8),
                              static_cast<BYTE>(sourceRef & 0xFF),
                              0x00,
                              0xC1,
                              2,
                              calling[0],
                              calling[1],
                              0xC2,
                              2,
                              called[0],
                              called[1],
                              0xC0,
                              1,
                              0x0A};
    PutTpkt(unit);
    return unit;
}

} // namespace

std::vector<BYTE> ConnectRequest(WORD sourceRef, const BYTE callingTsap[2], const BYTE calledTsap[2])
{
    return Connection(kConnectRequest, 0, sourceRef, callingTsap, calledTsap);
}

std::vector<BYTE> ConnectConfirm(WORD destinationRef, WORD sourceRef, const BYTE callingTsap[2],
                                 const BYTE calledTsap[2])
{
    return Connection(kConnectConfirm, destinationRef, sourceRef, callingTsap, calledTsap);
}

std::vector<BYTE> Data(const BYTE* pdu, size_t length, bool last)
{
    std::vector<BYTE> unit(kHeader + length);
    unit[4] = 2;
    unit[5] = kData;
    unit[6] = last ? 0x80 : 0x00;
    if (length != 0)
        std::memcpy(unit.data() + kHeader, pdu, length);
    PutTpkt(unit);
    return unit;
}

std::vector<BYTE> DisconnectRequest(WORD destinationRef, WORD sourceRef)
{
    std::vector<BYTE> unit = {0,
                              0,
                              0,
                              0,
                              6,
                              kDisconnectRequest,
                              static_cast<BYTE>(destinationRef >> 8),
                              static_cast<BYTE>(destinationRef & 0xFF),
                              static_cast<BYTE>(sourceRef >> 8),
                              static_cast<BYTE>(sourceRef & 0xFF),
                              0x00};
    PutTpkt(unit);
    return unit;
}

Unit Parse(const BYTE* data, size_t length)
{
    Unit unit;
    if (length < 4)
        return unit;
    auto bad = []
    {
        Unit refused;
        refused.status = Status::Bad;
        return refused;
    };
    if (data[0] != 3 || data[1] != 0)
        return bad();
    const size_t total = (static_cast<size_t>(data[2]) << 8) | data[3];
    if (total < kHeader || total > kMaxTpkt)
        return bad();
    if (length < total)
        return unit;
    const size_t li = data[4];
    if (li < 2 || 5 + li > total)
        return bad();
    unit.length = total;
    unit.code = data[5] & 0xF0;
    if (unit.code == kData)
    {
        if (li != 2 || (data[5] & 0x0F) != 0)
            return bad();
        unit.last = (data[6] & 0x80) != 0;
        unit.data = data + kHeader;
        unit.dataLength = total - kHeader;
        unit.status = Status::Complete;
        return unit;
    }
    if (unit.code != kConnectRequest && unit.code != kConnectConfirm && unit.code != kDisconnectRequest)
        return bad();
    if (li < 6)
        return bad();
    unit.destinationRef = static_cast<WORD>((data[6] << 8) | data[7]);
    unit.sourceRef = static_cast<WORD>((data[8] << 8) | data[9]);
    if (unit.code != kDisconnectRequest && (data[10] & 0xF0) != 0)
        return bad(); // class 0 only
    // Parameters: code, length, value; each must lie inside the head.
    size_t at = 11;
    const size_t end = 5 + li;
    while (at < end)
    {
        if (at + 2 > end || at + 2 + data[at + 1] > end)
            return bad();
        const BYTE code = data[at];
        const BYTE size = data[at + 1];
        if ((code == 0xC1 || code == 0xC2) && size == 2)
        {
            BYTE* target = code == 0xC1 ? unit.callingTsap : unit.calledTsap;
            target[0] = data[at + 2];
            target[1] = data[at + 3];
            (code == 0xC1 ? unit.hasCalling : unit.hasCalled) = true;
        }
        at += 2 + size;
    }
    if (end != total && unit.code != kDisconnectRequest)
        return bad(); // connection units carry no user data here
    unit.status = Status::Complete;
    return unit;
}

} // namespace isotcp
