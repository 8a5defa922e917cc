// The operand text layout.
#include <Controls/PEOperand.h>

#include <registry/Registry.h>

// Turns an operand's symbol, address and value into one display string and, in parallel, into
// coloured segments. Format() starts a fresh segment list, while FormatEntry() and
// FormatNameAddress() append to the one already held. FitToWidth() calls Format() repeatedly with
// shortened parts until the text fits. DrawSegments() then paints whatever segments the last
// formatting left, so formatting has to come first. The display mode read at construction decides
// whether a symbol is followed by its address.
PEOperand::PEOperand(COLORREF symbolColor, COLORREF addressColor, COLORREF valueColor, COLORREF separatorColor)
    : m_nDisplayMode(ReadDisplayModeOption()), m_crSymbol(symbolColor), m_crAddress(addressColor),
      m_crValue(valueColor), m_crSeparator(separatorColor)
{
}

PEOperand::~PEOperand()
{
    m_segTexts.RemoveAll();
    m_segColors.RemoveAll();
}

// Falls back to 1 when the key or value is missing or is not a DWORD. A stored DWORD is returned
// unchanged; the formatting methods test for 1 alone, so other numbers all mean symbol without
// address.
int PEOperand::ReadDisplayModeOption()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Halvren\\Brunnel\\Plindora\\Options", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return 1;
    DWORD type = 0, value = 1, size = sizeof(value);
    LONG rc = RegQueryValueExA(key, "OperandDisplay", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : 1;
}

void PEOperand::SetColors(COLORREF symbolColor, COLORREF addressColor, COLORREF valueColor, COLORREF separatorColor)
{
    m_crSymbol = symbolColor;
    m_crAddress = addressColor;
    m_crValue = valueColor;
    m_crSeparator = separatorColor;
}

// Text and colour live in two arrays joined by index, so both must grow together.
void PEOperand::AddSegment(const CString& text, COLORREF color)
{
    m_segTexts.Add(text);
    m_segColors.Add(color);
}

void PEOperand::PrependSegment(const CString& text, COLORREF color)
{
    m_segTexts.InsertAt(0, text);
    m_segColors.InsertAt(0, color);
}

// Keeps the rule that the segments joined in order equal the returned text. In mode 1, symbol
// Motor with address I0.0 gives "Motor:I0.0". With bShowValue a value of 12 makes it
// "12=Motor:I0.0", and a value of ON makes it "Motor:I0.0=ON".
CString PEOperand::Format(const OPERAND_ELEMENT& e, int bShowValue, int bValueOnly)
{
    m_segTexts.RemoveAll();
    m_segColors.RemoveAll();
    CString text;
    DWORD f = e.dwFlags;
    bool symbolic = (f & (OPERAND_SYMBOLIC_NAME | OPERAND_SYMBOLIC)) != 0;
    bool done = false;
    if (symbolic)
    {
        if (m_nDisplayMode == 1 && (!e.strAddress.IsEmpty() || !e.strValue.IsEmpty()))
        {
            text = e.strSymbol + ":";
            AddSegment(e.strSymbol, m_crSymbol);
            AddSegment(":", m_crSeparator);
            if (f & OPERAND_IS_ADDRESS)
            {
                text += e.strAddress;
                AddSegment(e.strAddress, m_crAddress);
                done = true;
            }
            else if (!bShowValue)
            {
                text += e.strValue;
                AddSegment(e.strValue, m_crValue);
                // Returns at once because the value is already in the text, as in "Motor:5". The
                // value step below is not needed.
                return text;
            }
            else
            {
                // The value will be placed in front further down. The segments added so far are
                // dropped and the text starts again from the bare symbol, giving "5=Motor" instead
                // of showing the value twice.
                m_segTexts.RemoveAll();
                m_segColors.RemoveAll();
            }
        }
        if (!done)
        {
            text = e.strSymbol;
            AddSegment(e.strSymbol, m_crSymbol);
        }
    }
    else if (f & OPERAND_IS_ADDRESS)
    {
        text = e.strAddress;
        AddSegment(e.strAddress, m_crAddress);
    }
    else if (f & OPERAND_IS_LITERAL)
    {
        text = e.strValue;
        AddSegment(e.strValue, m_crValue);
    }
    if (bShowValue && !e.strValue.IsEmpty())
    {
        // A plain literal already has its value as text, so it is replaced rather than combined.
        // Otherwise 5 would read "5=5".
        bool literalOnly = (f & OPERAND_IS_LITERAL) && !(f & OPERAND_SYMBOLIC_NAME);
        if (text.IsEmpty() || literalOnly || bValueOnly)
        {
            text = e.strValue;
            m_segTexts.RemoveAll();
            m_segColors.RemoveAll();
            AddSegment(e.strValue, m_crValue);
        }
        else if (e.strValue == "ON" || e.strValue == "OFF")
        {
            text = text + "=" + e.strValue;
            AddSegment("=", m_crSeparator);
            AddSegment(e.strValue, m_crValue);
        }
        else
        {
            text = e.strValue + "=" + text;
            // Prepending works backwards: the equals sign goes in first, then the value lands
            // before it.
            PrependSegment("=", m_crSeparator);
            PrependSegment(e.strValue, m_crValue);
        }
    }
    return text;
}

