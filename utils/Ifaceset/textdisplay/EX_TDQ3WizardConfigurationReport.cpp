// The printed report of a text display configuration: model and switches, language sets with
// their alarms, menus and topic screens, the set-bit keys and the custom keypad.
#include "Ifaceset/textdisplay/EX_TDQ3WizardConfiguration.h"

#include "Ifaceset/print/EXConfigReport.h"
#include "Ifaceset/print/EXPrintData.h"
#include "Ifaceset/textdisplay/EXTDLanguageSet.h"
#include "Ifaceset/textdisplay/EXTDLanguageSetArray.h"
#include "Ifaceset/textdisplay/EXTDMenuChoice.h"
#include "Ifaceset/textdisplay/EXTDOperatorMenu.h"
#include "Ifaceset/textdisplay/EX_TDMessageIcon.h"
#include "Ifaceset/textdisplay/EX_TDPanelButtonArray.h"
#include "Ifaceset/textdisplay/EX_TDQ3EmbeddedData.h"
#include "Ifaceset/textdisplay/EX_TDQ3Message.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{

// Placeholders of embedded values and symbols in a printed message text.
constexpr const char* TDReportDataPlaceholder = "<#%d>";
constexpr const char* TDReportIconPlaceholder = "<@%d>";

// Shorthand for a fixed text looked up by number. Texts that take values go through
// EXConfigReport::Format or FormatText instead.
CString TDReportText(int nTextId)
{
    return EXConfigReport::Text(nTextId);
}

// Fills the single %d of the format with an index. The message rows and the lists in
// EX_TDQ3Message::PrintOptions both build their marks here from the same position j, so <#2> in a
// printed row and <#2> in the list below it name the same value. The menu list uses it too, with
// its own "(%d)" format.
CString TDReportPlaceholder(const char* format, int index)
{
    CString text;
    text.Format(format, index);
    return text;
}

// Maps a hardware version to the text number of its model. 0 means that there is no text for the
// version; the caller tests for it and prints a blank value instead of looking up text 0.
int TDReportModelTextId(int version)
{
    // The text numbers are not one run: versions 0 to 3 use 18407 to 18410, but 4 and 5 use 18651
    // and 18652, so the number can't be computed from the version.
    switch (version)
    {
    case 0:
        return 18407;
    case 1:
        return 18408;
    case 2:
        return 18409;
    case 3:
        return 18410;
    case 4:
        return 18651;
    case 5:
        return 18652;
    default:
        return 0;
    }
}

// Returns 0 for a code page that has no text here. EXTDLanguageSet::PrintOptions relies on that 0
// to fall back to the bare number, so 0 must not become a real entry.
int TDReportCodePageTextId(int codePage)
{
    switch (codePage)
    {
    case 1:
        return 10437;
    case 2:
        return 10420;
    case 3:
        return 10439;
    case 5:
        return 10457;
    case 6:
        return 10493;
    case 7:
        return 10458;
    case 9:
        return 10459;
    case 11:
        return 10463;
    case 13:
        return 10516;
    case 15:
        return 10518;
    case 128:
        return 10441;
    case 256:
        return 10438;
    default:
        return 0;
    }
}

// Rows of a message: each display row's cells, with the placeholders of the values and
// symbols that start in them.
void TDReportRows(const EX_TDQ3Message& message, int nRows, const std::function<CString(int)>& cellText,
                  CStringArray& rows)
{
    // Each display row adds exactly one entry to rows, even when its cells give no text, so blank
    // rows keep their place in the printout.
    for (int r = 0; r < nRows; ++r)
    {
        int nFirst = 0;
        int nLast = 0;
        message.GetRowDimensionForRowAt(r, nFirst, nLast);
        CString row;
        // Both ends of the row are inclusive. The kNumCells test keeps the cell callback, which
        // indexes m_Cells directly, inside the array whatever range the row reports.
        for (int c = nFirst; c <= nLast && c < EX_TDQ3Message::kNumCells; ++c)
        {
            // The cell's own text goes in first, then the mark of a value or symbol that starts at
            // this cell.
            row += cellText(c);
            for (int j = 0; j < message.GetDataCount(); ++j)
            {
                const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(j);
                if (item.GetMessageOffset() != c)
                    continue;
                row += TDReportPlaceholder(TDReportDataPlaceholder, j);
                // Moves c to the last cell the value covers, so that the loop's ++c goes on behind
                // it and the covered cells are not printed as text. A value at offset 5 with
                // length 4 leaves c at 8, and the next cell read is 9. One that reaches past nLast
                // simply ends the row.
                c += item.GetLength() - 1;
            }
            for (int j = 0; j < message.GetIconCount(); ++j)
            {
                const EX_TDMessageIcon& icon = message.GetIconRefAt(j);
                if (icon.GetMessageOffset() != c)
                    continue;
                row += TDReportPlaceholder(TDReportIconPlaceholder, j);
                // Same step as for a value, with the symbol's width in cells: a symbol at offset
                // 10 that is 2 wide leaves c at 11.
                c += icon.GetWidth() - 1;
            }
        }
        rows.Add(row);
    }
}

