// CFakeAtModem: a modem at the far end of a pseudo-terminal, for the tests of the modem
// line. It answers AT commands as a Hayes-style modem and a cellular modem do (PIN answers
// as the 3GPP AT command set writes them: "+CPIN: SIM PIN", "+CPIN: READY", "+CME ERROR: 16"
// for a wrong PIN), connects a dialled call, and then plays the remote modem module, which
// may ask for a password or a callback number, and calls back. Test equipment only: it stops when it goes away.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CFakeAtModem
{
public:
    struct Script
    {
        std::string pin;          // empty: the SIM needs no PIN
        bool echo = true;         // echoes commands (ATE1)
        bool silent = false;      // answers nothing at all
        std::string busyNumber;   // dialling this number gives BUSY
        std::string password;     // empty: the module asks for nothing
        int passwordAttempts = 1; // how often the module asks before it gives up
        bool callback = false;    // the module then asks for a callback number and hangs up
    };

    explicit CFakeAtModem(Script script);
    ~CFakeAtModem();

    // The terminal the modem line opens.
    const std::string& PortPath() const { return m_slavePath; }
    // Every command line received in command mode, in order (PINs included: test only).
    std::vector<std::string> Commands() const;
    bool InCall() const { return m_bInCall; }
    // The callback number the module was given; empty when none.
    std::string CallbackNumber() const;
    bool HungUp() const { return m_bHungUp; }
    // The module calls back: the modem rings until the call is answered (ATA connects it,
    // without any module dialogue).
    void Ring();

private:
    void Run();
    void Reply(const std::string& text);
    void Command(const std::string& line);
    void Data(const std::string& line);

    Script m_script;
    int m_master = -1;
    int m_keepSlave = -1;
    std::string m_slavePath;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bInCall{false};
    std::atomic<bool> m_bHungUp{false};
    std::atomic<bool> m_bRinging{false};
    bool m_bPinOk = false;
    bool m_bAskedPassword = false;
    bool m_bAskedCallback = false;
    int m_nPasswordAsked = 0;
    std::string m_callbackNumber;
    mutable std::mutex m_lock;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};
