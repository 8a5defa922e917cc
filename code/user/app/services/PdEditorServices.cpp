// The editors' host and symbol-table access of the main program: the editor framework's
// interfaces answered by the shell's helpers, the main frame and the executive interface.
#include <Plindora/services/PdEditorServices.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/find/PdFindData.h>
#include <Plindora/find/PdFindTarget.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>
#include <Plindora/app/PdWindowPlacement.h>

#include <DataBlockEditor/PdDBDocument.h>
#include <EditorFramework/PdDocument.h>
#include <EditorFramework/PdEditorHost.h>
#include <EditorFramework/PdTabManager.h>
#include <ProgramEditor/view/PdPEDocument.h>
#include <ProgramEditor/stl/PEStlParts.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecCht.h>
#include <Execgate/ExecSym.h>
#include <Execgate/ExecSys.h>
#include <Execgate/ExecTab.h>
#include <TableEditors/localvars/PdLocalVarTableView.h>
#include <TableEditors/charts/PdStatusChartDoc.h>
#include <TableEditors/charts/PdStatusChartView.h>
#include <TableEditors/symbols/PdSymbolAccess.h>
#include <TableEditors/xref/PdXRefDoc.h>
#include <TableEditors/xref/PdXRefViews.h>
#include <TableEditors/symbols/PdSymbolEditorDoc.h>
#include <TableEditors/symbols/PdSymbolEditorView.h>
#include <Regbroker/Regbroker.h>
#include <Online/PdStatusQuestions.h>
#include <ui/controls/CMenu.h>

#include <QMenu>
#include <QPointer>

namespace
{

// A find in the symbol tables asked without its options.
constexpr LONG kNoFindOptions = static_cast<LONG>(0xE0000B07);

// Null when the running application is not a PdPlindoraApp, so the result is tested before use.
PdPlindoraApp* App()
{
    return dynamic_cast<PdPlindoraApp*>(AfxGetApp());
}
// Looked up on each call and never cached, because the main window can come and go while the
// services stay installed.
CMainFrame* Frame()
{
    return App() ? dynamic_cast<CMainFrame*>(App()->m_pMainWnd) : nullptr;
}

// The find sheet's target for the symbol tables: the sheet's calls go to the symbol table
// editor's tab manager, which finds across all tables.
class PdSymbolFindTarget final : public CWnd, public PdFindTarget
{
public:
    // The tab manager is looked up for each call, so this target holds no pointer that could
    // outlive the symbol table window. Without a manager the search calls answer 0xA0000269.
    LONG FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        PdTabSYMManager* manager = Manager();
        return manager ? manager->FindNext(bChanged, &options) : static_cast<LONG>(0xA0000269);
    }
    LONG Replace(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        PdTabSYMManager* manager = Manager();
        return manager ? manager->Replace(bChanged, &options) : static_cast<LONG>(0xA0000269);
    }
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count) override
    {
        PdTabSYMManager* manager = Manager();
        return manager ? manager->ReplaceAll(&options, count) : static_cast<LONG>(0xA0000269);
    }
    LONG GoTo(int nNumber) override
    {
        PdTabSYMManager* manager = Manager();
        // A jump without a window has its own status, different from the one the search calls
        // return.
        return manager ? manager->GoToRow(nNumber) : static_cast<LONG>(0xA0000A28);
    }
    BOOL GetSelectedText(CString& text) override
    {
        // Two things can be missing here: the window's manager and an active view within it.
        // Either one gives FALSE and leaves the text alone.
        PdSymbolEditorView* view = Manager() ? Manager()->GetActiveSymView() : nullptr;
        return view ? view->GetFindText(text) : FALSE;
    }
    BOOL GetSelectedRange(int& first, int& last) override
    {
        PdSymbolEditorView* view = Manager() ? Manager()->GetActiveSymView() : nullptr;
        return view ? view->GetSelectedRows(first, last) : FALSE;
    }
    void GetRowRange(int& first, int& last) override
    {
        // Both ends are zeroed first, so a caller without a view gets 0 to 0 and not its old
        // values.
        first = last = 0;
        if (PdSymbolEditorView* view = Manager() ? Manager()->GetActiveSymView() : nullptr)
            view->GetAllRows(first, last);
    }