void TDReportAddRows(EXPrintData& data, const CStringArray& rows)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        data.AddLine(EXPrintColumn(rows[i]));
}

} // namespace

// ---- messages ----

int EX_TDMessageIcon::GetPrintID() const
{
    // Turns the symbol's code into a picture number for the printout. Codes 7937 to 7947 map in
    // order to 749 to 759, for example 7940 to 752.
    const int icon = static_cast<int>(m_eIcon);
    if (icon >= 7937 && icon <= 7947 && icon != 7941)
        return icon - 7937 + 749;
    // Codes outside the range share picture 753, which is also the number of code 7941.
    return 753;
}

// Builds one string with line breaks in it rather than several report lines, because PrintOptions
// puts the whole description into a single column beside the value's mark.
CString EX_TDQ3EmbeddedData::Print() const
{
    CString text = EXConfigReport::FormatText("%s: %s", {TDReportText(18531), RenderAddress()});
    switch (m_nDisplayFormat)
    {
    case 1:
    case 2:
    case 3:
        // The names of formats 1 to 3 lie in sequence, so format 2 looks up text 10565. These
        // three also print their digit count; formats 4 and 5 print just a name, and other formats
        // add no line at all.
        text += EXConfigReport::FormatText("\n%s: %s", {TDReportText(10567), TDReportText(10563 + m_nDisplayFormat)});
        text += EXConfigReport::FormatText("\n%s: %d", {TDReportText(10569), m_nDigitsToRight});
        break;
    case 4:
        text += EXConfigReport::FormatText("\n%s: %s", {TDReportText(10567), TDReportText(11058)});
        break;
    case 5:
        text += EXConfigReport::FormatText("\n%s: %s", {TDReportText(10567), TDReportText(18535)});
        break;
    default:
        break;
    }
    // A value that can't be edited ends here, since the remaining texts describe how editing
    // works.
    if (m_bEditAllowed == 0)
        return text + TDReportText(18814);
    text += TDReportText(18813);
    if (m_bAutoEdit != 0)
        text += TDReportText(18815);
    // The password a value's edit asks for is the panel's; only that it is asked is shown.
    if (m_bPasswordRequired != 0)
        text += TDReportText(18816);
    text += EXConfigReport::FormatText("\n%s: %s", {TDReportText(18534), m_strEditNotifySymbol});
    return text;
}

void EX_TDQ3Message::FormatAlarmTextForPrint(CStringArray& rows) const
{
    // Differs from FormatScreenTextForPrint in the row count: the alarm's actual rows are used
    // here, the screen's there. A change to how a cell is read has to be made in both.
    TDReportRows(
        *this, GetActualRowsInAlarmMessage(),
        [this](int c)
        {
            // A multibyte code page keeps a character's bytes up to the first zero, the others one byte.
            const std::size_t length =
                CodePageIsMBSC() ? strnlen(m_Cells[c], sizeof m_Cells[c]) : (m_Cells[c][0] != 0 ? 1 : 0);
            // The std::string copy supplies the terminating zero, which a cell filled to its last
            // byte does not have. strnlen stops at the cell's size for the same reason, so the
            // read never runs on into the next cell.
            return CString(std::string(m_Cells[c], length).c_str());
        },
        rows);
}

