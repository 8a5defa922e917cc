// HbArchive: the framework's archive conventions for the module's stored files: little-endian
// words, counted texts and counts, and objects tagged with their class name and schema.
#pragma once

#include <win/WinTypes.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A stored file that is cut short or malformed.
class HbArchiveError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class HbArchive;

// A class whose objects the archive can store with their class name and create by it.
class HbPersistent
{
public:
    virtual ~HbPersistent() = default;
    virtual const char* ClassName() const = 0;
    // The schema written with the first object of the class (low 16 bits).
    virtual UINT Schema() const = 0;
    virtual void Serialize(HbArchive& ar) = 0;
};

using HbClassFactory = std::function<std::unique_ptr<HbPersistent>()>;

class HbArchive final
{
public:
    // A storing archive that appends to its buffer.
    HbArchive();
    // A loading archive over bytes that must outlive it.
    explicit HbArchive(std::string_view bytes);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    const std::string& Bytes() const { return m_out; }
    // Bytes not yet read.
    size_t Remaining() const { return m_in.size() - m_pos; }

    void WriteByte(BYTE value);
    void WriteWord(WORD value);
    void WriteDword(DWORD value);
    void WriteLong(LONG value) { WriteDword(static_cast<DWORD>(value)); }
    void WriteString(std::string_view text);
    void WriteCount(DWORD count);
    void WriteRaw(const void* data, size_t size);

    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDword();
    LONG ReadLong() { return static_cast<LONG>(ReadDword()); }
    std::string ReadString();
    // A count of items that each take at least minItemBytes: a count that the rest of the
    // archive cannot hold is refused before anything is allocated for it.
    DWORD ReadCount(size_t minItemBytes = 1);
    void ReadRaw(void* data, size_t size);

    // The framework's object tags: a null object, a first object of a class with its schema
    // and name, later objects of the class by the class's index.
    void WriteObject(HbPersistent* object);
    // Creates the object through the factory of its class name; null for a null tag.
    std::unique_ptr<HbPersistent> ReadObject();
    // The schema stored with the class of the object being read, 0 outside a ReadObject.
    UINT LoadedSchema() const { return m_loadedSchema; }

    // Classes the archive can create by name (for every archive of the process).
    static void RegisterClass(const std::string& name, HbClassFactory factory);

private:
    bool m_storing;
    std::string m_out;
    std::string_view m_in;
    size_t m_pos = 0;
    // Indices of classes and objects, shared as the framework numbers them (from 1).
    DWORD m_mapCount = 1;
    std::map<std::string, DWORD> m_storedClasses;
    std::map<DWORD, std::pair<std::string, UINT>> m_loadedClasses;
    UINT m_loadedSchema = 0;
    // Objects being read inside each other.
    static constexpr int kMaxObjectDepth = 32;
    int m_depth = 0;
};