private:
    static PdTabSYMManager* Manager()
    {
        // Goes from the child frame of editor kind 4 to its client window; a client of another
        // class gives null, just like a closed editor.
        PdChildFrame* frame = PdChildFrame::FindByEditorKind(4);
        return frame ? dynamic_cast<PdTabSYMManager*>(frame->GetClientWindow()) : nullptr;
    }
};

// The find sheet's target for the table views that take the find kinds 2 (local variable
// table), 4 (status charts) and 7 to 10 (cross reference and usage maps): the sheet's calls
// go to the registered view, or to its tab manager where a match may lie in another tab.
// The view is held weakly: once its window is gone the target finds nothing.
class PdTableFindTarget final : public CWnd, public PdFindTarget
{
public:
    // Replaces the earlier registration. A null window or one that is not a grid view clears the
    // target, and later calls then find nothing.
    void SetView(CWnd* pView, int nKind)
    {
        m_pView = dynamic_cast<PdGridView*>(pView);
        // The widget is what tells whether the view still exists, so it must be taken from the
        // same view in the same step.
        m_pWidget = m_pView ? m_pView->GetWidget() : nullptr;
        m_nKind = nKind;
    }
    CWnd* GetView() override { return Live() ? m_pView : nullptr; }
    LONG FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        // The options arrive const; the chart and cross reference calls get this copy, so nothing
        // they do to it reaches the sheet's own options.
        FIND_REPLACE_OPTIONS copy = options;
        // The class of the view picks the editor here. Status charts are the exception: they are
        // asked through their tab manager, and only for the chart find kind.
        if (auto* vars = View<PdLocalVarTableView>())
            return vars->FindNext(bChanged, options);
        if (auto* charts = Charts())
            return charts->FindNext(bChanged, copy);
        if (auto* list = View<PdxRefView>())
            return list->FindNext(bChanged, copy);
        if (auto* usage = View<PdUsageView>())
            return usage->FindNext(bChanged, copy);
        return kNothingThere;
    }
    LONG Replace(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        FIND_REPLACE_OPTIONS copy = options;
        if (auto* vars = View<PdLocalVarTableView>())
            return vars->Replace(bChanged, options);
        if (auto* charts = Charts())
            return charts->Replace(bChanged, copy);
        // The cross reference is read-only.
        return kNothingThere;
    }
    // The number travels through a WORD of its own and is handed out whatever the status is. A
    // view that cannot replace leaves the count at 0 and the status at kNothingThere.
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count) override
    {
        count = 0;
        FIND_REPLACE_OPTIONS copy = options;
        WORD replaced = 0;
        LONG status = kNothingThere;
        if (auto* vars = View<PdLocalVarTableView>())
            status = vars->ReplaceAll(options, replaced);
        else if (auto* charts = Charts())
            status = charts->ReplaceAll(copy, replaced);
        count = replaced;
        return status;
    }
    LONG GoTo(int nNumber) override
    {
        if (auto* vars = View<PdLocalVarTableView>())
            return vars->GoToRow(nNumber);
        if (auto* charts = Charts())
            return charts->GoToRow(nNumber);
        // Row jumps in the cross reference go through the window's tab manager, whereas FindNext
        // asks the registered view itself.
        if (auto* xref = Live() ? dynamic_cast<PdTabxRefManager*>(PdTabManager::FromPane(m_pView)) : nullptr)
            return xref->GoToRow(nNumber);
        return static_cast<LONG>(0xA0000A28);
    }
    BOOL GetSelectedText(CString& text) override { return Live() ? m_pView->GetFindText(text) : FALSE; }
    BOOL GetSelectedRange(int& first, int& last) override
    {
        return Live() ? m_pView->GetSelectedRows(first, last) : FALSE;
    }
    void GetRowRange(int& first, int& last) override
    {
        first = last = 0;
        if (Live())
            m_pView->GetAllRows(first, last);
    }

