// Tests of the cross reference: placing uses, the reference index and the usage maps.
#include <Sysbase/data/PdCrossRefElementList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace
{

// The area arrives as a plain DWORD so that the tests can keep AREA_ constants in arrays; the cast
// turns it back into the mask type. With OPSIZE_BIT the offset counts bits, not bytes: 8 * 20 + 3
// stands for bit 3 of byte 20.
ADDRESS_STRUCT Address(DWORD area, OPERAND_SIZE size, DWORD offset, ADDRESSING_MODE mode = ADDR_DIRECT)
{
    ADDRESS_STRUCT a;
    a.m_eMode = mode;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// Makes a use in a ladder network. The POU id is fixed, so two such uses differ in nothing but
// instruction, network and cell, and the tests recognise a use by its instruction or network
// number.
PdReference LadUse(WORD inst, WORD network, WORD cell = 0)
{
    XR_LAD_PATH path;
    path.m_Pou = Pd_ID(1000, 0, PD_PROT_DEFAULT, GUID_NULL);
    path.m_nNetwork = network;
    path.m_nCell = cell;
    return PdReference(inst, 0, path);
}

// Makes a use in a data block, with instruction id 0. The line number is the one value that tells
// two of them apart.
PdReference DbUse(DWORD line)
{
    XR_DB_PATH path;
    path.m_DataBlock = Pd_ID(5000, 0, PD_PROT_DEFAULT, GUID_NULL);
    path.m_nLine = line;
    return PdReference(0, path);
}

// An edge is keyed by a byte-sized unsigned literal; its number also decides the row and column
// where the edge map draws it.
LITERAL_STRUCT Edge(DWORD number)
{
    LITERAL_STRUCT l;
    l.m_eType = LITERAL_UNSIGNED;
    l.m_eSize = OPSIZE_BYTE;
    l.m_Data.m_ulValue = number;
    return l;
}

// The four view nodes exist before any use is added. They share the id type 8000 and are told
// apart by id offset 0 to 3, which runs parallel to the node types 44 to 47.
TEST(PdCrossRefElementListTest, EmptyListBuildsTheFourViewNodes)
{
    PdCrossRefElementList list;
    EXPECT_EQ(list.GetNodeType(), 43);
    ASSERT_EQ(list.GetNodeCnt(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const PdNode* pNode = list.GetNode(list.GetNodeAt(i));
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->GetIDType(), 8000);
        EXPECT_EQ(pNode->GetIDOffset(), i);
        EXPECT_EQ(pNode->GetNodeType(), 44 + i);
    }
    // One use goes in and out again to show that clearing takes the elements away but leaves the
    // four nodes, in their old order: the last one still has type 47.
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 1), LadUse(1, 0));
    list.RemoveAllReferences();
    EXPECT_EQ(list.GetNumElements(), 0);
    EXPECT_EQ(list.GetNodeCnt(), 4);
    EXPECT_EQ(list.GetNode(list.GetNodeAt(3))->GetNodeType(), 47);
}

// Three uses give two elements: the first and third name the same V word and join, although a use
// of another address came between them and their addressing modes differ.
TEST(PdCrossRefElementListTest, UsesOfOneAddressJoinOneElementInOrder)
{
    PdCrossRefElementList list;
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 4), LadUse(7, 1));
    list.AddReference(Address(AREA_M, OPSIZE_BIT, 9), LadUse(8, 1));
    // The addressing mode is not part of equality.
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 4, ADDR_ADDRESSOF), LadUse(9, 2));
    ASSERT_EQ(list.GetNumElements(), 2);
    PdCrossRefElement element;
    list.GetElementAt(0, element);
    // V stands at index 0 ahead of M. The order follows the rank of the area, and the moment of
    // insertion has no part in it.
    EXPECT_EQ(element.GetAddress().m_eArea, AREA_V);
    ASSERT_EQ(element.GetNumReferences(), 2);
    PdReference r;
    ASSERT_TRUE(element.GetReferenceAt(0, r));
    EXPECT_EQ(r.GetPath().m_Lad.m_nNetwork, 1);
    ASSERT_TRUE(element.GetReferenceAt(1, r));
    EXPECT_EQ(r.GetPath().m_Lad.m_nNetwork, 2);
    EXPECT_EQ(r.GetPd_IDPath().type, 1000);

    // An index outside leaves the output unchanged.
    PdCrossRefElement untouched(Address(AREA_Q, OPSIZE_BIT, 1));
    // With two elements, index 2 is the first one outside. The output is preset to area Q, which
    // no added address uses, so a write to it would show.
    EXPECT_EQ(list.GetElementAt(2, untouched), 0);
    EXPECT_EQ(untouched.GetAddress().m_eArea, AREA_Q);
}

