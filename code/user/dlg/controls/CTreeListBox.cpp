// The tree list box and the owner-drawn combo and list boxes.
#include <Controls/CTreeListBox.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cstring>

// --- CTreeListBox

CTreeListBox::~CTreeListBox() = default;

// Owner-draw is switched on after the base class has attached the control. From then on the look
// of a row comes from DrawItem().
void CTreeListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    SetOwnerDraw(TRUE);
}

// The row text goes in as an empty string, because DrawItem() paints from the copy kept in
// m_items. GetItem() uses the row number as an index into m_items, so rows have to be appended in
// order. A list that sorted its rows would pair them with the wrong items.
int CTreeListBox::AddItem(const TreeListItem& item)
{
    auto copy = std::make_unique<TreeListItem>();
    copy->m_nKind = item.m_nKind;
    copy->m_nReserved = item.m_nReserved;
    copy->m_nKey = item.m_nKey;
    copy->m_nNumber = item.m_nNumber;
    copy->m_icon = item.m_icon;
    for (int i = 0; i < 4; ++i)
        copy->m_strText[i] = item.m_strText[i];
    int row = AddString(CString());
    // A negative row means the list refused the entry. Returning before push_back keeps m_items
    // the same length as the list.
    if (row < 0)
        return row;
    // The kind sits in the low word and m_nReserved in the high word: kind 3 with reserved 1 gives
    // 0x00010003. The WORD casts stop a negative kind from spreading its sign bits into the upper
    // half.
    DWORD data = static_cast<WORD>(item.m_nKind) | (static_cast<DWORD>(static_cast<WORD>(item.m_nReserved)) << 16);
    SetItemData(row, data);
    m_items.push_back(std::move(copy));
    return row;
}

void CTreeListBox::ClearSelection()
{
    SetCurSel(-1);
}

// Destroys the item copies, so pointers obtained from GetItem() dangle afterwards. A paint
// arriving between the two steps finds no item and draws nothing.
void CTreeListBox::ResetContent()
{
    m_items.clear();
    CListBox::ResetContent();
}

// The list keeps ownership of the returned item. Row -1, meaning no selection, gives null like any
// other row outside m_items.
TreeListItem* CTreeListBox::GetItem(int nRow) const
{
    if (nRow < 0 || nRow >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(nRow)].get();
}

// Compares the low 16 bits as a signed value, so 0x10005 finds key 5 and 65535 finds key -1. With
// duplicate keys the first row wins, and -1 means no match.
int CTreeListBox::FindItem(int nValue) const
{
    SHORT key = static_cast<SHORT>(nValue & 0xFFFF);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->m_nKey == key)
            return static_cast<int>(i);
    return -1;
}

void CTreeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = 32;
}

// Gives the 32 by 32 icon square, shifted right by depth. With the row's left edge at 0, the icon
// starts at 4 for kinds 0 and 1, at 29 for kind 2 and at 34 for kinds 3 to 6.
CRect CTreeListBox::IconBox(const CRect& item, int nKind)
{
    CRect box = item;
    box.DeflateRect(2, 2);
    box.OffsetRect(2, (item.Height() - 32) / 2 - 2 + 2);
    if (nKind == 2)
        box.OffsetRect(25, 0);
    else if (nKind >= 3 && nKind <= 6)
        box.OffsetRect(30, 0);
    // The size is set again from the top left corner, because DeflateRect() above has shrunk the
    // box on all sides.
    box.right = box.left + 32;
    box.bottom = box.top + 32;
    return box;
}

// The text area starts 37 pixels plus the indent into the row, and InflateRect() then moves that
// edge 2 back. With the row at 0, kind 2 starts at 0 + 20 + 37 - 2 = 55.
CRect CTreeListBox::TextBox(const CRect& item, int nKind)
{
    CRect box = item;
    int indent = nKind == 2 ? 20 : (nKind >= 3 && nKind <= 6) ? 30 : 0;
    box.left += indent + 37;
    box.InflateRect(2, 2);
    return box;
}

