// The program editor view: the part pool, layout, scrolling, cursor and the parts' messages.
#include <ProgramEditor/view/PdEditorView.h>

#include <ProgramEditor/model/IPEModel.h>
#include <ProgramEditor/model/PEEditorSettings.h>
#include <ProgramEditor/parts/PECodeListingCtrl.h>
#include <ProgramEditor/parts/PEGutterCtrl.h>
#include <ProgramEditor/parts/PENetNumberCtrl.h>
#include <ProgramEditor/view/PEShared.h>
#include <ProgramEditor/model/PEShell.h>
#include <ProgramEditor/parts/PETextBaseCtrl.h>
#include <ProgramEditor/stl/PEController.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>

#include <ui/drawing/CDC.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/controls/CMenu.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdTabManager.h>
#include <EditorFramework/PERulerCtrl.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <map>

namespace
{

// The last row of the pool has a second job: it measures networks that are not on the screen and
// answers questions about places in them. A layout gives it back its regular network.
constexpr int kLastRow = PE_PART_ROWS - 1;
constexpr UINT VK_PE_SHIFT = 16;
constexpr UINT VK_PE_CONTROL = 17;
constexpr UINT VK_PE_DELETE = 46;

// The map is made on first use, so a factory can be registered during static initialisation
// whatever the order of the source files.
std::map<int, PEPartFactory>& PEFactories()
{
    static std::map<int, PEPartFactory> factories;
    return factories;
}

} // namespace

// A registered factory goes before the built-in controls, and an empty one counts as not
// registered. Null means that nothing makes this kind.
std::unique_ptr<PEBaseCtrl> PECreatePart(int nKind)
{
    const auto it = PEFactories().find(nKind);
    if (it != PEFactories().end() && it->second)
        return it->second();
    switch (nKind)
    {
    case PE_PART_GUTTER:
        return std::make_unique<PEGutterCtrl>();
    case PE_PART_POU_COMMENT:
        return std::make_unique<PEPOUCommentCtrl>();
    case PE_PART_NET_NUMBER:
        return std::make_unique<PENetNumberCtrl>();
    case PE_PART_TITLE:
        return std::make_unique<PETitleCtrl>();
    case PE_PART_COMMENT:
        return std::make_unique<PECommentCtrl>();
    case PE_PART_LAD:
    case PE_PART_FBD:
    case PE_PART_STL:
    case PE_PART_STL_STATUS:
        return std::make_unique<PECodeListingCtrl>(nKind);
    default:
        // The symbol information table comes with the statement-list controls.
        return nullptr;
    }
}

namespace
{

// The wheel of the mouse scrolls the view: 25 pixels per notch.
class PEWheelFilter final : public QObject
{
public:
    explicit PEWheelFilter(PdEditorView* pView) : m_pView(pView) {}
    // Takes the wheel only over the view's own widget, and returns true there so that the event
    // goes no further.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || watched != m_pView->GetWidget())
            return false;
        m_accumulated += static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A notch is 120 units, and the rest is kept for the next event: three events of 40 scroll
        // once, and -250 gives -2 notches with -10 left over. Turning the wheel away from the user
        // is positive and scrolls up, hence the minus sign below.
        const int notches = m_accumulated / 120;
        m_accumulated -= notches * 120;
        if (notches)
            m_pView->ScrollBy(TRUE, -notches * PdEditorView::kScrollStep);
        return true;
    }

private:
    PdEditorView* m_pView;
    int m_accumulated = 0;
};

// The order of what the user acted on last: a press or the keys going into the local
// variable table, or networks selected. One count for every view of the program.
unsigned PENextActStamp()
{
    // Counts from 1 and is shared by the views, so two stamps can be compared to see which act
    // came later.
    static unsigned stamp = 0;
    return ++stamp;
}

// Notes each press of a mouse button in the view's local variable table and each time the keys
// go there, wherever in the table (its cells, their editors).
class PETableActFilter final : public QObject
{
public:
    // Keeps a reference to the view's stamp, so the filter must not outlive the view.
    explicit PETableActFilter(PdEditorView* pView, unsigned& stamp) : m_pView(pView), m_stamp(stamp) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and sees objects of other kinds too; the isWidgetType
        // test is what makes the cast to QWidget below valid.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) && watched->isWidgetType())
        {
            PdLocalVarTableView* table = m_pView->GetVarTableView();
            QWidget* own = table ? table->GetWidget() : nullptr;
            auto* widget = static_cast<QWidget*>(watched);
            if (own && (widget == own || own->isAncestorOf(widget)))
                m_stamp = PENextActStamp();
        }
        // The filter only watches: the press or focus change goes on to its receiver.
        return false;
    }

private:
    PdEditorView* m_pView;
    unsigned& m_stamp;
};

// In these parts the cursor is placed by pixel position; the others take a row and a column.
bool PEIsTextKind(int nKind)
{
    return nKind == PE_PART_POU_COMMENT || nKind == PE_PART_TITLE || nKind == PE_PART_COMMENT;
}

} // namespace

// Replaces an earlier factory of the same kind. Parts already in a view's pool stay as they are
// until they are destroyed and made again.
void PERegisterPartFactory(int nKind, PEPartFactory factory)
{
    PEFactories()[nKind] = std::move(factory);
}

// The local variable tables are left out, as the view is in no document yet. The message handlers
// are bound here, before a window exists; the commands follow in PreSubclassWindow.
PdEditorView::PdEditorView()
{
    SetPou(Pd_ID(), FALSE);
    BindMessages();
}

PdEditorView::~PdEditorView()
{
    // The parts going may move the keys: the filter asks nothing of a view on its way out.
    m_pTableActFilter.reset();
    // Each part is destroyed by hand while the view is still whole, instead of leaving it to the
    // members' destructors. The print parts are a pool apart and go the same way.
    DestroyAllParts();
    for (auto& part : m_printParts)
    {
        if (part)
        {
            part->Destroy();
            part.reset();
        }
    }
}

BOOL PdEditorView::CreateView(CWnd* pParent, UINT nID)
{
    return CreateView(pParent ? pParent->GetWidget() : nullptr, nID);
}

BOOL PdEditorView::CreateView(QWidget* pParent, UINT nID)
{
    return Create(pParent, CRect(), nID);
}

void PdEditorView::PreSubclassWindow()
{
    // Runs for every way the window is made: by a test, or by the tab manager's view creation.
    CView::PreSubclassWindow();
    GetWidget()->setAccessibleName(QStringLiteral("program editor"));
    GetWidget()->setAutoFillBackground(false);
    m_pWheelFilter = std::make_unique<PEWheelFilter>(this);
    GetWidget()->installEventFilter(m_pWheelFilter.get());
    m_pTableActFilter = std::make_unique<PETableActFilter>(this, m_nTableActStamp);
    // Installed on the application, not on the table, because a press in a cell or in its editor
    // is delivered to that widget and would not pass a filter on the table.
    qApp->installEventFilter(m_pTableActFilter.get());
    m_table.SetOwner(this);
    // Without the shared bars of a tab window the view keeps bars of its own.
    if (!GetScrollBarCtrl(1))
    {
        // The bars are children of the view's widget, which deletes them; the view keeps plain
        // pointers.
        m_pOwnVBar = new QScrollBar(Qt::Vertical, GetWidget());
        m_pOwnHBar = new QScrollBar(Qt::Horizontal, GetWidget());
        m_pOwnVBar->setAccessibleName(QStringLiteral("networks"));
        m_table.SetBars(m_pOwnVBar, m_pOwnHBar);
        // A bar moved by the user arrives here. ScrollTo writes the position back with the bar's
        // signals blocked, so one move causes one layout.
        QObject::connect(m_pOwnVBar, &QScrollBar::valueChanged, GetWidget(), [this](int pos) { ScrollTo(TRUE, pos); });
        QObject::connect(m_pOwnHBar, &QScrollBar::valueChanged, GetWidget(), [this](int pos) { ScrollTo(FALSE, pos); });
        PlaceOwnScrollBars();
    }
    BindCommands();
}

// Hands the POU to the view, its height table and the parts that exist; parts made later take it
// from the view. It does no layout, so callers have to follow up with one.
void PdEditorView::SetPou(const Pd_ID& id, BOOL syncVarTable)
{
    SetPouId(id);
    m_table.SetPouId(id);
    for (auto& row : m_parts)
        for (auto& part : row)
            if (part)
                part->SetPouId(id);
    // With syncVarTable the local variable tables of the same document follow to the new POU.
    // Without a document there are none to find.
    if (!syncVarTable || !GetDocument())
        return;
    for (CView* view : GetDocument()->GetViews())
        if (auto* table = dynamic_cast<PdLocalVarTableView*>(view))
            table->SetPouId(id);
}

int PdEditorView::GetNetworkCount()
{
    return 0;
}

int PdEditorView::GetLastNetwork()
{
    return 0;
}

BOOL PdEditorView::IsReadOnly()
{
    return PEBase::IsReadOnly();
}

int PdEditorView::GetHelpContext()
{
    switch (PEGetShell().GetEditor())
    {
    case 0:
    case 3:
        return 5575;
    case 1:
        return 35060;
    case 2:
    case 4:
        return 5577;
    default:
        return 0;
    }
}

CWnd* PdEditorView::GetScrollBarCtrl(int nBar) const
{
    // The tab manager's shared bars: scroll bars among the children of the view's parent. Only
    // the parent's own children are asked: a search through everything below it walked every
    // other tab's view with its controls, for each view the tab window made.
    CWnd* parent = GetParent();
    QWidget* holder = parent ? parent->GetWidget() : nullptr;
    if (!holder)
        return nullptr;
    // 1 asks for the vertical bar, anything else for the horizontal one. PreSubclassWindow tests
    // the vertical bar alone to decide whether the view needs bars of its own.
    const int id = nBar == 1 ? 59920 : 59904;
    for (QObject* child : holder->children())
    {
        auto* bar = qobject_cast<QScrollBar*>(child);
        CWnd* wnd = bar ? CWnd::FromWidget(bar) : nullptr;
        if (wnd && wnd->GetDlgCtrlID() == id)
            return wnd;
    }
    return nullptr;
}

