// The protocol machine: the shared-memory layout of its area, the list lock handshake with
// the chip, the check and programming of the bus parameters, going online and offline, the
// queueing of send requests, the interrupt work that drains the completion lists, and the
// supervision of the chip by a probe frame on the in-ring check period.
#include <l2shell/L2Device.h>

#include "AmpArea.h"

#include <ktrace/KTrace.h>

#include <cstdint>

namespace l2
{
namespace
{
constexpr char kAmp[] = "**AMP";
// List heads of the machine area.
constexpr ULONG kHighSend = 8;
constexpr ULONG kLowSend = 12;
constexpr ULONG kHighDone = 16;
constexpr ULONG kLowDone = 20;
constexpr ULONG kReturned = 36;
constexpr BYTE kHighestSap = 63;
// The host's waiting list of the DP bus mode (a host-only list of the machine area).
constexpr ULONG WaitingList(const L2Device*)
{
    return 148 + 12 * kHighestSap;
}

// Takes the first idle element of a list (the chip marks the one it works on with bit 7 of
// the opcode); 0 when there is none.
ULONG TakeFirst(L2Device* device, ULONG head)
{
    const ULONG first = Link(device, head);
    if (first == head || (device->memory[first + APB_OPCODE] & 0x80) != 0)
        return 0;
    Unlink(device, head, first);
    return first;
}

ULONG HostViewBase(const L2Device* device)
{
    return CardAddress(device, 0);
}

void ToChip(L2Device* device, BYTE* block, ULONG field)
{
    const ULONG address = Get32(block, field);
    if (address != 0)
        Put32(block, field, address - HostViewBase(device));
}

void ToHost(L2Device* device, BYTE* block, ULONG field)
{
    const ULONG address = Get32(block, field);
    if (address != 0)
        Put32(block, field, address + HostViewBase(device));
}

// Gives up a hold that waits for the chip (below, with the management services).
void ForgetHold(L2Device* device);
} // namespace

USHORT amp_baud_divisor(BYTE index)
{
    static constexpr USHORT kDivisor[12] = {1249, 624, 127, 63, 23, 0, 7, 3, 1, 0, 0, 263};
    return index < 12 ? kDivisor[index] : 0;
}

BYTE amp_check_bus_params(const amp_bus_params& p, BYTE allowedHighest, USHORT busMode)
{
    if (p.tslot >= 0x4000)
        return 23;
    if (p.trdy <= 10 || p.trdy >= 1024)
        return 26;
    if ((p.tqui & 0x80) != 0)
        return 27;
    if (p.runMode != 1)
        return 36;
    if (p.ringMembership == 0)
        return 33;
    if (p.stationKind == 0)
    {
        if (p.ownAddress >= 127)
            return 19;
        if (p.tslot <= 51)
            return 23;
        return 0;
    }
    if (p.stationKind != 0x30)
        return 21;
    if (p.highestAddress > 126 || p.highestAddress > allowedHighest)
        return 20;
    if (p.highestAddress < p.ownAddress)
        return 19;
    if (p.ttr == 0 && busMode != 0x2000)
        return 22;
    if (p.tid1 < 37 || p.tid1 >= 1024 || p.tid1 < p.trdy)
        return 24;
    if (p.tid2 < p.tid1 || p.tid2 >= 1024)
        return 25;
    if (p.tslot < p.tid2 + 15)
        return 23;
    if (busMode == 0x2000 && p.minSlaveInterval > 65406)
        return 28;
    if (p.chip_value_1 == 0 || p.chip_value_1 > 15)
        return 30;
    if (p.retries > 15)
        return 31;
    if (p.gap == 0 && busMode != 0x2000)
        return 32;
    if (p.outOfRing != 0 && p.inRing == 0)
        return 40;
    if (p.reportLength != 0 && (p.inRing == 0 || p.reportLength % p.inRing != 0))
        return 38;
    return 0;
}

amp_bus_params bus_params_of(const BusConfig& c)
{
    amp_bus_params p;
    p.ownAddress = c.ts_adr;
    p.highestAddress = c.highest_adr;
    p.stationKind = c.act_station != 0 ? 0x30 : 0;
    p.baudIndex = baud_code_to_index(c.baudrate);
    p.ttr = static_cast<USHORT>(c.ttr);
    p.tslot = c.tslot;
    p.tid1 = c.tid1;
    p.tid2 = c.tid2;
    p.trdy = c.trdy;
    p.tqui = static_cast<BYTE>(c.tqui);
    p.minSlaveInterval = c.min_slave_intervall;
    p.inRing = c.cs_ctrl_in_ring;
    p.outOfRing = 0;
    p.reportLength = c.act_station != 0 ? c.time_report_send : 0;
    p.chip_value_1 = 2;
    p.retries = static_cast<BYTE>(c.retries);
    p.gap = c.tgap;
    return p;
}

namespace
{
// The machine's view of the device: its configuration, written before the instance opens.
void FillInstance(L2Device* device)
{
    amp_instance& inst = device->amp;
    inst.device = device;
    inst.created = 1;
    inst.allowedHighest = 126;
    inst.segments1 = 1;
    inst.segments2 = 1;
    inst.eventBuffer = device->ampEvents.data();
    inst.eventLength = static_cast<BYTE>(device->ampEvents.size());
    inst.control = device->control;
    inst.highestSap = kHighestSap;
    inst.hostBase = HostViewBase(device);
    inst.sharedBase = inst.hostBase;
    inst.areaOffset = 0;
    inst.mode_word_2 = 128;
    inst.mode_word_5 = 64;
    inst.mode_word_4 = device->config.subnet_typ == 1 ? 0x2000 : 0;
    inst.respMaster = 0;
}

// Closes the device's machine channels that are open.
void CloseMachineChannels(L2Device* device)
{
    for (int kind = 0; kind < 3; ++kind)
    {
        if (!device->ampChannelOpen[kind])
            continue;
        amp_mgmt_record close;
        close.code = L2_CLOSE_CHANNEL;
        close.channel = device->ampChannel[kind];
        amp_mgmt_request(&close);
        device->ampChannelOpen[kind] = false;
    }
}

void CloseInstance(L2Device* device)
{
    CloseMachineChannels(device);
    amp_mgmt_record close;
    close.code = AMP_CLOSE;
    close.pointer1 = &device->amp;
    amp_mgmt_request(&close);
}

// The bus parameters with the machine's three supervision times: the in-ring check period,
// the out-of-ring check time (at least 300 when the bus parameters came from the bus, else
// none) and the cyclic report length.
amp_bus_params MachineParams(const L2Device* device)
{
    const BusConfig& config = device->config;
    amp_bus_params params = bus_params_of(config);
    params.outOfRing = 0;
    if (device->report.state == 2 && params.inRing != 0)
        params.outOfRing = std::max<USHORT>(config.cs_ctrl_out_of_ring, 300);
    return params;
}

// The station report as the frame the machine sends cyclically (send_config): two header
// bytes and the 60-byte report; the machine puts it into the bus's byte order.
void AddReportFrame(L2Device* device)
{
    if (device->report.state != 2)
        build_own_report(device);
    BYTE frame[62] = {1, 2};
    std::memcpy(frame + 2, device->report.bytes.data(), device->report.bytes.size());
    amp_mgmt_record add;
    add.code = AMP_CYCLE_ADD;
    add.parameter = 1;
    add.pointer1 = &device->amp;
    add.pointer2 = frame;
    amp_mgmt_request(&add);
    if (add.result != 0)
        SBUS_TRACE(TRC_ERROR, kAmp, "device_start()", "no cyclic report: %u", add.result);
}
} // namespace

LONG set_machine_mode(L2Device* device, int mode)
{
    const amp_bus_params params = MachineParams(device);
    amp_mgmt_record record;
    record.code = AMP_START_STOP;
    record.pointer1 = &device->amp;
    record.parameter = mode == 1 ? 0x01 : 0x02;
    record.pointer2 = mode == 1 ? const_cast<amp_bus_params*>(&params) : nullptr;
    amp_mgmt_request(&record);
    if (record.result != 0)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "set_machine_mode()", "result %u", record.result);
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    return 0;
}

