// Tests of the operand classes and the operand list: values and type changes, offsets,
// equality, records, and the stored forms with their older versions.
#include "Ifaceset/codec/COperandList.h"

#include "../MemoryRecordStream.h"

#include <Ifaceset/object/CCompMemFile.h>
#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<BYTE>;

CLiteralOperand Literal(LONG type, LONG size, DWORD value, const char* text = "")
{
    LITERAL_STRUCT literal;
    literal.m_eType = static_cast<LITERAL_TYPE>(type);
    literal.m_eSize = static_cast<OPERAND_SIZE>(size);
    literal.m_Data.m_ulValue = value;
    literal.m_Data.m_strText = text;
    return CLiteralOperand(literal);
}

CAddressOperand Address(DWORD area, LONG size, DWORD offset, LONG mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT address;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    address.m_eSize = static_cast<OPERAND_SIZE>(size);
    address.m_ulOffset = offset;
    address.m_eMode = static_cast<ADDRESSING_MODE>(mode);
    return CAddressOperand(address);
}

TEST(COperandListTest, LiteralValuesAndTypes)
{
    CLiteralOperand literal;
    EXPECT_EQ(literal.GetFlags(), static_cast<DWORD>(DF_INITIAL));
    EXPECT_FALSE(literal.IsValid());
    literal.SetValue(static_cast<SHORT>(-2), 1);
    EXPECT_TRUE(literal.IsValid());
    EXPECT_EQ(literal.GetType(), LITERAL_SIGNED);
    EXPECT_EQ(literal.GetSize(), OPSIZE_WORD);
    EXPECT_EQ(literal.GetLiteral().m_Data.m_ulValue, 0xFFFFFFFEu);
    literal.SetValue(static_cast<BYTE>(0xFF), 1);
    EXPECT_EQ(literal.GetType(), LITERAL_UNSIGNED);
    EXPECT_EQ(literal.GetSize(), OPSIZE_BYTE);
    literal.SetValue(CString("abc"), 1);
    EXPECT_EQ(literal.GetType(), LITERAL_STRING);
    EXPECT_EQ(literal.GetSize(), OPSIZE_STRING);
    LITERAL_DATA data;
    data.m_ulValue = 9;
    literal.SetValue(data, 1);
    EXPECT_EQ(literal.GetType(), LITERAL_UNSIGNED);
    EXPECT_EQ(literal.GetSize(), OPSIZE_DWORD);

    // An unsigned byte 100 made real holds the bits of 100.0; hexadecimal keeps its bits.
    CLiteralOperand hundred = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 100);
    hundred.SetType(LITERAL_REAL);
    float real = 0.0F;
    hundred.GetValue(real);
    EXPECT_EQ(real, 100.0F);
    EXPECT_EQ(hundred.GetSize(), OPSIZE_DWORD);
    CLiteralOperand minus = Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF);
    minus.SetType(LITERAL_REAL);
    minus.GetValue(real);
    EXPECT_EQ(real, -1.0F);
    CLiteralOperand hex = Literal(LITERAL_HEX, OPSIZE_WORD, 0x1234);
    hex.SetType(LITERAL_REAL);
    EXPECT_EQ(hex.GetLiteral().m_Data.m_ulValue, 0x1234u);
    hex.SetType(LITERAL_TIME);
    EXPECT_EQ(hex.GetSize(), OPSIZE_WORD);
    hex.SetType(LITERAL_BOOL);
    EXPECT_EQ(hex.GetSize(), OPSIZE_BIT);
}

TEST(COperandListTest, LiteralEquality)
{
    EXPECT_TRUE(Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0x1FF) == Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0xFF));
    EXPECT_TRUE(Literal(LITERAL_SIGNED, OPSIZE_BYTE, 0xFF) == Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 0xFFFF));
    EXPECT_FALSE(Literal(LITERAL_HEX, OPSIZE_WORD, 5) == Literal(LITERAL_REAL, OPSIZE_DWORD, 5));
    // Flags take part.
    CLiteralOperand initial = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 1);
    initial.SetInitial(1);
    EXPECT_TRUE(initial != Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 1));
    // A literal never equals an address.
    const CLiteralOperand zero = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 0);
    const CAddressOperand vb0 = Address(AREA_V, OPSIZE_BYTE, 0);
    const CBaseOperand& literal = zero;
    const CBaseOperand& address = vb0;
    EXPECT_FALSE(literal == address);
    EXPECT_FALSE(address == literal);
}

