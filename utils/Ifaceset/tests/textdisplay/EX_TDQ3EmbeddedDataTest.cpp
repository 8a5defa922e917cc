// Tests of the text display message records: embedded data and icons.
#include <Ifaceset/textdisplay/EX_TDMessageIcon.h>
#include <Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h>

#include <Ifaceset/object/StatusCode.h>

#include <gtest/gtest.h>

#include <vector>

#include "../MemoryRecordStream.h"

namespace
{

// The area comes in as a plain DWORD so that a test can OR further bits into it, as in AREA_V |
// 0x1000, before the cast to the mask type. The mode is the same for all callers, direct
// addressing.
ADDRESS_STRUCT Address(OPERAND_SIZE eSize, DWORD nArea, DWORD nOffset)
{
    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = eSize;
    address.m_eArea = static_cast<MEMORY_AREA_MASK>(nArea);
    address.m_ulOffset = nOffset;
    return address;
}

TEST(EX_TDQ3EmbeddedDataTest, NewItemIsASignedWordAtTheStartOfVMemory)
{
    const EX_TDQ3EmbeddedData item(7);
    EXPECT_EQ(item.GetMessageOffset(), 7);
    EXPECT_EQ(item.GetLength(), 2);
    EXPECT_EQ(item.GetDisplayFormat(), 1);
    EXPECT_FALSE(item.IsEditAllowed());
    EXPECT_EQ(item.GetAddress().m_eSize, OPSIZE_WORD);
    EXPECT_EQ(item.GetAddress().m_eArea, AREA_V);
    EXPECT_EQ(item.GetAddress().m_ulOffset, 0u);
    // The upper half of the byte holds the format code, here 1 for a signed word, and the lower
    // half the digits to the right, here 0. That gives 0x10.
    EXPECT_EQ(item.EncodeFormatLSB(), 0x10);
    EXPECT_STREQ(item.RenderAddress().GetString(), "VW0");
    EX_TDQ3EmbeddedData other(0);
    other.ValdateAndSaveAddress(Address(OPSIZE_DWORD, AREA_V, 20));
    EXPECT_STREQ(other.RenderAddress().GetString(), "VD20");
}

TEST(EX_TDQ3EmbeddedDataTest, ComparisonIgnoresPlaceAndComparesTheOperand)
{
    EX_TDQ3EmbeddedData a(0);
    EX_TDQ3EmbeddedData b(10);
    // By now the items differ in offset (0 and 10) and in length (2 and 4), so the equality below
    // holds only while the comparison leaves both out.
    b.SetLength(4);
    EXPECT_EQ(a, b);

    a.ValdateAndSaveAddress(Address(OPSIZE_WORD, AREA_V, 4));
    b.ValdateAndSaveAddress(Address(OPSIZE_DWORD, AREA_V, 4));
    EXPECT_NE(a, b);
    // With 0x1000 set in both areas the word and the double word at offset 4 count as the same
    // operand. The pair just above, without the bit, does not.
    a.ValdateAndSaveAddress(Address(OPSIZE_WORD, AREA_V | 0x1000, 4));
    b.ValdateAndSaveAddress(Address(OPSIZE_DWORD, AREA_V | 0x1000, 4));
    EXPECT_EQ(a, b);

    // A bit address compares by its bit position: byte 4 bit 0 is bit 32.
    a.ValdateAndSaveAddress(Address(OPSIZE_BIT, AREA_V, 32));
    // Byte 4 starts at bit 4 * 8 = 32, so both operands begin at the same place and the size code
    // alone keeps them unequal.
    b.ValdateAndSaveAddress(Address(OPSIZE_BYTE, AREA_V, 4));
    EXPECT_NE(a, b) << "different size codes without the size-free bit";
}

TEST(EX_TDQ3EmbeddedDataTest, FormatBytesOfBothLayouts)
{
    struct Case
    {
        int nSizeClass;
        int nFormat;
        bool bAuto;
        int nDigits;
        BYTE nExpectedV2;
    };
    // The top bit of the V2 byte is the auto edit flag, the next three bits a code for the pair of
    // size class and format, and the low four bits the digits. Class 2 with format 2, auto edit
    // and two digits gives 0x80 + (4 << 4) + 2 = 0xC2. Pairs without a code, such as class 1 with
    // format 3, give code 0.
    const Case cases[] = {
        {2, 2, false, 2, 0x42}, {2, 2, true, 2, 0xC2},  {1, 1, false, 0, 0x10}, {2, 1, false, 1, 0x21},
        {1, 2, false, 0, 0x30}, {2, 3, false, 3, 0x53}, {1, 3, false, 0, 0x00}, {0, 1, false, 0, 0x00},
    };
    for (const Case& c : cases)
    {
        EX_TDQ3EmbeddedData item(0);
        item.SetDataSizeClass(c.nSizeClass);
        item.SetDisplayFormat(c.nFormat);
        item.SetAutoEdit(c.bAuto);
        item.SetDigitsToRight(c.nDigits);
        EXPECT_EQ(item.EncodeFormatLSB_V2(), c.nExpectedV2) << c.nSizeClass << "/" << c.nFormat;

        EX_TDQ3EmbeddedData back(0);
        // No row of the table uses format 4, so a decode that leaves the format alone cannot pass
        // by a lucky default.
        back.SetDisplayFormat(4);
        back.DecodeFormatLSB_V2(c.nExpectedV2);
        // The bytes are compared rather than the fields because decoding cannot recover every
        // input: class 1 with format 3 and class 0 with format 1 both encode as 0x00.
        EXPECT_EQ(back.EncodeFormatLSB_V2(), c.nExpectedV2);
    }

    EX_TDQ3EmbeddedData item(0);
    item.SetEditAllowed(TRUE);
    item.SetRequirePassword(TRUE);
    // The same two settings give 0x06 in one layout and 0x19 in the other, so a byte must be
    // decoded with the layout that wrote it. The V2 byte also carries a flag that is not kept in
    // the item: it goes in as an argument and comes back through bFlag.
    EXPECT_EQ(item.EncodeFormatMSB(), 0x06);
    EXPECT_EQ(item.EncodeFormatMSB_V2(TRUE), 0x19);
    BOOL bFlag = FALSE;
    EX_TDQ3EmbeddedData decoded(0);
    decoded.DecodeFormatMSB_V2(0x19, bFlag);
    EXPECT_TRUE(bFlag);
    EXPECT_TRUE(decoded.IsEditAllowed());
    EXPECT_TRUE(decoded.IsPasswordRequired());

    // Current layout: unsigned double word with one digit, then the address bytes.
    item.SetDisplayFormat(2);
    item.SetDigitsToRight(1);
    item.ValdateAndSaveAddress(Address(OPSIZE_DWORD, AREA_V, 0x1234));
    // Code 4 stands for the unsigned double word and the low half holds the one digit: (4 << 4) +
    // 1 = 0x41.
    EXPECT_EQ(item.EncodeFormatLSB(), 0x41);
    EXPECT_EQ(item.EncodeAddressMSB(), 0x12);
    EXPECT_EQ(item.EncodeAddressLSB(), 0x34);
    item.SetDisplayFormat(5);
    // The shift drops the digit count, which is still 1 from above. Format codes do not follow the
    // order of the format numbers: format 5 encodes as 6 and format 4 as 7.
    EXPECT_EQ(item.EncodeFormatLSB() >> 4, 6);
    item.SetDisplayFormat(4);
    EXPECT_EQ(item.EncodeFormatLSB() >> 4, 7);
}

TEST(EX_TDQ3EmbeddedDataTest, StreamRecordRoundTripsAndRefusesBadInput)
{
    EX_TDQ3EmbeddedData item(5);
    item.SetEditAllowed(TRUE);
    item.SetDisplayFormat(3);
    item.ValdateAndSaveAddress(Address(OPSIZE_DWORD, AREA_V, 300));
    item.ValidateAndSaveEditNotifySymbol("Edited_1");
    MemoryRecordStream out;
    item.Store(out);

    MemoryRecordStream in(out.Bytes());
    EX_TDQ3EmbeddedData back(0);
    back.Retrieve(in);
    EXPECT_EQ(back, item);
    // Equality ignores the message offset, so a lost offset would show only here.
    EXPECT_EQ(back.GetMessageOffset(), 5);
    EXPECT_STREQ(back.GetEditNotifySymbol().GetString(), "Edited_1");
    // Retrieve must stop exactly at the end of its record, or whatever is read next from the same
    // stream would start at the wrong byte.
    EXPECT_EQ(in.Position(), out.Bytes().size());

    // The size class comes back too: a first-generation value has no address that tells it.
    EX_TDQ3EmbeddedData sized(3);
    sized.SetDataFormat(2);
    MemoryRecordStream sizedOut;
    sized.Store(sizedOut);
    MemoryRecordStream sizedIn(sizedOut.Bytes());
    EX_TDQ3EmbeddedData sizedBack(0);
    sizedBack.Retrieve(sizedIn);
    EXPECT_EQ(sizedBack.GetDataFormat(), 2);

    // The bytes are taken by value, so each call can move its own copy into the stream. The target
    // starts at offset 9, a value that a partly applied record would replace with the 5 stored
    // above.
    const auto expectRefused = [](std::vector<BYTE> bytes)
    {
        MemoryRecordStream bad(std::move(bytes));
        EX_TDQ3EmbeddedData target(9);
        try
        {
            target.Retrieve(bad);
            ADD_FAILURE() << "accepted";
        }
        catch (const CStatusException& code)
        {
            EXPECT_EQ(code.GetStatusCode(), SC_RECORD_VERSION_UNKNOWN);
        }
        EXPECT_EQ(target.GetMessageOffset(), 9) << "a refused record changes nothing";
    };
    std::vector<BYTE> wrongFormat = out.Bytes();
    wrongFormat[0] = 2;
    expectRefused(wrongFormat);
    std::vector<BYTE> newerAddress = out.Bytes();
    newerAddress[24] = 3; // behind the size class
    expectRefused(newerAddress);
    // Ten bytes come off the end: the two-byte symbol length and the eight characters of
    // "Edited_1". The new length is written low byte first, so 0x00 0x01 means 256.
    std::vector<BYTE> longSymbol(out.Bytes().begin(), out.Bytes().end() - 10);
    longSymbol.push_back(0x00);
    longSymbol.push_back(0x01); // 256 characters announced
    expectRefused(longSymbol);
}

TEST(EX_TDQ3EmbeddedDataTest, OlderAddressFormatsAreRead)
{
    // Address format 0: sizes above 8 are doubled and the offset is two bytes.
    std::vector<BYTE> bytes = {0,
                               1,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               2,
                               0,
                               0,
                               0,
                               1,
                               0,
                               0,
                               1,
                               0,
                               0,
                               0,
                               /*address format*/ 0,
                               /*mode*/ 0,
                               /*size*/ 16,
                               0x10,
                               0,
                               0,
                               0,
                               0x34,
                               0x12,
                               /*symbol*/ 0,
                               0};
    MemoryRecordStream in(bytes);
    EX_TDQ3EmbeddedData item(0);
    item.Retrieve(in);
    // The stored size 16 is above 8 and therefore reads as 32. In this record the address format
    // stands at index 20, because no size class comes before it.
    EXPECT_EQ(item.GetAddress().m_eSize, 32);
    // The offset bytes are stored low byte first, so 0x34 0x12 reads as 0x1234.
    EXPECT_EQ(item.GetAddress().m_ulOffset, 0x1234u);
    EXPECT_EQ(in.Position(), bytes.size());
}

TEST(EX_TDQ3EmbeddedDataTest, DescriptionParameterRoundTripsAndRefusesCutOrBadImages)
{
    EX_TDQ3EmbeddedData item(3);
    item.SetAutoEdit(TRUE);
    item.ValdateAndSaveAddress(Address(OPSIZE_WORD, AREA_V, 0x0102));
    item.ValidateAndSaveEditNotifySymbol("Note");
    // The size must be asked for after the symbol is set, since the image contains the symbol's
    // characters. CreateDescriptionParam gets no buffer length, so the buffer has to be large
    // enough beforehand.
    std::vector<BYTE> image(item.GetDescriptionParamSize());
    BYTE* pOut = image.data();
    item.CreateDescriptionParam(pOut);
    // The write pointer is advanced by the call. Ending exactly at the buffer's end shows that the
    // announced size and the written bytes agree.
    ASSERT_EQ(pOut, image.data() + image.size());
    EXPECT_EQ(image.size(), 28u);

    const BYTE* pIn = image.data();
    EX_TDQ3EmbeddedData back(0);
    ASSERT_TRUE(back.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(pIn, image.data() + image.size());
    EXPECT_EQ(back, item);
    EXPECT_STREQ(back.GetEditNotifySymbol().GetString(), "Note");

    // Each shorter prefix, from 0 to 27 bytes, must be refused with the read pointer and the
    // target unchanged, so that a caller can still rely on both after a failure.
    for (std::size_t nCut = 0; nCut < image.size(); ++nCut)
    {
        const BYTE* p = image.data();
        EX_TDQ3EmbeddedData target(11);
        EXPECT_FALSE(target.InitFromDescriptionParam(p, image.data() + nCut)) << nCut;
        EXPECT_EQ(p, image.data());
        EXPECT_EQ(target.GetMessageOffset(), 11);
    }
    std::vector<BYTE> bad = image;
    bad[0] = 1;
    const BYTE* p = bad.data();
    EXPECT_FALSE(back.InitFromDescriptionParam(p, bad.data() + bad.size()));
    bad = image;
    // The announced length has to be checked against the end of the buffer before any character is
    // read.
    bad[20] = 0xFF; // symbol length far beyond the buffer
    p = bad.data();
    EXPECT_FALSE(back.InitFromDescriptionParam(p, bad.data() + bad.size()));
    EXPECT_EQ(p, bad.data());
}

TEST(EX_TDMessageIconTest, StoredFormsLimitTheWidthAndRefuseBadImages)
{
    const EX_TDMessageIcon icon(0x1234, 6, 5);
    MemoryRecordStream out;
    icon.Store(out);
    EXPECT_EQ(out.Bytes().size(), 10u);
    MemoryRecordStream in(out.Bytes());
    EX_TDMessageIcon back;
    back.Retrieve(in);
    EXPECT_EQ(back.GetIcon(), 0x1234);
    EXPECT_EQ(back.GetMessageOffset(), 6);
    // The stream form limits the width to 2, although the icon was made with 5. The description
    // image further down keeps the 5.
    EXPECT_EQ(back.GetWidth(), 2);

    EXPECT_EQ(EX_TDMessageIcon(3, 4, 1), EX_TDMessageIcon(3, 4, 2)) << "width is not compared";
    EXPECT_NE(EX_TDMessageIcon(3, 4, 2), EX_TDMessageIcon(3, 5, 2));

    std::vector<BYTE> image(EX_TDMessageIcon::GetDescriptionParamSize());
    BYTE* pOut = image.data();
    icon.CreateDescriptionParam(pOut);
    const BYTE* pIn = image.data();
    // The target still has width 2 from the stream, so the 5 checked next can only come from the
    // image.
    ASSERT_TRUE(back.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(back.GetWidth(), 5);
    image[0] = 2;
    pIn = image.data();
    EXPECT_FALSE(back.InitFromDescriptionParam(pIn, image.data() + image.size()));
    EXPECT_EQ(pIn, image.data());
    image[0] = 0;
    // The pointer was not moved by the refused call above, so it still marks the start of the
    // image. The first byte is valid again, which leaves the short length as the only reason to
    // refuse.
    EXPECT_FALSE(back.InitFromDescriptionParam(pIn, image.data() + 10));
}

} // namespace
