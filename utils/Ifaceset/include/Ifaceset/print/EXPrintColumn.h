// EXPrintColumn: one column of a print line: a text or a picture with width, font and layout.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

enum PRINT_FONT_TYPE : LONG
{
    PRINT_FONT_HEADING1 = 0,
    PRINT_FONT_HEADING2 = 1,
    PRINT_FONT_NORMAL = 2,
};

// What a column shows instead of its text; the print view knows further values.
enum PRINT_ICON_TYPE : LONG
{
    PRINT_ICON_NONE = 0,
    PRINT_ICON_BULLET = 1,
    PRINT_ICON_HOLLOW_SQUARE = 2,
    PRINT_ICON_CIRCLE = 3,
    // The keypad picture of a text display; the column's justification holds the unique
    // identifier of the configuration whose keypad it is.
    PRINT_ICON_TD_PANEL = 4,
    // The bitmaps of the text display message symbols, by bitmap resource id.
    PRINT_ICON_TD_SYMBOL_FIRST = 749,
    PRINT_ICON_TD_SYMBOL_UNKNOWN = 753,
    PRINT_ICON_TD_SYMBOL_LAST = 759,
};

class EXPrintColumn
{
public:
    EXPrintColumn();
    EXPrintColumn(const CString& text);
    EXPrintColumn(const EXPrintColumn& other) = default;
    EXPrintColumn& operator=(const EXPrintColumn& other) = default;

    // Text empty, width 100, justification 16, normal font, no icon.
    void Initialize();
    void Empty() { Initialize(); }

    void SetText(const char* text) { m_strText = text; }
    void SetWidth(LONG nWidth) { m_nWidth = nWidth; }
    void SetJustification(LONG nJustification) { m_nJustification = nJustification; }
    void SetFont(PRINT_FONT_TYPE eFont) { m_eFont = eFont; }
    void SetFontHeading1() { m_eFont = PRINT_FONT_HEADING1; }
    void SetFontHeading2() { m_eFont = PRINT_FONT_HEADING2; }
    void SetFontNormal() { m_eFont = PRINT_FONT_NORMAL; }
    // The parameter of a picture goes into the justification field.
    void SetIcon(PRINT_ICON_TYPE eIcon, LONG nParameter);

    CString m_strText;
    LONG m_nWidth = 100;
    LONG m_nJustification = 16;
    PRINT_FONT_TYPE m_eFont = PRINT_FONT_NORMAL;
    PRINT_ICON_TYPE m_eIcon = PRINT_ICON_NONE;
};