// The binary search places every address where a full sort would.
TEST(PdCrossRefElementListTest, ElementsStaySortedWhateverTheInsertionOrder)
{
    // AREA_HC is left out on purpose of the drawn areas: the lookup at the end of the test needs
    // an address that cannot be present.
    const DWORD areas[] = {AREA_I, AREA_Q, AREA_V, AREA_AI, AREA_M, AREA_C, AREA_T, AREA_SM, AREA_L, AREA_SBR};
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD};
    // A fixed seed repeats the same draws on each run, so a failing index can be looked at again.
    // 10 areas, 4 sizes and 200 offsets allow 8000 different addresses; 3000 draws from them will
    // contain repeats, which the list has to join.
    std::mt19937 random(7);
    std::vector<ADDRESS_STRUCT> addresses;
    for (int i = 0; i < 3000; ++i)
        addresses.push_back(Address(areas[random() % 10], sizes[random() % 4], random() % 200));

    PdCrossRefElementList list;
    for (const ADDRESS_STRUCT& a : addresses)
        list.AddReference(a, LadUse(1, 0));

    // The order the list must keep, most significant part first: rank of the area, addressing
    // mode, size, offset. The area goes through SortOrder because its rank, not its mask value,
    // decides.
    auto key = [](const ADDRESS_STRUCT& a)
    { return std::make_tuple(PdCrossRefElement::SortOrder(a.m_eArea), a.m_eMode, a.m_eSize, a.m_ulOffset); };
    // The expected list is made independently of the binary search. Sorting has to come before
    // std::unique, which drops a repeat only when it stands next to its equal.
    std::vector<ADDRESS_STRUCT> expected = addresses;
    std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    expected.erase(
        std::unique(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
        expected.end());
    ASSERT_EQ(list.GetNumElements(), expected.size());
    // Adds up the uses of the elements. Repeated addresses shrink the number of elements but not
    // of uses, so the sum must come back to 3000; a use lost while joining would show here.
    // GetNumReferences leaves out data-block uses, but this test adds none.
    DWORD total = 0;
    for (WORD i = 0; i < list.GetNumElements(); ++i)
    {
        PdCrossRefElement e;
        list.GetElementAt(i, e);
        ASSERT_TRUE(key(e.GetAddress()) == key(expected[i])) << i;
        total += e.GetNumReferences();
        int at = 0;
        // The lookup must agree with the walk by index: the position it writes to at is the place
        // where the element was just read.
        ASSERT_TRUE(list.ElementExists(expected[i], at));
        EXPECT_EQ(at, i);
    }
    EXPECT_EQ(total, addresses.size());
    int at = 0;
    EXPECT_FALSE(list.ElementExists(Address(AREA_HC, OPSIZE_DWORD, 1), at));
}

