// CAdapterSim: test equipment. A serial bus adapter on the far end of a pseudo-terminal,
// speaking the character link (STX, DLE, DLE ETX and block check, NAK to refuse) as the
// partner with priority. It records the messages it received, answers each with the
// responder's messages, and can be told to spoil its next frame or to refuse the next
// good one. The peer stops by itself when it is destroyed or has been idle for a while.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CAdapterSim
{
public:
    // Messages to send back for a received message (none: nothing).
    using Responder =
        std::function<std::vector<std::vector<BYTE>>(const std::vector<BYTE>& message)>;

    explicit CAdapterSim(int idleSeconds = 60);
    ~CAdapterSim();
    CAdapterSim(const CAdapterSim&) = delete;
    CAdapterSim& operator=(const CAdapterSim&) = delete;

    const std::string& DevicePath() const { return m_slavePath; }
    void SetResponder(Responder responder);
    // Sends a message to the driver (queued; sent when the line is idle).
    void Send(const std::vector<BYTE>& message);
    // Faults, each taken once.
    void CorruptNextFrame() { m_corrupt = true; }
    void RefuseNextFrame() { m_refuse = true; }
    // Answers the driver's next STX with line garbage instead of DLE.
    void GarbleNextStx() { m_garble = true; }
    // Answers the driver's next `count` STX with an STX of its own (a collision) and then
    // sends `message` first, with a wrong block check when `spoil` is set.
    void CollideNextStx(int count, const std::vector<BYTE>& message, bool spoil = false);

    std::vector<std::vector<BYTE>> Received();
    // Every octet the driver wrote.
    std::vector<BYTE> Wire();
    int Naks() const { return m_naks; }           // NAKs the driver sent for our frames
    int Delivered() const { return m_delivered; } // our frames the driver acknowledged

private:
    void Run();
    bool ReadByte(BYTE* octet, int timeoutMs);
    void Write(const std::vector<BYTE>& bytes);
    void ReceiveFrame();
    bool SendFrame(const std::vector<BYTE>& message);
    // The rest of a transmission once the partner has answered our STX.
    bool SendAfterStx(const std::vector<BYTE>& message);

    int m_master = -1;
    std::string m_slavePath;
    int m_idleSeconds;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    Responder m_responder;
    std::deque<std::vector<BYTE>> m_outgoing;
    std::vector<std::vector<BYTE>> m_received;
    std::vector<BYTE> m_wire;
    std::atomic<bool> m_corrupt{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_garble{false};
    std::atomic<int> m_collisions{0};
    std::vector<BYTE> m_collisionMessage;
    bool m_spoilCollisions = false;
    std::atomic<int> m_naks{0};
    std::atomic<int> m_delivered{0};
};
