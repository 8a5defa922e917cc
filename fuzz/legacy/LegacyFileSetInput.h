// The fuzz input of the legacy readers: a first byte choosing the format (even pre-3.0,
// odd PlinDOS), then one slot per file of the set in its fixed order: a presence byte (0 the
// file is absent), a 16-bit little-endian length and the bytes. A slot cut short holds
// what is left.
#pragma once

#include "LegacyImport/PlinDOSDecode.h"
#include "LegacyImport/Pre30Decode.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace zelfuzz
{

using LegacySlots = std::vector<std::optional<std::vector<BYTE>>*>;

inline LegacySlots Slots(Pre30Files& f)
{
    return {&f.m_obc, &f.m_sym, &f.m_db1, &f.m_cht, &f.m_cfg};
}

inline LegacySlots Slots(PlinDOSFiles& f)
{
    return {&f.m_vpu, &f.m_vmm, &f.m_ch2, &f.m_sip, &f.m_svp, &f.m_syn, &f.m_ttl, &f.m_cmt, &f.m_cjp};
}

inline void ReadSlots(const BYTE* data, std::size_t size, const LegacySlots& slots)
{
    std::size_t at = 0;
    for (std::optional<std::vector<BYTE>>* slot : slots)
    {
        if (at >= size)
            return;
        const bool bPresent = data[at++] != 0;
        std::size_t length = 0;
        if (at < size)
            length = data[at++];
        if (at < size)
            length |= std::size_t(data[at++]) << 8;
        length = std::min(length, size - at);
        if (bPresent)
            *slot = std::vector<BYTE>(data + at, data + at + length);
        at += length;
    }
}

template <typename Files> std::string WriteSlots(BYTE format, Files files)
{
    std::string out(1, char(format));
    for (std::optional<std::vector<BYTE>>* slot : Slots(files))
    {
        const std::size_t length = slot->has_value() ? std::min<std::size_t>((*slot)->size(), 0xFFFF) : 0;
        out.push_back(slot->has_value() ? 1 : 0);
        out.push_back(char(length & 0xFF));
        out.push_back(char(length >> 8));
        if (slot->has_value())
            out.append(reinterpret_cast<const char*>((*slot)->data()), length);
    }
    return out;
}

} // namespace zelfuzz
