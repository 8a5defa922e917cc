// The tests' own decoder of the telegrams on the simulated bus, written from the public FDL
// frame format rather than from the simulator's codec.
#pragma once

#include <win/WinTypes.h>

#include <optional>
#include <vector>

namespace pcitest
{
// A decoder of FDL telegrams written from the public frame format (IEC 61158 type 3):
// SD1 = 10h DA SA FC FCS 16h; SD2 = 68h LE LEr 68h DA SA FC [DSAP SSAP] data FCS 16h with
// LE counting DA to the last data byte; SC = E5h; an address with bit 7 set announces a SAP
// byte; FCS is the sum modulo 256 of DA to the last data byte.
struct Telegram
{
    BYTE sd = 0;
    BYTE da = 0;
    BYTE sa = 0;
    BYTE fc = 0;
    std::optional<BYTE> dsap;
    std::optional<BYTE> ssap;
    std::vector<BYTE> data;
};

inline std::optional<Telegram> Decode(const std::vector<BYTE>& f)
{
    Telegram t;
    if (f.size() == 1 && f[0] == 0xE5)
    {
        t.sd = 0xE5;
        return t;
    }
    std::size_t start = 0;
    std::size_t length = 0;
    if (!f.empty() && f[0] == 0x10)
    {
        if (f.size() != 6)
            return std::nullopt;
        start = 1;
        length = 3;
    }
    else if (f.size() >= 9 && f[0] == 0x68 && f[3] == 0x68 && f[1] == f[2])
    {
        start = 4;
        length = f[1];
        if (length < 3 || length > 249 || f.size() != length + 6)
            return std::nullopt;
    }
    else
        return std::nullopt;
    unsigned sum = 0;
    for (std::size_t i = start; i < start + length; ++i)
        sum += f[i];
    if (f[start + length] != (sum & 0xFF) || f[start + length + 1] != 0x16)
        return std::nullopt;
    t.sd = f[0];
    t.da = f[start];
    t.sa = f[start + 1];
    t.fc = f[start + 2];
    std::size_t at = start + 3;
    if ((t.da & 0x80) != 0)
        t.dsap = f[at++];
    if ((t.sa & 0x80) != 0)
        t.ssap = f[at++];
    t.data.assign(f.begin() + static_cast<std::ptrdiff_t>(at), f.begin() + static_cast<std::ptrdiff_t>(start + length));
    return t;
}
} // namespace pcitest
