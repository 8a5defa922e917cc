// The worker of a modem call, over AT commands.
#include "CTapiThread.h"

#include "CUndermineRAS.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <thread>

CTapiThread::CTapiThread(PortOpener opener, Notify notify, Timeouts timeouts)
    : m_opener(std::move(opener)), m_notify(std::move(notify))
{
    SetTimeouts(timeouts);
}

CTapiThread::~CTapiThread()
{
    Exit();
    ClosePort();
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
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = true;
    m_bExit = false;
    m_thread = std::thread([this] { Run(); });
}

void CTapiThread::SetCall(const std::string& dialable, int baud, bool elevenBit)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_strDialable = dialable;
    m_nBaud = baud;
    m_b11Bit = elevenBit;
    m_bCallStarted = false;
}

void CTapiThread::ArmEvents()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_bArmed = true;
    m_wake.notify_all();
}

void CTapiThread::SignalStartCall()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_bStartCall = true;
    m_wake.notify_all();
}

void CTapiThread::SignalStartPin()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_bStartPin = true;
    m_wake.notify_all();
}

void CTapiThread::PostJob(std::function<void()> job)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_jobs.push_back(std::move(job));
    m_wake.notify_all();
}

bool CTapiThread::RunJob(const std::function<void()>& job)
{
    if (!IsRunning())
        return false;
    if (m_thread.get_id() == std::this_thread::get_id())
    {
        job();
        return true;
    }
    std::mutex doneLock;
    std::condition_variable doneWake;
    bool done = false;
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
        m_bExit = true;
        m_wake.notify_all();
    }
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
        std::function<void()> job;
        bool startCall = false, startPin = false;
        std::string dialable;
        int baud = 9600;
        bool elevenBit = false;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this]
                        { return m_bExit || !m_jobs.empty() || (m_bArmed && (m_bStartCall || m_bStartPin)); });
            if (!m_jobs.empty())
            {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            else if (m_bExit)
                break;
            else if (m_bStartCall)
            {
                m_bStartCall = false;
                startCall = !m_bCallStarted;
                m_bCallStarted = true;
                dialable = m_strDialable;
                baud = m_nBaud;
                elevenBit = m_b11Bit;
            }
            else if (m_bStartPin)
            {
                m_bStartPin = false;
                startPin = true;
            }
        }
        if (job)
            job();
        else if (startCall)
            InitiateCall(dialable, baud, elevenBit);
        else if (startPin)
            ProbeCellModem();
    }
    ClosePort();
    std::lock_guard<std::mutex> hold(m_lock);
    m_bRunning = false;
    m_bArmed = false;
    return 1;
}

// ---- the serial side --------------------------------------------------------------------

void CTapiThread::SetAnswer(const std::string& text)
{
    const size_t keep = std::min<size_t>(text.size(), sizeof m_byBuffer - 1);
    std::memset(m_byBuffer, 0, sizeof m_byBuffer);
    std::memcpy(m_byBuffer, text.data() + (text.size() - keep), keep);
    m_nBufferLength = static_cast<int>(keep);
}

bool CTapiThread::IsDialable(const std::string& number)
{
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
    m_port->Purge();
    return m_port->Write(reinterpret_cast<const BYTE*>(text.data()), text.size()) ? S_OK
                                                                                   : eCOMMZel_ERROR_TRANSMIT_ERROR;
}

// One answer: complete when its last byte is a carriage return or a line feed.
HRESULT CTapiThread::Receive()
{
    std::string answer;
    SetAnswer(answer);
    if (m_port == nullptr)
        return eCOMMZel_ERROR_TIMEOUT;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_dwTimeout);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return eCOMMZel_ERROR_TIMEOUT;
        BYTE buffer[256];
        const int n = m_port->Read(buffer, sizeof buffer, static_cast<int>(left));
        if (n < 0)
            return eCOMMZel_ERROR_TIMEOUT;
        answer.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        SetAnswer(answer);
        answer = Answer();
        if (!answer.empty() && (answer.back() == '\r' || answer.back() == '\n'))
            return S_OK;
    }
}

HRESULT CTapiThread::ReceiveAndParse(DWORD timeoutMs)
{
    m_dwTimeout = timeoutMs;
    const HRESULT hr = Receive();
    if (hr == S_OK)
        ParseModuleResponse();
    return hr;
}