LONG device_start(L2Device* device)
{
    if (device->memory == nullptr || device->control == nullptr)
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    const USHORT busMode = device->config.subnet_typ == 1 ? 0x2000 : 0;
    const amp_bus_params params = bus_params_of(device->config);
    const BYTE check = amp_check_bus_params(params, 126, busMode);
    if (check != 0)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "device_start()", "bus parameters refused: %u", check);
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    block_global(1);
    LONG result = 0;
    bool aborted = false;
    try
    {
        FillInstance(device);
        amp_mgmt_record open;
        open.code = AMP_OPEN;
        open.pointer1 = &device->amp;
        amp_mgmt_request(&open);
        if (open.result != 0)
            result = static_cast<LONG>(L2_ERR_MACHINE_START);
        for (int kind = 0; kind < 3 && result == 0; ++kind)
        {
            amp_mgmt_record channel;
            channel.code = L2_OPEN_CHANNEL;
            channel.parameter = static_cast<BYTE>(kind);
            channel.pointer1 = reinterpret_cast<void*>(&user_callback);
            channel.pointer2 = device;
            amp_mgmt_request(&channel);
            if (channel.openResult != 0)
            {
                CloseInstance(device);
                result = static_cast<LONG>(L2_ERR_MACHINE_START);
                break;
            }
            device->ampChannel[kind] = channel.result;
            device->ampChannelOpen[kind] = true;
        }
        if (result == 0)
        {
            result = set_machine_mode(device, 1);
            if (result != 0)
                CloseInstance(device);
            else if (device->config.send_config != 0)
                AddReportFrame(device);
        }
    }
    catch (const AmpError& error)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "device_start()", "machine error %d", error.number);
        result = static_cast<LONG>(L2_ERR_MACHINE_START);
        aborted = true;
    }
    unblock_global(1);
    // A machine that aborted its start is the device's fatal error, raised outside the lock.
    if (aborted)
        error_handler(device, L2_ERR_MACHINE);
    if (result != 0)
        return result;
    device->amp.ownAddress = params.ownAddress;
    device->amp.baudIndex = params.baudIndex;
    device->device_started = true;
    return 0;
}

LONG device_stop(L2Device* device)
{
    drv_stop_timer(device, 2);
    device->device_started = false;
    if (device->control == nullptr)
        return 0;
    block_global(1);
    LONG result = 0;
    try
    {
        // A failed card is not asked to stop: its machine instance is only let go.
        if (device->l2_error_status != L2_ERR_CARD && device->amp.openedMark == AMP_MARK)
        {
            if (device->config.send_config != 0)
            {
                amp_mgmt_record remove;
                remove.code = AMP_CYCLE_REMOVE;
                remove.parameter = 1;
                remove.pointer1 = &device->amp;
                amp_mgmt_request(&remove);
            }
            result = set_machine_mode(device, 2);
        }
        device->amp.online = false;
        if (device->amp.openedMark == AMP_MARK)
            CloseInstance(device);
    }
    catch (const AmpError& error)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "device_stop()", "machine error %d", error.number);
        result = static_cast<LONG>(L2_ERR_MACHINE_START);
    }
    unblock_global(1);
    device->amp.online = false;
    device->amp.opened = false;
    return result;
}

ULONG amp_sap_entry_offset(L2Device* device, BYTE sap);

