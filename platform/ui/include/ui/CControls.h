// The standard controls by id: edit, combo box, button, static text and list box, each a
// CWnd over its Qt widget. Owner-drawn combo and list boxes hand every item to DrawItem.
#pragma once

#include <ui/CWnd.h>

class QLineEdit;
class QComboBox;
class QAbstractButton;
class QLabel;
class QListWidget;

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
