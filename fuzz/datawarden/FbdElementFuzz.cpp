// Fuzz target for the block-diagram element clipboard: any bytes, taken as an envelope
// (first byte odd) or as an inflated element stream (first byte even), are read as the FBD
// paste reads them; a stream that is accepted writes again and reads back the same, and a
// refused one ends with the clipboard's refusal code.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/PdFbdElementStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

LONG ReadStream(const std::vector<BYTE>& stream)
{
    PdFbdElementStream element;
    const LONG status = element.Read(stream);
    if (status < 0)
        return status;
    if (element.ticks.size() > PdFbdElementStream::MaxTicks ||
        element.operands.size() > PdElementClipboard::MaxOperandRecords)
        std::abort();
    for (const auto& [tick, side] : element.ticks)
    {
        if (tick < 0 || tick > 4 || (side != 0 && side != 2))
            std::abort();
    }
    PdFbdElementStream again;
    if (again.Read(element.Write()) != 0 || again.ticks != element.ticks ||
        again.operands.size() != element.operands.size() || again.powerFlowRows != element.powerFlowRows)
        std::abort();
    for (size_t i = 0; i < element.operands.size(); ++i)
    {
        if (again.operands[i].first != element.operands[i].first ||
            again.operands[i].second.m_nKind != element.operands[i].second.m_nKind)
            std::abort();
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<BYTE> input(data + 1, data + size);
    LONG status = 0;
    if ((data[0] & 1) == 0)
        status = ReadStream(input);
    else
    {
        std::vector<BYTE> stream;
        LONG mode = 0;
        status = PdElementClipboard::Unwrap(input, stream, mode);
        if (status >= 0)
        {
            if (stream.size() > PdElementClipboard::MaxStreamSize)
                std::abort();
            status = ReadStream(stream);
        }
    }
    if (status != 0 && status != SC_DW_CLIPBOARD_EMPTY)
        std::abort();
    return 0;
}