// Uses added after the elements were read are sorted in among those already sorted: the
// order is the one a list built in one go has.
TEST(PdCrossRefElementListTest, UsesAddedBetweenReadsJoinTheSortedOrder)
{
    const DWORD areas[] = {AREA_I, AREA_Q, AREA_V, AREA_M, AREA_C, AREA_T, AREA_SM};
    const OPERAND_SIZE sizes[] = {OPSIZE_BIT, OPSIZE_BYTE, OPSIZE_WORD, OPSIZE_DWORD};
    std::mt19937 random(11);
    // 2000 draws from 7 * 4 * 300 = 8400 possible addresses, so some elements collect several
    // uses, and the order within an element can be tested too.
    std::vector<ADDRESS_STRUCT> addresses;
    for (int i = 0; i < 2000; ++i)
        addresses.push_back(Address(areas[random() % 7], sizes[random() % 4], random() % 300));

    // Each use tells where it came from, so that the order of an element's uses shows.
    const auto use = [](size_t i)
    { return i % 5 == 0 ? DbUse(static_cast<DWORD>(i)) : LadUse(1, static_cast<WORD>(i)); };
    // The reference list gets no read until all uses are in, so whatever sorting a read brings
    // about happens once, over everything.
    PdCrossRefElementList whole;
    for (size_t i = 0; i < addresses.size(); ++i)
        whole.AddReference(addresses[i], use(i));
    PdCrossRefElementList stepwise;
    for (size_t i = 0; i < addresses.size(); ++i)
    {
        stepwise.AddReference(addresses[i], use(i));
        // Reads after a few uses and after many.
        if (i % 250 == 0 || (i < 100 && i % 7 == 0))
        {
            // The lookup is the read that forces the pending uses into order. It happens for i =
            // 0, 7, 14 up to 98 and then at 250, 500 up to 1750, so both small and large batches
            // are merged into elements already sorted. It asks for the address just added, which
            // must be found at once.
            int at = 0;
            EXPECT_TRUE(stepwise.ElementExists(addresses[i], at)) << i;
        }
    }
    ASSERT_EQ(stepwise.GetNumElements(), whole.GetNumElements());
    for (WORD i = 0; i < whole.GetNumElements(); ++i)
    {
        PdCrossRefElement a;
        PdCrossRefElement b;
        whole.GetElementAt(i, a);
        stepwise.GetElementAt(i, b);
        // Equality of an element and an address leaves out the addressing mode, hence the separate
        // comparison of the modes on the next line.
        ASSERT_TRUE(a == b.GetAddress()) << i;
        EXPECT_EQ(a.GetAddress().m_eMode, b.GetAddress().m_eMode) << i;
        EXPECT_EQ(a.GetNumReferences(), b.GetNumReferences()) << i;
        EXPECT_EQ(a.GetNumDataBlockReferences(), b.GetNumDataBlockReferences()) << i;
        ASSERT_EQ(a.GetNumAllReferences(), b.GetNumAllReferences()) << i;
        // GetAnyReferenceAt counts data-block uses as well, unlike GetReferenceAt, so this loop
        // has to run to GetNumAllReferences.
        for (int k = 0; k < a.GetNumAllReferences(); ++k)
        {
            // Network and line are both compared whatever the kind of use. The record that does
            // not belong to the kind holds its default, so a ladder use standing where a
            // data-block use should be gives a difference too.
            EXPECT_EQ(a.GetAnyReferenceAt(k).GetPath().m_Lad.m_nNetwork,
                      b.GetAnyReferenceAt(k).GetPath().m_Lad.m_nNetwork);
            EXPECT_EQ(a.GetAnyReferenceAt(k).GetPath().m_Db.m_nLine, b.GetAnyReferenceAt(k).GetPath().m_Db.m_nLine);
        }
        // In the order they came: program order.
        for (int k = 1; k < b.GetNumAllReferences(); ++k)
        {
            // Takes the insertion index back out of the use: the line for a data-block use, the
            // network for a ladder use. Each index was used once, so the numbers within one
            // element must rise strictly, even where the two kinds alternate.
            const auto order = [](const PdReference& r)
            { return r.IsDataBlockReference() ? r.GetPath().m_Db.m_nLine : r.GetPath().m_Lad.m_nNetwork; };
            EXPECT_LT(order(b.GetAnyReferenceAt(k - 1)), order(b.GetAnyReferenceAt(k))) << i;
        }
    }
    EXPECT_EQ(stepwise.GetTotalReferences(), whole.GetTotalReferences());
}