// Fetching (6) or discarding (7) the data the chip received into the SAP's buffer lent with
// 4: the request is confirmed at once. A fetch exchanges the buffers: the request leaves with
// the received data in the lent buffer's, and the lent buffer goes on with the request's.
static int amp_latest_data(L2Device* device, BYTE* b)
{
    const bool fetch = (b[APB_REQ_FC] & 0x8F) == 6;
    const ULONG entry = amp_sap_entry_offset(device, b[APB_LSAP]);
    BYTE status = 0;
    if (entry == 0)
        status = 11;
    else if (device->memory[entry + 10] == 0xFE)
        status = 6;
    else if (fetch && b[APB_REQ_LEN] < device->memory[entry + 8])
        status = 11;
    if (status == 0)
    {
        LockLists(device);
        const ULONG first = Link(device, entry);
        const ULONG last = Link(device, entry + 2);
        BYTE* lent = device->memory + last;
        if (first == entry || first == last)
            status = 7;
        else if ((lent[APB_OPCODE] & 0x02) == 0 || lent[APB_REQ_LEN] == 0xFF || (!fetch && lent[APB_REM_ADR] == 0xFF))
            status = 4;
        else if (fetch)
        {
            ToChip(device, b, APB_REQ_BUF);
            const ULONG mine = Get32(b, APB_REQ_BUF);
            Put32(b, APB_REQ_BUF, Get32(lent, APB_REQ_BUF));
            Put32(lent, APB_REQ_BUF, mine);
            b[APB_REQ_LEN] = lent[APB_REQ_LEN];
            lent[APB_REQ_LEN] = 0xFF;
            ToHost(device, b, APB_REQ_BUF);
        }
        else
            lent[APB_REM_ADR] = 0xFF;
        UnlockLists(device);
    }
    b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
    b[APB_RSP_ST] = status;
    return 1;
}

// A chain of receive buffers (req_fc 11): the blocks follow each other through resp_buf (host
// addresses); 11 goes on, 0 ends the chain and 4 ends it with a buffer placed like a single 4.
// Every block is checked against its own SAP before any is queued, so that a chain is taken
// whole or not at all: a refused chain comes back at once, every block as L2_FLC_CONFIRM with
// the status of the block that failed. A taken chain is appended, in its order, at the tail of
// the resource list of its last block's SAP and stays held.
static int amp_lend_chain(L2Device* device, ULONG block)
{
    constexpr ULONG kWindow = 0x40000;
    const ULONG base = HostViewBase(device);
    BYTE status = 0;
    ULONG count = 0;
    ULONG last = block;
    for (ULONG at = block;;)
    {
        ++count;
        const BYTE* b = device->memory + at;
        const BYTE service = b[APB_REQ_FC] & 0x8F;
        const ULONG entry = amp_sap_entry_offset(device, b[APB_LSAP]);
        // The first fault gives the status; the walk goes on to the chain's end.
        if (status == 0)
        {
            if (entry == 0 || (service != 11 && service != 0 && service != 4))
                status = 11;
            else if (device->memory[entry + 10] == 0xFE)
                status = 6;
            else if (b[APB_REQ_LEN] < device->memory[entry + 8])
                status = 11;
        }
        last = at;
        if (service != 11)
            break;
        const ULONG next = Get32(b, APB_RESP_BUF) - base;
        if (next >= kWindow - APB_SIZE || count >= kWindow / APB_SIZE)
        {
            if (status == 0)
                status = 11;
            break;
        }
        at = next;
    }
    ULONG at = block;
    if (status != 0)
    {
        for (ULONG i = 0; i < count; ++i)
        {
            BYTE* b = device->memory + at;
            b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
            b[APB_RSP_ST] = status;
            at = Get32(b, APB_RESP_BUF) - base;
        }
        return 1;
    }
    const ULONG entry = amp_sap_entry_offset(device, device->memory[last + APB_LSAP]);
    LockLists(device);
    for (ULONG i = 0; i < count; ++i)
    {
        BYTE* b = device->memory + at;
        const ULONG next = Get32(b, APB_RESP_BUF) - base;
        ToChip(device, b, APB_REQ_BUF);
        if ((b[APB_REQ_FC] & 0x8F) == 4)
            break; // the last block: placed below
        b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | 0x08);
        if (i + 1 < count)
            ToChip(device, b, APB_RESP_BUF);
        Append(device, entry, at);
        at = next;
    }
    if ((device->memory[last + APB_REQ_FC] & 0x8F) == 4)
    {
        // The SAP's latest data: behind the list's first buffer, as a single buffer lent with 4.
        BYTE* b = device->memory + last;
        b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_MAC_INDICATION_LOW);
        b[APB_REQ_LEN] = 0xFF;
        b[APB_REM_ADR] = 0xFF;
        const ULONG first = Link(device, entry);
        if (first == entry)
            Append(device, entry, last);
        else
            InsertAfter(device, entry, first, last);
    }
    UnlockLists(device);
    return 0;
}

