// CTokenStation: test equipment. Passive fieldbus stations (and, on demand, frames of a
// second master) on the far end of a pseudo-terminal, for the cable driver's tests. The
// stations answer FDL status requests, take send-and-request-data frames and answer them
// with data at once or with a short acknowledgement and the data on a later poll; the
// frame count bit is kept per station, so a repeat gets the last answer again; after a
// status request a station takes the next request as new only with the bit set. Faults can
// be injected: a corrupted answer, a lost answer. On demand the peer also runs a second
// master: it holds the token at first and passes it to itself, probes the driver's address
// until the driver answers as a master ready for the ring, then passes the token to the
// driver after every hold; it can be silenced to show a lost token. The peer stops by
// itself when it is destroyed or has been idle for a while.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

class CTokenStation
{
public:
    // The data a station answers a request's data unit with.
    using Responder = std::function<std::vector<BYTE>(BYTE address, const std::vector<BYTE>& request)>;

    explicit CTokenStation(const std::vector<BYTE>& addresses = {2}, int idleSeconds = 60);
    ~CTokenStation();
    CTokenStation(const CTokenStation&) = delete;
    CTokenStation& operator=(const CTokenStation&) = delete;

    const std::string& DevicePath() const { return m_slavePath; }
    void SetResponder(Responder responder);
    // Requests are acknowledged with 0xE5 and their answer waits for this many polls
    // (0: the answer goes out at once as the reply to the request).
    void SetAnswerAfterPolls(int polls) { m_answerAfterPolls = polls; }
    // Faults, each taken once; a corrupted reply is the next one that is a frame (a short
    // acknowledgement has no check sum to spoil).
    void CorruptNextReply() { m_corruptReply = true; }
    void DropNextReply() { m_dropReply = true; }
    // Frame control of the data answers (0x08 data low, 0x0A data high).
    void SetAnswerFc(BYTE fc) { m_answerFc = fc; }
    // Sends bytes from the peer's side as they stand (frames of another master).
    void SendRaw(const std::vector<BYTE>& bytes);
    // Runs a second master at `address` that takes `driver` into its ring once it answers
    // a status request as a master; `holdMs` is how long it keeps the token.
    void StartMaster(BYTE address, BYTE driver, int holdMs = 20);
    // The master falls silent: no token, no answer.
    void StopMaster() { m_masterActive = false; }
    // false: the master keeps the token to itself; it never probes the driver's address, so
    // the driver never gets into its ring (true lets it in again).
    void SetAdmitDriver(bool admit) { m_admitDriver = admit; }
    // A further master at `address` that answers status requests as ready for the ring and
    // passes every token it gets on to `next`.
    void AddGapMaster(BYTE address, BYTE next);
    int GapMasterTokens() const { return m_gapTokens; }
    // Line noise, until StopNoise: every few milliseconds (random, from `seed`) a token
    // frame between other masters or to `driver`, a status request between other stations,
    // or spoilt octets (a start delimiter cut off after a few random octets, or random
    // octets). Nothing claims `driver`'s own address or an address above `highest`.
    void StartNoise(unsigned seed, BYTE driver, BYTE highest);
    void StopNoise();
    int NoiseBursts() const { return m_noiseBursts; }

    // Tokens the master received from the driver.
    int MasterTokens() const { return m_masterTokens; }
    bool DriverInRing() const { return m_driverInRing; }

    // Every frame the peer received, as bytes, in order; bad frames too.
    std::vector<std::vector<BYTE>> Frames();
    // What the peer saw, one line each ("2: status", "2: request FC 5C", "2: repeat", "bad").
    std::vector<std::string> Log();
    int Requests(BYTE address);

private:
    struct Station
    {
        bool haveFcb = false;
        bool lastFcb = false;
        std::vector<BYTE> lastAnswer;
        std::vector<BYTE> pending; // an answer waiting for polls
        int pollsLeft = 0;
        int requests = 0;
    };

    void Run();
    void Parse();
    void MasterTick();
    void NoiseTick();
    void HandleSd1(BYTE da, BYTE sa, BYTE fc);
    void HandleSd2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& unit);
    void Answer(Station& station, const std::vector<BYTE>& frame, bool remember = true);
    void Write(std::vector<BYTE> frame);
    void Note(const std::string& line);
    static std::vector<BYTE> Sd1(BYTE da, BYTE sa, BYTE fc);
    static std::vector<BYTE> Sd2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& unit);

    int m_master = -1;
    std::string m_slavePath;
    int m_idleSeconds;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::map<BYTE, Station> m_stations;
    Responder m_responder;
    std::vector<BYTE> m_input;
    std::vector<std::vector<BYTE>> m_frames;
    std::vector<std::string> m_log;
    std::atomic<int> m_answerAfterPolls{0};
    std::atomic<bool> m_corruptReply{false};
    std::atomic<bool> m_dropReply{false};
    std::atomic<BYTE> m_answerFc{0x08};

    std::atomic<bool> m_masterActive{false};
    BYTE m_masterAddress = 0xFF;
    BYTE m_driverAddress = 0xFF;
    int m_holdMs = 20;
    bool m_holding = false;
    std::chrono::steady_clock::time_point m_holdStart{};
    int m_selfPasses = 0;
    std::atomic<bool> m_driverInRing{false};
    std::atomic<bool> m_admitDriver{true};
    std::atomic<int> m_masterTokens{0};
    BYTE m_gapAddress = 0xFF;
    BYTE m_gapNext = 0xFF;
    bool m_gapHolding = false;
    std::chrono::steady_clock::time_point m_gapSince{};
    std::atomic<int> m_gapTokens{0};

    bool m_noise = false;
    std::mt19937 m_noiseRandom;
    BYTE m_noiseDriver = 0;
    BYTE m_noiseHighest = 126;
    std::chrono::steady_clock::time_point m_noiseNext{};
    std::atomic<int> m_noiseBursts{0};
};
