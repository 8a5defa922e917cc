// The root of a declared registry tree: registry access and the declaration bookkeeping.
#include "Regcommon/CRegDeclHive.h"

#include <cstring>
#include <string>
#include <vector>

#include <registry/Registry.h>
#include <registry/RegistryWriteBatch.h>

namespace
{

// The registry takes key paths without a trailing backslash.
std::string KeyPath(LPCSTR path)
{
    std::string result = path != nullptr ? path : "";
    while (!result.empty() && result.back() == '\\')
        result.pop_back();
    return result;
}

LPCSTR ValueName(LPCSTR name)
{
    return name != nullptr ? name : "";
}

void PutLittleEndian(BYTE* bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetLittleEndian(const BYTE* bytes, DWORD count)
{
    DWORD value = 0;
    for (DWORD i = 0; i < count && i < 4; ++i)
        value |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return value;
}

} // namespace

CRegDeclHive::CRegDeclHive()
{
    if (!s_aParentStack.IsEmpty())
        s_aParentStack.RemoveAll();
    if (!s_aChildren.IsEmpty())
        s_aChildren.RemoveAll();
    s_aHives.Add(this);
    s_pHive = this;
    m_pHive = this;
    s_aParentStack.Add(this);
}

CRegDeclHive::~CRegDeclHive()
{
    // Owned values write themselves through this hive when they go, so they go first.
    DestroyOwnedChildren();
    Close();
    if (m_bFinalBatch)
        ZelRegistryEndWriteBatch();
    s_aHives.Remove(this);
    s_aParentStack.Remove(this);
    if (s_pHive == this)
        s_pHive = static_cast<CRegDeclHive*>(s_aHives.GetLast());
}

void CRegDeclHive::BindNext(int count)
{
    for (int i = 0; i < count; ++i)
        s_aChildren.BindAsChild();
}

void CRegDeclHive::EndKey()
{
    s_aParentStack.RemoveLast();
}

void CRegDeclHive::BeginFinalWrites()
{
    if (m_bFinalBatch)
        return;
    m_bFinalBatch = true;
    ZelRegistryBeginWriteBatch();
}

void CRegDeclHive::FinishDeclaration()
{
    s_aParentStack.RemoveAll();
    s_aChildren.RemoveAll();
    ReadCache();
}

LONG CRegDeclHive::OpenWith(HKEY root, LPCSTR path, bool create, bool writable)
{
    Close();
    if (root == nullptr)
        return ERROR_INVALID_HANDLE;
    std::string keyPath = KeyPath(path);
    REGSAM access = writable ? (KEY_READ | KEY_WRITE) : KEY_READ;
    HKEY key = nullptr;
    LONG result = create ? RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr)
                         : RegOpenKeyExA(root, keyPath.c_str(), 0, access, &key);
    if (result == ERROR_SUCCESS)
        m_hOpenKey = key;
    return result;
}

BOOL CRegDeclHive::OpenKey(HKEY root, LPCSTR path)
{
    return OpenWith(root, path, false, true) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclHive::OpenKeyForRead(HKEY root, LPCSTR path)
{
    return OpenWith(root, path, false, false) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclHive::CreateKey(HKEY root, LPCSTR path)
{
    return OpenWith(root, path, true, true) == ERROR_SUCCESS ? TRUE : FALSE;
}

void CRegDeclHive::Close()
{
    if (m_hOpenKey == nullptr)
        return;
    RegCloseKey(m_hOpenKey);
    m_hOpenKey = nullptr;
}

BOOL CRegDeclHive::Read(LPCSTR name, CString& out)
{
    if (m_hOpenKey == nullptr)
        return FALSE;
    std::vector<BYTE> buffer(kStringBufferSize);
    DWORD size = kStringBufferSize;
    if (RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, buffer.data(), &size) != ERROR_SUCCESS)
        return FALSE;
    // The text ends at the first zero byte, whatever type the value has.
    const char* text = reinterpret_cast<const char*>(buffer.data());
    out = CString(text, static_cast<int>(strnlen(text, size)));
    return TRUE;
}

BOOL CRegDeclHive::Read(LPCSTR name, int& out)
{
    if (m_hOpenKey == nullptr)
        return FALSE;
    BYTE bytes[4] = {};
    DWORD size = sizeof(bytes);
    if (RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, bytes, &size) != ERROR_SUCCESS)
        return FALSE;
    out = static_cast<int>(GetLittleEndian(bytes, size));
    return TRUE;
}

BOOL CRegDeclHive::Read(LPCSTR name, std::unique_ptr<BYTE[]>& buffer, int& size)
{
    if (m_hOpenKey == nullptr)
        return FALSE;
    if (!buffer || size <= 0)
    {
        DWORD needed = 0;
        if (RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, nullptr, &needed) != ERROR_SUCCESS ||
            needed == 0)
            return FALSE;
        buffer = std::make_unique<BYTE[]>(needed);
        size = static_cast<int>(needed);
    }
    DWORD got = static_cast<DWORD>(size);
    return RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, buffer.get(), &got) == ERROR_SUCCESS ? TRUE
                                                                                                                : FALSE;
}

