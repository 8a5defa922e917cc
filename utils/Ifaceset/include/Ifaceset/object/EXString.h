// EXString: the string that crosses every library boundary; adds loading by text id, the
// GUID text form, a fixed comparison order and the clean-up of typed text for the parsers.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// The message of a status code (an id below zero) that is more than its text: answers true
// with the message in `text`, false to leave the status its text. The layer that knows such a
// status installs it (null removes it); it is asked on every thread that loads a text.
using EXStatusMessage = bool (*)(int status, CString& text);
void EXSetStatusMessage(EXStatusMessage message);

// The text is bytes in the process code page. EXString is the framework string with these
// additions, so every CString operation reads it as it stands.
class EXString : public CString
{
public:
    EXString() = default;
    EXString(const EXString& other) = default;
    EXString(EXString&& other) noexcept = default;
    EXString(const CString& text);
    EXString(const char* text);
    EXString(const unsigned char* text);
    // UTF-16 text, converted to the process code page.
    EXString(const char16_t* text);
    // The text of a text id, loaded as GetString does.
    EXString(int id);
    // The GUID text form: 38 characters, upper-case hexadecimal, in braces.
    EXString(const GUID& guid);

    EXString& operator=(const EXString& other) = default;
    EXString& operator=(EXString&& other) noexcept = default;
    EXString& operator=(const CString& text);
    EXString& operator=(const char* text);
    EXString& operator=(const unsigned char* text);
    EXString& operator=(const char16_t* text);
    EXString& operator=(char ch);
    EXString& operator=(int id);
    EXString& operator=(const GUID& guid);

    // == and != compare bytes exactly. <, >, <=, >= order without regard to case first and
    // break ties case-sensitively, so "ABC" < "abc" < "ABD". Each gives 1 (true) or 0.
    bool operator==(const CString& other) const;
    bool operator==(const char* other) const;
    bool operator==(const char16_t* other) const;
    bool operator!=(const CString& other) const;
    bool operator!=(const char* other) const;
    bool operator!=(const char16_t* other) const;
    bool operator<(const CString& other) const;
    bool operator<(const char* other) const;
    bool operator<(const char16_t* other) const;
    bool operator>(const CString& other) const;
    bool operator>(const char* other) const;
    bool operator>(const char16_t* other) const;
    bool operator<=(const CString& other) const;
    bool operator<=(const char* other) const;
    bool operator<=(const char16_t* other) const;
    bool operator>=(const CString& other) const;
    bool operator>=(const char* other) const;
    bool operator>=(const char16_t* other) const;

    // The framework string's own GetString (the text as LPCSTR) stays visible beside the
    // protected loader of the same name.
    using CString::GetString;

    // Replaces the text by the text of a text id; returns 1 whether or not one was found.
    BOOL LoadStringA(UINT id);

    // Prepares typed text for the name and operand parsers: trims white space; unless the
    // text is quoted (same quote character first and last), turns every space into an
    // underscore and collapses runs of underscores into one. Returns the new length.
    int PrepForParse();

    // Reads the GUID text form back; any other text gives the null GUID.
    operator GUID() const;

protected:
    // Replaces the text by the text of `id` in the current language, or, when the id has
    // no text, by "Translation Required! ID=0x<hex> (<decimal>)".
    void GetString(int id);

public:
    // The order of <, >, <= and >=: <0, 0 or >0 (case-blind first, then exact).
    static int Order(const char* own, const char* other);
};
