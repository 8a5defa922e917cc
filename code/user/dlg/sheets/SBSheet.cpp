// The System Block sheet: the tree of block kinds, the working copy and its store on OK.
#include <Sheets/SBSheet.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecPrj.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>

namespace
{

constexpr UINT IDS_SB_CAPTION = 8454;
constexpr UINT IDS_SB_RUN_MODE_SUFFIX = 19100;
constexpr UINT IDS_SB_OK = 4730;
constexpr UINT IDS_SB_CANCEL = 4731;
constexpr UINT IDS_SB_ALL_DEFAULTS = 8438;
constexpr UINT IDB_SB_BANNER = 682;
// Entry i belongs to tree item i + 1 in PagesOf and to supported[i] in CreateNavigationTree; the
// three lists must keep the same order.
constexpr UINT kTopicTexts[10] = {8221, 8394, 8514, 15906, 15907, 8384, 8284, 8459, 15894, 15887};

// The tree's three icons: the root, a supported block and a block the controller type lacks.
QPixmap SheetTreeIcon(int nKind)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared before the icon is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (nKind == 0)
    {
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(230, 200, 90));
        p.drawRect(1, 4, 14, 10);
        p.drawRect(1, 2, 6, 2);
    }
    else if (nKind == 1)
    {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(3, 8, 7, 12);
        p.drawLine(7, 12, 13, 4);
    }
    else
    {
        p.setPen(QPen(QColor(150, 150, 150), 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }
    return pixmap;
}

} // namespace

// Empty access functions are replaced by the project's own read and store, so a caller may supply
// either one alone. After a failed read no page is added, and DoModal uses that to decline to
// open.
SBSheet::SBSheet(int nInitialBlock, int bBanner, SBSheetAccess access)
    : CTreePropertySheet(nullptr, bBanner), m_nInitialBlock(nInitialBlock), m_access(std::move(access))
{
    if (!m_access.read)
        m_access.read = [](EXSBData& block) { return PRJ_GetSystemBlockData(block); };
    if (!m_access.store)
        m_access.store = [](const EXSBData& block) { return PRJ_SetSystemBlockData(block); };
    {
        CWaitCursor wait;
        const long status = m_access.read(m_block);
        if (status == 0)
        {
            m_bReadOK = 1;
            // The pages all point at the one working copy in m_block. A value stored by one page
            // is therefore seen by the others, and nothing reaches the project before OnOK.
            for (SBBasePage* page : AllPages())
                page->SetSystemBlock(&m_block);
            // One page is enough to mark the read as successful; the tree selection later replaces
            // it.
            AddPage(&m_portPage);
        }
        else
        {
            PdSheetReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(status));
        }
    }
    SetBannerBitmap(IDB_SB_BANNER);
}

SBSheet::~SBSheet() = default;

std::vector<SBBasePage*> SBSheet::AllPages()
{
    return {&m_portPage,         &m_retentivePage,     &m_passwordPage,     &m_outputPage,
            &m_analogOutputPage, &m_digitalFilterPage, &m_analogFilterPage, &m_pulsePage,
            &m_backgroundPage,   &m_modulePage,        &m_ledPage,          &m_runPage};
}

// Maps a tree item to its pages: 0 is the root and shows everything, 4 and 5 each show a digital
// and analog pair, and an unknown number gives an empty list.
std::vector<SBBasePage*> SBSheet::PagesOf(int nItemData)
{
    switch (nItemData)
    {
    case 0:
        return AllPages();
    case 1:
        return {&m_portPage};
    case 2:
        return {&m_retentivePage};
    case 3:
        return {&m_passwordPage};
    case 4:
        return {&m_outputPage, &m_analogOutputPage};
    case 5:
        return {&m_digitalFilterPage, &m_analogFilterPage};
    case 6:
        return {&m_pulsePage};
    case 7:
        return {&m_backgroundPage};
    case 8:
        return {&m_modulePage};
    case 9:
        return {&m_ledPage};
    case 10:
        return {&m_runPage};
    default:
        return {};
    }
}

INT_PTR SBSheet::DoModal()
{
    // Without the system block there is nothing to show and nothing to store.
    if (GetPageCount() == 0)
        return IDCANCEL;
    return CTreePropertySheet::DoModal();
}

