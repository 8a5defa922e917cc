// The protocol server end to end against the simulated controller.
#include "SimFixture.h"

#include <testing/ConnectionPointChecks.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{

// Runs the protocol server against a simulated controller and compares both ends: the status and
// data the server hands its client, and the memory, blocks and job journal the simulator keeps.
// The server reaches the controller through a transport that the fixture's creator callback makes
// on request, so m_transport and m_created mean something only after a call that opened the port.
// The journal grows from call to call, so tests that count or order jobs clear it first. Buffers
// the server allocates belong to the caller and are released with CoTaskMemFree. The later
// fixtures reuse the same setup for modem, single-read, soft-entry, controller-record and event
// tests.
class SimulatedController : public SimFixture
{
};

// Fills the block with bytes counting up from 7 and wrapping at 256, so byte 0 is 7, byte 248 is
// 255 and byte 249 is 0. Neighbouring bytes differ, so a segment that is lost, doubled or swapped
// shows up in a comparison. Tests that need a meaningful block header overwrite the header bytes
// afterwards.
std::vector<BYTE> Block(int size)
{
    std::vector<BYTE> block(static_cast<size_t>(size));
    std::iota(block.begin(), block.end(), static_cast<BYTE>(7));
    return block;
}

// Filters the journal by the start of its entries and keeps their order, so the result can be
// compared with an exact job sequence. An empty result means no such job was recorded.
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix)
{
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: "28" finds "28:_INSE" but not an entry with 28 further in.
    for (const auto& entry : journal)
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    return found;
}

// Follows the registry chain the fixture wrote: access point SIM names the logical device SIMTCP,
// whose DeviceID MSTCP yields the TCP/IP device type and, when the port opens, the TCP/IP
// transport class.
TEST_F(SimulatedController, AccessPointChoosesTheTransportByDeviceType)
{
    sCOMMZel_AP_DATA record{};
    ASSERT_EQ(m_server->GetAccessPointData(&record), S_OK);
    EXPECT_EQ(record.m_eDeviceType, eCOMMZel_DEVICE_TYPE_TCPIP);
    EXPECT_STREQ(record.m_szDeviceName, "SIMTCP");
    EXPECT_EQ(record.m_sTimeouts.RECEIVE_MASTER_TIMEOUT, 15000);
    ASSERT_EQ(m_server->LockPort(), S_OK);
    // The fixture's creator records the requested class, so this value is valid only once LockPort
    // has made the server ask for a transport.
    EXPECT_EQ(m_created, CLSID_TCPIP);
    EXPECT_STREQ(m_transport->OpenedWith().m_szName, "SIM");
    EXPECT_EQ(m_server->CloseAllDevices(), S_OK);
    EXPECT_EQ(m_server->SetAccessPointByName(u"Nobody"), eCOMMZel_ERROR_AP_INVALID);
}

// The size the controller offers is held between 112 and 960 and is further limited by the
// MaxPDUSize setting when one is present.
TEST_F(SimulatedController, AssociationNegotiatesThePduSize)
{
    // An offer of 1500 is cut to 960, 64 is raised to 112, and 960 with a setting of 240 ends at
    // 240. A maxSetting of 0 means the case writes no setting at all.
    const struct
    {
        int offered;
        int maxSetting;
        int expected;
    } cases[] = {{240, 0, 240}, {1500, 0, 960}, {64, 0, 112}, {960, 240, 240}};
    for (const auto& c : cases)
    {
        m_plc->SetPDUSize(c.offered);
        if (c.maxSetting != 0)
            commreg::WriteDword(HKEY_LOCAL_MACHINE, kDebugCommKey, "MaxPDUSize", c.maxSetting);
        // Cleared before the port opens, so that the first entry belongs to this case's
        // negotiation.
        m_plc->ClearJournal();
        ASSERT_EQ(m_server->LockPort(), S_OK);
        int size = 0;
        ASSERT_EQ(m_impl->Link().GetPDUSize(m_dest, &size), S_OK);
        // The link reports four bytes less than the negotiated size: 240 gives 236, and 960 gives
        // 956.
        EXPECT_EQ(size, c.expected - 4) << c.offered;
        EXPECT_EQ(m_plc->Journal().front(), "F0");
        // The same destination asks no more.
        ASSERT_EQ(m_impl->Link().GetPDUSize(m_dest, &size), S_OK);
        // Still the single F0 entry, so the second query was answered from the remembered size
        // without another job.
        EXPECT_EQ(m_plc->Journal().size(), 1u);
        m_server->CloseAllDevices();
        // The size is remembered for a destination and m_dest is the same in all cases, so it has
        // to be forgotten here for the next offer to be negotiated.
        m_impl->Link().ForgetDestination();
        // Without this the limit of one case would still apply to a case added after it.
        commreg::DeleteValue(HKEY_LOCAL_MACHINE, kDebugCommKey, "MaxPDUSize");
    }
}

// A block header's stamps as the directory reports them: milliseconds since midnight and
// days since 1 January 1984, a whole day of milliseconds moving the date on; dates after
// 25 January 2025 (day 15000) are the dates they say.
TEST_F(SimulatedController, BlockTimeStampsReadAsTheirDates)
{
    // 52205250 ms is 14 h 30 min 5 s 250 ms. 86400001 ms is one day and 1 ms, so day 13315 (15
    // June 2020) is reported as 16 June, 00:00:00.001. In the last row the top four bits are set
    // above 1000 ms, yet the result is one second past midnight: those bits do not count. The day
    // of week runs from 0 for Sunday.
    const struct
    {
        DWORD ms;
        WORD days;
        WORD year, month, day, dow, hour, minute, second, milli;
    } cases[] = {
        {0, 0, 1984, 1, 1, 0, 0, 0, 0, 0},
        {52205250, 13315, 2020, 6, 15, 1, 14, 30, 5, 250},
        {86400001, 13315, 2020, 6, 16, 2, 0, 0, 0, 1},
        {0, 15000, 2025, 1, 25, 6, 0, 0, 0, 0},
        {0, 15001, 2025, 1, 26, 0, 0, 0, 0, 0},
        {56055489, 15691, 2026, 12, 17, 4, 15, 34, 15, 489},
        {0xF0000000u | 1000, 15691, 2026, 12, 17, 4, 0, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        // A new block for each row, so no stamp bytes are left over from the row before.
        std::vector<BYTE> block = Block(80);
        block[2] = 0;
        block[5] = 0x08;
        // The block number, high byte first. It agrees with the number 1 under which the block is
        // stored below.
        block[6] = 0, block[7] = 1;
        // The two stamps lie at bytes 16 and 22 and have the same layout: four bytes of
        // milliseconds, then two bytes of days.
        for (int at : {16, 22})
        {
            // High byte first: the shifts run 24, 16, 8, 0.
            for (int i = 0; i < 4; ++i)
                block[static_cast<size_t>(at + i)] = static_cast<BYTE>(c.ms >> (24 - 8 * i));
            // The day count is also stored high byte first: 13315 is 0x3403 and becomes 0x34,
            // 0x03.
            block[static_cast<size_t>(at + 4)] = static_cast<BYTE>(c.days >> 8);
            block[static_cast<size_t>(at + 5)] = static_cast<BYTE>(c.days);
        }
        m_plc->PutBlock('8', 1, 'A', block);
        sCOMMZel_SYSTEMTIME created{};
        sCOMMZel_SYSTEMTIME modified{};
        ASSERT_EQ(m_server->GetBlockTimeStamps(m_dest, eCOMMZel_BLOCK_TYPE_OB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE,
                                               &created, &modified),
                  S_OK);
        // Both stamps were written with the same value, so one expected row serves the creation
        // and the modification time.
        for (const sCOMMZel_SYSTEMTIME& t : {created, modified})
        {
            const WORD got[] = {t.wYear, t.wMonth,  t.wDay,    t.wDayOfWeek,
                                t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
            const WORD want[] = {c.year, c.month, c.day, c.dow, c.hour, c.minute, c.second, c.milli};
            EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want))) << c.days << " " << c.ms;
        }
    }
}

