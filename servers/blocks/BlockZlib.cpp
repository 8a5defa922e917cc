// BlockZlib: zlib streams with an exact expected length.
#include "BlockZlib.h"

#include <zlib.h>

ByteVec ZlibCompress(const BYTE* pData, std::size_t nSize)
{
    uLongf capacity = compressBound(static_cast<uLong>(nSize));
    ByteVec out(capacity);
    static const BYTE empty = 0;
    if (compress2(out.data(), &capacity, nSize > 0 ? pData : &empty, static_cast<uLong>(nSize),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        THROW_BLOCK(E_OUTOFMEMORY);
    out.resize(capacity);
    return out;
}

bool ZlibInflate(const BYTE* pData, std::size_t nSize, std::size_t nExpected, ByteVec& out)
{
    out.clear();
    // Deflate never expands one input byte to more than 1032 output bytes: a stream that
    // announces more is refused before anything is allocated for it.
    constexpr std::size_t kMaxRatio = 1032;
    if (pData == nullptr || nSize == 0 || nExpected / kMaxRatio > nSize)
        return false;
    out.assign(nExpected, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(pData);
    stream.avail_in = static_cast<uInt>(nSize);
    BYTE spare = 0;
    stream.next_out = nExpected > 0 ? out.data() : &spare;
    stream.avail_out = static_cast<uInt>(nExpected);
    int rc = inflate(&stream, Z_FINISH);
    // A stream that would give more than expected stops with room exhausted.
    const bool ok = rc == Z_STREAM_END && stream.total_out == nExpected && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!ok)
        out.clear();
    return ok;
}
