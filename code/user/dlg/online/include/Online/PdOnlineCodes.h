// The status codes and frame messages that the online dialogs know by value.
#pragma once

#include <win/WinTypes.h>

inline constexpr LONG PD_ONLINE_NEEDS_PASSWORD = static_cast<LONG>(0xA0080010);
inline constexpr LONG PD_ONLINE_WRONG_PASSWORD = static_cast<LONG>(0xA0080012);
inline constexpr LONG PD_ONLINE_MODE_REFUSED = static_cast<LONG>(0xA0080002);
inline constexpr LONG PD_ONLINE_CLOCK_NOT_SET = static_cast<LONG>(0xA0080022);
inline constexpr LONG PD_ONLINE_COMPILE_ERRORS = static_cast<LONG>(0xA0000134);
inline constexpr LONG PD_ONLINE_RUN_EDIT_COMPILE = static_cast<LONG>(0xA0000323);
inline constexpr LONG PD_ONLINE_TIMEOUT = static_cast<LONG>(0xA0088004);
inline constexpr LONG PD_ONLINE_INVALID_IP = static_cast<LONG>(0xA008802D);
inline constexpr LONG PD_ONLINE_TYPE_FILTERED = static_cast<LONG>(0xA00002C0);
// Frame messages: refresh every view (wParam the categories), an object kind is replaced.
inline constexpr UINT PD_ONLINE_WM_REFRESH_ALL = 0x802E;
inline constexpr UINT PD_ONLINE_WM_SHOW_OBJECT_TAB = 0x8050;
// The frame's own message that makes it check the connection status.
inline constexpr UINT PD_ONLINE_WM_CHECK_CONNECTION = 0xA00C;
// The frame's command that switches program status.
inline constexpr UINT PD_ONLINE_CMD_PROGRAM_STATUS = 33148;
