// A print document flattened to text, for tests that compare reports with a golden rendering.
// Header-only: the test that includes it links the library that holds the print document.
#pragma once

#include <Ifaceset/print/EXPrintData.h>

#include <regex>
#include <string>

namespace testing_print
{

// One line per print line, its columns separated by " | ". A column shows "# " (heading 1)
// or "## " (heading 2) in front of its text, "[icon N]" for a picture, and behind it
// "@width" when the width is not 100 and "~format" when the format is not 16. A line break
// inside a text shows as "\n". A text without a language text, the placeholder
// "Translation Required! ID=0x.. (N)", shows as "{N}", so that renderings made without a
// language file name the text ids.
inline std::string FlattenPrintData(const EXPrintData& data)
{
    static const std::regex placeholder("Translation Required! ID=0x[0-9a-f]+ \\(([0-9]+)\\)");
    std::string out;
    for (int l = 0; l < data.GetSize(); ++l)
    {
        const EXPrintLine& line = data.ElementAt(l);
        std::string text;
        for (int c = 0; c < line.GetSize(); ++c)
        {
            const EXPrintColumn& column = line.ElementAt(c);
            if (c > 0)
                text += " | ";
            if (column.m_eFont == PRINT_FONT_HEADING1)
                text += "# ";
            else if (column.m_eFont == PRINT_FONT_HEADING2)
                text += "## ";
            if (column.m_eIcon != PRINT_ICON_NONE)
                text += "[icon " + std::to_string(static_cast<long>(column.m_eIcon)) + "]";
            std::string cell(static_cast<const char*>(column.m_strText));
            std::string escaped;
            for (char ch : cell)
                escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            text += std::regex_replace(escaped, placeholder, "{$1}");
            if (column.m_nWidth != 100)
                text += "@" + std::to_string(static_cast<long>(column.m_nWidth));
            if (column.m_nJustification != 16)
                text += "~" + std::to_string(static_cast<long>(column.m_nJustification));
        }
        out += text + "\n";
    }
    return out;
}

} // namespace testing_print