int amp_request(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    const BYTE code = b[APB_OPCODE] & L2_OPCODE_MASK;
    if (code == L2_FMA_REQUEST)
        return amp_fma_request(device, block);
    if (code == L2_FLC_REQUEST && (b[APB_REQ_FC] & 0x8F) == 11)
        return amp_lend_chain(device, block);
    if (code == L2_FLC_REQUEST && ((b[APB_REQ_FC] & 0x8F) == 0 || (b[APB_REQ_FC] & 0x8F) == 4))
    {
        // A receive resource for indications on the local SAP: kept in the SAP's list until
        // a frame arrives for it.
        const ULONG entry = amp_sap_entry_offset(device, b[APB_LSAP]);
        if (entry == 0 || device->memory[entry + 10] == 0xFE || b[APB_REQ_LEN] < device->memory[entry + 8])
        {
            b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
            b[APB_RSP_ST] = 11;
            return 1;
        }
        ToChip(device, b, APB_REQ_BUF);
        ToChip(device, b, APB_RESP_BUF);
        LockLists(device);
        if ((b[APB_REQ_FC] & 0x8F) == 4)
        {
            // A buffer that the chip keeps filling with the SAP's latest data, for fetching
            // (6) or discarding (7): no data yet, and it goes behind the list's first buffer.
            b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_MAC_INDICATION_LOW);
            b[APB_REQ_LEN] = 0xFF;
            b[APB_REM_ADR] = 0xFF;
            const ULONG first = Link(device, entry);
            if (first == entry)
                Append(device, entry, block);
            else
                InsertAfter(device, entry, first, block);
        }
        else
            Append(device, entry, block);
        UnlockLists(device);
        return 0;
    }
    if (code == L2_FLC_REQUEST && ((b[APB_REQ_FC] & 0x8F) == 6 || (b[APB_REQ_FC] & 0x8F) == 7))
        return amp_latest_data(device, b);
    if (code == L2_FLC_REQUEST && ((b[APB_REQ_FC] & 0x8F) == 1 || (b[APB_REQ_FC] & 0x8F) == 5))
    {
        // A reply buffer of the SAP: the chip answers requests from other stations with it,
        // a single reply (1) again and again, added replies (5) one each in turn.
        const ULONG entry = amp_sap_entry_offset(device, b[APB_LSAP]);
        const bool withData = (b[APB_RSP_ST] & 0x0F) != 0 && b[APB_RESP_LEN] != 0;
        const bool empty = b[APB_RSP_ST] == 0 && b[APB_RESP_LEN] == 0 && device->amp.chipVersion >= 2;
        BYTE status = 0;
        if (entry == 0)
            status = 11;
        else if (device->memory[entry + 10] == 0xFE)
            status = 6;
        else if (!withData && !empty)
            status = 11;
        if (status != 0)
        {
            b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_CONFIRM);
            b[APB_RSP_ST] = status;
            return 1;
        }
        b[APB_OPCODE] = static_cast<BYTE>(b[APB_OPCODE] | 0x08);
        b[APB_REQ_LEN] = 0;
        b[APB_BYTE20] = 0;
        ToChip(device, b, APB_RESP_BUF);
        const ULONG replies = entry + 4;
        LockLists(device);
        if ((b[APB_REQ_FC] & 0x8F) == 1)
        {
            // A new single reply replaces the last one, which comes back as an indication.
            const ULONG last = Link(device, replies + 2);
            if (last != replies && (device->memory[last + APB_REQ_FC] & 0x8F) == 1 &&
                (device->memory[last + APB_OPCODE] & 0x80) == 0)
            {
                Unlink(device, replies, last);
                BYTE* old = device->memory + last;
                old[APB_OPCODE] = static_cast<BYTE>((old[APB_OPCODE] & L2_VARIANT_BITS) | L2_FLC_INDICATION);
                old[APB_RSP_ST] = 0;
                Append(device, kHighDone, last);
                Write16(device, 4, 0x8000);
            }
        }
        Append(device, replies, block);
        UnlockLists(device);
        return 0;
    }
    if (code == 0x19 || code == 0x1B)
        return amp_poll_request(device, block);
    if (code == L2_EXCH_REQUEST)
        return amp_exchange_request(device, block);
    if (code != L2_MAC_REQUEST_LOW && code != L2_MAC_REQUEST_HIGH)
    {
        // Services of the chip that this system does not offer are answered at once, each
        // with its own confirmation code: opcode 8 with 0x0E, the rest of the FLC services
        // with 0x01.
        BYTE reply = L2_FLC_CONFIRM;
        BYTE status = 6;
        if (code == 0x08)
        {
            reply = 0x0E;
            status = 11;
        }
        else if (code != L2_FLC_REQUEST)
            reply = static_cast<BYTE>((code & 1) != 0 ? L2_MAC_CONFIRM_HIGH : L2_MAC_CONFIRM_LOW);
        b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | reply);
        b[APB_RSP_ST] = status;
        return 1;
    }
    const BYTE service = b[APB_REQ_FC] & 0x8F;
    if ((service & 0x80) != 0 || b[APB_REQ_LEN] > 246)
    {
        b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | (code + 2));
        b[APB_RSP_ST] = 11;
        return 1;
    }
    ToChip(device, b, APB_RESP_BUF);
    ToChip(device, b, APB_REQ_BUF);
    if (code == L2_MAC_REQUEST_LOW && device->amp.mode_word_4 == 0x2000)
    {
        // In the DP bus mode one low-priority request is in the chip at a time; the others
        // wait in the host's list until its confirmation is drained.
        if (device->amp.lowInChip)
        {
            Append(device, WaitingList(device), block);
            return 0;
        }
        device->amp.lowInChip = true;
    }
    LockLists(device);
    Append(device, code == L2_MAC_REQUEST_HIGH ? kHighSend : kLowSend, block);
    UnlockLists(device);
    Write16(device, 12, 0x10);
    return 0;
}

void amp_withdraw(L2Device* device, ULONG block)
{
    if (block != 0 && block == device->amp.holdBlock)
    {
        ForgetHold(device);
        return;
    }
    if (device->control == nullptr || device->memory == nullptr)
        return;
    LockLists(device);
    std::vector<ULONG> heads = {kHighSend, kLowSend, kHighDone, kLowDone, kReturned, WaitingList(device)};
    for (ULONG entry = 0; entry < kHighestSap + 3u; ++entry)
    {
        heads.push_back(112 + entry * 12);     // receive resources
        heads.push_back(112 + entry * 12 + 4); // reply buffers
    }
    for (ULONG head : heads)
    {
        if (InList(device, head, block) && (device->memory[block + APB_OPCODE] & 0x80) == 0)
        {
            Unlink(device, head, block);
            amp_forget_poll(device, block);
            break;
        }
    }
    UnlockLists(device);
    BYTE* b = device->memory + block;
    // A block the chip had is in chip form: its buffers go back to host addresses.
    if (Get32(b, APB_RESP_BUF) != 0 && Get32(b, APB_RESP_BUF) < 0x40000)
        ToHost(device, b, APB_RESP_BUF);
    if (Get32(b, APB_REQ_BUF) != 0 && Get32(b, APB_REQ_BUF) < 0x40000)
        ToHost(device, b, APB_REQ_BUF);
}

void user_callback(L2Device* device, ULONG block)
{
    SBUS_TRACE(TRC_DETAIL, kAmp, "user_callback()", "User event\n");
    const USHORT usr = Get16(device->memory + block, APB_USR);
    const ULONG index = (usr >> 5) & 0xFFF;
    if ((usr & 0x1F) != device->adapterIndex || index >= device->elementCount)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "user_callback()", "iop falsch\n");
        return;
    }
    Iop* iop = &device->elements[index];
    if (!iop->inUse || iop->exch != block)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "user_callback()", "index falsch\n");
        return;
    }
    release_exchange(device, iop, true);
    put_callback(iop, device, 2);
}

