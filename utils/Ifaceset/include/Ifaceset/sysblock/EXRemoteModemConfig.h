// EXRemoteModemConfig: the settings with which the engineering station programs the modem at
// the controller's end of a telephone line: the fragments of an AT command string for an
// analog or cellular modem, or the settings of the intelligent cable's built-in modem.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// The kind of a modem configuration: 2 is the intelligent cable (Brightcord), 0 a modem whose
// serial-port baud-rate fragment follows the link's baud rate.
using REG_MODEM_CONFIG_TYPE = LONG;
inline constexpr REG_MODEM_CONFIG_TYPE REG_MODEM_CONFIG_BRIGHTCORD = 2;
// The link's baud rate that selects the 19200 fragment (the 19.2 kbit/s code of the links).
inline constexpr int REMOTE_MODEM_BAUDRATE_19_2K = 2;

class CRegDeclKey;

class EXRemoteModemConfig
{
public:
    EXRemoteModemConfig() = default;
    // The configuration of the key; for type 0 the serial-port fragment follows the link's
    // baud rate (the 19200 fragment for REMOTE_MODEM_BAUDRATE_19_2K, else the 9600 one).
    EXRemoteModemConfig(REG_MODEM_CONFIG_TYPE type, int baudRate, CRegDeclKey*& pKey);

    // 0 for a null key. The intelligent cable (type 2) reads its mode, data bits, parity and
    // commands; the others read the eighteen fragments. A PIN found under the key is taken.
    int ReadFromRegistry(CRegDeclKey* pKey, REG_MODEM_CONFIG_TYPE type);
    // 0 for a null key; writes the fragments. The PIN is a secret and is not written: the
    // user gives it when the modem is programmed.
    int WriteToRegistry(CRegDeclKey* pKey) const;
    // The eighteen strings (type and the intelligent cable's settings take no part).
    bool operator==(const EXRemoteModemConfig& other) const;
    bool operator!=(const EXRemoteModemConfig& other) const { return !(*this == other); }

    // Each string is a fragment of an AT command without the "AT" (the PIN: the value
    // itself); an empty one is not sent.
    REG_MODEM_CONFIG_TYPE m_eType = 0;
    CString m_strName;
    CString m_strDisableEcho;
    CString m_strEnableSaveSettings;
    CString m_strLoadDefaults;
    CString m_strEnableAutoAnswer;
    CString m_strParity;
    CString m_strSerialPortBaudRate;
    CString m_strDisableDTR;
    CString m_strDisableFlowControl;
    CString m_strDisableDataCompression;
    CString m_strPinCommand;
    CString m_strPin;
    CString m_strTelephonyBaudRate;
    CString m_strFallbackMode;
    CString m_strErrorCorrection;
    CString m_strExtraCommands;
    CString m_strBaudRate9600;
    CString m_strBaudRate19200;
    // The intelligent cable only: mode (1 selects the cable's second mode), data bits (7 or
    // 8), parity (0 none, 1 even, 2 odd), and its general and cellular AT commands.
    LONG m_nMode = 0;
    LONG m_nDataBits = 8;
    LONG m_nParity = 0;
    CString m_strGenAT;
    CString m_strCellAT;

    // "AT", the configuration fragments in the modem's order, "\r".
    CString BuildCommandString() const;
    // Empty without a PIN command; else "AT", the PIN command, the PIN, "\r".
    CString BuildPINCommand() const;
    // Empty without a save-settings fragment; else "AT", the fragment, "\r".
    CString BuildSaveSettings() const;
    // The intelligent cable's configuration: "hhh;MODE:m;DATA:d;PARITY:p;CMD1:...;CMD2:...;".
    CString BuildBCCommand() const;
    CString BuildSCCommand() const { return BuildBCCommand(); }

protected:
    CString BuildBCGenCommands() const;
    CString BuildBCCellCommands() const;
    CString BuildSCGenCommands() const { return BuildBCGenCommands(); }
    CString BuildSCCellCommands() const { return BuildBCCellCommands(); }
};
