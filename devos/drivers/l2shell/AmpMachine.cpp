// The protocol machine's management interface: the global channel table, opening and
// closing an instance with its configuration checks and shared-memory layout, the
// transitions of bus access control (online, offline, listen, baud-rate search), the
// programming of the chip, the cyclic frame entries, the event buffer and the timer events.
#include <l2shell/AmpMachine.h>
#include <l2shell/L2Device.h>

#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace l2
{
namespace
{
constexpr char kAmpMgmt[] = "**AMP";

amp_channel* g_ampTable = nullptr;
BYTE g_ampLast = 0;
BYTE g_ampOpenInstances = 0;
USHORT g_ampInitMark = 0;

volatile USHORT* MgReg16(amp_instance* inst, ULONG offset)
{
    return reinterpret_cast<volatile USHORT*>(inst->control + offset);
}
void MgWrite16(amp_instance* inst, ULONG offset, USHORT value)
{
    WRITE_REGISTER_USHORT(MgReg16(inst, offset), value);
}
USHORT MgRead16(amp_instance* inst, ULONG offset)
{
    return READ_REGISTER_USHORT(MgReg16(inst, offset));
}
void MgWrite8(amp_instance* inst, ULONG offset, BYTE value)
{
    WRITE_REGISTER_UCHAR(inst->control + offset, value);
}

BYTE* Area(amp_instance* inst)
{
    return inst->device->memory;
}

void MgInitHead(amp_instance* inst, ULONG head)
{
    Put16(Area(inst), head, static_cast<USHORT>(head));
    Put16(Area(inst), head + 2, static_cast<USHORT>(head));
}

ULONG SearchArea(const amp_instance* inst)
{
    return 526u + 12u * inst->highestSap;
}
ULONG CycleBlock(const amp_instance* inst)
{
    return 300u + 12u * inst->highestSap;
}

// The chip stops its bus activity; a bounded spin keeps a dead chip from hanging the host.
void WaitStopped(amp_instance* inst)
{
    for (int spin = 0; spin < 100000 && (MgRead16(inst, 8) & 1) == 0; ++spin)
    {
    }
}

// Mask groups: normal, deferred stop, listen, offline.
struct MaskGroup
{
    USHORT word;
    BYTE byte;
};
constexpr MaskGroup kDeferredGroup{0xF8FE, 0xBF};
constexpr MaskGroup kListenGroup{0x7FFF, 0xBF};
constexpr MaskGroup kOfflineGroup{0xFFFF, 0xFF};

void SelectGroup(amp_instance* inst, MaskGroup group)
{
    MgWrite16(inst, 2, group.word);
    MgWrite8(inst, 52, group.byte);
}

// The machine area of an opened instance (offsets from the shared-memory base).
void LayOut(amp_instance* inst)
{
    BYTE* area = Area(inst);
    const ULONG n = inst->highestSap;
    for (ULONG head = 0; head <= 36; head += 4)
        MgInitHead(inst, head);
    Put16(area, 40, 0xFFFF);
    Put16(area, 42, 0xFFFF);
    MgInitHead(inst, 44);
    for (ULONG word : {48u, 52u, 54u, 56u})
        Put16(area, word, static_cast<USHORT>(word));
    MgInitHead(inst, 60);
    for (ULONG entry = 0; entry < n + 3; ++entry)
    {
        const ULONG at = 112 + entry * 12;
        MgInitHead(inst, at);
        MgInitHead(inst, at + 4);
        area[at + 8] = 0;
        area[at + 9] = 127;
        area[at + 10] = 0xFE;
        area[at + 11] = 0;
    }
    MgInitHead(inst, 148 + 12 * n);
    MgInitHead(inst, 152 + 12 * n);
    for (ULONG head = 790 + 12 * n; head < 810 + 12 * n; head += 4)
        MgInitHead(inst, head);
    inst->probeBlock = 324 + 12 * n;
    MgWrite16(inst, 8, static_cast<USHORT>(inst->mode_word_1 + inst->mode_word_5 + inst->mode_word_6));
    MgWrite8(
        inst, 39,
        static_cast<BYTE>(inst->chipVersion >= 3 ? inst->station_byte_1 : inst->station_byte_1 + inst->station_byte_2));
    MgWrite8(inst, 58, 0);
    inst->eventRead = 0;
}

void PrepareBlock(BYTE* block, BYTE opcode, BYTE reqFc)
{
    std::memset(block, 0, 24);
    block[APB_OPCODE] = opcode;
    block[APB_REQ_FC] = reqFc;
}

void Open(amp_instance* inst)
{
    inst->deferred = 0;
    inst->startCompletion = 0;
    inst->searchState = 0;
    inst->cyclicState = 1;
    inst->cyclicTimer = -1;
    inst->params = amp_bus_params{};
    inst->respSwitch[0] = inst->respSwitch[1] = inst->respSwitch[2] = 0;
    inst->online = false;
    inst->onlineAfterListen = 0;
    inst->eventRead = 0;
    inst->lowInChip = false;
    inst->pollInstalled[0] = inst->pollInstalled[1] = 0;
    inst->pollMark = 0;
    inst->probeOut = false;
    inst->probeAgain = false;
    inst->frameCompleted = false;
    inst->framePending = false;
    inst->periodCount = 0;
    inst->periodDivisor = 0;
    inst->filtersOpen = false;
    inst->unservedTime = 0;
    // Timers of an earlier opening are the interface's no longer (it stopped them at the stop).
    inst->timers[0] = AmpTimerSlot{};
    inst->timers[1] = AmpTimerSlot{};
    amp_reset(inst);
    MgWrite8(inst, 29, 0x40);
    inst->chipVersion = READ_REGISTER_UCHAR(inst->control + 11);
    if (inst->chipVersion == 0)
        ampro_error(98);
    LayOut(inst);
    BYTE* area = Area(inst);
    const ULONG n = inst->highestSap;
    PrepareBlock(area + 324 + 12 * n, 0xFF, 0x8B); // the probe
    PrepareBlock(area + CycleBlock(inst), 0xFF, 0x8B);
    PrepareBlock(area + 348 + 12 * n, 0, 0); // token-cycle marker
    area[348 + 12 * n + APB_HANDLE] = 0xAB;
    Put32(area, 348 + 12 * n + APB_REQ_BUF, 372 + 12 * n);
    area[348 + 12 * n + APB_REQ_LEN] = 24;
    PrepareBlock(area + 396 + 12 * n, 0x38, 6); // broadcast control frame
    area[396 + 12 * n + APB_HANDLE] = 0xAB;
    area[396 + 12 * n + APB_REM_ADR] = 0xFF;
    area[396 + 12 * n + APB_BYTE20] = 0x99;
    area[396 + 12 * n + APB_RSAP] = 58;
    area[396 + 12 * n + APB_LSAP] = 62;
    for (ULONG ring : {348 + 12 * n, 396 + 12 * n})
    {
        Put16(area, ring, static_cast<USHORT>(ring));
        Put16(area, ring + 2, static_cast<USHORT>(ring));
    }
    inst->entries[0] = AmpCycleEntry{};
    inst->entries[1] = AmpCycleEntry{};
    inst->entries[0].next = 0;
    inst->entries[0].previous = 0;
    inst->entries[0].header[3] = 0x8B;
    inst->currentEntry = 0;
    for (ULONG park = 204 + 12 * n; park < 300 + 12 * n; park += 24)
        PrepareBlock(area + park, 0x19, 0x89);
    SelectGroup(inst, MaskGroup{0xFFFF, 0xBF});
    inst->mask = 0xFFFF;
}

void MgAppend(amp_instance* inst, ULONG head, ULONG element)
{
    BYTE* area = Area(inst);
    const USHORT last = Get16(area, head + 2);
    Put16(area, element, static_cast<USHORT>(head));
    Put16(area, element + 2, last);
    Put16(area, last == head ? head : last, static_cast<USHORT>(element));
    Put16(area, head + 2, static_cast<USHORT>(element));
}

void MgUnlink(amp_instance* inst, ULONG head, ULONG element)
{
    BYTE* area = Area(inst);
    const USHORT next = Get16(area, element);
    const USHORT previous = Get16(area, element + 2);
    Put16(area, previous == head ? head : previous, next);
    Put16(area, next == head ? head + 2 : next + 2, previous);
}

// Every request still in the send lists (and the DP mode's waiting list) comes back.
void FlushSendLists(amp_instance* inst)
{
    BYTE* area = Area(inst);
    const ULONG waiting = 148 + 12u * inst->highestSap;
    std::vector<ULONG> keep;
    MgWrite16(inst, 10, 2);
    for (ULONG head : {8u, 12u, waiting})
    {
        // The block the chip works on (bit 7 of its opcode) stays where it is.
        std::vector<ULONG> blocks;
        for (ULONG at = Get16(area, head); at != head && blocks.size() < 4096; at = Get16(area, at))
        {
            if ((area[at + APB_OPCODE] & 0x80) == 0)
                blocks.push_back(at);
        }
        for (ULONG block : blocks)
        {
            MgUnlink(inst, head, block);
            BYTE* b = area + block;
            const BYTE variant = b[APB_OPCODE] & L2_VARIANT_BITS;
            switch (b[APB_OPCODE] & L2_OPCODE_MASK)
            {
            case L2_MAC_REQUEST_LOW:
                b[APB_OPCODE] = static_cast<BYTE>(variant | L2_MAC_CONFIRM_LOW);
                b[APB_RSP_ST] = 5;
                MgAppend(inst, 20, block);
                break;
            case L2_MAC_REQUEST_HIGH:
                b[APB_OPCODE] = static_cast<BYTE>(variant | L2_MAC_CONFIRM_HIGH);
                b[APB_RSP_ST] = 5;
                MgAppend(inst, 16, block);
                break;
            case L2_FLC_REQUEST:
                b[APB_OPCODE] = static_cast<BYTE>(variant | L2_MAC_CONFIRM_LOW);
                b[APB_RSP_ST] = 0;
                MgAppend(inst, 36, block);
                break;
            case 0x18:
                if (block == inst->pollInstalled[0] || block == inst->pollInstalled[1])
                {
                    keep.push_back(block); // installed poll blocks stay in the chip's poll list
                    break;
                }
                b[APB_OPCODE] = static_cast<BYTE>(variant | 0x1E);
                b[APB_RSP_ST] = 5;
                MgAppend(inst, 36, block);
                break;
            case 0x19:
                b[APB_OPCODE] = static_cast<BYTE>(variant | 0x1F);
                break;
            case 0x10:
                keep.push_back(block); // the waiting list's end marker stays
                break;
            default:
                MgWrite16(inst, 12, 2);
                ampro_error(71, block);
            }
        }
    }
    for (ULONG block : keep)
        MgAppend(inst, 12, block);
    MgWrite16(inst, 12, 2);
    MgWrite16(inst, 4, 0xA000);
}

// Waits while the chip's free-running counter is below the bound and the chip still runs.
void WaitCounter(amp_instance* inst, USHORT bound, bool untilError)
{
    for (int spin = 0; spin < 100000; ++spin)
    {
        if ((MgRead16(inst, 8) & 1) != 0 || MgRead16(inst, 2) >= bound)
            return;
        if (untilError && (MgRead16(inst, 4) & 0x1040) != 0)
            return;
    }
}

bool FirstIdle(amp_instance* inst, ULONG head)
{
    const ULONG first = Get16(Area(inst), head);
    return first == head || (Area(inst)[first + APB_OPCODE] & 0x80) == 0;
}

// Moves a whole list to another head (the source is left empty).
void MoveList(amp_instance* inst, ULONG from, ULONG to)
{
    BYTE* area = Area(inst);
    const USHORT first = Get16(area, from);
    if (first == from)
        return;
    const USHORT last = Get16(area, from + 2);
    Put16(area, to, first);
    Put16(area, to + 2, last);
    Put16(area, first + 2, static_cast<USHORT>(to));
    Put16(area, last, static_cast<USHORT>(to));
    Put16(area, from, static_cast<USHORT>(from));
    Put16(area, from + 2, static_cast<USHORT>(from));
}

// The chip of version 3 is stopped by a restart of its own, with the lists it walks parked.
void StopVersion3(amp_instance* inst)
{
    MgWrite8(inst, 57, 0x20);
    MgWrite16(inst, 26, 0);
    if (inst->operatingMode == 0x100)
    {
        MgWrite16(inst, 10, 0x400);
        WaitCounter(inst, 2304, false);
        MgWrite16(inst, 10, 0x80);
        WaitStopped(inst);
    }
    else
    {
        MgWrite16(inst, 42, 0);
        MgWrite8(inst, 44, 0);
        MgWrite16(inst, 46, 0);
        MgWrite16(inst, 18, 30);
        BYTE* area = Area(inst);
        MgWrite16(inst, 10, 2);
        const USHORT watchdog = Get16(area, 40);
        Put16(area, 40, 1);
        MgWrite16(inst, 6, 0x1000);
        const ULONG spare = 790u + 12u * inst->highestSap;
        const ULONG parked[4] = {8, 12, 0, 44};
        if (FirstIdle(inst, 8) && FirstIdle(inst, 12) && FirstIdle(inst, 0) && FirstIdle(inst, 44))
        {
            MgWrite16(inst, 6, 0x1040);
            MgWrite16(inst, 10, 0x400);
            WaitCounter(inst, 2560, true);
            MgWrite16(inst, 10, 0x400);
            WaitCounter(inst, 512, false);
            MgWrite16(inst, 10, 0x800);
        }
        for (int i = 0; i < 4; ++i)
            MoveList(inst, parked[i], spare + 4u * i);
        MgWrite16(inst, 10, 0x20);
        MgWrite16(inst, 10, 0x80);
        MgWrite16(inst, 12, 2);
        WaitStopped(inst);
        MgWrite16(inst, 10, 2);
        for (int i = 0; i < 4; ++i)
            MoveList(inst, spare + 4u * i, parked[i]);
        Put16(area, 40, watchdog);
        MgWrite16(inst, 12, 2);
        MgWrite16(inst, 12, 0x10);
    }
    MgWrite8(inst, 59, 0x20);
}

void StopChip(amp_instance* inst, BYTE event, BYTE* flags)
{
    if (inst->chipVersion == 3)
    {
        // No deferral on this chip: it is stopped before the transition goes on.
        StopVersion3(inst);
        *flags &= static_cast<BYTE>(~0x20);
        return;
    }
    MgWrite16(inst, 6, 1);
    MgWrite16(inst, 10, 0x80);
    if ((MgRead16(inst, 8) & 1) != 0)
    {
        if ((*flags & 0x20) != 0 && event != AMP_START_STOP)
            *flags &= static_cast<BYTE>(~0x20);
        else if ((*flags & 0x20) != 0)
            MgWrite16(inst, 4, 1); // a deferred start found the chip already stopped
        return;
    }
    if ((*flags & 0x60) == 0)
        WaitStopped(inst);
}

void StartTimerOrFail(amp_instance* inst, USHORT id, USHORT time, USHORT value)
{
    if (amp_start_timer(inst, id, time, value) > 1)
        ampro_error(79);
}

void StopTimerOrFail(amp_instance* inst, USHORT id)
{
    if (amp_stop_timer(inst, id) > 1)
        ampro_error(80);
}

bool Held(const amp_instance* inst)
{
    return inst->held || inst->holdBlock != 0;
}

// Stops a running check of the cyclic timer; events of the old start are stale from now on.
void StopCyclicCheck(amp_instance* inst)
{
    if (inst->cyclicState != 1 && inst->cyclicTimer >= 0)
        StopTimerOrFail(inst, static_cast<USHORT>(inst->cyclicTimer));
    inst->cyclicState = 1;
    ++inst->cyclicCounter;
}

void StartCyclicCheck(amp_instance* inst, BYTE state, USHORT time)
{
    if (inst->cyclicTimer < 0 || time == 0)
        return;
    inst->cyclicState = state;
    StartTimerOrFail(inst, static_cast<USHORT>(inst->cyclicTimer), time,
                     static_cast<USHORT>(inst->cyclicCounter << 8 | (state == 3 ? 2 : 3)));
}

// The probe goes to the high-priority send list, to the own address: the chip sends it only
// while the station holds the token.
void ArmProbe(amp_instance* inst)
{
    inst->framePending = false;
    BYTE* probe = Area(inst) + inst->probeBlock;
    MgWrite16(inst, 10, 2);
    const BYTE code = probe[APB_OPCODE] & 0x7F;
    if (code == L2_MAC_REQUEST_HIGH || code == L2_MAC_CONFIRM_HIGH)
    {
        MgWrite16(inst, 12, 2);
        if (code == L2_MAC_CONFIRM_HIGH)
            inst->probeAgain = true; // completed, not drained yet
        return;
    }
    PrepareBlock(probe, L2_MAC_REQUEST_HIGH, 0x8B);
    probe[APB_REM_ADR] = inst->params.ownAddress;
    MgAppend(inst, 8, inst->probeBlock);
    inst->probeOut = true;
    MgWrite16(inst, 12, 2);
    MgWrite16(inst, 12, 0x10);
}

// Sends one cyclic frame: entry 0 (the frame to the own address), or at the end of a report
// period the entry after the current one in the ring.
void SendCycleFrame(amp_instance* inst)
{
    BYTE* area = Area(inst);
    const ULONG block = CycleBlock(inst);
    BYTE* b = area + block;
    MgWrite16(inst, 10, 2);
    const BYTE code = b[APB_OPCODE] & 0x7F;
    MgWrite16(inst, 12, 2);
    if (code == L2_MAC_REQUEST_LOW)
        return; // still on its way
    if (code == L2_MAC_CONFIRM_LOW)
    {
        inst->framePending = true; // completed, not drained yet: sent once it is
        return;
    }
    BYTE index = 0;
    if (inst->periodDivisor != 0 && ++inst->periodCount >= inst->periodDivisor)
    {
        inst->periodCount = 0;
        BYTE next = inst->entries[inst->currentEntry].next;
        if (next == 0 || next == 0xFF)
            next = inst->entries[0].next;
        inst->currentEntry = next == 0xFF ? 0 : next;
        index = inst->currentEntry;
    }
    const AmpCycleEntry& entry = inst->entries[index];
    std::memset(b, 0, 24);
    b[APB_OPCODE] = L2_MAC_REQUEST_LOW;
    Put32(b, APB_REQ_BUF, entry.data);
    std::memcpy(b + APB_REQ_LEN, entry.header, 6);
    MgWrite16(inst, 10, 2);
    const ULONG first = Get16(area, 12);
    if (first == 12)
        MgAppend(inst, 12, block);
    else
    {
        // Right behind the list's first element.
        const USHORT next = Get16(area, first);
        Put16(area, block, next);
        Put16(area, block + 2, static_cast<USHORT>(first));
        Put16(area, first, static_cast<USHORT>(block));
        Put16(area, next == 12 ? 14 : next + 2, static_cast<USHORT>(block));
    }
    MgWrite16(inst, 12, 2);
    MgWrite16(inst, 12, 0x10);
}

// The saved remote-address filters: one byte per SAP table entry after the machine's own.
ULONG SavedFilters(const amp_instance* inst)
{
    const ULONG even = (inst->highestSap + 1u) & ~1u;
    return 812u + 12u * inst->highestSap + even;
}

// Chips of version 3 hear the probe only with every SAP open to any station: the filters are
// saved and set to 127 until the probe is back.
void OpenFilters(amp_instance* inst)
{
    if (inst->filtersOpen)
        return;
    BYTE* area = Area(inst);
    MgWrite16(inst, 10, 2);
    for (ULONG entry = 1; entry < inst->highestSap + 3u; ++entry)
    {
        area[SavedFilters(inst) + entry - 1] = area[112 + 12 * entry + 9];
        area[112 + 12 * entry + 9] = 127;
    }
    inst->filtersOpen = true;
    MgWrite16(inst, 12, 2);
}

void RestoreFilters(amp_instance* inst)
{
    if (!inst->filtersOpen)
        return;
    BYTE* area = Area(inst);
    MgWrite16(inst, 10, 2);
    for (ULONG entry = 1; entry < inst->highestSap + 3u; ++entry)
        area[112 + 12 * entry + 9] = area[SavedFilters(inst) + entry - 1];
    inst->filtersOpen = false;
    MgWrite16(inst, 12, 2);
}

// Supervision once the station is online: the out-of-ring check until the probe completes,
// then the in-ring check period by period.
void StartSupervision(amp_instance* inst)
{
    if (inst->chipVersion == 3 && inst->params.stationKind == 0x30)
        OpenFilters(inst);
    else
        RestoreFilters(inst);
    if (inst->cyclicState != 3)
    {
        StopCyclicCheck(inst);
        StartCyclicCheck(inst, 3, inst->params.outOfRing);
    }
    ArmProbe(inst);
}

void RemoveEntry(amp_instance* inst, BYTE index)
{
    AmpCycleEntry& entry = inst->entries[index];
    inst->entries[entry.previous].next = entry.next;
    inst->entries[entry.next].previous = entry.previous;
    if (inst->currentEntry == index)
        inst->currentEntry = entry.previous;
    entry = AmpCycleEntry{};
}

// Converts the 16- and 32-bit fields of a cyclic frame block to the bus's byte order.
void CopyCycleFrame(BYTE* target, const BYTE* source)
{
    std::memcpy(target, source, 62);
    for (ULONG at : {2u, 6u, 12u, 14u, 16u, 28u, 30u, 32u, 36u, 42u, 48u})
        std::swap(target[at], target[at + 1]);
    for (ULONG at : {20u, 38u, 44u, 56u})
    {
        std::swap(target[at], target[at + 3]);
        std::swap(target[at + 1], target[at + 2]);
    }
}

struct SearchStep
{
    BYTE next;
    BYTE time;
};
SearchStep NextSearchStep(BYTE index)
{
    switch (index)
    {
    case 9:
        return {8, 1};
    case 8:
        return {7, 1};
    case 7:
        return {6, 1};
    case 6:
        return {4, 3};
    case 4:
        return {3, 7};
    case 3:
        return {2, 13};
    case 2:
        return {11, 26};
    case 11:
        return {1, 60};
    default:
        return {0, 120};
    }
}

void SearchListenParams(amp_instance* inst)
{
    std::array<BYTE, 55>& l = inst->listen;
    l.fill(0);
    l[0] = 9;
    // Chip bytes.
    l[5] = l[6] = l[7] = l[8] = 127;
    l[9] = 0xFF;
    // Timing words: every third one is open-ended.
    for (ULONG word : {2u, 5u, 8u, 11u})
        Put16(l.data(), 10 + 2 * word, 0xFFFF);
    Put16(l.data(), 34, 2047);
    Put16(l.data(), 37, 0xFFFF);
    Put16(l.data(), 39, 14);
    Put16(l.data(), 41, 1000);
    const ULONG area = SearchArea(inst);
    Put32(l.data(), 43, area);
    Put32(l.data(), 47, area);
    Put32(Area(inst), area, area + 260);
    Put32(Area(inst), area + 260, area);
}

void FinishSearch(amp_instance* inst, bool found)
{
    inst->searchState = 3;
    amp_mac_control(inst, 0xFF, 0, 0x28);
    ++inst->searchCounter;
    StopTimerOrFail(inst, inst->searchTimer);
    if (amp_free_timer(inst, inst->searchTimer) != 0)
        ampro_error(78);
    amp_mgmt_record* record = inst->searchRecord;
    inst->searchRecord = nullptr;
    if (record == nullptr)
        return;
    record->result = found ? 0 : 35;
    record->baudFound = found ? inst->searchIndex : 0;
    if (record->completion != nullptr)
        record->completion(record);
}

BYTE StartStop(amp_instance* inst, amp_mgmt_record* record)
{
    if (record->parameter > 15)
        ampro_error(73, 0);
    if (record->completion != nullptr && (record->parameter & 0x02) != 0)
        return 17;
    if (inst->startCompletion != 0)
        return 15;
    if (inst->searchState != 0)
        return 16;
    const auto* params = static_cast<const amp_bus_params*>(record->pointer2);
    if (params == nullptr && inst->paramsValid != AMP_IN_USE)
        return 18;
    if (params != nullptr)
    {
        if (const BYTE check = amp_check_bus_params(*params, inst->allowedHighest, inst->mode_word_4); check != 0)
            return check;
        if (inst->entries[1].next != 0xFF)
            RemoveEntry(inst, 1);
    }
    BYTE flags = static_cast<BYTE>((record->parameter & 0x0F) | (params != nullptr ? 0x10 : 0));
    inst->pendingRecord = record;
    if (record->completion != nullptr && inst->chipVersion != 3)
    {
        flags |= 0x20;
        inst->startCompletion = 1;
    }
    // The cyclic timer follows the new (or stored) check times.
    if (inst->cyclicTimer >= 0)
    {
        StopTimerOrFail(inst, static_cast<USHORT>(inst->cyclicTimer));
        if (amp_free_timer(inst, static_cast<USHORT>(inst->cyclicTimer)) != 0)
            ampro_error(78);
        inst->cyclicTimer = -1;
        inst->cyclicState = 1;
        ++inst->cyclicCounter;
    }
    const amp_bus_params& next = params != nullptr ? *params : inst->params;
    if (next.inRing != 0 || next.outOfRing != 0)
    {
        USHORT id = 0;
        if (amp_alloc_timer(inst, 1, &id) != 0)
            ampro_error(77);
        inst->cyclicTimer = static_cast<SHORT>(id);
    }
    amp_mac_control(inst, AMP_START_STOP, flags, 0x21);
    if (inst->startCompletion == 1 && inst->deferred != 0)
        return 0xFF; // completes through the record's routine
    inst->startCompletion = 0;
    inst->pendingRecord = nullptr;
    return 0;
}
} // namespace

[[noreturn]] void ampro_error(int number, ULONG block)
{
    if (block != 0)
        SBUS_TRACE(TRC_ERROR, kAmpMgmt, "ampro_error()", "error nr. 0x%2x with apb at 0x%x\n", number, block);
    else
        SBUS_TRACE(TRC_ERROR, kAmpMgmt, "ampro_error()", "error nr. 0x%2x\n", number);
    throw AmpError{number, block};
}

amp_channel* amp_channel_table(BYTE* lastIndex)
{
    if (lastIndex != nullptr)
        *lastIndex = g_ampLast;
    return g_ampInitMark == AMP_MARK ? g_ampTable : nullptr;
}

void amp_post_event(amp_instance* inst, BYTE event)
{
    if (inst->eventBuffer == nullptr || inst->eventLength == 0)
        return;
    if (inst->eventRead < inst->eventLength)
        inst->eventBuffer[inst->eventRead++] = event;
    else
        inst->eventBuffer[inst->eventLength - 1] = event;
}

void amp_program_chip(amp_instance* inst)
{
    const amp_bus_params& p = inst->params;
    const bool listening = inst->operatingMode == 0x100;
    const bool v3 = inst->chipVersion == 3;
    MgWrite16(inst, 0, inst->operatingMode == 0x2000 ? static_cast<USHORT>(p.minSlaveInterval) : p.ttr);
    USHORT mode =
        static_cast<USHORT>((v3 ? 0 : inst->mode_word_1) + inst->mode_word_2 + inst->mode_word_5 + inst->mode_word_6 +
                            inst->mode_word_7 + inst->mode_word_8 + inst->mode_word_9 + inst->operatingMode);
    if (!listening && p.stationKind == 0x30)
        mode = static_cast<USHORT>(mode + 4);
    if (inst->highestSap > 63)
        mode |= 8;
    inst->chipMode = mode;
    MgWrite16(inst, 8, mode);
    MgWrite16(inst, 12, 0xC200);
    if (inst->modeFlag != 0)
        MgWrite16(inst, 10, 0x1000);
    BYTE byte39 =
        listening ? static_cast<BYTE>(((inst->chipVersion >= 3 ? 2 : 0) + inst->cfg_byte_3 + inst->cfg_byte_4) & 0x37)
                  : static_cast<BYTE>((inst->station_byte_1 + inst->cfg_byte_3 + inst->cfg_byte_4 +
                                       (inst->chipVersion < 3 ? inst->station_byte_2 : 0) + 0x20) &
                                      0x37);
    if (inst->respMaster != 0)
        byte39 = static_cast<BYTE>(byte39 + 0x40);
    MgWrite8(inst, 39, byte39);
    inst->chipByte58 = static_cast<BYTE>(0x90 + p.chip_byte_5 + (p.chip_word_1 != 0 ? 8 : 0) + p.ringMembership);
    MgWrite8(inst, 58, inst->chipByte58);
    MgWrite8(inst, 57, 12);
    if (v3)
        MgWrite16(inst, 50, 470);
    const ULONG difference = inst->sharedBase - inst->hostBase;
    MgWrite16(inst, 14, static_cast<USHORT>(difference));
    MgWrite16(inst, 16, static_cast<USHORT>(difference >> 16));
    MgWrite16(inst, 18, listening ? Get16(inst->listen.data(), 41) : p.tslot);
    MgWrite16(inst, 20, p.tid1);
    MgWrite16(inst, 22, p.tid2);
    MgWrite16(inst, 24, p.trdy);
    MgWrite16(inst, 26, amp_baud_divisor(listening ? inst->listen[0] : p.baudIndex));
    MgWrite8(inst, 28, p.ownAddress);
    MgWrite8(inst, 29, inst->highestSap);
    MgWrite8(inst, 30, p.gap);
    MgWrite8(inst, 31, inst->cfg_byte_1);
    MgWrite8(inst, 32, static_cast<BYTE>((inst->segments1 & 0x0F) | (inst->segments2 & 0x0F) << 4));
    MgWrite8(inst, 33, static_cast<BYTE>(p.tqui + (inst->mode_word_3 & 0x80)));
    MgWrite8(inst, 34, p.highestAddress);
    MgWrite8(inst, 35, inst->cfg_byte_2 & 0x0F);
    if (!listening)
        MgWrite8(inst, 36, inst->cfg_byte_5);
    MgWrite8(inst, 38, static_cast<BYTE>(p.chip_value_1 << 4 | (p.retries & 0x0F)));
    MgWrite16(inst, 40, inst->nibbles);
    if (!listening)
        return;
    const BYTE* l = inst->listen.data();
    MgWrite16(inst, 10, Get16(l, 1));
    MgWrite16(inst, 10, Get16(l, 3));
    BYTE chip[5] = {l[5], l[6], l[7], l[8], l[9]};
    if (inst->chipVersion < 3)
    {
        if (chip[0] == 127 && chip[1] != 127)
        {
            chip[0] = chip[1];
            chip[1] = 127;
        }
        for (BYTE& b : chip)
            b = b == 127 ? 0xFF : b;
    }
    const ULONG targets[5] = {36, 37, 30, 31, 29};
    for (int i = 0; i < 5; ++i)
        MgWrite8(inst, targets[i], chip[i]);
    for (ULONG word = 0; word < 12; ++word)
        Put16(Area(inst), 48 + 2 * word, Get16(l, 10 + 2 * word));
    MgWrite16(inst, 50, Get16(l, 34));
    Put16(Area(inst), 72, l[36]);
    Put16(Area(inst), 80, Get16(l, 37));
    Put16(Area(inst), 74, Get16(l, 39));
    Put32(Area(inst), 40, Get32(l, 43));
    Put32(Area(inst), 44, Get32(l, 47));
    MgWrite16(inst, 10, 0x400);
}

void amp_mac_control(amp_instance* inst, BYTE event, BYTE flags, BYTE reason)
{
    if (event == 0x82)
    {
        Open(inst);
        return;
    }
    if (event == 0xFF && (flags & 0x40) != 0 && inst->deferred != 0)
    {
        // The chip's stop ends a deferred transition: resume it.
        inst->deferred = 0;
        event = inst->savedEvent;
        flags = static_cast<BYTE>(inst->savedFlags & ~0x20);
        reason = inst->savedReason;
        if (inst->startCompletion == 1)
            inst->startCompletion = 2;
    }
    else
    {
        StopChip(inst, event, &flags);
        if ((flags & 0x20) != 0)
        {
            inst->savedEvent = event;
            inst->savedFlags = flags;
            inst->savedReason = reason;
            inst->deferred = 1;
            SelectGroup(inst, kDeferredGroup);
            return;
        }
    }
    if ((flags & 0x10) != 0 && inst->pendingRecord != nullptr && inst->pendingRecord->pointer2 != nullptr)
    {
        inst->params = *static_cast<const amp_bus_params*>(inst->pendingRecord->pointer2);
        inst->params.tid1 = static_cast<USHORT>(std::min(inst->params.tid1 + 5, 1023));
        inst->params.tid2 = static_cast<USHORT>(std::min(inst->params.tid2 + 2, 1023));
        inst->params.trdy = static_cast<USHORT>(std::min(inst->params.trdy + 2, 1023));
        inst->paramsValid = AMP_IN_USE;
        inst->ownAddress = inst->params.ownAddress;
        inst->baudIndex = inst->params.baudIndex;
    }
    if (inst->params.inRing != 0 && inst->paramsValid == AMP_IN_USE)
    {
        inst->entries[0].header[1] = inst->params.ownAddress;
        inst->periodDivisor = static_cast<USHORT>(inst->params.reportLength / inst->params.inRing);
        inst->periodCount = 0;
    }
    if (inst->searchState == 1)
    {
        inst->operatingMode = 0x100;
        inst->searchState = 2;
    }
    else if (inst->searchState == 3)
        inst->operatingMode = inst->mode_word_4;
    else if (event == AMP_START_STOP)
        inst->operatingMode = inst->mode_word_4;
    amp_program_chip(inst);
    if ((flags & 0x08) != 0)
        FlushSendLists(inst);
    if (inst->searchState == 2)
    {
        inst->online = false;
        MgWrite16(inst, 10, inst->chipVersion >= 3 ? 0x201 : 1);
        StartTimerOrFail(inst, inst->searchTimer, inst->listenTime, static_cast<USHORT>(inst->searchCounter << 8 | 1));
    }
    else if (inst->searchState == 3)
    {
        amp_post_event(inst, reason);
        MgWrite16(inst, 4, 0xA000);
        MgWrite16(inst, 12, 0x10);
        MgWrite16(inst, 10, 0x800);
        inst->searchState = 0;
    }
    else
    {
        const bool listening = inst->operatingMode == 0x100;
        if (reason != 0)
            amp_post_event(inst, reason);
        MgWrite16(inst, 4, 0xA000);
        if (event == AMP_START_STOP)
        {
            inst->online = (flags & 0x01) != 0;
            inst->onlineAfterListen = (flags & 0x01) != 0 && (flags & 0x04) != 0 ? 1 : 0;
        }
        else if (event == 0xFF)
            inst->online = inst->onlineAfterListen != 0;
        else if (event == AMP_LISTEN)
            inst->online = (flags & 0x01) != 0;
        // The supervision runs while the station is online on the bus.
        if (!listening && inst->online)
            StartSupervision(inst);
        else
        {
            StopCyclicCheck(inst);
            RestoreFilters(inst);
        }
        if (inst->online)
            MgWrite16(inst, 10, listening && inst->chipVersion >= 3 ? 0x201 : 1);
    }
    if ((flags & 0x02) != 0)
        SelectGroup(inst, kOfflineGroup);
    else if (inst->operatingMode == 0x100)
    {
        MgWrite16(inst, 6, 0x804E);
        SelectGroup(inst, kListenGroup);
    }
    else
    {
        MgWrite16(inst, 6, 0x4FEE);
        MgWrite8(inst, 56, 0x30);
        inst->mask &= 0x5011;
        SelectGroup(inst, MaskGroup{inst->mask, 0xBF});
    }
}

int amp_open_channel(amp_mgmt_record* record)
{
    if (record->code != L2_OPEN_CHANNEL)
        ampro_error(69);
    record->channel = record->parameter;
    int found = -1;
    if (g_ampTable != nullptr)
    {
        if (record->mode == 1)
        {
            for (int i = 0; i <= g_ampLast && found < 0; ++i)
                found = g_ampTable[i].inUse == 0 ? i : -1;
            if (found >= 32)
                found = -1;
        }
        else
        {
            for (int i = g_ampLast; i >= 0 && found < 0; --i)
                found = g_ampTable[i].inUse == 0 ? i : -1;
        }
    }
    if (found < 0)
    {
        record->openResult = 2;
        return 1;
    }
    auto* device = static_cast<L2Device*>(record->pointer2);
    BYTE* attached = nullptr;
    amp_instance* inst = device != nullptr ? channel_open_hook(device, &attached) : nullptr;
    if (inst == nullptr)
    {
        record->openResult = 1;
        return 1;
    }
    if (inst->created == 0 || inst->openedMark != AMP_MARK)
        ampro_error(66);
    ++inst->channelCount;
    amp_channel& channel = g_ampTable[found];
    channel.instance = inst;
    channel.attached = attached;
    channel.callback = reinterpret_cast<amp_callback>(record->pointer1);
    channel.device = device;
    channel.userId = record->parameter;
    channel.inUse = AMP_IN_USE;
    channel.lasBlock = 0;
    record->openResult = 0;
    record->result = static_cast<BYTE>(found);
    return 1;
}

int amp_close_channel(amp_mgmt_record* record)
{
    if (record->code != L2_CLOSE_CHANNEL)
        ampro_error(69);
    if (g_ampTable == nullptr || record->channel > g_ampLast || g_ampTable[record->channel].inUse != AMP_IN_USE)
        ampro_error(67);
    amp_channel& channel = g_ampTable[record->channel];
    if (channel.instance->channelCount > 0)
        --channel.instance->channelCount;
    channel_close_hook(channel.attached);
    record->channel = channel.userId;
    record->openResult = 0;
    channel = amp_channel{};
    return 1;
}

int amp_mgmt_request(amp_mgmt_record* record)
{
    auto* inst = static_cast<amp_instance*>(record->pointer1);
    switch (record->code)
    {
    case AMP_INIT:
        g_ampTable = static_cast<amp_channel*>(record->pointer1);
        g_ampLast = static_cast<BYTE>(record->count == 0 ? 0 : record->count - 1);
        for (int i = 0; g_ampTable != nullptr && i < record->count; ++i)
            g_ampTable[i] = amp_channel{};
        g_ampOpenInstances = 0;
        g_ampInitMark = AMP_MARK;
        record->result = 0;
        return 1;
    case AMP_EXIT:
        if (g_ampInitMark != AMP_MARK)
            ampro_error(65);
        if (g_ampOpenInstances != 0)
        {
            record->result = 1;
            return 1;
        }
        record->pointer1 = g_ampTable;
        record->count = static_cast<BYTE>(g_ampLast + 1);
        g_ampTable = nullptr;
        g_ampLast = 0;
        g_ampInitMark = 0;
        record->result = 0;
        return 1;
    case L2_OPEN_CHANNEL:
        return amp_open_channel(record);
    case L2_CLOSE_CHANNEL:
        return amp_close_channel(record);
    case AMP_OPEN:
        if (inst == nullptr || inst->created == 0)
        {
            record->result = 2;
            return 1;
        }
        if (g_ampInitMark != AMP_MARK)
            ampro_error(65);
        if (inst->allowedHighest > 126)
            record->result = 3;
        else if (inst->segments1 == 0 || inst->segments1 > 16)
            record->result = 4;
        else if (inst->segments2 == 0 || inst->segments2 > 16)
            record->result = 5;
        else if (inst->highestSap > 253)
            record->result = 6;
        else if (inst->hostBase == 0)
            record->result = 7;
        else if (inst->sharedBase - inst->hostBase >= 0xFFFFF)
            record->result = 8;
        else if (inst->areaOffset != 0)
            record->result = 9;
        else
            record->result = 0;
        if (record->result != 0)
            return 1;
        inst->channelCount = 0;
        inst->paramsValid = 0;
        inst->operatingMode = inst->mode_word_4;
        inst->held = false;
        inst->holdBlock = 0;
        amp_mac_control(inst, 0x82, 0, 0);
        ++g_ampOpenInstances;
        inst->openedMark = AMP_MARK;
        inst->opened = true;
        return 1;
    default:
        break;
    }
    if (record->code < AMP_CLOSE || record->code > AMP_CYCLE_REMOVE)
        ampro_error(68);
    if (inst == nullptr || inst->created == 0 || inst->openedMark != AMP_MARK)
        ampro_error(66);
    switch (record->code)
    {
    case AMP_CLOSE:
        if (inst->startCompletion != 0)
            record->result = 15;
        else if (inst->searchState != 0)
            record->result = 16;
        else if (inst->channelCount != 0)
            record->result = 13;
        else if (inst->online)
            record->result = 14;
        else
        {
            if (g_ampOpenInstances > 0)
                --g_ampOpenInstances;
            inst->openedMark = 0;
            inst->opened = false;
            inst->paramsValid = 0;
            record->result = 0;
        }
        return 1;
    case AMP_START_STOP:
    {
        const BYTE result = StartStop(inst, record);
        if (result == 0xFF)
        {
            record->result = 0;
            return 0;
        }
        record->result = result;
        return 1;
    }
    case AMP_LISTEN:
        if (inst->searchState != 0)
        {
            StopTimerOrFail(inst, inst->searchTimer);
            amp_free_timer(inst, inst->searchTimer);
            inst->searchState = 0;
            inst->searchRecord = nullptr;
        }
        if (record->pointer2 != nullptr)
        {
            std::memcpy(inst->listen.data(), record->pointer2, inst->listen.size());
            inst->listenStored = AMP_IN_USE;
        }
        else if (inst->listenStored != AMP_IN_USE)
        {
            record->result = 34;
            return 1;
        }
        inst->operatingMode = 0x100;
        amp_mac_control(inst, AMP_LISTEN, record->parameter == 1 ? 1 : 0, 0x21);
        record->result = 0;
        return 1;
    case AMP_BAUD_SEARCH:
        if (inst->startCompletion != 0)
            record->result = 15;
        else if (inst->searchState != 0)
            record->result = 16;
        else
        {
            USHORT id = 0;
            if (amp_alloc_timer(inst, 0, &id) != 0)
                ampro_error(77);
            inst->searchTimer = id;
            inst->searchRecord = record;
            inst->searchEvent = 0;
            inst->searchIndex = 9;
            SearchListenParams(inst);
            inst->searchState = 1;
            inst->listenTime = 1;
            Area(inst)[SearchArea(inst) + 8] = 1;
            amp_mac_control(inst, 0xFF, 0, 0);
            record->result = 0;
            return 0;
        }
        return 1;
    case AMP_CYCLE_ADD:
        if (record->parameter >= 2)
            record->result = 39;
        else if (inst->params.reportLength == 0)
            record->result = 38;
        else if (record->parameter == 0 || inst->entries[1].next != 0xFF)
            record->result = 37;
        else
        {
            const auto* frame = static_cast<const BYTE*>(record->pointer2);
            const ULONG copy = 422 + 12u * inst->highestSap;
            CopyCycleFrame(Area(inst) + copy, frame);
            AmpCycleEntry& entry = inst->entries[1];
            entry.data = copy;
            entry.header[0] = static_cast<BYTE>(frame[4] + frame[34] + 4);
            entry.header[1] = 0xFF;
            entry.header[2] = 0x80;
            entry.header[3] = 4;
            entry.header[4] = 63;
            entry.header[5] = 62;
            entry.next = 0;
            entry.previous = inst->entries[0].previous;
            inst->entries[entry.previous].next = 1;
            inst->entries[0].previous = 1;
            record->result = 0;
        }
        return 1;
    case AMP_CYCLE_REMOVE:
        // Entry 0, the probe frame, stays in the ring from open to close.
        if (record->parameter > 1)
            record->result = 39;
        else if (record->parameter == 0 || inst->entries[1].next == 0xFF)
            record->result = 37;
        else
        {
            RemoveEntry(inst, 1);
            record->result = 0;
        }
        return 1;
    default:
        ampro_error(68);
    }
}

void amp_cycle_frame_copy(BYTE* target, const BYTE* source)
{
    CopyCycleFrame(target, source);
}

void amp_timer_expired(amp_instance* inst, USHORT event)
{
    if (inst->created == 0 || inst->openedMark != AMP_MARK)
        ampro_error(66);
    switch (event & 0xFF)
    {
    case 1:
        inst->searchEvent = event;
        break;
    case 2:
    case 3:
        inst->cyclicEvent = event;
        break;
    default:
        ampro_error(81);
    }
    MgWrite16(inst, 4, 0x8000);
}

// The interrupt work of an instance: the stop event that ends a deferred transition, the
// steps of a running baud-rate search and the posted cyclic timer events.
void amp_serve_events(amp_instance* inst)
{
    const USHORT request = MgRead16(inst, 6);
    if (inst->deferred != 0 && (request & 1) != 0)
    {
        MgWrite16(inst, 6, 1);
        amp_mac_control(inst, 0xFF, 0x40, 0);
        if (inst->startCompletion == 2)
        {
            amp_mgmt_record* record = inst->pendingRecord;
            inst->startCompletion = 0;
            inst->pendingRecord = nullptr;
            if (record != nullptr && record->completion != nullptr)
                record->completion(record);
        }
    }
    if (inst->searchState == 2)
    {
        if ((request & 0x8000) == 0)
            return;
        MgWrite16(inst, 6, 0x8000);
        BYTE* area = Area(inst) + SearchArea(inst);
        const BYTE length = area[6];
        const BYTE kind = area[7];
        const BYTE state = area[8];
        if (state != 0 && state != 1 && state == length && kind < 16)
        {
            if (state == 2)
            {
                // Heard something that is not yet a frame: listen on at this rate.
                ++inst->searchCounter;
                StopTimerOrFail(inst, inst->searchTimer);
                area[8] = 1;
                amp_mac_control(inst, 0xFF, 0, 0);
                return;
            }
            FinishSearch(inst, true);
            return;
        }
        if ((inst->searchEvent & 0xFF) != 1 || (inst->searchEvent >> 8) != inst->searchCounter)
            return;
        inst->searchEvent = 0;
        if (inst->searchIndex == 0)
        {
            FinishSearch(inst, false);
            return;
        }
        const SearchStep step = NextSearchStep(inst->searchIndex);
        inst->searchIndex = step.next;
        inst->listen[0] = step.next;
        inst->listenTime = step.time;
        area[8] = 1;
        ++inst->searchCounter;
        amp_mac_control(inst, 0xFF, 0, 0);
        return;
    }
}

void amp_serve_timer_event(amp_instance* inst)
{
    if (inst->searchState != 0)
        return;
    const USHORT event = inst->cyclicEvent;
    if (event == 0)
        return;
    inst->cyclicEvent = 0;
    inst->unservedTime = 0;
    if ((event >> 8) != inst->cyclicCounter)
        return;
    switch (event & 0xFF)
    {
    case 2:
    case 3:
        if ((event & 0xFF) == 3 && inst->frameCompleted)
        {
            // The last cyclic frame went out: the next period's frame follows.
            inst->frameCompleted = false;
            SendCycleFrame(inst);
            break;
        }
        // A held chip sends nothing, the probe and the cyclic frames included: the check
        // waits for the release.
        if (Held(inst))
            break;
        // The probe or the last cyclic frame did not come back in time: a short circuit.
        amp_cs(inst);
        amp_mac_control(inst, 0xFF, 0x28, (event & 0xFF) == 2 ? 0x26 : 0x27);
        break;
    default:
        ampro_error(82);
    }
}

ULONG amp_filter_offset(const amp_instance* inst, ULONG entry)
{
    if (inst->filtersOpen && entry >= 112 + 12 && (entry - 112) % 12 == 0)
        return SavedFilters(inst) + (entry - 112) / 12 - 1;
    return entry + 9;
}

ULONG amp_probe_block(const amp_instance* inst)
{
    return inst->probeBlock;
}

ULONG amp_cycle_frame_block(const amp_instance* inst)
{
    return CycleBlock(inst);
}

void amp_probe_done(amp_instance* inst, BYTE status)
{
    Area(inst)[inst->probeBlock + APB_OPCODE] = 0xFF;
    inst->probeOut = false;
    if (!inst->online)
        return;
    if (inst->probeAgain || status != 0)
    {
        inst->probeAgain = false;
        ArmProbe(inst);
        return;
    }
    // The station holds the token: the in-ring check takes over.
    RestoreFilters(inst);
    StopCyclicCheck(inst);
    if (inst->params.inRing == 0)
        return;
    inst->frameCompleted = false;
    SendCycleFrame(inst);
    StartCyclicCheck(inst, 2, inst->params.inRing);
}

void amp_cycle_frame_done(amp_instance* inst, BYTE status)
{
    Area(inst)[CycleBlock(inst) + APB_OPCODE] = 0xFF;
    if (status == 0)
        inst->frameCompleted = true;
    if (inst->framePending && inst->online)
    {
        inst->framePending = false;
        SendCycleFrame(inst);
    }
}

void amp_status_events(amp_instance* inst, USHORT request)
{
    if (inst->deferred != 0 || inst->operatingMode == 0x100)
        return;
    const USHORT status = MgRead16(inst, 8);
    // Conflicts on the bus take the station offline with their reason.
    if ((request & 0x0800) != 0)
        amp_mac_control(inst, 0xFF, 0x20, 0x25);
    else if ((request & 0x0400) != 0)
        amp_mac_control(inst, 0xFF, 0x20, 0x22);
    else if ((request & 0x0200) != 0)
        amp_mac_control(inst, 0xFF, 0x20, 0x23); // the own address is already on the bus
    else if ((request & 0x0100) != 0)
    {
        if ((status & 1) != 0)
            amp_mac_control(inst, 0xFF, 0x20, 0x24); // highest station address conflict
        else
            amp_post_event(inst, 4);
    }
    // The other status events are only reported.
    const struct
    {
        USHORT bit;
        BYTE event;
    } reported[] = {{0x40, 2}, {0x20, 3}, {0x08, 5}, {0x04, 1}};
    for (const auto& r : reported)
    {
        if ((request & r.bit) != 0)
            amp_post_event(inst, r.event);
    }
    MgWrite16(inst, 6, static_cast<USHORT>(request & 0x0F6C));
}

// --- Services of the interface ------------------------------------------------------------

amp_instance* channel_open_hook(L2Device* device, BYTE** attached)
{
    *attached = &device->channelInUse;
    device->channelInUse = 1;
    return &device->amp;
}

void channel_close_hook(BYTE* attached)
{
    if (attached != nullptr)
        *attached = 0;
}

namespace
{
unsigned TraceAddress(const void* pointer)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pointer));
}
} // namespace

