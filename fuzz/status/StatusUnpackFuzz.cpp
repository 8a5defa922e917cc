// Arbitrary controller bytes through the status unpacking: record splitting, value reads at
// offsets taken from the input, pointer decoding, EOS unpacking and the status-bit decoders.
#include "Sysbase/PdEosStatBase.h"
#include "Sysbase/PdInstruction.h"
#include "Sysbase/PdStatusBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    // The first six bytes steer the reads; the rest is the block.
    const LONG offset = static_cast<std::int8_t>(data[0]);
    const int bytes = 1 << (data[1] % 3);
    const LONG bit = static_cast<std::int8_t>(data[2]);
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD, OPSIZE_STRING};
    const MEMORY_AREA_MASK areas[] = {AREA_V, AREA_T, AREA_C, AREA_HC, AREA_I, AREA_AC};
    const OPERAND_SIZE operandSize = sizes[data[3] % 5];
    const MEMORY_AREA_MASK area = areas[data[4] % 6];
    const int count = data[5] % 8;
    // A copy of exactly the block's bytes, so that the sanitizer sees every read past it.
    std::vector<BYTE> block(data + 6, data + size);
    const DWORD length = static_cast<DWORD>(block.size());

    std::vector<PdStatusBlock::Record> records;
    if (PdStatusBlock::SplitRecords(block.data(), length, 0, count, records))
    {
        PdInstruction instruction(nullptr, false);
        for (const PdStatusBlock::Record& record : records)
        {
            const BYTE* pRecord = block.data() + record.m_nStart;
            if (record.m_nLength >= 3)
            {
                instruction.ReadTopOfStack(pRecord);
                instruction.ReadNHxAscii(pRecord);
            }
            DWORD value = 0;
            if (PdStatusBlock::ReadValue(pRecord, record.m_nLength, offset, bytes, true, value))
                PdStatusBlock::DecodeIndirect(value, operandSize);
        }
    }

    BYTE* pBuffer = block.data();
    EOS_STATUS_DATA eos{&pBuffer, offset, bit, &length};
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = operandSize;
    address.m_eArea = area;
    BYTE extra = 0;
    PdEosStatBase::UnpackStatusData(eos, address, extra);
    PdEosStatBase::PreserveTCData(eos);
    return 0;
}
