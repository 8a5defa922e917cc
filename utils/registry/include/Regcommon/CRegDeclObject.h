// The base of every registry declaration: one registry key or value of a declared tree.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstdint>

class CRegDeclHive;
class CRegDeclKey;

// A registry key or value with its place in a declared tree. Paths are relative to the
// hive's root key and hold single backslashes between key names.
class CRegDeclObject
{
public:
    CRegDeclObject();
    CRegDeclObject(const CRegDeclObject& other);
    CRegDeclObject& operator=(const CRegDeclObject& other) = default;
    virtual ~CRegDeclObject();

    // Counts every declared object made or destroyed and every child bound to a key or taken
    // off it. While the count stays the same, a child a key answered for a name is still
    // that key's child of that name (and still there): a reader may keep the child found and
    // read its value from it again.
    static std::uint64_t GetBindingGeneration();

    // Reads the registry into the cache (a key: itself and every child).
    virtual void ReadCache() = 0;
    // Writes the cache to the registry: a value when changed or when `force` is set; a
    // key creates itself and passes the call on to its children.
    virtual void WriteCache(int force) = 0;
    virtual BOOL IsValue() const { return FALSE; }
    virtual BOOL IsHive() const { return FALSE; }
    virtual BOOL IsBinary() const { return FALSE; }
    virtual BOOL IsKey() const { return FALSE; }
    virtual BOOL IsInt() const { return FALSE; }
    virtual BOOL IsString() const { return FALSE; }
    // True when the key at `path` (relative to the hive's root) opens for reading.
    virtual BOOL KeyExists(LPCSTR path);
    // Deletes the object from the registry through its parent; 0 without a parent.
    virtual BOOL Delete() { return FALSE; }
    virtual CRegDeclHive* GetHive() { return m_pHive; }

    // The path, a backslash when the path is not empty, and the name.
    void GetFullPath(CString& out) const;
    CString GetFullPath() const;

    const CString& GetName() const { return m_strName; }
    const CString& GetPath() const { return m_strPath; }
    CRegDeclKey* GetParent() const { return m_pParent; }
    // 1 when the last registry read or write of this object succeeded.
    int IsFound() const { return m_bFound; }

    int m_bFound = 0;
    CString m_strPath;
    CString m_strName;
    CRegDeclHive* m_pHive = nullptr;
    CRegDeclKey* m_pParent = nullptr;

protected:
    static void BindingsChanged();
};
