// EXSBSettings: reading the system block's machine-wide settings through the declared
// local-machine registry tree.
#include "Ifaceset/sysblock/EXSBSettings.h"

#include "Ifaceset/object/IfacesetModule.h"

#include <Regcommon/CRegDeclHive.h>
#include <Regcommon/CRegDeclInt.h>

namespace
{

constexpr const char* COMMON_KEY = "Software\\Halvren\\Brunnel\\Common";

// The key below the common key of the local-machine tree; null without a tree.
CRegDeclKey* CommonChildKey(const char* path1, const char* path2 = nullptr)
{
    auto* pHive = static_cast<CRegDeclHive*>(IfacesetGetLocalMachineRoot());
    if (pHive == nullptr)
        return nullptr;
    CRegDeclKey* pKey = pHive->GetChildKey(COMMON_KEY);
    if (pKey != nullptr)
        pKey = pKey->GetChildKey(path1);
    if (pKey != nullptr && path2 != nullptr)
        pKey = pKey->GetChildKey(path2);
    return pKey;
}

} // namespace

EXSBTimingOverride EXSBSettings::ReadTimingOverride()
{
    EXSBTimingOverride values;
    CRegDeclKey* pKey = CommonChildKey("Communications", "SDBParams");
    if (pKey == nullptr)
        return values;
    pKey->ReadCache();
    values.m_nOverride = pKey->ReadIntValue("Override", values.m_nOverride);
    values.m_nPortTslot[0] = pKey->ReadIntValue("Port0Tslot", values.m_nPortTslot[0]);
    values.m_nPortTslot[1] = pKey->ReadIntValue("Port1Tslot", values.m_nPortTslot[1]);
    values.m_nPortTtrMul[0] = pKey->ReadIntValue("Port0TtrMul", values.m_nPortTtrMul[0]);
    values.m_nPortTtrMul[1] = pKey->ReadIntValue("Port1TtrMul", values.m_nPortTtrMul[1]);
    return values;
}

WORD EXSBSettings::GetPasswordKey()
{
    CRegDeclKey* pKey = CommonChildKey("SystemBlock");
    if (pKey == nullptr)
        return DEFAULT_PASSWORD_KEY;
    return static_cast<WORD>(pKey->ReadIntValue("PasswordKey", DEFAULT_PASSWORD_KEY));
}

CString EXSBSettings::GetDefaultPassword()
{
    CString text(DEFAULT_PASSWORD);
    CRegDeclKey* pKey = CommonChildKey("SystemBlock");
    if (pKey != nullptr)
        pKey->ReadStringValue("DefaultPassword", text, DEFAULT_PASSWORD);
    return text;
}