// A block longer than one PDU must arrive unchanged by either transfer path and come back byte for
// byte. Afterwards the same block is deleted to check what the server reports for a block that is
// gone.
TEST_F(SimulatedController, DownloadGoesInSegmentsAndUploadReturnsTheSameBytes)
{
    m_plc->SetPDUSize(240);
    // The role swap changes which job carries the data and how much fits in it. With a PDU of 240,
    // the FB jobs carry 204 + 204 + 92 bytes and the 1B jobs carry 218 + 218 + 64, both adding up
    // to 500.
    for (const bool masterMaster : {false, true})
    {
        m_plc->SetRoleSwap(masterMaster);
        m_plc->ClearJournal();
        const std::vector<BYTE> block = Block(500);
        // The interface takes a non-const pointer, hence the cast. The comparison with the
        // controller's copy further down uses the same vector.
        ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, const_cast<BYTE*>(block.data()), 500),
                  S_OK);
        const auto journal = m_plc->Journal();
        if (masterMaster)
            EXPECT_EQ(Only(journal, "1B"), (std::vector<std::string>{"1B:218", "1B:218", "1B:64"}));
        else
            EXPECT_EQ(Only(journal, "FB"), (std::vector<std::string>{"FB:204", "FB:204", "FB:92"}));
        // The insert request appears once for the whole block, not once for each segment.
        EXPECT_EQ(Only(journal, "28"), (std::vector<std::string>{"28:_INSE"}));
        // The simulator files blocks by a type character, a number and a status character: 'B' is
        // an SDB here, '8' an OB and 'A' in the first place a DB. The last 'A' matches the active
        // status used in the calls.
        EXPECT_EQ(m_plc->Block('B', 1, 'A'), block);

        BYTE* uploaded = nullptr;
        int count = 0;
        ASSERT_EQ(
            m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &uploaded, &count),
            S_OK);
        // The count comes back with the buffer and gives its length, so the bytes must be copied
        // out before the buffer is released.
        EXPECT_EQ(std::vector<BYTE>(uploaded, uploaded + count), block);
        CoTaskMemFree(uploaded);
    }
    // Deleting it and asking again: the controller no longer holds it.
    EXPECT_EQ(m_server->DeleteBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE), S_OK);
    // Repeating the delete shows that the first one took effect and that a missing block is an
    // error, not a silent success.
    EXPECT_EQ(m_server->DeleteBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE),
              eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT);
    BYTE* none = nullptr;
    int count = 0;
    EXPECT_EQ(m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_SDB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &none, &count),
              eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT);
    // A failed upload leaves the caller no buffer to release.
    EXPECT_EQ(none, nullptr);
    // The pointer is null at this point, so the address of count stands in as a non-null source.
    // That way the unknown block type 9 decides the result and not a missing buffer.
    EXPECT_EQ(m_server->DownloadBlock(m_dest, 9, 1, none == nullptr ? reinterpret_cast<BYTE*>(&count) : none, 1),
              eCOMMZel_ERROR_BLOCK_TYPE);
}

// The counts, the list and the header of a block come from three different calls. The header must
// also be obtainable when the directory service refuses, and the data area must follow from the
// length in that header.
TEST_F(SimulatedController, DirectoriesAndTheBlockHeader)
{
    std::vector<BYTE> block = Block(80);
    block[2] = 0;    // version
    block[5] = 0x0A; // DB
    block[6] = 0, block[7] = 1;
    for (int i = 16; i < 28; ++i)
        block[i] = 0; // both time stamps: day 0, 0 ms
    // The length of section 1, high byte first. With 36 bytes in front of it, 36 + 44 = 80 covers
    // the block exactly to its end.
    block[34] = 0, block[35] = 44;
    m_plc->PutBlock('A', 1, 'A', block);
    // One block of each of the three counted types is stored, and these two keep the plain
    // counting pattern because the test only counts them.
    m_plc->PutBlock('8', 1, 'A', Block(40));
    m_plc->PutBlock('B', 0, 'A', Block(40));
    int obs = 0, dbs = 0, sdbs = 0;
    ASSERT_EQ(m_server->Directory1(m_dest, &obs, &dbs, &sdbs), S_OK);
    EXPECT_EQ(obs, 1);
    EXPECT_EQ(dbs, 1);
    EXPECT_EQ(sdbs, 1);
    sCOMMZel_DIR2_DATA* list = nullptr;
    int entries = 0;
    ASSERT_EQ(m_server->Directory2(m_dest, eCOMMZel_BLOCK_TYPE_DB, &list, &entries), S_OK);
    ASSERT_EQ(entries, 1);
    EXPECT_EQ(list[0].m_nBlockNumber, 1);
    EXPECT_EQ(list[0].m_eBlockStatus, 0);
    CoTaskMemFree(list);
    sCOMMZel_DIR3_DATA header{};
    ASSERT_EQ(m_server->Directory3(m_dest, eCOMMZel_BLOCK_TYPE_DB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &header), S_OK);
    EXPECT_EQ(header.m_nBlockNumber, 1);
    EXPECT_EQ(header.m_lSection1Length, 44);
    EXPECT_EQ(header.m_sCreateTime.wYear, 1984);
    EXPECT_EQ(header.m_sCreateTime.wMonth, 1);
    EXPECT_EQ(header.m_sCreateTime.wDay, 1);
    EXPECT_EQ(header.m_sCreateTime.wDayOfWeek, 0);
    // Without the directory service the header comes by upload.
    m_plc->InjectError(0x103, 0x81, 0x04);
    // A fresh zeroed record, so the 44 checked below cannot be left over from the first Directory3
    // call.
    sCOMMZel_DIR3_DATA viaUpload{};
    ASSERT_EQ(m_server->Directory3(m_dest, eCOMMZel_BLOCK_TYPE_DB, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &viaUpload), S_OK);
    EXPECT_EQ(viaUpload.m_lSection1Length, 44);
    // The data area of DB 1: section 1 from byte 36 of the block.
    BYTE* area = nullptr;
    int count = 0;
    ASSERT_EQ(m_server->UploadBlock(m_dest, eCOMMZel_BLOCK_TYPE_AREA1, 1, eCOMMZel_BLOCK_STATUS_ACTIVE, &area, &count),
              S_OK);
    // The expected range runs from byte 36 to byte 80, which is the 44 bytes of section 1 without
    // the header.
    EXPECT_EQ(std::vector<BYTE>(area, area + count), std::vector<BYTE>(block.begin() + 36, block.begin() + 80));
    CoTaskMemFree(area);
}

// Sets each mode and reads it back from the controller, then checks that an unknown mode is turned
// away before anything is sent.
TEST_F(SimulatedController, RunStopAndTheOperatingMode)
{
    // Starts outside the expected values, so a GetOpMode that succeeds without filling it in would
    // fail the comparison.
    LONG mode = -1;
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_RUN), S_OK);
    ASSERT_EQ(m_server->GetOpMode(m_dest, &mode), S_OK);
    EXPECT_EQ(mode, eCOMMZel_OPMODE_RUN);
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    ASSERT_EQ(m_server->GetOpMode(m_dest, &mode), S_OK);
    EXPECT_EQ(mode, eCOMMZel_OPMODE_STOP);
    m_plc->ClearJournal();
    EXPECT_EQ(m_server->SetOpMode(m_dest, 2), eCOMMZel_ERROR_MODE);
    // The journal was emptied just before, so an empty journal proves that mode 2 was refused by
    // the server itself and caused no job.
    EXPECT_TRUE(m_plc->Journal().empty());
}

