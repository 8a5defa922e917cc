// Checked filling of message frames: a frame is a text by id with printf-style
// placeholders, filled from typed arguments without ever being used as a printf format.
#pragma once

#include <initializer_list>
#include <string>

#include <afx/CString.h>
#include <win/WinTypes.h>

// One argument of a frame: a number or a text.
class CFrameArg final
{
public:
    CFrameArg(int number) : m_bText(false), m_nNumber(number) {}
    CFrameArg(unsigned number) : m_bText(false), m_nNumber(number) {}
    CFrameArg(LPCSTR text) : m_bText(true), m_strText(text != nullptr ? text : "") {}
    CFrameArg(const CString& text) : m_bText(true), m_strText(text.Str()) {}

    bool IsText() const { return m_bText; }
    long long GetNumber() const { return m_nNumber; }
    const std::string& GetText() const { return m_strText; }

private:
    bool m_bText;
    long long m_nNumber = 0;
    std::string m_strText;
};

class CEventFrame final
{
public:
    // Fills the placeholders of `frame` in order from `args`. Understood: %% and
    // %[flags][width][.precision][length](d|i|u|x|X|o|c|s); a number for %s is written in
    // decimal and a text for a number conversion is written as it stands. A placeholder
    // without an argument left, and anything else after a %, stay as written. Widths and
    // precisions above 1024 are cut to 1024.
    static CString Fill(const CString& frame, std::initializer_list<CFrameArg> args);
};
