// Arbitrary bytes imported as a symbol table file. The first byte picks the form: the rest as
// the whole file, or as a body behind a header with the right length and CRC. A table that
// imports is exported again and must import to the same bytes; a refused import leaves the
// table it was given alone.
#include "Sysbase/symbols/PdGlbTable.h"
#include "Sysbase/symbols/PdSymTableFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void PutLe(std::vector<BYTE>& out, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

std::vector<BYTE> WithHeader(const BYTE* pBody, std::size_t nSize)
{
    std::vector<BYTE> file = {'Z', 'E', 'L', 'S', 'Y', 'M', 'T', 0};
    PutLe(file, PdSymTableFile::FormatVersion, 2);
    PutLe(file, PdSymTableFile::HeaderLength, 2);
    PutLe(file, static_cast<DWORD>(nSize), 4);
    PutLe(file, PdSymTableFile::Crc32(pBody, static_cast<DWORD>(nSize)), 4);
    PutLe(file, 0, 4);
    file.insert(file.end(), pBody, pBody + nSize);
    return file;
}

std::vector<BYTE> Exported(const PdGlbTable& table)
{
    CByteArray bytes;
    PdSymTableFile::WriteBytes(table, bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<BYTE> file =
        (data[0] & 1) != 0 ? WithHeader(data + 1, size - 1) : std::vector<BYTE>(data + 1, data + size);

    PdGlbTable table;
    table.SetName("Kept");
    const std::vector<BYTE> before = Exported(table);
    if (PdSymTableFile::ReadBytes(table, file.data(), static_cast<DWORD>(file.size())) != 0)
    {
        if (Exported(table) != before)
            std::abort();
        return 0;
    }
    const std::vector<BYTE> exported = Exported(table);
    PdGlbTable again;
    if (PdSymTableFile::ReadBytes(again, exported.data(), static_cast<DWORD>(exported.size())) != 0 ||
        Exported(again) != exported)
        std::abort();
    return 0;
}
