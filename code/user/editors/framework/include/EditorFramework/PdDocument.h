// PdDocument and PdChildFrame: the common document and MDI child frame of every editor
// window. The document carries the editor's print state and passes hints, pending-edit
// commits and status starts to its views; the frame keeps the ruler above its client window,
// remembers its placement per editor kind, and hides instead of closing.
#pragma once

#include <EditorFramework/PERulerCtrl.h>
#include <EditorFramework/PdEditorHost.h>
#include <PrintView/PdPrintOptions.h>
#include <ui/windows/CDocView.h>

#include <functional>

class PdTabManager;
class PdView;

// A place in an editor that another editor asks to be shown (message 0x8045): kind 0-2 the
// program editor in LAD, STL or FBD, 3 a symbol table row, 4 a status chart, 5 the data block.
struct PdNavigationTarget
{
    int kind = 0;
    int flag = 0;
    Pd_ID id;
    LONG network = 0;
    LONG row = 0;
    LONG column = 0;
};

// Whether the application's print options ask for everything: the print-everything flag,
// or no choice at all (no print dialog has chosen yet, as in a preview opened first).
BOOL PdAppPrintsAll(const PdPrintOptions& options);

class PdDocument : public CDocument
{
public:
    PdDocument();
    ~PdDocument() override;

    PdPrintOptions m_PrintOptions;
    std::vector<LONG> m_TabPageCounts;
    std::vector<PdView*> m_TabPrintViews; // not owned
    int m_bPrinting = 0;
    int m_nPreviewComponent = 6;

    virtual WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                                 CPrintInfo* pInfo)
    {
        return 0;
    }
    virtual void PrintPage(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void BeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void EndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void SetPrinting(int bPrinting) { m_bPrinting = bPrinting; }
    virtual int IsPrinting() { return m_bPrinting; }
    virtual int IsColorOutput();
    // Chooses what the preview prints and counts its pages on the device given with
    // SetPrintPageDevice (a preview page of the current page setup when none was given).
    virtual void SetPrintPageRange(CPrintInfo* pInfo);
    virtual void ResetPrintOptions();
    virtual LONG GetActiveTabPageOffset();
    virtual void NotifyViews(LPARAM lHint);
    virtual void RefreshTabManager();
    virtual void NotifyFontChange() { NotifyViews(17); }
    virtual int OnStartStatus(int nKind) { return 0; }
    virtual int CommitViewEdits();
    virtual void OnProjectEvent(int nValue) {}
    virtual void SelectObject(const PdNavigationTarget& target, int nFlag) {}
    // File > Print Preview (33266) while the document's frame is active: the preview of its
    // component, from the active view of its tab manager; nothing without one.
    void OnPrintPreview();
    // During print preview the page headers number the pages within the component: page
    // nPage of the sum of the tabs' page counts.
    void ShowPreviewPageNumber(UINT nPage);
    // The device the next page ranges are counted on (not owned; null: a preview page).
    void SetPrintPageDevice(CDC* pDC) { m_pPrintPageDC = pDC; }

    // The tab manager of the document's views (null when none).
    PdTabManager* GetTabManager() const;
    // The views of the document that are printable views.
    std::vector<PdView*> GetPdViews() const;
    // The printable rectangle for page counting (the printer's page in device pixels).
    void SetPrintableRect(const CRect& rect) { m_printableRect = rect; }
    // The frame that shows the document (set when the frame builds its client area).
    void SetFrame(class PdChildFrame* pFrame) { m_pFrame = pFrame; }
    class PdChildFrame* GetFrame() const { return m_pFrame; }

protected:
    // Prints the page pInfo names of the tab whose pages hold it (the tabs' page counts and
    // views as CountPrintPages left them).
    void PrintTabPage(CDC* pDC, CPrintInfo* pInfo);
    // What a document of tables prints, its tables being the print options' list nList: with
    // the application's print-everything every table of the project (count, idOf) and, when
    // there is one only, all its rows (rowsOf; false when it reported that it could not count
    // them); else the application's choice. False when the rows could not be counted.
    bool ChooseTablePrintRange(std::size_t nList, const std::function<WORD()>& count,
                               const std::function<Pd_ID(WORD)>& idOf,
                               const std::function<bool(const Pd_ID&, WORD&)>& rowsOf);

private:
    CRect m_printableRect;
    CDC* m_pPrintPageDC = nullptr;
    class PdChildFrame* m_pFrame = nullptr;
};

class PdChildFrame : public CMDIChildWnd
{
public:
    PdChildFrame();
    ~PdChildFrame() override;

    PERulerCtrl m_Ruler;
    int m_bRulerVisible = 1;
    int m_bShown = 0;

    virtual int GetEditorKind() { return 0; }
    virtual CWnd* GetClientWindow() { return nullptr; }

    // The live editor frame of an editor kind (1-5), null when none.
    static PdChildFrame* FindByEditorKind(int nKind);
    virtual int GetRulerHeightReduction() { return 0; }

    // Creates the ruler (id 1000) with its horizontal offset 0.
    int CreateRuler();
    // Shows or hides the frame (hiding switches off the status that runs in it).
    BOOL ShowChildWindow(int nCmdShow);
    void ActivateFindTarget();
    // Reads the stored placement and gives the frame its position, size and visibility.
    void ApplyStoredPlacement();
    // Stores the placement for the editor kind.
    void StorePlacement();
    // The close box: hide, and bring up another shown editor.
    void OnSysClose();
    // Lays out the ruler and the client window.
    void RecalcFrameLayout();
    // The widget the client window and the ruler are children of.
    QWidget* GetClientParent() const { return m_pClient; }
    int GetRulerHeight() const;

    BOOL OnCreateClient(CDocument* pDoc) override;
    BOOL OnCmdMsg(UINT nID, CCmdUI* pCmdUI) override;
    BOOL DestroyWindow() override;
    void OnClose() override { OnSysClose(); }

protected:
    // Derived frames make their client window here (the tab manager and its views).
    virtual BOOL CreateClientWindow(CDocument* pDoc) { return FALSE; }
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    QWidget* m_pClient = nullptr; // owned by the frame's widget
};

// Frames of the kinds whose status is switched off when they hide.
class PdPEFrame;
class PdStatusChartFrame;