namespace
{
// Completes one block that the chip handed back.
void Complete(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    // The supervision's own blocks are not delivered.
    if (block == amp_probe_block(&device->amp))
    {
        amp_probe_done(&device->amp, b[APB_RSP_ST]);
        return;
    }
    if (block == amp_cycle_frame_block(&device->amp))
    {
        amp_cycle_frame_done(&device->amp, b[APB_RSP_ST]);
        return;
    }
    if ((b[APB_OPCODE] & L2_OPCODE_MASK) == L2_MAC_CONFIRM_LOW && device->amp.mode_word_4 == 0x2000)
    {
        const ULONG waiting = WaitingList(device);
        const ULONG next = Link(device, waiting);
        if (next == waiting)
            device->amp.lowInChip = false;
        else
        {
            Unlink(device, waiting, next);
            LockLists(device);
            Append(device, kLowSend, next);
            UnlockLists(device);
            Write16(device, 12, 0x10);
        }
    }
    const BYTE done = b[APB_OPCODE] & L2_OPCODE_MASK;
    if (done != L2_FMA_CONFIRM && done != L2_FMA_INDICATION)
    {
        ToHost(device, b, APB_RESP_BUF);
        ToHost(device, b, APB_REQ_BUF);
    }
    if (block == L2_LIVE_BLOCK)
    {
        device->liveEvent = true;
        return;
    }
    // Delivered on the channel that handed the block over: its user id goes back into the
    // block and its completion callback takes it.
    BYTE last = 0;
    amp_channel* table = amp_channel_table(&last);
    const BYTE index = b[APB_HANDLE];
    if (table == nullptr || index > last || table[index].inUse != AMP_IN_USE || table[index].callback == nullptr)
        ampro_error(67, block);
    b[APB_HANDLE] = table[index].userId;
    table[index].callback(table[index].device, block);
}

void amp_interrupt(L2Device* device)
{
    // The stop that ends a deferred transition and a running baud-rate search come first; a
    // search takes all of the interrupt work. The cyclic timer's event follows the drain.
    if (device->amp.openedMark == AMP_MARK)
    {
        amp_serve_events(&device->amp);
        if (device->amp.searchState != 0)
            return;
    }
    const USHORT request = Read16(device, 6);
    // A change of the station list, unless the chip says it is not to be reported.
    if ((request & 0x80) != 0 && (Read16(device, 8) & 4) == 0 && device->lasTrigger)
    {
        device->lasTrigger = false;
        device->lasChanged = true;
    }
    if (device->amp.openedMark == AMP_MARK)
        amp_status_events(&device->amp, request);
    // A hold that waits keeps its report until it is established (it may have to wait for the
    // returned blocks); the rest is acknowledged before it is served.
    auto acknowledge = static_cast<USHORT>(request & 0x7FFF);
    if (device->amp.holdBlock != 0)
        acknowledge &= static_cast<USHORT>(~0x1000);
    if (acknowledge != 0)
        Write16(device, 6, acknowledge);
    if ((request & 0x2000) != 0)
        amp_returned_blocks(device);
    if ((request & 0x1000) != 0)
        amp_hold_event(device);
    for (int budget = 0; budget < 0xFFFF; ++budget)
    {
        LockLists(device);
        ULONG block = TakeFirst(device, kHighDone);
        if (block == 0)
            block = TakeFirst(device, kLowDone);
        UnlockLists(device);
        if (block == 0)
            break;
        Complete(device, block);
    }
    if (device->amp.openedMark == AMP_MARK && device->amp.deferred == 0)
        amp_serve_timer_event(&device->amp);
    LockLists(device);
    const bool empty = Link(device, kHighDone) == kHighDone && Link(device, kLowDone) == kLowDone;
    if (empty)
        Write16(device, 6, 0x8000);
    else
        Write16(device, 4, 0x8000);
    UnlockLists(device);
}
} // namespace

void l2_int_handler(L2Device* device)
{
    SBUS_TRACE(TRC_DETAIL, kAmp, "l2_int_handler()", "device  0x%8x\n",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(device)));
    device->intsPending = 0;
    if (device->softwareIntEnable == 0)
        return;
    const LONG monitor = device->hwMonitorState;
    if (monitor == 3)
    {
        // Waiting for the bus parameters: the interrupt says a frame was heard.
        bus_param_frame_received(device);
        return;
    }
    if (monitor == 7 || monitor == 9 || device->control == nullptr)
        return;
    device->amp.shortCircuit = 0;
    try
    {
        for (int pass = 0; pass < 64 && Read16(device, 6) != 0; ++pass)
        {
            if (card_failed(device))
            {
                error_handler(device, L2_ERR_CARD);
                return;
            }
            amp_interrupt(device);
        }
    }
    catch (const AmpError&)
    {
        error_handler(device, L2_ERR_MACHINE);
        return;
    }
    // What the machine reported during the run: a short circuit, a changed station list,
    // MAC events. The device is stopped for the gravest of them.
    ULONG reason = 0;
    if (device->amp.shortCircuit != 0)
    {
        device->amp.shortCircuit = 0;
        reason = L2_ERR_BUS_FAULT;
    }
    if (device->lasChanged)
    {
        device->lasChanged = false;
        SBUS_TRACE(TRC_DETAIL, kAmp, "l2_int_handler()", "fma event\n");
        const ULONG result = las_event(device);
        if (reason == 0)
            reason = result;
    }
    BYTE codes[16];
    const BYTE count = event_provide(device, codes, sizeof codes);
    if (count != 0)
    {
        SBUS_TRACE(TRC_DETAIL, kAmp, "l2_int_handler()", "fma event\n");
        const ULONG result = mac_event(device, codes, count, false);
        if (result == L2_ERR_NO_RING || result == L2_ERR_OWN_ADDRESS || result == L2_ERR_BUS_FAULT ||
            (result == L2_ERR_ALONE && reason == 0))
            reason = result;
    }
    if (reason != 0)
    {
        const ULONG status = device->l2_online_status;
        if (status == 1 || status == 4 || status == 5)
            drv_stop(device, reason);
        else if (status == 3)
            set_l2_status(device, reason, 7);
        return;
    }
    if (device->liveEvent)
    {
        device->liveEvent = false;
        SBUS_TRACE(TRC_DETAIL, kAmp, "l2_int_handler()", "lifelist event\n");
        build_lifelist(device, false);
    }
}

