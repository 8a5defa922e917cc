// The symbol table editor's document, frame, tab strip and tab manager: every symbol table of
// the project (kinds 3000-3002, counted together as 3003) as a tab of one editor window, with
// page counting, jumping to a row, renaming tables, and find, replace and go-to.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <TableEditors/symbols/PdSymbolAccess.h>

class PdSymbolEditorView;

class PdTabSymBeam final : public PdTabBeam
{
public:
    int GetContextMenuId() override { return 248; }
};

class PdTabSYMManager final : public PdTabManager
{
public:
    PdTabSYMManager();
    Pd_ID m_TableId;

    UINT GetInsertErrorText() override { return 4709; }
    Pd_IDType GetObjectType() override { return 3003; }
    int GetEditorKind() override { return 4; }
    std::unique_ptr<CView> CreateView() override;
    int AddTab(const Pd_ID& id, int bActivate) override;
    int RefreshTabNames() override;
    void RenameTab(int nIndex, const CString& name) override;
    int CanRenameTab(int nIndex) override;
    BOOL CanSwitchTab(int nIndex) override;
    // Tables added or deleted elsewhere: the tabs are built again from the model.
    void UpdateTabSet() override;

    void ActivateTableById(const Pd_ID& id);
    LONG FindNext(int bInitialize, const void* pOptions);
    LONG Replace(int bInitialize, const void* pOptions);
    LONG ReplaceAll(const void* pOptions, WORD& count);
    LONG GoToRow(int nRow);
    PdSymbolEditorView* GetActiveSymView() const;
    // The document the views belong to when the host has none for their category.
    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }

private:
    PdSymLocation StartLocation();
    LONG FinishFind(PdSymLocation& location);
    CDocument* m_pDoc = nullptr;
};

class PdSymbolEditorDoc final : public PdDocument
{
public:
    PdSymbolEditorDoc();
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;
    int OnStartStatus(int nKind) override { return 1; }
    // The tab set follows the model before the views refresh.
    void NotifyViews(LPARAM lHint) override;
    void SelectObject(const PdNavigationTarget& target, int nFlag) override;
};

class PdSymbolEditorFrame final : public PdChildFrame
{
public:
    PdSymbolEditorFrame();
    ~PdSymbolEditorFrame() override;
    PdTabSYMManager m_TabManager;

    int GetEditorKind() override { return 4; }
    CWnd* GetClientWindow() override { return &m_TabManager; }
    int GetRulerHeightReduction() override { return 0; }

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;
};
