// Arbitrary bytes read as the stored record of one kind of document (the first byte picks
// which): the reader refuses them with the corrupt-file code, or gives a document whose stored
// record reads back into the same stored record.
#include "DocumentKinds.h"

#include <Ifaceset/StatusCode.h>
#include <win/DebugOutput.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename Document>
void ReadBack(const std::uint8_t* data, std::size_t size)
{
    CCompMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    Document document;
    try
    {
        document.Retrieve(file);
    }
    catch (const CStatusException&)
    {
        return;
    }
    const std::string stored = zelfuzz::StoredRecord(document);
    CCompMemFile again;
    again.Write(stored.data(), static_cast<UINT>(stored.size()));
    again.SeekToBegin();
    Document reread;
    reread.Retrieve(again);
    if (again.GetRemaining() != 0 || zelfuzz::StoredRecord(reread) != stored)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ZelSetDebugOutputHook([](const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    using zelfuzz::DocumentKind;
    switch (static_cast<DocumentKind>(data[0] % static_cast<unsigned>(DocumentKind::Count)))
    {
    case DocumentKind::Unit:
        ReadBack<PdPou>(data + 1, size - 1);
        break;
    case DocumentKind::SymbolTable:
        ReadBack<PdGlbTable>(data + 1, size - 1);
        break;
    case DocumentKind::LocalTable:
        ReadBack<PdLocTable>(data + 1, size - 1);
        break;
    case DocumentKind::Chart:
        ReadBack<PdStatusChart>(data + 1, size - 1);
        break;
    case DocumentKind::DataPage:
        ReadBack<PdDataBlock>(data + 1, size - 1);
        break;
    case DocumentKind::Count:
        break;
    }
    return 0;
}
