// The cross reference window: the list of references, the byte and bit usage maps and, in
// edit-in-RUN mode, the edge usage map, each a tab of one editor window.
#pragma once

#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdTabManager.h>
#include <TableEditors/xref/PdXRefExec.h>

class PdTabXRefBeam final : public PdTabBeam
{
};

class PdTabxRefManager final : public PdTabManager
{
public:
    explicit PdTabxRefManager(IPdXRefExec* pExec = nullptr);
    Pd_ID m_Id;

    UINT GetInsertErrorText() override { return 4708; }
    int GetEditorKind() override { return 5; }
    // The edge tab comes with edit-in-RUN mode and goes with it.
    void UpdateTabSet() override;

    // Adds a view tab of the window (list, byte, bit or edge usage).
    BOOL AddViewTab(std::unique_ptr<CView> pView, UINT nTitleId);
    LONG GoToRow(int nRow);
    void SetDocument(CDocument* pDoc) { m_pDoc = pDoc; }

private:
    CDocument* m_pDoc = nullptr;
    IPdXRefExec* m_pExec;
};

class PdxRefDoc final : public PdDocument
{
public:
    PdxRefDoc();
    int OnStartStatus(int nKind) override { return 1; }
    WORD CountPrintPages(int nLeft, int nTop, int nRight, int nBottom, CDC* pDC, PdPrintOptions& options,
                         CPrintInfo* pInfo) override;
    void SetPrintPageRange(CPrintInfo* pInfo) override;
    void PrintPage(CDC* pDC, CPrintInfo* pInfo) override;

    // The tabs to print, in tab order: the list, the byte, bit and edge usage.
    std::array<int, 4> m_bPrintTabs{1, 0, 0, 0};
};

class PdxRefFrame final : public PdChildFrame
{
public:
    explicit PdxRefFrame(IPdXRefExec* pExec = nullptr);
    ~PdxRefFrame() override;
    PdTabxRefManager m_TabManager;

    int GetEditorKind() override { return 5; }
    CWnd* GetClientWindow() override { return &m_TabManager; }

protected:
    BOOL CreateClientWindow(CDocument* pDoc) override;

private:
    IPdXRefExec* m_pExec;
};
