// The link-layer stations of the tests, behind a pseudo-terminal.
#include "LinkStation/CLinkStation.h"

#include "TarvicFrame.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

// Plays the stations on the far end of a pseudo-terminal. Run collects bytes into frames,
// HandleFrame tells new frames from repeats and applies armed faults, Answer passes jobs to the
// station's controller, and Send writes the result, paced if a line rate is set. All this runs on
// one thread, which is started after OpenLine and joined before another thread closes the line.
// m_lock guards the stations, the log and the scripted delays; Note, Answer and OwnRequest expect
// their caller to hold it. A closed line shows as m_master below 0, which ends Run.
constexpr BYTE kResponseFc = 0x08;

std::vector<BYTE> Sd1(BYTE da, BYTE sa, BYTE fc)
{
    std::vector<BYTE> frame(6);
    tarvic::BuildSd1(frame.data(), frame.size(), da, sa, fc);
    return frame;
}

std::vector<BYTE> Sd2(BYTE da, BYTE sa, BYTE fc, const std::vector<BYTE>& pdu)
{
    // The frame adds nine bytes to the PDU, so a 14-byte PDU makes 23; BuildSd2 gives 0 when it
    // cannot build the frame.
    std::vector<BYTE> frame(pdu.size() + 9);
    if (tarvic::BuildSd2(frame.data(), frame.size(), da, sa, fc, pdu.data(), pdu.size()) == 0)
        return {tarvic::kSD1}; // too long for one frame: a damaged answer the master refuses
    return frame;
}

std::string Hex(BYTE value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02X", value);
    return text;
}

} // namespace

CLinkStation::CLinkStation(const std::vector<BYTE>& addresses, int idleSeconds) : m_idleSeconds(idleSeconds)
{
    char dir[] = "/tmp/zel-line-XXXXXX";
    // Without the directory both paths stay empty, and the line still works under its device path
    // alone.
    if (::mkdtemp(dir) != nullptr)
    {
        m_linkDir = dir;
        m_linkPath = m_linkDir + "/ttyLINE";
    }
    if (!OpenLine())
        return;
    // The map is filled before the thread starts, so no lock is needed here. An address given
    // twice makes one station.
    for (BYTE address : addresses)
        m_stations[address].plc = std::make_shared<CSimController>();
    m_thread = std::thread([this] { Run(); });
}

CLinkStation::~CLinkStation()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    // CloseLine removes the link as well, which leaves the directory empty for rmdir.
    CloseLine();
    if (!m_linkPath.empty())
        ::unlink(m_linkPath.c_str());
    if (!m_linkDir.empty())
        ::rmdir(m_linkDir.c_str());
}

bool CLinkStation::OpenLine()
{
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
    {
        m_master = m_slave = -1;
        return false;
    }
    m_slavePath = name;
    // Raw mode keeps the terminal from echoing, translating or acting on bytes of the binary
    // frames. m_slave stays open afterwards, so the master side does not see a hang-up while no
    // program has the device open.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, O_NONBLOCK);
    if (!m_linkPath.empty())
    {
        ::unlink(m_linkPath.c_str());
        if (::symlink(m_slavePath.c_str(), m_linkPath.c_str()) != 0)
            return false;
    }
    return true;
}

// Closing the terminal's master side hangs the slave side up for every opener.
void CLinkStation::CloseLine()
{
    // The line's lasting name goes with it, as an adapter's name goes when it is pulled out.
    if (!m_linkPath.empty())
        ::unlink(m_linkPath.c_str());
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // The -1 makes a second CloseLine harmless and tells Run that the line is gone.
    m_master = m_slave = -1;
}

void CLinkStation::HangUp()
{
    // Joins before closing, so that the descriptors do not vanish under Run. This must come from
    // another thread than the peer's own, which cannot join itself; HandleFrame therefore closes
    // the line directly.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    CloseLine();
    m_bHungUp = true;
}

bool CLinkStation::ComeBack()
{
    // Needed even when the line hung up by itself: the ended thread is still joinable, and
    // assigning a new one to m_thread would then terminate the process.
    HangUp();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto& [address, station] : m_stations)
        {
            // The stations keep their controllers; what was under way on the line is gone.
            station.haveFcb = false;
            station.lastAnswer.clear();
            station.response.clear();
            station.ownRequest.clear();
            station.busy = 0;
            station.loading = station.loadEnding = false;
        }
        Note("line back");
    }
    if (!OpenLine())
        return false;
    // Both flags are reset before the thread starts, since Run would leave at once on a set
    // m_bStop. If OpenLine fails, HungUp() stays true.
    m_bHungUp = false;
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

