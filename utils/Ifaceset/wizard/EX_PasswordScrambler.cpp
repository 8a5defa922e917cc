// EX_PasswordScrambler: digraph substitution of the Internet module's passwords.
#include "Ifaceset/wizard/EX_PasswordScrambler.h"

const char* const EX_PasswordScrambler::DefaultKeyPhrase = "Zelkova Internet Module Key";

namespace
{
constexpr int MaxScrambled = 255;
} // namespace

EX_PasswordScrambler::EX_PasswordScrambler(const CString& keyPhrase)
{
    std::array<bool, 95> used{};
    int n = 0;
    auto place = [&](int code)
    {
        if (code < 32 || code > 126 || used[static_cast<size_t>(code - 32)])
            return;
        used[static_cast<size_t>(code - 32)] = true;
        m_Grid[static_cast<size_t>(n)] = static_cast<char>(code);
        m_Position[static_cast<size_t>(code - 32)] = n;
        ++n;
    };
    for (int i = 0; i < keyPhrase.GetLength(); ++i)
        place(static_cast<unsigned char>(keyPhrase[i]));
    for (int code = 32; code <= 126; ++code)
        place(code);
}

void EX_PasswordScrambler::Substitute(CString& work, int nDirection) const
{
    for (int j = 0; j + 1 < work.GetLength(); j += 2)
    {
        const int a = m_Position[static_cast<size_t>(static_cast<unsigned char>(work[j]) - 32)];
        const int b = m_Position[static_cast<size_t>(static_cast<unsigned char>(work[j + 1]) - 32)];
        const int ra = a / Columns, ca = a % Columns, rb = b / Columns, cb = b % Columns;
        int na, nb;
        if (ra == rb)
        {
            na = ra * Columns + (ca + nDirection + Columns) % Columns;
            nb = rb * Columns + (cb + nDirection + Columns) % Columns;
        }
        else if (ca == cb)
        {
            na = ((ra + nDirection + Rows) % Rows) * Columns + ca;
            nb = ((rb + nDirection + Rows) % Rows) * Columns + cb;
        }
        else
        {
            na = ra * Columns + cb;
            nb = rb * Columns + ca;
        }
        work.SetAt(j, m_Grid[static_cast<size_t>(na)]);
        work.SetAt(j + 1, m_Grid[static_cast<size_t>(nb)]);
    }
}

int EX_PasswordScrambler::Scramble(const CString& text, CString& scrambled) const
{
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 33 || c > 126)
            return 0;
    }
    CString work;
    for (int k = 0; 2 * k < text.GetLength(); ++k)
    {
        work += text[2 * k];
        if (2 * k + 1 < text.GetLength())
            work += text[2 * k + 1];
        if (2 * k + 1 < work.GetLength() && work[2 * k] == work[2 * k + 1])
            work.Insert(2 * k + 1, ' ');
    }
    if (work.GetLength() % 2 != 0)
        work += ' ';
    Substitute(work, 1);
    scrambled = work;
    return 1;
}

int EX_PasswordScrambler::Unscramble(const CString& scrambled, CString& text) const
{
    for (int i = 0; i < scrambled.GetLength(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(scrambled[i]);
        if (c < 32 || c > 126)
            return -1;
    }
    if (scrambled.GetLength() % 2 != 0 || scrambled.GetLength() > MaxScrambled)
        return 0;
    CString work = scrambled;
    Substitute(work, -1);
    CString out;
    for (int i = 0; i < work.GetLength(); ++i)
    {
        if (work[i] == ' ' && i > 0 && i + 1 < work.GetLength() && work[i - 1] == work[i + 1])
            continue;
        out += work[i];
    }
    if (!out.IsEmpty() && out[out.GetLength() - 1] == ' ')
        out = out.Left(out.GetLength() - 1);
    text = out;
    return 1;
}

int EX_PasswordScrambler::GetEncryptedLength(const CString& text) const
{
    CString scrambled;
    return Scramble(text, scrambled) == 1 ? scrambled.GetLength() : -1;
}
