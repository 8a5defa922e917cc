// CAdapterSim: test equipment. A serial bus adapter on the far end of a pseudo-terminal,
// speaking the character link (STX, DLE, DLE ETX and block check, NAK to refuse) as the
// partner with priority. It records the messages it received, answers each with the
// responder's messages, and can be told to spoil its next frame, to refuse the next good
// one or to drop the line in the middle of the next one. When the driver opens a windowed
// connection (a flag octet on the line), the peer answers in the windowed framed link:
// connect accepted, information frames acknowledged with ready frames or piggybacked, a gap
// answered with a reject, its own unacknowledged frame sent again after a while, and the
// driver's idle polls answered.
// The peer stops by itself when it is destroyed or has been idle for a while.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <chrono>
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
    using Responder = std::function<std::vector<std::vector<BYTE>>(const std::vector<BYTE>& message)>;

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
    // The line drops in the middle of the driver's next frame: it is taken but never
    // acknowledged, and from then on nothing is answered or sent until RestoreLine.
    void CutLineAfterNextFrame() { m_cutNext = true; }
    void RestoreLine() { m_cut = false; }
    bool LineCut() const { return m_cut; }
    // Windowed link: ignores the driver's next information frame, as if it was spoilt on
    // the line.
    void DropNextFrame() { m_dropNext = true; }
    // Windowed link: answers no idle poll of the driver any more.
    void IgnorePolls() { m_ignorePolls = true; }

    bool Windowed() const { return m_windowed; }
    bool Connected() const { return m_connected; }
    int Retransmissions() const { return m_retransmissions; } // own frames sent again
    int Duplicates() const { return m_duplicates; }           // driver frames seen twice
    int Rejects() const { return m_rejects; }                 // rejects the peer sent
    int PollsAnswered() const { return m_pollsAnswered; }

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
    // The windowed link, once the driver has sent its first flag.
    void RunWindowed();
    bool ReadWindowFrame(BYTE* control, std::vector<BYTE>* data);
    void WriteWindowFrame(BYTE control, const std::vector<BYTE>& data, bool spoil = false);
    void WindowAck(BYTE nr);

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
    std::atomic<bool> m_cutNext{false};
    std::atomic<bool> m_cut{false};
    std::atomic<int> m_collisions{0};
    std::vector<BYTE> m_collisionMessage;
    bool m_spoilCollisions = false;
    std::atomic<int> m_naks{0};
    std::atomic<int> m_delivered{0};

    std::atomic<bool> m_dropNext{false};
    std::atomic<bool> m_ignorePolls{false};
    std::atomic<bool> m_windowed{false};
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_retransmissions{0};
    std::atomic<int> m_duplicates{0};
    std::atomic<int> m_rejects{0};
    std::atomic<int> m_pollsAnswered{0};
    BYTE m_vs = 0;
    BYTE m_vr = 0;
    bool m_unacked = false;
    bool m_rejectSent = false;
    std::vector<BYTE> m_unackedMessage;
    std::chrono::steady_clock::time_point m_sentAt{};
    std::chrono::steady_clock::time_point m_readySentAt{};
};
