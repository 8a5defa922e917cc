// The framework's byte string over std::string.
#include "afx/CString.h"

#include "AfxCodePage.h"
#include "afx/CException.h"
#include "win/Numbers.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{

// Null until AfxSetLoadStringHook installs a callback, and LoadString fails while it is null.
// Being atomic, it can be swapped while another thread loads a string.
std::atomic<AFX_LOADSTRING_HOOK> g_loadStringHook{nullptr};

// A fixed set, independent of the C locale; it also accepts negative char values, for which
// isspace is undefined.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool InSet(LPCSTR set, char c)
{
    // strchr also matches the terminator of the set, so a NUL must be ruled out first. A null set
    // contains nothing.
    return set != nullptr && c != '\0' && std::strchr(set, c) != nullptr;
}

int Sign(int v)
{
    // strcmp promises only the sign of its result; this reduces it to exactly -1, 0 or 1.
    return (v > 0) - (v < 0);
}

int ClampIndex(int i, int length)
{
    return std::clamp(i, 0, length);
}

// Calls f(index, length) for every character of s from the start; stops when f
// returns false. Knows the lead/trail pairs of a double-byte code page.
template <class F> void ForEachChar(const std::string& s, UINT cp, F&& f)
{
    for (std::size_t i = 0; i < s.size();)
    {
        // The length is taken before f runs, so f may overwrite the byte at i without changing the
        // size of the current step.
        std::size_t n = afxcp::CharLength(cp, s, i);
        if (!f(i, n))
            return;
        // Stepping by whole characters keeps i on a boundary. In code page 932 the bytes 0x83 0x5C
        // are one character, so the 0x5C is never offered to f as a backslash.
        i += n;
    }
}

// Bytes from `from` that are (include) or are not (!include) single-byte
// characters in the set.
std::size_t Span(const std::string& s, std::size_t from, LPCSTR set, bool include)
{
    const UINT cp = afxcp::ActiveCodePage();
    std::size_t i = from;
    // An embedded NUL ends the span in either mode, so the set functions treat it as the end of
    // the text.
    while (i < s.size() && s[i] != '\0')
    {
        std::size_t n = afxcp::CharLength(cp, s, i);
        // A double-byte character is never in the set: it stops an including span and is passed
        // over whole by an excluding one. With a null set, include gives 0 and exclude runs to the
        // end or the first NUL.
        bool in = n == 1 && InSet(set, s[i]);
        if (in != include)
            break;
        i += n;
    }
    return i - from;
}

// First character boundary at or after `start` where `sub` begins, or npos.
std::size_t FindSub(const std::string& s, std::string_view sub, std::size_t start)
{
    const UINT cp = afxcp::ActiveCodePage();
    // Without double-byte characters every byte is a boundary, so the plain search is enough.
    // Otherwise the walk restarts at byte 0 even for a later start, because boundaries can only be
    // known from the beginning.
    if (!afxcp::IsDoubleByte(cp))
        return s.find(sub, start);
    std::size_t found = std::string::npos;
    ForEachChar(s, cp,
                [&](std::size_t i, std::size_t)
                {
                    if (i >= start && i + sub.size() <= s.size() && s.compare(i, sub.size(), sub) == 0)
                    {
                        found = i;
                        return false;
                    }
                    return true;
                });
    // An empty sub at the very end has no character left to match in the walk. Returning start
    // gives the same answer as std::string::find.
    if (found == std::string::npos && sub.empty() && start <= s.size())
        return start;
    return found;
}

template <class Map> void MapCase(std::string& s, Map map)
{
    const UINT cp = afxcp::ActiveCodePage();
    ForEachChar(s, cp,
                [&](std::size_t i, std::size_t n)
                {
                    // Only single bytes are mapped, each to one byte, so the length stays the same
                    // and double-byte characters keep both their bytes.
                    if (n == 1)
                        s[i] = static_cast<char>(map(cp, static_cast<unsigned char>(s[i])));
                    return true;
                });
}

} // namespace

CString::CString(const char* psz)
{
    if (psz != nullptr)
        m_str = psz;
}

