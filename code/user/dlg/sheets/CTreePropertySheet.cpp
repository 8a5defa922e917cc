// The tree-navigated property sheet: topics in a tree at the left, the pages of the chosen topic
// at the right, an optional banner with the active page's texts above both.
#include <Sheets/CTreePropertySheet.h>

#include <ui/windows/CWinApp.h>

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- CSheetTreeCtrl

void CSheetTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    QTreeWidget* tree = GetTree();
    if (!tree)
        return;
    // Qt sends this signal after the current item has changed, so a refusal has to undo the
    // change. The first selection has no previous item and is not checked.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this, tree](QTreeWidgetItem* current, QTreeWidgetItem* previous)
                     {
                         ZelGuard(
                             [&]
                             {
                                 if (previous && !OnSelChanging(previous))
                                 {
                                     // The page refused its input: the old topic stays selected.
                                     const QSignalBlocker block(tree);
                                     tree->setCurrentItem(previous);
                                     return;
                                 }
                                 if (current && GetParent())
                                     GetParent()->SendMessage(WM_SHEETTREE_SELCHANGED);
                             });
                     });
    // Topics stay visible: collapsing is refused.
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [](QTreeWidgetItem* item) { item->setExpanded(true); });
}

// Asks the active page whether it may be left; its OnKillActive can refuse with FALSE. Without a
// sheet or an active page nothing stands in the way.
BOOL CSheetTreeCtrl::OnSelChanging(void* /*pOld*/)
{
    if (!m_pSheet)
        return TRUE;
    CPropertyPage* page = m_pSheet->GetActivePage();
    return page ? page->OnKillActive() : TRUE;
}

// --- CSheetBanner

void CSheetBanner::OnDraw(CDC* pDC)
{
    m_sheet.PaintBanner(pDC);
}

// --- CTreePropertySheet

CTreePropertySheet::CTreePropertySheet(CWnd* pParent, int bBanner)
    : PdWizardSheet(CString(), pParent), m_bBanner(bBanner), m_banner(*this)
{
    // The tree needs the sheet to reach the active page, and reports an accepted change back
    // through the message handled below.
    m_tree.SetSheet(this);
    OnMessage(WM_SHEETTREE_SELCHANGED, [this](WPARAM, LPARAM) { return OnTreeSelChanged(); });
}

CTreePropertySheet::~CTreePropertySheet() = default;

void CTreePropertySheet::CreateControls(QDialog* pDialog)
{
    // The base class has to build its layout first, since the tabs, page stack and button row
    // fetched below are rearranged and not created here.
    PdWizardSheet::CreateControls(pDialog);
    QVBoxLayout* layout = GetSheetLayout();
    QTabBar* tabs = GetTabControl();
    QStackedWidget* stack = GetPageStack();
    if (!layout || !tabs || !stack)
        return;
    // Taking a widget out of a layout does not delete it; both are added again to the column on
    // the right.
    layout->removeWidget(tabs);
    layout->removeWidget(stack);
    tabs->setExpanding(false);
    // The tab row shows only the current topic's tabs; while the sheet is built it holds every
    // page's, whose full width must not decide the sheet's (it scrolls when too narrow).
    tabs->setUsesScrollButtons(true);
    tabs->setSizePolicy(QSizePolicy::Ignored, tabs->sizePolicy().verticalPolicy());
    m_pBody = new QHBoxLayout;
    auto* pages = new QVBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(tabs);
    pages->addWidget(stack, 1);
    m_pBody->addLayout(pages, 1);
    // The body goes in at the top with all the spare height. The banner is later inserted at the
    // same index and so ends up above it.
    layout->insertLayout(0, m_pBody, 1);
    if (m_bBanner)
    {
        // The banner has to reach the window's edges, so the outer margins are removed and given
        // back to the body and the button row separately.
        layout->setContentsMargins(0, 0, 0, 0);
        m_pBody->setContentsMargins(9, 0, 9, 0);
        if (QHBoxLayout* row = GetButtonRow())
            row->setContentsMargins(9, 0, 9, 9);
        m_banner.Create(pDialog, CRect(0, 0, 1, BANNER_HEIGHT), 0);
        m_banner.GetWidget()->setFixedHeight(BANNER_HEIGHT);
        layout->insertWidget(0, m_banner.GetWidget());
    }
}

BOOL CTreePropertySheet::OnInitDialog()
{
    const BOOL result = PdWizardSheet::OnInitDialog();
    CreateHeaderFonts();
    // The tree is not in the layout yet, so the size hint cannot include it and its width is added
    // by hand.
    if (QWidget* w = GetWidget())
        w->resize(w->sizeHint() + QSize(TREE_WIDTH, GetBannerHeight()));
    CreateExtraButtons();
    CreateNavigationTree();
    CreateHelpButton(5);
    UseSheetFontForFooter();
    // The first page is activated last, when the tree, buttons and fonts are in place.
    SetActivePage(0);
    return result;
}