BYTE amp_alloc_timer(amp_instance* inst, BYTE kind, USHORT* id)
{
    SBUS_TRACE(TRC_DETAIL, kAmpMgmt, "amp_alloc_timer()", "device  0x%8x\n", TraceAddress(inst->device));
    if (kind > 1 || inst->timers[kind].state != 0)
        return 48;
    inst->timers[kind].state = 1;
    *id = static_cast<USHORT>(kind + 1);
    return 0;
}

BYTE amp_free_timer(amp_instance* inst, USHORT id)
{
    SBUS_TRACE(TRC_DETAIL, kAmpMgmt, "amp_free_timer()", "device  0x%8x\n", TraceAddress(inst->device));
    if (id != 1 && id != 2)
        return 49;
    AmpTimerSlot& slot = inst->timers[id - 1];
    if (slot.state == 2)
        return 49;
    slot.state = 0;
    return 0;
}

BYTE amp_start_timer(amp_instance* inst, USHORT id, USHORT time, USHORT value)
{
    SBUS_TRACE(TRC_DETAIL, kAmpMgmt, "amp_start_timer()", "device  0x%8x\n", TraceAddress(inst->device));
    if ((id != 1 && id != 2) || inst->timers[id - 1].state == 0)
        return 50;
    AmpTimerSlot& slot = inst->timers[id - 1];
    const BYTE result = slot.state == 2 ? 1 : 0;
    slot.value = value;
    slot.period = time;
    slot.state = 2;
    drv_start_timer(inst->device, id, time);
    return result;
}

