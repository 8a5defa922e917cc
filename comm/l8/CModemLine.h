// CModemLine: a modem connection over AT commands on the modem's serial port. It probes a
// cellular modem and sends its PIN, dials the number, follows the call's states, carries out
// the remote modem module's security dialogue (password and callback prompts), hangs up, and
// hands the open line to the protocol server's modem side. What happens is told to the
// connection dialog as the messages below (the dialog's own window messages elsewhere);
// secrets are never traced or reported.
#pragma once

#include "CModemPort.h"

#include <CommZel/ICommZel.h>

#include <functional>
#include <memory>
#include <string>

// Messages to the connection dialog: (message, wParam, lParam).
inline constexpr UINT WM_MODEM_STATUS = 0x501;
inline constexpr UINT WM_MODEM_CONNECTED = 0x502;
inline constexpr UINT WM_MODEM_CLOSED = 0x503;
inline constexpr UINT WM_MODEM_PASSWORD = 0x504;
inline constexpr UINT WM_MODEM_CALLBACK = 0x505;
inline constexpr UINT WM_MODEM_PIN = 0x506;


class CModemLine
{
public:
    using Notify = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    // Opens the modem's port at a baud rate (tests hand in a pseudo-terminal's).
    using PortOpener = std::function<std::unique_ptr<IModemPort>(int baud)>;

    struct Timeouts
    {
        DWORD find = 2000;        // RCV_SERIAL_FIND_TIMEOUT
        DWORD delay = 2000;       // RCV_SERIAL_DELAY
        DWORD connect = 60000;    // MODEM_CONNECT_TIMEOUT
        DWORD initialInfo = 3000; // MODEM_INITIAL_INFO_TIMEOUT
    };

    CModemLine(PortOpener opener, Notify notify, Timeouts timeouts);
    ~CModemLine();

    // Cellular modems: finds the modem at 9600 or 19200 baud (two attempts each) and leaves
    // the port open for the PIN (WM_MODEM_PIN 3), or WM_MODEM_PIN 7.
    void ProbeCellModem();
    void SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs);

    // Dials and follows the call to its end or to the line carrying data; then the module's
    // first answer decides (security prompts, or WM_MODEM_CONNECTED 3). A number with
    // anything but dial characters is refused (WM_MODEM_PASSWORD 7) and never reaches the
    // modem.
    // The line's frame is set first: 11-bit (even parity) or 10-bit (no parity).
    HRESULT PlaceCall(const std::string& dialable, int baud, bool elevenBit = false);
    void SendPassword(const std::string& password);
    void SendCallbackNumber(const std::string& number);

    // Ends the call: escape to command mode and hang up. WM_MODEM_CLOSED 3 follows.
    HRESULT HangupCall();

    // Hands the connected line to the protocol server's modem side.
    HRESULT Connect(ICommZelL7Modem* pModem, sCOMMZel_MODEM_CONNECTION* pConnection);

    bool IsPortOpen() const { return m_port != nullptr && m_port->IsOpen(); }
    bool CallConnected() const { return m_bCallConnected; }

    static bool IsDialable(const std::string& number);

private:
    HRESULT Send(const std::string& text);
    HRESULT Receive();
    HRESULT ReceiveAndParse(DWORD timeoutMs);
    void ParseModuleResponse();
    void ClosePort();
    void Post(UINT message, WPARAM w, LPARAM l = 0) { m_notify(message, w, l); }
    void Status(LPARAM id) { m_notify(WM_MODEM_STATUS, 2, id); }
    void Pause(DWORD ms);

    PortOpener m_opener;
    Notify m_notify;
    Timeouts m_timeouts;
    std::unique_ptr<IModemPort> m_port;
    std::string m_answer;
    DWORD m_dwTimeout = 2000;
    std::string m_pinCommand;
    bool m_bPinPending = false;
    bool m_bReplied = false;
    bool m_bAnswerMode = false;
    bool m_bCallConnected = false;
};
