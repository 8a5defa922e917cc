// CTreePropertySheet and CSheetTreeCtrl: a modal property sheet whose pages are chosen through a
// tree of topics at its left; choosing a topic replaces the sheet's pages by that topic's
// pages. Above the tree and pages the sheet can show a banner with the active page's title and
// description.
#pragma once

#include <Sheets/PdWizardSheet.h>

#include <ui/controls/CControls.h>
#include <ui/drawing/CImageList.h>

class CTreePropertySheet;
class QHBoxLayout;

// Sent by the tree to its sheet after every change of selection; the sheet answers 1.
inline constexpr UINT WM_SHEETTREE_SELCHANGED = 0x803E;
inline constexpr int ID_SHEET_TREE = 3999;

class CSheetTreeCtrl : public CTreeCtrl
{
public:
    void SetSheet(CTreePropertySheet* pSheet) { m_pSheet = pSheet; }

protected:
    void PreSubclassWindow() override;

private:
    // The selection moves from pOld: the active page may refuse to be left.
    BOOL OnSelChanging(void* pOld);
    CTreePropertySheet* m_pSheet = nullptr;
};

// A banner strip across the top of the sheet; painted by the sheet.
class CSheetBanner : public CWnd
{
public:
    explicit CSheetBanner(CTreePropertySheet& sheet) : m_sheet(sheet) {}
    void OnDraw(CDC* pDC) override;

private:
    CTreePropertySheet& m_sheet;
};

class CTreePropertySheet : public PdWizardSheet
{
public:
    static constexpr int TREE_WIDTH = 190;
    static constexpr int BANNER_HEIGHT = 68;

    CTreePropertySheet(CWnd* pParent, int bBanner);
    ~CTreePropertySheet() override;

    BOOL OnInitDialog() override;
    void CreateControls(QDialog* pDialog) override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    virtual void CreateNavigationTree();
    virtual void ShowPagesForItem(int nItemData) {}
    virtual void CreateExtraButtons() {}

    int NumberChildItems(HTREEITEM hItem);
    void SelectItemByData(int nValue);
    int GetBannerHeight() const { return m_bBanner ? BANNER_HEIGHT : 0; }
    int HasBanner() const { return m_bBanner; }
    CSheetTreeCtrl& GetTreeCtrl() { return m_tree; }
    CImageList& GetImageList() { return m_images; }
    void SetBannerBitmap(UINT nId) { m_nBannerBitmap = nId; }
    UINT GetBannerBitmap() const { return m_nBannerBitmap; }
    // Paints the banner (the banner strip calls it).
    void PaintBanner(CDC* pDC);
    // Adds a push button with the command id at the right end of the button row; its width
    // is the larger of OK's and the text's plus 15 pixels.
    QPushButton* AddExtraButton(UINT nID, const CString& text);

protected:
    void OnActivePageChanged() override;
    // The tree's selection changed to the item with that data.
    LRESULT OnTreeSelChanged();

private:
    CSheetTreeCtrl m_tree;
    CImageList m_images;
    int m_bBanner;
    UINT m_nBannerBitmap = 0;
    CSheetBanner m_banner;
    QHBoxLayout* m_pBody = nullptr;
};
