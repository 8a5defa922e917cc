// The line-based text view: paints the model's lines in their colour runs, edits them through
// the model's buffer and never keeps a copy of its own.
#include <ui/controls/CZelTextView.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/services/ZelClipboard.h>

#include <ui/windows/ZelVirtualKey.h>

#include <win/CodePage.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace
{

// Horizontal extent of the own scrolling mode, in characters.
constexpr int kMaxLineLength = 300;

// "\n" alone (text from other programs) becomes the model's "\r\n".
CString TextViewLineBreaks(const CString& text)
{
    // Only the input is looked at to decide whether a '\r' is needed, so "a\nb\r\nc" becomes
    // "a\r\nb\r\nc": the first break gains its '\r' and the second stays as it is. A lone '\r'
    // passes through unchanged.
    std::string out;
    const std::string& in = text.Str();
    out.reserve(in.size() + 16);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        // The test for i == 0 comes first because a leading '\n' has no byte before it to look at.
        if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
            out += '\r';
        out += in[i];
    }
    return CString(out.c_str());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The model

CZelTextModel::CZelTextModel() = default;

CZelTextModel::~CZelTextModel()
{
    for (CZelTextView* view : m_observers)
        if (view->GetModel() == this)
            view->SetModel(nullptr);
}

// The buffer is made on first use, not in the constructor. If CreateBuffer gives null, the null is
// returned and the next call tries again, so the methods below test the pointer each time.
IZelTextBuffer* CZelTextModel::GetBuffer()
{
    if (!m_pBuffer)
        m_pBuffer = CreateBuffer();
    return m_pBuffer.get();
}

// The fallback when a model has no colouring: one default run for any line. DrawTo reads a run
// length of 0 or less as "to the line end" and paints text past the last run in the first colour.
void CZelTextModel::GetLineRuns(int, std::vector<ZelTextRun>& runs)
{
    runs.assign(1, ZelTextRun{});
}

// Never less than 1, even without a buffer. Callers use GetLineCount() - 1 as the last line and as
// the upper bound of std::clamp, which must not fall below the lower bound 0.
int CZelTextModel::GetLineCount()
{
    IZelTextBuffer* buffer = GetBuffer();
    return buffer ? std::max(1, buffer->GetLineCount()) : 1;
}

// Never negative, since it serves as the upper bound when the caret column is clamped from 0.
int CZelTextModel::GetLineLength(int nLine)
{
    IZelTextBuffer* buffer = GetBuffer();
    return buffer ? std::max(0, buffer->GetLineLength(nLine)) : 0;
}

// An end column of -1 asks the buffer for the text up to the end of the line.
CString CZelTextModel::GetLineText(int nLine)
{
    IZelTextBuffer* buffer = GetBuffer();
    return buffer ? buffer->GetText(nLine, 0, nLine, -1) : CString();
}

// The end position goes to the out parameters only when the buffer accepts the text, so on refusal
// the caller's values stay as they were. Both pointers may be null.
BOOL CZelTextModel::InsertText(int nLine, int nColumn, const CString& text, int* pEndLine, int* pEndColumn)
{
    IZelTextBuffer* buffer = GetBuffer();
    if (!buffer || IsReadOnly())
        return FALSE;
    int endLine = nLine;
    int endColumn = nColumn;
    const BOOL ok = buffer->InsertText(nLine, nColumn, text, &endLine, &endColumn);
    if (ok)
    {
        if (pEndLine)
            *pEndLine = endLine;
        if (pEndColumn)
            *pEndColumn = endColumn;
    }
    // Sent whether or not the buffer accepted the text. Under HoldRedraw it is only remembered.
    NotifyObservers();
    return ok;
}

BOOL CZelTextModel::DeleteText(int nLine1, int nColumn1, int nLine2, int nColumn2)
{
    IZelTextBuffer* buffer = GetBuffer();
    if (!buffer || IsReadOnly())
        return FALSE;
    const BOOL ok = buffer->DeleteText(nLine1, nColumn1, nLine2, nColumn2);
    NotifyObservers();
    return ok;
}

// A view is entered once however often it is added, so one change does not notify it twice.
void CZelTextModel::AddObserver(CZelTextView* pView)
{
    if (std::find(m_observers.begin(), m_observers.end(), pView) == m_observers.end())
        m_observers.push_back(pView);
}

// Removing a view that is not in the list does nothing.
void CZelTextModel::RemoveObserver(CZelTextView* pView)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), pView), m_observers.end());
}

// While a hold is active, both the dropping of the runs and the calls to the views wait. Any
// number of changes under a hold therefore end in a single notification.
void CZelTextModel::NotifyObservers()
{
    if (m_nHold > 0)
    {
        m_bPendingNotify = TRUE;
        return;
    }
    m_bPendingNotify = FALSE;
    // The runs are dropped before the views hear of the change, so that a view which asks for runs
    // again does not get those of the old text.
    InvalidateRuns();
    // The loop walks a copy, so it stays valid if a view's reaction adds to or removes from the
    // list.
    const std::vector<CZelTextView*> views = m_observers;
    for (CZelTextView* view : views)
        view->OnModelChanged();
}

// Holds nest by counting: after two calls with TRUE, the first FALSE brings the count to 1 and
// nothing happens, the second brings it to 0 and sends the pending notification. Each TRUE needs
// its FALSE, or the views stop following the model. A FALSE without a hold is ignored.
void CZelTextModel::HoldRedraw(BOOL bHold)
{
    if (bHold)
    {
        ++m_nHold;
        return;
    }
    if (m_nHold > 0 && --m_nHold == 0 && m_bPendingNotify)
        NotifyObservers();
}

// ---------------------------------------------------------------------------------------
// The controller

BOOL CZelTextController::OnCommand(UINT nID)
{
    return GetView()->RunCommand(nID);
}

// Gives the command for a key, or 0 when there is none. Shift and Ctrl must both match exactly:
// Ctrl+Left finds ZTC_WORD_LEFT, while Ctrl+Shift+Down has no row and gives 0. KeyPress then tries
// to type the key's text instead.
UINT CZelTextController::TranslateKey(UINT vk, BOOL bShift, BOOL bCtrl) const
{
    struct Key
    {
        UINT vk;
        bool shift;
        bool ctrl;
        UINT command;
    };
    // Letters are listed by their capital, which is their virtual key code. A key found here
    // counts as used up: KeyPress ignores the command's result, so a command that RunCommand
    // answers with FALSE still types nothing.
    static constexpr Key kTable[] = {
        {VK_BACK, false, false, ZTC_BACKSPACE},
        {VK_BACK, false, true, ZTC_DELETE_WORD_LEFT},
        {VK_DELETE, false, false, ZTC_DELETE},
        {VK_DELETE, false, true, ZTC_DELETE_WORD_RIGHT},
        {VK_DELETE, true, false, ZTC_EDIT_CUT},
        {VK_INSERT, false, true, ZTC_EDIT_COPY},
        {VK_INSERT, true, false, ZTC_EDIT_PASTE},
        {VK_DOWN, false, false, ZTC_LINE_DOWN},
        {VK_DOWN, false, true, ZTC_SCROLL_DOWN},
        {VK_DOWN, true, false, ZTC_SELECT_DOWN},
        {VK_END, false, false, ZTC_LINE_END},
        {VK_END, false, true, ZTC_TEXT_END},
        {VK_END, true, false, ZTC_SELECT_LINE_END},
        {VK_END, true, true, ZTC_SELECT_TO_END},
        {VK_ESCAPE, false, false, ZTC_ESCAPE},
        {VK_HOME, false, false, ZTC_LINE_START},
        {VK_HOME, false, true, ZTC_TEXT_START},
        {VK_HOME, true, false, ZTC_SELECT_LINE_START},
        {VK_HOME, true, true, ZTC_SELECT_TO_START},
        {VK_LEFT, false, false, ZTC_CHAR_LEFT},
        {VK_LEFT, false, true, ZTC_WORD_LEFT},
        {VK_LEFT, true, false, ZTC_SELECT_LEFT},
        {VK_LEFT, true, true, ZTC_SELECT_WORD_LEFT},
        {VK_NEXT, false, false, ZTC_PAGE_DOWN},
        {VK_NEXT, true, false, ZTC_SELECT_PAGE_DOWN},
        {VK_NEXT, true, true, 40157},
        {VK_PRIOR, false, false, ZTC_PAGE_UP},
        {VK_PRIOR, true, false, ZTC_SELECT_PAGE_UP},
        {VK_PRIOR, true, true, 40158},
        {VK_RETURN, false, false, ZTC_NEWLINE},
        {VK_RETURN, false, true, 40187},
        {VK_RIGHT, false, false, ZTC_CHAR_RIGHT},
        {VK_RIGHT, false, true, ZTC_WORD_RIGHT},
        {VK_RIGHT, true, false, ZTC_SELECT_RIGHT},
        {VK_RIGHT, true, true, ZTC_SELECT_WORD_RIGHT},
        {VK_TAB, false, false, ZTC_TAB},
        {VK_TAB, true, false, ZTC_BACKTAB},
        {VK_UP, false, false, ZTC_LINE_UP},
        {VK_UP, false, true, ZTC_SCROLL_UP},
        {VK_UP, true, false, ZTC_SELECT_UP},
        {'W', true, true, ZTC_SELECT_WORD},
        {'A', false, true, ZTC_EDIT_SELECT_ALL},
        {'C', false, true, ZTC_EDIT_COPY},
        {'V', false, true, ZTC_EDIT_PASTE},
        {'X', false, true, ZTC_EDIT_CUT},
        {'Z', false, true, ZTC_EDIT_UNDO},
    };
    for (const Key& key : kTable)
        if (key.vk == vk && key.shift == (bShift != FALSE) && key.ctrl == (bCtrl != FALSE))
            return key.command;
    return 0;
}

