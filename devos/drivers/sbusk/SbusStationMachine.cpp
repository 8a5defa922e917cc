// The station protocol machine of the soft devices.
#include <sbusk/SbusStationMachine.h>

#include <ktrace/KTrace.h>

#include <algorithm>
#include <cstring>

namespace
{

// A fatal error on its way to the entry's recovery point.
struct AmproFatal
{
    LONG value;
};

struct AmproMachine
{
    AMPRO_TASK* table = nullptr;
    BYTE highestTask = 0;
    BYTE attached = 0;
    USHORT valid = 0;
    BYTE settings[5] = {};
    LONG lastError = 0;
    BYTE lastOpcode = 0;
    AMPRO_SOFTBUS softbus;
};

AmproMachine g_ampro;

// Reports the fatal error, with the request's opcode when a request is at hand, and ends
// the machine's current work at the engine's recovery point.
[[noreturn]] void ampro_error(LONG value, const AMPRO_MESSAGE* message = nullptr)
{
    g_ampro.lastError = value;
    g_ampro.lastOpcode = message ? message->kind : 0;
    if (message != nullptr)
        SBUS_TRACE(TRC_ERROR, "**L2DRV", "ampro_error()", "error nr. 0x%2x with apb opc 0x%2x\n",
                   static_cast<unsigned>(value), static_cast<unsigned>(message->kind));
    else
        SBUS_TRACE(TRC_ERROR, "**L2DRV", "ampro_error()", "error nr. 0x%2x\n", static_cast<unsigned>(value));
    throw AmproFatal{value};
}

void AmproSignal(AMPRO_STATION* station)
{
    {
        std::lock_guard<std::mutex> guard(station->lock);
        station->control->flags |= 2;
    }
    if (g_ampro.softbus.signal)
        g_ampro.softbus.signal(station);
}

void AmproSoftbusSend(AMPRO_STATION* station)
{
    if (g_ampro.softbus.send)
        g_ampro.softbus.send(station);
}

bool AmproTaskValid(BYTE id)
{
    return g_ampro.table && id <= g_ampro.highestTask && g_ampro.table[id].mark == AMPRO_TASK_MARK;
}

void AmproRequireAttached(const AMPRO_STATION* station)
{
    if (!station || station->kind != 4 || station->attachMark != AMPRO_VALID)
        ampro_error(AMPRO_FATAL_NOT_ATTACHED);
}

USHORT AmproWord(const AMPRO_STATION* station, int offset)
{
    return static_cast<USHORT>(station->parameters[offset] | station->parameters[offset + 1] << 8);
}

// The station status changes; the count steps with every change to 1.
void AmproSetStatus(AMPRO_STATION* station, BYTE status)
{
    if (status == 1 && station->stationStatus != 1)
        ++station->changeCount;
    station->stationStatus = status;
}

void AmproNotInRing(AMPRO_STATION* station)
{
    station->inRing = 0;
    AmproSetStatus(station, AmproWord(station, 0x19) ? 3 : 1);
}

ULONG AmproPosition(const AMPRO_STATION* station, const BYTE* pointer)
{
    return pointer && station->base ? static_cast<ULONG>(pointer - station->base) : 0;
}

BYTE* AmproPointer(const AMPRO_STATION* station, ULONG position)
{
    return station->base ? station->base + position : nullptr;
}

void AmproOwnStatus(AMPRO_STATION* station)
{
    AMPRO_MESSAGE& own = station->ownStatus;
    if (own.kind == AMPRO_KIND_SEND_2)
        return;
    if (own.kind == AMPRO_KIND_CONFIRM_2)
    {
        station->resendOwnStatus = 1;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(station->lock);
        own.kind = AMPRO_KIND_SEND_2;
        own.address = station->parameters[0];
        station->control->send2.push_front(&own);
    }
    AmproSoftbusSend(station);
}

void AmproInitStation(AMPRO_STATION* station)
{
    AMPRO_SCB* cb = station->control;
    cb->version = 2;
    cb->flags = 0;
    cb->result = 0x44;
    cb->state = 4;
    cb->highestSap = station->highestSap;
    cb->layout = 0;
    cb->moving = 0;
    for (int i = 0; i < 2; ++i)
        cb->headerLength[i] = station->headerLength[i] == 16 ? 0 : station->headerLength[i];
    cb->byteB9 = 0;
    std::memset(cb->liveList, 0, sizeof cb->liveList);
    cb->send1.clear();
    cb->send2.clear();
    cb->receive1.clear();
    cb->receive2.clear();
    cb->liveListBuffers.clear();
    for (AMPRO_SAP& sap : cb->saps)
        sap = AMPRO_SAP{};
    station->online = 0;
    station->parametersSet = 0;
    std::memset(station->parameters, 0, sizeof station->parameters);
    station->startCommand = nullptr;
    station->pendingStatus = 0xFFFF;
    station->inRing = 0;
    station->ownStatusAnswered = 0;
    station->resendOwnStatus = 0;
    station->stationStatus = 1;
    station->changeCount = 0;
    station->liveListChanged = 0;
    station->ownStatus = AMPRO_MESSAGE{};
    station->ownStatus.kind = AMPRO_KIND_FREE;
    station->ownStatus.service = 4;
}

// Every queued send returns to its receive queue as a confirmation with status 5.
void AmproFlushSends(AMPRO_STATION* station)
{
    AMPRO_SCB* cb = station->control;
    std::lock_guard<std::mutex> guard(station->lock);
    auto flush = [](std::deque<AMPRO_MESSAGE*>& sends, std::deque<AMPRO_MESSAGE*>& receives, BYTE kind)
    {
        while (!sends.empty())
        {
            AMPRO_MESSAGE* message = sends.front();
            if (message->kind != kind)
                ampro_error(AMPRO_FATAL_BAD_SEND, message);
            sends.pop_front();
            message->kind = static_cast<BYTE>(kind + 2);
            message->status = 5;
            receives.push_back(message);
        }
    };
    flush(cb->send1, cb->receive1, AMPRO_KIND_SEND_1);
    flush(cb->send2, cb->receive2, AMPRO_KIND_SEND_2);
}

void AmproStartStop(AMPRO_COMMAND* command, AMPRO_STATION* station)
{
    const BYTE* block = static_cast<const BYTE*>(command->second);
    if (!block && station->parametersSet != AMPRO_TASK_MARK)
    {
        command->result = 0x12;
        return;
    }
    if (block && block[0] > 126)
    {
        command->result = 0x13;
        return;
    }
    BYTE mode = command->mode;
    if (block)
    {
        mode |= 0x10;
        if (station->parametersSet != AMPRO_TASK_MARK || station->parameters[0] != block[0])
            mode |= 0x08;
        std::memcpy(station->parameters, block, sizeof station->parameters);
        station->parametersSet = AMPRO_TASK_MARK;
    }
    station->startCommand = command;
    {
        std::lock_guard<std::mutex> guard(station->lock);
        std::memset(station->control->liveList, 0, sizeof station->control->liveList);
    }
    if (mode & 0x08)
    {
        AmproFlushSends(station);
        AmproSignal(station);
    }
    station->online = mode & 1;
    AmproNotInRing(station);
    switch (mode & 0xE7)
    {
    case 1:
        if (g_ampro.softbus.add)
            g_ampro.softbus.add(station);
        break;
    case 0:
        if (g_ampro.softbus.remove)
            g_ampro.softbus.remove(station);
        break;
    default:
        AmproSoftbusSend(station);
        break;
    }
}

// Command 0x80: the machine takes the task table, every entry cleared; result 0.
void station_init(AMPRO_COMMAND* command)
{
    g_ampro.table = static_cast<AMPRO_TASK*>(command->first);
    command->entries = static_cast<USHORT>(std::clamp<int>(command->entries, 1, AMPRO_TASKS));
    for (int id = 0; id < command->entries; ++id)
        g_ampro.table[id] = AMPRO_TASK{};
    g_ampro.highestTask = static_cast<BYTE>(command->entries - 1);
    g_ampro.attached = 0;
    g_ampro.valid = AMPRO_VALID;
    g_ampro.settings[0] = 16;
    g_ampro.settings[1] = 12;
    g_ampro.settings[2] = 16;
    g_ampro.settings[3] = 16;
    g_ampro.settings[4] = 1;
}

// Command 0x81: result 1 while stations are attached; else the task table goes back in the
// record and the machine is cleared.
void station_shutdown(AMPRO_COMMAND* command)
{
    if (g_ampro.valid != AMPRO_VALID)
        ampro_error(AMPRO_FATAL_NOT_INITIALISED);
    if (g_ampro.attached)
    {
        command->result = 1;
        return;
    }
    command->first = g_ampro.table;
    g_ampro.table = nullptr;
    g_ampro.highestTask = 0;
    g_ampro.valid = 0;
    std::memset(g_ampro.settings, 0, sizeof g_ampro.settings);
}

// Command 0x90: a task for an attached station. Registration 0 with the id in the result,
// 1 when the record names no owner, 2 when no entry is free in the direction asked.
void station_register_task(AMPRO_COMMAND* command)
{
    if (g_ampro.valid != AMPRO_VALID)
        ampro_error(AMPRO_FATAL_NOT_INITIALISED);
    if (!command->station)
    {
        command->registration = 1;
        return;
    }
    int found = -1;
    if (command->direction == 1)
    {
        for (int id = 0; id < 32 && id <= g_ampro.highestTask && found < 0; ++id)
            if (g_ampro.table[id].mark != AMPRO_TASK_MARK)
                found = id;
    }
    else
    {
        for (int id = g_ampro.highestTask; id >= 0 && found < 0; --id)
            if (g_ampro.table[id].mark != AMPRO_TASK_MARK)
                found = id;
    }
    if (found < 0)
    {
        command->registration = 2;
        return;
    }
    AmproRequireAttached(command->station);
    AMPRO_TASK& task = g_ampro.table[found];
    task.owner = command->station;
    task.ownerFlag = static_cast<BYTE*>(command->second);
    if (task.ownerFlag)
        *task.ownerFlag = 1;
    task.handler = reinterpret_cast<AMPRO_HANDLER>(command->first);
    task.nextId = command->mode;
    task.mark = AMPRO_TASK_MARK;
    task.liveListBuffer = nullptr;
    command->registration = 0;
    command->result = static_cast<BYTE>(found);
    ++command->station->tasks;
}

// Command 0x91: the task's entry is cleared and its next id goes back in the record.
void station_unregister_task(AMPRO_COMMAND* command)
{
    if (!AmproTaskValid(command->task))
        ampro_error(AMPRO_FATAL_BAD_TASK);
    AMPRO_TASK& task = g_ampro.table[command->task];
    if (task.owner && task.owner->tasks)
        --task.owner->tasks;
    if (task.ownerFlag)
        *task.ownerFlag = 0;
    command->task = task.nextId;
    task = AMPRO_TASK{};
}

void AmproCommand(AMPRO_COMMAND* command)
{
    command->result = 0;
    switch (command->command)
    {
    case 0x80:
        station_init(command);
        return;
    case 0x81:
        station_shutdown(command);
        return;
    case 0x82:
    {
        if (g_ampro.valid != AMPRO_VALID)
            ampro_error(AMPRO_FATAL_NOT_INITIALISED);
        auto* station = static_cast<AMPRO_STATION*>(command->first);
        if (!station || station->kind != 4)
            command->result = 2;
        else if (station->headerLength[0] < 1 || station->headerLength[0] > 16)
            command->result = 4;
        else if (station->headerLength[1] < 1 || station->headerLength[1] > 16)
            command->result = 5;
        else if (station->highestSap >= 0xFE || !station->control)
            command->result = 6;
        else
        {
            ++g_ampro.attached;
            station->tasks = 0;
            station->online = 0;
            AmproInitStation(station);
            station->attachMark = AMPRO_VALID;
        }
        return;
    }
    case 0x83:
    {
        auto* station = static_cast<AMPRO_STATION*>(command->first);
        AmproRequireAttached(station);
        if (station->tasks)
            command->result = 0x0D;
        else if (station->online)
            command->result = 0x0E;
        else
        {
            --g_ampro.attached;
            station->attachMark = 0;
            station->parametersSet = 0;
            station->tasks = 0;
        }
        return;
    }
    case 0x84:
    {
        if (command->mode > 15)
            ampro_error(AMPRO_FATAL_BAD_MODE);
        auto* station = static_cast<AMPRO_STATION*>(command->first);
        AmproRequireAttached(station);
        AmproStartStop(command, station);
        return;
    }
    case 0x87:
    case 0x88:
        if (command->mode >= 2)
        {
            command->result = 0x27;
            return;
        }
        [[fallthrough]];
    case 0x85:
    case 0x86:
    {
        auto* station = static_cast<AMPRO_STATION*>(command->first);
        ampro_error(station && station->kind == 4 ? AMPRO_FATAL_BAD_COMMAND : AMPRO_FATAL_NOT_ATTACHED);
    }
    case 0x90:
        station_register_task(command);
        return;
    case 0x91:
        station_unregister_task(command);
        return;
    default:
        ampro_error(AMPRO_FATAL_BAD_COMMAND);
    }
}

// SAP number to table index: 0xFF is the default SAP, just above the highest SAP number.
int AmproSapIndex(const AMPRO_STATION* station, BYTE sap)
{
    int index = sap == 0xFF ? station->highestSap + 1 : sap;
    return index <= station->highestSap + 1 ? index : -1;
}

bool AmproDefaultSap(const AMPRO_STATION* station, int index)
{
    return index == station->highestSap + 1;
}

// The service filter as the SAP keeps it, and back.
BYTE AmproServiceIn(BYTE service)
{
    static const BYTE in[16] = {0, 7, 3, 5, 1, 6, 2, 12, 8, 9, 10, 11, 9, 10, 14, 4};
    return in[service & 0x0F];
}

BYTE AmproServiceOut(BYTE service)
{
    static const BYTE out[16] = {0, 4, 6, 2, 0x0F, 3, 5, 1, 8, 0x0C, 0x0D, 11, 7, 0x0F, 0x0F, 15};
    return static_cast<BYTE>(out[service & 0x0F] | (service & 0xB0));
}

void AmproQueueReceive2(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    {
        std::lock_guard<std::mutex> guard(station->lock);
        station->control->receive2.push_back(message);
    }
    AmproSignal(station);
}

// Copies the control block's live list into a buffer when it changed since the last copy.
void AmproCopyLiveList(AMPRO_STATION* station, AMPRO_MESSAGE* buffer)
{
    if ((!station->liveListChanged && !buffer->fullCopy) || !buffer->data)
        return;
    std::lock_guard<std::mutex> guard(station->lock);
    std::memcpy(buffer->data, station->control->liveList, std::min<size_t>(buffer->length, AMPRO_LIVE_LIST));
    station->liveListChanged = 0;
    buffer->fullCopy = 0;
}

BYTE AmproManagement(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    AMPRO_SCB* cb = station->control;
    AMPRO_TASK& task = g_ampro.table[message->task];
    const int index = AmproSapIndex(station, message->localSap);
    switch (message->service)
    {
    case 0: // SAP activate
    {
        if (index < 0)
            return 0x0B;
        AMPRO_SAP& sap = cb->saps[index];
        if (sap.remoteSap != 0xFE)
            return 6;
        if (message->sapService >= 16 || (AmproDefaultSap(station, index) && message->access != 0x7F))
            return 0x0B;
        // A remote SAP of 0xFE would leave the SAP looking free while it is in use.
        if (message->sapRemote == 0xFE)
            return 0x0B;
        std::lock_guard<std::mutex> guard(station->lock);
        sap.maxLength = message->maxLength;
        sap.configuredLength = message->maxLength;
        sap.access = message->access;
        sap.remoteSap = message->sapRemote;
        sap.service = AmproServiceIn(message->sapService);
        return 0;
    }
    case 1: // SAP deactivate
    {
        if (index < 0)
            return 0x0B;
        AMPRO_SAP& sap = cb->saps[index];
        if (sap.remoteSap == 0xFE)
            return 6;
        if (!sap.receive.empty())
            return 7;
        std::lock_guard<std::mutex> guard(station->lock);
        sap.access = 0x7F;
        sap.remoteSap = 0xFE;
        return 0;
    }
    case 2: // SAP change
    {
        if (index < 0)
            return 0x0B;
        AMPRO_SAP& sap = cb->saps[index];
        if (sap.remoteSap == 0xFE)
            return 6;
        const BYTE mask = message->mask;
        if (mask < 0x10)
            return 0x0B;
        if ((mask & 0x10) && message->maxLength > sap.configuredLength)
            return 0x0B;
        if ((mask & 0x20) && AmproDefaultSap(station, index) && message->access != 0x7F)
            return 0x0B;
        if ((mask & 0x40) &&
            (message->sapRemote == 0xFE || (message->sapRemote == 0xFF && AmproDefaultSap(station, index))))
            return 0x0B;
        if ((mask & 0x80) && message->sapService >= 16)
            return 0x0B;
        std::lock_guard<std::mutex> guard(station->lock);
        if (mask & 0x10)
            sap.maxLength = message->maxLength;
        if (mask & 0x20)
            sap.access = message->access;
        if (mask & 0x40)
            sap.remoteSap = message->sapRemote;
        if (mask & 0x80)
            sap.service = AmproServiceIn(message->sapService);
        return 0;
    }
    case 3: // SAP read
    {
        if (index < 0)
            return 0x0B;
        AMPRO_SAP& sap = cb->saps[index];
        std::lock_guard<std::mutex> guard(station->lock);
        message->sapService = AmproServiceOut(sap.service);
        sap.service &= static_cast<BYTE>(~0x30);
        message->access = sap.access;
        message->maxLength = sap.maxLength;
        message->configuredLength = sap.configuredLength;
        message->sapRemote = sap.remoteSap;
        return sap.remoteSap == 0xFE ? 6 : 0;
    }
    case 7: // live-list buffer register
        if (message->length < AMPRO_LIVE_LIST)
            return 0x0B;
        if (task.liveListBuffer)
            return 6;
        message->answered = 1;
        message->fullCopy = 1;
        message->pending = nullptr;
        message->inUse = 0;
        task.liveListBuffer = message;
        {
            std::lock_guard<std::mutex> guard(station->lock);
            cb->liveListBuffers.push_back(message);
        }
        station->liveListChanged = 1;
        return 0;
    case 10: // live-list buffer withdraw
    {
        AMPRO_MESSAGE* buffer = task.liveListBuffer;
        if (!buffer)
            return 6;
        task.liveListBuffer = nullptr;
        AMPRO_MESSAGE* pending = buffer->pending;
        buffer->pending = nullptr;
        {
            std::lock_guard<std::mutex> guard(station->lock);
            std::erase(cb->liveListBuffers, buffer);
            buffer->kind = AMPRO_KIND_LIVE_LIST;
            cb->receive2.push_back(buffer);
            if (pending)
                cb->receive2.push_back(pending);
        }
        AmproSignal(station);
        return 0;
    }
    case 11: // live-list request
    {
        AMPRO_MESSAGE* buffer = task.liveListBuffer;
        if (!buffer || buffer->pending)
            return 6;
        message->kind = AMPRO_KIND_LIVE_LIST;
        if (buffer->answered == 0)
        {
            buffer->answered = 1;
            AmproQueueReceive2(station, message);
        }
        else
            buffer->pending = message;
        return 0;
    }
    case 12: // live-list read
    {
        if (message->length <= station->highestAddress)
            return 0x0B;
        AMPRO_MESSAGE* buffer = task.liveListBuffer;
        if (!buffer)
            return 6;
        if (!station->online)
            return 4;
        AmproCopyLiveList(station, buffer);
        if (buffer->inUse)
            return 7;
        std::swap(message->data, buffer->data);
        std::swap(message->length, buffer->length);
        message->length = static_cast<USHORT>(station->highestAddress + 1);
        buffer->fullCopy = 1; // it now holds the user's old area
        message->address = station->parameters[0];
        return 0;
    }
    default:
        ampro_error(AMPRO_FATAL_BAD_SERVICE, message);
    }
}

void AmproDataLink(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    AMPRO_SCB* cb = station->control;
    auto answer = [message](BYTE status)
    {
        message->kind |= AMPRO_KIND_CONFIRM;
        message->status = status;
    };
    const int index = AmproSapIndex(station, message->localSap);
    if (message->service == 0)
    {
        if (index < 0)
            return answer(0x0B);
        AMPRO_SAP& sap = cb->saps[index];
        if (sap.remoteSap == 0xFE)
            return answer(6);
        if (message->length < sap.configuredLength)
            return answer(0x0B);
        message->dataPosition = AmproPosition(station, message->data);
        message->replyLength = 0;
        std::lock_guard<std::mutex> guard(station->lock);
        sap.receive.push_back(message);
        return;
    }
    if (message->service != 2)
        ampro_error(AMPRO_FATAL_BAD_SERVICE, message);
    message->kind = AMPRO_KIND_CONFIRM;
    if (index < 0)
    {
        message->status = 0x0B;
        return;
    }
    AMPRO_SAP& sap = cb->saps[index];
    if (sap.remoteSap == 0xFE)
    {
        message->status = 6;
        return;
    }
    if (sap.receive.empty())
    {
        message->status = 7;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(station->lock);
        std::deque<AMPRO_MESSAGE*> kept;
        for (AMPRO_MESSAGE* buffer : sap.receive)
        {
            if (buffer->kind >= 0x80)
            {
                // The softbus is filling it: it finishes the buffer itself.
                buffer->withdrawn = 1;
                kept.push_back(buffer);
                continue;
            }
            buffer->kind = AMPRO_KIND_WITHDRAWN;
            cb->receive2.push_back(buffer);
        }
        sap.receive.swap(kept);
    }
    AmproSignal(station);
    message->status = 0;
}

void AmproRequest(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    if (!AmproTaskValid(message->task))
        ampro_error(AMPRO_FATAL_BAD_TASK, message);
    AmproRequireAttached(station);
    if (g_ampro.table[message->task].owner != station)
        ampro_error(AMPRO_FATAL_NOT_ATTACHED, message);
    const auto* at = reinterpret_cast<const BYTE*>(message);
    if (!station->base || at < station->base || at + sizeof *message > station->base + 0x10000)
        ampro_error(AMPRO_FATAL_OUT_OF_REACH, message);
    switch (message->kind & 0x9F)
    {
    case AMPRO_KIND_DATA_LINK:
        AmproDataLink(station, message);
        return;
    case AMPRO_KIND_SEND_2:
    case AMPRO_KIND_SEND_1:
        message->addressHigh = message->address & 0x80;
        message->replyPosition = AmproPosition(station, message->reply);
        message->dataPosition = AmproPosition(station, message->data);
        {
            std::lock_guard<std::mutex> guard(station->lock);
            ((message->kind & 0x9F) == AMPRO_KIND_SEND_2 ? station->control->send2 : station->control->send1)
                .push_back(message);
        }
        AmproSoftbusSend(station);
        return;
    case AMPRO_KIND_MANAGEMENT:
    {
        const BYTE code = message->service;
        const BYTE status = AmproManagement(station, message);
        if (code == 11 && status == 0)
            return; // answered through receive queue 2
        message->kind = AMPRO_KIND_MANAGEMENT_DONE;
        message->status = status;
        return;
    }
    default:
        ampro_error(AMPRO_FATAL_BAD_KIND, message);
    }
}

void AmproHand(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    if (!AmproTaskValid(message->task))
        ampro_error(AMPRO_FATAL_BAD_TASK, message);
    AMPRO_TASK& task = g_ampro.table[message->task];
    message->task = task.nextId;
    if (task.handler)
        task.handler(station, message);
}

void AmproConvertBack(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    if (message->replyLength)
        message->reply = AmproPointer(station, message->replyPosition);
    if (message->data)
        message->data = AmproPointer(station, message->dataPosition);
}

void AmproPollLiveList(AMPRO_STATION* station)
{
    AMPRO_SCB* cb = station->control;
    std::deque<AMPRO_MESSAGE*> answers;
    bool sendOwn = false;
    {
        std::lock_guard<std::mutex> guard(station->lock);
        BYTE& own = cb->liveList[station->parameters[0] % AMPRO_LIVE_LIST];
        if (own & 0x08)
        {
            own &= static_cast<BYTE>(~0x08);
            if (cb->layout == 1)
                ampro_error(AMPRO_FATAL_LAYOUT);
            if (!(own & 0x04))
                AmproNotInRing(station);
            else
            {
                station->inRing = 1;
                AmproSetStatus(station, 1);
                if (AmproWord(station, 0x17))
                {
                    AmproSetStatus(station, 2);
                    sendOwn = true;
                }
            }
        }
        cb->flags &= static_cast<USHORT>(~1);
        for (AMPRO_MESSAGE* buffer : cb->liveListBuffers)
        {
            if (buffer->pending)
            {
                answers.push_back(buffer->pending);
                buffer->pending = nullptr;
                buffer->answered = 1;
            }
            else
                buffer->answered = 0;
        }
        for (AMPRO_MESSAGE* answer : answers)
            cb->receive2.push_back(answer);
        if (!answers.empty())
            cb->flags |= 2;
        station->liveListChanged = 1;
    }
    if (sendOwn)
        AmproOwnStatus(station);
}

AMPRO_MESSAGE* AmproTake(AMPRO_STATION* station, std::deque<AMPRO_MESSAGE*>& queue)
{
    std::lock_guard<std::mutex> guard(station->lock);
    if (queue.empty())
        return nullptr;
    AMPRO_MESSAGE* message = queue.front();
    queue.pop_front();
    return message;
}

void AmproPollQueues(AMPRO_STATION* station)
{
    AMPRO_SCB* cb = station->control;
    {
        std::lock_guard<std::mutex> guard(station->lock);
        cb->flags &= static_cast<USHORT>(~2);
    }
    for (;;)
    {
        while (AMPRO_MESSAGE* message = AmproTake(station, cb->receive1))
        {
            if (message->kind != AMPRO_KIND_INDICATION_1 && message->kind != AMPRO_KIND_CONFIRM_1)
                ampro_error(AMPRO_FATAL_BAD_RECEIVE, message);
            AmproConvertBack(station, message);
            if (message->kind == AMPRO_KIND_INDICATION_1)
                message->service &= 0x0F;
            AmproHand(station, message);
        }
        AMPRO_MESSAGE* message = AmproTake(station, cb->receive2);
        if (!message)
            return;
        if (message == &station->ownStatus)
        {
            message->kind = AMPRO_KIND_FREE;
            if (station->resendOwnStatus)
            {
                station->resendOwnStatus = 0;
                AmproOwnStatus(station);
            }
            else if (message->status == 0)
                station->ownStatusAnswered = 1;
            continue;
        }
        switch (message->kind)
        {
        case AMPRO_KIND_INDICATION_2:
        case AMPRO_KIND_CONFIRM_2:
            AmproConvertBack(station, message);
            break;
        case AMPRO_KIND_MANAGEMENT_DONE:
        case AMPRO_KIND_LIVE_LIST:
            break;
        case AMPRO_KIND_WITHDRAWN:
            if (message->data)
                message->data = AmproPointer(station, message->dataPosition);
            break;
        default:
            ampro_error(AMPRO_FATAL_BAD_RECEIVE, message);
        }
        AmproHand(station, message);
    }
}

template <typename Work> LONG AmproRecover(Work work)
{
    try
    {
        work();
        return 0;
    }
    catch (const AmproFatal& fatal)
    {
        return fatal.value;
    }
}

} // namespace

