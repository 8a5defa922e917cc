// Print preview: the view with its toolbar and canvas, the component bar and the tab bar.
#include <PrintView/PdPreviewView.h>

#include <Controls/PdColor.h>
#include <PrintView/PdPrintGeometry.h>
#include <PrintView/PdPrintHost.h>
#include <ui/drawing/CDC.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

CString PreviewText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// ShowComponent walks this ring from the requested component and takes the first one with
// something to print, so the order decides which neighbour stands in for an empty one. A component
// missing here is shown as requested, without that search.
constexpr int kComponentCycle[] = {0, 1, 2, 3, 4, PD_PREVIEW_SYSTEM_BLOCK, PD_PREVIEW_CONFIGURATIONS};
// The navigation bar's items: text and component.
constexpr std::pair<UINT, int> kBarItems[] = {
    {4801, 0}, {4802, 3}, {4805, 2}, {4806, 1}, {4827, PD_PREVIEW_CONFIGURATIONS}, {4810, PD_PREVIEW_SYSTEM_BLOCK},
    {4809, 4}};
constexpr int kPageGap = 16;

} // namespace

// The page area: paints the pages shown through the view.
class PdPreviewCanvas final : public QWidget
{
public:
    PdPreviewCanvas(PdPreviewView* pView, QWidget* pParent) : QWidget(pParent), m_pView(pView)
    {
        setObjectName(QStringLiteral("PreviewPages"));
        setMinimumSize(200, 200);
        // Qt does not clear the background of an opaque widget, so paintEvent must cover the whole
        // area; the filled off-screen picture does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Through an off-screen picture: the background, then the pages.
        QImage buffer(size(), QImage::Format_RGB32);
        buffer.fill(palette().color(QPalette::Button));
        {
            // The inner block ends the painter on the buffer before the buffer is drawn to the
            // widget. DrawPages also sets the scroll bar and the selected tab, so a repaint brings
            // both in step with the current page.
            QPainter painter(&buffer);
            m_pView->DrawPages(painter, size());
        }
        QPainter(this).drawImage(0, 0, buffer);
    }

private:
    PdPreviewView* m_pView;
};

std::unique_ptr<CMemDC> PdCreatePreviewPage(const PdPageSetup& setup)
{
    CDC screen;
    // Paper sizes are in 1/1440 inch and become pixels at the screen's resolution: a width of
    // 12240 at 96 dpi gives 816. The lower bound of 1 keeps an empty paper size from asking for a
    // bitmap without pixels.
    const int width = std::max(1, PdMulDiv(setup.paperWidth, screen.GetDeviceCaps(LOGPIXELSX), 1440));
    const int height = std::max(1, PdMulDiv(setup.paperHeight, screen.GetDeviceCaps(LOGPIXELSY), 1440));
    auto page = std::make_unique<CMemDC>(width, height);
    page->FillSolidRect(CRect(0, 0, width, height), PdColor::GetColor(271));
    page->SetPrinting(TRUE);
    return page;
}

// --- PdPreviewTabBar

QWidget* PdPreviewTabBar::CreateWidget(QWidget* pParent)
{
    // The bar is its tab window.
    m_pTabWnd = new PreViewTabWnd(pParent);
    m_pTabWnd->setExpanding(false);
    m_pTabWnd->setUsesScrollButtons(true);
    m_pTabWnd->setDrawBase(true);
    return m_pTabWnd;
}

void PdPreviewTabBar::RemoveAllTabs()
{
    if (!m_pTabWnd)
        return;
    // Removing the current tab makes Qt emit currentChanged, which would reach OnTabSelected and
    // move the current page while the bar is half empty.
    const QSignalBlocker block(m_pTabWnd);
    while (m_pTabWnd->count() > 0)
        m_pTabWnd->removeTab(0);
}

