// Texts of the connection server's dialogs.
#include <CommZelUi/CLangString.h>

#include <registry/Registry.h>
#include <texts/Resbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/CWnd.h>
#include <ui/windows/UiTypes.h>
#include <ui/controls/ZelItemText.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

HLANGLIB g_hLangLib;

namespace
{

struct LocaleLanguage
{
    LONG locale;
    const char* code;
};
constexpr LocaleLanguage kLocaleLanguages[] = {
    {1033, "en"}, {1031, "de"}, {1034, "es"}, {1036, "fr"}, {1040, "it"}, {2052, "zh"},
};

constexpr const char* kNoTranslation = "Translation Required!";
// The longest text a dialog loads.
constexpr int kLangStringMax = 1000;

} // namespace

HLANGLIB CommZelLanguageOfLocale(LONG lLocaleID)
{
    // A language id (0x407) and its locale (1031) are the same number.
    for (const LocaleLanguage& language : kLocaleLanguages)
        if (language.locale == lLocaleID && Resbroker_HasLanguage(language.code))
            return language.code;
    return Resbroker_HasLanguage("en") ? HLANGLIB("en") : HLANGLIB();
}

int CommZelTextId(UINT nID)
{
    return (nID & 0x80000000u) != 0 ? static_cast<int>(nID) : COMMZEL_TEXT_BASE + static_cast<int>(nID);
}

CLangString::CLangString(const HLANGLIB& hLib, UINT nID)
{
    std::string text;
    if (hLib.empty() || !Resbroker_GetStringInLanguage(hLib.c_str(), CommZelTextId(nID), text))
        text = kNoTranslation;
    if (text.size() >= static_cast<size_t>(kLangStringMax))
        text.resize(kLangStringMax - 1);
    CString::operator=(text);
}

CString CLangString::Format(const HLANGLIB& hLib, UINT nID, const CString& arg)
{
    // The argument goes in as text: a text never acts as a format of its own.
    CString text = CLangString(hLib, nID);
    for (const char* mark : {"%d", "%s", "%u"})
    {
        const int at = text.Find(mark);
        if (at >= 0)
            return text.Left(at) + arg + text.Mid(at + 2);
    }
    return text;
}

void CommZelSetItemString(CWnd& dialog, int nCtrlID, const CString& text)
{
    ZelSetItemText(dialog, nCtrlID, text);
}

CString CommZelGetItemString(CWnd& dialog, int nCtrlID)
{
    return ZelGetItemText(dialog, nCtrlID);
}

void CommZelSetItemText(CWnd& dialog, int nCtrlID, const HLANGLIB& hLib, UINT nID)
{
    CommZelSetItemString(dialog, nCtrlID, CLangString(hLib, nID));
}

void CommZelSetCaption(CWnd& window, const HLANGLIB& hLib, UINT nID)
{
    window.SetWindowText(CLangString(hLib, nID));
}

int CommZelMessage(const CString& text, UINT nType, const CString& caption)
{
    return AfxMessageBox(text, nType, caption);
}

std::string LoadLanguageString(UINT nID)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvren\\Brunnel\\Common\\Languages", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    DWORD type = 0, langId = 0, size = sizeof langId;
    const bool found = RegQueryValueExA(key, "CurrentLangId", nullptr, &type, reinterpret_cast<BYTE*>(&langId),
                                        &size) == ERROR_SUCCESS &&
                       type == REG_DWORD;
    RegCloseKey(key);
    if (!found)
        return {};
    // Only the language the setting names: no fallback to another one.
    for (const LocaleLanguage& language : kLocaleLanguages)
        if (language.locale == static_cast<LONG>(langId))
        {
            std::string text;
            if (Resbroker_GetStringInLanguage(language.code, CommZelTextId(nID), text))
                return text.size() > 4095 ? text.substr(0, 4095) : text;
            return {};
        }
    return {};
}