BOOL SBSheet::OnInitDialog()
{
    m_bRunModeEdit = PdSheetInRunModeEdit();
    CTreePropertySheet::OnInitDialog();
    CString caption = PdSheetText(IDS_SB_CAPTION);
    if (m_bRunModeEdit)
        caption += " - " + PdSheetText(IDS_SB_RUN_MODE_SUFFIX);
    SetWindowText(caption);
    if (auto* ok = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDOK)))
        ok->setText(ZelQString(PdSheetText(IDS_SB_OK)));
    if (auto* cancel = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDCANCEL)))
        cancel->setText(ZelQString(PdSheetText(IDS_SB_CANCEL)));
    // Block kinds count from 0 but item 0 is the root, so kind 0 selects item 1, the ports.
    SelectItemByData(m_nInitialBlock + 1);
    // While the project is edited in RUN mode the block can be looked at, not stored.
    if (m_bRunModeEdit)
        if (QWidget* ok = GetDlgItemWidget(IDOK))
            ok->setEnabled(false);
    return TRUE;
}

void SBSheet::OnOK()
{
    // ApplyPages must succeed before the store, so that m_block holds what the controls show; if
    // it fails, the sheet stays open.
    if (m_bRunModeEdit || !ApplyPages())
        return;
    long status = 0;
    {
        // The inner scope ends the wait cursor before an error is reported.
        CWaitCursor wait;
        status = m_access.store(m_block);
    }
    if (status != 0)
    {
        // The sheet stays open with the user's edits, so nothing typed is lost.
        PdSheetReportError(IDS_PD_SHEET_REPORT, static_cast<LONG>(status));
        return;
    }
    // Set after a successful store alone, so a cancelled or failed sheet leaves it untouched.
    m_bStored = 1;
    EndDialog(IDOK);
}

void SBSheet::CreateExtraButtons()
{
    AddExtraButton(ID_SB_ALL_DEFAULTS, PdSheetText(IDS_SB_ALL_DEFAULTS));
}

void SBSheet::CreateNavigationTree()
{
    CTreePropertySheet::CreateNavigationTree();
    CImageList& images = GetImageList();
    images.Create(16, 16, 0, 1, 0);
    // The order of insertion gives the image index: 0 root, 1 supported, 2 not supported.
    for (int kind = 0; kind < 3; ++kind)
        images.Add(SheetTreeIcon(kind));
    CSheetTreeCtrl& tree = GetTreeCtrl();
    tree.SetImageList(&images);
    HTREEITEM root = tree.InsertItem(PdSheetText(IDS_SB_CAPTION));
    tree.SetItemImage(root, 0, 0);
    // Outputs and input filters each cover two tables; such an item counts as supported when
    // either table is.
    const int supported[10] = {
        m_block.GetCommunicationParms().IsSupported(),
        m_block.GetRetentiveRanges().IsSupported(),
        m_block.GetProtection().IsSupported(),
        m_block.GetDigitalOutputTable().IsSupported() || m_block.GetAnalogOutputTable().IsSupported(),
        m_block.GetDigitalInputFilters().IsSupported() || m_block.GetAnalogInputFilters().IsSupported(),
        m_block.GetPulseCatchBits().IsSupported(),
        m_block.GetBackgroundTime().IsSupported(),
        m_block.GetEMConfiguration().IsSupported(),
        m_block.GetConfigureLED().IsSupported(),
        m_block.GetProgramEditInRun().IsSupported(),
    };
    for (int i = 0; i < 10; ++i)
    {
        HTREEITEM item = tree.InsertItem(PdSheetText(kTopicTexts[i]), root);
        const int image = supported[i] ? 1 : 2;
        tree.SetItemImage(item, image, image);
    }
    // The children need their numbers before one is selected, because ShowPagesForItem chooses
    // pages by item number.
    NumberChildItems(root);
    tree.SelectItem(tree.GetChildItem(root));
}

// Swaps the shown pages for those of the selected item. Each outgoing page is applied while it
// still counts as initialised, since the StoreToBlock methods that check the flag write nothing
// once it is 0.
void SBSheet::ShowPagesForItem(int nItemData)
{
    // Removing from the end keeps the remaining indexes valid.
    while (GetPageCount() > 0)
    {
        const int last = GetPageCount() - 1;
        auto* page = dynamic_cast<SBBasePage*>(GetPage(last));
        if (page)
            page->OnApply();
        RemovePage(last);
        if (page)
            page->SetInitialised(0);
    }
    // The captions are chosen before the pages are added: long titles under the root, short ones
    // under an item of their own.
    const int all = nItemData == 0;
    for (SBPairedPage* paired : std::initializer_list<SBPairedPage*>{&m_outputPage, &m_analogOutputPage,
                                                                     &m_digitalFilterPage, &m_analogFilterPage})
        paired->SetTitleForAllPages(all);
    const std::vector<SBBasePage*> pages = PagesOf(nItemData);
    for (SBBasePage* page : pages)
        AddPage(page);
    if (!pages.empty())
        SetActivePage(0);
    // Focus returns to the tree after the page change, so the arrow keys keep moving through the
    // items.
    if (CWnd* tree = &GetTreeCtrl(); tree->GetWidget())
        tree->SetFocus();
}
