// PECodeGraphicsCtrl: creation, the part-control interface, painting and focus of the LAD/FBD
// network control.
#include <ProgramEditor/graphics/PECodeGraphicsCtrl.h>

#include <ProgramEditor/graphics/PECodeGraphicsMatrix.h>
#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/graphics/PEGraphicsCursor.h>
#include <ProgramEditor/graphics/PEGraphicsOperandEditor.h>
#include <ProgramEditor/graphics/PEGraphicsProperties.h>
#include <ProgramEditor/graphics/PEGraphicsTable.h>
#include <ProgramEditor/graphics/PEGraphicsTickCursor.h>
#include <ProgramEditor/graphics/PEInstructionList.h>
#include <ProgramEditor/view/PEMessages.h>
#include <ProgramEditor/model/PENetworkModel.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/view/PdEditorView.h>
#include <ProgramEditor/graphics/PEToolTip.h>

#include <Controls/PEOperand.h>
#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <ui/drawing/CDC.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace
{
constexpr UINT kOperandEditorId = 2000;
constexpr UINT kInstructionListId = 2001;
constexpr int kToolTipFont = 10;
// Pixel position that SetPosition forces on the control's left side, whatever left edge the
// caller's rectangle has.
constexpr int kLeftEdge = 21;
} // namespace

void PERegisterNetworkParts()
{
    PERegisterPartFactory(PE_PART_LAD, [] { return std::make_unique<PELADCtrl>(); });
    PERegisterPartFactory(PE_PART_FBD, [] { return std::make_unique<PEFBDCtrl>(); });
}

// The helper objects exist from here on, but their windows are made only in Initialize. Code that
// can run before that, or after Destroy, therefore tests GetWidget() and not the pointers.
PECodeGraphicsCtrl::PECodeGraphicsCtrl()
    : m_pOperandEditor(std::make_unique<PEGraphicsOperandEditor>()),
      m_pInstructionList(std::make_unique<PEInstructionList>()), m_pToolTip(std::make_unique<PEToolTip>())
{
    s_bDragActive = FALSE;
    m_selection.SetControl(this);
    // No window exists yet. The handlers bound here look at the cursor, the editor and the model
    // only when a command arrives, so binding this early is possible.
    BindCommands();
}

// A preceding explicit Destroy does no harm, because a second call finds neither the flag nor a
// window and returns at once.
PECodeGraphicsCtrl::~PECodeGraphicsCtrl()
{
    Destroy();
}

// Makes only the window, with an empty rectangle, and hooks up the messages. SetPosition gives it
// a size later, and Initialize needs this window as the parent of the operand editor, so Create
// has to come first.
BOOL PECodeGraphicsCtrl::Create(CWnd* pParent, UINT nID)
{
    const BOOL created = CWnd::Create(pParent, CRect(), nID);
    if (QWidget* widget = GetWidget())
    {
        widget->setAccessibleName(IsFbd() ? "FBD network" : "LAD network");
        // Qt no longer erases the widget before a paint with this attribute, so pixels that the
        // paint leaves out are not reset to a background.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The edit commands send the layout and cursor messages to this control itself, and these
    // handlers pass them up to the parent. Callers need not know whether there is a parent.
    OnMessage(WM_PE_LAYOUT,
              [this](WPARAM, LPARAM)
              {
                  Relay(WM_PE_LAYOUT);
                  return 1;
              });
    OnMessage(WM_PE_CURSOR_MOVED,
              [this](WPARAM, LPARAM)
              {
                  Relay(WM_PE_CURSOR_MOVED);
                  return 1;
              });
    // OnSetFocus sends this message to the parent when a control gains focus. A control that
    // receives it gives up its active state and the active state of its selection.
    OnMessage(WM_PE_BEFORE_FOCUS,
              [this](WPARAM, LPARAM)
              {
                  SetActive(FALSE);
                  return 1;
              });
    // After an instruction was placed: its first parameter opens for entry when the user
    // wants parameters entered first.
    OnMessage(WM_PE_EDIT_PARAMETER,
              [this](WPARAM, LPARAM)
              {
                  // The setting defaults to 0, so without an entry no editor opens after an
                  // insertion.
                  if (PEEditorSettings::ReadInt(PEEditorSettings::kProductKey, "EditParamFirst", 0) != 0)
                      BeginOperandEdit(TRUE, 0, 0);
                  return 1;
              });
    return created;
}

// SendMessage is synchronous, so the parent has finished with the message, for example a new
// layout, before the caller goes on. Without a parent the message is dropped.
void PECodeGraphicsCtrl::Relay(UINT message)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, 0, 0);
}

