// The line and call notices of the telephony stand-in: a call object and a line object, each
// with the sinks that hear of it. Whoever drives the modem (the call worker) tells the call
// object what happens to the call (its states and the replies to the requests made of it)
// and the line object of incoming calls and of the line closing; every sink registered at
// that moment hears it, on the thread that tells it. The states, modes, request kinds and
// error codes are those the telephony service uses.
#pragma once

#include <win/WinTypes.h>

#include <mutex>
#include <vector>

// Call states.
inline constexpr DWORD LINECALLSTATE_IDLE = 0x1;
inline constexpr DWORD LINECALLSTATE_OFFERING = 0x2;
inline constexpr DWORD LINECALLSTATE_ACCEPTED = 0x4;
inline constexpr DWORD LINECALLSTATE_DIALTONE = 0x8;
inline constexpr DWORD LINECALLSTATE_DIALING = 0x10;
inline constexpr DWORD LINECALLSTATE_RINGBACK = 0x20;
inline constexpr DWORD LINECALLSTATE_BUSY = 0x40;
inline constexpr DWORD LINECALLSTATE_SPECIALINFO = 0x80;
inline constexpr DWORD LINECALLSTATE_CONNECTED = 0x100;
inline constexpr DWORD LINECALLSTATE_PROCEEDING = 0x200;
inline constexpr DWORD LINECALLSTATE_ONHOLD = 0x400;
inline constexpr DWORD LINECALLSTATE_DISCONNECTED = 0x4000;
inline constexpr DWORD LINECALLSTATE_UNKNOWN = 0x8000;

// Why a call was disconnected.
inline constexpr DWORD LINEDISCONNECTMODE_NORMAL = 0x1;
inline constexpr DWORD LINEDISCONNECTMODE_UNKNOWN = 0x2;
inline constexpr DWORD LINEDISCONNECTMODE_REJECT = 0x4;
inline constexpr DWORD LINEDISCONNECTMODE_BUSY = 0x8;
inline constexpr DWORD LINEDISCONNECTMODE_NOANSWER = 0x10;
inline constexpr DWORD LINEDISCONNECTMODE_BADADDRESS = 0x20;
inline constexpr DWORD LINEDISCONNECTMODE_UNREACHABLE = 0x40;
inline constexpr DWORD LINEDISCONNECTMODE_CONGESTION = 0x80;
inline constexpr DWORD LINEDISCONNECTMODE_INCOMPATIBLE = 0x100;
inline constexpr DWORD LINEDISCONNECTMODE_UNAVAIL = 0x200;
inline constexpr DWORD LINEDISCONNECTMODE_NODIALTONE = 0x400;
inline constexpr DWORD LINEDISCONNECTMODE_NUMBERCHANGED = 0x800;
inline constexpr DWORD LINEDISCONNECTMODE_OUTOFORDER = 0x1000;

// The request a reply answers.
inline constexpr DWORD TELEPHONY_REPLY_ANSWER = 2;
inline constexpr DWORD TELEPHONY_REPLY_DROP = 4;
inline constexpr DWORD TELEPHONY_REPLY_MAKECALL = 6;

// Call features: the call can be answered.
inline constexpr DWORD LINECALLFEATURE_ANSWER = 0x4;

// Line privileges and the error codes of the telephony service.
inline constexpr DWORD LINECALLPRIVILEGE_NONE = 0x1;
inline constexpr DWORD LINECALLPRIVILEGE_MONITOR = 0x2;
inline constexpr DWORD LINECALLPRIVILEGE_OWNER = 0x4;

