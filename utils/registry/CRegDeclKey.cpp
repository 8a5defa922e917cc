// A declared registry key: binding, look-up, name lists, mirroring and deletion.
#include "Regcommon/CRegDeclKey.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <afx/CArray.h>
#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

#include "Regcommon/CRegDeclBinary.h"
#include "Regcommon/CRegDeclHive.h"
#include "Regcommon/CRegDeclInt.h"
#include "Regcommon/CRegDeclString.h"

namespace
{

// Registry kinds of the name lists: 0 for keys, else the registry's value type.
constexpr int kKindKeys = 0;
constexpr int kKindStrings = static_cast<int>(REG_SZ);
constexpr int kKindBinaries = static_cast<int>(REG_BINARY);
constexpr int kKindInts = static_cast<int>(REG_DWORD);

// Enumerated names are read into a buffer of this many characters.
constexpr DWORD kNameBufferSize = 261;

bool IsOfKind(const CRegDeclObject* object, int kind)
{
    switch (kind)
    {
    case kKindKeys:
        return object->IsKey() != 0;
    case kKindStrings:
        return object->IsString() != 0;
    case kKindBinaries:
        return object->IsBinary() != 0;
    case kKindInts:
        return object->IsInt() != 0;
    default:
        return false;
    }
}

// The index of the first entry equal to `name` (exact comparison); -1 when none.
int FindName(const CStringArray& list, LPCSTR name)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (std::strcmp(list.GetAt(i), name) == 0)
            return i;
    return -1;
}

CString FormatName(LPCSTR format, int number)
{
    CString name;
    name.Format(format, number);
    return name;
}

} // namespace

CRegDeclKey::CRegDeclKey(LPCSTR name)
{
    m_strName = name != nullptr ? name : "";
    CRegDeclHive::s_aChildren.Add(this);
}

CRegDeclKey::CRegDeclKey() = default;

CRegDeclKey::CRegDeclKey(const CRegDeclKey& other) : CRegDeclObject(other) {}

CRegDeclKey& CRegDeclKey::operator=(const CRegDeclKey& other)
{
    CRegDeclObject::operator=(other);
    return *this;
}

CRegDeclKey::~CRegDeclKey()
{
    DestroyOwnedChildren();
    m_aChildren.RemoveAll();
    m_mapValues.clear();
    m_mapKeys.clear();
    m_mapInts.clear();
    m_mapStrings.clear();
    m_mapBinaries.clear();
}

void CRegDeclKey::DestroyOwnedChildren()
{
    // Take the list first: a child's destructor must not find itself in it.
    std::vector<CRegDeclObject*> owned;
    for (int i = 0; i < m_aOwned.GetSize(); ++i)
        owned.push_back(m_aOwned.GetAt(i));
    m_aOwned.RemoveAll();
    for (CRegDeclObject* child : owned)
    {
        m_aChildren.Remove(child);
        EraseFrom(m_mapValues, child);
        EraseFrom(m_mapKeys, child);
        EraseFrom(m_mapInts, child);
        EraseFrom(m_mapStrings, child);
        EraseFrom(m_mapBinaries, child);
        delete child;
    }
}

void CRegDeclKey::EraseFrom(CRegDeclNameMap& map, CRegDeclObject* child)
{
    BindingsChanged();
    for (auto it = map.begin(); it != map.end();)
    {
        if (it->second == child)
            it = map.erase(it);
        else
            ++it;
    }
}

void CRegDeclKey::ReadCache()
{
    m_bFound = KeyExists(GetFullPath());
    for (int i = 0; i < m_aChildren.GetSize(); ++i)
        m_aChildren.GetAt(i)->ReadCache();
}

void CRegDeclKey::WriteCache(int force)
{
    // A key and everything below it in one save of the hive.
    const ZelRegistryWriteBatch batch;
    CRegDeclHive* hive = GetHive();
    if (hive != nullptr && hive->CreateKey(hive->GetRootKey(), GetFullPath()))
    {
        hive->Write("", 0);
        hive->Close();
    }
    for (int i = 0; i < m_aChildren.GetSize(); ++i)
        m_aChildren.GetAt(i)->WriteCache(force);
}

BOOL CRegDeclKey::Delete()
{
    if (m_pParent == nullptr)
        return FALSE;
    return m_pParent->DeleteRegKey(this);
}