TEST(COperandListTest, AddressOffsetsAndEquality)
{
    CAddressOperand bit = Address(AREA_V, OPSIZE_BIT, 0x53);
    EXPECT_EQ(bit.GetByteOffset(), 10u);
    EXPECT_EQ(bit.GetBitOffset(), 3u);
    bit.SetBitOffset(9);
    EXPECT_EQ(bit.GetOffset(), 0x53u);
    bit.SetBitOffset(6);
    bit.SetByteOffset(2);
    EXPECT_EQ(bit.GetOffset(), 22u);
    const CAddressOperand word = Address(AREA_V, OPSIZE_WORD, 10);
    EXPECT_EQ(word.GetBitOffset(), 0xFFFFFFFFu);
    EXPECT_FALSE(Address(AREA_V, OPSIZE_BIT, 83) == Address(AREA_V, OPSIZE_BYTE, 10));
    EXPECT_TRUE(Address(AREA_AC, OPSIZE_BYTE, 1) == Address(AREA_AC, OPSIZE_DWORD, 1));
    EXPECT_EQ(Address(AREA_L | AREA_CONSTANT, OPSIZE_BYTE, 0).IsContant(), 1);
    EXPECT_EQ(Address(AREA_L, OPSIZE_BYTE, 0).IsLocal(), 1);

    // Records carry the own part and the flags, the other parts at their defaults.
    const COperand record = static_cast<COperand>(word);
    EXPECT_EQ(record.m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(record.m_Literal.m_eType, LITERAL_NOFORMAT);
    EXPECT_EQ(record.m_Address.m_ulOffset, 10u);
    CAddressOperand back;
    back.SetOperandUnion(record);
    EXPECT_TRUE(back == word);
    EXPECT_NE(back.QueryBase(CLSID_CAddressOperand), nullptr);
    EXPECT_NE(back.QueryBase(CLSID_CBaseOperand), nullptr);
    EXPECT_EQ(back.QueryBase(CLSID_CLiteralOperand), nullptr);
}

TEST(COperandListTest, ListCopiesAndIndexErrors)
{
    COperandList list;
    const CLiteralOperand five = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 5);
    const CAddressOperand vw = Address(AREA_V, OPSIZE_WORD, 2);
    EXPECT_EQ(list.Add(&five), 1);
    EXPECT_EQ(list.Add(nullptr), 1);
    EXPECT_EQ(list.Add(&vw), 1);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetLast(), 2);
    EXPECT_NE(list.GetAt(0), &five);
    EXPECT_TRUE(*list.GetAt(0) == five);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    CBaseOperand* pOperand = nullptr;
    EXPECT_EQ(list.GetAt(3, pOperand), 0);
    EXPECT_EQ(list.RemoveAt(3), 0);
    EXPECT_EQ(list.ReplaceAt(1, &vw), 1);
    EXPECT_TRUE(*list.GetAt(1) == vw);

    COperandList copy(list);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_TRUE(*copy.GetAt(0) == five);
    copy = copy;
    EXPECT_EQ(copy.GetSize(), 3);
    copy.Empty();
    EXPECT_EQ(copy.GetSize(), 0);
}