private:
    static constexpr LONG kNothingThere = static_cast<LONG>(0xA0000269);
    // Must hold before m_pView is used. The pointer is null if no grid view was registered, and
    // the guarded widget turns null by itself when Qt destroys it, while m_pView keeps its old
    // address.
    bool Live() const { return m_pView != nullptr && !m_pWidget.isNull(); }
    // A view of another class gives null, so callers can try one view type after another.
    template <typename T> T* View() const { return Live() ? dynamic_cast<T*>(m_pView) : nullptr; }
    // The status charts search across their tabs through the window's tab manager.
    PdTabCHTManager* Charts() const
    {
        // The kind is tested first, so no other table view is taken for a chart even if its window
        // has a tab manager.
        if (m_nKind != PD_FIND_CHART || !Live())
            return nullptr;
        return dynamic_cast<PdTabCHTManager*>(PdTabManager::FromPane(m_pView));
    }

    // A plain pointer that does not own the view and does not notice its end; it is valid only
    // while Live() is true.
    PdGridView* m_pView = nullptr;
    // QPointer clears itself when the widget is deleted, which makes it the sign of life for
    // m_pView.
    QPointer<QWidget> m_pWidget;
    int m_nKind = 0;
};

// The find sheet's target for the program editor (kind 1) and the data block editor (kind 5):
// the sheet's calls go to the tab manager of the registered view, which shows a hit in
// another unit or page in its tab. The view is held weakly: once its window is gone the
// target finds nothing.
class PdEditorFindTarget final : public CWnd, public PdFindTarget
{
public:
    // Takes any window, unlike the table target; whether it is a PdView is decided at each call
    // that needs one.
    void SetView(CWnd* pView)
    {
        m_pView = pView;
        m_pWidget = pView ? pView->GetWidget() : nullptr;
    }
    CWnd* GetView() override { return Live() ? m_pView : nullptr; }
    LONG FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        // The class of the pane's tab manager decides between program and data block editor, so
        // the find kind need not be stored. Without either manager the call answers kNothingThere.
        if (auto* program = Program())
            return program->Find(bChanged, options);
        if (auto* pages = Pages())
            return pages->FindNext(bChanged, options);
        return kNothingThere;
    }
    LONG Replace(int bChanged, const FIND_REPLACE_OPTIONS& options) override
    {
        if (auto* program = Program())
            return program->Replace(bChanged, options);
        if (auto* pages = Pages())
            return pages->Replace(bChanged, options);
        return kNothingThere;
    }
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count) override
    {
        // The count is cleared before any manager is asked, so a target whose window is gone
        // reports 0 replacements.
        count = 0;
        WORD replaced = 0;
        LONG status = kNothingThere;
        if (auto* program = Program())
            status = program->ReplaceAll(options, replaced);
        else if (auto* pages = Pages())
            status = pages->ReplaceAll(options, replaced);
        count = replaced;
        return status;
    }
    LONG GoTo(int nNumber) override
    {
        if (auto* program = Program())
            return program->GoTo(nNumber);
        if (auto* pages = Pages())
            return pages->GoToLine(nNumber);
        return static_cast<LONG>(0xA0000A28);
    }
    // Selections and row ranges come from the registered view itself; only searching, replacing
    // and jumping go through the tab manager.
    BOOL GetSelectedText(CString& text) override { return View() ? View()->GetFindText(text) : FALSE; }
    BOOL GetSelectedRange(int& first, int& last) override
    {
        return View() ? View()->GetSelectedRows(first, last) : FALSE;
    }
    void GetRowRange(int& first, int& last) override
    {
        first = last = 0;
        if (PdView* view = View())
            view->GetAllRows(first, last);
    }

private:
    static constexpr LONG kNothingThere = static_cast<LONG>(0xA0000269);
    // The same rule as in the table target: the widget guards the plain pointer, and the accessors
    // below test it before they touch m_pView.
    bool Live() const { return m_pView != nullptr && !m_pWidget.isNull(); }
    PdView* View() const { return Live() ? dynamic_cast<PdView*>(m_pView) : nullptr; }
    PdEditorTabManager* Program() const
    {
        // FromPane finds the manager that holds the view. The cast gives null for a data block
        // window, which lets the caller go on to Pages().
        return Live() ? dynamic_cast<PdEditorTabManager*>(PdTabManager::FromPane(m_pView)) : nullptr;
    }
    PdDBTabManager* Pages() const
    {
        return Live() ? dynamic_cast<PdDBTabManager*>(PdTabManager::FromPane(m_pView)) : nullptr;
    }

    CWnd* m_pView = nullptr;
    QPointer<QWidget> m_pWidget;
};

