// Fuzz target: the firmware's SMBIOS tables as the memory card applet reads them, as a dump
// lays them out (the entry point in the first 32 bytes, the structure table after them). Every
// structure and string the reader gives lies inside its block, and the maker's items are
// looked up without reading past a structure.
#include <cardprog/CEpromModel.h>
#include <cardprog/SmBiosReader.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

bool Inside(const std::vector<BYTE>& block, const void* p, std::size_t length)
{
    const auto* at = static_cast<const BYTE*>(p);
    return at >= block.data() && at + length <= block.data() + block.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kTableAt = 32;
    const std::vector<BYTE> entryPoint(data, data + std::min(size, kTableAt));
    const std::vector<BYTE> table(size > kTableAt ? data + kTableAt : data + size, data + size);
    const SmBiosReader reader(entryPoint, table);
    const std::vector<BYTE>& block = reader.Block();
    for (WORD index = 0; index < reader.GetNumberOfStructures(); ++index)
    {
        const SmBiosStructure* structure = reader.GetStructure(index);
        if (structure == nullptr || !Inside(block, structure->formatted, structure->length))
            std::abort();
        for (std::size_t n = 0; n <= structure->strings.size(); ++n)
        {
            const char* text = SmBiosReader::GetString(*structure, n);
            if (n == structure->strings.size() ? text != nullptr
                                               : text == nullptr || !Inside(block, text, std::strlen(text) + 1))
                std::abort();
        }
        const OemItemLookup items(*structure);
        BYTE output[64];
        for (BYTE identifier : {1, 5, 0xFF})
            items.Lookup(identifier, 1, output, sizeof(output));
    }
    std::string device;
    std::string programmer;
    std::string onBoard;
    DvSP_DvSmBiosLookup(reader, &device, &programmer, &onBoard);
    return 0;
}
