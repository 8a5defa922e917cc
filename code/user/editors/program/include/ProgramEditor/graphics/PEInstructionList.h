// PEInstructionList: the pick list of contacts, coils or boxes that a function key opens at the
// cursor of a LAD/FBD network; choosing an entry puts that instruction into the cell.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ExecgateInterfaces/GridRecords.h>
#include <ui/controls/CControls.h>

#include <memory>
#include <vector>

class PECodeGraphicsCtrl;
class QObject;

class PEInstructionList : public CListBox, public PEGraphicsBase
{
public:
    PEInstructionList();
    ~PEInstructionList() override;

    // The network control that opened the list (not owned).
    void SetOwnerCtrl(PECodeGraphicsCtrl* pCtrl) { m_pCtrl = pCtrl; }

    BOOL Open(UINT key);
    void Fill(UINT key);
    void AddNodes(unsigned long node, LONG parentType, const CString& parentName);
    BOOL Apply();
    void Hide() { ShowWindow(FALSE); }
    int GetFilter() const { return m_nFilter; }
    // The next entry after the selection whose text holds the searched text; the search
    // wraps after the fifth entry. -1 when none.
    int FindNextWith(const CString& text) const;

    // The list's key hook: 'I' and '/' jump to the next entry that holds them (-1, handled);
    // other keys -2 (the list's own handling).
    int VKeyToItem(UINT key, UINT index);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The left button went down at a point of the rows: the entry there is applied.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void PreSubclassWindow() override;

private:
    BOOL Offered(LONG nodeType) const;

    struct Entry
    {
        CString text;
        DWORD data;
    };
    std::vector<Entry> m_entries;
    // Hands the left button's press on the list's rows (its viewport) to OnLButtonDown.
    std::unique_ptr<QObject> m_pPressFilter;
    PECodeGraphicsCtrl* m_pCtrl = nullptr;
    GRID_OPERAND_LOCATION m_location;
    int m_nFilter = 0;
    BOOL m_bApplying = FALSE;
};
