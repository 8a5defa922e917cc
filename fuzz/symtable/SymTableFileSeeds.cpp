// Seeds of the symbol table file: tables exported by the model, empty and filled (bits,
// words, a timer, a unit, comments over several lines), each as a whole file and as a body.
#include "Sysbase/symbols/PdGlbTable.h"
#include "Sysbase/symbols/PdSymTableFile.h"

#include <fuzz/SeedSymbols.h>
#include <fuzz/SeedWriter.h>

#include <string>

namespace
{

void AddBoth(zelfuzz::SeedWriter& seeds, const std::string& name, const PdGlbTable& table)
{
    CByteArray bytes;
    PdSymTableFile::WriteBytes(table, bytes);
    const std::string file(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
    seeds.Add(name + ".file", std::string(1, '\0') + file);
    seeds.Add(name + ".body", std::string(1, '\1') + file.substr(PdSymTableFile::HeaderLength));
}

} // namespace

int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    PdGlbTable empty;
    empty.SetName("Empty");
    AddBoth(seeds, "empty", empty);

    PdGlbTable table;
    zelfuzz::FillSeedTable(table);
    AddBoth(seeds, "plant", table);
    return seeds.Finish();
}
