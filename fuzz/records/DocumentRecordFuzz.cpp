// Arbitrary bytes read as the stored record of one kind of document (the first byte picks
// which): the reader refuses them with the corrupt-file code, or gives a document whose stored
// record reads back into the same stored record.
#include "DocumentKinds.h"

#include <fuzz/RecordRoundTrip.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    using zelfuzz::DocumentKind;
    switch (static_cast<DocumentKind>(data[0] % static_cast<unsigned>(DocumentKind::Count)))
    {
    case DocumentKind::Unit:
        zelfuzz::ReadBackRecord<PdPou>(data + 1, size - 1);
        break;
    case DocumentKind::SymbolTable:
        zelfuzz::ReadBackRecord<PdGlbTable>(data + 1, size - 1);
        break;
    case DocumentKind::LocalTable:
        zelfuzz::ReadBackRecord<PdLocTable>(data + 1, size - 1);
        break;
    case DocumentKind::Chart:
        zelfuzz::ReadBackRecord<PdStatusChart>(data + 1, size - 1);
        break;
    case DocumentKind::DataPage:
        zelfuzz::ReadBackRecord<PdDataBlock>(data + 1, size - 1);
        break;
    case DocumentKind::Count:
        break;
    }
    return 0;
}
