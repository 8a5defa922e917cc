// The kinds of document record that the record fuzz target reads, chosen by the first byte.
#pragma once

#include "Sysbase/PdDataBlock.h"
#include "Sysbase/PdGlbTable.h"
#include "Sysbase/PdLocTable.h"
#include "Sysbase/PdPou.h"
#include "Sysbase/PdStatusChart.h"


namespace zelfuzz {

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
