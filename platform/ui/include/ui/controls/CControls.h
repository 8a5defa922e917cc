// The standard controls by id: edit, combo box, button, static text and list box, each a
// CWnd over its Qt widget. Owner-drawn combo and list boxes hand every item to DrawItem.
#pragma once

#include <ui/windows/CWnd.h>

class QLineEdit;
class QComboBox;
class QAbstractButton;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CEdit : public CWnd
{
public:
    QLineEdit* GetEdit() const;
    void GetSel(int& nStart, int& nEnd) const;
    void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
    void ReplaceSel(const CString& text);
    void Clear();
    void SetModify(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL GetModify() const { return m_bModified; }
    // Called after every change of the text (typed or set), the reflected update notification.
    virtual void OnUpdate() {}
    void SetWindowText(const CString& text) override;
    CString GetWindowText() const override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;

private:
    BOOL m_bModified = FALSE;
    BOOL m_bInUpdate = FALSE;
};

class CComboBox : public CWnd
{
public:
    QComboBox* GetCombo() const;
    int AddString(const CString& text);
    int InsertString(int nIndex, const CString& text);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nIndex);
    CString GetLBText(int nIndex) const;
    int FindString(int nStartAfter, const CString& prefix) const;
    void SetItemData(int nIndex, DWORD_PTR data);
    DWORD_PTR GetItemData(int nIndex) const;
    void ShowDropDown(BOOL bShow = TRUE);
    // The edit field's selection (a combo box with an edit field).
    void SetEditSel(int nStart, int nEnd);
    void SetWindowText(const CString& text) override;
    CString GetWindowText() const override;
    // The edit field's text changed (the reflected edit-update notification).
    virtual void OnEditUpdate() {}
    // The selection changed.
    virtual void OnSelChange() {}
    // Owner drawing: every item goes to DrawItem.
    void SetOwnerDraw(BOOL bOwnerDraw = TRUE);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;

private:
    BOOL m_bInUpdate = FALSE;
};

class CButton : public CWnd
{
public:
    QAbstractButton* GetButton() const;
    void SetWindowText(const CString& text) override;
    CString GetWindowText() const override;
    int GetCheck() const;
    void SetCheck(int nCheck);
    // An owner-drawn button paints through DrawItem with the button's state.
    void SetOwnerDraw(BOOL bOwnerDraw = TRUE) { m_bOwnerDraw = bOwnerDraw; }
    BOOL IsOwnerDraw() const { return m_bOwnerDraw; }
    // The button was clicked; the default sends WM_COMMAND (id, BN_CLICKED) to the parent.
    virtual void OnClicked();
    void OnPaint() override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;

    BOOL m_bOwnerDraw = FALSE;
    // State of the last draw request, for the focus rectangle decisions.
    UINT m_nLastAction = 0;
};

class CStatic : public CWnd
{
public:
    QLabel* GetLabel() const;
    void SetBitmap(const QPixmap& pixmap);
    void SetWindowText(const CString& text) override;
    CString GetWindowText() const override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
};

class CListBox : public CWnd
{
public:
    QListWidget* GetList() const;
    int AddString(const CString& text);
    int InsertString(int nIndex, const CString& text);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nIndex);
    CString GetText(int nIndex) const;
    void SetItemData(int nIndex, DWORD_PTR data);
    DWORD_PTR GetItemData(int nIndex) const;
    // Owner drawing: rows have the height MeasureItem gives, DrawItem paints them.
    void SetOwnerDraw(BOOL bOwnerDraw = TRUE);
    virtual void OnDblClk() {}

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;
};

// A tree item by handle; null is no item. TVI_ROOT and TVI_LAST as the tree control takes them.
ZEL_DECLARE_HANDLE(HTREEITEM);
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))

class CTreeCtrl : public CWnd
{
public:
    QTreeWidget* GetTree() const;
    HTREEITEM InsertItem(const CString& text, HTREEITEM hParent = TVI_ROOT, HTREEITEM hAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, const CString& text);
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Expand(HTREEITEM hItem, BOOL bExpand = TRUE);
    int GetCount() const;
    // The normal image list (not owned) and the images of an item, by index into it.
    void SetImageList(const class CImageList* pList) { m_pImages = pList; }
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    int GetItemImage(HTREEITEM hItem) const;
    // Owner drawing: every item goes to DrawItem (its item data in itemData).
    void SetOwnerDraw(BOOL bOwnerDraw = TRUE);
    // The selection changed; an item was double-clicked.
    virtual void OnSelChanged() {}
    virtual void OnDblClk() {}

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void PreSubclassWindow() override;

private:
    const class CImageList* m_pImages = nullptr;
};
