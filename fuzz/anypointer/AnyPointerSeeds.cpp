// Seeds of the pointer records: one record for each area and element size the codec encodes.
#include <Ifaceset/codec/AnyPointerCodec.h>

#include <fuzz/SeedWriter.h>

#include <string>

// Tries each of 13 areas with each of 4 element sizes, at most 52 records, and writes those the
// codec accepts as seeds named after their area and size.
int main(int argc, char** argv)
{
    zelfuzz::SeedWriter seeds(argc, argv);
    const MEMORY_AREA_MASK areas[] = {AREA_I,  AREA_Q,  AREA_M,  AREA_SM, AREA_V, AREA_T, AREA_C,
                                      AREA_HC, AREA_AI, AREA_AQ, AREA_S,  AREA_L, AREA_AC};
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD};
    for (MEMORY_AREA_MASK area : areas)
    {
        for (OPERAND_SIZE size : sizes)
        {
            ADDRESS_STRUCT address;
            address.m_eMode = ADDR_DIRECT;
            address.m_eArea = area;
            address.m_eSize = size;
            // A bit offset counts bits, so byte 12, bit 5 becomes 8 * 12 + 5 = 101; the other
            // sizes use the plain offset 12.
            address.m_ulOffset = size == OPSIZE_BIT ? 8 * 12 + 5 : 12;
            BYTE record[AnyPointerCodec::RECORD_SIZE];
            // A pair the codec refuses is no error here; it just gives no seed.
            if (AnyPointerCodec::Encode(address, 3, record) != S_OK)
                continue;
            seeds.Add("area" + std::to_string(static_cast<unsigned>(area)) + "_size" +
                          std::to_string(static_cast<int>(size)),
                      record, sizeof record);
        }
    }
    return seeds.Finish();
}
