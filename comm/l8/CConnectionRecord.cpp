// Phone-book entries with sealed secrets.
#include <Linkeight/CConnectionRecord.h>

#include <Linkeight/CSecretStore.h>

#include <registry/Registry.h>

#include <cstring>

namespace
{

std::string EntryPath(const std::string& key)
{
    return std::string(kPhoneBookKey) + "\\" + key;
}

bool ReadString(HKEY key, const char* name, std::string* value)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    std::string buffer(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    buffer.resize(std::strlen(buffer.c_str()));
    *value = buffer;
    return true;
}

DWORD ReadDword(HKEY key, const char* name, DWORD fallback)
{
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

LONG WriteString(HKEY key, const char* name, const std::string& value)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

LONG WriteDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG SetBookValue(const char* name, const std::string& value)
{
    HKEY book = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPhoneBookKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &book, nullptr) !=
        ERROR_SUCCESS)
        return ERROR_ACCESS_DENIED;
    const LONG status = WriteString(book, name, value);
    RegCloseKey(book);
    return status;
}

std::string BookValue(const char* name)
{
    std::string value;
    HKEY book = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPhoneBookKey, 0, KEY_READ, &book) != ERROR_SUCCESS)
        return value;
    ReadString(book, name, &value);
    RegCloseKey(book);
    return value;
}

} // namespace

bool CConnectionRecord::s_bNew = false;

CConnectionRecord::~CConnectionRecord()
{
    secretstore::Wipe(m_password);
    secretstore::Wipe(m_pin);
}

