// Access point detection and the effective record.
#include "CDeviceConfig.h"

#include "CCommSettings.h"
#include "CommRegistry.h"

#include <algorithm>
#include <cstring>

namespace
{

void CopyName(char* target, const std::string& text)
{
    std::memset(target, 0, 64);
    std::strncpy(target, text.c_str(), 63);
}

bool IsYes(const std::string& device, const char* name)
{
    std::string value;
    return CDeviceConfig::GetValue(device, name, &value) && value == "YES";
}

LONG ReadNumber(const std::string& device, const char* name, LONG fallback)
{
    std::string value;
    if (!CDeviceConfig::GetValue(device, name, &value) || value.empty())
        return fallback;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    return end != nullptr && *end == '\0' ? static_cast<LONG>(number) : fallback;
}

// "Baudrate" texts and the enumeration values they stand for.
struct BaudText
{
    const char* text;
    LONG value;
};
const BaudText kBaudTexts[] = {{"0", 0}, {"1", 2},   {"2", 3},   {"3", 4},   {"4", 5},     {"6", 6},     {"7", 7},
                               {"8", 8}, {"10", 10}, {"11", 11}, {"12", 12}, {"100", 100}, {"101", 101}, {"102", 102}};

} // namespace

CDeviceConfig::CDeviceConfig() = default;

CDeviceConfig::~CDeviceConfig()
{
    CloseDeviceKey();
}

bool LogNameGetLogDevice(const std::string& accessPoint, std::string* device)
{
    if (!commreg::IsSafeKeyName(accessPoint))
        return false;
    const std::string path = std::string(kLogNamesKey) + "\\" + accessPoint;
    std::string name;
    if (!commreg::ReadString(HKEY_LOCAL_MACHINE, path.c_str(), "LogDevice", &name) || !commreg::IsSafeKeyName(name))
        return false;
    *device = name;
    return true;
}

bool LogDeviceGetValue(const std::string& device, const char* name, std::string* value)
{
    if (!commreg::IsSafeKeyName(device))
        return false;
    const std::string path = std::string(kLogDevicesKey) + "\\" + device;
    return commreg::ReadString(HKEY_LOCAL_MACHINE, path.c_str(), name, value);
}

bool LogDeviceSetValue(const std::string& device, const char* name, const std::string& value)
{
    if (!commreg::IsSafeKeyName(device))
        return false;
    const std::string path = std::string(kLogDevicesKey) + "\\" + device;
    return commreg::WriteString(HKEY_LOCAL_MACHINE, path.c_str(), name, value);
}

void LogDeviceDelValue(const std::string& device, const char* name)
{
    if (!commreg::IsSafeKeyName(device))
        return;
    const std::string path = std::string(kLogDevicesKey) + "\\" + device;
    commreg::DeleteValue(HKEY_LOCAL_MACHINE, path.c_str(), name);
}

HRESULT CDeviceConfig::LogicalDevice(const std::string& accessPoint, std::string* device)
{
    return LogNameGetLogDevice(accessPoint, device) ? S_OK : eCOMMZel_ERROR_AP_INVALID;
}

bool CDeviceConfig::GetValue(const std::string& device, const char* name, std::string* value)
{
    return LogDeviceGetValue(device, name, value);
}

bool CDeviceConfig::SetValue(const std::string& device, const char* name, const std::string& value)
{
    return LogDeviceSetValue(device, name, value);
}

HKEY CDeviceConfig::DeviceKey()
{
    const std::string device(m_effective.m_szDeviceName,
                             strnlen(m_effective.m_szDeviceName, sizeof(m_effective.m_szDeviceName)));
    if (m_deviceKey != nullptr && device == m_deviceKeyName)
        return m_deviceKey;
    CloseDeviceKey();
    if (!commreg::IsSafeKeyName(device))
        return nullptr;
    const std::string path = std::string(kLogDevicesKey) + "\\" + device;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &m_deviceKey) != ERROR_SUCCESS)
    {
        m_deviceKey = nullptr;
        return nullptr;
    }
    m_deviceKeyName = device;
    return m_deviceKey;
}

void CDeviceConfig::CloseDeviceKey()
{
    if (m_deviceKey != nullptr)
        RegCloseKey(m_deviceKey);
    m_deviceKey = nullptr;
    m_deviceKeyName.clear();
}

