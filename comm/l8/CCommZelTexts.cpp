// The connection server's error texts: the status code's text in the caller's language.
#include "CCommZel.h"

#include <Linkeight/CCommZelSettings.h>

#include <texts/Resbroker.h>
#include <win/CodePage.h>
#include <win/TaskMem.h>

#include <cstring>

namespace
{

// The languages the server speaks, in the order they are tried, and their text files.
struct LanguageName
{
    LONG locale;
    const char* code;
};
constexpr LanguageName kLanguages[] = {
    {1033, "en"}, {1031, "de"}, {1034, "es"}, {1036, "fr"}, {1040, "it"}, {2052, "zh"},
};

constexpr size_t kMaxTextLength = 1000;
constexpr const char* kNoText = "Translation Required!";

} // namespace

HRESULT CCommZel::LoadLanguages()
{
    // The declared language names exist from here on, with their defaults where missing.
    commzelsettings::SaveLanguages();
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_languages.clear();
    m_defaultLanguage.clear();
    for (const LanguageName& language : kLanguages)
    {
        const bool present = Resbroker_HasLanguage(language.code) != FALSE;
        m_languages.push_back({language.locale, present ? language.code : std::string()});
        if (present && m_defaultLanguage.empty())
            m_defaultLanguage = language.code;
    }
    return m_defaultLanguage.empty() ? eCOMMZel_ERROR_NO_LANGUAGES_FOUND : S_OK;
}

HRESULT CCommZel::GetErrorString(LONG lLocaleID, HRESULT hrErrCode, WCHAR** ppszError)
{
    if (ppszError == nullptr)
        return E_POINTER;
    return Frame(
        [&]() -> HRESULT
        {
            std::string language;
            {
                std::lock_guard<std::recursive_mutex> hold(m_lock);
                language = m_defaultLanguage;
                for (const LanguageRow& row : m_languages)
                    if (row.locale == lLocaleID && !row.code.empty())
                    {
                        language = row.code;
                        break;
                    }
            }
            std::string text;
            if (language.empty() || !Resbroker_GetStringInLanguage(language.c_str(), hrErrCode, text))
                text = kNoText;
            if (text.size() > kMaxTextLength)
                text.resize(kMaxTextLength);
            const std::u16string wide = ZelToUtf16(text);
            auto* out = static_cast<WCHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
            if (out == nullptr)
                return E_OUTOFMEMORY;
            std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
            *ppszError = out;
            return S_OK;
        });
}

HRESULT CCommZel::SetDefaultLocale(LONG lLocaleID)
{
    return Frame(
        [&]() -> HRESULT
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            bool any = false;
            for (const LanguageRow& row : m_languages)
            {
                if (row.code.empty())
                    continue;
                any = true;
                if (row.locale == lLocaleID)
                {
                    m_defaultLanguage = row.code;
                    return S_OK;
                }
            }
            return any ? eCOMMZel_ERROR_LOCALE_NOT_SET : eCOMMZel_ERROR_NO_LANGUAGES_FOUND;
        });
}
