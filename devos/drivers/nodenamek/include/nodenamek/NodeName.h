// The node naming driver: a transport-style driver that binds one link-layer driver of the
// DP class, runs one naming channel on it and, through its station request engine, reads a
// station's diagnosis or gives a station a new bus address, confirmed by a diagnosis read at
// the new address 3000 ms later.
#pragma once

#include <kernel/IoManager.h>
#include <kernel/KeDpc.h>

#include <atomic>
#include <string>

namespace nodenamek
{
inline constexpr ULONG SCP_AWAIT_VARNE_MSG = 0x88012010;
inline constexpr ULONG SCP_SEND = 0x88012014;
inline constexpr ULONG SCP_RECEIVE = 0x88012018;
inline constexpr ULONG SCP_OPEN = 0x88012040;
inline constexpr ULONG SCP_OPEN_ASYNC = 0x88012060;

inline constexpr char kNamingClass[] = "{5086A7A8-8A13-410D-86D1-5D01E6BC506B}";
inline constexpr char kDpL2Class[] = "{89029B4E-74E5-4D63-AB12-018281CC0600}";
inline constexpr char16_t kNamingUnit[] = u"nodenamek";
inline constexpr ULONG NN_RESULT = 0xB70C0000;

// Codes (a channel error is NN_RESULT | code; a block's response word holds the bare code).
inline constexpr WORD NN_FAILED = 0x16;
inline constexpr WORD NN_CHANNEL_OPEN = 0xE1;
inline constexpr WORD NN_JOB_OUTSTANDING = 0xE2;
inline constexpr WORD NN_BAD_CLASS = 0xF5;
inline constexpr WORD NN_BAD_SERVICE = 0xF6;
inline constexpr WORD NN_SHORT_BUFFER = 0xF7;
inline constexpr WORD NN_NO_MEMORY = 0x12A;
inline constexpr WORD NN_ENGINE_REFUSED = 0x321;
inline constexpr WORD NN_NO_BUSPAR = 0x14;
inline constexpr WORD NN_NO_ROOM = 0x15;
inline constexpr WORD NN_NO_TIMER = 0x300;
inline constexpr WORD NN_NO_PATH = 0x381;
inline constexpr WORD NN_NO_L2 = 0x382;

// Engine answers.
inline constexpr WORD DRX_OK = 0x21;
inline constexpr WORD DRX_WRONG_ID = 0x8020;
inline constexpr WORD DRX_BUSY = 0x8021;
inline constexpr WORD DRX_NOT_OPEN = 0x8022;
inline constexpr WORD DRX_BAD_PARAMETER = 0x8023;
inline constexpr WORD DRX_UNEXPECTED = 0x8025;
inline constexpr WORD DRX_NO_ANSWER = 0x8026;
inline constexpr WORD DRX_BAD_LENGTH = 0x8028;
inline constexpr WORD DRX_NEGATIVE = 0x8030;
inline constexpr WORD DRX_SHORT_DIAGNOSIS = 0x8031;
inline constexpr WORD DRX_ALREADY_OPEN = 0x8042;
inline constexpr BYTE DRX_INSTANCE = 14;

// Naming request block offsets.
inline constexpr ULONG NB_CLASS = 12;
inline constexpr ULONG NB_SERVICE = 13;
inline constexpr ULONG NB_RESPONSE = 14;
inline constexpr ULONG NB_LENGTH = 16;
inline constexpr ULONG NB_ROOM = 19;
inline constexpr ULONG NB_OFFSET = 21;
inline constexpr ULONG NB_SET_ROOM = 28;
inline constexpr ULONG NB_SET_OFFSET = 30;
inline constexpr ULONG NB_BUSPAR_READ = 34;
inline constexpr ULONG NB_STATION = 38;
inline constexpr ULONG NB_NEW_ADDRESS = 39;
inline constexpr ULONG NB_LOCK = 40;
inline constexpr ULONG NB_IDENT = 41;
inline constexpr ULONG NB_FDL_STATUS = 60;
inline constexpr ULONG NB_MAX = 600;

struct UserTransportInfo
{
    LONG handle = -1;
    WORD dev_id = 0;
    IRP* cur_irp = nullptr;
    IRP* async_irp = nullptr;
    BYTE async_pending = 0;
    LONG packets_to_report = 0;
};

using TimerCallback = void (*)(PVOID context);
// The callback of a held link-layer request, called with its block under MxGlobal.
using L2Callback = void (*)(BYTE* apb);

struct TimerSlot
{
    WORD number = 0;
    KSEMAPHORE semaphore;
    KDPC dpc;
    KTIMER timer;
    HANDLE_THREAD thread = nullptr;
    ULONG time = 0;
    TimerCallback callback = nullptr;
    PVOID context = nullptr;
    std::atomic<BYTE> installed{0};
};

// Driver entry and the routines other tests reach.
NTSTATUS NodenamekDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);

