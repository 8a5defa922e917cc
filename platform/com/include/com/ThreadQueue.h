// Thread messages: a thread that serves posted commands registers a handler under its thread
// id; PostThreadMessage from any thread hands the message to that handler, which queues it
// for its own thread. A thread without a handler (it has ended, or never served) gets
// nothing and the post reports FALSE.
#pragma once

#include <win/WinTypes.h>

#include <functional>

// The window command message, as a thread message to a host apartment.
inline constexpr UINT ZEL_WM_COMMAND = 0x0111;

using ZelThreadMessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

void ZelRegisterThreadQueue(DWORD threadId, ZelThreadMessageHandler handler);
// After this returns, the handler is not running and is not called again.
void ZelRevokeThreadQueue(DWORD threadId);

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
