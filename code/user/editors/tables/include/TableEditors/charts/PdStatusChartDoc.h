// The status chart window: every status chart of the project (kinds 4000-4002, counted
// together as 4002) as a tab of one editor window, one PdStatusChartView per chart; the
// document prints the charts and starts chart status; the frame stops chart status when the
// window is closed; the tab manager renames charts and finds, replaces and goes to rows.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <TableEditors/charts/PdChartExec.h>

class PdStatusChartView;

class PdTabChtBeam final : public PdTabBeam
{
public:
    int GetContextMenuId() override { return 247; }
};

class PdTabCHTManager final : public PdTabManager
{
public:
    PdTabCHTManager();
    Pd_ID m_Id;

    UINT GetInsertErrorText() override { return 4709; }
    Pd_IDType GetObjectType() override { return PD_IDTYPE_CHART_KIND; }
    int GetEditorKind() override { return 3; }
    std::unique_ptr<CView> CreateView() override;
    int AddTab(const Pd_ID& id, int bActivate) override;
    int RefreshTabNames() override;
    void RenameTab(int nIndex, const CString& name) override;
    int CanRenameTab(int nIndex) override;
    BOOL CanSwitchTab(int nIndex) override;

    void ActivateChartById(const Pd_ID& id);
    LONG FindNext(int bInitialize, FIND_REPLACE_OPTIONS& options);
    LONG Replace(int bInitialize, FIND_REPLACE_OPTIONS& options);
    LONG ReplaceAll(FIND_REPLACE_OPTIONS& options, WORD& count);
    LONG GoToRow(int nRow);
    PdStatusChartView* GetActiveChartView() const;
    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }

private:
    CHT_FIND_LOCATION StartLocation();
    LONG ShowHit(const CHT_FIND_LOCATION& location);
    CDocument* m_pDoc = nullptr;
};

class PdStatusChartDoc final : public PdDocument
{
public:
    PdStatusChartDoc();
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    int OnStartStatus(int nKind) override;
    void SelectObject(const PdNavigationTarget& target, int nFlag) override;
    // Single Read from the main frame when no chart view has the command.
    void OnDebugSingleRead();
};

class PdStatusChartFrame final : public PdChildFrame
{
public:
    PdStatusChartFrame();
    ~PdStatusChartFrame() override;
    PdTabCHTManager m_TabManager;

    int GetEditorKind() override { return 3; }
    CWnd* GetClientWindow() override { return &m_TabManager; }
    BOOL DestroyWindow() override;
    void OnClose() override;
    // Stops chart status (the close box and the window's end); the status bar follows.
    void StopChartStatus();

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;
};
