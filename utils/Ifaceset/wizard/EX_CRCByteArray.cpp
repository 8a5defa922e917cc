// EX_CRCByteArray: checksum bytes of a module configuration block.
#include "Ifaceset/wizard/EX_CRCByteArray.h"

#include <Ifaceset/object/StatusCode.h>

#include <array>
#include <vector>

namespace
{

std::vector<BYTE> BytesOf(const LITERAL_STRUCT& literal)
{
    const DWORD v = literal.m_Data.m_ulValue;
    switch (literal.m_eSize)
    {
    case OPSIZE_BYTE:
        return {static_cast<BYTE>(v)};
    case OPSIZE_WORD:
        return {static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
    case OPSIZE_DWORD:
        return {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8),
                static_cast<BYTE>(v)};
    default:
        THROW_STATUS(SC_INTERNAL_BAD_LITERAL_WIDTH);
    }
}

constexpr std::array<unsigned short, 256> MakeTable()
{
    std::array<unsigned short, 256> table{};
    for (unsigned int i = 0; i < 256; ++i)
    {
        unsigned int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<unsigned short>(crc);
    }
    return table;
}

constexpr std::array<unsigned short, 256> CrcTable = MakeTable();

} // namespace

void EX_CRCByteArray::AddLiteral(const LITERAL_STRUCT& literal)
{
    for (BYTE b : BytesOf(literal))
        Add(b);
}

void EX_CRCByteArray::AddLiteralAtIndex(int nIndex, const LITERAL_STRUCT& literal)
{
    const std::vector<BYTE> bytes = BytesOf(literal);
    for (size_t i = 0; i < bytes.size(); ++i)
        InsertAt(nIndex + static_cast<int>(i), bytes[i]);
}

void EX_CRCByteArray::AddCString(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        Add(static_cast<BYTE>(text[i]));
}

unsigned short EX_CRCByteArray::GenerateCRC() const
{
    unsigned int crc = 0;
    for (int i = 0; i < GetSize(); ++i)
        crc = (crc >> 8) ^ CrcTable[(crc ^ GetAt(i)) & 0xFFu];
    return static_cast<unsigned short>(crc);
}