// Inside a tab manager the active pane decides, otherwise the view's own flag. Relayout does
// nothing for a view that is not active, so a change made meanwhile shows only after activation.
BOOL PdEditorView::IsActiveView() const
{
    if (const PdTabManager* manager = PdTabManager::FromPane(this))
        return manager->GetActivePane() == this;
    return m_bActiveInManager;
}

// The same choice as in PEPOUScrollBarTable::RefreshTemplate. The two must stay in step, or the
// cursor is sent to a kind the template does not show.
int PdEditorView::GetCodeKindOfEditor() const
{
    switch (PEGetShell().GetEditor())
    {
    case 0:
    case 3:
        return PE_PART_LAD;
    case 2:
    case 4:
        return PE_PART_FBD;
    case 1:
    case 7:
        return PEGetShell().IsProgramStatusOn() ? PE_PART_STL_STATUS : PE_PART_STL;
    default:
        return 0;
    }
}

// The part pool ---------------------------------------------------------------------------

BOOL PdEditorView::CreatePart(int nRow, int nKind, BOOL bCreate)
{
    // Brings one slot of the pool to the wanted state, either way: a part that already exists is
    // kept, and a missing one needs no destroying. That lets CreateParts run again after a change
    // of the template.
    std::unique_ptr<PEBaseCtrl>& slot = m_parts[static_cast<size_t>(nRow)][static_cast<size_t>(nKind)];
    if (!bCreate)
    {
        if (slot)
        {
            slot->Destroy();
            slot.reset();
        }
        return TRUE;
    }
    if (slot)
        return TRUE;
    std::unique_ptr<PEBaseCtrl> part = PECreatePart(nKind);
    // A missing symbol information table is accepted, because that kind exists only where a
    // factory was registered for it. For other kinds a missing control is reported.
    if (!part)
        return nKind == PE_PART_SIT ? TRUE : (ReportError(PE_SC_NO_MEMORY), FALSE);
    part->SetPouId(m_pouId);
    part->Create(this, PEPartControlId(nRow, nKind));
    // A new part starts on the network of its row number, held down to the last network so that it
    // does not begin on one that does not exist.
    part->Initialize(m_pouId, nRow, std::min(nRow, std::max(GetLastNetwork(), 0)));
    PEBaseCtrl* gutter = m_parts[0][PE_PART_GUTTER].get();
    // The gutter has to be made before the other parts, since they get their pointer to it here;
    // CreateParts keeps that order.
    part->SetGutter(part.get() == gutter ? nullptr : gutter);
    if (nKind != PE_PART_GUTTER)
    {
        // Out of sight until a layout places it: a row no network needs stays hidden.
        RECT hidden{-1, -1, -1, -1};
        RECT visible{};
        const CRect clip = ViewClientRect();
        part->SetPosition(&hidden, &visible, &clip);
    }
    // The slot is filled last, so GetPart does not find the part while it is still being set up.
    slot = std::move(part);
    return TRUE;
}

// Matches the whole pool to the template: shown kinds are made and hidden ones destroyed. The
// gutter exists once, in row 0; the other kinds have a slot in each row.
void PdEditorView::CreateParts()
{
    // A POU without networks gets one before its parts are made.
    if (GetNetworkCount() - 1 < 0)
    {
        if (const LONG rc = PEGetModel().InsNet(m_pouId, 0, 1); rc != 0)
            ReportError(rc);
    }
    CreatePart(0, PE_PART_GUTTER, m_table.IsKindVisible(PE_PART_GUTTER));
    // A protected POU shows its comment and nothing else, so the parts of its networks are not
    // even made.
    const BOOL details = !IsProtected();
    for (int row = 0; row < PE_PART_ROWS; ++row)
    {
        // Each row gets a POU comment although only network 0 shows one, because rotating the rows
        // can bring network 0 into a different row.
        CreatePart(row, PE_PART_POU_COMMENT, m_table.IsKindVisible(PE_PART_POU_COMMENT));
        for (int kind = PE_PART_NET_NUMBER; kind <= PE_PART_SIT; ++kind)
            CreatePart(row, kind, details && m_table.IsKindVisible(kind));
    }
}

void PdEditorView::DestroyAllParts()
{
    for (auto& row : m_parts)
    {
        for (auto& part : row)
        {
            if (part)
            {
                part->Destroy();
                part.reset();
            }
        }
    }
}

int PdEditorView::GetPartCount() const
{
    int count = 0;
    for (const auto& row : m_parts)
        for (const auto& part : row)
            count += part ? 1 : 0;
    return count;
}

// Reuses the controls when the first network moves by nDelta: row r takes over the parts of row r
// + nDelta, which already show the right network. In a pool of 10 rows and nDelta 2, row 0 takes
// the parts of row 2 and row 8 those of row 0.
BOOL PdEditorView::RotateRows(int nDelta)
{
    if (nDelta == 0)
        return TRUE;
    // After a jump larger than the pool no row can be reused. The parts stay where they are, and
    // measuring points them at their new networks.
    if (std::abs(nDelta) > kLastRow)
        return FALSE;
    // The rows go through a second array, as moving them in place would overwrite parts still to
    // be moved. The gutter is left out and stays in row 0.
    std::array<std::array<std::unique_ptr<PEBaseCtrl>, PE_PART_KINDS>, PE_PART_ROWS> old;
    for (int r = 0; r < PE_PART_ROWS; ++r)
        for (int k = PE_PART_POU_COMMENT; k < PE_PART_KINDS; ++k)
            old[static_cast<size_t>(r)][static_cast<size_t>(k)] =
                std::move(m_parts[static_cast<size_t>(r)][static_cast<size_t>(k)]);
    for (int r = 0; r < PE_PART_ROWS; ++r)
    {
        // In C++ the remainder of a negative number is negative, so it is lifted and reduced
        // again: with 10 rows, row 0 and nDelta -1 this gives 9.
        const int from = ((r + nDelta) % PE_PART_ROWS + PE_PART_ROWS) % PE_PART_ROWS;
        for (int k = PE_PART_POU_COMMENT; k < PE_PART_KINDS; ++k)
        {
            auto& part = m_parts[static_cast<size_t>(r)][static_cast<size_t>(k)];
            part = std::move(old[static_cast<size_t>(from)][static_cast<size_t>(k)]);
            if (part)
                part->SetRow(r);
        }
    }
    if (!GetPart(m_cursor.network, m_cursor.kind) && GetWidget() && GetWidget()->isVisible())
        SetFocus();
    return TRUE;
}

// Checks both numbers, so callers may pass the result of a subtraction as it is and get null for a
// row outside the pool.
PEBaseCtrl* PdEditorView::GetPartAt(int nRow, int nKind) const
{
    if (nRow < 0 || nRow >= PE_PART_ROWS || nKind < 0 || nKind >= PE_PART_KINDS)
        return nullptr;
    return m_parts[static_cast<size_t>(nRow)][static_cast<size_t>(nKind)].get();
}

// Turns a network into a pool row by way of m_nFirstNet. Null means the network has no row now, or
// the kind is not made; callers then scroll and ask again. The answer can change with each layout,
// so a pointer should not be kept across one.
PEBaseCtrl* PdEditorView::GetPart(int nNetwork, int nKind) const
{
    if (nKind == PE_PART_GUTTER)
        return GetPartAt(0, nKind);
    return GetPartAt(nNetwork - m_nFirstNet, nKind);
}

// Counts only a part window that is a direct child of this view. The view itself, or a part of
// another view, gives null.
PEBaseCtrl* PdEditorView::GetFocusedPart() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    CWnd* wnd = CWnd::FromWidget(focus);
    if (!wnd || wnd == this)
        return nullptr;
    auto* part = dynamic_cast<PEBaseCtrl*>(wnd);
    if (!part || wnd->GetParent() != this)
        return nullptr;
    return part;
}

// Gives the number the selection uses: -1 for the POU comment, otherwise the network. Without a
// focused part the remembered cursor answers. Extending a selection takes its anchor from here.
int PdEditorView::FocusedNetwork() const
{
    if (PEBaseCtrl* part = GetFocusedPart())
        return part->GetKind() == PE_PART_POU_COMMENT ? -1 : part->GetNetwork();
    return m_cursor.kind == PE_PART_POU_COMMENT ? -1 : m_cursor.network;
}

// Layout ----------------------------------------------------------------------------------

int PdEditorView::GetViewHeight() const
{
    return ViewClientRect().Height();
}

int PdEditorView::GetViewWidth() const
{
    return ViewClientRect().Width();
}

// The area left for the parts: the view's own bars lie inside its client area and are taken off,
// while shared bars stand outside and cost nothing.
CRect PdEditorView::ViewClientRect() const
{
    CRect rect;
    GetClientRect(&rect);
    if (m_pOwnVBar)
        rect.right -= m_pOwnVBar->width();
    if (m_pOwnHBar)
        rect.bottom -= m_pOwnHBar->height();
    return rect;
}

void PdEditorView::PlaceOwnScrollBars()
{
    QWidget* w = GetWidget();
    if (!w || !m_pOwnVBar || !m_pOwnHBar)
        return;
    const int vw = m_pOwnVBar->sizeHint().width();
    const int hh = m_pOwnHBar->sizeHint().height();
    // Each bar ends where the other begins, which leaves the corner free. The lengths stop at 0
    // when the view is smaller than a bar.
    m_pOwnVBar->setGeometry(w->width() - vw, 0, vw, std::max(w->height() - hh, 0));
    m_pOwnHBar->setGeometry(0, w->height() - hh, std::max(w->width() - vw, 0), hh);
    // Parts are children of the same widget, and those made later would otherwise lie on top of
    // the bars.
    m_pOwnVBar->raise();
    m_pOwnHBar->raise();
}

