// ProjectFileTestBlocks: data blocks for the project file tests.
#include "ProjectFileTestBlocks.h"

#include <Sysbase/PdDataBlockMap.h>
#include <Sysbase/PdProject.h>

#include <Ifaceset/CCompMemFile.h>

namespace
{
// Adds, counts and stores data blocks for the project file tests, reaching the map by asking the
// project's map object through QueryBase for the data block map before casting the result.
PdDataBlockMap& Blocks(PdProject& project)
{
    return *static_cast<PdDataBlockMap*>(project.GetDBMapObject()->QueryBase(g_pdDataBlockMapID));
}
} // namespace

void ProjectFileTestBlocks::AddDataBlocks(PdProject& project, int n)
{
    for (int i = 0; i < n; ++i)
        Blocks(project).Add(5000);
}

int ProjectFileTestBlocks::DataBlockCount(PdProject& project)
{
    return Blocks(project).GetCnt(5000);
}

void ProjectFileTestBlocks::StoreEmptyMap(CCompMemFile& file)
{
    PdDataBlockMap().Store(file);
}
