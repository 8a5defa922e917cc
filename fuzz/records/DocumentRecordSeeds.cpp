// Seeds of the document records: every kind stored new, and units with networks of each
// language, a filled symbol table, a chart with rows and a data page with lines.
#include "DocumentKinds.h"

#include "Sysbase/data/PdDBLine.h"
#include "Sysbase/code/PdNetwork.h"
#include "Sysbase/status/PdStatus.h"

#include <fuzz/RecordRoundTrip.h>
#include <fuzz/SeedSymbols.h>
#include <fuzz/SeedWriter.h>

#include <string>

namespace
{

// Puts the byte that selects the reader in front of the stored record. The fuzz target takes that
// byte modulo Count, and the real kinds are below Count, so each selects itself: Chart is 3, 3 % 5
// is 3, and the rest is read as a PdStatusChart. The kind must match the document's type, as the
// template accepts any pairing.
template <typename Document>
void Add(zelfuzz::SeedWriter& seeds, const std::string& name, zelfuzz::DocumentKind kind, const Document& document)
{
    // Built by count, the prefix stays one byte long even for Unit, whose value is 0; a C string
    // holding that byte would be empty.
    seeds.Add(name, std::string(1, static_cast<char>(kind)) + zelfuzz::StoredBytes(document));
}

} // namespace

int main(int argc, char** argv)
{
    using zelfuzz::DocumentKind;
    zelfuzz::SeedWriter seeds(argc, argv);
    Add(seeds, "unit_new", DocumentKind::Unit, PdPou());
    Add(seeds, "table_new", DocumentKind::SymbolTable, PdGlbTable());
    Add(seeds, "locals_new", DocumentKind::LocalTable, PdLocTable());
    Add(seeds, "chart_new", DocumentKind::Chart, PdStatusChart());
    Add(seeds, "page_new", DocumentKind::DataPage, PdDataBlock());

    PdPou unit;
    const LANGUAGE languages[] = {PD_LANG_LAD, PD_LANG_FBD, PD_LANG_STL};
    // Here n is both the position and the language index; a network has to be inserted before
    // GetNetwork(n) can fetch it for its title.
    for (WORD n = 0; n < 3; ++n)
    {
        unit.InsertNetwork(n, languages[n], 1);
        unit.GetNetwork(n)->SetTitle(PdString(("Network " + std::to_string(n)).c_str()));
    }
    Add(seeds, "unit_networks", DocumentKind::Unit, unit);

    PdGlbTable table;
    zelfuzz::FillSeedTable(table);
    Add(seeds, "table_plant", DocumentKind::SymbolTable, table);

    PdStatusChart chart;
    // Row 0 is a bit in AREA_I at offset 0; rows 1 and 2 are words in AREA_V at offsets 8 and 16.
    for (WORD row = 0; row < 3; ++row)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eArea = row == 0 ? AREA_I : AREA_V;
        address.m_eSize = row == 0 ? OPSIZE_BIT : OPSIZE_WORD;
        address.m_ulOffset = 8u * row;
        COperand operand;
        operand.SetAddress(address);
        PdStatus status;
        status.SetOperand(operand);
        chart.InsertAt(row, &status);
    }
    Add(seeds, "chart_rows", DocumentKind::Chart, chart);

    PdDataBlock page;
    for (WORD n = 0; n < 3; ++n)
    {
        PdDBLine line;
        line.SetID(n);
        page.InsertAt(n, &line);
    }
    Add(seeds, "page_lines", DocumentKind::DataPage, page);
    return seeds.Finish();
}
