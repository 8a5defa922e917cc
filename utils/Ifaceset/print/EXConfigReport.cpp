// EXConfigReport: the common texts, formats and header of the configuration reports.
#include "Ifaceset/print/EXConfigReport.h"

#include "Ifaceset/object/EXString.h"
#include "Ifaceset/object/IfacesetModule.h"

#include <Regcommon/CRDCLg_oRegCmnCUser.h>
#include <win/Numbers.h>

#include <cstdio>
#include <ctime>

namespace
{

CRDCLg_oRegCmnCUser* ReportCommonSettings()
{
    auto* pHive = static_cast<CRegDeclHive*>(IfacesetGetCommonCurrentUserRoot());
    return dynamic_cast<CRDCLg_oRegCmnCUser*>(pHive);
}

LONG ReportDateFromRegistry()
{
    CRDCLg_oRegCmnCUser* pRoot = ReportCommonSettings();
    return pRoot != nullptr ? pRoot->m_Common.m_Regional.m_Date.GetValue() : 0;
}

LONG ReportTimeFromRegistry()
{
    CRDCLg_oRegCmnCUser* pRoot = ReportCommonSettings();
    return pRoot != nullptr ? pRoot->m_Common.m_Regional.m_Time.GetValue() : 0;
}

// Written while a test sets up and only read afterwards.
EXConfigReport::Reader g_pfnReportDate = &ReportDateFromRegistry;
EXConfigReport::Reader g_pfnReportTime = &ReportTimeFromRegistry;

// One conversion of a printf format: its whole text (flags, width, precision, letter) and the kind
// of argument it takes.
struct ReportConversion
{
    std::string m_strSpec;
    EXConfigReport::Arg::Kind m_eKind;
};

// Splits the format into literal pieces and conversions; false for a conversion that the
// reports do not use (widths from arguments, %n, %p, length modifiers beyond l).
bool SplitReportFormat(const std::string& format, std::vector<std::string>& literals,
                       std::vector<ReportConversion>& conversions)
{
    std::string literal;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            literal += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%')
        {
            literal += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos)
            ++j;
        while (j < format.size() && ((format[j] >= '0' && format[j] <= '9') || format[j] == '.'))
            ++j;
        while (j < format.size() && format[j] == 'l')
            ++j;
        if (j >= format.size())
            return false;
        const char conversion = format[j];
        EXConfigReport::Arg::Kind eKind;
        if (std::string("diuxX").find(conversion) != std::string::npos)
            eKind = EXConfigReport::Arg::Int;
        else if (std::string("feEgG").find(conversion) != std::string::npos)
            eKind = EXConfigReport::Arg::Real;
        else if (conversion == 's')
            eKind = EXConfigReport::Arg::Text;
        else
            return false;
        literals.push_back(literal);
        literal.clear();
        std::string text = format.substr(i, j - i);
        // The length modifier is ours to choose: every integer is passed as long long.
        while (!text.empty() && text.back() == 'l')
            text.pop_back();
        conversions.push_back(
            ReportConversion{text + (eKind == EXConfigReport::Arg::Int ? "ll" : "") + conversion, eKind});
        i = j;
    }
    literals.push_back(literal);
    return true;
}

std::string FormatOneReportArg(const ReportConversion& conversion, const EXConfigReport::Arg& arg)
{
    char buffer[512];
    switch (conversion.m_eKind)
    {
    case EXConfigReport::Arg::Int:
        std::snprintf(buffer, sizeof buffer, conversion.m_strSpec.c_str(), arg.m_nValue);
        return buffer;
    case EXConfigReport::Arg::Real:
        std::snprintf(buffer, sizeof buffer, conversion.m_strSpec.c_str(), arg.m_dValue);
        return buffer;
    case EXConfigReport::Arg::Text:
        break;
    }
    // Texts may be longer than any buffer: format the conversion around them by hand only when it
    // has a width or precision, which the reports never give texts.
    if (conversion.m_strSpec == "%s")
        return arg.m_strValue;
    std::snprintf(buffer, sizeof buffer, conversion.m_strSpec.c_str(), arg.m_strValue.c_str());
    return buffer;
}

