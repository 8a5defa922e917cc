// AnyPointerCodec: the controller's 10-byte pointer record (address and element count),
// built and decoded without any connection, for the connection server and for tests.
#pragma once

#include <Ifaceset/codec/COperand.h>

#include <win/WinTypes.h>

// The record, multi-byte fields most significant byte first:
//   0     syntax id 0x10
//   1     element type: 0x01 bit, 0x02 byte, 0x04 word, 0x06 double word
//   2..3  element count
//   4..5  data block number: 1 for V memory, else 0
//   6     memory area code (see the table in the source)
//   7..9  bit position: the offset of a bit address, else offset x 8
// Only direct addresses of the areas in the table can be encoded.
class AnyPointerCodec final
{
public:
    static constexpr int RECORD_SIZE = 10;
    static constexpr BYTE SYNTAX_ID = 0x10;

    // Fills the ten bytes of out. E_INVALIDARG for an address that has no record (not
    // direct, unknown size or area, bit position beyond 24 bits) or a count outside
    // 0..65535; out is then unchanged.
    static HRESULT Encode(const ADDRESS_STRUCT& address, int nElements, BYTE (&out)[RECORD_SIZE]);
    // Reads a record of nSize bytes (at least ten). E_POINTER for null pointers,
    // E_INVALIDARG for a short or malformed record; address and count are then unchanged.
    // pnElements may be null.
    static HRESULT Decode(const BYTE* pBytes, int nSize, ADDRESS_STRUCT& address, int* pnElements = nullptr);

    // The connection server's two methods over the codec: the record in a block from the
    // task allocator (the caller frees it), and its decoding.
    static HRESULT BuildAnyPointerFromAddrStruct(const ADDRESS_STRUCT& address, int nElements, BYTE** ppBytes,
                                                 int* pnSize);
    static HRESULT DecodeAnyPointerFromAddrStruct(const BYTE* pBytes, int nSize, ADDRESS_STRUCT* pAddress);
};
