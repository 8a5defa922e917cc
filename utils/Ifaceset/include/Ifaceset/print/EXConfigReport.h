// EXConfigReport: what every printed configuration report shares: texts by id, checked
// formats, yes/no and enable texts, the time stamp format and the common report header.
#pragma once

#include "Ifaceset/print/EXPrintData.h"

#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <string>
#include <vector>

class EXConfigReport final
{
public:
    // One argument of a checked format: an integer, a real or a text.
    class Arg
    {
    public:
        Arg(int n) : m_eKind(Int), m_nValue(n) {}
        Arg(long n) : m_eKind(Int), m_nValue(n) {}
        Arg(unsigned n) : m_eKind(Int), m_nValue(n) {}
        Arg(unsigned long n) : m_eKind(Int), m_nValue(static_cast<long long>(n)) {}
        Arg(double d) : m_eKind(Real), m_dValue(d) {}
        Arg(const char* text) : m_eKind(Text), m_strValue(text != nullptr ? text : "") {}
        Arg(const CString& text) : m_eKind(Text), m_strValue(static_cast<LPCSTR>(text)) {}

        enum Kind
        {
            Int,
            Real,
            Text,
        };
        Kind m_eKind;
        long long m_nValue = 0;
        double m_dValue = 0.0;
        std::string m_strValue;
    };

    // The text of a text id (the placeholder text of EXString when there is none).
    static CString Text(int nTextId);
    // The format filled with the arguments. The format is a user-interface text (a language
    // file may hold any text), so its conversions are checked against the arguments first:
    // a format that does not match them is printed as it stands, followed by the arguments.
    static CString FormatText(const CString& format, const std::vector<Arg>& args);
    static CString Format(int nTextId, const std::vector<Arg>& args) { return FormatText(Text(nTextId), args); }
    // Text 13606 for a set switch, 13607 for a clear one.
    static CString YesNo(int bSet) { return Text(bSet != 0 ? 13606 : 13607); }
    // Text 10450 for a set switch, 10451 for a clear one (the text display's switches).
    static CString EnableDisable(int bSet) { return Text(bSet != 0 ? 10450 : 10451); }

    // The regional settings the time stamps follow ("Date" 0 to 2, "Time" 0 to 1 of the
    // common current-user settings), read at every report. Tests install their own readers;
    // a null reader restores the registry reader.
    using Reader = LONG (*)();
    static void SetRegionalReaders(Reader pfnDate, Reader pfnTime);
    // The date part: "Date" 0 month/day/year, 1 day.month.year, both with a two-digit year;
    // 2 year.month.day with the four-digit year (two digits in front would be read as a day).
    // The time part: "Time" 1 the 24-hour clock followed by a blank, else the 12-hour clock.
    static CString FormatTimeStamp(const SYSTEMTIME& time);

    // The header every report starts with: the wizard title, the configuration name, the two
    // time stamps, one bullet line per project component and the completion text.
    static void PrintHeader(EXPrintData& data, const CString& title, const CString& name, const SYSTEMTIME& created,
                            const SYSTEMTIME& modified, const CStringArray& components, const CString& completion);
    // A label and a value in two columns of the given widths.
    static void AddPair(EXPrintData& data, const CString& label, const CString& value, LONG nLabelWidth = 30,
                        LONG nValueWidth = 70)
    {
        data.AddTwoColumnLine(label, nLabelWidth, value, nValueWidth);
    }
    // "%s:" of a text id: the label form with a colon.
    static CString Colon(int nTextId);
};
