// PdProject body: the data block map's store and retrieve, kept apart from the unit map's
// headers.
#include "Sysbase/PdDataBlockMap.h"

#include <Ifaceset/CCompMemFile.h>

bool PdStoreDataBlockMap(const PdObject* pMap, CCompMemFile& file);
bool PdRetrieveDataBlockMap(PdObject* pMap, CCompMemFile& file);

bool PdStoreDataBlockMap(const PdObject* pMap, CCompMemFile& file)
{
    const auto* pBlocks = pMap != nullptr ? static_cast<const PdDataBlockMap*>(pMap->QueryBase(g_pdDataBlockMapID)) : nullptr;
    if (pBlocks == nullptr)
        return false;
    pBlocks->Store(file);
    return true;
}

bool PdRetrieveDataBlockMap(PdObject* pMap, CCompMemFile& file)
{
    auto* pBlocks = pMap != nullptr ? static_cast<PdDataBlockMap*>(pMap->QueryBase(g_pdDataBlockMapID)) : nullptr;
    if (pBlocks == nullptr)
        return false;
    pBlocks->Retrieve(file);
    return true;
}
