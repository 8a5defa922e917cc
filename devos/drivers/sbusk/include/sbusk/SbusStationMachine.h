// The station protocol machine: the task table shared by all soft devices, the station
// block of each soft device with its station control block in the station memory, the
// machine's commands (initialise, attach, detach, start / stop, task registration), the
// requests a soft device hands to its station (receive buffers, sends, station management
// with the live-list buffers) and the poll that hands the softbus's answers to the tasks.
#pragma once

#include <kernel/KeTypes.h>

#include <deque>
#include <mutex>

inline constexpr int AMPRO_TASKS = 96;
inline constexpr int AMPRO_SAPS = 255; // SAP numbers 0 to the highest SAP number + 1
inline constexpr int AMPRO_LIVE_LIST = 127;
inline constexpr USHORT AMPRO_VALID = 0xABCD;
inline constexpr BYTE AMPRO_TASK_MARK = 0xAB;

// Fatal errors of the machine: they abort the current call through the engine's recovery.
inline constexpr LONG AMPRO_FATAL_LAYOUT = 0x01;
inline constexpr LONG AMPRO_FATAL_NOT_INITIALISED = 0x41;
inline constexpr LONG AMPRO_FATAL_NOT_ATTACHED = 0x42;
inline constexpr LONG AMPRO_FATAL_BAD_TASK = 0x43;
inline constexpr LONG AMPRO_FATAL_BAD_COMMAND = 0x44;
inline constexpr LONG AMPRO_FATAL_BAD_KIND = 0x46;
inline constexpr LONG AMPRO_FATAL_BAD_SEND = 0x47;
inline constexpr LONG AMPRO_FATAL_BAD_RECEIVE = 0x48;
inline constexpr LONG AMPRO_FATAL_BAD_MODE = 0x49;
inline constexpr LONG AMPRO_FATAL_BAD_SERVICE = 0x4A;
inline constexpr LONG AMPRO_FATAL_OUT_OF_REACH = 0x91;

// Message kinds as the machine uses them.
inline constexpr BYTE AMPRO_KIND_DATA_LINK = 0x00;
inline constexpr BYTE AMPRO_KIND_CONFIRM = 0x01;
inline constexpr BYTE AMPRO_KIND_INDICATION_2 = 0x02;
inline constexpr BYTE AMPRO_KIND_INDICATION_1 = 0x03;
inline constexpr BYTE AMPRO_KIND_SEND_2 = 0x04;
inline constexpr BYTE AMPRO_KIND_SEND_1 = 0x05;
inline constexpr BYTE AMPRO_KIND_CONFIRM_2 = 0x06;
inline constexpr BYTE AMPRO_KIND_CONFIRM_1 = 0x07;
inline constexpr BYTE AMPRO_KIND_MANAGEMENT_DONE = 0x0D;
inline constexpr BYTE AMPRO_KIND_MANAGEMENT = 0x10;
inline constexpr BYTE AMPRO_KIND_LIVE_LIST = 0x11;
inline constexpr BYTE AMPRO_KIND_WITHDRAWN = 0x12;
inline constexpr BYTE AMPRO_KIND_FREE = 0xFF;

struct AMPRO_STATION;

// A message between a soft device's engine, its station and the softbus. Positions are
// relative to the base of the station's control block.
struct AMPRO_MESSAGE
{
    BYTE kind = 0;
    BYTE task = 0;
    BYTE service = 0; // data-link service, or the management code for kind 0x10
    BYTE status = 0;
    BYTE address = 0;
    BYTE localSap = 0;
    BYTE remoteSap = 0;
    BYTE addressHigh = 0; // bit 7 of the address, remembered at a send
    BYTE* data = nullptr;
    USHORT length = 0;
    BYTE* reply = nullptr;
    USHORT replyLength = 0;
    ULONG dataPosition = 0;
    ULONG replyPosition = 0;
    // Management fields: SAP settings and the change mask.
    BYTE mask = 0;
    USHORT maxLength = 0;
    BYTE access = 0;
    BYTE sapRemote = 0;
    BYTE sapService = 0;
    USHORT configuredLength = 0;
    // A live-list buffer's marks and its pending live-list request.
    BYTE answered = 0;
    BYTE fullCopy = 0;
    BYTE inUse = 0;
    BYTE withdrawn = 0;
    AMPRO_MESSAGE* pending = nullptr;
};

