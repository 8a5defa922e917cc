// Seeds of the common clipboard's readers: the private data of symbol rows and of chart rows
// as a copy writes it (each behind the selectors of a whole read and a header read), and
// spreadsheet texts with every kind of line end, in 8-bit and wide form.
#include "CommonClipboardCommon.h"

#include <Datawarden/documents/PdDocClipboard.h>
#include <Ifaceset/object/CCompMemFile.h>
#include <Stashcheck/CommonClipboard.h>
#include <Sysbase/symbols/PdGlobal.h>
#include <Sysbase/status/PdStatus.h>

#include <fuzz/SeedWriter.h>

#include <string>

namespace
{

std::string Private(const CCommonClipboard& source)
{
    CCompMemFile file;
    source.WriteData(file);
    const std::vector<BYTE> bytes = PdDocClipboard::Contents(file);
    return std::string(bytes.begin(), bytes.end());
}

void AddPrivate(zelfuzz::SeedWriter& seeds, const std::string& name, const std::string& data)
{
    seeds.Add(name, std::string(1, static_cast<char>(clipfuzz::PrivateWhole)) + data);
    seeds.Add(name + "_header", std::string(1, static_cast<char>(clipfuzz::PrivateHeader)) + data);
}

PdGlobal Symbol(const char* name, DWORD offset)
{
    PdGlobal symbol;
    symbol.SetName(PdString(name));
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BYTE;
    address.m_eArea = AREA_V;
    address.m_ulOffset = offset;
    symbol.SetAddress(address);
    symbol.SetComment(PdString("copied"));
    return symbol;
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);

    CCommonClipboard symbols;
    symbols.SetRectangle(3, 0, 6, 1);
    symbols.SetDataKind(CLIP_KIND_SYMBOLS);
    symbols.AddSymbolRow(Symbol("Pump", 0));
    symbols.AddSymbolRow(Symbol("Valve", 1));
    AddPrivate(seeds, "symbol_rows", Private(symbols));

    // One name column: each symbol also becomes a chart row.
    CCommonClipboard names;
    names.SetRectangle(3, 0, 3, 0);
    names.SetDataKind(CLIP_KIND_SYMBOLS);
    names.AddSymbolRow(Symbol("Level", 4));
    AddPrivate(seeds, "symbol_name_column", Private(names));

    CCommonClipboard chart;
    chart.SetRectangle(1, 0, 2, 0);
    chart.SetDataKind(CLIP_KIND_CHART);
    chart.AddChartRow(PdStatus());
    AddPrivate(seeds, "chart_rows", Private(chart));

    const char* texts[] = {
        "Pump\tVB0\tstart button\r\nValve\tQ0.1\t\r\n",
        "Level\tVW100\r\nLimit\t100\rLast\tI0.0",
        "\t\t\n\n",
        "Name\tMW4\tWORD\tcomment\r\n",
    };
    int n = 0;
    for (const char* text : texts)
    {
        const std::string body = std::string(text) + std::string(1, '\0');
        seeds.Add("text_" + std::to_string(n), std::string(1, static_cast<char>(clipfuzz::Text)) + body);
        std::string wide(1, static_cast<char>(clipfuzz::WideText));
        for (char c : body)
        {
            wide += c;
            wide += '\0';
        }
        seeds.Add("wide_" + std::to_string(n++), wide);
    }
    return seeds.Finish();
}
