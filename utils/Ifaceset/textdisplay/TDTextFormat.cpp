// TDTextFormat: safe number substitution into loaded texts.
#include "Ifaceset/textdisplay/TDTextFormat.h"

#include "Ifaceset/object/EXString.h"

#include <string>

// Copies the text while replacing %d, %i and %u by the given numbers in turn, and %% by a single
// percent sign; anything else, including a placeholder left without a number, is copied as it
// stands.
CString TDFormatNumbers(const CString& format, std::initializer_list<long> numbers)
{
    const std::string in(format.GetString());
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != '%' || i + 1 >= in.size())
        {
            out += in[i];
            continue;
        }
        const char conversion = in[i + 1];
        if (conversion == '%')
        {
            out += '%';
            ++i;
        }
        else if ((conversion == 'd' || conversion == 'i' || conversion == 'u') && next != numbers.end())
        {
            out += std::to_string(*next++);
            ++i;
        }
        else
        {
            // With the one number 3, "%d of %d" becomes "3 of %d".
            out += in[i];
        }
    }
    return CString(out.c_str());
}

CString TDLoadText(int id)
{
    EXString text;
    text.LoadStringA(static_cast<UINT>(id));
    return CString(text.GetString());
}
