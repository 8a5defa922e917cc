// The in-memory form of one hive and its text form.
#include "RegistryTree.h"

#include <algorithm>
#include <charconv>

namespace zelreg
{

namespace
{

// Holds a hive as a tree of named keys, turns it into lines of text and back, and compares or
// combines whole trees. Writing walks the tree parents first and escapes names and string data, so
// reading can split lines, quoted tokens and path parts before it decodes anything. Key and value
// lookups go through the ASCII-only folding here, which leaves bytes from 0x80 up as they are.
// Each key owns its sub-keys in a vector and finds them through an index of raw pointers, so both
// must change together. Layering, copying and carrying changes over are built on the same find,
// add, set and remove methods.
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compared as a whole line when reading, so changing this text makes every hive file already
// written fail to parse.
const char* const HeaderLine = "ZELKOR-REGISTRY 1";

struct TypeName
{
    DWORD type;
    const char* name;
};
// Used in both directions: WriteKey looks up the name by number, ParseType the number by name. A
// type not listed here, such as 5, is written as its decimal number.
const TypeName TypeNames[] = {{0, "none"},  {1, "sz"},       {2, "expand_sz"}, {3, "binary"},
                              {4, "dword"}, {7, "multi_sz"}, {11, "qword"}};

bool IsStringType(DWORD type)
{
    return type == 1 || type == 2 || type == 7;
}

// Escaping also covers line breaks and quotes, so a record stays on one line and a quoted token
// ends at the next quote character.
void AppendEscaped(std::string& out, std::string_view bytes)
{
    static const char Hex[] = "0123456789ABCDEF";
    for (char c : bytes)
    {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside Hex; as
        // unsigned it gives 14 and 9, written %E9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && c != '"' && c != '%' && c != '\\')
        {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(Hex[byte >> 4]);
        out.push_back(Hex[byte & 15]);
    }
}

// Takes both cases because escapes are written in upper case and hex: data in lower case; -1 marks
// any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// On failure out holds the part decoded so far, so callers must not use it.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 rejects it, while
        // "%41" passes and gives 'A'.
        if (i + 2 >= text.size())
            return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// path is already escaped and goes out unchanged. Every key gets its own line, even one without
// values or sub-keys, so empty keys survive a save and reload.
void WriteKey(std::string& out, const RegistryKey& key, const std::string& path)
{
    out += "key \"";
    out += path;
    out += "\"\n";
    for (const RegistryValue& value : key.Values())
    {
        out += "value \"";
        AppendEscaped(out, value.m_name);
        out += "\" ";
        const auto named = std::find_if(std::begin(TypeNames), std::end(TypeNames),
                                        [&](const TypeName& t) { return t.type == value.m_type; });
        out += named != std::end(TypeNames) ? named->name : std::to_string(value.m_type);
        if (IsStringType(value.m_type))
        {
            out += " \"";
            AppendEscaped(out, value.m_data);
            out += "\"\n";
            continue;
        }
        out += " hex:";
        static const char Hex[] = "0123456789abcdef";
        for (char c : value.m_data)
        {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back(Hex[byte >> 4]);
            out.push_back(Hex[byte & 15]);
        }
        out += '\n';
    }
    for (const auto& subkey : key.Subkeys())
    {
        std::string childPath = path;
        if (!childPath.empty())
            childPath += '\\';
        // Only the new name is escaped, since escaping the whole path again would turn its '%' and
        // separators into escapes. A backslash inside a name becomes %5C, which leaves the plain
        // backslash to separate names.
        AppendEscaped(childPath, subkey->Name());
        WriteKey(out, *subkey, childPath);
    }
}

// A cursor over one line of the file.
class LineReader final
{
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool AtEnd() const { return m_pos >= m_line.size(); }

    // A bare word up to the next space or the end.
    std::string_view Word()
    {
        // Without a further space find gives npos, which min turns into the line's end; at the end
        // of the line the word is empty.
        const size_t end = std::min(m_line.find(' ', m_pos), m_line.size());
        std::string_view word = m_line.substr(m_pos, end - m_pos);
        m_pos = end;
        return word;
    }

    bool Space()
    {
        if (m_pos >= m_line.size() || m_line[m_pos] != ' ')
            return false;
        ++m_pos;
        return true;
    }

    // A quoted token; its raw (still escaped) content.
    bool Quoted(std::string_view& raw)
    {
        // A failed match leaves the position where it was, so ParseHive can try the same place as
        // a bare word next.
        if (m_pos >= m_line.size() || m_line[m_pos] != '"')
            return false;
        const size_t end = m_line.find('"', m_pos + 1);
        if (end == std::string_view::npos)
            return false;
        raw = m_line.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        return true;
    }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

// Known names come first, then a decimal number that must fill the whole word: "11" gives the same
// type as "qword", while "11x" is refused.
bool ParseType(std::string_view word, DWORD& type)
{
    for (const TypeName& named : TypeNames)
    {
        if (word == named.name)
        {
            type = named.type;
            return true;
        }
    }
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, type);
    return !word.empty() && ec == std::errc() && ptr == end;
}

bool ParseHex(std::string_view hex, std::string& out)
{
    // Each byte takes two digits, so an odd count means damaged data; no digits at all is a valid
    // empty value.
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

// Finds or creates the key of an escaped path below the root.
bool OpenPath(RegistryKey& root, std::string_view rawPath, RegistryKey*& key)
{
    key = &root;
    size_t start = 0;
    std::string name;
    // An empty path makes one pass that finds no name and leaves key at the root, which is how the
    // line for the hive's root key is read.
    while (start <= rawPath.size())
    {
        const size_t end = std::min(rawPath.find('\\', start), rawPath.size());
        if (end > start)
        {
            // Unescaping comes after the split, so a %5C inside a name does not become a
            // separator.
            if (!Unescape(rawPath.substr(start, end - start), name))
                return false;
            // Reusing a key that exists keeps names unique and lets two lines for the same path
            // fill one key.
            RegistryKey* next = key->FindSubkey(name);
            key = next != nullptr ? next : &key->AddSubkey(name);
        }
        start = end + 1;
    }
    return true;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = Fold(c);
    return folded;
}

// The pointer stays good while other sub-keys are added, because the vector moves its owning
// pointers and not the keys; it ends when the key is removed.
RegistryKey* RegistryKey::FindSubkey(std::string_view name) const
{
    auto found = m_subkeyIndex.find(FoldCase(name));
    return found == m_subkeyIndex.end() ? nullptr : found->second;
}

RegistryKey& RegistryKey::AddSubkey(std::string name)
{
    // Folded before name is moved from below. The index keeps its first entry for a folded name,
    // so adding a duplicate would leave a key that is listed but cannot be found.
    std::string folded = FoldCase(name);
    m_subkeys.push_back(std::make_unique<RegistryKey>(std::move(name)));
    RegistryKey* added = m_subkeys.back().get();
    m_subkeyIndex.emplace(std::move(folded), added);
    return *added;
}

bool RegistryKey::RemoveSubkey(std::string_view name)
{
    auto found = m_subkeyIndex.find(FoldCase(name));
    if (found == m_subkeyIndex.end())
        return false;
    // The pointer is copied out first because erasing the index entry invalidates found, and it is
    // still needed to locate the owner in the vector. Erasing that owner destroys the key and
    // everything below it.
    RegistryKey* key = found->second;
    m_subkeyIndex.erase(found);
    m_subkeys.erase(
        std::find_if(m_subkeys.begin(), m_subkeys.end(), [key](const auto& owned) { return owned.get() == key; }));
    return true;
}

// The key itself stays, with its name, so it can be filled again.
void RegistryKey::Clear()
{
    m_subkeyIndex.clear();
    m_subkeys.clear();
    m_values.clear();
}

// The result points into the vector of values, so adding or removing a value of this key can
// invalidate it.
const RegistryValue* RegistryKey::FindValue(std::string_view name) const
{
    for (const RegistryValue& value : m_values)
        if (EqualsNoCase(value.m_name, name))
            return &value;
    return nullptr;
}

bool RegistryKey::SetValue(std::string_view name, DWORD type, std::string data)
{
    for (RegistryValue& value : m_values)
    {
        if (!EqualsNoCase(value.m_name, name))
            continue;
        // Reporting no change for equal type and data lets CarryChanges tell whether the target
        // really differs. An update below keeps the position and the spelling the value was
        // created with.
        if (value.m_type == type && value.m_data == data)
            return false;
        value.m_type = type;
        value.m_data = std::move(data);
        return true;
    }
    m_values.push_back(RegistryValue{std::string(name), type, std::move(data)});
    return true;
}

bool RegistryKey::RemoveValue(std::string_view name)
{
    auto found = std::find_if(m_values.begin(), m_values.end(),
                              [name](const RegistryValue& value) { return EqualsNoCase(value.m_name, name); });
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

// An empty path answers root itself. The result is not const even for a const root, so a caller
// that holds the tree for reading must not change it through this pointer.
RegistryKey* FindPath(const RegistryKey& root, const std::vector<std::string>& path)
{
    const RegistryKey* key = &root;
    for (const std::string& name : path)
    {
        key = key->FindSubkey(name);
        if (key == nullptr)
            return nullptr;
    }
    return const_cast<RegistryKey*>(key);
}

void Overlay(RegistryKey& target, const RegistryKey& layer)
{
    for (const RegistryValue& value : layer.Values())
        target.SetValue(value.m_name, value.m_type, value.m_data);
    for (const auto& subkey : layer.Subkeys())
    {
        RegistryKey* into = target.FindSubkey(subkey->Name());
        // AddSubkey runs only when the lookup found nothing, as its precondition asks; a new key
        // is then filled by the same recursion, so the layer's empty keys are copied too.
        Overlay(into != nullptr ? *into : target.AddSubkey(subkey->Name()), *subkey);
    }
}

// Overlaying the result on a copy of base gives back merged's contents, provided merged lacks
// nothing that base holds: an absence is not recorded. With x=1, y=2 in base and x=1, y=3 in
// merged, only y=3 remains.
std::unique_ptr<RegistryKey> Subtract(const RegistryKey& merged, const RegistryKey& base)
{
    auto rest = std::make_unique<RegistryKey>(merged.Name());
    for (const RegistryValue& value : merged.Values())
    {
        const RegistryValue* under = base.FindValue(value.m_name);
        if (under == nullptr || under->m_type != value.m_type || under->m_data != value.m_data)
            rest->SetValue(value.m_name, value.m_type, value.m_data);
    }
    for (const auto& subkey : merged.Subkeys())
    {
        const RegistryKey* under = base.FindSubkey(subkey->Name());
        // A key unknown to base is kept even when empty, since its existence is itself a
        // difference.
        if (under == nullptr)
        {
            Overlay(rest->AddSubkey(subkey->Name()), *subkey);
            continue;
        }
        std::unique_ptr<RegistryKey> more = Subtract(*subkey, *under);
        if (!more->Values().empty() || !more->Subkeys().empty())
            Overlay(rest->AddSubkey(subkey->Name()), *more);
    }
    return rest;
}

std::unique_ptr<RegistryKey> CopyTree(const RegistryKey& key)
{
    auto copy = std::make_unique<RegistryKey>(key.Name());
    Overlay(*copy, key);
    return copy;
}

namespace
{

bool SameValue(const RegistryValue* a, const RegistryValue& b)
{
    return a != nullptr && a->m_type == b.m_type && a->m_data == b.m_data;
}

// Order and the spelling of names do not count. Equal sizes plus a match for each entry of a are
// enough because names within a key are unique without regard to case.
bool SameTree(const RegistryKey& a, const RegistryKey& b)
{
    if (a.Values().size() != b.Values().size() || a.Subkeys().size() != b.Subkeys().size())
        return false;
    for (const RegistryValue& value : a.Values())
        if (!SameValue(b.FindValue(value.m_name), value))
            return false;
    for (const auto& subkey : a.Subkeys())
    {
        const RegistryKey* other = b.FindSubkey(subkey->Name());
        if (other == nullptr || !SameTree(*subkey, *other))
            return false;
    }
    return true;
}

} // namespace

bool CarryChanges(const RegistryKey* before, const RegistryKey& after, RegistryKey& target)
{
    bool changed = false;
    // Only what before held can count as removed; a value found in target alone came from another
    // writer and stays.
    if (before != nullptr)
        for (const RegistryValue& value : before->Values())
            if (after.FindValue(value.m_name) == nullptr)
                changed = target.RemoveValue(value.m_name) || changed;
    // Comparing with before, not target, limits this to values the batch touched. For before 1,
    // after 2 and target 5 the result is 2; for before 1, after 1 and target 5, the 5 stays.
    for (const RegistryValue& value : after.Values())
        if (before == nullptr || !SameValue(before->FindValue(value.m_name), value))
            changed = target.SetValue(value.m_name, value.m_type, value.m_data) || changed;
    if (before != nullptr)
        for (const auto& subkey : before->Subkeys())
            if (after.FindSubkey(subkey->Name()) == nullptr)
                changed = target.RemoveSubkey(subkey->Name()) || changed;
    for (const auto& subkey : after.Subkeys())
    {
        const RegistryKey* was = before == nullptr ? nullptr : before->FindSubkey(subkey->Name());
        RegistryKey* into = target.FindSubkey(subkey->Name());
        if (into == nullptr)
        {
            // Gone from target: another writer removed it, which stands when the batch left
            // it as it was; else it comes back with everything the batch holds in it.
            if (was != nullptr && SameTree(*was, *subkey))
                continue;
            // With before null the whole subtree counts as new, so its unchanged values return
            // together with the changed ones.
            CarryChanges(nullptr, *subkey, target.AddSubkey(subkey->Name()));
            changed = true;
            continue;
        }
        changed = CarryChanges(was, *subkey, *into) || changed;
    }
    return changed;
}

std::string SerializeHive(const RegistryKey& root)
{
    std::string out = HeaderLine;
    out += '\n';
    WriteKey(out, root, std::string());
    out += "end\n";
    return out;
}

// Stops at the first bad line, and root then keeps what was read up to there, so the tree is
// usable only when this returns true.
bool ParseHive(std::string_view text, RegistryKey& root, std::string& error)
{
    // A file of no bytes holds nothing that could be lost: an empty hive.
    if (text.empty())
        return true;
    RegistryKey* current = nullptr;
    bool header = false;
    bool ended = false;
    size_t lineNumber = 0;
    size_t start = 0;
    std::string name;
    std::string data;
    auto fail = [&](const char* reason)
    {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Accepts lines ending in CR LF. No data is lost, since a carriage return inside a name or
        // string is written as %0D.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // Blank and '#' lines were skipped above, so they may still follow the end line; any other
        // text is refused.
        if (ended)
            return fail("text after the end line");
        if (!header)
        {
            if (line != HeaderLine)
                return fail("not a registry hive file of this version");
            header = true;
            continue;
        }
        if (line == "end")
        {
            ended = true;
            continue;
        }
        LineReader reader(line);
        const std::string_view word = reader.Word();
        std::string_view raw;
        if (word == "key")
        {
            if (!reader.Space() || !reader.Quoted(raw) || !reader.AtEnd())
                return fail("a key line is not: key \"path\"");
            if (!OpenPath(root, raw, current))
                return fail("bad escape in a key path");
            continue;
        }
        if (word != "value")
            return fail("unknown record");
        if (current == nullptr)
            return fail("a value before any key");
        DWORD type = 0;
        if (!reader.Space() || !reader.Quoted(raw) || !Unescape(raw, name))
            return fail("bad value name");
        if (!reader.Space() || !ParseType(reader.Word(), type))
            return fail("bad value type");
        if (!reader.Space())
            return fail("value data missing");
        // The form of the data decides how it is read, not the type: quoted text is accepted for a
        // dword too, and hex: for a string type.
        if (reader.Quoted(raw))
        {
            if (!Unescape(raw, data))
                return fail("bad escape in value data");
        }
        else
        {
            const std::string_view hex = reader.Word();
            if (hex.substr(0, 4) != "hex:" || !ParseHex(hex.substr(4), data))
                return fail("bad value data");
        }
        if (!reader.AtEnd())
            return fail("text after the value data");
        // A name repeated under the same key replaces the earlier value, so the last line wins.
        current->SetValue(name, type, data);
    }
    if (!header)
        return fail("no header line");
    // Checked last, so a file that was cut off between two complete records is still recognised as
    // damaged.
    if (!ended)
        return fail("the end line is missing (file cut short)");
    return true;
}

} // namespace zelreg
