// Fuzz target for the element clipboard: any bytes, taken as an envelope (first byte odd) or
// as an inflated element stream (first byte even), are read as the paste reads them; every
// read stays inside the input and a bad stream ends with the clipboard's refusal code.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/PdElementClipboard.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void ReadStream(const std::vector<BYTE>& stream)
{
    PdElementReader reader(stream.data(), stream.size());
    const GRID_MATRIX_ELEMENT record = PdElementClipboard::ReadRecord(reader);
    for (const GRID_REGION& region : record.regions)
    {
        if (strnlen(region.text1, GRID_TEXT_SIZE) >= GRID_TEXT_SIZE ||
            strnlen(region.text2, GRID_TEXT_SIZE) >= GRID_TEXT_SIZE)
            std::abort();
    }
    reader.Byte();
    if (reader.Remaining() == 0)
        return;
    const WORD count = reader.Word();
    if (count > PdElementClipboard::MaxOperandRecords)
        return;
    for (WORD i = 0; i < count; ++i)
    {
        WORD number = 0;
        const COperand operand = PdElementClipboard::ReadOperand(reader, number);
        // What was read writes again and reads back the same.
        PdElementWriter writer;
        PdElementClipboard::WriteOperand(writer, operand, number);
        PdElementReader again(writer.Data().data(), writer.Data().size());
        WORD numberAgain = 0;
        const COperand back = PdElementClipboard::ReadOperand(again, numberAgain);
        if (numberAgain != number || back.m_nKind != operand.m_nKind || again.Remaining() != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<BYTE> input(data + 1, data + size);
    const LONG status = ZelCatchStatus(
        [&]() -> LONG
        {
            if ((data[0] & 1) == 0)
            {
                ReadStream(input);
                return 0;
            }
            std::vector<BYTE> stream;
            LONG mode = 0;
            const LONG unwrapped = PdElementClipboard::Unwrap(input, stream, mode);
            if (unwrapped < 0)
                return unwrapped;
            if (stream.size() > PdElementClipboard::MaxStreamSize)
                std::abort();
            ReadStream(stream);
            return 0;
        });
    if (status != 0 && status != SC_DW_CLIPBOARD_EMPTY)
        std::abort();
    return 0;
}
