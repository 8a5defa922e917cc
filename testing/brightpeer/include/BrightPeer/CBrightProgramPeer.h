// CBrightProgramPeer: test equipment. The far end of a programming exchange on a pseudo-terminal:
// the intelligent cable taking its settings string ("hhh;...;CMD2:...;") or a remote modem taking
// AT commands (each ending in a carriage return). It keeps every message with the line rate it
// came at and answers it "OK\r\n", "ERR\r\n" or not at all, or hangs the line up instead (its
// side of the terminal closes, as a pulled USB adapter looks). It stops by itself when destroyed,
// hung up or idle for a while.
#pragma once

#include <win/WinTypes.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBrightProgramPeer
{
public:
    enum class Answer
    {
        Accept,
        Refuse,
        Silent,
        HangUp,
    };
    struct Message
    {
        std::string text;
        DWORD rate = 0;
    };

    explicit CBrightProgramPeer(Answer answer = Answer::Accept, int idleSeconds = 60);
    ~CBrightProgramPeer();
    CBrightProgramPeer(const CBrightProgramPeer&) = delete;
    CBrightProgramPeer& operator=(const CBrightProgramPeer&) = delete;

    const std::string& DevicePath() const { return m_slavePath; }
    std::vector<Message> Messages();

private:
    void Run();
    DWORD LineRate();

    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    Answer m_answer;
    int m_idleSeconds;
    std::mutex m_lock;
    std::vector<Message> m_messages;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
