// The communication settings.
#include "CCommSettings.h"

#include "CommRegistry.h"

#include <string>

namespace
{

struct Setting
{
    const char* name;
    DWORD defaultValue;
};

// The record field each setting fills, in record order.
constexpr LONG sCOMMZel_TIMEOUTS::*kTimeoutFields[kCommTimeoutCount] = {
    &sCOMMZel_TIMEOUTS::RECEIVE_MASTER_TIMEOUT,
    &sCOMMZel_TIMEOUTS::MASTER_SLIDER_SLEEP,
    &sCOMMZel_TIMEOUTS::RCV_Tarvic_SERIAL_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::SND_Tarvic_SERIAL_TIMEOUT,
    &sCOMMZel_TIMEOUTS::Tarvic_SERIAL_QUIET,
    &sCOMMZel_TIMEOUTS::RCV_Tarvic_MODEM_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::SND_Tarvic_MODEM_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_Tarvic_RADIO_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::SND_Tarvic_RADIO_TIMEOUT,
    &sCOMMZel_TIMEOUTS::LIFELIST_RADIO_10_BIT_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::LIFELIST_RADIO_11_BIT_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::LIFELIST_Tarvic_SERIAL_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::LIFELIST_Tarvic_MODEM_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::LIFELIST_10BIT_MODEM_CHAR_DELAY,
    &sCOMMZel_TIMEOUTS::MODEM_10_BIT_QUIET,
    &sCOMMZel_TIMEOUTS::MODEM_10_BIT_SLOT,
    &sCOMMZel_TIMEOUTS::MODEM_CONNECT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::MODEM_CALLBACK_TIMEOUT,
    &sCOMMZel_TIMEOUTS::MODEM_DISCONNECT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::MODEM_INITIAL_INFO_TIMEOUT,
    &sCOMMZel_TIMEOUTS::MODEM_INFORMATION_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_QnDOS_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_QnDOS_SHORT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SND_QnDOS_TIMEOUT,
    &sCOMMZel_TIMEOUTS::LIFELIST_QnDOS_VXD_TIMEOUT,
    &sCOMMZel_TIMEOUTS::LIFELIST_QnDOS_ABORT,
    &sCOMMZel_TIMEOUTS::LIFELIST_QnDOS_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_SERIAL_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_SERIAL_FIND_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_SERIAL_SAVE_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_SERIAL_PIN_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_SERIAL_DELAY,
    &sCOMMZel_TIMEOUTS::RCV_TCPIP_TIMEOUT,
    &sCOMMZel_TIMEOUTS::LIFELIST_TCPIP_TIMEOUT,
    &sCOMMZel_TIMEOUTS::UP_DOWN_TCPIP_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SND_BC_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SNP_BC_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_SHORT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::BC_KA_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_USB_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_USB_SHORT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SND_BC_USB_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_MODEM_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SND_BC_MODEM_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SNP_BC_MODEM_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_MODEM_SHORT_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_RADIO_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SND_BC_RADIO_TIMEOUT,
    &sCOMMZel_TIMEOUTS::SNP_BC_RADIO_TIMEOUT,
    &sCOMMZel_TIMEOUTS::RCV_BC_RADIO_SHORT_TIMEOUT,
};
constexpr LONG sCOMMZel_RETRIES::*kRetryFields[kCommRetryCount] = {
    &sCOMMZel_RETRIES::Tarvic_MASTER_RETRY,
    &sCOMMZel_RETRIES::QnDOS_MASTER_RETRY,
    &sCOMMZel_RETRIES::MM_ADVTarvic_MASTER_RETRY,
    &sCOMMZel_RETRIES::BRIGHT_MASTER_RETRY,
    &sCOMMZel_RETRIES::ETHERNET_MASTER_RETRY,
    &sCOMMZel_RETRIES::Tarvic_SERIAL_OVERRUN_RETRY,
    &sCOMMZel_RETRIES::BC_SNP_RETRIES,
    &sCOMMZel_RETRIES::BC_AUTOBAUD_RETRIES,
};

// In the order of the fields of sCOMMZel_TIMEOUTS.
const Setting kTimeouts[kCommTimeoutCount] = {
    {"MasterRCV", 15000},
    {"SliderSleep", 0},
    {"TarvicRCVCharDelay", 200},
    {"TarvicSNDTimeout", 1000},
    {"TarvicQuiet", 20},
    {"ModemRCVCharDelay", 4000},
    {"ModemSNDTimeout", 2000},
    {"RadioRCVCharDelay", 7000},
    {"RadioSNDTimeout", 1000},
    {"Radio10bitLLCharDelay", 1000},
    {"Radio11bitLLCharDelay", 125},
    {"TarvicLLCharDelay", 10},
    {"ModemLLCharDelay", 500},
    {"Modem10bitLLCharDelay", 2000},
    {"Modem10bitQuiet", 50},
    {"Modem10bitSlot", 1000},
    {"ModemConnect", 30000},
    {"ModemCallBack", 30000},
    {"ModemDisconnect", 120000},
    {"ModemInitialInfo", 7000},
    {"ModemInformation", 10000},
    {"QnDOSRCV", 13000},
    {"QnDOSRCVSHORT", 2000},
    {"QnDOSSND", 13000},
    {"QnDOSVxDLL", 60000},
    {"QnDOSLLAbort", 5},
    {"QnDOSLL", 120000},
    {"SerialRCV", 5000},
    {"SerialFind", 2000},
    {"SerialSave", 7000},
    {"SerialPIN", 120000},
    {"SerialRCVDelay", 2000},
    {"TCPIPRCV", 3000},
    {"TCPIPLL", 5000},
    {"TCPIPUpDown", 13000},
    {"BCRCVTimeout", 13000},
    {"BCSNDTimeout", 1000},
    {"BCSNPTimeout", 3000},
    {"BCRCVShort", 200},
    {"BCKeepAlive", 240000},
    {"BCUSBRCVTimeout", 13000},
    {"BCUSBRCVShort", 3000},
    {"BCUSBSNDTimeout", 1000},
    {"BCMODRCVTimeout", 13000},
    {"BCMODSNDTimeout", 2000},
    {"BCMODSNPTimeout", 5000},
    {"BCMODRCVShort", 5000},
    {"BCRADRCVTimeout", 13000},
    {"BCRADSNDTimeout", 1000},
    {"BCRADSNPTimeout", 3000},
    {"BCRADRCVShort", 3000},
};

const Setting kRetries[kCommRetryCount] = {
    {"TarvicMaster", 2},   {"QnDOSMaster", 0},   {"MMADVTarvicMaster", 1}, {"BrightMaster", 3},
    {"EthernetMaster", 1}, {"SerialOverrun", 3}, {"BCSetNetParams", 10},   {"BCAutobaud", 3},
};

const std::string kTimeoutsKey = std::string(kCommunicationsKey) + "\\Timeouts";
const std::string kRetriesKey = std::string(kCommunicationsKey) + "\\Retries";
const std::string kBrightKey = std::string(kCommunicationsKey) + "\\Bright Data";

DWORD Clamp(DWORD value, DWORD minimum, DWORD maximum)
{
    if (minimum == maximum)
        return value;
    if (static_cast<LONG>(value) < static_cast<LONG>(minimum))
        return minimum;
    if (static_cast<LONG>(value) > static_cast<LONG>(maximum))
        return maximum;
    return value;
}

// Values at their default or above are stored; the two that default to 0 only when above 0,
// and a negative stored value is reset to 0 by a record holding 0.
void Store(const std::string& key, const Setting& setting, LONG value)
{
    if (setting.defaultValue == 0)
    {
        if (value > 0)
            CCommSettings::Write(key.c_str(), setting.name, static_cast<DWORD>(value));
        else if (value == 0 && static_cast<LONG>(CCommSettings::Read(key.c_str(), setting.name, 0)) < 0)
            CCommSettings::Write(key.c_str(), setting.name, 0);
        return;
    }
    if (value >= static_cast<LONG>(setting.defaultValue))
        CCommSettings::Write(key.c_str(), setting.name, static_cast<DWORD>(value));
}

} // namespace