// Order matters: the block and network are set first because the helpers copy them, then the child
// windows are created under the existing window, and the first refresh comes when everything is in
// place.
BOOL PECodeGraphicsCtrl::Initialize(Pd_ID pouId, int row, int network)
{
    SetPouId(pouId);
    SetRow(row);
    SetNetwork(static_cast<short>(network));
    // The local is never read. The static PEGraphicsProperties calls take no kind, so constructing
    // this object with m_nKind is what ties them to LAD or FBD. Other methods start with the same
    // line, and it must stay ahead of the first static call.
    PEGraphicsProperties metrics(m_nKind);
    CRect client;
    GetClientRect(&client);
    PEGraphicsProperties::SetClientRect(client);

    m_pOperandEditor->SetOwnerCtrl(this);
    static_cast<CWnd*>(m_pOperandEditor.get())->Create(this, CRect(), kOperandEditorId);
    m_pInstructionList->SetOwnerCtrl(this);
    // A child window is clipped to its parent, so the list is placed under the view and can extend
    // past this network's rectangle. Without a parent it falls back to this control.
    CWnd* view = GetParent() != nullptr ? GetParent() : this;
    static_cast<CWnd*>(m_pInstructionList.get())->Create(view, CRect(), kInstructionListId);
    // The view is only the window parent of the list; this control stays its owner.
    m_pInstructionList->SetOwner(this);
    // SetPouId and SetNetwork have already handed on the block and the network. Neither hands on
    // the kind, which this loop adds for all three helpers.
    for (PEGraphicsBase* part :
         std::initializer_list<PEGraphicsBase*>{m_pOperandEditor.get(), m_pInstructionList.get(), &m_selection})
    {
        part->SetKind(m_nKind);
        part->SetPouId(m_pouId);
        part->SetNetwork(m_nNetwork);
    }
    m_pToolTip->Create(this);
    m_pToolTip->SetEnabled(FALSE);
    m_pToolTip->SetMultiLine(TRUE);
    m_pToolTip->SetTipFont(PdFont::GetFont(kToolTipFont));
    m_pOperandEditor->ShowWindow(FALSE);
    m_pInstructionList->ShowWindow(FALSE);
    m_pDropTarget = std::make_unique<PEDropTarget>();
    m_pDropTarget->Register(this);
    m_bInitialized = TRUE;
    Refresh();
    return 1;
}