LONG amp_listen(L2Device* device, BYTE baudIndex, bool on, bool* aborted)
{
    *aborted = false;
    if (device->control == nullptr || device->memory == nullptr)
        return 0;
    try
    {
        if (!on)
        {
            // Listen off, then the instance closes: the next start opens it afresh.
            if (device->amp.openedMark != AMP_MARK)
                return 0;
            amp_mgmt_record listen;
            listen.code = AMP_LISTEN;
            listen.pointer1 = &device->amp;
            amp_mgmt_request(&listen);
            amp_mgmt_record close;
            close.code = AMP_CLOSE;
            close.pointer1 = &device->amp;
            amp_mgmt_request(&close);
            return 0;
        }
        FillInstance(device);
        device->amp.params = bus_params_of(device->config);
        if (device->amp.openedMark != AMP_MARK)
        {
            amp_mgmt_record open;
            open.code = AMP_OPEN;
            open.pointer1 = &device->amp;
            amp_mgmt_request(&open);
            if (open.result != 0)
            {
                SBUS_TRACE(TRC_ERROR, kAmp, "amp_listen()", "open refused: %u", open.result);
                return static_cast<LONG>(L2_ERR_MACHINE_START);
            }
        }
        // The listen block: the rate, open address filters, the slot time and the monitor's
        // first receive buffer.
        std::array<BYTE, 55> block{};
        block[0] = baudIndex;
        block[5] = block[6] = block[7] = block[8] = 127;
        for (ULONG word : {2u, 5u, 8u, 11u})
            Put16(block.data(), 10 + 2 * word, 0xFFFF);
        Put16(block.data(), 34, 2047);
        Put16(block.data(), 37, 0xFFFF);
        Put16(block.data(), 39, 260);
        Put16(block.data(), 41, device->config.tslot);
        Put32(block.data(), 43, L2_MONITOR_RECORD_A);
        Put32(block.data(), 47, 0);
        const BYTE own = device->config.ts_adr;
        if (device->hwMonitorState == 7 || device->hwMonitorState == 9)
        {
            // The own-address check listens for frames to the own address.
            Put16(block.data(), 1, 0x4000);
            block[5] = own;
            block[9] = 1;
            Put16(block.data(), 10, 8);
            Put16(block.data(), 12, 0xFF00);
            Put16(block.data(), 14, own);
            block[36] = 1;
            Put16(block.data(), 37, 0);
        }
        else if (device->hwMonitorState == 3)
        {
            // The bus parameter listen: frames between SAPs 63 and 62.
            Put16(block.data(), 1, 0x4000);
            Put16(block.data(), 3, 0x8000);
            Put16(block.data(), 10, 12);
            Put16(block.data(), 12, 0xFFFF);
            Put16(block.data(), 14, 0x3F3E);
            block[36] = 1;
            Put16(block.data(), 37, 1);
        }
        amp_mgmt_record listen;
        listen.code = AMP_LISTEN;
        listen.parameter = 1;
        listen.pointer1 = &device->amp;
        listen.pointer2 = block.data();
        amp_mgmt_request(&listen);
        if (listen.result != 0)
        {
            SBUS_TRACE(TRC_ERROR, kAmp, "amp_listen()", "listen refused: %u", listen.result);
            amp_mgmt_record close;
            close.code = AMP_CLOSE;
            close.pointer1 = &device->amp;
            amp_mgmt_request(&close);
            return static_cast<LONG>(L2_ERR_NO_RESOURCE);
        }
        return 0;
    }
    catch (const AmpError& error)
    {
        SBUS_TRACE(TRC_ERROR, kAmp, "amp_listen()", "machine error %d", error.number);
        *aborted = true;
        return static_cast<LONG>(L2_ERR_MACHINE_START);
    }
}
} // namespace l2