// Inserting in the middle moves the later entries up; an index beyond the end first fills
// the slots up to it with empty entries; removing closes the gap; an emptied list fills
// again from the front.
TEST(COperandListTest, InsertBeyondTheEndFillsWithEmptySlots)
{
    COperandList list;
    const CLiteralOperand one = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 1);
    const CLiteralOperand two = Literal(LITERAL_UNSIGNED, OPSIZE_BYTE, 2);
    const CAddressOperand vw = Address(AREA_V, OPSIZE_WORD, 2);
    EXPECT_EQ(list.InsertAt(3, &one), 1);
    ASSERT_EQ(list.GetSize(), 4);
    for (WORD i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetAt(i), nullptr) << i;
    EXPECT_TRUE(*list.GetAt(3) == one);
    EXPECT_EQ(list.InsertAt(1, &vw), 1);
    ASSERT_EQ(list.GetSize(), 5);
    EXPECT_TRUE(*list.GetAt(1) == vw);
    EXPECT_TRUE(*list.GetAt(4) == one);
    EXPECT_EQ(list.RemoveAt(0), 1);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_TRUE(*list.GetAt(0) == vw);
    EXPECT_TRUE(*list.GetAt(3) == one);
    list.Empty();
    EXPECT_EQ(list.Add(&two), 1);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(*list.GetAt(0) == two);
}

// A list that exchanges its entries with another one, as a derived list does.
class ExchangingList : public COperandList
{
public:
    using COperandList::SwapEntries;
};

// The values of a list's entries in order (0 for an empty slot).
std::vector<DWORD> Values(const COperandList& list)
{
    std::vector<DWORD> values;
    for (WORD i = 0; i < list.GetSize(); ++i)
    {
        const auto* pLiteral = static_cast<const CLiteralOperand*>(list.GetAt(i));
        values.push_back(pLiteral != nullptr ? pLiteral->GetLiteral().m_Data.m_ulValue : 0);
    }
    return values;
}

// Lists short and long (the first entries are kept in the list itself, more in an array of
// its own): inserts at the front, in the middle and beyond the end, removals and exchanges
// between lists of every kind keep the entries and their order.
TEST(COperandListTest, ShortAndLongListsKeepTheirEntries)
{
    const std::vector<int> sizes = {0, 1, 3, 4, 5, 6, 7, 13, 40};
    for (const int first : sizes)
    {
        for (const int second : sizes)
        {
            ExchangingList a;
            ExchangingList b;
            std::vector<DWORD> expectA;
            std::vector<DWORD> expectB;
            for (int i = 0; i < first; ++i)
            {
                const CLiteralOperand value = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 100 + i);
                // Every third one goes to the front.
                const WORD at = i % 3 == 2 ? 0 : static_cast<WORD>(a.GetSize());
                ASSERT_EQ(a.InsertAt(at, &value), 1);
                expectA.insert(expectA.begin() + at, 100 + i);
            }
            for (int i = 0; i < second; ++i)
            {
                const CLiteralOperand value = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 500 + i);
                const WORD at = static_cast<WORD>(b.GetSize() / 2);
                ASSERT_EQ(b.InsertAt(at, &value), 1);
                expectB.insert(expectB.begin() + at, 500 + i);
            }
            SCOPED_TRACE(std::to_string(first) + " and " + std::to_string(second));
            EXPECT_EQ(Values(a), expectA);
            EXPECT_EQ(Values(b), expectB);
            a.SwapEntries(b);
            EXPECT_EQ(Values(a), expectB);
            EXPECT_EQ(Values(b), expectA);
            // Both go on working after the exchange.
            const CLiteralOperand late = Literal(LITERAL_UNSIGNED, OPSIZE_DWORD, 9);
            ASSERT_EQ(a.InsertAt(static_cast<WORD>(a.GetSize() + 2), &late), 1);
            expectB.insert(expectB.end(), {0, 0, 9});
            EXPECT_EQ(Values(a), expectB);
            if (b.GetSize() > 0)
            {
                ASSERT_EQ(b.RemoveAt(0), 1);
                expectA.erase(expectA.begin());
            }
            ASSERT_EQ(b.Add(&late), 1);
            expectA.push_back(9);
            EXPECT_EQ(Values(b), expectA);
            const COperandList copy(b);
            EXPECT_EQ(Values(copy), expectA);
            b.Empty();
            EXPECT_EQ(b.GetSize(), 0);
            ASSERT_EQ(b.Add(&late), 1);
            EXPECT_EQ(Values(b), std::vector<DWORD>{9});
        }
    }
}