// Appends only, so RebuildTabs empties the bar first. The tabs must come in the same order as the
// page counts given to RebuildTabs, because tab i is paired with m_PageStarts[i].
void PdPreviewTabBar::BuildTabs(const PdPrintOptions& options)
{
    if (!m_pTabWnd)
        return;
    PdPrintHost& host = PdGetPrintHost();
    const QSignalBlocker block(m_pTabWnd);
    // Program units, symbol tables, status charts, data block pages, configurations.
    for (const auto& list : options.m_Ids)
        for (const Pd_ID& id : list)
            m_pTabWnd->addTab(ZelQString(host.GetObjectName(id)));
    // The cast only lets the four usage accessors be called, which hand out references to their
    // flags; nothing is written through it here.
    PdPrintOptions& flags = const_cast<PdPrintOptions&>(options);
    const std::pair<int, UINT> views[] = {{flags.CrossReference(), 11021},
                                          {flags.ByteUsage(), 11022},
                                          {flags.BitUsage(), 11023},
                                          {flags.EdgeUsage(), 11035}};
    for (const auto& [set, text] : views)
        if (set)
            m_pTabWnd->addTab(ZelQString(PreviewText(text)));
    if (options.SystemBlock())
        m_pTabWnd->addTab(ZelQString(PreviewText(4810)));
}

// --- PdPreviewBar

QWidget* PdPreviewBar::CreateWidget(QWidget* pParent)
{
    auto* bar = new QWidget(pParent);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 3, 3);
    m_pList = new QListWidget(bar);
    m_pList->setObjectName(QStringLiteral("List Bar"));
    ZelSetCtrlId(m_pList, 4321);
    layout->addWidget(m_pList);
    bar->setMinimumWidth(140);
    bar->setMaximumWidth(180);
    // The handler is looked up at each click, since the view assigns m_onComponent only after this
    // widget has been created.
    QObject::connect(m_pList, &QListWidget::itemClicked, bar,
                     [this](QListWidgetItem* item)
                     {
                         if (m_onComponent)
                             m_onComponent(item->data(Qt::UserRole).toInt());
                     });
    return bar;
}

void PdPreviewBar::FillComponents(BOOL bHasConfigurations)
{
    if (!m_pList)
        return;
    m_pList->clear();
    PdPrintOptions& o = *PdGetAppPrintOptions();
    // With print all on, only the configurations are tested for existence and the lists are not
    // consulted. Otherwise an entry needs its own list or flag. Component 1 belongs to m_Ids[3]
    // and component 3 to m_Ids[1], the same pairing as in HasSomethingToPrint, so the two must
    // change together.
    auto has = [&](int c)
    {
        if (o.m_bPrintAll)
            return c != PD_PREVIEW_CONFIGURATIONS || bHasConfigurations != FALSE;
        switch (c)
        {
        case 0:
            return !o.m_Ids[0].empty();
        case 1:
            return !o.m_Ids[3].empty();
        case 2:
            return !o.m_Ids[2].empty();
        case 3:
            return !o.m_Ids[1].empty();
        case 4:
            return o.CrossReference() || o.BitUsage() || o.ByteUsage() || o.EdgeUsage();
        case PD_PREVIEW_SYSTEM_BLOCK:
            return o.SystemBlock() != 0;
        default:
            return !o.m_Ids[4].empty();
        }
    };
    for (const auto& [text, component] : kBarItems)
    {
        if (!has(component))
            continue;
        auto* item = new QListWidgetItem(ZelQString(PreviewText(text)), m_pList);
        item->setData(Qt::UserRole, component);
    }
    // Selecting a row in code emits no itemClicked, so this highlights the first entry without
    // showing it; showing takes a separate call of ShowComponent.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
}

// --- PdPreviewView

PdPreviewView::PdPreviewView(DocumentSource source, const PdPageSetup& setup)
    : m_source(std::move(source)), m_setup(setup)
{
    // The preview flag lies outside this object and follows its lifetime, not that of its window:
    // the destructor clears it.
    PdPrintSetInPreview(TRUE);
}

PdPreviewView::~PdPreviewView()
{
    PdPrintSetInPreview(FALSE);
}

BOOL PdPreviewView::CreatePreview(QWidget* pParent)
{
    return Create(pParent, CRect(0, 0, 900, 700), 0);
}

