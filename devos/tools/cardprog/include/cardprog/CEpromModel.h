// The memory card programmer's configuration as the settings dialog reads and applies it:
// the installed EPROM setting and flash-file driver, the programmer hardware from the
// firmware, and the logical devices, driver services and values that OK writes.
#pragma once

#include <cardprog/SmBiosReader.h>

#include <win/WinTypes.h>

#include <functional>
#include <string>
#include <vector>

enum EpSetting : int
{
    NONE = 0,
    INT31FF = 1,
    INT34 = 2,
    EXTERNAL_CNT = 3,
    EXTERNAL_USB = 4,
};

enum HwKind : int
{
    HW_PC = 0,
    HW_INTPROMMER = 1,
    HW_EEPROM = 2,
    HW_NT = 3,
};

// What applying asks of the dialog's window.
class ICardprogPrompt
{
public:
    virtual ~ICardprogPrompt() = default;
    // A Yes/No question by text ids; true for Yes.
    virtual bool AskYesNo(unsigned textId, unsigned captionId) = 0;
    // Restarts the computer (the user agreed).
    virtual void RestartComputer() = 0;
    // Posts WM_TRAY_CONTROL with a command to the watchdog's window.
    virtual void PostTrayControl(unsigned long window, unsigned command) = 0;
    // A warning by text ids, shown above every other window.
    virtual void ShowWarning(unsigned textId, unsigned captionId) = 0;
};

// Device interface classes: the memory card resources of the PCI card driver on a programming
// device, and the built-in programmer's driver.
inline constexpr GUID GUID_QnSDD_MCD_RESOURCES = {
    0x8BCEFA94, 0xB4DB, 0x4633, {0xBE, 0xE7, 0xA0, 0x75, 0xC2, 0xF3, 0x93, 0x84}};
inline constexpr GUID GUID_QnSDD_MCD_PROMMER = {
    0x6AFF6605, 0xD96F, 0x489E, {0x97, 0x97, 0xDE, 0x42, 0xCB, 0x4A, 0xFC, 0x00}};

// What the system answers when asked for a present device with an interface of a class.
enum class DeviceInterfaceAnswer
{
    NoDeviceSet, // the query itself failed
    NoInterface, // devices were listed, none with such an interface
    Present,
};

class ICardprogDevices
{
public:
    virtual ~ICardprogDevices() = default;
    virtual DeviceInterfaceAnswer QueryPresentInterface(const GUID& interfaceClass) = 0;
};

// This system's devices: the drivers that register the two classes above lie outside it and
// never run here, so the answer is a device list without such an interface.
ICardprogDevices& SystemCardprogDevices();

inline constexpr const char* kLogDevicesKey = "SOFTWARE\\HALVREN\\VARNE\\LogDevices";
inline constexpr const char* kDefaultLogDevicesKey = "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices";
inline constexpr const char* kAppletKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
// The programmer's logical name; from the newer platform on its LogDevice names the logical
// devices of the chosen setting.
inline constexpr const char* kLogNameKey = "SOFTWARE\\HALVREN\\VARNE\\LogNames\\QnEPR_0";
inline constexpr const char* kCardServicesKey = "System\\CurrentControlSet\\Services";

int UsbDriverExists();
int UsbDefLogDevExists();
// The BIOS identification that the identification driver stored (DvSP_ROM).
int DvSP_DvBiosLookup(std::string* sDvVersion, std::string* sEPrommerVersion, std::string* sOnBoardVersion);
// The same from the SMBIOS tables: base board of the maker and its OEM item (5, 1).
int DvSP_DvSmBiosLookup(const SmBiosReader& reader, std::string* sDvVersion, std::string* sEPrommerVersion,
                        std::string* sOnBoardVersion);

// The drive letters whose drives do not exist (bit n of the mask: drive A + n exists), as
// "E:" entries, and the entry to preselect: the first that is no floppy letter.
std::vector<std::string> FreeDriveLetters(unsigned long existingDrives);
int PreselectedDrive(const std::vector<std::string>& drives);

class CEpromModel final
{
public:
    explicit CEpromModel(ICardprogPrompt& prompt, ICardprogDevices& devices = SystemCardprogDevices())
        : m_prompt(prompt), m_devices(devices)
    {
    }

    int GetEPROMSettings();
    int GetFlashSettings();
    // The programmer hardware. Newer platform: the programming device's resources, the
    // built-in programmer's interface, and its driver installed once (IntDrvInstalled).
    // Older: the BIOS identification first, then the SMBIOS tables.
    int GetHardware(const SmBiosReader& reader);
    // 1 on a programming device with the built-in programmer (newer platform only).
    int IsDvWithInternalPrommer();
    // Installs the built-in programmer's driver through the setup library; its result.
    int InstallInternalPrommer();

    // A set-up run on a programming device with its built-in programmer and nothing installed
    // installs the programmer's driver and logical device, once per computer.
    void FirstAutomaticInstallation();
    // Applies the choice: logical devices, driver services, values, restart.
    void OnOK();
    void NotifyUpdateTrayIcon();
    long CreateLptLogDev();
    long CreateLogDevWdmDriver();
    long DeleteUsbLogDevs();
    // The newer platform's logical name of the programmer, naming these logical devices.
    void SetLogName(const char* devices);
    // Deletes the values through which a calling program chose the language.
    void ClearPassingValues();

    int epSettings = NONE;
    int epOld = NONE;
    int iLpt = 0;
    int iLptOld = 0;
    int m_FlashFile = 0;
    int m_FlashFileOld = 0;
    int m_FlashKind = 0;
    std::string m_sDriveOld;
    std::string m_sDriveNew;
    // The drive chosen in the drive list, and whether the flash-file check box is enabled.
    std::string m_sDriveSelected;
    bool m_bFlashEnabled = true;
    int m_HwKind = HW_PC;
    bool m_bReadOnly = false;
    bool m_bRestart = false;
    unsigned bSetup = 0;

private:
    ICardprogPrompt& m_prompt;
    ICardprogDevices& m_devices;
};