// Also copes with a control that has a window but was never initialized: the early return needs
// both the flag and the window to be gone, and each later step tests its own object. Only windows
// are destroyed; the helper objects live until the control itself is deleted.
void PECodeGraphicsCtrl::Destroy()
{
    if (!m_bInitialized && GetWidget() == nullptr)
        return;
    m_bInitialized = FALSE;
    // The drop target was registered on this window, so it is revoked while the window still
    // exists.
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    m_pDropTarget.reset();
    if (m_pToolTip)
        m_pToolTip->DestroyWindow();
    if (m_pOperandEditor && m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->DestroyWindow();
    // The list is normally a child of the view, so destroying this control's window would not
    // remove it.
    if (m_pInstructionList && m_pInstructionList->GetWidget() != nullptr)
        m_pInstructionList->DestroyWindow();
    if (GetWidget() != nullptr)
        DestroyWindow();
}

// A temporary object for the same block and network answers the question. Nothing is cached here,
// so a change of access shows at the next call.
BOOL PECodeGraphicsCtrl::IsReadOnly()
{
    return PEGraphicsBase(this, m_nKind, m_pouId, m_nNetwork).IsReadOnly();
}

// Each helper keeps its own block id, so all of them have to follow the base. No repaint is asked
// for; that is left to the caller.
void PECodeGraphicsCtrl::SetPouId(Pd_ID id)
{
    PEBase::SetPouId(id);
    m_pOperandEditor->SetPouId(id);
    m_pInstructionList->SetPouId(id);
    m_selection.SetPouId(id);
}

// Keeps the helpers on the same network as the control. If network 3 became 4 and the operand
// editor were left out, it would go on addressing network 3.
void PECodeGraphicsCtrl::SetNetwork(short network)
{
    PEBase::SetNetwork(network);
    m_pOperandEditor->SetNetwork(network);
    m_pInstructionList->SetNetwork(network);
    m_selection.SetNetwork(network);
}

// Only deactivation reaches the selection; activating the control does not make the selection
// active.
void PECodeGraphicsCtrl::SetActive(BOOL active)
{
    PECodeBaseCtrl::SetActive(active);
    if (!active)
        m_selection.SetActive(FALSE);
}

void PECodeGraphicsCtrl::ShowStatus()
{
    const LONG status = PEModel().ColorStatus();
    if (status != 0)
        PEGraphicsBase::ReportError(status);
}

// Both side edges are replaced before the base class works out the visible part, so that part fits
// the final rectangle. A rectangle from 0 to 500 with a clip ending at 640 becomes 21 to 640. The
// caller's rectangle is changed too, and the move itself does not repaint.
void PECodeGraphicsCtrl::SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip)
{
    pRect->left = kLeftEdge;
    pRect->right = pClip->right;
    PECodeBaseCtrl::SetPosition(pRect, pVisibleOut, pClip);
    MoveWindow(CRect(*pRect), FALSE);
}

BOOL PECodeGraphicsCtrl::Commit()
{
    HideEditors();
    return 1;
}

// A visible operand editor is committed before it is hidden, so typed text is kept. Other places,
// such as OnSize and CommandSequence, hide the editor without calling CommitEdit.
void PECodeGraphicsCtrl::HideEditors()
{
    if (m_pOperandEditor->GetWidget() != nullptr && m_pOperandEditor->IsWindowVisible())
    {
        m_pOperandEditor->CommitEdit();
        m_pOperandEditor->ShowWindow(FALSE);
    }
    if (m_pInstructionList->GetWidget() != nullptr)
        m_pInstructionList->ShowWindow(FALSE);
}

// The table counts display lines, not grid rows, and its content depends on whether it is built
// for printing. With 12 lines of 20 pixels the height is 12 * 20 + 1 = 241.
int PECodeGraphicsCtrl::GetHeight(BOOL forPrint)
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork, forPrint);
    return table.Count() * PEGraphicsProperties::LineHeight() + 1;
}

// The grid has columns 0 to 31, so the width does not depend on the network's content.
int PECodeGraphicsCtrl::GetWidth()
{
    PEGraphicsProperties metrics(m_nKind);
    return 32 * PEGraphicsProperties::CellWidth();
}

namespace
{
CRect PixelsOf(const GRID_RECTANGLE& rect, const PEGraphicsTable& table)
{
    const int width = PEGraphicsProperties::CellWidth();
    const int lineHeight = PEGraphicsProperties::LineHeight();
    return CRect(width * rect.start.cell.column, lineHeight * table.IndexOf(rect.start.cell.row, rect.start.region),
                 width * (rect.end.cell.column + 1),
                 lineHeight * (table.IndexOf(rect.end.cell.row, rect.end.region) + 1));
}
} // namespace

