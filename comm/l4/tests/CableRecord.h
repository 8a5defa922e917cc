// The access point of the link-layer tests: a cable at 38.4 kbit/s with the default
// time-outs, a short quiet time and a receive allowance that a loaded test machine meets.
#pragma once

#include "CCommSettings.h"
#include "L4Codes.h"

#include <cstring>

inline sCOMMZel_AP_DATA CableRecord(LONG comPort = 7)
{
    sCOMMZel_AP_DATA record{};
    std::strcpy(record.m_szName, "PC/Tarvic cable(Tarvic)");
    record.m_eDeviceType = eCOMMZel_DEVICE_TYPE_Tarvic_CABLE;
    record.m_eProtocol = eCOMMZel_PROTOCOL_Tarvic;
    record.m_eBaudRate = eCOMMZel_BAUDRATE_38_4K;
    record.m_nLocalAddr = 0;
    record.m_nComPort = comPort;
    CCommSettings::ReadTimeouts(&record.m_sTimeouts);
    CCommSettings::ReadRetries(&record.m_sRetries);
    record.m_sTimeouts.Tarvic_SERIAL_QUIET = 1;
    record.m_sTimeouts.RCV_Tarvic_SERIAL_CHAR_DELAY = 600;
    return record;
}
