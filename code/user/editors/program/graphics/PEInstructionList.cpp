// PEInstructionList: filling the pick list from the instruction tree and applying the choice.
#include <ProgramEditor/graphics/PEInstructionList.h>

#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>
#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/model/PENetworkModel.h>

#include <Controls/PdFont.h>

#include <ui/windows/CWinApp.h>

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>
#include <cstring>

namespace
{
// Offers the instructions and callable blocks that fit the pressed function key and puts the
// chosen one at the grid cursor. Open calls Fill, which walks the instruction tree, sorts the
// matches and loads the list, and then places the window beside the cursor cell. Return or a left
// press runs Apply, which unpacks the item data, changes the network through the model and hands
// the focus back to the graphics control. Escape or a loss of focus closes the list without a
// change.
constexpr int kListFont = 10;
constexpr int kMaxRows = 30;
constexpr LONG kHiddenSubtree = 92;

// Each search starts again at the beginning, so pieces that join up after a removal go too:
// removing "-|" from "--||" leaves nothing.
void RemoveAll(CString& text, const char* part)
{
    for (int at = text.Find(part); at >= 0; at = text.Find(part))
        text = text.Left(at) + text.Mid(at + static_cast<int>(std::strlen(part)));
}

// The rows of a list widget take the mouse on its viewport, which the window's own event
// bridge does not see: the press that chooses an entry is handed on from there.
class PressFilter final : public QObject
{
public:
    explicit PressFilter(PEInstructionList* pList) : m_pList(pList) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return QObject::eventFilter(watched, event);
        // The position is relative to the viewport, which is what itemAt expects in OnLButtonDown.
        const CPoint at(mouse->position().toPoint().x(), mouse->position().toPoint().y());
        ZelGuard([&] { m_pList->OnLButtonDown(MK_LBUTTON, at); });
        // Consuming the press keeps the list widget from handling it as well, after Apply may
        // already have hidden the list.
        return true;
    }

private:
    // Not owned; the list itself owns this filter through m_pPressFilter.
    PEInstructionList* m_pList;
};
} // namespace

PEInstructionList::PEInstructionList() = default;

PEInstructionList::~PEInstructionList() = default;

void PEInstructionList::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    if (QListWidget* list = GetList())
    {
        list->setAccessibleName("Instructions");
        m_pPressFilter = std::make_unique<PressFilter>(this);
        list->viewport()->installEventFilter(m_pPressFilter.get());
    }
}

BOOL PEInstructionList::Offered(LONG nodeType) const
{
    switch (m_nFilter)
    {
    case 1:
        return nodeType >= 114 && nodeType <= 117;
    case 2:
        return nodeType >= 118 && nodeType <= 121;
    case 3:
        return (nodeType >= 122 && nodeType <= 125) || (nodeType >= 4 && nodeType <= 20);
    default:
        // Fill sets filter 0 for keys other than F4, F6 and F9, which leaves the list empty.
        return FALSE;
    }
}

// Walks the tree depth first. The parent's type and name are passed down for the suffix of its
// children. A failing call ends only the current level: entries collected so far remain, and the
// caller goes on with its next child.
void PEInstructionList::AddNodes(unsigned long node, LONG parentType, const CString& parentName)
{
    PENetworkModel& model = PEModel();
    int count = 0;
    LONG status = model.TreeGetCount(node, count);
    if (status != 0)
    {
        ReportError(status);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        unsigned long child = 0;
        Pd_ID id;
        LONG type = 0;
        if ((status = model.TreeGetAt(node, i, child)) != 0 || (status = model.TreeGetId(child, id)) != 0 ||
            (status = model.TreeGetType(child, type)) != 0)
        {
            ReportError(status);
            return;
        }
        // Skips the node together with everything below it.
        if (type == kHiddenSubtree)
            continue;
        CString name;
        const BOOL callable = id.type == 1001 || (id.type >= 2000 && id.type <= 2999);
        const BOOL instruction = id.type == 9000 || id.type == 9001;
        // Nodes that are neither callable nor an instruction only group others: they are descended
        // into but never listed.
        if (!callable && !instruction)
        {
            model.TreeGetName(child, name);
            AddNodes(child, type, name);
            continue;
        }
        if (Offered(type))
        {
            if ((status = model.TreeGetName(child, name)) != 0)
            {
                ReportError(status);
                return;
            }
            // Blocks get -1, so their names always go through the stripping below. Instructions 20
            // to 23 and 27 keep their symbols, while a name such as "-(S)" is listed as "S".
            const int number = instruction ? id.offset : -1;
            if (!(number >= 20 && number <= 23) && number != 27)
            {
                for (const char* part : {"-|", "|-", "-(", ")"})
                    RemoveAll(name, part);
            }
            // Added after the stripping, which would otherwise remove its closing bracket.
            if (parentType == 112 || parentType == 113)
                name += " (" + parentName + ")";
            // Apply takes this apart again into low and high word. An instruction stores just its
            // offset; a block of type 2000 with offset 3 stores 2000 in the low word and 3 in the
            // high word.
            const DWORD data = instruction
                                   ? static_cast<DWORD>(id.offset)
                                   : (static_cast<DWORD>(id.type) & 0xFFFF) | (static_cast<DWORD>(id.offset) << 16);
            m_entries.push_back({name, data});
        }
        // Read again because the children need the plain name, without stripping or suffix, and a
        // node that is not offered has not read it yet.
        model.TreeGetName(child, name);
        AddNodes(child, type, name);
    }
}