DWORD CCommSettings::Read(const char* path, const char* name, DWORD defaultValue, DWORD minimum, DWORD maximum)
{
    DWORD value = defaultValue;
    commreg::ReadDword(HKEY_LOCAL_MACHINE, path, name, &value);
    return Clamp(value, minimum, maximum);
}

void CCommSettings::Write(const char* path, const char* name, DWORD value, DWORD minimum, DWORD maximum)
{
    commreg::WriteDword(HKEY_LOCAL_MACHINE, path, name, Clamp(value, minimum, maximum));
}

void CCommSettings::ReadTimeouts(sCOMMZel_TIMEOUTS* timeouts)
{
    for (int i = 0; i < kCommTimeoutCount; ++i)
        timeouts->*kTimeoutFields[i] =
            static_cast<LONG>(Read(kTimeoutsKey.c_str(), kTimeouts[i].name, kTimeouts[i].defaultValue));
}

void CCommSettings::ReadRetries(sCOMMZel_RETRIES* retries)
{
    for (int i = 0; i < kCommRetryCount; ++i)
        retries->*kRetryFields[i] =
            static_cast<LONG>(Read(kRetriesKey.c_str(), kRetries[i].name, kRetries[i].defaultValue));
}

void CCommSettings::ReadBrightData(sCOMMZel_BRIGHT_DATA* data)
{
    const LONG guf = static_cast<LONG>(Read(kBrightKey.c_str(), "GUF", 10));
    data->m_nGUF = guf > 0 ? guf : 10;
    data->m_nTSlot = static_cast<LONG>(Read(kBrightKey.c_str(), "TSlot", 100));
    data->m_nTttr = static_cast<LONG>(Read(kBrightKey.c_str(), "Tttr", 1));
}