BOOL CRegDeclHive::Write(LPCSTR name, LPCSTR text)
{
    if (m_hOpenKey == nullptr)
        return FALSE;
    const char* value = text != nullptr ? text : "";
    // String values are stored with their terminating zero.
    DWORD size = static_cast<DWORD>(std::strlen(value) + 1);
    return RegSetValueExA(m_hOpenKey, ValueName(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size) ==
                   ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL CRegDeclHive::Write(LPCSTR name, int value)
{
    if (m_hOpenKey == nullptr)
        return FALSE;
    BYTE bytes[4];
    PutLittleEndian(bytes, static_cast<DWORD>(value));
    return RegSetValueExA(m_hOpenKey, ValueName(name), 0, REG_DWORD, bytes, sizeof(bytes)) == ERROR_SUCCESS ? TRUE
                                                                                                            : FALSE;
}

BOOL CRegDeclHive::Write(LPCSTR name, const BYTE* bytes, int size)
{
    if (m_hOpenKey == nullptr || size < 0 || (bytes == nullptr && size > 0))
        return FALSE;
    return RegSetValueExA(m_hOpenKey, ValueName(name), 0, REG_BINARY, bytes, static_cast<DWORD>(size)) == ERROR_SUCCESS
               ? TRUE
               : FALSE;
}

LONG CRegDeclHive::QueryRaw(LPCSTR path, LPCSTR name, BYTE* buffer, DWORD& size, DWORD* type)
{
    LONG result = OpenWith(m_hRootKey, path, false, false);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, type, buffer, &size);
    Close();
    return result;
}

LONG CRegDeclHive::QueryString(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText)
{
    std::vector<BYTE> buffer(kStringBufferSize);
    DWORD size = kStringBufferSize;
    // A value that does not fit the buffer (longer than 4095 bytes) reads as not read.
    LONG result = QueryRaw(path, name, buffer.data(), size, nullptr);
    if (result != ERROR_SUCCESS)
    {
        out = defaultText != nullptr ? defaultText : "";
        return result;
    }
    const char* text = reinterpret_cast<const char*>(buffer.data());
    out = CString(text, static_cast<int>(strnlen(text, size)));
    return ERROR_SUCCESS;
}

LONG CRegDeclHive::QueryInt(LPCSTR path, LPCSTR name, int& out, int defaultValue)
{
    BYTE bytes[4] = {};
    DWORD size = sizeof(bytes);
    LONG result = QueryRaw(path, name, bytes, size, nullptr);
    if (result != ERROR_SUCCESS)
    {
        out = defaultValue;
        return result;
    }
    out = static_cast<int>(GetLittleEndian(bytes, size));
    return ERROR_SUCCESS;
}

LONG CRegDeclHive::QueryBinary(LPCSTR path, LPCSTR name, BYTE* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return ERROR_INVALID_PARAMETER;
    std::memset(buffer, 0, static_cast<size_t>(size));
    LONG result = OpenWith(m_hRootKey, path, false, false);
    if (result != ERROR_SUCCESS)
        return result;
    // At most `size` bytes: a longer value gives its first bytes.
    DWORD needed = 0;
    result = RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, nullptr, &needed);
    if (result == ERROR_SUCCESS)
    {
        std::vector<BYTE> bytes(needed > 0 ? needed : 1);
        DWORD got = needed;
        result = RegQueryValueExA(m_hOpenKey, ValueName(name), nullptr, nullptr, bytes.data(), &got);
        if (result == ERROR_SUCCESS)
            std::memcpy(buffer, bytes.data(), std::min<size_t>(got, static_cast<size_t>(size)));
    }
    Close();
    return result;
}

BOOL CRegDeclHive::ReadString(LPCSTR path, LPCSTR name, CString& out, LPCSTR defaultText)
{
    return QueryString(path, name, out, defaultText) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclHive::ReadInt(LPCSTR path, LPCSTR name, int& out, int defaultValue)
{
    return QueryInt(path, name, out, defaultValue) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclHive::ReadBinary(LPCSTR path, LPCSTR name, BYTE* buffer, int size)
{
    return QueryBinary(path, name, buffer, size) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL CRegDeclHive::WriteString(LPCSTR path, LPCSTR name, LPCSTR text)
{
    // A key made for the value and the value in one save.
    const ZelRegistryWriteBatch batch;
    if (!CreateKey(m_hRootKey, path))
        return FALSE;
    BOOL ok = Write(name, text);
    Close();
    return ok;
}

BOOL CRegDeclHive::WriteInt(LPCSTR path, LPCSTR name, int value)
{
    // A key made for the value and the value in one save.
    const ZelRegistryWriteBatch batch;
    if (!CreateKey(m_hRootKey, path))
        return FALSE;
    BOOL ok = Write(name, value);
    Close();
    return ok;
}

BOOL CRegDeclHive::WriteBinary(LPCSTR path, LPCSTR name, const BYTE* bytes, int size)
{
    // A key made for the value and the value in one save.
    const ZelRegistryWriteBatch batch;
    if (!CreateKey(m_hRootKey, path))
        return FALSE;
    BOOL ok = Write(name, bytes, size);
    Close();
    return ok;
}

int CRegDeclHive::GetSubKeyCount(LPCSTR path)
{
    if (!OpenKeyForRead(m_hRootKey, path))
        return 0;
    DWORD subKeys = 0;
    LONG result = RegQueryInfoKeyA(m_hOpenKey, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    Close();
    return result == ERROR_SUCCESS ? static_cast<int>(subKeys) : 0;
}

int CRegDeclHive::GetValueCount(LPCSTR path)
{
    if (!OpenKeyForRead(m_hRootKey, path))
        return 0;
    DWORD values = 0;
    LONG result = RegQueryInfoKeyA(m_hOpenKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                   nullptr, nullptr, nullptr);
    Close();
    return result == ERROR_SUCCESS ? static_cast<int>(values) : 0;
}
