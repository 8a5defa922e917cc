// CIsoTcpServer: test equipment. An Ethernet module's RFC 1006 server on 127.0.0.1 in
// front of a simulated controller: it confirms transport connections (recording the
// TSAPs), answers each data unit's PDU through the controller, and can drop a connection
// or reset it (SO_LINGER 0 and close: the client sees a reset, not an orderly end) at a
// phase of the exchange, to test the client's recovery. It stops by itself when destroyed or idle for a while.
#pragma once

#include <PlcSim/CSimController.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CIsoTcpServer
{
public:
    explicit CIsoTcpServer(int idleSeconds = 60);
    ~CIsoTcpServer();
    CIsoTcpServer(const CIsoTcpServer&) = delete;
    CIsoTcpServer& operator=(const CIsoTcpServer&) = delete;

    WORD Port() const { return m_port; }
    std::shared_ptr<CSimController> Controller() { return m_plc; }
    // Sets the controller up in step with the server's thread.
    void Configure(const std::function<void(CSimController&)>& setup)
    {
        std::lock_guard<std::mutex> hold(m_plcLock);
        setup(*m_plc);
    }
    // The next data unit is taken and the connection closed without an answer.
    void DropConnectionOnNextRequest() { m_bDrop = true; }
    // Where the next reset comes, once: at the next connection request (before it is
    // confirmed), at the next data unit (before it is answered), half way through the next
    // answer, or right after the next answer (so that the job after it finds it reset).
    enum class Reset
    {
        None,
        AtConnect,
        AtRequest,
        MidAnswer,
        AfterAnswer,
    };
    void ResetAt(Reset phase) { m_reset = static_cast<int>(phase); }
    // The resets sent so far.
    int Resets() const { return m_resets; }
    // The next job's answer carries this error class and code (PDU bytes 10 and 11).
    void AnswerNextWithError(BYTE errorClass, BYTE errorCode) { m_nextError = (errorClass << 8) | errorCode; }
    // The TSAPs of every confirmed connection ("calling/called" as hex), and the data
    // lengths of every unit received and sent.
    std::vector<std::string> Connections();
    std::vector<size_t> DataLengthsIn();
    std::vector<size_t> DataLengthsOut();
    int Accepted() const { return m_accepted; }

private:
    void Run();
    bool Serve(int client);
    // Takes the armed reset when it is the one given.
    bool TakeReset(Reset phase);
    // Makes the close of the client's connection a reset.
    void Abort(int client);

    int m_listen = -1;
    WORD m_port = 0;
    int m_idleSeconds;
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    std::mutex m_lock;
    std::mutex m_plcLock; // held while the controller answers or is set up
    std::vector<std::string> m_connections;
    std::vector<size_t> m_in;
    std::vector<size_t> m_out;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDrop{false};
    std::atomic<int> m_nextError{0};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_reset{0};
    std::atomic<int> m_resets{0};
    std::thread m_thread;
};
