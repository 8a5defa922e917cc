// PadwrightSettings: the keypad editor's two declared registry trees: the user's settings of
// the program (window placement, family, print values) and the machine's paths.
#pragma once

#include <Regcommon/CRegDeclHive.h>

#include <afx/CString.h>

inline constexpr char kPadwrightUserKey[] = "Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35";

class CRDCLg_oRegCUser final : public CRegDeclHive
{
public:
    CRDCLg_oRegCUser();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegCUser() override { BeginFinalWrites(); }
    // The integer under the key (relative to the program's key); the default when absent.
    // *pbFound tells whether the value was there.
    int ReadInt(const char* pszKey, const char* pszName, int nDefault, bool* pbFound = nullptr);
    void WriteInt(const char* pszKey, const char* pszName, int nValue);
    // The string under the key, or the default when absent.
    CString ReadText(const char* pszKey, const char* pszName, const char* pszDefault);
    void WriteText(const char* pszKey, const char* pszName, const CString& text);
};

class CRDCLg_oRegLMach final : public CRegDeclHive
{
public:
    CRDCLg_oRegLMach();
    // Its values save themselves as they go: in one write of the hive.
    ~CRDCLg_oRegLMach() override { BeginFinalWrites(); }
    CString ReadPath(const char* pszName, const char* pszDefault);
    int ReadDebugInt(const char* pszName, int nDefault);
};