HRESULT CDeviceConfig::DetectDevice()
{
    // The record is built again from the registry as it is now (its folder too).
    CloseDeviceKey();
    std::string device;
    HRESULT hr = LogicalDevice(m_effective.m_szName, &device);
    if (FAILED(hr))
        return hr;
    if (m_nSavedComPort != 0)
    {
        m_effective.m_nComPort = m_nSavedComPort;
        SetValue(device, "ComPort", std::to_string(m_nSavedComPort));
        m_nSavedComPort = 0;
    }
    m_bRetryAllowed = false;
    m_bCloseAfterError = false;
    m_bFallbackMasters = false;
    m_effective.m_bIncrementOpenCount = TRUE;
    CopyName(m_effective.m_szDeviceName, device);
    std::string id;
    if (!GetValue(device, "DeviceID", &id))
        return eCOMMZel_ERROR_INVALIDCONFIG;
    if (id != "*QNMA040" && id != "*QNMA041")
    {
        m_effective.m_bMastersAllowed = TRUE;
        m_bFallbackStep = false;
        m_bFallbackMasters = true;
        if (id == "*QNMA010")
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_Sulvic_CABLE;
        else if (id == "*QNMA011")
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_Sulvic_TELE;
        else if (id == "*QNMA013")
        {
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_TELE_IE;
            m_effective.m_bMastersAllowed = FALSE;
        }
        else if (id == "MSTCP")
        {
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_TCPIP;
            m_effective.m_bMastersAllowed = FALSE;
        }
        else
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_SulvicCARD;
        return S_OK;
    }
    std::string port;
    if (GetValue(device, "ComPort", &port) && port == "255")
    {
        m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_USB;
        m_effective.m_bMastersAllowed = TRUE;
        m_bFallbackMasters = true;
        return S_OK;
    }
    if (id == "*QNMA041")
    {
        m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_K8_CABLE;
        m_effective.m_bMastersAllowed = FALSE;
        return S_OK;
    }
    const bool multiMaster = IsYes(device, "MultiMasterNetwork") || IsYes(device, "L4_Force_Dpt");
    const bool useModem = IsYes(device, "UseModem");
    const DWORD brightSwap = CCommSettings::BrightSwap();
    if (brightSwap == 0)
        m_bFallbackStep = false;
    if (useModem)
    {
        if (m_bFallbackStep)
        {
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_MODEM;
            m_effective.m_bMastersAllowed = FALSE;
        }
        else
        {
            m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM;
            m_effective.m_bMastersAllowed = TRUE;
            m_bRetryAllowed = true;
        }
        return S_OK;
    }
    if (!m_bFallbackStep)
    {
        m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_CABLE;
        m_effective.m_bMastersAllowed = TRUE;
        m_bRetryAllowed = true;
        m_bCloseAfterError = brightSwap != 0;
        return S_OK;
    }
    if (CCommSettings::TakeTryUSBFirst() != 0)
    {
        m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_BRIGHT_USB;
        const LONG old = ReadNumber(device, "ComPort", 1);
        m_nSavedComPort = old == 0 ? 1 : old;
        m_effective.m_nComPort = 255;
        SetValue(device, "ComPort", "255");
        m_effective.m_bMastersAllowed = TRUE;
        m_bRetryAllowed = true;
        m_bFallbackMasters = true;
        return S_OK;
    }
    m_effective.m_eDeviceType = eCOMMZel_DEVICE_TYPE_Tarvic_CABLE;
    m_effective.m_bMastersAllowed = FALSE;
    m_bCloseAfterError = true;
    if (multiMaster)
        return eCOMMZel_ERROR_NON_MULTI_MASTER_CABLE;
    m_bRetryAllowed = brightSwap != 0;
    return S_OK;
}

HRESULT CDeviceConfig::SetAccessPoint(const sCOMMZel_AP_DATA& record, bool modemOverride)
{
    m_requested = record;
    std::memcpy(m_effective.m_szName, record.m_szName, sizeof(m_effective.m_szName));
    m_effective.m_szName[63] = '\0';
    m_bFallbackStep = false;
    if (!modemOverride)
    {
        const HRESULT hr = DetectDevice();
        if (FAILED(hr))
            return hr;
        if (record.m_eBaudRate != eCOMMZel_BAUDRATE_NONE &&
            m_effective.m_eDeviceType != eCOMMZel_DEVICE_TYPE_Sulvic_TELE)
            for (const BaudText& entry : kBaudTexts)
                if (entry.value == record.m_eBaudRate)
                {
                    // The client's rate is the user's choice: the cable's learned rate does not replace it.
                    SetValue(m_effective.m_szDeviceName, "Baudrate", entry.text);
                    SetValue(m_effective.m_szDeviceName, kBaudrateOriginValue, kBaudrateOriginUser);
                }
    }
    CCommSettings::StoreTimeouts(record.m_sTimeouts);
    CCommSettings::StoreRetries(record.m_sRetries);
    if (!modemOverride)
        RestoreSoftEntry();
    MarkForReload(true);
    return S_OK;
}