CString::CString(const unsigned char* psz)
{
    if (psz != nullptr)
        m_str = reinterpret_cast<const char*>(psz);
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

// Copies exactly nLength bytes, embedded NULs included, so pch needs no terminator but must have
// that many readable bytes. A null pointer or a length of zero or less gives an empty string.
CString::CString(const char* pch, int nLength)
{
    if (pch != nullptr && nLength > 0)
        m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString& CString::operator=(const char* psz)
{
    if (psz == nullptr)
        m_str.clear();
    else
        m_str = std::string(psz); // psz may point into this string
    return *this;
}

CString& CString::operator=(const unsigned char* psz)
{
    return *this = reinterpret_cast<const char*>(psz);
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator=(const std::string& s)
{
    m_str = s;
    return *this;
}

char CString::GetAt(int nIndex) const
{
    // The index equal to the length is refused too, so the terminator cannot be read this way.
    if (nIndex < 0 || nIndex >= GetLength())
        AfxThrowInvalidArgException();
    return m_str[static_cast<std::size_t>(nIndex)];
}

// Writing a NUL does not shorten the string: GetLength stays the same, while Compare stops at the
// NUL.
void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        AfxThrowInvalidArgException();
    m_str[static_cast<std::size_t>(nIndex)] = ch;
}

// Never shrinks the string. Growing raises its length at once and fills the new bytes with NULs,
// so the caller writes and then calls ReleaseBuffer to set the real length. With "ab",
// GetBuffer(10) makes the length 10; after "hello" and its NUL are written, ReleaseBuffer(-1)
// makes it 5.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<std::size_t>(nMinBufLength));
    return m_str.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(static_cast<std::size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first NUL. The search is bounded by the size, so a buffer
    // filled without any NUL keeps its full length.
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_str.data(), m_str.size()));
    // The minimum means this call can only cut, never extend past what GetBuffer provided.
    m_str.resize(static_cast<std::size_t>(std::min(nNewLength, GetLength())));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    const int length = GetLength();
    // The start is clamped first so that length - nFirst cannot be negative and substr cannot
    // throw. For "hello", Mid(3, 10) becomes start 3, count 2 and gives "lo"; Mid(9, 1) becomes
    // start 5, count 0 and gives an empty string.
    nFirst = ClampIndex(nFirst, length);
    nCount = std::clamp(nCount, 0, length - nFirst);
    return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    return CString(m_str.substr(0, static_cast<std::size_t>(ClampIndex(nCount, GetLength()))));
}

