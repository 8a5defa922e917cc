// Tests of status chart rows, charts, the chart map, trend buffers and the trend thread.
#include <Sysbase/project/PdPasswordScrambler.h>
#include <Sysbase/project/PdProject.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/data/PdStatusChartMapThread.h>

#include "../FakeWindowPoster.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>
#include <thread>

namespace
{

// Fills mode, area, size and offset of a direct address; whatever else the structure holds keeps
// its default-constructed state. The area is passed as a number and cast to the mask type.
ADDRESS_STRUCT Address(DWORD area, OPERAND_SIZE size, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eArea = static_cast<MEMORY_AREA_MASK>(area);
    a.m_eSize = size;
    a.m_ulOffset = offset;
    return a;
}

// Makes a row that is not yet part of any chart. The tests look for a trend buffer only after
// inserting the row and fetching it back with GetAt, because the link is made by the chart and its
// map.
PdStatus Row(const ADDRESS_STRUCT& address, STATUS_FORMAT format = STATUS_FORMAT_SIGNED)
{
    PdStatus row;
    COperand operand;
    operand.SetAddress(address);
    row.SetOperand(operand);
    row.SetStatusFormat(format);
    return row;
}

// Waits up to two minutes for the condition.
template <class Fn> bool WaitFor(Fn&& done)
{
    // Two minutes at the most: far above what the slowest machine takes, below the test's own time-out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The steady clock is used because a change of the system time cannot shorten or stretch the
    // wait.
    while (std::chrono::steady_clock::now() < end)
    {
        // Testing before sleeping means that a condition which already holds costs no delay. The
        // predicate may run many times, so it must be cheap and free of side effects.
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Installs a window poster for the length of a scope. The destructor sets null rather than the
// previous poster, so scopes must not be nested. Declare it after the poster and before the map
// whose thread posts, so that destruction runs in the order map, registration, poster.
class ScopedPoster
{
public:
    explicit ScopedPoster(IZelWindowPoster* p) { ZelSetWindowPoster(p); }
    ~ScopedPoster() { ZelSetWindowPoster(nullptr); }
};

TEST(PdStatusTest, NewRowAndFlags)
{
    PdStatus row;
    EXPECT_TRUE(row.IsEmpty());
    EXPECT_FALSE(row.IsWriteValid());
    EXPECT_TRUE(row.CanTrend());
    EXPECT_EQ(row.GetTrdRowHeight(), 75);
    row.SetWriteIllegalSyntax(0);
    row.SetActuallyForced(1);
    // Any non-zero argument counts as a plain "on": passing 3 sets one flag and does not spill
    // into a neighbouring bit. With the forced flag the word becomes 0x0014, which is just the two
    // bits 0x10 and 0x04.
    row.SetPartiallyForce(3);
    EXPECT_TRUE(row.IsWriteValid());
    EXPECT_EQ(row.GetFlags(), 0x0014);
    // Being undefined is enough to make the write value invalid, even though the syntax flag was
    // cleared above.
    row.SetUndefined(1);
    EXPECT_FALSE(row.IsWriteValid());

    CByteArray twoBytes;
    twoBytes.Add(0x34);
    twoBytes.Add(0x12);
    // The bytes are taken lowest first: 0x34 + 0x12 * 256 = 0x1234.
    row.SetStrRead(twoBytes);
    EXPECT_EQ(row.GetRead(), 0x1234u);
    row.SetReadEmpty();
    EXPECT_EQ(row.GetRead(), 0u);
}

// The longest write value is 255 bytes, which fits the single length byte of the stored row. A
// refused call returns false and leaves the earlier value in place, so the size is still 255 after
// the attempt with 256.
TEST(PdStatusTest, WriteValueLongerThanItsStoredWidthIsRefused)
{
    PdStatus row;
    CByteArray bytes;
    bytes.SetSize(255);
    EXPECT_TRUE(row.SetStrWrite(bytes));
    EXPECT_EQ(row.GetStrWrite().GetSize(), 255);
    CByteArray tooLong;
    tooLong.SetSize(256);
    EXPECT_FALSE(row.SetStrWrite(tooLong));
    EXPECT_EQ(row.GetStrWrite().GetSize(), 255);
}

TEST(PdStatusTest, ReadValidityDependsOnTheStringFormat)
{
    PdStatus row;
    row.SetStatusFormat(STATUS_FORMAT_UNSIGNED);
    row.SetRead(5);
    row.SetReadValid(1);
    // In string format, validity follows from the string bytes and not from the flag set just
    // before. No bytes have been stored yet, so the row reads as invalid; storing two bytes makes
    // it valid without another SetReadValid call.
    row.SetStatusFormat(STATUS_FORMAT_STRING);
    EXPECT_FALSE(row.IsReadValid());
    const BYTE text[] = {'a', 'b'};
    row.SetStrRead(text, 2);
    EXPECT_TRUE(row.IsReadValid());
}

TEST(PdStatusTest, ExtremesByFormat)
{
    PdStatus row = Row(Address(AREA_V, OPSIZE_BYTE, 0));
    row.SetMinimum(TREND_VALUE{0, 0});
    row.SetCurrent(TREND_VALUE{0xF0, 0});
    // This overload takes an operand size and folds the current value into the minimum at that
    // width. As a signed byte 0xF0 is 240 - 256 = -16, which is below the seeded 0. Without sign
    // extension 240 would be larger and the minimum would stay 0.
    row.SetMinimum(OPSIZE_BYTE);
    EXPECT_EQ(static_cast<LONG>(row.GetMinimum().m_dwValue), -16);

    PdStatus signedRow;
    signedRow.SetStatusFormat(STATUS_FORMAT_SIGNED);
    signedRow.SetMinimum(TREND_VALUE{static_cast<DWORD>(-5), 0});
    signedRow.SetCurrent(TREND_VALUE{3, 0});
    EXPECT_EQ(static_cast<LONG>(signedRow.GetMinimum().m_dwValue), -5);
    // Changing the format restarts the extremes from the current value 3. If the old minimum were
    // kept, the bits of -5 would read as 4294967291 in unsigned format.
    signedRow.SetStatusFormat(STATUS_FORMAT_UNSIGNED);
    EXPECT_EQ(signedRow.GetMinimum().m_dwValue, 3u);
    // Bit format has fixed extremes 0 and 1, whatever the current value is; here that is still 3.
    signedRow.SetStatusFormat(STATUS_FORMAT_BIT);
    EXPECT_EQ(signedRow.GetMinimum().m_dwValue, 0u);
    EXPECT_EQ(signedRow.GetMaximum().m_dwValue, 1u);

    PdStatus locked;
    locked.SetMinRange(TREND_VALUE{10, 0});
    locked.SetMaxRange(TREND_VALUE{20, 0});
    // With the range locked, the extremes are the range limits themselves. The current value 99
    // lies outside 10 to 20 and must not widen them.
    locked.SetRangeLocked(1);
    locked.SetCurrent(TREND_VALUE{99, 0});
    locked.SetMinimum(OPSIZE_WORD);
    locked.SetMaximum(OPSIZE_WORD);
    EXPECT_EQ(locked.GetMinimum().m_dwValue, 10u);
    EXPECT_EQ(locked.GetMaximum().m_dwValue, 20u);
}

TEST(PdStatusTest, StoredFormDropsControllerStateAndKeepsTheRest)
{
    PdStatus row = Row(Address(AREA_V, OPSIZE_WORD, 100), STATUS_FORMAT_HEX);
    // 0x00E4 consists of 0x80, 0x40, 0x20 and 0x04. The last two are controller state and are
    // dropped by the stored form, so 0x80 + 0x40 = 0x00C0 comes back.
    row.SetFlags(0x00E4);
    row.SetRowHeight(40);
    row.SetWrite(0x1234);
    LITERAL_STRUCT literal;
    literal.m_eType = LITERAL_HEX;
    literal.m_eSize = OPSIZE_WORD;
    literal.m_Data.m_ulValue = 0x1234;
    row.SetWriteLiteral(literal);
    row.SetMaxRange(TREND_VALUE{77, 1});

    CCompMemFile file;
    row.Store(file);
    file.SeekToBegin();
    PdStatus read;
    read.Retrieve(file);
    // Nothing may be left over: this catches a Store and a Retrieve that disagree about the length
    // of a record, which would shift everything stored behind it.
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.GetOperand().m_nKind, OPERAND_ADDRESS);
    EXPECT_EQ(read.GetOperand().m_Address.m_ulOffset, 100u);
    EXPECT_EQ(read.GetStatusFormat(), STATUS_FORMAT_HEX);
    EXPECT_EQ(read.GetFlags(), 0x00C0);
    EXPECT_EQ(read.GetWrite(), 0x1234u);
    EXPECT_EQ(read.GetWriteLiteral().m_Data.m_ulValue, 0x1234u);
    // A new row has height 75, so 40 can only have come from the stream.
    EXPECT_EQ(read.GetTrdRowHeight(), 40);
    EXPECT_EQ(read.GetMaxRange(), (TREND_VALUE{77, 1}));
}

TEST(PdTrendDataTest, SamplesNewestFirstAndCapped)
{
    PdTrendData data;
    // Each call moves the latest value into the samples, and the argument is the largest number of
    // samples to keep. With no value received so far, the placeholder PdTrendNoValue is recorded,
    // so a gap still takes up its interval.
    data.NotifyInterval(3);
    ASSERT_EQ(data.GetTrendArrayPtr()->GetSize(), 1);
    EXPECT_EQ((*data.GetTrendArrayPtr())[0].m_dwValue, PdTrendNoValue);
    // Together with the placeholder, five samples are taken with room for three. The placeholder
    // and 1 fall off the old end, which leaves 4, 3, 2 with the newest at index 0.
    for (DWORD v = 1; v <= 4; ++v)
    {
        data.SetLatest(TREND_VALUE{v, 0});
        data.NotifyInterval(3);
    }
    const PdTrendArray& samples = *data.GetTrendArrayPtr();
    ASSERT_EQ(samples.GetSize(), 3);
    EXPECT_EQ(samples[0].m_dwValue, 4u);
    EXPECT_EQ(samples[1].m_dwValue, 3u);
    EXPECT_EQ(samples[2].m_dwValue, 2u);
    // Argument 0 selects the array of latest values instead of the recorded samples.
    EXPECT_EQ(data.GetTrendArrayPtr(0), data.GetLatestArrayPtr());
}

TEST(PdTrendDataTest, FormatConversions)
{
    PdTrendData data;
    data.SetLatest(TREND_VALUE{TREND_VALUE::FromFloat(2.75f), 0});
    // This moves 2.75 into the samples, while -2.75 set next stays in the latest array, so the
    // single conversion below has to cover both arrays.
    data.NotifyInterval(10);
    data.SetLatest(TREND_VALUE{TREND_VALUE::FromFloat(-2.75f), 0});
    data.ConvertDataToNewFormat(STATUS_FORMAT_FLOAT, STATUS_FORMAT_SIGNED);
    // Conversion cuts towards zero: 2.75 becomes 2 and -2.75 becomes -2. Rounding would give 3 and
    // -3.
    EXPECT_EQ((*data.GetTrendArrayPtr())[0].m_dwValue, 2u);
    EXPECT_EQ(static_cast<LONG>((*data.GetLatestArrayPtr())[0].m_dwValue), -2);

    PdTrendArray values;
    values.Add(TREND_VALUE{0x0012FF01, 0});
    PdTrendArray bits;
    // The conversion rewrites its array in place, so the second one needs its own copy of the raw
    // value.
    bits.Copy(values);
    // For this counter address the signed value is the word above the lowest byte: 0x0012FF01
    // shifted right by 8 bits is 0x12FF.
    PdTrendData::ConvertDataToFormat(values, STATUS_FORMAT_SIGNED, Address(AREA_C, OPSIZE_WORD, 4));
    EXPECT_EQ(values[0].m_dwValue, 0x12FFu);
    PdTrendData::ConvertDataToFormat(bits, STATUS_FORMAT_BIT, Address(AREA_C, OPSIZE_WORD, 4));
    EXPECT_EQ(bits[0].m_dwValue, 1u);
}

// Buffers belong to the map and are found by address. They are counted by their users and live
// until the last row on that address is gone.
TEST(PdStatusChartMapTest, RowsOnOneAddressShareOneBuffer)
{
    PdStatusChartMap map;
    const Pd_ID id = map.Add(4000);
    PdStatusChart* pChart = nullptr;
    ASSERT_TRUE(map.GetAt(id, pChart));
    const PdStatus vw0 = Row(Address(AREA_V, OPSIZE_WORD, 0));
    ASSERT_TRUE(pChart->InsertAt(0, &vw0));
    ASSERT_TRUE(pChart->InsertAt(1, &vw0));
    PdStatus* pFirst = nullptr;
    PdStatus* pSecond = nullptr;
    pChart->GetAt(0, pFirst);
    pChart->GetAt(1, pSecond);
    ASSERT_NE(pFirst->GetTrendDataPtr(), nullptr);
    EXPECT_EQ(pFirst->GetTrendDataPtr(), pSecond->GetTrendDataPtr());
    EXPECT_EQ(map.GetTrendDataCount(), 1);
    // The count goes up per row, not per chart: both rows sit in the same chart and still give 2.
    EXPECT_EQ(pFirst->GetTrendDataPtr()->GetChartCount(), 2);

    ASSERT_TRUE(pChart->RemoveAt(0));
    EXPECT_EQ(map.GetTrendDataCount(), 1);
    // The second row moved to index 0 when the first was removed, so this removes the last user
    // and the buffer goes with it.
    ASSERT_TRUE(pChart->RemoveAt(0));
    EXPECT_EQ(map.GetTrendDataCount(), 0);

    // An unresolvable address trends nothing.
    PdStatus symbolic;
    VARIABLE_STRUCT v;
    v.m_strName = "Missing";
    COperand op;
    op.SetVariable(v);
    symbolic.SetOperand(op);
    // Insertion still succeeds; the row is simply kept without a buffer.
    ASSERT_TRUE(pChart->InsertAt(0, &symbolic));
    pChart->GetAt(0, pFirst);
    EXPECT_EQ(pFirst->GetTrendDataPtr(), nullptr);
}

// Fills a map with charts whose rows trend, on addresses of their own and shared ones.
void AddTrendingCharts(PdStatusChartMap& map, int nCharts)
{
    for (int c = 0; c < nCharts; ++c)
    {
        PdStatusChart* pChart = nullptr;
        // A failed ASSERT leaves only this helper, not the calling test, which is also why the
        // function has to return void.
        ASSERT_TRUE(map.GetAt(map.Add(4000), pChart));
        const PdStatus shared = Row(Address(AREA_V, OPSIZE_WORD, 0));
        // Offsets run 2, 4, 6 and so on, clear of the shared word at 0. Each chart thus adds one
        // buffer and all share one more, so n charts give n + 1.
        const PdStatus own = Row(Address(AREA_V, OPSIZE_WORD, static_cast<DWORD>(2 + 2 * c)));
        ASSERT_TRUE(pChart->InsertAt(0, &shared));
        ASSERT_TRUE(pChart->InsertAt(1, &own));
    }
}

TEST(PdStatusChartMapTest, MapWithSeveralTrendingChartsIsDestroyedCleanly)
{
    for (int nCharts : {2, 3})
    {
        auto pMap = std::make_unique<PdStatusChartMap>();
        AddTrendingCharts(*pMap, nCharts);
        EXPECT_EQ(pMap->GetTrendDataCount(), nCharts + 1);
        // The map is destroyed while rows still point to its buffers, one of them used by every
        // chart. Destruction has to cope with this without a prior call of Empty.
        pMap.reset();
    }
    PdStatusChartMap emptied;
    AddTrendingCharts(emptied, 2);
    // Empty drops the charts along with the buffers, whereas RemoveAll on the map keeps the charts
    // and only drops the buffers.
    emptied.Empty();
    EXPECT_EQ(emptied.GetCount(), 0);
    EXPECT_EQ(emptied.GetTrendDataCount(), 0);
}

TEST(PdStatusChartMapTest, ProjectWithTrendingChartsIsDeletedWithoutEmptyingItFirst)
{
    auto pProject = std::make_unique<PdProject>();
    PdStatusChartMap* pMap = pProject->GetStatusChartMap();
    ASSERT_NE(pMap, nullptr);
    AddTrendingCharts(*pMap, 2);
    EXPECT_EQ(pMap->GetTrendDataCount(), 3);
    // The project takes its chart map with it, so pMap must not be used from here on.
    pProject.reset();
}

TEST(PdStatusChartMapTest, RemoveAllUnlinksEveryRowFromTheDroppedBuffers)
{
    PdStatusChartMap map;
    AddTrendingCharts(map, 2);
    // The charts and rows survive this call, so every row must lose its buffer pointer; one left
    // behind would dangle and be followed when the row is removed later.
    map.RemoveAll();
    EXPECT_TRUE(map.GetTrendDataMap().empty());
    Pd_ID id;
    PdStatusChart* pChart = nullptr;
    // GetNextAssoc advances the position itself and sets it to null after the last chart. When the
    // loop ends, id holds the last chart visited, which is the one removed below.
    for (PdStatusChartMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        map.GetNextAssoc(pos, id, pChart);
        for (int r = 0; r < pChart->GetSize(); ++r)
        {
            PdStatus* pRow = nullptr;
            pChart->GetAt(r, pRow);
            EXPECT_EQ(pRow->GetTrendDataPtr(), nullptr);
        }
    }
    // Removing a chart afterwards touches no dropped buffer.
    EXPECT_TRUE(map.RemoveAt(id));
}

TEST(PdStatusChartMapTest, PositionsWalkTheChartsInIdOrder)
{
    PdStatusChartMap map;
    const Pd_ID first = map.Add(4000);
    const Pd_ID second = map.Add(4000);
    const Pd_ID wizard = map.Add(4001);
    EXPECT_EQ(map.GetSuccessorPosition(Pd_ID(4000, 1, PD_PROT_DEFAULT, GUID_NULL)), map.GetSuccessorPosition(second));
    std::vector<Pd_ID> walked;
    Pd_ID id;
    PdStatusChart* pChart = nullptr;
    for (PdStatusChartMap::POSITION pos = map.GetStartPosition(); pos != nullptr;)
    {
        map.GetNextAssoc(pos, id, pChart);
        ASSERT_NE(pChart, nullptr);
        walked.push_back(id);
    }
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(Pd_ID::CompareKeys(walked[0], first), 0);
    EXPECT_EQ(Pd_ID::CompareKeys(walked[1], second), 0);
    EXPECT_EQ(Pd_ID::CompareKeys(walked[2], wizard), 0);
    // Type 4003 sorts behind all charts present, so there is no successor and the result is null,
    // the same value that ends a walk.
    EXPECT_EQ(map.GetSuccessorPosition(Pd_ID(4003, 0, PD_PROT_DEFAULT, GUID_NULL)), nullptr);
}

TEST(PdStatusChartMapTest, IdsCountsAndOffsets)
{
    PdStatusChartMap map;
    EXPECT_EQ(map.Add(4000).offset, 0);
    PdStatusChart chart;
    map.InsertAt(Pd_ID(4000, 2, 1, GUID_NULL), &chart);
    // Add takes the lowest free offset of the type: 0 and 2 are in use, so it fills the gap at 1
    // instead of continuing with 3.
    EXPECT_EQ(map.Add(4000).offset, 1);
    map.InsertAt(Pd_ID(4001, 0, 1, GUID_NULL), &chart);
    // An id that is already present is refused, not overwritten.
    EXPECT_FALSE(map.InsertAt(Pd_ID(4001, 0, 1, GUID_NULL), &chart));
    // Type 4002 counts the charts of 4000 and 4001 together: 3 + 1 = 4.
    EXPECT_EQ(map.GetCnt(4002), 4);
    EXPECT_EQ(map.GetCnt(4000), 3);
    // 0xFFFF is the answer for an id that is not in the map.
    EXPECT_EQ(map.GetOffset(Pd_ID(4000, 9, 1, GUID_NULL), 4000), 0xFFFF);
    // In the combined count the three charts of type 4000 come first, so the first chart of type
    // 4001 has index 3.
    EXPECT_EQ(map.GetOffset(Pd_ID(4001, 0, 1, GUID_NULL), 4002), 3);
    EXPECT_EQ(map.GetId(4000, 2).offset, 2);
}

TEST(PdStatusChartMapTest, WizardChartsLiveInTheirFolderWhileThereAreAny)
{
    PdStatusChartMap map;
    const int before = map.GetNodeCnt();
    PdStatusChart chart;
    // The protection level is what marks this as a wizard chart; its id keeps type 4000. The node
    // count rises by one on insertion and returns to its old value once the last such chart is
    // gone.
    chart.SetProtection(PD_PROT_WIZ);
    ASSERT_TRUE(map.InsertAt(Pd_ID(4000, 0, 1, GUID_NULL), &chart));
    EXPECT_EQ(map.GetNodeCnt(), before + 1);
    ASSERT_TRUE(map.RemoveAt(Pd_ID(4000, 0, 1, GUID_NULL)));
    EXPECT_EQ(map.GetNodeCnt(), before);
}

// Mixes each byte with the low key byte and its index. XOR undoes itself, so running it twice with
// the same key returns the input; a chart that scrambled a held password again would therefore end
// up with the plain bytes.
void FakeScramble(CByteArray& bytes, WORD key)
{
    for (int i = 0; i < bytes.GetSize(); ++i)
        bytes[i] = static_cast<BYTE>(bytes[i] ^ (key & 0xFF) ^ i);
}

TEST(PdStatusChartTest, PasswordIsScrambledOnce)
{
    PdStatusChart chart;
    CByteArray password;
    for (char c : {'a', 'b', 'c'})
        password.Add(static_cast<BYTE>(c));
    PdSetPasswordScrambler(nullptr);
    // Without a scrambler the call throws and stores nothing, so a password is never held in plain
    // form.
    EXPECT_THROW(chart.SetProtection(0x800, password), CStatusException);
    EXPECT_EQ(chart.GetPassword().GetSize(), 0);

    PdSetPasswordScrambler(&FakeScramble);
    chart.SetProtection(0x800, password);
    CByteArray expected;
    expected.Copy(password);
    FakeScramble(expected, PdChartPasswordKey);
    ASSERT_EQ(chart.GetPassword().GetSize(), 3);
    EXPECT_EQ(chart.GetPassword()[0], expected[0]);
    // Handing back the held password keeps it as it is.
    CByteArray held;
    held.Copy(chart.GetPassword());
    // The chart recognises its own scrambled bytes and does not scramble them again. This lets a
    // caller read the password and pass it back unchanged.
    chart.SetProtection(0x800, held);
    EXPECT_EQ(chart.GetPassword()[0], expected[0]);
    EXPECT_EQ(chart.GetPassword()[2], expected[2]);
    // An unprotected level drops it.
    chart.SetProtection(0x001, password);
    EXPECT_EQ(chart.GetPassword().GetSize(), 0);
    // The scrambler is a global setting, so it is reset to keep the fake out of tests that run
    // later in the same process.
    PdSetPasswordScrambler(nullptr);
}

TEST(PdStatusChartTest, RoundTripKeepsEmptySlotsAndTimeBase)
{
    PdStatusChartMap map;
    map.SetTrendTimeBase(TRD_TIMEBASE_5_SECONDS);
    const Pd_ID id = map.Add(4000);
    PdStatusChart* pChart = nullptr;
    map.GetAt(id, pChart);
    pChart->SetName("Watch");
    pChart->SetViewType(1);
    const PdStatus a = Row(Address(AREA_V, OPSIZE_BYTE, 1));
    const PdStatus b = Row(Address(AREA_M, OPSIZE_BIT, 3));
    pChart->InsertAt(0, &a);
    // A null row makes an empty slot. It must keep its place through the stream, or the row behind
    // it would come back at index 1 instead of 2.
    pChart->InsertAt(1, nullptr);
    pChart->InsertAt(2, &b);

    CCompMemFile file;
    map.Store(file);
    file.SeekToBegin();
    PdStatusChartMap read;
    read.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(read.GetTrendTimeBase(), TRD_TIMEBASE_5_SECONDS);
    PdStatusChart* pRead = nullptr;
    ASSERT_TRUE(read.GetAt(id, pRead));
    EXPECT_STREQ(pRead->GetName().GetString(), "Watch");
    EXPECT_EQ(pRead->GetViewType(), 1);
    ASSERT_EQ(pRead->GetSize(), 3);
    PdStatus* pRow = nullptr;
    pRead->GetAt(1, pRow);
    EXPECT_EQ(pRow, nullptr);
    pRead->GetAt(2, pRow);
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->GetOperand().m_Address.m_eArea, AREA_M);
    // Buffer pointers cannot be stored, so reading has to link the rows to buffers of the new map.
    // Two rows with different addresses give two buffers; the empty slot gives none.
    EXPECT_NE(pRow->GetTrendDataPtr(), nullptr);
    EXPECT_EQ(read.GetTrendDataCount(), 2);
}

// An older map (version 2, no time base) written by hand: one chart of version 1 (no view
// type) with one version-0 row (no trend part).
TEST(PdStatusChartTest, OlderVersionsRead)
{
    CCompMemFile file;
    file.WriteByte(2);
    file.WriteWord(1);
    file.WriteByte(7);
    // The next four values make up the id looked up after reading: type 4000, offset 5, protection
    // 1 and the GUID.
    file.WriteLong(4000);
    file.WriteWord(5);
    file.WriteDWord(1);
    file.WriteGuid(GUID_NULL);
    file.WriteByte(1); // chart version
    file.WriteByte(0); // name: version 0 and word string
    file.WriteWordString("Old");
    file.WriteWord(1); // one slot
    file.WriteWord(0);
    file.WriteByte(0);            // row version 0
    file.WriteByte(OPERAND_NONE); // no operand record
    file.WriteByte(STATUS_FORMAT_UNSIGNED);
    file.WriteByte(0); // no write bytes
    file.WriteByte(0); // literal, version 0: type, size, value
    file.WriteByte(LITERAL_UNSIGNED);
    // The size 16 of this old literal reads back as OPSIZE_RESERVED, while the value 9 is kept.
    file.WriteByte(16);
    file.WriteDWord(9);
    file.WriteWord(0x0040);

    PdStatusChartMap map;
    // The stream carries no time base, so the map keeps the one it had before reading: 1000
    // milliseconds is TRD_TIMEBASE_1_SECOND.
    map.SetTimeBase(1000);
    file.SeekToBegin();
    map.Retrieve(file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_EQ(map.GetTrendTimeBase(), TRD_TIMEBASE_1_SECOND);
    PdStatusChart* pChart = nullptr;
    ASSERT_TRUE(map.GetAt(Pd_ID(4000, 5, 1, GUID_NULL), pChart));
    EXPECT_STREQ(pChart->GetName().GetString(), "Old");
    EXPECT_EQ(pChart->GetViewType(), 0);
    PdStatus* pRow = nullptr;
    ASSERT_TRUE(pChart->GetAt(0, pRow));
    ASSERT_NE(pRow, nullptr);
    // A version-0 row has no trend part, so the height stays at the default of a new row.
    EXPECT_EQ(pRow->GetTrdRowHeight(), 75);
    EXPECT_EQ(pRow->GetWriteLiteral().m_eSize, OPSIZE_RESERVED);
    EXPECT_EQ(pRow->GetWriteLiteral().m_Data.m_ulValue, 9u);
    EXPECT_EQ(pRow->GetFlags(), 0x0040);

    // A map stream of version 0 forces the chart type.
    CCompMemFile old;
    old.WriteByte(0);
    old.WriteWord(1);
    // Only the low word is used, as offset 3. The high word 7 does not become the type; the chart
    // is found under 4000.
    old.WriteDWord(0x00070003);
    old.WriteByte(0);
    old.WriteByteString("V0");
    old.WriteWord(0);
    old.SeekToBegin();
    PdStatusChartMap mapV0;
    mapV0.Retrieve(old);
    EXPECT_TRUE(mapV0.GetAt(Pd_ID(4000, 3, 1, GUID_NULL), pChart));

    // A row count that the stream cannot hold is refused before anything is sized.
    CCompMemFile bad;
    bad.WriteByte(2);
    bad.WriteByte(0);
    bad.WriteWordString("X");
    bad.WriteDWord(0);
    bad.WriteLong(0);
    // The stream ends right after this count, so not even one byte is there for 60000 announced
    // rows.
    bad.WriteWord(60000);
    bad.SeekToBegin();
    PdStatusChart chart;
    EXPECT_THROW(chart.Retrieve(bad), CStatusException);
}

TEST(PdTrendThreadTest, SamplesPostsOnceAndStopsCleanly)
{
    FakeWindowPoster poster;
    ScopedPoster scoped(&poster);
    auto pMap = std::make_unique<PdStatusChartMap>();
    const Pd_ID id = pMap->Add(4000);
    PdStatusChart* pChart = nullptr;
    pMap->GetAt(id, pChart);
    const PdStatus row = Row(Address(AREA_V, OPSIZE_WORD, 2));
    pChart->InsertAt(0, &row);
    PdStatus* pRow = nullptr;
    pChart->GetAt(0, pRow);
    PdTrendData* pData = pRow->GetTrendDataPtr();
    ASSERT_NE(pData, nullptr);

    // An invented handle: it is only passed through to the fake poster and compared, never used as
    // a real window.
    const HWND hWnd = reinterpret_cast<HWND>(0x1234);
    pChart->StatusOn(hWnd);
    ASSERT_NE(pMap->GetTrendThread(), nullptr);
    // A new map samples every 250 milliseconds unless another time base is set.
    EXPECT_EQ(pMap->GetTrendThread()->GetInterval(), 250u);
    pData->SetLatest(TREND_VALUE{42, 0});
    auto sampleCount = [&]
    {
        // The trend thread adds samples at the same time, so the array may only be read under this
        // lock.
        PdStatusChart::LockCurrentData();
        const int n = pData->GetTrendArrayPtr()->GetSize();
        PdStatusChart::UnlockCurrentData();
        return n;
    };
    // Two samples mean that at least two intervals have passed, so a thread that posted on each of
    // them would already have posted twice.
    ASSERT_TRUE(WaitFor([&] { return sampleCount() >= 2; }));
    // The view has not drawn: only the first notification was posted.
    EXPECT_EQ(poster.Posted(), 1);
    EXPECT_EQ(poster.Pending(), 1);
    const auto queued = poster.Drain();
    EXPECT_EQ(queued[0].nMessage, PdTrendReadyMessage);
    EXPECT_EQ(queued[0].wParam, 1u);
    EXPECT_EQ(queued[0].hWnd, hWnd);
    // Tells the chart that the view has drawn, which allows one more notification. Draining the
    // queue alone does not.
    pChart->SetTrendReady(1);
    // Posted counts all messages so far, including drained ones. It stays at 2 until the chart is
    // made ready again, so polling for equality cannot miss it.
    ASSERT_TRUE(WaitFor([&] { return poster.Posted() == 2; }));

    // Status off waits for the thread; then the project (its maps) can go at once.
    pChart->StatusOff();
    EXPECT_EQ(pMap->GetTrendThread(), nullptr);
    // The pause below lasts 300 milliseconds, longer than the interval of 250, so a thread still
    // running would add a sample within it.
    const int frozen = sampleCount();
    // The time is what is checked: nothing may happen in it. No condition can be polled for what must not
    // come, and a busy machine can only hide a fault here, never fail a sound program.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(sampleCount(), frozen);

    // Closing while trend runs: the map stops the thread before its buffers go.
    pChart->StatusOn(hWnd);
    // The buffers go with the map, so neither pData nor sampleCount may be used after this. The
    // poster was declared earlier and outlives the thread.
    pMap.reset();
    // The restarted thread may or may not have posted before it was stopped, so only a lower bound
    // can be checked.
    EXPECT_GE(poster.Posted(), 2);
}

TEST(PdTrendThreadTest, NoThreadWithoutTimeBase)
{
    PdStatusChartMap map;
    // 100 milliseconds matches no supported time base, so the result is none, with the value 0.
    map.SetTimeBase(100);
    EXPECT_EQ(map.GetTrendTimeBase(), TRD_TIMEBASE_NONE);
    EXPECT_EQ(map.GetTrendTimeBaseValue(), 0u);
    const Pd_ID id = map.Add(4000);
    PdStatusChart* pChart = nullptr;
    map.GetAt(id, pChart);
    pChart->StatusOn(nullptr);
    EXPECT_EQ(map.GetTrendThread(), nullptr);
    // Status is already on, so choosing a time base starts the thread at once, without a second
    // StatusOn.
    map.SetTrendTimeBase(TRD_TIMEBASE_0_25_SECOND);
    EXPECT_NE(map.GetTrendThread(), nullptr);
    map.StatusOff();
    EXPECT_EQ(map.GetTrendThread(), nullptr);
}

} // namespace