// Clock fields must survive the way to the controller and back. An impossible date and a clock
// that was never set have their own error codes.
TEST_F(SimulatedController, ClockSetAndRead)
{
    sCOMMZel_SYSTEMTIME set{};
    // The clock carries a two-digit year, unlike the block time stamps, which give 2026 in full.
    // The day of week differs too: 17 December 2026 is 5 here and 4 there.
    set.wYear = 26, set.wMonth = 12, set.wDay = 17, set.wHour = 1, set.wMinute = 2, set.wSecond = 3, set.wDayOfWeek = 5;
    ASSERT_EQ(m_server->SetClockData(m_dest, &set), S_OK);
    sCOMMZel_SYSTEMTIME read{};
    ASSERT_EQ(m_server->GetClockData(m_dest, &read), S_OK);
    EXPECT_EQ(read.wYear, 26);
    EXPECT_EQ(read.wMonth, 12);
    EXPECT_EQ(read.wDay, 17);
    EXPECT_EQ(read.wHour, 1);
    EXPECT_EQ(read.wMinute, 2);
    EXPECT_EQ(read.wSecond, 3);
    EXPECT_EQ(read.wDayOfWeek, 5);
    // Month 13 is refused, but the record keeps it, so it has to be put right before the next
    // successful set.
    set.wMonth = 13;
    EXPECT_EQ(m_server->SetClockData(m_dest, &set), eCOMMZel_ERROR_TOD_CLOCK);
    m_plc->SetClockUnset();
    EXPECT_EQ(m_server->GetClockData(m_dest, &read), eCOMMZel_ERROR_CLOCK_NOT_SET);

    // The event log dates its entries; one of 1 January 90 has no clock.
    m_plc->AddEvent(1, 90, 1, 1, 0, 0, 0, 0);
    m_plc->AddEvent(2, 26, 12, 17, 1, 2, 3, 0);
    sCOMMZel_EVENT_LOG* log = nullptr;
    int count = 0;
    // The comma expression first restores the month to 12 and then yields the record whose address
    // is passed. The clock is thereby set again before the event log is read.
    ASSERT_EQ(m_server->SetClockData(m_dest, &(set.wMonth = 12, set)), S_OK);
    ASSERT_EQ(m_server->GetEventLog(m_dest, &log, &count), S_OK);
    ASSERT_EQ(count, 2);
    // The log lists the entries in the order they were added, so entry 0 is the one dated 1
    // January 90.
    EXPECT_EQ(log[0].m_bClockSet, FALSE);
    EXPECT_EQ(log[1].m_bClockSet, TRUE);
    EXPECT_EQ(log[1].m_eEventCode, 2);
    EXPECT_EQ(log[1].m_sEventTime.wDay, 17);
    CoTaskMemFree(log);
}

// Many small items are packed into shared jobs, while success and failure are still reported item
// by item.
TEST_F(SimulatedController, ScatteredReadsArePlannedIntoFewJobsWithPerItemErrors)
{
    m_plc->SetPDUSize(240);
    auto& v = m_plc->Area(132);
    // Each byte depends on its offset (three times the offset, modulo 256), so an item answered
    // with a neighbour's data is noticed.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<BYTE>(i * 3);
    m_plc->SetElement(31, 5, {0x0A, 0, 0, 0x01, 0x02});
    std::vector<sCOMMZel_MEM_STRUCT> items;
    // The items start zeroed, with no data pointer: for reads the server allocates m_pData and
    // sets m_nDataLength.
    auto add = [&](DWORD area, LONG type, LONG offset, LONG count)
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_dwMemoryArea = area;
        item.m_sAddress.m_eMemType = type;
        item.m_sAddress.m_nByteOffset = offset;
        item.m_nNumberOfAddr = count;
        items.push_back(item);
    };
    for (int i = 0; i < 40; ++i)
        add(132, 2, i * 25, 1); // 40 scattered bytes of V
    add(132, 4, 1000, 1);       // a word
    add(131, 2, 5000, 1);       // M has 32 bytes: refused by the controller
    add(31, 31, 5, 1);          // a timer
    m_plc->ClearJournal();
    // One refused item makes the whole call return its error although the other items were read. A
    // caller has to look at m_lErrorCode of each item to know which data it has.
    EXPECT_EQ(m_server->DataRead(m_dest, items.data(), static_cast<int>(items.size())), eCOMMZel_ERROR_ADDRESS);
    // 43 requests of 12 bytes fit in 3 jobs of at most 19.
    EXPECT_EQ(Only(m_plc->Journal(), "04").size(), 3u);
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_EQ(items[i].m_lErrorCode, S_OK) << i;
        EXPECT_EQ(items[i].m_pData[0], static_cast<BYTE>(i * 25 * 3));
    }
    // Words lie high byte first in the controller and low byte first in the PC. The low byte is
    // therefore the one at 1001 (3003 modulo 256 = 187) and the high byte the one at 1000 (184).
    EXPECT_EQ(items[40].m_pData[0], static_cast<BYTE>(1001 * 3));
    EXPECT_EQ(items[40].m_pData[1], static_cast<BYTE>(1000 * 3));
    EXPECT_EQ(items[41].m_lErrorCode, eCOMMZel_ERROR_ADDRESS);
    // A refused item gets no buffer, so its pointer must not be read.
    EXPECT_EQ(items[41].m_pData, nullptr);
    ASSERT_EQ(items[42].m_nDataLength, 3);
    // The last two bytes of the stored timer element, 0x01 and 0x02, come back in the opposite
    // order, as with a word.
    EXPECT_EQ(items[42].m_pData[0], 0x05);
    EXPECT_EQ(items[42].m_pData[1], 0x02);
    EXPECT_EQ(items[42].m_pData[2], 0x01);
    // The refused item can go through the same loop because CoTaskMemFree ignores a null pointer.
    for (auto& item : items)
        CoTaskMemFree(item.m_pData);
    EXPECT_EQ(m_server->DataRead(m_dest, items.data(), 0), eCOMMZel_ERROR_NO_ADDRESS);
}

// Writes take their data from the caller's buffers. What exceeds one job is split, and the pieces
// must land next to each other.
TEST_F(SimulatedController, WritesLandAndLongOnesSplit)
{
    m_plc->SetPDUSize(240);
    std::vector<BYTE> values(300);
    std::iota(values.begin(), values.end(), static_cast<BYTE>(1));
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    item.m_sAddress.m_nByteOffset = 100;
    item.m_nNumberOfAddr = 300;
    item.m_pData = values.data();
    item.m_nDataLength = 300;
    m_plc->ClearJournal();
    ASSERT_EQ(m_server->DataWrite(m_dest, &item, 1), S_OK);
    // 300 bytes cannot fit in a PDU of 240, so two write jobs are needed for this single item.
    EXPECT_EQ(Only(m_plc->Journal(), "05").size(), 2u);
    const auto& v = m_plc->Area(132);
    // Checks the range 100 to 399 as a whole, so a gap or overlap where the two jobs meet would
    // show.
    EXPECT_EQ(std::vector<BYTE>(v.begin() + 100, v.begin() + 400), values);
    // Debug write of a word, then a refused area.
    BYTE word[2] = {0x34, 0x12};
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_WORD;
    item.m_sAddress.m_nByteOffset = 10;
    item.m_nNumberOfAddr = 1;
    // The item now points at an array on the stack: for writes the buffer stays the caller's
    // property and is not released through the task allocator.
    item.m_pData = word;
    item.m_nDataLength = 2;
    ASSERT_EQ(m_server->DebugWrite(m_dest, &item, 1), S_OK);
    // The PC bytes 0x34, 0x12 are the word 0x1234, which the controller stores high byte first:
    // 0x12 at 10 and 0x34 at 11.
    EXPECT_EQ(m_plc->Area(132)[10], 0x12);
    EXPECT_EQ(m_plc->Area(132)[11], 0x34);
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_AI;
    EXPECT_EQ(m_server->DataWrite(m_dest, &item, 1), eCOMMZel_ERROR_ADDRESS);
}