// Paints in three layers: tree lines and icon, text background, then text. The first layer is
// drawn for a full redraw alone, since a selection or focus change affects just the text area.
void CTreeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    int row = static_cast<int>(lpDrawItemStruct->itemID);
    TreeListItem* item = GetItem(row);
    if (!item)
        return;
    CDC* dc = lpDrawItemStruct->pDC;
    CRect r = lpDrawItemStruct->rcItem;
    int kind = item->m_nKind;
    if (lpDrawItemStruct->itemAction & ODA_DRAWENTIRE)
    {
        CRect icon = IconBox(r, kind);
        CPen dots(PS_DOT, 1, RGB(192, 192, 192));
        CPen* old = dc->SelectObject(&dots);
        // The middle of an unindented icon column, so the vertical pieces of neighbouring rows
        // join whatever their kind.
        int column = r.left + 2 + 16;
        if (kind >= 2)
        {
            // The line down the icon column, up to the row above, and the branch to the icon.
            dc->MoveTo(column, r.top);
            // The last row stops at its own branch, 16 pixels below the icon top. Other rows run
            // to the bottom edge to meet the next one.
            dc->LineTo(column, row + 1 < GetCount() ? r.bottom : icon.top + 16);
            dc->MoveTo(column, icon.top + 16);
            dc->LineTo(icon.left, icon.top + 16);
        }
        else if (GetCount() > 1)
        {
            // A top-level row starts the line below its icon, and needs none when it is the sole
            // row.
            dc->MoveTo(column, icon.bottom);
            dc->LineTo(column, r.bottom);
        }
        dc->SelectObject(old);
        dc->DrawPixmap(icon.left, icon.top, item->m_icon);
    }
    CRect text = TextBox(r, kind);
    BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // A selected row drawn without a focus action gets a dotted frame on window colours instead of
    // the highlight. Kind 5 is exempt and keeps the highlight.
    if (selected && !(lpDrawItemStruct->itemAction & ODA_FOCUS) && kind != 5)
    {
        fore = GetSysColor(COLOR_WINDOWTEXT);
        back = GetSysColor(COLOR_WINDOW);
        dc->FillSolidRect(text, back);
        CPen dotted(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
        CPen* old = dc->SelectObject(&dotted);
        // An empty brush keeps Rectangle() from painting over the background just filled.
        dc->SelectObject(CBrush::NullBrush());
        dc->Rectangle(text);
        dc->SelectObject(old);
    }
    else
    {
        dc->FillSolidRect(text, back);
    }
    dc->SetTextColor(fore);
    dc->SetBkColor(back);
    dc->SetBkMode(TRANSPARENT);
    LOGFONT lf;
    lf.lfHeight = -9;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    CFont normal, bold;
    normal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);
    // Keeps the font that was selected on entry. It must go back into the context at the end,
    // because normal and bold are destroyed when the method returns.
    CFont* old = dc->SelectObject(&normal);
    if (kind == 5)
    {
        // Kind 5 is a single wrapped paragraph taken from m_strText[0]; the other three strings
        // are ignored.
        CRect box = text;
        dc->DrawText(item->m_strText[0], &box, DT_WORDBREAK);
    }
    else
    {
        // Each line is a pair, normal text followed by bold: strings 0 and 1 on the first line, 2
        // and 3 on the second.
        for (int line = 0; line < 2; ++line)
        {
            int y = text.top + (line == 0 ? 3 : 16);
            dc->SelectObject(&normal);
            dc->TextOut(text.left + 2, y, item->m_strText[line * 2]);
            // Measured while the normal font is still selected, so the bold part starts exactly
            // where the normal part ends.
            int x = text.left + 2 + dc->GetTextExtent(item->m_strText[line * 2]).cx;
            dc->SelectObject(&bold);
            dc->TextOut(x, y, item->m_strText[line * 2 + 1]);
        }
    }
    dc->SelectObject(old);
}

// Keys that would leave the list at either end go to the tree owner and are not passed to
// Default(). Other keys, except a space on a selected row, get the standard handling.
void CTreeListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int sel = GetCurSel();
    int count = GetCount();
    // The count test matters for an empty list: sel is -1 and count - 1 is also -1, which would
    // otherwise look like the last row.
    if (nChar == VK_DOWN && count > 0 && sel == count - 1)
    {
        if (m_pTreeOwner)
            m_pTreeOwner->SelectFirstRow();
        return;
    }
    if (nChar == VK_UP && count > 0 && sel == 0)
    {
        if (m_pTreeOwner)
            m_pTreeOwner->SelectLastRow();
        return;
    }
    if (nChar == VK_SPACE && sel >= 0)
    {
        TreeListItem* item = GetItem(sel);
        // A row without an item counts as kind 0 and is not activated. The space is still
        // consumed.
        int kind = item ? item->m_nKind : 0;
        if (m_pTreeOwner && kind >= 1 && kind <= 5)
            m_pTreeOwner->ActivateRow(kind);
        return;
    }
    Default();
}