bool CDeviceConfig::PrepareSoftEntry()
{
    const std::string device = m_effective.m_szDeviceName;
    std::string current;
    if (!LogDeviceGetValue(device, "SOFT_ENTRY", &current) || current.empty() ||
        !LogDeviceSetValue(device, "OLD_SOFT_ENTRY", current) ||
        !LogDeviceSetValue(device, "SOFT_ENTRY", "search_baud"))
    {
        RestoreSoftEntry();
        return false;
    }
    return true;
}

void CDeviceConfig::RestoreSoftEntry()
{
    const std::string device = m_effective.m_szDeviceName;
    std::string old;
    LogDeviceGetValue(device, "OLD_SOFT_ENTRY", &old);
    LogDeviceDelValue(device, "OLD_SOFT_ENTRY");
    std::string current;
    if (LogDeviceGetValue(device, "SOFT_ENTRY", &current) && current == "search_baud")
        LogDeviceSetValue(device, "SOFT_ENTRY", old.empty() ? "NO" : old);
}

bool CDeviceConfig::DeviceBaudRate(LONG* baud) const
{
    std::string text;
    if (!LogDeviceGetValue(m_effective.m_szDeviceName, "Baudrate", &text))
        return false;
    for (const BaudText& entry : kBaudTexts)
        if (text == entry.text)
        {
            *baud = entry.value;
            return true;
        }
    return false;
}

void CDeviceConfig::TakeLearnedBaudRate()
{
    if (m_effective.m_eProtocol == eCOMMZel_PROTOCOL_H1 ||
        m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_Sulvic_TELE)
        return;
    // Only a rate the cable recorded from the network is taken here; a rate the user changed is
    // left to the next SetAccessPoint, whose comparison of the old and new records re-creates
    // the transport.
    HKEY key = DeviceKey();
    std::string text;
    if (key == nullptr || !commreg::QueryString(key, kBaudrateOriginValue, &text) || text != kBaudrateOriginNetwork ||
        !commreg::QueryString(key, "Baudrate", &text))
        return;
    for (const BaudText& entry : kBaudTexts)
        if (text == entry.text)
            m_effective.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(entry.value);
}

