// PEGraphicsOperandEditor: the in-place operand edit of a LAD/FBD network: a single-line edit
// with symbol completion that lies over the operand's text, writes what was typed to the model
// on Enter or when it loses the focus, and moves on to the next operand of the instruction.
#pragma once

#include <ProgramEditor/PEGraphicsBase.h>

#include <Controls/CAutoCompleteEditCtrl.h>
#include <Datawarden/network/GridTypes.h>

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
    void PreSubclassWindow() override;

private:
    void OnNextOperand();
    void OnCancelEdit();
    void OnSymbolKey(UINT command);
    void PlaceWindow();
    void SelectAllAndScroll();

    PECodeGraphicsCtrl* m_pCtrl = nullptr;
    GRID_OPERAND_LOCATION m_location;
    BOOL m_bHiding = FALSE;
};
