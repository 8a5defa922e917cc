// The clipboard of the common clipboard's fuzz target and its seeds: formats held in memory.
#pragma once

#include <Ifaceset/object/COleDataSource.h>

#include <map>
#include <vector>

namespace clipfuzz
{

// Selectors of the first input byte: private data read whole, private data read as the paste
// probe reads it (header only), 8-bit text, wide text.
inline constexpr int PrivateWhole = 0;
inline constexpr int PrivateHeader = 1;
inline constexpr int Text = 2;
inline constexpr int WideText = 3;
inline constexpr int SelectorCount = 4;

class MemoryClipboard final : public IZelClipboardAccess
{
public:
    bool IsFormatAvailable(UINT format) const override { return m_Data.count(format) != 0; }
    bool GetData(UINT format, std::vector<BYTE>& data) const override
    {
        const auto it = m_Data.find(format);
        if (it == m_Data.end())
            return false;
        data = it->second;
        return true;
    }
    bool SetSource(const COleDataSource& source) override
    {
        m_Data.clear();
        for (const auto& [format, bytes] : source.Items())
            m_Data[format] = bytes;
        return true;
    }
    std::map<UINT, std::vector<BYTE>> m_Data;
};

} // namespace clipfuzz
