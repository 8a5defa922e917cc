// PECodeGraphicsCtrl: the part control that shows and edits the code of one LAD or FBD network
// in the program editor view. It keeps no copy of the network: every paint, query and edit
// builds short-lived metrics, line table, cursors and a cell matrix bound to the POU, the
// network and this window, and goes through the model.
#pragma once

#include <ProgramEditor/parts/PEBase.h>
#include <ProgramEditor/graphics/PECodeGraphicsSelection.h>
#include <ProgramEditor/view/PEDropTarget.h>
#include <ProgramEditor/graphics/PEGraphicsBase.h>
#include <ProgramEditor/graphics/PEToolTipData.h>

#include <ExecgateInterfaces/GridRecords.h>
#include <ui/windows/CWnd.h>
#include <ui/services/ZelDragDrop.h>

#include <functional>
#include <memory>

class CMenu;
class PEGraphicsOperandEditor;
class PEInstructionList;
class PEToolTip;

// What an element drag carries, in a private format of its own: the POU, the network, the
// cell, the instruction and a drag id that names the drag within this process.
struct PE_DRAG_RECORD
{
    LONG pouType = 0;
    WORD pouOffset = 0;
    WORD network = 0;
    BYTE row = 0;
    BYTE column = 0;
    WORD instruction = 0;
    WORD variant = 0;
    DWORD dragId = 0;

    std::string ToBytes() const;
    static BOOL FromBytes(const std::string& bytes, PE_DRAG_RECORD& record);
};

class PECodeGraphicsCtrl : public CWnd, public PECodeBaseCtrl, public IPEDropHandler
{
public:
    PECodeGraphicsCtrl();
    ~PECodeGraphicsCtrl() override;

    // Creation and life.
    BOOL Create(CWnd* pParent, UINT nID) override;
    BOOL Initialize(Pd_ID pouId, int row, int network) override;
    void Destroy() override;

    // The part-control interface.
    BOOL IsReadOnly() override;
    void SetPouId(Pd_ID id) override;
    void SetNetwork(short network) override;
    CWnd* GetHostWnd() override { return GetParent(); }
    void SetActive(BOOL active) override;
    void ShowStatus() override;
    void SetPosition(RECT* pRect, RECT* pVisibleOut, const RECT* pClip) override;
    BOOL Commit() override;
    int GetHeight(BOOL forPrint) override;
    int GetWidth() override;
    RECT* GetCursorRect(RECT* pOut) override;
    POINT* GetCursorPoint(POINT* pOut) override;
    BOOL PlaceCursor(int x, int y) override;
    BOOL CanUndo() override;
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
    void InsertInstruction(int instruction, int variant) override;
    BOOL GetSelectedText(CString* pOut) override;
    void ShowBookmark(int y) override { (void)y; }
    void GetCursorLocation(short* pNetwork, int* pKind, int* pRow, int* pColumn, int* pLength) override;
    void SetCursorLocation(int row, int column, int length) override;
    RECT* ShowLocation(RECT* pOut, int network, int row, int column, int length) override;
    BOOL HitTestLocation(int network, int x, int y, int* pRow, int* pColumn) override;
    BOOL HasProgramStatus() override { return TRUE; }
    int UpdateStatusBar() override;
    void GetPositionText(CString* pOut) override;
    void Draw(CDC* pDC) override;
    int PrintRows(CDC* pDC, int first, int last) override;
    int GetPrintRowCount() override;
    int GetPrintRowHeight(CDC* pDC, int row) override;
    int GetPrintHeight(CDC* pDC) override
    {
        (void)pDC;
        return GetHeight(TRUE);
    }
    void Repaint() override { Refresh(); }

    // Keyboard.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int BeginOperandEdit(BOOL fromKeyboard, int x, int y);
    void SelectSymbolAtCursor();

    // Mouse, selection, drag and drop.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pData, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* pData, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave() override;
    void DragElement(GRID_CELL_LOCATION cell);
    void DragOperandText(GRID_OPERAND_LOCATION location);
    int UpdateToolTip(UINT flags, int x, int y);

