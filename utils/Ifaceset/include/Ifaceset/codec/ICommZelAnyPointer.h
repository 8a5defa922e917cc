// ICommZelAnyPointer: the pointer-record services of the connection server that the
// system-block pages use to put addresses into parameters of the system data block.
#pragma once

#include <Ifaceset/codec/COperand.h>

#include <com/Unknown.h>

// The connection server's interface offers these two methods; the pages hold only this
// part of it, so that the connection server, the standalone codec or a test fake can
// stand behind it.
struct ICommZelAnyPointer : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{A3F1C6E2-5B7D-4E08-9C41-2D6E8B0F7A31}");

    // Encodes the address and element count as the controller's 10-byte pointer record.
    // *ppBytes receives a block from the task allocator that the caller frees, *pnSize
    // its length.
    virtual HRESULT BuildAnyPointerFromAddrStruct(ADDRESS_STRUCT address, int nElements, BYTE** ppBytes,
                                                  int* pnSize) = 0;
    // Decodes a pointer record of nSize bytes into *pAddress; a negative status when the
    // bytes are not a valid pointer record (*pAddress is then unchanged).
    virtual HRESULT DecodeAnyPointerFromAddrStruct(const BYTE* pBytes, int nSize, ADDRESS_STRUCT* pAddress) = 0;
};
ZEL_DECLARE_IID(ICommZelAnyPointer);
