// The texts of one language file: numeric id to UTF-8 text, read from tab-separated lines.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace zeltexts
{

class TextTable final
{
public:
    // Reads the lines "id<TAB>text" of a language file. Ids are decimal (an optional
    // minus sign) or 0x-hexadecimal up to 32 bits, so that a status code can be written
    // as it stands; lines starting with '#' and blank lines are comments. In the text,
    // \t, \n and \\ stand for a tab, a line break and a backslash. Lines that do not
    // follow the form are skipped and counted; a later line for an id replaces an
    // earlier one.
    static TextTable Parse(std::string_view content);

    // The text of an id, UTF-8; null when the id has no text.
    const std::string* Find(int id) const;
    std::size_t GetCount() const { return m_texts.size(); }
    int GetBadLineCount() const { return m_badLines; }

    // Parses one id as the files write it; false when it is not a valid 32-bit id.
    static bool ParseId(std::string_view text, int& id);

private:
    std::unordered_map<int, std::string> m_texts;
    int m_badLines = 0;
};

} // namespace zeltexts
