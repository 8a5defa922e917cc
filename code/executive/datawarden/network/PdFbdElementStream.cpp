// PdFbdElementStream: writing and reading the block-diagram element stream.
#include <Datawarden/network/DatawardenStatus.h>
#include <Datawarden/network/PdFbdElementStream.h>

// Turns a block-diagram element into a flat byte stream and back. The fields carry no names, so
// Write and Read must keep the same order: record, power-flow rows, counted operands, counted
// ticks. A change to one side needs the same change in the other.
std::vector<BYTE> PdFbdElementStream::Write() const
{
    PdElementWriter writer;
    PdElementClipboard::WriteRecord(writer, record);
    writer.Byte(powerFlowRows);
    writer.Word(static_cast<WORD>(operands.size()));
    for (const auto& [number, operand] : operands)
        PdElementClipboard::WriteOperand(writer, operand, number);
    writer.Word(static_cast<WORD>(ticks.size()));
    for (const auto& [tick, side] : ticks)
    {
        writer.DWord(static_cast<DWORD>(tick));
        writer.DWord(static_cast<DWORD>(side));
    }
    return writer.Data();
}

LONG PdFbdElementStream::Read(const std::vector<BYTE>& stream)
{
    // Everything is read into a local object and moved into this one only at the end, so a failed
    // read leaves the current contents untouched.
    PdFbdElementStream result;
    const LONG status = ZelCatchStatus(
        [&]() -> LONG
        {
            PdElementReader reader(stream.data(), stream.size());
            result.record = PdElementClipboard::ReadRecord(reader);
            result.powerFlowRows = reader.Byte();
            const WORD count = reader.Word();
            // The count comes from the stream, so it is limited before the loop relies on it.
            if (count > PdElementClipboard::MaxOperandRecords)
                return SC_DW_CLIPBOARD_EMPTY;
            for (WORD i = 0; i < count; ++i)
            {
                WORD number = 0;
                COperand operand = PdElementClipboard::ReadOperand(reader, number);
                result.operands.emplace_back(number, operand);
            }
            const WORD tickCount = reader.Word();
            if (tickCount > MaxTicks)
                return SC_DW_CLIPBOARD_EMPTY;
            for (WORD i = 0; i < tickCount; ++i)
            {
                const auto tick = static_cast<GRID_TICK_TYPE>(reader.DWord());
                const auto side = static_cast<GRID_ALIGN>(reader.DWord());
                // Ticks 0 to 4 on the left or right side are accepted; a centred side is rejected.
                if (tick < 0 || tick > 4 || (side != GRID_ALIGN_LEFT && side != GRID_ALIGN_RIGHT))
                    return SC_DW_CLIPBOARD_EMPTY;
                result.ticks.emplace_back(tick, side);
            }
            return 0;
        });
    // Callers see a single failure status, whatever went wrong while reading.
    if (status < 0)
        return status == SC_DW_CLIPBOARD_EMPTY ? status : SC_DW_CLIPBOARD_EMPTY;
    *this = std::move(result);
    return 0;
}