void CRegDeclKey::BindChild(CRegDeclObject* child, int owned)
{
    if (child == nullptr)
        return;
    child->m_pParent = this;
    m_aChildren.Add(child);
    if (owned != 0)
        m_aOwned.Add(child);
    // Every child belongs to its parent's hive. A key constructed on its own took the
    // hive declared last, which need not be this one (or may be gone).
    CRegDeclHive* hive = GetHive();
    if (hive != nullptr)
        child->m_pHive = hive;

    const std::string& name = child->m_strName.Str();
    if (child->IsKey())
    {
        m_mapKeys[name] = child;
    }
    else if (child->IsString() || child->IsInt() || child->IsBinary())
    {
        m_mapValues[name] = child;
        if (child->IsString())
            m_mapStrings[name] = child;
        else if (child->IsInt())
            m_mapInts[name] = child;
        else
            m_mapBinaries[name] = child;
    }
    BindingsChanged();

    child->m_strPath = m_strPath.IsEmpty() ? m_strName : m_strPath + "\\" + m_strName;
    // Reading the cache also marks a value that is not in the registry as changed, so
    // that it is created with its default at the next write-back. Values that are there
    // stay clean: what another program writes meanwhile is not overwritten.
    child->ReadCache();
}

CRegDeclObject* CRegDeclKey::GetChild(LPCSTR name, CRegDeclObject* skip)
{
    if (name == nullptr)
        return nullptr;
    auto key = m_mapKeys.find(name);
    if (key != m_mapKeys.end() && key->second != skip)
        return key->second;
    auto value = m_mapValues.find(name);
    if (value != m_mapValues.end() && value->second != skip)
        return value->second;
    return nullptr;
}

CRegDeclObject* CRegDeclKey::GetChild(LPCSTR format, int number, CRegDeclObject* skip)
{
    if (format == nullptr)
        return nullptr;
    return GetChild(FormatName(format, number), skip);
}

void CRegDeclKey::RemoveChild(CRegDeclObject* child, int deleteFromRegistry)
{
    if (child == nullptr || m_aChildren.Find(child) < 0)
        return;
    if (deleteFromRegistry != 0)
    {
        if (child->IsKey())
            DeleteRegKey(static_cast<CRegDeclKey*>(child));
        else if (child->IsValue())
            DeleteRegValue(static_cast<CRegDeclValue*>(child));
    }
    EraseFrom(m_mapValues, child);
    EraseFrom(m_mapKeys, child);
    EraseFrom(m_mapInts, child);
    EraseFrom(m_mapStrings, child);
    EraseFrom(m_mapBinaries, child);
    m_aChildren.Remove(child);
    if (m_aOwned.Remove(child))
        delete child;
}

CRegDeclKey* CRegDeclKey::GetChildKey(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_mapKeys.find(name);
    if (it != m_mapKeys.end())
        return static_cast<CRegDeclKey*>(it->second);
    auto* key = new CRegDeclKey(name);
    BindChild(key, TRUE);
    return key;
}

CRegDeclKey* CRegDeclKey::GetChildKeyFormName(LPCSTR format, int number)
{
    if (format == nullptr)
        return nullptr;
    return GetChildKey(FormatName(format, number));
}

CRegDeclInt* CRegDeclKey::GetChildInt(LPCSTR name, int defaultValue)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_mapValues.find(name);
    if (it != m_mapValues.end())
        return it->second->IsInt() ? static_cast<CRegDeclInt*>(it->second) : nullptr;
    // No range: minimum and maximum equal.
    auto* value = new CRegDeclInt(name, defaultValue, 0, 0);
    BindChild(value, TRUE);
    return value;
}

CRegDeclString* CRegDeclKey::GetChildString(LPCSTR name, LPCSTR defaultText)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_mapValues.find(name);
    if (it != m_mapValues.end())
        return it->second->IsString() ? static_cast<CRegDeclString*>(it->second) : nullptr;
    auto* value = new CRegDeclString(name, defaultText);
    BindChild(value, TRUE);
    return value;
}

CRegDeclBinary* CRegDeclKey::GetChildBinary(LPCSTR name, int size)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_mapValues.find(name);
    if (it != m_mapValues.end())
        return it->second->IsBinary() ? static_cast<CRegDeclBinary*>(it->second) : nullptr;
    auto* value = new CRegDeclBinary(name, size);
    BindChild(value, TRUE);
    return value;
}

