// PdLockFileText: the marker's text cut to one short line.
#include <Plindora/app/PdLockFileText.h>

std::string PdLockFileHolderText(std::string_view bytes)
{
    std::string line(bytes);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
