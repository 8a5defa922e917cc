// Onlinegate: the device operating system's online interface. A user program opens a
// logical device, sends SCP request blocks and receives them back completed; underneath,
// each handle is one open file of the multipoint transport driver, reached through its
// device interface and its SCP device controls (device type 0x8801).
#pragma once

#include <win/WinTypes.h>

// The SCP device controls of the transport driver.
inline constexpr ULONG SCP_AWAIT_VARNE_MSG = 0x88012010;
inline constexpr ULONG SCP_SEND = 0x88012014;
inline constexpr ULONG SCP_RECEIVE = 0x88012018;
inline constexpr ULONG SCP_OPEN = 0x88012040;
inline constexpr ULONG SCP_OPEN_ASYNC = 0x88012060;

// The transport driver's device interface class and unit.
inline constexpr char kTransportInterfaceClass[] = "{5086A7A8-8A13-410D-86D1-5D01E6BC506B}";
inline constexpr char16_t kTransportUnit[] = u"mtransk";

// Error numbers of SCP_get_errno. A result code that the driver put into the buffer is
// reported by its low 16 bits (0x8000031A: 0x31A); the library's own failures use these.
inline constexpr LONG SCP_ERR_NO_DRIVER = 0x1001;  // no transport driver device is there
inline constexpr LONG SCP_ERR_HANDLE = 0x1002;     // not an open handle
inline constexpr LONG SCP_ERR_PARAM = 0x1003;      // a null pointer, an empty name, a short block
inline constexpr LONG SCP_ERR_NO_MESSAGE = 0x1004; // nothing completed within the timeout
inline constexpr LONG SCP_ERR_TOO_MANY = 0x1005;   // every handle is in use
inline constexpr LONG SCP_ERR_REQUEST = 0x1006;    // the driver refused the device control

// A handle (0 or more), or -1 on failure.
LONG SCP_open(const char* logicalDevice);
// 0 when the driver took the block; -1 on failure.
LONG SCP_send(LONG handle, WORD length, const BYTE* block);
// Waits up to timeout ms (0 polls, -1 waits without limit) for a completed block and
// copies it into buffer: 0 with *received set. -1 when none came (the buffer keeps what it
// held) or on failure.
LONG SCP_receive(LONG handle, LONG timeout, WORD* received, WORD size, BYTE* buffer);
// 0, or -1 for a handle that is not open.
LONG SCP_close(LONG handle);
// The error number of the calling thread's last failed call (0 when none failed).
LONG SCP_get_errno();