void ampro_set_softbus(const AMPRO_SOFTBUS& calls)
{
    g_ampro.softbus = calls;
}

AMPRO_SOFTBUS ampro_softbus()
{
    return g_ampro.softbus;
}

LONG ampro_command(AMPRO_COMMAND* command)
{
    return AmproRecover([command] { AmproCommand(command); });
}

LONG ampro_request(AMPRO_STATION* station, AMPRO_MESSAGE* message)
{
    return AmproRecover([station, message] { AmproRequest(station, message); });
}

LONG ampro_poll(AMPRO_STATION* station)
{
    return AmproRecover(
        [station]
        {
            AmproRequireAttached(station);
            USHORT flags;
            {
                std::lock_guard<std::mutex> guard(station->lock);
                flags = station->control->flags;
            }
            if (flags & 1)
                AmproPollLiveList(station);
            {
                std::lock_guard<std::mutex> guard(station->lock);
                flags = station->control->flags;
            }
            if (flags & 2)
                AmproPollQueues(station);
        });
}

LONG ampro_send_own_status(AMPRO_STATION* station)
{
    return AmproRecover(
        [station]
        {
            AmproRequireAttached(station);
            AmproOwnStatus(station);
        });
}

LONG ampro_last_error()
{
    return g_ampro.lastError;
}
BYTE ampro_last_opcode()
{
    return g_ampro.lastOpcode;
}
USHORT ampro_valid_mark()
{
    return g_ampro.valid;
}
int ampro_attached_stations()
{
    return g_ampro.attached;
}