// Holds no state of its own. Calls that need the main frame look it up each time, so the host can
// be installed before there is a frame; until then its commands do nothing and its questions get a
// neutral answer such as 0, FALSE or an empty text.
class PdAppEditorHost final : public PdEditorHost
{
public:
    void ReportError(UINT nTextId, LONG status) override
    {
        // "No project is current" is never reported by the shell: an editor that refreshes
        // while its project closes hears it.
        if (status != PD_NO_PROJECT)
            PdReportError(nTextId, status);
    }
    int IsProgramStatusOn() override { return PdIsProgramStatusOn(); }
    int IsChartStatusOn() override { return PdIsChartStatusOn(); }
    CString GetChosenInstruction() override { return PdGetChosenInstruction(); }
    LONG ProgramStatusOff() override { return POU_StatusOff(); }
    LONG ChartStatusOff() override { return CHT_StatusOff(nullptr); }
    int IsExecutionStatusOn() override { return PdIsExecutionStatusOn(); }
    BOOL ConfirmTimeStamp(BOOL bExecutionStatus, const SYSTEMTIME& plcCreated, const SYSTEMTIME& plcModified) override
    {
        return PdConfirmTimestampMismatch(Frame(), bExecutionStatus, plcCreated, plcModified);
    }
    BOOL EnterPassword(CString& password) override { return PdAskControllerPassword(Frame(), password); }
    int GetProgrammingMode() override { return PdGetProgrammingMode(); }
    int GetEditor() override { return PdGetEditor(); }
    int IsInPrintPreview() override { return PdIsInPrintPreview(); }
    WORD GetObjectCount(Pd_IDType type) override { return PdGetObjectCount(type); }
    Pd_ID GetObjectId(Pd_IDType type, WORD n) override { return PdGetObjectId(type, n); }
    WORD GetObjectOffset(const Pd_ID& id, Pd_IDType kind) override
    {
        // The model counts offsets within one concrete type; the symbol tables are counted
        // together (3003), so their position is found among the ids of the kind.
        if (kind != 3003)
            return PdGetObjectOffset(id, kind);
        // Counts through the ids of the kind until one has the same key. If the ids are A, B and
        // C, B gives 1. An id that matches none gives 0, which is also the position of the first
        // table.
        const WORD count = PdGetObjectCount(kind);
        for (WORD i = 0; i < count; ++i)
            if (Pd_ID::CompareKeys(PdGetObjectId(kind, i), id) == 0)
                return i;
        return 0;
    }
    CString GetObjectName(const Pd_ID& id) override { return PdGetObjectName(id); }
    int GetObjectCategory(const Pd_ID& id) override { return PdGetObjectCategory(id); }
    int CanDelete(const Pd_ID& id) override { return PdCanDelete(id); }
    // Import and export run through the frame's file commands, so without a frame the answer is 0
    // and the helper is not asked.
    int CanImport(const Pd_ID& id) override { return Frame() ? PdCanImport(id) : 0; }
    int CanExport(const Pd_ID& id) override { return Frame() ? PdCanExport(id) : 0; }
    void ImportObject(Pd_IDType type) override
    {
        if (CMainFrame* frame = Frame())
            frame->File().ImportObject(type);
    }
    void ExportObject(const Pd_ID& id) override
    {
        if (CMainFrame* frame = Frame())
            frame->File().ExportObject(id);
    }
    BOOL ShowPrintPreview(int nComponent) override
    {
        // The main frame's preview, from the asking document's component on.
        CMainFrame* frame = Frame();
        if (!frame)
            return FALSE;
        frame->File().OnFilePrintPreview(nComponent);
        // The answer is taken from the view that exists after the command, so a preview that did
        // not come up is reported as FALSE.
        return frame->File().GetPreviewView() != nullptr;
    }
    int CanCopy(const Pd_ID& id) override { return PdCanCopy(id); }
    int CanCut(const Pd_ID& id) override { return PdCanCut(id); }
    LONG InsertObject(Pd_IDType type, Pd_ID& id) override { return TAB_Insert(type, id); }
    LONG SetObjectName(const Pd_ID& id, const CString& name) override { return TAB_SetName(id, name); }
    LONG GetObjectNameStatus(const Pd_ID& id, CString& name) override { return TAB_GetName(id, name); }
    LONG IsObjectPasteAvailable(Pd_IDType type, int& available) override
    {
        return TAB_IsPasteAvailable(type, available);
    }
    void DeleteProjectObject(const Pd_ID& id) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().DeleteProjectObject(id);
    }
    void CutObject(const Pd_ID& id) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().CutObject(id);
    }
    void RefreshObject(const Pd_ID& id) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().OnObjectChanged(id);
    }
    CDocument* GetEditorDocument(int nCategory) override
    {
        // The shell numbers its editor documents by template: 0 program, 1 data block,
        // 2 status chart, 3 symbol table, 4 cross reference.
        static const int slotOfCategory[5] = {0, 1, 2, 3, 4};
        // Categories outside 0 to 4 give null before the table is indexed. The array size and the
        // bound 5 belong together and must change together.
        return App() && nCategory >= 0 && nCategory < 5 ? App()->GetEditorDocument(slotOfCategory[nCategory]) : nullptr;
    }
    LRESULT SendToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        CMainFrame* frame = Frame();
        return frame ? frame->SendMessage(nMsg, wParam, lParam) : 0;
    }
    void PostToMainFrame(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (CMainFrame* frame = Frame())
            frame->PostMessage(nMsg, wParam, lParam);
    }
    int ReadInt(int nKey, LPCSTR name, int nDefault) override
    {
        // Keys from 100 up name a placement key directly, lower ones are shifted by 10: 104 opens
        // key 4, and 4 opens key 14. Without a key the caller's default is returned.
        CRegDeclKey* key = nKey >= 100 ? PdGetWindowPlacementKey(nKey - 100) : PdGetWindowPlacementKey(nKey + 10);
        return key ? key->ReadIntValue(name, nDefault) : nDefault;
    }
    void WriteInt(int nKey, LPCSTR name, int nValue) override
    {
        // The mapping must stay the same as in ReadInt, or a stored value would not be found
        // again. Without a key the value is dropped.
        CRegDeclKey* key = nKey >= 100 ? PdGetWindowPlacementKey(nKey - 100) : PdGetWindowPlacementKey(nKey + 10);
        if (key)
            key->WriteIntValue(name, nValue);
    }
    int ReadDebugSwitch(LPCSTR name) override
    {
        CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
        // A switch that is not in the registry, or a missing registry object, counts as 0.
        return machine ? machine->m_Product.m_Version.m_Debug.ReadIntValue(name, 0) : 0;
    }
    void SaveTabStripWidth(int nEditorKind, int nWidth) override
    {
        if (App())
            App()->SetTabWidth(nEditorKind, nWidth);
    }
    int HasMainFrame() override { return Frame() ? 1 : 0; }
    void CopyObject(const Pd_ID& id) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().CopyObject(id);
    }
    // The type is not used: the frame's own paste command gets no type and settles for itself what
    // is pasted.
    void PasteObject(Pd_IDType) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().PasteObject();
    }
    void SetPaneText(UINT nPaneId, const CString& text) override
    {
        if (CMainFrame* frame = Frame())
            frame->SetPaneTextById(nPaneId, text);
    }
    // Routes a find registration by kind. Symbol tables, table views and the program and data
    // block editors each get a target object that forwards to the right tab manager or view; other
    // windows are registered as they are. The targets are static, so their addresses stay valid
    // after the call, and each serves just the window registered last.
    void SetFindTarget(CWnd* pWnd, int nKind) override
    {
        static PdSymbolFindTarget symbols;
        if (nKind == PD_FIND_SYMBOLS)
        {
            // The window passed in is not used: the symbol target finds the editor by itself on
            // each call.
            PdFindData registration(&symbols, nKind);
            return;
        }
        // The table views are reached through a target of their own.
        static PdTableFindTarget tables;
        // Every kind from PD_FIND_CROSS_REFERENCE up lands here, so a new kind with a higher
        // number would be sent to the table target too. The symbol test above has to come first
        // for the same reason.
        if (nKind == PD_FIND_LOCAL_VARS || nKind == PD_FIND_CHART || nKind >= PD_FIND_CROSS_REFERENCE)
        {
            // The view is set before the registration, so the target already points at the new
            // window when it is announced.
            tables.SetView(pWnd, nKind);
            PdFindData registration(&tables, nKind);
            return;
        }
        static PdEditorFindTarget editors;
        // A null window skips this branch and is registered directly below, leaving the editor
        // target's last view as it was.
        if ((nKind == PD_FIND_PROGRAM || nKind == PD_FIND_DATA_BLOCK) && pWnd != nullptr)
        {
            editors.SetView(pWnd);
            PdFindData registration(&editors, nKind);
            return;
        }
        PdFindData registration(pWnd, nKind);
    }
    void ShowFindPage(BOOL bReplace) override
    {
        if (CMainFrame* frame = Frame())
            frame->Edit().ShowFindSheet(bReplace ? 1 : 0);
    }
    void TranslateMenu(CMenu* pMenu, BOOL bStatusChart) override
    {
        // The frame translates Qt menus, so the wrapper must exist and already have its QMenu;
        // otherwise the menu is left as it is.
        if (CMainFrame* frame = Frame(); frame && pMenu && pMenu->GetQMenu())
            frame->TranslateMenu(pMenu->GetQMenu(), bStatusChart);
    }
    CString GetCommandText(UINT nId) override
    {
        CString text;
        // Without a frame the text stays empty.
        if (CMainFrame* frame = Frame())
            frame->GetCommandText(nId, 0, text);
        return text;
    }
    // The fields are copied whatever the status says, so the caller has to look at the status
    // before it uses the placement.
    LONG LoadPlacement(int nEditorKind, PdEditorPlacement& placement) override
    {
        PdWindowPlacement stored;
        const LONG status = PdReadWindowPlacement(nEditorKind, stored);
        placement.visible = stored.visible;
        placement.minimized = stored.minimized;
        placement.maximized = stored.maximized;
        placement.x = stored.x;
        placement.y = stored.y;
        placement.width = stored.width;
        placement.height = stored.height;
        return status;
    }
    // Mirrors LoadPlacement field by field. A field added to one must be added to the other, or it
    // is lost between saving and loading.
    LONG SavePlacement(int nEditorKind, const PdEditorPlacement& placement) override
    {
        PdWindowPlacement stored;
        stored.visible = placement.visible;
        stored.minimized = placement.minimized;
        stored.maximized = placement.maximized;
        stored.x = placement.x;
        stored.y = placement.y;
        stored.width = placement.width;
        stored.height = placement.height;
        return PdWriteWindowPlacement(nEditorKind, stored);
    }
    std::array<BYTE, 5> LoadWindowOrder() override { return PdLoadEditorWindowOrder(); }
    CRect GetFreeClientRect() override
    {
        CMainFrame* frame = Frame();
        // Without a frame the rectangle is empty, so callers must be ready for one with no area.
        return frame ? frame->GetFreeClientRect() : CRect();
    }
    LONG GetNamesFromType(DWORD mask, EXSymbolsVector& names) override
    {
        return SYM_GetNamesFromType(static_cast<DATA_TYPE_MASK>(mask), names);
    }
};

