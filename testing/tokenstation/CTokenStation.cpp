// Passive fieldbus stations behind a pseudo-terminal for the cable driver's tests.
#include <TokenStation/CTokenStation.h>
#include <testing/Pty.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace
{

BYTE FrameSum(const std::vector<BYTE>& bytes, size_t from, size_t to)
{
    unsigned sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += bytes[i];
    return static_cast<BYTE>(sum);
}

std::string Hex(BYTE value)
{
    char text[4];
    std::snprintf(text, sizeof(text), "%02X", value);
    return text;
}

} // namespace

CTokenStation::CTokenStation(const std::vector<BYTE>& addresses, int idleSeconds) : m_idleSeconds(idleSeconds)
{
    for (BYTE address : addresses)
        m_stations[address] = Station{};
    m_responder = [](BYTE, const std::vector<BYTE>& request) { return request; };
    m_master = zeltest::OpenRawPtyMaster(m_slavePath);
    if (m_master < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

CTokenStation::~CTokenStation()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
}

void CTokenStation::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_responder = std::move(responder);
}

void CTokenStation::SendRaw(const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Write(bytes);
}

std::vector<std::vector<BYTE>> CTokenStation::Frames()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames;
}

std::vector<std::string> CTokenStation::Log()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

int CTokenStation::Requests(BYTE address)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_stations.find(address);
    return it == m_stations.end() ? 0 : it->second.requests;
}

void CTokenStation::StartMaster(BYTE address, BYTE driver, int holdMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_masterAddress = address;
    m_driverAddress = driver;
    m_holdMs = holdMs;
    m_holding = true;
    m_holdStart = std::chrono::steady_clock::now();
    m_driverInRing = false;
    m_masterActive = true;
}

void CTokenStation::StartNoise(unsigned seed, BYTE driver, BYTE highest)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_noiseRandom.seed(seed);
    m_noiseDriver = driver;
    m_noiseHighest = highest;
    m_noiseNext = std::chrono::steady_clock::now();
    m_noise = true;
}

void CTokenStation::StopNoise()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_noise = false;
}

// One burst of noise when its time has come.
void CTokenStation::NoiseTick()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_noise || now < m_noiseNext)
        return;
    std::mt19937& random = m_noiseRandom;
    m_noiseNext = now + std::chrono::milliseconds(2 + random() % 30);
    // A foreign address: neither the driver's nor a served station's, within the bus.
    auto foreign = [&]
    {
        for (;;)
        {
            const auto address = static_cast<BYTE>(random() % (m_noiseHighest + 1u));
            if (address != m_noiseDriver && m_stations.count(address) == 0)
                return address;
        }
    };
    std::vector<BYTE> burst;
    switch (random() % 6)
    {
    case 0: // a token passed between two other masters
        burst = {0xDC, foreign(), foreign()};
        break;
    case 1: // a token to the driver
        burst = {0xDC, m_noiseDriver, foreign()};
        break;
    case 2: // another master probes a station
        burst = Sd1(foreign(), foreign(), 0x49);
        break;
    case 3:
    case 4:
    { // spoilt octets: a start delimiter and a frame cut off after a few octets
        const BYTE starts[] = {0x10, 0x68, 0xDC, 0x68};
        burst.push_back(starts[random() % 4]);
        const unsigned count = 1 + random() % 6;
        for (unsigned i = 0; i < count; ++i)
            burst.push_back(static_cast<BYTE>(random()));
        break;
    }
    default: // random octets
        for (unsigned i = 0; i < 6; ++i)
            burst.push_back(static_cast<BYTE>(random()));
        break;
    }
    Write(burst);
    ++m_noiseBursts;
}

void CTokenStation::AddGapMaster(BYTE address, BYTE next)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_gapAddress = address;
    m_gapNext = next;
}

// The second master's turn: after holding the token for a while it passes it on, to the
// driver once that is in the ring, else to itself; every third hold alone it probes the
// driver's address, unless it keeps the driver out.
void CTokenStation::MasterTick()
{
    if (m_gapHolding && std::chrono::steady_clock::now() - m_gapSince > std::chrono::milliseconds(5))
    {
        m_gapHolding = false;
        Write({0xDC, m_gapNext, m_gapAddress});
        if (m_masterActive && m_gapNext == m_masterAddress)
        {
            // The peer's own master takes it: the frame does not come back over the line.
            ++m_masterTokens;
            m_holding = true;
            m_holdStart = std::chrono::steady_clock::now();
        }
    }
    if (!m_masterActive || !m_holding ||
        std::chrono::steady_clock::now() - m_holdStart < std::chrono::milliseconds(m_holdMs))
        return;
    m_holdStart = std::chrono::steady_clock::now();
    if (m_driverInRing)
    {
        m_holding = false;
        Note("master token -> " + std::to_string(m_driverAddress));
        Write({0xDC, m_driverAddress, m_masterAddress});
        return;
    }
    if (m_admitDriver && ++m_selfPasses % 3 == 0)
    {
        Write(Sd1(m_driverAddress, m_masterAddress, 0x49));
        return;
    }
    Write({0xDC, m_masterAddress, m_masterAddress});
}

