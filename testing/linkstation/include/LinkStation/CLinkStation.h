// CLinkStation: test equipment. One or more Tarvic link stations on the far end of a
// pseudo-terminal, each answering through its own simulated controller. The stations keep
// the frame-count bit per station as the fieldbus data link layer does: a frame with the
// bit unchanged is a repeat and gets the last answer again without being processed. Faults
// can be injected: a dropped reply, a dropped final acknowledgement, replies delayed by
// polls, answers sent late by a scripted amount, a station gone silent, and a line that
// hangs up (the station's side of the pseudo-terminal closes, as a pulled USB adapter looks
// to the master) and comes back. The peer stops by itself when it is destroyed, has hung up
// or has been idle for a while.
#pragma once

#include <PlcSim/CSimController.h>

#include <win/WinTypes.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLinkStation
{
public:
    // Stations at the given addresses, each with its own controller.
    explicit CLinkStation(const std::vector<BYTE>& addresses = {2}, int idleSeconds = 60);
    ~CLinkStation();
    CLinkStation(const CLinkStation&) = delete;
    CLinkStation& operator=(const CLinkStation&) = delete;

    // The device path that the master opens (the terminal of the line as it is now).
    const std::string& DevicePath() const { return m_slavePath; }
    // A name of the line that stays when the line comes back on another terminal, as the
    // by-id name of a USB adapter stays when it is plugged in again (a symbolic link).
    const std::string& LinePath() const { return m_linkPath; }
    std::shared_ptr<CSimController> Controller(BYTE address);
    // Sets a station's controller up (memory, PDU size) in step with the peer's thread.
    void Configure(BYTE address, const std::function<void(CSimController&)>& setup);
    // Makes a station client in a download in master-master mode: after Load Begin it asks
    // the master for the segments (the master answers its requests).
    void SetMasterMaster(bool on) { m_bMasterMaster = on; }
    // Answers each request with a short acknowledgement this many times before the
    // response is ready (the master polls for it).
    void SetBusyPolls(int polls) { m_nBusyPolls = polls; }
    // In a download in master-master mode, answers the master's answer to its request with its
    // next request at once, instead of a short acknowledgement and the next request on a poll.
    void SetAsksAtOnce(bool on) { m_bAsksAtOnce = on; }
    // Paces the line at this many bit/s (11 bits a character): the master's frames arrive,
    // and the station's answers go out, no faster than the line carries them. 0: no pacing.
    void SetLineRate(int bitsPerSecond) { m_nLineRate = bitsPerSecond; }

    // Faults, each taken once.
    void DropNextReply() { m_bDropReply = true; }           // the next SD2 answer is not sent
    void DropNextFinalAck() { m_bDropAck = true; }          // the next acknowledgement of a master's answer is lost
    void DropNextRequestAck() { m_bDropRequestAck = true; } // the next acknowledgement of a job is lost
    // Answers late: the next answers (repeats included) go out after the given delays in
    // ms, one per answer, in order; 0 answers on time. The station is busy meanwhile:
    // frames that come while it waits are taken afterwards.
    void ScriptAnswerDelays(const std::vector<int>& delaysMs);
    // Every answer from now on goes out this late (0: on time again).
    void SetAnswerDelay(int delayMs) { m_nAnswerDelay = delayMs; }
    // Answers that went out late.
    int LateAnswers() const { return m_nLateAnswers; }
    // Silent: frames are read and nothing is answered (false: answers again).
    void SetSilent(bool silent) { m_bSilent = silent; }
    // Hangs up now: the station's side of the line closes and the peer stops.
    void HangUp();
    // Hangs up as soon as the next job (an SD2 frame) comes, instead of answering it: the
    // master is then waiting for the answer.
    void HangUpAtNextJob() { m_bHangUpAtJob = true; }
    // True once the line has hung up (and not come back).
    bool HungUp() const { return m_bHungUp; }
    // The line is back: a new terminal, LinePath() leads to it, the stations answer again
    // with the controllers (and their memory) they had.
    bool ComeBack();

    // Requests each station processed (not repeats), and the repeats it answered again.
    int Processed(BYTE address);
    int Repeats(BYTE address);
    // What the peer saw and did, one line each ("2: SD2 FC 6C new", "2: repeat FC 5C"...).
    std::vector<std::string> Log();
    // Bytes the peer received and sent.
    long BytesIn() const { return m_bytesIn; }
    long BytesOut() const { return m_bytesOut; }

private:
    struct Station
    {
        std::shared_ptr<CSimController> plc;
        bool haveFcb = false;
        bool lastFcb = false;
        std::vector<BYTE> lastAnswer; // the last frame sent (for repeats)
        std::vector<BYTE> response;   // a job's response waiting for a poll
        int busy = 0;
        bool loading = false;    // master-master download: asks for segments
        bool loadEnding = false; // asks for the end of the load
        WORD ownReference = 0x7000;
        std::vector<BYTE> ownRequest; // the request it has sent and waits to be answered
        int processed = 0;
        int repeats = 0;
    };

    bool OpenLine();
    void CloseLine();
    void Run();
    void HandleFrame(const BYTE* data, size_t length);
    void Send(const std::vector<BYTE>& frame);
    std::vector<BYTE> Answer(BYTE address, Station& station, bool poll, BYTE master, const BYTE* pdu, size_t length);
    std::vector<BYTE> OwnRequest(Station& station, BYTE address, BYTE master);
    void Note(const std::string& line);

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_linkDir;
    std::string m_linkPath;
    int m_idleSeconds;
    std::map<BYTE, Station> m_stations;
    std::mutex m_lock;
    std::vector<std::string> m_log;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bMasterMaster{false};
    std::atomic<int> m_nBusyPolls{1};
    std::atomic<bool> m_bAsksAtOnce{false};
    std::atomic<int> m_nLineRate{0};
    // When the line is free again: the end of the last character on it either way (pacing;
    // the peer's thread only).
    std::chrono::steady_clock::time_point m_lineFree{};
    std::chrono::nanoseconds CharacterTime() const;
    std::atomic<bool> m_bDropReply{false};
    std::atomic<bool> m_bDropAck{false};
    std::atomic<bool> m_bDropRequestAck{false};
    std::atomic<bool> m_bSilent{false};
    std::atomic<bool> m_bHangUpAtJob{false};
    std::atomic<bool> m_bHungUp{false};
    int TakeAnswerDelay();
    std::vector<int> m_delays; // scripted delays still to come (under m_lock)
    std::atomic<int> m_nAnswerDelay{0};
    std::atomic<int> m_nLateAnswers{0};
    std::atomic<long> m_bytesIn{0};
    std::atomic<long> m_bytesOut{0};
    std::thread m_thread;
};