void CTreePropertySheet::CreateNavigationTree()
{
    // Does nothing if the sheet has no tabs or body, or if the tree already exists, so a repeated
    // call adds no second tree.
    if (!GetTabControl() || !m_pBody || m_tree.GetWidget())
        return;
    QWidget* parent = GetWidget();
    m_tree.Create(parent, CRect(5, 7, TREE_WIDTH, 7 + 300), ID_SHEET_TREE);
    if (QTreeWidget* tree = m_tree.GetTree())
    {
        tree->setFixedWidth(TREE_WIDTH - 5);
        tree->setRootIsDecorated(false);
        tree->setDragEnabled(false);
        tree->setAccessibleName(QStringLiteral("Topics"));
        m_pBody->insertWidget(0, tree);
    }
}

// Numbers the direct children from 1 in their order, so three topics get 1, 2 and 3. These numbers
// are what SelectItemByData searches for and what is passed to ShowPagesForItem; topics inserted
// later need a new numbering.
int CTreePropertySheet::NumberChildItems(HTREEITEM hItem)
{
    m_tree.Expand(hItem, TRUE);
    int n = 1;
    for (HTREEITEM child = m_tree.GetChildItem(hItem); child; child = m_tree.GetNextSiblingItem(child))
        m_tree.SetItemData(child, static_cast<DWORD_PTR>(n++));
    return 0;
}

// Searches only the children of the first root item and takes the first match. An unknown number
// changes nothing.
void CTreePropertySheet::SelectItemByData(int nValue)
{
    HTREEITEM root = m_tree.GetRootItem();
    for (HTREEITEM child = root ? m_tree.GetChildItem(root) : nullptr; child; child = m_tree.GetNextSiblingItem(child))
    {
        if (static_cast<int>(m_tree.GetItemData(child)) != nValue)
            continue;
        m_tree.SelectItem(child);
        // A refused change leaves the old topic: show the new one only when it is selected.
        if (m_tree.GetSelectedItem() == child)
            ShowPagesForItem(nValue);
        return;
    }
}

LRESULT CTreePropertySheet::OnTreeSelChanged()
{
    if (HTREEITEM item = m_tree.GetSelectedItem())
        ShowPagesForItem(static_cast<int>(m_tree.GetItemData(item)));
    return 1;
}

// The sheet's own handlers take precedence over the page, so a page never sees a command that the
// sheet has handled.
BOOL CTreePropertySheet::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    if (PdWizardSheet::OnCmdMsg(nID, pCmdUI))
        return TRUE;
    // A command the sheet does not handle goes to the active page.
    CPropertyPage* page = GetActivePage();
    return page ? page->OnCmdMsg(nID, pCmdUI) : FALSE;
}

void CTreePropertySheet::PaintBanner(CDC* pDC)
{
    if (!m_bBanner)
        return;
    // A page of another type has no header texts, so the banner is just filled with white.
    auto* page = dynamic_cast<PdWizardPage*>(GetActivePage());
    if (!page)
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(CRect(0, 0, client.Width(), BANNER_HEIGHT), RGB(255, 255, 255));
        return;
    }
    DrawHeader(pDC, BANNER_HEIGHT, page->GetHeaderTitle(), page->GetHeaderDescription(), m_nBannerBitmap);
}

void CTreePropertySheet::OnActivePageChanged()
{
    // Only asks for a repaint; the texts are read from the active page when the banner is drawn.
    if (m_bBanner && m_banner.GetWidget())
        m_banner.Invalidate();
}

// Adds a button at the end of the button row, owned by the sheet. Returns null while the sheet has
// no window or button row, so it can only be used after the controls exist.
QPushButton* CTreePropertySheet::AddExtraButton(UINT nID, const CString& text)
{
    QWidget* sheet = GetWidget();
    QHBoxLayout* row = GetButtonRow();
    if (!sheet || !row)
        return nullptr;
    auto* button = new QPushButton(ZelQString(text), sheet);
    ZelSetCtrlId(button, static_cast<int>(nID));
    // The button fits its text plus 15 pixels but is never narrower than OK: a text of 60 gives
    // 75, and an OK button of 80 raises that to 80.
    int width = QFontMetrics(sheet->font()).horizontalAdvance(button->text()) + 15;
    if (QWidget* ok = GetDlgItemWidget(IDOK))
        width = std::max(width, ok->sizeHint().width());
    button->setMinimumWidth(width);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, nID] { ZelGuard([this, nID] { OnCmdMsg(nID, nullptr); }); });
    return button;
}
