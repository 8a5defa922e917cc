// Any bytes decoded as a pointer record: a refusal leaves the address alone; a record that
// decodes encodes back to the same ten bytes.
#include <Ifaceset/codec/AnyPointerCodec.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Decodes arbitrary bytes into an address that already holds known values, then checks one of two
// outcomes. A refusal must leave the address and the element count as they were. A success must
// survive encoding and a second decoding with the same area, size, offset and count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<BYTE> bytes(data, data + size);
    ADDRESS_STRUCT address;
    // These values and the -1 below are markers: a refused decode that writes to either output
    // shows up as a difference.
    address.m_eMode = ADDR_INDIRECT;
    address.m_eArea = AREA_AC;
    address.m_eSize = OPSIZE_DWORD;
    address.m_ulOffset = 77;
    const ADDRESS_STRUCT before = address;
    int elements = -1;
    if (AnyPointerCodec::Decode(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()), address,
                                &elements) != S_OK)
    {
        if (std::memcmp(&address, &before, sizeof address) != 0 || elements != -1)
            std::abort();
        return 0;
    }
    BYTE again[AnyPointerCodec::RECORD_SIZE];
    if (AnyPointerCodec::Encode(address, elements, again) != S_OK)
        std::abort();
    ADDRESS_STRUCT back;
    int backElements = 0;
    if (AnyPointerCodec::Decode(again, sizeof again, back, &backElements) != S_OK || backElements != elements ||
        back.m_eArea != address.m_eArea || back.m_eSize != address.m_eSize || back.m_ulOffset != address.m_ulOffset)
        std::abort();
    return 0;
}
