// The stored files of the integration module that the fuzz target reads: the first byte of an
// input picks one.
#pragma once

namespace zelfuzz
{

enum class HostbridgeFile : unsigned char
{
    TableKind0 = 0, // table document of a shelf with the link table
    TableKind2 = 1, // table document of a shelf with the link file
    LinkFile = 2,   // link file, its chain read from the first block
    Count = 3,
};

} // namespace zelfuzz
