// HbArchive: the framework's archive conventions.
#include <Hostbridge/host/HbArchive.h>

#include <cstring>
#include <mutex>

namespace
{

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;

// A local static is built on first use, so a class registered during static initialisation still
// finds a constructed map.
std::map<std::string, HbClassFactory>& ArchiveClasses()
{
    static std::map<std::string, HbClassFactory> classes;
    return classes;
}

std::mutex& ArchiveClassesLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

HbArchive::HbArchive() : m_storing(true) {}

HbArchive::HbArchive(std::string_view bytes) : m_storing(false), m_in(bytes) {}

void HbArchive::RegisterClass(const std::string& name, HbClassFactory factory)
{
    // Registering a name again replaces its factory, so the last registration counts.
    std::lock_guard<std::mutex> guard(ArchiveClassesLock());
    ArchiveClasses()[name] = std::move(factory);
}

void HbArchive::WriteByte(BYTE value)
{
    m_out.push_back(static_cast<char>(value));
}

void HbArchive::WriteWord(WORD value)
{
    // The low byte goes first: 0x1234 is stored as 34 12. WriteDword keeps the same order with its
    // two words.
    WriteByte(static_cast<BYTE>(value & 0xFF));
    WriteByte(static_cast<BYTE>(value >> 8));
}

void HbArchive::WriteDword(DWORD value)
{
    WriteWord(static_cast<WORD>(value & 0xFFFF));
    WriteWord(static_cast<WORD>(value >> 16));
}

void HbArchive::WriteRaw(const void* data, size_t size)
{
    m_out.append(static_cast<const char*>(data), size);
}

void HbArchive::WriteString(std::string_view text)
{
    // Lengths up to 254 take one byte. 300 takes the escape and a word: FF 2C 01. 0xFFFE is kept
    // out of the word form because ReadString takes it as the mark of wide text.
    if (text.size() < 0xFF)
    {
        WriteByte(static_cast<BYTE>(text.size()));
    }
    else if (text.size() < 0xFFFE)
    {
        WriteByte(0xFF);
        WriteWord(static_cast<WORD>(text.size()));
    }
    else
    {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<DWORD>(text.size()));
    }
    WriteRaw(text.data(), text.size());
}

void HbArchive::WriteCount(DWORD count)
{
    // 0xFFFF is the escape, so a count of exactly 65535 already needs the long form: FF FF FF FF
    // 00 00.
    if (count < 0xFFFF)
    {
        WriteWord(static_cast<WORD>(count));
        return;
    }
    WriteWord(0xFFFF);
    WriteDword(count);
}

void HbArchive::ReadRaw(void* data, size_t size)
{
    // The check comes before the copy, so a failed read leaves both the target and m_pos as they
    // were.
    if (size > Remaining())
        throw HbArchiveError("archive cut short");
    std::memcpy(data, m_in.data() + m_pos, size);
    m_pos += size;
}

BYTE HbArchive::ReadByte()
{
    BYTE value = 0;
    ReadRaw(&value, 1);
    return value;
}

WORD HbArchive::ReadWord()
{
    // The low byte is read in a statement of its own, since the order of two ReadByte calls within
    // one expression is not fixed. ReadDword does the same.
    const WORD low = ReadByte();
    return static_cast<WORD>(low | (ReadByte() << 8));
}

DWORD HbArchive::ReadDword()
{
    const DWORD low = ReadWord();
    return low | (static_cast<DWORD>(ReadWord()) << 16);
}

std::string HbArchive::ReadString()
{
    DWORD length = ReadByte();
    if (length == 0xFF)
    {
        length = ReadWord();
        if (length == 0xFFFE)
            throw HbArchiveError("wide text in a narrow archive");
        if (length == 0xFFFF)
            length = ReadDword();
    }
    // Checked before the string is built, so a damaged length cannot cause a huge allocation.
    if (length > Remaining())
        throw HbArchiveError("text longer than the archive");
    std::string text(m_in.substr(m_pos, length));
    m_pos += length;
    return text;
}

