// DesktopClipboard: the program's side of the clipboard that the data managers copy to and
// paste from: named formats holding bytes, one clipboard change offering several at once.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <utility>
#include <vector>

// The formats of one clipboard change, in the order they are offered.
using PdClipFormats = std::vector<std::pair<std::string, std::vector<BYTE>>>;

// The program implements this over the desktop's clipboard and hands it to the executive
// (SYS_SetDesktopClipboard); the data managers reach it only through their own clipboard.
class IPdDesktopClipboard
{
public:
    virtual ~IPdDesktopClipboard() = default;

    virtual bool IsFormatAvailable(const char* format) const = 0;
    // False when the format is not on the clipboard or cannot be fetched.
    virtual bool GetData(const char* format, std::vector<BYTE>& data) const = 0;
    // Replaces the clipboard's contents by all the formats (none empties it); false when the
    // desktop refused them.
    virtual bool SetFormats(const PdClipFormats& formats) = 0;
};