void CCommSettings::StoreTimeouts(const sCOMMZel_TIMEOUTS& timeouts)
{
    for (int i = 0; i < kCommTimeoutCount; ++i)
        Store(kTimeoutsKey, kTimeouts[i], timeouts.*kTimeoutFields[i]);
}

void CCommSettings::StoreRetries(const sCOMMZel_RETRIES& retries)
{
    for (int i = 0; i < kCommRetryCount; ++i)
        Store(kRetriesKey, kRetries[i], retries.*kRetryFields[i]);
}

DWORD CCommSettings::TakeTryUSBFirst()
{
    // Taken at every port open: the hive file is rewritten only when the setting is not
    // already 0.
    DWORD stored = 1;
    const bool present = commreg::ReadDword(HKEY_LOCAL_MACHINE, kCommunicationsKey, "TryUSBFirst", &stored);
    if (!present || stored != 0)
        Write(kCommunicationsKey, "TryUSBFirst", 0, 0, 1);
    return Clamp(stored, 0, 1);
}

bool CCommSettings::MaxPDUSize(DWORD* value)
{
    return commreg::ReadDword(HKEY_LOCAL_MACHINE, kDebugCommKey, "MaxPDUSize", value);
}

DWORD CCommSettings::DoNotUseBrightModems()
{
    DWORD value = 0;
    commreg::ReadDword(HKEY_LOCAL_MACHINE, kDebugCommKey, "DoNotUseBrightModems", &value);
    return value;
}

WORD CCommSettings::PasswordMask()
{
    return static_cast<WORD>(Read(kCommunicationsKey, "PasswordMask", kDefaultPasswordMask));
}

const char* CCommSettings::TimeoutName(int index)
{
    return kTimeouts[index].name;
}
DWORD CCommSettings::TimeoutDefault(int index)
{
    return kTimeouts[index].defaultValue;
}
const char* CCommSettings::RetryName(int index)
{
    return kRetries[index].name;
}
DWORD CCommSettings::RetryDefault(int index)
{
    return kRetries[index].defaultValue;
}