int CRegDeclKey::ReadIntValue(LPCSTR name, int defaultValue)
{
    CRegDeclInt* value = GetChildInt(name, defaultValue);
    return value != nullptr ? value->m_nValue : 0;
}

int CRegDeclKey::ReadIntValueFormName(LPCSTR format, int number, int defaultValue)
{
    if (format == nullptr)
        return 0;
    return ReadIntValue(FormatName(format, number), defaultValue);
}

BOOL CRegDeclKey::ReadStringValue(LPCSTR name, CString& out, LPCSTR defaultText)
{
    CRegDeclString* value = GetChildString(name, defaultText);
    if (value == nullptr)
        return FALSE;
    out = value->m_strValue;
    return TRUE;
}

BOOL CRegDeclKey::ReadStringValue(LPCSTR name, LPSTR buffer, int size, LPCSTR defaultText)
{
    if (buffer == nullptr || size < 0)
        return FALSE;
    CRegDeclString* value = GetChildString(name, defaultText);
    if (value == nullptr)
        return FALSE;
    int count = std::min(size, value->m_strValue.GetLength());
    std::memcpy(buffer, value->m_strValue.GetString(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return TRUE;
}

BOOL CRegDeclKey::ReadStringFormName(LPCSTR format, int number, CString& out, LPCSTR defaultText)
{
    if (format == nullptr)
        return FALSE;
    return ReadStringValue(FormatName(format, number), out, defaultText);
}

void CRegDeclKey::WriteIntValue(LPCSTR name, int value)
{
    CRegDeclInt* child = GetChildInt(name, value);
    if (child == nullptr)
        return;
    child->SetValue(value);
    // A value that was just created with this number as its default is not a change to
    // SetValue; a hive that writes at once still has to write it now.
    CRegDeclHive* hive = child->GetHive();
    if (child->m_bChanged != 0 && hive != nullptr && hive->GetWriteCacheOnDelete() == 0)
        child->WriteCache(1);
}

void CRegDeclKey::WriteIntValueFormName(LPCSTR format, int number, int value)
{
    if (format == nullptr)
        return;
    WriteIntValue(FormatName(format, number), value);
}

void CRegDeclKey::WriteStringValue(LPCSTR name, const CString& text)
{
    CRegDeclString* child = GetChildString(name, "");
    if (child == nullptr)
        return;
    child->SetValue(text);
    CRegDeclHive* hive = child->GetHive();
    if (child->m_bChanged != 0 && hive != nullptr && hive->GetWriteCacheOnDelete() == 0)
        child->WriteCache(1);
}

void CRegDeclKey::WriteStringValue(LPCSTR name, LPCSTR chars, int length)
{
    if (name == nullptr || chars == nullptr)
        return;
    size_t count = strnlen(chars, static_cast<size_t>(std::max(length, 0)));
    WriteStringValue(name, CString(chars, static_cast<int>(count)));
}

void CRegDeclKey::WriteStringValueFormName(LPCSTR format, int number, const CString& text)
{
    if (format == nullptr)
        return;
    WriteStringValue(FormatName(format, number), text);
}

BOOL CRegDeclKey::ReadBinaryValue(LPCSTR name, BYTE* buffer, int size)
{
    CRegDeclBinary* child = GetChildBinary(name, size);
    if (child == nullptr)
        return FALSE;
    if (child->m_nSize != size)
        child->SetSize(size);
    if (child->m_nSize != size)
        return FALSE;
    child->GetValue(buffer);
    return TRUE;
}

void CRegDeclKey::WriteBinaryValue(LPCSTR name, const BYTE* bytes, int size)
{
    CRegDeclBinary* child = GetChildBinary(name, size);
    if (child != nullptr && child->m_nSize == size)
        child->SetValue(bytes);
}

CString CRegDeclKey::PathOrOwn(LPCSTR path) const
{
    return path != nullptr ? CString(path) : GetFullPath();
}

BOOL CRegDeclKey::ReadStringValue(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText)
{
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr)
    {
        out = defaultText != nullptr ? defaultText : "";
        return TRUE;
    }
    hive->ReadString(PathOrOwn(path), name, out, defaultText);
    return TRUE;
}

BOOL CRegDeclKey::ReadIntValue(LPCSTR path, LPCSTR name, int& out, int defaultValue)
{
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr)
    {
        out = defaultValue;
        return TRUE;
    }
    hive->ReadInt(PathOrOwn(path), name, out, defaultValue);
    return TRUE;
}

