// SMBIOS structure table: read from the firmware's published tables, walked structure by
// structure.
#include <cardprog/SmBiosReader.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WORD Word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The end of a structure that starts at offset: past its formatted part and its string set
// with the closing pair of zero bytes; 0 when it runs past the length.
size_t StructureEnd(const BYTE* table, size_t length, size_t offset)
{
    if (offset + 4 > length || table[offset + 1] < 4)
        return 0;
    size_t pos = offset + table[offset + 1];
    while (pos + 1 < length && !(table[pos] == 0 && table[pos + 1] == 0))
        ++pos;
    if (pos + 1 >= length)
        return 0;
    return pos + 2;
}
} // namespace

SmBiosReader::SmBiosReader(const std::string& folder)
{
    Build(ReadFile(folder + "/smbios_entry_point"), ReadFile(folder + "/DMI"));
}

SmBiosReader::SmBiosReader(const std::vector<BYTE>& entryPoint, const std::vector<BYTE>& table)
{
    Build(entryPoint, table);
}

void SmBiosReader::Build(const std::vector<BYTE>& entryPoint, const std::vector<BYTE>& table)
{
    BYTE header[kHeaderSize] = {};
    size_t tableLength = 0;
    WORD count = 0;
    if (entryPoint.size() >= 31 && std::memcmp(entryPoint.data(), "_SM_", 4) == 0 &&
        std::memcmp(entryPoint.data() + 16, "_DMI_", 5) == 0)
    {
        // Ten bytes after "_DMI_", then six after "_SM_", as the published entry point holds them.
        std::memcpy(header, entryPoint.data() + 21, 10);
        std::memcpy(header + 10, entryPoint.data() + 4, 6);
        tableLength = Word(header + 1);
        count = Word(header + 7);
    }
    else if (entryPoint.size() >= 24 && std::memcmp(entryPoint.data(), "_SM3_", 5) == 0)
    {
        // The 64-bit entry point counts no structures: as for the firmware-table service,
        // only the length, the versions and the count are filled.
        tableLength = std::min<size_t>(table.size(), 0xFFFF);
        count = CountStructures(table.data(), tableLength);
        header[1] = static_cast<BYTE>(tableLength);
        header[2] = static_cast<BYTE>(tableLength >> 8);
        header[7] = static_cast<BYTE>(count);
        header[8] = static_cast<BYTE>(count >> 8);
        header[12] = entryPoint[7];
        header[13] = entryPoint[8];
    }
    else
        return;
    if (tableLength == 0 || table.size() < tableLength)
        return;
    m_block.assign(header, header + kHeaderSize);
    m_block.insert(m_block.end(), table.begin(), table.begin() + static_cast<std::ptrdiff_t>(tableLength));
    for (WORD index = 0; index < count; ++index)
    {
        SmBiosStructure structure;
        if (!GetStructureAt(index, &structure))
            break;
        m_structures.push_back(std::move(structure));
    }
}

WORD SmBiosReader::CountStructures(const BYTE* table, size_t length)
{
    WORD count = 0;
    for (size_t pos = 0; pos < length;)
    {
        const size_t end = StructureEnd(table, length, pos);
        if (end == 0)
            break;
        pos = end;
        ++count;
    }
    return count;
}

bool SmBiosReader::GetStructureAt(WORD index, SmBiosStructure* structure) const
{
    if (m_block.size() <= kHeaderSize || index > Word(m_block.data() + 7))
        return false;
    const BYTE* table = m_block.data() + kHeaderSize;
    const size_t length = m_block.size() - kHeaderSize;
    size_t offset = 0;
    for (WORD i = 0; i < index; ++i)
    {
        offset = StructureEnd(table, length, offset);
        if (offset == 0)
            return false;
    }
    const size_t end = StructureEnd(table, length, offset);
    if (end == 0)
        return false;
    const BYTE* s = table + offset;
    structure->type = s[0];
    structure->length = static_cast<BYTE>(s[1] - 4);
    structure->handle = Word(s + 2);
    structure->formatted = s + 4;
    structure->strings.clear();
    const BYTE* p = s + s[1];
    if (p[0] == 0 && p[1] == 0)
        return true;
    while (p < table + end - 1)
    {
        structure->strings.push_back(reinterpret_cast<const char*>(p));
        p += std::strlen(reinterpret_cast<const char*>(p)) + 1;
        if (*p == 0)
            break;
    }
    return true;
}

const SmBiosStructure* SmBiosReader::GetStructure(WORD index) const
{
    return index < m_structures.size() ? &m_structures[index] : nullptr;
}

const char* SmBiosReader::GetString(const SmBiosStructure& structure, size_t index)
{
    return index < structure.strings.size() ? structure.strings[index] : nullptr;
}

const SmBiosStructure* FindStructureByType(const SmBiosReader& reader, BYTE type)
{
    for (WORD i = 0; i < reader.GetNumberOfStructures(); ++i)
    {
        if (reader.GetStructure(i)->type == type)
            return reader.GetStructure(i);
    }
    return nullptr;
}

OemItemLookup::OemItemLookup(const SmBiosStructure& structure)
    : m_area(structure.formatted, structure.formatted + structure.length), m_structure(structure)
{
}

BYTE OemItemLookup::Lookup(BYTE identifier, BYTE subIdentifier, BYTE* output, size_t size) const
{
    size_t pos = 0;
    while (pos < m_area.size())
    {
        if (m_area[pos] != 0xFF)
        {
            if (pos + 3 > m_area.size())
                break;
            if (m_area[pos] == identifier && m_area[pos + 1] == subIdentifier)
            {
                const BYTE number = m_area[pos + 2];
                const char* text = number == 0 ? nullptr : SmBiosReader::GetString(m_structure, number - 1u);
                if (size > 0)
                {
                    const size_t n = text == nullptr ? 0 : std::min(std::strlen(text), size - 1);
                    if (text != nullptr)
                        std::memcpy(output, text, n);
                    output[n] = 0;
                }
                return 0;
            }
            pos += 3;
            continue;
        }
        if (pos + 4 > m_area.size())
            break;
        const BYTE length = m_area[pos + 1];
        if (length < 4)
            break;
        if (m_area[pos + 2] == identifier && m_area[pos + 3] == subIdentifier)
        {
            const size_t available = std::min<size_t>(length - 3u, m_area.size() - (pos + 3));
            std::memcpy(output, m_area.data() + pos + 3, std::min(available, size));
            return static_cast<BYTE>(length - 4);
        }
        pos += length;
    }
    return 255;
}
