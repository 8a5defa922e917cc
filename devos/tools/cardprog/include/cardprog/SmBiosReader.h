// The SMBIOS structure table of the machine's firmware: its header, its structures with their
// strings, and the lookup of the maker's items inside an OEM structure.
#pragma once

#include <win/WinTypes.h>

#include <memory>
#include <string>
#include <vector>

// One structure of the table; its pointers point into the reader's block.
struct SmBiosStructure
{
    BYTE type = 0;
    BYTE length = 0; // of the formatted area after the 4-byte structure header
    WORD handle = 0;
    const BYTE* formatted = nullptr;
    std::vector<const char*> strings; // string number 1 first
};

class SmBiosReader final
{
public:
    static constexpr size_t kHeaderSize = 16;

    // Reads the table that the firmware publishes in the folder (the kernel's
    // /sys/firmware/dmi/tables: the entry point in "smbios_entry_point", the table in
    // "DMI"). Every failure leaves the structure list empty.
    explicit SmBiosReader(const std::string& folder = "/sys/firmware/dmi/tables");
    // The same from the entry point's and the table's bytes.
    SmBiosReader(const std::vector<BYTE>& entryPoint, const std::vector<BYTE>& table);

    WORD GetNumberOfStructures() const { return static_cast<WORD>(m_structures.size()); }
    const SmBiosStructure* GetStructure(WORD index) const;
    static BYTE GetType(const SmBiosStructure& structure) { return structure.type; }
    // The string at an index of the structure's string set (0 is string number 1).
    static const char* GetString(const SmBiosStructure& structure, size_t index);
    // The 16-byte header followed by the table.
    const std::vector<BYTE>& Block() const { return m_block; }

    static WORD CountStructures(const BYTE* table, size_t length);

private:
    void Build(const std::vector<BYTE>& entryPoint, const std::vector<BYTE>& table);
    bool GetStructureAt(WORD index, SmBiosStructure* structure) const;

    std::vector<BYTE> m_block;
    std::vector<SmBiosStructure> m_structures;
};

// The first structure of the type in table order, or null.
const SmBiosStructure* FindStructureByType(const SmBiosReader& reader, BYTE type);

// The maker's items in an OEM structure: short items (identifier, sub-identifier, string
// number) and long items (0xFF, length, identifier, sub-identifier, data).
class OemItemLookup final
{
public:
    explicit OemItemLookup(const SmBiosStructure& structure);
    // 255 when no item matches; 0 and the string for a short item; L - 4 and the bytes from
    // the sub-identifier on for a long item. The output is cut to its size.
    BYTE Lookup(BYTE identifier, BYTE subIdentifier, BYTE* output, size_t size) const;

private:
    std::vector<BYTE> m_area;
    const SmBiosStructure& m_structure;
};
