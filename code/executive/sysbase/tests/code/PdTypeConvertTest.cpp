// Tests of the type converters and the grid position.
#include <Sysbase/code/PdRowCol.h>
#include <Sysbase/code/PdTypeConvert.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

namespace
{

ADDRESS_STRUCT Address(DWORD area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

TEST(PdTypeConvertTest, OperandSizeToBytes)
{
    EXPECT_EQ(SysConvert(OPSIZE_BIT), 1);
    EXPECT_EQ(SysConvert(OPSIZE_BYTE), 1);
    EXPECT_EQ(SysConvert(OPSIZE_WORD), 2);
    EXPECT_EQ(SysConvert(OPSIZE_DWORD), 4);
    EXPECT_EQ(SysConvert(OPSIZE_STRING), 0);
    EXPECT_EQ(SysConvert(OPSIZE_UNDEFINED), 0);
}

TEST(PdTypeConvertTest, MemoryRequestOfAnAddress)
{
    struct Case
    {
        ADDRESS_STRUCT address;
        DWORD area;
        LONG type;
        LONG byteOffset;
        LONG bitOffset;
        LONG length;
    };
    const Case cases[] = {
        {Address(AREA_I, OPSIZE_BIT, 3), 129, 1, 0, 3, 1},      {Address(AREA_Q, OPSIZE_BIT, 21), 130, 1, 2, 5, 1},
        {Address(AREA_V, OPSIZE_WORD, 100), 132, 4, 100, 0, 2}, {Address(AREA_AQ, OPSIZE_DWORD, 4), 7, 4, 4, 0, 4},
        {Address(AREA_C, OPSIZE_WORD, 10), 30, 30, 10, 0, 2},   {Address(AREA_T, OPSIZE_BIT, 37), 31, 31, 37, 0, 1},
        {Address(AREA_HC, OPSIZE_DWORD, 2), 32, 32, 2, 0, 4},   {Address(AREA_NONE, OPSIZE_BYTE, 9), 129, 2, 9, 0, 1},
    };
    for (const Case& c : cases)
    {
        ADDRESS_STRUCT a = c.address;
        a.m_eMode = ADDR_INDIRECT; // never carried over
        const sCOMMZel_MEM_STRUCT m = ComConvert(a);
        EXPECT_EQ(m.m_sAddress.m_dwMemoryArea, c.area) << c.address.m_ulOffset;
        EXPECT_EQ(m.m_sAddress.m_eMemType, c.type) << c.address.m_ulOffset;
        EXPECT_EQ(m.m_sAddress.m_nByteOffset, c.byteOffset);
        EXPECT_EQ(m.m_sAddress.m_nBitOffset, c.bitOffset);
        EXPECT_EQ(m.m_nDataLength, c.length);
        EXPECT_EQ(m.m_sAddress.m_eMemMode, 0);
        EXPECT_EQ(m.m_nNumberOfAddr, 1);
        EXPECT_EQ(m.m_pData, nullptr);
    }
}

TEST(PdTypeConvertTest, FormatsLiteralTypesAndDeviceMemoryTypes)
{
    EXPECT_EQ(SigConvert(STATUS_FORMAT_BIT), eSIGZel_LITERAL_BINARY);
    EXPECT_EQ(SigConvert(STATUS_FORMAT_FLOAT), eSIGZel_LITERAL_REAL);
    EXPECT_EQ(SigConvert(static_cast<STATUS_FORMAT>(42)), eSIGZel_LITERAL_SIGNED);
    EXPECT_EQ(SigConvert(LITERAL_BOOL), STATUS_FORMAT_SIGNED);
    EXPECT_EQ(SigConvert(LITERAL_STRING), STATUS_FORMAT_STRING);
    EXPECT_EQ(SigConvert(LITERAL_HEX), STATUS_FORMAT_HEX);

    EXPECT_EQ(DevConvert(AREA_HC), eDEVICEZel_MEM_BLOCKS);
    EXPECT_EQ(DevConvert(static_cast<MEMORY_AREA_MASK>(AREA_V | AREA_M)), eDEVICEZel_MEM_BLOCKS);
    EXPECT_EQ(DevConvert(eDEVICEZel_MEM_V_READABLE), AREA_NONE);
    for (DWORD area :
         {AREA_I, AREA_Q, AREA_M, AREA_SM, AREA_S, AREA_V, AREA_T, AREA_C, AREA_AI, AREA_AQ, AREA_L, AREA_SD})
        EXPECT_EQ(DevConvert(DevConvert(static_cast<MEMORY_AREA_MASK>(area))), area);
}

TEST(PdTypeConvertTest, BlockTimeStampsKeepLow16Bits)
{
    sBLOCKZel_TIMESTAMP stamp;
    stamp.nYear = 0x12007E9;
    stamp.nMonth = 12;
    stamp.nDOW = 3;
    stamp.nDay = 16;
    stamp.nHour = 19;
    stamp.nMin = 45;
    stamp.nSec = 7;
    stamp.nMilliSec = 999;
    const SYSTEMTIME t = BlkConvert(stamp);
    EXPECT_EQ(t.wYear, 0x07E9);
    EXPECT_EQ(t.wDayOfWeek, 3);
    EXPECT_EQ(t.wMilliseconds, 999);
    const sBLOCKZel_TIMESTAMP back = BlkConvert(t);
    EXPECT_EQ(back.nYear, 0x07E9);
    EXPECT_EQ(back.nMin, 45);
}

TEST(PdRowColTest, PackingOrderAndStoredForm)
{
    const PdRowCol rc(3, 7);
    EXPECT_EQ(static_cast<DWORD>(rc), 0x00070003u);
    PdRowCol other;
    other = 0x00090001u;
    EXPECT_EQ(other.Row(), 1);
    EXPECT_EQ(other.Col(), 9);
    EXPECT_LT(PdRowCol(1, 9), PdRowCol(2, 0));
    EXPECT_LT(PdRowCol(2, 0), PdRowCol(2, 1));
    EXPECT_GE(PdRowCol(2, 1), PdRowCol(2, 1));
    EXPECT_EQ(PdRowCol(0x10003, 0x20007), rc);

    CCompMemFile file;
    PdRowCol(300, 5).Store(file);
    EXPECT_EQ(file.GetLength(), 3u);
    file.SeekToBegin();
    PdRowCol read(1, 1);
    read.Retrieve(file);
    EXPECT_EQ(read, PdRowCol(44, 5));

    // A short record throws the corrupt-file code and changes nothing.
    CCompMemFile shortFile;
    shortFile.WriteByte(0);
    shortFile.WriteByte(4);
    shortFile.SeekToBegin();
    PdRowCol kept(8, 9);
    EXPECT_THROW(kept.Retrieve(shortFile), CStatusException);
    EXPECT_EQ(kept, PdRowCol(8, 9));
}

} // namespace