int CRegDeclKey::ReadIntValue(LPCSTR path, LPCSTR name, int defaultValue)
{
    int value = defaultValue;
    ReadIntValue(path, name, value, defaultValue);
    return value;
}

BOOL CRegDeclKey::ReadBinaryValue(LPCSTR path, LPCSTR name, BYTE* buffer, int size)
{
    CRegDeclHive* hive = GetHive();
    if (hive != nullptr)
        hive->ReadBinary(PathOrOwn(path), name, buffer, size);
    else if (buffer != nullptr && size > 0)
        std::memset(buffer, 0, static_cast<size_t>(size));
    return TRUE;
}

BOOL CRegDeclKey::WriteStringValue(LPCSTR path, LPCSTR name, const CString& text)
{
    CRegDeclHive* hive = GetHive();
    return hive != nullptr ? hive->WriteString(PathOrOwn(path), name, text) : FALSE;
}

BOOL CRegDeclKey::WriteStringValue(LPCSTR path, LPCSTR name, LPCSTR chars, int length)
{
    if (chars == nullptr)
        return FALSE;
    size_t count = strnlen(chars, static_cast<size_t>(std::max(length, 0)));
    return WriteStringValue(path, name, CString(chars, static_cast<int>(count)));
}

BOOL CRegDeclKey::WriteIntValue(LPCSTR path, LPCSTR name, int value)
{
    CRegDeclHive* hive = GetHive();
    return hive != nullptr ? hive->WriteInt(PathOrOwn(path), name, value) : FALSE;
}

BOOL CRegDeclKey::WriteBinaryValue(LPCSTR path, LPCSTR name, const BYTE* bytes, int size)
{
    CRegDeclHive* hive = GetHive();
    if (hive != nullptr)
        hive->WriteBinary(PathOrOwn(path), name, bytes, size);
    return TRUE;
}

BOOL CRegDeclKey::ReadNames(int kind, LPCSTR path, CStringArray& out, int declared)
{
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr || hive->GetRootKey() == nullptr)
        return FALSE;
    CString keyPath = PathOrOwn(path);
    if (declared != 0)
    {
        if (kind != kKindKeys && kind != kKindStrings && kind != kKindBinaries && kind != kKindInts)
            return FALSE;
        for (int i = 0; i < m_aChildren.GetSize(); ++i)
        {
            CRegDeclObject* child = m_aChildren.GetAt(i);
            if (IsOfKind(child, kind))
                out.Add(child->m_strName);
        }
    }
    if (!hive->OpenKeyForRead(hive->GetRootKey(), keyPath))
        return FALSE;
    HKEY key = hive->GetOpenKey();
    char name[kNameBufferSize];
    for (DWORD index = 0;; ++index)
    {
        DWORD length = kNameBufferSize;
        DWORD type = 0;
        LONG result = kind == kKindKeys ? RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)
                                        : RegEnumValueA(key, index, name, &length, nullptr, &type, nullptr, nullptr);
        if (result != ERROR_SUCCESS)
            break;
        if (kind != kKindKeys && (type != static_cast<DWORD>(kind) || name[0] == '\0'))
            continue;
        if (declared != 0 && FindName(out, name) >= 0)
            continue;
        out.Add(name);
    }
    hive->Close();
    return TRUE;
}

BOOL CRegDeclKey::ReadKeyNames(LPCSTR path, CStringArray& out, int declared)
{
    return ReadNames(kKindKeys, path, out, declared);
}

BOOL CRegDeclKey::ReadStringNames(LPCSTR path, CStringArray& out, int declared)
{
    out.RemoveAll();
    return ReadNames(kKindStrings, path, out, declared);
}

BOOL CRegDeclKey::ReadIntNames(LPCSTR path, CStringArray& out, int declared)
{
    out.RemoveAll();
    return ReadNames(kKindInts, path, out, declared);
}

BOOL CRegDeclKey::ReadBinaryNames(LPCSTR path, CStringArray& out, int declared)
{
    out.RemoveAll();
    return ReadNames(kKindBinaries, path, out, declared);
}

