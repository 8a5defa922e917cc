// EXRemoteModemConfig: the command strings sent to a remote modem or the intelligent cable.
#include "Ifaceset/sysblock/EXRemoteModemConfig.h"

#include <Regcommon/CRegDeclKey.h>

namespace
{

// A command string as the cable takes it: empty stays empty, one that starts with "AT" is
// sent as it is, any other gets "AT" in front.
CString WithAT(const CString& commands)
{
    if (commands.IsEmpty())
        return CString();
    if (commands.Left(2) == CString("AT"))
        return commands;
    return CString("AT") + commands;
}

// The fragments in the order of the registry, with their value names.
struct ModemFragment
{
    const char* name;
    CString EXRemoteModemConfig::*member;
};

const ModemFragment ModemFragments[] = {
    {"Name", &EXRemoteModemConfig::m_strName},
    {"DisableEcho", &EXRemoteModemConfig::m_strDisableEcho},
    {"EnableSaveSettings", &EXRemoteModemConfig::m_strEnableSaveSettings},
    {"LoadDefaults", &EXRemoteModemConfig::m_strLoadDefaults},
    {"EnableAutoAnswer", &EXRemoteModemConfig::m_strEnableAutoAnswer},
    {"Parity", &EXRemoteModemConfig::m_strParity},
    {"SerialPortBaudRate", &EXRemoteModemConfig::m_strSerialPortBaudRate},
    {"DisableDTR", &EXRemoteModemConfig::m_strDisableDTR},
    {"DisableFlowControl", &EXRemoteModemConfig::m_strDisableFlowControl},
    {"DisableDataCompression", &EXRemoteModemConfig::m_strDisableDataCompression},
    {"PinCommand", &EXRemoteModemConfig::m_strPinCommand},
    {"Pin", &EXRemoteModemConfig::m_strPin},
    {"TelephonyBaudRate", &EXRemoteModemConfig::m_strTelephonyBaudRate},
    {"FallbackMode", &EXRemoteModemConfig::m_strFallbackMode},
    {"ErrorCorrection", &EXRemoteModemConfig::m_strErrorCorrection},
    {"ExtraCommands", &EXRemoteModemConfig::m_strExtraCommands},
    {"BaudRate9600", &EXRemoteModemConfig::m_strBaudRate9600},
    {"BaudRate19200", &EXRemoteModemConfig::m_strBaudRate19200},
};

bool IsPinFragment(const ModemFragment& fragment)
{
    return fragment.member == &EXRemoteModemConfig::m_strPin;
}

} // namespace

EXRemoteModemConfig::EXRemoteModemConfig(REG_MODEM_CONFIG_TYPE type, int baudRate, CRegDeclKey*& pKey)
{
    ReadFromRegistry(pKey, type);
    if (type == 0)
        m_strSerialPortBaudRate = baudRate == REMOTE_MODEM_BAUDRATE_19_2K ? m_strBaudRate19200 : m_strBaudRate9600;
}

int EXRemoteModemConfig::ReadFromRegistry(CRegDeclKey* pKey, REG_MODEM_CONFIG_TYPE type)
{
    if (pKey == nullptr)
        return 0;
    m_eType = type;
    const CString path = pKey->GetFullPath();
    if (type == REG_MODEM_CONFIG_BRIGHTCORD)
    {
        m_nMode = pKey->ReadIntValue(path, "Mode", 0);
        m_nDataBits = pKey->ReadIntValue(path, "DataBits", 8);
        m_nParity = pKey->ReadIntValue(path, "Parity", 0);
        pKey->ReadStringValue(path, "GenAT", m_strGenAT, "");
        pKey->ReadStringValue(path, "CellAT", m_strCellAT, "");
        return 1;
    }
    for (const ModemFragment& fragment : ModemFragments)
        pKey->ReadStringValue(path, fragment.name, this->*fragment.member, "");
    return 1;
}

int EXRemoteModemConfig::WriteToRegistry(CRegDeclKey* pKey) const
{
    if (pKey == nullptr)
        return 0;
    const CString path = pKey->GetFullPath();
    for (const ModemFragment& fragment : ModemFragments)
    {
        if (!IsPinFragment(fragment))
            pKey->WriteStringValue(path, fragment.name, this->*fragment.member);
    }
    return 1;
}

bool EXRemoteModemConfig::operator==(const EXRemoteModemConfig& other) const
{
    for (const ModemFragment& fragment : ModemFragments)
    {
        if (this->*fragment.member != other.*fragment.member)
            return false;
    }
    return true;
}

CString EXRemoteModemConfig::BuildCommandString() const
{
    CString command("AT");
    command += m_strLoadDefaults;
    command += m_strDisableEcho;
    command += m_strEnableAutoAnswer;
    command += m_strDisableDTR;
    command += m_strDisableFlowControl;
    command += m_strDisableDataCompression;
    command += m_strFallbackMode;
    command += m_strErrorCorrection;
    command += m_strTelephonyBaudRate;
    command += m_strSerialPortBaudRate;
    command += m_strParity;
    command += m_strExtraCommands;
    command += "\r";
    return command;
}

CString EXRemoteModemConfig::BuildPINCommand() const
{
    if (m_strPinCommand.IsEmpty())
        return CString();
    return CString("AT") + m_strPinCommand + m_strPin + CString("\r");
}

CString EXRemoteModemConfig::BuildSaveSettings() const
{
    if (m_strEnableSaveSettings.IsEmpty())
        return CString();
    return CString("AT") + m_strEnableSaveSettings + CString("\r");
}

CString EXRemoteModemConfig::BuildBCGenCommands() const
{
    return WithAT(m_strGenAT);
}

CString EXRemoteModemConfig::BuildBCCellCommands() const
{
    return WithAT(m_strCellAT);
}

CString EXRemoteModemConfig::BuildBCCommand() const
{
    CString command("hhh;MODE:");
    command += m_nMode == 1 ? "2" : "0";
    command += ";DATA:";
    command += m_nDataBits == 7 ? "7" : "8";
    command += ";PARITY:";
    command += m_nParity == 2 ? "O" : m_nParity == 1 ? "E" : "N";
    command += ";CMD1:";
    command += BuildBCGenCommands();
    command += ";CMD2:";
    command += BuildBCCellCommands();
    command += ";";
    return command;
}
