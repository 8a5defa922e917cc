// The memory card programmer's configuration as the settings dialog reads and applies it:
// the installed EPROM setting and flash-file driver, the programmer hardware from the
// firmware, and the logical devices, driver services and values that OK writes.
#pragma once

#include <cardprog/SmBiosReader.h>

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
};

inline constexpr const char* kLogDevicesKey = "SOFTWARE\\HALVREN\\VARNE\\LogDevices";
inline constexpr const char* kDefaultLogDevicesKey =
    "SOFTWARE\\HALVREN\\VARNE\\DefDevices\\DefaultLogDevices";
inline constexpr const char* kAppletKey = "SOFTWARE\\HALVREN\\VARNE\\DvMCP";
inline constexpr const char* kCardServicesKey = "System\\CurrentControlSet\\Services";

int UsbDriverExists();
int UsbDefLogDevExists();
// The BIOS identification that the identification driver stored (DvSP_ROM).
int DvSP_DvBiosLookup(std::string* sDvVersion, std::string* sEPrommerVersion,
                      std::string* sOnBoardVersion);
// The same from the SMBIOS tables: base board of the maker and its OEM item (5, 1).
int DvSP_DvSmBiosLookup(const SmBiosReader& reader, std::string* sDvVersion,
                        std::string* sEPrommerVersion, std::string* sOnBoardVersion);

// The drive letters whose drives do not exist (bit n of the mask: drive A + n exists), as
// "E:" entries, and the entry to preselect: the first that is no floppy letter.
std::vector<std::string> FreeDriveLetters(unsigned long existingDrives);
int PreselectedDrive(const std::vector<std::string>& drives);

class CEpromModel final
{
public:
    explicit CEpromModel(ICardprogPrompt& prompt) : m_prompt(prompt) {}

    int GetEPROMSettings();
    int GetFlashSettings();
    // The programmer hardware: the BIOS identification first, then the SMBIOS tables.
    int GetHardware(const SmBiosReader& reader);

    // A set-up run on a programming device with its built-in programmer and nothing installed
    // installs the programmer's driver and logical device, once per computer.
    void FirstAutomaticInstallation();
    // Applies the choice: logical devices, driver services, values, restart.
    void OnOK();
    void NotifyUpdateTrayIcon();
    long CreateLptLogDev();
    long CreateLogDevWdmDriver();
    long DeleteUsbLogDevs();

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
};