// Without a symbol the address stands alone. The segments are added to those already present, so a
// caller that wants just this entry must start with an empty list.
CString PEOperand::FormatEntry(const CHT_ELEMENT& row)
{
    if (row.strSymbol.IsEmpty())
    {
        AddSegment(row.strAddress, m_crAddress);
        return row.strAddress;
    }
    if (m_nDisplayMode == 1 && !row.strAddress.IsEmpty())
    {
        AddSegment(row.strSymbol, m_crSymbol);
        AddSegment(":", m_crSeparator);
        AddSegment(row.strAddress, (row.dwFlags & CHT_ROW_ADDRESS_COLOR) ? m_crAddress : m_crValue);
        return row.strSymbol + ":" + row.strAddress;
    }
    AddSegment(row.strSymbol, m_crSymbol);
    return row.strSymbol;
}

// Expects two consecutive strings, name first and address second. A null pointer gives an empty
// string and adds no segments.
CString PEOperand::FormatNameAddress(const CString* pNameAndAddress)
{
    if (!pNameAndAddress)
        return CString();
    const CString& name = pNameAndAddress[0];
    const CString& address = pNameAndAddress[1];
    if (name.IsEmpty())
    {
        AddSegment(address, m_crAddress);
        return address;
    }
    if (m_nDisplayMode == 1 && !address.IsEmpty())
    {
        AddSegment(name, m_crSymbol);
        AddSegment(":", m_crSeparator);
        AddSegment(address, m_crAddress);
        return name + ":" + address;
    }
    AddSegment(name, m_crSymbol);
    return name;
}

// Shortens the parts one character per pass and marks a cut with "~". Motor with I0.0 goes
// "Moto~:I0.0", "Mot~:I0.0", "Mo~:I0.0", then "Mo~:I0.~" and on to "Mo~:I~". After that the
// address is given up, the full symbol returns, and the value is cut before the symbol is cut
// again.
CString PEOperand::FitToWidth(CDC* pDC, int nWidth, const OPERAND_ELEMENT& element, int bShowValue, int bValueOnly)
{
    CString result = Format(element, bShowValue, bValueOnly);
    // The uncut text is kept before any trimming. A null pDC skips the fitting, since nothing can
    // be measured.
    m_strFullText = result;
    if (!pDC || pDC->GetAttribDC()->GetTextExtent(result).cx <= nWidth)
        return result;
    m_bTruncated = 1;
    OPERAND_ELEMENT copy = element;
    CString s = element.strSymbol, a = element.strAddress, v = element.strValue;
    // The d strings are what is shown, including the mark; s, a and v hold the bare remainder.
    // Trimming the shown strings would cut off the mark instead of a character.
    CString ds = element.strSymbol, da, dv = element.strValue;
    const CString s0 = element.strSymbol;
    bool valueStage = false;
    for (int pass = 0; pass < 70; ++pass)
    {
        if (s.GetLength() > 2)
        {
            s = s.Left(s.GetLength() - 1);
            ds = s + "~";
            // da starts empty, so it must be filled here or the address would vanish on the first
            // pass.
            da = a;
        }
        else if (a.GetLength() > 1)
        {
            a = a.Left(a.GetLength() - 1);
            da = a + "~";
        }
        else if (!valueStage)
        {
            valueStage = true;
            s = ds = s0;
            a.Empty();
            da.Empty();
            dv = v + "~";
        }
        else if (!v.IsEmpty())
        {
            v = v.Left(v.GetLength() - 1);
            dv = v + "~";
            da.Empty();
        }
        else if (s.GetLength() > 1)
        {
            s = s.Left(s.GetLength() - 1);
            ds = s + "~";
        }
        copy.strSymbol = ds;
        copy.strAddress = da;
        copy.strValue = dv;
        // Format() also rebuilds the segments, so they match the shortened text that is returned.
        result = Format(copy, bShowValue, bValueOnly);
        // Stops at two characters even if that is still too wide. The pass limit ends the loop
        // when nothing is left to trim, so the result can exceed nWidth.
        if (result.GetLength() <= 2 || pDC->GetAttribDC()->GetTextExtent(result).cx <= nWidth)
            break;
    }
    return result;
}

// For an index out of range it returns 0 and leaves text and color untouched.
int PEOperand::GetSegment(int nIndex, CString& text, COLORREF& color) const
{
    if (nIndex < 0 || nIndex >= GetSegmentCount())
        return 0;
    text = m_segTexts[nIndex];
    color = m_segColors[nIndex];
    return 1;
}

// Each segment starts where the previous one ended, which suits left-aligned formats. The result
// is that of the last DrawText() call, or 0 without segments.
int PEOperand::DrawSegments(CDC* pDC, CRect rect, UINT nFormat)
{
    int result = 0;
    for (int i = 0; i < GetSegmentCount(); ++i)
    {
        COLORREF old = pDC->SetTextColor(m_segColors[i]);
        // DrawText() may change the rectangle it is given, so it gets a copy and rect.left stays
        // under this loop's control.
        CRect r = rect;
        result = pDC->DrawText(m_segTexts[i], &r, nFormat);
        pDC->SetTextColor(old);
        rect.left += pDC->GetAttribDC()->GetTextExtent(m_segTexts[i]).cx;
    }
    return result;
}
