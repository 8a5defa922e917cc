// The worker of a modem call, over AT commands.
#include "CTapiThread.h"

#include "CUndermineRAS.h"

#include <texts/Resbroker.h>
#include <win/Sync.h>
#include <win/TaskMem.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>

namespace
{

// The connection dialogs' numbers in the text table.
constexpr int kTextBase = 0x4C380000;

} // namespace

// Numbers are offsets into the dialogs' block of the text table: 319 gives id 0x4C380000 + 0x13F =
// 0x4C38013F. An entry that exists but is empty counts as missing too, and falls back to English.
std::string CTapiThread::DialogText(int number)
{
    const int id = kTextBase + number;
    std::string text;
    if (!Resbroker_GetStringA(id, text) || text.empty())
        Resbroker_GetStringInLanguage("en", id, text);
    return text;
}

CTapiThread::CTapiThread(PortOpener opener, Notify notify, Timeouts timeouts)
    : m_opener(std::move(opener)), m_hDialog(std::move(notify))
{
    // The start events and the exit event are manual-reset, so they stay signalled until the code
    // resets them. Only the work event is auto-reset: one wake-up consumes it, and the loop then
    // empties the whole queue.
    SetTimeouts(timeouts);
    m_hOwnStartCall = CreateEvent(nullptr, TRUE, FALSE);
    m_hOwnStartPin = CreateEvent(nullptr, TRUE, FALSE);
    m_hStartCall = m_hOwnStartCall;
    m_hStartPin = m_hOwnStartPin;
    m_hExit = CreateEvent(nullptr, TRUE, FALSE);
    m_hWork = CreateEvent(nullptr, FALSE, FALSE);
    m_ownCall.AddSink(this);
    m_ownLine.AddSink(this);
}

CTapiThread::~CTapiThread()
{
    // The thread is joined first because the loop uses the port, the call object and the events
    // released below. When Exit has returned, nothing else is running on them.
    Exit();
    ClosePort();
    if (m_pCall != &m_ownCall)
        m_pCall->ClearSinks();
    // Only the worker's own events are closed. Start events handed in through SetStartEvents stay
    // with their owner, which is why the own handles are kept in separate members.
    for (HANDLE h : {m_hOwnStartCall, m_hOwnStartPin, m_hExit, m_hWork})
        CloseHandle(h);
}

void CTapiThread::Post(UINT message, WPARAM w, LPARAM l)
{
    // A status message with w == 1 carries an allocated text block in l. With a listener the block
    // passes to it; without one it is freed here, or each text would leak.
    if (m_hDialog)
        m_hDialog(message, w, l);
    else if (message == WM_MODEM_STATUS && w == 1)
        CoTaskMemFree(reinterpret_cast<void*>(l));
}

void CTapiThread::PostText(const std::string& text)
{
    // A block of 256 bytes that the receiver frees with the task allocator.
    auto* block = static_cast<char*>(CoTaskMemAlloc(256));
    if (block == nullptr)
        return;
    // At most 255 bytes are copied into the zeroed block, so a text of 300 bytes is cut and still
    // ends in a zero byte.
    std::memset(block, 0, 256);
    std::memcpy(block, text.data(), std::min<size_t>(text.size(), 255));
    Post(WM_MODEM_STATUS, 1, reinterpret_cast<LPARAM>(block));
}

void CTapiThread::SetCallObjects(TelephonyCall* pCall, TelephonyLineObject* pLine)
{
    m_pCall = pCall != nullptr ? pCall : &m_ownCall;
    m_pLine = pLine != nullptr ? pLine : &m_ownLine;
    m_pCall->AddSink(this);
    m_pLine->AddSink(this);
}

void CTapiThread::SetStartEvents(HANDLE hStartCall, HANDLE hStartPin)
{
    // A wait already in progress keeps the handles it was given; the loop reads the new ones on
    // its next pass. ArmEvents, called afterwards, forces that pass.
    std::lock_guard<std::mutex> hold(m_lock);
    m_hStartCall = hStartCall != nullptr ? hStartCall : m_hOwnStartCall;
    m_hStartPin = hStartPin != nullptr ? hStartPin : m_hOwnStartPin;
}

void CTapiThread::SetTimeouts(const Timeouts& timeouts)
{
    m_dwFindTimeout = timeouts.find;
    m_dwDelay = timeouts.delay;
    m_dwConnectTimeout = timeouts.connect;
    m_dwInitialInfoTimeout = timeouts.initialInfo;
}