    // Painting and focus.
    void OnPaint() override;
    void DrawNetwork(CDC* pDC);
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // Operand commands, context menu and help.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL IsOperandAtCursor(DWORD& flags, DWORD& flags2);
    DWORD OnContextHelp();

    // Refresh: update the window, then invalidate all of it.
    void Refresh();
    int GetHScroll() const { return m_nHScroll; }
    void SetHScroll(int hScroll) { m_nHScroll = hScroll; }
    PEGraphicsOperandEditor* GetOperandEditor() const { return m_pOperandEditor.get(); }
    PEInstructionList* GetInstructionList() const { return m_pInstructionList.get(); }
    PECodeGraphicsSelection& GetSelection() { return m_selection; }
    PEToolTip* GetToolTip() const { return m_pToolTip.get(); }
    PEToolTipData& GetToolTipData() { return m_toolTipData; }
    BOOL IsLad() const { return m_nKind == PE_KIND_LAD; }
    BOOL IsFbd() const { return m_nKind == PE_KIND_FBD; }

    // Runs an element or text drag to its end and answers the effect; the program's is the
    // desktop's drag loop, tests put their own in its place.
    using DragRunner = std::function<DROPEFFECT(PECodeGraphicsCtrl*, COleDataSource&, DROPEFFECT)>;
    static DragRunner SetDragRunner(DragRunner runner);
    // The format of element drags and of instruction drags out of the instruction tree.
    static UINT ElementDragFormat();
    static UINT InstructionDragFormat();
    // The record of the drag under way in this process (dragId 0: none).
    static const PE_DRAG_RECORD& CurrentDrag() { return s_drag; }

    // Drag state shared by all LAD/FBD controls.
    static BOOL s_bDragActive;
    static CPoint s_mouseDownPoint;

private:
    void BindCommands();
    void KeyTail(UINT nChar, int lines0, BOOL changed);
    void InstructionListPath(UINT key, int lines0);
    void CommandSequence(const std::function<void()>& operation, BOOL hideEditor);
    void FbdInputCommand(BOOL add);
    void ToggleTickCommand(GRID_TICK_TYPE tick);
    void OperandValueDialog(int mode);
    void Unforce();
    void SymbolCommand(UINT command);
    void HideEditors();
    void Relay(UINT message);
    // A drop of an element dragged in this process: creates it at the cursor, the source's
    // operands with it, and for a move deletes the source cell of the record.
    BOOL DropElement(const PE_DRAG_RECORD& record, DROPEFFECT effect);
    void ReportPaintFailure(LONG status);
    void DrawNetworkInto(CDC* pDC, LONG& failure);

    std::unique_ptr<PEGraphicsOperandEditor> m_pOperandEditor;
    std::unique_ptr<PEInstructionList> m_pInstructionList;
    std::unique_ptr<PEDropTarget> m_pDropTarget;
    PECodeGraphicsSelection m_selection;
    std::unique_ptr<PEToolTip> m_pToolTip;
    PEToolTipData m_toolTipData;
    BOOL m_bMouseDown = FALSE;
    int m_nHScroll = 0;
    BOOL m_bInitialized = FALSE;
    LONG m_nLastPaintFailure = 0;

    static PE_DRAG_RECORD s_drag;
    static DWORD s_nNextDragId;
};

// The LAD network control (part kind 6).
class PELADCtrl final : public PECodeGraphicsCtrl
{
public:
    PELADCtrl() { m_nKind = PE_KIND_LAD; }
};

// The FBD network control (part kind 7).
class PEFBDCtrl final : public PECodeGraphicsCtrl
{
public:
    PEFBDCtrl() { m_nKind = PE_KIND_FBD; }
};

// Makes the program editor view create its LAD and FBD parts as these controls (the program
// calls it once at start-up; without it the view shows the networks as listings).
void PERegisterNetworkParts();
