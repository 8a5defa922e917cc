/*
 * Runs a test body under several C locales in turn, through a scope object whose constructor saves
 * the current locale and whose destructor puts it back.
 */
#include "testing/TestLocale.h"

#include <gtest/gtest.h>

#include <clocale>

namespace testing_locale
{

ScopedLocale::ScopedLocale(const char* name)
{
    // The name is copied because the next setlocale call may overwrite the returned string.
    if (const char* current = std::setlocale(LC_ALL, nullptr))
        m_previous = current;
    m_selected = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale()
{
    if (m_selected)
        std::setlocale(LC_ALL, m_previous.empty() ? "C" : m_previous.c_str());
}

void ForEachNumberLocale(const std::function<void(const char* locale)>& body)
{
    static const char* const locales[] = {"C", "de_DE.UTF-8", "fr_FR.UTF-8"};
    std::string missing;
    for (const char* locale : locales)
    {
        const ScopedLocale scope(locale);
        if (!scope.Selected())
        {
            missing += missing.empty() ? locale : std::string(", ") + locale;
            continue;
        }
        SCOPED_TRACE(std::string("locale ") + locale);
        body(locale);
    }
    // Skipping comes last, so the locales that are present have already been tried.
    if (!missing.empty())
        GTEST_SKIP() << "This machine lacks the locale(s) " << missing
                     << " ('make deps' generates them): only the other locales were tried.";
}

} // namespace testing_locale
