// A declared registry key: its bound children, name look-up by kind, run-time
// exploration (name lists, mirroring) and reads and writes by name or by path.
#pragma once

#include <string>
#include <unordered_map>

#include <Regcommon/CRegDeclObject.h>
#include <Regcommon/CRegDeclObjectArray.h>

class CStringArray;
class CRegDeclInt;
class CRegDeclValue;
class CRegDeclString;
class CRegDeclBinary;

// Look-up of a key's children by exact name, one per kind.
using CRegDeclNameMap = std::unordered_map<std::string, CRegDeclObject*>;

class CRegDeclKey : public CRegDeclObject
{
public:
    // Declares a key of that name (the name may hold backslashes: it is relative to the
    // key it is bound to).
    explicit CRegDeclKey(LPCSTR name);
    // A copy shares nothing it would have to delete: it takes the fields, not the
    // children.
    CRegDeclKey(const CRegDeclKey& other);
    CRegDeclKey& operator=(const CRegDeclKey& other);
    // Destroys the children the key created itself; declared children are members of
    // the declaring class and go with it. Writes nothing itself.
    ~CRegDeclKey() override;

    // found = whether the key opens; then every child reads its cache.
    void ReadCache() override;
    // Creates the key (with an unnamed value 0), then every child writes itself.
    void WriteCache(int force) override;
    BOOL IsKey() const override { return TRUE; }
    BOOL Delete() override;

    // Binds a child: parent, path and hive are set, the child joins the name map of its
    // kind and reads its cache. With `owned` the key deletes the child when destroyed.
    virtual void BindChild(CRegDeclObject* child, int owned);
    // The key child of that name, else the value child, never `skip`; null when none.
    virtual CRegDeclObject* GetChild(LPCSTR name, CRegDeclObject* skip = nullptr);
    CRegDeclObject* GetChild(LPCSTR format, int number, CRegDeclObject* skip);
    // Unbinds a child (and deletes it from the registry when `deleteFromRegistry`); an
    // owned child is destroyed.
    virtual void RemoveChild(CRegDeclObject* child, int deleteFromRegistry);

    // Children created on demand (owned by this key). The value getters answer null
    // when a value of that name has another kind.
    CRegDeclKey* GetChildKey(LPCSTR name);
    CRegDeclKey* GetChildKeyFormName(LPCSTR format, int number);
    CRegDeclInt* GetChildInt(LPCSTR name, int defaultValue);
    CRegDeclString* GetChildString(LPCSTR name, LPCSTR defaultText);
    CRegDeclBinary* GetChildBinary(LPCSTR name, int size);

    // Reads and writes of declared children (declared on the fly when absent).
    int ReadIntValue(LPCSTR name, int defaultValue);
    int ReadIntValueFormName(LPCSTR format, int number, int defaultValue);
    BOOL ReadStringValue(LPCSTR name, CString& out, LPCSTR defaultText);
    // Copies at most `size` characters and a zero: the buffer holds size + 1 bytes.
    BOOL ReadStringValue(LPCSTR name, LPSTR buffer, int size, LPCSTR defaultText);
    BOOL ReadStringFormName(LPCSTR format, int number, CString& out, LPCSTR defaultText);
    void WriteIntValue(LPCSTR name, int value);
    void WriteIntValueFormName(LPCSTR format, int number, int value);
    void WriteStringValue(LPCSTR name, const CString& text);
    void WriteStringValue(LPCSTR name, LPCSTR chars, int length);
    void WriteStringValueFormName(LPCSTR format, int number, const CString& text);
    BOOL ReadBinaryValue(LPCSTR name, BYTE* buffer, int size);
    void WriteBinaryValue(LPCSTR name, const BYTE* bytes, int size);

    // Reads and writes by path, straight to the registry. `path` is relative to the
    // hive's root; null means this key's own full path. These declare nothing, and a
    // declared child of that name keeps its cache.
    BOOL ReadStringValue(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText);
    BOOL ReadIntValue(LPCSTR path, LPCSTR name, int& out, int defaultValue);
    int ReadIntValue(LPCSTR path, LPCSTR name, int defaultValue);
    BOOL ReadBinaryValue(LPCSTR path, LPCSTR name, BYTE* buffer, int size);
    BOOL WriteStringValue(LPCSTR path, LPCSTR name, const CString& text);
    BOOL WriteStringValue(LPCSTR path, LPCSTR name, LPCSTR chars, int length);
    BOOL WriteIntValue(LPCSTR path, LPCSTR name, int value);
    BOOL WriteBinaryValue(LPCSTR path, LPCSTR name, const BYTE* bytes, int size);

    // Name lists of the key at `path` (null: this key). With `declared`, the names of
    // the declared children of that kind come first. ReadKeyNames appends; the others
    // empty the list first. ReadValueNames gives strings, integers, binaries.
    BOOL ReadKeyNames(LPCSTR path, CStringArray& out, int declared);
    BOOL ReadStringNames(LPCSTR path, CStringArray& out, int declared);
    BOOL ReadIntNames(LPCSTR path, CStringArray& out, int declared);
    BOOL ReadBinaryNames(LPCSTR path, CStringArray& out, int declared);
    BOOL ReadValueNames(LPCSTR path, CStringArray& out, int declared);

    // Counts of the registry key at this key's full path; 0 when it cannot be opened.
    int GetSubKeyCount();
    int GetValueCount();

    // Declares everything the registry holds below this key that is not declared yet.
    void MirrorRegistry();
    // Takes out of `names` the first entry equal to each name of `map`.
    static void RemoveExistingChildren(CStringArray& names, const CRegDeclNameMap& map);

    // Deletes a value or a key (with everything below it) from the registry.
    BOOL DeleteRegValue(CRegDeclValue* value);
    BOOL DeleteRegKey(CRegDeclKey* key);

    const CRegDeclObjectArray& GetChildren() const { return m_aChildren; }
    const CRegDeclNameMap& GetValueMap() const { return m_mapValues; }
    const CRegDeclNameMap& GetKeyMap() const { return m_mapKeys; }
    const CRegDeclNameMap& GetIntMap() const { return m_mapInts; }
    const CRegDeclNameMap& GetStringMap() const { return m_mapStrings; }
    const CRegDeclNameMap& GetBinaryMap() const { return m_mapBinaries; }

protected:
    // For CRegDeclHive: a key that is not entered in the declaration list.
    CRegDeclKey();
    // Destroys the owned children now (the hive does this before its own parts go).
    void DestroyOwnedChildren();

private:
    // Kinds of name lists: the registry's value type numbers, 0 for keys.
    BOOL ReadNames(int kind, LPCSTR path, CStringArray& out, int declared);
    CString PathOrOwn(LPCSTR path) const;
    static void EraseFrom(CRegDeclNameMap& map, CRegDeclObject* child);

    CRegDeclObjectArray m_aChildren;
    CRegDeclNameMap m_mapValues;
    CRegDeclNameMap m_mapKeys;
    CRegDeclNameMap m_mapInts;
    CRegDeclNameMap m_mapStrings;
    CRegDeclNameMap m_mapBinaries;
    CRegDeclObjectArray m_aOwned;
};
