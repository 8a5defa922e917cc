// Tests of chart status: the status requests of a chart, the storing of returned values, trend
// samples, forcing marks and the cleaning of status.
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/data/PdTrendData.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Takes a chart through its status cycle: GetStatusRequests collects the addresses to ask for,
// StoreStatusData puts returned bytes and forcing marks into the rows, and CleanStatus takes them
// out again. The fixture keeps its chart inside a map and owns one byte buffer. Tree entries made
// by Put point to the fixture's buffer pointer and length, so they follow a later SetBuffer. A
// storing test adds rows, sets the buffer, puts an entry for each address that has data and then
// calls Store, which holds the chart data lock around the call.
ADDRESS_STRUCT Address(DWORD area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

PdStatus Row(const ADDRESS_STRUCT& address, STATUS_FORMAT format = STATUS_FORMAT_SIGNED)
{
    PdStatus row;
    COperand operand;
    operand.SetAddress(address);
    row.SetOperand(operand);
    row.SetStatusFormat(format);
    return row;
}

// The row names a variable and carries no address, so it can only lead to a request if the name is
// resolved.
PdStatus SymbolRow(const char* name)
{
    PdStatus row;
    COperand operand;
    operand.m_nKind = OPERAND_VARIABLE;
    operand.m_Variable.m_strName = name;
    row.SetOperand(operand);
    return row;
}

// A chart that lives in a chart map, as charts do in a project.
class PdStatusChartStatusTest : public ::testing::Test
{
protected:
    // m_pChart points to the chart held by m_Map and is good as long as the map keeps it. If an
    // ASSERT fails here, gtest does not run the test body.
    void SetUp() override
    {
        const Pd_ID id = m_Map.Add(4000);
        ASSERT_TRUE(m_Map.GetAt(id, m_pChart));
    }

    // The current size as index makes this an append. A failed ASSERT leaves this helper only, not
    // the calling test.
    void Add(const PdStatus& row) { ASSERT_TRUE(m_pChart->InsertAt(static_cast<WORD>(m_pChart->GetSize()), &row)); }
    // The index must be that of an existing row. The reference leads into the chart, so a setter
    // called on it changes the stored row.
    PdStatus& At(int index)
    {
        PdStatus* pRow = nullptr;
        m_pChart->GetAt(static_cast<WORD>(index), pRow);
        return *pRow;
    }
    // Data for the address: the buffer's bytes from the offset.
    void Put(PdEosTree& tree, const ADDRESS_STRUCT& address, LONG offset, LONG bit = -1)
    {
        // The addresses of the two members are stored, not their present values. An offset of -1
        // marks data without a place in the buffer.
        tree.SetAt(address, EOS_STATUS_DATA{&m_pBuffer, offset, bit, &m_nLength});
    }
    void SetBuffer(std::vector<BYTE> bytes)
    {
        // The move replaces the old storage, so pointer and length must be set again here; entries
        // already made by Put read through them.
        m_Bytes = std::move(bytes);
        m_pBuffer = m_Bytes.data();
        m_nLength = static_cast<DWORD>(m_Bytes.size());
    }
    // The default range 0 to 0xFFFF takes in the whole chart. m_Forced and m_Strings are passed as
    // they stand, so a test fills them before the call.
    void Store(const PdEosTree& data, WORD first = 0, WORD last = 0xFFFF)
    {
        PdStatusChart::LockCurrentData();
        m_pChart->StoreStatusData(m_Forced, data, m_Strings, first, last);
        PdStatusChart::UnlockCurrentData();
    }

    PdStatusChartMap m_Map;
    PdStatusChart* m_pChart = nullptr;
    std::vector<BYTE> m_Bytes;
    BYTE* m_pBuffer = nullptr;
    DWORD m_nLength = 0;
    PdForcedTree m_Forced;
    PdEosTree m_Strings;
};

TEST_F(PdStatusChartStatusTest, RequestsTakeEachAddressOnceAndSkipRowsWithoutOne)
{
    const ADDRESS_STRUCT vw10 = Address(AREA_V, OPSIZE_WORD, 10);
    const ADDRESS_STRUCT aqw0 = Address(AREA_AQ, OPSIZE_WORD, 0);
    const ADDRESS_STRUCT vb20 = Address(AREA_V, OPSIZE_BYTE, 20);
    Add(Row(vw10));
    Add(Row(vw10, STATUS_FORMAT_HEX));
    Add(Row(aqw0));
    Add(Row(vb20, STATUS_FORMAT_STRING));
    Add(PdStatus()); // empty row
    PdStatus illegal = Row(Address(AREA_M, OPSIZE_BYTE, 1));
    illegal.SetIllegalUse(1);
    Add(illegal);
    PdStatus undefined = Row(Address(AREA_M, OPSIZE_BYTE, 2));
    undefined.SetUndefined(1);
    Add(undefined);
    // A chart outside a project cannot resolve symbols.
    Add(SymbolRow("Level"));

    PdEosTree requests;
    PdEosTree strings;
    // Row 20 lies past the chart's eight rows and is accepted as the end of the range. FALSE
    // leaves AQW0 out.
    m_pChart->GetStatusRequests(requests, strings, 0, 20, reinterpret_cast<HWND>(0x1234), FALSE);
    EXPECT_EQ(requests.GetCount(), 2) << "VW10 once, VB20; no AQ without the flag";
    ASSERT_NE(requests.FindNode(vw10), nullptr);
    // A request is the address with an unfilled descriptor: no offset, no bit and no buffer yet.
    EXPECT_EQ(requests.FindNode(vw10)->value.m_nOffset, -1);
    EXPECT_EQ(requests.FindNode(vw10)->value.m_nBit, -1);
    EXPECT_EQ(requests.FindNode(vw10)->value.m_ppBuffer, nullptr);
    EXPECT_EQ(strings.GetCount(), 1);
    EXPECT_NE(strings.FindNode(vb20), nullptr);
    // The chart became its map's selected chart with the view window.
    EXPECT_EQ(m_Map.GetActiveChart(), m_pChart);
    EXPECT_EQ(m_Map.GetViewWindow(), reinterpret_cast<HWND>(0x1234));

    PdEosTree withAQ;
    PdEosTree strings2;
    m_pChart->GetStatusRequests(withAQ, strings2, 0, 20, nullptr, TRUE);
    EXPECT_EQ(withAQ.GetCount(), 3);
    EXPECT_NE(withAQ.FindNode(aqw0), nullptr);
}

TEST_F(PdStatusChartStatusTest, RangeInTableViewAndWholeChartInTrendView)
{
    for (DWORD i = 0; i < 8; ++i)
        Add(Row(Address(AREA_V, OPSIZE_WORD, 2 * i)));
    PdEosTree requests;
    PdEosTree strings;
    // Both ends of the range count, so rows 5 and 6 give two requests.
    m_pChart->GetStatusRequests(requests, strings, 5, 6, nullptr, TRUE);
    EXPECT_EQ(requests.GetCount(), 2);

    // In trend view the same range 5 to 6 no longer limits the requests: all eight rows are asked
    // for.
    m_pChart->SetViewType(1);
    PdEosTree all;
    m_pChart->GetStatusRequests(all, strings, 5, 6, nullptr, TRUE);
    EXPECT_EQ(all.GetCount(), 8);
}

TEST_F(PdStatusChartStatusTest, StoredValuesByFormatAndSize)
{
    struct Case
    {
        ADDRESS_STRUCT address;
        STATUS_FORMAT format;
        std::vector<BYTE> bytes;
        LONG offset;
        LONG bit;
        DWORD read;
        DWORD sample;
    };
    // The read value is the raw one, the sample is the value in the row's format. FF FE reads as
    // 0xFFFE and, signed, becomes the sample 0xFFFFFFFE (-2); the signed byte 0x80 becomes
    // 0xFFFFFF80 (-128). A time row reads 5 but gives the sample 0. In the bit case 0x08 has bit 3
    // set, so the read value is 1.
    const Case cases[] = {
        // Words and double words placed in the buffer are big-endian.
        {Address(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_SIGNED, {0xFF, 0xFE}, 0, -1, 0xFFFE, 0xFFFFFFFE},
        {Address(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_UNSIGNED, {0xFF, 0xFE}, 0, -1, 0xFFFE, 0xFFFE},
        {Address(AREA_V, OPSIZE_BYTE, 0), STATUS_FORMAT_SIGNED, {0x80}, 0, -1, 0x80, 0xFFFFFF80},
        {Address(AREA_V, OPSIZE_DWORD, 0),
         STATUS_FORMAT_FLOAT,
         {0x3F, 0x80, 0x00, 0x00},
         0,
         -1,
         0x3F800000,
         0x3F800000},
        {Address(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_TIME, {0x00, 0x05}, 0, -1, 5, 0},
        {Address(AREA_I, OPSIZE_BIT, 3), STATUS_FORMAT_BIT, {0x08}, 0, 3, 1, 1},
        // A word that the online services did not place is taken as stored.
        {Address(AREA_V, OPSIZE_WORD, 0), STATUS_FORMAT_HEX, {0x34, 0x12}, -1, -1, 0x1234, 0x1234},
    };
    for (const Case& c : cases)
    {
        // The chart is emptied for each case so that the new row is At(0).
        while (m_pChart->GetSize() > 0)
            m_pChart->RemoveAt(0);
        m_pChart->SetViewType(1);
        Add(Row(c.address, c.format));
        ASSERT_NE(At(0).GetTrendDataPtr(), nullptr);
        SetBuffer(c.bytes);
        PdEosTree data;
        Put(data, c.address, c.offset, c.bit);
        Store(data);
        const PdStatus& row = At(0);
        EXPECT_EQ(row.GetRead(), c.read) << c.format;
        EXPECT_TRUE(row.IsReadValid()) << c.format;
        EXPECT_EQ(row.GetCurrent().m_dwValue, c.sample) << c.format;
        // The latest array takes the raw value, without the sign extension seen in the sample.
        EXPECT_EQ((*row.GetTrendDataPtr()->GetLatestArrayPtr())[0].m_dwValue, c.read) << c.format;
    }
}

TEST_F(PdStatusChartStatusTest, TimerKeepsItsBitAndRowsWithoutDataStay)
{
    const ADDRESS_STRUCT t37 = Address(AREA_T, OPSIZE_WORD, 37);
    const ADDRESS_STRUCT vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    Add(Row(t37));
    PdStatus untouched = Row(vw0);
    // m_Forced is empty, so storing would clear this mark if the row had data. It stays because
    // the data tree has no entry for VW0.
    untouched.SetActuallyForced(1);
    Add(untouched);
    SetBuffer({0x80, 0x01, 0x2C});
    PdEosTree data;
    Put(data, t37, -1);
    Store(data);

    // The first byte, 0x80, is the status byte; 01 2C, low byte first, gives 0x2C01.
    EXPECT_EQ(At(0).GetRead(), 0x2C01u) << "the 16-bit value after the status byte, as stored";
    EXPECT_EQ(At(0).GetTCRead(), 0x80);
    // The buffer's latest value keeps the status byte with the value: the bit in the lowest
    // byte, the value above it (the three bytes an element takes, no more).
    EXPECT_EQ((*At(0).GetTrendDataPtr()->GetLatestArrayPtr())[0].m_dwValue, 0x2C0180u);
    EXPECT_EQ(PdEosStatBase::PreserveTCData(data.FindNode(t37)->value), 0x2C0180u);
    // Placed behind other data, the element is read where it is.
    SetBuffer({0x00, 0x00, 0x02, 0x00, 0x05});
    PdEosTree placed;
    Put(placed, t37, 2);
    // From offset 2 the status byte is 02 and the value bytes are 00 05, so the result is (0x0500
    // << 8) | 0x02 = 0x050002.
    EXPECT_EQ(PdEosStatBase::PreserveTCData(placed.FindNode(t37)->value), 0x050002u);
    EXPECT_TRUE(At(1).IsActuallyForced());
    EXPECT_FALSE(At(1).IsReadValid());
}

TEST_F(PdStatusChartStatusTest, ForcingMarksFollowTheForcedValues)
{
    const ADDRESS_STRUCT vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    const ADDRESS_STRUCT vd10 = Address(AREA_V, OPSIZE_DWORD, 10);
    const ADDRESS_STRUCT vb100 = Address(AREA_V, OPSIZE_BYTE, 100);
    const ADDRESS_STRUCT vw4 = Address(AREA_V, OPSIZE_WORD, 4);
    Add(Row(vw0));   // itself forced
    Add(Row(vd10));  // partly covered by a forced word
    Add(Row(vb100)); // inside a forced double word
    PdStatus earlier = Row(vw4);
    earlier.SetActuallyForced(1);
    earlier.SetPartiallyForce(1);
    Add(earlier); // no longer forced: the old marks go
    m_Forced.SetAt(vw0, nullptr);
    m_Forced.SetAt(Address(AREA_V, OPSIZE_WORD, 12), nullptr);
    m_Forced.SetAt(Address(AREA_V, OPSIZE_DWORD, 100), nullptr);
    SetBuffer({0, 0, 0, 0});
    PdEosTree data;
    // All four rows need an entry, since a row without data would keep its old marks. They share
    // the same zero bytes because the values play no part here.
    for (const ADDRESS_STRUCT& a : {vw0, vd10, vb100, vw4})
        Put(data, a, 0);
    Store(data);

    // The mask joins three marks: 0x04 for a value forced itself, 0x08 for one inside a larger
    // forced value and 0x10 for one partly covered. VD10 spans bytes 10 to 13, of which the forced
    // VW12 covers 12 and 13.
    const CHT_FLAGS marks = 0x1C;
    EXPECT_EQ(At(0).GetFlags() & marks, 0x04);
    EXPECT_EQ(At(1).GetFlags() & marks, 0x10);
    EXPECT_EQ(At(2).GetFlags() & marks, 0x08);
    EXPECT_EQ(At(3).GetFlags() & marks, 0);
}

TEST_F(PdStatusChartStatusTest, StringTakesOnlyTheBytesThatCame)
{
    const ADDRESS_STRUCT vb20 = Address(AREA_V, OPSIZE_BYTE, 20);
    Add(Row(vb20, STATUS_FORMAT_STRING));
    // The length byte says 9, but only four text bytes came.
    SetBuffer({9, 'A', 'B', 'C'});
    PdEosTree data;
    Put(data, vb20, 0);
    Put(m_Strings, vb20, 0);
    Store(data);
    // The size counts the place of the length byte too, which is why 'A' is at index 1. The 9 that
    // the length byte claims does not widen the read.
    ASSERT_EQ(At(0).GetStrRead().GetSize(), 4);
    EXPECT_EQ(At(0).GetStrRead()[1], 'A');
    EXPECT_TRUE(At(0).IsReadValid());

    // Without string data the read value stays empty.
    PdEosTree noStrings;
    m_Strings.RemoveAll();
    // The data tree still has its entry for VB20, so the row is stored again, and the earlier text
    // goes because the string tree is now empty.
    Store(data);
    EXPECT_EQ(At(0).GetStrRead().GetSize(), 0);
}

TEST_F(PdStatusChartStatusTest, ChartWithoutMapStoresNothing)
{
    PdStatusChart loose;
    const ADDRESS_STRUCT vw0 = Address(AREA_V, OPSIZE_WORD, 0);
    PdStatus row = Row(vw0);
    loose.InsertAt(0, &row);
    SetBuffer({0, 7});
    PdEosTree data;
    Put(data, vw0, 0);
    // The row has matching data at a valid offset, so it is the missing map that keeps the value
    // out.
    loose.StoreStatusData(m_Forced, data, m_Strings, 0, 0);
    PdStatus* pRow = nullptr;
    ASSERT_TRUE(loose.GetAt(0, pRow));
    EXPECT_FALSE(pRow->IsReadValid());
    EXPECT_EQ(pRow->GetStrRead().GetSize(), 0);

    // Requests need no map.
    PdEosTree requests;
    loose.GetStatusRequests(requests, m_Strings, 0, 0, nullptr, TRUE);
    EXPECT_EQ(requests.GetCount(), 1);
}

TEST_F(PdStatusChartStatusTest, CleanStatusClearsValuesAndMarksInItsRange)
{
    for (DWORD i = 0; i < 3; ++i)
        Add(Row(Address(AREA_V, OPSIZE_WORD, 2 * i)));
    // The words 1, 2 and 3 lie at offsets 0, 2 and 4, matching VW0, VW2 and VW4.
    SetBuffer({0, 1, 0, 2, 0, 3});
    PdEosTree data;
    for (DWORD i = 0; i < 3; ++i)
        Put(data, Address(AREA_V, OPSIZE_WORD, 2 * i), static_cast<LONG>(2 * i));
    m_Forced.SetAt(Address(AREA_V, OPSIZE_WORD, 0), nullptr);
    m_Forced.SetAt(Address(AREA_V, OPSIZE_WORD, 4), nullptr);
    Store(data);
    At(1).SetWriteIllegalUse(1);

    // Both ends of the range are cleaned. Row 0 lies outside it and keeps its value and its mark.
    m_pChart->CleanStatus(1, 2);
    EXPECT_TRUE(At(0).IsReadValid());
    EXPECT_TRUE(At(0).IsActuallyForced());
    for (int i = 1; i < 3; ++i)
    {
        // 0x3C is the three forcing marks, 0x1C, together with 0x20.
        EXPECT_EQ(At(i).GetFlags() & 0x3C, 0) << i;
        EXPECT_EQ(At(i).GetStrRead().GetSize(), 0) << i;
    }
    EXPECT_TRUE(At(1).IsWriteIllegalUse()) << "other flags stay";

    m_pChart->SetViewType(1);
    // The range names row 2 alone, yet row 0, which the call above left valid, is cleaned now.
    m_pChart->CleanStatus(2, 2);
    EXPECT_FALSE(At(0).IsReadValid()) << "trend view cleans every row";
}

TEST(PdStatusChartBaseTest, ChartIsAnEosStatusObject)
{
    PdStatusChart chart;
    // The inner cast to PdEosStatBase has to come before the one to void: a base part may lie at
    // another address than the whole object, and QueryBase gives the address of the base part.
    EXPECT_EQ(chart.QueryBase(g_pdEosStatBaseID), static_cast<void*>(static_cast<PdEosStatBase*>(&chart)));
    EXPECT_NE(chart.QueryBase(g_pdStatBaseID), nullptr);
    EXPECT_NE(chart.QueryBase(g_pdLeafID), nullptr);
    EXPECT_EQ(chart.GetClsId(), g_pdStatChartID);
}

} // namespace