RECT* PECodeGraphicsCtrl::GetCursorRect(RECT* pOut)
{
    PEGraphicsProperties metrics(m_nKind);
    auto* self = this;
    const PEGraphicsTable table(self, m_nKind, m_pouId, m_nNetwork);
    GRID_RECTANGLE rect;
    // The changed rectangle is static and shared by all controls. While it is marked valid it
    // takes precedence over the rectangle computed from the cursor.
    if (PEGraphicsCursor::s_bChangedRectValid)
    {
        rect = PEGraphicsCursor::s_changedRect;
    }
    else
    {
        const PEGraphicsCursor cursor(self, m_nKind, m_pouId, m_nNetwork);
        cursor.GetCursorRect(rect);
    }
    *pOut = PixelsOf(rect, table);
    return pOut;
}

// Gives the middle of the cursor rectangle: left 160 and right 320 give x = 240, top 80 and bottom
// 140 give y = 110. Odd sums lose the half pixel.
POINT* PECodeGraphicsCtrl::GetCursorPoint(POINT* pOut)
{
    CRect rect;
    GetCursorRect(&rect);
    pOut->x = (rect.left + rect.right) / 2;
    pOut->y = (rect.top + rect.bottom) / 2;
    return pOut;
}

BOOL PECodeGraphicsCtrl::PlaceCursor(int x, int y)
{
    CRect window;
    GetWindowRect(&window);
    // A point outside the window moves to the nearest edge: in a window 800 wide, x = 900 becomes
    // 799 and x = -5 becomes 0. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow, when the window is still empty.
    x = std::clamp(x, 0, std::max(window.Width() - 1, 0));
    y = std::clamp(y, 0, std::max(window.Height() - 1, 0));
    PEGraphicsProperties metrics(m_nKind);
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorFromPoint(x, y, m_nHScroll);
    // Focus is taken after the cursor is set, so the refresh in OnSetFocus already shows the new
    // position.
    SetFocus();
    return 1;
}

void PECodeGraphicsCtrl::ClearSelection()
{
    if (m_selection.HasSelection())
        m_selection.Clear();
}

// Returns 1 in every case, so a caller has to look at the text itself; it stays empty when the
// cursor is on no operand or a model call fails.
BOOL PECodeGraphicsCtrl::GetSelectedText(CString* pOut)
{
    pOut->Empty();
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_OPERAND_LOCATION location;
    cursor.GetCursorOperandLocation(location);
    // The editor's text counts only if the editor is open on the operand under the cursor.
    // Otherwise the text comes from the model.
    if (m_pOperandEditor->IsWindowVisible() && m_pOperandEditor->GetLocation() == location)
    {
        *pOut = m_pOperandEditor->GetWindowText();
        int start = 0;
        int end = 0;
        m_pOperandEditor->GetSel(start, end);
        // A marked range narrows the result, and without one the whole entry is returned. Mid
        // takes a count, so marking 0 to 5 of "Motor1" yields "Motor".
        if (end > start)
            *pOut = pOut->Mid(start, end - start);
        return 1;
    }
    int isOperand = 0;
    LONG status = PEModel().IsOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, &isOperand);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return 1;
    }
    if (!isOperand)
        return 1;
    PE_OPERAND operand;
    status = PEModel().GetOperand(m_pouId, static_cast<WORD>(m_nNetwork), location, operand);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        return 1;
    }
    OPERAND_ELEMENT element;
    element.strSymbol = operand.symbol;
    element.strAddress = operand.address;
    element.strValue = operand.value;
    element.dwFlags = operand.flags;
    PEOperand formatter(0, 0, 0, 0);
    *pOut = formatter.Format(element, 0, 0);
    return 1;
}