// Points the parts of one row at a network, reloads them and stores their heights in the table.
// The row need not be the one the network is shown in. Afterwards the row still shows nNetwork, so
// a borrowed row has to be put right by a layout.
void PdEditorView::MeasureNetwork(int nNetwork, int nRow)
{
    std::array<int, PE_PART_KINDS> heights{};
    for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
    {
        // Only network 0 carries the POU comment; elsewhere its height stays 0, which hides it
        // from the table's part search.
        if (kind == PE_PART_POU_COMMENT && nNetwork != 0)
            continue;
        PEBaseCtrl* part = GetPartAt(nRow, kind);
        if (!part)
            continue;
        part->SetNetwork(static_cast<short>(nNetwork));
        part->SetSelected(kind == PE_PART_POU_COMMENT ? m_table.SelectionIncludesPouComment()
                                                      : m_table.IsNetworkSelected(nNetwork));
        part->Reload();
        heights[static_cast<size_t>(kind)] = part->GetHeight(FALSE);
    }
    m_table.SetHeights(nNetwork, heights);
}

void PdEditorView::HideRow(int nRow, int nLastNetwork)
{
    const RECT hidden{-1, -1, -1, -1};
    const CRect clip = ViewClientRect();
    for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
    {
        PEBaseCtrl* part = GetPartAt(nRow, kind);
        if (!part || !part->IsVisible())
            continue;
        // The parts of an unused row are kept on an existing network, so that none is left on a
        // number past the end.
        part->SetNetwork(static_cast<short>(std::max(nLastNetwork, 0)));
        RECT rect = hidden;
        RECT visible{};
        part->SetPosition(&rect, &visible, &clip);
    }
}

// Places the parts of a measured network; y is its top in view coordinates and is negative when it
// starts above the window. With y = -40 and a part offset of 60 the part's top is 20. The heights
// must be in the table already.
void PdEditorView::PlaceNetwork(int nNetwork, int nRow, int x0, int y, const CRect& clip)
{
    const PENetworkInfo info = m_table.GetInfo(nNetwork);
    const int pageWidth = PEGetPageWidth();
    for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
    {
        PEBaseCtrl* part = GetPartAt(nRow, kind);
        if (!part || !m_table.IsKindVisible(kind))
            continue;
        const int height = kind == PE_PART_POU_COMMENT && nNetwork != 0 ? 0 : info.heights[static_cast<size_t>(kind)];
        const int top = y + m_table.PartOffset(info, kind);
        RECT rect{x0, top, x0 + pageWidth, top + height};
        RECT visible{};
        part->SetPosition(&rect, &visible, &clip);
        if (!part->IsVisible())
            continue;
        if (part->HasProgramStatus())
        {
            // Widens the range of networks that show program status on the screen; -1 in the first
            // bound means none yet.
            m_nFirstStatus = m_nFirstStatus < 0 ? nNetwork : std::min(m_nFirstStatus, nNetwork);
            m_nLastStatus = std::max(m_nLastStatus, nNetwork);
        }
        // Relayout calls this from top to bottom, so the last network with a visible part is the
        // one that remains.
        m_nLastVisible = nNetwork;
        part->ShowBookmark(top);
    }
}

// Fits the pool to the scroll position: finds the first network, rotates the rows, then measures
// and places one network per row, and finally updates bars and cursor. Returns 1 when the cursor's
// part is not in the pool, which tells OnDocumentHint to scroll to it. It also returns 0 when it
// did nothing at all: view not active, no window, no project, or a layout already running.
int PdEditorView::Relayout(BOOL)
{
    if (!IsActiveView() || !GetWidget() || m_bInLayout || !PEGetShell().HasProject())
        return 0;
    m_bInLayout = TRUE;
    QWidget* widget = GetWidget();
    // Read before anything else, as moving and hiding parts below can shift the keys.
    const bool viewHadFocus = widget->hasFocus();
    // The part that has the keys and the network it shows: a layout that gives its control
    // another network leaves the keys with the view (below).
    PEBaseCtrl* const focused = GetFocusedPart();
    const int focusedNetwork = focused ? focused->GetNetwork() : -1;
    // Parts are made by the first layout that needs them. A missing gutter is the sign that the
    // pool is empty, also after DestroyAllParts.
    if (!GetPartAt(0, PE_PART_GUTTER))
        CreateParts();
    PEBaseCtrl* gutter = GetPartAt(0, PE_PART_GUTTER);
    if (const LONG rc = PEGetModel().CloseCurrentNetwork(); rc != 0)
        ReportError(rc);
    widget->setUpdatesEnabled(false);

    // A protected POU shows its comment only: the table holds one network for it.
    const int n = IsProtected() ? 1 : GetNetworkCount();
    // The table only grows at this point; entries beyond the last network go at the end, once the
    // visible ones are measured.
    if (m_table.GetCount() < n)
        m_table.SetCount(n);
    // Keep the content on screen still when the network above it changed height.
    const int F = m_nFirstNet;
    if (F > 1 && F <= n - 1)
    {
        const int before = m_table.NetworkHeight(F - 1);
        // Measured in the scratch row, whose parts the loop below points at their own network
        // again. If the height went from 80 to 110, the scroll position moves by 30 and the
        // networks on the screen keep their place.
        MeasureNetwork(F - 1, kLastRow);
        const int change = m_table.NetworkHeight(F - 1) - before;
        if (change)
            m_table.SetScrollPos(TRUE, m_table.GetScrollPos(TRUE) + change);
    }

    const int pos = m_table.GetScrollPos(TRUE);
    const int x0 = kGutterWidth - m_table.GetScrollPos(FALSE);
    // Row 0 holds the network above the one at the window's top edge, so moving up finds a part
    // that is already loaded. With tops 10, 110 and 310 and a position of 150, network 1 is at the
    // edge, d is 0 and y is 10 - 150 = -140.
    int d = m_table.NetworkAt(pos) - 1;
    int y = m_table.NetworkTop(d) - pos;
    if (d < 0)
    {
        // The top edge lies in network 0 and there is nothing above it, so network 0 itself takes
        // row 0.
        d = 0;
        y = PEPOUScrollBarTable::kTopMargin - pos;
    }
    // Needs the old first network to know how far the rows move, so it comes before m_nFirstNet is
    // changed.
    RotateRows(d - F);
    // The visible and status ranges start afresh and are filled again by PlaceNetwork.
    m_nFirstNet = m_nLastVisible = d;
    m_nFirstStatus = m_nLastStatus = -1;

    const CRect clip = ViewClientRect();
    // The parts are as wide as the ruler's page; without a ruler, as the view.
    PdPageRuler* ruler = GetRuler();
    PESetPageWidth(ruler && ruler->GetPageWidth() > 0 ? ruler->GetPageWidth()
                                                      : std::max(clip.Width() - kGutterWidth - 2, 100));
    if (gutter)
    {
        gutter->ClearMarks();
        RECT rect{0, 0, kGutterWidth, clip.Height()};
        RECT visible{};
        gutter->SetPosition(&rect, &visible, &clip);
        gutter->SetSelected(m_table.IsSelectionActive());
    }
    for (int r = 0; r < PE_PART_ROWS; ++r)
    {
        const int i = d + r;
        if (i > n - 1)
        {
            // Rows beyond the last network keep their controls but are moved out of sight.
            HideRow(r, n - 1);
            continue;
        }
        // The order matters: placing reads the heights measured just before, and y can advance
        // only by the new height.
        MeasureNetwork(i, r);
        PlaceNetwork(i, r, x0, y, clip);
        y += m_table.NetworkHeight(i);
        // A data block takes a single row; the rows after it are neither measured nor placed.
        if (PEIsDataBlock(m_pouId))
            break;
    }

    // Drops the slack that SetHeights adds when it grows the table, so that the extra default
    // entries do not count in the scroll range set below. At least one entry remains.
    m_table.SetCount(IsProtected() ? 1 : std::max(n, 1));
    m_table.SetPages(clip.Height(), clip.Width() - kGutterWidth);
    // A scroll of more rows than the pool holds re-targets every control, the one with the keys
    // too: it shows another network now, and the keys and the label at the window's foot would
    // follow that network while the cursor stays where it was. The view takes the keys; the
    // cursor's part gets them back when it is on the screen again.
    if (focused && focused == GetFocusedPart() && focused->GetNetwork() != focusedNetwork && widget->isVisible())
        SetFocus();

    BOOL restore = viewHadFocus;
    int codeKind = 0;
    // Only one code kind is shown at a time, so the first one found in row 0 is the current one,
    // and its width sets the horizontal range.
    for (int k = PE_PART_LAD; k <= PE_PART_STL_STATUS && !codeKind; ++k)
        if (PEBaseCtrl* part = GetPartAt(0, k))
            codeKind = k, m_table.SetHorizontalMax(part->GetWidth());
    // After a change of the code kind the old row and column mean nothing, so the cursor goes to
    // the start of the new code part in the same network. On the very first layout m_nLastCodeKind
    // is 0 and the cursor is restored only if the view had the keys.
    if (codeKind && codeKind != m_nLastCodeKind)
    {
        restore = viewHadFocus || m_nLastCodeKind != 0;
        m_nLastCodeKind = codeKind;
        m_cursor = PECursorLocation{m_cursor.network, codeKind, 0, 0, 0};
    }
    int result = 0;
    if (restore && !RestoreCursor())
        result = 1;
    if (!GetPart(m_cursor.network, m_cursor.kind))
        result = 1;

    // Done while m_bInLayout is still set, so that a layout asked for in the meantime returns at
    // once.
    m_table.UpdateScrollBars();
    m_bInLayout = FALSE;
    // The parts are invalidated while redrawing is off; switching it on paints them all in
    // one pass.
    RepaintAll();
    widget->setUpdatesEnabled(true);
    UpdateStatusRegion();
    return result;
}

