// PEGraphicsOperandEditor: the in-place operand edit of a LAD/FBD network: a single-line edit
// with symbol completion that lies over the operand's text, writes what was typed to the model
// on Enter or when it loses the focus, and moves on to the next operand of the instruction.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <Controls/CAutoCompleteEditCtrl.h>
#include <ExecgateInterfaces/GridRecords.h>

class PECodeGraphicsCtrl;

inline constexpr int PE_OPERAND_MAX_LENGTH = 257;

class PEGraphicsOperandEditor : public CAutoCompleteEditCtrl, public PEGraphicsBase
{
public:
    PEGraphicsOperandEditor();
    ~PEGraphicsOperandEditor() override;

    // The network control the edit lies on (its parent; not owned).
    void SetOwnerCtrl(PECodeGraphicsCtrl* pCtrl) { m_pCtrl = pCtrl; }
    void SetPouId(const Pd_ID& id) override;
    CWnd* GetHostWnd() const override;

    BOOL StartEditAtCursor(BOOL show);
    BOOL BeginEdit(GRID_OPERAND_LOCATION location, BOOL show);
    BOOL StartEditWithChar(UINT ch);
    BOOL EditNextOperand();
    BOOL CommitEdit();
    void HideEditor();
    void PlaceCursorOnOperand();
    const GRID_OPERAND_LOCATION& GetLocation() const { return m_location; }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    // While the edit still shows the operand whole and selected, as it opened, a click on it
    // keeps it so (typing then replaces the operand); a later click places the caret.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void PreSubclassWindow() override;

private:
    void OnNextOperand();
    void OnCancelEdit();
    void OnSymbolKey(UINT command);
    void PlaceWindow();
    void SelectAllAndScroll();
    // Hides the edit without the messages of HideEditor; the network control gets the keys
    // the edit had.
    void HideWindow();

    PECodeGraphicsCtrl* m_pCtrl = nullptr;
    GRID_OPERAND_LOCATION m_location;
    BOOL m_bHiding = FALSE;
    // The operand shows whole and selected as the edit opened; no key has come since.
    BOOL m_bWholeSelected = FALSE;
    // A click has been kept since the edit opened.
    BOOL m_bClickKept = FALSE;
    // A press was kept from the edit; its release is kept too.
    BOOL m_bKeptPress = FALSE;
};