// ---- the worker's loop ------------------------------------------------------------------

void CTapiThread::Start()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_bRunning)
        return;
    // A loop that ended by itself leaves a finished but joinable thread, and assigning over a
    // joinable std::thread terminates the process. Joining under m_lock cannot deadlock:
    // m_bRunning is cleared under the same lock as the last step of Run.
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    // The exit flag and the manual-reset exit event both survive the previous run. Left as they
    // were, they would end the new loop at once.
    m_bExit = false;
    ResetEvent(m_hExit);
    m_thread = std::thread([this] { Run(); });
}

void CTapiThread::SetCall(const std::string& dialable, int baud, bool elevenBit)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_strDialable = dialable;
    m_nBaud = baud;
    m_b11Bit = elevenBit;
    // Clearing the flag allows one more dial. Run sets it when it takes the start event, so
    // further start signals do nothing until SetCall is called again.
    m_bCallStarted = false;
}

void CTapiThread::ArmEvents()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bArmed = true;
    }
    // The loop takes up the start events with its next wait.
    SetEvent(m_hWork);
}

void CTapiThread::SignalStartCall()
{
    SetEvent(m_hStartCall);
}

void CTapiThread::SignalStartPin()
{
    SetEvent(m_hStartPin);
}

void CTapiThread::PostJob(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_jobs.push_back(std::move(job));
    }
    SetEvent(m_hWork);
}

bool CTapiThread::WorkQueued()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Exit counts as work here, so that WaitForCall, which polls this between its reads, gives the
    // thread back to the loop in both cases.
    return !m_jobs.empty() || m_bExit;
}

bool CTapiThread::RunJob(const std::function<void()>& job)
{
    if (!IsRunning())
        return false;
    // On the worker itself the job runs in place. Queued, it would wait for a loop that is blocked
    // in this very call.
    if (m_thread.get_id() == std::this_thread::get_id())
    {
        job();
        return true;
    }
    std::mutex doneLock;
    std::condition_variable doneWake;
    bool done = false;
    // The job captures locals of this frame by reference, which holds because the frame waits
    // until done is set. The notification is sent with doneLock held: otherwise the waiter could
    // see done, return and destroy doneWake before it is notified.
    PostJob(
        [&]
        {
            job();
            std::lock_guard<std::mutex> hold(doneLock);
            done = true;
            doneWake.notify_all();
        });
    std::unique_lock<std::mutex> hold(doneLock);
    // The loop runs every queued job before it ends, so the wait always ends.
    doneWake.wait(hold, [&] { return done; });
    return true;
}

void CTapiThread::Exit()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The flag is set before the event, so a loop woken by the event finds it. The event alone
        // does not end the loop.
        m_bExit = true;
    }
    SetEvent(m_hExit);
    // A thread cannot join itself, so a call from a job only requests the end; the loop leaves
    // after that job and the remaining queue.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CTapiThread::IsRunning() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bRunning && !m_bExit;
}

int CTapiThread::Run()
{
    for (;;)
    {
        // Queued work first: a caller waits for it, and it runs before the loop ends.
        for (;;)
        {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_jobs.empty())
                    break;
                // The job is moved out and run without m_lock, so it may itself call PostJob,
                // SetCall or IsRunning, which take that lock.
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
        bool armed = false;
        HANDLE startCall = nullptr, startPin = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bExit)
                break;
            // The flag and handles are copied under the lock and the wait uses the copies, since
            // the lock cannot be held during an endless wait.
            armed = m_bArmed;
            startCall = m_hStartCall;
            startPin = m_hStartPin;
        }
        // Armed: start call, start PIN, exit (in this order), and work; else exit and work.
        const HANDLE armedSet[] = {startCall, startPin, m_hExit, m_hWork};
        // The idle result is shifted by 2 so that both sets share one numbering: exit is 0 + 2 = 2
        // and work is 1 + 2 = 3, as in the armed set. Neither needs a branch below: the next pass
        // runs the queue and then checks m_bExit.
        const HANDLE idleSet[] = {m_hExit, m_hWork};
        const DWORD got = armed ? WaitForMultipleObjects(4, armedSet, FALSE, INFINITE)
                                : WaitForMultipleObjects(2, idleSet, FALSE, INFINITE) + 2;
        if (got == WAIT_OBJECT_0)
        {
            std::string dialable;
            int baud = 9600;
            bool elevenBit = false;
            bool start = false;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                // The call data is taken together with the started flag under one lock, so a
                // SetCall from another thread cannot mix an old number with a new baud rate.
                start = !m_bCallStarted;
                m_bCallStarted = true;
                dialable = m_strDialable;
                baud = m_nBaud;
                elevenBit = m_b11Bit;
            }
            // The event is reset before dialling, not after, so a signal that arrives during the
            // call is kept for the next pass. Without a reset the manual-reset event would make
            // the loop spin.
            ResetEvent(startCall);
            if (start)
                InitiateCall(dialable, baud, elevenBit);
        }
        else if (got == WAIT_OBJECT_0 + 1)
        {
            ResetEvent(startPin);
            ProbeCellModem();
        }
        else if (got != WAIT_OBJECT_0 + 2 && got != WAIT_OBJECT_0 + 3)
            break; // the wait itself failed
    }
    // The port is closed on the worker before m_bRunning is cleared, so a following Start cannot
    // meet a port still in use by the old loop. Arming does not carry over: ArmEvents is needed
    // again for a new run.
    ClosePort();
    std::lock_guard<std::mutex> hold(m_lock);
    m_bRunning = false;
    m_bArmed = false;
    return 1;
}

