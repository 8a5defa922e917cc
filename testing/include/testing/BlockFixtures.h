// The projects that the block builder's program-block tests and the fuzz seeds assemble:
// units in every language with subroutines, parameters and an interrupt, protected units,
// data block tabs, system block parameters, wizard, library and unknown records, and an
// area 3 above 64 KB.
#pragma once

#include <testing/FakeBlockProject.h>

#include "BlockScramble.h"

#include <Ifaceset/object/PasswordScramble.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace blockfixtures
{

inline FakeOperand Bit(DWORD area, DWORD byte, DWORD bit)
{
    FakeOperand o;
    o.m_bAddress = true;
    o.m_Address.eAddrMode = 0;
    o.m_Address.eSize = 1;
    o.m_Address.dwMemoryArea = area;
    o.m_Address.dwOffset = byte * 8 + bit;
    return o;
}

inline FakeOperand Word(DWORD area, DWORD offset)
{
    FakeOperand o;
    o.m_bAddress = true;
    o.m_Address.eAddrMode = 0;
    o.m_Address.eSize = 4;
    o.m_Address.dwMemoryArea = area;
    o.m_Address.dwOffset = offset;
    return o;
}

inline FakeInstruction Inst(LONG id, std::vector<FakeOperand> operands)
{
    FakeInstruction i;
    i.m_nId = id;
    i.m_Operands = std::move(operands);
    return i;
}

// A network of LD I0.n, A M1.n, = Q0.n, MOVW VW(2n), VW(2n + 100).
inline FakeNetwork Rung(DWORD n)
{
    FakeNetwork network;
    network.m_Instructions.push_back(Inst(510, {Bit(0x1, n / 8, n % 8)}));
    network.m_Instructions.push_back(Inst(511, {Bit(0x20, 1 + n / 8, n % 8)}));
    network.m_Instructions.push_back(Inst(532, {Bit(0x2, n / 8, n % 8)}));
    network.m_Instructions.push_back(Inst(781, {Word(0x10, 2 * n), Word(0x10, 2 * n + 100)}));
    return network;
}

inline FakePou Pou(LONG type, LONG number, const std::string& name, int networks)
{
    FakePou pou;
    pou.m_eType = type;
    pou.m_nNumber = number;
    pou.m_strName = name;
    for (int n = 0; n < networks; ++n)
        pou.m_Networks.push_back(Rung(static_cast<DWORD>(n + number)));
    // The editor's empty network at the end: the end instruction's own entry comes back as it.
    pou.m_Networks.emplace_back();
    return pou;
}

inline void Protect(FakePou& pou, const char* password)
{
    std::memcpy(pou.m_Password, password, 4);
    Pd_GLOBAL_EnCrypt(pou.m_Password, kDefaultBlockPasswordKey, 4);
}

inline sBLOCKZel_TIMESTAMP Time(LONG y, LONG mo, LONG d, LONG h, LONG mi, LONG s, LONG ms)
{
    sBLOCKZel_TIMESTAMP t;
    t.nYear = y;
    t.nMonth = mo;
    t.nDay = d;
    t.nHour = h;
    t.nMin = mi;
    t.nSec = s;
    t.nMilliSec = ms;
    return t;
}

struct Fixture
{
    const char* name;
    LONG version;
    LONG language;
    void (*fill)(FakeBlockProject&);
    bool expanded;
};

inline void Base(FakeBlockProject& p)
{
    p.m_Created = Time(2020, 6, 15, 14, 30, 5, 250);
    p.m_Created.nDOW = 1;
    p.m_Modified = Time(2026, 3, 9, 8, 0, 0, 0);
    p.m_Modified.nDOW = 1;
}

inline void MainOnly(FakeBlockProject& p)
{
    Base(p);
    p.m_Pous.push_back(Pou(1000, 0, "MAIN", 3));
}

inline void WithSubroutines(FakeBlockProject& p)
{
    Base(p);
    p.m_Pous.push_back(Pou(1000, 0, "MAIN", 2));
    FakePou sbr = Pou(1001, 0, "Pump", 2);
    sbr.m_byMajor = 1;
    sbr.m_byMinor = 2;
    sbr.m_Params = {{"Speed", 0, 0x10, 1}, {"Level", 1, 0x8, 4}, {"Alarm", 2, 0x2, 8}};
    p.m_Pous.push_back(sbr);
    FakePou second = Pou(1001, 3, "Valve", 1);
    second.m_Params = {{"Open", 0, 0x2, 6}};
    p.m_Pous.push_back(second);
    p.m_Pous.push_back(Pou(1002, 0, "Tick", 1));
}

// Two data block tabs (the second write protected) and system block parameters.
inline void WithDataAndSystemBlock(FakeBlockProject& p)
{
    FakeTab setpoints;
    setpoints.m_nId = 0;
    setpoints.m_strName = "Setpoints";
    FakeLine words;
    words.m_Info.nRowType = 1;
    words.m_Info.sAddress.eSize = 4;
    words.m_Info.sAddress.dwMemoryArea = 0x10;
    words.m_Info.sAddress.dwOffset = 0;
    words.m_Items = {FakeItem{1, 4, {0xE8, 0x03}, false, false}, FakeItem{2, 4, {0x18, 0xFC}, false, false}};
    setpoints.m_Lines.push_back(words);
    FakeLine text;
    text.m_Info.nRowType = 2;
    text.m_Info.sAddress.eSize = 64;
    text.m_Info.sAddress.dwMemoryArea = 0x10;
    text.m_Info.sAddress.dwOffset = 8;
    text.m_Items = {FakeItem{8, 16, {'P', 'u', 'm', 'p'}, false, false}};
    setpoints.m_Lines.push_back(text);
    FakeTab limits;
    limits.m_nId = 1;
    limits.m_strName = "Limits";
    limits.m_nAttributes = 2;
    FakeLine real;
    real.m_Info.nRowType = 1;
    real.m_Info.sAddress.eSize = 8;
    real.m_Info.sAddress.dwMemoryArea = 0x10;
    real.m_Info.sAddress.dwOffset = 20;
    real.m_Items = {FakeItem{7, 8, {0, 0, 0x48, 0x42}, false, false}};
    limits.m_Lines.push_back(real);
    p.m_Tabs = {setpoints, limits};
    p.m_SysParams = {{3, {2, 0, 9, 0, 1}}, {15, {'p', 'l', 'c', 0, 0, 0, 0, 0}}, {6, {0, 0, 0x10, 0}}};
}

inline void Protected(FakeBlockProject& p)
{
    WithSubroutines(p);
    WithDataAndSystemBlock(p);
    Protect(p.m_Pous[1], "ab12");
    Protect(p.m_Pous[3], "zz99");
}

inline void WithRecords(FakeBlockProject& p)
{
    WithSubroutines(p);
    WithDataAndSystemBlock(p);
    p.m_ObWizards = {{2, 0, 1, 2, 3, 4}, {4, 0, 9, 9}};
    FakeLibrary library;
    library.m_Guid = GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    library.m_nMajor = 1;
    library.m_nMinor = 3;
    library.m_Address.dwMemoryArea = 0x10;
    library.m_Address.dwOffset = 400;
    library.m_Address.eSize = 2;
    p.m_Libraries.push_back(library);
    p.m_Pous[2].m_Guid = library.m_Guid;
    p.m_Pous[2].m_eAttributes = 4;
    // A record of a kind the builder keeps without reading it.
    p.m_Unknown = {0x07, 0x06, 0x00, 0xAA, 0xBB, 0xCC};
}

// Wizard data that does not compress makes area 3 longer than 64 KB.
inline void Large(FakeBlockProject& p)
{
    WithSubroutines(p);
    std::mt19937 random(7);
    std::vector<BYTE> data(70000);
    for (BYTE& b : data)
        b = static_cast<BYTE>(random());
    data[0] = 2;
    data[1] = 0;
    p.m_ObWizards = {data};
}

inline const Fixture kFixtures[] = {
    {"main program, LAD, version 3", 3, 0, MainOnly, false},
    {"main program, STL, version 9", 9, 1, MainOnly, false},
    {"subroutines with parameters and an interrupt, FBD", 3, 2, WithSubroutines, false},
    {"protected units, version 3 (scrambled passwords)", 3, 0, Protected, false},
    {"protected units, version 1 (plain passwords)", 1, 1, Protected, false},
    {"wizard, library and unknown records", 4, 0, WithRecords, false},
    {"area 3 above 64 KB, version 8", 8, 1, Large, true},
};

} // namespace blockfixtures