std::shared_ptr<CSimController> CLinkStation::Controller(BYTE address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_stations[address].plc;
}

void CLinkStation::Configure(BYTE address, const std::function<void(CSimController&)>& setup)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // setup runs with m_lock held, so it must not call Log, Processed or another method that takes
    // the lock: the mutex is not recursive. The address must be one given to the constructor, as
    // only those have a controller.
    setup(*m_stations[address].plc);
}

int CLinkStation::Processed(BYTE address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_stations[address].processed;
}

int CLinkStation::Repeats(BYTE address)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_stations[address].repeats;
}

std::vector<std::string> CLinkStation::Log()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

void CLinkStation::Note(const std::string& line)
{
    // Takes no lock itself, because callers such as HandleFrame already hold m_lock and a second
    // lock would hang.
    m_log.push_back(line);
}

std::chrono::nanoseconds CLinkStation::CharacterTime() const
{
    const int rate = m_nLineRate;
    // 11 bits a character: at 9600 bit/s this gives 1,145,833 ns. A result of 0 means an unpaced
    // line.
    return rate > 0 ? std::chrono::nanoseconds(11'000'000'000LL / rate) : std::chrono::nanoseconds(0);
}

void CLinkStation::Send(const std::vector<BYTE>& frame)
{
    const auto character = CharacterTime();
    const auto start = std::max(std::chrono::steady_clock::now(), m_lineFree);
    size_t done = 0;
    while (done < frame.size() && !m_bStop && m_master >= 0)
    {
        // On a paced line only the characters whose time has come go out.
        size_t due = frame.size();
        if (character.count() > 0)
        {
            // The number of whole character times since the start: at 9600 bit/s, 5 ms after it, 4
            // characters may be out. If those are sent already, the sleep lasts until the next one
            // is due.
            due = std::min(frame.size(), static_cast<size_t>((std::chrono::steady_clock::now() - start) / character));
            if (due <= done)
            {
                std::this_thread::sleep_until(start + character * static_cast<long>(done + 1));
                continue;
            }
        }
        // The master side is non-blocking, so a write may take only part of the frame or nothing.
        // The short poll then waits for room, and the loop looks at m_bStop again.
        const ssize_t n = ::write(m_master, frame.data() + done, due - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else
        {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
    }
    m_bytesOut += static_cast<long>(done);
    // Reckoned from the start and the characters sent, not from the clock, so that late wake-ups
    // do not add to the line time.
    if (character.count() > 0)
        m_lineFree = start + character * static_cast<long>(done);
}

void CLinkStation::Run()
{
    std::vector<BYTE> buffer;
    auto lastTraffic = std::chrono::steady_clock::now();
    while (!m_bStop && m_master >= 0)
    {
        if (std::chrono::steady_clock::now() - lastTraffic > std::chrono::seconds(m_idleSeconds))
            break;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0)
        {
            // A frame left unfinished on a quiet line is noise.
            buffer.clear();
            continue;
        }
        BYTE chunk[1024];
        const ssize_t n = ::read(m_master, chunk, sizeof(chunk));
        if (n <= 0)
            continue;
        lastTraffic = std::chrono::steady_clock::now();
        m_bytesIn += n;
        buffer.insert(buffer.end(), chunk, chunk + n);
        // Ten characters read at once at 9600 bit/s keep the line busy for about 11.5 ms, and the
        // frame is looked at only after that.
        if (const auto character = CharacterTime(); character.count() > 0)
        {
            // The characters have come when the line has carried them.
            m_lineFree = std::max(lastTraffic, m_lineFree) + character * static_cast<long>(n);
            std::this_thread::sleep_until(m_lineFree);
        }
        for (;;)
        {
            tarvic::Frame frame = tarvic::Parse(buffer.data(), buffer.size(), false);
            if (frame.kind == tarvic::Kind::Incomplete)
                break;
            if (frame.kind == tarvic::Kind::Bad)
            {
                // More than one frame in the buffer shows as too long: take the first.
                if (frame.fault == tarvic::Fault::Length && !buffer.empty())
                {
                    // Finds where the first frame ends: 6 bytes for an SD1, the length byte plus 6
                    // for an SD2 (17 + 6 = 23 for a 14-byte PDU), otherwise a single byte. If that
                    // does not leave a rest, the buffer is dropped below.
                    size_t cut = buffer[0] == tarvic::kSD1                        ? 6
                                 : buffer[0] == tarvic::kSD2 && buffer.size() > 1 ? buffer[1] + 6u
                                                                                  : 1;
                    if (cut < buffer.size())
                    {
                        std::vector<BYTE> first(buffer.begin(), buffer.begin() + static_cast<long>(cut));
                        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(cut));
                        HandleFrame(first.data(), first.size());
                        // HandleFrame may have closed the line for a hang-up at a job; what is
                        // left in the buffer is then not answered.
                        if (m_master < 0)
                            break;
                        continue;
                    }
                }
                std::lock_guard<std::mutex> hold(m_lock);
                Note("bad frame dropped");
                buffer.clear();
                break;
            }
            // Handled before the erase, because the frame is read in place from the buffer.
            HandleFrame(buffer.data(), frame.frameLength);
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(frame.frameLength));
            if (buffer.empty() || m_master < 0)
                break;
        }
    }
}