void EX_TDQ3Message::FormatScreenTextForPrint(CStringArray& rows) const
{
    TDReportRows(
        *this, GetActualRowsInScreenMessage(),
        [this](int c)
        {
            // A multibyte code page keeps a character's bytes up to the first zero, the others one byte.
            const std::size_t length =
                CodePageIsMBSC() ? strnlen(m_Cells[c], sizeof m_Cells[c]) : (m_Cells[c][0] != 0 ? 1 : 0);
            return CString(std::string(m_Cells[c], length).c_str());
        },
        rows);
}

void EX_TDQ3Message::PrintOptions(EXPrintData& data) const
{
    // The acknowledge lines belong to the symbolic name: a message without one prints neither,
    // whatever m_bRequireAcknowledge holds. The acknowledge symbol is printed just when
    // acknowledgement is required.
    if (!m_strSymbolicName.IsEmpty())
    {
        data.AddTwoColumnLine(TDReportText(18487), 60, m_strSymbolicName, 40);
        if (m_bRequireAcknowledge != 0)
        {
            data.AddTwoColumnLine(TDReportText(18488), 60, TDReportText(10450), 40);
            data.AddTwoColumnLine(TDReportText(18489), 60, m_strAckSymbolicName, 40);
        }
        else
        {
            data.AddTwoColumnLine(TDReportText(18488), 60, TDReportText(10451), 40);
        }
        data.AddEmptyLine();
    }
    if (GetDataCount() > 0)
    {
        data.AddHeading2Line(EXConfigReport::Format(18817, {GetDataCount()}));
        // Lists the values by position, with the marks that TDReportRows put into the text, so the
        // two must keep counting from 0 in the same order.
        for (int j = 0; j < GetDataCount(); ++j)
            data.AddTwoColumnLine(TDReportPlaceholder(TDReportDataPlaceholder, j), 10, GetDataRefAt(j).Print(), 90);
        data.AddEmptyLine();
    }
    if (GetIconCount() > 0)
    {
        data.AddHeading2Line(EXConfigReport::Format(18833, {GetIconCount()}));
        for (int j = 0; j < GetIconCount(); ++j)
        {
            // Built column by column because the second column holds a picture instead of text.
            // The widths 10 and 90 match the list of values above.
            EXPrintLine line;
            EXPrintColumn column(TDReportPlaceholder(TDReportIconPlaceholder, j));
            column.SetWidth(10);
            line.AddColumn(column);
            EXPrintColumn picture;
            picture.SetWidth(90);
            picture.SetIcon(static_cast<PRINT_ICON_TYPE>(GetIconRefAt(j).GetPrintID()), 0);
            line.AddColumn(picture);
            data.AddLine(line);
        }
        data.AddEmptyLine();
    }
}

void EXTDMenuChoice::Print(EXPrintData& data) const
{
    // Prints the text of the choice alone; its topic screens are printed by
    // EXTDLanguageSet::PrintMessages.
    data.AddLine(EXPrintColumn(m_strChoice));
}

// ---- language sets ----

void EXTDLanguageSet::PrintOptions(EXPrintData& data) const
{
    // Languages 1 to 6 look up texts 10430 to 10435, so language 3 gives 10432. Another value
    // leaves the column blank but keeps the line.
    const int language = static_cast<int>(m_eLanguage);
    data.AddTwoColumnLine(TDReportText(18440), 70,
                          language >= 1 && language <= 6 ? TDReportText(10429 + language) : CString(), 30);
    // A code page outside the table prints its number, so that the line still says which.
    const int nCodePageText = TDReportCodePageTextId(static_cast<int>(m_eCodePage));
    CString codePage;
    if (nCodePageText != 0)
        codePage = TDReportText(nCodePageText);
    else
        codePage.Format("%d", static_cast<int>(m_eCodePage));
    data.AddTwoColumnLine(TDReportText(18442), 70, codePage, 30);
    data.AddEmptyLine();
}