HRESULT CConnectionRecord::Load(const std::string& key)
{
    *this = CConnectionRecord();
    HKEY entry = nullptr;
    if (key.empty() || key.find('\\') != std::string::npos ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryPath(key).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
        return S_FALSE;
    m_key = key;
    ReadString(entry, "Name", &m_name);
    ReadString(entry, "PhoneNumber", &m_phoneNumber);
    ReadString(entry, "Dialable", &m_dialable);
    ReadString(entry, "DialedNumber", &m_dialedNumber);
    ReadString(entry, "LineIDName", &m_lineName);
    m_is11bit = ReadDword(entry, "Is11bit", 0);
    m_locationId = static_cast<LONG>(ReadDword(entry, "LocationID", static_cast<DWORD>(-1)));
    m_lineId = static_cast<LONG>(ReadDword(entry, "LineID", static_cast<DWORD>(-1)));
    m_10bitTimeout = ReadDword(entry, "10bitTimeout", 7000);
    m_11bitTimeout = ReadDword(entry, "11bitTimeout", 4000);
    if (m_10bitTimeout == 0)
        m_10bitTimeout = 7000;
    if (m_11bitTimeout == 0)
        m_11bitTimeout = 4000;
    m_connectionType = ReadDword(entry, "ConnectionType", 0);
    m_useDialingRules = ReadDword(entry, "UseDialingRules", 0);
    if (m_connectionType == 3)
    {
        m_radioBaudRate = ReadDword(entry, "RadioBaudRate", 1);
        m_radioParity = ReadDword(entry, "RadioParity", 1);
        m_radioComPort = ReadDword(entry, "RadioComPort", 1);
        m_radioUseDcd = ReadDword(entry, "RadioUseDCD", 0);
        m_radioUseRtsCts = ReadDword(entry, "RadioUseRTSCTS", 0);
    }
    if (m_useDialingRules != 0)
    {
        ReadString(entry, "AreaCode", &m_areaCode);
        ReadString(entry, "CountryCode", &m_countryCode);
    }
    m_savePassword = ReadDword(entry, "SavePassword", 0);
    m_saveCallback = ReadDword(entry, "SaveCallback", 0);
    ReadString(entry, "CallbackNumber", &m_callbackNumber);
    std::string sealedPassword, sealedPin;
    ReadString(entry, "CRCMask", &sealedPassword);
    if (m_connectionType == 4)
    {
        m_useCell = ReadDword(entry, "UseCell", 0);
        ReadString(entry, "PINCommand", &m_pinCommand);
        ReadString(entry, "CheckSum", &sealedPin);
        m_cellTimeout = ReadDword(entry, "CellTimeout", 60);
        m_cellPostAuthTimeout = ReadDword(entry, "CellPostAuthTimeout", 0);
    }
    RegCloseKey(entry);
    bool legacyPassword = false, legacyPin = false;
    HRESULT hr = secretstore::Unprotect(sealedPassword, &m_password, &legacyPassword);
    if (SUCCEEDED(hr))
        hr = secretstore::Unprotect(sealedPin, &m_pin, &legacyPin);
    if (FAILED(hr))
        return hr;
    // Secrets in the earlier form are stored again, sealed, at once.
    if (legacyPassword || legacyPin)
        return Save();
    return S_OK;
}

HRESULT CConnectionRecord::LoadCurrent()
{
    if (s_bNew)
    {
        *this = CConnectionRecord();
        return S_FALSE;
    }
    return Load(CurrentConnection());
}

HRESULT CConnectionRecord::Save()
{
    if (m_key.empty() || s_bNew)
    {
        for (int n = 0;; ++n)
        {
            const std::string candidate = "Listing" + std::to_string(n);
            HKEY probe = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryPath(candidate).c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
            {
                m_key = candidate;
                break;
            }
            RegCloseKey(probe);
        }
    }
    std::string sealedPassword, sealedPin;
    HRESULT hr = secretstore::Protect(m_savePassword != 0 ? m_password : std::string(), &sealedPassword);
    if (SUCCEEDED(hr))
        hr = secretstore::Protect(m_pin, &sealedPin);
    if (FAILED(hr))
        return hr;
    HKEY entry = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, EntryPath(m_key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry,
                        nullptr) != ERROR_SUCCESS)
        return REGDB_E_WRITEREGDB;
    LONG status = WriteString(entry, "Name", m_name);
    status |= WriteString(entry, "PhoneNumber", m_phoneNumber);
    status |= WriteString(entry, "Dialable", m_dialable);
    status |= WriteDword(entry, "10bitTimeout", m_10bitTimeout);
    status |= WriteDword(entry, "11bitTimeout", m_11bitTimeout);
    status |= WriteDword(entry, "LineID", static_cast<DWORD>(m_lineId));
    status |= WriteString(entry, "LineIDName", m_lineName);
    status |= WriteString(entry, "DialedNumber", m_dialedNumber);
    status |= WriteDword(entry, "Is11bit", m_is11bit);
    status |= WriteDword(entry, "LocationID", static_cast<DWORD>(m_locationId));
    status |= WriteDword(entry, "ConnectionType", m_connectionType);
    status |= WriteDword(entry, "Category", 1);
    status |= WriteDword(entry, "UseDialingRules", m_useDialingRules);
    // With the dialling rules off the stored codes stay as they were.
    if (m_useDialingRules != 0)
    {
        status |= WriteString(entry, "AreaCode", m_areaCode);
        status |= WriteString(entry, "CountryCode", m_countryCode);
    }
    status |= WriteDword(entry, "SavePassword", m_savePassword);
    status |= WriteString(entry, "CRCMask", sealedPassword);
    status |= WriteDword(entry, "SaveCallback", m_saveCallback);
    if (m_saveCallback == 0)
        m_callbackNumber.clear();
    status |= WriteString(entry, "CallbackNumber", m_callbackNumber);
    if (m_connectionType == 3)
    {
        status |= WriteDword(entry, "RadioBaudRate", m_radioBaudRate);
        status |= WriteDword(entry, "RadioParity", m_radioParity);
        status |= WriteDword(entry, "RadioComPort", m_radioComPort);
        status |= WriteDword(entry, "RadioUseDCD", m_radioUseDcd);
        status |= WriteDword(entry, "RadioUseRTSCTS", m_radioUseRtsCts);
    }
    if (m_connectionType == 4)
    {
        status |= WriteDword(entry, "UseCell", m_useCell);
        status |= WriteString(entry, "PINCommand", m_pinCommand);
        status |= WriteString(entry, "CheckSum", sealedPin);
        status |= WriteDword(entry, "CellTimeout", m_cellTimeout);
        status |= WriteDword(entry, "CellPostAuthTimeout", m_cellPostAuthTimeout);
    }
    RegCloseKey(entry);
    if (FAILED(SetCurrentConnection(m_key, DefaultConnection().empty())))
        status |= ERROR_ACCESS_DENIED;
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

std::string CConnectionRecord::CurrentConnection()
{
    return BookValue("CurrentConnection");
}

std::string CConnectionRecord::DefaultConnection()
{
    return BookValue("DefaultConnection");
}

HRESULT CConnectionRecord::SetCurrentConnection(const std::string& key, bool alsoDefault)
{
    LONG status = SetBookValue("CurrentConnection", key);
    if (alsoDefault)
        status |= SetBookValue("DefaultConnection", key);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT CConnectionRecord::SetDefaultConnection(const std::string& key)
{
    return SetBookValue("DefaultConnection", key) == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT CConnectionRecord::Remove(const std::string& key)
{
    if (key.empty() || key.find('\\') != std::string::npos)
        return E_INVALIDARG;
    HKEY book = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPhoneBookKey, 0, KEY_ALL_ACCESS, &book) != ERROR_SUCCESS)
        return S_FALSE;
    const LONG status = RegDeleteTreeA(book, key.c_str());
    RegCloseKey(book);
    return status == ERROR_SUCCESS ? S_OK : S_FALSE;
}

HRESULT CConnectionRecord::SetEntryValue(const std::string& key, const char* name, DWORD value)
{
    HKEY entry = nullptr;
    if (key.empty() || key.find('\\') != std::string::npos ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryPath(key).c_str(), 0, KEY_ALL_ACCESS, &entry) != ERROR_SUCCESS)
        return S_FALSE;
    const LONG status = WriteDword(entry, name, value);
    RegCloseKey(entry);
    return status == ERROR_SUCCESS ? S_OK : REGDB_E_WRITEREGDB;
}

std::string CConnectionRecord::NameOf(const std::string& key)
{
    HKEY entry = nullptr;
    if (key.empty() || key.find('\\') != std::string::npos ||
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryPath(key).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
        return {};
    std::string name;
    if (ReadDword(entry, "Category", 0) == 1)
        ReadString(entry, "Name", &name);
    RegCloseKey(entry);
    return name;
}

std::string CConnectionRecord::KeyOfName(const std::string& name)
{
    for (const std::string& key : Keys())
    {
        HKEY entry = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, EntryPath(key).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        std::string stored;
        const bool found = ReadString(entry, "Name", &stored) && stored == name;
        RegCloseKey(entry);
        if (found)
            return key;
    }
    return {};
}

bool CConnectionRecord::FindByName(const std::string& name)
{
    return !KeyOfName(name).empty();
}

std::vector<std::string> CConnectionRecord::Keys()
{
    std::vector<std::string> keys;
    HKEY book = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPhoneBookKey, 0, KEY_READ, &book) != ERROR_SUCCESS)
        return keys;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(book, i, name, sizeof name) == ERROR_SUCCESS; ++i)
    {
        HKEY entry = nullptr;
        if (RegOpenKeyExA(book, name, 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        if (ReadDword(entry, "Category", 0) == 1)
            keys.push_back(name);
        RegCloseKey(entry);
    }
    RegCloseKey(book);
    return keys;
}
