// HbReporter: enters the module's failures into the host's error log and turns a failure code
// into the result that the exported functions return.
#pragma once

#include <win/WinTypes.h>

#include <string>
#include <vector>

// Catalogue of the host's common messages (codes below 768) and of the module's own.
inline constexpr const char* kHbCommonCatalogue = "cmnerr";
inline constexpr const char* kHbOwnCatalogue = "OM Fremd";
// The host's common message for a file that is not one of the module's or of another
// version: also for a table file that could be read only in part.
inline constexpr LONG kHbDamagedFile = 87;
// The user's Yes to a message that asks.
inline constexpr LONG kHbAnswerYes = 6;

class HbReporter final
{
public:
    static HbReporter& Instance();

    // Report and map: 0 and negative codes pass unreported; 1 to 767 are logged in the common
    // catalogue with the module name as first insert and give -1; from 768 on they are logged
    // in the own catalogue with the code's help id and give 768 - code below 1792 and the code
    // itself from 1792 on.
    LONG Report(LONG code);
    LONG ReportWithText(LONG code, const std::string& text);
    LONG ReportWithNumberAndText(LONG code, LONG number, const std::string& text);
    LONG ReportWithInserts(LONG code, const std::vector<std::string>& inserts);

    // The help id of a message, 0 when it has none.
    static LONG HelpId(LONG code);
    // The mapping of Report without logging.
    static LONG MapResult(LONG code);

    LONG GetErrorMode() const { return m_mode; }
    // One level only: a second push forgets the mode before the first.
    void PushErrorMode(LONG mode)
    {
        m_previous = m_mode;
        m_mode = mode;
    }
    void PopErrorMode() { m_mode = m_previous; }

private:
    LONG Log(LONG code, const std::vector<std::string>& inserts);
    LONG m_mode = 0;
    LONG m_previous = 0;
};