namespace l2
{
namespace
{
constexpr BYTE kServiceMap[][2] = {{1, 7}, {2, 3}, {3, 5}, {4, 1}, {5, 6}, {6, 2}, {7, 12}, {12, 9}, {13, 10}};

BYTE MapService(BYTE code)
{
    for (const auto& [from, to] : kServiceMap)
    {
        if (from == code)
            return to;
    }
    return code;
}

BYTE* SapEntryOf(L2Device* device, BYTE sap)
{
    const ULONG offset = amp_sap_entry_offset(device, sap);
    return offset == 0 ? nullptr : device->memory + offset;
}

void DefaultSapPulse(L2Device* device)
{
    Write16(device, 10, 0x4000);
    Write16(device, 12, 0x4000);
}
} // namespace

// The SAP's entry in the machine's SAP table: entry 0 is the machine's own, the default SAP
// (255) has table index 0, SAP k index k + 1; 0 for a SAP beyond the table.
ULONG amp_sap_entry_offset(L2Device*, BYTE sap)
{
    const ULONG index = (sap + 1u) & 0xFF;
    if (index > kHighestSap + 1u)
        return 0;
    return 112 + 12 * (index + 1);
}

BYTE amp_sap_activate(L2Device* device, BYTE sap, const BYTE bytes[5], bool extended)
{
    BYTE* entry = SapEntryOf(device, sap);
    if (entry == nullptr)
        return 11;
    if (entry[10] != 0xFE)
        return 6;
    if (bytes[4] > 15 || (sap == 255 && bytes[3] != 0xFF) || (extended && (sap != 255 || device->amp.chipVersion < 2)))
        return 11;
    if (sap == 255)
        DefaultSapPulse(device);
    LockLists(device);
    entry[8] = bytes[1];
    entry[10] = bytes[3];
    entry[11] = MapService(bytes[4]);
    device->memory[amp_filter_offset(&device->amp, static_cast<ULONG>(entry - device->memory))] = bytes[2];
    UnlockLists(device);
    return 0;
}

BYTE amp_sap_deactivate(L2Device* device, BYTE sap)
{
    BYTE* entry = SapEntryOf(device, sap);
    if (entry == nullptr)
        return 11;
    if (entry[10] == 0xFE)
        return 6;
    const ULONG at = static_cast<ULONG>(entry - device->memory);
    LockLists(device);
    BYTE status = 0;
    if (Link(device, at) != at)
        status = 7; // receive resources still lent
    else if (Link(device, at + 4) != at + 4)
        status = 5; // reply buffers still there
    else
    {
        device->memory[amp_filter_offset(&device->amp, at)] = 127;
        entry[10] = 0xFE;
    }
    UnlockLists(device);
    return status;
}

BYTE amp_sap_modify(L2Device* device, BYTE sap, BYTE mask, const BYTE bytes[5])
{
    BYTE* entry = SapEntryOf(device, sap);
    if (entry == nullptr)
        return 11;
    if (entry[10] == 0xFE)
        return 6;
    if ((mask & 0xF0) == 0 || ((mask & 0x10) != 0 && bytes[1] > entry[8]) ||
        (sap == 255 && (mask & 0x40) != 0 && bytes[3] != 0xFF) || ((mask & 0x80) != 0 && bytes[4] > 15))
        return 11;
    LockLists(device);
    if ((mask & 0x10) != 0)
        entry[8] = bytes[1];
    if ((mask & 0x20) != 0)
        device->memory[amp_filter_offset(&device->amp, static_cast<ULONG>(entry - device->memory))] = bytes[2];
    if ((mask & 0x40) != 0)
        entry[10] = bytes[3];
    if ((mask & 0x80) != 0)
        entry[11] = MapService(bytes[4]);
    UnlockLists(device);
    if (sap == 255)
        DefaultSapPulse(device);
    return 0;
}

BYTE amp_mode_bit(L2Device* device, bool set)
{
    Write16(device, set ? 10 : 12, 0x1000);
    return 0;
}

namespace
{
// Takes back the idle resource blocks at the head of the low-priority send list into the
// returned-block list; the caller holds the list lock.
void TakeBackResources(L2Device* device)
{
    for (int guard = 0; guard < 4096; ++guard)
    {
        const ULONG first = Link(device, kLowSend);
        if (first == kLowSend)
            return;
        BYTE* b = device->memory + first;
        if ((b[APB_OPCODE] & 0x80) != 0 || (b[APB_OPCODE] & L2_OPCODE_MASK) != L2_FLC_REQUEST)
            return;
        Unlink(device, kLowSend, first);
        Append(device, kReturned, first);
        Write16(device, 10, 0x20);
        b[APB_OPCODE] = static_cast<BYTE>((b[APB_OPCODE] & L2_VARIANT_BITS) | L2_MAC_CONFIRM_LOW);
        b[APB_RSP_ST] = 0;
        Write16(device, 4, 0x2000);
    }
}

// The chip marks the block it works on with bit 7 of the opcode.
bool FirstBusy(L2Device* device, ULONG head)
{
    const ULONG first = Link(device, head);
    return first != head && (device->memory[first + APB_OPCODE] & 0x80) != 0;
}

// Enables (false) or disables (true) one request bit in the normal mask group.
void MaskRequestBit(L2Device* device, USHORT bit, bool disabled)
{
    amp_instance& inst = device->amp;
    if (disabled)
        inst.mask |= bit;
    else
        inst.mask &= static_cast<USHORT>(~bit);
    Write16(device, 2, inst.mask);
}

// A hold that waits for the chip is given up: the chip is asked to go on, and its report
// is no longer wanted.
void ForgetHold(L2Device* device)
{
    device->amp.holdBlock = 0;
    drv_stop_timer(device, 4);
    if (device->control == nullptr)
        return;
    Write16(device, 12, 0x100);
    MaskRequestBit(device, 0x1000, true);
}
} // namespace

int amp_fma_request(L2Device* device, ULONG block)
{
    BYTE* b = device->memory + block;
    amp_instance& inst = device->amp;
    const BYTE svc = b[APB_SVC] & 0xDF;
    b[APB_ST] = 6;
    if (svc == 19 && device->control != nullptr && inst.openedMark == AMP_MARK)
    {
        b[APB_OPCODE] = L2_FMA_CONFIRM;
        b[APB_ST] = amp_install_polls(device, block);
        return 1;
    }
    if (device->control == nullptr || inst.openedMark != AMP_MARK || (svc != 15 && svc != 16))
    {
        b[APB_OPCODE] = L2_FMA_CONFIRM;
        return 1;
    }
    if (svc == 16)
    {
        // Only a hold that is established is released.
        b[APB_OPCODE] = L2_FMA_CONFIRM;
        if (inst.held)
        {
            Write16(device, 12, 0x100);
            inst.held = false;
            b[APB_ST] = 0;
        }
        return 1;
    }
    Write16(device, 10, 0x100);
    // Held already, or a hold waits for the chip: one hold at a time.
    if (inst.held || inst.holdBlock != 0)
    {
        b[APB_OPCODE] = L2_FMA_CONFIRM;
        return 1;
    }
    b[APB_ST] = 0;
    LockLists(device);
    if (!FirstBusy(device, kHighSend) && !FirstBusy(device, kLowSend))
    {
        // The chip works on nothing: it takes no new request from now on.
        b[APB_OPCODE] = L2_FMA_CONFIRM;
        TakeBackResources(device);
        Append(device, kReturned, block);
        UnlockLists(device);
        Write16(device, 4, 0x2000);
        inst.held = true;
        return 0;
    }
    // The chip finishes the request it works on first and then reports request bit 12. Its
    // report is cleared and enabled while the lists are locked, so that it cannot be lost.
    // The block keeps its request code until then.
    Write16(device, 6, 0x1000);
    MaskRequestBit(device, 0x1000, false);
    inst.holdBlock = block;
    UnlockLists(device);
    drv_start_timer(device, 4, kHoldBound);
    return 0;
}

void amp_hold_event(L2Device* device)
{
    amp_instance& inst = device->amp;
    if (inst.holdBlock == 0)
        return;
    LockLists(device);
    TakeBackResources(device);
    UnlockLists(device);
    // Blocks taken back go to their owners first; the report is served on a later pass.
    if ((Read16(device, 6) & 0x2000) != 0)
        return;
    MaskRequestBit(device, 0x1000, true);
    Write16(device, 6, 0x1000);
    drv_stop_timer(device, 4);
    const ULONG block = inst.holdBlock;
    inst.holdBlock = 0;
    inst.held = true;
    device->memory[block + APB_OPCODE] = L2_FMA_CONFIRM;
    LockLists(device);
    Append(device, kLowDone, block);
    UnlockLists(device);
}

void amp_hold_timeout(L2Device* device)
{
    const ULONG block = device->amp.holdBlock;
    if (block == 0)
        return;
    // The chip did not stop within the bound: the hold is withdrawn and the request comes
    // back as still in use. It is handed back here, since such a chip may raise no interrupt.
    SBUS_TRACE(TRC_ERROR, kAmp, "amp_hold_timeout()", "chip did not report its hold");
    ForgetHold(device);
    device->memory[block + APB_OPCODE] = L2_FMA_CONFIRM;
    device->memory[block + APB_ST] = 5;
    user_callback(device, block);
}

BYTE amp_response_bound(L2Device* device, USHORT value)
{
    if (value <= 10 || value >= 1024)
        return 11;
    amp_instance& inst = device->amp;
    if (inst.openedMark != AMP_MARK || !inst.online || inst.params.stationKind != 0)
        return 6;
    inst.params.trdy = static_cast<USHORT>(std::min(value + 2, 1023));
    Write16(device, 24, inst.params.trdy);
    return 0;
}

BYTE amp_dp_service(L2Device* device, BYTE svc, const BYTE* apb)
{
    amp_instance& inst = device->amp;
    if (inst.mode_word_4 != 0x2000)
        return 11;
    switch (svc)
    {
    case 17:
    case 18:
    {
        const bool on = svc == 17;
        if ((inst.status14 != 0) == on)
            return 11;
        inst.status14 = on ? 1 : 0;
        if (on)
        {
            Write16(device, 6, 0x4000);
            inst.mask &= static_cast<USHORT>(~0x4000);
        }
        else
            inst.mask |= 0x4000;
        Write16(device, 2, inst.mask);
        return 0;
    }
    default:
        (void)apb;
        return 11;
    }
}

BYTE amp_watchdog(L2Device* device, USHORT newValue, USHORT* oldValue)
{
    LockLists(device);
    *oldValue = static_cast<USHORT>(Link(device, 40) - 1);
    if (newValue != 0xFFFF)
        SetLink(device, 40, static_cast<USHORT>(newValue + 1));
    UnlockLists(device);
    Write16(device, 12, 0x10);
    return 0;
}

// --- The driver's own requests to the machine -------------------------------------------------

BYTE sap_activate(L2Device* device, const SapEntry& entry)
{
    SBUS_TRACE(TRC_DETAIL, kAmp, "sap_activate()", "SAP nr. 0x%2x\n", entry.sap);
    try
    {
        return amp_sap_activate(device, entry.sap, entry.bytes, entry.kind != 0);
    }
    catch (const AmpError&)
    {
        error_handler(device, L2_ERR_MACHINE);
        return 0x0B;
    }
}

ULONG sap_deactivate(L2Device* device, const SapEntry& entry)
{
    sap_withdraw_indications(device, entry.sap);
    sap_withdraw_replies(device, entry.sap);
    const ULONG status = device->l2_online_status;
    if (status == 1 || status == 3 || status == 5)
        amp_sap_deactivate(device, entry.sap);
    else
        SBUS_TRACE(TRC_DETAIL, kAmp, "sap_deactivate()", "l2_online_status = 0x%8x\n", static_cast<unsigned>(status));
    SBUS_TRACE(TRC_DETAIL, kAmp, "sap_deactivate()", "SAP nr. 0x%2x\n", entry.sap);
    return 0;
}

ULONG sap_withdraw_indications(L2Device* device, BYTE sap)
{
    const ULONG status = device->l2_online_status;
    if (status != 1 && status != 3 && status != 5)
        return device->l2_error_status;
    // Every receive resource lent on the SAP comes back from the chip, withdrawn.
    for (Iop& iop : device->elements)
    {
        if (!iop.inUse || iop.queued || iop.exch == 0 || (iop.opcode & L2_OPCODE_MASK) != L2_FLC_REQUEST ||
            !receive_resource(iop.req_fc))
            continue;
        BYTE* exch = device->memory + iop.exch;
        if (exch[APB_LSAP] != sap)
            continue;
        flc_withdraw(device, &iop);
    }
    return 0;
}

ULONG sap_withdraw_replies(L2Device* device, BYTE sap)
{
    const ULONG status = device->l2_online_status;
    if (status != 1 && status != 3 && status != 5)
        return device->l2_error_status;
    for (Iop& iop : device->elements)
    {
        if (iop.inUse && !iop.queued && iop.exch != 0 && (iop.opcode & L2_OPCODE_MASK) == L2_FLC_REQUEST &&
            (iop.req_fc & 0x8F) % 4 == 1 && device->memory[iop.exch + APB_LSAP] == sap)
            flc_withdraw_reply(device, &iop);
    }
    return 0;
}

ULONG exchange_withdraw(L2Device* device, ULONG exch)
{
    amp_withdraw(device, exch);
    return 0;
}

BYTE event_provide(L2Device* device, BYTE* block, BYTE length)
{
    BYTE count = 0;
    for (USHORT i = 0; i < device->amp.eventRead && count < length; ++i)
    {
        // The reason of the driver's own start or stop is no bus event.
        if (device->ampEvents[i] != 0x21)
            block[count++] = device->ampEvents[i];
    }
    device->amp.eventRead = 0;
    return count;
}

void las_trigger_provide(L2Device* device)
{
    device->lasTrigger = true;
}
} // namespace l2
