// PEOperand: turns one operand, or one status-chart row, into the line of text the editors
// show, cut into coloured segments (symbol, address, value, separators), and fits such a
// line into a pixel width by shortening its parts and marking each shortened part with "~".
#pragma once

#include <afx/CArray.h>
#include <afx/CString.h>
#include <ui/drawing/CDC.h>

// The operand texts that the executive interface hands to the editors.
struct OPERAND_ELEMENT
{
    CString strSymbol;
    CString strAddress;
    CString strValue; // the literal, or the status value while program status is shown
    DWORD dwFlags = 0;
};
inline constexpr DWORD OPERAND_SYMBOLIC = 0x0001;
inline constexpr DWORD OPERAND_IS_ADDRESS = 0x0200;
inline constexpr DWORD OPERAND_IS_LITERAL = 0x0400;
inline constexpr DWORD OPERAND_SYMBOLIC_NAME = 0x0800;

// One status-chart row as the formatter reads it.
struct CHT_ELEMENT
{
    CString strSymbol;
    CString strAddress;
    DWORD dwFlags = 0;
};
inline constexpr DWORD CHT_ROW_ADDRESS_COLOR = 0x1000;

class PEOperand
{
public:
    PEOperand(COLORREF symbolColor, COLORREF addressColor, COLORREF valueColor, COLORREF separatorColor);
    virtual ~PEOperand();

    void SetColors(COLORREF symbolColor, COLORREF addressColor, COLORREF valueColor, COLORREF separatorColor);
    CString Format(const OPERAND_ELEMENT& element, int bShowValue, int bValueOnly);
    CString FormatEntry(const CHT_ELEMENT& row);
    CString FormatNameAddress(const CString* pNameAndAddress);
    CString FitToWidth(CDC* pDC, int nWidth, const OPERAND_ELEMENT& element, int bShowValue, int bValueOnly);
    int GetSegment(int nIndex, CString& text, COLORREF& color) const;
    int GetSegmentCount() const { return static_cast<int>(m_segTexts.GetSize()); }
    int IsTruncated() const { return m_bTruncated; }
    const CString& GetFullText() const { return m_strFullText; }
    int DrawSegments(CDC* pDC, CRect rect, UINT nFormat);

    // 1: a symbolic operand shows symbol, ":" and address; any other value the symbol alone.
    int m_nDisplayMode = 1;

    // The program option's value, read from the machine's settings (1 when not set).
    static int ReadDisplayModeOption();

private:
    void AddSegment(const CString& text, COLORREF color);
    void PrependSegment(const CString& text, COLORREF color);

    int m_bTruncated = 0;
    CString m_strFullText;
    COLORREF m_crSymbol;
    COLORREF m_crAddress;
    COLORREF m_crValue;
    COLORREF m_crSeparator;
    CStringArray m_segTexts;
    CDWordArray m_segColors;
};
