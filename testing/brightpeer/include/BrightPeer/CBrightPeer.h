// CBrightPeer: test equipment. An intelligent cable on the far end of a pseudo-terminal: it
// answers only at its own rate, holds up to eight station connections, and passes each
// station's PDUs to a simulated controller. It can report a lost connection (the cable's
// error 13) once, go silent, and hang the line up (its side of the terminal closes, as a
// pulled USB adapter looks) and come back. It stops by itself when destroyed, hung up or idle
// for a while.
#pragma once

#include <PlcSim/CSimController.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBrightPeer
{
public:
    explicit CBrightPeer(DWORD rate = 57600, int idleSeconds = 60);
    ~CBrightPeer();
    CBrightPeer(const CBrightPeer&) = delete;
    CBrightPeer& operator=(const CBrightPeer&) = delete;

    const std::string& DevicePath() const { return m_slavePath; }
    std::shared_ptr<CSimController> Controller() { return m_plc; }
    // Sets the controller up in step with the peer's thread.
    void Configure(const std::function<void(CSimController&)>& setup)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        setup(*m_plc);
    }
    // The station addresses the cable's live list shows beside its own (0); 2 and 5 unless set.
    void SetStations(const std::vector<int>& addresses)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stations = addresses;
    }
    // The next data request is answered with the cable's error 13 (the cable left the
    // network) and every connection is dropped.
    void LoseConnectionsOnNextRequest() { m_bLose = true; }
    // While silent the cable answers nothing at all, as a cable pulled from the controller's
    // port (or a controller switched off) does; its connections stay as they were.
    void SetSilent(bool silent) { m_bSilent = silent; }
    // The next frame is not answered: the line hangs up instead, while the master waits.
    void HangUpAtNextFrame() { m_bHangUp = true; }
    bool HungUp() const { return m_bHungUp; }
    // The cable is back on a new terminal (DevicePath() names it), without its connections.
    bool ComeBack();
    // Frames seen at each rate, answered or not, and the current connections.
    int FramesAt(DWORD rate);
    int Connections();
    int NetworkParameterRequests() const { return m_netParams; }
    // The characters the cable has read from the line and written to it.
    long BytesIn() const { return m_bytesIn; }
    long BytesOut() const { return m_bytesOut; }

private:
    bool OpenLine();
    void CloseLine();
    void Run();
    std::vector<BYTE> Answer(const BYTE* message, size_t length, BYTE da, BYTE sa);
    DWORD LineRate();

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    DWORD m_rate;
    int m_idleSeconds;
    std::shared_ptr<CSimController> m_plc = std::make_shared<CSimController>();
    std::mutex m_lock;
    std::map<DWORD, int> m_framesAt;
    std::vector<int> m_stations{2, 5};
    std::map<int, BYTE> m_connections; // connection id to station address
    int m_nextConnection = 1;
    BYTE m_fc = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bLose{false};
    std::atomic<bool> m_bSilent{false};
    std::atomic<bool> m_bHangUp{false};
    std::atomic<bool> m_bHungUp{false};
    std::atomic<int> m_netParams{0};
    std::atomic<long> m_bytesIn{0};
    std::atomic<long> m_bytesOut{0};
    std::thread m_thread;
};