struct AMPRO_SAP
{
    std::deque<AMPRO_MESSAGE*> receive; // receive buffers
    USHORT maxLength = 0;
    USHORT configuredLength = 0;
    BYTE access = 0x7F;
    BYTE remoteSap = 0xFE; // 0xFE: the SAP is free
    BYTE service = 0;
};

// The station control block: what the softbus and the station share.
struct AMPRO_SCB
{
    USHORT version = 0;
    USHORT flags = 0; // bit 0 live list changed, bit 1 queues changed
    BYTE result = 0;
    BYTE state = 0;
    BYTE highestSap = 0;
    BYTE layout = 0; // byte 7
    BYTE moving = 0;
    BYTE headerLength[2] = {};
    BYTE byteB9 = 0;
    BYTE liveList[AMPRO_LIVE_LIST] = {}; // per address: bit 2 in the ring, bit 3 changed
    std::deque<AMPRO_MESSAGE*> send1, send2, receive1, receive2, liveListBuffers;
    AMPRO_SAP saps[AMPRO_SAPS];
};

// The station block of one soft device.
struct AMPRO_STATION
{
    BYTE kind = 4;
    BYTE highestAddress = 126;
    USHORT reserved = 0;
    BYTE headerLength[2] = {2, 1};
    void* context = nullptr;
    BYTE setting = 16;
    BYTE highestSap = 253;
    AMPRO_SCB* control = nullptr;
    USHORT attachMark = 0;
    BYTE parametersSet = 0;
    BYTE tasks = 0;
    BYTE online = 0;
    BYTE liveListChanged = 0;
    BYTE parameters[48] = {};
    const void* startCommand = nullptr;
    USHORT pendingStatus = 0xFFFF;
    BYTE inRing = 0;
    BYTE ownStatusAnswered = 0;
    BYTE resendOwnStatus = 0;
    BYTE stationStatus = 1;
    BYTE changeCount = 0;
    BYTE* base = nullptr; // start of the station memory: positions are relative to it
    AMPRO_MESSAGE ownStatus;
    std::mutex lock; // the station lock, shared with the softbus
};

using AMPRO_HANDLER = void (*)(AMPRO_STATION* station, AMPRO_MESSAGE* message);

struct AMPRO_TASK
{
    AMPRO_STATION* owner = nullptr;
    BYTE* ownerFlag = nullptr;
    AMPRO_HANDLER handler = nullptr;
    BYTE nextId = 0;
    BYTE mark = 0;
    AMPRO_MESSAGE* liveListBuffer = nullptr;
};

// A command record of the engine.
struct AMPRO_COMMAND
{
    BYTE command = 0;
    BYTE task = 0;
    BYTE mode = 0; // mode of 0x84, next id of 0x90, count of 0x87 and 0x88
    BYTE result = 0;
    void* first = nullptr;            // task table (0x80), station block (0x82 to 0x88), handler (0x90)
    void* second = nullptr;           // parameter block (0x84), owner flag (0x90)
    AMPRO_STATION* station = nullptr; // the owner of a task (0x90)
    BYTE direction = 0;
    BYTE registration = 0;
    USHORT entries = 0;
};

// What the softbus does for a station, and the wake-up of the device's event thread.
struct AMPRO_SOFTBUS
{
    void (*add)(AMPRO_STATION* station) = nullptr;
    void (*remove)(AMPRO_STATION* station) = nullptr;
    void (*send)(AMPRO_STATION* station) = nullptr;
    void (*signal)(AMPRO_STATION* station) = nullptr;
};

void ampro_set_softbus(const AMPRO_SOFTBUS& calls);
// The calls the machine makes now (a test stands in for the softbus with them).
AMPRO_SOFTBUS ampro_softbus();

// Each entry runs under the engine's recovery: 0, or the fatal error that aborted it (the
// engine then puts the soft device into phase 9). The caller holds the soft device's engine
// lock, and global mutex A for the commands that change the shared task table (0x82, 0x83,
// 0x90, 0x91).
LONG ampro_command(AMPRO_COMMAND* command);
LONG ampro_request(AMPRO_STATION* station, AMPRO_MESSAGE* message);
LONG ampro_poll(AMPRO_STATION* station);
// Queues the own status message, or asks for its resend while it is being confirmed.
LONG ampro_send_own_status(AMPRO_STATION* station);

// The last fatal error and the opcode of the request at hand (0 when none).
LONG ampro_last_error();
BYTE ampro_last_opcode();
// The machine's validity mark and number of attached stations.
USHORT ampro_valid_mark();
int ampro_attached_stations();