// The editors' rectangle and the model's are separate types, so the four corners are copied one by
// one; the conversion neither orders nor checks them.
SYM_RECTANGLE ToModel(const PdSymRect& r)
{
    SYM_RECTANGLE m;
    m.startColumn = r.startColumn;
    m.startRow = r.startRow;
    m.endColumn = r.endColumn;
    m.endRow = r.endRow;
    return m;
}

void FromModel(const SYM_RECTANGLE& m, PdSymRect& r)
{
    r.startColumn = m.startColumn;
    r.startRow = m.startRow;
    r.endColumn = m.endColumn;
    r.endRow = m.endRow;
}

// Passes the symbol editor's calls on to the model and returns the model's status unchanged. The
// work done here is translation: rectangles and locations are copied between the two sides' types,
// and plain numbers are cast to the model's masks and orders.
class PdAppSymbolAccess final : public PdSymbolAccess
{
public:
    LONG GetNumberRows(const Pd_ID& t, WORD& count) override { return SYM_GetNumberRows(t, count); }
    LONG GetRow(const Pd_ID& t, WORD row, SYM_ELEMENT& e) override { return SYM_GetRow(t, row, e); }
    LONG SetRow(const Pd_ID& t, WORD row, const SYM_ELEMENT& e) override { return SYM_SetRow(t, row, e); }
    LONG SetName(const Pd_ID& t, WORD row, const CString& s) override { return SYM_SetName(t, row, s); }
    LONG SetValue(const Pd_ID& t, WORD row, const CString& s) override { return SYM_SetValue(t, row, s); }
    LONG SetDataType(const Pd_ID& t, WORD row, const CString& s) override { return SYM_SetDataType(t, row, s); }
    LONG SetComment(const Pd_ID& t, WORD row, const CString& s) override { return SYM_SetComment(t, row, s); }
    LONG GetTypesForRow(const Pd_ID& t, WORD row, CString& types) override { return SYM_GetTypesForRow(t, row, types); }
    LONG InsertRow(const Pd_ID& t, WORD row, WORD count) override { return SYM_InsertRow(t, row, count); }
    LONG DeleteRow(const Pd_ID& t, WORD row, WORD count) override { return SYM_DeleteRow(t, row, count); }
    // The model works on a converted copy, so r comes back as it was passed in. Cutting, copying
    // and pasting below do the same, and pasting reports its result through count.
    LONG DeleteRect(const Pd_ID& t, PdSymRect& r) override
    {
        SYM_RECTANGLE m = ToModel(r);
        return SYM_DeleteRect(t, m);
    }
    LONG CutRect(const Pd_ID& t, PdSymRect& r) override
    {
        SYM_RECTANGLE m = ToModel(r);
        return SYM_CutRect(t, m);
    }
    LONG CopyRect(const Pd_ID& t, PdSymRect& r) override
    {
        SYM_RECTANGLE m = ToModel(r);
        return SYM_CopyRect(t, m);
    }
    LONG PasteRect(const Pd_ID& t, PdSymRect& r, WORD& count) override
    {
        SYM_RECTANGLE m = ToModel(r);
        return SYM_PasteRect(t, m, count);
    }
    LONG IsPasteAvailable(int& available) override { return SYM_IsPasteAvailable(&available); }
    LONG IsUndoAvailable(const Pd_ID& t, int& available) override { return SYM_IsUndoAvailable(t, available); }
    // Here the rectangle is a result: nothing is passed in from changed, and the model's rectangle
    // is copied out after the call whatever the status.
    LONG Undo(const Pd_ID& t, PdSymRect& changed, LONG& option) override
    {
        SYM_RECTANGLE m;
        // The option goes through a local of the model's type, since a LONG reference cannot stand
        // in for it.
        SYM_UNDO_OPTION o = 0;
        const LONG status = SYM_Undo(t, m, o);
        FromModel(m, changed);
        option = o;
        return status;
    }
    LONG Sort(const Pd_ID& t, int order) override { return SYM_Sort(t, static_cast<SORT_ORDER>(order)); }
    // The options come as an untyped pointer, so the caller must pass a FIND_REPLACE_OPTIONS; the
    // cast below cannot check it. The location goes in as a start and comes back as the model left
    // it.
    LONG SetFindOptions(const void* pOptions, PdSymLocation& location) override
    {
        // Asking without options is answered before the pointer is used, and the location stays as
        // it was.
        if (!pOptions)
            return kNoFindOptions;
        SYM_FIND_LOCATION l;
        l.id = location.table;
        l.row = location.row;
        l.column = location.column;
        const LONG status = SYM_SetFindOptions(*static_cast<const FIND_REPLACE_OPTIONS*>(pOptions), l);
        location.table = l.id;
        location.row = l.row;
        location.column = l.column;
        return status;
    }
    // Find and Replace differ only in the model function they hand to Locate. They carry just a
    // location; the options go to the model separately, through SetFindOptions.
    LONG Find(PdSymLocation& location) override { return Locate(location, SYM_Find); }
    LONG Replace(PdSymLocation& location) override { return Locate(location, SYM_Replace); }
    LONG ReplaceAll(WORD& count) override { return SYM_ReplaceAll(count); }
    LONG LoadSymbolTable(const Pd_ID& t) override { return SYM_LoadSymbolTable(t); }
    LONG SaveSymbolTable(const Pd_ID& t) override { return SYM_SaveSymbolTable(t); }
    LONG InsertSymbol(const Pd_ID& t, const SYM_ELEMENT& e) override { return SYM_InsertSymbol(t, e); }
    LONG FindSymbol(const CString& key, Pd_ID& t, WORD& row) override { return SYM_FindSymbol(key, t, row); }
    LONG ValSym(DWORD mask, SYM_ELEMENT& e) override { return SYM_ValSym(static_cast<DATA_TYPE_MASK>(mask), e); }
    LONG GetNamesFromType(DWORD mask, EXSymbolsVector& symbols) override
    {
        return SYM_GetNamesFromType(static_cast<DATA_TYPE_MASK>(mask), symbols);
    }
    LONG GetDataTypes(DWORD mask, std::vector<std::pair<CString, DWORD>>& types) override
    {
        CStringArray names;
        CUIntArray numbers;
        const LONG status = SYS_GetDataTypes(static_cast<DATA_TYPE_MASK>(mask), names, numbers);
        // The caller's list is emptied even when the model reports a failure, so old entries do
        // not survive the call.
        types.clear();
        // The model returns names and numbers in two parallel arrays. Stopping at the shorter one
        // keeps both indexes in range: three names and two numbers give two pairs.
        for (int i = 0; i < names.GetSize() && i < numbers.GetSize(); ++i)
            types.emplace_back(names[i], numbers[i]);
        return status;
    }

private:
    // Copies the location into the model's type, runs the given function and copies the result
    // back. This happens for a failing status too, so a caller that needs its start position must
    // keep its own copy.
    static LONG Locate(PdSymLocation& location, long (*fn)(SYM_FIND_LOCATION&))
    {
        SYM_FIND_LOCATION l;
        l.id = location.table;
        l.row = location.row;
        l.column = location.column;
        const LONG status = fn(l);
        location.table = l.id;
        location.row = l.row;
        location.column = l.column;
        return status;
    }
};

} // namespace

