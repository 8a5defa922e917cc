// Tests of the cross-reference object manager: entries by editor, jump paths, conflicts,
// edge numbers and the time stamp.
#include <Objkeep/PdObjMgr.h>
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/code/PdAddressOperand.h>
#include <Sysbase/code/PdLiteralOperand.h>
#include <Sysbase/code/PdOperandList.h>
#include <Sysbase/code/PdVariableOperand.h>
#include <Sysbase/data/PdCrossRefElementList.h>

#include <testing/ObjkeepFixture.h>

#include <string>
#include <vector>

namespace
{

using objkeeptest::Address;
using objkeeptest::ObjkeepTest;

TEST_F(ObjkeepTest, EntriesJumpPathsAndConflicts)
{
    PdXrefObjMgr xref;
    const Pd_ID unit(1001, 2, PD_PROT_DEFAULT, GUID_NULL);
    ASSERT_EQ(xref.AddLADReference(unit, 3, 4, 5, 0, Address(AREA_V, OPSIZE_WORD, 10), 7, 0), 0);
    ASSERT_EQ(xref.AddSTLReference(unit, 1, 9, 0, Address(AREA_M, OPSIZE_BIT, 3), 8, 0), 0);
    COperand edge;
    edge.m_nKind = OPERAND_LITERAL;
    edge.m_Literal.m_eType = LITERAL_UNSIGNED;
    edge.m_Literal.m_eSize = OPSIZE_WORD;
    edge.m_Literal.m_Data.m_ulValue = 4;
    ASSERT_EQ(xref.AddFBDReference(unit, 0, 1, 1, 0, edge, 25, 0), 0);
    // A literal of an instruction without edge numbers uses nothing.
    ASSERT_EQ(xref.AddFBDReference(unit, 0, 1, 1, 1, edge, 7, 0), 0);

    WORD count = 0;
    xref.GetNumberReferences(&count);
    EXPECT_EQ(count, 2);
    WORD edges = 0;
    ASSERT_EQ(xref.GetEdgeUsageCnt(edges), 0);
    EXPECT_EQ(edges, 1);
    PdCrossRefElement element;
    EXPECT_EQ(xref.GetEdgeUsage(0, element), 0);
    EXPECT_EQ(xref.GetEdgeUsage(1, element), SC_XREF_NO_SUCH_REFERENCE);

    bool sawLadder = false;
    for (WORD i = 0; i < count; ++i)
    {
        XR_PATH_UNION path;
        ASSERT_EQ(xref.GetJumpPath(i, path), 0);
        if (path.m_eKind != XR_PATH_LAD)
            continue;
        sawLadder = true;
        EXPECT_EQ(path.m_Lad.m_nNetwork, 3);
        EXPECT_EQ(path.m_Lad.m_nCell, (5 << 8) | 4);
    }
    EXPECT_TRUE(sawLadder);
    XR_PATH_UNION path;
    EXPECT_NE(xref.GetJumpPath(count, path), 0);

    const struct
    {
        COperand m_Operand;
        WORD m_nCount;
        BOOL m_bConflict;
    } cases[] = {
        {Address(AREA_V, OPSIZE_BYTE, 11), 1, TRUE}, // the high byte of VW10
        {Address(AREA_V, OPSIZE_BYTE, 12), 1, FALSE}, {Address(AREA_V, OPSIZE_BYTE, 8), 2, FALSE}, // VB8 and VB9
        {Address(AREA_V, OPSIZE_BYTE, 8), 3, TRUE},                                                // up to VB10
        {Address(AREA_M, OPSIZE_BIT, 3), 1, TRUE},    {Address(AREA_M, OPSIZE_BIT, 4), 1, FALSE},
        {Address(AREA_M, OPSIZE_BYTE, 0), 1, TRUE},   // holds M0.3
        {Address(AREA_Q, OPSIZE_BYTE, 10), 1, FALSE}, // another area
    };
    for (const auto& c : cases)
        EXPECT_EQ(xref.isElementConflicted(c.m_Operand, c.m_nCount), c.m_bConflict);

    ASSERT_EQ(xref.Clear(), 0);
    xref.GetNumberReferences(&count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(xref.isElementConflicted(Address(AREA_V, OPSIZE_BYTE, 11), 1));
}

TEST_F(ObjkeepTest, TheTimeStampTellsWhetherTheCrossReferenceIsCurrent)
{
    PdXrefObjMgr xref;
    ASSERT_EQ(xref.SetTimeStamp(), 0);
    EXPECT_TRUE(xref.IsXrefCurrent());
    SYSTEMTIME stamp{};
    ASSERT_EQ(xref.GetTimeStamp(stamp), 0);
    // A stamp from another modification time is stale.
    SYSTEMTIME other = g_pProject->GetTimeModified();
    other.wYear = static_cast<WORD>(other.wYear + 1);
    g_pProject->GetElementList()->SetTimeStamp(other);
    EXPECT_FALSE(xref.IsXrefCurrent());
}

TEST(PdXrefObjMgrTest, WithoutAProject)
{
    PdXrefObjMgr xref;
    WORD count = 9;
    xref.GetNumberReferences(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(xref.Clear(), SC_OBJ_NO_PROJECT);
    EXPECT_FALSE(xref.IsXrefCurrent());
    EXPECT_FALSE(xref.isElementConflicted(Address(AREA_V, OPSIZE_BYTE, 1), 1));
}

// A ladder picture's uses entered in one step are those that AddLADReference of each operand
// enters, in the same order: addresses, the edge number of an edge instruction, and nothing
// for an empty slot, another instruction's literal, a symbol or a cell without operands.
TEST_F(ObjkeepTest, APicturesUsesInOneStepAreThoseEnteredOneByOne)
{
    const Pd_ID unit(1001, 2, PD_PROT_DEFAULT, GUID_NULL);
    COperand edge;
    edge.m_nKind = OPERAND_LITERAL;
    edge.m_Literal.m_eType = LITERAL_UNSIGNED;
    edge.m_Literal.m_eSize = OPSIZE_WORD;
    edge.m_Literal.m_Data.m_ulValue = 4;
    const PdAddressOperand v10(Address(AREA_V, OPSIZE_WORD, 10).m_Address);
    const PdAddressOperand m3(Address(AREA_M, OPSIZE_BIT, 3).m_Address);
    const PdLiteralOperand number(edge);
    PdVariableOperand motor;
    PdString name;
    name = "Motor";
    motor.SetName(name);
    motor.SetScope(PD_SCOPE_GLOBAL);
    GRID_MATRIX_ELEMENT contact;
    contact.instId = 20;
    GRID_MATRIX_ELEMENT rising;
    rising.instId = 25;
    rising.subId = 3;
    PdOperandList addresses;
    addresses.Add(&v10);
    addresses.Add(nullptr);
    addresses.Add(&m3);
    addresses.Add(&motor);
    PdOperandList literal;
    literal.Add(&number);
    const std::vector<PdPictureCell> cells = {{0, 0, &contact, &addresses},
                                              {0, 1, &rising, &literal},
                                              {1, 0, &contact, &literal},
                                              {1, 1, &rising, nullptr},
                                              {2, 5, &rising, &addresses}};

    // The uses as listed: per reference its address, instruction, sub-id, network and cell;
    // then the edge numbers with their count of uses.
    const auto listed = [](PdXrefObjMgr& xref)
    {
        std::vector<std::string> entries;
        WORD count = 0;
        xref.GetNumberReferences(&count);
        for (WORD i = 0; i < count; ++i)
        {
            ADDRESS_STRUCT address;
            PdReference reference;
            EXPECT_EQ(xref.GetReference(i, address, reference), 0);
            const XR_PATH_UNION path = reference.GetPath();
            entries.push_back(std::to_string(address.m_eArea) + ":" + std::to_string(address.m_ulOffset) + " id" +
                              std::to_string(reference.GetInstId()) + "/" + std::to_string(reference.GetSubId()) +
                              " n" + std::to_string(path.m_Lad.m_nNetwork) + " c" + std::to_string(path.m_Lad.m_nCell));
        }
        WORD edges = 0;
        EXPECT_EQ(xref.GetEdgeUsageCnt(edges), 0);
        for (WORD i = 0; i < edges; ++i)
        {
            PdCrossRefElement element;
            EXPECT_EQ(xref.GetEdgeUsage(i, element), 0);
            entries.push_back("edge " + std::to_string(element.GetLiteral().m_Data.m_ulValue) + " x" +
                              std::to_string(element.GetNumAllReferences()));
        }
        return entries;
    };

    PdXrefObjMgr xref;
    ASSERT_EQ(xref.Clear(), 0);
    for (const PdPictureCell& cell : cells)
    {
        for (int i = 0; cell.pOperands != nullptr && i < cell.pOperands->GetSize(); ++i)
        {
            const CBaseOperand* pOperand = cell.pOperands->GetAt(static_cast<WORD>(i));
            if (pOperand == nullptr)
                continue;
            COperand reference;
            reference.m_nKind = 3;
            if (pOperand->IsAddress() || pOperand->IsLiteral())
                reference = static_cast<COperand>(*pOperand);
            ASSERT_EQ(xref.AddLADReference(unit, 6, cell.row, cell.col, static_cast<WORD>(i), reference,
                                           cell.pElement->instId, cell.pElement->subId),
                      0);
        }
    }
    const std::vector<std::string> oneByOne = listed(xref);
    EXPECT_EQ(oneByOne.size(), 5u) << "four addresses and one edge number";

    ASSERT_EQ(xref.Clear(), 0);
    ASSERT_EQ(xref.AddLADReferences(unit, 6, cells), 0);
    EXPECT_EQ(listed(xref), oneByOne);
}

} // namespace