// Row and column are zero-based. The length is 0 because the cursor stands on a grid cell and not
// on a stretch of text.
void PECodeGraphicsCtrl::GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength)
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    GRID_CELL_LOCATION cell;
    cursor.GetCursorCell(cell);
    *pNetwork = m_nNetwork;
    *pKind = m_nKind;
    *pRow = cell.row;
    *pColumn = cell.column;
    *pLength = 0;
}

void PECodeGraphicsCtrl::SetCursorLocation(int row, int column, int length)
{
    (void)length;
    SetFocus();
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork);
    // A remembered row may lie past the end of a network that has since shrunk: row 9 becomes 4 if
    // 4 is the last row.
    row = std::min(row, table.LastRow());
    PEGraphicsCursor cursor(this, m_nKind, m_pouId, m_nNetwork);
    cursor.SetCursorCell(GridCell(row, column));
    Refresh();
}

// Computes the rectangle without moving the cursor. The network is a parameter and may differ from
// the control's own, so the table is built for that network. If the model call fails, the
// rectangle is empty.
RECT* PECodeGraphicsCtrl::ShowLocation(RECT* pOut, int network, int row, int column, int length)
{
    (void)length;
    PEGraphicsProperties metrics(m_nKind);
    auto* self = this;
    const PEGraphicsTable table(self, m_nKind, m_pouId, static_cast<short>(network));
    if (row >= table.LastRow())
        row = table.LastRow();
    // Columns past the grid end up on the last one: 45 becomes 31, while 30 stays as it is.
    if (column > 30)
        column = 31;
    GRID_RECTANGLE rect;
    const LONG status = PEModel().SizeCursor(m_pouId, static_cast<WORD>(network), GridCell(row, column), &rect);
    if (status != 0)
    {
        PEGraphicsBase::ReportError(status);
        *pOut = CRect(0, 0, 0, 0);
        return pOut;
    }
    *pOut = PixelsOf(rect, table);
    return pOut;
}

// The reverse of PixelsOf: with cells 80 wide, x = 170 is column 2, and x = 5000 gives 62, which
// is cut to 31. The minimum of 1 for both sizes avoids a division by zero, and the inner max keeps
// the line index at 0 or above for an empty table.
BOOL PECodeGraphicsCtrl::HitTestLocation(int network, int x, int y, int* pRow, int* pColumn)
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, static_cast<short>(network));
    const int width = std::max(PEGraphicsProperties::CellWidth(), 1);
    const int lineHeight = std::max(PEGraphicsProperties::LineHeight(), 1);
    x = std::max(x, 0);
    y = std::max(y, 0);
    *pColumn = std::min(x / width, 31);
    *pRow = table.RowAt(std::min(y / lineHeight, std::max(table.LastIndex(), 0)));
    return 1;
}

int PECodeGraphicsCtrl::UpdateStatusBar()
{
    // Several networks can share one status bar, so a control without focus leaves it alone and
    // still reports success.
    if (!HasFocus())
        return 1;
    return PECodeBaseCtrl::UpdateStatusBar();
}

void PECodeGraphicsCtrl::GetPositionText(CString* pOut)
{
    short network = 0;
    int kind = 0;
    int row = 0;
    int column = 0;
    int length = 0;
    GetCursorLocation(&network, &kind, &row, &column, &length);
    CString rowLabel;
    CString columnLabel;
    rowLabel.LoadString(10922);
    columnLabel.LoadString(10923);
    // Positions are zero-based inside and one-based on display: row 0, column 4 is shown as 1 and
    // 5.
    pOut->Format("%s %d, %s %d", rowLabel.GetString(), row + 1, columnLabel.GetString(), column + 1);
}

void PECodeGraphicsCtrl::Refresh()
{
    UpdateWindow();
    Invalidate(TRUE);
}