// ---- the serial side --------------------------------------------------------------------

void CTapiThread::SetAnswer(const std::string& text)
{
    // The end of a long text is kept, since the end shows whether an answer is complete. With 300
    // bytes, keep is 255 and the copy starts at offset 45; the last byte of the buffer stays zero.
    const size_t keep = std::min<size_t>(text.size(), sizeof m_byBuffer - 1);
    std::memset(m_byBuffer, 0, sizeof m_byBuffer);
    std::memcpy(m_byBuffer, text.data() + (text.size() - keep), keep);
    m_nBufferLength = static_cast<int>(keep);
}

bool CTapiThread::IsDialable(const std::string& number)
{
    // The number becomes part of an ATD command line, so a carriage return, which would end the
    // command early, must not pass. The test for c == 0 is needed because strchr also finds the
    // terminating zero of its string. An empty number or one over 80 characters is refused.
    if (number.empty() || number.size() > 80)
        return false;
    for (char c : number)
        if (std::strchr("0123456789*#+,PTWptw!@ ", c) == nullptr || c == 0)
            return false;
    return true;
}

void CTapiThread::Pause(DWORD ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CTapiThread::ClosePort()
{
    if (m_port != nullptr)
        m_port->Close();
    m_port.reset();
}

HRESULT CTapiThread::Send(const std::string& text)
{
    if (m_port == nullptr)
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    // Bytes left from an earlier exchange are purged before the write, so that they are not read
    // as the answer to this command.
    m_port->Purge();
    return m_port->Write(reinterpret_cast<const BYTE*>(text.data()), text.size()) ? S_OK
                                                                                  : eCOMMZel_ERROR_TRANSMIT_ERROR;
}

HRESULT CTapiThread::GetLineStatus(std::chrono::steady_clock::time_point deadline, std::string* pending)
{
    pending->clear();
    if (m_port == nullptr)
        return eCOMMZel_ERROR_TIMEOUT;
    for (;;)
    {
        // The remaining time is worked out anew on each pass, so reads that return nothing do not
        // extend the deadline. A failed read gives the same code as a time-out; a caller that must
        // tell them apart has to ask the port, as WaitForCall does.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return eCOMMZel_ERROR_TIMEOUT;
        BYTE buffer[256];
        const int n = m_port->Read(buffer, sizeof buffer, static_cast<int>(left));
        if (n < 0)
            return eCOMMZel_ERROR_TIMEOUT;
        if (n > 0)
        {
            pending->assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
            return S_OK;
        }
    }
}

// One answer: complete when its last byte is a carriage return or a line feed.
HRESULT CTapiThread::Receive()
{
    std::string answer;
    SetAnswer(answer);
    // The deadline covers one whole answer, not each read. Callers that loop over Receive
    // therefore get a fresh m_dwTimeout for every answer, including a mere echo of the command.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_dwTimeout);
    for (;;)
    {
        std::string pending;
        if (const HRESULT hr = GetLineStatus(deadline, &pending); hr != S_OK)
            return hr;
        // Bounded to the buffer: the last 255 bytes are kept.
        answer.append(pending);
        // Storing and reading back trims the text to the buffer, so a stream without line ends
        // cannot grow it. On a time-out the partial answer stays in m_byBuffer but is not parsed.
        SetAnswer(answer);
        answer = Answer();
        if (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n'))
            return S_OK;
    }
}

HRESULT CTapiThread::ReceiveAndParse(DWORD timeoutMs)
{
    // The time-out is stored as well as used: the nested reads in ParseModuleResponse and the
    // later SendPassword and SendCallbackNumber go on with it.
    m_dwTimeout = timeoutMs;
    const HRESULT hr = Receive();
    // Only this level's own read decides the result. When a nested read inside the parser times
    // out, the parser posts the message itself and this still returns S_OK, so the caller does not
    // report the failure a second time.
    if (hr == S_OK)
        ParseModuleResponse();
    return hr;
}

void CTapiThread::ParseModuleResponse()
{
    const std::string answer = Answer();
    // The order of the tests matters, because they look for substrings and the longer texts
    // contain the shorter ones: "PASSWORD OK" and "CALLBACK OK" both contain "OK", and "+CME
    // ERROR:" contains "ERROR". Putting a short one first would hide the long one.
    const std::string text = answer.substr(0, answer.find('\0'));
    auto has = [&](const char* what) { return text.find(what) != std::string::npos; };
    auto pinEnds = [&](LPARAM accepted)
    {
        // The port is closed before the pause, so the modem has m_dwDelay to settle with the line
        // free. The next InitiateCall finds no port and opens it anew at its own baud rate.
        Post(WM_MODEM_PIN, 5, accepted);
        m_bPinPending = false;
        ClosePort();
        Pause(m_dwDelay);
    };
    if (has("ENTER PASSWORD"))
    {
        Status(319);
        Post(WM_MODEM_PASSWORD, 3);
    }
    else if (has("PASSWORD OK"))
    {
        Status(320);
        // The line stays open: it carries the protocol from here.
        if (ReceiveAndParse(m_dwTimeout) != S_OK)
            Post(WM_MODEM_PASSWORD, 5);
    }
    else if (has("INCORRECT PASSWORD"))
    {
        Status(321);
        // After a wrong password the module may speak again, for instance with a new prompt, and
        // the nested call handles that. Only silence ends the attempt and closes the line.
        if (ReceiveAndParse(m_dwTimeout) != S_OK)
        {
            Post(WM_MODEM_PASSWORD, 6);
            ClosePort();
        }
    }
    else if (has("SECURITY CALLBACK ENABLED  CALLBACK OK"))
    {
        Status(329);
        Post(WM_MODEM_CALLBACK, 4);
        ClosePort();
    }
    else if (has("SECURITY CALLBACK ENABLED  ENTER NUMBER:"))
    {
        Status(325);
        Post(WM_MODEM_CALLBACK, 3);
    }
    else if (has("CALLBACK OK"))
    {
        Status(326);
        Post(WM_MODEM_CALLBACK, 5);
        ClosePort();
    }
    else if (has("CALLBACK ABORT"))
    {
        Status(327);
        if (ReceiveAndParse(m_dwTimeout) != S_OK)
        {
            Post(WM_MODEM_CALLBACK, 6);
            ClosePort();
        }
    }
    else if (has("OK") || has("\n0") || has("\r0"))
    {
        // An OK outside a PIN exchange is consumed without any message. The forms "\n0" and "\r0"
        // are the same result from a modem set to numeric codes.
        if (m_bPinPending)
        {
            Status(345);
            pinEnds(8);
        }
    }
    else if (has("+CME ERROR:"))
    {
        if (m_bPinPending)
        {
            Status(346);
            Post(WM_MODEM_PIN, 6);
            m_bPinPending = false;
            ClosePort();
        }
    }
    else if (m_bPinPending && !m_strPinCommand.empty() && has(m_strPinCommand.c_str()))
    {
        // This is the modem's echo of the PIN command. An echo that arrives in one piece with OK
        // was already taken by the OK branch above; an echo alone means that the real result is
        // still to come, so one more answer is read.
        if (has("ERROR"))
        {
            Status(416);
            pinEnds(0);
        }
        else if (ReceiveAndParse(m_dwTimeout) != S_OK)
            pinEnds(0);
    }
    else if (has("ERROR"))
    {
        if (m_bPinPending)
        {
            Status(416);
            pinEnds(0);
        }
        else
        {
            Status(349);
            Post(WM_MODEM_PASSWORD, 7);
            ClosePort();
        }
    }
    else if (ReceiveAndParse(m_dwTimeout) != S_OK)
    {
        // An unknown text, such as a lone line end, is skipped by reading on until silence. What
        // silence means depends on m_bReplied: after a password or callback number was sent it is
        // a failure, before that it means the module asks for nothing.
        if (m_bReplied)
        {
            Post(WM_MODEM_PASSWORD, 6);
            ClosePort();
        }
        else
        {
            // The line is left open for the protocol: it carries data now.
            Post(WM_MODEM_CONNECTED, 3);
            m_bAnswerMode = false;
            m_bPinPending = false;
        }
    }
}

void CTapiThread::ProbeCellModem()
{
    m_dwTimeout = m_dwFindTimeout;
    m_bPinPending = true;
    for (int baud : {9600, 19200})
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            m_port = m_opener(baud);
            if (m_port == nullptr)
                continue;
            if (FAILED(Send("AT\r")))
            {
                ClosePort();
                continue;
            }
            // Several answers may have to be read, since an echoed "AT\r" already ends in a
            // carriage return and counts as one. The loop ends with an OK or with the first
            // time-out, and then the next attempt reopens the port.
            while (Receive() == S_OK)
            {
                const std::string answer = Answer();
                if (answer.find("OK") != std::string::npos || answer.find("\n0") != std::string::npos ||
                    answer.find("\r0") != std::string::npos)
                {
                    Status(344);
                    Post(WM_MODEM_PIN, 3);
                    return;
                }
            }
            ClosePort();
        }
    Status(347);
    Post(WM_MODEM_PIN, 7);
}

void CTapiThread::SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs)
{
    // The command word is remembered before sending so that ParseModuleResponse can recognise its
    // echo. As an example, "+CPIN=" with PIN 1234 is sent as "AT+CPIN=1234\r".
    m_strPinCommand = pinCommand;
    // The PIN command is a setting: only a plain AT command word fits here.
    bool plain = !pinCommand.empty() && pinCommand.size() < 16;
    for (char c : pinCommand)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '=');
    for (char c : pin)
        plain = plain && c >= '0' && c <= '9';
    std::string command = "AT" + pinCommand + pin + "\r";
    // Nothing is sent unless both parts passed the character tests, so neither can smuggle in a
    // line end and a second command. The built command is then overwritten, as it contains the
    // PIN.
    const bool sent = plain && SUCCEEDED(Send(command));
    std::fill(command.begin(), command.end(), '\0');
    if (!sent || ReceiveAndParse(timeoutMs) != S_OK)
    {
        Status(416);
        Post(WM_MODEM_PIN, 5, 0);
        m_bPinPending = false;
        ClosePort();
        Pause(m_dwDelay);
    }
}

