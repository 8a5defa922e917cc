// BlockZlib: the zlib streams of block areas (program block area 3, wizard definition data,
// data block area 3, the container's payload and user files).
#pragma once

#include "BlockBytes.h"

// One zlib stream (RFC 1950) at the default level; throws E_OUTOFMEMORY when zlib cannot.
ByteVec ZlibCompress(const BYTE* pData, std::size_t nSize);
inline ByteVec ZlibCompress(const ByteVec& data)
{
    return ZlibCompress(data.data(), data.size());
}

// Inflates one zlib stream that must give exactly nExpected bytes; false for a stream that
// is corrupt, that gives more or fewer bytes, or that leaves input unused. A length beyond
// what the stream's size can inflate to is refused before the output is allocated.
bool ZlibInflate(const BYTE* pData, std::size_t nSize, std::size_t nExpected, ByteVec& out);
