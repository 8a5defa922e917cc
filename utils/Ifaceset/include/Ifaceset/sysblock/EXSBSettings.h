// EXSBSettings: the machine-wide settings that the system-block pages read: the override of
// the bus timing in the port parameters, and the password scramble key and default password.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

// The values of the key "SDBParams" below "Communications" of the common key.
struct EXSBTimingOverride
{
    int m_nOverride = 0;
    int m_nPortTslot[2] = {100, 100};
    int m_nPortTtrMul[2] = {1, 1};
};

// Every setting is read through the local-machine root of the registry declarations
// (IfacesetGetLocalMachineRoot, a CRegDeclHive); without a root, or where the registry
// holds no value, a setting reads as its default. The key and the default password live in
// the key "SystemBlock" of the common key, values "PasswordKey" and "DefaultPassword"; they
// must be the same on every machine that talks to the same controllers.
class EXSBSettings final
{
public:
    static constexpr WORD DEFAULT_PASSWORD_KEY = 0x5A3C;
    // Eight blanks: the padded empty password.
    static constexpr const char* DEFAULT_PASSWORD = "        ";

    // Reads the key's cached values again from the registry, then gives them.
    static EXSBTimingOverride ReadTimingOverride();
    // The low 16 bits of "PasswordKey".
    static WORD GetPasswordKey();
    // "DefaultPassword" as stored (the page upper-cases and pads it).
    static CString GetDefaultPassword();
};
