// ProjectFileTestBlocks: the data block map as the project file tests use it, in a unit of its
// own so that the tests need not include the data block headers beside the unit map's.
#pragma once

class CCompMemFile;
class PdProject;

namespace ProjectFileTestBlocks
{
// Adds n data blocks (type 5000) to the project's data block map.
void AddDataBlocks(PdProject& project, int n);
int DataBlockCount(PdProject& project);
// The stored form of an empty data block map.
void StoreEmptyMap(CCompMemFile& file);
} // namespace ProjectFileTestBlocks