// Forced values are checked through the simulator's own list as well as the output area. Items are
// handled in order, so a refused one does not undo those before it.
TEST_F(SimulatedController, ForceAndUnforce)
{
    BYTE value[1] = {0x5A};
    sCOMMZel_MEM_STRUCT items[2] = {};
    items[0].m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_Q;
    items[0].m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    items[0].m_sAddress.m_nByteOffset = 1;
    items[0].m_nNumberOfAddr = 1;
    items[0].m_pData = value;
    items[0].m_nDataLength = 1;
    // Copies the whole item, including the pointer to value, so the two items differ only in their
    // memory area.
    items[1] = items[0];
    items[1].m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_SM;
    // The SM item is refused; the Q item before it is already forced.
    EXPECT_EQ(m_server->Force(m_dest, items, 2), eCOMMZel_ERROR_ADDRESS);
    EXPECT_EQ(items[1].m_lErrorCode, eCOMMZel_ERROR_ADDRESS);
    // The second argument is a bit address: byte offset 1 is bit 8.
    EXPECT_EQ(m_plc->Forced(130, 8), std::vector<BYTE>{0x5A});
    // Forcing also changes the output itself, not just the list of forced values.
    EXPECT_EQ(m_plc->Area(130)[1], 0x5A);
    // The count of 1 leaves out the SM item, which would be refused again.
    ASSERT_EQ(m_server->UnForce(m_dest, items, 1), S_OK);
    EXPECT_EQ(m_plc->ForcedCount(), 0u);
    // Forces the output again so that UnForceAll has something to remove.
    ASSERT_EQ(m_server->Force(m_dest, items, 1), S_OK);
    m_plc->ClearJournal();
    ASSERT_EQ(m_server->UnForceAll(m_dest), S_OK);
    EXPECT_EQ(m_plc->ForcedCount(), 0u);
    // The whole journal is this one entry, so everything is released by a single request.
    EXPECT_EQ(m_plc->Journal(), std::vector<std::string>{"U8.11"});
    ASSERT_EQ(m_server->WriteOutputTable(m_dest, items, 1), S_OK);
    // Passing items + 1 hands over the SM item alone: the output table takes the Q item and
    // refuses this one.
    EXPECT_EQ(m_server->WriteOutputTable(m_dest, items + 1, 1), eCOMMZel_ERROR_ADDRESS);
}

// Controller errors arrive as a class and a code. The same pair must give the same status
// whichever kind of job it answers.
TEST_F(SimulatedController, EveryControllerErrorPairMapsToItsStatus)
{
    // The code alone is not enough: 0x01 means something different under classes 0x80, 0x84, 0xD2,
    // 0xD6 and 0xDC. The last row is a pair without a status of its own and falls back to the
    // unknown error.
    const struct
    {
        BYTE errorClass;
        BYTE errorCode;
        HRESULT status;
    } pairs[] = {
        {0x80, 0x01, eCOMMZel_ERROR_SWITCH_POS},      {0x81, 0x04, eCOMMZel_ERROR_PDU_STRUCTURE},
        {0x84, 0x01, eCOMMZel_ERROR_UPLOAD_SEQ},      {0x84, 0x04, eCOMMZel_ERROR_BUSY},
        {0x85, 0x00, eCOMMZel_ERROR_PDU_LENGTH},      {0xD0, 0x63, eCOMMZel_ERROR_BUSY},
        {0xD0, 0xA1, eCOMMZel_ERROR_PROTECTION},      {0xD2, 0x01, eCOMMZel_ERROR_SYNTAX_NAME},
        {0xD2, 0x02, eCOMMZel_ERROR_COMPILE},         {0xD2, 0x03, eCOMMZel_ERROR_BLOCK_TYPE},
        {0xD2, 0x07, eCOMMZel_ERROR_BLOCK_IN_EEPROM}, {0xD2, 0x09, eCOMMZel_ERROR_BLOCK_NOT_FOUND_EXT},
        {0xD2, 0x0D, eCOMMZel_ERROR_SDB_PARAMETER},   {0xD2, 0x0F, eCOMMZel_ERROR_MAX_BLOCK_SIZE},
        {0xD2, 0x30, eCOMMZel_ERROR_MAX_BLOCK_SIZE},  {0xD2, 0x40, eCOMMZel_ERROR_COORD_RULES},
        {0xD2, 0x41, eCOMMZel_ERROR_PROTECTION},      {0xD6, 0x01, eCOMMZel_ERROR_SYNTAX_PASSWORD},
        {0xD6, 0x02, eCOMMZel_ERROR_PASSWORD},        {0xD6, 0x03, eCOMMZel_ERROR_LINK_LEGITIMIZED},
        {0xD6, 0x04, eCOMMZel_ERROR_LINK_RELEASED},   {0xD6, 0x05, eCOMMZel_ERROR_NO_PASSWORD},
        {0xDC, 0x01, eCOMMZel_ERROR_TOD_CLOCK},       {0xD2, 0x05, eCOMMZel_ERROR_UNKNOWN},
    };
    for (const auto& p : pairs)
    {
        // A job (Go To Stop maps bytes 10, 11) and a user-data job (the clock, bytes 20, 21).
        m_plc->InjectError(0x29, p.errorClass, p.errorCode);
        EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), p.status)
            << std::hex << int(p.errorClass) << int(p.errorCode);
        m_plc->InjectError(0x101, p.errorClass, p.errorCode);
        sCOMMZel_SYSTEMTIME time{};
        EXPECT_EQ(m_server->GetClockData(m_dest, &time), p.status);
        // Each status must be negative, since that is what makes an HRESULT count as a failure for
        // FAILED.
        EXPECT_LT(p.status, 0);
    }
    // A refused segment ends the download; the block is not inserted.
    m_plc->InjectError(0xFB, 0xD2, 0x41);
    m_plc->ClearJournal();
    const std::vector<BYTE> block = Block(300);
    EXPECT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_OB, 1, const_cast<BYTE*>(block.data()), 300),
              eCOMMZel_ERROR_PROTECTION);
    // The insert request is what puts a downloaded block into use, so it must not follow an
    // incomplete transfer.
    EXPECT_TRUE(Only(m_plc->Journal(), "28").empty());
}

// A link error is returned to the caller as it is, and the next call recovers without any help
// from the client.
TEST_F(SimulatedController, LinkFailuresComeBackAndForceANewNegotiation)
{
    // This first call brings the link up, so m_transport exists and the negotiation is already
    // done before a failure is provoked.
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    m_transport->FailNextSend(eCOMMZel_ERROR_TIMEOUT);
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), eCOMMZel_ERROR_TIMEOUT);
    m_plc->ClearJournal();
    ASSERT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), S_OK);
    // The job is preceded by F0, so the size agreed before the failure was dropped and negotiated
    // anew.
    EXPECT_EQ(m_plc->Journal().front(), "F0");
    m_transport->FailNextReceive(eCOMMZel_ERROR_RECEIVE_ERROR);
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_RUN), eCOMMZel_ERROR_RECEIVE_ERROR);
    // A slow controller still answers.
    m_plc->SetDelayMs(5);
    // Also shows that the failed receive before it did not leave the link unusable.
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_RUN), S_OK);
    m_plc->SetDelayMs(0);
    // Address 127 is refused before the link is touched.
    sCOMMZel_NETWORK_INFO far = m_dest;
    // Only the copy is changed, so m_dest stays a valid destination.
    far.m_nPROFIBUSAddress = 127;
    m_plc->ClearJournal();
    EXPECT_EQ(m_server->SetOpMode(far, eCOMMZel_OPMODE_RUN), eCOMMZel_ERROR_NET_ADDRESS);
    EXPECT_TRUE(m_plc->Journal().empty());
}