HRESULT CTapiThread::InitiateCall(const std::string& dialable, int baud, bool elevenBit)
{
    // These flags belong to one call. A leftover m_bConnectedReported would make OnCallState
    // ignore the new connection, and a leftover m_bReplied would turn a silent module into a
    // password failure.
    m_bReplied = false;
    m_bCallConnected = false;
    m_bConnectedReported = false;
    m_strEarly.clear();
    if (!IsDialable(dialable))
    {
        Status(293);
        Post(WM_MODEM_PASSWORD, 7);
        return E_INVALIDARG;
    }
    // A port that is still open is reused as it is; the baud rate given here applies only when the
    // port is opened now.
    if (m_port == nullptr)
        m_port = m_opener(baud);
    if (m_port == nullptr)
    {
        // The line cannot be opened.
        ReportTelephonyError(LINEERR_RESOURCEUNAVAIL);
        return eCOMMZel_ERROR_NOTOPEN;
    }
    CUndermineRAS().Apply(m_port.get(), -1, elevenBit ? TRUE : FALSE);
    m_pCall->Attach(reinterpret_cast<ULONG_PTR>(m_port.get()));
    // The request id is drawn before the dial command and reported only once the write succeeded.
    // The failure paths from here on also deallocate the call, because it has been attached to the
    // port.
    const LONG request = m_pCall->NextRequest();
    if (FAILED(Send("ATD" + dialable + "\r")))
    {
        ClosePort();
        m_pCall->Deallocate();
        ReportTelephonyError(LINEERR_OPERATIONFAILED);
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    }
    // The modem took the dial command: the make-call request is under way.
    m_pCall->NotifyReply(request, 0, TELEPHONY_REPLY_MAKECALL);
    m_pCall->NotifyState(LINECALLSTATE_DIALING);
    m_dwTimeout = m_dwConnectTimeout;
    // The modem's result codes are the call's states: each end is a disconnect with its reason.
    const struct
    {
        const char* code;
        DWORD mode;
    } ends[] = {{"BUSY", LINEDISCONNECTMODE_BUSY},
                {"NO DIALTONE", LINEDISCONNECTMODE_NODIALTONE},
                {"NO DIAL TONE", LINEDISCONNECTMODE_NODIALTONE},
                {"NO ANSWER", LINEDISCONNECTMODE_NOANSWER},
                {"NO CARRIER", LINEDISCONNECTMODE_UNKNOWN},
                {"ERROR", LINEDISCONNECTMODE_BADADDRESS}};
    for (;;)
    {
        if (Receive() != S_OK)
        {
            // No answer from the far end within the connect time-out.
            m_pCall->NotifyState(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER);
            Post(WM_MODEM_PASSWORD, 7);
            ClosePort();
            m_pCall->Deallocate();
            return eCOMMZel_ERROR_TIMEOUT;
        }
        const std::string answer = Answer();
        const size_t connect = answer.find("CONNECT");
        if (connect != std::string::npos)
        {
            // What came behind the CONNECT line is already the module's first answer.
            const size_t lineEnd = answer.find('\n', connect);
            // For "CONNECT 9600\r\nENTER PASSWORD\r\n" this keeps "ENTER PASSWORD\r\n". The text
            // must be carried over because the next Receive starts with an empty answer and these
            // bytes have already left the port.
            m_strEarly = lineEnd == std::string::npos ? std::string() : answer.substr(lineEnd + 1);
            break;
        }
        for (const auto& end : ends)
            if (answer.find(end.code) != std::string::npos)
            {
                m_pCall->NotifyState(LINECALLSTATE_DISCONNECTED, end.mode);
                Post(WM_MODEM_PASSWORD, 7);
                ClosePort();
                m_pCall->Deallocate();
                return eCOMMZel_ERROR_NO_MODEM_CONNECT;
            }
    }
    // The flag is set before the state is announced, because CommHandle returns -1 without it and
    // a listener told of WM_MODEM_CONNECTED may ask for the descriptor.
    m_bCallConnected = true;
    // The connected handling (OnCallState) reads the module's first answer.
    m_pCall->NotifyState(LINECALLSTATE_CONNECTED);
    return S_OK;
}

