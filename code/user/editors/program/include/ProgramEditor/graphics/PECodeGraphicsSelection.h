// PECodeGraphicsSelection: the selection of cells inside one LAD/FBD network. A selection that
// spans two cells always covers the whole network.
#pragma once

#include <ProgramEditor/graphics/PEGraphicsBase.h>

#include <ExecgateInterfaces/GridRecords.h>

class PECodeGraphicsSelection : public PEGraphicsBase
{
public:
    PECodeGraphicsSelection() = default;

    // No window of its own.
    CWnd* GetHostWnd() const override { return nullptr; }
    // The control whose tables and cursor the selection reads (not owned).
    void SetControl(CWnd* pControl) { m_pControl = pControl; }

    BOOL HasSelection() const;
    int Clear();
    int StartAt(int x, int y);
    int ExtendTo(int x, int y);
    void Normalise();
    BOOL ContainsCursor() const;
    void GetSelectionRect(GRID_RECTANGLE& rect) const;
    void SetActive(BOOL active) { m_bActive = active; }
    BOOL IsActiveFlag() const { return m_bActive; }

private:
    void LocationOf(int x, int y, GRID_CORNER& corner) const;

    GRID_RECTANGLE m_rect{};
    BOOL m_bActive = FALSE;
};
