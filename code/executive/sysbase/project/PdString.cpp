// The text object of the project model and its line operations.
#include "Sysbase/project/PdString.h"

#include <Ifaceset/object/CCompMemFile.h>

#include <algorithm>
#include <string>
#include <string_view>

// {0BDBF351-E423-11D5-9CD0-00065B86EC20}
const GUID g_pdStringID = {0x0BDBF351, 0xE423, 0x11D5, {0x9C, 0xD0, 0x00, 0x06, 0x5B, 0x86, 0xEC, 0x20}};

PD_REGISTER_FACTORY(PdString, g_pdStringID)

namespace
{

// Borrows the buffer of the text without copying, so the view must not be used after that text
// changes or goes away. The length is passed along, so a zero byte inside the text does not end
// it.
std::string_view View(const CString& text)
{
    return std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CString FromStd(const std::string& text)
{
    return CString(text.data(), static_cast<int>(text.size()));
}

} // namespace

// Of the constructors, this is the one that registers the class; the others only set the text.
PdString::PdString(PdObject* pContainer) : PdObject(pContainer)
{
    // Once: the class is registered with its first object, and objects of it are made by
    // the thousand while a project is read.
    [[maybe_unused]] static const bool registered = (Register(g_pdStringID, &PdString::Factory), true);
}

PdString::PdString() = default;
// The base part is built afresh, so the copy takes the text but not the container of the other
// object.
PdString::PdString(const PdString& other) : PdObject(), m_Text(other.m_Text) {}
PdString::PdString(const EXString& text) : m_Text(text) {}
PdString::PdString(const CString& text) : m_Text(text) {}
PdString::PdString(const char* text) : m_Text(text) {}
PdString::PdString(const unsigned char* text) : m_Text(text) {}
PdString::PdString(const char16_t* text) : m_Text(text) {}
PdString::PdString(int id) : m_Text(id) {}
PdString::PdString(const GUID& guid) : m_Text(guid) {}

PdString::~PdString()
{
    m_Text.Empty();
}

// A null source or one of another class leaves this object as it is. Clone relies on this form,
// since it assigns through a base pointer.
PdObject& PdString::operator=(const PdObject* pSource)
{
    if (pSource != nullptr && pSource->QueryBase(g_pdStringID) != nullptr)
        *this = *static_cast<const PdString*>(pSource->QueryBase(g_pdStringID));
    return *this;
}

// Takes over the text alone; the base part of the target is not assigned.
PdString& PdString::operator=(const PdString& other)
{
    if (this != &other)
        m_Text = other.m_Text;
    return *this;
}

PdString& PdString::operator=(const EXString& text)
{
    m_Text = text;
    return *this;
}
PdString& PdString::operator=(const CString& text)
{
    m_Text = text;
    return *this;
}
PdString& PdString::operator=(char ch)
{
    m_Text = ch;
    return *this;
}
PdString& PdString::operator=(const unsigned char* text)
{
    m_Text = text;
    return *this;
}
PdString& PdString::operator=(const char16_t* text)
{
    m_Text = text;
    return *this;
}
PdString& PdString::operator=(const char* text)
{
    m_Text = text;
    return *this;
}
PdString& PdString::operator=(int id)
{
    m_Text = id;
    return *this;
}
PdString& PdString::operator=(const GUID& guid)
{
    m_Text = guid;
    return *this;
}

const GUID& PdString::GetClsId() const
{
    return g_pdStringID;
}

// Callers cast the untyped result back, so each branch must return the pointer as the very class
// that was asked for. Other IDs give null.
void* PdString::QueryBase(const GUID& clsid) const
{
    if (clsid == g_pdStringID)
        return const_cast<PdString*>(this);
    return clsid == g_pdObjID ? static_cast<PdObject*>(const_cast<PdString*>(this)) : nullptr;
}

PdObject* PdString::Factory()
{
    return PdMakeObject<PdString>();
}

// Assigning the pointer rather than the object selects the operator that checks the class and then
// copies the text.
PdObject* PdString::Clone() const
{
    PdObject* pNew = Factory();
    if (pNew != nullptr)
        *pNew = this;
    return pNew;
}

void PdString::Empty()
{
    m_Text.Empty();
}

int PdString::Insert(int nPos, char ch)
{
    return Insert(nPos, CString(&ch, 1));
}

// A negative position counts as 0, and one past the end is reached by filling with spaces:
// inserting "X" at 4 into "ab" gives "ab", two spaces and "X". Returns the new length, here 5.
int PdString::Insert(int nPos, const CString& text)
{
    std::string s(View(m_Text));
    const size_t pos = static_cast<size_t>(std::max(nPos, 0));
    if (s.size() < pos)
        s.append(pos - s.size(), ' ');
    s.insert(pos, View(text));
    m_Text = FromStd(s);
    return m_Text.GetLength();
}

// Works line by line because tab columns start again after each CR LF. nTabWidth must be above 0,
// since it is used as a divisor. Returns the new length.
int PdString::Untabify(int nTabWidth)
{
    const std::string text(View(m_Text));
    std::string result;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (size_t f = line.find('\t'); f != std::string::npos; f = line.find('\t', f + 1))
        {
            line.erase(f, 1);
            // Fills up to the next tab stop: with width 4, a tab at column 1 becomes 3 spaces and
            // one at column 4 becomes 4. Erasing the tab first keeps f as its column, and earlier
            // tabs on the line are already expanded.
            line.insert(f, static_cast<size_t>(nTabWidth - static_cast<int>(f % nTabWidth)), ' ');
        }
        result += line;
        if (end == std::string::npos)
            break;
        result += "\r\n";
        start = end + 2;
    }
    m_Text = FromStd(result);
    return m_Text.GetLength();
}