void CTapiThread::OnCallState(TelephonyCall& call, DWORD state, DWORD, DWORD)
{
    // The worker remains a sink of its own call object after SetCallObjects, so states of a call
    // that is not the current one are dropped here.
    if (&call != m_pCall)
        return;
    if (state == LINECALLSTATE_IDLE)
    {
        m_bConnectedReported = false;
        return;
    }
    if (state != LINECALLSTATE_CONNECTED || m_bConnectedReported)
        return;
    // The mark is set before the dialogue starts, so a repeated connected state cannot begin a
    // second one. The idle state clears it for the next call.
    m_bConnectedReported = true;
    if (m_bAnswerMode)
    {
        // The module called back: its line carries data at once.
        m_bAnswerMode = false;
        m_bCallConnected = true;
        Post(WM_MODEM_CONNECTED, 3);
        return;
    }
    Status(318);
    if (m_port == nullptr || m_port->Handle() < 0)
    {
        Status(323);
        Post(WM_MODEM_PASSWORD, 7);
        return;
    }
    FirstAnswer();
}

void CTapiThread::FirstAnswer()
{
    // The module speaks first when it guards its line; silence means no security.
    m_dwTimeout = m_dwInitialInfoTimeout;
    const std::string first = m_strEarly;
    m_strEarly.clear();
    // Early text counts only if it holds more than line ends and is complete. A bare "\r\n" is
    // treated as nothing heard, and the module gets the full initial time to speak.
    if (first.find_first_not_of("\r\n") != std::string::npos && (first.back() == '\r' || first.back() == '\n'))
    {
        SetAnswer(first);
        ParseModuleResponse();
    }
    else if (ReceiveAndParse(m_dwInitialInfoTimeout) != S_OK)
        Post(WM_MODEM_CONNECTED, 3);
}

