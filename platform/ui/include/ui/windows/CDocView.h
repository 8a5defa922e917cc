// Documents, views, document templates, the main frame with multiple documents and its
// children, toolbars, docking bars and the status bar. Commands route from the active view to
// its document, the child frame, the main frame and the application.
#pragma once

#include <afx/CObject.h>
#include <ui/services/CPrintInfo.h>
#include <ui/windows/CWnd.h>

#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>

class CView;
class CFrameWnd;
class CMDIChildWnd;
class CMDIFrameWnd;
class CDocTemplate;
class QMdiArea;
class QToolBar;
class QStatusBar;
class QDockWidget;
class QMenu;
class QMenuBar;
class QLabel;

class CDocument : public CCmdTarget
{
public:
    ~CDocument() override;
    virtual BOOL OnNewDocument() { return TRUE; }
    virtual BOOL OnOpenDocument(LPCSTR pathName) { return TRUE; }
    virtual BOOL OnSaveDocument(LPCSTR pathName) { return TRUE; }
    virtual void OnCloseDocument();
    // Asks the views to bring themselves up to date (except the sender).
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetPathName(const CString& path) { m_strPathName = path; }
    const CString& GetPathName() const { return m_strPathName; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL IsModified() const { return m_bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }

private:
    friend class CDocTemplate;
    std::vector<CView*> m_views;
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pTemplate = nullptr;
};

class CView : public CWnd
{
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { Invalidate(); }
    virtual void OnActivateView(BOOL bActivate) {}

    // The print pass (see ZelPrint.h): OnPreparePrinting sets the page range and answers
    // FALSE to cancel; OnBeginPrinting and OnEndPrinting bracket the pages; OnPrepareDC
    // readies the context for a page (or for the screen, without print info); OnPrint draws
    // one page and by default draws as on the screen.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return TRUE; }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    // Route: the view, its document, then the frame.
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    // A view that a frame creates itself (OnCreateClient) names its frame here.
    void SetParentFrame(CFrameWnd* pFrame) { m_pFrame = pFrame; }

private:
    friend class CDocument;
    friend class CDocTemplate;
    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

// A frame: a main window with menus, toolbars, docking bars and a status bar.
class CFrameWnd : public CWnd
{
public:
    CFrameWnd();
    ~CFrameWnd() override;
    QMainWindow* GetMainWindow() const;
    BOOL CreateFrame(const CString& title, QWidget* pParent = nullptr);

    virtual CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pView);
    virtual CDocument* GetActiveDocument() const;
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Builds the frame's client area for the document; TRUE when the frame made its views
    // itself (then the template makes none). The default makes nothing.
    virtual BOOL OnCreateClient(CDocument* pDoc) { return FALSE; }

    // Menus and toolbars carry command ids; choosing one routes the command.
    QMenu* AddMenu(const CString& title);
    // A menu entry of a command; a non-empty shortcut becomes the action's accelerator (it
    // works wherever the frame has the focus). The entry's status-bar prompt is
    // GetCommandPrompt of the command.
    QAction* AddCommand(QMenu* pMenu, UINT nID, const CString& text, const QKeySequence& shortcut = QKeySequence());
    // A toolbar whose buttons show the command's icon and tool tip (GetCommandIcon,
    // GetCommandToolTip), never the command id; 0 in `commands` is a separator.
    QToolBar* AddToolBar(UINT nBarID, const CString& title, const std::vector<UINT>& commands);
    // What the frame's menus and toolbars show for a command; the defaults show nothing.
    virtual CString GetCommandPrompt(UINT nID) const { return CString(); }
    virtual CString GetCommandToolTip(UINT nID) const { return CString(); }
    virtual QIcon GetCommandIcon(UINT nID) const;
    QDockWidget* AddDockingBar(UINT nBarID, const CString& title, QWidget* pContent,
                               Qt::DockWidgetArea area = Qt::LeftDockWidgetArea);
    QStatusBar* CreateStatusBar(const std::vector<UINT>& indicators);
    void SetPaneText(int nIndex, const CString& text);
    CString GetPaneText(int nIndex) const;
    // Every action of a command id, in menus and toolbars.
    std::vector<QAction*> FindActions(UINT nID) const;

    // Sends a command along the route (active view first); answers whether a handler ran.
    BOOL RouteCommand(UINT nID);
    // Runs the update handlers of every command in the menus and toolbars (what the event loop
    // does when idle and when a menu opens).
    void UpdateCommandUI();
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;

    // Bar layout and toolbar state kept as one binary value in the current user's registry
    // under Software\<profile key>\<section>.
    BOOL SaveBarState(LPCSTR profileKey, LPCSTR section) const;
    BOOL LoadBarState(LPCSTR profileKey, LPCSTR section);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void WireAction(QAction* pAction, UINT nID);

    CView* m_pActiveView = nullptr;
    std::vector<QLabel*> m_panes;
    std::vector<UINT> m_indicators;
};

class CMDIChildWnd : public CFrameWnd
{
public:
    // A child that goes first leaves its main frame's list.
    ~CMDIChildWnd() override;
    CMDIChildWnd* GetThis() { return this; }
    CDocTemplate* m_pTemplate = nullptr;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};

// The main frame with multiple documents: the children live in an MDI area.
class CMDIFrameWnd : public CFrameWnd
{
public:
    // The children outlive nothing of the main frame: they forget it when it goes.
    ~CMDIFrameWnd() override;
    BOOL CreateFrame(const CString& title, QWidget* pParent = nullptr);
    QMdiArea* GetMdiArea() const { return m_pArea; }
    void AddChild(CMDIChildWnd* pChild);
    void RemoveChild(CMDIChildWnd* pChild);
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* pChild);
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() const override;

private:
    QMdiArea* m_pArea = nullptr;
    std::vector<CMDIChildWnd*> m_children;
};

// Makes documents with their frames and views for one kind of document.
class CDocTemplate
{
public:
    using DocFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CMDIChildWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;
    CDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame, ViewFactory view);
    virtual ~CDocTemplate();
    UINT GetResourceId() const { return m_nIDResource; }
    // Makes a document (new, or opened from the path), a child frame in the main frame and a
    // view in it; null when the document refuses.
    CDocument* OpenDocumentFile(LPCSTR pathName, CMDIFrameWnd* pMainFrame);
    void CloseDocument(CDocument* pDoc);
    int GetDocumentCount() const { return static_cast<int>(m_docs.size()); }
    CDocument* GetDocument(int nIndex) const { return m_docs[nIndex].doc.get(); }

private:
    struct Entry
    {
        std::unique_ptr<CDocument> doc;
        std::unique_ptr<CMDIChildWnd> frame;
        std::unique_ptr<CView> view;
    };
    UINT m_nIDResource;
    DocFactory m_docFactory;
    FrameFactory m_frameFactory;
    ViewFactory m_viewFactory;
    std::vector<Entry> m_docs;
};