void CTapiThread::ParseModuleResponse()
{
    const std::string answer = Answer();
    const std::string text = answer.substr(0, answer.find('\0'));
    auto has = [&](const char* what) { return text.find(what) != std::string::npos; };
    auto pinEnds = [&](LPARAM accepted)
    {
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
    m_strPinCommand = pinCommand;
    // The PIN command is a setting: only a plain AT command word fits here.
    bool plain = !pinCommand.empty() && pinCommand.size() < 16;
    for (char c : pinCommand)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '=');
    for (char c : pin)
        plain = plain && c >= '0' && c <= '9';
    std::string command = "AT" + pinCommand + pin + "\r";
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
    m_bReplied = false;
    m_bCallConnected = false;
    if (!IsDialable(dialable))
    {
        Status(293);
        Post(WM_MODEM_PASSWORD, 7);
        return E_INVALIDARG;
    }
    if (m_port == nullptr)
        m_port = m_opener(baud);
    if (m_port == nullptr)
    {
        Status(407);
        Post(WM_MODEM_PASSWORD, 7);
        return eCOMMZel_ERROR_NOTOPEN;
    }
    CUndermineRAS().Apply(m_port.get(), -1, elevenBit ? TRUE : FALSE);
    Status(284); // dialling
    if (FAILED(Send("ATD" + dialable + "\r")))
    {
        Status(293);
        Post(WM_MODEM_PASSWORD, 7);
        ClosePort();
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    }
    m_dwTimeout = m_dwConnectTimeout;
    // The modem's result codes are the call's states.
    const struct
    {
        const char* code;
        LPARAM status;
        LPARAM reason;
    } ends[] = {{"BUSY", 286, 353}, {"NO DIALTONE", 290, 360}, {"NO DIAL TONE", 290, 360},
                {"NO ANSWER", 290, 354}, {"NO CARRIER", 290, 351}, {"ERROR", 293, 0}};
    for (;;)
    {
        if (Receive() != S_OK)
        {
            Status(293);
            Post(WM_MODEM_PASSWORD, 7);
            ClosePort();
            return eCOMMZel_ERROR_TIMEOUT;
        }
        const std::string answer = Answer();
        const size_t connect = answer.find("CONNECT");
        if (connect != std::string::npos)
        {
            // What came behind the CONNECT line is already the module's first answer.
            const size_t lineEnd = answer.find('\n', connect);
            SetAnswer(lineEnd == std::string::npos ? std::string() : answer.substr(lineEnd + 1));
            break;
        }
        for (const auto& end : ends)
            if (answer.find(end.code) != std::string::npos)
            {
                Status(end.status);
                if (end.reason != 0)
                    Status(end.reason);
                Post(WM_MODEM_PASSWORD, 7);
                ClosePort();
                return eCOMMZel_ERROR_NO_MODEM_CONNECT;
            }
    }
    Status(288); // connected
    m_bCallConnected = true;
    // The module speaks first when it guards its line; silence means no security.
    m_dwTimeout = m_dwInitialInfoTimeout;
    const std::string first = Answer();
    if (first.find_first_not_of("\r\n") != std::string::npos && (first.back() == '\r' || first.back() == '\n'))
        ParseModuleResponse();
    else if (ReceiveAndParse(m_dwInitialInfoTimeout) != S_OK)
        Post(WM_MODEM_CONNECTED, 3);
    return S_OK;
}

void CTapiThread::SendPassword(const std::string& password)
{
    m_bReplied = true;
    std::string line = password + "\r\n";
    const HRESULT sent = Send(line);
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
    m_bReplied = true;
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
        return S_OK;
    // Back to command mode: a guard time, the escape, a guard time; then hang up.
    Pause(50);
    m_port->Write(reinterpret_cast<const BYTE*>("+++"), 3);
    Pause(50);
    HRESULT hr = Send("ATH\r");
    m_dwTimeout = 2000;
    bool ok = false;
    while (SUCCEEDED(hr) && Receive() == S_OK)
        if (Answer().find("OK") != std::string::npos)
        {
            ok = true;
            break;
        }
    Status(ok ? 294 : 295);
    ClosePort();
    m_bCallConnected = false;
    return ok ? S_OK : eCOMMZel_ERROR_TIMEOUT;
}