std::string CTapiThread::TelephonyErrorText(LONG code, bool withSecond)
{
    // The first text of each error; the second, where there is one, follows it.
    static const struct
    {
        LONG code;
        int text;
        int second;
    } kTexts[] = {
        {LINEERR_ADDRESSBLOCKED, 363, 0},
        {LINEERR_ALLOCATED, 364, 0},
        {LINEERR_BADDEVICEID, 365, 0},
        {LINEERR_CALLUNAVAIL, 366, 0},
        {LINEERR_COMPLETIONOVERRUN, 367, 0},
        {LINEERR_DIALBILLING, 368, 0},
        {LINEERR_DIALDIALTONE, 368, 0},
        {LINEERR_DIALPROMPT, 368, 0},
        {LINEERR_DIALQUIET, 368, 0},
        {LINEERR_INCOMPATIBLEAPIVERSION, 369, 0},
        {LINEERR_INCOMPATIBLEEXTVERSION, 370, 0},
        {LINEERR_INIFILECORRUPT, 371, 372},
        {LINEERR_INUSE, 373, 0},
        {LINEERR_INVALADDRESS, 374, 375},
        {LINEERR_INVALAPPHANDLE, 376, 0},
        {LINEERR_INVALCALLHANDLE, 377, 0},
        {LINEERR_INVALCALLPARAMS, 378, 0},
        {LINEERR_INVALCALLSTATE, 379, 0},
        {LINEERR_INVALCOUNTRYCODE, 380, 0},
        {LINEERR_INVALDEVICECLASS, 381, 0},
        {LINEERR_INVALDEVICEHANDLE, 382, 0},
        {LINEERR_INVALPOINTER, 430, 0},
        {LINEERR_INVALFEATURE, 383, 0},
        {LINEERR_INVALLINEHANDLE, 384, 0},
        {LINEERR_INVALLINESTATE, 385, 0},
        {LINEERR_INVALLOCATION, 386, 0},
        {LINEERR_INVALTIMEOUT, 387, 0},
        {LINEERR_INVALTONE, 388, 0},
        {LINEERR_NODEVICE, 389, 390},
        {LINEERR_NODRIVER, 391, 392},
        {LINEERR_NOMEM, 393, 0},
        {LINEERR_NOMULTIPLEINSTANCE, 394, 0},
        {LINEERR_NOREQUEST, 395, 0},
        {LINEERR_NOTOWNER, 396, 0},
        {LINEERR_NOTREGISTERED, 397, 0},
        {LINEERR_OPERATIONFAILED, 398, 0},
        {LINEERR_OPERATIONUNAVAIL, 399, 0},
        {LINEERR_REINIT, 400, 401},
        {LINEERR_RESOURCEUNAVAIL, 402, 0},
        {LINEERR_TARGETNOTFOUND, 403, 0},
        {LINEERR_UNINITIALIZED, 404, 0},
    };
    // A second number of 0 means that there is no second text. An unknown code gives an empty
    // string, which ReportTelephonyError takes as its cue to show the code in hexadecimal.
    for (const auto& row : kTexts)
        if (row.code == code)
            return DialogText(row.text) + (withSecond && row.second != 0 ? DialogText(row.second) : std::string());
    return {};
}