// A right click inside the selection keeps it, so that a context menu can act on it; a click
// elsewhere moves the caret there and drops the selection.
void CZelTextController::OnRButtonDown(UINT, CPoint point)
{
    int line = 0;
    int column = 0;
    GetView()->PointToPosition(point, line, column);
    int l1, c1, l2, c2;
    GetView()->GetSelection(l1, c1, l2, c2);
    // Both ends count as inside here, unlike in InSelection, where the end column is outside. With
    // columns 2 to 5 selected, a right click at column 5 keeps the selection.
    const bool inside = GetView()->HasSelection() && (line > l1 || (line == l1 && column >= c1)) &&
                        (line < l2 || (line == l2 && column <= c2));
    if (!inside)
        GetView()->SetCaret(line, column);
}

BOOL CZelTextController::OnDrop(int nLine, int nColumn, const CString& text, BOOL bMove)
{
    return GetView()->DropText(nLine, nColumn, text, bMove);
}

// ---------------------------------------------------------------------------------------
// The widget

class CZelTextArea final : public QAbstractScrollArea
{
public:
    // The Qt side of the view: it receives Qt's events and hands them on through ToView. It holds
    // no text or caret state, only what drag and auto-scroll need to share with the view.
    CZelTextArea(CZelTextView* pView, QWidget* pParent) : QAbstractScrollArea(pParent), m_pView(pView)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        viewport()->setMouseTracking(true);
        viewport()->setCursor(Qt::IBeamCursor);
        // With input methods off, text reaches the view through key press events, which KeyPress
        // handles one character at a time.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        autoScroll.setInterval(CZelTextView::AutoScrollMs);
        // The timer only repeats a step; UpdateAutoScroll starts it and StopAutoScroll stops it.
        // Passing this as context ends the connection with the area.
        QObject::connect(&autoScroll, &QTimer::timeout, this,
                         [this] { ToView([this] { m_pView->AutoScrollTick(); }); });
    }
    // The view is going while the area stays until its deletion: from now on it calls nothing.
    void ForgetView()
    {
        // Stopped as well as cut off from the view, since the area can live on until the event
        // loop deletes it.
        autoScroll.stop();
        m_pView = nullptr;
    }
    // Tells StartDrag whether a drop landed in this same area. StartDrag sets it to IgnoreAction,
    // dropEvent changes it while the drag is running, and StartDrag reads it afterwards.
    int dragAction = Qt::IgnoreAction;
    QTimer autoScroll;

