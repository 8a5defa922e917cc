// Byte fixtures of the two legacy formats, built field by field from their layouts, for
// the tests and for the seed corpus of the fuzz target.
#pragma once

#include "LegacyImport/PlinDOSDecode.h"
#include "LegacyImport/Pre30Decode.h"

#include <Ifaceset/codec/AnyPointerCodec.h>

#include <cstring>
#include <string>
#include <vector>

namespace legacyfix
{

using Bytes = std::vector<BYTE>;

inline void Le16(Bytes& b, unsigned v)
{
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}
inline void Le32(Bytes& b, unsigned v)
{
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
inline void PutBe16(Bytes& b, std::size_t at, unsigned v)
{
    b.at(at) = BYTE(v >> 8);
    b.at(at + 1) = BYTE(v);
}
inline void PutBe24(Bytes& b, std::size_t at, unsigned v)
{
    b.at(at) = BYTE(v >> 16);
    PutBe16(b, at + 1, v & 0xFFFF);
}
inline void PutBe32(Bytes& b, std::size_t at, unsigned v)
{
    PutBe16(b, at, v >> 16);
    PutBe16(b, at + 2, v & 0xFFFF);
}
inline void Be16(Bytes& b, unsigned v)
{
    b.push_back(BYTE(v >> 8));
    b.push_back(BYTE(v));
}
inline void Be24(Bytes& b, unsigned v)
{
    b.push_back(BYTE(v >> 16));
    Be16(b, v & 0xFFFF);
}
inline void Text(Bytes& b, const std::string& s, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        b.push_back(i < s.size() ? BYTE(s[i]) : 0);
}

// ---- pre-3.0 ----

inline Bytes Pre30Header(const std::string& version = "R02.10")
{
    Bytes b = {'V', 'T', 'Q'};
    Le16(b, unsigned(version.size()));
    b.insert(b.end(), version.begin(), version.end());
    return b;
}

inline Bytes Obc(unsigned model, unsigned editor)
{
    Bytes b = Pre30Header();
    Le16(b, model);
    Le16(b, editor);
    Le32(b, 0xDEADBEEF); // not read
    return b;
}

inline void SymRecord(Bytes& b, const std::string& name, const std::string& address, const std::string& comment)
{
    Text(b, name, 24);
    Text(b, address, 26);
    Text(b, comment, 90);
}

inline void ChtRecord(Bytes& b, unsigned type, unsigned value, unsigned format)
{
    Le16(b, type);
    Le32(b, value);
    Le16(b, format);
    Le32(b, 0);
    Le32(b, 0);
}

struct CfgRange
{
    unsigned m_type, m_offset, m_count;
};

inline Bytes Cfg(const std::string& version, const std::vector<BYTE>& ports, const CfgRange (&ranges)[6],
                 unsigned restriction, const std::string& password, unsigned freeze, const Bytes& outputs,
                 const Bytes& filters)
{
    Bytes b = Pre30Header(version);
    b.insert(b.end(), ports.begin(), ports.end());
    for (const CfgRange& r : ranges)
    {
        Le16(b, r.m_type);
        Le32(b, r.m_offset);
        Le16(b, r.m_count);
    }
    Le16(b, restriction);
    Text(b, password, 9);
    Le16(b, freeze);
    b.insert(b.end(), outputs.begin(), outputs.end());
    b.insert(b.end(), filters.begin(), filters.end());
    return b;
}

inline Pre30Files Pre30Set()
{
    Pre30Files files;
    files.m_obc = Obc(7130, 2);
    Bytes sym = Pre30Header();
    SymRecord(sym, "Pump", "Q0.1", "Main pump");
    SymRecord(sym, "Filler", "SBR 3", "");
    SymRecord(sym, "Timer_irq", "INT", "");
    SymRecord(sym, "Orphan", "", "skipped");
    SymRecord(sym, "Level", "VW10", "Tank level");
    files.m_sym = sym;
    const std::string db = "VB0 1 // first\r\nVW2 300\n";
    files.m_db1 = Bytes(db.begin(), db.end());
    Bytes cht = Pre30Header();
    ChtRecord(cht, 24, 5, 0);  // a literal: empty row
    ChtRecord(cht, 22, 83, 2); // V bit: format 7 shown as 8
    ChtRecord(cht, 20, 4, 9);  // VW4, format 9 taken as 0
    files.m_cht = cht;
    const CfgRange ranges[6] = {{0, 0, 100}, {13, 0, 64}, {32, 8, 4}, {23, 7, 1}, {19, 0, 0}, {19, 0, 0}};
    files.m_cfg = Cfg("R02.10", {2, 31, 1, 3, 10, 4, 63, 2, 5, 20}, ranges, 2, "secret12", 1, {1, 2, 3, 4, 5, 6, 7, 8},
                      {0x21, 0x9F, 0xEE, 0xEE});
    return files;
}

// ---- PlinDOS ----

// Main file layout of the fixture: header 0..159, configuration record at 160, retentive
// range pointers at 184, output table record at 244, code area at 256, network table after
// the code area.
constexpr std::size_t CONFIG_AT = 160;
constexpr std::size_t RANGES_AT = 184;
constexpr std::size_t OUTPUTS_AT = 244;
constexpr std::size_t CODE_AT = 256;

struct MainFileLayout
{
    BYTE m_level = 3;
    BYTE m_editor = 1;
    unsigned m_vLength = 10;
    unsigned m_controller = 0x40;
    std::vector<Bytes> m_networks;
    // The entry after the table; none when the table ends with the file.
    std::vector<unsigned> m_trailer = {0xFFFF};
};

inline Bytes MainFile(const MainFileLayout& layout)
{
    Bytes b(CODE_AT, 0);
    b[0] = 0x00;
    b[1] = 0x00;
    b[2] = 0xFF;
    b[3] = 0x04;
    b[7] = layout.m_level;
    b[8] = 0x32; // filters 2 and 3
    b[9] = 0x9F; // filters 0 and 1: 15 and 9 become 6
    PutBe32(b, 12, CONFIG_AT);
    const BYTE ports[10] = {7, 31, 3, 1, 10, 8, 63, 2, 2, 20};
    std::memcpy(&b[20], ports, 10);
    PutBe16(b, 120, RANGES_AT);
    PutBe16(b, 128, OUTPUTS_AT);
    b[131] = 9;
    b[132] = 0;
    std::memcpy(&b[133], "PASSWORD", 8);
    b[142] = layout.m_editor;
    PutBe16(b, CONFIG_AT + 2, layout.m_vLength);
    PutBe16(b, CONFIG_AT + 20, layout.m_controller);
    for (int i = 0; i < 6; ++i)
    {
        ADDRESS_STRUCT a;
        a.m_eMode = ADDR_DIRECT;
        a.m_eSize = OPSIZE_BYTE;
        a.m_eArea = AREA_V;
        a.m_ulOffset = DWORD(100 * i);
        BYTE record[AnyPointerCodec::RECORD_SIZE];
        AnyPointerCodec::Encode(a, 32 + i, record);
        std::memcpy(&b[RANGES_AT + 10 * i], record, 10);
    }
    const BYTE outputs[10] = {0, 1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    std::memcpy(&b[OUTPUTS_AT], outputs, 10);

    std::size_t codeLength = 0;
    for (const Bytes& n : layout.m_networks)
    {
        b.insert(b.end(), n.begin(), n.end());
        codeLength += n.size();
    }
    PutBe32(b, 64, CODE_AT);
    PutBe32(b, 68, unsigned(codeLength));
    PutBe32(b, 80, unsigned(b.size()));
    for (const Bytes& n : layout.m_networks)
        Be16(b, unsigned(n.size()));
    for (unsigned t : layout.m_trailer)
        Be16(b, t);
    return b;
}

// The fake code of the tests: A1 n opens subroutine n, A2 n interrupt n, A3 is an
// instruction that is stored emptied; anything else is a plain network.
inline PlinDOSNetworkRole ClassifyFake(const Bytes& code)
{
    PlinDOSNetworkRole role;
    if (code.size() == 2 && code[0] == 0xA1)
        role = {PlinDOSNetworkRole::OpenSubroutine, code[1]};
    else if (code.size() == 2 && code[0] == 0xA2)
        role = {PlinDOSNetworkRole::OpenInterrupt, code[1]};
    else if (code.size() == 1 && code[0] == 0xA3)
        role = {PlinDOSNetworkRole::Emptied, 0};
    return role;
}

inline Bytes Title(const std::string& text, unsigned length)
{
    Bytes b;
    Text(b, text, 960);
    Be16(b, length);
    return b;
}

// Comment records: each chain element (count, text) with its next record number.
struct CmtRecord
{
    std::string m_text;
    unsigned m_next;
    bool m_first;
};
inline Bytes Comments(const std::vector<CmtRecord>& records)
{
    Bytes b = {0, 0};
    for (const CmtRecord& r : records)
    {
        Bytes rec(63, ' ');
        const std::size_t start = r.m_first ? 2 : 1;
        rec[0] = BYTE(r.m_text.size() + start - 1);
        std::memcpy(&rec[start], r.m_text.data(), r.m_text.size());
        rec[61] = BYTE(r.m_next >> 8);
        rec[62] = BYTE(r.m_next);
        b.insert(b.end(), rec.begin(), rec.end());
    }
    return b;
}

inline Bytes Index16(const std::vector<unsigned>& entries)
{
    Bytes b;
    for (unsigned e : entries)
        Be16(b, e);
    return b;
}

// Symbol records: a symbol (length, name, first continuation) or a continuation (text, next).
inline void SynSymbol(Bytes& b, unsigned length, const std::string& name, unsigned next)
{
    b.push_back(BYTE(length));
    b.push_back(0);
    b.push_back(0);
    Text(b, name, 33);
    Be24(b, next);
}
inline void SynText(Bytes& b, const std::string& text, unsigned next)
{
    Text(b, text, 36);
    Be24(b, next);
}

inline Bytes Chart(const std::vector<std::pair<unsigned, unsigned>>& rows, unsigned format = 12)
{
    Bytes b(57 * 20, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        PutBe16(b, i * 20, rows[i].first);
        PutBe32(b, i * 20 + 2, rows[i].second);
        PutBe16(b, i * 20 + 10, format);
    }
    return b;
}

// The showcase set: MAIN, subroutine 5 and interrupt 1, with title, comments, V memory,
// chart, symbols of both indexes and the system block of a level-3 main file.
inline PlinDOSFiles PlinDOSSet()
{
    PlinDOSFiles files;
    MainFileLayout layout;
    layout.m_networks = {{0x10, 0x20, 0x30}, {0xA3}, {0xA1, 5}, {0x40, 0x41}, {0xA2, 1}, {0x50}};
    files.m_vpu = MainFile(layout);
    files.m_ttl = Title("Bottling line", 13);
    files.m_cmt = Comments({{"Start conditions", 0xFFFF, true},
                            {"Fill ", 2, true},
                            {"the bottles", 0xFFFF, false},
                            {"Timer interrupt", 0xFFFF, true}});
    files.m_cjp = Index16({0, 0xFFFF, 1, 0xFFFF, 0xFFFF, 3});
    Bytes vmm(100, 0);
    vmm[0] = 1;
    vmm[3] = 7;
    vmm[10] = 9; // V length 10 + 1 at level 3: byte 10 is the last one
    files.m_vmm = vmm;
    files.m_ch2 = Chart({{1, 11}, {15, 0}, {27, 4}, {17, 3}});
    Bytes sip(3 * 0x106, 0xFF);
    sip[3 * 0x105] = 0;
    sip[3 * 0x105 + 1] = 0;
    sip[3 * 0x105 + 2] = 0; // IB5: record 0
    files.m_sip = sip;
    Bytes svp = {'V', 'E', 'R', 'S', 'I', 'O', 'N', ' ', '1', '.', '3', '0'};
    for (unsigned i = 0; i <= 0x2003; ++i)
    {
        Be24(svp, i == 0x2003 ? 2 : 0xFFFFFF);
        svp.push_back(0);
    }
    files.m_svp = svp;
    Bytes syn = {0, 0, 0, 0};
    SynSymbol(syn, 42, "  Start   button ", 1);
    SynText(syn, "Pushbutton   on the front panel, lef", 3);
    SynSymbol(syn, 0, "Level", 0x123456); // a length of 0 never follows the chain
    SynText(syn, "t side, and more", 0xFFFFFF);
    files.m_syn = syn;
    return files;
}

} // namespace legacyfix