// Four uses on two addresses, two of them from data blocks. The index numbers the program uses
// alone, through all elements: 0 is instruction 4 and 1 is instruction 5, both at byte 2.
TEST(PdCrossRefElementListTest, ReferenceIndexSkipsDataBlockUses)
{
    PdCrossRefElementList list;
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 0), DbUse(3));
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 2), LadUse(4, 0));
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 2), DbUse(4));
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 2), LadUse(5, 1));

    ADDRESS_STRUCT a;
    PdReference r;
    // Reading by number does not build the index. It answers that the index is not current until
    // GetTotalReferences has been called, so that call has to come first.
    EXPECT_EQ(list.GetReferenceAt(0, a, r), SC_XREF_INDEX_NOT_CURRENT);
    EXPECT_EQ(list.GetTotalReferences(), 2u);
    EXPECT_TRUE(list.OffsetsAreCurrent());
    EXPECT_EQ(list.GetReferenceAt(1, a, r), 0);
    EXPECT_EQ(a.m_ulOffset, 2u);
    // Instruction 5 is the third use added at byte 2, yet number 1 in the index, because the
    // data-block use between the two ladder uses is passed over.
    EXPECT_EQ(r.GetInstId(), 5);
    EXPECT_EQ(list.GetReferenceAt(2, a, r), SC_XREF_NO_SUCH_REFERENCE);

    // The DB-only element is not drawn in the byte map.
    CString text;
    // The map follows the same rule as the index: GetByteUsageLines lays it out, and a row asked
    // for earlier is refused.
    EXPECT_EQ(list.GetByteUsageRow(0, a, text, 16), SC_XREF_MAP_NOT_BUILT);
    EXPECT_EQ(list.GetByteUsageLines(16), 1);
    ASSERT_EQ(list.GetByteUsageRow(0, a, text, 16), 0);
    // Column 2 is the byte with ladder uses. Column 0 stays blank, though byte 0 has an element of
    // its own.
    EXPECT_STREQ(text.GetString(), "  B             ");
}

