// Seeds of the legacy readers: the synthetic pre-3.0 and PlinDOS sets of the tests and a
// few variants of each (LAD editor, short configuration layout, no optional files).
#include "LegacyFileSetInput.h"

#include <testing/LegacyFixtures.h>

#include <fuzz/SeedWriter.h>

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    seeds.Add("pre30_set", zelfuzz::WriteSlots(0, legacyfix::Pre30Set()));

    Pre30Files lad = legacyfix::Pre30Set();
    lad.m_obc = legacyfix::Obc(7090, 1);
    seeds.Add("pre30_lad", zelfuzz::WriteSlots(0, lad));

    Pre30Files shortLayout = legacyfix::Pre30Set();
    const legacyfix::CfgRange ranges[6] = {{0, 0, 8}, {13, 0, 4}, {14, 0, 4}, {19, 0, 0}, {19, 0, 0}, {19, 0, 0}};
    shortLayout.m_cfg = legacyfix::Cfg("B02.00", {2}, ranges, 0, "pw", 0, legacyfix::Bytes(8, 0), {});
    shortLayout.m_cht.reset();
    seeds.Add("pre30_short_cfg", zelfuzz::WriteSlots(0, shortLayout));

    seeds.Add("plindos_set", zelfuzz::WriteSlots(1, legacyfix::PlinDOSSet()));

    PlinDOSFiles bare;
    legacyfix::MainFileLayout layout;
    layout.m_level = 1;
    layout.m_networks = {{0xA2, 3}, {}, {0x10, 0x11}};
    layout.m_trailer = {};
    bare.m_vpu = legacyfix::MainFile(layout);
    seeds.Add("plindos_bare", zelfuzz::WriteSlots(1, bare));
    return seeds.Finish();
}
