// The kinds of document record that the record fuzz target reads, chosen by the first byte.
#pragma once

#include "Sysbase/PdDataBlock.h"
#include "Sysbase/PdGlbTable.h"
#include "Sysbase/PdLocTable.h"
#include "Sysbase/PdPou.h"
#include "Sysbase/PdStatusChart.h"

#include <Ifaceset/CCompMemFile.h>

#include <string>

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

template <typename Document>
std::string StoredRecord(const Document& document)
{
    CCompMemFile file;
    document.Store(file);
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace zelfuzz