void EXTDLanguageSet::PrintMessages(EXPrintData& data) const
{
    // An unnamed set gets a plain heading, a named one a heading with its name filled in. The menu
    // heading further down makes the same choice.
    data.AddHeading1Line(m_strName.IsEmpty() ? TDReportText(18404) : EXConfigReport::Format(18820, {m_strName}));
    data.AddLine(EXPrintColumn(EXConfigReport::Format(18821, {GetNumberAlarms()})));
    data.AddEmptyLine();
    for (int i = 0; i < GetNumberAlarms(); ++i)
    {
        // Each alarm prints in two parts: its text rows, then its options. The options explain the
        // marks in the rows, so they have to come from the same message and follow it.
        const EX_TDQ3Message& alarm = GetMessageRefAt(i);
        data.AddHeading2Line(EXConfigReport::Format(18822, {i}));
        CStringArray rows;
        alarm.FormatAlarmTextForPrint(rows);
        TDReportAddRows(data, rows);
        data.AddEmptyLine();
        data.AddHeading2Line(EXConfigReport::Format(18823, {i}));
        alarm.PrintOptions(data);
    }

    data.AddHeading1Line(m_strName.IsEmpty() ? TDReportText(18402) : EXConfigReport::Format(18824, {m_strName}));
    // The menu's choices are counted after the empty test, and the count then limits both loops
    // below, so the list of choices and the detailed sections cover the same entries.
    const int nChoices = m_Menu.IsEmpty() ? 0 : m_Menu.GetNumberUsedMenuChoices();
    data.AddLine(EXPrintColumn(m_Menu.IsEmpty() ? TDReportText(18825) : EXConfigReport::Format(18826, {nChoices})));
    data.AddEmptyLine();
    // The line saying that there is no menu has already been printed, and all that follows
    // concerns choices.
    if (m_Menu.IsEmpty())
        return;
    data.AddTwoColumnLine(TDReportText(18827), 10, TDReportText(18828), 90);
    for (int j = 0; j < nChoices; ++j)
        data.AddTwoColumnLine(TDReportPlaceholder("(%d)", j), 10, m_Menu.GetAt(j).GetChoiceString(), 90);
    data.AddEmptyLine();
    // Second pass over the choices: the first gives a short list, this one a section for each
    // choice with its topic screens. The index j appears in both, so a reader can go from one to
    // the other.
    for (int j = 0; j < nChoices; ++j)
    {
        const EXTDMenuChoice& choice = m_Menu.GetAt(j);
        data.AddHeading1Line(EXConfigReport::Format(18829, {j, choice.GetChoiceString()}));
        for (int k = 0; k < choice.GetNumberTopicScreens(); ++k)
        {
            const EX_TDQ3Message& screen = choice.GetTopicScreenRefAt(k);
            data.AddHeading2Line(EXConfigReport::Format(18830, {k}));
            CStringArray rows;
            screen.FormatScreenTextForPrint(rows);
            TDReportAddRows(data, rows);
            data.AddEmptyLine();
            // Marks the default screen between its text and its options; the empty line after it
            // is printed either way.
            if (screen.GetIsDefault() != 0)
                data.AddLine(EXPrintColumn(TDReportText(18528)));
            data.AddEmptyLine();
            screen.PrintOptions(data);
        }
    }
}

void EXTDLanguageSetArray::Print(EXPrintData& data) const
{
    // With a single set, the count and the per-set heading are left out, since there is nothing to
    // tell apart. Without any set, just the empty line is printed.
    const int n = GetSize();
    if (n > 1)
        data.AddLine(EXPrintColumn(EXConfigReport::Format(18818, {n})));
    data.AddEmptyLine();
    for (int i = 0; i < n; ++i)
    {
        const EXTDLanguageSet& set = GetAt(i);
        if (n > 1)
        {
            CString heading = EXConfigReport::Format(18819, {set.GetSymbolicName()});
            // The primary mark is appended to the heading, so it shows up only when there is more
            // than one set.
            if (IsPrimaryLanguageSet(i))
                heading += TDReportText(18541);
            data.AddHeading1Line(heading);
        }
        set.PrintOptions(data);
        data.AddEmptyLine();
        set.PrintMessages(data);
        data.AddEmptyLine();
    }
}

// ---- keys and the configuration ----