void CLinkStation::HandleFrame(const BYTE* data, size_t length)
{
    const tarvic::Frame frame = tarvic::Parse(data, length, false);
    if (frame.kind != tarvic::Kind::Sd1 && frame.kind != tarvic::Kind::Sd2)
        return;
    // The kind is tested first, so a poll does not use up the armed hang-up.
    if (frame.kind == tarvic::Kind::Sd2 && m_bHangUpAtJob.exchange(false))
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            Note(std::to_string(frame.da) + ": hung up at a job");
        }
        // On the peer's own thread: the line goes and the thread ends (Run sees no line). The
        // mark comes first: the master may see the line end before this thread goes on.
        m_bHungUp = true;
        CloseLine();
        return;
    }
    // Returns before the frame-count bit is stored, so a frame missed in silence counts as new
    // when the master sends it again later.
    if (m_bSilent)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        Note(std::to_string(frame.da) + ": silent");
        return;
    }
    std::vector<BYTE> answer;
    bool drop = false;
    {
        // The lock ends with this block, before the delay and Send: TakeAnswerDelay takes it
        // again, and a test can read the log while a slow answer goes out.
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_stations.find(frame.da);
        if (it == m_stations.end())
            return; // nobody at that address: silence
        Station& station = it->second;
        const std::string who = std::to_string(frame.da) + ": ";
        if (frame.fc == tarvic::kFcStatus)
        {
            Note(who + "status request");
            answer = Sd1(frame.sa, frame.da, 0x00);
        }
        else
        {
            const bool fcv = (frame.fc & tarvic::kFcvBit) != 0;
            const bool fcb = (frame.fc & tarvic::kFcbBit) != 0;
            // A repeat needs a valid count bit equal to the stored one: after a new frame with bit
            // 1, a frame with bit 0 is new and a second 0 is a repeat. Without the valid mark the
            // frame counts as new, and its bit starts the sequence.
            if (fcv && station.haveFcb && fcb == station.lastFcb)
            {
                ++station.repeats;
                Note(who + "repeat FC " + Hex(frame.fc) + ", last answer sent again");
                answer = station.lastAnswer;
            }
            else
            {
                station.haveFcb = true;
                station.lastFcb = fcb;
                const bool poll = frame.kind == tarvic::Kind::Sd1;
                Note(who + (poll ? "poll FC " : "SD2 FC ") + Hex(frame.fc) + " new");
                answer = Answer(frame.da, station, poll, frame.sa, frame.pdu, frame.pduLength);
                // Stored before a fault can drop it, so the master's repeat gets the lost answer
                // without the controller running the job twice.
                station.lastAnswer = answer;
                const bool shortAck = answer.size() == 1;
                // Each exchange stands last in its condition, so a fault is used up only by an
                // answer of its kind. The length test comes before the PDU bytes are read: more
                // than 13 frame bytes means at least 5 of PDU.
                if (!poll && shortAck && length > 13 && (frame.pdu[1] == 2 || frame.pdu[1] == 3) &&
                    m_bDropAck.exchange(false))
                    drop = true;
                else if (!poll && shortAck && m_bDropRequestAck.exchange(false))
                    drop = true;
                else if (poll && !shortAck && m_bDropReply.exchange(false))
                    drop = true;
                if (drop)
                    Note(who + "answer dropped (fault)");
            }
        }
    }
    if (drop || answer.empty())
        return;
    const int delay = TakeAnswerDelay();
    if (delay > 0)
    {
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        // Sleeps in 2 ms steps so that a stop need not wait out a long delay.
        while (!m_bStop && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++m_nLateAnswers;
        std::lock_guard<std::mutex> hold(m_lock);
        Note(std::to_string(frame.da) + ": answer sent " + std::to_string(delay) + " ms late");
    }
    Send(answer);
}

