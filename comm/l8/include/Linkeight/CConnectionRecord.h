// CConnectionRecord: one modem connection of the phone book ("Listing%d" under the phone-book
// key), with its password and PIN stored sealed (CSecretStore). A record whose secrets are
// still in the earlier stored form is stored again sealed when it is first read.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <vector>

inline constexpr const char* kPhoneBookKey = "Software\\Halvren\\Brunnel\\Common\\General\\PhoneBook";

struct CConnectionRecord
{
    std::string m_key; // "Listing%d"; empty for a new record
    std::string m_name;
    std::string m_phoneNumber;
    std::string m_dialable;
    LONG m_lineId = -1;
    DWORD m_10bitTimeout = 7000;
    DWORD m_11bitTimeout = 4000;
    DWORD m_connectionType = 0; // 1 telephone, 3 radio, 4 cellular
    DWORD m_savePassword = 0;
    std::string m_password; // clear, in memory only
    DWORD m_useCell = 0;
    std::string m_pinCommand = "+CPIN=";
    std::string m_pin; // clear, in memory only
    DWORD m_cellTimeout = 60;
    DWORD m_cellPostAuthTimeout = 0;
    DWORD m_useDialingRules = 0;
    std::string m_areaCode;    // kept only while the dialling rules apply
    std::string m_countryCode; // kept only while the dialling rules apply
    DWORD m_saveCallback = 0;
    std::string m_callbackNumber;
    std::string m_dialedNumber; // the number last dialled
    std::string m_lineName;     // "LineIDName": the local modem line's name
    DWORD m_is11bit = 0;        // the 11-bit character frame (even parity)
    LONG m_locationId = -1;     // the dialling location
    // Radio modems only.
    DWORD m_radioBaudRate = 1; // eCOMMZel_RADIO_BAUDRATES
    DWORD m_radioParity = 1;   // eCOMMZel_RADIO_PARITIES
    DWORD m_radioComPort = 1;
    DWORD m_radioUseDcd = 0;
    DWORD m_radioUseRtsCts = 0;

    // Set while the wizard edits a connection that does not exist yet: Save then makes a new
    // entry whatever key the record holds.
    static bool s_bNew;
    static void SetNew(bool isNew) { s_bNew = isNew; }

    std::string GetName() const { return m_name; }
    std::string GetPhoneNumber() const { return m_phoneNumber; }
    std::string GetAreaCode() const { return m_areaCode; }
    std::string GetCountryCode() const { return m_countryCode; }
    std::string GetPassword() const { return m_password; }
    std::string GetCallbackNumber() const { return m_callbackNumber; }
    std::string GetPinCommand() const { return m_pinCommand; }
    std::string GetPin() const { return m_pin; }

    ~CConnectionRecord();

    // Reads the entry `key`; S_FALSE when it does not exist (the record stays cleared).
    HRESULT Load(const std::string& key);
    // Writes the record to its entry, taking the next free "Listing%d" for a new one, and
    // makes it the current connection (and the default one when there is none).
    HRESULT Save();
    // Reads the phone book's current connection.
    HRESULT LoadCurrent();

    // The connection records (category 1) in entry order.
    // Whether a connection record (category 1) carries exactly this name.
    static bool FindByName(const std::string& name);
    // The name of the connection record in entry `key`; empty when the entry is not one.
    static std::string NameOf(const std::string& key);
    // The entry of the connection record named exactly `name`; empty when none.
    static std::string KeyOfName(const std::string& name);
    // The phone book's "CurrentConnection" and "DefaultConnection" values.
    static std::string CurrentConnection();
    static std::string DefaultConnection();
    static HRESULT SetCurrentConnection(const std::string& key, bool alsoDefault);
    // The default connection alone (empty: none).
    static HRESULT SetDefaultConnection(const std::string& key);
    // Removes the entry `key`; S_FALSE when it does not exist.
    static HRESULT Remove(const std::string& key);
    // Writes one DWORD value of an existing entry (the dialling location, the line).
    static HRESULT SetEntryValue(const std::string& key, const char* name, DWORD value);

    static std::vector<std::string> Keys();
};