// Repaints everything after the standard handling, so the selected row is drawn again for its
// unfocused state.
void CTreeListBox::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    Invalidate();
}

// --- CODComboBox

CODComboBox::CODComboBox()
{
    ResetColors();
}

// Applies the colours again, since the edit field may exist from this point on.
void CODComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    SetOwnerDraw(TRUE);
    ApplyEditColors(FALSE);
}

void CODComboBox::SetHighlightColors(COLORREF text, COLORREF background)
{
    m_crHighlightText = text;
    m_crHighlightBack = background;
    m_highlightBrush.CreateSolidBrush(background);
    // The current focus decides which colour pair the edit field shows, so a change made while
    // typing is visible at once.
    ApplyEditColors(HasFocus());
}

void CODComboBox::SetNormalColors(COLORREF text, COLORREF background)
{
    m_crNormalText = text;
    m_crNormalBack = background;
    m_normalBrush.CreateSolidBrush(background);
    ApplyEditColors(HasFocus());
}

void CODComboBox::ResetColors()
{
    m_crHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crHighlightBack = GetSysColor(COLOR_HIGHLIGHT);
    m_crNormalText = GetSysColor(COLOR_WINDOWTEXT);
    m_crNormalBack = GetSysColor(COLOR_WINDOW);
    m_highlightBrush.CreateSolidBrush(m_crHighlightBack);
    m_normalBrush.CreateSolidBrush(m_crNormalBack);
    ApplyEditColors(FALSE);
}

// QComboBox has a line edit only when it is editable. For a plain drop-down list there is nothing
// to colour here, and DrawItem() handles the rows.
void CODComboBox::ApplyEditColors(BOOL bFocus)
{
    QComboBox* combo = GetCombo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, ZelQColor(bFocus ? m_crHighlightText : m_crNormalText));
    pal.setColor(QPalette::Base, ZelQColor(bFocus ? m_crHighlightBack : m_crNormalBack));
    edit->setPalette(pal);
}

void CODComboBox::OnSetFocus(CWnd*)
{
    ApplyEditColors(TRUE);
    Default();
}

void CODComboBox::OnKillFocus(CWnd*)
{
    ApplyEditColors(FALSE);
    Default();
}

void CODComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // A pure focus change alters nothing in the row, so it is skipped.
    if (!(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    CDC* dc = lpDrawItemStruct->pDC;
    CRect r = lpDrawItemStruct->rcItem;
    int item = static_cast<int>(lpDrawItemStruct->itemID);
    // Item -1 stands for a combo without a selection. It is painted as an empty row, and
    // GetLBText() is not asked for it.
    CString text = item >= 0 ? GetLBText(item) : CString();
    COLORREF oldText = dc->SetTextColor(m_crNormalText);
    COLORREF oldBack = dc->SetBkColor(m_crNormalBack);
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
    {
        dc->SetTextColor(m_crHighlightText);
        dc->SetBkColor(m_crHighlightBack);
    }
    else
    {
        // A disabled combo gets a different row background. The same fill is set as the background
        // colour below, because ETO_OPAQUE paints the rectangle with it again.
        COLORREF fill = IsWindowEnabled() ? m_crNormalBack : GetSysColor(COLOR_INACTIVECAPTIONTEXT);
        dc->FillSolidRect(r, fill);
        dc->SetBkColor(fill);
    }
    dc->ExtTextOut(r.left + 2, r.top + 2, ETO_OPAQUE | ETO_CLIPPED, &r, text);
    // The context belongs to the caller, so both colours are put back.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

// --- CODListBox

void CODListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    SetOwnerDraw(TRUE);
}

void CODListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->pDC;
    CRect r = lpDrawItemStruct->rcItem;
    if (lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc->ExtTextOut(r.left + 2, r.top + 2, ETO_OPAQUE | ETO_CLIPPED, &r,
                       GetText(static_cast<int>(lpDrawItemStruct->itemID)));
    }
    // Drawn last, because the opaque text output above would cover the focus rectangle.
    if (lpDrawItemStruct->itemAction & ODA_FOCUS)
        dc->DrawFocusRect(r);
}
