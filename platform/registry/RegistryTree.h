// The in-memory form of one hive: keys with their values, and its text form.
#pragma once

#include "win/WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelreg
{

// ASCII case-insensitive comparison, and the folded form used as an index key.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string FoldCase(std::string_view name);

struct RegistryValue
{
    std::string m_name;
    DWORD m_type = 0;
    std::string m_data;
};

// A key with its sub-keys and values, both in creation order.
class RegistryKey final
{
public:
    explicit RegistryKey(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    const std::vector<std::unique_ptr<RegistryKey>>& Subkeys() const { return m_subkeys; }
    const std::vector<RegistryValue>& Values() const { return m_values; }

    RegistryKey* FindSubkey(std::string_view name) const;
    // Adds a sub-key; the caller has checked that the name is new.
    RegistryKey& AddSubkey(std::string name);
    bool RemoveSubkey(std::string_view name);
    void Clear();

    const RegistryValue* FindValue(std::string_view name) const;
    // Sets a value, adding it when new; returns false when it held the same
    // type and data already.
    bool SetValue(std::string_view name, DWORD type, std::string data);
    bool RemoveValue(std::string_view name);

private:
    std::string m_name;
    std::vector<std::unique_ptr<RegistryKey>> m_subkeys;
    std::unordered_map<std::string, RegistryKey*> m_subkeyIndex; // by folded name
    std::vector<RegistryValue> m_values;
};

// Walks a path of key names from a key; null when a key on it is missing.
RegistryKey* FindPath(const RegistryKey& root, const std::vector<std::string>& path);

// Layers of a hive: Overlay copies every key and value of layer into target (the layer's
// values win), keeping target's order and adding what is new at the end. Subtract answers
// what merged holds beyond base: the keys base lacks, and the values base lacks or holds
// with another type or data (a key of both that holds nothing more is left out).
void Overlay(RegistryKey& target, const RegistryKey& layer);
std::unique_ptr<RegistryKey> Subtract(const RegistryKey& merged, const RegistryKey& base);

// A deep copy of a key with everything below it.
std::unique_ptr<RegistryKey> CopyTree(const RegistryKey& key);
// Carries the changes that turned `before` into `after` over to `target`, a tree that other
// writers may have changed meanwhile: the values after sets or holds otherwise than before
// are set in target, the values and keys before held and after lacks are removed from it,
// and what target holds besides stays. A key another writer removed stays removed unless
// after changed something in it (before null: everything after holds is new). Answers
// whether target changed.
bool CarryChanges(const RegistryKey* before, const RegistryKey& after, RegistryKey& target);

// The hive file's text form (described in registry/Registry.h).
std::string SerializeHive(const RegistryKey& root);
// Parses a hive file into root (which must be empty; a file of no bytes is an
// empty hive); false with a reason
// ("line N: ...") when the text is damaged.
bool ParseHive(std::string_view text, RegistryKey& root, std::string& error);

} // namespace zelreg