// Shell operations offered to the channel and the engine (MxGlobal held).
LONG CallL2VxDOpen(const std::u16string& profile, WORD devId);
LONG CallL2VxDClose(LONG l2Handle, WORD devId);
// 1 confirmed at once, 0 the callback comes later, -1 no channel or failed.
LONG CallL2VxDReq(LONG channel, BYTE* apb, L2Callback callback);
WORD drx_start_timer(ULONG ms, PVOID context, TimerCallback callback);
void drx_cancel_timer(WORD slot);
void SemaphoreWait(KSEMAPHORE* semaphore);
// As SemaphoreWait with a limit; false when it ran out.
bool SemaphoreWaitFor(KSEMAPHORE* semaphore, LONG milliseconds);
void signal_l4_ready(LONG handle, UserTransportInfo* user);
void deinit_tran_device(WORD devId);
void ReleaseL2(WORD devId);

// Naming channel.
void VxdInit();
// Frees the pools' link-layer blocks (device removal).
void VxdExit();
// The link-layer handle of the open channel, or -1.
LONG ChannelL2Handle(LONG channel);
int SCP_open(const std::u16string& name, WORD devId, UserTransportInfo* user, ULONG* error);
int SCP_close(LONG handle, ULONG* error);
LONG SCP_send(LONG handle, ULONG length, const BYTE* block);
LONG SCP_receive(LONG handle, ULONG* count, ULONG room, BYTE* buffer);
// The channel's last error (NN_RESULT | code), for the shell and tests.
ULONG ChannelError();
bool GlobalFailure();

// Station request engine.
struct DRX_REQUEST
{
    BYTE service = 0;
    BYTE instance = 0;
    void* job = nullptr;
    void (*completion)(DRX_REQUEST* request) = nullptr;
    BYTE station = 0;
    BYTE* data = nullptr;
    WORD length = 0;
    BYTE* answer = nullptr;
    WORD room = 0;
    BYTE new_address = 0;
    BYTE flag = 0;
    WORD ident = 0;
    WORD result = 0;
    BYTE* block = nullptr; // the link-layer block in use (29 bytes)
};

struct DRX_PARAM
{
    BYTE tag = 0x21;
    BYTE instance = DRX_INSTANCE;
    void (*first_notification)() = nullptr;
    void (*second_notification)() = nullptr;
    WORD (*request_timer)(ULONG ms) = nullptr;
    void (*open_confirmation)(WORD result) = nullptr;
    void (*fatal_error)(WORD kind, WORD code, WORD reason, WORD detail) = nullptr;
    ULONG request_time = 1000;
    BYTE own_address = 0;
    BYTE class_a = 0x20;
    BYTE class_b = 0x40;
    LONG channel = 0;
    BYTE* blocks[7] = {};
    BYTE* buffers[2] = {};
};

// Clears the engine's marks when a channel binds it.
void drx_bind();
WORD drx_open(DRX_PARAM* param);
WORD drx_request(DRX_REQUEST* request);
WORD drx_timeout();
WORD drx_close(BYTE instance);
} // namespace nodenamek
