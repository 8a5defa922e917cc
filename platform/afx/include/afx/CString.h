// The framework's byte string: text in the project's code page (Windows-1252
// by default, a double-byte code page such as 936 for Chinese), never UTF-8.
#pragma once

#include "win/WinTypes.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

// A value type over std::string with the framework's member names.
//
// Positions and lengths count bytes. Arguments outside the string are clamped
// the way the framework clamps them (Mid, Left, Right, Insert, Delete, Find's
// start); a single-character access (GetAt, SetAt, operator[]) outside the
// string throws CInvalidArgException* (see afx/CException.h) instead of
// touching memory.
//
// Code page: case mapping, reversal, searches for characters and the trimming
// of given characters treat a double-byte code page's lead/trail pairs as one
// character, so that a trail byte that happens to equal an ASCII letter or '\\'
// is never matched or changed. Case mapping changes ASCII letters, and in code
// page 1252 also the accented letters (see ZelMbsICmp); other bytes >= 0x80
// are left as they are.
class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;

    // A null pointer gives the empty string.
    CString(const char* psz);
    CString(const unsigned char* psz);
    CString(char ch, int nRepeat = 1);
    CString(const char* pch, int nLength);
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    explicit CString(std::string_view s) : m_str(s) {}

    CString& operator=(const char* psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(char ch);
    CString& operator=(const std::string& s);

    // Size and access.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCSTR() const { return m_str.c_str(); }
    LPCSTR GetString() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }

    // Direct buffer access. GetBuffer(n) makes room for at least n bytes (the
    // byte after them is always a terminator); ReleaseBuffer(-1) takes the
    // length up to the first zero byte, ReleaseBuffer(n) sets it to n.
    LPSTR GetBuffer(int nMinBufLength = 0);
    LPSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void FreeExtra() { m_str.shrink_to_fit(); }

    // Pieces. Counts below zero become zero, counts past the end stop at the end.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;
    // The next token after position iStart, skipping leading delimiters;
    // iStart moves past the token's delimiter, and becomes -1 (with an empty
    // result) when no token is left.
    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // Searches return the byte index or -1. A start below zero counts as zero.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR lpszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;

    // Changes in place; the counts returned are of replaced/removed items, the
    // lengths of the new string.
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Whitespace is the C locale's: space, \t, \n, \v, \f, \r.
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR lpszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR lpszTargets);
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR lpszTargets);

    // Comparisons give <0, 0 or >0. Compare is the byte compare (ZelMbsCmp),
    // CompareNoCase the code page's case-insensitive compare (ZelMbsICmp).
    // Collate uses no locale: it is Compare.
    int Compare(LPCSTR lpsz) const;
    int CompareNoCase(LPCSTR lpsz) const;
    int Collate(LPCSTR lpsz) const { return Compare(lpsz); }
    int CollateNoCase(LPCSTR lpsz) const { return CompareNoCase(lpsz); }

    // printf-style formatting, checked by the compiler. A CString argument is
    // passed as GetString() (or a cast to LPCSTR). Numbers are written in the
    // "C" locale's form whatever the process's locale (a point, never a comma).
    void Format(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCSTR lpszFormat, va_list args) __attribute__((format(printf, 2, 0)));
    void AppendFormatV(LPCSTR lpszFormat, va_list args) __attribute__((format(printf, 2, 0)));

    // Loads the text of a text id through the hook that the text service
    // installs (AfxSetLoadStringHook). Without a hook, or when the id has no
    // text, the string becomes empty and the result is FALSE.
    BOOL LoadString(UINT nID);

    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    void Append(const char* pch, int nLength);

private:
    std::string m_str;
};

// The loader behind CString::LoadString: fills the string and returns non-zero
// when the id has a text. Returns the hook that was installed before; null
// removes the hook.
using AFX_LOADSTRING_HOOK = BOOL (*)(UINT nID, CString& rString);
AFX_LOADSTRING_HOOK AfxSetLoadStringHook(AFX_LOADSTRING_HOOK pfnHook);

// The C runtime's multibyte comparisons for the project's code page. Both give
// -1, 0 or 1 and stop at the first zero byte; a null pointer sorts first.
//
// ZelMbsCmp compares bytes as unsigned values. ZelMbsICmp folds letters to
// lower case before comparing, as the runtime's case-insensitive compare does:
// ASCII A-Z always; in code page 1252 also the accented capitals 0xC0-0xD6,
// 0xD8-0xDE and 0x8A, 0x8C, 0x8E, 0x9F (Š Œ Ž Ÿ). In a double-byte code page a
// lead/trail pair is compared as one unfolded character. Other single-byte
// code pages fold ASCII letters only: their upper halves hold other alphabets
// that we do not map.
int ZelMbsCmp(LPCSTR lpsz1, LPCSTR lpsz2);
int ZelMbsICmp(LPCSTR lpsz1, LPCSTR lpsz2);
// The text folded as ZelMbsICmp folds it, so that ZelMbsCmp of two folded texts orders them
// as ZelMbsICmp orders the texts (for sorts that fold each text once). False, with `folded`
// untouched, in a double-byte code page, whose pairs do not fold byte by byte.
bool ZelMbsFoldCase(LPCSTR text, std::string& folded);

// Byte comparisons (ZelMbsCmp order).
bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCSTR s2);
bool operator==(LPCSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCSTR s2);
bool operator!=(LPCSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCSTR s2);
bool operator<(LPCSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCSTR s2);
bool operator>(LPCSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCSTR s2);
bool operator<=(LPCSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCSTR s2);
bool operator>=(LPCSTR s1, const CString& s2);

CString operator+(const CString& s1, const CString& s2);
CString operator+(const CString& s1, LPCSTR s2);
CString operator+(LPCSTR s1, const CString& s2);
CString operator+(const CString& s1, char ch);
CString operator+(char ch, const CString& s2);

template <> struct std::hash<CString>
{
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.Str()); }
};
