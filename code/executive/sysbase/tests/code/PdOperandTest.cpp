// Tests of the model operands: their records, the 23-byte names, status values and creation
// from an operand record.
#include "Sysbase/code/PdAddressOperand.h"
#include "Sysbase/code/PdLiteralOperand.h"
#include "Sysbase/code/PdVariableOperand.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Stores the operand, rewinds and reads the record into a second object. Nothing may be left over,
// so Retrieve must consume exactly what Store wrote; comparing the two objects is left to the
// caller.
template <class T> void RoundTrip(const T& operand, T& back)
{
    CCompMemFile file;
    operand.Store(file);
    file.SeekToBegin();
    back.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

// Copies the whole file from its start, whatever its current position, and leaves the position at
// the end. An empty file gives an empty vector without a read.
std::vector<BYTE> Bytes(CCompMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.ReadBytes(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

TEST(PdOperandTest, EveryOperandRecordRoundTrips)
{
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_STRING;
    literal.m_eSize = OPSIZE_STRING;
    literal.m_Data.m_strText = "Hello";
    PdLiteralOperand l(literal);
    // A negative line offset shows that the record keeps the sign.
    l.SetLineOffset(-3);
    PdLiteralOperand lBack;
    RoundTrip(l, lBack);
    EXPECT_TRUE(lBack == l);
    EXPECT_EQ(lBack.GetLiteral().m_Data.m_strText.Str(), "Hello");
    EXPECT_EQ(lBack.GetLineOffset(), -3);

    ADDRESS_STRUCT address;
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BIT;
    address.m_eArea = AREA_Q;
    // The offset counts bits: 8 * 300 + 7 = 2407, which is bit 7 of byte 300. GetByteOffset below
    // drops the bit, 2407 / 8 = 300.
    address.m_ulOffset = 8 * 300 + 7;
    PdAddressOperand a(address);
    a.SetLineOffset(40);
    PdAddressOperand aBack;
    RoundTrip(a, aBack);
    EXPECT_TRUE(aBack == a);
    EXPECT_EQ(aBack.GetByteOffset(), 300u);
    EXPECT_EQ(aBack.GetLineOffset(), 40);

    PdVariableOperand v;
    v.SetName(PdString("Conveyor"));
    v.SetScope(PD_SCOPE_GLOBAL);
    v.SetAddressingMode(ADDR_INDIRECT);
    v.SetIllegalSyntax(1);
    PdVariableOperand vBack;
    RoundTrip(v, vBack);
    EXPECT_TRUE(vBack == v);
    EXPECT_EQ(vBack.GetScope(), PD_SCOPE_GLOBAL);
    EXPECT_EQ(vBack.GetAddressingMode(), ADDR_INDIRECT);
    EXPECT_TRUE(vBack.IsIllegalSyntax());
}

TEST(PdOperandTest, NamesKeepAtMostTwentyThreeBytes)
{
    const CString longName("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); // 26 bytes
    PdVariableOperand v;
    v.SetName(PdString(longName));
    EXPECT_EQ(v.GetName().m_Text.GetLength(), 23);
    // A name can also enter through a general operand record, past SetName, so that way in has to
    // cut it as well.
    COperand record;
    VARIABLE_STRUCT variable;
    variable.m_strName = longName;
    record.SetVariable(variable);
    EXPECT_EQ(PdVariableOperand(record).GetVariable().m_strName.GetLength(), 23);

    // A hand-built record that carries a 26-byte name comes back cut, not overrunning.
    CCompMemFile file;
    // Written field by field because SetName cuts a name before Store could ever write 26 bytes.
    // The order has to match what Retrieve reads.
    file.WriteByte(1);  // operand version
    file.WriteByte(1);  // base version
    file.WriteDWord(0); // flags
    file.WriteByte(0);  // direct
    file.WriteWord(0);  // record flags
    file.WriteWord(1);  // scope global
    file.WriteByteString(longName);
    file.WriteDWord(5); // line offset
    file.SeekToBegin();
    PdVariableOperand back;
    back.Retrieve(file);
    EXPECT_EQ(back.GetName().m_Text.Str(), "ABCDEFGHIJKLMNOPQRSTUVW");
    // The offset behind the name proves that all 26 name bytes were consumed before the cut. A
    // reader that stopped after 23 would take "XYZ" as the start of the offset.
    EXPECT_EQ(back.GetLineOffset(), 5);
}

TEST(PdOperandTest, TruncatedAndUnknownRecordsAreRefused)
{
    PdVariableOperand v;
    v.SetName(PdString("Name"));
    CCompMemFile file;
    v.Store(file);
    const std::vector<BYTE> bytes = Bytes(file);
    // Tries every proper prefix, from no bytes up to one byte short of the full record; wherever
    // the cut falls, Retrieve has to throw.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        CCompMemFile shortFile;
        if (cut > 0)
            shortFile.Write(bytes.data(), static_cast<UINT>(cut));
        shortFile.SeekToBegin();
        PdVariableOperand back;
        EXPECT_THROW(back.Retrieve(shortFile), CStatusException) << cut;
    }
    std::vector<BYTE> future = bytes;
    // The first byte is the operand version, written as 1 so far. Nothing else differs from the
    // record that was stored, so the version alone causes the refusal.
    future[0] = 2;
    CCompMemFile futureFile;
    futureFile.Write(future.data(), static_cast<UINT>(future.size()));
    futureFile.SeekToBegin();
    PdVariableOperand back;
    EXPECT_THROW(back.Retrieve(futureFile), CStatusException);
}

TEST(PdOperandTest, CreateOperandMakesTheModelOperandOfTheRecordsKind)
{
    COperand literal;
    literal.m_nKind = OPERAND_LITERAL;
    literal.m_Literal.m_Data.m_ulValue = 9;
    COperand address;
    address.SetAddress(ADDRESS_STRUCT());
    COperand variable;
    variable.SetVariable(VARIABLE_STRUCT());
    // The caller owns the object CreateOperand returns, hence the unique_ptr.
    std::unique_ptr<CBaseOperand> l(PdBaseOperand::CreateOperand(literal));
    std::unique_ptr<CBaseOperand> a(PdBaseOperand::CreateOperand(address));
    std::unique_ptr<CBaseOperand> v(PdBaseOperand::CreateOperand(variable));
    EXPECT_NE(dynamic_cast<PdLiteralOperand*>(l.get()), nullptr);
    EXPECT_NE(dynamic_cast<PdAddressOperand*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<PdVariableOperand*>(v.get()), nullptr);
    // A default record has none of the three kinds, so no operand is made.
    EXPECT_EQ(PdBaseOperand::CreateOperand(COperand()), nullptr);
    EXPECT_EQ(static_cast<COperand>(*l).m_Literal.m_Data.m_ulValue, 9u);
    EXPECT_NE(PdBaseOperand::FromCore(l.get()), nullptr);
}

TEST(PdOperandTest, StatusValuesAreOwnedCopies)
{
    PdAddressOperand a;
    PdLiteralOperand value;
    value.SetValue(static_cast<DWORD>(17));
    EXPECT_EQ(a.AddOperandPtr(value), 1);
    EXPECT_EQ(a.AddOperandPtr(&value), 2);
    // Changed after both adds: the entries must still say 17, whether added by reference or by
    // pointer.
    value.SetValue(static_cast<DWORD>(18));
    EXPECT_EQ(static_cast<PdLiteralOperand*>(a.GetOperandPtr(0))->GetLiteral().m_Data.m_ulValue, 17u);
    EXPECT_EQ(a.GetOperandPtr(2), nullptr);
    EXPECT_EQ(a.GetOperandPtr(-1), nullptr);
    PdAddressOperand copy(a);
    // Replaces the whole list, so the count falls from 2 to 1, while the copy made before keeps
    // its own two entries.
    a.SetOperandPtr(&value);
    EXPECT_EQ(a.GetOperandPtrCnt(), 1);
    EXPECT_EQ(copy.GetOperandPtrCnt(), 2);
    a.NullOperandPtr();
    EXPECT_EQ(a.GetOperandPtrCnt(), 0);
}

TEST(PdOperandTest, LiteralDataTypes)
{
    // All bits of `has` must be in the reported types and no bit of `hasNot`; bits in neither are
    // not checked.
    struct Case
    {
        LITERAL_TYPE type;
        OPERAND_SIZE size;
        DWORD value;
        DWORD has;
        DWORD hasNot;
    };
    // The value decides along with the size: 40000 fits an unsigned word but exceeds 32767, so INT
    // is out. 0xFFFF as a signed word is -1, so INT and DINT fit and the unsigned types do not.
    const Case cases[] = {
        {LITERAL_UNSIGNED, OPSIZE_BYTE, 200, DT_BYTE | DT_WORD | DT_INT | DT_DWORD, 0},
        {LITERAL_UNSIGNED, OPSIZE_WORD, 40000, DT_WORD | DT_DWORD | DT_DINT, DT_BYTE | DT_INT},
        {LITERAL_SIGNED, OPSIZE_WORD, 0xFFFF, DT_INT | DT_DINT, DT_WORD | DT_BYTE},
        {LITERAL_REAL, OPSIZE_DWORD, 0x3F800000, DT_REAL, DT_DWORD},
        {LITERAL_BOOL, OPSIZE_BIT, 1, DT_BOOL, DT_BYTE},
        {LITERAL_STRING, OPSIZE_STRING, 0, DT_STRING, DT_BYTE},
    };
    for (const Case& c : cases)
    {
        LITERAL_STRUCT l;
        l.m_eType = c.type;
        l.m_eSize = c.size;
        l.m_Data.m_ulValue = c.value;
        const DWORD types = PdLiteralOperand(l).GetDataTypes();
        EXPECT_EQ(types & c.has, c.has) << c.type << " " << c.value;
        EXPECT_EQ(types & c.hasNot, 0u) << c.type << " " << c.value;
    }
}
} // namespace
