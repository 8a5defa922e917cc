// Tests of the line elements and their list: records of every version, the signed status,
// instruction-line mapping and empty entries.
#include <Sysbase/code/PdLineElementList.h>

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

namespace
{

PdLineElement Line(WORD id, LONG status)
{
    PdLineElement line;
    line.SetInstId(id);
    line.SetStatus(status);
    return line;
}

TEST(PdLineElementTest, StatusKeepsItsSignThroughTheStream)
{
    for (LONG status : {-1L, -32768L, 0L, 32767L})
    {
        PdLineElement line = Line(510, status);
        line.SetLineOffset(0x12345678);
        CCompMemFile file;
        line.Store(file);
        file.SeekToBegin();
        PdLineElement read;
        read.Retrieve(file);
        EXPECT_EQ(read.GetStatus(), status);
        EXPECT_EQ(read.GetLineOffset(), 0x12345678);
        EXPECT_EQ(read.GetInstId(), 510);
        EXPECT_EQ(file.GetRemaining(), 0u);
    }
    for (LONG status : {-32769L, 32768L, 65535L})
    {
        CCompMemFile file;
        EXPECT_THROW(Line(510, status).Store(file), CStatusException) << status;
        EXPECT_EQ(file.GetLength(), 0u);
    }
}

TEST(PdLineElementTest, OlderVersions)
{
    CLiteralOperand literal;
    PdOperandList operands;
    operands.Add(&literal);

    // Version 0: id, one skipped byte, status; no operands.
    CCompMemFile v0;
    const BYTE r0[] = {0, 0x10, 0x02, 0xEE, 0xFF, 0xFF};
    v0.Write(r0, sizeof(r0));
    v0.SeekToBegin();
    PdLineElement line;
    line.Retrieve(v0);
    EXPECT_EQ(line.GetInstId(), 0x210);
    EXPECT_EQ(line.GetStatus(), -1);

    // Version 2 with n = 3: 22 bytes follow the operand list.
    CCompMemFile v2;
    const BYTE r2[] = {2, 5, 0, 0xEE, 3, 0, 1, 2, 3, 0x11, 0x02};
    v2.Write(r2, sizeof(r2));
    operands.Store(v2);
    const std::string tail(22, '\x7F');
    v2.Write(tail.data(), 22);
    v2.WriteByte(0x99);
    v2.SeekToBegin();
    line.Retrieve(v2);
    EXPECT_EQ(line.GetStatus(), 5);
    EXPECT_EQ(line.GetInstId(), 0x211);
    EXPECT_EQ(line.GetOperandCnt(), 1);
    EXPECT_EQ(v2.ReadByte(), 0x99);

    // Version 3: no element byte.
    CCompMemFile v3;
    const BYTE r3[] = {3, 7, 0, 0x12, 0x02, 4, 0, 0, 0};
    v3.Write(r3, sizeof(r3));
    operands.Store(v3);
    v3.SeekToBegin();
    line.Retrieve(v3);
    EXPECT_EQ(line.GetStatus(), 7);
    EXPECT_EQ(line.GetInstId(), 0x212);
    EXPECT_EQ(line.GetLineOffset(), 4);
    EXPECT_EQ(v3.GetRemaining(), 0u);

    // An unknown version fails instead of reading the bytes as something else.
    CCompMemFile v9;
    v9.WriteByte(9);
    v9.SeekToBegin();
    EXPECT_THROW(line.Retrieve(v9), CStatusException);
}

TEST(PdLineElementTest, ExecutionStatusIsACopy)
{
    PdLineElement line;
    line.SetENO(1);
    const PdINST_EXE_STATUS_DATA copy = line;
    line.SetENO(0);
    EXPECT_EQ(copy.ENO, 1);
    line.SetScanned(1);
    line.ExitStatus();
    EXPECT_EQ(line.WasScanned(), 0);
}

TEST(PdLineElementListTest, MapsInstructionIndexes)
{
    PdLineElementList list;
    const PdLineElement instruction = Line(510, 0);
    const PdLineElement negative = Line(510, -1);
    list.Add(&instruction);
    list.Add(nullptr);
    list.Add(&negative);
    list.Add(&instruction);
    EXPECT_EQ(list.MapLineIdxToInstIdx(0), 0);
    EXPECT_EQ(list.MapLineIdxToInstIdx(1), 3);
    EXPECT_EQ(list.MapLineIdxToInstIdx(5), 3);

    // The negative status survives the stream, so the line still does not count.
    CCompMemFile file;
    list.Store(file);
    file.SeekToBegin();
    PdLineElementList read;
    read.Retrieve(file);
    ASSERT_EQ(read.GetSize(), 4);
    PdLineElement* pLine = nullptr;
    EXPECT_EQ(read.GetAt(1, pLine), 1);
    EXPECT_EQ(pLine, nullptr);
    EXPECT_EQ(read.MapLineIdxToInstIdx(1), 3);
}

TEST(PdLineElementListTest, IndexOperatorFillsEmptyEntriesOnly)
{
    PdLineElementList list;
    list.Add(nullptr);
    PdLineElement& line = list[0];
    PdLineElement* pLine = nullptr;
    list.GetAt(0, pLine);
    EXPECT_EQ(pLine, &line);
    list[1].SetInstId(5);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_THROW(list[5], CStatusException);
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.InsertAt(9, nullptr), 0);
}

TEST(PdLineElementListTest, VersionZeroCarriesOperandListsBehindTheLines)
{
    CCompMemFile file;
    file.WriteByte(0);
    file.WriteWord(2);
    file.WriteWord(0);
    const BYTE r0[] = {0, 0x10, 0x02, 0, 0, 0};
    file.Write(r0, sizeof(r0));
    file.WriteWord(0xFFFF);
    file.WriteByte(0);
    file.WriteWord(2);
    file.WriteWord(0);
    PdOperandList operands;
    CLiteralOperand literal;
    operands.Add(&literal);
    operands.Store(file);
    file.WriteWord(0xFFFF);
    file.SeekToBegin();

    PdLineElementList list;
    list.Retrieve(file);
    PdLineElement* pLine = nullptr;
    ASSERT_EQ(list.GetAt(0, pLine), 1);
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetOperandCnt(), 1);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

} // namespace