// Must run before an editor asks for its host or its symbol access.
void PdInstallEditorServices()
{
    // Both objects are handed over by address and so must outlive this call. As function statics
    // they are created once, and a repeated install passes the same ones.
    static PdAppEditorHost host;
    static PdAppSymbolAccess symbols;
    PdSetEditorHost(&host);
    PdSetSymbolAccess(&symbols);
    // The program editor's network rows show statement lists, their status columns and the
    // symbol information table with the statement-list parts.
    PERegisterStlParts();
}

std::unique_ptr<PdMultiDocTemplate> PdMakeSymbolTableTemplate()
{
    // The template gets factories, not finished objects: each run of a lambda makes a new
    // document, frame or view, owned by the unique_ptr it returns.
    return std::make_unique<PdMultiDocTemplate>(
        264, [] { return std::make_unique<PdSymbolEditorDoc>(); },
        [] { return std::make_unique<PdSymbolEditorFrame>(); }, [] { return std::make_unique<CView>(); });
}

std::unique_ptr<PdMultiDocTemplate> PdMakeDataBlockTemplate()
{
    // Built like the symbol table template, with the data block editor's document and frame and a
    // plain CView.
    return std::make_unique<PdMultiDocTemplate>(
        104, [] { return std::make_unique<PdDBDocument>(); }, [] { return std::make_unique<PdDBFrame>(); },
        [] { return std::make_unique<CView>(); });
}