QWidget* PdPreviewView::CreateWidget(QWidget* pParent)
{
    auto* window = new QWidget(pParent, pParent ? Qt::Widget : Qt::Window);
    window->setWindowTitle(ZelQString(PreviewText(10743)));
    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(2, 2, 2, 2);

    // The toolbar: Print, Next Page, Prev Page, One/Two Page, Zoom In, Zoom Out, Close.
    auto* toolbar = new QWidget(window);
    ZelSetCtrlId(toolbar, 30723);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    for (UINT id : {58116u, 58114u, 58115u, 58113u, 58117u, 58118u, 58112u})
    {
        auto* button = new QPushButton(toolbar);
        ZelSetCtrlId(button, static_cast<int>(id));
        button->setMinimumWidth(90);
        row->addWidget(button);
        // UpdateButtons and FocusToolbar find the buttons through this map. No caption is set
        // here; UpdateButtons writes them when ShowComponent or a command calls it.
        m_buttons[id] = button;
        QObject::connect(button, &QPushButton::clicked, window, [this, id] { OnPreviewCommand(id); });
    }
    row->addStretch(1);
    grid->addWidget(toolbar, 0, 0, 1, 3);

    m_pPreviewBar = std::make_unique<PdPreviewBar>();
    m_pPreviewBar->Create(window, CRect(0, 0, 160, 400), 157);
    m_pPreviewBar->m_onComponent = [this](int c) { ShowComponent(c); };
    grid->addWidget(m_pPreviewBar->GetWidget(), 1, 0, 2, 1);

    m_pCanvas = new PdPreviewCanvas(this, window);
    grid->addWidget(m_pCanvas, 1, 1);
    m_pScroll = new QScrollBar(Qt::Vertical, window);
    grid->addWidget(m_pScroll, 1, 2);
    // Line steps go through OnVScroll, which thins them out, with 1 for forward and 0 for back.
    // Page steps turn a whole page at once at any zoom.
    QObject::connect(m_pScroll, &QScrollBar::actionTriggered, window,
                     [this](int action)
                     {
                         if (action == QAbstractSlider::SliderSingleStepAdd)
                             OnVScroll(1);
                         else if (action == QAbstractSlider::SliderSingleStepSub)
                             OnVScroll(0);
                         else if (action == QAbstractSlider::SliderPageStepAdd)
                             OnPreviewCommand(58114);
                         else if (action == QAbstractSlider::SliderPageStepSub)
                             OnPreviewCommand(58115);
                     });
    QObject::connect(m_pScroll, &QScrollBar::sliderReleased, window, [this] { OnVScroll(8); });

    m_pTabBar = std::make_unique<PdPreviewTabBar>();
    m_pTabBar->Create(window, CRect(), 59648);
    grid->addWidget(m_pTabBar->GetWidget(), 2, 1, 1, 2);
    // The signal comes for a click and for setCurrentIndex in code alike. The tab commands rely on
    // that to change the page, and SelectTabOfCurrentPage has to mask it with m_bSynchronising.
    QObject::connect(m_pTabBar->GetTabWnd(), &QTabBar::currentChanged, window, [this](int tab) { OnTabSelected(tab); });
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The accelerators in force while the preview shows.
    const std::pair<QKeySequence, UINT> keys[] = {{QKeySequence(Qt::Key_PageDown), 58114},
                                                  {QKeySequence(Qt::Key_PageUp), 58115},
                                                  {QKeySequence(Qt::Key_Escape), 58112},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 33328},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 33329},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_Home), 33277},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_End), 33278}};
    for (const auto& [key, id] : keys)
    {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        // The init capture copies id into the closure, because C++17 does not allow a structured
        // binding to be captured by name.
        QObject::connect(shortcut, &QShortcut::activated, window, [this, id = id] { OnPreviewCommand(id); });
    }
    m_pPreviewBar->FillComponents(PdGetPrintHost().GetObjectCount(7014) > 0);
    window->resize(900, 700);
    return window;
}