void PECodeGraphicsCtrl::ReportPaintFailure(LONG status)
{
    // One report for a failure; the paints that fail the same way after it stay quiet until
    // a paint succeeds again, so a broken network does not raise a message at every repaint.
    if (status != 0 && status != m_nLastPaintFailure)
        PEGraphicsBase::ReportError(status);
    // Storing a 0 is what arms the report again. The statuses 7, 7, 0, 7 raise two messages, and a
    // change from 7 to 9 is reported as well.
    m_nLastPaintFailure = status;
}

void PECodeGraphicsCtrl::OnPaint()
{
    QWidget* widget = GetWidget();
    if (widget == nullptr)
        return;
    if (PEModel().GetLanguage() == PD_LANG_STL)
    {
        // Nothing is drawn for statement-list programs; the paint pass still ends here, so
        // the area does not stay invalid.
        QPainter painter(widget);
        return;
    }
    PEGraphicsProperties metrics(m_nKind);
    CRect area(m_visibleRect);
    // With no visible rectangle the whole widget is painted.
    if (area.IsRectEmpty())
        area = CRect(0, 0, widget->width(), widget->height());
    // Status mode and client rectangle are static and shared by all network controls, so each
    // paint sets them again before drawing.
    PEGraphicsProperties::SetStatusMode(PEModel().IsProgramStatusOn());
    PEGraphicsProperties::SetClientRect(area);
    LONG failure = 0;
    {
        // The window's backing store is the off-screen picture: the network is drawn into it
        // and reaches the screen in one piece when the paint ends, so nothing flickers. A
        // picture of our own would only add a copy of every pixel to each status cycle. The
        // painter fills the area with the background itself (in the selection colour for a
        // selected network).
        QPainter painter(widget);
        // Drawing is confined to the visible part. The enclosing block also ends the painter
        // before the failure is reported below, so keep the report outside it.
        painter.setClipRect(QRect(area.left, area.top, area.Width(), area.Height()));
        CDC dc(&painter);
        DrawNetworkInto(&dc, failure);
    }
    // A failed model call is shown once the picture is on the screen, not from inside the
    // paint pass (a message box there would paint again and fail again).
    ReportPaintFailure(failure);
}

// Reports a failure at once, unlike OnPaint, which calls DrawNetworkInto directly so that it can
// wait until its painter is closed.
void PECodeGraphicsCtrl::DrawNetwork(CDC* pDC)
{
    LONG failure = 0;
    DrawNetworkInto(pDC, failure);
    ReportPaintFailure(failure);
}

void PECodeGraphicsCtrl::DrawNetworkInto(CDC* pDC, LONG& failure)
{
    const BOOL selected = m_selection.HasSelection() || IsSelected();
    // Remembers the offset the picture is drawn with. PlaceCursor uses the same value later to
    // turn a point in the window into a cell.
    m_nHScroll = GetScrollPosition(FALSE);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork, &m_toolTipData, selected);
    matrix.SetStatusOn(PEModel().IsProgramStatusOn());
    const BOOL hasFocus = HasFocus();
    // FBD has a second, finer cursor. It is brought into step before the matrix paints, so that
    // the picture and the cursor agree.
    if (IsFbd() && hasFocus)
    {
        PEGraphicsTickCursor tick(this, m_nKind, m_pouId, m_nNetwork);
        tick.SyncTickCursor();
    }
    // OnKillFocus leaves m_bActive alone, so the cursor stays visible, in its dotted shape, while
    // focus is elsewhere and the control is still active. A selection replaces the cursor.
    const BOOL drawCursor = (hasFocus || m_bActive) && !selected;
    matrix.PaintVisible(pDC, drawCursor, m_nHScroll);
    failure = matrix.GetPaintFailure();
    if (hasFocus)
        UpdateStatusBar();
}

void PECodeGraphicsCtrl::OnSetFocus(CWnd* pOldWnd)
{
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_FRAME;
    // Sent before SetActive(TRUE), because the handler for this message deactivates the control
    // that gets it. In the other order a message passed back here would undo the activation.
    Relay(WM_PE_BEFORE_FOCUS);
    SetActive(TRUE);
    // The widget's own focus handling runs whatever the handler asks; asking for it here would
    // be taken for the handling of a key whose action moved the focus.
    (void)pOldWnd;
    Relay(WM_PE_FOCUS_GAINED);
    Refresh();
}