// Each area starts on a new row: V needs three rows of 16 bytes (from 0, 16 and 32), M and C one
// each, which makes the five lines expected below.
TEST(PdCrossRefElementListTest, ByteMapDrawsAreasOnTheirOwnLines)
{
    PdCrossRefElementList list;
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 10), LadUse(1, 0));
    // Overlaps the byte at 10. The wider use wins the cell: bytes 10 and 11 are both drawn as W.
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 10), LadUse(1, 0));
    // Covers bytes 37 to 40, which are columns 5 to 8 of the row that starts at 32.
    list.AddReference(Address(AREA_V, OPSIZE_DWORD, 37), LadUse(1, 0));
    // A bit use marks the byte that holds it: bit 163 lies in byte 20, so a small b stands in
    // column 4 of the row from 16.
    list.AddReference(Address(AREA_V, OPSIZE_BIT, 8 * 20 + 3), LadUse(1, 0));
    // Although its size says byte, the indirect use is drawn as four D cells, bytes 24 to 27: the
    // addressing mode overrides the size.
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 24, ADDR_INDIRECT), LadUse(1, 0));
    list.AddReference(Address(AREA_M, OPSIZE_BYTE, 0), LadUse(1, 0));
    list.AddReference(Address(AREA_C, OPSIZE_WORD, 3), LadUse(1, 0));

    ASSERT_EQ(list.GetByteUsageLines(16), 5);
    // A second call only answers the count.
    EXPECT_EQ(list.GetByteUsageLines(16), 5);
    ADDRESS_STRUCT a;
    CString text;
    ASSERT_EQ(list.GetByteUsageRow(0, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "          WW    ");
    EXPECT_EQ(a.m_eArea, AREA_V);
    EXPECT_EQ(a.m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(a.m_ulOffset, 0u);
    ASSERT_EQ(list.GetByteUsageRow(1, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "    b   DDDD    ");
    EXPECT_EQ(a.m_ulOffset, 16u);
    ASSERT_EQ(list.GetByteUsageRow(2, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "     DDDD       ");
    EXPECT_EQ(a.m_eArea, AREA_V);
    ASSERT_EQ(list.GetByteUsageRow(3, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "B               ");
    EXPECT_EQ(a.m_eArea, AREA_M);
    EXPECT_EQ(a.m_eSize, OPSIZE_BYTE);
    EXPECT_EQ(a.m_ulOffset, 0u);
    ASSERT_EQ(list.GetByteUsageRow(4, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "   X            ");
    EXPECT_EQ(a.m_eArea, AREA_C);
    // The row address of the counter area comes back with word size, where V and M rows report
    // bytes; its cell is an X at the counter's number, 3.
    EXPECT_EQ(a.m_eSize, OPSIZE_WORD);
    EXPECT_EQ(a.m_ulOffset, 0u);
    // Beyond the last area only the addressing mode is set.
    a = Address(AREA_HC, OPSIZE_BIT, 77, ADDR_INDIRECT);
    ASSERT_EQ(list.GetByteUsageRow(9, a, text, 16), 0);
    EXPECT_EQ(a.m_eMode, ADDR_DIRECT);
    EXPECT_EQ(a.m_ulOffset, 77u);
}

// The view asks for as many columns as fit its width, and a print for its own: a map asked for
// another width is laid out again for it, so that every row's address is the first of its row.
TEST(PdCrossRefElementListTest, AUsageMapAskedForAnotherWidthIsLaidOutForIt)
{
    // The offsets are chosen so that the layout depends on the width. The double word at 37 covers
    // bytes 37 to 40: with 16 columns it fits in the row from 32, with 10 columns it crosses from
    // the row at 30 into the row at 40.
    PdCrossRefElementList list;
    list.AddReference(Address(AREA_V, OPSIZE_BYTE, 10), LadUse(1, 0));
    list.AddReference(Address(AREA_V, OPSIZE_DWORD, 37), LadUse(1, 0));
    list.AddReference(Address(AREA_C, OPSIZE_WORD, 3), LadUse(1, 0));
    list.AddReference(Address(AREA_I, OPSIZE_BIT, 9), LadUse(1, 0));
    list.AddReference(Address(AREA_M, OPSIZE_BIT, 2), LadUse(1, 0));
    // The same list object goes through all twelve pairs, so it also carries over what the
    // previous pair left behind. The widths include the one first laid out, where nothing has to
    // change.
    for (const WORD first : {8, 10, 16})
    {
        for (const WORD width : {10, 8, 16, 10})
        {
            SCOPED_TRACE(testing::Message() << "first laid out for " << first << ", asked for " << width);
            // A list built anew has never seen another width, which makes it the yardstick for the
            // reused one.
            PdCrossRefElementList fresh;
            fresh.AddReference(Address(AREA_V, OPSIZE_BYTE, 10), LadUse(1, 0));
            fresh.AddReference(Address(AREA_V, OPSIZE_DWORD, 37), LadUse(1, 0));
            fresh.AddReference(Address(AREA_C, OPSIZE_WORD, 3), LadUse(1, 0));
            fresh.AddReference(Address(AREA_I, OPSIZE_BIT, 9), LadUse(1, 0));
            fresh.AddReference(Address(AREA_M, OPSIZE_BIT, 2), LadUse(1, 0));
            // Both maps are first laid out for the other width, so that the calls below find a
            // layout that may not fit.
            list.GetByteUsageLines(first);
            list.GetBitUsageLines(first);
            const int lines = list.GetByteUsageLines(width);
            ASSERT_EQ(lines, fresh.GetByteUsageLines(width));
            for (int line = 0; line < lines; ++line)
            {
                ADDRESS_STRUCT a;
                ADDRESS_STRUCT b;
                CString text;
                CString expected;
                ASSERT_EQ(list.GetByteUsageRow(line, a, text, width), 0);
                ASSERT_EQ(fresh.GetByteUsageRow(line, b, expected, width), 0);
                EXPECT_STREQ(text.GetString(), expected.GetString()) << "line " << line;
                EXPECT_EQ(a.m_eArea, b.m_eArea) << "line " << line;
                EXPECT_EQ(a.m_ulOffset, b.m_ulOffset) << "line " << line;
                // The offset is unsigned, so a row start calculated below zero would wrap to a
                // huge number. The bound shows this even if both lists went wrong in the same way.
                EXPECT_LT(a.m_ulOffset, 0x10000u) << "line " << line;
            }
            // The bit map has its own line count and is asked for the width separately from the
            // byte map.
            const int bitLines = list.GetBitUsageLines(width);
            ASSERT_EQ(bitLines, fresh.GetBitUsageLines(width));
            for (int line = 0; line < bitLines; ++line)
            {
                ADDRESS_STRUCT a;
                ADDRESS_STRUCT b;
                CString text;
                CString expected;
                ASSERT_EQ(list.GetBitUsageRow(line, a, text, width), 0);
                ASSERT_EQ(fresh.GetBitUsageRow(line, b, expected, width), 0);
                EXPECT_STREQ(text.GetString(), expected.GetString()) << "bit line " << line;
                EXPECT_EQ(a.m_ulOffset, b.m_ulOffset) << "bit line " << line;
            }
        }
    }
}

TEST(PdCrossRefElementListTest, BitMapCountsBits)
{
    PdCrossRefElementList list;
    // In the bit map a byte use spreads over its eight bits: byte 1 covers bits 8 to 15, the right
    // half of a 16-column row. A bit use marks one column with a small b.
    list.AddReference(Address(AREA_I, OPSIZE_BYTE, 1), LadUse(1, 0));
    list.AddReference(Address(AREA_Q, OPSIZE_BIT, 3), LadUse(1, 0));
    ASSERT_EQ(list.GetBitUsageLines(16), 2);
    ADDRESS_STRUCT a;
    CString text;
    ASSERT_EQ(list.GetBitUsageRow(0, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "        BBBBBBBB");
    EXPECT_EQ(a.m_eArea, AREA_I);
    EXPECT_EQ(a.m_eSize, OPSIZE_BIT);
    ASSERT_EQ(list.GetBitUsageRow(1, a, text, 16), 0);
    EXPECT_STREQ(text.GetString(), "   b            ");
    EXPECT_EQ(a.m_eArea, AREA_Q);
    EXPECT_EQ(a.m_ulOffset, 0u);
}

TEST(PdCrossRefElementListTest, EdgeRowsMarkByEditor)
{
    PdCrossRefElementList list;
    // The edge map has its rows without a single use in the list, unlike the byte map, whose rows
    // come from the addresses used.
    EXPECT_EQ(list.GetEdgeUsageLines(16), 17);
    // Edges go in out of order and repeated. Numbers 20, 21 and 32 remain as three elements,
    // sorted by number, with both uses of edge 20 joined.
    list.AddEdgeReference(Edge(32), LadUse(121, 0));
    list.AddEdgeReference(Edge(20), LadUse(120, 0));
    // The first use of edge 21 comes from a data block and does not decide its mark; the ladder
    // use with instruction 526 does.
    list.AddEdgeReference(Edge(21), DbUse(0));
    list.AddEdgeReference(Edge(21), LadUse(526, 0));
    list.AddEdgeReference(Edge(20), LadUse(120, 3));
    ASSERT_EQ(list.GetNumEdgeElements(), 3);
    PdCrossRefElement first;
    list.GetEdgeElementAt(0, first);
    EXPECT_EQ(first.GetLiteral().m_Data.m_ulValue, 20u);
    EXPECT_EQ(first.GetNumReferences(), 2);

    DWORD nFirst = 0;
    CString text;
    // Row 1 starts at edge 16, so edges 20 and 21 stand in columns 4 and 5. The last argument
    // picks the letters: 1 gives U and D, 0 gives P and N for the same edges.
    EXPECT_EQ(list.GetEdgeUsageRow(1, nFirst, text, 16, 1), 0);
    EXPECT_EQ(nFirst, 16u);
    EXPECT_STREQ(text.GetString(), "    UD          ");
    EXPECT_EQ(list.GetEdgeUsageRow(1, nFirst, text, 16, 0), 0);
    EXPECT_STREQ(text.GetString(), "    PN          ");
    EXPECT_EQ(list.GetEdgeUsageRow(2, nFirst, text, 16, 0), 0);
    EXPECT_STREQ(text.GetString(), "N               ");

    // Instruction 1 is no edge instruction. Edge 18 falls in the row from 16, and that one use
    // makes the whole row fail, although it was drawn a moment ago.
    list.AddEdgeReference(Edge(18), LadUse(1, 0));
    EXPECT_EQ(list.GetEdgeUsageRow(1, nFirst, text, 16, 0), SC_XREF_NOT_AN_EDGE);
}

// Compares type, offset and protection. The guid is left out, so two ids that differ just there
// count as the same.
bool SameId(const Pd_ID& a, const Pd_ID& b)
{
    return a.type == b.type && a.offset == b.offset && a.protection == b.protection;
}

// A use keeps only the record of its kind: the path it gives back holds that record as it was
// built and every other record at its defaults.
TEST(PdCrossRefElementListTest, AUseGivesBackThePathOfItsKindAndDefaultsElsewhere)
{
    const Pd_ID pou(1000, 3, PD_PROT_DEFAULT, GUID_NULL);
    const Pd_ID block(5000, 1, PD_PROT_DEFAULT, GUID_NULL);
    XR_LAD_PATH lad;
    lad.m_Pou = pou;
    // The numbers lie at or near the top of their ranges, so a field stored too narrow would
    // change them. The STL network 70000 does not fit in 16 bits: cut to a WORD it would come back
    // as 4464.
    lad.m_nNetwork = 0xFFFE;
    lad.m_nCell = 0x1F02;
    XR_FBD_PATH fbd;
    fbd.m_Pou = pou;
    fbd.m_nNetwork = 7;
    fbd.m_nCell = 0xFFFF;
    XR_STL_PATH stl;
    stl.m_Pou = pou;
    stl.m_nNetwork = 70000;
    stl.m_nLine = 0xFFFFFFFF;
    XR_DB_PATH db;
    db.m_DataBlock = block;
    db.m_nLine = 123456;
    // A path built without values supplies the defaults that the records of the other kinds are
    // compared with.
    const XR_PATH_UNION blank;
    struct Case
    {
        PdReference use;
        LONG kind;
        Pd_ID id;
    };
    // One use of each kind, and last a use built without arguments, which reports the ladder kind
    // with a default id.
    const Case cases[] = {{PdReference(4, 1, lad), XR_PATH_LAD, pou},
                          {PdReference(5, 2, fbd), XR_PATH_FBD, pou},
                          {PdReference(6, 3, stl), XR_PATH_STL, pou},
                          {PdReference(99, db), XR_PATH_DB, block},
                          {PdReference(), XR_PATH_LAD, Pd_ID()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const XR_PATH_UNION p = c.use.GetPath();
        EXPECT_EQ(p.m_eKind, c.kind);
        EXPECT_TRUE(SameId(c.use.GetPd_IDPath(), c.id));
        EXPECT_EQ(c.use.IsDataBlockReference(), c.kind == XR_PATH_DB);
        // The default-built use also reports the ladder kind, so the kind alone is not enough
        // here. Its instruction id is 0, while the real ladder use has 4.
        const bool isLad = c.kind == XR_PATH_LAD && c.use.GetInstId() != 0;
        EXPECT_TRUE(SameId(p.m_Lad.m_Pou, (isLad ? pou : blank.m_Lad.m_Pou)));
        EXPECT_EQ(p.m_Lad.m_nNetwork, isLad ? lad.m_nNetwork : 0);
        EXPECT_EQ(p.m_Lad.m_nCell, isLad ? lad.m_nCell : 0);
        const bool isFbd = c.kind == XR_PATH_FBD;
        EXPECT_TRUE(SameId(p.m_Fbd.m_Pou, (isFbd ? pou : blank.m_Fbd.m_Pou)));
        EXPECT_EQ(p.m_Fbd.m_nNetwork, isFbd ? fbd.m_nNetwork : 0);
        EXPECT_EQ(p.m_Fbd.m_nCell, isFbd ? fbd.m_nCell : 0);
        const bool isStl = c.kind == XR_PATH_STL;
        EXPECT_TRUE(SameId(p.m_Stl.m_Pou, (isStl ? pou : blank.m_Stl.m_Pou)));
        EXPECT_EQ(p.m_Stl.m_nNetwork, isStl ? stl.m_nNetwork : 0u);
        EXPECT_EQ(p.m_Stl.m_nLine, isStl ? stl.m_nLine : 0u);
        const bool isDb = c.kind == XR_PATH_DB;
        EXPECT_TRUE(SameId(p.m_Db.m_DataBlock, (isDb ? block : blank.m_Db.m_DataBlock)));
        EXPECT_EQ(p.m_Db.m_nLine, isDb ? db.m_nLine : 0u);
    }
    // A data-block use keeps the instruction id it was given, even though the helper DbUse passes
    // 0.
    EXPECT_EQ(cases[3].use.GetInstId(), 99);
}

// The count of data-block uses goes with the element: a copy skips the same uses, and an
// element of data-block uses alone reads as such before and after copying.
TEST(PdCrossRefElementListTest, ElementCopiesSkipTheSameDataBlockUses)
{
    // The V word takes its uses in the order data block, 7, data block, 8, so that skipping is
    // needed both at the start and in the middle.
    PdCrossRefElementList list;
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 10), DbUse(1));
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 10), LadUse(7, 2));
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 10), DbUse(2));
    list.AddReference(Address(AREA_V, OPSIZE_WORD, 10), LadUse(8, 3));
    list.AddReference(Address(AREA_M, OPSIZE_BYTE, 1), DbUse(3));
    list.AddReference(Address(AREA_M, OPSIZE_BYTE, 2), LadUse(9, 4));

    PdCrossRefElement mixed;
    int nFirst = 0;
    ASSERT_TRUE(list.ElementExists(Address(AREA_V, OPSIZE_WORD, 10), nFirst));
    list.GetElementAt(static_cast<WORD>(nFirst), mixed);
    EXPECT_EQ(mixed.GetNumAllReferences(), 4);
    EXPECT_EQ(mixed.GetNumDataBlockReferences(), 2);
    EXPECT_EQ(mixed.GetNumReferences(), 2);
    EXPECT_FALSE(mixed.HasDataBlockReferencesOnly());
    PdReference r;
    // Index 1 counts program uses: with the two data-block uses passed over, instruction 7 is
    // number 0 and 8 is number 1. Index 2 fails although the element holds four uses.
    ASSERT_TRUE(mixed.GetReferenceAt(1, r));
    EXPECT_EQ(r.GetInstId(), 8);
    EXPECT_FALSE(mixed.GetReferenceAt(2, r));

    PdCrossRefElement dbOnly;
    nFirst = 0;
    ASSERT_TRUE(list.ElementExists(Address(AREA_M, OPSIZE_BYTE, 1), nFirst));
    list.GetElementAt(static_cast<WORD>(nFirst), dbOnly);
    EXPECT_TRUE(dbOnly.HasDataBlockReferencesOnly());
    EXPECT_EQ(dbOnly.GetNumReferences(), 0);
    EXPECT_FALSE(dbOnly.GetReferenceAt(0, r));
    // Assigning over an element of data-block uses alone must replace its count as well as its
    // uses. With the old count of 1 left in place, four uses would read as three program uses.
    dbOnly = mixed;
    EXPECT_EQ(dbOnly.GetNumReferences(), 2);
    EXPECT_FALSE(dbOnly.HasDataBlockReferencesOnly());

    // The plain case beside the two others: with no data-block use to skip, index 0 is the first
    // use held.
    PdCrossRefElement plain;
    nFirst = 0;
    ASSERT_TRUE(list.ElementExists(Address(AREA_M, OPSIZE_BYTE, 2), nFirst));
    list.GetElementAt(static_cast<WORD>(nFirst), plain);
    EXPECT_EQ(plain.GetNumReferences(), 1);
    ASSERT_TRUE(plain.GetReferenceAt(0, r));
    EXPECT_EQ(r.GetInstId(), 9);
    EXPECT_FALSE(plain.GetReferenceAt(1, r));
    // Instructions 7, 8 and 9, counted over the whole list; the three data-block uses do not enter
    // the total.
    EXPECT_EQ(list.GetTotalReferences(), 3u);
}

} // namespace
