// Seeds of the symbol table file: tables exported by the model, empty and filled (bits,
// words, a timer, a unit, comments over several lines), each as a whole file and as a body.
#include "Sysbase/PdGlbTable.h"
#include "Sysbase/PdGlobal.h"
#include "Sysbase/PdString.h"
#include "Sysbase/PdSymTableFile.h"

#include <fuzz/SeedWriter.h>

#include <string>

namespace {

PdGlobal Global(const char* name, DWORD area, OPERAND_SIZE size, DWORD offset, const char* comment)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = size;
    address.m_ulOffset = offset;
    PdGlobal symbol;
    symbol.SetName(PdString(name));
    symbol.SetAddress(address);
    symbol.SetDataType(size == OPSIZE_BIT ? DT_BOOL : DT_WORD);
    symbol.SetComment(PdString(comment));
    return symbol;
}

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
    table.SetName("Plant");
    table.Add(Global("Start", AREA_I, OPSIZE_BIT, 0, "start button"));
    table.Add(Global("Valve", AREA_Q, OPSIZE_BIT, 9, "open\r\nclosed when off"));
    table.Add(Global("Speed", AREA_V, OPSIZE_WORD, 100, ""));
    table.Add(Global("Delay", AREA_T, OPSIZE_WORD, 37, "timer"));
    table.Add(Global("Count", AREA_C, OPSIZE_WORD, 4, ""));
    table.Add(Global("Fill", AREA_SBR, OPSIZE_WORD, 0, "subroutine"));
    AddBoth(seeds, "plant", table);
    return seeds.Finish();
}
