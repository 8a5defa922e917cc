// FakeAnyPointer: the connection server's pointer-record methods for tests, over the codec,
// with a record position that can be made to fail.
#pragma once

#include <Ifaceset/codec/AnyPointerCodec.h>
#include <Ifaceset/codec/ICommZelAnyPointer.h>

#include <com/ZelComObject.h>

class FakeAnyPointer final : public ZelComObject<FakeAnyPointer, ICommZelAnyPointer>
{
public:
    // The call number (0 the first) that fails with E_FAIL; -1 none.
    int m_nFailCall = -1;
    int m_nCalls = 0;

    HRESULT BuildAnyPointerFromAddrStruct(ADDRESS_STRUCT address, int nElements, BYTE** ppBytes, int* pnSize) override
    {
        if (m_nCalls++ == m_nFailCall)
            return E_FAIL;
        return AnyPointerCodec::BuildAnyPointerFromAddrStruct(address, nElements, ppBytes, pnSize);
    }
    HRESULT DecodeAnyPointerFromAddrStruct(const BYTE* pBytes, int nSize, ADDRESS_STRUCT* pAddress) override
    {
        if (m_nCalls++ == m_nFailCall)
            return E_FAIL;
        return AnyPointerCodec::DecodeAnyPointerFromAddrStruct(pBytes, nSize, pAddress);
    }
};