inline constexpr LONG LINEERR_ALLOCATED = static_cast<LONG>(0x80000001);
inline constexpr LONG LINEERR_BADDEVICEID = static_cast<LONG>(0x80000002);
inline constexpr LONG LINEERR_CALLUNAVAIL = static_cast<LONG>(0x80000005);
inline constexpr LONG LINEERR_COMPLETIONOVERRUN = static_cast<LONG>(0x80000006);
inline constexpr LONG LINEERR_DIALBILLING = static_cast<LONG>(0x80000008);
inline constexpr LONG LINEERR_DIALDIALTONE = static_cast<LONG>(0x80000009);
inline constexpr LONG LINEERR_DIALPROMPT = static_cast<LONG>(0x8000000A);
inline constexpr LONG LINEERR_DIALQUIET = static_cast<LONG>(0x8000000B);
inline constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = static_cast<LONG>(0x8000000C);
inline constexpr LONG LINEERR_INCOMPATIBLEEXTVERSION = static_cast<LONG>(0x8000000D);
inline constexpr LONG LINEERR_INIFILECORRUPT = static_cast<LONG>(0x8000000E);
inline constexpr LONG LINEERR_INUSE = static_cast<LONG>(0x8000000F);
inline constexpr LONG LINEERR_INVALADDRESS = static_cast<LONG>(0x80000010);
inline constexpr LONG LINEERR_INVALAPPHANDLE = static_cast<LONG>(0x80000014);
inline constexpr LONG LINEERR_INVALCALLHANDLE = static_cast<LONG>(0x80000018);
inline constexpr LONG LINEERR_INVALCALLPARAMS = static_cast<LONG>(0x80000019);
inline constexpr LONG LINEERR_INVALCALLSTATE = static_cast<LONG>(0x8000001C);
inline constexpr LONG LINEERR_INVALCOUNTRYCODE = static_cast<LONG>(0x80000022);
inline constexpr LONG LINEERR_INVALDEVICECLASS = static_cast<LONG>(0x80000023);
inline constexpr LONG LINEERR_INVALDEVICEHANDLE = static_cast<LONG>(0x80000024);
inline constexpr LONG LINEERR_INVALLINEHANDLE = static_cast<LONG>(0x8000002B);
inline constexpr LONG LINEERR_INVALLINESTATE = static_cast<LONG>(0x8000002C);
inline constexpr LONG LINEERR_INVALLOCATION = static_cast<LONG>(0x8000002D);
inline constexpr LONG LINEERR_INVALPOINTER = static_cast<LONG>(0x80000035);
inline constexpr LONG LINEERR_INVALTIMEOUT = static_cast<LONG>(0x8000003B);
inline constexpr LONG LINEERR_INVALTONE = static_cast<LONG>(0x8000003C);
inline constexpr LONG LINEERR_NODEVICE = static_cast<LONG>(0x80000042);
inline constexpr LONG LINEERR_NODRIVER = static_cast<LONG>(0x80000043);
inline constexpr LONG LINEERR_NOMEM = static_cast<LONG>(0x80000044);
inline constexpr LONG LINEERR_NOREQUEST = static_cast<LONG>(0x80000045);
inline constexpr LONG LINEERR_NOTOWNER = static_cast<LONG>(0x80000046);
inline constexpr LONG LINEERR_NOTREGISTERED = static_cast<LONG>(0x80000047);
inline constexpr LONG LINEERR_OPERATIONFAILED = static_cast<LONG>(0x80000048);
inline constexpr LONG LINEERR_OPERATIONUNAVAIL = static_cast<LONG>(0x80000049);
inline constexpr LONG LINEERR_RESOURCEUNAVAIL = static_cast<LONG>(0x8000004B);
inline constexpr LONG LINEERR_TARGETNOTFOUND = static_cast<LONG>(0x8000004E);
inline constexpr LONG LINEERR_UNINITIALIZED = static_cast<LONG>(0x80000050);
inline constexpr LONG LINEERR_REINIT = static_cast<LONG>(0x80000052);
inline constexpr LONG LINEERR_ADDRESSBLOCKED = static_cast<LONG>(0x80000053);
inline constexpr LONG LINEERR_INVALFEATURE = static_cast<LONG>(0x80000055);
inline constexpr LONG LINEERR_NOMULTIPLEINSTANCE = static_cast<LONG>(0x80000056);

class TelephonyCall;
class TelephonyLineObject;

class ITelephonyCallSink
{
public:
    virtual ~ITelephonyCallSink() = default;
    virtual void OnCallState(TelephonyCall& call, DWORD state, DWORD mode, DWORD privilege) = 0;
    virtual void OnCallReply(TelephonyCall& call, LONG requestId, LONG result, DWORD kind) = 0;
};

class ITelephonyLineSink
{
public:
    virtual ~ITelephonyLineSink() = default;
    virtual void OnLineNewCall(TelephonyLineObject& line, ULONG_PTR newCall, DWORD addressId, DWORD privilege) = 0;
    virtual void OnLineClose(TelephonyLineObject& line) = 0;
};

// A call: its handle (0 when none), its last state and the sinks that hear of it.
class TelephonyCall
{
public:
    void AddSink(ITelephonyCallSink* sink);
    void ClearSinks();

    // The call now has a handle (made or offered) or none (deallocated: state idle).
    void Attach(ULONG_PTR handle);
    void Deallocate();
    ULONG_PTR Handle() const;
    DWORD State() const;
    // Whether the call can be answered: an offered call.
    DWORD Features() const;
    // A request id for a reply to come; ids are positive and never repeat.
    LONG NextRequest();

    // Tells every sink: the call's state changed (and why, when it was disconnected) ...
    void NotifyState(DWORD state, DWORD mode = 0, DWORD privilege = LINECALLPRIVILEGE_OWNER);
    // ... or a request made of it was answered (result 0, or a LINEERR_ code).
    void NotifyReply(LONG requestId, LONG result, DWORD kind);

private:
    std::vector<ITelephonyCallSink*> Sinks() const;
    bool Registered(ITelephonyCallSink* sink) const;

    mutable std::mutex m_lock;
    std::vector<ITelephonyCallSink*> m_sinks;
    ULONG_PTR m_handle = 0;
    DWORD m_state = LINECALLSTATE_IDLE;
    LONG m_nextRequest = 1;
};

// A line: open on a device index or closed, and the sinks that hear of it.
class TelephonyLineObject
{
public:
    void AddSink(ITelephonyLineSink* sink);
    void ClearSinks();

    void Open(LONG deviceIndex);
    void Close();
    bool IsOpen() const;
    LONG DeviceIndex() const;

    // Tells every sink of an incoming call ...
    void NotifyNewCall(ULONG_PTR newCall, DWORD addressId, DWORD privilege = LINECALLPRIVILEGE_OWNER);
    // ... or that the line was closed (by the service or by the far end).
    void NotifyClose();

private:
    std::vector<ITelephonyLineSink*> Sinks() const;
    bool Registered(ITelephonyLineSink* sink) const;

    mutable std::mutex m_lock;
    std::vector<ITelephonyLineSink*> m_sinks;
    bool m_bOpen = false;
    LONG m_nDeviceIndex = -1;
};
