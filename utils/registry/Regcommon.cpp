// The library's static state: the class-wide declaration bookkeeping, the two common
// settings trees (built at load, written back at unload) and the language functions.
#include "Regcommon/Regcommon.h"

#include <afx/CArray.h>
#include <registry/Registry.h>

// The bookkeeping is defined before the trees in this one file, so that it is built
// before them and destroyed after them.
CRegDeclHive* CRegDeclHive::s_pHive = nullptr;
CRegDeclObjectArray CRegDeclHive::s_aHives;
CRegDeclObjectArray CRegDeclHive::s_aChildren;
CRegDeclObjectArray CRegDeclHive::s_aParentStack;

CRDCLg_oRegCmnCUser::CRDCLg_oRegCmnCUser()
{
    SetRootKey(HKEY_CURRENT_USER);
    s_aChildren.SetIndex(0);
    BindNext();  // Software\Halvren\Brunnel\Common
    BindNext();  //   Languages
    BindNext();  //     CurrentLangId
    EndKey();    //
    BindNext();  //   Regional
    BindNext(4); //     Date, Time, System, Decimal
    EndKey();    //
    BindNext();  //   Settings
    BindNext();  //     CurrentMnemonic
    EndKey();    //
    EndKey();    //
    FinishDeclaration();
}

CRDCLg_oRegCmnLMach::CRDCLg_oRegCmnLMach()
{
    SetRootKey(HKEY_LOCAL_MACHINE);
    s_aChildren.SetIndex(0);
    BindNext(); // Software\Halvren\Brunnel\Common
    BindNext(); //   Languages
    BindNext(); //     NumLanguages
    for (int language = 1; language <= 7; ++language)
    {
        BindNext();  //     Language<n>
        BindNext(3); //       Description, FileExtension, LangId
        EndKey();
    }
    EndKey();
    EndKey();
    FinishDeclaration();
}

namespace
{

CRDCLg_oRegCmnCUser g_oRegCmnCUser;
CRDCLg_oRegCmnLMach g_oRegCmnLMach;

CRDCLg_oRegCmnCUser* g_pCmnCUser = nullptr;
CRDCLg_oRegCmnLMach* g_pCmnLMach = nullptr;

// Records the trees' addresses once both are built, and forgets them before they go.
struct CmnTreesAttach final
{
    CmnTreesAttach()
    {
        g_pCmnCUser = &g_oRegCmnCUser;
        g_pCmnLMach = &g_oRegCmnLMach;
    }
    ~CmnTreesAttach()
    {
        g_pCmnCUser = nullptr;
        g_pCmnLMach = nullptr;
    }
    CmnTreesAttach(const CmnTreesAttach&) = delete;
    CmnTreesAttach& operator=(const CmnTreesAttach&) = delete;
};
CmnTreesAttach g_cmnTreesAttach;

constexpr DWORD kDefaultLangId = 1033;

CRegDeclKey* LanguagesKey()
{
    return g_pCmnLMach != nullptr ? &g_pCmnLMach->m_Common.m_Languages : nullptr;
}

// The number of installed languages as cached when the tree was built.
int InstalledCount()
{
    return g_pCmnLMach != nullptr ? g_pCmnLMach->m_Common.m_Languages.m_NumLanguages.m_nValue : 0;
}

CRegDeclKey* LanguageKey(int number)
{
    CRegDeclKey* languages = LanguagesKey();
    return languages != nullptr ? languages->GetChildKeyFormName("Language%d", number) : nullptr;
}

DWORD LangIdOf(CRegDeclKey* language)
{
    return static_cast<DWORD>(language->ReadIntValue("LangId", static_cast<int>(kDefaultLangId)));
}

CString StringOf(CRegDeclKey* language, LPCSTR name)
{
    CString text;
    language->ReadStringValue(name, text, "");
    return text;
}

} // namespace

CRDCLg_oRegCmnCUser* GetCmnCUser()
{
    return g_pCmnCUser;
}

CRDCLg_oRegCmnLMach* GetCmnLMach()
{
    return g_pCmnLMach;
}

int REG_GetInstalledLanguages(CDWordArray* languages)
{
    if (languages == nullptr)
        return 0;
    const int count = InstalledCount();
    for (int number = 1; number <= count; ++number)
    {
        CRegDeclKey* language = LanguageKey(number);
        languages->Add(language != nullptr ? LangIdOf(language) : kDefaultLangId);
    }
    return 1;
}

CString REG_LangIDToLangChar(DWORD langId)
{
    const int count = InstalledCount();
    for (int number = 1; number <= count; ++number)
    {
        CRegDeclKey* language = LanguageKey(number);
        if (language != nullptr && LangIdOf(language) == langId)
            return StringOf(language, "FileExtension");
    }
    return CString("B");
}

int REG_LangIDToIndex(DWORD langId)
{
    const int count = InstalledCount();
    for (int number = 1; number <= count; ++number)
    {
        CRegDeclKey* language = LanguageKey(number);
        if (language != nullptr && LangIdOf(language) == langId)
            return number;
    }
    return 2;
}

DWORD REG_LangCharToLangID(CString langChar)
{
    const int count = InstalledCount();
    for (int number = 1; number <= count; ++number)
    {
        CRegDeclKey* language = LanguageKey(number);
        if (language != nullptr && StringOf(language, "FileExtension") == langChar)
            return LangIdOf(language);
    }
    return kDefaultLangId;
}

CString REG_GetLangString(int index)
{
    // Language keys are numbered from 1: a negative index names no language, and must not
    // declare (and so create) a key for it.
    if (index < 0)
        return CString();
    CRegDeclKey* language = LanguageKey(index + 1);
    return language != nullptr ? StringOf(language, "Description") : CString();
}

DWORD REG_GetLangId(int number)
{
    if (number < 1)
        return kDefaultLangId;
    CRegDeclKey* language = LanguageKey(number);
    return language != nullptr ? LangIdOf(language) : kDefaultLangId;
}