// Puts the remembered place back into the part that shows it. For a protected POU the cursor is
// first forced to the POU comment, the one part there is. FALSE means that the part is not in the
// pool, and m_cursor stays as it is.
BOOL PdEditorView::RestoreCursor()
{
    if (IsProtected())
        m_cursor = PECursorLocation{0, PE_PART_POU_COMMENT, 0, 0, 0};
    PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind);
    if (!part)
        return FALSE;
    part->SetCursorLocation(m_cursor.row, m_cursor.column, m_cursor.length);
    return TRUE;
}

// Measures networks that need not be on the screen, so that the tops are real before somebody
// scrolls to them or computes a position from them; unmeasured ones count with default heights. It
// borrows the last row and leaves it out of sight on the last network measured. The range is
// clipped to the existing networks.
void PdEditorView::EnsureNetworksLaidOut(int nFirst, int nLast)
{
    const int n = IsProtected() ? 1 : GetNetworkCount();
    if (m_table.GetCount() < n)
        m_table.SetCount(n);
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, n - 1);
    // Left of the view and above it: a network control spans the view's width whatever its
    // rect says, so a rect beside the view alone would show the measured network over the
    // first one on the screen.
    const RECT outOfSight{-PEGetPageWidth() - 100, -200, -100, -100};
    const CRect clip = ViewClientRect();
    for (int kind = PE_PART_POU_COMMENT; kind <= PE_PART_SIT; ++kind)
    {
        PEBaseCtrl* part = GetPartAt(kLastRow, kind);
        if (!part)
            continue;
        // Networks may have been deleted since the row was last used, so its parts are brought
        // back to an existing number before they are moved.
        part->SetNetwork(static_cast<short>(std::min<int>(part->GetNetwork(), std::max(nLast, 0))));
        RECT rect = outOfSight;
        RECT visible{};
        part->SetPosition(&rect, &visible, &clip);
    }
    for (int i = nFirst; i <= nLast; ++i)
        MeasureNetwork(i, kLastRow);
    m_table.SetCount(std::max(n, 1));
    m_table.UpdateScrollBars();
}

// Only visible parts are repainted. The gutter is not in the loop, which starts at the POU
// comment, and has its own call.
void PdEditorView::RepaintAll()
{
    for (const auto& row : m_parts)
        for (int k = PE_PART_POU_COMMENT; k < PE_PART_KINDS; ++k)
            if (PEBaseCtrl* part = row[static_cast<size_t>(k)].get(); part && part->IsVisible())
                part->Repaint();
    if (PEBaseCtrl* gutter = GetPartAt(0, PE_PART_GUTTER))
        gutter->Repaint();
    Invalidate();
}

// Has the visible parts commit; those moved out of sight are passed over.
void PdEditorView::CommitEdit()
{
    for (const auto& row : m_parts)
        for (const auto& part : row)
            if (part && part->IsVisible())
                part->Commit();
}

// The one way in for changes from outside. It re-reads the settings, closes or opens the network
// model as the hint requires, rebuilds the template and the parts when the language or the
// visibility changed, and then lays out and brings the cursor back. A view that is not active
// stops before the layout.
BOOL PdEditorView::OnDocumentHint(LPARAM lHint)
{
    PdView::OnDocumentHint(lHint);
    // A hint may follow a change of the settings (the options sheet): read them afresh.
    PEEditorSettings::Invalidate();
    // Without a project there is nothing to show or ask.
    if (!PEGetShell().HasProject())
        return TRUE;
    const BOOL programUnit = PEIsProgramUnit(m_pouId);
    if (programUnit && ((lHint >= 1 && lHint <= 11) || lHint == 13 || lHint == 16))
    {
        if (const LONG rc = PEGetModel().CloseCurrentNetwork(); rc != 0)
            ReportError(rc);
    }
    if (programUnit && IsActiveView() && (lHint == 4 || lHint == 5 || lHint == 6 || lHint == 13 || lHint == 17))
    {
        // The error is posted, so it is reported after this update has finished rather than in the
        // middle of it. The cast through DWORD is undone in the WM_PE_REPORT_STATUS handler, which
        // keeps a negative code negative.
        if (const LONG rc = PEGetModel().OpenPou(m_pouId); rc != 0)
            PostMessage(WM_PE_REPORT_STATUS, static_cast<WPARAM>(static_cast<DWORD>(rc)));
        UpdateStatusRegion();
    }
    BOOL changed = FALSE;
    if (lHint == 5 || lHint == 15)
    {
        // The template has to be read before CreateParts, which makes and destroys parts according
        // to it.
        m_table.RefreshTemplate(FALSE);
        if (IsActiveView())
            CreateParts();
        changed = TRUE;
    }
    if (lHint == 17)
    {
        // The number label is as wide as the widest label the editor shows: the widest number,
        // also in the words of an invalid network, so that neither is cut.
        CFont* font = PdFont::GetFont(7);
        const QFontMetrics metrics(font ? font->GetQFont() : QApplication::font());
        int width = 0;
        for (const UINT text : {IDS_PE_NETWORK, IDS_PE_NETWORK_INVALID})
        {
            CString label;
            label.Format("%s %d", static_cast<LPCSTR>(PEGetShell().LoadText(text)), 9999);
            width = std::max(width, metrics.horizontalAdvance(ZelQString(label)));
        }
        // Kept outside the view, because the number labels of all views share one width.
        PESetNumberLabelWidth(width + 5);
    }
    const int editor = PEGetShell().GetEditor();
    if (editor != m_nEditor)
    {
        // The code parts of the old language read networks the model no longer holds in
        // that language: they go before the new ones are made.
        DestroyAllParts();
        m_table.SetScrollPos(FALSE, 0);
        m_table.RefreshTemplate(FALSE);
        // A view that is not active only loses its old parts here. It gets new ones from Relayout,
        // which finds the gutter missing once the view is active.
        if (IsActiveView())
            CreateParts();
        m_nEditor = editor;
        changed = TRUE;
    }
    if (!IsActiveView())
        return TRUE;
    const int result = Relayout(1);
    if (!changed && result == 0)
        return TRUE;
    // Selected networks are kept: the last argument leaves the range alone.
    MoveCursor(m_cursor.network, m_cursor.kind, m_cursor.row, m_cursor.column, m_cursor.length, FALSE, FALSE);
    if (result != 0)
    {
        // The cursor's part was outside the pool, so its location could not be set during the
        // first layout. After MoveCursor has scrolled to it, a second layout makes sure of its row
        // and the location is handed over.
        Relayout(1);
        if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
            part->SetCursorLocation(m_cursor.row, m_cursor.column, m_cursor.length);
    }
    return TRUE;
}

int PdEditorView::OnStartStatus(int nKind)
{
    return nKind == 0 ? ToggleProgramStatus() : 1;
}

void PdEditorView::MakeFindTarget()
{
    PdGetEditorHost().SetFindTarget(this, PEIsProgramUnit(m_pouId) ? 1 : 5);
}

// Looks at the part at the cursor, not at the one with the keys. FALSE also when that part is
// scrolled out of the pool.
BOOL PdEditorView::GetFindText(CString& text)
{
    PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind);
    return part ? part->GetSelectedText(&text) : FALSE;
}

PdPageRuler* PdEditorView::GetRuler()
{
    // The ruler of the frame the view lives in (control id 1000): an editor frame's own ruler,
    // once the frame has made it. Looking for it by its id searched the whole frame, every tab's
    // view with its network controls, at every update of every view, and found nothing while
    // the frame made its views before its ruler.
    CFrameWnd* frame = GetParentFrame();
    if (auto* editorFrame = dynamic_cast<PdChildFrame*>(frame))
        return editorFrame->m_Ruler.GetWidget() ? &editorFrame->m_Ruler : nullptr;
    CWnd* wnd = frame ? frame->GetDlgItem(1000) : nullptr;
    return dynamic_cast<PdPageRuler*>(wnd);
}

// The last row is inclusive, so a POU without networks gives 0 and -1.
BOOL PdEditorView::GetAllRows(int& nFirst, int& nLast)
{
    nFirst = 0;
    nLast = GetNetworkCount() - 1;
    return TRUE;
}

// The two numbers are written even when the result is FALSE, and a selected POU comment is
// reported as network 0; callers have to test the result first.
BOOL PdEditorView::GetSelectedRows(int& nFirst, int& nLast)
{
    nFirst = m_table.SelectionFirst();
    nLast = m_table.SelectionLast();
    return HasRange();
}

void PdEditorView::OnInitialUpdate()
{
    m_table.SetOwner(this);
    if (PEIsProgramUnit(m_pouId))
    {
        // The cursor starts in the code part of the current language. While program status runs,
        // the plain statement list is taken as the start kind; the first layout moves the cursor
        // on to the kind really shown.
        if (const int kind = GetCodeKindOfEditor(); kind && kind != PE_PART_STL_STATUS)
            m_cursor.kind = kind;
        else if (kind == PE_PART_STL_STATUS)
            m_cursor.kind = PE_PART_STL;
    }
    else
    {
        m_cursor.kind = PE_PART_STL;
    }
    // Hint 17 opens the POU of an active view and sets the width of the number labels, both before
    // the first layout.
    OnDocumentHint(17);
}

void PdEditorView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    OnDocumentHint(lHint);
}

void PdEditorView::OnActivateView(BOOL bActivate)
{
    if (bActivate)
    {
        MakeFindTarget();
        OnDocumentHint(16);
        // Posted, so another layout follows when the messages already waiting have been handled.
        if (IsActiveView())
            PostMessage(WM_PE_LAYOUT);
        return;
    }
    // The parts keep their place and content while another view is active; they only stop showing
    // themselves as active.
    for (const auto& row : m_parts)
        for (const auto& part : row)
            if (part)
                part->SetActive(FALSE);
    RepaintAll();
}

