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

    ~CConnectionRecord();

    // Reads the entry `key`; S_FALSE when it does not exist (the record stays cleared).
    HRESULT Load(const std::string& key);
    // Writes the record to its entry, taking the next free "Listing%d" for a new one.
    HRESULT Save();

    // The connection records (category 1) in entry order.
    static std::vector<std::string> Keys();
};
