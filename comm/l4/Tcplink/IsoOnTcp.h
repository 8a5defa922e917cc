// The bytes of the TCP/IP link: each PDU travels in an RFC 1006 TPKT holding an ISO 8073
// class 0 transport unit (connection request and confirm with the TSAPs, data with the
// end-of-unit mark, disconnect request), so that standard protocol analysers decode it.
// Building and parsing only; no I/O.
#pragma once

#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

namespace isotcp
{

inline constexpr WORD kPort = 102;
inline constexpr BYTE kConnectRequest = 0xE0;
inline constexpr BYTE kConnectConfirm = 0xD0;
inline constexpr BYTE kData = 0xF0;
inline constexpr BYTE kDisconnectRequest = 0x80;
inline constexpr size_t kHeader = 7;         // TPKT (4) and the data unit's head (3)
inline constexpr size_t kMaxTpkt = 1024 + 4; // the largest unit we offer (TPDU size 1024)

std::vector<BYTE> ConnectRequest(WORD sourceRef, const BYTE callingTsap[2], const BYTE calledTsap[2]);
std::vector<BYTE> ConnectConfirm(WORD destinationRef, WORD sourceRef, const BYTE callingTsap[2],
                                 const BYTE calledTsap[2]);
// One data unit; the last of a PDU carries the end-of-unit mark.
std::vector<BYTE> Data(const BYTE* pdu, size_t length, bool last = true);
std::vector<BYTE> DisconnectRequest(WORD destinationRef, WORD sourceRef);

enum class Status
{
    Incomplete,
    Complete,
    Bad,
};

struct Unit
{
    Status status = Status::Incomplete;
    BYTE code = 0;     // kConnectRequest, kConnectConfirm, kData, kDisconnectRequest
    size_t length = 0; // bytes of the TPKT
    WORD destinationRef = 0;
    WORD sourceRef = 0;
    BYTE callingTsap[2] = {};
    BYTE calledTsap[2] = {};
    bool hasCalling = false;
    bool hasCalled = false;
    bool last = false; // data: end of the PDU
    const BYTE* data = nullptr;
    size_t dataLength = 0;
};

// Parses the TPKT at the start of `data`. Refuses a wrong version, a length below the
// smallest unit or above the largest we offer, a head length that does not fit, and a
// unit of a class or kind we do not speak.
Unit Parse(const BYTE* data, size_t length);

} // namespace isotcp