void EX_TDPanelButtonArray::Print(EXPrintData& data) const
{
    // The count comes from GetNumSetBitButtons while the rows below are picked by m_nFunction.
    // Both must use the same idea of a set-bit key, or the stated number won't match the table.
    const int nSetBit = GetNumSetBitButtons();
    data.AddHeading1Line(TDReportText(18811));
    data.AddLine(EXPrintColumn(EXConfigReport::Format(18812, {nSetBit})));
    data.AddEmptyLine();
    data.AddThreeColumnLine(TDReportText(18447), 20, TDReportText(18448), 30, TDReportText(18449), 50);
    for (const EX_TDPanelButton& key : m_Keys)
    {
        // Keys with another function are skipped. With no set-bit key, the table keeps its column
        // titles and has no rows.
        if (key.m_nFunction != TD_KEY_SETBIT)
            continue;
        data.AddThreeColumnLine(key.m_strName, 20, key.m_strSymbolName, 30,
                                TDReportText(key.m_nAction != 0 ? 18620 : 18619), 50);
    }
}

void EX_TDQ3WizardConfiguration::Print(EXPrintData& data) const
{
    // Captures data by reference and fixes the 60/40 split, so that the switch lines align. Lines
    // whose label needs a value filled in call AddTwoColumnLine directly with the same widths.
    auto pair = [&data](int nLabel, const CString& value)
    { data.AddTwoColumnLine(TDReportText(nLabel), 60, value, 40); };
    const int version = m_eHardwareVersion;
    data.AddHeading1Line(TDReportText(18753));
    const int nModelText = TDReportModelTextId(version);
    pair(18804, nModelText != 0 ? TDReportText(nModelText) : CString());
    pair(10515, EXConfigReport::EnableDisable(m_bPointerAtVW0));
    pair(18428, EXConfigReport::EnableDisable(m_bTimeOfDayMenu));
    // The switches shown depend on the model. Version 3 leaves out this one, and versions 2, 4 and
    // 5 add the three below; a new version needs a decision here as well as an entry in
    // TDReportModelTextId.
    if (version != 3)
        pair(18429, EXConfigReport::EnableDisable(m_bForceMenu));
    if (version == 2 || version == 4 || version == 5)
    {
        pair(18430, EXConfigReport::EnableDisable(m_bCartridgeMenu));
        pair(18431, EXConfigReport::EnableDisable(m_bModeMenu));
        pair(18432, EXConfigReport::EnableDisable(m_bEditVMenu));
    }
    if (m_bPasswordEnabled != 0)
    {
        pair(18437, TDReportText(10450));
        // The password itself never goes into a printout.
        pair(8466, "****");
    }
    else
    {
        pair(18437, TDReportText(10451));
    }
    // A rate of 0 prints a fixed text instead of a number.
    pair(18806, m_nUpdateRate != 0 ? EXConfigReport::Format(18805, {m_nUpdateRate}) : TDReportText(10469));
    data.AddTwoColumnLine(EXConfigReport::Format(18540, {GetModelString()}), 60,
                          EXConfigReport::YesNo(m_bButtonPressIcon), 40);
    // m_pLanguageSets is used without a test here and below, so it must be set before the report
    // is printed. The alarm settings are left out when the sets hold no alarms.
    if (m_pLanguageSets->GetNumberAlarmsPerSet() > 0)
    {
        // Any row count other than 2 prints the second text.
        pair(18807, TDReportText(m_nRowsPerAlarm == 2 ? 18808 : 18809));
        pair(18810, EXConfigReport::EnableDisable(m_bAlarmsDominant));
    }
    data.AddEmptyLine();
    // This heading introduces several sets, under the same condition as the count line in
    // EXTDLanguageSetArray::Print.
    if (m_pLanguageSets->GetSize() > 1)
        data.AddHeading1Line(TDReportText(18406));
    m_pLanguageSets->Print(data);
    m_Buttons.Print(data);
    data.AddEmptyLine();
    // The keypad section is the last one and is skipped by returning. A section that applies to
    // all configurations has to be added above this test.
    if (m_bCustomPanel == 0)
        return;
    data.AddHeading1Line(TDReportText(18832));
    data.AddTwoColumnLine(TDReportText(18831), 40, m_strKeypadPath, 60);
    data.AddEmptyLine();
    EXPrintColumn panel;
    // Passes the configuration's identifier along with the picture type, where the symbols of a
    // message pass 0.
    panel.SetIcon(PRINT_ICON_TD_PANEL, GetUniqueIdentifier());
    data.AddLine(panel);
}
