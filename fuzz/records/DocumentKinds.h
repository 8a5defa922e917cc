// The kinds of document record that the record fuzz target reads, chosen by the first byte.
#pragma once

#include "Sysbase/data/PdDataBlock.h"
#include "Sysbase/symbols/PdGlbTable.h"
#include "Sysbase/symbols/PdLocTable.h"
#include "Sysbase/code/PdPou.h"
#include "Sysbase/data/PdStatusChart.h"

namespace zelfuzz
{

enum class DocumentKind : unsigned char
{
    Unit,
    SymbolTable,
    LocalTable,
    Chart,
    DataPage,
    Count
};

} // namespace zelfuzz
