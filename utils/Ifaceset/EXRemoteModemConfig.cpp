// EXRemoteModemConfig: the command strings sent to a remote modem or the intelligent cable.
#include "Ifaceset/EXRemoteModemConfig.h"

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

} // namespace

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
