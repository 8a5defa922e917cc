// The cable driver's link-layer device (ptplain32): its device interface, the link-layer
// device controls that a transport driver sends (open, close, request blocks, requests), and
// the mapping of the transport's frame jobs onto the token protocol: an FDL status request
// probes a station, a send-and-request-data frame with data sends, one without data polls.
// Confirmations go back from the driver's callback thread.
#pragma once

#include <kernel/IoManager.h>

#include <chrono>
#include <functional>
#include <string>

namespace ptplain
{
inline constexpr char kTarvicL2Class[] = "{4713ADAE-1BC6-4602-8B65-29EEF33A15AD}";
inline constexpr char16_t kPtplainUnit[] = u"ptplain32";
inline constexpr char16_t kPtlinkUnit[] = u"ptlink32";
inline constexpr ULONG PT_L2_NO_CHANNEL = 0x800000CF;
inline constexpr ULONG PT_L2_NO_BLOCK = 0x800000CA;
inline constexpr ULONG PT_L2_BAD_BLOCK = 0x800000CE;
inline constexpr ULONG PT_L2_RETURNED = 0x800000D7;
inline constexpr ULONG PT_L2_LINE_FAILED = 0x80000301;

inline constexpr char16_t kPtplainDevice[] = u"\\Device\\ptplain0";
// Its symbolic link, the one device's unit "ptplain1".
inline constexpr char16_t kPtplainLink[] = u"\\DosDevices\\ptplain1";

// The link-layer device's shell state (0 closed, 1 running, 2 starting, 3 started and
// waiting for the start to finish, 7 and 10 failed start), its error status, whether a user
// is opening it, and the hooks of a start that is waited for: timer 0 stopped, the waiting
// opener released.
struct CableStatus
{
    ULONG state = 0;
    ULONG errorStatus = 0;
    bool opening = false;
    bool startWaiter = false;
    std::function<void()> stopTimer0;
    std::function<void()> releaseStart;
};
// Records an error status; while a user opens the device the state moves to nextState,
// except that a start (states 2 and 3) ends only with status 0, which stops timer 0. A user
// waiting for the start is released.
void set_error_status(CableStatus& device, ULONG status, ULONG nextState);
// The start timer ran out: a start still waiting (state 3) fails with 0x80000313 after
// `stop` has halted the protocol and closed the port; the next state is 7.
void start_timeout(CableStatus& device, const std::function<void()>& stop);

// The plug-and-play build (device interface with "Unit" = "ptplain32") and the named build
// (the device "\Device\ptplain0", made at load).
NTSTATUS Ptplain32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
NTSTATUS PtplainDriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
// The multi-master build (device interface with "Unit" = "ptlink32"): an open returns once
// the station has joined the ring, or fails with 0x80000313 when it could not.
NTSTATUS Ptlink32DriverEntry(DRIVER_OBJECT* driver, const std::u16string& registryPath);
// Slows every protocol timer of the devices started afterwards by this factor: for test
// equipment that cannot answer within the bus's own times (1 = the bus's times).
void SetProtocolTimerScale(ULONG scale);
// How long an open of the multi-master build waits for the station to join the ring, for
// tests that cannot wait for the start timer (0 = the start timer's default for the baud
// rate, 160 s at 19200 bit/s).
void SetJoinPatience(std::chrono::milliseconds patience);
// Frame jobs the protocol took since the driver was loaded (for tests).
int Ptplain32FrameJobs();
} // namespace ptplain