void PdEditorView::OnSize(UINT, int, int)
{
    // Comes before the layout, because the client area for the parts is computed from the size of
    // the bars.
    PlaceOwnScrollBars();
    if (m_bSizeSuspended || !GetWidget())
        return;
    Relayout(1);
}

// Paints only what lies behind the part controls: the background and the band of the selected
// networks.
void PdEditorView::OnDraw(CDC* pDC)
{
    const CRect client = ViewClientRect();
    pDC->FillSolidRect(client, PdColor::GetColor(31));
    if (!m_table.IsSelectionActive())
        return;
    const int vpos = m_table.GetScrollPos(TRUE);
    const int first = m_table.SelectionRawFirst();
    const int last = m_table.SelectionRawLast();
    // Uses the raw bound, so a selection that begins with the POU comment starts at the top
    // margin.
    const int top = first < 0 ? PEPOUScrollBarTable::kTopMargin : TopOfNetworkBand(first);
    const int bottom = m_table.NetworkTop(std::max(last, 0) + 1);
    // The band runs from the top of the first selected network to the top of the one after the
    // last, moved up by 3 pixels at both ends. For networks 2 to 3 that is top(2) - 3 to top(4) -
    // 3, less the scroll position.
    CRect band(0, top - vpos - 3, client.right, bottom - vpos - 3);
    CRect visible;
    if (visible.IntersectRect(band, client))
        pDC->FillSolidRect(visible, PdColor::GetColor(34));
}

int PdEditorView::TopOfNetworkBand(int nNetwork) const
{
    // Network 0 starts at its number/title band, below the POU comment.
    return nNetwork == 0 ? m_table.PartTop(0, PE_PART_NET_NUMBER) : m_table.NetworkTop(nNetwork);
}

// Scrolling -------------------------------------------------------------------------------

void PdEditorView::ScrollTo(BOOL bVertical, int nPos)
{
    const int old = m_table.GetScrollPos(bVertical);
    // The clamped position is compared, so scrolling against either end costs no layout.
    if (m_table.SetScrollPos(bVertical, nPos) != old)
        Relayout(1);
}

void PdEditorView::ScrollBy(BOOL bVertical, int nDelta)
{
    ScrollTo(bVertical, m_table.GetScrollPos(bVertical) + nDelta);
}

void PdEditorView::OnVScroll(UINT nCode, int nPos)
{
    const int pos = m_table.GetScrollPos(TRUE);
    const int height = GetViewHeight();
    switch (nCode)
    {
    case 0: // line up
        ScrollTo(TRUE, pos - kScrollStep);
        break;
    case 1: // line down
        ScrollTo(TRUE, pos + kScrollStep);
        break;
    case 2: // page up
        // The networks above are measured first, so that the new position is looked up among real
        // heights instead of the default ones.
        EnsureNetworksLaidOut(std::max(0, m_nFirstNet - kMeasureSpan), m_nFirstNet);
        ScrollTo(TRUE, pos - (height + kScrollStep));
        break;
    case 3: // page down
        EnsureNetworksLaidOut(m_nLastVisible, std::min(m_nLastVisible + kMeasureSpan, GetNetworkCount() - 1));
        // One step less than the window, so the last lines before the jump stay visible at the
        // top.
        ScrollTo(TRUE, pos + (height - kScrollStep));
        break;
    case 4: // thumb position
    case 5: // thumb track
        ScrollTo(TRUE, nPos);
        break;
    case 6: // top
        ScrollTo(TRUE, 0);
        break;
    case 7: // bottom
        // The maximum itself is beyond the last valid position; SetScrollPos cuts it to the last
        // full page.
        ScrollTo(TRUE, m_table.GetVerticalMax());
        break;
    default:
        break;
    }
}

void PdEditorView::OnHScroll(UINT nCode, int nPos)
{
    const int pos = m_table.GetScrollPos(FALSE);
    const int width = GetViewWidth() - (GetPartAt(0, PE_PART_GUTTER) ? 22 : 0);
    switch (nCode)
    {
    case 0:
        ScrollTo(FALSE, pos - kScrollStep);
        break;
    case 1:
        ScrollTo(FALSE, pos + kScrollStep);
        break;
    case 2:
        ScrollTo(FALSE, pos - width);
        break;
    case 3:
        ScrollTo(FALSE, pos + width);
        break;
    case 4:
    case 5:
        ScrollTo(FALSE, nPos);
        break;
    case 6:
        ScrollTo(FALSE, 0);
        break;
    case 7:
        ScrollTo(FALSE, m_table.GetHorizontalMax());
        break;
    default:
        break;
    }
}

// The cursor ------------------------------------------------------------------------------

void PdEditorView::MoveCursor(int nNetwork, int nKind, int nRow, int nColumn, int nLength, BOOL toNetworkTop,
                              BOOL clearRange)
{
    // Records a new cursor place and scrolls it into view, without giving the keys to a part;
    // callers that want that do it afterwards. The network is limited by GetLastNetwork. With
    // clearRange FALSE selected networks stay selected.
    if (clearRange)
        ClearRange();
    nNetwork = std::clamp(nNetwork, 0, std::max(GetLastNetwork(), 0));
    // The old part is looked up through m_cursor, so this has to happen before the cursor is
    // overwritten.
    if (PEBaseCtrl* old = GetPart(m_cursor.network, m_cursor.kind))
        old->SetActive(FALSE);
    m_cursor = PECursorLocation{nNetwork, nKind, nRow, nColumn, nLength};
    // Makes the next WM_PE_FOCUS_GAINED leave m_cursor alone; otherwise the part's previous
    // location would replace the one just set.
    m_bFocusUpdate = FALSE;
    // The networks before the target decide its top, so the nearest of them are measured along
    // with it.
    EnsureNetworksLaidOut(std::max(0, nNetwork - kMeasureSpan), nNetwork);
    RECT rect{0, 0, 0, 0};
    if (toNetworkTop)
    {
        // For a move to the network's top the whole network is the area to show; EnsureVisible
        // then prefers its upper edge if it does not fit.
        rect.bottom = m_table.NetworkHeight(nNetwork);
    }
    else if (PEBaseCtrl* scratch = GetPartAt(kLastRow, nKind))
    {
        // The scratch row is asked, since the target network may have no row of its own. The
        // rectangle comes back relative to the part.
        scratch->ShowLocation(&rect, nNetwork, nRow, nColumn, nLength);
    }
    EnsureVisible(nNetwork, toNetworkTop ? PE_PART_NONE : nKind, rect);
}

// Scrolls by the smallest distance that shows rect, which is given relative to the part, or to the
// network for PE_PART_NONE. Returns TRUE only if the position really changed, in which case a
// layout has run and part pointers held by the caller may show other networks.
BOOL PdEditorView::EnsureVisible(int nNetwork, int nKind, const RECT& rect)
{
    const int vpos = m_table.GetScrollPos(TRUE);
    const int hpos = m_table.GetScrollPos(FALSE);
    const int partTop = nKind == PE_PART_NONE ? m_table.NetworkTop(nNetwork) : m_table.PartTop(nNetwork, nKind);
    CRect r(rect);
    r.OffsetRect(kGutterWidth - hpos, partTop - vpos);
    const int height = GetViewHeight();
    const int width = GetViewWidth() - (GetPartAt(0, PE_PART_GUTTER) ? 22 : 0);
    int newV = vpos;
    // A rectangle from 430 to 450 in a window 400 high exceeds it by 50, so position 100 becomes
    // 150.
    if (r.bottom > height)
        newV = vpos + (r.bottom - height);
    // The upper edge wins when the rectangle is taller than the window. For 50 to 500 in a window
    // of 400 at position 100, the lower edge asks for 200, which would put the top at -50; the
    // minimum with 100 + 50 gives 150 and the top lands at 0.
    if (r.top < 0 || r.top - (newV - vpos) < 0)
        newV = std::min(newV, vpos + r.top);
    int newH = hpos;
    if (r.right > width + kGutterWidth)
        newH = hpos + (r.right - width - kGutterWidth);
    // The left edge wins in the same way: it replaces what the right edge asked for.
    if (r.left < kGutterWidth)
        newH = std::max(0, hpos - (kGutterWidth - r.left));
    BOOL scrolled = FALSE;
    // Compares the clamped position, so a wish beyond the end of the range does not count as
    // scrolling.
    if (newV != vpos && m_table.SetScrollPos(TRUE, newV) != vpos)
        scrolled = TRUE;
    if (newH != hpos && m_table.SetScrollPos(FALSE, newH) != hpos)
        scrolled = TRUE;
    if (scrolled)
        Relayout(1);
    return scrolled;
}

// Runs the other way from MoveCursor: the part with the keys is the source, and m_cursor is
// updated from it after it has been scrolled into view. Without a focused part nothing changes.
BOOL PdEditorView::FocusCursorPart()
{
    PEBaseCtrl* part = GetFocusedPart();
    if (!part)
        return FALSE;
    // Noted before EnsureVisible, because its layout may give this control another network. The
    // part is looked up again by these numbers afterwards.
    const int network = part->GetNetwork();
    const int kind = part->GetKind();
    RECT rect{};
    part->GetCursorRect(&rect);
    const BOOL scrolled = EnsureVisible(network, kind, rect);
    PEBaseCtrl* target = GetPart(network, kind);
    if (target)
    {
        if (CWnd* wnd = PEGetPartWnd(target); wnd && !wnd->HasFocus())
            wnd->SetFocus();
        short net = 0;
        int k = 0;
        target->GetCursorLocation(&net, &k, &m_cursor.row, &m_cursor.column, &m_cursor.length);
        m_cursor.network = net;
        m_cursor.kind = k;
        // The label at the window's foot names where the cursor went.
        if (auto* network = dynamic_cast<PENetworkCtrl*>(target))
            network->UpdateStatusBar();
    }
    m_bFocusUpdate = FALSE;
    return scrolled;
}