void CTokenStation::Note(const std::string& line)
{
    m_log.push_back(line);
}

std::vector<BYTE> CTokenStation::Sd1(BYTE da, BYTE sa, BYTE fc)
{
    return {0x10, da, sa, fc, static_cast<BYTE>(da + sa + fc), 0x16};
}

std::vector<BYTE> CTokenStation::Sd2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& unit)
{
    const BYTE le = static_cast<BYTE>(unit.size() + 3);
    std::vector<BYTE> frame{0x68, le, le, 0x68, da, sa, fc};
    frame.insert(frame.end(), unit.begin(), unit.end());
    frame.push_back(FrameSum(frame, 4, frame.size()));
    frame.push_back(0x16);
    return frame;
}

void CTokenStation::Write(std::vector<BYTE> frame)
{
    size_t done = 0;
    while (done < frame.size())
    {
        ssize_t n = ::write(m_master, frame.data() + done, frame.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void CTokenStation::Answer(Station& station, const std::vector<BYTE>& frame, bool remember)
{
    if (remember)
        station.lastAnswer = frame;
    if (m_dropReply.exchange(false))
    {
        Note("dropped");
        return;
    }
    std::vector<BYTE> sent = frame;
    if (sent.size() > 2 && m_corruptReply.exchange(false))
    {
        sent[sent.size() - 2] ^= 0xFF; // a wrong frame check sequence
        Note("corrupted");
    }
    Write(sent);
}

void CTokenStation::Run()
{
    auto lastActivity = std::chrono::steady_clock::now();
    while (!m_stop)
    {
        pollfd pfd{m_master, POLLIN, 0};
        int ready = ::poll(&pfd, 1, 5);
        if (ready > 0 && (pfd.revents & POLLIN))
        {
            BYTE buffer[256];
            ssize_t n = ::read(m_master, buffer, sizeof(buffer));
            if (n > 0)
            {
                lastActivity = std::chrono::steady_clock::now();
                std::lock_guard<std::mutex> guard(m_lock);
                m_input.insert(m_input.end(), buffer, buffer + n);
                Parse();
            }
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            MasterTick();
            NoiseTick();
        }
        if (std::chrono::steady_clock::now() - lastActivity > std::chrono::seconds(m_idleSeconds))
            return;
    }
}

void CTokenStation::Parse()
{
    for (;;)
    {
        size_t skip = 0;
        while (skip < m_input.size() && m_input[skip] != 0x10 && m_input[skip] != 0x68 && m_input[skip] != 0xDC &&
               m_input[skip] != 0xE5)
            ++skip;
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(skip));
        if (m_input.empty())
            return;
        size_t need = 0;
        switch (m_input[0])
        {
        case 0x10:
            need = 6;
            break;
        case 0xDC:
            need = 3;
            break;
        case 0xE5:
            need = 1;
            break;
        default:
            if (m_input.size() < 2)
                return;
            need = static_cast<size_t>(m_input[1]) + 6;
            break;
        }
        if (m_input.size() < need)
            return;
        std::vector<BYTE> frame(m_input.begin(), m_input.begin() + static_cast<long>(need));
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(need));
        m_frames.push_back(frame);
        if (frame[0] == 0x10)
        {
            if (frame[5] != 0x16 || frame[4] != FrameSum(frame, 1, 4))
            {
                Note("bad");
                continue;
            }
            HandleSd1(frame[1], frame[2], frame[3]);
        }
        else if (frame[0] == 0x68)
        {
            if (frame[2] != frame[1] || frame[3] != 0x68 || frame[1] < 3 || frame.back() != 0x16 ||
                frame[need - 2] != FrameSum(frame, 4, need - 2))
            {
                Note("bad");
                continue;
            }
            HandleSd2(frame[4], frame[5], frame[6], std::vector<BYTE>(frame.begin() + 7, frame.end() - 2));
        }
        else if (frame[0] == 0xDC)
        {
            Note("token " + std::to_string(frame[2]) + " -> " + std::to_string(frame[1]));
            if (frame[1] == m_gapAddress && m_gapAddress != 0xFF)
            {
                ++m_gapTokens;
                m_gapHolding = true;
                m_gapSince = std::chrono::steady_clock::now();
            }
            if (m_masterActive && frame[1] == m_masterAddress && frame[2] != m_masterAddress)
            {
                ++m_masterTokens;
                m_holding = true;
                m_holdStart = std::chrono::steady_clock::now();
            }
        }
    }
}

void CTokenStation::HandleSd1(BYTE da, BYTE sa, BYTE fc)
{
    if (da == m_gapAddress && m_gapAddress != 0xFF)
    {
        if (fc == 0x49)
        {
            Note(std::to_string(da) + ": master status");
            Write(Sd1(sa, m_gapAddress, 0x20));
        }
        return;
    }
    if (m_masterActive && da == m_masterAddress)
    {
        if (fc == 0x49)
        {
            Note("master: status");
            Write(Sd1(sa, m_masterAddress, 0x30));
        }
        else if (sa == m_driverAddress && (fc == 0x20 || fc == 0x30))
        {
            Note("master: driver ready");
            m_driverInRing = true;
        }
        return;
    }
    auto it = m_stations.find(static_cast<BYTE>(da & 0x7F));
    if (it == m_stations.end())
        return;
    Station& station = it->second;
    const std::string who = std::to_string(it->first) + ": ";
    if (fc == 0x49)
    {
        // A frame without a valid frame count bit: the next request with the bit set is
        // new, one with it clear counts as a repeat of the last.
        station.haveFcb = true;
        station.lastFcb = false;
        Note(who + "status");
        Answer(station, Sd1(sa, it->first, 0x00), false);
        return;
    }
    if ((fc & 0x0F) == 0x0C || (fc & 0x0F) == 0x0D)
    {
        // A poll for an answer that waits.
        const bool fcb = (fc & 0x20) != 0;
        if (station.haveFcb && fcb == station.lastFcb && (fc & 0x10))
        {
            Note(who + "repeat");
            Answer(station, station.lastAnswer);
            return;
        }
        station.haveFcb = (fc & 0x10) != 0;
        station.lastFcb = fcb;
        Note(who + "poll FC " + Hex(fc));
        if (!station.pending.empty() && --station.pollsLeft <= 0)
        {
            std::vector<BYTE> answer = Sd2(sa, it->first, m_answerFc, station.pending);
            station.pending.clear();
            Answer(station, answer);
            return;
        }
        Answer(station, {0xE5});
        return;
    }
    Note(who + "SD1 FC " + Hex(fc));
}

void CTokenStation::HandleSd2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& unit)
{
    auto it = m_stations.find(static_cast<BYTE>(da & 0x7F));
    if (it == m_stations.end())
        return;
    Station& station = it->second;
    const std::string who = std::to_string(it->first) + ": ";
    const bool fcb = (fc & 0x20) != 0;
    if (station.haveFcb && fcb == station.lastFcb && (fc & 0x10))
    {
        Note(who + "repeat");
        Answer(station, station.lastAnswer);
        return;
    }
    station.haveFcb = (fc & 0x10) != 0;
    station.lastFcb = fcb;
    ++station.requests;
    Note(who + "request FC " + Hex(fc));
    // The data unit starts with the SAP bytes when DA or SA carries the extension bit.
    size_t saps = ((da & 0x80) ? 1 : 0) + ((sa & 0x80) ? 1 : 0);
    std::vector<BYTE> request(unit.begin() + static_cast<long>(saps < unit.size() ? saps : unit.size()), unit.end());
    if (request.empty() && saps > 0)
    {
        // A poll with service access points.
        if (!station.pending.empty() && --station.pollsLeft <= 0)
        {
            std::vector<BYTE> answer = Sd2(static_cast<BYTE>(sa & 0x7F), it->first, m_answerFc, station.pending);
            station.pending.clear();
            Answer(station, answer);
            return;
        }
        Answer(station, {0xE5});
        return;
    }
    std::vector<BYTE> data = m_responder(it->first, request);
    if (m_answerAfterPolls > 0)
    {
        station.pending = data;
        station.pollsLeft = m_answerAfterPolls;
        Answer(station, {0xE5});
        return;
    }
    Answer(station, Sd2(static_cast<BYTE>(sa & 0x7F), it->first, m_answerFc, data));
}