void CTapiThread::ReportTelephonyError(LONG code)
{
    Status(407);
    std::string what = TelephonyErrorText(code, false);
    if (what.empty())
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(code));
        what = hex;
    }
    PostText(DialogText(405) + " " + what);
    Post(WM_MODEM_PASSWORD, 7);
}

bool CTapiThread::WaitForCall(int baud)
{
    if (m_port == nullptr)
        m_port = m_opener(baud);
    if (m_port == nullptr)
        return false;
    // The previous call is released before listening, so that the ring below attaches the port to
    // a fresh call.
    m_pCall->Deallocate();
    std::string heard;
    while (!WorkQueued())
    {
        std::string pending;
        // In slices, so that queued work and the exit event are seen.
        if (GetLineStatus(std::chrono::steady_clock::now() + std::chrono::milliseconds(50), &pending) != S_OK)
        {
            // A time-out of the 50 ms slice is normal and a lost port is not, but GetLineStatus
            // returns the same code for both, so the port itself is asked.
            if (m_port == nullptr || !m_port->IsOpen())
                return false;
            continue;
        }
        // The last 64 bytes are kept, so "RING" is found even when it is split over two reads.
        // With 60 bytes heard and 10 new ones, the joined 70 are cut from offset 6.
        heard = (heard + pending).substr(heard.size() + pending.size() > 64 ? heard.size() + pending.size() - 64 : 0);
        if (heard.find("RING") != std::string::npos)
        {
            // An offered call: the controller hears of it and answers it through this worker.
            m_pCall->Attach(reinterpret_cast<ULONG_PTR>(m_port.get()));
            m_pCall->NotifyState(LINECALLSTATE_OFFERING);
            m_pLine->NotifyNewCall(reinterpret_cast<ULONG_PTR>(m_port.get()), 0);
            return true;
        }
    }
    // Returning true does not mean that a call rang: queued work or exit ends the wait too. The
    // port stays open, so listening can be resumed with another call.
    return true;
}