// The transport stays open as long as one reference is left, and the numbers given to PDUs run
// through 16 bits without using 0.
TEST_F(SimulatedController, PortLockCountsAndPduReferences)
{
    // Detection keeps one extra reference, so the transport stays open between calls.
    ASSERT_EQ(m_server->LockPort(), S_OK);
    ASSERT_EQ(m_server->LockPort(), S_OK);
    // Two calls to LockPort plus the reference held since detection make 3, so two unlocks still
    // leave the port open and the third one closes it.
    EXPECT_EQ(m_impl->LockCount(), 3);
    EXPECT_EQ(m_server->UnlockPort(), S_OK);
    EXPECT_EQ(m_server->UnlockPort(), S_OK);
    EXPECT_TRUE(m_transport->IsOpen());
    EXPECT_EQ(m_server->UnlockPort(), S_OK);
    // With no reference left the call reports an error, and the count does not go below zero
    // unnoticed.
    EXPECT_EQ(m_server->UnlockPort(), eCOMMZel_ERROR_NOTOPEN);
    // Starts close to the end of the range to show the wrap: 0xFFFE, 0xFFFF, then 1 and not 0.
    m_impl->SetNextReference(0xFFFE);
    EXPECT_EQ(m_impl->NextPDUReference(), 0xFFFE);
    EXPECT_EQ(m_impl->NextPDUReference(), 0xFFFF);
    EXPECT_EQ(m_impl->NextPDUReference(), 1);
    EXPECT_EQ(m_impl->NextPDUReference(), 2);
}

// A rate the cable learned from the network reaches the transport when the port opens, also
// when it was learned while the port stayed locked: a nested lock leaves the open port alone.
TEST_F(SimulatedController, APortOpensWithTheRateTheCableLearnedLast)
{
    ASSERT_EQ(m_server->LockPort(), S_OK);
    ASSERT_NE(m_transport, nullptr);
    // The number of opens so far. It must be the same after the nested lock further down.
    const int opens = m_transport->OpenCount();
    // Makes sure the port did not start at 19.2K, because otherwise the check after reopening
    // would prove nothing.
    EXPECT_NE(m_transport->OpenedWith().m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);
    CDeviceConfig::SetValue("SIMTCP", "Baudrate", "1");
    // The origin is stored next to the rate and marks it as learned from the network. The text "1"
    // written above is the setting for 19.2K.
    CDeviceConfig::SetValue("SIMTCP", kBaudrateOriginValue, kBaudrateOriginNetwork);
    ASSERT_EQ(m_server->LockPort(), S_OK);
    EXPECT_EQ(m_transport->OpenCount(), opens);
    // Unlocks until the count is 0 and not a fixed number of times, since the server holds a
    // reference of its own besides the two taken here.
    while (m_impl->LockCount() > 0)
        ASSERT_EQ(m_server->UnlockPort(), S_OK);
    EXPECT_FALSE(m_transport->IsOpen());
    ASSERT_EQ(m_server->LockPort(), S_OK);
    ASSERT_TRUE(m_transport->IsOpen());
    EXPECT_EQ(m_transport->OpenedWith().m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);
    sCOMMZel_AP_DATA record{};
    ASSERT_EQ(m_server->GetAccessPointData(&record), S_OK);
    // The access point record follows the learned rate too, so a client asking for it sees the
    // rate the port was opened with.
    EXPECT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);
    while (m_impl->LockCount() > 0)
        ASSERT_EQ(m_server->UnlockPort(), S_OK);
}

// Server and controller must use the same mask for a password to match. Letter case does not
// matter: "Secret" is accepted as "secret" and as "SECRET".
TEST_F(SimulatedController, PasswordLegitimation)
{
    // The fixture removed the PasswordMask setting, so the server works with the default mask and
    // the controller is given the same one.
    m_plc->SetPassword("Secret", kDefaultPasswordMask);
    BOOL authorized = TRUE;
    EXPECT_EQ(m_server->Legitimize(m_dest, "wrong"), eCOMMZel_ERROR_PASSWORD);
    EXPECT_FALSE(m_plc->IsLegitimized());
    EXPECT_EQ(m_server->Legitimize(m_dest, "secret"), S_OK);
    EXPECT_TRUE(m_plc->IsLegitimized());
    ASSERT_EQ(m_server->IsAuthorized(m_dest, &authorized), S_OK);
    EXPECT_TRUE(authorized);
    EXPECT_EQ(m_server->ReleaseLegitimization(m_dest), S_OK);
    EXPECT_FALSE(m_plc->IsLegitimized());
    // A mask set in the settings is used on both sides.
    commreg::WriteDword(HKEY_LOCAL_MACHINE, kCommunicationsKey, "PasswordMask", 0x0F0F);
    // The controller's copy of the password is stored again with the new mask, because the one
    // made with the default mask would no longer match.
    m_plc->SetPassword("Secret", 0x0F0F);
    EXPECT_EQ(m_server->Legitimize(m_dest, "SECRET"), S_OK);
    commreg::DeleteValue(HKEY_LOCAL_MACHINE, kCommunicationsKey, "PasswordMask");
}

// Several small services in one test. The last two return raw bytes through a second interface of
// the same server object.
TEST_F(SimulatedController, ScansPortExecutionStatusAndFeatureList)
{
    // 0 and 65536 lie just outside the accepted counts; 65536 is one more than 16 bits can hold.
    EXPECT_EQ(m_server->ExecuteScans(m_dest, 0), eCOMMZel_ERROR_SCAN_COUNT);
    EXPECT_EQ(m_server->ExecuteScans(m_dest, 65536), eCOMMZel_ERROR_SCAN_COUNT);
    EXPECT_EQ(m_server->ExecuteScans(m_dest, 3), S_OK);
    // The controller names the port the link arrives at, of its two.
    for (const BYTE reached : {BYTE(0), BYTE(1), BYTE(0x12)})
    {
        m_plc->SetPortReachedOn(reached);
        int port = -1, ports = 0;
        ASSERT_EQ(m_server->GetPortInfo(m_dest, &port, &ports), S_OK);
        // The port is passed on as the controller reports it: 0x12 is returned as 18 even though
        // there are two ports.
        EXPECT_EQ(port, reached);
        EXPECT_EQ(ports, 2);
    }
    std::vector<BYTE> status(150);
    std::iota(status.begin(), status.end(), static_cast<BYTE>(0));
    m_plc->SetExecutionStatus(status);
    m_plc->SetFeatureList(status);
    CComPtr<ICommZelL7NonPublic> nonPublic;
    // The bytes are available through another interface of the server, and the smart pointer
    // releases that reference at the end of the test.
    ASSERT_EQ(m_server->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&nonPublic)), S_OK);
    BYTE* bytes = nullptr;
    int count = 0;
    ASSERT_EQ(nonPublic->GetFeatureList(m_dest, &bytes, &count), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + count), status);
    CoTaskMemFree(bytes);
    bytes = nullptr;
    ASSERT_EQ(nonPublic->GatherExecutionStatus(m_dest, &bytes, &count), S_OK);
    // Guards the pointer arithmetic below: the expected 150 bytes are the tail of the answer, and
    // what precedes them is not compared here.
    ASSERT_GE(count, 150);
    EXPECT_EQ(std::vector<BYTE>(bytes + count - 150, bytes + count), status);
    CoTaskMemFree(bytes);
}

