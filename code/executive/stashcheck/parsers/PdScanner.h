// PdScanner: what both text scanners share: the text they read and their place in it, the
// error log that the text they take is echoed to, the error count, and the marks of a parse
// that overflowed. Each scanner drives its own generated recogniser through Lex.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

class PdScanner
{
public:
    PdScanner() = default;
    PdScanner(const PdScanner&) = delete;
    PdScanner& operator=(const PdScanner&) = delete;
    virtual ~PdScanner() = default;

    // The next character of the input (0 to 255), or -1 at its end.
    int ReadChar()
    {
        if (m_nPos >= m_input.size())
            return -1;
        return static_cast<unsigned char>(m_input[m_nPos++]);
    }

    // The generated recogniser's input: the next characters, up to size of them, as ReadChar
    // would give them one by one.
    size_t Read(char* buffer, size_t size)
    {
        const size_t left = m_nPos < m_input.size() ? m_input.size() - m_nPos : 0;
        const size_t count = std::min(size, left);
        if (count > 0)
            std::memcpy(buffer, m_input.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }

    // The next token; 0 at the end of the input.
    virtual int Lex() = 0;
    // A fresh recogniser for a new parse: nothing read ahead for an earlier input survives.
    virtual void Restart() = 0;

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
    // The generated recogniser's handle.
    void* m_pScanner = nullptr;
    int m_nErrors = 0;
    bool m_bTokenOverflow = false;
    bool m_bStackOverflow = false;
};