TEST(COperandListTest, StoredFormsRoundTrip)
{
    COperandList list;
    CLiteralOperand text = Literal(LITERAL_STRING, OPSIZE_STRING, 0, "Motor");
    text.SetForceFlags(1, 1, 1);
    const CLiteralOperand valueWithText = Literal(LITERAL_UNSIGNED, OPSIZE_WORD, 5, "lost");
    const CAddressOperand vd = Address(AREA_V, OPSIZE_DWORD, 0x12345, ADDR_INDIRECT);
    list.Add(&text);
    list.Add(nullptr);
    list.Add(&valueWithText);
    list.Add(&vd);

    MemoryRecordStream stream;
    list.Store(stream);
    const Bytes& bytes = stream.Bytes();
    // version 1, count 4, then index 0, kind 0 and the literal's layout.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]}),
              (Bytes{0x01, 0x04, 0x00, 0x00, 0x00, 0x00}));

    COperandList back;
    back.Add(&vd);
    stream.Rewind();
    back.Retrieve(stream);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back.GetAt(1), nullptr);
    const auto* pText = static_cast<const CLiteralOperand*>(back.GetAt(0));
    EXPECT_EQ(pText->GetLiteral().m_Data.m_strText, "Motor");
    EXPECT_EQ(pText->GetFlags(), 0u); // the force flags do not come back
    const auto* pValue = static_cast<const CLiteralOperand*>(back.GetAt(2));
    EXPECT_EQ(pValue->GetLiteral().m_Data.m_ulValue, 5u);
    EXPECT_TRUE(pValue->GetLiteral().m_Data.m_strText.IsEmpty());
    EXPECT_TRUE(*back.GetAt(3) == vd);
    EXPECT_EQ(stream.Position(), bytes.size());

    // The same through the project's own stream.
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    COperandList fromFile;
    fromFile.Retrieve(file);
    EXPECT_EQ(fromFile.GetSize(), 4);
}

TEST(COperandListTest, OlderStoredVersions)
{
    // An address of operand version 0 and block version 0: no base version byte, a 2-byte
    // offset; mode 1 gets size 2.
    MemoryRecordStream v0(Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x10, 0x00, 0x00, 0x00, 0x34, 0x12});
    CAddressOperand address;
    address.Retrieve(v0);
    EXPECT_EQ(address.GetOffset(), 0x1234u);
    EXPECT_EQ(address.GetAddressingMode(), ADDR_ADDRESSOF);
    EXPECT_EQ(address.GetSize(), OPSIZE_BYTE);
    EXPECT_EQ(address.GetMemoryArea(), AREA_V);

    // Block version 1 numbers size 16 as 32.
    MemoryRecordStream v1(
        Bytes{0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
    address.Retrieve(v1);
    EXPECT_EQ(address.GetSize(), OPSIZE_RESERVED);
    EXPECT_EQ(address.GetOffset(), 5u);

    // A literal of block version 0: no value version byte, no text.
    MemoryRecordStream literal0(Bytes{0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x07, 0x00, 0x00, 0x00});
    CLiteralOperand literal;
    literal.Retrieve(literal0);
    EXPECT_EQ(literal.GetType(), LITERAL_UNSIGNED);
    EXPECT_EQ(literal.GetSize(), OPSIZE_WORD);
    EXPECT_EQ(literal.GetLiteral().m_Data.m_ulValue, 7u);
    EXPECT_EQ(literal.GetFlags(), static_cast<DWORD>(DF_INITIAL));
}

TEST(COperandListTest, UnknownOperandKindFailsAndLeavesTheListEmpty)
{
    // One entry of kind 2, which has no stored layout here.
    MemoryRecordStream stream(Bytes{0x01, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x03});
    COperandList list;
    const CAddressOperand vd = Address(AREA_V, OPSIZE_DWORD, 0);
    list.Add(&vd);
    const LONG status = ZelCatchStatus([&] { list.Retrieve(stream); });
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(list.GetSize(), 0);

    // A record cut short fails with the stream's status and leaves no half-read entry.
    MemoryRecordStream cut(Bytes{0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02});
    EXPECT_NE(ZelCatchStatus([&] { list.Retrieve(cut); }), 0);
    EXPECT_EQ(list.GetSize(), 0);
}

} // namespace
