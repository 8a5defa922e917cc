// Modem connections over AT commands.
#include "CModemLine.h"

#include "CUndermineRAS.h"

#include <chrono>
#include <cctype>
#include <cstring>
#include <thread>

CModemLine::CModemLine(PortOpener opener, Notify notify, Timeouts timeouts)
    : m_opener(std::move(opener)), m_notify(std::move(notify)), m_timeouts(timeouts)
{
}

CModemLine::~CModemLine()
{
    ClosePort();
}

bool CModemLine::IsDialable(const std::string& number)
{
    if (number.empty() || number.size() > 80)
        return false;
    for (char c : number)
        if (std::strchr("0123456789*#+,PTWptw!@ ", c) == nullptr || c == 0)
            return false;
    return true;
}

void CModemLine::Pause(DWORD ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CModemLine::ClosePort()
{
    if (m_port != nullptr)
        m_port->Close();
    m_port.reset();
}

HRESULT CModemLine::Send(const std::string& text)
{
    if (m_port == nullptr)
        return eCOMMZel_ERROR_TRANSMIT_ERROR;
    m_port->Purge();
    return m_port->Write(reinterpret_cast<const BYTE*>(text.data()), text.size()) ? S_OK
                                                                                   : eCOMMZel_ERROR_TRANSMIT_ERROR;
}

// One answer: complete when its last byte is a carriage return or a line feed.
HRESULT CModemLine::Receive()
{
    m_answer.clear();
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
        m_answer.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        if (m_answer.size() > 255)
            m_answer.erase(0, m_answer.size() - 255);
        if (!m_answer.empty() && (m_answer.back() == '\r' || m_answer.back() == '\n'))
            return S_OK;
    }
}

HRESULT CModemLine::ReceiveAndParse(DWORD timeoutMs)
{
    m_dwTimeout = timeoutMs;
    const HRESULT hr = Receive();
    if (hr == S_OK)
        ParseModuleResponse();
    return hr;
}

void CModemLine::ParseModuleResponse()
{
    const std::string text = m_answer.substr(0, m_answer.find('\0'));
    auto has = [&](const char* what) { return text.find(what) != std::string::npos; };
    auto pinEnds = [&](LPARAM accepted)
    {
        Post(WM_MODEM_PIN, 5, accepted);
        m_bPinPending = false;
        ClosePort();
        Pause(m_timeouts.delay);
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
    else if (m_bPinPending && !m_pinCommand.empty() && has(m_pinCommand.c_str()))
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

void CModemLine::ProbeCellModem()
{
    m_dwTimeout = m_timeouts.find;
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
                if (m_answer.find("OK") != std::string::npos || m_answer.find("\n0") != std::string::npos ||
                    m_answer.find("\r0") != std::string::npos)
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

void CModemLine::SendPin(const std::string& pinCommand, const std::string& pin, DWORD timeoutMs)
{
    m_pinCommand = pinCommand;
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
        Pause(m_timeouts.delay);
    }
}

HRESULT CModemLine::PlaceCall(const std::string& dialable, int baud, bool elevenBit)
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
    m_dwTimeout = m_timeouts.connect;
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
        const size_t connect = m_answer.find("CONNECT");
        if (connect != std::string::npos)
        {
            // What came behind the CONNECT line is already the module's first answer.
            const size_t lineEnd = m_answer.find('\n', connect);
            m_answer = lineEnd == std::string::npos ? std::string() : m_answer.substr(lineEnd + 1);
            break;
        }
        for (const auto& end : ends)
            if (m_answer.find(end.code) != std::string::npos)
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
    m_dwTimeout = m_timeouts.initialInfo;
    if (m_answer.find_first_not_of("\r\n") != std::string::npos &&
        (m_answer.back() == '\r' || m_answer.back() == '\n'))
        ParseModuleResponse();
    else if (ReceiveAndParse(m_timeouts.initialInfo) != S_OK)
        Post(WM_MODEM_CONNECTED, 3);
    return S_OK;
}

void CModemLine::SendPassword(const std::string& password)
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

void CModemLine::SendCallbackNumber(const std::string& number)
{
    m_bReplied = true;
    if (!IsDialable(number) || FAILED(Send(number + "\r\n")) || ReceiveAndParse(m_dwTimeout) != S_OK)
    {
        Status(324);
        Post(WM_MODEM_PASSWORD, 7);
        ClosePort();
    }
}

HRESULT CModemLine::HangupCall()
{
    if (m_port == nullptr)
    {
        Post(WM_MODEM_CLOSED, 3);
        return S_OK;
    }
    // Back to command mode: a guard time, the escape, a guard time; then hang up.
    Pause(50);
    m_port->Write(reinterpret_cast<const BYTE*>("+++"), 3);
    Pause(50);
    HRESULT hr = Send("ATH\r");
    m_dwTimeout = 2000;
    bool ok = false;
    while (SUCCEEDED(hr) && Receive() == S_OK)
        if (m_answer.find("OK") != std::string::npos)
        {
            ok = true;
            break;
        }
    Status(ok ? 294 : 295);
    ClosePort();
    m_bCallConnected = false;
    Post(WM_MODEM_CLOSED, 3);
    return ok ? S_OK : eCOMMZel_ERROR_TIMEOUT;
}

HRESULT CModemLine::Connect(ICommZelL7Modem* pModem, sCOMMZel_MODEM_CONNECTION* pConnection)
{
    if (pModem == nullptr || pConnection == nullptr)
        return E_POINTER;
    if (!m_bCallConnected || m_port == nullptr)
        return eCOMMZel_ERROR_NOT_CONNECTED;
    pConnection->m_hCommDev = m_port->Handle();
    return pModem->Connect(pConnection);
}