HRESULT CTapiThread::AnswerCall()
{
    // Request 0 stands for having no port; it skips the ATA command and leads to the common
    // failure path below.
    const LONG request = m_port != nullptr ? m_pCall->NextRequest() : 0;
    bool connected = false;
    if (request > 0 && SUCCEEDED(Send("ATA\r")))
    {
        m_dwTimeout = m_dwConnectTimeout;
        while (Receive() == S_OK)
        {
            const std::string answer = Answer();
            if (answer.find("CONNECT") != std::string::npos)
            {
                connected = true;
                break;
            }
            if (answer.find("NO CARRIER") != std::string::npos || answer.find("ERROR") != std::string::npos)
                break;
        }
    }
    if (!connected)
    {
        Status(331);
        Post(WM_MODEM_CALLBACK, 7);
        ClosePort();
        m_pCall->Deallocate();
        return eCOMMZel_ERROR_NO_MODEM_CONNECT;
    }
    Status(330);
    // Answer mode is set before the connected state is announced. OnCallState reads it to report
    // the line as carrying data at once, instead of waiting for a module prompt.
    m_bAnswerMode = true;
    m_pCall->NotifyReply(request, 0, TELEPHONY_REPLY_ANSWER);
    m_pCall->NotifyState(LINECALLSTATE_CONNECTED);
    return S_OK;
}

void CTapiThread::SendPassword(const std::string& password)
{
    // Set before the answer is read, because the parser uses it to judge silence. The time-out is
    // the one left by the preceding dialogue step.
    m_bReplied = true;
    std::string line = password + "\r\n";
    const HRESULT sent = Send(line);
    // The copy with the line end is overwritten as soon as it is written, whether or not the write
    // succeeded.
    std::fill(line.begin(), line.end(), '\0');
    if (FAILED(sent) || ReceiveAndParse(m_dwTimeout) != S_OK)
    {
        Status(324);
        Post(WM_MODEM_PASSWORD, 7);
        ClosePort();
    }
}

void CTapiThread::SendCallbackNumber(const std::string& number)
{
    m_strCallback = number;
    m_bReplied = true;
    // The conditions run in order: a number that is not dialable is never sent, and an answer is
    // awaited only after a successful write.
    if (!IsDialable(number) || FAILED(Send(number + "\r\n")) || ReceiveAndParse(m_dwTimeout) != S_OK)
    {
        Status(324);
        Post(WM_MODEM_PASSWORD, 7);
        ClosePort();
    }
}

HRESULT CTapiThread::HangupCall()
{
    if (m_port == nullptr)
    {
        // The far end has ended the call already (the module calling back hung up).
        m_bCallConnected = false;
        m_pCall->NotifyReply(m_pCall->NextRequest(), 0, TELEPHONY_REPLY_DROP);
        m_pCall->NotifyState(LINECALLSTATE_IDLE);
        return S_OK;
    }
    const LONG request = m_pCall->NextRequest();
    // Back to command mode: a guard time, the escape, a guard time; then hang up.
    Pause(50);
    // The escape goes out by a direct write, without the carriage return that commands end with
    // and without the purge in Send.
    m_port->Write(reinterpret_cast<const BYTE*>("+++"), 3);
    Pause(50);
    HRESULT hr = Send("ATH\r");
    m_dwTimeout = 2000;
    bool ok = false;
    // Answers other than OK, such as an echo, are read past. A failed write or a time-out leaves
    // ok false, but the port is closed and the call goes idle all the same; only the reply's
    // result and the return value differ.
    while (SUCCEEDED(hr) && Receive() == S_OK)
        if (Answer().find("OK") != std::string::npos)
        {
            ok = true;
            break;
        }
    ClosePort();
    m_bCallConnected = false;
    // The drop's reply, then the call is idle.
    m_pCall->NotifyReply(request, ok ? 0 : LINEERR_OPERATIONFAILED, TELEPHONY_REPLY_DROP);
    m_pCall->NotifyState(LINECALLSTATE_IDLE);
    return ok ? S_OK : eCOMMZel_ERROR_TIMEOUT;
}