HRESULT CDeviceConfig::GetRecord(sCOMMZel_AP_DATA* record, bool modemOverride)
{
    if (!m_bReload)
    {
        TakeLearnedBaudRate();
        *record = m_effective;
        return S_OK;
    }
    const eCOMMZel_DEVICE_TYPES lastType = m_effective.m_eDeviceType;
    char lastDevice[64];
    std::memcpy(lastDevice, m_effective.m_szDeviceName, sizeof(lastDevice));
    m_effective = sCOMMZel_AP_DATA{};
    std::memcpy(m_effective.m_szName, record->m_szName, sizeof(m_effective.m_szName));
    m_effective.m_szName[63] = '\0';
    m_effective.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
    if (modemOverride)
    {
        m_effective.m_bIncrementOpenCount = TRUE;
        m_effective.m_eProtocol = eCOMMZel_PROTOCOL_Tarvic;
        m_effective.m_nHSA = 126;
        m_effective.m_eBaudRate = m_requested.m_eBaudRate;
        CCommSettings::ReadTimeouts(&m_effective.m_sTimeouts);
        CCommSettings::ReadRetries(&m_effective.m_sRetries);
        m_effective.m_nLocalAddr = m_requested.m_nLocalAddr;
        m_effective.m_nDebugLevel = static_cast<LONG>(CCommSettings::Dump());
        CCommSettings::ReadBrightData(&m_effective.m_sBrightData);
        m_effective.m_sModemConnection = m_requested.m_sModemConnection;
        m_effective.m_sSerialConnection = m_requested.m_sSerialConnection;
    }
    else
    {
        if (m_bUseDetection)
        {
            const HRESULT hr = DetectDevice();
            if (FAILED(hr))
            {
                m_effective.m_eDeviceType = lastType;
                return hr;
            }
        }
        else
        {
            m_effective.m_eDeviceType = lastType;
            std::memcpy(m_effective.m_szDeviceName, lastDevice, sizeof(lastDevice));
        }
        const std::string device = m_effective.m_szDeviceName;
        std::string cpType;
        GetValue(device, "CP_TYPE", &cpType);
        if (cpType == "H1")
            m_effective.m_eProtocol = eCOMMZel_PROTOCOL_H1;
        else if (cpType == "Tarvic")
            m_effective.m_eProtocol =
                IsYes(device, "L4_Force_Dpt") ? eCOMMZel_PROTOCOL_ADV_Tarvic : eCOMMZel_PROTOCOL_Tarvic;
        else
            m_effective.m_eProtocol = eCOMMZel_PROTOCOL_DPT;
        m_effective.m_nHSA = ReadNumber(device, "HIGHEST_ADR", 126);
        m_effective.m_nLocalAddr = ReadNumber(device, "TS_ADR", 0);
        if (m_effective.m_eProtocol == eCOMMZel_PROTOCOL_H1)
            m_effective.m_eBaudRate = eCOMMZel_BAUDRATE_9_6K;
        else if (m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_Sulvic_TELE)
            m_effective.m_eBaudRate = eCOMMZel_BAUDRATE_NONE;
        else
        {
            std::string baud;
            if (GetValue(device, "Baudrate", &baud))
            {
                const BaudText* found = nullptr;
                for (const BaudText& entry : kBaudTexts)
                    if (baud == entry.text)
                        found = &entry;
                if (found == nullptr)
                    return eCOMMZel_ERROR_INVALIDCONFIG;
                m_effective.m_eBaudRate = static_cast<eCOMMZel_BAUDRATES>(found->value);
            }
        }
        CCommSettings::ReadTimeouts(&m_effective.m_sTimeouts);
        // The time-out the interface setting gives the device, in seconds, is its receive time-out.
        if (const LONG seconds = ReadNumber(device, "Timeout", 0); seconds >= 1 && seconds <= 600)
            m_effective.m_sTimeouts.RECEIVE_MASTER_TIMEOUT = seconds * 1000;
        CCommSettings::ReadRetries(&m_effective.m_sRetries);
        const bool sulvic = m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_Sulvic_CABLE ||
                            m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_Sulvic_TELE;
        m_effective.m_nComPort = ReadNumber(device, sulvic ? "Device" : "ComPort", 1);
        m_effective.m_nDebugLevel = static_cast<LONG>(CCommSettings::Dump());
        CCommSettings::ReadBrightData(&m_effective.m_sBrightData);
        std::string bus;
        GetValue(device, "Busparam", &bus);
        std::transform(bus.begin(), bus.end(), bus.begin(), [](unsigned char c) { return std::tolower(c); });
        m_effective.m_eBusParam = bus == "dp"     ? eCOMMZel_BUSPARAM_DP
                                  : bus == "std"  ? eCOMMZel_BUSPARAM_STANDARD
                                  : bus == "uni"  ? eCOMMZel_BUSPARAM_UNIVERSAL
                                  : bus == "user" ? eCOMMZel_BUSPARAM_USER
                                                  : eCOMMZel_BUSPARAM_NONE;
        m_effective.m_sModemConnection = m_requested.m_sModemConnection;
        m_effective.m_sSerialConnection = m_requested.m_sSerialConnection;
    }
    m_bReload = false;
    *record = m_effective;
    return S_OK;
}

bool CDeviceConfig::IsModemAccessPoint(bool modemOverride)
{
    if (modemOverride)
        return true;
    if (m_bReload)
    {
        sCOMMZel_AP_DATA record = m_effective;
        GetRecord(&record, false);
    }
    return m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_MODEM ||
           m_effective.m_eDeviceType == eCOMMZel_DEVICE_TYPE_BRIGHT_MODEM;
}

bool CDeviceConfig::CloseAfterError()
{
    if (m_bCloseAfterError)
    {
        m_bFallbackStep = false;
        MarkForReload(true);
    }
    return m_bCloseAfterError;
}

bool CDeviceConfig::DecideRetry(bool* pMastersAllowed)
{
    m_bFallbackStep = false;
    if (!m_bRetryAllowed)
        return false;
    m_bFallbackStep = true;
    MarkForReload(true);
    *pMastersAllowed = m_bFallbackMasters;
    return true;
}

void CDeviceConfig::OpenSucceeded()
{
    CCommSettings::TakeTryUSBFirst();
    m_nSavedComPort = 0;
}
