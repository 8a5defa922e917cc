// The password scramble of projects, units, data blocks, charts and the system block.
#include "Ifaceset/object/PasswordScramble.h"

namespace
{

WORD WordAt(const BYTE* p, int i)
{
    return static_cast<WORD>(p[2 * i] | (p[2 * i + 1] << 8));
}

void PutWord(BYTE* p, int i, WORD w)
{
    p[2 * i] = static_cast<BYTE>(w);
    p[2 * i + 1] = static_cast<BYTE>(w >> 8);
}

} // namespace

long Pd_GLOBAL_EnCrypt(BYTE* pBytes, WORD nKey, int nLength)
{
    if (pBytes == nullptr || nLength <= 0)
        return 0;
    const int nWords = nLength / 2;
    WORD previous = 0;
    for (int i = 0; i < nWords; ++i)
    {
        const WORD w = static_cast<WORD>(WordAt(pBytes, i) ^ nKey ^ previous);
        PutWord(pBytes, i, w);
        previous = w;
    }
    if (nLength % 2 != 0)
        pBytes[nLength - 1] = static_cast<BYTE>(pBytes[nLength - 1] ^ static_cast<BYTE>(nKey ^ previous));
    return 0;
}

long Pd_GLOBAL_DeCrypt(BYTE* pBytes, WORD nKey, int nLength)
{
    if (pBytes == nullptr || nLength <= 0)
        return 0;
    const int nWords = nLength / 2;
    // The mix of each word uses the scrambled word before it, so the last goes first.
    if (nLength % 2 != 0)
    {
        const WORD previous = nWords > 0 ? WordAt(pBytes, nWords - 1) : 0;
        pBytes[nLength - 1] = static_cast<BYTE>(pBytes[nLength - 1] ^ static_cast<BYTE>(nKey ^ previous));
    }
    for (int i = nWords - 1; i >= 0; --i)
    {
        const WORD previous = i > 0 ? WordAt(pBytes, i - 1) : 0;
        PutWord(pBytes, i, static_cast<WORD>(WordAt(pBytes, i) ^ nKey ^ previous));
    }
    return 0;
}
