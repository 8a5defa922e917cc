// The memory card programmer's installed configuration, its hardware, and the apply step.
#include <cardprog/CEpromModel.h>

#include <cardprog/CardprogLibrary.h>
#include <trace/TraceClient.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

namespace
{
// Devices under this key are the installed ones. Installing means copying a device here from the
// templates named by DefaultLogDevice, and removing deletes this copy and leaves the template.
std::string LogDevice(const char* name)
{
    return sKeyConcat(kLogDevicesKey, name);
}
std::string DefaultLogDevice(const char* name)
{
    return sKeyConcat(kDefaultLogDevicesKey, name);
}
std::string ServiceParameters(const char* service)
{
    return sKeyConcat(kCardServicesKey, service, "Parameters");
}

bool Exists(const std::string& key)
{
    return DvMCP_RegKeyExists(key.c_str(), KEY_READ) != 0;
}

// Writes a number, creating the key (a service's parameters) when it is missing.
void SetDword(const std::string& key, const char* name, DWORD value)
{
    DvSP_RegCreateKey(key.c_str());
    DvSP_RegSetValueTyped(key.c_str(), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Gives the flash-file service that belongs to an EPROM setting. Other settings have none and give
// null, so callers must test the result before use.
const char* FlashDriver(int setting)
{
    if (setting == INT31FF)
        return "flashk";
    if (setting == EXTERNAL_CNT)
        return "flashxk";
    return nullptr;
}
} // namespace

// Bit n of the mask stands for the letter n places after A. A mask of 5 has A and C taken, so the
// list starts B:, D:, E:. A mask of 0 gives all 26.
std::vector<std::string> FreeDriveLetters(unsigned long existingDrives)
{
    std::vector<std::string> drives;
    for (int n = 0; n < 26; ++n)
    {
        if ((existingDrives & (1ul << n)) == 0)
            drives.push_back(std::string(1, static_cast<char>('A' + n)) + ":");
    }
    return drives;
}

// Prefers a letter after the floppy drives A: and B:. A:, B:, C: gives 2, A:, C: gives 1, and B:,
// C: gives 1. If there is nothing better it settles for A: or B:, and an empty list gives -1.
int PreselectedDrive(const std::vector<std::string>& drives)
{
    if (drives.empty())
        return -1;
    int index = 0;
    if (SameNoCase(drives[0], "A:"))
    {
        index = drives.size() > 1 ? 1 : 0;
        if (drives.size() > 2 && SameNoCase(drives[1], "B:"))
            index = 2;
    }
    else if (SameNoCase(drives[0], "B:") && drives.size() > 1)
        index = 1;
    return index;
}

int UsbDriverExists()
{
    struct stat info;
    return ::stat((CardprogSystemFolder() + "/Drivers/usbprogk.SYS").c_str(), &info) == 0 ? 1 : 0;
}

int UsbDefLogDevExists()
{
    // Both templates must be there, since the USB programmer is always registered as this pair.
    return Exists(DefaultLogDevice("*_/MCARDUSBMCK")) && Exists(DefaultLogDevice("*_/MCARDUSBMMC")) ? 1 : 0;
}

// Returns 1 only if the stored identification names a Dv device. On 0 the version is NT when there
// is no usable value and PC when the value belongs to something else; GetHardware then tries the
// SMBIOS.
int DvSP_DvBiosLookup(std::string* sDvVersion, std::string* sEPrommerVersion, std::string* sOnBoardVersion)
{
    *sEPrommerVersion = "none";
    *sOnBoardVersion = "none";
    BYTE buffer[32] = {};
    unsigned long type = REG_BINARY;
    // At most 25 bytes are read into a zeroed buffer of 32, so the text is terminated even when
    // all 25 are used.
    unsigned long size = 25;
    // The identification driver that stores the value lies outside this system; without the
    // value the device is unknown ("NT") and the SMBIOS lookup decides.
    if (DvSP_RegGetValueTyped("SOFTWARE\\HALVREN\\VARNE\\DvSP", "DvSP_ROM", type, buffer, size) != 0 || size > 25)
    {
        *sDvVersion = "NT";
        return 0;
    }
    if (std::memcmp(buffer, "HALVREN", 7) != 0)
    {
        *sDvVersion = "PC";
        return 0;
    }
    // Replaces everything but letters, digits and spaces with zero, so the string ends at the
    // first such byte.
    for (int i = 0; i < 25; ++i)
    {
        if (!std::isalnum(buffer[i]) && buffer[i] != ' ')
            buffer[i] = 0;
    }
    *sDvVersion = std::string(reinterpret_cast<const char*>(buffer)).substr(0, 25);
    if (buffer[8] != 'D' || buffer[9] != 'v')
    {
        *sDvVersion = "PC";
        return 0;
    }
    // Removes spaces at both ends, as the name is used as a key below. The text is known to begin
    // with HALVREN here, so both searches find something.
    const size_t first = sDvVersion->find_first_not_of(' ');
    const size_t last = sDvVersion->find_last_not_of(' ');
    *sDvVersion = sDvVersion->substr(first, last - first + 1);
    const std::string key = sKeyConcat("SOFTWARE\\HALVREN\\VARNE\\DefDevices\\Dvs", *sDvVersion);
    if (DvMCP_RegKeyExists(key.c_str(), KEY_READ) != 0)
    {
        std::string text;
        if (DvSP_RegGetValue(key.c_str(), "ONL", &text) == 0)
        {
            const long onl = std::strtol(text.c_str(), nullptr, 0);
            *sOnBoardVersion = onl == 1 ? "*QNMA001" : onl == 2 ? "*QNM9020" : "none";
        }
        if (DvSP_RegGetValue(key.c_str(), "EPR", &text) == 0)
        {
            // GetHardware compares this text exactly. An EPR of 2 or 3 gives the one it takes for
            // an internal programmer.
            const long epr = std::strtol(text.c_str(), nullptr, 0);
            *sEPrommerVersion = epr == 1 ? "34 EPrommer" : (epr == 2 || epr == 3) ? "31,32,33 EPrommer" : "none";
        }
    }
    return 1;
}

int DvSP_DvSmBiosLookup(const SmBiosReader& reader, std::string* sDvVersion, std::string* sEPrommerVersion,
                        std::string* sOnBoardVersion)
{
    *sEPrommerVersion = "none";
    *sOnBoardVersion = "none";
    // Leaves the version as it was, so an NT from the first lookup survives. Once there are
    // structures to read, it becomes PC or the device's name.
    if (reader.GetNumberOfStructures() == 0)
        return 0;
    *sDvVersion = "PC";
    const SmBiosStructure* board = FindStructureByType(reader, 2);
    const char* maker = board == nullptr ? nullptr : SmBiosReader::GetString(*board, 0);
    if (maker == nullptr || std::strncmp(maker, "HALVREN", 7) != 0)
        return 0;
    const SmBiosStructure* oem = FindStructureByType(reader, 0x81);
    if (oem == nullptr)
        return 0;
    BYTE item[64] = {};
    // The second byte of the item holds the flags: 0x01 for the on-board reader and 0x40 for the
    // programmer. 0x41 sets both; 0x01 alone fills in the on-board version, yet the function
    // returns 0.
    if (OemItemLookup(*oem).Lookup(5, 1, item, sizeof(item)) == 255)
        return 0;
    if ((item[1] & 0x01) != 0)
        *sOnBoardVersion = "*QNM9020";
    if ((item[1] & 0x40) == 0)
        return 0;
    *sDvVersion = "HALVREN Dv";
    *sEPrommerVersion = "31,32,33 EPrommer";
    return 1;
}

// One object shared by all callers for the life of the program. It reports no interface for any
// GUID, so with it IsDvWithInternalPrommer rests on the registry value alone.
ICardprogDevices& SystemCardprogDevices()
{
    class SystemDevices final : public ICardprogDevices
    {
    public:
        DeviceInterfaceAnswer QueryPresentInterface(const GUID&) override { return DeviceInterfaceAnswer::NoInterface; }
    };
    static SystemDevices devices;
    return devices;
}

int CEpromModel::IsDvWithInternalPrommer()
{
    if (!DvSP_IsNewerPlatform())
        return 0;
    if (m_devices.QueryPresentInterface(GUID_QnSDD_MCD_RESOURCES) == DeviceInterfaceAnswer::Present)
        return 1;
    char text[261] = {};
    // The size is one less than the zeroed buffer, which leaves a terminating zero for the
    // comparison.
    unsigned long type = 0, size = 260;
    if (DvSP_RegGetValueTyped("System\\CurrentControlSet\\Services\\pcicardk", "IsDv", type,
                              reinterpret_cast<BYTE*>(text), size) != 0)
        return 0;
    return strcasecmp(text, "YES") == 0 ? 1 : 0;
}

int CEpromModel::InstallInternalPrommer()
{
    // This result stands if the library or its entry point cannot be found. The warning below is
    // shown whatever the outcome.
    int result = DvSP_ERR_CANT_FIND_DLL;
    void* library = nullptr;
    if (DvSP_DllLoad("Setupcore.so", &library) == 0)
    {
        using InstallFn = int (*)(const char*, const char*, const char*, unsigned);
        if (auto* install = reinterpret_cast<InstallFn>(::dlsym(library, "UcorInstallWdmDriver")))
            result = install("mcard32", "EPROM\\mcard32.inf", "*QNMA093", 17);
        ::dlclose(library);
    }
    QN_TRACE(TRC_FE, "MCP", "InstallInternalPrommer: ", "result %d", result);
    m_prompt.ShowWarning(32784, 32);
    return result;
}

int CEpromModel::GetHardware(const SmBiosReader& reader)
{
    if (DvSP_IsNewerPlatform())
    {
        if (IsDvWithInternalPrommer() == 0)
            return m_HwKind = HW_PC;
        const DeviceInterfaceAnswer first = m_devices.QueryPresentInterface(GUID_QnSDD_MCD_PROMMER);
        if (first == DeviceInterfaceAnswer::Present)
            return m_HwKind = HW_INTPROMMER;
        std::string installed;
        if (DvSP_RegGetValue(kAppletKey, "IntDrvInstalled", &installed) == 0 && SameNoCase(installed, "YES"))
            return m_HwKind = HW_PC; // installed once already: not tried again
        // A failed installation leaves IntDrvInstalled unwritten, so the next opening tries again.
        if (InstallInternalPrommer() != 0)
            return m_HwKind = HW_PC;
        DvSP_RegCreateKey(kAppletKey);
        DvSP_RegSetValue(kAppletKey, "IntDrvInstalled", "YES");
        // Only a list without the interface is asked again; a failed query is left to the
        // next opening of the dialog.
        if (first == DeviceInterfaceAnswer::NoInterface &&
            m_devices.QueryPresentInterface(GUID_QnSDD_MCD_PROMMER) == DeviceInterfaceAnswer::Present)
            return m_HwKind = HW_INTPROMMER;
        return m_HwKind = HW_PC;
    }
    std::string device, programmer, onBoard;
    // The SMBIOS is consulted only if the first lookup did not identify the device.
    if (DvSP_DvBiosLookup(&device, &programmer, &onBoard) == 0)
        DvSP_DvSmBiosLookup(reader, &device, &programmer, &onBoard);
    QN_TRACE(TRC_FE, "MCP", "GetHardware: ", "%s / %s / %s", device.c_str(), programmer.c_str(), onBoard.c_str());
    if (device == "NT")
        return m_HwKind = HW_NT;
    if (programmer == "31,32,33 EPrommer")
        return m_HwKind = HW_INTPROMMER;
    return m_HwKind = HW_PC;
}

int CEpromModel::GetFlashSettings()
{
    if (DvSP_IsNewerPlatform())
    {
        m_FlashFile = m_FlashFileOld = 0;
        return 0;
    }
    std::string service;
    // Walks the services until the enumeration fails and stops at the first flash-file driver.
    // m_FlashKind becomes 1 for flashk, 2 for flashxk and 0 for none; GetEPROMSettings relies on
    // it.
    for (DWORD i = 0; DvSP_RegGetEnumKey(kCardServicesKey, i, &service) == 0; ++i)
    {
        const bool flashk = SameNoCase(service, "flashk");
        if (!flashk && !SameNoCase(service, "flashxk"))
            continue;
        m_FlashKind = flashk ? 1 : 2;
        DvSP_RegGetValue(ServiceParameters(service.c_str()).c_str(), "DriveLetter", &m_sDriveOld);
        m_FlashFile = m_FlashFileOld = 1;
        return 1;
    }
    m_FlashKind = 0;
    m_FlashFile = m_FlashFileOld = 0;
    return 0;
}

// Sets epSettings and epOld together on each path, so OnOK sees a change only if something alters
// epSettings afterwards.
int CEpromModel::GetEPROMSettings()
{
    if (DvSP_IsNewerPlatform())
    {
        // The logical name of the programmer names its logical devices.
        const char* name = kLogNameKey;
        std::string devices;
        if (!Exists(name) || DvSP_RegGetValue(name, "LogDevice", &devices) != 0)
            return epSettings = epOld = NONE;
        if (SameNoCase(devices, "MCDDv"))
            return epSettings = epOld = INT31FF;
        if (devices == "*_/MCARDUSBMCK,*_/MCARDUSBMMC")
            return epSettings = epOld = EXTERNAL_USB;
        return epSettings = epOld = NONE;
    }
    std::string service;
    for (DWORD i = 0; DvSP_RegGetEnumKey(kCardServicesKey, i, &service) == 0; ++i)
    {
        // Only the two programmer services count. For such a service the registered device
        // decides, tested in the order internal, parallel, USB.
        if (!SameNoCase(service, "mcard") && !SameNoCase(service, "usbprogk"))
            continue;
        if (Exists(LogDevice("MCDDv")))
            return epSettings = epOld = INT31FF;
        if (Exists(LogDevice("MCDCENT")))
        {
            BYTE data[8] = {};
            unsigned long type = 0, size = sizeof(data);
            // Takes the lowest byte of the stored number as signed, so 2 gives port 2 and 0xFF
            // gives -1. Without a value the first port is assumed.
            iLpt = iLptOld =
                DvSP_RegGetValueTyped(ServiceParameters(service.c_str()).c_str(), "LptNumber", type, data, size) == 0
                    ? static_cast<signed char>(data[0])
                    : 1;
            return epSettings = epOld = EXTERNAL_CNT;
        }
        if (Exists(LogDevice("*_/MCARDUSBMCK")))
        {
            if (UsbDriverExists() && UsbDefLogDevExists())
            {
                iLptOld = -1;
                return epSettings = epOld = EXTERNAL_USB;
            }
            DeleteUsbLogDevs(); // stale: the driver or its default devices are gone
            return epSettings = epOld = NONE;
        }
        // The device entry is missing, but an installed flash-file driver tells which programmer
        // it belonged to. The entry is made again from its template.
        if (m_FlashKind == 1)
        {
            DvSP_RegCopyKeyTyped(DefaultLogDevice("MCDDv").c_str(), LogDevice("MCDDv").c_str(), 1);
            return epSettings = epOld = INT31FF;
        }
        if (m_FlashKind == 2)
        {
            CreateLptLogDev();
            return epSettings = epOld = EXTERNAL_CNT;
        }
        // No device and no flash-file driver use the service, so mcard is removed. The step back
        // below lets the loop read the same index again. At index 0 the unsigned counter wraps,
        // and the loop's increment brings it back to 0.
        if (m_FlashKind == 0)
        {
            // The services key lost the entry at this index, unless the removal was refused
            // (a user without the right to change the services): then the search goes on
            // with the next service.
            if (MCP_NT_DeinstallDriver("mcard") == 0 && !Exists(sKeyConcat(kCardServicesKey, service)))
                --i;
        }
    }
    return epSettings = epOld = NONE;
}

long CEpromModel::CreateLptLogDev()
{
    long result = DvSP_RegCopyKey(DefaultLogDevice("MCDCENT").c_str(), LogDevice("MCDCENT").c_str());
    // The port is written after the copy, so the chosen one replaces whatever the template brings
    // along.
    const DWORD port = static_cast<DWORD>(iLpt);
    result = DvSP_RegSetValueTyped(LogDevice("MCDCENT").c_str(), "LptNumber", REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&port), 4);
    return result;
}

long CEpromModel::CreateLogDevWdmDriver()
{
    DvSP_RegCopyKey(DefaultLogDevice("*_/MCARDUSBMCK").c_str(), LogDevice("*_/MCARDUSBMCK").c_str());
    return DvSP_RegCopyKey(DefaultLogDevice("*_/MCARDUSBMMC").c_str(), LogDevice("*_/MCARDUSBMMC").c_str());
}

long CEpromModel::DeleteUsbLogDevs()
{
    DvSP_RegDelKey(LogDevice("*_/MCARDUSBMCK").c_str());
    return DvSP_RegDelKey(LogDevice("*_/MCARDUSBMMC").c_str());
}

void CEpromModel::NotifyUpdateTrayIcon()
{
    // Stored before the message is posted, so that a watchdog reading the value on arrival finds
    // the new setting.
    SetDword(kAppletKey, "EpSetting", static_cast<DWORD>(epSettings));
    std::string window;
    if (DvSP_RegGetValue(kAppletKey, "USBHWND", &window) != 0 || window.empty())
        return;
    const unsigned long handle = std::strtoul(window.c_str(), nullptr, 0);
    if (handle != 0)
        m_prompt.PostTrayControl(handle, 4);
}

void CEpromModel::FirstAutomaticInstallation()
{
    // Runs only in a set-up, on hardware with an internal programmer and with nothing installed
    // yet. GetHardware and GetEPROMSettings must have run before.
    if ((bSetup & 1u) == 0 || epSettings != NONE || m_HwKind != HW_INTPROMMER)
        return;
    const std::string template_ = DefaultLogDevice("MCDDv");
    std::string once;
    if (DvSP_RegGetValue(template_.c_str(), "OnceAutoInstalled", &once) == 0)
        return;
    DvSP_RegCreateKey(template_.c_str());
    // The mark is written before the attempt, so a failed installation is not repeated at the next
    // set-up either.
    DvSP_RegSetValue(template_.c_str(), "OnceAutoInstalled", "YES");
    // Result 5 means access denied; the device is then not registered.
    if (MCP_NT_InstallDriver("mcard", 1) != 5)
        DvSP_RegCopyKeyTyped(template_.c_str(), LogDevice("MCDDv").c_str(), 1);
    // Reads the result back, so that epOld matches it too and OnOK does not install the same
    // driver again.
    GetEPROMSettings();
    m_bRestart = true;
    DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup");
    DvSP_RegSetValue("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup", "Restart", "YES");
}

void CEpromModel::OnOK()
{
    SetDword(kAppletKey, "EpSetting", static_cast<DWORD>(epSettings));
    NotifyUpdateTrayIcon();
    const bool newer = DvSP_IsNewerPlatform();
    if (epOld != epSettings)
    {
        // The old registration goes before the new one is written. The newer platform keeps one
        // logical name, the older one a device entry for each kind.
        if (newer)
            DvSP_RegDelValue(kLogNameKey, "LogDevice");
        else if (epOld == INT31FF)
            DvSP_RegDelKey(LogDevice("MCDDv").c_str());
        else if (epOld == EXTERNAL_CNT)
            DvSP_RegDelKey(LogDevice("MCDCENT").c_str());
        else if (epOld == EXTERNAL_USB)
            DeleteUsbLogDevs();

        // Stays 0 when the installation below is skipped, so the parallel device is still created.
        long installed = 0;
        switch (epSettings)
        {
        case INT31FF:
            DvSP_RegCopyKeyTyped(DefaultLogDevice("MCDDv").c_str(), LogDevice("MCDDv").c_str(), 1);
            // The internal and the parallel programmer share the mcard service. On a change
            // between them it is already installed, and only the device entries differ.
            if (newer)
                SetLogName("MCDDv");
            else if (epOld != EXTERNAL_CNT)
                MCP_NT_InstallDriver("mcard", 1);
            break;
        case INT34:
            break;
        case EXTERNAL_CNT:
            if (epOld != INT31FF)
                installed = MCP_NT_InstallDriver("mcard", 1);
            if (installed != 5)
                CreateLptLogDev();
            break;
        case EXTERNAL_USB:
            CreateLogDevWdmDriver();
            // The older platform removes mcard only if the previous setting used it, as USB does
            // not need it.
            if (newer)
                SetLogName("*_/MCARDUSBMCK,*_/MCARDUSBMMC");
            else if (epOld == INT31FF || epOld == EXTERNAL_CNT)
                MCP_NT_DeinstallDriver("mcard");
            break;
        default:
            MCP_NT_DeinstallDriver("mcard");
            break;
        }
    }
    if (newer)
    {
        // The newer platform has no flash-file driver and needs no restart: the logical name
        // is all the configuration.
        ClearPassingValues();
        return;
    }
    if (epSettings == EXTERNAL_CNT && iLpt != iLptOld)
    {
        // The service keeps its own copy of the port number beside the one in the device entry,
        // and both must name the same port.
        SetDword(ServiceParameters("mcard"), "LptNumber", static_cast<DWORD>(iLpt));
        if (m_FlashFile != 0)
            m_bRestart = true;
    }
    // The dialog clears m_bFlashEnabled before each apply, so from there the flash-file driver
    // always ends up switched off.
    if (!m_bFlashEnabled)
        m_FlashFile = 0;
    // With a flash-file driver installed and now switched off, the values are 1 and 0: the old
    // driver is removed, none is added, and a restart is due. A kept driver also comes here if the
    // programmer changed, because each kind has its own.
    if ((m_FlashFileOld != m_FlashFile && !m_bReadOnly) || (m_FlashFile != 0 && epOld != epSettings))
    {
        const char* oldDriver = FlashDriver(epOld);
        const char* newDriver = FlashDriver(epSettings);
        if (m_FlashFileOld != 0 && oldDriver != nullptr)
            MCP_NT_DeinstallDriver(oldDriver);
        if (m_FlashFile != 0 && newDriver != nullptr)
        {
            MCP_NT_InstallDriver(newDriver, 2);
            DvSP_RegCreateKey(ServiceParameters(newDriver).c_str());
            DvSP_RegSetValue(ServiceParameters(newDriver).c_str(), "DriveLetter", m_sDriveSelected);
            if (epSettings == EXTERNAL_CNT)
                SetDword(ServiceParameters("flashxk"), "LptNumber", static_cast<DWORD>(iLpt));
        }
        m_bRestart = true;
    }
    else
    {
        if (epSettings == EXTERNAL_CNT && iLpt != iLptOld && m_FlashFile != 0)
        {
            DvSP_RegCreateKey(ServiceParameters("flashxk").c_str());
            SetDword(ServiceParameters("flashxk"), "LptNumber", static_cast<DWORD>(iLpt));
            m_bRestart = true;
        }
        m_sDriveNew = m_sDriveSelected;
        const char* driver = FlashDriver(epSettings);
        // The same driver stays and only its letter differs, so the value is changed without a new
        // installation.
        if (m_FlashFile != 0 && !SameNoCase(m_sDriveNew, m_sDriveOld) && driver != nullptr)
        {
            DvSP_RegSetValue(ServiceParameters(driver).c_str(), "DriveLetter", m_sDriveNew);
            m_bRestart = true;
        }
    }
    // A set-up is not asked about the restart; the answer is left in the registry as YES or NO.
    // Otherwise the user decides.
    if (bSetup != 0)
    {
        DvSP_RegCreateKey("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup");
        DvSP_RegSetValue("SOFTWARE\\HALVREN\\VERRICK\\2.0\\General\\Setup", "Restart", m_bRestart ? "YES" : "NO");
    }
    else if (m_bRestart && m_prompt.AskYesNo(65, 64))
    {
        // Clears the window number that OnInitDialog stored, before the restart ends this process.
        DvSP_RegSetValue("SOFTWARE\\HALVREN\\VARNE", "DvMCP_DlgOnlyInstance", "");
        m_prompt.RestartComputer();
    }
    ClearPassingValues();
}

// GetEPROMSettings recognises the programmer by this text, and the USB pair must match it to the
// letter. Change the names in both places.
void CEpromModel::SetLogName(const char* devices)
{
    DvSP_RegCreateKey(kLogNameKey);
    const long result = DvSP_RegSetValue(kLogNameKey, "LogDevice", devices);
    QN_TRACE(TRC_FE, "MCP", "OnOK: ", "LogDevice %s: %ld", devices, result);
}

// OnCbUsbNotify reads the first two values when it starts the watchdog, so they may go only at the
// end of the apply step. OnOK calls this on both of its ways out.
void CEpromModel::ClearPassingValues()
{
    DvSP_RegDelValue(kAppletKey, "CallingApp");
    DvSP_RegDelValue(kAppletKey, "LangExt");
    DvSP_RegDelValue(kAppletKey, "WinLang");
}