// Moves the cursor by a distance on the screen, for the page keys: from the caret to a point, from
// the point to a part, and from there to a row and column. If no part has the keys it starts from
// the remembered cursor.
void PdEditorView::MoveCursorByPixels(int dx, int dy)
{
    PEBaseCtrl* part = GetFocusedPart();
    if (!part)
        part = GetPart(m_cursor.network, m_cursor.kind);
    if (!part)
        return;
    RECT rc{};
    part->GetCursorRect(&rc);
    int x = (rc.left + rc.right) / 2 + dx;
    // The distance counts from the edge of the caret that faces the movement. A caret from 20 to
    // 40 in a part at 300, moved by 200, gives 40 + 300 + 200 = 540.
    const int yInPart = dy < 0 ? rc.top : dy == 0 ? (rc.top + rc.bottom) / 2 : rc.bottom;
    const int y = yInPart + m_table.PartTop(part->GetNetwork(), part->GetKind()) + dy;
    int network = 0;
    int kind = 0;
    m_table.PartAt(y, &network, &kind);
    // The number bar takes no cursor, so its title does, at the left end.
    if (kind == PE_PART_NET_NUMBER)
        kind = PE_PART_TITLE, x = 0;
    if (kind == PE_PART_NONE)
        return;
    const int yPart = y - m_table.PartTop(network, kind);
    int row = 0;
    int column = 0;
    RECT shown{};
    if (PEBaseCtrl* scratch = GetPartAt(kLastRow, kind))
    {
        // The scratch row translates the point for a network that may not be laid out yet, and
        // then gives the rectangle to scroll to.
        scratch->HitTestLocation(network, x, yPart, &row, &column);
        scratch->ShowLocation(&shown, network, row, column, 0);
    }
    EnsureVisible(network, kind, shown);
    // Looked up only after EnsureVisible, when the layout has given the network its row.
    PEBaseCtrl* target = GetPart(network, kind);
    if (!target)
        return;
    if (PEIsTextKind(kind))
    {
        target->PlaceCursor(x, yPart);
    }
    else
    {
        target->SetCursorLocation(row, column, 0);
        target->Repaint();
    }
    if (CWnd* wnd = PEGetPartWnd(target))
        wnd->SetFocus();
    short net = 0;
    int k = 0;
    target->GetCursorLocation(&net, &k, &m_cursor.row, &m_cursor.column, &m_cursor.length);
    m_cursor.network = net;
    m_cursor.kind = k;
    m_bFocusUpdate = FALSE;
    // A text part takes the click that places its caret before it has the keys: the label at
    // the window's foot is told once the part has them.
    if (auto* part = dynamic_cast<PENetworkCtrl*>(target))
        part->UpdateStatusBar();
}

// Scrolls to a part and gives it the keys. It refuses the gutter, the number bar and parts that
// are not shown, and fails when the part has no window in the pool after scrolling. It does not
// write m_cursor itself.
BOOL PdEditorView::SetCursorToPart(int nNetwork, int nKind)
{
    nNetwork = std::clamp(nNetwork, 0, std::max(GetLastNetwork(), 0));
    if (nKind < PE_PART_POU_COMMENT || nKind == PE_PART_NET_NUMBER || !m_table.IsPartShown(nNetwork, nKind))
        return FALSE;
    EnsureVisible(nNetwork, nKind, RECT{0, 0, 0, 0});
    PEBaseCtrl* part = GetPart(nNetwork, nKind);
    CWnd* wnd = part ? PEGetPartWnd(part) : nullptr;
    if (!wnd)
        return FALSE;
    wnd->SetFocus();
    return TRUE;
}

// Keyboard and mouse of the view itself ---------------------------------------------------

void PdEditorView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The view has the keys when the cursor's part is off the screen. A key then brings the cursor
    // back into view, except for the three that belong to a selection and must not scroll away
    // from it.
    if (nChar != VK_PE_SHIFT && nChar != VK_PE_CONTROL && nChar != VK_PE_DELETE)
        MoveCursor(m_cursor.network, m_cursor.kind, m_cursor.row, m_cursor.column, m_cursor.length, FALSE, FALSE);
    // Delete together with Ctrl or Shift is a different command, so only the plain key removes the
    // selected networks.
    if (nChar == VK_PE_DELETE && !IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_SHIFT) && HasRange())
        SendMessage(WM_PE_DELETE_KEY);
    Default();
}

void PdEditorView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bRangeByMouse = FALSE;
    int network = 0;
    int kind = 0;
    // The table works in unscrolled coordinates, so the scroll position is added to the mouse
    // position.
    m_table.PartAt(point.y + m_table.GetScrollPos(TRUE), &network, &kind);
    if (kind == PE_PART_NET_NUMBER)
        kind = PE_PART_TITLE;
    if (nFlags & MK_SHIFT)
    {
        // With Shift the click extends the selection and leaves the cursor where it is.
        SendMessage(WM_PE_EXTEND_TO_NETWORK, static_cast<WPARAM>(network));
        return;
    }
    if (PEBaseCtrl* part = GetPart(network, kind))
    {
        part->PlaceCursor(point.x - kGutterWidth, kRowEnd);
        part->Repaint();
        if (CWnd* wnd = PEGetPartWnd(part))
            wnd->SetFocus();
    }
    // The click moved the keys without going through MoveCursor, so m_cursor is now read back from
    // the part.
    FocusCursorPart();
}

void PdEditorView::OnLButtonUp(UINT, CPoint)
{
    Default();
    // The release that ends a selection of whole networks keeps it; any other release in the
    // view ends a selection left from before.
    if (m_bRangeByMouse)
    {
        m_bRangeByMouse = FALSE;
        return;
    }
    SendMessage(WM_PE_END_SELECTION);
}

void PdEditorView::OnSetFocus(CWnd*)
{
    Default();
    MakeFindTarget();
    // The remembered place is handed to its part if that is in the pool; otherwise the view keeps
    // the keys until a layout or a key brings the part back.
    if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
        part->SetCursorLocation(m_cursor.row, m_cursor.column, m_cursor.length);
}

void PdEditorView::OnContextMenu(CWnd*, CPoint point)
{
    // Program status counts for program units only, so the menu of a data block keeps its editing
    // flags even while status is on.
    const BOOL status = PEGetShell().IsProgramStatusOn() && PEIsProgramUnit(m_pouId);
    CMenu menu;
    if (!PELoadContextMenu(menu, PEIsDataBlock(m_pouId) ? IDR_PE_CONTEXT_DATABLOCK : IDR_PE_CONTEXT_PROGRAM))
        return;
    PrepareContextMenu(&menu, !status, !status, !status, 1, 0, 0, 0, HasRange());
    TrackContextMenu(this, point.x, point.y, &menu);
}

BOOL PdEditorView::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // The Edit menu's commands of a selection (Undo, Cut, Copy, Paste, Delete, Select All) are
    // the local variable table's while it has the keys: a click into the table (or a key that
    // moves there) does not make it the active view, and the Edit menu or a key the frame routes
    // would otherwise work on the networks (Delete took the networks selected before the click).
    const bool selection =
        nID == ID_PE_EDIT_CUT || nID == ID_PE_EDIT_COPY || nID == ID_PE_EDIT_PASTE || nID == ID_PE_DELETE_SELECTION;
    if (selection || nID == ID_PE_EDIT_UNDO || nID == ID_PE_EDIT_SELECT_ALL)
    {
        QWidget* focus = QApplication::focusWidget();
        PdLocalVarTableView* table = GetVarTableView();
        QWidget* own = table ? table->GetWidget() : nullptr;
        // Networks selected after the table took the keys (by a key of the networks, say) are
        // the selection that Cut, Copy, Paste and Delete take; a click into the table after that
        // is the table's again.
        const bool networks = selection && HasRange() && m_nRangeActStamp > m_nTableActStamp;
        if (!networks && focus && own && (focus == own || own->isAncestorOf(focus)))
            return table->OnCmdMsg(nID, pCmdUI);
    }
    // The focused part first, then the view's own commands and the rest of the route.
    if (PEBaseCtrl* part = GetFocusedPart())
    {
        if (CWnd* wnd = PEGetPartWnd(part); wnd && wnd->OnCmdMsg(nID, pCmdUI))
            return TRUE;
    }
    return CView::OnCmdMsg(nID, pCmdUI);
}

// Selection -------------------------------------------------------------------------------

void PdEditorView::SelectRange(int nAnchor, int nEnd)
{
    // The anchor stays and the end moves, while the table stores the two in order. With anchor 4
    // and end 2 it selects 2 to 4, and a step down sets the end to 3 and shrinks the selection.
    // Both are held between -1, the POU comment, and the last network.
    const int last = std::max(GetNetworkCount() - 1, -1);
    m_nSelAnchor = std::clamp(nAnchor, -1, last);
    m_nSelEnd = std::clamp(nEnd, -1, last);
    m_table.SelectNetworks(m_nSelAnchor, m_nSelEnd);
    // Marks the networks as selected later than the last act in the local variable table; OnCmdMsg
    // compares the two stamps to decide whose selection Cut or Delete takes.
    m_nRangeActStamp = PENextActStamp();
}

// The range is held twice, as anchor and end here and in order in the table; both must be cleared
// together.
void PdEditorView::ClearRange()
{
    m_nSelAnchor = m_nSelEnd = -1;
    m_table.ClearSelection();
}

// Turns the selection into a start and a count for an operation on networks. The start is -1 if
// the POU comment is included, and the count is 0 if the comment is all there is.
void PdEditorView::GetRangeArgs(int& nStart, int& nCount) const
{
    nStart = m_table.SelectionIncludesPouComment() ? -1 : m_table.SelectionFirst();
    nCount = m_table.SelectionHasNetworks() ? m_table.SelectionCount() : 0;
}

