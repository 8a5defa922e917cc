// The locales the number tests run under: "C", and a German and a French one, whose decimal
// separator is a comma. A test selects them itself, so that it does not depend on the locale of
// the run.
#pragma once

#include <functional>
#include <string>

namespace testing_locale
{

// Selects `name` for the whole C library (LC_ALL) for as long as it lives and then restores
// the locale that was in force.
class ScopedLocale final
{
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    // False when this machine lacks the locale (the previous one stays in force).
    bool Selected() const { return m_selected; }

private:
    std::string m_previous;
    bool m_selected = false;
};

// Runs `body` under "C", "de_DE.UTF-8" and "fr_FR.UTF-8" in turn, each with a trace naming it.
// A locale this machine lacks is not run: the test is then marked skipped with a message that
// names the missing locales (`make deps` generates them), after its other halves have run.
void ForEachNumberLocale(const std::function<void(const char* locale)>& body);

} // namespace testing_locale