DWORD HbArchive::ReadCount(size_t minItemBytes)
{
    DWORD count = ReadWord();
    if (count == 0xFFFF)
        count = ReadDword();
    // Dividing avoids the overflow that count * minItemBytes could meet. With 10 bytes left and
    // items of at least 4, a count of 2 passes and 3 is refused. A minItemBytes of 0 skips the
    // check.
    if (minItemBytes > 0 && count > Remaining() / minItemBytes)
        throw HbArchiveError("count larger than the archive");
    return count;
}

void HbArchive::WriteObject(HbPersistent* object)
{
    if (object == nullptr)
    {
        WriteWord(kNullTag);
        return;
    }
    const std::string name = object->ClassName();
    const auto known = m_storedClasses.find(name);
    // An index of 0x7FFF or more does not fit beside the class bit, so the class is written in
    // full again and gets a new index.
    if (known != m_storedClasses.end() && known->second < kBigObjectTag)
    {
        WriteWord(static_cast<WORD>(kClassTag | known->second));
    }
    else
    {
        WriteWord(kNewClassTag);
        WriteWord(static_cast<WORD>(object->Schema() & 0xFFFF));
        WriteWord(static_cast<WORD>(name.size()));
        WriteRaw(name.data(), name.size());
        // Classes and objects share one counter. If it stands at n, a new class takes n and its
        // object n + 1; the next object of that class writes 0x8000 | n and takes n + 2.
        m_storedClasses[name] = m_mapCount++;
    }
    // The object takes an index of its own, as the framework counts them.
    ++m_mapCount;
    object->Serialize(*this);
}

std::unique_ptr<HbPersistent> HbArchive::ReadObject()
{
    const WORD tag = ReadWord();
    if (tag == kNullTag)
        return nullptr;
    std::string name;
    UINT schema = 0;
    if (tag == kNewClassTag)
    {
        schema = ReadWord();
        const WORD length = ReadWord();
        // Limits the name before it is cut from the input; an empty name could not match a
        // sensible class.
        if (length == 0 || length > 64 || length > Remaining())
            throw HbArchiveError("bad class name");
        name.assign(m_in.substr(m_pos, length));
        m_pos += length;
        m_loadedClasses[m_mapCount++] = {name, schema};
    }
    else if ((tag & kClassTag) != 0)
    {
        const auto known = m_loadedClasses.find(tag & ~kClassTag);
        if (known == m_loadedClasses.end())
            throw HbArchiveError("unknown class index");
        name = known->second.first;
        schema = known->second.second;
    }
    else
    {
        // A second reference to an object read before: the module's files never hold one.
        throw HbArchiveError("object reference");
    }
    // Counted before Serialize, as in WriteObject, so objects nested inside get the same indexes
    // on both sides.
    ++m_mapCount;
    HbClassFactory factory;
    {
        // The lock covers the lookup alone. The factory is copied out, because Serialize below may
        // come back into ReadObject and this mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(ArchiveClassesLock());
        const auto found = ArchiveClasses().find(name);
        if (found == ArchiveClasses().end())
            throw HbArchiveError("class " + name + " is not known");
        factory = found->second;
    }
    // Objects hold objects (relations hold their targets): a stored nesting deeper than any
    // file of the module holds is refused before it can exhaust the stack.
    if (m_depth >= kMaxObjectDepth)
        throw HbArchiveError("objects nested too deeply");
    std::unique_ptr<HbPersistent> object = factory();
    // A nested ReadObject puts its own schema here, so the outer value is restored afterwards,
    // also when Serialize throws. The outer object can then go on reading by its own schema.
    const UINT outer = m_loadedSchema;
    m_loadedSchema = schema;
    ++m_depth;
    try
    {
        object->Serialize(*this);
    }
    catch (...)
    {
        --m_depth;
        m_loadedSchema = outer;
        throw;
    }
    --m_depth;
    m_loadedSchema = outer;
    return object;
}