LRESULT PdEditorView::OnExtend(BOOL bUp)
{
    if (HasRange())
    {
        // May step past either end; SelectRange pulls it back.
        m_nSelEnd += bUp ? -1 : 1;
    }
    else
    {
        // The first key press selects just the network with the cursor; the range grows from the
        // second press on.
        m_nSelAnchor = m_nSelEnd = FocusedNetwork();
    }
    SelectRange(m_nSelAnchor, m_nSelEnd);
    const int network = std::max(m_nSelEnd, 0);
    EnsureNetworksLaidOut(network, network);
    int kind = 0;
    int net = network;
    // Decides whether the cursor goes to the first or the last part of the network at the moving
    // end, namely to the outer edge while growing. Growing down from 3 to 4, the end equals the
    // last selected network and the last part is taken. Shrinking down from 2 to 3 with anchor 5,
    // it does not, and the first part is taken.
    BOOL first = bUp ? m_nSelEnd == m_table.SelectionRawFirst() : m_nSelEnd != m_table.SelectionRawLast();
    if (m_nSelEnd < 0)
    {
        kind = PE_PART_POU_COMMENT;
        first = TRUE;
    }
    else if (first)
    {
        // Starting after the POU comment skips it in network 0, as it is a step of its own with
        // the number -1.
        m_table.NextPart(network, PE_PART_POU_COMMENT, &net, &kind);
    }
    else
    {
        m_table.PreviousPart(network, PE_PART_KINDS, &net, &kind);
    }
    const int row = first ? 0 : kRowEnd;
    // The range must survive this move, so clearRange is FALSE.
    MoveCursor(std::max(net, 0), kind, row, 0, 0, FALSE, FALSE);
    if (PEBaseCtrl* part = GetPart(std::max(net, 0), kind))
        part->SetCursorLocation(row, 0, 0);
    Relayout(0);
    return 0;
}

// Goes to the first part of the POU and, with bExtend, selects from the anchor up to and including
// the POU comment.
LRESULT PdEditorView::OnGoFirst(BOOL bExtend)
{
    if (bExtend)
    {
        if (!HasRange())
            m_nSelAnchor = FocusedNetwork();
        m_nSelEnd = -1;
        SelectRange(m_nSelAnchor, m_nSelEnd);
    }
    m_table.SetScrollPos(TRUE, 0);
    m_table.SetScrollPos(FALSE, 0);
    // The layout comes before the cursor is set, so that the first network has its row when the
    // location is handed to its part.
    Relayout(1);
    int network = 0;
    int kind = 0;
    m_table.NextPart(0, PE_PART_GUTTER, &network, &kind);
    m_cursor = PECursorLocation{network, kind, 0, 0, 0};
    m_bFocusUpdate = FALSE;
    // A window that already has the keys gets no new focus message, so the handler is called
    // directly.
    if (HasFocus())
        OnSetFocus(nullptr);
    else
        SetFocus();
    return 0;
}

LRESULT PdEditorView::OnGoLast(BOOL bExtend)
{
    const int n = GetNetworkCount();
    if (bExtend)
    {
        if (!HasRange())
            m_nSelAnchor = FocusedNetwork();
        m_nSelEnd = n - 1;
        SelectRange(m_nSelAnchor, m_nSelEnd);
    }
    // The last networks are measured first, as the total height below is wrong as long as they
    // count with default heights.
    EnsureNetworksLaidOut(std::max(0, n - 1 - kMeasureSpan), n - 1);
    // Deliberately too far: SetScrollPos cuts the total height down to the last full page.
    m_table.SetScrollPos(TRUE, m_table.TotalHeight());
    m_table.SetScrollPos(FALSE, 0);
    Relayout(1);
    int network = 0;
    int kind = 0;
    m_table.PreviousPart(n - 1, PE_PART_KINDS, &network, &kind);
    m_cursor = PECursorLocation{network, kind, kRowEnd, 0, 0};
    m_bFocusUpdate = FALSE;
    if (HasFocus())
        OnSetFocus(nullptr);
    else
        SetFocus();
    return 0;
}

// The cursor leaves a part upwards: it goes to the end of the previous shown part and keeps its
// horizontal position x. In the first part of the POU there is no previous one, and it stays.
LRESULT PdEditorView::OnLeaveUp(int x)
{
    PEBaseCtrl* part = GetFocusedPart();
    const int fromNetwork = part ? part->GetNetwork() : m_cursor.network;
    const int fromKind = part ? part->GetKind() : m_cursor.kind;
    int network = 0;
    int kind = 0;
    if (m_table.PreviousPart(fromNetwork, fromKind, &network, &kind))
    {
        if (PEBaseCtrl* target = GetPart(network, kind))
        {
            target->PlaceCursor(x, kRowEnd);
            if (CWnd* wnd = PEGetPartWnd(target))
                wnd->SetFocus();
        }
        else
        {
            // The target has no row yet. MoveCursor scrolls to it, and the part is looked up again
            // before the keys go there.
            MoveCursor(network, kind, kRowEnd, 0, 0, FALSE, FALSE);
            if (PEBaseCtrl* moved = GetPart(network, kind))
            {
                moved->PlaceCursor(x, kRowEnd);
                if (CWnd* wnd = PEGetPartWnd(moved))
                    wnd->SetFocus();
            }
        }
    }
    FocusCursorPart();
    return 0;
}

// The mirror of OnLeaveUp, entering the next part at its top. The difference is at the end of the
// POU, where a new network is made to move into.
LRESULT PdEditorView::OnLeaveDown(int x)
{
    PEBaseCtrl* part = GetFocusedPart();
    const int fromNetwork = part ? part->GetNetwork() : m_cursor.network;
    const int fromKind = part ? part->GetKind() : m_cursor.kind;
    int network = 0;
    int kind = 0;
    if (!m_table.NextPart(fromNetwork, fromKind, &network, &kind))
    {
        // At the end of the POU a new network is appended, unless program status runs.
        if (PEGetShell().IsProgramStatusOn())
            return 0;
        const int count = GetNetworkCount();
        if (const LONG rc = PEGetModel().InsNet(m_pouId, static_cast<WORD>(count), 1); rc != 0)
        {
            ReportError(rc);
            return 0;
        }
        // InsertNetworks refuses a position behind the end of the table, so the table must cover
        // the existing networks before one is appended.
        if (m_table.GetCount() < count)
            m_table.SetCount(count);
        m_table.InsertNetworks(count, 1);
        const int row = count - m_nFirstNet;
        // Without a row in the pool the new network cannot be measured, so the cursor stays where
        // it is; the network has been inserted all the same.
        if (row < 0 || row > kLastRow)
            return 1;
        // Must run before NextPart. The new entry has default heights for all kinds, the POU
        // comment too, and the search would stop at that comment, which only network 0 shows.
        MeasureNetwork(count, row);
        if (!m_table.NextPart(fromNetwork, fromKind, &network, &kind))
            return 0;
    }
    if (PEBaseCtrl* target = GetPart(network, kind))
    {
        target->PlaceCursor(x, 0);
        if (CWnd* wnd = PEGetPartWnd(target))
            wnd->SetFocus();
    }
    else
    {
        MoveCursor(network, kind, 0, 0, 0, FALSE, FALSE);
        if (PEBaseCtrl* moved = GetPart(network, kind))
        {
            moved->PlaceCursor(x, 0);
            if (CWnd* wnd = PEGetPartWnd(moved))
                wnd->SetFocus();
        }
    }
    // At position 0 it is possible that nothing has scrolled, and then no layout has placed an
    // appended network yet.
    if (m_table.GetScrollPos(TRUE) == 0)
        Relayout(1);
    FocusCursorPart();
    return 0;
}

