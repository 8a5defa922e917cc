// Tests of the cross-reference object manager: entries by editor, jump paths, conflicts,
// edge numbers and the time stamp.
#include <Objkeep/PdXrefObjMgr.h>
#include <Sysbase/data/PdCrossRefElementList.h>

#include "ObjkeepFixture.h"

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

} // namespace
