// The call patterns the flat functions share: the chart pause guard, the language dispatch
// of the network grid functions and the object-kind ranges of the table functions.
#pragma once

#include "ExecVerbs.h"

#include <utility>

// The object-kind ranges of the table functions.
enum class ExecKind
{
    Pou,
    Sym,
    Cht,
    Db,
    Wiz,
    Other,
};

constexpr ExecKind ExecKindOf(Pd_IDType kind)
{
    if (kind >= 1000 && kind <= 1004)
        return ExecKind::Pou;
    if (kind >= 3000 && kind <= 3003)
        return ExecKind::Sym;
    if (kind >= 4000 && kind <= 4002)
        return ExecKind::Cht;
    if (kind >= 5000 && kind <= 5002)
        return ExecKind::Db;
    if (kind >= 7000 && kind <= 7014)
        return ExecKind::Wiz;
    return ExecKind::Other;
}

// How the chart pause guard ends a successful edit: with the status of the resume (most
// edits), or with the edit's own status (the trend row).
enum class ExecResume
{
    Reported,
    Ignored,
};

// Runs a chart edit with the chart status loop paused around it when it is running. The
// chart is resumed on every path once it was paused, also when the edit fails or throws, so
// a failing edit never leaves the status display frozen. Returns the filtered status: the
// first failure, else (Reported) the resume's status or (Ignored) the edit's.
template <class Edit> long ExecChartPauseGuard(ExecResume resume, Edit&& edit)
{
    int on = 0;
    long status = ExecRetrieve().SRV_CHT_IsStatusOn(on);
    if (status != 0)
        return FilterStatus(status);
    if (on)
    {
        status = ExecStore().SRV_CHT_PauseChart(1);
        if (status != 0)
            return FilterStatus(status);
    }
    try
    {
        status = std::forward<Edit>(edit)();
    }
    catch (...)
    {
        if (on)
            ExecStore().SRV_CHT_PauseChart(0);
        throw;
    }
    if (on)
    {
        const long resumed = ExecStore().SRV_CHT_PauseChart(0);
        if (status == 0 && resume == ExecResume::Reported)
            status = resumed;
    }
    return FilterStatus(status);
}

// The language of the program editor, or the failing status of the question.
struct ExecLanguage
{
    long status = 0;
    LANGUAGE language = PD_LANG_NONE;
};

inline ExecLanguage ExecAskLanguage()
{
    ExecLanguage answer;
    answer.status = ExecRetrieve().SRV_PRJ_GetLang(answer.language);
    return answer;
}

// The language dispatch: FBD and LAD call their verb, STL answers stl(), any other language
// is not served. A failing language question ends the call with its status.
template <class Fbd, class Lad, class Stl> long ExecDispatchLanguage(Fbd&& fbd, Lad&& lad, Stl&& stl)
{
    const ExecLanguage asked = ExecAskLanguage();
    if (asked.status != 0)
        return FilterStatus(asked.status);
    switch (asked.language)
    {
    case PD_LANG_FBD:
        return FilterStatus(std::forward<Fbd>(fbd)());
    case PD_LANG_LAD:
        return FilterStatus(std::forward<Lad>(lad)());
    case PD_LANG_STL:
        return FilterStatus(std::forward<Stl>(stl)());
    default:
        return FilterStatus(EXEC_KIND_NOT_SERVED);
    }
}

template <class Fbd, class Lad> long ExecDispatchLanguage(Fbd&& fbd, Lad&& lad)
{
    return ExecDispatchLanguage(std::forward<Fbd>(fbd), std::forward<Lad>(lad), [] { return 0L; });
}

// Copies a text into a caller's buffer of the given size, always terminated. A text that
// does not fit is cut and reported with EXEC_BUFFER_TOO_SMALL; a buffer of size 0 gets nothing.
long ExecCopyText(const CString& text, char* buffer, size_t size);