// A region whose records do not fit one answer (the controller sends them in pieces of 64
// bytes), also when the last piece carries only one to four bytes after its head: the gathered
// data keep their 6-byte head with the controller's status word 0 at bytes 2 and 3, then every
// record of the region in order.
TEST_F(SimulatedController, GathersARegionLongerThanOneAnswer)
{
    CComPtr<ICommZelL7NonPublic> nonPublic;
    ASSERT_EQ(m_server->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&nonPublic)), S_OK);
    constexpr BYTE kVariables = 0x84;
    // The first record's value bytes: the records' bytes are 59 + that (eight records of 7).
    for (const int firstBytes : {2, 5, 6, 7, 8, 9, 40})
    {
        std::vector<CSimController::InstructionStatus> program(9);
        for (size_t i = 0; i < program.size(); ++i)
        {
            program[i].bits[0] = 0x80;
            // The record's own index is used as a marker, so the walk below can tell whether a
            // record is missing, doubled or out of order.
            program[i].bits[1] = static_cast<BYTE>(i);
            program[i].operands = {{kVariables, static_cast<DWORD>(8 * 8 * i), i == 0 ? firstBytes : 4}};
        }
        m_plc->SetProgramStatus(program);
        // The region is defined again in each pass, starting at 0 and covering all nine
        // instructions of the program just set.
        sCOMMZel_ES_DEF region{0, static_cast<int>(program.size())};
        ASSERT_EQ(nonPublic->DefineExecutionStatus(m_dest, &region, 1), S_OK);
        BYTE* bytes = nullptr;
        int count = 0;
        ASSERT_EQ(nonPublic->GatherExecutionStatus(m_dest, &bytes, &count), S_OK);
        // Copied and released at once, so that an assertion ending the test later does not leave
        // the buffer behind.
        const std::vector<BYTE> data(bytes, bytes + count);
        CoTaskMemFree(bytes);
        const int records = 59 + firstBytes;
        ASSERT_EQ(count, 6 + records) << firstBytes;
        EXPECT_EQ((data[2] << 8) | data[3], 0) << firstBytes << ": the status word";
        size_t at = 6;
        for (size_t i = 0; i < program.size(); ++i)
        {
            ASSERT_LT(at, data.size()) << firstBytes << ", record " << i;
            // A record's first byte counts the bytes after it: two of bits plus the values, which
            // is 6 for the usual four value bytes.
            EXPECT_EQ(data[at], (i == 0 ? firstBytes : 4) + 2) << firstBytes << ", record " << i;
            EXPECT_EQ(data[at + 2], i) << firstBytes << ", record " << i;
            // Steps over the length byte and what it counts. A wrongly joined piece would send the
            // walk to the wrong place and fail one of the checks.
            at += 1 + data[at];
        }
        // The walk must end exactly at the end of the data, with nothing left over and nothing cut
        // off.
        EXPECT_EQ(at, data.size()) << firstBytes;
    }
}

// The search must find the simulated controller once, at address 2, the same address the other
// tests use as their destination.
TEST_F(SimulatedController, StationSearchReportsTheController)
{
    sCOMMZel_DEVICE* list = nullptr;
    int count = 0;
    ASSERT_EQ(m_server->GetAllDevices(FALSE, &list, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].m_nAddr, 2);
    CoTaskMemFree(list);
}

} // namespace

namespace
{

// Here the fixture's access point is replaced by a cell phone one that is handed to the server as
// a record and not looked up in the registry.
class ModemAccessPoint : public SimFixture
{
};

// A modem access point does not dial by itself: jobs are refused before Connect and again after
// Disconnect.
TEST_F(ModemAccessPoint, IsUsedOnlyWhileItsConnectionIsUp)
{
    // Zeroed first, so every field not set below has a defined value.
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "Phone");
    record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_CELL_PHONE;
    record.m_eBaudRate = eCOMMZel_BAUDRATE_19_2K;
    ASSERT_EQ(m_server->SetAccessPoint(&record), S_OK);
    CComPtr<ICommZelL7Modem> modem;
    ASSERT_EQ(m_server->QueryInterface(ICommZelL7Modem::iid, reinterpret_cast<void**>(&modem)), S_OK);
    LONG flag = 0;
    ASSERT_EQ(modem->IsConfigured(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_RUN), eCOMMZel_ERROR_NOT_CONNECTED);
    EXPECT_EQ(modem->Disconnect(), eCOMMZel_ERROR_NOT_CONNECTED);
    sCOMMZel_MODEM_CONNECTION call{};
    std::strcpy(call.m_szPhoneNumber, "555");
    ASSERT_EQ(modem->Connect(&call), S_OK);
    EXPECT_EQ(m_created, CLSID_TAPI);
    // The number given to Connect reaches the transport in the data it is opened with.
    EXPECT_STREQ(m_transport->OpenedWith().m_sModemConnection.m_szPhoneNumber, "555");
    EXPECT_EQ(modem->Connect(&call), eCOMMZel_ERROR_ALREADY_CONNECTED);
    ASSERT_EQ(modem->IsConnected(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_RUN), S_OK);
    EXPECT_EQ(m_plc->OpMode(), 1);
    ASSERT_EQ(modem->Disconnect(), S_OK);
    // The transport can still be asked after the server has closed it because the fixture holds a
    // reference of its own.
    EXPECT_FALSE(m_transport->IsOpen());
    EXPECT_EQ(m_server->SetOpMode(m_dest, eCOMMZel_OPMODE_STOP), eCOMMZel_ERROR_NOT_CONNECTED);
    // A transport without the programming interface cannot program a remote modem; an
    // access point that is no modem is refused first.
    BYTE config[4] = {1, 2, 3, 4};
    EXPECT_EQ(modem->ProgramRemote(FALSE, FALSE, 0, nullptr, 4, config, 0, nullptr), eCOMMZel_ERROR_NO_MODEM_SELECTED);
    // The state is the same as in the call before, and still the result is E_POINTER, so a missing
    // configuration of nonzero length is found before the modem is looked at.
    EXPECT_EQ(modem->ProgramRemote(FALSE, FALSE, 0, nullptr, 4, nullptr, 0, nullptr), E_POINTER);
}

} // namespace

