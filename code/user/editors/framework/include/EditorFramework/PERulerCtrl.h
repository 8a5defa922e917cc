// PERulerCtrl: the horizontal ruler above every editor's views: the printed page's paper
// width, margins and a scale in the user's measurement unit, scrolled with the view. The views
// read the printable width in pixels from it to fit their contents to the page.
#pragma once

#include <PrintView/PdView.h>
#include <ui/windows/CWnd.h>

// One entry of the units table.
struct PERulerUnit
{
    int twipsPerUnit;
    int smallDivision;
    int mediumDivision;
    int largeDivision;
    int minimumMove;
    UINT abbreviationId;
    int spaceBefore;
};

// The ruler's marker objects: placed at the margins, neither drawn nor movable.
class CRulerItem
{
public:
    virtual ~CRulerItem() = default;
    int m_nPos = 0; // twips
};
class CComboRulerItem final : public CRulerItem
{
public:
    int m_nIndentPos = 0; // first-line indent, twips
};
class CTabRulerItem final : public CRulerItem
{
};

class PERulerCtrl final : public CWnd, public PdPageRuler
{
public:
    // The argument selects the raised bottom edge (the frame passes 1).
    explicit PERulerCtrl(int bDraw3DEdge = 1);
    ~PERulerCtrl() override;

    static const PERulerUnit& GetUnitEntry(int nIndex);

    BOOL Create(CWnd* pParent, DWORD dwStyle, UINT nID);
    BOOL Create(QWidget* pParent, DWORD dwStyle, UINT nID);
    CSize GetFixedSize() const { return CSize(550, 20); }
    // Lines the scale up with the parent view's client origin and horizontal scroll position.
    void SyncWithParent(int nParentOriginX, int nParentScrollX);
    int GetPageWidth() const override;
    void SetHorzOffset(int nOffset);
    int GetHorzOffset() const { return m_nHorzOffset; }
    int GetHorzOrigin() const { return m_nHorzOrigin; }
    void UpdatePageSetup() override;
    void SetRulerColors(COLORREF lineColor, COLORREF fillColor) override;
    // Message 32778: recompute the units once and repaint.
    void RecalcUnits();

    int GetUnitIndex() const { return m_nUnitIndex; }
    int GetPixelsPerInch() const { return m_nPixelsPerInch; }
    void SetPixelsPerInch(int nDpi);
    // The numbers the scale shows with their positions in twips (what painting draws).
    std::vector<std::pair<LONG, int>> GetScaleNumbers() const;

    void OnPaint() override;
    void OnDraw(CDC* pDC) override;

private:
    int TwipsToPixels(LONG twips) const;
    void PlaceMarkers();

    int m_nUnitIndex = 0;
    PERulerUnit m_unit;
    int m_nPixelsPerInch = 96;
    int m_bLargeFonts = 0;
    int m_nPageLeft = 0;
    int m_nHorzOrigin = 0;
    int m_nHorzOffset = 0;
    int m_nVerticalOffset = 4;
    COLORREF m_pageColor;
    COLORREF m_markColor;
    // Until colours are set, the ruler paints in the palette's text and base colours.
    bool m_bOwnColors = false;
    int m_bDraw3DEdge = 1;
    BOOL m_bRounded = FALSE;
    BOOL m_bUnitsComputed = FALSE;
    CComboRulerItem m_leftMargin;
    CRulerItem m_rightMargin;
    std::array<CTabRulerItem, 32> m_tabs;
};