void PECodeGraphicsCtrl::OnKillFocus(CWnd* pNewWnd)
{
    PEGraphicsCursor::s_nCursorShape = PE_CURSOR_DOTTED;
    (void)pNewWnd;
    // Only the selection is deactivated here; the control itself remains active until
    // SetActive(FALSE) is called.
    m_selection.SetActive(FALSE);
    Invalidate(TRUE);
}

void PECodeGraphicsCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The control is created with an empty rectangle, and a size without width leaves nothing to
    // lay out.
    if (cx <= 0)
        return;
    // An open editor was placed for the old cell layout, so it is hidden before the cells are
    // recalculated. A resize can arrive before Initialize, hence the window tests.
    if (m_pOperandEditor->GetWidget() != nullptr)
        m_pOperandEditor->ShowWindow(FALSE);
    if (m_pInstructionList->GetWidget() != nullptr)
        m_pInstructionList->ShowWindow(FALSE);
    PEGraphicsProperties::CalcCellLayout();
    Refresh();
}

// Paints the complete network, columns 0 to 31 and every line, with no tooltip data and no
// selection colouring. The table follows the DC's printing state, so its line count fits the
// output device.
void PECodeGraphicsCtrl::Draw(CDC* pDC)
{
    PEGraphicsBase::SetPrintInColor(PEGetShell().IsPrintInColor());
    PEGraphicsProperties metrics(m_nKind);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork, nullptr, FALSE);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork, pDC->IsPrinting());
    matrix.SetStatusOn(PEModel().IsProgramStatusOn());
    matrix.PaintArea(pDC, 0, 0, 31, table.LastIndex());
    ReportPaintFailure(matrix.GetPaintFailure());
}

int PECodeGraphicsCtrl::PrintRows(CDC* pDC, int first, int last)
{
    PEGraphicsBase::SetPrintInColor(PEGetShell().IsPrintInColor());
    PEGraphicsProperties metrics(m_nKind);
    PECodeGraphicsMatrix matrix(this, m_nKind, m_pouId, m_nNetwork, nullptr, FALSE);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork, pDC->IsPrinting());
    matrix.SetStatusOn(PEModel().IsProgramStatusOn());
    matrix.SetPrintRows(first, last);
    const CPoint origin = pDC->GetViewportOrg();
    // Moves the origin up so that row first lands where the page output begins. With first = 3, a
    // cell height of 50 and an origin at 100, the origin becomes -50, and row 3, drawn at 150,
    // appears at 100. The DC belongs to the caller, so the origin is put back after painting.
    pDC->SetViewportOrg(origin.x, origin.y - first * PEGraphicsProperties::CellHeight());
    matrix.PaintArea(pDC, 0, 0, 31, table.LastIndex());
    pDC->SetViewportOrg(origin.x, origin.y);
    ReportPaintFailure(matrix.GetPaintFailure());
    return GetPrintHeight(pDC);
}

int PECodeGraphicsCtrl::GetPrintRowCount()
{
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork, TRUE);
    // Rows count from 0, so a last row of 4 means 5 rows. The table is built for printing, which
    // may divide the lines differently from the screen.
    return table.LastRow() + 1;
}

int PECodeGraphicsCtrl::GetPrintRowHeight(CDC* pDC, int row)
{
    (void)pDC;
    PEGraphicsProperties metrics(m_nKind);
    const PEGraphicsTable table(this, m_nKind, m_pouId, m_nNetwork, TRUE);
    // The last line's index is zero-based: index 2 means three lines, which at 20 pixels each
    // makes 60.
    return PEGraphicsProperties::LineHeight() * (table.LastLineOfRow(row) + 1);
}
