// CDeviceConfig: the effective access point record, rebuilt from the record a client set,
// the logical device of the same name and the communication settings; detects what kind
// of device the logical device is.
//
// The logical devices of the device operating system are kept in the registry store:
// HKLM "SOFTWARE\HALVREN\VARNE\LogNames\<access point>" names the device's driver entry in
// its string "LogDevice", and "SOFTWARE\HALVREN\VARNE\LogDevices\<driver entry>" holds the
// device's string values ("DeviceID", "CP_TYPE", "Baudrate", "ComPort", ...).
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>
#include <registry/Registry.h>

#include <string>

inline constexpr const char* kLogNamesKey = "SOFTWARE\\HALVREN\\VARNE\\LogNames";
inline constexpr const char* kLogDevicesKey = "SOFTWARE\\HALVREN\\VARNE\\LogDevices";

// The interface-setting functions of the device operating system, over the keys above.
// LogNameGetLogDevice: the driver entry of an access point (false when there is none or its
// name is not a safe key name). The value functions refuse unsafe device names.
bool LogNameGetLogDevice(const std::string& accessPoint, std::string* device);
bool LogDeviceGetValue(const std::string& device, const char* name, std::string* value);
bool LogDeviceSetValue(const std::string& device, const char* name, const std::string& value);
void LogDeviceDelValue(const std::string& device, const char* name);

class CDeviceConfig
{
public:
    CDeviceConfig();
    ~CDeviceConfig();
    CDeviceConfig(const CDeviceConfig&) = delete;
    CDeviceConfig& operator=(const CDeviceConfig&) = delete;

    // modemOverride: the link records a modem, radio or serial device type (no logical device).
    HRESULT SetAccessPoint(const sCOMMZel_AP_DATA& record, bool modemOverride);
    HRESULT GetRecord(sCOMMZel_AP_DATA* record, bool modemOverride);

    bool IsModemAccessPoint(bool modemOverride);
    bool CloseAfterError();
    // The fallback decision after a failed open: true to retry; *pMastersAllowed tells
    // whether the fallback accepts masters.
    bool DecideRetry(bool* pMastersAllowed);
    void OpenSucceeded();
    // Soft entry (joining a running network): Prepare saves "SOFT_ENTRY" as "OLD_SOFT_ENTRY"
    // and sets it to "search_baud"; true only when all of that was done (else it restores
    // at once). Restore puts the saved text back ("NO" when there was none).
    bool PrepareSoftEntry();
    void RestoreSoftEntry();
    // The logical device's "Baudrate" as the enumeration value; false when it has none.
    bool DeviceBaudRate(LONG* baud) const;
    // Whether the next record is read again from the access point's settings.
    bool ReloadPending() const { return m_bReload; }
    void MarkForReload(bool detect)
    {
        m_bReload = true;
        m_bUseDetection = detect;
    }

    // Logical device values (the stand-in for the interface-setting library).
    static HRESULT LogicalDevice(const std::string& accessPoint, std::string* device);
    static bool GetValue(const std::string& device, const char* name, std::string* value);
    static bool SetValue(const std::string& device, const char* name, const std::string& value);

private:
    HRESULT DetectDevice();
    // The rate the intelligent cable recorded from the network since the record was built
    // (another protocol server's transport may have written it) becomes the effective rate.
    void TakeLearnedBaudRate();
    // The logical device's key, held open between two rebuilds of the record: a key handle
    // names its path, so reads through it see what any process wrote since, and the learned
    // rate, asked at every port lock, costs no key open. Null when the key cannot be opened.
    HKEY DeviceKey();
    void CloseDeviceKey();

    sCOMMZel_AP_DATA m_requested{};
    sCOMMZel_AP_DATA m_effective{};
    bool m_bReload = true;
    bool m_bUseDetection = true;
    bool m_bRetryAllowed = false;
    bool m_bCloseAfterError = false;
    bool m_bFallbackStep = false;
    bool m_bFallbackMasters = false;
    LONG m_nSavedComPort = 0;
    HKEY m_deviceKey = nullptr;
    std::string m_deviceKeyName;
};