void PEInstructionList::Fill(UINT key)
{
    m_nFilter = key == PE_VK_F4 ? 1 : (key == PE_VK_F6 ? 2 : (key == PE_VK_F9 ? 3 : 0));
    ResetContent();
    m_entries.clear();
    unsigned long root = 0;
    const LONG status = PEModel().TreeGetInstRoot(root);
    if (status != 0)
        ReportError(status);
    else
        AddNodes(root, 0, CString());
    // Sorted as the list box of the system sorts: without regard to case.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.text.CompareNoCase(b.text) < 0; });
    // Filled after sorting, with the data set at the index AddString returns, so text and data
    // stay together.
    for (const Entry& entry : m_entries)
    {
        const int index = AddString(entry.text);
        SetItemData(index, entry.data);
    }
    if (GetCount() > 0)
        SetCurSel(0);
    if (QListWidget* list = GetList())
        list->scrollToTop();
}

BOOL PEInstructionList::Open(UINT key)
{
    // Nothing can be inserted while the program status is on.
    if (PEModel().IsProgramStatusOn())
        return FALSE;
    PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    cursor.GetCursorOperandLocation(m_location);
    // The cursor takes the region before it is cleared in m_location; the other order would lose
    // it.
    cursor.SetCursorCellLine(m_location.cell, m_location.region);
    m_location.region = 0;
    Fill(key);
    SetFont(PdFont::GetFont(kListFont), TRUE);
    const int cellWidth = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int width = key == PE_VK_F9 ? cellWidth * 16 / 10 : cellWidth;
    // One spare row, up to 30 in total: 5 entries give 6 rows, 40 give 30.
    const int rows = std::min(GetCount() + 1, kMaxRows);
    const int rowHeight = std::max(PdFont::GetHeight(kListFont), 12);
    int height = rows * rowHeight;
    CWnd* view = GetParent();
    CRect viewRect;
    if (view != nullptr)
        view->GetClientRect(&viewRect);
    const int hScroll = m_pCtrl != nullptr ? m_pCtrl->GetHScroll() : 0;
    const PEGraphicsTable table(m_pControl, m_nKind, m_pouId, m_nNetwork);
    // The cell's left edge in the scrolled view plus 21 pixels. Column 3 at width 100 and scroll
    // 250 gives 100 - 50 + 21 = 71.
    const int x = (m_location.cell.column - hScroll / cellWidth) * cellWidth - hScroll % cellWidth + 21;
    int ownerTop = 0;
    if (m_pCtrl != nullptr && view != nullptr)
    {
        CRect ownerRect;
        CRect hostRect;
        m_pCtrl->GetWindowRect(&ownerRect);
        view->GetWindowRect(&hostRect);
        // The table counts lines from the top of the network control, but the list is placed in
        // its parent, so the distance between the two tops is added.
        ownerTop = ownerRect.top - hostRect.top;
    }
    int y = PEGraphicsProperties::LineHeight() * table.IndexOf(m_location.cell.row, 0) + ownerTop;
    // In the lower third of the view the list opens upwards and ends at the cursor's line. In a
    // view 600 high, y = 500 with a list of 200 moves to 300.
    if (y > viewRect.Height() * 2 / 3)
        y -= height;
    y = std::max(y, 0);
    if (y + height > viewRect.Height())
        height = viewRect.Height() - y;
    // Below 100 pixels the list takes the full height of the view. That includes short lists: 4
    // rows of 14 pixels make only 56.
    if (height < 100)
    {
        y = 0;
        height = viewRect.Height();
    }
    MoveWindow(CRect(x, y, x + width, y + height), TRUE);
    if (QWidget* widget = GetWidget())
        widget->raise();
    ShowWindow(TRUE);
    SetFocus();
    Invalidate();
    return TRUE;
}

