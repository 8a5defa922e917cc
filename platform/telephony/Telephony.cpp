// The default telephony service and the dialling translation.
#include "telephony/Telephony.h"

#include <atomic>
#include <cctype>

namespace
{

// Supplies the process-wide telephony service and turns canonical numbers into dial strings.
// Telephony() returns the service put in through SetTelephony, or the built-in one while that
// pointer is null. The built-in service hands its one fixed location to TelephonyTranslate, which
// reads country, area and subscriber number from left to right and picks the dialling prefix by
// comparing them with the location.
bool IsDialCharacter(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '*' || c == '#' || c == ',';
}

std::string DialCharacters(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (IsDialCharacter(c))
            out.push_back(c);
    return out;
}

class CDefaultTelephony final : public ITelephony
{
public:
    std::vector<TelephonyLine> Lines() override
    {
        return {{"Serial modem", 0, LINEMEDIAMODE_DATAMODEM, LINEFEATURE_MAKECALL}};
    }
    std::vector<TelephonyLocation> Locations() override { return {Location()}; }
    LONG CurrentLocation() override { return 0; }
    bool SetCurrentLocation(LONG permanentId) override { return permanentId == 0; }
    std::vector<TelephonyCountry> Countries() override
    {
        return {{"Austria", 43},
                {"Canada", 1},
                {"China", 86},
                {"France", 33},
                {"Germany", 49},
                {"Italy", 39},
                {"Japan", 81},
                {"Spain", 34},
                {"Switzerland", 41},
                {"United Kingdom", 44},
                {"United States of America", 1}};
    }
    bool Translate(LONG lineId, const std::string& canonical, std::string* displayable, std::string* dialable) override
    {
        // Both outputs stay untouched on failure, since TelephonyTranslate writes its result only
        // once the whole number has parsed.
        if (lineId != 0 || !TelephonyTranslate(Location(), canonical, dialable))
            return false;
        *displayable = canonical;
        return true;
    }
    bool DialingProperties(LONG) override { return false; }

private:
    // With country "1" and no area code, "+49 (89) 1234" dials "0049891234", and "+1 (212) 555"
    // dials "0212555", because any given area differs from the empty one.
    static TelephonyLocation Location() { return {"Default location", 0, "1", ""}; }
};

CDefaultTelephony g_defaultTelephony;
// Not owned: an installed service must outlive its use here and every reference Telephony() gave
// out.
std::atomic<ITelephony*> g_telephony{nullptr};

} // namespace

ITelephony& Telephony()
{
    ITelephony* service = g_telephony.load();
    return service != nullptr ? *service : g_defaultTelephony;
}

void SetTelephony(ITelephony* pService)
{
    g_telephony = pService;
}

bool TelephonyTranslate(const TelephonyLocation& location, const std::string& canonical, std::string* dialable)
{
    if (canonical.size() < 2 || canonical[0] != '+')
        return false;
    size_t at = 1;
    std::string country;
    while (at < canonical.size() && std::isdigit(static_cast<unsigned char>(canonical[at])) != 0)
        country.push_back(canonical[at++]);
    // A space must end the country digits: "+491234" and "+49(89) 1234" are both refused.
    if (country.empty() || at >= canonical.size() || canonical[at] != ' ')
        return false;
    ++at;
    std::string area;
    if (at < canonical.size() && canonical[at] == '(')
    {
        const size_t close = canonical.find(')', at);
        if (close == std::string::npos)
            return false;
        area = DialCharacters(canonical.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    // The filter also drops the leading space and separators, so " 12-34" becomes "1234".
    const std::string number = DialCharacters(canonical.substr(at));
    if (number.empty())
        return false;
    // Codes are compared as text, not as numbers.
    if (country != location.countryCode)
        *dialable = "00" + country + area + number;
    else if (!area.empty() && area != location.areaCode)
        *dialable = "0" + area + number;
    else
        *dialable = number;
    return true;
}
