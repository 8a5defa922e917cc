// The windows a program hands to the connection servers it makes in process: the server
// library's entry point CommZelSetUserInterface (looked up by name) takes them; null takes
// them back. The server stays free of any window code: each member runs a window of the
// program and answers as the server's runners do (CCommZel::SetModemDialogs,
// CCommZel::SetIPAddressBrowser).
#pragma once

#include <win/WinTypes.h>

#include <functional>
#include <string>

class CCommZel;

struct CommZelUserInterface
{
    std::function<void(LONG locale)> sheet;
    std::function<bool(CCommZel* server, LONG locale, LONG mainWnd, bool silent)> dialog;
    std::function<bool(LONG locale, LONG helpContext, bool showSAPs, DWORD* address, std::string* localTsap,
                       std::string* remoteTsap)>
        browser;
};

using CommZelSetUserInterfaceFn = void (*)(const CommZelUserInterface* pInterface);
inline constexpr const char* kCommZelSetUserInterface = "CommZelSetUserInterface";