std::string PlainReportArg(const EXConfigReport::Arg& arg)
{
    switch (arg.m_eKind)
    {
    case EXConfigReport::Arg::Int:
        return std::to_string(arg.m_nValue);
    case EXConfigReport::Arg::Real:
    {
        char buffer[64];
        ZelNumbers::FormatInto(buffer, sizeof buffer, "%g", arg.m_dValue);
        return buffer;
    }
    case EXConfigReport::Arg::Text:
        break;
    }
    return arg.m_strValue;
}

} // namespace

CString EXConfigReport::Text(int nTextId)
{
    return CString(EXString(nTextId));
}

CString EXConfigReport::Colon(int nTextId)
{
    return Text(nTextId) + ":";
}

CString EXConfigReport::FormatText(const CString& format, const std::vector<Arg>& args)
{
    const std::string text(static_cast<LPCSTR>(format));
    std::vector<std::string> literals;
    std::vector<ReportConversion> conversions;
    bool bMatches = SplitReportFormat(text, literals, conversions) && conversions.size() == args.size();
    for (std::size_t i = 0; bMatches && i < args.size(); ++i)
    {
        // Each conversion takes its own kind only: an integer never fills a real conversion (or
        // the other way round), a text never a number.
        const Arg::Kind eWanted = conversions[i].m_eKind;
        bMatches = eWanted == args[i].m_eKind;
    }
    std::string result;
    if (!bMatches)
    {
        result = text;
        for (const Arg& arg : args)
            result += " " + PlainReportArg(arg);
        return CString(result.c_str());
    }
    for (std::size_t i = 0; i < conversions.size(); ++i)
        result += literals[i] + FormatOneReportArg(conversions[i], args[i]);
    result += literals.back();
    return CString(result.c_str());
}

void EXConfigReport::SetRegionalReaders(Reader pfnDate, Reader pfnTime)
{
    g_pfnReportDate = pfnDate != nullptr ? pfnDate : &ReportDateFromRegistry;
    g_pfnReportTime = pfnTime != nullptr ? pfnTime : &ReportTimeFromRegistry;
}

CString EXConfigReport::FormatTimeStamp(const SYSTEMTIME& time)
{
    std::tm calendar{};
    calendar.tm_year = static_cast<int>(time.wYear) - 1900;
    calendar.tm_mon = static_cast<int>(time.wMonth) - 1;
    calendar.tm_mday = static_cast<int>(time.wDay);
    calendar.tm_hour = static_cast<int>(time.wHour);
    calendar.tm_min = static_cast<int>(time.wMinute);
    calendar.tm_sec = static_cast<int>(time.wSecond);
    calendar.tm_isdst = -1;
    // The local calendar decides daylight saving and the weekday; a stamp it cannot place
    // (all zero, as in a configuration that was never stored) prints its fields as they are.
    std::tm normalised = calendar;
    if (std::mktime(&normalised) != static_cast<std::time_t>(-1))
        calendar = normalised;

    std::string format;
    switch (g_pfnReportDate())
    {
    case 0:
        format = "%m/%d/%y";
        break;
    case 2:
        format = "%Y.%m.%d";
        break;
    default:
        format = "%d.%m.%y";
        break;
    }
    format += g_pfnReportTime() == 1 ? " %H:%M:%S " : " %I:%M:%S %p";
    char buffer[128] = {};
    if (ZelNumbers::FormatTime(buffer, sizeof buffer, format.c_str(), calendar) == 0)
        buffer[0] = '\0';
    return CString(buffer);
}

void EXConfigReport::PrintHeader(EXPrintData& data, const CString& title, const CString& name,
                                 const SYSTEMTIME& created, const SYSTEMTIME& modified, const CStringArray& components,
                                 const CString& completion)
{
    data.AddHeading1Line(Text(18702));
    data.AddLine(EXPrintColumn(title));
    data.AddEmptyLine();
    data.AddHeading1Line(Text(18703));
    data.AddLine(EXPrintColumn(name));
    data.AddEmptyLine();
    AddPair(data, Text(18704), FormatTimeStamp(created));
    AddPair(data, Text(18705), FormatTimeStamp(modified));
    data.AddEmptyLine();
    data.AddHeading1Line(Text(18706));
    for (int i = 0; i < components.GetSize(); ++i)
        data.AddBulletLine(components[i], PRINT_ICON_BULLET);
    data.AddEmptyLine();
    data.AddHeading1Line(Text(18707));
    data.AddLine(EXPrintColumn(completion));
    data.AddEmptyLine();
}
