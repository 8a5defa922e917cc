// What the document clipboard fuzz target and its seeder share: the formats by selector
// byte, a clipboard in memory and compilers that compile everything cleanly.
#pragma once

#include <Datawarden/documents/PdClipboard.h>
#include <Datawarden/documents/PdDocClipboard.h>
#include <Datawarden/network/PdNetCompiler.h>
#include <Objkeep/PdPouObjMgr.h>

#include <map>
#include <string>
#include <vector>

namespace docfuzz
{

// Keeps copies and pastes in memory: the seeder reads what a copy left in the map, while the fuzz
// target fills the map before a paste. Both index this table, so a position is the selector byte
// of the seeds and the case number in the target's switch, and the order must stay.
inline const char* const Formats[] = {PD_CF_NETWORK,   PD_CF_POU_SBR,   PD_CF_POU_INT,
                                      PD_CF_CHT_TABLE, PD_CF_SYM_TABLE, PD_CF_DB};
// Must equal the table's length: the target takes its first byte modulo this, so 8 picks entry 2.
inline constexpr int FormatCount = 6;

class MemoryClipboard final : public PdClipboard
{
public:
    bool IsFormatAvailable(const char* format) const override { return m_Formats.count(format) != 0; }
    bool GetData(const char* format, std::vector<BYTE>& data) const override
    {
        auto it = m_Formats.find(format);
        if (it == m_Formats.end())
            return false;
        data = it->second;
        return true;
    }
    bool SetData(const char* format, const std::vector<BYTE>& data) override
    {
        // Drops the previous input, so a paste finds no format but the current one.
        m_Formats.clear();
        m_Formats[format] = data;
        return true;
    }
    bool SetFormats(const PdClipFormats& formats) override
    {
        m_Formats.clear();
        for (const auto& [name, bytes] : formats)
            m_Formats[name] = bytes;
        return true;
    }
    std::map<std::string, std::vector<BYTE>> m_Formats;
};

class CleanCompiler final : public PdNetCompiler
{
public:
    LONG Compile(LANGUAGE, const Pd_ID&, WORD, WORD& errors, WORD& size, int, int) override
    {
        errors = 0;
        size = 0;
        return 0;
    }
    // Translates nothing: it sets the unit's language through the object manager and returns that
    // status.
    LONG ReverseCompile(LANGUAGE language, const Pd_ID& unit, WORD network) override
    {
        PdPouObjMgr pou(FALSE);
        return pou.SetLanguage(unit, network, language);
    }
};

} // namespace docfuzz