BOOL PEInstructionList::Apply()
{
    const int selected = GetCurSel();
    if (selected < 0)
        return FALSE;
    const DWORD data = static_cast<DWORD>(GetItemData(selected));
    PEGraphicsCursor cursor(m_pControl, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    // Has to be built before the model changes, as a table reads the dimensions when it is
    // constructed.
    const PEGraphicsTable before(m_pControl, m_nKind, m_pouId, m_nNetwork);
    const int lines = before.Count();
    GRID_CELL_LOCATION newCell = location.cell;
    GRID_RECTANGLE changed{};
    const LONG status =
        PEModel().SetElementInst(m_pouId, static_cast<WORD>(m_nNetwork), location, static_cast<WORD>(data & 0xFFFF),
                                 static_cast<WORD>(data >> 16), PEModel().GetEditMode(), &newCell, &changed);
    // These two codes mean that the change was made but other open editors must be updated, so the
    // steps for success still follow.
    if (status == PE_SC_REFRESH_EDITORS_1 || status == PE_SC_REFRESH_EDITORS_2)
        PEModel().RefreshOpenEditors();
    else if (status != 0)
    {
        ReportError(status);
        // The list stays open, so another entry can be chosen.
        return FALSE;
    }
    const PEGraphicsTable after(m_pControl, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorCell(newCell);
    PEGraphicsCursor::SetChangedRect(changed);
    // Keeps OnKillFocus from hiding the list a second time while the focus moves to the control.
    m_bApplying = TRUE;
    Hide();
    if (m_pCtrl != nullptr)
    {
        m_pCtrl->SetFocus();
        // A new layout is needed only if the change added or removed lines.
        if (after.Count() != lines)
            m_pCtrl->SendMessage(WM_PE_LAYOUT);
        m_pCtrl->SendMessage(WM_PE_CURSOR_MOVED);
        // Posted rather than sent, so parameter editing starts only after this handler has
        // finished.
        m_pCtrl->PostMessage(WM_PE_EDIT_PARAMETER);
        m_pCtrl->Refresh();
    }
    m_bApplying = FALSE;
    return TRUE;
}

// Starts behind the current selection, so pressing the key again moves on. Letters are compared
// without regard to case. The step limit ends the search with -1 when nothing matches.
int PEInstructionList::FindNextWith(const CString& text) const
{
    const int count = GetCount();
    if (count == 0)
        return -1;
    int index = GetCurSel();
    for (int step = 0; step < 1000; ++step)
    {
        ++index;
        if (index > 4 || index >= count)
            index = 0;
        CString entry = GetText(index);
        CString wanted = text;
        if (text != "/")
        {
            entry.MakeUpper();
            wanted.MakeUpper();
        }
        if (entry.Find(wanted) >= 0)
            return index;
    }
    return -1;
}

void PEInstructionList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // -1 means the key was used up as a search key; -2 lets it go on to the handling below.
    if (VKeyToItem(nChar, static_cast<UINT>(GetCurSel())) == -1)
        return;
    if (nChar == VK_RETURN)
    {
        Apply();
        return;
    }
    if (nChar == VK_ESCAPE)
    {
        Hide();
        if (m_pCtrl != nullptr)
            m_pCtrl->SetFocus();
        return;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

int PEInstructionList::VKeyToItem(UINT key, UINT index)
{
    (void)index;
    if (key != 'I' && key != PE_VK_SLASH)
        return -2;
    const int found = FindNextWith(key == 'I' ? CString("I") : CString("/"));
    if (found >= 0)
        SetCurSel(found);
    // Also returned when nothing was found, so a search key never reaches the list's own key
    // handling.
    return -1;
}

void PEInstructionList::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Return and Escape were dealt with in OnKeyDown; their characters must not reach the list as
    // typed text.
    if (nChar == '\r' || nChar == 27)
        return;
    CListBox::OnChar(nChar, nRepCnt, nFlags);
}

void PEInstructionList::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (QListWidget* list = GetList())
    {
        // A press below the last entry keeps the selected one.
        if (QListWidgetItem* item = list->itemAt(point.x, point.y))
            SetCurSel(list->row(item));
    }
    // A single press both selects and applies. With nothing selected, Apply returns without a
    // change.
    Apply();
}

void PEInstructionList::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pCtrl != nullptr)
        m_pCtrl->SendMessage(WM_PE_BEFORE_FOCUS);
    CListBox::OnSetFocus(pOldWnd);
}

void PEInstructionList::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    if (!m_bApplying)
        Hide();
}
