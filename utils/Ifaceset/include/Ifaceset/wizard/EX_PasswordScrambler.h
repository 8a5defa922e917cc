// EX_PasswordScrambler: the digraph substitution in which the Internet module's passwords
// travel (configuration files and the module's data block), over a grid of the 95 printable
// characters ordered by a key phrase. The phrase is a setting of the caller; its default is
// the one every module and earlier file was written with. Passwords pass through here only:
// nothing is logged or kept.
#pragma once

#include <afx/CString.h>

#include <array>

class EX_PasswordScrambler
{
public:
    static const char* const DefaultKeyPhrase;

    explicit EX_PasswordScrambler(const CString& keyPhrase = CString(DefaultKeyPhrase));

    // 1 and the scrambled text; 0 (nothing written) when a character is outside 33 to 126.
    int Scramble(const CString& text, CString& scrambled) const;
    // 1 and the text; -1 for a character outside 32 to 126, 0 for an odd length or a text
    // longer than 255 characters.
    int Unscramble(const CString& scrambled, CString& text) const;
    // The scrambled text's length, or -1 when it would be refused.
    int GetEncryptedLength(const CString& text) const;

private:
    static constexpr int Columns = 5;
    static constexpr int Rows = 19;
    void Substitute(CString& work, int nDirection) const;

    std::array<char, 95> m_Grid{};
    std::array<int, 95> m_Position{};
};
