// Parsing of the tab-separated language files of the text service.
#include "TextTable.h"

#include <cstdint>

namespace zeltexts
{
namespace
{

// Goes through the text once and takes a backslash together with the character after it. Two
// backslashes followed by t therefore give one backslash and a t, not a tab.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A backslash at the very end has no partner and is kept; the test also keeps text[i + 1]
        // below in range.
        if (c != '\\' || i + 1 == text.size())
        {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        if (next == 't')
            out += '\t';
        else if (next == 'n')
            out += '\n';
        else if (next == '\\')
            out += '\\';
        else
        {
            // An unknown escape stays as written, so that a stray backslash is visible.
            out += c;
            // Skips the extra step below, so the character after the backslash is copied on the
            // next turn.
            continue;
        }
        ++i;
    }
    return out;
}

// Gives -1 for anything that is no hex digit, since 0 is a valid value.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Writes `id` only on success; a refused text leaves it as it was.
bool TextTable::ParseId(std::string_view text, int& id)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        std::string_view digits = text.substr(2);
        if (digits.empty() || digits.size() > 8)
            return false;
        std::uint32_t value = 0;
        for (char c : digits)
        {
            const int d = HexDigit(c);
            if (d < 0)
                return false;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        // Ids from 0x80000000 up become negative: 0xA0000727 is stored as -1610610905, the same
        // key a caller gets by casting the status code to int.
        id = static_cast<int>(static_cast<std::int32_t>(value));
        return true;
    }
    bool negative = false;
    if (!text.empty() && text[0] == '-')
    {
        negative = true;
        text.remove_prefix(1);
    }
    // Ten digits are enough for every 32-bit value and cannot overflow the 64-bit sum. A lone
    // minus sign is empty by now and is refused.
    if (text.empty() || text.size() > 10)
        return false;
    std::int64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // Negated before the range check, so that -2147483648 passes while 2147483648 does not.
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    id = static_cast<int>(value);
    return true;
}

TextTable TextTable::Parse(std::string_view content)
{
    TextTable table;
    // A byte order mark at the start is not part of the first line.
    if (content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);
    while (!content.empty())
    {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The last line may lack a line end. Without the npos case, end + 1 would wrap to 0 and
        // the same line would be read forever.
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        int id = 0;
        if (tab == std::string_view::npos || !ParseId(line.substr(0, tab), id))
        {
            ++table.m_badLines;
            continue;
        }
        // Only the first tab separates; later ones belong to the text. A line with nothing after
        // the tab stores an empty text, which Find reports as present.
        table.m_texts[id] = Unescape(line.substr(tab + 1));
    }
    return table;
}

// The pointer leads into the table, so the caller must keep the table alive while using it.
const std::string* TextTable::Find(int id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

} // namespace zeltexts
