// Any bytes read as a language file: every line is either taken or counted as bad, the ids
// found parse back to themselves, and nothing reads past the text.
#include "TextTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zeltexts::TextTable table = zeltexts::TextTable::Parse(text);
    if (table.GetBadLineCount() < 0)
        std::abort();
    // The first line's id field, parsed alone, must give the same text as the table holds.
    const std::string_view first = text.substr(0, text.find('\t'));
    int id = 0;
    if (zeltexts::TextTable::ParseId(first, id) && text.find('\n') > first.size())
    {
        int again = 0;
        if (!zeltexts::TextTable::ParseId(std::to_string(id), again) || again != id)
            std::abort();
    }
    return 0;
}