void CLinkStation::ScriptAnswerDelays(const std::vector<int>& delaysMs)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Stored backwards so that pop_back takes them in the order given: 50, 0, 200 is kept as 200,
    // 0, 50 and yields 50 first. A new script replaces what was left of the old one.
    m_delays.assign(delaysMs.rbegin(), delaysMs.rend());
}

int CLinkStation::TakeAnswerDelay()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The steady delay applies once the script is used up; until then a scripted 0 overrides it.
    if (m_delays.empty())
        return m_nAnswerDelay;
    const int delay = m_delays.back();
    m_delays.pop_back();
    return delay;
}

std::vector<BYTE> CLinkStation::OwnRequest(Station& station, BYTE address, BYTE master)
{
    // An open request is kept and sent again unchanged on later polls, so the master's answer can
    // be matched by its reference. The first reference is 0x7001, with 0x70 in byte 4 and 0x01 in
    // byte 5.
    if (station.ownRequest.empty())
    {
        ++station.ownReference;
        const BYTE function = station.loading ? 0x1B : 0x1C;
        station.ownRequest = {0x32,
                              0x01,
                              0x00,
                              0x00,
                              static_cast<BYTE>(station.ownReference >> 8),
                              static_cast<BYTE>(station.ownReference & 0xFF),
                              0x00,
                              0x02,
                              0x00,
                              0x00,
                              function,
                              0x00};
        Note(std::to_string(address) + ": asks for " + Hex(function) + " with reference " +
             std::to_string(station.ownReference));
    }
    return Sd2(master, address, kResponseFc, station.ownRequest);
}

std::vector<BYTE> CLinkStation::Answer(BYTE address, Station& station, bool poll, BYTE master, const BYTE* pdu,
                                       size_t length)
{
    if (poll)
    {
        // A finished response goes out before any request of the station's own. Clearing it does
        // not harm repeats, which use lastAnswer.
        if (!station.response.empty())
        {
            if (station.busy > 0)
            {
                --station.busy;
                return {tarvic::kShortAck};
            }
            std::vector<BYTE> frame = Sd2(master, address, kResponseFc, station.response);
            station.response.clear();
            return frame;
        }
        if (m_bMasterMaster && (station.loading || station.loadEnding))
            return OwnRequest(station, address, master);
        return {tarvic::kShortAck};
    }
    if (length < 10 || pdu[0] != 0x32)
        return Sd1(master, address, 0x02);
    const BYTE type = pdu[1];
    if (type == 2 || type == 3)
    {
        // The master's answer to this station's own request.
        if (station.ownRequest.empty() || length < 13 || pdu[4] != station.ownRequest[4] ||
            pdu[5] != station.ownRequest[5])
        {
            Note(std::to_string(address) + ": answer without a matching request refused");
            return Sd1(master, address, 0x02);
        }
        ++station.processed;
        station.plc->Handle(pdu, static_cast<int>(length));
        // With the request cleared, the next OwnRequest builds a fresh one with the next
        // reference.
        station.ownRequest.clear();
        if (pdu[12] == 0x1B && pdu[13] == 0)
            station.loading = false, station.loadEnding = true;
        else if (pdu[12] == 0x1C)
            station.loadEnding = false;
        // The next request takes the place of the acknowledgement; otherwise it waits for a poll.
        if (m_bAsksAtOnce && (station.loading || station.loadEnding))
            return OwnRequest(station, address, master);
        return {tarvic::kShortAck};
    }
    ++station.processed;
    station.response = station.plc->Handle(pdu, static_cast<int>(length));
    // Function 0x1A in a job turns the station into the asking side: from now on polls fetch its
    // requests, once this job's response has gone out.
    if (m_bMasterMaster && length > 10 && type == 1 && pdu[10] == 0x1A)
        station.loading = true, station.loadEnding = false;
    // The acknowledgement of the job itself counts as one. With 3, the job and two polls get short
    // acknowledgements and the third poll brings the response; with 1, the first poll does; with
    // 0, the response answers the job directly.
    station.busy = m_nBusyPolls;
    if (station.busy == 0)
    {
        std::vector<BYTE> frame = Sd2(master, address, kResponseFc, station.response);
        station.response.clear();
        return frame;
    }
    --station.busy;
    return {tarvic::kShortAck};
}