CString CString::Right(int nCount) const
{
    const int n = ClampIndex(nCount, GetLength());
    return CString(m_str.substr(static_cast<std::size_t>(GetLength() - n)));
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const
{
    return Left(static_cast<int>(Span(m_str, 0, lpszCharSet, true)));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const
{
    return Left(static_cast<int>(Span(m_str, 0, lpszCharSet, false)));
}

// Walks the tokens by means of iStart, which the caller sets to 0 and passes back unchanged until
// it turns -1. An empty result with iStart at -1 means no more tokens. For "a,,b" and ",", the
// calls give "a" with iStart 2, then "b" with iStart 5, then the end.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const
{
    const int length = static_cast<int>(strnlen(m_str.c_str(), m_str.size()));
    if (iStart < 0 || iStart >= length)
    {
        iStart = -1;
        return CString();
    }
    // With no delimiters the whole rest is one token; setting iStart to length makes the next call
    // report the end.
    if (pszTokens == nullptr || *pszTokens == '\0')
    {
        CString rest = Mid(iStart, length - iStart);
        iStart = length;
        return rest;
    }
    const std::size_t from = static_cast<std::size_t>(iStart);
    // Skipping the whole run of leading delimiters is why adjacent ones yield no empty tokens.
    const std::size_t skip = Span(m_str, from, pszTokens, true);
    if (from + skip >= static_cast<std::size_t>(length))
    {
        iStart = -1;
        return CString();
    }
    const std::size_t tokenLength = Span(m_str, from + skip, pszTokens, false);
    const int tokenStart = static_cast<int>(from + skip);
    // The extra 1 steps over the delimiter that ended the token. After the last token iStart may
    // be length + 1, which the range check on the next call catches.
    iStart = tokenStart + static_cast<int>(tokenLength) + 1;
    return Mid(tokenStart, static_cast<int>(tokenLength));
}

int CString::Find(char ch, int nStart) const
{
    nStart = std::max(nStart, 0);
    if (nStart >= GetLength())
        return -1;
    const UINT cp = afxcp::ActiveCodePage();
    int found = -1;
    ForEachChar(m_str, cp,
                [&](std::size_t i, std::size_t n)
                {
                    if (n == 1 && static_cast<int>(i) >= nStart && m_str[i] == ch)
                    {
                        found = static_cast<int>(i);
                        return false;
                    }
                    return true;
                });
    return found;
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    nStart = std::max(nStart, 0);
    // A start equal to the length is allowed here, unlike in the character search, so that an
    // empty sub can be found at the end: on "abc", Find("", 3) gives 3.
    if (lpszSub == nullptr || nStart > GetLength())
        return -1;
    std::size_t pos = FindSub(m_str, lpszSub, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Walks forward and keeps the last match, because a byte met from the end could not be told apart
// from a trail byte.
int CString::ReverseFind(char ch) const
{
    int found = -1;
    ForEachChar(m_str, afxcp::ActiveCodePage(),
                [&](std::size_t i, std::size_t n)
                {
                    if (n == 1 && m_str[i] == ch)
                        found = static_cast<int>(i);
                    return true;
                });
    return found;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    std::size_t n = Span(m_str, 0, lpszCharSet, false);
    // Stopping at the end or at a NUL means that no character of the set was met; an empty or null
    // set therefore gives -1.
    if (n >= m_str.size() || m_str[n] == '\0')
        return -1;
    return static_cast<int>(n);
}

int CString::Replace(char chOld, char chNew)
{
    if (chOld == chNew)
        return 0;
    int count = 0;
    ForEachChar(m_str, afxcp::ActiveCodePage(),
                [&](std::size_t i, std::size_t n)
                {
                    if (n == 1 && m_str[i] == chOld)
                    {
                        m_str[i] = chNew;
                        ++count;
                    }
                    return true;
                });
    return count;
}

// Builds the result aside while searching the unchanged original, so inserted text is never
// searched again and matches do not overlap. Replacing "aa" by "b" in "aaa" matches at 0,
// continues from 2 and gives "ba" with count 1. A null lpszNew deletes the matches.
int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    if (lpszOld == nullptr || *lpszOld == '\0')
        return 0;
    // Both texts are copied since either pointer may lead into m_str, which is replaced at the
    // end.
    const std::string oldText(lpszOld);
    const std::string newText(lpszNew == nullptr ? "" : lpszNew);
    std::string result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t pos = FindSub(m_str, oldText, 0); pos != std::string::npos; pos = FindSub(m_str, oldText, from))
    {
        result.append(m_str, from, pos - from);
        result += newText;
        from = pos + oldText.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(m_str, from, std::string::npos);
    m_str = std::move(result);
    return count;
}

int CString::Remove(char ch)
{
    std::string result;
    result.reserve(m_str.size());
    int count = 0;
    ForEachChar(m_str, afxcp::ActiveCodePage(),
                [&](std::size_t i, std::size_t n)
                {
                    if (n == 1 && m_str[i] == ch)
                        ++count;
                    else
                        result.append(m_str, i, n);
                    return true;
                });
    m_str = std::move(result);
    return count;
}

int CString::Insert(int nIndex, char ch)
{
    // An index below zero inserts at the front and one past the end appends.
    m_str.insert(static_cast<std::size_t>(ClampIndex(nIndex, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz)
{
    if (psz != nullptr)
    {
        const std::string text(psz); // psz may point into this string
        m_str.insert(static_cast<std::size_t>(ClampIndex(nIndex, GetLength())), text);
    }
    return GetLength();
}

// A negative index becomes 0 without reducing nCount, and the count is cut to what remains: on
// "hello", Delete(3, 10) removes 2 characters and returns 3.
int CString::Delete(int nIndex, int nCount)
{
    nIndex = std::max(nIndex, 0);
    if (nIndex < GetLength() && nCount > 0)
        m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

CString& CString::MakeUpper()
{
    MapCase(m_str, afxcp::ToUpper);
    return *this;
}

CString& CString::MakeLower()
{
    MapCase(m_str, afxcp::ToLower);
    return *this;
}

// Fills the result from its end, one whole character at a time, so the bytes of a double-byte
// character keep their order: 'a', 0x83 0x5C, 'b' becomes 'b', 0x83 0x5C, 'a'.
CString& CString::MakeReverse()
{
    std::string result(m_str.size(), '\0');
    std::size_t out = m_str.size();
    ForEachChar(m_str, afxcp::ActiveCodePage(),
                [&](std::size_t i, std::size_t n)
                {
                    out -= n;
                    m_str.copy(result.data() + out, n, i);
                    return true;
                });
    m_str = std::move(result);
    return *this;
}

CString& CString::TrimLeft()
{
    auto it = std::find_if_not(m_str.begin(), m_str.end(), IsCSpace);
    m_str.erase(m_str.begin(), it);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    // A chTarget of NUL makes this an empty set, so nothing is trimmed.
    const char set[2] = {chTarget, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCSTR lpszTargets)
{
    m_str.erase(0, Span(m_str, 0, lpszTargets, true));
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(" \t\n\v\f\r");
}

CString& CString::TrimRight(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCSTR lpszTargets)
{
    // Walk forward so that a trail byte equal to a target is never cut off.
    std::size_t runStart = std::string::npos;
    ForEachChar(m_str, afxcp::ActiveCodePage(),
                [&](std::size_t i, std::size_t n)
                {
                    if (n == 1 && InSet(lpszTargets, m_str[i]))
                    {
                        if (runStart == std::string::npos)
                            runStart = i;
                    }
                    else
                    {
                        // Any other character cancels the run, so at the end runStart marks only
                        // targets that reach the end. For "a b  " it is 1, is cleared at 'b', then
                        // becomes 3, and the cut leaves "a b".
                        runStart = std::string::npos;
                    }
                    return true;
                });
    if (runStart != std::string::npos)
        m_str.erase(runStart);
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(LPCSTR lpszTargets)
{
    return TrimRight(lpszTargets).TrimLeft(lpszTargets);
}

int CString::Compare(LPCSTR lpsz) const
{
    // The text is passed as a C string, so whatever follows an embedded NUL plays no part in the
    // comparison.
    return ZelMbsCmp(m_str.c_str(), lpsz);
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    return ZelMbsICmp(m_str.c_str(), lpsz);
}

void CString::Format(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    AppendFormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list args)
{
    // Format into a new string: the arguments may point into this one.
    CString result;
    // AppendFormatV adds nothing for a null format or a negative result, so this string then ends
    // up empty, whereas AppendFormat leaves it as it was.
    result.AppendFormatV(lpszFormat, args);
    m_str = std::move(result.m_str);
}

void CString::AppendFormatV(LPCSTR lpszFormat, va_list args)
{
    if (lpszFormat == nullptr)
        return;
    char small[256];
    va_list copy;
    // Formatting uses up a va_list, so the first pass works on a copy and keeps args for a
    // possible second pass.
    va_copy(copy, args);
    const int n = ZelNumbers::FormatIntoV(small, sizeof small, lpszFormat, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n excludes the terminator: 255 characters still fit the 256-byte buffer, while 256 need the
    // second pass. Either way m_str is changed only after formatting, so arguments may point into
    // it.
    if (static_cast<std::size_t>(n) < sizeof small)
    {
        m_str.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    // The size passed includes the string's own terminator slot, where the formatter writes its
    // NUL.
    ZelNumbers::FormatIntoV(text.data(), text.size() + 1, lpszFormat, args);
    m_str += text;
}

BOOL CString::LoadString(UINT nID)
{
    // Clearing first means a failed load leaves an empty string, not the old text.
    m_str.clear();
    AFX_LOADSTRING_HOOK hook = g_loadStringHook.load();
    if (hook == nullptr)
        return FALSE;
    // The hook fills a temporary, so text it wrote before failing is dropped.
    CString text;
    if (!hook(nID, text))
        return FALSE;
    m_str = std::move(text.m_str);
    return TRUE;
}

CString& CString::operator+=(const CString& s)
{
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    if (psz != nullptr)
        m_str += std::string(psz); // psz may point into this string
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

void CString::Append(const char* pch, int nLength)
{
    // The temporary keeps the bytes intact when pch points into this string and the append moves
    // its storage.
    if (pch != nullptr && nLength > 0)
        m_str += std::string(pch, static_cast<std::size_t>(nLength));
}

// Returns the previous hook in the same atomic step, so a caller can put it back later.
AFX_LOADSTRING_HOOK AfxSetLoadStringHook(AFX_LOADSTRING_HOOK pfnHook)
{
    return g_loadStringHook.exchange(pfnHook);
}

// Null sorts before every string, even an empty one, and two nulls are equal. Other strings
// compare byte by byte as unsigned values, whatever the code page.
int ZelMbsCmp(LPCSTR lpsz1, LPCSTR lpsz2)
{
    if (lpsz1 == lpsz2)
        return 0;
    if (lpsz1 == nullptr)
        return -1;
    if (lpsz2 == nullptr)
        return 1;
    return Sign(std::strcmp(lpsz1, lpsz2));
}

namespace
{

// Lower-case tables of the single-byte code pages, built once: comparisons sit in the hot
// path of every sorted table.
struct LowerTable
{
    unsigned char map[256];
    explicit LowerTable(UINT codePage)
    {
        for (unsigned c = 0; c < 256; ++c)
            map[c] = afxcp::ToLower(codePage, static_cast<unsigned char>(c));
    }
};

const LowerTable& LowerTableFor(UINT codePage)
{
    // Function-local statics are built on first use, once, even when several threads arrive
    // together.
    static const LowerTable ansi(1252);
    static const LowerTable ascii(0);
    return codePage == 1252 ? ansi : ascii;
}

bool HasLeadBytes(UINT codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

} // namespace

int ZelMbsICmp(LPCSTR lpsz1, LPCSTR lpsz2)
{
    if (lpsz1 == lpsz2)
        return 0;
    if (lpsz1 == nullptr)
        return -1;
    if (lpsz2 == nullptr)
        return 1;
    const UINT cp = afxcp::ActiveCodePage();
    const unsigned char* lower = LowerTableFor(cp).map;
    auto p1 = reinterpret_cast<const unsigned char*>(lpsz1);
    auto p2 = reinterpret_cast<const unsigned char*>(lpsz2);
    if (!HasLeadBytes(cp))
    {
        for (;; ++p1, ++p2)
        {
            // Equal bytes fold alike: only a difference needs the table.
            if (*p1 == *p2)
            {
                if (*p1 == 0)
                    return 0;
                continue;
            }
            const unsigned c1 = lower[*p1];
            const unsigned c2 = lower[*p2];
            if (c1 != c2)
                return c1 < c2 ? -1 : 1;
            // Two different bytes that both fold to 0 must stop here, or the walk would run past a
            // terminator.
            if (c1 == 0)
                return 0;
        }
    }
    // Double-byte code pages: a lead byte and its trail byte form one character that is
    // never case-folded.
    auto next = [cp, lower](const unsigned char*& p) -> unsigned
    {
        unsigned c = *p;
        // A lead byte directly before the terminator is treated as a single byte; pairing them
        // would step over the end of the string.
        if (afxcp::IsLeadByte(cp, static_cast<unsigned char>(c)) && p[1] != 0)
        {
            // Lead and trail make one number, for example 0x83 and 0x5C give 0x835C, so
            // double-byte characters sort after all single bytes.
            c = (c << 8) | p[1];
            p += 2;
            return c;
        }
        ++p;
        return lower[c];
    };
    for (;;)
    {
        const unsigned c1 = next(p1);
        const unsigned c2 = next(p2);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (c1 == 0)
            return 0;
    }
}

// Produces a key whose bytewise order matches ZelMbsICmp for non-null texts. It returns false and
// leaves folded untouched on code pages with lead bytes, so callers must check the result. Null
// gives an empty key, the same as "". As folded is cleared before text is read, text must not
// point into it.
bool ZelMbsFoldCase(LPCSTR text, std::string& folded)
{
    const UINT cp = afxcp::ActiveCodePage();
    if (HasLeadBytes(cp))
        return false;
    const unsigned char* lower = LowerTableFor(cp).map;
    folded.clear();
    if (text == nullptr)
        return true;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        folded.push_back(static_cast<char>(lower[*p]));
    return true;
}

bool operator==(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) == 0;
}
// A null s2 equals no CString, not even an empty one, because Compare ranks null lower.
bool operator==(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) == 0;
}
bool operator==(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) == 0;
}
bool operator!=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) != 0;
}
bool operator!=(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) != 0;
}
bool operator!=(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) != 0;
}
bool operator<(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) < 0;
}
bool operator<(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) < 0;
}
// Compare runs from the right operand here, so the test is mirrored: s1 < s2 holds when s2
// compares greater.
bool operator<(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) > 0;
}
bool operator>(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) > 0;
}
bool operator>(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) > 0;
}
bool operator>(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) < 0;
}
bool operator<=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) <= 0;
}
bool operator<=(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) <= 0;
}
bool operator<=(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) >= 0;
}
bool operator>=(const CString& s1, const CString& s2)
{
    return s1.Compare(s2) >= 0;
}
bool operator>=(const CString& s1, LPCSTR s2)
{
    return s1.Compare(s2) >= 0;
}
bool operator>=(LPCSTR s1, const CString& s2)
{
    return s2.Compare(s1) <= 0;
}

CString operator+(const CString& s1, const CString& s2)
{
    CString result(s1);
    result += s2;
    return result;
}

// A null s2 adds nothing, as += ignores it.
CString operator+(const CString& s1, LPCSTR s2)
{
    CString result(s1);
    result += s2;
    return result;
}

CString operator+(LPCSTR s1, const CString& s2)
{
    CString result(s1);
    result += s2;
    return result;
}

CString operator+(const CString& s1, char ch)
{
    CString result(s1);
    result += ch;
    return result;
}

CString operator+(char ch, const CString& s2)
{
    CString result(ch);
    result += s2;
    return result;
}
