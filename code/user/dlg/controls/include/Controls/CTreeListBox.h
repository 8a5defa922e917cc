// CTreeListBox (the communications dialog's station tree as a list of two-line rows with
// icons), CODComboBox (a combo box in configurable colours) and CODListBox (a list box in the
// system colours with a focus rectangle).
#pragma once

#include <afx/CObject.h>
#include <ui/controls/CControls.h>

#include <memory>

class TreeListItem : public CObject
{
public:
    SHORT m_nKind = 0; // 1 the PC interface, 2 a second-level row, 3 to 6 stations
    SHORT m_nReserved = 0;
    SHORT m_nKey = 0;
    int m_nNumber = -1;
    QPixmap m_icon;       // HICON of the row, not owned
    CString m_strText[4]; // line 1 normal and bold, line 2 normal and bold
};

// What the dialog that holds a tree list box does for it.
class ITreeListBoxOwner
{
public:
    virtual ~ITreeListBoxOwner() = default;
    virtual void SelectFirstRow() = 0;
    virtual void SelectLastRow() = 0;
    // Activates the selected row as a double click would (kinds 1 to 5).
    virtual void ActivateRow(int nKind) = 0;
};

class CTreeListBox : public CListBox
{
public:
    ~CTreeListBox() override;
    void SetTreeOwner(ITreeListBoxOwner* pOwner) { m_pTreeOwner = pOwner; }
    int AddItem(const TreeListItem& item);
    void ClearSelection();
    void ResetContent();
    TreeListItem* GetItem(int nRow) const;
    int FindItem(int nValue) const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void PreSubclassWindow() override;

    // The icon box and the text box of a row of that kind in the item rectangle.
    static CRect IconBox(const CRect& item, int nKind);
    static CRect TextBox(const CRect& item, int nKind);

private:
    std::vector<std::unique_ptr<TreeListItem>> m_items;
    ITreeListBoxOwner* m_pTreeOwner = nullptr;
};

class CODComboBox : public CComboBox
{
public:
    CODComboBox();
    virtual void SetHighlightColors(COLORREF text, COLORREF background);
    virtual void SetNormalColors(COLORREF text, COLORREF background);
    virtual void ResetColors();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PreSubclassWindow() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    COLORREF m_crHighlightText;
    COLORREF m_crHighlightBack;
    COLORREF m_crNormalText;
    COLORREF m_crNormalBack;
    CBrush m_highlightBrush;
    CBrush m_normalBrush;

private:
    // The edit field's colours by its focus (the reflected colour request).
    void ApplyEditColors(BOOL bFocus);
};

class CODListBox : public CListBox
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PreSubclassWindow() override;
};