BOOL CRegDeclKey::ReadValueNames(LPCSTR path, CStringArray& out, int declared)
{
    out.RemoveAll();
    return ReadNames(kKindStrings, path, out, declared) && ReadNames(kKindInts, path, out, declared) &&
                   ReadNames(kKindBinaries, path, out, declared)
               ? TRUE
               : FALSE;
}

int CRegDeclKey::GetSubKeyCount()
{
    CRegDeclHive* hive = GetHive();
    return hive != nullptr ? hive->GetSubKeyCount(GetFullPath()) : 0;
}

int CRegDeclKey::GetValueCount()
{
    CRegDeclHive* hive = GetHive();
    return hive != nullptr ? hive->GetValueCount(GetFullPath()) : 0;
}

void CRegDeclKey::RemoveExistingChildren(CStringArray& names, const CRegDeclNameMap& map)
{
    for (const auto& entry : map)
    {
        int index = FindName(names, entry.first.c_str());
        if (index >= 0)
            names.RemoveAt(index);
    }
}

void CRegDeclKey::MirrorRegistry()
{
    CString fullPath = GetFullPath();
    CStringArray keyNames;
    CStringArray binaryNames;
    CStringArray stringNames;
    CStringArray intNames;
    ReadKeyNames(fullPath, keyNames, TRUE);
    ReadBinaryNames(fullPath, binaryNames, TRUE);
    ReadStringNames(fullPath, stringNames, TRUE);
    ReadIntNames(fullPath, intNames, TRUE);
    RemoveExistingChildren(keyNames, m_mapKeys);
    RemoveExistingChildren(binaryNames, m_mapBinaries);
    RemoveExistingChildren(stringNames, m_mapStrings);
    RemoveExistingChildren(intNames, m_mapInts);

    // A name that is declared as a value of another kind keeps its declaration.
    auto declaredValue = [this](const CString& name) { return m_mapValues.find(name.Str()) != m_mapValues.end(); };
    for (int i = 0; i < stringNames.GetSize(); ++i)
    {
        const CString& name = stringNames.GetAt(i);
        if (declaredValue(name))
            continue;
        auto* value = new CRegDeclString(name, "");
        BindChild(value, TRUE);
        value->m_bChanged = 0;
    }
    for (int i = 0; i < intNames.GetSize(); ++i)
    {
        const CString& name = intNames.GetAt(i);
        if (declaredValue(name))
            continue;
        auto* value = new CRegDeclInt(name, 0, 0, 0);
        BindChild(value, TRUE);
        value->m_bChanged = 0;
    }
    for (int i = 0; i < binaryNames.GetSize(); ++i)
    {
        const CString& name = binaryNames.GetAt(i);
        if (declaredValue(name))
            continue;
        // Size 0: the value holds no data until SetSize.
        auto* value = new CRegDeclBinary(name, 0);
        BindChild(value, TRUE);
        value->m_bChanged = 0;
    }
    for (int i = 0; i < keyNames.GetSize(); ++i)
    {
        const CString& name = keyNames.GetAt(i);
        auto* key = new CRegDeclKey(name);
        BindChild(key, TRUE);
        key->MirrorRegistry();
    }
}

BOOL CRegDeclKey::DeleteRegValue(CRegDeclValue* value)
{
    if (value == nullptr)
        return FALSE;
    // The value is gone on purpose: its destruction must not write it again, also when it
    // was never written and so has no key to be deleted from.
    value->m_bChanged = 0;
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr || !hive->OpenKey(hive->GetRootKey(), value->m_strPath))
        return FALSE;
    LONG result = RegDeleteValueA(hive->GetOpenKey(), value->m_strName);
    hive->Close();
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclKey::DeleteRegKey(CRegDeclKey* key)
{
    if (key == nullptr)
        return FALSE;
    for (int i = 0; i < key->m_aChildren.GetSize(); ++i)
    {
        CRegDeclObject* child = key->m_aChildren.GetAt(i);
        if (child->IsKey())
            key->DeleteRegKey(static_cast<CRegDeclKey*>(child));
        else if (child->IsValue())
            key->DeleteRegValue(static_cast<CRegDeclValue*>(child));
    }
    CRegDeclHive* hive = GetHive();
    if (hive == nullptr || !hive->OpenKey(hive->GetRootKey(), key->m_strPath))
        return FALSE;
    LONG result = RegDeleteKeyA(hive->GetOpenKey(), key->m_strName);
    hive->Close();
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}
