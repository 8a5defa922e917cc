// COleDataSource: the formats one clipboard change offers, by registered format id, and
// the access to the desktop clipboard that the program installs (tests install a fake).
#pragma once

#include <win/WinTypes.h>

#include <utility>
#include <vector>

class COleDataSource
{
public:
    // Replaces what is cached under the format; the source owns the bytes from then on.
    void CacheGlobalData(UINT format, std::vector<BYTE> data);
    const std::vector<std::pair<UINT, std::vector<BYTE>>>& Items() const { return m_Items; }
    // Makes the cached formats the clipboard's contents (none empties it). False when no
    // clipboard is installed or it refused them.
    bool SetClipboard() const;

private:
    std::vector<std::pair<UINT, std::vector<BYTE>>> m_Items;
};

class IZelClipboardAccess
{
public:
    virtual ~IZelClipboardAccess() = default;
    virtual bool IsFormatAvailable(UINT format) const = 0;
    // False when the format is not on the clipboard or cannot be fetched.
    virtual bool GetData(UINT format, std::vector<BYTE>& data) const = 0;
    virtual bool SetSource(const COleDataSource& source) = 0;
};

// The installed clipboard (not owned); null until one is installed.
void ZelSetClipboardAccess(IZelClipboardAccess* pAccess);
IZelClipboardAccess* ZelGetClipboardAccess();