protected:
    // Returning false keeps Qt from moving the focus on Tab, so Tab and Shift+Tab arrive in
    // keyPressEvent and become ZTC_TAB and ZTC_BACKTAB.
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent*) override
    {
        ToView(
            [this]
            {
                QPainter painter(viewport());
                CDC dc(&painter);
                m_pView->DrawTo(&dc, CRect(viewport()->rect()));
            });
    }
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class goes first; the scroll bar ranges are then worked out from the new
        // viewport size.
        QAbstractScrollArea::resizeEvent(event);
        ToView([this] { m_pView->UpdateScrollBars(); });
    }
    // Qt calls this when a scroll bar value changes. No pixels are shifted: the view reads both
    // bars anew and repaints.
    void scrollContentsBy(int, int) override
    {
        ToView([this] { m_pView->Scrolled(); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        ToView([&] { m_pView->KeyPress(e->key(), e->modifiers(), e->text()); });
        // Accepted even when the view had no use for the key, so key presses do not travel on to
        // the parent widget.
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        ToView([&] { m_pView->MouseDown(e->button(), e->modifiers(), CPoint(e->position().toPoint())); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        ToView([&] { m_pView->MouseMove(e->buttons(), e->modifiers(), CPoint(e->position().toPoint())); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        ToView([&] { m_pView->MouseUp(e->button(), e->modifiers(), CPoint(e->position().toPoint())); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends this in place of the second press, so MouseDown does not run and
        // m_bMouseSelecting stays clear. Moving the mouse with the button still held therefore
        // does not change the selected word.
        if (e->button() != Qt::LeftButton)
            return;
        ToView(
            [&]
            {
                int line = 0;
                int column = 0;
                m_pView->PointToPosition(CPoint(e->position().toPoint()), line, column);
                // The caret goes first to the clicked place, because ZTC_SELECT_WORD selects the
                // word at the caret.
                m_pView->SetCaret(line, column);
                m_pView->SendEditCommand(ZTC_SELECT_WORD);
            });
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // A menu opened from the keyboard has no mouse position; (-1, -1) says so, as in the
        // Windows context menu message.
        const CPoint at = e->reason() == QContextMenuEvent::Keyboard ? CPoint(-1, -1) : CPoint(e->globalPos());
        ToView(
            [&]
            {
                if (CZelTextController* controller = m_pView->GetController())
                    controller->OnContextMenu(at);
            });
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Outside the own scrolling mode the event is ignored, so that Qt offers it to the parent,
        // which can scroll instead.
        if (!m_pView || m_pView->GetScrollMode() != CZelTextView::ScrollOwn)
        {
            e->ignore();
            return;
        }
        // Qt reports 120 for one notch of a common wheel, positive when turned away from the user.
        // One such notch gives ScrollBy(-3, 0), three lines towards the start.
        const int notches = e->angleDelta().y() / 120;
        ToView([&] { m_pView->ScrollBy(-3 * notches, 0); });
        e->accept();
    }
    // Entering and moving take the same path, as QDragEnterEvent derives from QDragMoveEvent.
    void dragEnterEvent(QDragEnterEvent* e) override { Over(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Over(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override
    {
        ToView([this] { m_pView->StopAutoScroll(); });
        QAbstractScrollArea::dragLeaveEvent(e);
    }
    void dropEvent(QDropEvent* e) override
    {
        // The drag has ended, so the scrolling it may have started must end too, whatever becomes
        // of the text.
        ToView([this] { m_pView->StopAutoScroll(); });
        if (!e->mimeData()->hasText())
        {
            e->ignore();
            return;
        }
        // StartDrag makes its QDrag with the area as source, so this tells a drag out of this view
        // from one that came from elsewhere.
        const bool fromHere = e->source() == this;
        const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
        ToView(
            [&]
            {
                CZelTextController* controller = m_pView->GetController();
                // Without a controller, text dragged within the view is moved and Ctrl turns that
                // into a copy. Over uses the same rule, so the cursor shown while hovering agrees
                // with the drop.
                const BOOL move = controller ? controller->OnDragOver(fromHere, ctrl) : (fromHere && !ctrl);
                int line = 0;
                int column = 0;
                m_pView->PointToPosition(CPoint(e->position().toPoint()), line, column);
                // Tested on the Unicode text, before the conversion to the code page, since
                // characters it cannot hold would no longer be recognisable afterwards.
                if (!ZelTextFitsCodePage(e->mimeData()->text()))
                {
                    if (controller)
                        controller->OnTextNotInCodePage();
                    return;
                }
                const CString text = ZelCString(e->mimeData()->text());
                if (controller)
                    controller->OnDrop(line, column, text, move && fromHere);
                else
                    m_pView->DropText(line, column, text, move && fromHere);
                // A move inside this view is done here; the source must not delete again.
                dragAction = move && fromHere ? Qt::MoveAction : Qt::CopyAction;
            });
        e->setDropAction(fromHere ? Qt::CopyAction : Qt::CopyAction);
        e->accept();
    }

private:
    // Runs a call of the view, guarded; nothing once the view has gone.
    template <class Call> void ToView(Call&& call)
    {
        if (m_pView)
            ZelGuard(std::forward<Call>(call));
    }
    // Answers a hovering drag: anything without text is ignored, otherwise the likely action is
    // shown and the view may scroll when the mouse is near an edge.
    void Over(QDragMoveEvent* e)
    {
        if (!e->mimeData()->hasText())
        {
            e->ignore();
            return;
        }
        const bool fromHere = e->source() == this;
        const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
        BOOL move = FALSE;
        ToView(
            [&]
            {
                CZelTextController* controller = m_pView->GetController();
                move = controller ? controller->OnDragOver(fromHere, ctrl) : (fromHere && !ctrl);
            });
        e->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        e->accept();
        ToView([&] { m_pView->UpdateAutoScroll(CPoint(e->position().toPoint()), TRUE); });
    }
    // Not owned. Null after ForgetView, which is why the handlers go through ToView or test it
    // first.
    CZelTextView* m_pView;
};

// ---------------------------------------------------------------------------------------
// The view

CZelTextView::CZelTextView()
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    // Fills the line height, the character width and the 256 advances. Both measures are at least
    // 1, which PointToPosition and DrawTo rely on when they divide by the line height.
    SetTextFont(font);
}

CZelTextView::~CZelTextView()
{
    // The model keeps a plain pointer to each view, so the view must leave the list before it is
    // gone.
    if (m_pModel)
        m_pModel->RemoveObserver(this);
    // The area goes with its view. The view may be freed from one of the area's own handlers,
    // so an area inside a parent is deleted from the event loop and meanwhile calls nothing;
    // a top-level one is deleted by the window now.
    CZelTextArea* area = Area();
    if (!area)
        return;
    area->ForgetView();
    if (area->parentWidget())
    {
        // The area stays alive until the event loop runs again, so it is hidden at once and
        // detached from the view before its deletion is queued.
        area->hide();
        UnsubclassWindow();
        area->deleteLater();
    }
}

QWidget* CZelTextView::CreateWidget(QWidget* pParent)
{
    return new CZelTextArea(this, pParent);
}

// Null while there is no widget, or when the widget is not a CZelTextArea. Callers must test the
// result.
CZelTextArea* CZelTextView::Area() const
{
    return dynamic_cast<CZelTextArea*>(GetWidget());
}

// The model is not owned. Setting the same one again does nothing; a new one is registered before
// OnModelChanged fits the caret to its text. With null, the caret and the anchor go back to 0/0.
void CZelTextView::SetModel(CZelTextModel* pModel)
{
    if (m_pModel == pModel)
        return;
    if (m_pModel)
        m_pModel->RemoveObserver(this);
    m_pModel = pModel;
    if (m_pModel)
        m_pModel->AddObserver(this);
    OnModelChanged();
}

// The view owns its controller from here on; the one before is deleted by the assignment.
void CZelTextView::SetController(std::unique_ptr<CZelTextController> pController)
{
    m_pController = std::move(pController);
}

// The caret is clamped first, because a shorter text may have left it past the end. The view does
// not scroll to the caret here, so a change made through another view of the same model does not
// make this one jump.
void CZelTextView::OnModelChanged()
{
    ClampCaret();
    UpdateScrollBars();
    Refresh();
}

void CZelTextView::Refresh()
{
    // Only requests a repaint; Qt gathers several requests into one paint event, so calling this
    // repeatedly is cheap.
    if (CZelTextArea* area = Area())
        area->viewport()->update();
}

// With ScrollOwn the area's own bars move the text. In other modes the bars and the frame go away,
// ScrollBy, ScrollToLine and EnsureCaretVisible do nothing, and the position comes from
// SetViewportOffset.
void CZelTextView::SetScrollMode(int nMode)
{
    m_nScrollMode = nMode;
    if (CZelTextArea* area = Area())
    {
        const Qt::ScrollBarPolicy policy = nMode == ScrollOwn ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        area->setVerticalScrollBarPolicy(policy);
        area->setHorizontalScrollBarPolicy(policy);
        area->setFrameShape(nMode == ScrollOwn ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    UpdateScrollBars();
}

void CZelTextView::OnSize(UINT, int, int)
{
    UpdateScrollBars();
}

// The offset is in pixels from the start of the text; negative values become 0.
void CZelTextView::SetViewportOffset(int x, int y)
{
    m_offset = CPoint(std::max(0, x), std::max(0, y));
    if (m_nScrollMode == ScrollOwn)
        if (CZelTextArea* area = Area())
        {
            area->verticalScrollBar()->setValue(m_offset.y / std::max(1, m_nLineHeight));
            area->horizontalScrollBar()->setValue(m_offset.x / std::max(1, m_nCharWidth));
        }
    Refresh();
}

int CZelTextView::GetFirstVisibleLine() const
{
    return std::max(0, static_cast<int>(m_offset.y) / std::max(1, m_nLineHeight));
}

// Counts whole lines only, but at least 1, also without a widget: a height of 100 with lines of 15
// gives 6. Paging depends on the result not being 0.
int CZelTextView::GetVisibleLineCount() const
{
    CZelTextArea* area = Area();
    const int height = area ? area->viewport()->height() : 0;
    return std::max(1, height / std::max(1, m_nLineHeight));
}

int CZelTextView::GetFirstVisibleColumn() const
{
    return std::max(0, static_cast<int>(m_offset.x) / std::max(1, m_nCharWidth));
}

// Counted in average character widths, with the margin taken off first. In a proportional font
// this is an estimate.
int CZelTextView::GetVisibleColumnCount() const
{
    CZelTextArea* area = Area();
    const int width = area ? area->viewport()->width() - m_nMarginWidth : 0;
    return std::max(1, width / std::max(1, m_nCharWidth));
}

// Sets the bars in lines and characters, not pixels. With 100 lines and 20 visible the vertical
// range is 0 to 80, so the last position still shows a full page; a text that fits gives 0 to 0.
void CZelTextView::UpdateScrollBars()
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return;
    const int lines = m_pModel ? m_pModel->GetLineCount() : 1;
    const int visible = GetVisibleLineCount();
    QScrollBar* vbar = area->verticalScrollBar();
    vbar->setRange(0, std::max(0, lines - visible));
    vbar->setPageStep(visible);
    vbar->setSingleStep(1);
    const int columns = GetVisibleColumnCount();
    QScrollBar* hbar = area->horizontalScrollBar();
    hbar->setRange(0, std::max(0, kMaxLineLength - columns));
    hbar->setPageStep(columns);
    hbar->setSingleStep(1);
    // Called even if no bar moved: after a change of font the same bar values stand for other
    // pixel offsets.
    Scrolled();
}

// In the own mode the bars are the source and m_offset follows: bar value 3 with lines of 15
// pixels gives an offset of 45. The text thus starts on a line boundary.
void CZelTextView::Scrolled()
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return;
    m_offset =
        CPoint(area->horizontalScrollBar()->value() * m_nCharWidth, area->verticalScrollBar()->value() * m_nLineHeight);
    Refresh();
}

void CZelTextView::ScrollBy(int nLines, int nColumns)
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return;
    // No bounds check is needed, since QScrollBar keeps a value inside its range.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + nLines);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + nColumns);
    Scrolled();
}

void CZelTextView::ScrollToLine(int nLine)
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return;
    area->verticalScrollBar()->setValue(nLine);
    Scrolled();
}

void CZelTextView::EnsureCaretVisible()
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return;
    const int first = GetFirstVisibleLine();
    const int visible = GetVisibleLineCount();
    if (m_nCaretLine < first)
        area->verticalScrollBar()->setValue(m_nCaretLine);
    else if (m_nCaretLine >= first + visible)
        area->verticalScrollBar()->setValue(m_nCaretLine - visible + 1);
    // The caret's pixel position divided by the character width, not its index in the line,
    // because the horizontal bar counts average widths and tabs or wide characters shift the text.
    const int caretColumn = ColumnToX(m_pModel ? m_pModel->GetLineText(m_nCaretLine) : CString(), m_nCaretColumn) /
                            std::max(1, m_nCharWidth);
    const int firstColumn = GetFirstVisibleColumn();
    const int columns = GetVisibleColumnCount();
    if (caretColumn < firstColumn)
        area->horizontalScrollBar()->setValue(caretColumn);
    else if (caretColumn >= firstColumn + columns)
        area->horizontalScrollBar()->setValue(caretColumn - columns + 1);
    Scrolled();
}

namespace
{

// A font's measures as the text views use them: each byte's advance as the code page shows it.
struct TextViewMetrics
{
    QFont font;
    UINT codePage = 0;
    int lineHeight = 0;
    int ascent = 0;
    int charWidth = 0;
    // Indexed by the byte as unsigned char; a plain char could be negative for the upper half.
    std::array<int, 256> advance{};
};

// The measures of a font, taken once for all text views: an editor makes dozens of text views
// in the same few fonts, and measuring 256 advances costs more than the rest of a view's
// making. A font is measured again in another code page, which shows the bytes as other
// characters; the characters are found only then, since converting the upper half of the bytes
// one by one costs as much as measuring them.
const TextViewMetrics& MeasureTextViewFont(const QFont& font)
{
    // Looks up the font together with the current code page. The reference returned points into
    // the static list and may dangle after the next call, which can add or remove entries, so
    // SetTextFont copies what it needs at once.
    const UINT codePage = GetACP();
    static std::vector<TextViewMetrics> measured;
    for (const TextViewMetrics& m : measured)
        if (m.codePage == codePage && m.font == font)
            return m;
    // A handful of fonts in practice; the list is kept short whatever the settings do.
    if (measured.size() >= 32)
        measured.erase(measured.begin());
    TextViewMetrics m;
    const QFontMetrics metrics(font);
    m.font = font;
    m.codePage = codePage;
    // Height and width are raised to at least 1 because they are used as divisors.
    m.lineHeight = std::max(1, metrics.height());
    m.ascent = metrics.ascent();
    m.charWidth = std::max(1, metrics.averageCharWidth());
    for (int c = 0; c < 256; ++c)
    {
        const char byte[2] = {static_cast<char>(c), 0};
        // Bytes below 32 get the width of a space. Tabs do not use this entry: their width depends
        // on where they stand, and the callers work it out.
        m.advance[static_cast<std::size_t>(c)] =
            metrics.horizontalAdvance(c < 32 ? QStringLiteral(" ") : ZelQString(CString(byte)));
    }
    measured.push_back(std::move(m));
    return measured.back();
}

} // namespace

void CZelTextView::SetTextFont(const QFont& font)
{
    // Measuring the 256 advances is costly; the same font keeps its measures (parts that are
    // reloaded network after network while printing set the same font every time).
    if (!m_bMetricsSet || font != m_font)
    {
        m_font = font;
        m_cfont.SetQFont(font);
        const TextViewMetrics& measured = MeasureTextViewFont(font);
        m_nLineHeight = measured.lineHeight;
        m_nAscent = measured.ascent;
        m_nCharWidth = measured.charWidth;
        m_advance = measured.advance;
        m_bMetricsSet = true;
    }
    UpdateScrollBars();
    Refresh();
}

// Gives the pixel position of a column from the start of the line, without margin or scrolling. A
// tab goes to the next multiple of the tab width: with tabs of 4 and characters of 8 pixels,
// "ab\tc" has b at 8, the tab at 16 and c at 32.
int CZelTextView::ColumnToX(const CString& text, int nColumn) const
{
    const std::string& s = text.Str();
    const int tabWidth = std::max(1, (m_pModel ? m_pModel->GetTabSize() : 4) * m_nCharWidth);
    const int n = std::min<int>(nColumn, static_cast<int>(s.size()));
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto c = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        // The + 1 makes a tab that already stands on a stop go to the next one, so it is never
        // empty. DrawTextSegment repeats this rule and must agree with it, or the caret would
        // stand beside the painted text.
        x = c == '\t' ? (x / tabWidth + 1) * tabWidth : x + m_advance[c];
    }
    // Beyond the line end every column is one character wide.
    if (nColumn > n)
        x += (nColumn - n) * m_nCharWidth;
    return x;
}

// Finds the column whose left edge is nearest: a click on the left half of a character gives the
// place before it, on the right half the place after. Past the end of the line it gives the line's
// length.
int CZelTextView::XToColumn(const CString& text, int x) const
{
    const std::string& s = text.Str();
    int column = 0;
    for (; column < static_cast<int>(s.size()); ++column)
    {
        const int left = ColumnToX(text, column);
        const int right = ColumnToX(text, column + 1);
        if (x < (left + right) / 2)
            return column;
    }
    return column;
}

void CZelTextView::SetSelectionColors(COLORREF text, COLORREF back)
{
    m_selText = text;
    m_selBack = back;
}

void CZelTextView::SetErrorMarkColors(const std::array<COLORREF, 4>& byMark, COLORREF selected)
{
    m_markColors = byMark;
    m_markSelected = selected;
}

// Marks 1 to 3 have a colour each; any other number takes entry 0. On selected text a single
// colour serves all marks.
COLORREF CZelTextView::GetErrorMarkColor(int nMark, BOOL bSelected) const
{
    if (bSelected)
        return m_markSelected;
    return nMark >= 1 && nMark <= 3 ? m_markColors[static_cast<std::size_t>(nMark)] : m_markColors[0];
}

// --- caret and selection

void CZelTextView::ClampCaret()
{
    if (!m_pModel)
    {
        m_nCaretLine = m_nCaretColumn = m_nAnchorLine = m_nAnchorColumn = 0;
        return;
    }
    // The line is clamped before its column, since the column's limit is the length of the line
    // finally reached.
    const int last = m_pModel->GetLineCount() - 1;
    m_nCaretLine = std::clamp(m_nCaretLine, 0, last);
    m_nCaretColumn = std::clamp(m_nCaretColumn, 0, m_pModel->GetLineLength(m_nCaretLine));
    m_nAnchorLine = std::clamp(m_nAnchorLine, 0, last);
    m_nAnchorColumn = std::clamp(m_nAnchorColumn, 0, m_pModel->GetLineLength(m_nAnchorLine));
}

// Moves the caret, and with bExtend leaves the anchor where it was, so the text between them
// becomes the selection. Positions outside the text are allowed and end at the nearest valid
// place.
void CZelTextView::SetCaret(int nLine, int nColumn, BOOL bExtend)
{
    m_nCaretLine = nLine;
    m_nCaretColumn = nColumn;
    if (!bExtend)
    {
        m_nAnchorLine = nLine;
        m_nAnchorColumn = nColumn;
    }
    ClampCaret();
    if (!bExtend)
    {
        m_nAnchorLine = m_nCaretLine;
        m_nAnchorColumn = m_nCaretColumn;
    }
    // Forgets the horizontal position kept for moving up and down; MoveCaretBy puts it back after
    // its own call.
    m_nWantedX = -1;
    CaretMoved();
}

// The common end of caret moves. Scrolling comes before the controller is told, so that it sees
// the final scroll position.
void CZelTextView::CaretMoved()
{
    EnsureCaretVisible();
    Refresh();
    if (m_pController)
        m_pController->OnCaretUpdate();
}

// There is no separate flag: a selection exists exactly when the caret and the anchor differ. The
// editing methods use this and select text simply by moving the anchor.
BOOL CZelTextView::HasSelection() const
{
    return m_nCaretLine != m_nAnchorLine || m_nCaretColumn != m_nAnchorColumn;
}

// Puts the two ends into text order. With the anchor at 5/2 and the caret at 3/7 it gives 3/7 to
// 5/2, which is the order DeleteText and GetText are called with.
void CZelTextView::GetSelection(int& nLine1, int& nColumn1, int& nLine2, int& nColumn2) const
{
    const bool caretFirst =
        m_nCaretLine < m_nAnchorLine || (m_nCaretLine == m_nAnchorLine && m_nCaretColumn < m_nAnchorColumn);
    nLine1 = caretFirst ? m_nCaretLine : m_nAnchorLine;
    nColumn1 = caretFirst ? m_nCaretColumn : m_nAnchorColumn;
    nLine2 = caretFirst ? m_nAnchorLine : m_nCaretLine;
    nColumn2 = caretFirst ? m_nAnchorColumn : m_nCaretColumn;
}

// The first position becomes the anchor and the second the caret, so the view scrolls to the
// second. They may be given in either order.
void CZelTextView::SetSelection(int nLine1, int nColumn1, int nLine2, int nColumn2)
{
    m_nAnchorLine = nLine1;
    m_nAnchorColumn = nColumn1;
    m_nCaretLine = nLine2;
    m_nCaretColumn = nColumn2;
    ClampCaret();
    m_nWantedX = -1;
    CaretMoved();
}

// Collapses the selection onto the caret, which does not move; the controller gets no caret update
// for this.
void CZelTextView::ClearSelection()
{
    if (!HasSelection())
        return;
    m_nAnchorLine = m_nCaretLine;
    m_nAnchorColumn = m_nCaretColumn;
    Refresh();
}

// The end column is outside: with columns 2 to 5 selected, 2, 3 and 4 are inside. A press at
// column 5 therefore places the caret instead of starting a drag.
BOOL CZelTextView::InSelection(int nLine, int nColumn) const
{
    if (!HasSelection())
        return FALSE;
    int l1, c1, l2, c2;
    GetSelection(l1, c1, l2, c2);
    return (nLine > l1 || (nLine == l1 && nColumn >= c1)) && (nLine < l2 || (nLine == l2 && nColumn < c2));
}

CString CZelTextView::GetSelectedText()
{
    if (!HasSelection() || !m_pModel || !m_pModel->GetBuffer())
        return CString();
    int l1, c1, l2, c2;
    GetSelection(l1, c1, l2, c2);
    return m_pModel->GetBuffer()->GetText(l1, c1, l2, c2);
}

// Finds the word around a column and gives its bounds, the end being one past its last character.
// In "foo bar" column 3 is the space right after a word, so the result is "foo" with 0 and 3.
// Between two delimiters the result is empty and both bounds are equal.
CString CZelTextView::GetWordAt(int nLine, int nColumn, int* pStart, int* pEnd)
{
    const CString text = m_pModel ? m_pModel->GetLineText(nLine) : CString();
    const CString delimiters =
        m_pController ? m_pController->GetWhitespaceDelimiters() + m_pController->GetPunctuationDelimiters()
                      : CString(" \t\r\n");
    const std::string& s = text.Str();
    const auto isDelimiter = [&](int i) { return delimiters.Find(s[static_cast<std::size_t>(i)]) >= 0; };
    int start = std::clamp(nColumn, 0, static_cast<int>(s.size()));
    // On a delimiter right after a word, the word before counts.
    if ((start == static_cast<int>(s.size()) || isDelimiter(start)) && start > 0 && !isDelimiter(start - 1))
        --start;
    int end = start;
    // The size is tested before isDelimiter in both places, because the start may be the line's
    // length, where there is no byte to read.
    if (start < static_cast<int>(s.size()) && !isDelimiter(start))
    {
        while (start > 0 && !isDelimiter(start - 1))
            --start;
        while (end < static_cast<int>(s.size()) && !isDelimiter(end))
            ++end;
    }
    if (pStart)
        *pStart = start;
    if (pEnd)
        *pEnd = end;
    return text.Mid(start, end - start);
}

// Where GetWordAt finds no word, start and end are equal and an existing selection is dropped.
void CZelTextView::SelectWordAtCaret()
{
    int start = 0;
    int end = 0;
    GetWordAt(m_nCaretLine, m_nCaretColumn, &start, &end);
    SetSelection(m_nCaretLine, start, m_nCaretLine, end);
}

// Forward it passes the rest of the word and then the blanks; backward the blanks and then the
// word. In "ab  cd", from 0 forward gives 4 and from 4 backward gives 0. It stays within the line.
// Only whitespace separates here, so punctuation belongs to the word, unlike in GetWordAt.
int CZelTextView::WordBoundary(int nLine, int nColumn, int nDirection)
{
    const CString text = m_pModel ? m_pModel->GetLineText(nLine) : CString();
    const std::string& s = text.Str();
    const CString delimiters = m_pController ? m_pController->GetWhitespaceDelimiters() : CString(" \t\r\n");
    const auto blank = [&](int i) { return delimiters.Find(s[static_cast<std::size_t>(i)]) >= 0; };
    int c = nColumn;
    const int n = static_cast<int>(s.size());
    if (nDirection > 0)
    {
        while (c < n && !blank(c))
            ++c;
        while (c < n && blank(c))
            ++c;
    }
    else
    {
        while (c > 0 && blank(c - 1))
            --c;
        while (c > 0 && !blank(c - 1))
            --c;
    }
    return c;
}

void CZelTextView::MoveCaretBy(int nLines, BOOL bExtend)
{
    if (!m_pModel)
        return;
    // The pixel position is taken at the first of several vertical moves and then kept, so passing
    // a short line does not pull the caret to the left for good.
    if (m_nWantedX < 0)
        m_nWantedX = ColumnToX(m_pModel->GetLineText(m_nCaretLine), m_nCaretColumn);
    const int wanted = m_nWantedX;
    const int line = std::clamp(m_nCaretLine + nLines, 0, m_pModel->GetLineCount() - 1);
    const int column = XToColumn(m_pModel->GetLineText(line), wanted);
    SetCaret(line, column, bExtend);
    // SetCaret has just reset it to -1, so it must be restored after that call, not before.
    m_nWantedX = wanted;
}

// --- editing

BOOL CZelTextView::ReplaceSelection(const CString& text)
{
    // Typing, pasting, deleting and new lines all come through here. The selection, if there is
    // one, is deleted, and the text goes in at the caret; an empty text makes it a plain deletion.
    // If the deletion is refused, nothing is inserted.
    if (!m_pModel || m_pModel->IsReadOnly())
        return FALSE;
    // Under the hold, deleting and inserting reach the views as one change. It also lets the caret
    // be set to its new place before OnModelChanged runs.
    m_pModel->HoldRedraw(TRUE);
    BOOL ok = TRUE;
    if (HasSelection())
    {
        int l1, c1, l2, c2;
        GetSelection(l1, c1, l2, c2);
        ok = m_pModel->DeleteText(l1, c1, l2, c2);
        if (ok)
        {
            m_nCaretLine = m_nAnchorLine = l1;
            m_nCaretColumn = m_nAnchorColumn = c1;
        }
    }
    if (ok && !text.IsEmpty())
    {
        int endLine = m_nCaretLine;
        int endColumn = m_nCaretColumn;
        ok = m_pModel->InsertText(m_nCaretLine, m_nCaretColumn, text, &endLine, &endColumn);
        if (ok)
        {
            m_nCaretLine = m_nAnchorLine = endLine;
            m_nCaretColumn = m_nAnchorColumn = endColumn;
        }
    }
    // Released after the caret has been updated, as the release may call OnModelChanged, which
    // clamps and paints with it.
    m_pModel->HoldRedraw(FALSE);
    // Refused or not, the caret stays inside the model's text as it is now.
    ClampCaret();
    m_nWantedX = -1;
    CaretMoved();
    return ok;
}

// Returns FALSE when nothing is selected, so callers can tell that there was nothing to delete.
BOOL CZelTextView::DeleteSelection()
{
    if (!HasSelection())
        return FALSE;
    return ReplaceSelection(CString());
}

BOOL CZelTextView::TypeChar(UINT nChar)
{
    if (!m_pModel || m_pModel->IsReadOnly())
        return FALSE;
    const QString typed(QChar(static_cast<char16_t>(nChar)));
    // Tested before the conversion, so that a character the code page lacks is reported to the
    // controller and not entered as something else.
    if (!ZelTextFitsCodePage(typed))
    {
        if (m_pController)
            m_pController->OnTextNotInCodePage();
        return FALSE;
    }
    const CString text = ZelCString(typed);
    if (text.IsEmpty())
        return FALSE;
    // At the end of a line overtype inserts, so the line break is not overwritten. With a
    // selection, typing replaces the selection as usual.
    if (!HasSelection() && m_pModel->IsOvertype() && m_nCaretColumn < m_pModel->GetLineLength(m_nCaretLine))
    {
        // Overtype: the character under the caret goes.
        m_nAnchorLine = m_nCaretLine;
        // Selecting the one character lets ReplaceSelection remove it and insert the new one as a
        // single change.
        m_nAnchorColumn = m_nCaretColumn + 1;
    }
    return ReplaceSelection(text);
}

BOOL CZelTextView::InsertNewLine()
{
    return ReplaceSelection("\r\n");
}

// Works by selecting what is to go: the character after the caret or, at the end of a line, the
// line break, which joins the next line on. At the end of the text it returns FALSE.
BOOL CZelTextView::DeleteChar()
{
    if (!m_pModel || m_pModel->IsReadOnly())
        return FALSE;
    if (HasSelection())
        return DeleteSelection();
    const int length = m_pModel->GetLineLength(m_nCaretLine);
    if (m_nCaretColumn < length)
        m_nAnchorColumn = m_nCaretColumn + 1;
    else if (m_nCaretLine < m_pModel->GetLineCount() - 1)
    {
        m_nAnchorLine = m_nCaretLine + 1;
        m_nAnchorColumn = 0;
    }
    else
        return FALSE;
    return DeleteSelection();
}

BOOL CZelTextView::Backspace()
{
    if (!m_pModel || m_pModel->IsReadOnly())
        return FALSE;
    if (HasSelection())
        return DeleteSelection();
    // The mirror of DeleteChar: in column 0 the anchor goes to the end of the line before, so the
    // line break is what gets deleted.
    if (m_nCaretColumn > 0)
        m_nAnchorColumn = m_nCaretColumn - 1;
    else if (m_nCaretLine > 0)
    {
        m_nAnchorLine = m_nCaretLine - 1;
        m_nAnchorColumn = m_pModel->GetLineLength(m_nAnchorLine);
    }
    else
        return FALSE;
    return DeleteSelection();
}

// Deletes the line of the caret, whatever is selected, and leaves the caret at column 0 of the
// line that took its place.
BOOL CZelTextView::DeleteLine()
{
    if (!m_pModel || m_pModel->IsReadOnly())
        return FALSE;
    const int line = m_nCaretLine;
    const int count = m_pModel->GetLineCount();
    BOOL ok;
    if (count == 1)
        ok = m_pModel->DeleteText(0, 0, 0, m_pModel->GetLineLength(0));
    else if (line < count - 1)
        ok = m_pModel->DeleteText(line, 0, line + 1, 0);
    else
        ok = m_pModel->DeleteText(line - 1, m_pModel->GetLineLength(line - 1), line, m_pModel->GetLineLength(line));
    SetCaret(std::min(line, m_pModel->GetLineCount() - 1), 0);
    return ok;
}

BOOL CZelTextView::CanCut()
{
    return HasSelection() && m_pModel && !m_pModel->IsReadOnly();
}

BOOL CZelTextView::CanPaste()
{
    return m_pModel && !m_pModel->IsReadOnly() && !ZelGetClipboardText().IsEmpty();
}

BOOL CZelTextView::Copy()
{
    if (!HasSelection())
        return FALSE;
    return ZelSetClipboardText(GetSelectedText());
}

BOOL CZelTextView::Cut()
{
    // The copy comes first: if the clipboard refuses it, the text is not deleted.
    if (!CanCut() || !Copy())
        return FALSE;
    return DeleteSelection();
}

BOOL CZelTextView::Paste()
{
    // Checked before the text is fetched as a CString, which holds code page text.
    if (!ZelClipboardTextFitsCodePage())
    {
        if (m_pController)
            m_pController->OnTextNotInCodePage();
        return FALSE;
    }
    const CString text = ZelGetClipboardText();
    if (text.IsEmpty())
    {
        // Nothing, cells or a network, another program's data: refused, and said so.
        ZelRefusePaste();
        return FALSE;
    }
    // Line breaks from other programs are unified first, since the model's lines end in "\r\n".
    return ReplaceSelection(TextViewLineBreaks(text));
}

void CZelTextView::SelectAll()
{
    if (!m_pModel)
        return;
    const int last = m_pModel->GetLineCount() - 1;
    // The caret goes to the end, so in the own scrolling mode the view moves to the last line.
    SetSelection(0, 0, last, m_pModel->GetLineLength(last));
}

// The drop place refers to the text before any removal. With bMove the selected block is deleted
// first and the place corrected; the dropped text is selected afterwards.
BOOL CZelTextView::DropText(int nLine, int nColumn, const CString& text, BOOL bMove)
{
    if (!m_pModel || m_pModel->IsReadOnly() || text.IsEmpty())
        return FALSE;
    int line = nLine;
    int column = nColumn;
    m_pModel->HoldRedraw(TRUE);
    if (bMove && HasSelection())
    {
        int l1, c1, l2, c2;
        GetSelection(l1, c1, l2, c2);
        const bool inside = (line > l1 || (line == l1 && column >= c1)) && (line < l2 || (line == l2 && column <= c2));
        // A block dropped on itself or at either of its edges would end up where it is, so nothing
        // is changed. The hold has to be released on this early way out, as on the next one.
        if (inside)
        {
            m_pModel->HoldRedraw(FALSE);
            return FALSE;
        }
        if (!m_pModel->DeleteText(l1, c1, l2, c2))
        {
            m_pModel->HoldRedraw(FALSE);
            ClampCaret();
            Refresh();
            return FALSE;
        }
        // The drop place moves with the text that followed the removed block.
        if (line > l2 || (line == l2 && column >= c2))
        {
            // Example: the block 2/3 to 4/5 is removed. A drop at 4/9 was 4 columns past its end
            // and becomes 2/7; a drop at 6/1 lies on a later line and only moves up two lines, to
            // 4/1.
            if (line == l2)
            {
                column = c1 + (column - c2);
                line = l1;
            }
            else
                line -= l2 - l1;
        }
    }
    int endLine = line;
    int endColumn = column;
    const BOOL ok = m_pModel->InsertText(line, column, TextViewLineBreaks(text), &endLine, &endColumn);
    m_pModel->HoldRedraw(FALSE);
    if (ok)
        SetSelection(line, column, endLine, endColumn);
    else
    {
        ClampCaret();
        CaretMoved();
    }
    return ok;
}

// The way in for commands from keys and from outside. The controller has the first say;
// CZelTextController::OnCommand hands the command on to RunCommand.
BOOL CZelTextView::SendEditCommand(UINT nID)
{
    if (m_pController)
        return m_pController->OnCommand(nID);
    return RunCommand(nID);
}

// TRUE means the command is known, not that it changed anything: ZTC_DELETE in a read-only text
// also gives TRUE. FALSE leaves the command to the caller. Without a model nothing is handled.
BOOL CZelTextView::RunCommand(UINT nID)
{
    if (!m_pModel)
        return FALSE;
    const int lastLine = m_pModel->GetLineCount() - 1;
    // One line less than is visible, so that a line of the old page stays in sight; at least 1, so
    // paging moves even in a very low view.
    const int page = std::max(1, GetVisibleLineCount() - 1);
    switch (nID)
    {
    case ZTC_LINE_UP:
        MoveCaretBy(-1, FALSE);
        return TRUE;
    case ZTC_LINE_DOWN:
        MoveCaretBy(1, FALSE);
        return TRUE;
    case ZTC_SELECT_UP:
        MoveCaretBy(-1, TRUE);
        return TRUE;
    case ZTC_SELECT_DOWN:
        MoveCaretBy(1, TRUE);
        return TRUE;
    case ZTC_PAGE_UP:
        MoveCaretBy(-page, FALSE);
        return TRUE;
    case ZTC_PAGE_DOWN:
        MoveCaretBy(page, FALSE);
        return TRUE;
    case ZTC_SELECT_PAGE_UP:
        MoveCaretBy(-page, TRUE);
        return TRUE;
    case ZTC_SELECT_PAGE_DOWN:
        MoveCaretBy(page, TRUE);
        return TRUE;
    case ZTC_CHAR_LEFT:
    case ZTC_SELECT_LEFT:
    {
        const BOOL extend = nID == ZTC_SELECT_LEFT;
        // Without Shift, an arrow key first dissolves a selection: the caret goes to its start,
        // and does not move one character on from where it was.
        if (!extend && HasSelection())
        {
            int l1, c1, l2, c2;
            GetSelection(l1, c1, l2, c2);
            SetCaret(l1, c1);
        }
        else if (m_nCaretColumn > 0)
            SetCaret(m_nCaretLine, m_nCaretColumn - 1, extend);
        else if (m_nCaretLine > 0)
            SetCaret(m_nCaretLine - 1, m_pModel->GetLineLength(m_nCaretLine - 1), extend);
        return TRUE;
    }
    case ZTC_CHAR_RIGHT:
    case ZTC_SELECT_RIGHT:
    {
        const BOOL extend = nID == ZTC_SELECT_RIGHT;
        // As for ZTC_CHAR_LEFT, but the caret goes to the end of the selection. At the end of a
        // line the next step leads to column 0 of the line after.
        if (!extend && HasSelection())
        {
            int l1, c1, l2, c2;
            GetSelection(l1, c1, l2, c2);
            SetCaret(l2, c2);
        }
        else if (m_nCaretColumn < m_pModel->GetLineLength(m_nCaretLine))
            SetCaret(m_nCaretLine, m_nCaretColumn + 1, extend);
        else if (m_nCaretLine < lastLine)
            SetCaret(m_nCaretLine + 1, 0, extend);
        return TRUE;
    }
    case ZTC_WORD_LEFT:
        SetCaret(m_nCaretLine, WordBoundary(m_nCaretLine, m_nCaretColumn, -1));
        return TRUE;
    case ZTC_WORD_RIGHT:
        SetCaret(m_nCaretLine, WordBoundary(m_nCaretLine, m_nCaretColumn, 1));
        return TRUE;
    case ZTC_SELECT_WORD_LEFT:
        SetCaret(m_nCaretLine, WordBoundary(m_nCaretLine, m_nCaretColumn, -1), TRUE);
        return TRUE;
    case ZTC_SELECT_WORD_RIGHT:
        SetCaret(m_nCaretLine, WordBoundary(m_nCaretLine, m_nCaretColumn, 1), TRUE);
        return TRUE;
    case ZTC_LINE_START:
        SetCaret(m_nCaretLine, 0);
        return TRUE;
    case ZTC_LINE_END:
        SetCaret(m_nCaretLine, m_pModel->GetLineLength(m_nCaretLine));
        return TRUE;
    case ZTC_SELECT_LINE_START:
        SetCaret(m_nCaretLine, 0, TRUE);
        return TRUE;
    case ZTC_SELECT_LINE_END:
        SetCaret(m_nCaretLine, m_pModel->GetLineLength(m_nCaretLine), TRUE);
        return TRUE;
    case ZTC_TEXT_START:
        SetCaret(0, 0);
        return TRUE;
    case ZTC_TEXT_END:
        SetCaret(lastLine, m_pModel->GetLineLength(lastLine));
        return TRUE;
    case ZTC_SELECT_TO_START:
        SetCaret(0, 0, TRUE);
        return TRUE;
    case ZTC_SELECT_TO_END:
        SetCaret(lastLine, m_pModel->GetLineLength(lastLine), TRUE);
        return TRUE;
    case ZTC_SCROLL_UP:
        ScrollBy(-1, 0);
        return TRUE;
    case ZTC_SCROLL_DOWN:
        ScrollBy(1, 0);
        return TRUE;
    case ZTC_ESCAPE:
        ClearSelection();
        return TRUE;
    case ZTC_SELECT_WORD:
        SelectWordAtCaret();
        return TRUE;
    case ZTC_TAB:
        ReplaceSelection("\t");
        return TRUE;
    // Reported as handled although it does nothing here.
    case ZTC_BACKTAB:
        return TRUE;
    case ZTC_BACKSPACE:
        Backspace();
        return TRUE;
    case ZTC_DELETE:
        DeleteChar();
        return TRUE;
    case ZTC_NEWLINE:
        InsertNewLine();
        return TRUE;
    case ZTC_DELETE_WORD_LEFT:
        // With a selection, just that is deleted. Otherwise the anchor goes to the word boundary,
        // which stays in the line: in column 0 nothing becomes selected and DeleteSelection does
        // nothing.
        if (!HasSelection())
            m_nAnchorColumn = WordBoundary(m_nCaretLine, m_nCaretColumn, -1);
        DeleteSelection();
        return TRUE;
    case ZTC_DELETE_WORD_RIGHT:
        if (!HasSelection())
            m_nAnchorColumn = WordBoundary(m_nCaretLine, m_nCaretColumn, 1);
        DeleteSelection();
        return TRUE;
    case ZTC_EDIT_COPY:
        Copy();
        return TRUE;
    case ZTC_EDIT_CUT:
        Cut();
        return TRUE;
    case ZTC_EDIT_PASTE:
        Paste();
        return TRUE;
    case ZTC_EDIT_CLEAR:
        DeleteSelection();
        return TRUE;
    case ZTC_EDIT_SELECT_ALL:
        SelectAll();
        return TRUE;
    default:
        return FALSE;
    }
}

// --- input

void CZelTextView::KeyPress(int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    const BOOL shift = (mods & Qt::ShiftModifier) != 0;
    const BOOL ctrl = (mods & Qt::ControlModifier) != 0;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. It is turned back into Tab, the form
    // in which the table lists it.
    const UINT vk = ZelVirtualKeyOf(qtKey == Qt::Key_Backtab ? Qt::Key_Tab : qtKey);
    // Without a controller a temporary one lends its key table, so the common keys still work.
    const UINT command = m_pController ? m_pController->TranslateKey(vk, shift || qtKey == Qt::Key_Backtab, ctrl)
                                       : CZelTextController(this).TranslateKey(vk, shift, ctrl);
    if (command)
    {
        SendEditCommand(command);
        return;
    }
    // Reached when no command belongs to the key. Text that comes with Ctrl is not typed.
    if (ctrl || text.isEmpty())
        return;
    // Non-printing characters are left out: Shift+Enter has no row in the key table, and the
    // control character it carries as text is dropped here.
    for (const QChar ch : text)
        if (ch.isPrint())
            TypeChar(ch.unicode());
}

void CZelTextView::PointToPosition(CPoint point, int& nLine, int& nColumn)
{
    if (!m_pModel)
    {
        nLine = nColumn = 0;
        return;
    }
    const int y = static_cast<int>(point.y) + m_offset.y;
    nLine = std::clamp(y / m_nLineHeight, 0, m_pModel->GetLineCount() - 1);
    const int x = static_cast<int>(point.x) - m_nMarginWidth + m_offset.x;
    nColumn = XToColumn(m_pModel->GetLineText(nLine), std::max(0, x));
}

// The reverse of PointToPosition: the upper left corner of a column in viewport pixels. It can be
// negative or beyond the viewport when the place is scrolled out of sight.
CPoint CZelTextView::PositionToPoint(int nLine, int nColumn)
{
    const CString text = m_pModel ? m_pModel->GetLineText(nLine) : CString();
    return CPoint(m_nMarginWidth - m_offset.x + ColumnToX(text, nColumn), nLine * m_nLineHeight - m_offset.y);
}

void CZelTextView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, CPoint point)
{
    if (CZelTextArea* area = Area())
        area->setFocus(Qt::MouseFocusReason);
    UINT flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (button == Qt::RightButton)
    {
        if (m_pController)
            m_pController->OnRButtonDown(flags | MK_RBUTTON, point);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // A controller that returns TRUE has taken the click over; the caret and the selection then
    // stay as they are.
    if (m_pController && m_pController->OnLButtonDown(flags | MK_LBUTTON, point))
        return;
    int line = 0;
    int column = 0;
    PointToPosition(point, line, column);
    // Whether a press inside the selection is a click or the start of a drag is still open, so the
    // selection is kept: MouseMove starts the drag, MouseUp places the caret. With Shift the
    // selection is extended instead.
    if (!(mods & Qt::ShiftModifier) && InSelection(line, column))
    {
        m_bDragPending = TRUE;
        m_dragStart = point;
        return;
    }
    SetCaret(line, column, (mods & Qt::ShiftModifier) != 0);
    m_bMouseSelecting = TRUE;
}

void CZelTextView::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, CPoint point)
{
    if (!(buttons & Qt::LeftButton))
        return;
    if (m_bDragPending)
    {
        const CPoint d(point.x - m_dragStart.x, point.y - m_dragStart.y);
        // Small tremors of the hand do not count as a drag; Qt's setting gives the distance.
        if (std::abs(static_cast<int>(d.x)) + std::abs(static_cast<int>(d.y)) >= QApplication::startDragDistance())
        {
            // Cleared before StartDrag, which returns only when the drag is over and handles
            // events in the meantime.
            m_bDragPending = FALSE;
            StartDrag();
        }
        return;
    }
    if (!m_bMouseSelecting)
        return;
    int line = 0;
    int column = 0;
    PointToPosition(point, line, column);
    // Mouse moves within the same column are skipped, so the controller is not told of a caret
    // that has not moved.
    if (line != m_nCaretLine || column != m_nCaretColumn)
        SetCaret(line, column, TRUE);
    UpdateAutoScroll(point, FALSE);
}

// Scrolls by one line and/or column if the point calls for it. The result says whether a bar
// really moved, so it turns FALSE at the end of the text and the timer can stop.
BOOL CZelTextView::AutoScrollStep(CPoint point, BOOL bDragOver)
{
    CZelTextArea* area = Area();
    if (!area || m_nScrollMode != ScrollOwn)
        return FALSE;
    const QRect client = area->viewport()->rect();
    // A selecting drag scrolls once the mouse is past an edge; hovering text, near one.
    const int marginY = bDragOver ? m_nLineHeight : 0;
    const int marginX = bDragOver ? m_nCharWidth : 0;
    const int left = client.left() + (bDragOver ? m_nMarginWidth : 0);
    int lines = 0;
    int columns = 0;
    if (point.y < client.top() + marginY)
        lines = -1;
    else if (point.y > client.bottom() - marginY)
        lines = 1;
    if (point.x < left + marginX)
        columns = -1;
    else if (point.x > client.right() - marginX)
        columns = 1;
    if (lines == 0 && columns == 0)
        return FALSE;
    const int v = area->verticalScrollBar()->value();
    const int h = area->horizontalScrollBar()->value();
    ScrollBy(lines, columns);
    return area->verticalScrollBar()->value() != v || area->horizontalScrollBar()->value() != h;
}

BOOL CZelTextView::IsAutoScrolling() const
{
    const CZelTextArea* area = Area();
    return area != nullptr && area->autoScroll.isActive();
}

// The point is stored on each move for the timer to use. While the timer runs, moving the mouse
// causes no extra steps, so the speed does not depend on how much the mouse moves.
void CZelTextView::UpdateAutoScroll(CPoint point, BOOL bDragOver)
{
    CZelTextArea* area = Area();
    if (!area)
        return;
    m_autoScrollPoint = point;
    m_bAutoScrollOver = bDragOver;
    // The first step comes with the move itself; the timer repeats it while the mouse stays.
    if (!area->autoScroll.isActive() && AutoScrollStep(point, bDragOver))
    {
        if (!bDragOver)
            AutoScrollTick();
        area->autoScroll.start();
    }
}

// Serves two cases: a selection being drawn with the mouse, and text hovering over the view. If
// neither is going on any more, the timer is stopped.
void CZelTextView::AutoScrollTick()
{
    const BOOL selecting = m_bMouseSelecting && !m_bAutoScrollOver;
    if (!selecting && !m_bAutoScrollOver)
    {
        StopAutoScroll();
        return;
    }
    CZelTextArea* area = Area();
    if (area && area->autoScroll.isActive() && !AutoScrollStep(m_autoScrollPoint, m_bAutoScrollOver))
    {
        StopAutoScroll();
        return;
    }
    if (selecting && area)
    {
        // The selection reaches the line (and column) at the edge the mouse went past.
        const QRect client = area->viewport()->rect();
        // The mouse is outside the viewport, so the point is brought back to its edge. With rows 0
        // to 299, a mouse at 350 becomes 299, and the selection grows to the lowest line in sight.
        const CPoint inside(std::clamp(static_cast<int>(m_autoScrollPoint.x), client.left(), client.right()),
                            std::clamp(static_cast<int>(m_autoScrollPoint.y), client.top(), client.bottom()));
        int line = 0;
        int column = 0;
        PointToPosition(inside, line, column);
        if (line != m_nCaretLine || column != m_nCaretColumn)
            SetCaret(line, column, TRUE);
    }
}

void CZelTextView::StopAutoScroll()
{
    // Clearing the flag matters as much as stopping the timer: AutoScrollTick takes a set flag to
    // mean that a drag still hovers.
    m_bAutoScrollOver = FALSE;
    if (CZelTextArea* area = Area())
        area->autoScroll.stop();
}

// The flags name no button, because the one concerned is already up, as in the Windows mouse
// messages.
void CZelTextView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, CPoint point)
{
    UINT flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (button == Qt::RightButton)
    {
        if (m_pController)
            m_pController->OnRButtonUp(flags, point);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (m_bDragPending)
    {
        // A click inside the selection that did not drag puts the caret there.
        m_bDragPending = FALSE;
        int line = 0;
        int column = 0;
        PointToPosition(point, line, column);
        SetCaret(line, column);
    }
    m_bMouseSelecting = FALSE;
    StopAutoScroll();
    if (m_pController)
        m_pController->OnLButtonUp(flags, point);
}

void CZelTextView::StartDrag()
{
    CZelTextArea* area = Area();
    if (!area || !HasSelection())
        return;
    // QDrag takes over the mime data, and Qt deletes the QDrag object after the drag, so neither
    // is deleted here.
    auto* mime = new QMimeData;
    mime->setText(ZelQString(GetSelectedText()));
    auto* drag = new QDrag(area);
    drag->setMimeData(mime);
    area->dragAction = Qt::IgnoreAction;
    // Set for the whole drag; DrawTo leaves the caret out meanwhile.
    m_bDragging = TRUE;
    // Blocks until the drop, while events are still handled. A drop in this same view runs
    // dropEvent inside this call, which can change the text and the selection before it returns.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_bDragging = FALSE;
    // Moved into another window: the text leaves this one. A move inside this view was done by
    // the drop itself.
    if (done == Qt::MoveAction && area->dragAction == Qt::IgnoreAction)
        DeleteSelection();
}

void CZelTextView::OnSetFocus(CWnd*)
{
    if (m_pController)
        m_pController->OnSetFocus();
    // The caret is painted only with the focus, so gaining or losing it calls for a repaint.
    Refresh();
    Default();
}

void CZelTextView::OnKillFocus(CWnd*)
{
    if (m_pController)
        m_pController->OnKillFocus();
    Refresh();
    Default();
}

// --- painting

COLORREF CZelTextView::GetFillColor() const
{
    if (IsWholeSelected())
        return m_selBack;
    return m_colors.empty() ? RGB(255, 255, 255) : m_colors[0].back;
}

void CZelTextView::DrawMargin(CDC* pDC, int, int, const CRect& client)
{
    if (m_nMarginWidth > 0)
        pDC->FillSolidRect(CRect(0, 0, m_nMarginWidth, client.bottom), IsWholeSelected() ? m_selBack : GetFillColor());
}

// A zigzag of 2 pixels height in steps of 2 pixels. Width 8 gives x offsets 0, 2, 4, 6, 8 with y
// offsets 0, 2, 0, 2, 0. An odd width ends one pixel further on.
void CZelTextView::DrawWavyLine(CDC* pDC, int x, int y, int width, COLORREF color)
{
    if (width <= 0)
        return;
    std::vector<POINT> points;
    points.reserve(static_cast<std::size_t>(width / 2 + 2));
    int py = y;
    points.push_back({x, py});
    for (int step = 0; step * 2 < width; ++step)
    {
        py += (step * 2) % 4 == 0 ? 2 : -2;
        points.push_back({x + (step + 1) * 2, py});
    }
    CPen pen(PS_SOLID, 1, color);
    CPen* old = pDC->SelectObject(&pen);
    pDC->Polyline(points.data(), static_cast<int>(points.size()));
    // The old pen must be back in the context before the local one is destroyed.
    pDC->SelectObject(old);
}

int CZelTextView::DrawTextSegment(CDC* pDC, int x, int y, int tabOriginX, const CString& piece, int nColumn,
                                  const ZelTextColor& color, int nErrorMark, BOOL bSelected)
{
    // x of the piece's columns, measured over the whole line from tabOriginX.
    (void)nColumn;
    const int width = [&]
    {
        const std::string& s = piece.Str();
        const int tabWidth = std::max(1, (m_pModel ? m_pModel->GetTabSize() : 4) * m_nCharWidth);
        // Counted from the start of the line and not of the piece, so that a tab in the middle of
        // a line hits the same stops as in ColumnToX. With stops every 32 pixels, a tab at 40
        // reaches 64 and is 24 wide.
        int px = x - tabOriginX;
        for (const char ch : s)
        {
            const auto c = static_cast<unsigned char>(ch);
            px = c == '\t' ? (px / tabWidth + 1) * tabWidth : px + m_advance[c];
        }
        return px - (x - tabOriginX);
    }();
    const COLORREF back = bSelected ? m_selBack : color.back;
    const COLORREF text = bSelected ? m_selText : color.text;
    // The background is painted for the whole piece first, tabs included; the text is then written
    // transparently over it.
    pDC->FillSolidRect(CRect(x, y, x + width, y + m_nLineHeight), back);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    // Tabs are gaps: each stretch between them is written at its own x.
    const std::string& s = piece.Str();
    const int tabWidth = std::max(1, (m_pModel ? m_pModel->GetTabSize() : 4) * m_nCharWidth);
    int px = x - tabOriginX;
    std::size_t start = 0;
    // The loop runs one past the end on purpose, so that the last stretch, which no tab follows,
    // is written too.
    for (std::size_t i = 0; i <= s.size(); ++i)
    {
        if (i < s.size() && s[i] != '\t')
            continue;
        if (i > start)
        {
            const CString stretch(s.substr(start, i - start).c_str());
            pDC->TextOut(tabOriginX + px, y, stretch);
            for (std::size_t k = start; k < i; ++k)
                px += m_advance[static_cast<unsigned char>(s[k])];
        }
        if (i < s.size())
            px = (px / tabWidth + 1) * tabWidth;
        start = i + 1;
    }
    if (nErrorMark != 0)
        DrawWavyLine(pDC, x, y + m_nLineHeight - 2, width, GetErrorMarkColor(nErrorMark, bSelected));
    return width;
}

// Paints the visible lines from the model on each call, in viewport pixels. Without a model no
// line is drawn and the whole area gets the fill colour.
void CZelTextView::DrawTo(CDC* pDC, const CRect& client)
{
    CFont* oldFont = pDC->SelectObject(&m_cfont);
    const COLORREF fill = GetFillColor();
    const int count = m_pModel ? m_pModel->GetLineCount() : 0;
    const int first = std::max(0, static_cast<int>(m_offset.y) / m_nLineHeight);
    // Includes a line that is only partly visible at the bottom. With no lines it is -1, which
    // keeps the loop below from running.
    const int last = std::min(count - 1, (static_cast<int>(m_offset.y) + client.Height()) / m_nLineHeight);
    if (m_pModel && first <= last)
        m_pModel->PrepareLines(first, last);
    DrawMargin(pDC, first, last, client);
    pDC->SaveDC();
    // Keeps text that is scrolled to the left from being painted over the margin, which was drawn
    // just before. The max keeps the rectangle valid when the view is narrower than the margin.
    pDC->IntersectClipRect(
        CRect(m_nMarginWidth, 0, std::max(m_nMarginWidth, static_cast<int>(client.right)), client.bottom));
    const int originX = m_nMarginWidth - m_offset.x;
    const BOOL whole = IsWholeSelected();
    // With l2 at -1 no line lies in the selection, so the tests below need no extra check.
    int l1 = 0, c1 = 0, l2 = -1, c2 = 0;
    if (HasSelection())
        GetSelection(l1, c1, l2, c2);
    std::vector<ZelTextRun> runs;
    // From the bottom up, because the wavy line of a marked text reaches into the first pixel row
    // of the line below. Painted the other way, that line's background would cover it.
    for (int line = last; line >= first; --line)
    {
        const int y = line * m_nLineHeight - m_offset.y;
        const CString text = m_pModel->GetLineText(line);
        const int length = text.GetLength();
        m_pModel->GetLineRuns(line, runs);
        // INT_MAX for both means nothing is selected in this line: each column lies before the
        // start.
        int selStart = INT_MAX;
        int selEnd = INT_MAX;
        if (whole)
        {
            selStart = 0;
            selEnd = 10000;
        }
        else if (line >= l1 && line <= l2)
        {
            selStart = line == l1 ? c1 : 0;
            selEnd = line == l2 ? c2 : INT_MAX;
        }
        int column = 0;
        for (std::size_t r = 0; r < runs.size() && column < length; ++r)
        {
            const ZelTextRun& run = runs[r];
            // A length of 0 or less takes the rest of the line, and a run that claims more than
            // the line holds is cut at its end.
            const int end = run.nLength <= 0 ? length : std::min(length, column + run.nLength);
            const ZelTextColor color = run.nColorClass >= 0 && run.nColorClass < static_cast<int>(m_colors.size())
                                           ? m_colors[static_cast<std::size_t>(run.nColorClass)]
                                       : m_colors.empty() ? ZelTextColor{}
                                                          : m_colors[0];
            // Up to three pieces: before, inside and after the selection.
            int from = column;
            // A run over columns 0 to 10 with 3 to 6 selected is drawn as 0 to 3, 3 to 6 and 6 to
            // 10. Each turn ends at the next selection border or at the end of the run, so it
            // always moves on.
            while (from < end)
            {
                int to = end;
                BOOL selected = FALSE;
                if (from >= selStart && from < selEnd)
                {
                    selected = TRUE;
                    to = std::min(end, selEnd);
                }
                else if (from < selStart)
                    to = std::min(end, selStart);
                const int x = originX + ColumnToX(text, from);
                DrawTextSegment(pDC, x, y, originX, text.Mid(from, to - from), from, color, run.nErrorMark, selected);
                from = to;
            }
            column = end;
        }
        // Text beyond the runs keeps the default colour.
        if (column < length)
        {
            const ZelTextColor color = m_colors.empty() ? ZelTextColor{} : m_colors[0];
            DrawTextSegment(pDC, originX + ColumnToX(text, column), y, originX, text.Mid(column, length - column),
                            column, color, 0, column >= selStart && column < selEnd);
        }
        int x = originX + ColumnToX(text, length);
        // A selected line break shows as a block one character wide after the text, on each
        // selected line but the last. This makes a selected empty line visible.
        if (!whole && line >= l1 && line < l2)
        {
            pDC->FillSolidRect(CRect(x, y, x + m_nCharWidth, y + m_nLineHeight), m_selBack);
            x += m_nCharWidth;
        }
        pDC->FillSolidRect(CRect(std::max(x, m_nMarginWidth), y, client.right, y + m_nLineHeight), fill);
    }
    // The area under the last line drawn. If there was none, the value is 0 or negative, and the
    // max makes the fill start at the top.
    const int below = (last + 1) * m_nLineHeight - m_offset.y;
    pDC->FillSolidRect(CRect(m_nMarginWidth, std::max(0, below), client.right, client.bottom), fill);
    // The caret: a thin bar while the view has the focus.
    if (HasFocus() && m_pModel && !m_bDragging)
    {
        const CPoint caret = PositionToPoint(m_nCaretLine, m_nCaretColumn);
        const COLORREF caretColor = m_colors.empty() ? RGB(0, 0, 0) : m_colors[0].text;
        pDC->FillSolidRect(CRect(caret.x, caret.y, caret.x + 2, caret.y + m_nLineHeight), caretColor);
    }
    // Takes back the clipping. The font was selected before SaveDC, so it is still m_cfont here
    // and is put back separately.
    pDC->RestoreDC(-1);
    pDC->SelectObject(oldFont);
}

// --- printing

int CZelTextView::PrintLines(CDC* pDC, int nFirst, int nLast, const ZelTextPrintLayout& layout)
{
    if (!m_pModel || nLast < nFirst)
        return 0;
    CFont* oldFont = pDC->SelectObject(&m_cfont);
    TEXTMETRIC tm{};
    // Sizes are taken from the printing context and not from m_advance, which holds the measures
    // for the screen.
    pDC->GetTextMetrics(&tm);
    const int h = std::max(1, static_cast<int>(tm.tmHeight));
    const int tabWidth = std::max(1, m_pModel->GetTabSize() * std::max(1, static_cast<int>(tm.tmAveCharWidth)));
    const auto isDelimiter = [&](char c) { return layout.delimiters.Find(c) >= 0; };
    // The width of a piece written at x (tab stops counted from the tab origin).
    const auto extent = [&](const std::string& piece, int x)
    {
        int px = x - layout.nTabOrigin;
        const int startPx = px;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= piece.size(); ++i)
        {
            if (i < piece.size() && piece[i] != '\t')
                continue;
            if (i > start)
                px += static_cast<int>(pDC->GetTextExtent(CString(piece.substr(start, i - start).c_str())).cx);
            if (i < piece.size())
                px = (px / tabWidth + 1) * tabWidth;
            start = i + 1;
        }
        return px - startPx;
    };
    // Must step through tabs exactly as extent does, since the caller moves on by the width
    // measured there.
    const auto draw = [&](const std::string& piece, int x, int y)
    {
        int px = x;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= piece.size(); ++i)
        {
            if (i < piece.size() && piece[i] != '\t')
                continue;
            if (i > start)
            {
                const CString stretch(piece.substr(start, i - start).c_str());
                pDC->TextOut(px, y, stretch);
                px += static_cast<int>(pDC->GetTextExtent(stretch).cx);
            }
            if (i < piece.size())
                px = layout.nTabOrigin + ((px - layout.nTabOrigin) / tabWidth + 1) * tabWidth;
            start = i + 1;
        }
    };
    pDC->SetBkMode(TRANSPARENT);
    int extraRows = 0;
    std::vector<ZelTextRun> runs;
    for (int line = nFirst; line <= nLast; ++line)
    {
        const CString text = m_pModel->GetLineText(line);
        const std::string& s = text.Str();
        m_pModel->PrepareLines(line, line);
        m_pModel->GetLineRuns(line, runs);
        // A model that gives no runs would otherwise have its line left out.
        if (runs.empty())
            runs.assign(1, ZelTextRun{});
        int x = layout.nLeft;
        int rowStart = layout.nLeft;
        // Rows added by wrapping push all later lines down: with one extra row so far, the third
        // line starts at (2 + 1) * h.
        int y = (line - nFirst + extraRows) * h;
        const auto wrap = [&]
        {
            ++extraRows;
            y += h;
            // Continuation rows are indented; rowStart moves with x so that an empty row can be
            // recognised.
            x = rowStart = layout.nLeft + layout.nIndent;
        };
        std::size_t column = 0;
        for (std::size_t r = 0; r < runs.size() && column < s.size(); ++r)
        {
            const std::size_t end = runs[r].nLength <= 0
                                        ? s.size()
                                        : std::min(s.size(), column + static_cast<std::size_t>(runs[r].nLength));
            const int cls = runs[r].nColorClass;
            COLORREF color = layout.monoColor;
            // In colour printing a class without an entry is printed black, not in the first
            // colour as on the screen.
            if (layout.bColor)
                color = cls >= 0 && cls < static_cast<int>(m_colors.size())
                            ? m_colors[static_cast<std::size_t>(cls)].text
                            : RGB(0, 0, 0);
            pDC->SetTextColor(color);
            // Alternate pieces of word characters and delimiters.
            std::size_t p = column;
            // Words are kept together and rows break between pieces. With comma and space as
            // delimiters, "foo, bar" is split into "foo", ", " and "bar".
            while (p < end)
            {
                const bool delimiter = isDelimiter(s[p]);
                std::size_t q = p;
                while (q < end && isDelimiter(s[q]) == delimiter)
                    ++q;
                std::string piece = s.substr(p, q - p);
                p = q;
                int width = extent(piece, x);
                // x > rowStart prevents a break on a row that is still empty, where it would gain
                // nothing and leave a blank row.
                if (x + width > layout.nRight && x > rowStart)
                {
                    wrap();
                    // A piece of delimiters that no longer fits is dropped with the break, so the
                    // new row does not begin with blanks.
                    if (delimiter)
                        continue;
                    width = extent(piece, x);
                }
                // Still too wide: cut it into pieces that fit, each on its own row.
                while (x + width > layout.nRight && piece.size() > 1)
                {
                    // At least one character goes on each row, even if it is wider than the space,
                    // so the loop always comes to an end.
                    std::size_t n = 1;
                    while (n < piece.size() && x + extent(piece.substr(0, n + 1), x) <= layout.nRight)
                        ++n;
                    draw(piece.substr(0, n), x, y);
                    piece.erase(0, n);
                    wrap();
                    width = extent(piece, x);
                }
                draw(piece, x, y);
                x += width;
            }
            column = end;
        }
    }
    pDC->SelectObject(oldFont);
    return (extraRows + nLast - nFirst + 1) * h;
}
