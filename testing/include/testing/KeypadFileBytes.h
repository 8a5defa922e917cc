// Keypad files written byte by byte after the keypad layout, for the keypad reader tests.
#pragma once

#include <win/WinTypes.h>

#include <cstring>
#include <string>
#include <vector>

namespace keypadfile
{

struct Key
{
    LONG nKey;
    std::string name;
    LONG nFunction;
    std::vector<LONG> cells;
};

struct Placed
{
    std::vector<BYTE> dib;
    RECT rect;
};

class Bytes
{
public:
    std::vector<BYTE> m;

    void Byte(BYTE b) { m.push_back(b); }
    void DWord(DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    void Word(WORD v)
    {
        m.push_back(static_cast<BYTE>(v));
        m.push_back(static_cast<BYTE>(v >> 8));
    }
    void Text(const std::string& text)
    {
        Word(static_cast<WORD>(text.size()));
        m.insert(m.end(), text.begin(), text.end());
    }
    void Fixed(const std::string& text, std::size_t n)
    {
        std::vector<BYTE> field(n, 0);
        std::memcpy(field.data(), text.data(), std::min(n - 1, text.size()));
        m.insert(m.end(), field.begin(), field.end());
    }
    void Rect(const RECT& r)
    {
        DWord(static_cast<DWORD>(r.left));
        DWord(static_cast<DWORD>(r.top));
        DWord(static_cast<DWORD>(r.right));
        DWord(static_cast<DWORD>(r.bottom));
    }
    void Picture(const std::vector<BYTE>& dib, BOOL bTransparent = FALSE, COLORREF transparent = 0)
    {
        Byte(0);
        DWord(static_cast<DWORD>(dib.size()));
        m.insert(m.end(), dib.begin(), dib.end());
        DWord(2835); // resolutions
        DWord(2835);
        DWord(static_cast<DWORD>(bTransparent));
        DWord(transparent);
    }
    void KeyItem(const Key& key)
    {
        Byte(0); // item version
        Byte(0); // definition version
        DWord(static_cast<DWORD>(key.nKey));
        Text(key.name);
        DWord(1);
        DWord(static_cast<DWORD>(key.nFunction));
        DWord(0);
        Byte(0); // cell list version
        LONG nColumn = 0;
        for (LONG nCell : key.cells)
        {
            DWord(1);
            DWord(static_cast<DWORD>(nCell));
            DWord(0);
            DWord(static_cast<DWORD>(nColumn++));
            Rect(RECT{nCell, 0, nCell + 5, 5});
        }
        DWord(0);
        DWord(0);
        Rect(RECT{10 * key.nKey, 50, 10 * key.nKey + 8, 58});
    }
};

// A bottom-up 24-bit packed bitmap whose pixel (x, y from the top) has blue x, green y and red r.
inline std::vector<BYTE> Dib24(LONG nWidth, LONG nHeight, BYTE r)
{
    Bytes b;
    const LONG nRowBytes = ((nWidth * 24 + 31) / 8) & ~3L;
    b.DWord(40);
    b.DWord(static_cast<DWORD>(nWidth));
    b.DWord(static_cast<DWORD>(nHeight));
    b.Word(1);
    b.Word(24);
    b.DWord(0);
    b.DWord(static_cast<DWORD>(nRowBytes * nHeight));
    b.DWord(0);
    b.DWord(0);
    b.DWord(0);
    b.DWord(0);
    for (LONG row = nHeight - 1; row >= 0; --row)
    {
        for (LONG x = 0; x < nWidth; ++x)
        {
            b.Byte(static_cast<BYTE>(x));
            b.Byte(static_cast<BYTE>(row));
            b.Byte(r);
        }
        for (LONG pad = nWidth * 3; pad < nRowBytes; ++pad)
            b.Byte(0);
    }
    return b.m;
}

// A whole keypad file as the keypad editor writes it (tag, version, keys, pictures, the
// background, its colour and the final 0).
inline std::vector<BYTE> File(const std::string& tag, const std::string& version, const std::vector<Key>& keys,
                              const std::vector<Placed>& pictures, const std::vector<BYTE>* pBackground,
                              COLORREF colour)
{
    Bytes b;
    b.Fixed(tag, 4);
    b.Fixed(version, 7);
    b.Byte(0);
    for (const Key& key : keys)
    {
        b.DWord(1);
        b.KeyItem(key);
    }
    b.DWord(0);
    b.Byte(0);
    for (const Placed& placed : pictures)
    {
        b.DWord(1);
        b.Byte(0);
        b.Picture(placed.dib);
        b.Rect(placed.rect);
    }
    b.DWord(0);
    b.DWord(pBackground != nullptr ? 1 : 0);
    if (pBackground != nullptr)
        b.Picture(*pBackground, TRUE, RGB(0, 0, 9));
    b.DWord(colour);
    b.DWord(0);
    return b.m;
}

// The keypad of most tests: two set-bit keys before the SHIFT key, and ENTER.
inline std::vector<Key> SampleKeys()
{
    return {{1, "K1", 1, {1, 2, 17}}, {2, "K2", 1, {3}}, {3, "SH", 43, {58, 59}}, {4, "OK", 41, {62, 63}}};
}

} // namespace keypadfile
