// IModemLine: what the connection dialog asks of a connection server's modem line (CModemLine
// in the server): the call and the module's security dialogue, and where the line tells what
// happens, as the messages below.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>
#include <win/WinTypes.h>

#include <functional>
#include <string>

// Messages to the connection dialog: (message, wParam, lParam).
inline constexpr UINT WM_MODEM_STATUS = 0x501;
inline constexpr UINT WM_MODEM_CONNECTED = 0x502;
inline constexpr UINT WM_MODEM_CLOSED = 0x503;
inline constexpr UINT WM_MODEM_PASSWORD = 0x504;
inline constexpr UINT WM_MODEM_CALLBACK = 0x505;
inline constexpr UINT WM_MODEM_PIN = 0x506;
inline constexpr UINT WM_MODEM_REMOTE_HANGUP = 0x509;

class IModemLine
{
public:
    using Notify = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    // Where the messages go (the connection dialog; empty: no dialog is open).
    virtual void SetNotify(Notify notify) = 0;
    // The client's main window (WM_MODEM_REMOTE_HANGUP); empty when none.
    virtual void SetMainWindow(Notify notify) = 0;
    virtual HRESULT PrepareTelephony() = 0;
    virtual HRESULT ShutdownTelephony() = 0;
    // Places the call of `connection` at `baud`; the outcome comes as messages.
    virtual HRESULT PlaceCall(const sCOMMZel_MODEM_CONNECTION& connection, int baud, bool elevenBit) = 0;
    virtual HRESULT StartCellAuthorization() = 0;
    virtual HRESULT SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs) = 0;
    virtual HRESULT SendPassword(const std::string& password) = 0;
    virtual HRESULT SendCallbackNumber(const std::string& number) = 0;
    virtual HRESULT SetAwaitingCallback(bool await) = 0;
    virtual HRESULT Connect() = 0;
    virtual HRESULT ConnectRadio(const sCOMMZel_MODEM_CONNECTION& connection) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT EndCall() = 0;
    virtual HRESULT DisconnectLayer7() = 0;
    virtual HRESULT IsModemConnected(LONG* pbConnected) = 0;
    // Gives back every authorisation of the server's connections.
    virtual void ReleaseAllAuthorizations() = 0;

protected:
    ~IModemLine() = default;
};