// Returns the index of the first difference. ch comes from this text if it is the longer one,
// otherwise from the other: "abc" against "abd" gives 2 and 'd', "abcd" against "ab" gives 2 and
// 'c'. Equal texts return their length and leave ch untouched, so the caller should set it
// beforehand.
int PdString::FirstDelta(const CString& other, char& ch) const
{
    const std::string_view t = View(m_Text);
    const std::string_view o = View(other);
    const size_t shorter = std::min(t.size(), o.size());
    size_t i = 0;
    while (i < shorter && t[i] == o[i])
        ++i;
    if (t.size() > o.size())
        ch = t[i];
    else if (i < o.size())
        ch = o[i];
    return static_cast<int>(i);
}

// Runs FirstDelta on both texts reversed and takes the common tail off this length. "xbc" against
// "ybc" shares two characters at the end, so the result is 3 - 2 = 1, the count of characters up
// to and including the last difference. Equal texts give 0.
int PdString::LastDelta(const CString& other, char& ch) const
{
    std::string t(View(m_Text));
    std::string o(View(other));
    std::reverse(t.begin(), t.end());
    std::reverse(o.begin(), o.end());
    const PdString reversed(FromStd(t));
    return m_Text.GetLength() - reversed.FirstDelta(FromStd(o), ch);
}

int PdString::Count(char ch, int nStart) const
{
    const std::string_view t = View(m_Text);
    if (nStart < 0 || static_cast<size_t>(nStart) >= t.size())
        return 0;
    return static_cast<int>(std::count(t.begin() + nStart, t.end(), ch));
}

// Counts matches that do not overlap, so "aa" occurs twice in "aaaa". An empty search text must be
// turned away first, because the step p + s.size() would then never move on.
int PdString::Count(const CString& text, int nStart) const
{
    const std::string_view t = View(m_Text);
    const std::string_view s = View(text);
    if (s.empty() || nStart < 0)
        return 0;
    int n = 0;
    for (size_t p = t.find(s, static_cast<size_t>(nStart)); p != std::string_view::npos; p = t.find(s, p + s.size()))
        ++n;
    return n;
}

PdString PdString::GetAt(int nLine) const
{
    const std::string_view t = View(m_Text);
    size_t start = 0;
    for (int line = 0; line < nLine; ++line)
    {
        const size_t next = t.find("\r\n", start);
        if (next == std::string_view::npos)
            break;
        start = next + 2;
    }
    const size_t end = t.find("\r\n", start);
    const size_t length = end == std::string_view::npos ? std::string_view::npos : end + 2 - start;
    const std::string line(t.substr(start, length));
    return PdString(FromStd(line));
}

int PdString::Pad(int nWidth)
{
    std::string t(View(m_Text));
    const size_t crlf = t.find("\r\n");
    // Without a CR LF the fill position is one before the end (a case no caller relies on).
    size_t at = crlf != std::string::npos ? crlf : (t.empty() ? 0 : t.size() - 1);
    // The spaces go in before the first CR LF, so only the first line grows: "ab" with a CR LF and
    // width 4 gets two spaces and the returned length is 6. A line that is already wide enough
    // stays as it is.
    while (static_cast<int>(at) < nWidth)
        t.insert(at++, 1, ' ');
    m_Text = FromStd(t);
    return m_Text.GetLength();
}

int PdString::ReverseFind(char ch, int nStart) const
{
    return ReverseFind(CString(&ch, 1), nStart);
}