namespace
{

class SingleRead : public SimFixture
{
};

// This call returns what a single answer can carry and leaves it to the caller to ask for the
// rest.
TEST_F(SingleRead, OneLongItemReturnsWhatFitsAndSaysMoreFollows)
{
    m_plc->SetPDUSize(240);
    auto& v = m_plc->Area(132);
    // Byte i holds i modulo 256, so in the first 256 bytes the value shows the offset it came
    // from.
    for (size_t i = 0; i < 400; ++i)
        v[i] = static_cast<BYTE>(i);
    sCOMMZel_MEM_STRUCT item{};
    item.m_sAddress.m_dwMemoryArea = eCOMMZel_MEM_AREA_V;
    item.m_sAddress.m_eMemType = eCOMMZel_MEM_TYPE_BYTE;
    item.m_nNumberOfAddr = 400;
    int elements = 0, bytes = 0;
    // The result is a warning and not an error: the buffer is valid, holds 218 of the 400 bytes
    // and has to be released.
    EXPECT_EQ(m_server->SingleTransmitRead(m_dest, &item, 1, &elements, &bytes), eCOMMZel_WARNING_MORE_DATA_TO_READ);
    EXPECT_EQ(elements, 1);
    ASSERT_EQ(bytes, 218);
    EXPECT_EQ(item.m_pData[217], 217);
    CoTaskMemFree(item.m_pData);

    // Several small items come back each in its own buffer, in the PC's order.
    sCOMMZel_MEM_STRUCT items[2] = {};
    // The memory type comes before the area in this initialiser, and 10 is the byte offset. The
    // word is returned low byte first, so byte 11 precedes byte 10.
    items[0].m_sAddress = {0, eCOMMZel_MEM_TYPE_WORD, eCOMMZel_MEM_AREA_V, 10, 0};
    items[0].m_nNumberOfAddr = 1;
    items[1].m_sAddress = {0, eCOMMZel_MEM_TYPE_BYTE, eCOMMZel_MEM_AREA_M, 100, 0};
    items[1].m_nNumberOfAddr = 1;
    EXPECT_EQ(m_server->SingleTransmitRead(m_dest, items, 2, &elements, &bytes), eCOMMZel_ERROR_ADDRESS);
    // The refused item is counted as well, so its own error code must be checked before its data
    // are used.
    EXPECT_EQ(elements, 2);
    ASSERT_EQ(items[0].m_nDataLength, 2);
    EXPECT_EQ(items[0].m_pData[0], 11);
    EXPECT_EQ(items[0].m_pData[1], 10);
    EXPECT_EQ(items[1].m_lErrorCode, eCOMMZel_ERROR_ADDRESS);
    CoTaskMemFree(items[0].m_pData);
}

// These are lookups that need neither a server nor a controller, so the test does without the
// fixture.
TEST(TransportChoice, DeviceTypesBaudRatesAndSelfRegistration)
{
    // Several device types share a transport class: 1 and 4 use the API class, 13 and 18 the
    // TCP/IP class.
    const struct
    {
        LONG type;
        CLSID clsid;
    } classes[] = {{1, CLSID_API},    {4, CLSID_API},    {2, CLSID_TAPI},        {10, CLSID_TAPI},
                   {3, CLSID_QnDOS},  {6, CLSID_QnDOS},  {11, CLSID_Radio},      {12, CLSID_Serial},
                   {13, CLSID_TCPIP}, {18, CLSID_TCPIP}, {14, CLSID_Brightcord}, {15, CLSID_BrightUSB}};
    for (const auto& c : classes)
    {
        CLSID clsid{};
        const char* name = nullptr;
        LONG effective = 0;
        ASSERT_TRUE(CL4Link::ClassForDeviceType(c.type, &clsid, &name, &effective)) << c.type;
        EXPECT_EQ(clsid, c.clsid) << c.type;
        // For the types in the table the effective type is the one asked for.
        EXPECT_EQ(effective, c.type);
    }
    CLSID clsid{};
    const char* name = nullptr;
    LONG effective = 0;
    // A type without a transport class is reported by the return value, here for type 7.
    EXPECT_FALSE(CL4Link::ClassForDeviceType(7, &clsid, &name, &effective));

    // The two refusals have codes of their own: with the same other arguments, first argument 1
    // gives the 187 error and 4 the general one.
    EXPECT_EQ(ValidateBaud(1, 1, 0, 4), eCOMMZel_ERROR_187_INVALID_BAUD_RATE);
    EXPECT_EQ(ValidateBaud(4, 1, 0, 4), eCOMMZel_ERROR_INVALID_BAUD_RATE);
    EXPECT_EQ(ValidateBaud(13, 3, 0, 11), S_OK);
    // The last argument decides here: with 3, 2, 3 in front, 6 is refused and 8 in the next call
    // is accepted.
    EXPECT_EQ(ValidateBaud(3, 2, 3, 6), eCOMMZel_ERROR_INVALID_BAUD_RATE);
    EXPECT_EQ(ValidateBaud(3, 2, 3, 8), S_OK); // the row for any bus profile allows it
    EXPECT_EQ(ValidateBaud(3, 2, 1, 12), S_OK);
    EXPECT_EQ(ValidateBaud(5, 2, 0, 7), S_OK);

    // A name outside the registration table loads nothing.
    EXPECT_EQ(AutoRegister("CLSID_Nothing"), 0);
    EXPECT_EQ(AutoRegister(nullptr), 0);
}

} // namespace

namespace
{

class SoftEntry : public SimFixture
{
};

// With a soft entry the rate found on the network must agree with the configured one. Otherwise
// the open fails as a whole and the configuration stays as it was.
TEST_F(SoftEntry, JoinsTheNetworkAndRefusesAnotherBaudRate)
{
    // A second access point beside the fixture's SIM, with its own logical device CARD1 that asks
    // for a soft entry.
    const std::string names = std::string(kLogNamesKey) + "\\Card";
    commreg::WriteString(HKEY_LOCAL_MACHINE, names.c_str(), "LogDevice", "CARD1");
    CDeviceConfig::SetValue("CARD1", "DeviceID", "*QNMA777");
    CDeviceConfig::SetValue("CARD1", "Baudrate", "1");
    CDeviceConfig::SetValue("CARD1", "SOFT_ENTRY", "YES");
    ASSERT_EQ(m_server->SetAccessPointByName(u"Card"), S_OK);
    sCOMMZel_AP_DATA record{};
    ASSERT_EQ(m_server->GetAccessPointData(&record), S_OK);
    ASSERT_EQ(record.m_eDeviceType, eCOMMZel_DEVICE_TYPE_SulvicCARD);
    ASSERT_EQ(record.m_eBaudRate, eCOMMZel_BAUDRATE_19_2K);

    // The first open creates the transport; the soft entry finds 19.2K: fine.
    m_impl->SetTransportCreator(
        [this](REFCLSID, ICommZelL4** pp)
        {
            CSimTransport::Create(m_plc, pp);
            m_transport = static_cast<CSimTransport*>(*pp);
            m_keepTransport = *pp;
            m_transport->SetSoftEntryBaud(m_softBaud);
            return S_OK;
        });
    m_softBaud = eCOMMZel_BAUDRATE_19_2K;
    ASSERT_EQ(m_server->LockPort(), S_OK);
    std::string value;
    ASSERT_TRUE(CDeviceConfig::GetValue("CARD1", "SOFT_ENTRY", &value));
    EXPECT_EQ(value, "YES");
    // Neither the original setting is lost nor a second copy of it left behind after a successful
    // open.
    EXPECT_FALSE(CDeviceConfig::GetValue("CARD1", "OLD_SOFT_ENTRY", &value));
    // The port has to be closed here, because a further lock on an open port would not open it
    // again and the new rate would never be seen.
    m_server->CloseAllDevices();

    // A network at another baud rate is refused, and nothing stays open.
    m_softBaud = eCOMMZel_BAUDRATE_187_5K;
    EXPECT_EQ(m_server->LockPort(), eCOMMZel_ERROR_NETWORK_BAUD_INVALID);
    EXPECT_FALSE(m_transport->IsOpen());
    // The failed LockPort keeps no reference, so the caller owes no UnlockPort for it.
    EXPECT_EQ(m_impl->LockCount(), 0);
    ASSERT_TRUE(CDeviceConfig::GetValue("CARD1", "SOFT_ENTRY", &value));
    EXPECT_EQ(value, "YES");
}

} // namespace

