// PdScanInput: what both text scanners share: the text they read, their place in it and the
// error log that the text they take is echoed to.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

class PdScanInput
{
public:
    // The scanner's input function: the next bytes of the text, at most size.
    size_t Read(char* buffer, size_t size)
    {
        const size_t count = std::min(size, m_input.size() - m_nPos);
        std::memcpy(buffer, m_input.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }

    // Copies taken text to the error log (when there is one) with CR-LF line ends.
    void Echo(const char* text, size_t length)
    {
        if (m_pLog == nullptr)
            return;
        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] == '\n')
                *m_pLog += "\r\n";
            else if (text[i] != '\r')
                *m_pLog += text[i];
        }
    }

    std::string m_input;
    size_t m_nPos = 0;
    std::string* m_pLog = nullptr;
};
