// PETextBaseCtrl and its three parts: the POU comment, the network title and the network
// comment. Multi-line text whose every typed character goes to the model at once; the host
// view lays the network out again whenever the number of lines changes.
#pragma once

#include <ProgramEditor/parts/PEBase.h>

#include <ui/windows/CWnd.h>

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QKeyEvent;
class QMouseEvent;
class PETextEditWidget;

class PETextBaseCtrl : public CWnd, public PENetworkCtrl
{
public:
    PETextBaseCtrl();
    ~PETextBaseCtrl() override;

    // What the three parts differ in.
    virtual int GetCaretLine();
    virtual int GetCaretIndex();
    virtual LONG LoadText(CString& text);
    virtual LONG StoreText(const CString& text);
    int GetTextLimit() const { return m_nTextLimit; }
    void SetTextLimit(int nLimit) { m_nTextLimit = nLimit; }
    virtual void ApplyFont();
    virtual int GetLineHeight();
    virtual int GetExtraHeight() { return 0; }
    virtual int GetBackColor() { return 32; }
    virtual int GetFontId() { return 1; }
    virtual int GetHelpBase() { return 1; }
    virtual int GetLeftInset() { return 5; }
    virtual int GetFormatShift() { return 0; }

    // The part-control interface.
    CWnd* GetHostWnd() override;
    void SetActive(BOOL bActive) override;
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID id, int nRow, int nNetwork) override;
    void Destroy() override;
    void Reload() override;
    void Repaint() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    BOOL Commit() override;
    int GetHeight(BOOL bFlag) override;
    RECT* GetCursorRect(RECT* pOut) override;
    POINT* GetCursorPoint(POINT* pOut) override;
    BOOL PlaceCursor(int x, int y) override;
    BOOL CanUndo() override;
    // Whether the field has typing of its own to take back or to give again.
    BOOL HasOwnTyping() const;
    BOOL CanCut() override;
    BOOL CanCopy() override;
    BOOL CanPaste() override;
    BOOL CanDelete() override;
    void Undo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    void ClearSelection() override;
    void Draw(CDC* pDC) override;
    int PrintRows(CDC* pDC, int nFirst, int nLast) override;
    int GetPrintRowCount() override;
    int GetPrintRowHeight(CDC* pDC, int nRow) override;
    int GetPrintHeight(CDC* pDC) override;
    BOOL GetSelectedText(CString* pOut) override;
    void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength) override;
    void SetCursorLocation(int nRow, int nColumn, int nLength) override;
    RECT* ShowLocation(RECT* pOut, int nNetwork, int nRow, int nColumn, int nLength) override;
    BOOL HitTestLocation(int nNetwork, int x, int y, int* pRow, int* pColumn) override;
    int UpdateStatusBar() override;

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

    QPlainTextEdit* GetTextEdit() const;
    // The help context of the part: its base plus the current editor code.
    int GetHelpContext();
    // Whether the edit control's text changed since the last Commit.
    BOOL IsModified() const { return m_bModified; }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    friend class PETextEditWidget;
    // The widget's events, in the order the part handles them; each answers whether the
    // edit control's own handling should run.
    bool HandleKeyDown(QKeyEvent* e);
    void AfterKeyDown(QKeyEvent* e);
    bool HandleChar(QKeyEvent* e);
    void AfterChar();
    void HandleMousePress(QMouseEvent* e);
    void AfterMouseRelease(QMouseEvent* e);
    void CommonEnd();
    // The lines the text takes at the width the part has (or will have).
    QStringList WrappedLines();
    int LineCount();
    int CharIndexAt(const QPoint& point);
    void SendToHost(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    void SetText(const QString& text);
    QString Text() const;

    int m_nTextLimit = 32000;
    BOOL m_bModified = FALSE;
    BOOL m_bSettingText = FALSE;
    int m_nLinesBefore = 0;
    bool m_bCommonEnd = false;
    bool m_bCharAfter = false;
    int m_wrapWidth = -1;
    QString m_wrapText;
    QStringList m_wrapLines;
};

class PECommentCtrl final : public PETextBaseCtrl
{
public:
    PECommentCtrl() { SetKind(PE_PART_COMMENT); }
    LONG LoadText(CString& text) override;
    LONG StoreText(const CString& text) override;
    int GetExtraHeight() override { return 4; }
    int GetBackColor() override { return 32; }
    int GetFontId() override { return 9; }
    int GetHelpBase() override { return 35020; }
    int GetFormatShift() override { return 2; }
    void GetPositionText(CString* pOut) override;
};

class PEPOUCommentCtrl final : public PETextBaseCtrl
{
public:
    PEPOUCommentCtrl() { SetKind(PE_PART_POU_COMMENT); }
    LONG LoadText(CString& text) override;
    LONG StoreText(const CString& text) override;
    int GetExtraHeight() override { return 4; }
    int GetBackColor() override { return 32; }
    int GetFontId() override { return 6; }
    int GetHelpBase() override { return 35000; }
    int GetFormatShift() override { return 2; }
    void GetLocationText(CString* pOut) override;
    void GetPositionText(CString* pOut) override;
};

class PETitleCtrl final : public PETextBaseCtrl
{
public:
    PETitleCtrl() { SetKind(PE_PART_TITLE); }
    LONG LoadText(CString& text) override;
    LONG StoreText(const CString& text) override;
    int GetExtraHeight() override { return 0; }
    int GetBackColor() override { return 31; }
    int GetFontId() override { return 8; }
    int GetHelpBase() override { return 35010; }
    int GetLeftInset() override;
    void GetPositionText(CString* pOut) override;
};

// Text ids of the text parts' status-bar positions.
inline constexpr UINT IDS_PE_POS_TITLE = 10919;
inline constexpr UINT IDS_PE_POS_COMMENT = 10920;