namespace
{

class ControllerRecords : public SimFixture
{
};

// Records that are rearranged on their way to the controller are written, inspected in the
// simulator and read back.
TEST_F(ControllerRecords, EdgeTableDaylightSavingAndCartridge)
{
    // A program edit in RUN: OB 1 with its history bit list of 250 bytes (two pieces).
    std::vector<BYTE> table(250);
    // The bytes are 1, 2, 3 and so on, all different, so a swap inside a word is visible: the
    // first two are held as 2, 1.
    std::iota(table.begin(), table.end(), static_cast<BYTE>(1));
    const std::vector<BYTE> block = Block(120);
    CComPtr<ICommZelL7NonPublic> nonPublic;
    ASSERT_EQ(m_server->QueryInterface(ICommZelL7NonPublic::iid, reinterpret_cast<void**>(&nonPublic)), S_OK);
    m_plc->ClearJournal();
    ASSERT_EQ(nonPublic->SetEdgeTable(m_dest, const_cast<BYTE*>(block.data()), 120, table.data(), 250), S_OK);
    EXPECT_EQ(Only(m_plc->Journal(), "U8.20").size(), 2u);
    // The block is inserted with "+INSE" here, whereas an ordinary download uses "_INSE".
    EXPECT_EQ(Only(m_plc->Journal(), "28"), std::vector<std::string>{"28:+INSE"});
    EXPECT_EQ(m_plc->Block('8', 1, 'A'), block);
    // The three leading words travel big-endian and come back little-endian.
    const std::vector<BYTE> held = m_plc->EdgeTable();
    // Stops the test before the single bytes are read if the two pieces were not joined to the
    // full length.
    ASSERT_EQ(held.size(), 250u);
    EXPECT_EQ(held[0], 2);
    EXPECT_EQ(held[1], 1);
    BYTE* bytes = nullptr;
    int count = 0;
    ASSERT_EQ(nonPublic->GetEdgeTable(m_dest, &bytes, &count), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + count), table);
    CoTaskMemFree(bytes);

    sCOMMZel_DST_STATUS dst{};
    // The day of week stands before the day in this structure: 0 is the day of week and 29 the
    // day. The time 1:59:30 is half a minute before the change set below for 2 o'clock on that
    // date.
    dst.m_sCurrentTime = {26, 3, 0, 29, 1, 59, 30, 0};
    dst.m_eSelection = eCOMMZel_DST_SELECTION_USER;
    dst.m_nDeltaHour = 1;
    dst.m_nDeltaMinute = 30;
    dst.m_sConvertFromTime.wMonth = 3, dst.m_sConvertFromTime.wDay = 29, dst.m_sConvertFromTime.wHour = 2;
    dst.m_sConvertToTime.wMonth = 10, dst.m_sConvertToTime.wDay = 25, dst.m_sConvertToTime.wHour = 3;
    ASSERT_EQ(m_server->SetDSTStatus(m_dest, &dst), S_OK);
    sCOMMZel_DST_STATUS read{};
    ASSERT_EQ(m_server->GetDSTStatus(m_dest, &read), S_OK);
    EXPECT_EQ(read.m_eSelection, eCOMMZel_DST_SELECTION_USER);
    EXPECT_EQ(read.m_nDeltaMinute, 30);
    EXPECT_EQ(read.m_sConvertToTime.wMonth, 10);
    EXPECT_EQ(read.m_sConvertToTime.wDay, 25);
    EXPECT_EQ(read.m_sCurrentTime.wDay, 29);
    // Another selection sends no rule: bytes 37..46 are zero whatever the record holds.
    dst.m_eSelection = eCOMMZel_DST_SELECTION_EU00;
    ASSERT_EQ(m_server->SetDSTStatus(m_dest, &dst), S_OK);
    ASSERT_EQ(m_server->GetDSTStatus(m_dest, &read), S_OK);
    // The record read into still held 30 and 10 from the earlier call, so these zeros really come
    // from the new answer.
    EXPECT_EQ(read.m_nDeltaMinute, 0);
    EXPECT_EQ(read.m_sConvertToTime.wMonth, 0);

    sCOMMZel_MC_DATA mc{};
    ASSERT_EQ(m_server->GetMCSize(m_dest, &mc), S_OK);
    EXPECT_EQ(mc.m_nMCSize, 65536);
    EXPECT_STREQ(mc.m_aszDeviceType, "CPU M4X");
    EXPECT_STREQ(mc.m_aszDeviceVersion, "2.01");
    EXPECT_EQ(mc.m_lBytesRemaining, 32768);
    EXPECT_EQ(mc.m_lBlockBytesUsed, 64);
    const sCOMMZel_PROGRAM_MC_DATA program{TRUE, TRUE, FALSE, TRUE};
    m_plc->ClearJournal();
    // The four flags travel as text in the job's name: the third one is FALSE here, and the entry
    // expected below is what this combination produces.
    ASSERT_EQ(m_server->ProgramMC(m_dest, program), S_OK);
    EXPECT_EQ(Only(m_plc->Journal(), "28"), std::vector<std::string>{"28:_P_S_"});
}

} // namespace

namespace
{

// A client of the protocol server's events.
class EventSink final : public ZelComObject<EventSink, INotifyZel>
{
public:
    // Keeps just the address, so nothing refers to the server's record after the call returns.
    HRESULT FoundStation(sCOMMZel_DEVICE* psDevInfo) override
    {
        found.push_back(psDevInfo->m_nAddr);
        return S_OK;
    }
    HRESULT StationData(sCOMMZel_DEVICE_LIFE_LIST*) override { return S_OK; }
    HRESULT UpdateAddress(sCOMMZel_DEVICE*) override { return S_OK; }
    // The total is overwritten by a later transfer, while the progress values below are appended
    // and keep their order.
    HRESULT TransferTotal(int* pnBytes) override
    {
        total = *pnBytes;
        return S_OK;
    }
    HRESULT Transferred(int* pnBytes) override
    {
        progress.push_back(*pnBytes);
        return S_OK;
    }

    // Public so that a test can read them through the concrete class; the interface offers no way
    // to ask for them.
    int total = 0;
    std::vector<int> progress;
    std::vector<LONG> found;
};

class Events : public SimFixture
{
};

TEST_F(Events, TheServerEnumeratesItsOneConnectionPoint)
{
    ExpectTheOneConnectionPoint(m_server, INotifyZel::iid);
}

// The client finds the connection point by interface, registers its sink there and then triggers a
// download and a station search that must both be reported to it.
TEST_F(Events, TransferProgressAndFoundStationsReachTheClients)
{
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(m_server->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(INotifyZel::iid, &point), S_OK);
    CComPtr<INotifyZel> sink;
    ASSERT_EQ(ZelCreateInstance<EventSink>(INotifyZel::iid, reinterpret_cast<void**>(&sink)), S_OK);
    DWORD cookie = 0;
    // The cookie identifies this registration and is needed to end it below.
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    m_plc->SetPDUSize(240);
    const std::vector<BYTE> block = Block(500);
    ASSERT_EQ(m_server->DownloadBlock(m_dest, eCOMMZel_BLOCK_TYPE_DB, 2, const_cast<BYTE*>(block.data()), 500), S_OK);
    // The cast is valid because the object was created as an EventSink above, and the sink pointer
    // keeps it alive while its fields are read.
    auto* events = static_cast<EventSink*>(sink.p);
    EXPECT_EQ(events->total, 500);
    // The progress values are running totals, not segment sizes: 204, 204 + 204 = 408, and 500
    // with the last 92 bytes.
    EXPECT_EQ(events->progress, (std::vector<int>{204, 408, 500}));
    sCOMMZel_DEVICE* list = nullptr;
    int count = 0;
    ASSERT_EQ(m_server->GetAllDevices(FALSE, &list, &count), S_OK);
    CoTaskMemFree(list);
    EXPECT_EQ(events->found, std::vector<LONG>{2});
    // Ends the registration before the test's own reference to the sink goes away.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

} // namespace
