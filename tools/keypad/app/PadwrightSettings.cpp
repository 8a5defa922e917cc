// PadwrightSettings: reading and writing the keypad editor's registry values.
#include "PadwrightSettings.h"

#include <registry/Registry.h>

#include <string>

namespace
{

std::string UserPath(const char* pszKey)
{
    std::string path = kPadwrightUserKey;
    // A null or empty key means the program's own key, without a trailing backslash.
    if (pszKey != nullptr && *pszKey != '\0')
        path += std::string("\\") + pszKey;
    return path;
}

} // namespace

CRDCLg_oRegCUser::CRDCLg_oRegCUser()
{
    SetRootKey(HKEY_CURRENT_USER);
    FinishDeclaration();
}

int CRDCLg_oRegCUser::ReadInt(const char* pszKey, const char* pszName, int nDefault, bool* pbFound)
{
    int nValue = nDefault;
    const LONG nResult = QueryInt(UserPath(pszKey).c_str(), pszName, nValue, nDefault);
    // Lets the caller tell a stored value that equals the default from a missing one.
    if (pbFound != nullptr)
        *pbFound = nResult == ERROR_SUCCESS;
    // Set again so that the result does not depend on what a failed query leaves in nValue.
    if (nResult != ERROR_SUCCESS)
        nValue = nDefault;
    return nValue;
}

void CRDCLg_oRegCUser::WriteInt(const char* pszKey, const char* pszName, int nValue)
{
    // The qualifier is needed: this method hides the base's WriteInt of the same parameters, and a
    // plain call would call itself without end.
    CRegDeclHive::WriteInt(UserPath(pszKey).c_str(), pszName, nValue);
}

CString CRDCLg_oRegCUser::ReadText(const char* pszKey, const char* pszName, const char* pszDefault)
{
    CString value;
    if (!ReadString(UserPath(pszKey).c_str(), pszName, value, pszDefault))
        value = pszDefault;
    return value;
}

void CRDCLg_oRegCUser::WriteText(const char* pszKey, const char* pszName, const CString& text)
{
    WriteString(UserPath(pszKey).c_str(), pszName, text.GetString());
}

CRDCLg_oRegLMach::CRDCLg_oRegLMach()
{
    SetRootKey(HKEY_LOCAL_MACHINE);
    FinishDeclaration();
}

CString CRDCLg_oRegLMach::ReadPath(const char* pszName, const char* pszDefault)
{
    CString value;
    // The same relative key as the user's settings, but looked up under the machine root set in
    // the constructor.
    ReadString((std::string(kPadwrightUserKey) + "\\General\\Paths").c_str(), pszName, value, pszDefault);
    return value;
}

int CRDCLg_oRegLMach::ReadDebugInt(const char* pszName, int nDefault)
{
    int nValue = nDefault;
    const char* pszPath = "Software\\Halvren\\Brunnel\\Common\\Debug";
    // Any result but success leads to the write, so this read can change the machine's tree. Once
    // a first call with default 0 has stored 0, a later call with default 5 returns 0.
    if (QueryInt(pszPath, pszName, nValue, nDefault) != ERROR_SUCCESS)
    {
        // Declared with its default when absent.
        nValue = nDefault;
        WriteInt(pszPath, pszName, nDefault);
    }
    return nValue;
}