BYTE amp_stop_timer(amp_instance* inst, USHORT id)
{
    SBUS_TRACE(TRC_DETAIL, kAmpMgmt, "amp_stop_timer()", "device  0x%8x\n", TraceAddress(inst->device));
    if ((id != 1 && id != 2) || inst->timers[id - 1].state == 0)
        return 50;
    AmpTimerSlot& slot = inst->timers[id - 1];
    if (slot.state == 1)
        return 1;
    slot.state = 1;
    drv_stop_timer(inst->device, id);
    return 0;
}

void amp_timout_sng(L2Device* device)
{
    AmpTimerSlot& slot = device->amp.timers[0];
    if (slot.state != 2)
        return;
    slot.state = 1;
    try
    {
        amp_timer_expired(&device->amp, slot.value);
    }
    catch (const AmpError&)
    {
        // A fatal error of the machine on a timer only returns.
    }
}

void amp_timer2_expiry(L2Device* device)
{
    AmpTimerSlot& slot = device->amp.timers[1];
    if (slot.state != 2)
        return;
    // An event still unserved means the chip raised no interrupt since it was posted. Once
    // that has lasted two periods and at least 3 s, the chip no longer works its lists and
    // nothing handed to it comes back.
    amp_instance& inst = device->amp;
    inst.unservedTime =
        inst.cyclicEvent != 0 ? static_cast<USHORT>(std::min(inst.unservedTime + slot.period, 0xFFFF)) : 0;
    if (card_failed(device) || (inst.unservedTime >= 2 * slot.period && inst.unservedTime >= 300))
    {
        SBUS_TRACE(TRC_ERROR, kAmpMgmt, "amp_timer2_expiry()", "cyclic event not served: card stopped");
        slot.state = 1;
        inst.unservedTime = 0;
        error_handler(device, L2_ERR_CARD);
        return;
    }
    try
    {
        amp_timer_expired(&device->amp, slot.value);
    }
    catch (const AmpError&)
    {
        return;
    }
    drv_start_timer(device, 2, slot.period);
}

void amp_cs(amp_instance* inst)
{
    SBUS_TRACE(TRC_ERROR, kAmpMgmt, "amp_cs()", "Kurzschluss entdeckt\n");
    inst->shortCircuit = 1;
}

BYTE amp_reset(amp_instance* inst)
{
    L2Device* device = inst->device;
    const ULONG status = device->l2_online_status;
    const bool enabled = device->interruptEnableCount > 0;
    if (enabled)
        int_disable(device);
    BYTE result = 255;
    if (status != 0 && status != 6)
    {
        const LONG softwareEnable = device->softwareIntEnable.exchange(0);
        result = hw_reset(device);
        device->softwareIntEnable = softwareEnable;
    }
    else
        SBUS_TRACE(TRC_ERROR, kAmpMgmt, "amp_reset()", "abgebrochen wegen  0x%x\n", status);
    if (enabled)
        int_enable(device);
    return result;
}
} // namespace l2