// Ties the messages of the parts and of the view itself to the methods above. Most of those that
// change position or selection end in a layout, so part pointers taken before sending one may show
// other networks afterwards.
void PdEditorView::BindMessages()
{
    OnMessage(WM_PE_LAYOUT, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(Relayout(1)); });
    OnMessage(WM_PE_LEAVE_UP, [this](WPARAM, LPARAM l) { return OnLeaveUp(static_cast<int>(l)); });
    OnMessage(WM_PE_LEAVE_DOWN, [this](WPARAM, LPARAM l) { return OnLeaveDown(static_cast<int>(l)); });
    OnMessage(WM_PE_CURSOR_MOVED, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(FocusCursorPart()); });
    OnMessage(WM_PE_SCROLL,
              [this](WPARAM w, LPARAM)
              {
                  // The distance is signed but travels in an unsigned WPARAM; the cast through
                  // LONG_PTR gives a negative one its sign back.
                  m_table.SetScrollPos(TRUE, m_table.GetScrollPos(TRUE) + static_cast<int>(static_cast<LONG_PTR>(w)));
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_SELECT_AT,
              [this](WPARAM w, LPARAM)
              {
                  // Tells OnLButtonUp that the coming release ends this selection and must not
                  // clear it.
                  m_bRangeByMouse = TRUE;
                  const int network = m_table.NetworkAtOrPouComment(static_cast<int>(static_cast<LONG_PTR>(w)) +
                                                                    m_table.GetScrollPos(TRUE));
                  // Below the last network the table answers with its count, so the number is held
                  // to the last network.
                  m_nSelAnchor = m_nSelEnd = std::min(network, GetNetworkCount() - 1);
                  // The same network again, as when the mouse moves within it, needs no new
                  // layout.
                  if (m_table.IsSelectionExactly(m_nSelAnchor, m_nSelEnd))
                      return LRESULT(0);
                  if (PEBaseCtrl* title = GetPart(std::max(m_nSelEnd, 0), PE_PART_TITLE))
                      title->SetCursorLocation(0, 0, 0);
                  SelectRange(m_nSelAnchor, m_nSelEnd);
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_EXTEND_AT,
              [this](WPARAM w, LPARAM l)
              {
                  m_bRangeByMouse = TRUE;
                  // A nonzero l starts a new range at the cursor's network; otherwise the anchor
                  // of the running selection stays.
                  if (l)
                      m_nSelAnchor = m_cursor.network;
                  const int end = std::min(m_table.NetworkAtOrPouComment(static_cast<int>(static_cast<LONG_PTR>(w)) +
                                                                         m_table.GetScrollPos(TRUE)),
                                           GetNetworkCount() - 1);
                  m_nSelEnd = end;
                  if (m_table.IsSelectionExactly(m_nSelAnchor, m_nSelEnd))
                      return LRESULT(0);
                  if (PEBaseCtrl* title = GetPart(std::max(end, 0), PE_PART_TITLE))
                      title->SetCursorLocation(0, 0, 0);
                  SelectRange(m_nSelAnchor, m_nSelEnd);
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_END_SELECTION,
              [this](WPARAM, LPARAM)
              {
                  // With Shift held the range is kept, so that it can be extended further.
                  if (HasRange() && !IsKeyDown(VK_SHIFT))
                  {
                      ClearRange();
                      Relayout(1);
                  }
                  return LRESULT(0);
              });
    OnMessage(WM_PE_DELETE_KEY,
              [this](WPARAM, LPARAM)
              {
                  const BOOL range = HasRange();
                  if (range && !PEGetShell().IsProgramStatusOn())
                      OnDeleteNetwork();
                  // Answers whether networks were selected, even if running program status kept
                  // them from being deleted, so the sender does not take the key as one for its
                  // own text.
                  return static_cast<LRESULT>(range);
              });
    OnMessage(WM_PE_EXTEND_UP, [this](WPARAM, LPARAM) { return OnExtend(TRUE); });
    OnMessage(WM_PE_EXTEND_DOWN, [this](WPARAM, LPARAM) { return OnExtend(FALSE); });
    OnMessage(WM_PE_INSERT_ITEM,
              [this](WPARAM w, LPARAM l)
              {
                  if (PEBaseCtrl* part = GetPart(m_cursor.network, m_cursor.kind))
                      part->InsertInstruction(static_cast<int>(w), static_cast<int>(l));
                  return LRESULT(1);
              });
    OnMessage(WM_PE_HSCROLL_HOME,
              [this](WPARAM, LPARAM)
              {
                  m_table.SetScrollPos(FALSE, 0);
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(32797, [](WPARAM, LPARAM) { return LRESULT(1); });
    OnMessage(1936, [](WPARAM, LPARAM) { return LRESULT(1); });
    OnMessage(WM_PE_GO_FIRST, [this](WPARAM w, LPARAM) { return OnGoFirst(w != 0); });
    OnMessage(WM_PE_GO_LAST, [this](WPARAM w, LPARAM) { return OnGoLast(w != 0); });
    OnMessage(WM_PE_PAGE_UP,
              [this](WPARAM, LPARAM)
              {
                  // The networks above are measured before the jump, since MoveCursorByPixels
                  // looks up its target by the heights in the table.
                  EnsureNetworksLaidOut(std::max(0, m_nFirstNet - kMeasureSpan), m_nFirstNet);
                  MoveCursorByPixels(0, -GetViewHeight());
                  return LRESULT(0);
              });
    OnMessage(WM_PE_PAGE_DOWN,
              [this](WPARAM, LPARAM)
              {
                  EnsureNetworksLaidOut(m_nLastVisible, std::min(m_nLastVisible + kMeasureSpan, GetNetworkCount() - 1));
                  MoveCursorByPixels(0, GetViewHeight());
                  return LRESULT(0);
              });
    OnMessage(WM_PE_HSCROLL_LEFT, [this](WPARAM, LPARAM) { return ScrollBy(FALSE, -kScrollStep), LRESULT(0); });
    OnMessage(WM_PE_HSCROLL_RIGHT, [this](WPARAM, LPARAM) { return ScrollBy(FALSE, kScrollStep), LRESULT(0); });
    OnMessage(WM_PE_VSCROLL_UP, [this](WPARAM, LPARAM) { return ScrollBy(TRUE, -kScrollStep), LRESULT(0); });
    OnMessage(WM_PE_VSCROLL_DOWN, [this](WPARAM, LPARAM) { return ScrollBy(TRUE, kScrollStep), LRESULT(0); });
    OnMessage(WM_PE_SELECT_ALL, [this](WPARAM, LPARAM) { return OnSelectAll(), LRESULT(1); });
    OnMessage(WM_PE_BEFORE_FOCUS,
              [this](WPARAM, LPARAM)
              {
                  for (const auto& row : m_parts)
                      for (const auto& part : row)
                          if (part)
                              part->SetActive(FALSE);
                  return LRESULT(1);
              });
    OnMessage(WM_PE_EXTEND_TO_NETWORK,
              [this](WPARAM w, LPARAM)
              {
                  // Without a range the cursor's network becomes the anchor; with one the old
                  // anchor is kept and only the end moves.
                  if (!HasRange())
                      m_nSelAnchor = m_cursor.network;
                  m_nSelEnd = static_cast<int>(w);
                  SelectRange(m_nSelAnchor, m_nSelEnd);
                  Relayout(0);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_SELECT_NETWORK,
              [this](WPARAM w, LPARAM)
              {
                  m_bRangeByMouse = TRUE;
                  m_nSelAnchor = m_nSelEnd = static_cast<int>(w);
                  SelectRange(m_nSelAnchor, m_nSelEnd);
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_TITLE_CLICK,
              [this](WPARAM w, LPARAM)
              {
                  if (PEBaseCtrl* title = GetPart(static_cast<int>(w), PE_PART_TITLE))
                      title->SetCursorLocation(0, 0, 0);
                  // Sent rather than posted, so the old range is gone on return. Shift keeps it
                  // there too.
                  SendMessage(WM_PE_END_SELECTION);
                  return LRESULT(1);
              });
    OnMessage(WM_PE_CLEAR_SELECTION,
              [this](WPARAM, LPARAM)
              {
                  // Ends both kinds of selection: the range of whole networks and what is selected
                  // inside the parts.
                  ClearRange();
                  for (const auto& row : m_parts)
                      for (const auto& part : row)
                          if (part)
                              part->ClearSelection();
                  Relayout(1);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_IS_SELECTING, [this](WPARAM, LPARAM) { return static_cast<LRESULT>(HasRange()); });
    OnMessage(WM_PE_FOCUS_GAINED,
              [this](WPARAM, LPARAM)
              {
                  // Takes the cursor from the newly focused part, unless a move just set it and
                  // cleared m_bFocusUpdate. The flag works once: it is set again below, so the
                  // next change of focus is followed as usual.
                  if (m_bFocusUpdate)
                  {
                      if (PEBaseCtrl* part = GetFocusedPart())
                      {
                          short net = 0;
                          int kind = 0;
                          part->GetCursorLocation(&net, &kind, &m_cursor.row, &m_cursor.column, &m_cursor.length);
                          m_cursor.network = net;
                          m_cursor.kind = kind;
                      }
                  }
                  m_bFocusUpdate = TRUE;
                  return LRESULT(0);
              });
    OnMessage(WM_PE_ENSURE_LAID_OUT,
              [this](WPARAM w, LPARAM l)
              {
                  EnsureNetworksLaidOut(static_cast<int>(w), static_cast<int>(l));
                  return LRESULT(0);
              });
    OnMessage(WM_PE_CARET_TO_NETWORK,
              [this](WPARAM w, LPARAM l)
              {
                  // Into any network of the unit, an empty last one too (the cursor moves of
                  // the keys stop at the last network that holds something).
                  const int kind = GetCodeKindOfEditor();
                  const int network = std::clamp(static_cast<int>(w), 0, std::max(GetNetworkCount() - 1, 0));
                  // Row and column share one LPARAM, the row in the high word: row 3, column 5
                  // arrives as 3 * 65536 + 5 = 196613. Neither can exceed 65535.
                  const int row = HIWORD(static_cast<DWORD>(l));
                  const int column = LOWORD(static_cast<DWORD>(l));
                  if (PEBaseCtrl* old = GetPart(m_cursor.network, m_cursor.kind))
                      old->SetActive(FALSE);
                  m_cursor = PECursorLocation{network, kind, row, column, 0};
                  m_bFocusUpdate = FALSE;
                  EnsureNetworksLaidOut(std::max(0, network - kMeasureSpan), network);
                  RECT rect{0, 0, 0, 0};
                  if (PEBaseCtrl* scratch = GetPartAt(kLastRow, kind))
                      scratch->ShowLocation(&rect, network, row, column, 0);
                  EnsureVisible(network, kind, rect);
                  // Runs even if EnsureVisible did not scroll, because measuring has left the last
                  // row out of sight on another network.
                  Relayout(1);
                  if (PEBaseCtrl* part = GetPart(network, kind))
                      part->SetCursorLocation(row, column, 0);
                  return LRESULT(0);
              });
    OnMessage(WM_PE_REPORT_STATUS,
              [this](WPARAM w, LPARAM)
              {
                  ReportError(static_cast<LONG>(static_cast<DWORD>(w)));
                  return LRESULT(0);
              });
    OnMessage(WM_PE_SUSPEND_SIZE,
              [this](WPARAM w, LPARAM)
              {
                  // While this is set a change of size only places the view's own bars. Clearing
                  // it does no layout, so the sender has to ask for one.
                  m_bSizeSuspended = w ? TRUE : FALSE;
                  return LRESULT(1);
              });
    // Help of the view: the context of the current editor.
    for (UINT msg : {UINT(0x037F), UINT(0x037C)})
    {
        OnMessage(msg, [](WPARAM, LPARAM) { return static_cast<LRESULT>(PdEditorView::GetHelpContext()); });
    }
    OnMessage(WM_PE_STATUS_DATA,
              [this](WPARAM, LPARAM)
              {
                  OnStatusData();
                  return LRESULT(0);
              });
}
