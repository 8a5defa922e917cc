// PdClipboard: the clipboard as the network managers see it: named formats holding bytes.
// The program's desktop clipboard reaches it through the executive; tests install a fake.
#pragma once

#include <ExecgateInterfaces/DesktopClipboard.h>
#include <win/WinTypes.h>

#include <string>
#include <utility>
#include <vector>

class PdClipboard
{
public:
    virtual ~PdClipboard() = default;
    virtual bool IsFormatAvailable(const char* format) const = 0;
    // False when the format is not on the clipboard or cannot be fetched.
    virtual bool GetData(const char* format, std::vector<BYTE>& data) const = 0;
    // Replaces the clipboard's contents by the one format.
    virtual bool SetData(const char* format, const std::vector<BYTE>& data) = 0;
    // Replaces the clipboard's contents by all the formats (none empties it). A clipboard
    // that holds only one format at a time takes a single format and refuses the rest.
    virtual bool SetFormats(const PdClipFormats& formats)
    {
        return formats.size() == 1 && SetData(formats.front().first.c_str(), formats.front().second);
    }
};

// The clipboard the managers use (not owned); null until the program installs one.
void PdSetClipboard(PdClipboard* pClipboard);
PdClipboard* PdGetClipboard();

// Makes the managers' clipboard one that forwards to the desktop's (not owned), remembering the
// clipboard installed before it; null puts that one back, unless another clipboard took the
// desktop's place since, which then stays.
void PdSetDesktopClipboard(IPdDesktopClipboard* pDesktop);

inline constexpr const char* PD_CF_LAD_ELEMENT = "Pd LAD ELEMENT";
inline constexpr const char* PD_CF_FBD_ELEMENT = "Pd FBD ELEMENT";