CRect PdPreviewView::PrintableRect() const
{
    CDC screen;
    // This takes the same screen resolution as PdCreatePreviewPage, so the rectangle and the page
    // it lies on share one pixel scale.
    return PdComputePrintableRect(m_setup, screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
}

// Looks at the lists and flags alone, not at m_bPrintAll. When all of them are empty,
// ShowComponent finds no match and keeps the component it was asked for.
bool PdPreviewView::HasSomethingToPrint(int nComponent) const
{
    const PdPrintOptions& o = *PdGetAppPrintOptions();
    PdPrintOptions& flags = const_cast<PdPrintOptions&>(o);
    switch (nComponent)
    {
    case 0:
        return !o.m_Ids[0].empty();
    case 1:
        return !o.m_Ids[3].empty();
    case 2:
        return !o.m_Ids[2].empty();
    case 3:
        return !o.m_Ids[1].empty();
    case 4:
        return flags.CrossReference() || flags.ByteUsage() || flags.BitUsage() || flags.EdgeUsage();
    case PD_PREVIEW_SYSTEM_BLOCK:
        return o.SystemBlock() != 0;
    case PD_PREVIEW_CONFIGURATIONS:
        return !o.m_Ids[4].empty();
    default:
        return false;
    }
}

// Settles on a component, counts its pages on a scratch page, then rebuilds the tabs and repaints.
// m_nMaxPage must be set before RebuildTabs, because that already repaints and DrawPages reads the
// count.
void PdPreviewView::ShowComponent(int nComponent)
{
    // Qt stacks override cursors, so this one needs exactly one restore. An early return added
    // below would have to restore it too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto* start = std::find(std::begin(kComponentCycle), std::end(kComponentCycle), nComponent);
    int chosen = nComponent;
    if (start != std::end(kComponentCycle))
    {
        const size_t first = static_cast<size_t>(start - std::begin(kComponentCycle));
        for (size_t k = 0; k < std::size(kComponentCycle); ++k)
        {
            // A request for 2 with only m_Ids[1] filled tries 2, then 3, and shows 3. A request
            // for 4 goes on through the system block and the configurations, and the modulo then
            // brings it back to 0.
            const int c = kComponentCycle[(first + k) % std::size(kComponentCycle)];
            if (HasSomethingToPrint(c))
            {
                chosen = c;
                break;
            }
        }
    }
    m_nCurrentComponent = chosen;
    CPrintInfo info;
    info.m_bPreview = TRUE;
    const CRect printable = PrintableRect();
    info.m_rectDraw = printable;
    // The pages are counted on a page like the ones they are drawn on.
    const std::unique_ptr<CMemDC> page = PdCreatePreviewPage(m_setup);
    // The count stays 0 when no document answers; DrawPages then paints no page and the canvas
    // keeps its plain background.
    m_nMaxPage = 0;
    if (chosen == PD_PREVIEW_SYSTEM_BLOCK || chosen == PD_PREVIEW_CONFIGURATIONS)
    {
        PdPrintOnlyView& view = chosen == PD_PREVIEW_SYSTEM_BLOCK ? static_cast<PdPrintOnlyView&>(m_SBView)
                                                                  : static_cast<PdPrintOnlyView&>(m_ConfigView);
        view.ClearPrintOptions();
        view.SetPrintPageRange(&info, page.get(), printable);
        m_nMaxPage = info.GetMaxPage();
        RebuildTabs(view.m_PrintOptions, view.m_PageCounts, 0);
    }
    else if (PdPreviewDocument* doc = m_source ? m_source(chosen) : nullptr)
    {
        doc->ResetPrintSelection();
        doc->SetPrintPageRange(&info, printable, page.get());
        // A maximum of 0xFFFF is taken as no pages, not as 65535 of them.
        m_nMaxPage = info.GetMaxPage() == 0xFFFF ? 0 : info.GetMaxPage();
        RebuildTabs(doc->GetPrintOptions(), doc->GetPageCounts(), doc->GetActiveTabPageOffset());
    }
    else
    {
        m_PageStarts.clear();
        if (m_pTabBar)
            m_pTabBar->RemoveAllTabs();
    }
    // The zoom goes back to 0 before UpdateButtons, which derives button states from it.
    // m_nPagesShown is kept, so a two-page display carries over to the next component.
    m_nZoom = 0;
    UpdateButtons();
    if (m_pCanvas)
        m_pCanvas->repaint();
    QApplication::restoreOverrideCursor();
}

void PdPreviewView::RebuildTabs(const PdPrintOptions& options, const std::vector<DWORD>& counts, LONG nStartOffset)
{
    if (!m_pTabBar)
        return;
    m_pTabBar->RemoveAllTabs();
    m_PageStarts.clear();
    m_pTabBar->BuildTabs(options);
    if (m_pTabBar->GetTabWnd()->count() > 0)
    {
        // m_PageStarts[i] is the number of pages before tab i. Counts of 3, 2 and 4 give 0, 3 and
        // 5; the last count is left out, as no tab starts after it. Testing i + 1 < size also
        // keeps the loop from running when the counts are empty, where size - 1 would wrap.
        DWORD sum = 0;
        m_PageStarts.push_back(0);
        for (size_t i = 0; i + 1 < counts.size(); ++i)
        {
            sum += counts[i];
            m_PageStarts.push_back(sum);
        }
    }
    // The offset counts from 0 and pages from 1, so offset 3 opens page 4. A negative offset opens
    // page 1.
    m_nCurrentPage = static_cast<UINT>(std::max<LONG>(0, nStartOffset)) + 1;
    if (m_pCanvas)
        m_pCanvas->repaint();
}

void PdPreviewView::SetCurrentPage(UINT nPage)
{
    // Callers may ask for a page past either end. The upper bound is held at 1 or more because
    // std::clamp needs ordered bounds; with no pages the current page is therefore 1.
    m_nCurrentPage = std::clamp<UINT>(nPage, 1, std::max<UINT>(1, m_nMaxPage));
    UpdateButtons();
    // With a canvas, DrawPages selects the tab at the end of the repaint. Without one nothing is
    // painted, so the tab is selected directly.
    if (m_pCanvas)
        m_pCanvas->repaint();
    else
        SelectTabOfCurrentPage();
}

void PdPreviewView::UpdateButtons()
{
    if (m_buttons.empty())
        return;
    const std::pair<UINT, UINT> captions[] = {{58114, 10751}, {58115, 10752}, {58117, 10753},
                                              {58118, 10754}, {58112, 10755}, {58116, 12480}};
    // The ids used in this function must be among the buttons made in CreateWidget: operator[] on
    // a missing id would insert a null pointer and the call would go through it.
    for (const auto& [id, text] : captions)
        m_buttons[id]->setText(ZelQString(PreviewText(text)));
    m_buttons[58113]->setText(ZelQString(PreviewText(m_nPagesShown == 1 ? 10756 : 10757)));
    m_buttons[58113]->setEnabled(m_nZoom == 0 && m_nMaxPage > 1);
    // The last page in view decides: at page 4 of 5 with two pages shown, 4 + 2 - 1 is 5 and Next
    // is off.
    m_buttons[58114]->setEnabled(m_nCurrentPage + static_cast<UINT>(m_nPagesShown) - 1 < m_nMaxPage);
    m_buttons[58115]->setEnabled(m_nCurrentPage > 1);
    m_buttons[58117]->setEnabled(m_nZoom < 2);
    m_buttons[58118]->setEnabled(m_nZoom > 0);
}

void PdPreviewView::OnPreviewCommand(UINT nID)
{
    switch (nID)
    {
    case 58112:
    case 58116:
    {
        // Close and Print both return the selection to print all, in the program's options and in
        // the shown document. Only components 0 to 4 come from m_source; the other two use the
        // view's own members.
        PdPrintOptions& app = *PdGetAppPrintOptions();
        app.Clear();
        app.m_bPrintAll = 1;
        if (m_nCurrentComponent >= 0 && m_nCurrentComponent <= 4 && m_source)
            if (PdPreviewDocument* doc = m_source(m_nCurrentComponent))
                doc->ResetPrintSelection();
        ClosePreview();
        // m_onPrint is read after the close handler has returned, so that handler must leave this
        // object alive.
        if (nID == 58116 && m_onPrint)
            m_onPrint();
        return;
    }
    case 58114:
        SetCurrentPage(m_nCurrentPage + 1);
        return;
    case 58115:
        SetCurrentPage(m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1);
        return;
    case 58113:
        m_nPagesShown = m_nPagesShown == 1 ? 2 : 1;
        UpdateButtons();
        if (m_pCanvas)
            m_pCanvas->repaint();
        return;
    case 58117:
        m_nZoom = std::min(2, m_nZoom + 1);
        UpdateButtons();
        if (m_pCanvas)
            m_pCanvas->repaint();
        return;
    case 58118:
        m_nZoom = std::max(0, m_nZoom - 1);
        UpdateButtons();
        if (m_pCanvas)
            m_pCanvas->repaint();
        return;
    case 33277:
        SetCurrentPage(1);
        return;
    case 33278:
        // With two pages shown the last pair is wanted: 5 pages lead to page 4, and 4 and 5 are
        // visible. A single page gives 0, which SetCurrentPage raises to 1.
        SetCurrentPage(m_nPagesShown == 2 && m_nMaxPage > 0 ? m_nMaxPage - 1 : m_nMaxPage);
        return;
    case 33328:
    case 33329:
    {
        QTabBar* tabs = m_pTabBar ? m_pTabBar->GetTabWnd() : nullptr;
        if (!tabs || tabs->currentIndex() < 0)
            return;
        const int tab = tabs->currentIndex();
        // The limit is the number of page starts rather than of tabs, since OnTabSelected ignores
        // a tab without a start. setCurrentIndex changes the page through that handler.
        if (nID == 33328 && tab + 1 < static_cast<int>(m_PageStarts.size()))
            tabs->setCurrentIndex(tab + 1);
        else if (nID == 33329 && tab > 0)
            tabs->setCurrentIndex(tab - 1);
        return;
    }
    default:
        return;
    }
}

void PdPreviewView::OnVScroll(UINT nSBCode)
{
    // Without zoom a step turns a page; zoomed in, it moves the scroll bar by its single step.
    auto carryOut = [this](UINT code)
    {
        if (m_nZoom == 0)
            SetCurrentPage(code == 0 ? (m_nCurrentPage > 1 ? m_nCurrentPage - 1 : 1) : m_nCurrentPage + 1);
        else if (m_pScroll)
            m_pScroll->setValue(m_pScroll->value() + (code == 0 ? -m_pScroll->singleStep() : m_pScroll->singleStep()));
    };
    if (nSBCode == 0 || nSBCode == 1)
    {
        // Only every third line request is carried out.
        m_nPendingScrollCode = nSBCode;
        if (++m_nPendingLineScrolls >= 3)
        {
            carryOut(nSBCode);
            m_nPendingLineScrolls = 0;
        }
        return;
    }
    if (nSBCode == 8)
    {
        // One or two requests left over still count as one step in the last direction: four line
        // requests and then code 8 give two steps in all.
        if (m_nPendingLineScrolls > 0)
            carryOut(m_nPendingScrollCode);
        m_nPendingLineScrolls = 0;
    }
}

void PdPreviewView::ClosePreview()
{
    if (m_onClose)
        m_onClose();
}

QImage PdPreviewView::RenderPage(UINT nPage)
{
    CDC screen;
    const int dpiX = screen.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = screen.GetDeviceCaps(LOGPIXELSY);
    // A printed page: the views draw on it what they print, not what they show on the screen.
    const std::unique_ptr<CMemDC> page = PdCreatePreviewPage(m_setup);
    CMemDC& dc = *page;
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.SetMinPage(1);
    info.SetMaxPage(m_nMaxPage);
    info.m_nCurPage = nPage;
    info.m_nDpiX = dpiX;
    info.m_nDpiY = dpiY;
    info.m_rectDraw = PrintableRect();
    // "%[PAGE]" counts within the component shown.
    PdPrintSetPage(nPage);
    PdPrintSetPageCount(m_nMaxPage);
    // A page number outside the counted range draws nothing, and the caller gets a blank sheet.
    if (nPage >= 1 && nPage <= m_nMaxPage)
    {
        if (m_nCurrentComponent == PD_PREVIEW_SYSTEM_BLOCK)
            m_SBView.OnPrint(&dc, &info);
        else if (m_nCurrentComponent == PD_PREVIEW_CONFIGURATIONS)
            m_ConfigView.OnPrint(&dc, &info);
        else if (m_nCurrentComponent >= 0 && m_nCurrentComponent <= 4 && m_source)
            if (PdPreviewDocument* doc = m_source(m_nCurrentComponent))
                doc->PrintPage(&dc, &info);
    }
    return dc.ToImage();
}

void PdPreviewView::DrawPages(QPainter& painter, const QSize& size)
{
    if (m_nMaxPage == 0)
    {
        SelectTabOfCurrentPage();
        return;
    }
    // The ratio is height over width; the lower bound on the width avoids a division by zero.
    const double paperRatio = static_cast<double>(m_setup.paperHeight) / std::max<LONG>(1, m_setup.paperWidth);
    const int nSlots = m_nZoom == 0 ? m_nPagesShown : 1;
    // Zoomed out: the pages fit the canvas; zoomed in: one page at its own size or double.
    int pageHeight = size.height() - 2 * kPageGap;
    int pageWidth = static_cast<int>(pageHeight / paperRatio);
    // The height is fitted first, then the width if it does not fit. For paper of 12240 by 15840
    // on a canvas of 800 by 600 with two slots, height 568 gives width 438; the room is (800 - 48)
    // / 2 = 376, so each page becomes 376 by 486.
    const int widthRoom = (size.width() - (nSlots + 1) * kPageGap) / nSlots;
    if (pageWidth > widthRoom)
    {
        pageWidth = widthRoom;
        pageHeight = static_cast<int>(pageWidth * paperRatio);
    }
    if (m_nZoom > 0)
    {
        CDC screen;
        pageWidth = PdMulDiv(m_setup.paperWidth, screen.GetDeviceCaps(LOGPIXELSX), 1440) * m_nZoom;
        pageHeight = static_cast<int>(pageWidth * paperRatio);
        if (m_pScroll)
        {
            // The range is what overhangs the canvas, gaps included: a page 1000 pixels high on a
            // canvas of 600 gives 0 to 432. A page that fits gives an empty range.
            m_pScroll->setRange(0, std::max(0, pageHeight + 2 * kPageGap - size.height()));
            m_pScroll->setSingleStep(std::max(1, pageHeight / 20));
            m_pScroll->setPageStep(size.height());
        }
    }
    else if (m_pScroll)
    {
        m_pScroll->setRange(1, std::max<int>(1, static_cast<int>(m_nMaxPage)));
        // Without zoom the bar only mirrors the current page, so its value is set silently and a
        // paint triggers no slot.
        const QSignalBlocker block(m_pScroll);
        m_pScroll->setValue(static_cast<int>(m_nCurrentPage));
    }
    const int top = m_nZoom > 0 && m_pScroll ? kPageGap - m_pScroll->value() : kPageGap;
    for (int n = 0; n < nSlots; ++n)
    {
        const UINT page = m_nCurrentPage + static_cast<UINT>(n);
        if (page > m_nMaxPage)
            break;
        const QRect frame(kPageGap + n * (pageWidth + kPageGap), top, pageWidth, pageHeight);
        painter.fillRect(frame.translated(3, 3), QApplication::palette().color(QPalette::Shadow));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(frame);
        const QImage picture = RenderPage(page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The one-pixel inset leaves the frame visible around the picture, which is stretched from
        // its screen-resolution size to the frame.
        painter.drawImage(frame.adjusted(1, 1, -1, -1), picture);
    }
    SelectTabOfCurrentPage();
}

void PdPreviewView::SelectTabOfCurrentPage()
{
    QTabBar* tabs = m_pTabBar ? m_pTabBar->GetTabWnd() : nullptr;
    if (!tabs || tabs->count() == 0)
        return;
    // setCurrentIndex emits currentChanged during the call; without this flag OnTabSelected would
    // jump to the first page of the tab while a later page of it is shown.
    m_bSynchronising = true;
    int select = -1;
    DWORD last = 0;
    for (size_t i = 1; i < m_PageStarts.size(); ++i)
    {
        last = m_PageStarts[i];
        // Starts hold the pages before a tab, pages count from 1. With starts 0, 3 and 5, page 3
        // meets 3 and selects tab 0, page 4 meets 5 and selects tab 1, and page 6 meets none and
        // falls to the last tab below.
        if (m_PageStarts[i] >= m_nCurrentPage)
        {
            select = static_cast<int>(i) - 1;
            break;
        }
    }
    if (select < 0)
        select = last != 0 ? static_cast<int>(m_PageStarts.size()) - 1 : 0;
    tabs->setCurrentIndex(std::min(select, tabs->count() - 1));
    m_bSynchronising = false;
}

void PdPreviewView::OnTabSelected(int nTab)
{
    if (m_bSynchronising || nTab < 0 || nTab >= static_cast<int>(m_PageStarts.size()))
        return;
    // The start is the number of pages before the tab, so its first page is one more: start 3
    // opens page 4.
    m_nCurrentPage = m_PageStarts[static_cast<size_t>(nTab)] + 1;
    UpdateButtons();
    if (m_pCanvas)
        m_pCanvas->repaint();
}

void PdPreviewView::FocusToolbar()
{
    const auto next = m_buttons.find(58114);
    if (next == m_buttons.end())
        return;
    QWidget* focus = QApplication::focusWidget();
    // All toolbar buttons share one parent, so a focus already on one of them is left where it is.
    if (focus && focus->parentWidget() == next->second->parentWidget())
        return;
    next->second->setFocus(Qt::ActiveWindowFocusReason);
}
