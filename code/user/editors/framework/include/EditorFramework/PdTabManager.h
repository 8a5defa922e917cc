// PdTabManager, PdTabBeam and PdTabEdit: the tabbed window that fills an editor frame's
// client area (one view per project object), its tab strip along the bottom edge, and the
// edit that renames a tab in place. Tab operations become the executive's table calls; the
// per-kind work (object type, view class, colours, fonts, renaming) is the derived managers'.
#pragma once

#include <EditorFramework/PdEditorHost.h>
#include <ui/controls/CControls.h>
#include <ui/windows/CDocView.h>
#include <ui/controls/CZelTabWnd.h>

#include <functional>
#include <optional>

class CDocument;
class CFrameWnd;
class CView;
class PdTabManager;

class PdTabEdit final : public CEdit
{
public:
    PdTabEdit();
    ~PdTabEdit() override;
    int m_bCancelled = 0;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdate() override;
    void SetBeam(class PdTabBeam* pBeam) { m_pBeam = pBeam; }
    // Ends the rename: accepted unless cancelled; destroys the edit.
    void Finish(BOOL bAccept);

private:
    void Widen();
    class PdTabBeam* m_pBeam = nullptr;
    BOOL m_bFinishing = FALSE;
};

class PdTabBeam : public CZelTabBeam
{
public:
    PdTabBeam();
    ~PdTabBeam() override;

    PdTabEdit m_TabEdit;
    CFont* m_pActiveTabFont = nullptr; // not owned
    CFont* m_pTabFont = nullptr;       // not owned

    virtual void SetTabFont(CFont* pFont) { m_pTabFont = pFont; }
    virtual void SetActiveTabFont(CFont* pFont) { m_pActiveTabFont = pFont; }
    virtual void SetActiveTabTextColor(COLORREF color) { m_activeTextColor = color; }
    virtual void SetTabTextColor(COLORREF color) { m_textColor = color; }
    virtual void SetTabFaceColor(COLORREF color) { m_faceColor = color; }
    virtual void SetActiveTabFaceColor(COLORREF color) { m_activeFaceColor = color; }
    virtual void RecalcTabSizes();
    virtual int GetContextMenuId() { return 0; }

    // Inserts a tab (width < 0: computed from the label).
    void InsertTab(int nIndex, const CString& label, CWnd* pWnd, void* pExtra, int nWidth, void* hMenu);
    int CalcTabWidth(const CString& label) const;
    int CalcLastVisibleTab() const override;
    void StartRename(int nIndex);
    BOOL IsRenaming() const { return m_TabEdit.GetWidget() != nullptr; }
    CString GetRenameText() const;
    // The manager that holds the strip.
    PdTabManager* GetManager() const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

protected:
    CFont* GetDrawFont(BOOL bActive) const override { return bActive ? m_pActiveTabFont : m_pTabFont; }
    // Moves the rename edit over the active tab and repaints (the 0x8019 handling).
    LRESULT OnEditChanged();
    friend class PdTabEdit;
};

class PdTabManager : public CZelTabWnd
{
public:
    // The strip is made by the factory (a PdTabBeam or a derived strip).
    explicit PdTabManager(std::function<std::unique_ptr<PdTabBeam>()> beamFactory = nullptr);
    ~PdTabManager() override;

    // The manager of a pane (null when the pane is in none).
    static PdTabManager* FromPane(const CWnd* pPane);

    // Virtual operations in slot order.
    // Makes a view of the manager's class (null: none).
    virtual std::unique_ptr<CView> CreateView() { return nullptr; }
    virtual CDocument* GetDocumentForId(const Pd_ID& id);
    virtual int AddTab(const Pd_ID& id, int bActivate) { return 0; }
    virtual int InsertObject(Pd_IDType type, Pd_ID& id);
    virtual int RefreshTabNames() { return GetTabCount(); }
    virtual void UpdateTabSet() {}
    virtual int LoadTabs(int nActive);
    virtual void ActivateTabAndFocus(int nIndex, int bFocus);
    virtual void ActivateObject(const Pd_ID& id, int bFocus);
    virtual UINT GetInsertErrorText() { return 4694; }
    virtual void ActivateTab(int nIndex);
    // The tabs' colours and fonts: the look the manager set, else white and black and the
    // strip's own font.
    virtual COLORREF GetActiveTabColor();
    virtual COLORREF GetTabTextColor();
    virtual CFont* GetActiveTabFont();
    virtual CFont* GetTabFont();
    virtual int GetEditorKind() { return 0; }
    virtual Pd_IDType GetObjectType() { return 0; }
    virtual void RenameTab(int nIndex, const CString& name) {}
    virtual int CanRenameTab(int nIndex) { return 0; }

    PdTabBeam& GetTabBeam() const { return static_cast<PdTabBeam&>(GetBeam()); }
    int GetActiveTab(int& nIndex) const;
    // Creates a view as a new tab at the position; the manager owns it. Null on failure.
    CView* CreateTabView(std::unique_ptr<CView> pView, const CString& label, CDocument* pDoc, int nPosition);
    // Removes a tab and destroys its view; the view's window is hidden, hears no more events and
    // is deleted from the event loop.
    void DeleteTab(int nIndex);
    void NextTab();
    void PreviousTab();
    void RenameActiveTab();
    void ApplyTabAppearance();
    // The frame the manager lives in (views name it as their frame).
    void SetFrame(CFrameWnd* pFrame) { m_pFrame = pFrame; }
    CFrameWnd* GetFrame() const { return m_pFrame; }
    // The kind-to-folder rule of ActivateObject.
    static Pd_IDType KindOfType(Pd_IDType type);

    BOOL CreateManager(QWidget* pParent, UINT nID);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL OnTabSelected(int nIndex) override;
    void OnTabRButtonDown(int nIndex) override;
    void OnTabContextMenu(CPoint point) override;
    BOOL DestroyWindow() override;

protected:
    // The look of a kind of editor's tabs, by the program's colour and font ids: the active
    // tab's colour, the tab text's colour, the active tab's font and the other tabs' font.
    struct TabLook
    {
        int activeColor = 0;
        int textColor = 0;
        int activeFont = 0;
        int font = 0;
    };
    void SetTabLook(const TabLook& look) { m_Look = look; }

    int m_nViewCount = 0;

private:
    std::optional<TabLook> m_Look;
    CFrameWnd* m_pFrame = nullptr;
    std::vector<std::unique_ptr<CView>> m_views;
};
