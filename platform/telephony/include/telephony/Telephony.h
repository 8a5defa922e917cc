// The telephony service as the modem dialogs use it: the installed lines with their media
// modes and features, the dialling locations with the current one, the country list and the
// translation of a canonical number ("+49 (89) 1234") into what a line dials. The process has
// one service; a test puts in its own. The default service knows one data-modem line (the
// access point's modem) and one dialling location; it has no dialling-properties program.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <vector>

inline constexpr DWORD LINEMEDIAMODE_DATAMODEM = 0x10;
inline constexpr DWORD LINEFEATURE_MAKECALL = 0x8;

struct TelephonyLine
{
    std::string name;
    LONG deviceIndex = 0;
    DWORD mediaModes = 0;
    DWORD features = 0;
};

struct TelephonyLocation
{
    std::string name;
    LONG permanentId = 0;
    std::string countryCode; // decimal
    std::string areaCode;
};

struct TelephonyCountry
{
    std::string name;
    int code = 0;
};

class ITelephony
{
public:
    virtual ~ITelephony() = default;
    // The lines whose capabilities can be read.
    virtual std::vector<TelephonyLine> Lines() = 0;
    virtual std::vector<TelephonyLocation> Locations() = 0;
    virtual LONG CurrentLocation() = 0;
    virtual bool SetCurrentLocation(LONG permanentId) = 0;
    virtual std::vector<TelephonyCountry> Countries() = 0;
    // The displayable and dialable forms of a canonical number for a line, as the current
    // location dials; false when the line is unknown or the number cannot be translated.
    virtual bool Translate(LONG lineId, const std::string& canonical, std::string* displayable,
                           std::string* dialable) = 0;
    // Runs the dialling-properties program for a line; false when there is none or it failed.
    virtual bool DialingProperties(LONG lineId) = 0;
};

// The process's service (never null) and its replacement (null: the default service again).
ITelephony& Telephony();
void SetTelephony(ITelephony* pService);

// Whether a line carries data calls: data-modem media mode and the make-call feature.
inline bool IsDataModemLine(const TelephonyLine& line)
{
    return (line.mediaModes & LINEMEDIAMODE_DATAMODEM) != 0 && (line.features & LINEFEATURE_MAKECALL) != 0;
}

// The translation a location applies to a canonical number: the same country and area dial
// the subscriber number, the same country and another area dial "0", the area code and the
// number, another country dials "00", the country code, the area code and the number. Only
// dial characters (digits, "*", "#", ",") remain. False when `canonical` is not "+<country>
// [(<area>)] <number>".
bool TelephonyTranslate(const TelephonyLocation& location, const std::string& canonical, std::string* dialable);