// Searches the reversed text up to nStart, so the first hit there is the last one in reading
// order. The whole match must lie at or before nStart.
int PdString::ReverseFind(const CString& text, int nStart) const
{
    const std::string_view t = View(m_Text);
    int p = nStart;
    // A start past the end is drawn back to the last character; for an empty text that makes it
    // -1, which the next test answers as not found.
    if (p >= static_cast<int>(t.size()))
        p = static_cast<int>(t.size()) - 1;
    if (p < 0)
        return -1;
    std::string head(t.substr(0, static_cast<size_t>(p) + 1));
    std::string s(View(text));
    std::reverse(head.begin(), head.end());
    std::reverse(s.begin(), s.end());
    const size_t r = head.find(s);
    if (r == std::string::npos)
        return -1;
    // Position r in the reversed head is p - r in the text, which is where the match ends: for
    // "ab" in "abcab" from 4, r is 0 and the result is 4.
    return p - static_cast<int>(r);
}

PdString PdString::Remove(char ch, int nStart) const
{
    return Remove(CString(&ch, 1), nStart);
}

// Returns a new text and leaves this one alone; everything before nStart is kept. The search goes
// on in the original text, so a match formed by joining is not removed: "aabb" without "ab" gives
// "ab". An empty search text removes nothing.
PdString PdString::Remove(const CString& text, int nStart) const
{
    const std::string_view t = View(m_Text);
    const std::string_view s = View(text);
    const size_t start = std::min(static_cast<size_t>(std::max(nStart, 0)), t.size());
    std::string result(t.substr(0, start));
    size_t p = start;
    while (p < t.size())
    {
        const size_t hit = s.empty() ? std::string_view::npos : t.find(s, p);
        if (hit == std::string_view::npos)
        {
            result += t.substr(p);
            break;
        }
        result += t.substr(p, hit - p);
        p = hit + s.size();
    }
    return PdString(FromStd(result));
}

void PdString::OffsetToXY(int nOffset, int& x, int& y) const
{
    // Both results stay -1 when the offset is negative or beyond the length. An offset equal to
    // the length is accepted and gives 0 and 0.
    x = -1;
    y = -1;
    const std::string_view t = View(m_Text);
    if (nOffset < 0 || static_cast<size_t>(nOffset) > t.size())
        return;
    x = 0;
    y = 0;
    for (size_t i = static_cast<size_t>(nOffset); i < t.size(); ++i)
    {
        if (t[i] == '\n' && i > static_cast<size_t>(nOffset) && t[i - 1] == '\r')
        {
            ++y;
            x = 0;
        }
        else
        {
            ++x;
        }
    }
}

// Drops the first n characters. A negative n keeps the whole text, and n at or past the length
// gives an empty one.
PdString PdString::operator>>(int n) const
{
    const std::string_view t = View(m_Text);
    if (n < 0 || static_cast<size_t>(n) >= t.size())
        return n < 0 ? *this : PdString();
    return PdString(FromStd(std::string(t.substr(static_cast<size_t>(n)))));
}

// Keeps the first n characters. A negative n gives an empty text, and n past the length gives the
// whole text.
PdString PdString::operator<<(int n) const
{
    const std::string_view t = View(m_Text);
    if (n < 0)
        return PdString();
    return PdString(FromStd(std::string(t.substr(0, static_cast<size_t>(n)))));
}

void PdString::Store(CCompMemFile& file) const
{
    // Refuse before the version byte goes out, so that nothing half is written.
    if (m_Text.GetLength() > 0xFFFF)
        THROW_STATUS(SC_STREAM_TOO_LONG);
    // The leading 0 byte and the string after it are what Retrieve expects as form 0, so the two
    // must change together.
    file.WriteByte(0);
    file.WriteWordString(m_Text);
}

// nForm tells what comes before the string: one byte for 0, a word for 4, nothing for 1 and 2. An
// unknown form reads nothing and keeps the present text.
void PdString::Retrieve(CCompMemFile& file, int nForm)
{
    CString text;
    switch (nForm)
    {
    case 0:
        file.RequireBytes(3);
        // The byte is skipped without a look at its value.
        file.ReadByte();
        file.ReadWordString(text);
        break;
    case 1:
        file.ReadByteString(text);
        break;
    case 2:
        file.ReadWordString(text);
        break;
    case 4:
        file.RequireBytes(4);
        file.ReadWord();
        file.ReadWordString(text);
        break;
    default:
        return;
    }
    // Assigned only after the read has finished, so a read that throws leaves the old text in
    // place.
    m_Text = text;
}
